#include "math/MathChecks.h"

#include "app/AppError.h"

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
