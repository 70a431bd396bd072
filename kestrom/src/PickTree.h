#pragma once

#include "EarClipper.h"
#include "Vec3.h"

#include <cstdint>
#include <vector>

namespace kestrom {

class ViewTransform;
class World;

// Finds the nearest drawn polygon along a ray without visiting every polygon.
//
// Method: a bounding volume hierarchy over the triangles of every polygon (ear clipping, so
// concave polygons are covered exactly), split at the
// median of the centroids along the widest axis (Wald, Boulos and Shirley, "Ray Tracing
// Deformable Scenes Using Dynamic Bounding Volume Hierarchies", ACM TOG 2007, section 3), walked
// front to back; each triangle is tested with the Moller-Trumbore intersection ("Fast,
// Minimum Storage Ray/Triangle Intersection", JGT 1997). The tree holds only polygon and corner
// indices; points are read from the world at query time. It is built on the first query after
// a geometry edit (the world's edit version) and reused until the next one. Whether a polygon
// is drawn (enabled, its groups enabled, under the group to render, facing the eye) is asked at
// query time, so enabling or hiding needs no rebuild.
class PickTree {
public:
    static PickTree& Get();

    struct Hit {
        uint32_t polygon = 0xFFFFFFFFu; // store index; none when not found
        Vec3 point;
        double t = 0;
    };
    // Nearest drawn polygon hit by the ray through pixel (x, y) of the view, beyond its near plane.
    Hit Pick(World& world, const ViewTransform& view, int32_t x, int32_t y, int32_t groupToRender);
    // True when any shown polygon other than `skip` (store index) meets the ray o + t d for t in
    // (tMin, tMax), from either side: the shadow test of light maps. Shown means enabled in
    // enabled groups, whatever the view and the group to render.
    bool Blocked(World& world, const Vec3& o, const Vec3& d, double tMin, double tMax, uint32_t skip);

private:
    struct Node {
        float lo[3], hi[3];
        uint32_t first; // first triangle of a leaf, or the left child of an inner node (right follows)
        uint32_t count; // triangles of a leaf; 0 for an inner node
    };
    struct Tri {
        uint32_t polygon;
        uint16_t corner[3]; // offsets among the polygon's points, which never exceed 16 bits
    };
    void Build(const World& world);
    bool Drawn(World& world, uint32_t polygon, const ViewTransform& view, uint32_t under) const;
    static bool Shown(const World& world, uint32_t polygon);

    std::vector<Node> nodes_;
    std::vector<Tri> tris_;
    uint64_t version_ = ~0ull;
    std::vector<uint32_t> stack_;
    EarClipper clipper_;
    std::vector<Vec3> outline_;
    std::vector<uint32_t> corners_;
};

} // namespace kestrom
