#pragma once

namespace kestrom {

class World;

// Sets the world in memory (its store, bitmaps and 2D animations) aside for as long as the
// object lives, putting an empty world in its place, so that a file can be loaded and saved
// again without touching the world the caller holds. Handles given out meanwhile are never given
// again afterwards. On destruction the set-aside world comes back as it was, and every cache
// built from the geometry starts over, since it may have looked at the other world.
class SpareWorld {
public:
    SpareWorld();
    ~SpareWorld();
    SpareWorld(const SpareWorld&) = delete;
    SpareWorld& operator=(const SpareWorld&) = delete;

private:
    // Where the caller's world waits; kept so its pools keep their memory for the next time.
    static World& Slot();
};

} // namespace kestrom
