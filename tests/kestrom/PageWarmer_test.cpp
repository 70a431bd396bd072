// Pages faulted in ahead on threads of their own: handed over whole to the kept blocks when
// ended, so that the next blocks asked for come with their pages in place, and never more than
// was faulted in.
#include "base/PageAllocator.h"
#include "base/PageWarmer.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kestrom::KeptPageBytes;
using kestrom::PageWarmer;
using kestrom::ScratchVector;
using namespace std::chrono_literals;

constexpr size_t kMB = size_t{1} << 20;

bool Mapped() {
    return kestrom::PageAllocator<uint8_t>::kMapped != ~size_t{0};
}

// How many of a block's small pages are in memory.
size_t ResidentPages(const void* p, size_t bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> in((bytes + page - 1) / page);
    if (mincore(const_cast<void*>(p), bytes, in.data()) != 0)
        return 0;
    size_t n = 0;
    for (unsigned char c : in)
        n += c & 1;
    return n;
}

void WaitTillNothingKept() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (KeptPageBytes() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
}

TEST(PageWarmer, WhatItFaultedInServesTheNextBlocksWithTheirPagesInPlace) {
    if (!Mapped())
        GTEST_SKIP() << "blocks stay on the checked heap";
    WaitTillNothingKept();
    // Kept until the blocks below are cut from it, however long the machine takes.
    const kestrom::KeptPagesHold hold;
    // More than the kept blocks' bound for freed ones: kept all the same.
    constexpr size_t kBytes = 160 * kMB;
    PageWarmer warmer(kBytes, 2);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (warmer.Warmed() < kBytes && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(warmer.Finish(), kBytes);
    EXPECT_EQ(KeptPageBytes(), kBytes);
    ScratchVector<uint8_t> first(100 * kMB), second(40 * kMB);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(ResidentPages(first.data(), first.size()), first.size() / page);
    EXPECT_EQ(ResidentPages(second.data(), second.size()), second.size() / page);
    EXPECT_EQ(KeptPageBytes(), kBytes - 140 * kMB);
}

TEST(PageWarmer, EndedEarlyItHandsOverOnlyWhatWasFaultedIn) {
    if (!Mapped())
        GTEST_SKIP() << "blocks stay on the checked heap";
    WaitTillNothingKept();
    const kestrom::KeptPagesHold hold;
    PageWarmer warmer(512 * kMB, 1);
    const size_t warm = warmer.Finish();
    EXPECT_EQ(warm % PageWarmer::kStep, 0u);
    EXPECT_LE(warm, 512 * kMB);
    EXPECT_EQ(KeptPageBytes(), warm);
    EXPECT_EQ(warmer.Finish(), 0u);
}

} // namespace
