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

// An integer as a byte. Raises error 6 (overflow) outside 0 to 255.
uint8_t CByte(int32_t v);

// The object name of element index of a control array: "<name>_<index>".
QString Indexed(const char* name, int index);

// The number a text holds when it is numeric in the C locale (blanks around it allowed),
// else nothing.
std::optional<double> NumericValue(const QString& text);

// The number a text holds when it is numeric and finite: the engine keeps nothing else.
std::optional<double> FiniteNumericValue(const QString& text);
