#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace kestrom {

// Faults fresh pages in on threads of its own while the caller goes on with other work, for the
// blocks the work after it will ask for: a world's load is followed by a first frame that asks for
// a few hundred megabytes of fresh lists, and their first touches (the system clearing every page)
// would otherwise be the frame's to wait for. Ended, it stops at once (each thread finishing the
// 2 MB it is on) and hands what was faulted in to the kept blocks (KeepWarmPages), where the next
// blocks asked for are cut from it; what was not is given back untouched, and what nobody takes
// goes back after the kept blocks' wait.
class PageWarmer {
public:
    PageWarmer(size_t bytes, int threads);
    ~PageWarmer();
    PageWarmer(const PageWarmer&) = delete;
    PageWarmer& operator=(const PageWarmer&) = delete;

    // Stops the threads and hands the pages over; returns the bytes faulted in. Only the first
    // call does anything.
    size_t Finish();

    // The bytes faulted in so far.
    size_t Warmed() const { return done_.load() * kStep; }

    static constexpr size_t kStep = size_t{2} << 20;

private:
    void Run();

    uint8_t* block_ = nullptr;
    size_t bytes_ = 0;
    std::atomic<size_t> next_{0}; // the next step to fault in
    std::atomic<size_t> done_{0}; // the steps faulted in
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
    bool finished_ = false;
};

} // namespace kestrom
