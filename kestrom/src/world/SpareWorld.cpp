#include "world/SpareWorld.h"

#include "world/AnimationStore.h"
#include "world/BitmapStore.h"
#include "world/World.h"

#include <algorithm>
#include <utility>

namespace kestrom {

namespace {

// Where the caller's bitmaps and 2D animations wait.
struct Aside {
    BitmapStore bitmaps;
    AnimationStore animations;
};

Aside& Kept() {
    static Aside aside;
    return aside;
}

} // namespace

SpareWorld::SpareWorld() {
    World& current = World::Get();
    // The empty world's handles follow the caller's, and its versions differ from every version
    // the caller's world had, so no cache mistakes one world for the other.
    const uint32_t next = current.handles_.NextHandle();
    const uint64_t show = current.showVersion_, edit = current.editVersion, pool = current.poolVersion_,
                   members = current.membershipVersion_;
    // The stores first: a world made for the first time empties the stores in use.
    std::swap(BitmapStore::Get(), Kept().bitmaps);
    std::swap(AnimationStore::Get(), Kept().animations);
    std::swap(current, Slot());
    World& spare = World::Get();
    spare.Reset();
    spare.handles_.SkipTo(next);
    spare.showVersion_ = std::max(spare.showVersion_, show) + 1;
    spare.editVersion = std::max(spare.editVersion, edit) + 1;
    spare.poolVersion_ = std::max(spare.poolVersion_, pool) + 1;
    spare.membershipVersion_ = std::max(spare.membershipVersion_, members) + 1;
}

SpareWorld::~SpareWorld() {
    World& spare = World::Get();
    // Empties the other world (and the bitmaps and animations it loaded) first: a reset clears
    // the stores in place.
    spare.Reset();
    const uint32_t next = spare.handles_.NextHandle();
    const uint64_t show = spare.showVersion_, edit = spare.editVersion, pool = spare.poolVersion_,
                   members = spare.membershipVersion_;
    std::swap(spare, Slot());
    std::swap(BitmapStore::Get(), Kept().bitmaps);
    std::swap(AnimationStore::Get(), Kept().animations);
    World& back = World::Get();
    back.handles_.SkipTo(next);
    back.showVersion_ = std::max(back.showVersion_, show) + 1;
    back.editVersion = std::max(back.editVersion, edit) + 1;
    back.poolVersion_ = std::max(back.poolVersion_, pool) + 1;
    back.membershipVersion_ = std::max(back.membershipVersion_, members) + 1;
    back.RestartEdits();
    Slot().TrimPools();
}

World& SpareWorld::Slot() {
    static World world;
    return world;
}

} // namespace kestrom
