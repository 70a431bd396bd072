#include "panels/SpinnerBounds.h"

TypedAgainstBounds TypedAgainst(const QLocale& locale, const QString& text, double minimum, double maximum) {
    const QString number = text.trimmed();
    if (number == locale.negativeSign())
        return minimum >= 0 ? TypedAgainstBounds::Below : TypedAgainstBounds::Within;
    bool ok = false;
    const double v = locale.toDouble(number, &ok);
    if (!ok)
        return TypedAgainstBounds::Within;
    if (v < minimum)
        return TypedAgainstBounds::Below;
    // A number that is none (NaN) lies within no bounds: it is taken as beyond the maximum.
    return v <= maximum ? TypedAgainstBounds::Within : TypedAgainstBounds::Above;
}
