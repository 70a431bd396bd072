// Polygon count reduction of groups and of the whole world (MeshReducer), and reduced copies.
#include "geometry/EarClipper.h"
#include "kestrom/kestrom.h"
#include "world/MeshReducer.h"
#include "world/PolygonAccess.h"

#include <cmath>

using namespace kestrom;
using namespace kestrom::access;

namespace {

// Reduces the group's own enabled polygons (not its sub-groups') to at most `keep` of the
// triangles they make. Polygons are replaced only when an edge was contracted.
void ReduceOwn(uint32_t group, double keep) {
    World& w = W();
    std::vector<uint32_t> source;
    std::vector<MeshReducer::Triangle> tris;
    EarClipper clipper;
    std::vector<uint32_t> cut;
    for (uint32_t p = w.groups[group].firstPoly; p != kNone; p = w.polygons[p].next) {
        const Polygon& pol = w.polygons[p];
        // Skipped polygons never enter `source`, so they are neither reduced nor deleted at the
        // end.
        if ((pol.flags & Polygon::kDisabled) || pol.count < 3)
            continue;
        source.push_back(p);
        const std::vector<World::PointEdit> run = w.PointsOf(p);
        clipper.Triangulate(Outline(p), w.NewellNormal(pol), cut);
        // Each three entries of `cut` are positions in `run` that form one triangle; a polygon
        // that yields no triangles adds none.
        for (size_t t = 0; t + 2 < cut.size(); t += 3) {
            MeshReducer::Triangle tri;
            tri.material = pol.material;
            tri.flags = pol.CopiedFlags();
            for (int k = 0; k < 3; ++k) {
                tri.c[k].point = run[cut[t + k]];
                // The corner remembers the point it came from and then gives up that point's
                // handle, because the old point still belongs to the source polygon.
                tri.c[k].point.extrasFrom = run[cut[t + k]].handle;
                tri.c[k].point.handle = 0;
            }
            tris.push_back(tri);
        }
    }
    // Rounds down, so keeping 0.5 of 7 triangles aims at 3. The count is of triangles, so a square
    // counts as two.
    const auto target = static_cast<size_t>(std::floor(keep * static_cast<double>(tris.size())));
    if (tris.empty() || MeshReducer::Reduce(tris, target) == 0)
        return;
    for (const MeshReducer::Triangle& t : tris) {
        const uint32_t np = w.CreatePolygon();
        w.polygons[np].material = t.material;
        w.polygons[np].flags = t.flags;
        w.SetPolygonGroup(np, group);
        w.SetPolygonPoints(np, {t.c[0].point, t.c[1].point, t.c[2].point});
    }
    // The sources go last: the new corners refer to their points through extrasFrom, so those must
    // exist until every new polygon has its points.
    for (uint32_t p : source)
        w.DeletePolygon(p);
}

void ReduceTree(uint32_t group, double keep) {
    // The groups are listed first because ReduceOwn creates and deletes polygons, which should not
    // happen in the middle of the walk.
    std::vector<uint32_t> groups;
    W().ForEachSubtreeGroup(group, [&](uint32_t g) { groups.push_back(g); });
    // Each group is reduced by itself with the same share, so edges are never contracted across
    // groups. Index 0, the world itself, is passed over.
    for (uint32_t g : groups)
        if (g != 0)
            ReduceOwn(g, keep);
}

} // namespace

extern "C" {

int32_t QOR_group_reduce_polygons_count(int32_t group, double accuracy) {
    // Handle 0 is refused here; QOR_engine_reduce_polygons_count is the call for the whole world.
    const uint32_t g = group == 0 ? kNone : W().GroupIndex(group);
    if (g == kNone || !(accuracy > 0 && accuracy <= 1))
        return 0;
    ReduceTree(g, accuracy);
    // Read after the reduction, so it is the count that remains, including polygons in sub-groups.
    return static_cast<int32_t>(W().groups[g].subtreePolys);
}

int32_t QOR_group_create_reduced_copy(int32_t group, double optimization_level) {
    const uint32_t g = group == 0 ? kNone : W().GroupIndex(group);
    if (g == kNone || !(optimization_level >= 0 && optimization_level < 1))
        return 0;
    const uint32_t copy = W().TriangulatedCopy(g);
    // The level says how much to remove: 0.25 keeps 0.75 of the triangles. Because it must be
    // below 1, the share kept is above 0. The source group is not reduced, only the copy.
    ReduceOwn(copy, 1 - optimization_level);
    return static_cast<int32_t>(W().groups[copy].handle);
}

int32_t QOR_engine_reduce_polygons_count(double accuracy) {
    if (!(accuracy > 0 && accuracy <= 1))
        return 0;
    ReduceTree(0, accuracy);
    return static_cast<int32_t>(W().groups[0].subtreePolys);
}

} // extern "C"
