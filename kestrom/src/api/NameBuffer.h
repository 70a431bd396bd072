#pragma once

#include <cstdint>
#include <string>

namespace kestrom {

// Copies a name into a caller's buffer of `size` bytes: at most size - 1 characters, always
// NUL-terminated, never a byte past the end. Returns 1, or 0 (nothing written) for no buffer.
int32_t CopyName(const std::string& name, char* buffer, int32_t size);

// The text-result form of a name that may not exist: copies *name, or for no name leaves an empty
// text in the buffer and returns 0.
int32_t CopyNameOrClear(const std::string* name, char* buffer, int32_t size);

} // namespace kestrom
