#pragma once

#include "world/HandleTable.h"

#include <cstdint>

namespace kestrom {

// Whether a terrain of `cells` cells, two triangles (a polygon and three points) each, fits the
// store beside what it holds: polygon and point indices within the handle table's 28 bits, and
// every new handle (one per polygon and point, one for the group) a positive 32-bit number.
inline bool TerrainFits(uint64_t cells, uint64_t polygonsHeld, uint64_t pointsHeld, uint64_t nextHandle) {
    const uint64_t triangles = 2 * cells;
    const uint64_t limit = HandleTable::kMaxIndex;
    return cells <= limit && polygonsHeld + triangles <= limit && pointsHeld + 3 * triangles <= limit &&
           nextHandle + 4 * triangles + 1 <= static_cast<uint64_t>(INT32_MAX);
}

} // namespace kestrom
