#include "app/Globals.h"

#include "app/AppError.h"

#include <QLocale>
#include <cmath>
#include <limits>

QString TrimAtNull(const QString& s) {
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

QString ZeroPad(int32_t n, int32_t width) {
    const QString digits = QString::number(n);
    if (width > digits.size())
        return QString(width - digits.size(), QLatin1Char('0')) + digits;
    return digits;
}

QString GetFileExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

int32_t CLng(double v) {
    if (!std::isfinite(v))
        throw AppError(errOverflow, QStringLiteral("Overflow"));
    const double r = std::nearbyint(v); // the default rounding mode rounds halves to even
    if (r < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        r > static_cast<double>(std::numeric_limits<int32_t>::max()))
        throw AppError(errOverflow, QStringLiteral("Overflow"));
    return static_cast<int32_t>(r);
}

uint8_t CByte(int32_t v) {
    if (v < 0 || v > 255)
        throw AppError(errOverflow, QStringLiteral("Overflow"));
    return static_cast<uint8_t>(v);
}

QString Indexed(const char* name, int index) {
    return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(index);
}

std::optional<double> NumericValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}
