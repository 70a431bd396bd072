/*
 * Copies engine names into buffers supplied by C callers, cutting them to fit; the form for a
 * missing name goes through the same copy, so one bounds check serves both.
 */
#include "api/NameBuffer.h"

#include <algorithm>
#include <cstring>

namespace kestrom {

int32_t CopyName(const std::string& name, char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return 0;
    // size is at least 1 here, so the subtraction cannot wrap: "abcdef" with size 4 copies "abc"
    // and leaves the last byte for the terminator.
    const size_t n = std::min(name.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return 1;
}

int32_t CopyNameOrClear(const std::string* name, char* buffer, int32_t size) {
    if (!name) {
        CopyName(std::string(), buffer, size);
        return 0;
    }
    return CopyName(*name, buffer, size);
}

} // namespace kestrom
