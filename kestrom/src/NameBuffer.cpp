/*
 * Cuts a name to fit a caller's buffer: "stone" with size 4 becomes "sto" and the terminator.
 */
#include "NameBuffer.h"

#include <algorithm>
#include <cstring>

namespace kestrom {

int32_t CopyName(const std::string& name, char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return 0;
    const size_t n = std::min(name.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return 1;
}

} // namespace kestrom
