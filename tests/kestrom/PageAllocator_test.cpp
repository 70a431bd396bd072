// The big pools' allocator: a freed block is handed out again to the next one that fits in it,
// with the pool's own promises kept (a pool's values are set, huge blocks start on a huge page),
// never to two holders at once, and given back when nobody takes it. A freed block is kept only
// half a second: the checks that it serves the next request hold the kept blocks
// (KeptPagesHold), so that a pause of a busy machine between the two decides nothing.
#include "base/PageAllocator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kestrom::KeptPageBytes;
using kestrom::PoolVector;
using kestrom::ScratchVector;
using namespace std::chrono_literals;

constexpr size_t kMB = size_t{1} << 20;

// Sizes no other block of these tests has, so that the block freed just before is the only one
// that fits exactly.
constexpr size_t kOdd = 5 * kMB + 12345;

bool Mapped() {
    return kestrom::PageAllocator<uint8_t>::kMapped != ~size_t{0};
}

uintptr_t Address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Blocks freed by earlier tests of this process go back within a second.
void WaitTillNothingKept() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (KeptPageBytes() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
}

TEST(PageAllocatorReuse, AFreedBlockServesTheNextOfItsSizeAndAPoolStillStartsAtZero) {
    if (!Mapped())
        GTEST_SKIP() << "blocks stay on the checked heap";
    const kestrom::KeptPagesHold hold;
    const uint8_t* first = nullptr;
    {
        PoolVector<uint8_t> pool(kOdd);
        EXPECT_TRUE(std::all_of(pool.begin(), pool.end(), [](uint8_t b) { return b == 0; }));
        std::fill(pool.begin(), pool.end(), uint8_t{0xab});
        first = pool.data();
    }
    EXPECT_GE(KeptPageBytes(), kOdd);
    {
        // Scratch leaves its values as the last holder left them: the same pages, not cleared.
        ScratchVector<uint8_t> scratch(kOdd);
        EXPECT_EQ(scratch.data(), first);
        EXPECT_EQ(scratch.front(), 0xab);
        EXPECT_EQ(scratch.back(), 0xab);
    }
    // A pool sets its values even on a block that held others.
    PoolVector<uint8_t> pool(kOdd);
    EXPECT_EQ(pool.data(), first);
    EXPECT_TRUE(std::all_of(pool.begin(), pool.end(), [](uint8_t b) { return b == 0; }));
}

// Blocks cut from one freed block: each where its size asks, none overlapping another.
TEST(PageAllocatorReuse, BlocksCutFromAFreedOneAreAlignedAndApart) {
    if (!Mapped())
        GTEST_SKIP() << "blocks stay on the checked heap";
    const size_t sizes[] = {kMB, 3 * kMB / 2, 2 * kMB, 4000000, 3 * kMB + 1, kMB + 1};
    size_t total = 0;
    for (size_t n : sizes)
        total += n;
    WaitTillNothingKept();
    const kestrom::KeptPagesHold hold;
    uintptr_t begin = 0, end = 0;
    {
        ScratchVector<uint8_t> big(total + 24 * kMB + 4321);
        begin = Address(big.data());
        end = begin + (big.size() + 4095) / 4096 * 4096; // mapped in whole pages
    }
    std::vector<ScratchVector<uint8_t>> blocks;
    for (size_t n : sizes) {
        blocks.emplace_back(n);
        const uintptr_t p = Address(blocks.back().data());
        SCOPED_TRACE(n);
        EXPECT_EQ(p % (n >= kestrom::kHugePage ? kestrom::kHugePage : 4096), 0u);
        EXPECT_TRUE(p >= begin && p + n <= end) << "not cut from the freed block";
        // Every byte is there to write.
        std::fill(blocks.back().begin(), blocks.back().end(), static_cast<uint8_t>(blocks.size()));
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        for (size_t j = i + 1; j < blocks.size(); ++j) {
            const uintptr_t a = Address(blocks[i].data()), b = Address(blocks[j].data());
            EXPECT_TRUE(a + blocks[i].size() <= b || b + blocks[j].size() <= a) << i << " overlaps " << j;
        }
        EXPECT_TRUE(std::all_of(blocks[i].begin(), blocks[i].end(),
                                [&](uint8_t v) { return v == static_cast<uint8_t>(i + 1); }));
    }
}

TEST(PageAllocatorReuse, KeptBytesStayWithinTheirBoundAndGoBackWhenNobodyTakesThem) {
    if (!Mapped())
        GTEST_SKIP() << "blocks stay on the checked heap";
    {
        const kestrom::KeptPagesHold hold;
        {
            // Scratch of this size is never touched: mapping it costs nothing but address space.
            std::vector<ScratchVector<uint8_t>> blocks;
            for (int k = 0; k < 5; ++k)
                blocks.emplace_back(50 * kMB + 4096 * k);
        }
        EXPECT_GT(KeptPageBytes(), 0u);
        EXPECT_LE(KeptPageBytes(), 128 * kMB);
    }
    WaitTillNothingKept();
    EXPECT_EQ(KeptPageBytes(), 0u);
}

// A block cut from kept pages has them all in place; what its holder never wrote is given back,
// in whole huge pages for a block of huge pages, and comes back fresh when written.
TEST(PageAllocatorReuse, RoomPastAVectorsValuesGoesBackToTheSystem) {
    if (!Mapped())
        GTEST_SKIP() << "blocks stay on the checked heap";
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto resident = [page](const uint8_t* p, size_t bytes) {
        std::vector<unsigned char> in((bytes + page - 1) / page);
        EXPECT_EQ(mincore(const_cast<uint8_t*>(p), bytes, in.data()), 0);
        size_t n = 0;
        for (unsigned char c : in)
            n += c & 1;
        return n;
    };
    const kestrom::KeptPagesHold hold;
    {
        ScratchVector<uint8_t> full(16 * kMB);
        std::fill(full.begin(), full.end(), uint8_t{1});
    }
    ScratchVector<uint8_t> v;
    v.reserve(16 * kMB);
    v.resize(3 * kMB);
    ASSERT_EQ(resident(v.data(), 16 * kMB), 16 * kMB / page); // the kept block, all in place
    kestrom::GiveBackRoomPastValues(v);
    EXPECT_EQ(resident(v.data(), 4 * kMB), 4 * kMB / page);
    EXPECT_EQ(resident(v.data() + 4 * kMB, 12 * kMB), 0u);
    EXPECT_EQ(v[3 * kMB - 1], 1);
    v.resize(16 * kMB);
    EXPECT_EQ(v.back(), 0);
}

// Threads freeing and taking blocks at once: a block is never handed to two holders.
TEST(PageAllocatorReuse, ThreadsNeverShareABlock) {
    if (!Mapped())
        GTEST_SKIP() << "blocks stay on the checked heap";
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (uint32_t t = 1; t <= 6; ++t) {
        threads.emplace_back([t, &wrong] {
            for (uint32_t k = 0; k < 40; ++k) {
                const size_t n = (kMB + (t * 7 + k * 13) % 9 * kMB / 2) / sizeof(uint32_t);
                ScratchVector<uint32_t> block(n);
                const uint32_t mark = t << 16 | k;
                std::fill(block.begin(), block.end(), mark);
                std::this_thread::yield();
                if (std::any_of(block.begin(), block.end(), [&](uint32_t v) { return v != mark; }))
                    ++wrong;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
