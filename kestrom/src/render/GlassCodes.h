#pragma once

#include <cstdint>

namespace kestrom {

// The translucency (glass) codes that blend a surface over what lies behind it; any other code
// draws it opaque.
inline bool KnownGlass(uint8_t code) {
    switch (code) {
    case 49:
    case 67:
    case 82:
    case 68:
    case 50:
    case 66:
    case 34:
    case 81:
        return true;
    default:
        return false;
    }
}

} // namespace kestrom
