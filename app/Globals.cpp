/*
 * Small conversions between text and numbers that keep no state; a text that holds no usable
 * number gives an empty optional, while an integer that does not fit a byte raises an error.
 */
#include "app/Globals.h"

#include "math/AppError.h"

#include <QLocale>
#include <cmath>

QString TrimAtNull(const QString& s) {
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

QString ZeroPad(int32_t n, int32_t width) {
    const QString digits = QString::number(n);
    // A longer number is not cut: 1234 at width 3 stays 1234.
    if (width > digits.size())
        return QString(width - digits.size(), QLatin1Char('0')) + digits;
    return digits;
}

QString GetFileExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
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

std::optional<double> FiniteNumericValue(const QString& text) {
    const std::optional<double> v = NumericValue(text);
    // NumericValue accepts texts such as inf and nan, so a second test is needed here.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}
