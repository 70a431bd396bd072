#pragma once

#include "math/AppError.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Arithmetic guards of the maths helpers. Their callers expect every floating-point or 32-bit
// integer fault to surface as the platform's numbered run-time error, never as an infinity, a
// NaN or a wrapped integer travelling on through the geometry.

// Raises the run-time error of that number (5, 6, 9, 11, ...) with its standard description.
[[noreturn]] void RaiseRunTimeError(int32_t number);

// v itself; overflow (error 6) when v is an infinity or NaN, the trace every overflowing
// product or sum leaves behind.
inline double CheckedValue(double v) {
    if (!std::isfinite(v)) [[unlikely]]
        RaiseRunTimeError(errOverflow);
    return v;
}

// n / d: division by zero (11) for a non-zero n over 0, overflow (6) for 0 / 0 or a quotient
// out of range.
inline double CheckedDivide(double n, double d) {
    if (d == 0) [[unlikely]]
        RaiseRunTimeError(n == 0 || std::isnan(n) ? errOverflow : errDivisionByZero);
    return CheckedValue(n / d);
}

// The square root; invalid argument (5) below zero.
inline double CheckedSqrt(double v) {
    if (v < 0) [[unlikely]]
        RaiseRunTimeError(errInvalidArgument);
    return std::sqrt(CheckedValue(v));
}

// A double rounded to the nearest 32-bit integer, halves to the even neighbour. Raises
// error 6 (overflow) outside the 32-bit range or for a value that is not a number.
int32_t CLng(double v);

// v as a 32-bit integer; overflow (6) outside that range.
inline int32_t CheckedLong(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) [[unlikely]]
        RaiseRunTimeError(errOverflow);
    return static_cast<int32_t>(v);
}
