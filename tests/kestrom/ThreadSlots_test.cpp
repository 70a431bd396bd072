// Slots for the tasks of a pool's runs: a task's slot is its own while it works (its scratch is
// written by no other task meanwhile), and as many slots as the pool's threads are always enough,
// including runs that follow each other at once, tasks of a run left late by a busy thread.
#include "base/ThreadPool.h"
#include "base/ThreadSlots.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using kestrom::ThreadPool;
using kestrom::ThreadSlots;
using namespace std::chrono_literals;

TEST(ThreadSlots, ATaskHoldsItsSlotAloneAndTheSlotsAreEnough) {
    for (const int32_t threads : {1, 3, 8}) {
        ThreadPool pool(threads);
        ThreadSlots slots(static_cast<size_t>(pool.Size()));
        std::vector<std::atomic<int32_t>> holders(slots.Size());
        std::atomic<int32_t> shared{0}, outOfRange{0};
        for (int run = 0; run < 20; ++run)
            pool.ParallelFor(200, [&](int32_t k) {
                const ThreadSlots::Held held(slots);
                if (held.Slot() >= slots.Size()) {
                    outOfRange.fetch_add(1);
                    return;
                }
                std::atomic<int32_t>& mine = holders[held.Slot()];
                if (mine.fetch_add(1) != 0)
                    shared.fetch_add(1);
                // Some tasks stay a while, so others overlap them.
                if (k % 13 == 0)
                    std::this_thread::sleep_for(20us);
                else
                    std::this_thread::yield();
                if (mine.load() != 1)
                    shared.fetch_add(1);
                mine.fetch_sub(1);
            });
        EXPECT_EQ(0, shared.load()) << threads << " threads";
        EXPECT_EQ(0, outOfRange.load()) << threads << " threads";
    }
}

} // namespace
