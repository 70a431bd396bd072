/*
 * Keeps the world's 2D animations in one vector and picks the bitmap an animation shows at a given
 * time. The world's handle table turns a handle into a place in that vector, so a deleted
 * animation leaves a blank slot and the others keep their places. Frame times are shared by the
 * directions and FrameOfList reads one for each frame of its list, so code that lengthens a
 * direction must call FitTimes before the next FrameAt.
 */
#include "world/AnimationStore.h"

#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace kestrom {

size_t Animation::Positions() const {
    size_t n = 0;
    for (const auto& d : frames)
        n = std::max(n, d.size());
    return n;
}

size_t Animation::Bitmaps() const {
    size_t n = 0;
    for (const auto& d : frames)
        n += d.size();
    return n;
}

void Animation::FitTimes() {
    times.resize(Positions(), kDefaultFrameTime);
}

AnimationStore& AnimationStore::Get() {
    static AnimationStore store;
    return store;
}

void AnimationStore::Clear() {
    animations_.clear();
    animations_.shrink_to_fit();
}

uint32_t AnimationStore::Create(std::string name) {
    if (animations_.size() >= HandleTable::kMaxIndex)
        return 0;
    Animation a;
    a.alive = true;
    a.name = std::move(name);
    // The table is given the index the animation is about to take, so nothing may be appended
    // between here and push_back.
    a.handle = World::Get().Handles().Add(Kind::Animation, static_cast<uint32_t>(animations_.size()));
    animations_.push_back(std::move(a));
    return animations_.back().handle;
}

Animation* AnimationStore::Find(uint32_t handle) {
    const uint32_t i = World::Get().Handles().Find(handle, Kind::Animation);
    return i == kNone || i >= animations_.size() || !animations_[i].alive ? nullptr : &animations_[i];
}

const Animation* AnimationStore::Find(uint32_t handle) const {
    return const_cast<AnimationStore*>(this)->Find(handle);
}

uint32_t AnimationStore::FindByName(const std::string& name) const {
    for (const Animation& a : animations_)
        if (a.alive && a.name == name)
            return a.handle;
    return 0;
}

bool AnimationStore::Delete(uint32_t handle) {
    Animation* a = Find(handle);
    if (!a)
        return false;
    World& w = World::Get();
    for (Polygon& p : w.polygons) {
        if (!(p.flags & Polygon::kAlive))
            continue;
        // The fill is compared only under fill type 0, because under type 1 the same field holds a
        // bitmap's handle (see BitmapStore::Unload).
        const Material& old = w.MaterialOf(p);
        if (old.fillType != 0 || old.fill != handle)
            continue;
        Material m = old;
        m.fillType = 2;
        m.fill = 0;
        w.SetMaterial(p, m);
    }
    w.Handles().Remove(handle);
    *a = Animation{};
    ++w.editVersion;
    return true;
}

void AnimationStore::ForgetBitmap(uint32_t bitmap) {
    for (Animation& a : animations_) {
        if (!a.alive)
            continue;
        // Later frames move up while FitTimes cuts the times at their end, so a moved frame takes
        // the time of its new position.
        for (auto& d : a.frames)
            d.erase(std::remove(d.begin(), d.end(), bitmap), d.end());
        a.FitTimes();
    }
}

uint32_t AnimationStore::First() const {
    for (const Animation& a : animations_)
        if (a.alive)
            return a.handle;
    return 0;
}

uint32_t AnimationStore::Next(uint32_t handle) const {
    const uint32_t i = World::Get().Handles().Find(handle, Kind::Animation);
    if (i == kNone)
        return 0;
    for (size_t k = i + 1; k < animations_.size(); ++k)
        if (animations_[k].alive)
            return animations_[k].handle;
    return 0;
}

namespace {

// The frame of a direction's list `seconds` into its cycle; the list is not empty.
uint32_t FrameOfList(const Animation& a, const std::vector<uint32_t>& d, double seconds) {
    // Only this list's positions are summed, so a shorter direction repeats sooner than a longer
    // one. A time of zero or less counts as nothing, and its frame is passed over.
    int64_t cycle = 0;
    for (size_t i = 0; i < d.size(); ++i)
        cycle += std::max<int32_t>(a.times[i], 0);
    if (cycle <= 0 || !std::isfinite(seconds))
        return d[0];
    // With times 10, 20 and 10 the cycle is 40: 0.55 seconds gives 55, then 15, which falls in the
    // second frame. A time before zero is raised by one cycle, so -0.05 seconds gives 35 and the
    // third frame.
    double into = std::fmod(std::floor(seconds * 100), static_cast<double>(cycle));
    if (into < 0)
        into += static_cast<double>(cycle);
    int64_t t = static_cast<int64_t>(into);
    for (size_t i = 0; i < d.size(); ++i) {
        t -= std::max<int32_t>(a.times[i], 0);
        if (t < 0)
            return d[i];
    }
    return d.back();
}

} // namespace

uint32_t AnimationStore::FrameAt(uint32_t handle, double seconds) const {
    const Animation* a = Find(handle);
    if (!a)
        return 0;
    for (const auto& d : a->frames)
        if (!d.empty())
            return FrameOfList(*a, d, seconds);
    return 0;
}

uint32_t AnimationStore::FrameAt(uint32_t handle, int32_t direction, double seconds) const {
    const Animation* a = Find(handle);
    if (!a)
        return 0;
    const int32_t d = std::clamp(direction, 1, Animation::kDirections) - 1;
    // Searches outward, the lower direction first. With frames only in directions 1 and 5,
    // direction 3 tries itself, 2 and 4, then takes 1.
    for (int32_t away = 0; away < Animation::kDirections; ++away)
        for (const int32_t k : {d - away, d + away})
            if (k >= 0 && k < Animation::kDirections && !a->frames[static_cast<size_t>(k)].empty())
                return FrameOfList(*a, a->frames[static_cast<size_t>(k)], seconds);
    return 0;
}

} // namespace kestrom
