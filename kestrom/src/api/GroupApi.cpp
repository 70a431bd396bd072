// The "group" family over the world store.
#include "api/ApiHandles.h"
#include "kestrom/kestrom.h"
#include "lighting/LightMapper.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace kestrom;

namespace {

World& W() {
    return World::Get();
}

using handles::Real;
// Index of a group or of the root for 0, kNone for anything else.
uint32_t Any(int32_t h) {
    // Functions that resolve their handle this way accept 0 and then work on the whole world;
    // those that must have an actual group use Real.
    return W().GroupIndex(h);
}
int32_t H(uint32_t groupIndex) {
    // The root and kNone both become 0. A father of 0 thus means a top-level group, and a walk
    // that runs out of groups ends with 0.
    return groupIndex == kNone || groupIndex == 0 ? 0 : static_cast<int32_t>(W().groups[groupIndex].handle);
}
int32_t PH(uint32_t polygon) {
    return polygon == kNone ? 0 : static_cast<int32_t>(W().polygons[polygon].handle);
}

// Looks the handle up once and runs f on the group. For an unknown handle f does not run, so
// nothing it would write, output parameters included, is touched.
template <class F> int32_t WithGroup(int32_t h, F&& f) {
    const uint32_t g = Real(h);
    if (g == kNone)
        return 0;
    f(W().groups[g], g);
    return 1;
}

Vec3 Axis(int i) {
    // Any index other than 0 or 1 gives the z axis, so callers check the range beforehand.
    return i == 0 ? Vec3{1, 0, 0} : (i == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
}

} // namespace

extern "C" {

int32_t QOR_group_create(const char* name) {
    return H(W().CreateGroup(name));
}

int32_t QOR_group_set_name(int32_t group, const char* name) {
    // A null name is stored as an empty one, since building a std::string from null is undefined.
    return WithGroup(group, [&](Group& g, uint32_t) { g.name = name ? name : ""; });
}

int32_t QOR_group_get_using_name(const char* name) {
    if (!name)
        return 0;
    // This is a linear search in list order, so the first of several groups with the same name
    // wins. Real(h) needs no check here because each h was just made from an existing group.
    for (int32_t h = QOR_group_get_first_group(); h != 0; h = QOR_group_get_next(h))
        if (W().groups[Real(h)].name == name)
            return h;
    return 0;
}

int32_t QOR_group_is_group(int32_t handle, const char*) {
    return Real(handle) != kNone ? 1 : 0;
}

int32_t QOR_group_get_father_group(int32_t group) {
    const uint32_t g = Real(group);
    return g == kNone ? 0 : H(W().groups[g].father);
}

int32_t QOR_group_set_father_group(int32_t group, int32_t father) {
    // The father is resolved through Any, so 0 moves the group to the top level, while the group
    // being moved cannot be the root.
    const uint32_t g = Real(group), f = Any(father);
    if (g == kNone || f == kNone)
        return 0;
    return W().SetFather(g, f) ? 1 : 0;
}

int32_t QOR_group_get_first_group(void) {
    // Together with QOR_group_get_next, this walks the flat list of groups linked by allNext,
    // whatever their nesting. The included-group pair below is the one that keeps to one group's
    // tree.
    return H(W().FirstGroup());
}

int32_t QOR_group_get_next(int32_t group) {
    const uint32_t g = Real(group);
    return g == kNone ? 0 : H(W().groups[g].allNext);
}

int32_t QOR_group_get_first_included_group(int32_t group) {
    const uint32_t g = Any(group);
    return g == kNone ? 0 : H(W().FirstIncluded(g));
}

int32_t QOR_group_get_next_included_group(int32_t group, int32_t current) {
    // The enclosing group may be the root, but the current position must be an actual group. The
    // same enclosing group has to be passed at each step, as it bounds the walk.
    const uint32_t g = Any(group), c = Real(current);
    if (g == kNone || c == kNone)
        return 0;
    return H(W().NextIncluded(g, c));
}

int32_t QOR_group_is_groupA_included_in_groupB(int32_t a, int32_t b) {
    const uint32_t ga = Real(a), gb = Any(b);
    return ga != kNone && gb != kNone && W().IsInside(ga, gb) ? 1 : 0;
}

int32_t QOR_group_is_groupA_included_in_enabled_parts_of_groupB(int32_t a, int32_t b) {
    const uint32_t ga = Real(a), gb = Any(b);
    if (ga == kNone || gb == kNone || !W().IsInside(ga, gb))
        return 0;
    // Climbs from A to B and looks at each group on the way. The flag is tested before the stop at
    // B, so a disabled B also gives 0, while a disabled group above B is not looked at.
    for (uint32_t g = ga; g != kNone; g = W().groups[g].father) {
        if (W().groups[g].disabled)
            return 0;
        if (g == gb)
            break;
    }
    return 1;
}

int32_t QOR_group_disable(int32_t group, int32_t flag) {
    // The flag goes through the world's own call instead of being written on the group here,
    // unlike isStatic below.
    return WithGroup(group, [&](Group& g, uint32_t) { W().SetGroupDisabled(g, flag != 0); });
}

int32_t QOR_group_is_disable(int32_t group) {
    const uint32_t g = Real(group);
    // An unknown handle gives -1, because 0 already means that the group is enabled.
    return g == kNone ? -1 : (W().groups[g].disabled ? 1 : 0);
}

int32_t QOR_group_set_static(int32_t group) {
    return WithGroup(group, [](Group& g, uint32_t) { g.isStatic = true; });
}
int32_t QOR_group_set_dynamic(int32_t group) {
    return WithGroup(group, [](Group& g, uint32_t) { g.isStatic = false; });
}
int32_t QOR_group_is_static(int32_t group) {
    const uint32_t g = Real(group);
    // As with the disabled flag, -1 marks an unknown handle and 0 is a real answer.
    return g == kNone ? -1 : (W().groups[g].isStatic ? 1 : 0);
}

// Visits the polygons reached from the group, and from the root when the handle is 0. Setters that
// must not touch the whole world therefore check the handle with Real first. The result is 1 even
// when there is no polygon to visit.
static int32_t ForEachPolygon(int32_t group, const std::function<void(Polygon&)>& f) {
    const uint32_t g = Any(group);
    if (g == kNone)
        return 0;
    // The callers change fills only, never membership, so the unchecked step is safe.
    for (uint32_t p = W().FirstPolygonFrom(g, g); p != kNone; p = W().StepPolygon(p, g))
        f(W().polygons[p]);
    return 1;
}

// Changes the surface of every polygon of the group.
static int32_t EditMaterials(int32_t group, const std::function<void(Material&)>& f) {
    // The edit is made on a copy and handed back through SetMaterial, so f never writes into a
    // material the world holds.
    return ForEachPolygon(group, [&](Polygon& p) {
        Material m = W().MaterialOf(p);
        f(m);
        W().SetMaterial(p, m);
    });
}

int32_t QOR_group_set_color(int32_t group, const uint8_t* rgb) {
    // The handle is checked with Real here because ForEachPolygon would take 0 as the root and
    // recolour everything.
    if (!rgb || Real(group) == kNone)
        return 0;
    return EditMaterials(group, [&](Material& m) {
        // Type 2 is a plain colour and type 1 a bitmap. Clearing fill drops the earlier bitmap's
        // handle; secondBitmap is not touched, so QOR_group_is_bitmap_used can still find a bitmap
        // there.
        m.fillType = 2;
        m.fill = 0;
        m.rgb[0] = rgb[0];
        m.rgb[1] = rgb[1];
        m.rgb[2] = rgb[2];
    });
}

int32_t QOR_group_set_bitmap(int32_t group, int32_t bitmap) {
    if (Real(group) == kNone)
        return 0;
    return EditMaterials(group, [&](Material& m) {
        // The rgb left by an earlier colour stays in the material, so code reading a fill has to
        // look at fillType first.
        m.fillType = 1;
        m.fill = static_cast<uint32_t>(bitmap);
    });
}

int32_t QOR_group_is_bitmap_used(int32_t group, int32_t bitmap) {
    int32_t used = 0;
    // Without this, 0 would match each polygon whose secondBitmap is 0.
    if (bitmap == 0)
        return 0;
    // Handle 0 is allowed here and searches the whole world. The walk has no early exit, so it
    // goes on to the end after a match.
    ForEachPolygon(group, [&](Polygon& p) {
        const Material& m = W().MaterialOf(p);
        // fill counts as a bitmap only with type 1, whereas the second bitmap counts whatever the
        // fill type is.
        if ((m.fillType == 1 && m.fill == static_cast<uint32_t>(bitmap)) ||
            m.secondBitmap == static_cast<uint32_t>(bitmap))
            used = 1;
    });
    return used;
}

int32_t QOR_group_remove_light(int32_t group) {
    if (Real(group) == kNone)
        return 0;
    return EditMaterials(group, [](Material& m) { m.SetLight(nullptr); });
}

void QOR_group_set_light(int32_t group, const uint8_t* rgb) {
    if (rgb && Real(group) != kNone)
        EditMaterials(group, [&](Material& m) { m.SetLight(rgb); });
}

void QOR_group_light_group(int32_t group, const double* direction, double ambient, double intensity) {
    // NaN has to be stopped here, because std::clamp would pass it on and std::lround has no
    // defined result for it.
    if (!direction || Real(group) == kNone || !Finite3(direction) || !std::isfinite(ambient) ||
        !std::isfinite(intensity))
        return;
    const Vec3 along = Normalized(Load3(direction));
    // A direction without length gives no angle to light by, so nothing is changed.
    if (Length(along) == 0)
        return;
    ForEachPolygon(group, [&](Polygon& p) {
        Material m = W().MaterialOf(p);
        // The front side faces against the Newell normal, hence the -1. Light that strikes the
        // front travels against it, which makes Dot(front, along) negative, and the minus sign in
        // the diffuse term turns that positive.
        const Vec3 front = Normalized(W().NewellNormal(p) * -1.0);
        // The material's ambient and diffuse values act as percentages. With ambient 0.2,
        // intensity 0.8, material values 100 and 50 and light striking head-on, the sum is 0.2 +
        // 0.4 = 0.6, which becomes level 153. A face turned away gets the ambient part only.
        const double light = ambient * std::max(0, m.ambient) / 100.0 +
                             intensity * std::max(0.0, -Dot(front, along)) * std::max(0, m.diffuse) / 100.0;
        const auto level = static_cast<uint8_t>(std::lround(std::clamp(light, 0.0, 1.0) * 255));
        const uint8_t rgb[3] = {level, level, level};
        // The level is baked into the material as a grey light, so turning the group later does
        // not relight it until this function is called again.
        m.SetLight(rgb);
        W().SetMaterial(p, m);
    });
}

void QOR_group_set_ambient(int32_t group, int32_t value) {
    // Negative values become 0 and there is no upper cap, so QOR_group_light_group clamps its sum
    // itself.
    if (Real(group) != kNone)
        EditMaterials(group, [&](Material& m) { m.ambient = std::max(0, value); });
}
void QOR_group_set_diffuse(int32_t group, int32_t value) {
    if (Real(group) != kNone)
        EditMaterials(group, [&](Material& m) { m.diffuse = std::max(0, value); });
}
void QOR_group_set_specular(int32_t group, int32_t value) {
    if (Real(group) != kNone)
        EditMaterials(group, [&](Material& m) { m.specular = std::max(0, value); });
}
void QOR_group_set_specular_shining(int32_t group, uint8_t value) {
    if (Real(group) != kNone)
        EditMaterials(group, [&](Material& m) { m.specularShining = value; });
}

int32_t QOR_group_create_lightmap(int32_t group, int32_t max_size, int32_t min_size, double sampling_rate,
                                  int32_t ray_tracing, int32_t light_map_number) {
    const uint32_t g = Any(group);
    LightMapper::Settings s;
    // The settings are filled in by MakeSettings and may be used only when it succeeds. An unknown
    // group is turned away before that.
    if (g == kNone ||
        !LightMapper::MakeSettings(max_size, min_size, sampling_rate, ray_tracing, light_map_number, s))
        return 0;
    // The polygons are listed before the mapper starts, so the walk is already finished when
    // Create begins to work on the world.
    std::vector<uint32_t> polygons;
    for (uint32_t p = W().FirstPolygonFrom(g, g); p != kNone; p = W().StepPolygon(p, g))
        polygons.push_back(p);
    return LightMapper::Create(W(), polygons, s);
}

int32_t QOR_group_get_number_of_polygons(int32_t group) {
    const uint32_t g = Any(group);
    // The count is kept on the group, so no walk is needed.
    return g == kNone ? 0 : static_cast<int32_t>(W().groups[g].subtreePolys);
}

int32_t QOR_group_get_first_polygon(int32_t group) {
    const uint32_t g = Any(group);
    return g == kNone ? 0 : PH(W().WalkFirst(g));
}

int32_t QOR_group_get_next_polygon(int32_t group, int32_t polygon) {
    const uint32_t g = Any(group);
    // The polygon goes in as the caller's handle, not as an index; the result is an index, which
    // PH turns back into a handle, or into 0 at the end of the walk.
    return g == kNone ? 0 : PH(W().WalkNext(static_cast<uint32_t>(polygon), g));
}

// Either array may be null, and the result is the number of points in the group, not the number
// written. A caller can ask with capacity 0, allocate, and call again. xyz needs three doubles for
// each point of capacity.
int32_t QOR_group_get_points(int32_t group, int32_t* handles, double* xyz, int32_t capacity) {
    const uint32_t g = Any(group);
    if (g == kNone || capacity < 0)
        return 0;
    // One pass over the pools in walk order: a caller reading every point by handle pays a
    // look-up and a scan of the polygon per point, and a miss in the handle table at this size.
    const World& w = W();
    const auto room = static_cast<std::size_t>(capacity);
    std::size_t n = 0;
    for (uint32_t p = w.FirstPolygonFrom(g, g); p != kNone; p = w.StepPolygon(p, g)) {
        const Polygon& pol = w.polygons[p];
        for (uint32_t i = pol.firstPoint, e = pol.firstPoint + pol.count; i < e; ++i, ++n) {
            // Past the capacity the loop only counts: with 10 points and room for 4, four are
            // written and 10 is returned.
            if (n >= room)
                continue;
            const Point& pt = w.points[i];
            if (handles)
                handles[n] = static_cast<int32_t>(w.PointHandleAt(pol, i));
            if (xyz) {
                xyz[3 * n] = pt.xyz[0];
                xyz[3 * n + 1] = pt.xyz[1];
                xyz[3 * n + 2] = pt.xyz[2];
            }
        }
    }
    // The count is held in a wider type and capped, so a huge group cannot come back as a negative
    // number.
    return static_cast<int32_t>(std::min<std::size_t>(n, INT32_MAX));
}

int32_t QOR_group_get_location(int32_t group, double* x, double* y, double* z) {
    const uint32_t g = Any(group);
    if (g == kNone || !x || !y || !z)
        return 0;
    const Vec3 l = W().Location(g);
    *x = l.x;
    *y = l.y;
    *z = l.z;
    return 1;
}

int32_t QOR_group_set_location(int32_t group, const double* location) {
    const uint32_t g = Real(group);
    if (g == kNone || !location)
        return 0;
    // If the group is already exactly there, it returns before Move, so the points are not
    // rewritten.
    if (W().Location(g).x == location[0] && W().Location(g).y == location[1] &&
        W().Location(g).z == location[2])
        return 1;
    // Move takes a step, not a target: from (1, 0, 0) to (4, 0, 0) the step is (3, 0, 0).
    W().Move(g, Load3(location) - W().Location(g));
    // An empty group has no points to carry its location: keep it exactly as given.
    W().groups[g].anchor = Load3(location);
    return 1;
}

int32_t QOR_group_get_center_of_mass(int32_t group, double* centre) {
    const uint32_t g = Any(group);
    if (g == kNone || !centre)
        return 0;
    // This is the same point that QOR_group_get_location reports.
    Store3(W().Location(g), centre);
    return 1;
}

int32_t QOR_group_get_bounding_box(int32_t group, double* box) {
    const uint32_t g = Any(group);
    if (g == kNone || !box)
        return 0;
    const Vec3 c = W().Location(g);
    const Group& gr = W().groups[g];
    for (int i = 0; i < 3; ++i) {
        // Half-extent along world axis i of the own-axes box: sum of its axes' projections.
        double half = 0;
        // For a box 2 by 2 in x and y, turned 45 degrees about z, the half-extent along x is 0.707
        // * 1 + 0.707 * 1 = 1.414. The result encloses the turned box, so it can be larger than
        // the tightest fit around the points.
        for (int k = 0; k < 3; ++k)
            half += std::fabs(gr.axes[k][i]) * (gr.hi[k] - gr.lo[k]) / 2;
        // The three minima come first and the three maxima after them, so the caller needs room
        // for six doubles.
        box[i] = c[i] - half;
        box[i + 3] = c[i] + half;
    }
    return 1;
}

int32_t QOR_group_get_dimensions(int32_t group, double* size) {
    const uint32_t g = Any(group);
    if (g == kNone || !size)
        return 0;
    // The stored extents must be brought up to date before hi and lo are read. They run along the
    // group's own axes, so these sizes can differ from those of the world-aligned bounding box.
    W().EnsureBox(g);
    for (int k = 0; k < 3; ++k)
        size[k] = W().groups[g].hi[k] - W().groups[g].lo[k];
    return 1;
}

int32_t QOR_group_move(int32_t group, const double* step, int32_t space) {
    const uint32_t g = Real(group);
    if (g == kNone || !step || (space != 0 && space != 1))
        return 0;
    Vec3 s = Load3(step);
    // Space 0 takes the step along the world axes and space 1 along the group's own. With axes[0]
    // at (0, 1, 0), an own step of (2, 0, 0) becomes (0, 2, 0) in the world.
    if (space == 1) {
        const Group& gr = W().groups[g];
        s = gr.axes[0] * s.x + gr.axes[1] * s.y + gr.axes[2] * s.z;
    }
    W().Move(g, s);
    return 1;
}

int32_t QOR_group_rotate(int32_t group, double degrees, int32_t space, int32_t axis) {
    const uint32_t g = Real(group);
    if (g == kNone || axis < 0 || axis > 2 || (space != 0 && space != 1) || !std::isfinite(degrees))
        return 0;
    const Group& gr = W().groups[g];
    // The axis is copied out before Rotate runs, so it stays fixed even if the turn changes the
    // group's axes. The turn is about rotateReference, not about the group's location.
    const Vec3 a = space == 1 ? gr.axes[axis] : Axis(axis);
    W().Rotate(g, Mat3::AboutAxis(a, Radians(degrees)), gr.rotateReference);
    return 1;
}

int32_t QOR_group_scale(int32_t group, int32_t space, double fx, double fy, double fz) {
    const uint32_t g = Real(group);
    // A factor of 0 would flatten the group beyond recovery, since no later scale could undo it.
    // Negative factors are accepted and mirror the group.
    if (g == kNone || fx == 0 || fy == 0 || fz == 0 || !std::isfinite(fx) || !std::isfinite(fy) ||
        !std::isfinite(fz))
        return 0;
    W().Scale(g, space == 1, {fx, fy, fz});
    return 1;
}

int32_t QOR_group_get_rotate_reference_point(int32_t group, double* point) {
    const uint32_t g = Real(group);
    if (g == kNone || !point)
        return 0;
    Store3(W().groups[g].rotateReference, point);
    return 1;
}

int32_t QOR_group_set_rotate_reference_point(int32_t group, const double* point) {
    const uint32_t g = Real(group);
    if (g == kNone || !point)
        return 0;
    // Setting the point moves nothing by itself; it takes effect at the next QOR_group_rotate.
    W().groups[g].rotateReference = Load3(point);
    return 1;
}

int32_t QOR_group_calculate_axis_system(int32_t group, double* x, double* y, double* z) {
    const uint32_t g = Any(group);
    if (g == kNone || !x || !y || !z)
        return 0;
    // The axes are read as stored on the group and are not worked out from its points.
    const Group& gr = W().groups[g];
    Store3(gr.axes[0], x);
    Store3(gr.axes[1], y);
    Store3(gr.axes[2], z);
    return 1;
}

int32_t QOR_group_set_axis_system(int32_t group, const double* x, const double* y, const double* z) {
    const uint32_t g = Real(group);
    if (g == kNone || !x || !y || !z)
        return 0;
    const Vec3 axes[3] = {Load3(x), Load3(y), Load3(z)};
    // Only a frame the box can be measured along: a bent or scaled one would give every later
    // location, box and own-axes step a shape the points do not have.
    constexpr double kSlack = 1e-9;
    // Each axis must have length 1 and be square to the next one; the step (k + 1) % 3 covers the
    // pairs 0-1, 1-2 and 2-0. The length and angle tests are negated acceptances, so a NaN result
    // is refused as well.
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(axes[k].x) || !std::isfinite(axes[k].y) || !std::isfinite(axes[k].z) ||
            !(std::fabs(Length(axes[k]) - 1) <= kSlack) ||
            !(std::fabs(Dot(axes[k], axes[(k + 1) % 3])) <= kSlack))
            return 0;
    }
    // The triple product is about 1 for a right-handed frame and about -1 for a left-handed one,
    // so swapping x and y in a valid frame makes it fail.
    if (!(Dot(Cross(axes[0], axes[1]), axes[2]) > 0))
        return 0;
    // All checks come before this call, so a refused frame leaves the old axes in place.
    W().SetAxes(g, axes);
    return 1;
}

int32_t QOR_group_rotate_to_match_axis_system(int32_t group, const double* x, const double* y,
                                              const double* z) {
    const uint32_t g = Real(group);
    if (g == kNone || !x || !y || !z)
        return 0;
    // Only x is taken as given, apart from its length. The other two vectors are hints, so input
    // that QOR_group_set_axis_system would refuse still yields a proper frame here.
    const Vec3 ax = Normalized(Load3(x));
    if (Length(ax) == 0)
        return 0;
    Vec3 up = Load3(z);
    // A cross product of almost no length means that z is zero or parallel to x and cannot fix the
    // turn about x. The y hint is then used to derive an up direction.
    if (Length(Cross(ax, up)) < 1e-12)
        up = Cross(ax, Load3(y));
    // If y does not help either, a world axis is taken: z, unless x already lies close to it, in
    // which case y. Either choice is well clear of parallel to x.
    if (Length(Cross(ax, up)) < 1e-12)
        up = std::fabs(ax.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    // Crossing up with x gives a y square to both, and x cross y then gives the final z. For x =
    // (1, 0, 0) and a slanted z hint of (1, 0, 1), this gives y = (0, 1, 0) and z = (0, 0, 1).
    const Vec3 ay = Normalized(Cross(up, ax));
    const Vec3 frame[3] = {ax, ay, Cross(ax, ay)};
    W().MatchAxes(g, frame);
    return 1;
}

int32_t QOR_group_convert_point_to_world_space_fast(int32_t group, const double* point, double* result) {
    const uint32_t g = Any(group);
    if (g == kNone || !point || !result)
        return 0;
    const Group& gr = W().groups[g];
    // The point's coordinates weight the group's own axes, and no location is added, so the result
    // is an offset in world directions. The sum is complete before it is stored, so point and
    // result may be the same array.
    Store3(gr.axes[0] * point[0] + gr.axes[1] * point[1] + gr.axes[2] * point[2], result);
    return 1;
}

int32_t QOR_group_duplicate_tree(int32_t group) {
    const uint32_t g = Real(group);
    // The copy is placed under the same father as the original.
    return g == kNone ? 0 : H(W().DuplicateTree(g, W().groups[g].father));
}

int32_t QOR_group_create_copy_made_of_triangles(int32_t group) {
    const uint32_t g = Real(group);
    return g == kNone ? 0 : H(W().TriangulatedCopy(g));
}

int32_t QOR_group_delete_members(int32_t group) {
    const uint32_t g = Real(group);
    if (g == kNone)
        return 0;
    W().DeleteGroupTree(g);
    return 1;
}

// ---- chase, track and physics values

#define GROUP_DOUBLE(getter, setter, field)                                                                  \
    int32_t setter(int32_t group, double v) {                                                                \
        if (!std::isfinite(v))                                                                               \
            return 0;                                                                                        \
        return WithGroup(group, [&](Group& g, uint32_t) { g.motion.field = v; });                            \
    }                                                                                                        \
    double getter(int32_t group) {                                                                           \
        const uint32_t g = Real(group);                                                                      \
        return g == kNone ? 0 : W().groups[g].motion.field;                                                  \
    }
// Unlike the getter for doubles, where 0 may be a stored value or an unknown group, this getter
// reports success separately and leaves v alone on failure. The setter refuses a vector with a
// part that is not finite.
#define GROUP_VECTOR(getter, setter, field)                                                                  \
    int32_t setter(int32_t group, const double* v) {                                                         \
        return v && Finite3(v) ? WithGroup(group, [&](Group& g, uint32_t) { g.motion.field = Load3(v); })    \
                               : 0;                                                                          \
    }                                                                                                        \
    int32_t getter(int32_t group, double* v) {                                                               \
        return v ? WithGroup(group, [&](Group& g, uint32_t) { Store3(g.motion.field, v); }) : 0;             \
    }

// Each line defines two exported functions: the getter's name comes first, the setter's second and
// the field of motion third.
GROUP_DOUBLE(QOR_group_get_chase_distance, QOR_group_set_chase_distance, chaseDistance)
GROUP_DOUBLE(QOR_group_get_chase_softness, QOR_group_set_chase_softness, chaseSoftness)
GROUP_DOUBLE(QOR_group_get_absolute_speed, QOR_group_set_absolute_speed, absoluteSpeed)
GROUP_DOUBLE(QOR_group_get_physics_friction, QOR_group_set_physics_friction, friction)
GROUP_DOUBLE(QOR_group_get_physics_elasticity, QOR_group_set_physics_elasticity, elasticity)
GROUP_DOUBLE(QOR_group_get_physics_maxspeed, QOR_group_set_physics_maxspeed, maxSpeed)
GROUP_VECTOR(QOR_group_get_chase_offset, QOR_group_set_chase_offset, chaseOffset)
GROUP_VECTOR(QOR_group_get_track_offset, QOR_group_set_track_offset, trackOffset)
GROUP_VECTOR(QOR_group_get_physics_force, QOR_group_set_physics_force, force)

int32_t QOR_group_set_chase_type(int32_t group, int32_t type) {
    return WithGroup(group, [&](Group& g, uint32_t) { g.motion.chaseType = type; });
}
int32_t QOR_group_get_chase_type(int32_t group) {
    const uint32_t g = Real(group);
    return g == kNone ? 0 : W().groups[g].motion.chaseType;
}
int32_t QOR_group_set_name_to_chase(int32_t group, const char* name) {
    // A null name clears the field, so it reads the same as a name that was never set.
    return WithGroup(group, [&](Group& g, uint32_t) { g.motion.nameToChase = name ? name : ""; });
}
int32_t QOR_group_set_track_name(int32_t group, const char* name) {
    return WithGroup(group, [&](Group& g, uint32_t) { g.motion.trackName = name ? name : ""; });
}
int32_t QOR_group_get_track_handle(int32_t group) {
    const uint32_t g = Real(group);
    // The track is kept by name and looked up at each call, so the handle always reflects the
    // tracks that exist now. No name means no look-up and a result of 0.
    if (g == kNone || W().groups[g].motion.trackName.empty())
        return 0;
    return QOR_track_get_using_name(W().groups[g].motion.trackName.c_str());
}
int32_t QOR_group_set_falling_from_track(int32_t group, double height, int32_t through) {
    if (!std::isfinite(height))
        return 0;
    return WithGroup(group, [&](Group& g, uint32_t) {
        g.falling = true;
        g.fallHeight = height;
        g.fallThrough = through;
    });
}
int32_t QOR_group_unset_falling_from_track(int32_t group) {
    // Only the flag is cleared. The height and the through value remain, and
    // QOR_group_get_falling_from_track_params goes on reporting them with a flag of 0.
    return WithGroup(group, [&](Group& g, uint32_t) { g.falling = false; });
}
int32_t QOR_group_get_falling_from_track_params(int32_t group, int32_t* flag, double* height,
                                                int32_t* through) {
    // All three outputs are required; they are written together or, for an unknown group, not at
    // all.
    if (!flag || !height || !through)
        return 0;
    return WithGroup(group, [&](Group& g, uint32_t) {
        *flag = g.falling ? 1 : 0;
        *height = g.fallHeight;
        *through = g.fallThrough;
    });
}

} // extern "C"
