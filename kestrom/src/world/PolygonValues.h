#pragma once

#include <cstdint>

namespace kestrom {

// Values a polygon keeps for the programs that read them, apart from its surface: most
// polygons keep the defaults, so the world holds them in a map by polygon handle (see World).
struct PolygonValues {
    bool collisional = true;
    bool releaseSave = true;    // goes into a release save
    uint8_t bitmapTurns = 0;    // quarter turns of the bitmap coordinates, 0..3
    int32_t animationFrame = 0; // position in the 2D animation's frame list
    int32_t ownData = 0;        // a plug-in's own 32-bit value, kept by value

    bool IsDefault() const {
        return collisional && releaseSave && bitmapTurns == 0 && animationFrame == 0 && ownData == 0;
    }
};

} // namespace kestrom
