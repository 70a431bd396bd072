// The polygon family's look-ups, names, tests and measures.
#include "api/NameBuffer.h"
#include "geometry/PolygonGeometry.h"
#include "kestrom/kestrom.h"
#include "world/BitmapStore.h"
#include "world/PolygonAccess.h"

#include <cmath>
#include <cstring>

using namespace kestrom;
using namespace kestrom::access;

namespace {

// The polygon's point nearest to (or furthest from) `to`; kNone for none.
uint32_t PointBy(uint32_t polygon, const Vec3& to, bool furthest) {
    // Returns an index into the world's point array, not a handle; callers convert it with
    // PointHandleAt.
    const Polygon& p = W().polygons[polygon];
    uint32_t best = kNone;
    double bestD = 0;
    for (uint32_t i = p.firstPoint, e = p.firstPoint + p.count; i < e; ++i) {
        const double d = Length(W().PointPos(i) - to);
        // The first point is taken unconditionally, and the strict comparisons let the earlier
        // point win a tie.
        if (best == kNone || (furthest ? d > bestD : d < bestD)) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

// 1 when every bitmap coordinate along axis k lies within 0 and 1, -1 for a bad handle.
int32_t CordsOk(int32_t polygon, int k) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone)
        return -1;
    const Polygon& p = W().polygons[pi];
    for (uint32_t i = p.firstPoint, e = p.firstPoint + p.count; i < e; ++i) {
        const float c = W().points[i].uv[k];
        // Written as a negated range test so that a NaN coordinate fails too.
        if (!(c >= 0.0f && c <= 1.0f))
            return 0;
    }
    // A polygon without points also ends up here and counts as fine.
    return 1;
}

} // namespace

extern "C" {

int32_t QOR_polygon_get_handle_using_name(const char* name) {
    if (!name)
        return 0;
    // Handles grow with time, so the smallest is the earliest made.
    uint32_t found = 0;
    // Names need not be unique, so the whole table is searched: if 7 and 3 share the name, 3 is
    // returned. An entry whose handle no longer finds a polygon is skipped.
    for (const auto& [handle, n] : W().polygonNames)
        if (n == name && (found == 0 || handle < found) &&
            W().PolygonIndex(static_cast<int32_t>(handle)) != kNone)
            found = handle;
    return static_cast<int32_t>(found);
}

int32_t QOR_polygon_get_name(int32_t polygon, char* buffer, int32_t size) {
    // A bad handle is passed on as a null name, whereas a live polygon without a name is given an
    // empty string below.
    if (W().PolygonIndex(polygon) == kNone)
        return CopyNameOrClear(nullptr, buffer, size);
    const auto it = W().polygonNames.find(static_cast<uint32_t>(polygon));
    return CopyName(it == W().polygonNames.end() ? std::string() : it->second, buffer, size);
}

// The number is a position, counted from 1, in the walk from first to next polygon. It isn't
// stored, so it can come to mean another polygon once some are added or deleted, and each call
// walks from the start.
int32_t QOR_polygon_get_handle_using_id_num(int32_t id_num) {
    if (id_num < 1)
        return 0;
    int32_t n = 0;
    for (int32_t p = QOR_polygon_get_first_polygon(); p != 0; p = QOR_polygon_get_next(p))
        if (++n == id_num)
            return p;
    return 0;
}

int32_t QOR_polygon_get_bitmap_name(int32_t polygon, char* buffer, int32_t size) {
    const Polygon* p = W().FindPolygon(polygon);
    const Material* m = p ? &W().MaterialOf(*p) : nullptr;
    // The fill is a bitmap only when fillType is 1. A bad handle, another kind of fill and an
    // unknown bitmap all end as null and share one failure path.
    const Bitmap* b = m && m->fillType == 1 ? BitmapStore::Get().Find(m->fill) : nullptr;
    return CopyNameOrClear(b ? &b->name : nullptr, buffer, size);
}

int32_t QOR_polygon_is_uniform_brightness(int32_t polygon) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone)
        return -1;
    const Polygon& p = W().polygons[pi];
    double first = 0;
    for (uint32_t i = 0; i < p.count; ++i) {
        const double* b = W().pointBrightness.Find(W().PointHandle(p, i));
        // A missing entry reads as 0, so an unset point matches one set to 0. The comparison below
        // is exact, without a tolerance.
        const double v = b ? *b : 0;
        if (i == 0)
            first = v;
        else if (v != first)
            return 0;
    }
    return 1;
}

// The result has three values, with -1 for a bad handle, so callers can't treat it as a plain yes
// or no.
int32_t QOR_polygon_is_convex(int32_t polygon) {
    const uint32_t pi = W().PolygonIndex(polygon);
    return pi == kNone ? -1 : (geometry::IsConvex(Outline(pi)) ? 1 : 0);
}

int32_t QOR_polygon_are_all_points_on_one_plane(int32_t polygon) {
    const uint32_t pi = W().PolygonIndex(polygon);
    return pi == kNone ? -1 : (geometry::IsPlanar(Outline(pi)) ? 1 : 0);
}

int32_t QOR_polygon_are_bitmap_x_cords_ok(int32_t polygon) {
    return CordsOk(polygon, 0);
}
int32_t QOR_polygon_are_bitmap_y_cords_ok(int32_t polygon) {
    return CordsOk(polygon, 1);
}

int32_t QOR_polygon_count_redundant_points(int32_t polygon) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone)
        return -1;
    // CountRedundant needs somewhere to put its marks; only the count is used here.
    std::vector<bool> marks;
    return geometry::CountRedundant(Outline(pi), marks);
}

// Returns the number of points removed. A 0 means either that nothing was redundant or that the
// shorter run was refused, and -1 means a bad handle.
int32_t QOR_polygon_remove_redundant_points(int32_t polygon) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone)
        return -1;
    std::vector<bool> marks;
    const int n = geometry::CountRedundant(Outline(pi), marks);
    // Leaves early so that a polygon with nothing to remove isn't rebuilt.
    if (n == 0)
        return 0;
    std::vector<World::PointEdit> run = W().PointsOf(pi), kept;
    // Relies on the marks and the run having the same order, one mark for each point of the
    // outline.
    for (size_t i = 0; i < run.size(); ++i)
        if (!marks[i])
            kept.push_back(run[i]);
    return W().SetPolygonPoints(pi, std::move(kept)) ? n : 0;
}

// Meant for convex outlines; the _concave variant uses a test that takes other shapes as well. A
// null point gives -1, like a bad handle.
int32_t QOR_polygon_is_point_inside_polygon(int32_t polygon, const double* point) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone || !point)
        return -1;
    return geometry::InsideConvex(Outline(pi), Load3(point)) ? 1 : 0;
}

int32_t QOR_polygon_is_point_inside_polygon_concave(int32_t polygon, const double* point) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone || !point)
        return -1;
    return geometry::InsideAny(Outline(pi), Load3(point)) ? 1 : 0;
}

int32_t QOR_polygon_check_intersection_with_line_segment(int32_t polygon, const double* p1, const double* p2,
                                                         double* intersection) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone || !p1 || !p2 || !intersection)
        return 0;
    Vec3 hit;
    // The caller's intersection is written only on a hit and otherwise keeps its old contents.
    if (!geometry::SegmentHit(Outline(pi), Load3(p1), Load3(p2), hit))
        return 0;
    Store3(hit, intersection);
    return 1;
}

int32_t QOR_polygon_check_intersection_with_another_polygon(int32_t polygon1, int32_t polygon2,
                                                            double* intersection) {
    const uint32_t a = W().PolygonIndex(polygon1), b = W().PolygonIndex(polygon2);
    // A polygon is not tested against itself; the same handle twice gives 0.
    if (a == kNone || b == kNone || a == b || !intersection)
        return 0;
    Vec3 hit;
    if (!geometry::PolygonsMeet(Outline(a), Outline(b), hit))
        return 0;
    Store3(hit, intersection);
    return 1;
}

int32_t QOR_polygon_get_closest_point(int32_t polygon, const double* point) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone || !point)
        return 0;
    // Only the polygon's own points are compared, so this is the nearest corner, not the nearest
    // place on its surface.
    const uint32_t i = PointBy(pi, Load3(point), false);
    // PointHandleAt takes the index in the world's array, unlike PointHandle, which counts from
    // the polygon's first point.
    return i == kNone ? 0 : static_cast<int32_t>(W().PointHandleAt(W().polygons[pi], i));
}

// The point argument works both ways: it gives the place to measure from and, on success, receives
// the position of the point found.
int32_t QOR_polygon_get_furthest_point(int32_t polygon, double* point) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone || !point)
        return 0;
    const uint32_t i = PointBy(pi, Load3(point), true);
    if (i == kNone)
        return 0;
    Store3(W().PointPos(i), point);
    return static_cast<int32_t>(W().PointHandleAt(W().polygons[pi], i));
}

int32_t QOR_polygon_get_location(int32_t polygon, double* location) {
    return QOR_polygon_get_center(polygon, location);
}

// The second argument is ignored; only the handle decides.
int32_t QOR_point_is_point(int32_t handle, const char*) {
    return W().FindPoint(handle) ? 1 : 0;
}

} // extern "C"
