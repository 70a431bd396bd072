// The "camera" family's angles, saved values, screen-point aiming, projection, chase targets and
// advancing, over the world store and the camera's surface.
#include "api/ApiHandles.h"
#include "api/NameBuffer.h"
#include "kestrom/kestrom.h"
#include "picking/CameraAngles.h"
#include "picking/ChaseStep.h"
#include "picking/PickTree.h"
#include "picking/ViewTransform.h"
#include "render/Renderer.h"
#include "render/SurfaceRegistry.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

using namespace kestrom;

namespace {

World& W() {
    return World::Get();
}
using handles::Cam;

// The layout of QOR_camera_save (see camera.inc).
constexpr int32_t kValueWords = 32, kValueLayout = 1;
// Positions count 32-bit words: location fills 1 to 6, the three axes 7 to 24, zoom 25 and 26,
// distance 27 and 28, then three single words end the 32. The doubles must stay in one unbroken
// run before kPerspectiveAt, because FromValues reads everything up to there as doubles.
constexpr int32_t kLocationAt = 1, kAxesAt = 7, kZoomAt = 25, kDistanceAt = 27, kPerspectiveAt = 29,
                  kParallelWidthAt = 30, kParallelHeightAt = 31;

// The copy goes through memcpy because the doubles start at odd word positions, where an int32_t
// array need not be aligned for a double. The caller must already have checked that words `at` and
// `at + 1` exist.
void PutDouble(int32_t* words, int32_t at, double v) {
    std::memcpy(words + at, &v, sizeof v); // two words, low half first on this little-endian engine
}
double GetDouble(const int32_t* words, int32_t at) {
    double v;
    std::memcpy(&v, words + at, sizeof v);
    return v;
}

// The camera a saved array describes, on top of `base`; nothing when the array is not valid.
std::optional<Camera> FromValues(const Camera& base, const int32_t* values, int32_t count) {
    // A longer array is accepted and its extra words are ignored; only a short one or another
    // layout number is refused.
    if (!values || count < kValueWords || values[0] != kValueLayout)
        return std::nullopt;
    double d[kValueWords / 2];
    int32_t n = 0;
    // Fourteen doubles are read: d[0..2] location, d[3..5], d[6..8] and d[9..11] the three axes,
    // d[12] zoom, d[13] distance. The index moves on inside the finite test, so each value is
    // stored before it is checked.
    for (int32_t at = kLocationAt; at < kPerspectiveAt; at += 2) {
        d[n] = GetDouble(values, at);
        if (!std::isfinite(d[n++]))
            return std::nullopt;
    }
    // Starting from `base` keeps whatever the array does not hold, such as the window, the name
    // and the motion state.
    Camera c = base;
    c.location = {d[0], d[1], d[2]};
    // The second axis, d[6..8], must be finite but is otherwise unused: it is rebuilt below from
    // the other two, so the result is square even when the saved numbers are slightly off.
    const Vec3 view{d[3], d[4], d[5]}, up{d[9], d[10], d[11]};
    const double zoom = d[12], distance = d[13];
    const int32_t pw = values[kParallelWidthAt], ph = values[kParallelHeightAt];
    // Zero parallel sizes pass here, although QOR_camera_set_parallel_projection asks for at least
    // 1; only negative ones make the array invalid.
    if (Length(view) == 0 || !(zoom > 0 && zoom < 180) || !(distance > 0) || pw < 0 || ph < 0)
        return std::nullopt;
    const Vec3 x = Normalized(view);
    // Removes the part of `up` that lies along the view. With view (1, 0, 0) and up (0.5, 0, 2)
    // the dot product is 0.5, u is (0, 0, 2), and the axes become (1, 0, 0), (0, 1, 0) and (0, 0,
    // 1).
    const Vec3 u = up - x * Dot(up, x);
    // An `up` parallel to the view leaves nothing to build an axis from. The first test is
    // relative, so the length of the saved vector does not matter; the second catches a zero `up`,
    // for which the first compares 0 with 0 and passes.
    if (Length(u) < 1e-12 * Length(up) || Length(u) == 0)
        return std::nullopt;
    c.axes[0] = x;
    c.axes[2] = Normalized(u);
    c.axes[1] = Cross(c.axes[2], x);
    c.zoom = zoom;
    c.distanceFromEye = distance;
    c.perspective = values[kPerspectiveAt] != 0;
    c.parallelWidth = pw;
    c.parallelHeight = ph;
    return c;
}

// The result is null for a camera without a window, so callers must test it before they ask for a
// size.
Surface* SurfaceOf(const Camera& c) {
    return c.window != 0 ? SurfaceRegistry::Get().ByWindow(c.window) : nullptr;
}

// The transform is built anew for each call, so it follows the surface's present size and the
// camera's present state. The functions that take screen points refuse to work when this gives
// nothing.
std::optional<ViewTransform> ViewOf(const Camera& c) {
    const Surface* s = SurfaceOf(c);
    if (!s)
        return std::nullopt;
    return ViewTransform(c, s->Width(), s->Height());
}

// Applies `change` to the camera's angles; returns the angle `pick` reads afterwards.
template <class Change, class Pick>
double ChangeAngles(int32_t camera, double degrees, Change change, Pick pick) {
    Camera* c = Cam(camera);
    if (!c)
        return 0;
    // The camera stores axes, not angles, so the angles are derived, one is changed, and all three
    // are written back as axes.
    CameraAngles a = CameraAngles::Of(*c);
    // A degree value that is not finite leaves the camera untouched, yet the present angle is
    // still returned.
    if (std::isfinite(degrees)) {
        change(a, degrees);
        // Tilt stops at straight up or down while head and bank wrap round: a tilt of 80 modified
        // by 30 ends at 90, not 110.
        a.tilt = std::clamp(a.tilt, -90.0, 90.0);
        a.head = CameraAngles::Wrap(a.head);
        a.bank = CameraAngles::Wrap(a.bank);
        a.ApplyTo(*c);
    }
    // The angle is derived again from the stored axes, so the caller gets what a later get call
    // would report, after clamping and wrapping.
    return pick(CameraAngles::Of(*c));
}

constexpr double kHalfFrame = 18; // half the width of the frame the focus is told over

// A zoom of 90 degrees gives 18 / tan(45) = 18; a wider zoom gives a shorter focus. The zoom must
// lie strictly between 0 and 180 for the result to be positive and finite.
double FocusOf(const Camera& c) {
    return kHalfFrame / std::tan(Radians(c.zoom) / 2);
}

// The inverse of FocusOf: a focus of 36 gives 2 * atan(0.5), about 53.13 degrees. An unusable
// focus changes nothing, and the return value is the focus then in force, so a caller sees a
// refusal as an unchanged number.
double SetFocus(Camera& c, double focus) {
    if (std::isfinite(focus) && focus > 0) {
        const double zoom = 2 * std::atan(kHalfFrame / focus) * 180.0 / kPi;
        // Rounding can bring an extremely short focus to the limit of 180 degrees, so the result
        // is tested again before it is stored.
        if (zoom > 0 && zoom < 180)
            c.zoom = zoom;
    }
    return FocusOf(c);
}

// The two flags say which kinds of entity the caller accepts. Entity 0 passes without a lookup and
// clears both the target and its name; a camera cannot chase itself, and an unknown handle leaves
// the earlier target in place.
int32_t ChaseEntity(int32_t camera, int32_t entity, bool cameras, bool groups) {
    Camera* c = Cam(camera);
    if (!c || entity == camera)
        return 0;
    std::string name;
    if (entity != 0) {
        if (const Camera* other = cameras ? Cam(entity) : nullptr)
            name = other->name;
        else if (const Group* g = groups ? W().FindGroup(entity) : nullptr)
            name = g->name;
        else
            return 0;
    }
    // Handle and name are set together, so the stored name is the one the target had at this call.
    c->motion.chasedEntity = static_cast<uint32_t>(entity);
    c->motion.nameToChase = name;
    return 1;
}

} // namespace

extern "C" {

int32_t QOR_camera_get_name(int32_t camera, char* buffer, int32_t size) {
    const Camera* c = Cam(camera);
    return CopyNameOrClear(c ? &c->name : nullptr, buffer, size);
}

int32_t QOR_camera_get_default_camera(void) {
    if (const int32_t current = QOR_camera_get_current())
        return current;
    return QOR_camera_get_first_camera();
}

int32_t QOR_camera_delete_all(void) {
    int32_t deleted = 0;
    // Each round asks for the first camera again instead of stepping from the one just deleted,
    // whose handle no longer leads anywhere. The loop relies on every delete taking that first
    // camera out of the store.
    for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_first_camera())
        deleted += QOR_camera_delete(c);
    return deleted;
}

int32_t QOR_camera_save(int32_t camera, int32_t* values, int32_t count) {
    const Camera* c = Cam(camera);
    if (!c || !values || count < kValueWords)
        return 0;
    // FromValues refuses an array whose first word differs, so this number must change together
    // with the layout.
    values[0] = kValueLayout;
    const double location[3] = {c->location.x, c->location.y, c->location.z};
    for (int k = 0; k < 3; ++k)
        PutDouble(values, kLocationAt + 2 * k, location[k]);
    for (int a = 0; a < 3; ++a) {
        const double axis[3] = {c->axes[a].x, c->axes[a].y, c->axes[a].z};
        // Axis a, component k starts at word 7 + 6a + 2k. The last one, a = 2 and k = 2, starts at
        // 23 and ends at 24, just before the zoom.
        for (int k = 0; k < 3; ++k)
            PutDouble(values, kAxesAt + 6 * a + 2 * k, axis[k]);
    }
    PutDouble(values, kZoomAt, c->zoom);
    PutDouble(values, kDistanceAt, c->distanceFromEye);
    values[kPerspectiveAt] = c->perspective ? 1 : 0;
    values[kParallelWidthAt] = c->parallelWidth;
    values[kParallelHeightAt] = c->parallelHeight;
    return 1;
}

int32_t QOR_camera_recreate(const char* name, const int32_t* values, int32_t count) {
    // The array is checked before a camera is created, so a bad one leaves no half-made camera
    // behind.
    const std::optional<Camera> made = FromValues(Camera{}, values, count);
    if (!made)
        return 0;
    const int32_t camera = QOR_camera_create(name);
    Camera* c = Cam(camera);
    if (!c)
        return 0;
    // The assignment below overwrites the whole camera with one built on a blank Camera, so the
    // identity that creation gave it is set aside here and put back afterwards.
    const uint32_t handle = c->handle;
    const std::string kept = c->name;
    *c = *made;
    c->handle = handle;
    c->alive = true;
    c->name = kept;
    return camera;
}

int32_t QOR_camera_set_values(int32_t camera, const int32_t* values, int32_t count) {
    Camera* c = Cam(camera);
    if (!c)
        return 0;
    // The camera itself is the base, so handle, name, window and chase target survive; on a bad
    // array nothing is changed.
    const std::optional<Camera> made = FromValues(*c, values, count);
    if (!made)
        return 0;
    *c = *made;
    return 1;
}

int32_t QOR_camera_get_width(int32_t camera) {
    const Camera* c = Cam(camera);
    const Surface* s = c ? SurfaceOf(*c) : nullptr;
    return s ? s->Width() : 0;
}

int32_t QOR_camera_get_height(int32_t camera) {
    const Camera* c = Cam(camera);
    const Surface* s = c ? SurfaceOf(*c) : nullptr;
    return s ? s->Height() : 0;
}

double QOR_camera_set_tilt(int32_t camera, double degrees) {
    return ChangeAngles(
        camera, degrees, [](CameraAngles& a, double d) { a.tilt = d; },
        [](const CameraAngles& a) { return a.tilt; });
}
double QOR_camera_get_tilt(int32_t camera) {
    const Camera* c = Cam(camera);
    return c ? CameraAngles::Of(*c).tilt : 0;
}
double QOR_camera_modify_tilt(int32_t camera, double degrees) {
    return ChangeAngles(
        camera, degrees, [](CameraAngles& a, double d) { a.tilt += d; },
        [](const CameraAngles& a) { return a.tilt; });
}
double QOR_camera_set_head_angle(int32_t camera, double degrees) {
    return ChangeAngles(
        camera, degrees, [](CameraAngles& a, double d) { a.head = d; },
        [](const CameraAngles& a) { return a.head; });
}
double QOR_camera_get_head_angle(int32_t camera) {
    const Camera* c = Cam(camera);
    return c ? CameraAngles::Of(*c).head : 0;
}
double QOR_camera_modify_head_angle(int32_t camera, double degrees) {
    return ChangeAngles(
        camera, degrees, [](CameraAngles& a, double d) { a.head += d; },
        [](const CameraAngles& a) { return a.head; });
}
double QOR_camera_set_bank(int32_t camera, double degrees) {
    return ChangeAngles(
        camera, degrees, [](CameraAngles& a, double d) { a.bank = d; },
        [](const CameraAngles& a) { return a.bank; });
}
double QOR_camera_get_bank(int32_t camera) {
    const Camera* c = Cam(camera);
    return c ? CameraAngles::Of(*c).bank : 0;
}
double QOR_camera_modify_bank(int32_t camera, double degrees) {
    return ChangeAngles(
        camera, degrees, [](CameraAngles& a, double d) { a.bank += d; },
        [](const CameraAngles& a) { return a.bank; });
}

double QOR_camera_set_focus(int32_t camera, double focus) {
    Camera* c = Cam(camera);
    return c ? SetFocus(*c, focus) : 0;
}
// The change is added to the focus, not the zoom. At a zoom of 90 degrees the focus is 18, so a
// change of -18 asks for 0, which is refused, and 18 comes back.
double QOR_camera_modify_focus(int32_t camera, double change) {
    Camera* c = Cam(camera);
    return c ? SetFocus(*c, FocusOf(*c) + change) : 0;
}
double QOR_camera_modify_zoom(int32_t camera, double degrees) {
    Camera* c = Cam(camera);
    if (!c)
        return 0;
    const double zoom = c->zoom + degrees;
    // A sum out of range is dropped, not clamped: 60 modified by 130 stays 60. NaN fails both
    // comparisons and is dropped too.
    if (zoom > 0 && zoom < 180)
        c->zoom = zoom;
    return c->zoom;
}

int32_t QOR_camera_convert_point_to_world_space(int32_t camera, const double* in, double* out) {
    const Camera* c = Cam(camera);
    if (!c || !in || !out || !Finite3(in))
        return 0;
    // The input counts along the view, then along the second axis, then up. The result is complete
    // before `out` is written, so both pointers may name the same array.
    const Vec3 p = c->location + c->axes[0] * in[0] + c->axes[1] * in[1] + c->axes[2] * in[2];
    Store3(p, out);
    return 1;
}

int32_t QOR_camera_convert_point_to_camera_space(int32_t camera, const double* in, double* out) {
    const Camera* c = Cam(camera);
    if (!c || !in || !out || !Finite3(in))
        return 0;
    const Vec3 r = Load3(in) - c->location;
    // Because the axes are orthonormal, dot products undo the sum in
    // QOR_camera_convert_point_to_world_space. For a camera at (10, 0, 0) with axes along the
    // world's, world point (12, 3, 0) becomes (2, 3, 0).
    Store3({Dot(r, c->axes[0]), Dot(r, c->axes[1]), Dot(r, c->axes[2])}, out);
    return 1;
}

// Both matrices are stored row by row for column vectors, with the translation in elements 3, 7
// and 11. `matrix` takes world to camera space. Either pointer may be null to skip that one, and
// `count` is the size of each array given.
int32_t QOR_camera_get_transformation_matrix(int32_t camera, double* matrix, double* inverse, int32_t count) {
    const Camera* c = Cam(camera);
    if (!c || count < 16)
        return 0;
    const Vec3* a = c->axes;
    if (matrix) {
        for (int r = 0; r < 3; ++r) {
            matrix[4 * r + 0] = a[r].x;
            matrix[4 * r + 1] = a[r].y;
            matrix[4 * r + 2] = a[r].z;
            // Turning p and adding this term gives a[r] · (p - location), the same value that
            // QOR_camera_convert_point_to_camera_space computes.
            matrix[4 * r + 3] = -Dot(a[r], c->location);
        }
        matrix[12] = matrix[13] = matrix[14] = 0;
        matrix[15] = 1;
    }
    if (inverse) {
        // The axes are orthonormal: the inverse turns by the transpose and adds the eye.
        const double loc[3] = {c->location.x, c->location.y, c->location.z};
        for (int r = 0; r < 3; ++r) {
            // Row r collects component r of each axis, so the axes stand as columns here where
            // they are rows in `matrix`.
            inverse[4 * r + 0] = r == 0 ? a[0].x : r == 1 ? a[0].y : a[0].z;
            inverse[4 * r + 1] = r == 0 ? a[1].x : r == 1 ? a[1].y : a[1].z;
            inverse[4 * r + 2] = r == 0 ? a[2].x : r == 1 ? a[2].y : a[2].z;
            inverse[4 * r + 3] = loc[r];
        }
        inverse[12] = inverse[13] = inverse[14] = 0;
        inverse[15] = 1;
    }
    return 1;
}

int32_t QOR_camera_point_at_2D(int32_t camera, int32_t x, int32_t y) {
    Camera* c = Cam(camera);
    const std::optional<ViewTransform> view = c ? ViewOf(*c) : std::nullopt;
    if (!view)
        return 0;
    Vec3 o, d;
    view->RayThrough(x, y, o, d);
    // In perspective the camera stays in place and turns toward the ray. Parallel rays share one
    // direction, so turning would not centre the point; the camera moves to the ray's start
    // instead.
    if (view->Perspective())
        CameraAngles::AimUpright(*c, d);
    else
        c->location = o;
    return 1;
}

int32_t QOR_camera_move_toward_point_2D(int32_t camera, int32_t x, int32_t y, double distance) {
    Camera* c = Cam(camera);
    const std::optional<ViewTransform> view = c ? ViewOf(*c) : std::nullopt;
    if (!view || !std::isfinite(distance))
        return 0;
    Vec3 o, d;
    view->RayThrough(x, y, o, d);
    // d has a view component of 1: the ray meets the projection plane at o + d * near.
    const Vec3 way = o + d * view->Near() - c->location;
    // Normalizing makes `distance` a length in world units whatever pixel is chosen. A negative
    // distance moves away from the point, and the axes are left alone.
    c->location = c->location + Normalized(way) * distance;
    return 1;
}

int32_t QOR_camera_get_location_to_fit_rectangle(int32_t camera, int32_t left, int32_t top, int32_t right,
                                                 int32_t bottom, double* location) {
    const Camera* c = Cam(camera);
    const std::optional<ViewTransform> view = c ? ViewOf(*c) : std::nullopt;
    // The edges are inclusive, so left equal to right is one pixel wide. The rectangle may stick
    // out of the picture but must overlap it.
    if (!view || !location || left > right || top > bottom || right < 0 || bottom < 0 ||
        left >= view->Width() || top >= view->Height())
        return 0;
    // The rectangle's centre in continuous screen coordinates, and the ray through it.
    const double cx = (left + right + 1) * 0.5, cy = (top + bottom + 1) * 0.5;
    const double w = right - left + 1.0, h = bottom - top + 1.0;
    const double wide = view->Width(), high = view->Height();
    // Rays through continuous points: those through pixel centres offset by half a pixel.
    Vec3 o0, d0, o1, d1;
    view->RayThrough(0, 0, o0, d0);
    view->RayThrough(1, 1, o1, d1);
    // One diagonal step gives both pixel steps with only two rays; the projections below split it
    // into its horizontal part dx and vertical part dy.
    const Vec3 perX = (view->Perspective() ? d1 - d0 : o1 - o0); // one pixel along both axes
    const Vec3 dx = c->axes[1] * Dot(perX, c->axes[1]), dy = c->axes[2] * Dot(perX, c->axes[2]);
    // RayThrough(0, 0) passes through continuous point (0.5, 0.5). Columns 10 to 19 have their
    // centre at cx = 15, which is sx = 14.5, halfway between the centres of columns 14 and 15.
    const double sx = cx - 0.5, sy = cy - 0.5; // as pixel-centre coordinates
    const Vec3 o = o0 + (view->Perspective() ? Vec3{} : dx * sx + dy * sy);
    const Vec3 d = view->Perspective() ? d0 + dx * sx + dy * sy : d0;
    // Moving nearer does not enlarge a parallel picture, so only centring is possible and no depth
    // is needed.
    if (!view->Perspective()) {
        Store3(o, location);
        return 1;
    }
    // The depth of what the centre shows, else of the world's middle.
    double depth = 0;
    // The centre of a rectangle that sticks out can lie off the picture: left -100 and right 10
    // give cx = -44.5, and pixel column 0 is picked instead.
    const int32_t px = std::clamp(static_cast<int32_t>(std::floor(cx)), 0, view->Width() - 1);
    const int32_t py = std::clamp(static_cast<int32_t>(std::floor(cy)), 0, view->Height() - 1);
    const PickTree::Hit hit = PickTree::Get().Pick(W(), *view, px, py, Renderer::Get().groupToRender);
    if (hit.polygon != kNone) {
        depth = view->ToCamera(hit.point).x;
    } else {
        double box[6];
        if (QOR_group_get_bounding_box(0, box) == 1)
            depth =
                view->ToCamera(Vec3{(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2}).x;
    }
    // Covers an empty world, where depth is still 0, and a middle that lies behind the camera.
    // `location` is not written then.
    if (!(depth > 0))
        return 0;
    // Shown from `depth` times this scale, the rectangle fills the tighter side of the picture.
    const double scale = std::max(w / wide, h / high);
    const Vec3 centre = o + d * depth;
    // Steps back from the centre point along the unchanged view direction. A 200 x 100 rectangle
    // in an 800 x 600 picture has scale max(0.25, 0.167) = 0.25, so at depth 40 the new location
    // is 10 in front of the point. The camera itself is not moved.
    Store3(centre - c->axes[0] * (depth * scale), location);
    return 1;
}

int32_t QOR_camera_set_perspective_projection(int32_t camera) {
    Camera* c = Cam(camera);
    return c ? (c->perspective = true, 1) : 0;
}
int32_t QOR_camera_set_parallel_projection(int32_t camera, int32_t width, int32_t height) {
    Camera* c = Cam(camera);
    if (!c || width < 1 || height < 1)
        return 0;
    c->perspective = false;
    c->parallelWidth = width;
    c->parallelHeight = height;
    return 1;
}
int32_t QOR_camera_is_perspective_projection(int32_t camera) {
    const Camera* c = Cam(camera);
    // An unknown camera gives -1, because 0 already means parallel projection.
    return c ? (c->perspective ? 1 : 0) : -1;
}
int32_t QOR_camera_get_parallel_projection_width(int32_t camera) {
    const Camera* c = Cam(camera);
    return c ? c->parallelWidth : 0;
}
int32_t QOR_camera_get_parallel_projection_height(int32_t camera) {
    const Camera* c = Cam(camera);
    return c ? c->parallelHeight : 0;
}

int32_t QOR_camera_set_object_to_chase(int32_t camera, int32_t entity) {
    return ChaseEntity(camera, entity, true, true);
}
int32_t QOR_camera_get_chased_object(int32_t camera) {
    const Camera* c = Cam(camera);
    // The target comes from ChaseStep::Chased and not straight from the stored handle; the camera
    // and group variants below narrow this result and give 0 for the other kind.
    return c ? static_cast<int32_t>(ChaseStep::Chased(W(), *c)) : 0;
}
int32_t QOR_camera_set_camera_to_chase(int32_t camera, int32_t chased) {
    return ChaseEntity(camera, chased, true, false);
}
int32_t QOR_camera_get_chased_camera(int32_t camera) {
    const int32_t e = QOR_camera_get_chased_object(camera);
    return Cam(e) ? e : 0;
}
int32_t QOR_camera_set_group_to_chase(int32_t camera, int32_t group) {
    return ChaseEntity(camera, group, false, true);
}
int32_t QOR_camera_get_chased_group(int32_t camera) {
    const int32_t e = QOR_camera_get_chased_object(camera);
    return W().FindGroup(e) ? e : 0;
}
int32_t QOR_camera_get_name_to_chase(int32_t camera, char* buffer, int32_t size) {
    const Camera* c = Cam(camera);
    return CopyNameOrClear(c ? &c->motion.nameToChase : nullptr, buffer, size);
}
int32_t QOR_camera_get_track_name(int32_t camera, char* buffer, int32_t size) {
    const Camera* c = Cam(camera);
    if (!c)
        return CopyNameOrClear(nullptr, buffer, size);
    const Track* t = W().FindEntity(W().tracks, Kind::Track, static_cast<int32_t>(c->motion.track));
    // A camera without a track reports this empty name, while an unknown camera passes null; the
    // two cases reach CopyNameOrClear differently.
    static const std::string none;
    return CopyNameOrClear(t ? &t->name : &none, buffer, size);
}
int32_t QOR_camera_get_next_point_on_track(int32_t camera) {
    const Camera* c = Cam(camera);
    return c ? c->motion.nextPointOnTrack : -1;
}
int32_t QOR_camera_set_next_point_on_track(int32_t camera, int32_t index) {
    Camera* c = Cam(camera);
    const Track* t =
        c ? W().FindEntity(W().tracks, Kind::Track, static_cast<int32_t>(c->motion.track)) : nullptr;
    // The index must name an existing point of the track the camera is on now. The negative test
    // comes first because the cast would turn -1 into a huge size.
    if (!t || index < 0 || static_cast<size_t>(index) >= t->points.size())
        return 0;
    c->motion.nextPointOnTrack = index;
    return 1;
}
int32_t QOR_camera_get_speed(int32_t camera, double* speed) {
    const Camera* c = Cam(camera);
    return c && speed ? (Store3(c->motion.speed, speed), 1) : 0;
}
int32_t QOR_camera_set_speed(int32_t camera, const double* speed) {
    Camera* c = Cam(camera);
    // Finite components can still have a length that overflows, so the length is tested as well
    // before it is stored.
    if (!c || !speed || !Finite3(speed) || !std::isfinite(Length(Load3(speed))))
        return 0;
    c->motion.speed = Load3(speed);
    // absoluteSpeed is the length of the speed vector, so the two must be set together.
    c->motion.absoluteSpeed = Length(c->motion.speed);
    return 1;
}

int32_t QOR_camera_advance(int32_t camera) {
    Camera* c = Cam(camera);
    if (!c)
        return 0;
    ChaseStep::Advance(W(), *c);
    return 1;
}

int32_t QOR_camera_advance_all(void) {
    int32_t count = 0;
    for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_next_camera(c))
        count += QOR_camera_advance(c);
    return count;
}

} // extern "C"
