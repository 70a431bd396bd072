#pragma once

#include <string>

// Writes DirectX files in their binary and compressed encodings from a text one, for tests,
// fuzz seeds and benchmarks: the same mesh in every encoding. The text must write every float
// with a point or an exponent ("1.0") and every integer without, since a binary file keeps the
// two in lists of their own; separators between numbers are dropped as binary writers do.
namespace xfile {

// "xof 0303txt 0032..." to "xof 0303bin 0032..." (or "0064" with 64-bit floats).
std::string ToBinary(const std::string& text, bool doubles = false);
// A text or binary file to its MSZIP form ("tzip", "bzip"), in blocks of `block` bytes at most
// (32 KB, the format's largest, by default) that share one history.
std::string Compress(const std::string& file, size_t block = 32768);

} // namespace xfile
