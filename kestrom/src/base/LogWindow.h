#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace kestrom {

// How far the engine's running long operation (loading or adding a world, baking light maps, a 3D
// file conversion, a reduction of the bitmaps) has come: its number of steps (the target) and the
// steps done. Another thread may read both while the operation runs; they keep their last values
// after it ends. An operation begun inside another (the load inside a conversion) is one of the
// outer one's steps: only the outermost one shows.
class LogWindow {
public:
    static LogWindow& Get();

    // Begin and Finish come in pairs, on the thread that runs the operation.
    void Begin(int32_t target) {
        if (depth_.fetch_add(1) != 0)
            return;
        progress_.store(0);
        target_.store(target < 0 ? 0 : target);
    }
    // The running operation learnt how many steps it has: it starts over with that target.
    void Retarget(int32_t target) {
        if (depth_.load() > 1)
            return;
        progress_.store(0);
        target_.store(target < 0 ? 0 : target);
    }
    // One more step done, never past the target.
    void Step() { Advance(1); }
    // Several steps done at once, never past the target.
    void Advance(int32_t steps) {
        if (depth_.load() > 1)
            return;
        const int32_t t = target_.load();
        int32_t p = progress_.load();
        while (p < t && !progress_.compare_exchange_weak(p, p + std::min(steps, t - p))) {
        }
    }
    // The operation ended, whether or not it succeeded: its progress reaches its target.
    void Finish() {
        if (depth_.fetch_sub(1) == 1)
            progress_.store(target_.load());
    }
    int32_t Target() const { return target_.load(); }
    int32_t Progress() const { return progress_.load(); }

private:
    LogWindow() = default;
    std::atomic<int32_t> target_{0}, progress_{0}, depth_{0};
};

} // namespace kestrom
