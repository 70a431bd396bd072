// The group family's turns by matrices and about lines, matches, conversions, ungrouping,
// queries over its polygons, bitmap wraps and stored values.
#include "api/ApiHandles.h"
#include "api/NameBuffer.h"
#include "geometry/PolygonGeometry.h"
#include "kestrom/kestrom.h"
#include "world/BitmapWrap.h"
#include "world/PolygonAccess.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace kestrom;
using namespace kestrom::access;

namespace {

using handles::Real;

// The polygon's store index when it lies in the group or a sub-group, else kNone.
uint32_t Member(uint32_t group, int32_t polygon) {
    // The tests run in this order because each later one indexes with what the earlier one found:
    // first the handle must name a polygon, then that polygon must have a group, and only then can
    // the group's place in the tree be asked.
    const uint32_t p = W().PolygonIndex(polygon);
    return p != kNone && W().polygons[p].group != kNone && W().IsInside(W().polygons[p].group, group) ? p
                                                                                                      : kNone;
}

template <class F> void ForEachPolygon(uint32_t group, F&& f) {
    // The step to the next polygon starts from p after f has run on it, so f must not delete p or
    // move it to another group. Callers here only read the polygons or change their bitmaps.
    for (uint32_t p = W().FirstPolygonFrom(group, group); p != kNone; p = W().StepPolygon(p, group))
        f(p);
}

// The group's polygon whose centre lies furthest along `axis` (or against it); 0 for none.
int32_t Extreme(int32_t group, int axis, bool most) {
    const uint32_t g = Real(group);
    if (g == kNone)
        return 0;
    // The direction is one of the group's own axes, not a world axis, so the answer follows the
    // group when it is turned.
    const Vec3 along = W().groups[g].axes[axis];
    uint32_t best = kNone;
    double bestAt = 0;
    ForEachPolygon(g, [&](uint32_t p) {
        // A polygon without points has no centre to compare and can never be the answer.
        if (W().polygons[p].count == 0)
            return;
        // The group's location is not subtracted: it would shift every value by the same amount
        // and leave the order as it is. With the axis (0, 0, 1) and centres at heights 2 and 5,
        // the values are 2 and 5, so `most` picks the second and its opposite the first.
        const double at = Dot(W().Centre(W().polygons[p]), along);
        // The first candidate is taken whatever its value, so the starting 0 in bestAt never
        // competes with negative values. The comparisons are strict, so of equal centres the one
        // met first stays.
        if (best == kNone || (most ? at > bestAt : at < bestAt)) {
            best = p;
            bestAt = at;
        }
    });
    return best == kNone ? 0 : static_cast<int32_t>(W().polygons[best].handle);
}

// A point's polygon when that polygon lies in the group, else kNone.
uint32_t PointMember(uint32_t group, int32_t point) {
    // The handle table gives a point's owner as a polygon index, and Member wants a handle, so the
    // index is turned back into one below.
    const uint32_t owner = W().Handles().Find(static_cast<uint32_t>(point), Kind::Point);
    if (owner == kNone)
        return kNone;
    return Member(group, static_cast<int32_t>(W().polygons[owner].handle));
}

// Shared body of the text getters. `pick` returns either the address of a string kept in the group
// or that of `scratch` after filling it; scratch lives here so that it outlasts the copy into the
// buffer. An unknown group skips pick and, like a pick without an answer, hands a null text to
// CopyNameOrClear.
int32_t Text(int32_t group, char* buffer, int32_t size,
             const std::string* (*pick)(const Group&, std::string&)) {
    const uint32_t g = Real(group);
    std::string scratch;
    const std::string* text = g == kNone ? nullptr : pick(W().groups[g], scratch);
    return CopyNameOrClear(text, buffer, size);
}

// The chase types the engine names; any other code is kept but has no name.
const char* ChaseTypeName(int32_t code) {
    switch (code) {
    case 0:
        return "NO_CHASE";
    case 2:
        return "CHASE_LOCATION";
    case 3:
        return "CHASE_PRECISE";
    case 4:
        return "CHASE_FLEXIBLE";
    case 9:
        return "CHASE_PHYSICS";
    case 135:
        return "CHASE_TRACK";
    case 136:
        return "TRACK_AIRPLANE";
    default:
        return nullptr;
    }
}

// The box of a polygon's points, for a quick test before the exact one.
struct Box {
    Vec3 lo, hi;
};
// The outline must hold at least one point, since the first one seeds both corners. The
// intersection count keeps to this by passing only polygons of three points or more.
Box BoxOf(const std::vector<Vec3>& o) {
    Box b{o[0], o[0]};
    for (const Vec3& p : o)
        for (int k = 0; k < 3; ++k) {
            b.lo[k] = std::min(b.lo[k], p[k]);
            b.hi[k] = std::max(b.hi[k], p[k]);
        }
    return b;
}
// Boxes are apart as soon as one axis shows a gap wider than eps. With eps 1e-9, a box ending at 1
// and another starting at 1 + 5e-10 still count as overlapping, so touching faces reach the exact
// test.
bool Overlap(const Box& a, const Box& b, double eps) {
    for (int k = 0; k < 3; ++k)
        if (a.hi[k] + eps < b.lo[k] || b.hi[k] + eps < a.lo[k])
            return false;
    return true;
}

} // namespace

extern "C" {

int32_t QOR_group_get_name(int32_t group, char* buffer, int32_t size) {
    return Text(group, buffer, size, [](const Group& g, std::string&) { return &g.name; });
}

int32_t QOR_group_get_chased_name(int32_t group, char* buffer, int32_t size) {
    return Text(group, buffer, size, [](const Group& g, std::string& s) -> const std::string* {
        // The entity the name to chase finds now: a group first, then a camera.
        const char* wanted = g.motion.nameToChase.c_str();
        // The stored name may belong to nothing at the moment, so it is looked up afresh at each
        // call, and the text is given out only if a group or a camera answers to it.
        if (g.motion.nameToChase.empty() ||
            (QOR_group_get_using_name(wanted) == 0 && QOR_camera_get_using_name(wanted) == 0))
            return nullptr;
        s = g.motion.nameToChase;
        return &s;
    });
}

int32_t QOR_group_get_chase_type_name(int32_t group, char* buffer, int32_t size) {
    return Text(group, buffer, size, [](const Group& g, std::string& s) -> const std::string* {
        const char* name = ChaseTypeName(g.motion.chaseType);
        if (!name)
            return nullptr;
        s = name;
        return &s;
    });
}

int32_t QOR_group_get_track_name(int32_t group, char* buffer, int32_t size) {
    return Text(group, buffer, size, [](const Group& g, std::string&) { return &g.motion.trackName; });
}

int32_t QOR_group_rotate_using_matrix(int32_t group, const double* matrix) {
    const uint32_t g = Real(group);
    Mat3 r;
    if (g == kNone || !matrix || !RotationFrom(matrix, r))
        return 0;
    W().Rotate(g, r, W().groups[g].rotateReference);
    return 1;
}

int32_t QOR_group_transform_using_matrix4x4(int32_t group, const double* matrix) {
    const uint32_t g = Real(group);
    if (g == kNone || !matrix)
        return 0;
    // All sixteen numbers are tested before anything is changed, the translation among them, which
    // RotationFrom never sees.
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(matrix[i]))
            return 0;
    // The matrix is stored row by row with the translation in the last column, so the bottom row
    // must be exactly 0, 0, 0, 1; projections and overall scales in that row are refused.
    if (matrix[12] != 0 || matrix[13] != 0 || matrix[14] != 0 || matrix[15] != 1)
        return 0;
    const double turn[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                            matrix[6], matrix[8], matrix[9], matrix[10]};
    Mat3 r;
    if (!RotationFrom(turn, r))
        return 0;
    // The turn goes about the world origin and the move comes second, which gives turn * p +
    // translation. With a turn taking (1, 0, 0) to (0, 1, 0) and a translation of (5, 0, 0), that
    // point ends at (5, 1, 0); moving first would turn the translation too and end at (0, 6, 0).
    W().Rotate(g, r, Vec3{});
    W().Move(g, {matrix[3], matrix[7], matrix[11]});
    return 1;
}

int32_t QOR_group_rotate_around_line(int32_t group, const double* p1, const double* p2, double degrees) {
    const uint32_t g = Real(group);
    if (g == kNone || !p1 || !p2 || !Finite3(p1) || !Finite3(p2) || !std::isfinite(degrees))
        return 0;
    // Two equal points fix no line; they show up as an axis of length zero and the call is
    // refused.
    const Vec3 axis = Normalized(Load3(p2) - Load3(p1));
    if (Length(axis) == 0)
        return 0;
    // Any point of the line could serve as the fixed centre of the turn; p1 is at hand. Swapping
    // p1 and p2 reverses the sense of the angle.
    W().Rotate(g, Mat3::AboutAxis(axis, Radians(degrees)), Load3(p1));
    return 1;
}

int32_t QOR_group_ungroup(int32_t group) {
    const uint32_t g = Real(group);
    if (g == kNone)
        return 0;
    // Father 0 marks a top group. Such a group can still be dissolved when it holds sub-groups
    // only, which then become top groups themselves.
    const uint32_t father = W().groups[g].father;
    // A top group's own polygons would have no group to go to.
    if (father == 0 && W().groups[g].firstPoly != kNone)
        return 0;
    // Each call takes the first polygon out of this group's list, so the head is read again on
    // every pass and the loop ends when the list is empty. Keeping a next index across the call
    // would follow links that have just changed.
    while (W().groups[g].firstPoly != kNone)
        W().SetPolygonGroup(W().groups[g].firstPoly, father);
    // The sub-groups must have left before DeleteGroupTree runs, or they would be deleted with the
    // group.
    while (W().groups[g].firstChild != kNone)
        W().SetFather(W().groups[g].firstChild, father);
    W().DeleteGroupTree(g);
    return 1;
}

int32_t QOR_group_load_as_disabled(int32_t group, int32_t flag) {
    const uint32_t g = Real(group);
    if (g == kNone)
        return 0;
    W().groups[g].loadAsDisabled = flag != 0;
    return 1;
}
// The status is 0 or 1, and -1 is kept for an unknown group.
int32_t QOR_group_get_load_as_disabled_status(int32_t group) {
    const uint32_t g = Real(group);
    return g == kNone ? -1 : (W().groups[g].loadAsDisabled ? 1 : 0);
}

int32_t QOR_group_rotate_to_match_polygon(int32_t group, int32_t polygon, int32_t reference,
                                          int32_t inverse) {
    const uint32_t g = Real(group);
    // The polygon to match must belong to the group, while the reference may lie anywhere.
    const uint32_t p = g == kNone ? kNone : Member(g, polygon), r = W().PolygonIndex(reference);
    if (p == kNone || r == kNone)
        return 0;
    const Vec3 from = Front(p), to = Front(r) * (inverse ? -1.0 : 1.0);
    if (Length(from) == 0 || Length(to) == 0)
        return 0;
    // Only the direction is matched: the group turns about its own rotate reference and is not
    // moved onto the reference polygon.
    W().Rotate(g, TurnOnto(from, to), W().groups[g].rotateReference);
    return 1;
}

int32_t QOR_group_rotate_around_line_to_match_polygon(int32_t group, int32_t polygon, int32_t reference,
                                                      int32_t inverse, const double* p1, const double* p2) {
    const uint32_t g = Real(group);
    const uint32_t p = g == kNone ? kNone : Member(g, polygon), r = W().PolygonIndex(reference);
    if (p == kNone || r == kNone || !p1 || !p2 || !Finite3(p1) || !Finite3(p2))
        return 0;
    const Vec3 axis = Normalized(Load3(p2) - Load3(p1));
    const Vec3 from = Front(p), to = Front(r) * (inverse ? -1.0 : 1.0);
    if (Length(axis) == 0)
        return 0;
    // Only the parts of the fronts across the line can be turned onto each other.
    const Vec3 a = from - axis * Dot(from, axis), b = to - axis * Dot(to, axis);
    // A front along the line keeps no part across it, so no angle about the line is defined for
    // it.
    if (Length(a) < 1e-12 || Length(b) < 1e-12)
        return 0;
    // The arguments are the sine and the cosine of the angle, both multiplied by the lengths of a
    // and b, so those need not be 1. With the axis (0, 0, 1), a = (1, 0, 0) and b = (0, 0.5, 0),
    // they are 0.5 and 0, which gives a quarter turn. The axis in the first argument supplies the
    // sign.
    const double angle = std::atan2(Dot(axis, Cross(a, b)), Dot(a, b));
    W().Rotate(g, Mat3::AboutAxis(axis, angle), Load3(p1));
    return 1;
}

int32_t QOR_group_rotate_to_match_direction(int32_t group, int32_t polygon, const double* direction) {
    const uint32_t g = Real(group);
    const uint32_t p = g == kNone ? kNone : Member(g, polygon);
    if (p == kNone || !direction || !Finite3(direction))
        return 0;
    const Vec3 from = Front(p), to = Normalized(Load3(direction));
    if (Length(from) == 0 || Length(to) == 0)
        return 0;
    W().Rotate(g, TurnOnto(from, to), W().groups[g].rotateReference);
    return 1;
}

int32_t QOR_group_move_to_match_point(int32_t group, int32_t point, int32_t point_to_match) {
    const uint32_t g = Real(group);
    const uint32_t to = W().PointIndex(point_to_match);
    if (g == kNone || to == kNone || PointMember(g, point) == kNone)
        return 0;
    // The whole group shifts by the vector between the two points and is not turned. The index of
    // the group's point is used untested because PointMember has already accepted the handle.
    W().Move(g, W().PointPos(to) - W().PointPos(W().PointIndex(point)));
    return 1;
}

int32_t QOR_group_count_intersections(int32_t group_a, int32_t group_b) {
    const uint32_t a = W().GroupIndex(group_a), b = W().GroupIndex(group_b);
    if (a == kNone || b == kNone)
        return 0;
    struct Face {
        uint32_t index;
        std::vector<Vec3> outline;
        Box box;
    };
    auto collect = [](uint32_t g) {
        std::vector<Face> faces;
        ForEachPolygon(g, [&](uint32_t p) {
            // Fewer than three points span no face, and BoxOf needs at least one.
            if (W().polygons[p].count >= 3) {
                std::vector<Vec3> o = Outline(p);
                // The box has to be taken before the outline is moved into the face, which leaves
                // `o` without its points.
                const Box box = BoxOf(o);
                faces.push_back({p, std::move(o), box});
            }
        });
        return faces;
    };
    // Outlines and boxes are built once per face here, not once per pair in the loops below.
    const std::vector<Face> fa = collect(a), fb = collect(b);
    int32_t count = 0;
    for (const Face& x : fa)
        for (const Face& y : fb) {
            Vec3 hit;
            // The cheap tests come first and the exact one last. Comparing indices keeps a polygon
            // found in both groups from meeting itself. The result counts pairs, not polygons: one
            // face that meets three of the other group adds 3.
            if (x.index != y.index && Overlap(x.box, y.box, 1e-9 * geometry::Scale(x.outline)) &&
                geometry::PolygonsMeet(x.outline, y.outline, hit))
                ++count;
        }
    return count;
}

// Bottom and top go by the group's axis 2, front and back by its axis 0.
int32_t QOR_group_get_bottom_polygon(int32_t group) {
    return Extreme(group, 2, false);
}
int32_t QOR_group_get_top_polygon(int32_t group) {
    return Extreme(group, 2, true);
}
int32_t QOR_group_get_front_polygon(int32_t group) {
    return Extreme(group, 0, true);
}
int32_t QOR_group_get_back_polygon(int32_t group) {
    return Extreme(group, 0, false);
}

int32_t QOR_group_set_orientation(int32_t group, int32_t polygon, int32_t value) {
    const uint32_t g = Real(group);
    if (g == kNone || Member(g, polygon) == kNone)
        return 0;
    QOR_polygon_set_orientation(polygon, value);
    return 1;
}

int32_t QOR_group_get_speed(int32_t group, double* speed) {
    const uint32_t g = Real(group);
    if (g == kNone || !speed)
        return 0;
    Store3(W().groups[g].motion.speed, speed);
    return 1;
}
int32_t QOR_group_set_speed(int32_t group, const double* speed) {
    const uint32_t g = Real(group);
    if (g == kNone || !speed || !Finite3(speed))
        return 0;
    W().groups[g].motion.speed = Load3(speed);
    return 1;
}

int32_t QOR_group_get_physics_rotation(int32_t group, double* rotation) {
    const uint32_t g = Real(group);
    if (g == kNone || !rotation)
        return 0;
    Store3(W().groups[g].physicsRotation, rotation);
    return 1;
}
int32_t QOR_group_set_physics_rotation(int32_t group, int32_t space, double rx, double ry, double rz) {
    const uint32_t g = Real(group);
    if (g == kNone || (space != 0 && space != 1) || !std::isfinite(rx) || !std::isfinite(ry) ||
        !std::isfinite(rz))
        return 0;
    // Both fields are written only after all the tests, so a refused call leaves the earlier space
    // and rotation together.
    W().groups[g].physicsRotationSpace = space;
    W().groups[g].physicsRotation = {rx, ry, rz};
    return 1;
}
// There is no separate switch: a rotation counts as enabled while any of its three parts is not
// zero, so setting (0, 0, 0) turns it off.
int32_t QOR_group_is_rotation_enabled(int32_t group) {
    const uint32_t g = Real(group);
    if (g == kNone)
        return -1;
    const Vec3& r = W().groups[g].physicsRotation;
    return r.x != 0 || r.y != 0 || r.z != 0 ? 1 : 0;
}

int32_t QOR_group_set_control_number(int32_t group, int32_t number) {
    const uint32_t g = Real(group);
    if (g == kNone)
        return 0;
    W().groups[g].controlNumber = number;
    return 1;
}
int32_t QOR_group_get_control_number(int32_t group) {
    const uint32_t g = Real(group);
    return g == kNone ? 0 : W().groups[g].controlNumber;
}

int32_t QOR_group_convert_point_to_world_space(int32_t group, const double* point, double* result) {
    const uint32_t g = W().GroupIndex(group);
    if (g == kNone || !point || !result)
        return 0;
    const Group& gr = W().groups[g];
    // The sum is finished before anything is stored, so point and result may be the same array.
    // With the location (10, 0, 0) and axes[0] = (0, 1, 0), the group point (2, 0, 0) becomes (10,
    // 2, 0).
    const Vec3 at = W().Location(g) + gr.axes[0] * point[0] + gr.axes[1] * point[1] + gr.axes[2] * point[2];
    Store3(at, result);
    return 1;
}

int32_t QOR_group_convert_point_to_group_space(int32_t group, const double* point, double* result) {
    const uint32_t g = W().GroupIndex(group);
    if (g == kNone || !point || !result)
        return 0;
    const Group& gr = W().groups[g];
    // The axes are orthonormal, so the way back is the transpose.
    const Vec3 d = Load3(point) - W().Location(g);
    Store3({Dot(d, gr.axes[0]), Dot(d, gr.axes[1]), Dot(d, gr.axes[2])}, result);
    return 1;
}

int32_t QOR_group_wrap_a_bitmap(int32_t group, int32_t bitmap, int32_t repeat_x, int32_t repeat_y) {
    const uint32_t g = Real(group);
    // Only a repeat of zero is refused here; negative ones go on to the wrap.
    if (g == kNone || repeat_x == 0 || repeat_y == 0 || !wrap::IsBitmap(bitmap))
        return 0;
    // Each polygon spans the group's world box along its own two kept axes, the picture's top at
    // the box's high end of the second axis.
    double box[6];
    QOR_group_get_bounding_box(group, box);
    ForEachPolygon(g, [&](uint32_t p) {
        const wrap::Plane2 pl = wrap::PlaneFor(Front(p));
        // The box holds its low corner in 0 to 2 and its high corner in 3 to 5. For u = 0 and v =
        // 2, the top left is (box[0], box[5]) and the bottom right (box[3], box[2]).
        const double tl[2] = {box[pl.u], box[3 + pl.v]}, br[2] = {box[3 + pl.u], box[pl.v]};
        // The bitmap is set before the corners are compared, so a polygon whose span is zero along
        // a kept axis still gets it, just without a placement.
        wrap::FillWith(p, bitmap);
        if (tl[0] != br[0] && tl[1] != br[1])
            wrap::Fixed(p, repeat_x, repeat_y, tl, br);
    });
    return 1;
}

int32_t QOR_group_wrap_a_bitmap_fixed(int32_t group, int32_t bitmap, int32_t repeat_x, int32_t repeat_y,
                                      const double* top_left, const double* bottom_right) {
    const uint32_t g = Real(group);
    if (g == kNone || repeat_x == 0 || repeat_y == 0 || !wrap::IsBitmap(bitmap) ||
        !wrap::CornersOk(top_left, bottom_right))
        return 0;
    // The same two corners serve every polygon, so the picture is placed by the caller's rectangle
    // and not by the group's box. They are checked once before the loop, so bad corners leave no
    // polygon changed.
    ForEachPolygon(g, [&](uint32_t p) {
        wrap::FillWith(p, bitmap);
        wrap::Fixed(p, repeat_x, repeat_y, top_left, bottom_right);
    });
    return 1;
}

} // extern "C"
