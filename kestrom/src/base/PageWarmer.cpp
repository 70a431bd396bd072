#include "base/PageWarmer.h"

#include "base/PageAllocator.h"

#include <algorithm>

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace kestrom {

PageWarmer::PageWarmer(size_t bytes, int threads) {
#ifdef _WIN32
    (void)bytes;
    (void)threads;
#else
    bytes = bytes / kStep * kStep;
    if (bytes == 0 || threads <= 0)
        return;
    try {
        block_ = static_cast<uint8_t*>(MapFreshPages(bytes));
        bytes_ = bytes;
        for (int k = 0; k < threads; ++k)
            threads_.emplace_back([this] { Run(); });
    } catch (...) {
        // No room or no thread: the work after it faults its pages in itself, as without.
        stop_ = true;
    }
#endif
}

PageWarmer::~PageWarmer() {
    Finish();
}

void PageWarmer::Run() {
#ifndef _WIN32
    const size_t steps = bytes_ / kStep;
    while (!stop_.load(std::memory_order_relaxed)) {
        const size_t s = next_.fetch_add(1);
        if (s >= steps)
            break;
        uint8_t* at = block_ + s * kStep;
#if defined(MADV_POPULATE_WRITE)
        if (madvise(at, kStep, MADV_POPULATE_WRITE) != 0)
#endif
        {
            // A system without the call: a write a page faults it in (the pages are fresh, so zero).
            for (size_t b = 0; b < kStep; b += 4096)
                reinterpret_cast<volatile uint8_t*>(at)[b] = 0;
        }
        done_.fetch_add(1);
    }
#endif
}

size_t PageWarmer::Finish() {
    if (finished_)
        return 0;
    finished_ = true;
    stop_ = true;
    for (std::thread& t : threads_)
        t.join();
    if (!block_)
        return 0;
    // Every step handed out has been faulted in whole: the threads finish the one they are on.
    const size_t warm = std::min(next_.load(), bytes_ / kStep) * kStep;
#ifndef _WIN32
    if (warm < bytes_)
        munmap(block_ + warm, bytes_ - warm);
#endif
    if (warm > 0)
        KeepWarmPages(block_, warm);
    return warm;
}

} // namespace kestrom
