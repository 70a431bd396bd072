#pragma once

#include <cstdint>
#include <string>

namespace kestrom {

// Copies a name into a caller's buffer of `size` bytes: at most size - 1 characters, always
// NUL-terminated, never a byte past the end. Returns 1, or 0 (nothing written) for no buffer.
int32_t CopyName(const std::string& name, char* buffer, int32_t size);

} // namespace kestrom
