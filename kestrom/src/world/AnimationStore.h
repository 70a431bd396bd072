#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrom {

// A 2D animation: up to five view directions (1 front, 2 front sided, 3 side, 4 back sided,
// 5 back), each an ordered list of frames (bitmap handles). Frame times belong to positions,
// shared by every direction, in hundredths of a second. A frame's transparent index is that of
// its bitmap.
struct Animation {
    static constexpr int kDirections = 5;
    static constexpr int32_t kDefaultFrameTime = 10;

    uint32_t handle = 0;
    bool alive = false;
    bool saveFlag = true;
    std::string name;
    std::array<std::vector<uint32_t>, kDirections> frames;
    std::vector<int32_t> times; // one per position, as many as the longest direction

    size_t Positions() const;
    size_t Bitmaps() const;
    // Keeps one time per position after the directions changed.
    void FitTimes();
};

class AnimationStore {
public:
    static AnimationStore& Get();

    void Clear();
    uint32_t Create(std::string name); // its handle, 0 when the handle table is full
    Animation* Find(uint32_t handle);
    const Animation* Find(uint32_t handle) const;
    uint32_t FindByName(const std::string& name) const;
    // Deletes it; polygons that showed it show their colour.
    bool Delete(uint32_t handle);
    // Takes every frame that shows the bitmap out of every animation.
    void ForgetBitmap(uint32_t bitmap);
    uint32_t First() const;
    uint32_t Next(uint32_t handle) const;
    const std::vector<Animation>& All() const { return animations_; }
    // The bitmap the animation's first non-empty direction shows `seconds` into its cycle, 0 for
    // none.
    uint32_t FrameAt(uint32_t handle, double seconds) const;
    // The same for a view direction (1 to 5). A direction without frames borrows the nearest
    // one that has some, the one nearer the front when two are as near (AnimationDirections.h
    // gives the direction a polygon is seen from).
    uint32_t FrameAt(uint32_t handle, int32_t direction, double seconds) const;

private:
    std::vector<Animation> animations_;
};

} // namespace kestrom
