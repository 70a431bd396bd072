/*
 * Builds and reads the three-field text record of a frame. The readers cut their field out with
 * Field, and the two numeric ones pass it on to ToWhole. The setters do not edit the text in
 * place: they read the fields they keep and join everything again with Make, so a kept number that
 * cannot be read makes them throw.
 */
#include "textures/FrameTag.h"

#include "math/AppError.h"

#include <cmath>
#include <limits>

namespace FrameTag {

namespace {

// Field `index` (0 to 2) of the record.
QString Field(const QString& tag, int index) {
    // Writing '|' for the separator, index 1 of "a|5|-1|" skips to position 2, finds the next
    // separator at 3 and gives "5".
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype end = tag.indexOf(kSeparator, start);
        if (end < 0)
            return QString();
        start = end + 1;
    }
    const qsizetype end = tag.indexOf(kSeparator, start);
    return tag.mid(start, end < 0 ? -1 : end - start);
}

bool Parse(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

QString Make(const QString& mapName, const QString& time, const QString& colour) {
    return mapName + kSeparator + time + kSeparator + colour + kSeparator;
}

bool IsNumeric(const QString& text) {
    double value = 0;
    return Parse(text, value);
}

int32_t ToWhole(const QString& text) {
    double value = 0;
    if (!Parse(text, value))
        throw AppError(errTypeMismatch, QStringLiteral("Type mismatch"));
    // 2.5 gives 2 and 3.5 gives 4. The range is tested after rounding, so 2147483647.4 passes and
    // 2147483647.5 overflows.
    const double whole = std::nearbyint(value);
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        throw AppError(errOverflow, QStringLiteral("Overflow"));
    return static_cast<int32_t>(whole);
}

QString ExtractFrmMapName(const QString& tag) {
    return Field(tag, 0);
}

int32_t ExtractTime(const QString& tag) {
    return ToWhole(Field(tag, 1));
}

int32_t ExtractTrnsIndxClr(const QString& tag) {
    return ToWhole(Field(tag, 2));
}

QString SetFrmTime(const QString& time, const QString& tag) {
    return Make(Field(tag, 0), time, QString::number(ExtractTrnsIndxClr(tag)));
}

QString SetFrmTrnsIndxClr(const QString& colour, const QString& tag) {
    return Make(Field(tag, 0), QString::number(ExtractTime(tag)), colour);
}

QString SetFrmMapName(const QString& name, const QString& tag) {
    return Make(name, QString::number(ExtractTime(tag)), QString::number(ExtractTrnsIndxClr(tag)));
}

} // namespace FrameTag
