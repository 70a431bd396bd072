#pragma once

#include <atomic>
#include <cstdint>

namespace kestrom {

// The steps of the engine's current (or last) long conversion, as its log window would show
// them: loading a world (reading and checking the file, then building the store) and baking the
// light maps of many polygons (one step a polygon). Written by the thread that runs the
// conversion, read by any thread.
class LongTask {
public:
    static void Begin(int32_t target) {
        progress_.store(0, std::memory_order_relaxed);
        target_.store(target, std::memory_order_relaxed);
    }
    static void Advance(int32_t steps) { progress_.fetch_add(steps, std::memory_order_relaxed); }
    // The conversion ended, whether or not it succeeded: its progress reaches its target.
    static void End() { progress_.store(target_.load(std::memory_order_relaxed), std::memory_order_relaxed); }
    static int32_t Target() { return target_.load(std::memory_order_relaxed); }
    static int32_t Progress() { return progress_.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<int32_t> target_{0};
    static inline std::atomic<int32_t> progress_{0};
};

} // namespace kestrom
