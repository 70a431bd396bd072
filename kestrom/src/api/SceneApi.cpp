// The "camera", "track", "light", "background" and "entity" families, and the fog, over the
// world store. These kinds are few, so their stores are plain vectors walked in creation order.
#include "api/ApiHandles.h"
#include "api/NameBuffer.h"
#include "kestrom/kestrom.h"
#include "render/SurfaceRegistry.h"
#include "world/AnimationStore.h"
#include "world/BitmapStore.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

using namespace kestrom;

namespace {

World& W() {
    return World::Get();
}
using handles::Cam;
using handles::Lit;
using handles::Trk;
Background* Bkg(int32_t h) {
    return W().FindEntity(W().backgrounds, Kind::Background, h);
}

// Turns the handle into its index and searches on from the slot after it. A handle that no longer
// resolves gives 0, which ends the walk, so a caller deleting as it goes must fetch the next
// handle before deleting the present one.
template <class T> int32_t Next(std::vector<T>& store, Kind kind, int32_t h) {
    const uint32_t i = W().Handles().Find(static_cast<uint32_t>(h), kind);
    return i == kNone ? 0 : World::NextEntity(store, i + 1);
}

// Names need not be unique: the first living match in store order wins. The comparison is exact,
// and an empty string finds the first entity that has no name, while a null name finds nothing.
template <class T> int32_t ByName(const std::vector<T>& store, const char* name) {
    if (!name)
        return 0;
    for (const T& e : store)
        if (e.alive && e.name == name)
            return static_cast<int32_t>(e.handle);
    return 0;
}

// The handle is taken out of the table first, because the reset wipes it from the entity. The slot
// is reset rather than erased, so the other entities keep their indices and their handles still
// lead to them.
template <class T> int32_t Remove(std::vector<T>& store, T* e) {
    if (!e)
        return 0;
    W().Handles().Remove(e->handle);
    *e = T{};
    return 1;
}

// Builds view, left, up from a view direction, keeping up as close to world z as it can.
void Aim(Camera& c, const Vec3& dir) {
    const Vec3 x = Normalized(dir);
    // For a direction of (1, 0, 0) this gives left (0, 1, 0), and the last cross product then
    // gives up (0, 0, 1).
    Vec3 left = Cross(Vec3{0, 0, 1}, x);
    // Looking straight up or down, world z and the view are parallel and their product vanishes.
    // The camera's previous left is used instead, and the next step takes out whatever part of it
    // lies along the new view.
    if (Length(left) < 1e-12)
        left = c.axes[1];
    left = Normalized(left - x * Dot(left, x));
    c.axes[0] = x;
    c.axes[1] = left;
    c.axes[2] = Cross(x, left);
}

// Turns the camera in place about one axis, leaving its location as it is. Space 0 means the
// world's axis; 1 and 2 both mean the camera's own. A refused call returns 0 and changes nothing.
int32_t TurnCamera(int32_t h, double radians, int32_t space, int axis) {
    Camera* c = Cam(h);
    if (!c || !std::isfinite(radians) || space < 0 || space > 2)
        return 0;
    const Vec3 world[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Copied by value, and the matrix is built from it before the loop, so all three axes get the
    // same turn and stay square to each other even though the loop rewrites the axis being turned
    // about.
    const Vec3 a = space == 0 ? world[axis] : c->axes[axis];
    const Mat3 r = Mat3::AboutAxis(a, radians);
    for (Vec3& v : c->axes)
        v = r.Apply(v);
    return 1;
}

uint8_t Clamp255(int32_t v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

} // namespace

// Defines a setter and getter pair for one double. Find is pasted in as text, so it may be a
// function or a macro, as long as it yields a pointer that is null on failure. NaN and infinity
// are refused and the old value stays. The getter's 0 can mean a missing entity as well as a
// stored 0.
#define ENTITY_DOUBLE(Find, getter, setter, field)                                                           \
    int32_t setter(int32_t h, double v) {                                                                    \
        auto* e = Find(h);                                                                                   \
        return e && std::isfinite(v) ? (e->field = v, 1) : 0;                                                \
    }                                                                                                        \
    double getter(int32_t h) {                                                                               \
        const auto* e = Find(h);                                                                             \
        return e ? e->field : 0;                                                                             \
    }
// The same pair for three doubles. The setter refuses the whole vector if a component isn't
// finite, and the getter leaves the caller's array untouched when it returns 0.
#define ENTITY_VECTOR(Find, getter, setter, field)                                                           \
    int32_t setter(int32_t h, const double* v) {                                                             \
        auto* e = Find(h);                                                                                   \
        return e && v && Finite3(v) ? (e->field = Load3(v), 1) : 0;                                          \
    }                                                                                                        \
    int32_t getter(int32_t h, double* v) {                                                                   \
        const auto* e = Find(h);                                                                             \
        return e && v ? (Store3(e->field, v), 1) : 0;                                                        \
    }
// The setter turns a non-zero flag into true, so a flag set with 5 reads back as 1. The getter's
// name comes before the setter's in the arguments, although the setter is defined first.
#define ENTITY_FLAG(Find, getter, setter, field)                                                             \
    int32_t setter(int32_t h, int32_t flag) {                                                                \
        auto* e = Find(h);                                                                                   \
        return e ? (e->field = flag != 0, 1) : 0;                                                            \
    }                                                                                                        \
    int32_t getter(int32_t h) {                                                                              \
        const auto* e = Find(h);                                                                             \
        return e && e->field ? 1 : 0;                                                                        \
    }
#define ENTITY_NAME(Find, setter)                                                                            \
    int32_t setter(int32_t h, const char* name) {                                                            \
        auto* e = Find(h);                                                                                   \
        return e ? (e->name = name ? name : "", 1) : 0;                                                      \
    }

extern "C" {

// ---------------------------------------------------------------- cameras

int32_t QOR_camera_create(const char* name) {
    // AddEntity gives the index in the store, not the handle. Callers of the API are given the
    // handle, which is read from the new entry.
    const uint32_t i = W().AddEntity(W().cameras, Kind::Camera);
    W().cameras[i].name = name ? name : "";
    return static_cast<int32_t>(W().cameras[i].handle);
}
int32_t QOR_camera_delete(int32_t camera) {
    // Must come before Remove, after which Cam would no longer find the camera. Looking it up also
    // keeps a handle that is no camera from being treated as the current one.
    if (W().currentCamera == static_cast<uint32_t>(camera) && Cam(camera))
        W().currentCamera = 0;
    return Remove(W().cameras, Cam(camera));
}
int32_t QOR_camera_get_first_camera(void) {
    return World::NextEntity(W().cameras, 0);
}
int32_t QOR_camera_get_next_camera(int32_t camera) {
    return Next(W().cameras, Kind::Camera, camera);
}
int32_t QOR_camera_get_using_name(const char* name) {
    return ByName(W().cameras, name);
}
ENTITY_NAME(Cam, QOR_camera_set_name)
int32_t QOR_camera_is_camera(int32_t handle, const char*) {
    return Cam(handle) ? 1 : 0;
}
int32_t QOR_camera_set_current(int32_t camera, int64_t window) {
    if (!Cam(camera))
        return 0;
    W().currentCamera = static_cast<uint32_t>(camera);
    Cam(camera)->window = window;
    SurfaceRegistry::Get().currentWindow = window; // projections use this window's size
    return 1;
}
int32_t QOR_camera_get_current(void) {
    // The stored handle is looked up again, so a caller gets either a handle that still names a
    // camera or 0.
    return Cam(static_cast<int32_t>(W().currentCamera)) ? static_cast<int32_t>(W().currentCamera) : 0;
}
int32_t QOR_camera_get_location(int32_t camera, double* x, double* y, double* z) {
    const Camera* c = Cam(camera);
    if (!c || !x || !y || !z)
        return 0;
    *x = c->location.x;
    *y = c->location.y;
    *z = c->location.z;
    return 1;
}
int32_t QOR_camera_get_location1(int32_t camera, double* location) {
    const Camera* c = Cam(camera);
    return c && location ? (Store3(c->location, location), 1) : 0;
}
int32_t QOR_camera_set_location(int32_t camera, double x, double y, double z) {
    Camera* c = Cam(camera);
    return c ? (c->location = {x, y, z}, 1) : 0;
}
int32_t QOR_camera_set_location1(int32_t camera, const double* location) {
    Camera* c = Cam(camera);
    return c && location ? (c->location = Load3(location), 1) : 0;
}
int32_t QOR_camera_get_direction1(int32_t camera, double* direction) {
    const Camera* c = Cam(camera);
    // The view axis is stored at unit length: after setting a direction of (2, 0, 0) this reads
    // back (1, 0, 0).
    return c && direction ? (Store3(c->axes[0], direction), 1) : 0;
}
int32_t QOR_camera_get_direction(int32_t camera, double* x, double* y, double* z) {
    const Camera* c = Cam(camera);
    if (!c || !x || !y || !z)
        return 0;
    *x = c->axes[0].x;
    *y = c->axes[0].y;
    *z = c->axes[0].z;
    return 1;
}
int32_t QOR_camera_set_direction(int32_t camera, double x, double y, double z) {
    Camera* c = Cam(camera);
    // One test on the sum covers all three components, because a NaN or an infinity in any of them
    // leaves the sum NaN or infinite. A zero vector is refused since it gives Aim nothing to
    // normalize.
    if (!c || Length({x, y, z}) == 0 || !std::isfinite(x + y + z))
        return 0;
    Aim(*c, {x, y, z});
    return 1;
}
int32_t QOR_camera_set_direction1(int32_t camera, const double* d) {
    return d ? QOR_camera_set_direction(camera, d[0], d[1], d[2]) : 0;
}
int32_t QOR_camera_point_at(int32_t camera, double x, double y, double z) {
    const Camera* c = Cam(camera);
    if (!c)
        return 0;
    // Pointing the camera at its own location gives a zero vector, which the direction call
    // refuses, so the camera keeps its axes and 0 is returned.
    const Vec3 d = Vec3{x, y, z} - c->location;
    return QOR_camera_set_direction(camera, d.x, d.y, d.z);
}
int32_t QOR_camera_get_axis_system(int32_t camera, double* x, double* y, double* z) {
    const Camera* c = Cam(camera);
    if (!c || !x || !y || !z)
        return 0;
    Store3(c->axes[0], x);
    Store3(c->axes[1], y);
    Store3(c->axes[2], z);
    return 1;
}
// The x argument points backwards and is negated to get the view axis, whereas
// QOR_camera_get_axis_system hands out the view axis itself. The y argument is ignored, since left
// follows from the other two. With x = (-1, 0, 0) and z = (0, 0, 1) the view is (1, 0, 0), up is
// (0, 0, 1) and left is (0, 1, 0).
int32_t QOR_camera_set_axis_system(int32_t camera, const double* x, const double*, const double* z) {
    Camera* c = Cam(camera);
    if (!c || !x || !z)
        return 0;
    const Vec3 back = Normalized(Load3(x));
    if (Length(back) == 0)
        return 0;
    const Vec3 view = back * -1.0;
    Vec3 up = Load3(z);
    // Takes out the part of z that lies along the view, so the caller's z need only be roughly
    // square to x.
    up = up - view * Dot(up, view);
    // A z parallel to the view leaves nothing to use as up. World z is tried next and then world
    // y; the second is needed when the view itself runs along world z, and there it is square to
    // the view.
    if (Length(up) < 1e-12)
        up = Vec3{0, 0, 1} - view * view.z;
    if (Length(up) < 1e-12)
        up = Vec3{0, 1, 0} - view * view.y;
    up = Normalized(up);
    c->axes[0] = view;
    c->axes[2] = up;
    c->axes[1] = Cross(up, view);
    return 1;
}
double QOR_camera_set_zoom(int32_t camera, double degrees) {
    Camera* c = Cam(camera);
    if (!c)
        return 0;
    // A value outside the open range 0 to 180, or NaN, leaves the zoom as it was. The return value
    // is the zoom now in force, so a caller can tell a refusal by comparing.
    if (degrees > 0 && degrees < 180)
        c->zoom = degrees;
    return c->zoom;
}
double QOR_camera_get_zoom(int32_t camera) {
    const Camera* c = Cam(camera);
    return c ? c->zoom : 0;
}
int32_t QOR_camera_set_distance_from_eye(int32_t camera, double distance) {
    Camera* c = Cam(camera);
    return c && distance > 0 ? (c->distanceFromEye = distance, 1) : 0;
}
double QOR_camera_get_distance_from_eye(int32_t camera) {
    const Camera* c = Cam(camera);
    return c ? c->distanceFromEye : 0;
}
int32_t QOR_camera_move(int32_t camera, int32_t space, double x, double y, double z) {
    Camera* c = Cam(camera);
    if (!c || space < 0 || space > 2)
        return 0;
    // Outside space 0 the three numbers count along view, left and up, so (5, 0, 0) moves the
    // camera 5 units forward. Spaces 1 and 2 act alike.
    c->location =
        c->location + (space == 0 ? Vec3{x, y, z} : c->axes[0] * x + c->axes[1] * y + c->axes[2] * z);
    return 1;
}
// The six rotate calls differ only in unit and in the axis number passed last. In the camera's own
// space, axis 0 is the view and rolls the picture, 1 is left and tilts it, and 2 is up and swings
// it sideways.
int32_t QOR_camera_rotate_x(int32_t c, double d, int32_t s) {
    return TurnCamera(c, Radians(d), s, 0);
}
int32_t QOR_camera_rotate_y(int32_t c, double d, int32_t s) {
    return TurnCamera(c, Radians(d), s, 1);
}
int32_t QOR_camera_rotate_z(int32_t c, double d, int32_t s) {
    return TurnCamera(c, Radians(d), s, 2);
}
int32_t QOR_camera_rotate_x_radians(int32_t c, double r, int32_t s) {
    return TurnCamera(c, r, s, 0);
}
int32_t QOR_camera_rotate_y_radians(int32_t c, double r, int32_t s) {
    return TurnCamera(c, r, s, 1);
}
int32_t QOR_camera_rotate_z_radians(int32_t c, double r, int32_t s) {
    return TurnCamera(c, r, s, 2);
}
ENTITY_FLAG(Cam, QOR_camera_get_save_flag, QOR_camera_set_save_flag, saveFlag)
int32_t QOR_camera_set_track(int32_t camera, int32_t track) {
    Camera* c = Cam(camera);
    // Track 0 is accepted and takes the camera off its track. Any other value must name a living
    // track.
    if (!c || (track != 0 && !Trk(track)))
        return 0;
    c->motion.track = static_cast<uint32_t>(track);
    return 1;
}
int32_t QOR_camera_get_track_handle(int32_t camera) {
    const Camera* c = Cam(camera);
    // The camera holds a handle, not a pointer, and deleting a track doesn't visit the cameras.
    // Checking on the way out makes a deleted track read as 0.
    return c && Trk(static_cast<int32_t>(c->motion.track)) ? static_cast<int32_t>(c->motion.track) : 0;
}
int32_t QOR_camera_set_chase_type(int32_t camera, int32_t type) {
    Camera* c = Cam(camera);
    return c ? (c->motion.chaseType = type, 1) : 0;
}
int32_t QOR_camera_get_chase_type(int32_t camera) {
    const Camera* c = Cam(camera);
    return c ? c->motion.chaseType : 0;
}
int32_t QOR_camera_set_name_to_chase(int32_t camera, const char* name) {
    Camera* c = Cam(camera);
    if (!c)
        return 0;
    c->motion.nameToChase = name ? name : "";
    c->motion.chasedEntity = 0; // the name now says what is chased
    return 1;
}
// The pair macros above expect a lookup by handle, and this one leads them to the camera's motion
// settings. The null test matters: taking the member's address through a missing camera would give
// them a pointer they can't recognise as a failure.
#define CAM(h) (Cam(h) ? &Cam(h)->motion : nullptr)
ENTITY_VECTOR(CAM, QOR_camera_get_track_offset, QOR_camera_set_track_offset, trackOffset)
ENTITY_VECTOR(CAM, QOR_camera_get_chase_offset, QOR_camera_set_chase_offset, chaseOffset)
ENTITY_VECTOR(CAM, QOR_camera_get_force, QOR_camera_set_force, force)
ENTITY_DOUBLE(CAM, QOR_camera_get_chase_distance, QOR_camera_set_chase_distance, chaseDistance)
ENTITY_DOUBLE(CAM, QOR_camera_get_chase_softness, QOR_camera_set_chase_softness, chaseSoftness)
ENTITY_DOUBLE(CAM, QOR_camera_get_absolute_speed, QOR_camera_set_absolute_speed, absoluteSpeed)
ENTITY_DOUBLE(CAM, QOR_camera_get_friction, QOR_camera_set_friction, friction)
ENTITY_DOUBLE(CAM, QOR_camera_get_elasticity, QOR_camera_set_elasticity, elasticity)
ENTITY_DOUBLE(CAM, QOR_camera_get_max_speed, QOR_camera_set_max_speed, maxSpeed)
#undef CAM

// ---------------------------------------------------------------- tracks

int32_t QOR_track_create(const char* name, int32_t cyclic, const double* points, int32_t count) {
    // An empty track is allowed, and then the points pointer may be null.
    if (count < 0 || (count > 0 && !points))
        return 0;
    const uint32_t i = W().AddEntity(W().tracks, Kind::Track);
    // The reference is taken after the entity is added, because a growing vector may move its
    // entries.
    Track& t = W().tracks[i];
    t.name = name ? name : "";
    // Exactly 1 makes the track cyclic; 2 or -1 doesn't, unlike the flag setters, which accept any
    // non-zero value.
    t.cyclic = cyclic == 1;
    for (int32_t k = 0; k < count; ++k)
        t.points.push_back(Load3(points + 3 * k));
    return static_cast<int32_t>(t.handle);
}
int32_t QOR_track_delete(int32_t track) {
    return Remove(W().tracks, Trk(track));
}
int32_t QOR_track_get_first_track(void) {
    return World::NextEntity(W().tracks, 0);
}
int32_t QOR_track_get_next(int32_t track) {
    return Next(W().tracks, Kind::Track, track);
}
int32_t QOR_track_get_using_name(const char* name) {
    return ByName(W().tracks, name);
}
ENTITY_NAME(Trk, QOR_track_set_name)
int32_t QOR_track_get_number_of_points(int32_t track) {
    const Track* t = Trk(track);
    return t ? static_cast<int32_t>(t->points.size()) : 0;
}
int32_t QOR_track_get_point(int32_t track, int32_t index, double* point) {
    const Track* t = Trk(track);
    if (!t || !point || index < 0 || static_cast<size_t>(index) >= t->points.size())
        return 0;
    Store3(t->points[static_cast<size_t>(index)], point);
    return 1;
}
// Replaces a point that exists already, with indices from 0 to size - 1. To add points, lengthen
// the track with QOR_track_set_number_of_points first.
int32_t QOR_track_set_point(int32_t track, int32_t index, const double* point) {
    Track* t = Trk(track);
    if (!t || !point || index < 0 || static_cast<size_t>(index) >= t->points.size())
        return 0;
    t->points[static_cast<size_t>(index)] = Load3(point);
    return 1;
}
int32_t QOR_track_set_number_of_points(int32_t track, int32_t count) {
    Track* t = Trk(track);
    if (!t || count < 0)
        return 0;
    // Growing repeats the last point: going from 3 points to 5 adds two copies of the third.
    // Shrinking drops points from the end, and a track with none is filled with default vectors.
    const Vec3 fill = t->points.empty() ? Vec3{} : t->points.back();
    t->points.resize(static_cast<size_t>(count), fill);
    return 1;
}
int32_t QOR_track_set_points_buffer(int32_t track, const double* points, int32_t count) {
    Track* t = Trk(track);
    if (!t || count < 0 || (count > 0 && !points))
        return 0;
    // The arguments are checked before this, so a refused call leaves the old points in place.
    t->points.clear();
    for (int32_t k = 0; k < count; ++k)
        t->points.push_back(Load3(points + 3 * k));
    return 1;
}
int32_t QOR_track_is_cyclic(int32_t track) {
    const Track* t = Trk(track);
    return t && t->cyclic ? 1 : 0;
}
ENTITY_FLAG(Trk, QOR_track_get_save_flag, QOR_track_set_save_flag, saveFlag)

// ---------------------------------------------------------------- lights

int32_t QOR_light_create(const char* name, const double* location) {
    const uint32_t i = W().AddEntity(W().lights, Kind::Light);
    Light& l = W().lights[i];
    l.name = name ? name : "";
    if (location)
        l.location = Load3(location);
    return static_cast<int32_t>(l.handle);
}
int32_t QOR_light_delete(int32_t light) {
    return Remove(W().lights, Lit(light));
}
int32_t QOR_light_get_first_light(void) {
    return World::NextEntity(W().lights, 0);
}
int32_t QOR_light_get_next_light(int32_t light) {
    return Next(W().lights, Kind::Light, light);
}
int32_t QOR_light_get_using_name(const char* name) {
    return ByName(W().lights, name);
}
ENTITY_NAME(Lit, QOR_light_set_name)
ENTITY_VECTOR(Lit, QOR_light_get_location, QOR_light_set_location, location)
int32_t QOR_light_set_direction(int32_t light, const double* direction) {
    Light* l = Lit(light);
    // A zero vector has no direction to normalize, so it is refused and the light keeps its old
    // one.
    if (!l || !direction || Length(Load3(direction)) == 0)
        return 0;
    l->direction = Normalized(Load3(direction));
    return 1;
}
int32_t QOR_light_get_direction(int32_t light, double* direction) {
    const Light* l = Lit(light);
    return l && direction ? (Store3(l->direction, direction), 1) : 0;
}
int32_t QOR_light_set_color(int32_t light, const uint8_t* rgb) {
    Light* l = Lit(light);
    if (!l || !rgb)
        return 0;
    std::copy(rgb, rgb + 3, l->rgb);
    return 1;
}
int32_t QOR_light_get_color(int32_t light, uint8_t* rgb) {
    const Light* l = Lit(light);
    if (!l || !rgb)
        return 0;
    std::copy(l->rgb, l->rgb + 3, rgb);
    return 1;
}
ENTITY_DOUBLE(Lit, QOR_light_get_ambient, QOR_light_set_ambient, ambient)
ENTITY_DOUBLE(Lit, QOR_light_get_diffuse, QOR_light_set_diffuse, diffuse)
ENTITY_DOUBLE(Lit, QOR_light_get_specular, QOR_light_set_specular, specular)
ENTITY_DOUBLE(Lit, QOR_light_get_specular_shining, QOR_light_set_specular_shining, specularShining)
ENTITY_DOUBLE(Lit, QOR_light_get_distance_reach, QOR_light_set_distance_reach, reach)
int32_t QOR_light_set_type_of_light(int32_t light, int32_t type) {
    Light* l = Lit(light);
    return l ? (l->type = type, 1) : 0;
}
int32_t QOR_light_get_type_of_light(int32_t light) {
    const Light* l = Lit(light);
    return l ? l->type : 0;
}
int32_t QOR_light_set_entity_to_light(int32_t light, int32_t entity) {
    Light* l = Lit(light);
    // Target 0 is accepted and stands for no particular group; any other handle must be a group's.
    // The getter checks the kind again, so a group deleted since then reads as 0.
    if (!l || (entity != 0 && W().KindOf(entity) != Kind::Group))
        return 0;
    l->target = static_cast<uint32_t>(entity);
    return 1;
}
int32_t QOR_light_get_entity_to_light(int32_t light) {
    const Light* l = Lit(light);
    return l && W().KindOf(static_cast<int32_t>(l->target)) == Kind::Group ? static_cast<int32_t>(l->target)
                                                                           : 0;
}
// The first name reads and the second writes, so QOR_light_disable with flag 0 switches the light
// on again. Like the other light setters, these change the light itself and not the settings taken
// by its last activation.
ENTITY_FLAG(Lit, QOR_light_is_disabled, QOR_light_disable, disabled)
ENTITY_FLAG(Lit, QOR_light_is_ray_tracing, QOR_light_set_ray_tracing, rayTracing)
ENTITY_FLAG(Lit, QOR_light_get_save_flag, QOR_light_set_save_flag, saveFlag)
namespace {
// Takes the light's current settings as the ones the renderer lights with.
void Activate(Light& l) {
    // Cleared before the copy is made, so the light and its activated settings both carry the
    // change.
    l.removed = false;
    auto settings = std::make_shared<Light>(l);
    // The copy starts out sharing the light's previous settings. Without this reset each
    // activation would keep the one before it alive, in a chain that grows with every call.
    settings->activated.reset();
    l.activated = std::move(settings);
}
} // namespace

// The operation is ignored; any value takes the current settings afresh.
int32_t QOR_light_activate(int32_t light, int32_t /*operation*/) {
    Light* l = Lit(light);
    if (!l)
        return 0;
    Activate(*l);
    return 1;
}
int32_t QOR_light_activate_before_each_render(int32_t light, int32_t flag, int32_t operation) {
    Light* l = Lit(light);
    if (!l)
        return 0;
    // Clearing the mark keeps the light as it was last rendered.
    if (l->activateBeforeRender && flag == 0)
        Activate(*l);
    // Written only after the test above, which needs the old mark. Setting the mark takes no
    // settings here, and clearing one that isn't set activates nothing.
    l->activateBeforeRender = flag != 0;
    l->activateOperation = operation;
    return 1;
}
int32_t QOR_light_is_activated_before_render(int32_t light, int32_t* operation) {
    const Light* l = Lit(light);
    if (!l)
        return 0;
    // The operation is reported whether or not the mark is set, so the return value has to be read
    // with it. A caller that doesn't need it may pass null.
    if (operation)
        *operation = l->activateOperation;
    return l->activateBeforeRender ? 1 : 0;
}

// ---------------------------------------------------------------- backgrounds

int32_t QOR_background_create(const char* name, int32_t bitmap) {
    const uint32_t i = W().AddEntity(W().backgrounds, Kind::Background);
    Background& b = W().backgrounds[i];
    b.name = name ? name : "";
    b.bitmap = static_cast<uint32_t>(bitmap);
    return static_cast<int32_t>(b.handle);
}
int32_t QOR_background_delete(int32_t background) {
    // As with cameras, this has to happen while the handle still resolves. Otherwise the world
    // would go on naming a deleted background as the one in use.
    if (Bkg(background) && W().usedBackground == static_cast<uint32_t>(background))
        W().usedBackground = 0;
    return Remove(W().backgrounds, Bkg(background));
}
int32_t QOR_background_get_first_background(void) {
    return World::NextEntity(W().backgrounds, 0);
}
int32_t QOR_background_get_next(int32_t background) {
    return Next(W().backgrounds, Kind::Background, background);
}
int32_t QOR_background_get_handle(const char* name) {
    return ByName(W().backgrounds, name);
}
ENTITY_NAME(Bkg, QOR_background_set_name)
int32_t QOR_background_set_bitmap(int32_t background, int32_t bitmap) {
    Background* b = Bkg(background);
    return b ? (b->bitmap = static_cast<uint32_t>(bitmap), 1) : 0;
}
int32_t QOR_background_get_bitmap(int32_t background) {
    const Background* b = Bkg(background);
    return b ? static_cast<int32_t>(b->bitmap) : 0;
}
ENTITY_DOUBLE(Bkg, QOR_background_get_bottom, QOR_background_set_bottom, bottom)
ENTITY_DOUBLE(Bkg, QOR_background_get_bottom_intensity, QOR_background_set_bottom_intensity, bottomIntensity)
ENTITY_DOUBLE(Bkg, QOR_background_get_distance, QOR_background_set_distance, distance)
ENTITY_DOUBLE(Bkg, QOR_background_get_intensity_step, QOR_background_set_intensity_step, intensityStep)
ENTITY_FLAG(Bkg, QOR_background_get_save_flag, QOR_background_set_save_flag, saveFlag)
int32_t QOR_background_use(int32_t background) {
    // 0 is valid here and means that no background is used. An unknown handle returns 0 and leaves
    // the present choice alone.
    if (background != 0 && !Bkg(background))
        return 0;
    W().usedBackground = static_cast<uint32_t>(background);
    return 1;
}
int32_t QOR_background_get_used() {
    return static_cast<int32_t>(W().usedBackground);
}

// ---------------------------------------------------------------- fog

int32_t QOR_engine_set_atmospheric_effect(int32_t red, int32_t green, int32_t blue) {
    // Out of range channels are clamped, not refused: (300, -20, 128) is stored, and later read
    // back, as (255, 0, 128).
    W().fogRgb[0] = Clamp255(red);
    W().fogRgb[1] = Clamp255(green);
    W().fogRgb[2] = Clamp255(blue);
    return 1;
}
int32_t QOR_engine_set_atmospheric_effect_intensity(double intensity) {
    // NaN and infinity become 0 and the call still returns 1, unlike the entity setters, which
    // refuse them and keep the old value.
    W().fogIntensity = std::isfinite(intensity) ? intensity : 0;
    return 1;
}

int32_t QOR_engine_get_atmospheric_effect(int32_t* red, int32_t* green, int32_t* blue) {
    if (!red || !green || !blue)
        return 0;
    *red = W().fogRgb[0];
    *green = W().fogRgb[1];
    *blue = W().fogRgb[2];
    return 1;
}
double QOR_engine_get_atmospheric_effect_intensity(void) {
    return W().fogIntensity;
}

// ---------------------------------------------------------------- any kind

int32_t QOR_entity_get_name(int32_t handle, char* buffer, int32_t size) {
    World& w = W();
    // Stays null unless the handle leads to something that has a name, and that is how the copy at
    // the end tells failure from an empty name.
    const std::string* name = nullptr;
    // KindOf has settled the kind, so the world's own entities are dereferenced directly. Bitmaps
    // and animations live in stores of their own, and their lookups are tested for null.
    switch (w.KindOf(handle)) {
    case Kind::Group:
        name = &w.FindGroup(handle)->name;
        break;
    case Kind::Polygon: {
        // Polygon names sit in a map beside the polygons, and one without an entry is reported as
        // having an empty name, not as an error. The string is static because its address is used
        // after this block ends.
        static const std::string none;
        const auto it = w.polygonNames.find(static_cast<uint32_t>(handle));
        name = it == w.polygonNames.end() ? &none : &it->second;
        break;
    }
    case Kind::Camera:
        name = &Cam(handle)->name;
        break;
    case Kind::Light:
        name = &Lit(handle)->name;
        break;
    case Kind::Track:
        name = &Trk(handle)->name;
        break;
    case Kind::Background:
        name = &Bkg(handle)->name;
        break;
    case Kind::Bitmap:
        if (const Bitmap* b = BitmapStore::Get().Find(static_cast<uint32_t>(handle)))
            name = &b->name;
        break;
    case Kind::Animation:
        if (const Animation* a = AnimationStore::Get().Find(static_cast<uint32_t>(handle)))
            name = &a->name;
        break;
    default:
        break;
    }
    return CopyNameOrClear(name, buffer, size);
}

int32_t QOR_entity_get_name_to_chase(int32_t handle, char* buffer, int32_t size) {
    const Motion* m = nullptr;
    // Groups and cameras are the two kinds looked up here for a name to chase. A handle that is
    // neither leaves m null and takes the clearing path.
    if (Group* g = W().FindGroup(handle))
        m = &g->motion;
    else if (Camera* c = Cam(handle))
        m = &c->motion;
    return CopyNameOrClear(m ? &m->nameToChase : nullptr, buffer, size);
}

int32_t QOR_entity_create_lightmap(int32_t entity, int32_t max_size, int32_t min_size, double sampling_rate,
                                   int32_t ray_tracing, int32_t light_map_number) {
    // Polygon handles go to the polygon call, while groups and 0 go to the group call, which
    // receives the 0 unchanged. Other kinds, such as a camera, return 0 with nothing started.
    if (entity != 0 && W().KindOf(entity) == Kind::Polygon)
        return QOR_polygon_create_lightmap(entity, max_size, min_size, sampling_rate, ray_tracing,
                                           light_map_number);
    if (entity == 0 || W().KindOf(entity) == Kind::Group)
        return QOR_group_create_lightmap(entity, max_size, min_size, sampling_rate, ray_tracing,
                                         light_map_number);
    return 0;
}

} // extern "C"
