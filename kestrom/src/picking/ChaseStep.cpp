/*
 * Moves a camera by one step, with Advance choosing between following a target, walking a track
 * and moving under physics. All state between steps lives in the camera's motion: the next track
 * point, the speed vector and the absolute speed. Following and track steps store their
 * displacement as the speed, which the next track step reads to see how sharply it turned. Physics
 * instead carries its velocity there and casts a ray through the pick tree to bounce off polygons.
 */
#include "picking/ChaseStep.h"

#include "kestrom/kestrom.h"
#include "picking/CameraAngles.h"
#include "picking/PickTree.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace kestrom {

namespace {

constexpr double kMaxBank = 45;    // degrees an airplane leans into a turn at most
constexpr double kBankPerTurn = 4; // degrees of bank per degree of heading change in a step

double Fraction(double v) {
    return std::clamp(v, 0.0, 1.0);
}

double HeadingOf(const Vec3& v) {
    return std::atan2(v.y, v.x) * 180.0 / kPi;
}

// Turns the camera 1 - softness of the way from its angles to `target`, the shorter way round.
void TurnSoftly(Camera& camera, const CameraAngles& target, double softness) {
    const CameraAngles now = CameraAngles::Of(camera);
    const double k = 1 - Fraction(softness);
    CameraAngles next;
    // The difference is wrapped, not the angles: from 170 to -170 it is 20, so a softness of 0.5
    // gives 180 instead of swinging back through 0. Tilt cannot pass 90 either way and needs no
    // wrapping.
    next.head = now.head + CameraAngles::Wrap(target.head - now.head) * k;
    next.tilt = now.tilt + (target.tilt - now.tilt) * k;
    next.bank = now.bank + CameraAngles::Wrap(target.bank - now.bank) * k;
    next.ApplyTo(camera);
}

} // namespace

uint32_t ChaseStep::Chased(World& world, const Camera& camera) {
    const Motion& m = camera.motion;
    const uint32_t self = camera.handle;
    const uint32_t held = m.chasedEntity;
    // A held handle that no longer finds a camera or group falls through to the search by name.
    if (held != 0 && held != self &&
        (world.FindEntity(world.cameras, Kind::Camera, static_cast<int32_t>(held)) ||
         world.FindGroup(static_cast<int32_t>(held))))
        return held;
    if (m.nameToChase.empty())
        return 0;
    for (const Camera& c : world.cameras)
        if (c.alive && c.handle != self && c.name == m.nameToChase)
            return c.handle;
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g))
        if (const Group* group = world.FindGroup(g); group && group->name == m.nameToChase)
            return static_cast<uint32_t>(g);
    return 0;
}

bool ChaseStep::PlaceOf(World& world, uint32_t entity, Place& place) {
    const int32_t h = static_cast<int32_t>(entity);
    if (const Camera* c = world.FindEntity(world.cameras, Kind::Camera, h)) {
        place.location = c->location;
        for (int a = 0; a < 3; ++a)
            place.axes[a] = c->axes[a];
        return true;
    }
    if (const Group* g = world.FindGroup(h)) {
        double x = 0, y = 0, z = 0;
        QOR_group_get_location(h, &x, &y, &z);
        place.location = {x, y, z};
        for (int a = 0; a < 3; ++a)
            place.axes[a] = g->axes[a];
        return true;
    }
    return false;
}

void ChaseStep::Follow(World& world, Camera& camera) {
    Place target;
    if (!PlaceOf(world, Chased(world, camera), target))
        return;
    const Motion& m = camera.motion;
    // The offset runs along the target's own axes, so the spot swings round with the target as it
    // turns.
    Vec3 spot = target.location + target.axes[0] * m.chaseOffset.x + target.axes[1] * m.chaseOffset.y +
                target.axes[2] * m.chaseOffset.z;
    // The offset now gives only the direction and chaseDistance the length: offset (-3, 0, 4) with
    // distance 10 puts the spot at (-6, 0, 8) in the target's axes.
    if (m.chaseType != kLocation && m.chaseDistance > 0) {
        Vec3 away = spot - target.location;
        // A zero offset has no direction to normalize, so the camera goes behind the target,
        // against its first axis.
        if (Length(away) == 0)
            away = target.axes[0] * -1.0;
        spot = target.location + Normalized(away) * m.chaseDistance;
    }
    // With softness 0.75 each step covers a quarter of the remaining way: 8 units off, the camera
    // moves 2, then 1.5 if the target stands still.
    if (m.chaseType == kFlexible)
        spot = camera.location + (spot - camera.location) * (1 - Fraction(m.chaseSoftness));
    camera.location = spot;
    // Taken after the move, so the camera aims from its new place; when it sits exactly on the
    // target it keeps its axes.
    const Vec3 look = target.location - camera.location;
    if (Length(look) > 0)
        CameraAngles::AimUpright(camera, look);
}

void ChaseStep::RunTrack(World& world, Camera& camera) {
    Motion& m = camera.motion;
    const Track* track = world.FindEntity(world.tracks, Kind::Track, static_cast<int32_t>(m.track));
    if (!track || track->points.empty())
        return;
    const std::vector<Vec3>& points = track->points;
    const int32_t n = static_cast<int32_t>(points.size());
    // The stored index may lie outside this track's points, so it is clamped before use.
    int32_t next = std::clamp(m.nextPointOnTrack, 0, n - 1);
    // The walk runs on the track itself; the offset is taken off here and put back on the final
    // location.
    Vec3 at = camera.location - m.trackOffset;
    double left = m.absoluteSpeed > 0 ? m.absoluteSpeed : 0;
    if (track->cyclic) {
        // Whole laps bring the camera back where it is: only the rest of the way is walked.
        double lap = 0;
        for (int32_t k = 0; k < n; ++k)
            lap += Length(points[(k + 1) % n] - points[k]);
        // Only the remainder of a lap is walked: 25 on a lap of 10 leaves 5. A lap of zero length
        // would divide by zero, so nothing is walked.
        left = lap > 0 ? left - std::floor(left / lap) * lap : 0;
    }
    // Each point passed uses up its segment; at most one lap's points (and the way to the first).
    for (int32_t guard = 0; left > 0 && guard <= n + 1; ++guard) {
        const Vec3 to = points[next] - at;
        const double length = Length(to);
        // With 5 left and points 3 and then 10 away, the first is passed and the camera goes 2/10
        // along the second segment. Since left is above 0 here, length is never 0 in the division.
        if (length > left) {
            at = at + to * (left / length);
            left = 0;
            break;
        }
        at = points[next];
        left -= length;
        if (next + 1 < n)
            ++next;
        else if (track->cyclic)
            next = 0;
        else
            left = 0; // the end of an open track
    }
    m.nextPointOnTrack = next;
    const Vec3 moved = at + m.trackOffset - camera.location;
    const Vec3 before = m.speed;
    camera.location = at + m.trackOffset;
    const double length = Length(moved), flat = std::hypot(moved.x, moved.y);
    if (length == 0)
        return;
    // Starting from the present angles keeps the head angle when the move is purely vertical.
    CameraAngles target = CameraAngles::Of(camera);
    if (flat > 0)
        target.head = HeadingOf(moved);
    if (m.chaseType == kTrack) {
        target.tilt = 0;
        target.bank = 0;
    } else {
        target.tilt = std::asin(std::clamp(moved.z / length, -1.0, 1.0)) * 180.0 / kPi;
        // Wrapping makes 175 to -175 a left turn of 10, not -350. That banks -40 degrees; a turn
        // of 15 would give -60 and is held at -45.
        const double turn = flat > 0 && std::hypot(before.x, before.y) > 0
                                ? CameraAngles::Wrap(HeadingOf(moved) - HeadingOf(before))
                                : 0;
        // A turn to the left (heading growing) leans the up axis to the left: a negative bank.
        target.bank = -std::clamp(kBankPerTurn * turn, -kMaxBank, kMaxBank);
    }
    TurnSoftly(camera, target, m.chaseSoftness);
}

void ChaseStep::Physics(World& world, Camera& camera) {
    Motion& m = camera.motion;
    Vec3 v = m.speed;
    // Physics ends with both speeds equal, so a difference means one was set since. The absolute
    // speed then wins unless negative, and a camera at rest sets off along its view axis.
    const double speed = Length(v);
    // An absolute speed set apart from the velocity gives it that length.
    if (m.absoluteSpeed >= 0 && std::fabs(speed - m.absoluteSpeed) > 1e-12 * std::max(1.0, m.absoluteSpeed))
        v = (speed > 0 ? v * (1 / speed) : camera.axes[0]) * m.absoluteSpeed;
    // Force is added before friction: velocity 10 plus force 2 at friction 0.25 gives 9. The speed
    // limit comes last, and a maxSpeed of 0 sets none.
    v = (v + m.force) * (1 - Fraction(m.friction));
    const double length = Length(v);
    if (m.maxSpeed > 0 && length > m.maxSpeed)
        v = v * (m.maxSpeed / length);
    const double way = Length(v);
    if (way > 0) {
        const Vec3 dir = v * (1 / way);
        // The direction has unit length, so hit.t is a distance and the ray reaches just as far as
        // this step would move.
        const PickTree::Hit hit = PickTree::Get().Nearest(world, camera.location, dir, 0, way);
        if (hit.polygon != kNone) {
            // Stop just short of the polygon and bounce off its plane.
            camera.location = camera.location + dir * (hit.t * (1 - 1e-6));
            const Vec3 n = Normalized(world.NewellNormal(world.polygons[hit.polygon]));
            // Mirrors v in the plane, whichever way the normal points: (3, 0, -4) against (0, 0,
            // 1) becomes (3, 0, 4), and elasticity 0.5 halves it.
            v = (v - n * (2 * Dot(v, n))) * Fraction(m.elasticity);
        } else {
            camera.location = camera.location + v;
        }
    }
    m.speed = v;
    m.absoluteSpeed = Length(v);
}

void ChaseStep::Advance(World& world, Camera& camera) {
    const Vec3 from = camera.location;
    switch (camera.motion.chaseType) {
    case kLocation:
    case kPrecise:
    case kFlexible:
        Follow(world, camera);
        break;
    case kTrack:
    case kAirplane:
        RunTrack(world, camera);
        break;
    case kPhysics:
        Physics(world, camera);
        return; // the speed is the velocity
    default:
        return;
    }
    // The absolute speed stays untouched because RunTrack reads it as the distance to walk per
    // step.
    camera.motion.speed = camera.location - from;
}

} // namespace kestrom
