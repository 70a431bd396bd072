#pragma once

#include "base/Vec3.h"

#include <cstdint>

namespace kestrom {

struct Camera;
class World;

// One step of a camera's chase behaviour, over its stored chase, track and physics values only,
// so the same values always give the same step. Callers drive it: nothing here runs by itself.
class ChaseStep {
public:
    enum Type : int32_t {
        kNoChase = 0,
        kLocation = 2,
        kPrecise = 3,
        kFlexible = 4,
        kPhysics = 9,
        kTrack = 135,
        kAirplane = 136
    };

    // Moves and turns the camera one step by its chase type.
    static void Advance(World& world, Camera& camera);
    // The camera or group the camera chases: its chased entity while that lives, else the camera
    // or group (cameras first) of its name to chase; 0 for none. Never the camera itself.
    static uint32_t Chased(World& world, const Camera& camera);

private:
    struct Place {
        Vec3 location;
        Vec3 axes[3];
    };
    static bool PlaceOf(World& world, uint32_t entity, Place& place);
    static void Follow(World& world, Camera& camera);
    static void RunTrack(World& world, Camera& camera);
    static void Physics(World& world, Camera& camera);
};

} // namespace kestrom
