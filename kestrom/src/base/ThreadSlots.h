#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrom {

// Numbers 0 .. n-1 for the tasks of a run that are working at one time: a task takes one for the
// scratch it writes (its share of one block, whose pages are faulted in once and kept with the
// block's owner) and gives it back when it ends. With n the pool's threads, caller included,
// there is always a number free, as no more tasks run at once.
class ThreadSlots {
public:
    explicit ThreadSlots(size_t n) : taken_(n) {}

    size_t Size() const { return taken_.size(); }

    // Holds a slot for as long as it lives.
    class Held {
    public:
        explicit Held(ThreadSlots& owner) : owner_(owner), slot_(owner.Take()) {}
        ~Held() { owner_.taken_[slot_].store(0, std::memory_order_release); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        size_t Slot() const { return slot_; }

    private:
        ThreadSlots& owner_;
        size_t slot_;
    };

private:
    size_t Take() {
        for (;;)
            for (size_t i = 0; i < taken_.size(); ++i)
                if (taken_[i].load(std::memory_order_relaxed) == 0 &&
                    taken_[i].exchange(1, std::memory_order_acquire) == 0)
                    return i;
    }

    std::vector<std::atomic<uint8_t>> taken_;
};

} // namespace kestrom
