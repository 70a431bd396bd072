#pragma once

#include <cstdint>
#include <vector>

// One camera, light, track or background of the world: its EntityType kind and its handle.
struct EntityRef {
    int32_t kind = 0;
    int32_t handle = 0;
    bool operator==(const EntityRef&) const = default;
};

// The cameras, lights, tracks and backgrounds the engine holds at one moment. Taken before a
// world file is added to the open world, it tells which of them the file brought.
class EntityCensus {
public:
    // Counts them now.
    EntityCensus();

    // Those the engine holds now and did not hold at the census: cameras, then lights, tracks
    // and backgrounds, each in the engine's order.
    std::vector<EntityRef> AddedSince() const;

    // Every camera, light, track and background the engine holds now, in that order.
    static std::vector<EntityRef> Now();

private:
    std::vector<EntityRef> known_;
};
