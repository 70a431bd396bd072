/*
 * Rounds values for the transform tools and converts them to text and back, trying the user's
 * locale before the C locale.
 */
#include "transform/TransformNumbers.h"

#include <QLocale>
#include <cmath>

namespace {

QLocale UserLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

double RoundHalfEven(double v, int32_t decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = v * scale;
    if (!std::isfinite(scaled) || !std::isfinite(scale) || scale == 0)
        return v;
    // In the default rounding mode 0.125 at two decimals gives 12.5, then 12, then 0.12.
    return std::nearbyint(scaled) / scale;
}

QString NumberText(double v) {
    // -0 shows as 0.
    if (v == 0)
        v = 0;
    return UserLocale().toString(v, 'g', 15);
}

std::optional<double> NumberValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = UserLocale().toDouble(t, &ok);
    // Where the full stop is the group separator, 1.5 is rejected above and read here.
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v = c.toDouble(t, &ok);
    }
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
