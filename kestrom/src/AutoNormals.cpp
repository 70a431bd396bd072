#include "AutoNormals.h"

#include "World.h"

#include <unordered_map>

namespace kestrom {

namespace {

struct Key {
    double x, y, z;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        const std::hash<double> h;
        return h(k.x) * 73856093u ^ h(k.y) * 19349663u ^ h(k.z) * 83492791u;
    }
};

} // namespace

const std::vector<float>& AutoNormals::Get(const World& world) {
    if (version_ == world.editVersion && normals_.size() == world.points.size() * 3)
        return normals_;
    normals_.assign(world.points.size() * 3, 0.0f);
    std::unordered_map<Key, Vec3, KeyHash> sums;
    for (uint32_t g = 1; g < world.groups.size(); ++g) {
        const Group& gr = world.groups[g];
        if (!gr.alive)
            continue;
        sums.clear();
        for (uint32_t p = gr.firstPoly; p != kNone; p = world.polygons[p].next) {
            const Polygon& pol = world.polygons[p];
            const Vec3 front = world.NewellNormal(pol) * -0.5;
            for (uint32_t i = pol.firstPoint; i < pol.firstPoint + pol.count; ++i) {
                const double* v = world.points[i].xyz;
                Vec3& s = sums[Key{v[0], v[1], v[2]}];
                s = s + front;
            }
        }
        for (uint32_t p = gr.firstPoly; p != kNone; p = world.polygons[p].next) {
            const Polygon& pol = world.polygons[p];
            for (uint32_t i = pol.firstPoint; i < pol.firstPoint + pol.count; ++i) {
                const double* v = world.points[i].xyz;
                const Vec3 n = Normalized(sums[Key{v[0], v[1], v[2]}]);
                normals_[3 * i] = static_cast<float>(n.x);
                normals_[3 * i + 1] = static_cast<float>(n.y);
                normals_[3 * i + 2] = static_cast<float>(n.z);
            }
        }
    }
    version_ = world.editVersion;
    return normals_;
}

} // namespace kestrom
