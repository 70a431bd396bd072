#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Small string and number helpers shared by every subsystem.

// The characters before the first NUL; all of s when it has none.
QString TrimAtNull(const QString& s);

// Decimal text of n with zeros in front up to width characters.
QString ZeroPad(int32_t n, int32_t width);

// The text after the last "." of a file name (the search does not stop at folders).
QString GetFileExtension(const QString& fileName);

// The number a text holds when it is numeric in the C locale (blanks around it allowed),
// else nothing.
std::optional<double> NumericValue(const QString& text);
