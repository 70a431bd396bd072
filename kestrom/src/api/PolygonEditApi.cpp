// The polygon family's edits: points, joins and splits, moves and turns, and the matches.
#include "geometry/PolygonGeometry.h"
#include "kestrom/kestrom.h"
#include "world/PolygonAccess.h"

#include <algorithm>
#include <cmath>

using namespace kestrom;
using namespace kestrom::access;

namespace {

// Compares by distance, with eps itself still counting as equal.
bool Same(const Vec3& a, const Vec3& b, double eps) {
    return Length(a - b) <= eps;
}

// A new polygon with the surface, flags, group, name and values of `like`.
uint32_t Sibling(uint32_t like) {
    // The polygon is created before src is bound, so the reference is taken from the array as it
    // stands after the addition.
    const uint32_t np = W().CreatePolygon();
    const Polygon& src = W().polygons[like];
    W().polygons[np].material = src.material;
    W().polygons[np].flags = src.CopiedFlags();
    const uint32_t handle = W().polygons[np].handle;
    // Names and values are kept by handle and only for polygons that have them, so the new polygon
    // gets an entry only when the source has one.
    if (const auto it = W().polygonNames.find(src.handle); it != W().polygonNames.end())
        W().polygonNames[handle] = it->second;
    if (const auto it = W().polygonValues.find(src.handle); it != W().polygonValues.end())
        W().polygonValues[handle] = it->second;
    if (src.group != kNone)
        W().SetPolygonGroup(np, src.group);
    return np;
}

// A point without a stored brightness counts as 0, which matches SetBrightness removing the entry
// for a 0.
double BrightnessOf(uint32_t pointHandle) {
    const double* b = W().pointBrightness.Find(pointHandle);
    return b ? *b : 0;
}

// A point between two points of a run at t (0: a, 1: b), a new point.
World::PointEdit Between(const World::PointEdit& a, const World::PointEdit& b, double t, double& brightness) {
    // Position, bitmap coordinates and normal are blended linearly. The brightness is handed back
    // separately, because it is stored by handle and the new point has none until SetPolygonPoints
    // has run.
    World::PointEdit e;
    const Vec3 at = Load3(a.pt.xyz) + (Load3(b.pt.xyz) - Load3(a.pt.xyz)) * t;
    Store3(at, e.pt.xyz);
    for (int k = 0; k < 2; ++k)
        e.pt.uv[k] = static_cast<float>(a.pt.uv[k] + (b.pt.uv[k] - a.pt.uv[k]) * t);
    for (int k = 0; k < 3; ++k)
        e.normal[k] = static_cast<float>(a.normal[k] + (b.normal[k] - a.normal[k]) * t);
    e.handle = 0;
    // Extras can't be blended, so they come from the nearer end: t = 0.25 takes those of a, and
    // exactly 0.5 takes those of b.
    e.extrasFrom = t < 0.5 ? a.handle : b.handle;
    brightness = BrightnessOf(a.handle) + (BrightnessOf(b.handle) - BrightnessOf(a.handle)) * t;
    return e;
}

// Gives the new points of a run the brightness planned for them (index in run -> value).
void SetBrightness(uint32_t polygon, const std::vector<std::pair<size_t, double>>& values) {
    // Call this only after SetPolygonPoints: the indices refer to the finished run, and the
    // handles are looked up from it.
    const Polygon& p = W().polygons[polygon];
    for (const auto& [k, b] : values) {
        const uint32_t h = W().PointHandle(p, static_cast<uint32_t>(k));
        if (b == 0)
            W().pointBrightness.Erase(h);
        else
            W().pointBrightness.Set(h, b);
    }
}

// A run given new handles throughout, taking the extras of the points it copies: for points
// that change polygon or appear twice.
void Renew(std::vector<World::PointEdit>& run) {
    for (World::PointEdit& e : run) {
        // A point already marked new has handle 0 and keeps the extrasFrom it was given;
        // overwriting it would lose the source of its extras.
        if (e.handle != 0)
            e.extrasFrom = e.handle;
        e.handle = 0;
    }
}

template <class F> int32_t MovePoints(int32_t polygon, F&& f) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone)
        return 0;
    MapPoints(pi, f);
    return 1;
}

int32_t Turn(int32_t polygon, const Mat3& r) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone)
        return 0;
    // The polygon's own centre is the pivot, so a turn does not carry it elsewhere.
    TurnPolygon(pi, r, W().Centre(W().polygons[pi]));
    return 1;
}

int32_t TurnAbout(int32_t polygon, double degrees, const Vec3& axis) {
    if (!std::isfinite(degrees))
        return 0;
    return Turn(polygon, Mat3::AboutAxis(axis, Radians(degrees)));
}

} // namespace

extern "C" {

int32_t QOR_polygon_delete_point(int32_t polygon, int32_t point) {
    const uint32_t pi = W().PolygonIndex(polygon);
    // Looking up a point handle yields the index of the polygon that owns it, so this refuses a
    // dead point as well as one that belongs to another polygon.
    if (pi == kNone || W().Handles().Find(static_cast<uint32_t>(point), Kind::Point) != pi)
        return 0;
    std::vector<World::PointEdit> run = W().PointsOf(pi);
    std::erase_if(run, [&](const World::PointEdit& e) { return e.handle == static_cast<uint32_t>(point); });
    // SetPolygonPoints may refuse the shortened run, and that refusal is reported as 0.
    return W().SetPolygonPoints(pi, std::move(run)) ? 1 : 0;
}

// The record holds six numbers: x, y, z, the two bitmap coordinates and the brightness. The result
// is the new point's handle, or 0 on failure.
int32_t QOR_polygon_add_point_to_head(int32_t polygon, const double* record) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone || !record)
        return 0;
    // All six numbers are checked before the run is built, so a bad record changes nothing.
    for (int k = 0; k < 6; ++k)
        if (!std::isfinite(record[k]))
            return 0;
    std::vector<World::PointEdit> run = W().PointsOf(pi);
    World::PointEdit head;
    head.pt.xyz[0] = record[0];
    head.pt.xyz[1] = record[1];
    head.pt.xyz[2] = record[2];
    head.pt.uv[0] = static_cast<float>(record[3]);
    head.pt.uv[1] = static_cast<float>(record[4]);
    run.insert(run.begin(), head);
    if (!W().SetPolygonPoints(pi, std::move(run)))
        return 0;
    // The brightness has to wait until the points are set, since it is stored under the handle of
    // the point now at index 0.
    SetBrightness(pi, {{0, record[5]}});
    return static_cast<int32_t>(W().PointHandle(W().polygons[pi], 0));
}

// Merges polygon2 into polygon1 across one shared edge. polygon1 keeps its handle and is returned,
// and polygon2 is deleted; on 0 polygon2 is still there.
int32_t QOR_polygon_join(int32_t polygon1, int32_t polygon2) {
    const uint32_t a = W().PolygonIndex(polygon1), b = W().PolygonIndex(polygon2);
    if (a == kNone || b == kNone || a == b)
        return 0;
    const std::vector<Vec3> oa = Outline(a), ob = Outline(b);
    const Vec3 na = Front(a), nb = Front(b);
    // Both must face the same way: opposite fronts give a dot product near -1 and are refused, as
    // is an outline with no usable front.
    if (oa.size() < 3 || ob.size() < 3 || Length(na) == 0 || Dot(na, nb) < 1 - 1e-9)
        return 0;
    // The tolerance follows the larger outline, so the test works alike for tiny and huge
    // polygons.
    const double eps = 1e-9 * std::max(geometry::Scale(oa), geometry::Scale(ob));
    // Same planes, not only parallel ones.
    if (std::fabs(Dot(ob[0] - oa[0], na)) > eps)
        return 0;
    const size_t n = oa.size(), m = ob.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < m; ++j) {
            // Neighbours facing the same way run along their shared edge in opposite directions.
            if (!Same(oa[i], ob[(j + 1) % m], eps) || !Same(oa[(i + 1) % n], ob[j], eps))
                continue;
            const std::vector<World::PointEdit> ra = W().PointsOf(a), rb = W().PointsOf(b);
            std::vector<World::PointEdit> run;
            // Starts at the far end of the shared edge, i + 1, and goes all the way round to i, so
            // that the edge becomes the gap where the points of b are added.
            for (size_t k = 1; k <= n; ++k)
                run.push_back(ra[(i + k) % n]);
            std::vector<World::PointEdit> rest;
            // Starting at 2 skips b's points j and j + 1, which coincide with a's two edge points.
            // Two squares thus give 4 + 2 = 6 points.
            for (size_t k = 2; k < m; ++k)
                rest.push_back(rb[(j + k) % m]);
            Renew(rest);
            run.insert(run.end(), rest.begin(), rest.end());
            std::vector<std::pair<size_t, double>> bright;
            // Renew has cleared the handles of the added points, so their brightness is read
            // through extrasFrom. This must happen before run is moved away and b is deleted.
            for (size_t k = n; k < run.size(); ++k)
                bright.emplace_back(k, BrightnessOf(run[k].extrasFrom));
            if (!W().SetPolygonPoints(a, std::move(run)))
                return 0;
            SetBrightness(a, bright);
            // b goes last: the added points name its points as the source of their extras, and a
            // refused run must leave it in place.
            W().DeletePolygon(b);
            return polygon1;
        }
    return 0;
}

// Cuts along the plane n . p + plane[3] = 0. The original handle keeps the front piece, on the
// side n points to, and a new sibling polygon takes the back piece.
int32_t QOR_polygon_split(int32_t polygon, const double* plane, int32_t* front, int32_t* back) {
    // Both results are cleared before the checks, so a failed call doesn't leave old handles in
    // them.
    if (front)
        *front = 0;
    if (back)
        *back = 0;
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone || !plane || !front || !back)
        return 0;
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(plane[k]))
            return 0;
    const Vec3 n{plane[0], plane[1], plane[2]};
    const double len = Length(n);
    if (len == 0)
        return 0;
    const std::vector<World::PointEdit> run = W().PointsOf(pi);
    const double eps = 1e-9 * geometry::Scale(Outline(pi));
    std::vector<double> d(run.size());
    bool anyFront = false, anyBack = false;
    for (size_t i = 0; i < run.size(); ++i) {
        // Dividing by len gives a true distance, so the plane's normal need not be of unit length
        // and eps means the same for each plane.
        d[i] = (Dot(n, Load3(run[i].pt.xyz)) + plane[3]) / len;
        // Points within the tolerance are put exactly on the plane; otherwise a cut could fall
        // almost on top of an existing point.
        if (std::fabs(d[i]) <= eps)
            d[i] = 0;
        anyFront = anyFront || d[i] > 0;
        anyBack = anyBack || d[i] < 0;
    }
    if (!anyFront || !anyBack) {
        // Wholly on one side (or in the plane, which counts as the front).
        (anyBack ? *back : *front) = polygon;
        // The return value is 0 because nothing was cut, yet one of the two results does hold the
        // polygon's handle.
        return 0;
    }
    std::vector<World::PointEdit> f, b;
    std::vector<std::pair<size_t, double>> fb, bb;
    // Walks the outline once and fills both pieces in order. A unit square cut across the middle
    // has two crossing edges, so each piece gets two old points and two cuts.
    for (size_t i = 0; i < run.size(); ++i) {
        const size_t j = (i + 1) % run.size();
        if (d[i] >= 0)
            f.push_back(run[i]);
        if (d[i] <= 0) {
            World::PointEdit e = run[i];
            if (d[i] == 0) { // shared with the front piece: a point of its own here
                e.extrasFrom = e.handle;
                e.handle = 0;
                bb.emplace_back(b.size(), BrightnessOf(run[i].handle));
            }
            b.push_back(e);
        }
        if ((d[i] > 0 && d[j] < 0) || (d[i] < 0 && d[j] > 0)) {
            double bright = 0;
            // The distances have opposite signs, so t lies between 0 and 1: with d[i] = 3 and d[j]
            // = -1 it is 3 / 4 = 0.75.
            const World::PointEdit cut = Between(run[i], run[j], d[i] / (d[i] - d[j]), bright);
            // The size is read before the push, which makes it the index the cut point is about to
            // take. The cut has handle 0, so each piece gets a point of its own.
            fb.emplace_back(f.size(), bright);
            f.push_back(cut);
            bb.emplace_back(b.size(), bright);
            b.push_back(cut);
        }
    }
    // The back piece's points are all new to it.
    for (World::PointEdit& e : b)
        if (e.handle != 0) {
            // Only points strictly behind the plane get here; shared points and cuts already have
            // handle 0 and a planned brightness.
            e.extrasFrom = e.handle;
            e.handle = 0;
            bb.emplace_back(&e - b.data(), BrightnessOf(e.extrasFrom));
        }
    const uint32_t np = Sibling(pi);
    // The back piece is set first, while the original still owns the points whose extras are
    // copied. If either run is refused, the new polygon is deleted again.
    if (!W().SetPolygonPoints(np, std::move(b)) || !W().SetPolygonPoints(pi, std::move(f))) {
        W().DeletePolygon(np);
        return 0;
    }
    SetBrightness(pi, fb);
    SetBrightness(np, bb);
    *front = polygon;
    *back = static_cast<int32_t>(W().polygons[np].handle);
    return 1;
}

int32_t QOR_polygon_rotate_x(int32_t polygon, double degrees) {
    return TurnAbout(polygon, degrees, {1, 0, 0});
}
int32_t QOR_polygon_rotate_y(int32_t polygon, double degrees) {
    return TurnAbout(polygon, degrees, {0, 1, 0});
}
int32_t QOR_polygon_rotate_z(int32_t polygon, double degrees) {
    return TurnAbout(polygon, degrees, {0, 0, 1});
}

// A matrix that RotationFrom accepts goes through Turn; any other is applied to the points
// directly.
int32_t QOR_polygon_rotate(int32_t polygon, const double* matrix) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone || !matrix)
        return 0;
    Mat3 r;
    if (RotationFrom(matrix, r))
        return Turn(polygon, r);
    // Any other invertible matrix reshapes the polygon about its location; stored normals stay.
    for (int i = 0; i < 9; ++i)
        r.m[i / 3][i % 3] = matrix[i];
    const Vec3 r0{r.m[0][0], r.m[0][1], r.m[0][2]}, r1{r.m[1][0], r.m[1][1], r.m[1][2]},
        r2{r.m[2][0], r.m[2][1], r.m[2][2]};
    // The triple product of the rows is the determinant. Zero would flatten the polygon and is
    // refused, but a negative value, which mirrors it, is let through.
    const double det = Dot(Cross(r0, r1), r2);
    if (!std::isfinite(det) || det == 0)
        return 0;
    // Taken once before the points move, so that they are all reshaped about the same centre.
    const Vec3 c = W().Centre(W().polygons[pi]);
    MapPoints(pi, [&](const Vec3& p) { return c + r.Apply(p - c); });
    return 1;
}

int32_t QOR_polygon_move(int32_t polygon, const double* step) {
    if (!step || !Finite3(step))
        return 0;
    const Vec3 s = Load3(step);
    return MovePoints(polygon, [&](const Vec3& p) { return p + s; });
}

int32_t QOR_polygon_set_location(int32_t polygon, const double* location) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone || !location || !Finite3(location))
        return 0;
    // The location is the centre, so the step is the wanted place minus the present centre.
    const Vec3 s = Load3(location) - W().Centre(W().polygons[pi]);
    MapPoints(pi, [&](const Vec3& p) { return p + s; });
    return 1;
}

int32_t QOR_polygon_scale(int32_t polygon, double fx, double fy, double fz) {
    const uint32_t pi = W().PolygonIndex(polygon);
    // A zero factor would flatten the polygon for good and is refused; negative factors are
    // accepted and mirror it.
    if (pi == kNone || fx == 0 || fy == 0 || fz == 0 || !std::isfinite(fx) || !std::isfinite(fy) ||
        !std::isfinite(fz))
        return 0;
    const Vec3 c = W().Centre(W().polygons[pi]);
    // Each axis is scaled from the centre: with c.x = 2, p.x = 5 and fx = 2, the new x is 2 + 3 *
    // 2 = 8.
    MapPoints(pi, [&](const Vec3& p) {
        return Vec3{c.x + (p.x - c.x) * fx, c.y + (p.y - c.y) * fy, c.z + (p.z - c.z) * fz};
    });
    return 1;
}

// Only the facing is matched: the polygon turns about its own centre and is not moved to the
// reference.
int32_t QOR_polygon_rotate_to_match_polygon(int32_t polygon, int32_t reference) {
    const uint32_t pi = W().PolygonIndex(polygon), ri = W().PolygonIndex(reference);
    if (pi == kNone || ri == kNone)
        return 0;
    const Vec3 from = Front(pi), to = Front(ri);
    if (Length(from) == 0 || Length(to) == 0)
        return 0;
    return Turn(polygon, TurnOnto(from, to));
}

int32_t QOR_polygon_move_to_match_point(int32_t polygon, int32_t point, int32_t point_to_match) {
    const uint32_t pi = W().PolygonIndex(polygon);
    const uint32_t from = W().PointIndex(point), to = W().PointIndex(point_to_match);
    // The point to move must belong to this polygon, while the point to match may be part of
    // another.
    if (pi == kNone || from == kNone || to == kNone ||
        W().Handles().Find(static_cast<uint32_t>(point), Kind::Point) != pi)
        return 0;
    // One step is worked out up front and applied to all the polygon's points, so its shape and
    // facing stay the same.
    const Vec3 s = W().PointPos(to) - W().PointPos(from);
    MapPoints(pi, [&](const Vec3& p) { return p + s; });
    return 1;
}

} // extern "C"
