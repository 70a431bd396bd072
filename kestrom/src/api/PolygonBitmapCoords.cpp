// The polygon family's edits of bitmap coordinates: turns, mirrors, matches, wraps and shifts.
#include "geometry/PolygonGeometry.h"
#include "kestrom/kestrom.h"
#include "world/BitmapStore.h"
#include "world/BitmapWrap.h"

#include <cmath>

using namespace kestrom;
using namespace kestrom::access;

namespace kestrom::wrap {

// Zero passes as "no bitmap"; any other number must be known to the BitmapStore.
bool IsBitmap(int32_t bitmap) {
    return bitmap == 0 || BitmapStore::Get().Find(static_cast<uint32_t>(bitmap)) != nullptr;
}

// Takes a polygon index, not a handle. A bitmap of 0 succeeds and leaves the material as it is,
// while an unknown one returns false before anything has changed.
bool FillWith(uint32_t polygon, int32_t bitmap) {
    if (!IsBitmap(bitmap))
        return false;
    if (bitmap != 0) {
        Polygon& p = W().polygons[polygon];
        // The material is copied, changed and handed back through SetMaterial, so fields other
        // than the fill keep their values.
        Material m = W().MaterialOf(p);
        m.fillType = 1;
        m.fill = static_cast<uint32_t>(bitmap);
        W().SetMaterial(p, m);
    }
    return true;
}

} // namespace kestrom::wrap

namespace {

// Resolves the handle, then runs f on the uv pair of each point in place. A polygon's points lie
// side by side in the world's array, from firstPoint for count entries.
template <class F> int32_t EditCoords(int32_t polygon, F&& f) {
    const uint32_t pi = W().PolygonIndex(polygon);
    if (pi == kNone)
        return 0;
    Polygon& p = W().polygons[pi];
    for (uint32_t i = p.firstPoint, e = p.firstPoint + p.count; i < e; ++i)
        f(W().points[i].uv);
    return 1;
}

// A quarter turn of the picture: (x, y) becomes (y, 1 - x).
void QuarterTurn(float* uv) {
    // x is saved first because uv[0] is overwritten before uv[1] needs it. Four turns bring a
    // point home: (0.25, 0), (0, 0.75), (0.75, 1), (1, 0.25), (0.25, 0).
    const float x = uv[0];
    uv[0] = uv[1];
    uv[1] = 1.0f - x;
}

// Shared by the two shift calls. Bitmap 1 uses the coordinates held in the points, bitmap 2 those
// held by point handle in pointUv2.
int32_t Shift(int32_t polygon, double dx, double dy, int32_t bitmap_number, bool fractions) {
    const Polygon* p = W().FindPolygon(polygon);
    if (!p || !std::isfinite(dx) || !std::isfinite(dy) || (bitmap_number != 1 && bitmap_number != 2))
        return 0;
    const Material& m = W().MaterialOf(*p);
    // The fill field names a bitmap only when fillType is 1; otherwise 0 is looked up for the
    // first bitmap.
    const uint32_t bitmap = bitmap_number == 1 ? (m.fillType == 1 ? m.fill : 0) : m.secondBitmap;
    const Bitmap* b = BitmapStore::Get().Find(bitmap);
    // Width and height are divisors below, so a bitmap without pixels or with an empty side is
    // refused.
    if (!b || !b->pixels || b->pixels->width <= 0 || b->pixels->height <= 0)
        return 0;
    // Whole-texel shifts round halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    if (!fractions) {
        dx = std::round(dx);
        dy = std::round(dy);
    }
    // The picture moves dx texels right and dy down: the coordinates go the other way.
    const double su = dx / b->pixels->width, sv = dy / b->pixels->height;
    for (uint32_t i = p->firstPoint, e = p->firstPoint + p->count; i < e; ++i) {
        Point& pt = W().points[i];
        if (bitmap_number == 1) {
            // On a bitmap 256 texels wide, dx = 64 gives su = 0.25, so a coordinate of 0.5 becomes
            // 0.25.
            pt.uv[0] = static_cast<float>(pt.uv[0] - su);
            pt.uv[1] = static_cast<float>(pt.uv[1] - sv);
        } else {
            const uint32_t h = W().PointHandleAt(*p, i);
            double xy[2];
            QOR_point_get_second_bitmap_xy(static_cast<int32_t>(h), xy);
            W().pointUv2[h] = {static_cast<float>(xy[0] - su), static_cast<float>(xy[1] - sv)};
        }
    }
    return 1;
}

} // namespace

extern "C" {

int32_t QOR_polygon_rotate_bitmap(int32_t polygon) {
    if (!EditCoords(polygon, QuarterTurn))
        return 0;
    // The turn is also counted, modulo 4, because QOR_polygon_set_bitmap_rotation works out from
    // this count how many turns are still to do.
    EditValues(static_cast<uint32_t>(polygon),
               [](PolygonValues& v) { v.bitmapTurns = (v.bitmapTurns + 1) % 4; });
    return 1;
}

int32_t QOR_polygon_set_bitmap_rotation(int32_t polygon, int32_t count) {
    if (W().PolygonIndex(polygon) == kNone)
        return 0;
    // C++ remainders keep the sign, so 4 is added before the second modulo: -1 becomes 3, and 6
    // becomes 2.
    const int target = ((count % 4) + 4) % 4;
    // Turns go one way only, so going back means going round: from 3 stored turns to a target of 1
    // takes (1 - 3 + 4) % 4 = 2 more.
    const int turns = (target - ValuesOf(static_cast<uint32_t>(polygon)).bitmapTurns + 4) % 4;
    for (int k = 0; k < turns; ++k)
        QOR_polygon_rotate_bitmap(polygon);
    return 1;
}

// Only the coordinates change; the stored bitmapTurns count is not touched by a mirror.
int32_t QOR_polygon_mirror_horizontal_bitmap(int32_t polygon) {
    return EditCoords(polygon, [](float* uv) { uv[0] = 1.0f - uv[0]; });
}

int32_t QOR_polygon_mirror_vertical_bitmap(int32_t polygon) {
    return EditCoords(polygon, [](float* uv) { uv[1] = 1.0f - uv[1]; });
}

int32_t QOR_polygon_match_bitmap_cords(int32_t source, int32_t target) {
    const uint32_t s = W().PolygonIndex(source), t = W().PolygonIndex(target);
    if (s == kNone || t == kNone)
        return 0;
    const Polygon& sp = W().polygons[s];
    // The source's mapping from three of its points spanning the largest triangle from the first.
    const Vec3 a = W().PointPos(sp.firstPoint);
    uint32_t bi = kNone, ci = kNone;
    // Starting at 0 with a strict comparison means that points all on one line never set bi or ci.
    double best = 0;
    for (uint32_t i = 1; i < sp.count; ++i)
        for (uint32_t j = i + 1; j < sp.count; ++j) {
            const double area =
                Length(Cross(W().PointPos(sp.firstPoint + i) - a, W().PointPos(sp.firstPoint + j) - a));
            if (area > best) {
                best = area;
                bi = i;
                ci = j;
            }
        }
    // The cross product's length grows with the square of the polygon's size, so the limit uses
    // the scale squared. A source too thin to define a mapping is refused here, which also keeps
    // det away from zero.
    if (bi == kNone || best <= 1e-12 * geometry::Scale(Outline(s)) * geometry::Scale(Outline(s)))
        return 0;
    const Vec3 e1 = W().PointPos(sp.firstPoint + bi) - a, e2 = W().PointPos(sp.firstPoint + ci) - a;
    const float* ua = W().points[sp.firstPoint].uv;
    const float* ub = W().points[sp.firstPoint + bi].uv;
    const float* uc = W().points[sp.firstPoint + ci].uv;
    const double g11 = Dot(e1, e1), g12 = Dot(e1, e2), g22 = Dot(e2, e2), det = g11 * g22 - g12 * g12;
    const Polygon& tp = W().polygons[t];
    for (uint32_t i = tp.firstPoint, e = tp.firstPoint + tp.count; i < e; ++i) {
        // The point's place on the source's plane in terms of e1 and e2 (least squares).
        const Vec3 d = W().PointPos(i) - a;
        const double r1 = Dot(d, e1), r2 = Dot(d, e2);
        // Solves the two-by-two system by Cramer's rule. With e1 = (2,0,0), e2 = (0,4,0) and d =
        // (1,1,5), det is 64, x is 2 * 16 / 64 = 0.5 and y is 4 * 4 / 64 = 0.25; the height of 5
        // off the plane drops out.
        const double x = (r1 * g22 - r2 * g12) / det, y = (r2 * g11 - r1 * g12) / det;
        for (int k = 0; k < 2; ++k)
            W().points[i].uv[k] = static_cast<float>(ua[k] + (ub[k] - ua[k]) * x + (uc[k] - ua[k]) * y);
    }
    return 1;
}

int32_t QOR_polygon_wrap_a_bitmap_fixed(int32_t polygon, int32_t bitmap, int32_t repeat_x, int32_t repeat_y,
                                        const double* top_left, const double* bottom_right) {
    const uint32_t pi = W().PolygonIndex(polygon);
    // FillWith stands last because it changes the material: a bad handle, repeat or corner stops
    // the test before the polygon is touched.
    if (pi == kNone || repeat_x == 0 || repeat_y == 0 || !wrap::CornersOk(top_left, bottom_right) ||
        !wrap::FillWith(pi, bitmap))
        return 0;
    wrap::Fixed(pi, repeat_x, repeat_y, top_left, bottom_right);
    return 1;
}

int32_t QOR_polygon_shift_bitmap(int32_t polygon, double dx, double dy, int32_t bitmap_number) {
    return Shift(polygon, dx, dy, bitmap_number, false);
}

int32_t QOR_polygon_shift_bitmap_including_fractions(int32_t polygon, double dx, double dy,
                                                     int32_t bitmap_number) {
    return Shift(polygon, dx, dy, bitmap_number, true);
}

} // extern "C"
