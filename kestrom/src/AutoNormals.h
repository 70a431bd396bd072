#pragma once

#include <cstdint>
#include <vector>

namespace kestrom {

class World;

// Vertex normals found from the polygons around each point: within a group, every point takes
// the area-weighted sum of the front normals of the polygons that have a point at the same
// position (Gouraud, "Continuous Shading of Curved Surfaces", IEEE Trans. Computers 1971).
// Kept per point of the world's point pool and recomputed only after a geometry edit.
class AutoNormals {
public:
    // Three floats per point-pool index.
    const std::vector<float>& Get(const World& world);

private:
    std::vector<float> normals_;
    uint64_t version_ = ~0ull;
};

} // namespace kestrom
