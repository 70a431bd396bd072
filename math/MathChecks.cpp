/*
 * Turns arithmetic faults into AppError exceptions: one function gives an error number its text,
 * the other rounds a double to 32 bits.
 */
#include "math/MathChecks.h"

#include "math/AppError.h"

#include <QString>

void RaiseRunTimeError(int32_t number) {
    QString description;
    switch (number) {
    case errInvalidArgument:
        description = QStringLiteral("Invalid procedure call or argument");
        break;
    case errOverflow:
        description = QStringLiteral("Overflow");
        break;
    case errSubscriptOutOfRange:
        description = QStringLiteral("Subscript out of range");
        break;
    case errDivisionByZero:
        description = QStringLiteral("Division by zero");
        break;
    default:
        description = QStringLiteral("Application-defined or object-defined error");
        break;
    }
    throw AppError(number, description);
}

int32_t CLng(double v) {
    if (!std::isfinite(v))
        throw AppError(errOverflow, QStringLiteral("Overflow"));
    const double r = std::nearbyint(v); // the default rounding mode rounds halves to even
    // The range is tested after rounding and before the cast, which is undefined outside it:
    // 2147483647.4 rounds to 2147483647 and passes, 2147483647.5 rounds to 2147483648 and raises.
    if (r < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        r > static_cast<double>(std::numeric_limits<int32_t>::max()))
        throw AppError(errOverflow, QStringLiteral("Overflow"));
    return static_cast<int32_t>(r);
}
