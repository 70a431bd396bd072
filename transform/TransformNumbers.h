#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Numbers as the transform tools show and read them: in the user's number format, at most 15
// significant digits, without group separators, so that every text shown reads back as the
// same number.

// v rounded to decimals places, halves to the even digit; v itself when it is too large to
// carry them.
double RoundHalfEven(double v, int32_t decimals);
QString NumberText(double v);
// The number a text holds, nothing for a text that is not one finite number. The program's own
// format (a full stop before the decimals) is accepted as well.
std::optional<double> NumberValue(const QString& text);
