// The bookkeeping of freed big blocks kept for reuse: which kept block a request takes and where
// in it, what stays kept, and what goes back to the system (by bound, by age, as a useless
// piece). Addresses are plain numbers here: the class never touches memory.
#include "base/FreeBlocks.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace kestrom {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace that
// holds FreeBlocks, not in the unnamed one below. A failed comparison then shows the start in hex
// and the size in decimal; std::dec is needed because std::hex stays set on the stream.
inline void PrintTo(const FreeBlocks::Range& r, std::ostream* os) {
    *os << "[" << std::hex << r.begin << " +" << std::dec << r.bytes << "]";
}
} // namespace kestrom

namespace {

using kestrom::FreeBlocks;
using Range = FreeBlocks::Range;
using namespace std::chrono_literals;

// kHuge and kPage serve as the alignments asked of Take, kMB mostly as the unit of size.
constexpr size_t kMB = size_t{1} << 20, kHuge = 2 * kMB, kPage = 4096;
// All three starts are multiples of kHuge, and they lie 256 MB apart, far more than the biggest
// block kept here (64 MB). Blocks kept at different bases therefore never touch and never merge by
// accident.
constexpr uintptr_t kA = uintptr_t{1} << 32, kB = kA + 256 * kMB, kC = kA + 512 * kMB;
// Times are passed in by hand, so the tests about age need no sleeping and give the same result on
// each run.
const FreeBlocks::Clock::time_point kT0{};
constexpr FreeBlocks::Cut kFront = FreeBlocks::Cut::Front, kBack = FreeBlocks::Cut::Back;

// Takes its own copy, so the caller's list keeps the order in which the ranges were released.
std::vector<Range> Sorted(std::vector<Range> v) {
    std::sort(v.begin(), v.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    return v;
}

// Adds up the ranges themselves, as a check on the total that Bytes() reports.
size_t Sum(const std::vector<Range>& v) {
    size_t n = 0;
    for (const Range& r : v)
        n += r.bytes;
    return n;
}

// List keptAfter and released by rising address: Blocks() is compared as it comes, and the
// released ranges are sorted before the comparison. The kept blocks of a case must not touch each
// other and must total at most 512 MB, or keeping them would already change what Take finds.
struct TakeCase {
    std::string name;
    std::vector<Range> kept;
    size_t bytes, align;
    FreeBlocks::Cut cut;
    uintptr_t taken; // 0: none fits
    std::vector<Range> keptAfter, released;
};

class FreeBlocksTake : public ::testing::TestWithParam<TakeCase> {};

TEST_P(FreeBlocksTake, TakesTheBestFitAndKeepsOnlyUsefulPieces) {
    const TakeCase& c = GetParam();
    // The bound of 512 MB and the age of 500 ms play no part in these cases; the last argument
    // does. It is the smallest piece worth keeping: a leftover of exactly 1 MB stays, one of 512
    // KB goes back.
    FreeBlocks blocks(512 * kMB, 500ms, kMB);
    std::vector<Range> released;
    for (const Range& r : c.kept)
        blocks.Keep(r.begin, r.bytes, kT0, released);
    // From here on, whatever stands in released was put there by Take.
    ASSERT_TRUE(released.empty());
    const size_t before = blocks.Bytes();

    EXPECT_EQ(blocks.Take(c.bytes, c.align, c.cut, released), c.taken);
    EXPECT_EQ(blocks.Blocks(), c.keptAfter);
    EXPECT_EQ(Sorted(released), c.released);
    // Not a byte lost nor counted twice: taken, kept or given back.
    EXPECT_EQ(blocks.Bytes(), Sum(blocks.Blocks()));
    // For the smallest-fit case: 30 MB before, then 24 MB kept, 0.5 MB released and 5.5 MB taken.
    // When nothing fits, taken is 0 and the request must not be counted.
    EXPECT_EQ(before, blocks.Bytes() + Sum(released) + (c.taken ? c.bytes : 0));
}

// Offsets from kA show how alignment decides. A block from 1 to 10 MB asked for 4 MB at kHuge is
// cut at 2 MB: 1 MB stays in front and 4 MB behind, from 6 to 10. A block from 1 to 6 MB holds 5
// MB, but from the aligned start at 2 only 4 MB are left, so a request for 5 MB fails and the
// block stays untouched. Cut from the back, 1.5 MB of an 8 MB block starts at 6.5, which suits
// kPage though not kHuge.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeBlocksTake,
    ::testing::Values(TakeCase{"ExactFitTakenWhole", {{kA, 8 * kMB}}, 8 * kMB, kHuge, kFront, kA, {}, {}},
                      TakeCase{"SmallestThatHoldsItAmongSeveral",
                               {{kA, 16 * kMB}, {kB, 6 * kMB}, {kC, 8 * kMB}},
                               11 * kMB / 2,
                               kHuge,
                               kFront,
                               kB,
                               {{kA, 16 * kMB}, {kC, 8 * kMB}},
                               {{kB + 11 * kMB / 2, kMB / 2}}},
                      TakeCase{"BiggerBlockSplitRestKept",
                               {{kA, 16 * kMB}},
                               6 * kMB,
                               kHuge,
                               kFront,
                               kA,
                               {{kA + 6 * kMB, 10 * kMB}},
                               {}},
                      TakeCase{"HugeRequestStartsOnAHugePageWithTheFrontKept",
                               {{kA + kMB, 9 * kMB}},
                               4 * kMB,
                               kHuge,
                               kFront,
                               kA + kHuge,
                               {{kA + kMB, kMB}, {kA + 6 * kMB, 4 * kMB}},
                               {}},
                      TakeCase{"FrontTooSmallToServeAnyoneGoesBack",
                               {{kA + 3 * kMB / 2, 8 * kMB + kMB / 2}},
                               4 * kMB,
                               kHuge,
                               kFront,
                               kA + kHuge,
                               {{kA + 6 * kMB, 4 * kMB}},
                               {{kA + 3 * kMB / 2, kMB / 2}}},
                      TakeCase{"SmallRequestFromTheBackLeavingTheAlignedFront",
                               {{kA, 8 * kMB}},
                               3 * kMB / 2,
                               kPage,
                               kBack,
                               kA + 8 * kMB - 3 * kMB / 2,
                               {{kA, 8 * kMB - 3 * kMB / 2}},
                               {}},
                      TakeCase{"BackTooSmallGoesBack",
                               {{kA, 6 * kMB + kMB / 2}},
                               6 * kMB,
                               kHuge,
                               kFront,
                               kA,
                               {},
                               {{kA + 6 * kMB, kMB / 2}}},
                      TakeCase{"NoBlockBigEnough",
                               {{kA, 4 * kMB}, {kB, 3 * kMB}},
                               6 * kMB,
                               kHuge,
                               kFront,
                               0,
                               {{kA, 4 * kMB}, {kB, 3 * kMB}},
                               {}},
                      TakeCase{"BigEnoughButNoRoomFromAHugePage",
                               {{kA + kMB, 5 * kMB}},
                               5 * kMB,
                               kHuge,
                               kFront,
                               0,
                               {{kA + kMB, 5 * kMB}},
                               {}},
                      TakeCase{"NothingKept", {}, kMB, kPage, kBack, 0, {}, {}}),
    [](const ::testing::TestParamInfo<TakeCase>& info) { return info.param.name; });

TEST(FreeBlocksKeep, NeighboursMergeIntoOneBlockThatServesABiggerRequest) {
    FreeBlocks blocks(512 * kMB, 500ms, kMB);
    std::vector<Range> released;
    blocks.Keep(kA, 4 * kMB, kT0, released);
    blocks.Keep(kA + 8 * kMB, 4 * kMB, kT0, released);
    // Fills the hole between the two blocks, so it must join with both sides at once. None of the
    // three pieces alone could hold the 10 MB asked for next.
    blocks.Keep(kA + 4 * kMB, 4 * kMB, kT0, released);
    EXPECT_EQ(blocks.Blocks(), (std::vector<Range>{{kA, 12 * kMB}}));
    EXPECT_EQ(blocks.Take(10 * kMB, kHuge, kFront, released), kA);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(blocks.Blocks(), (std::vector<Range>{{kA + 10 * kMB, 2 * kMB}}));
}

TEST(FreeBlocksKeep, OverTheBoundTheOldestGoBackFirst) {
    FreeBlocks blocks(16 * kMB, 500ms, kMB);
    std::vector<Range> released;
    blocks.Keep(kA, 8 * kMB, kT0, released);
    blocks.Keep(kB, 6 * kMB, kT0 + 10ms, released);
    EXPECT_TRUE(released.empty());
    // 8 + 6 + 4 = 18 MB is over the bound of 16. The oldest block goes back whole, although 2 MB
    // less would do, which leaves 10 MB.
    blocks.Keep(kC, 4 * kMB, kT0 + 20ms, released);
    EXPECT_EQ(released, (std::vector<Range>{{kA, 8 * kMB}}));
    EXPECT_EQ(blocks.Blocks(), (std::vector<Range>{{kB, 6 * kMB}, {kC, 4 * kMB}}));
    EXPECT_EQ(blocks.Bytes(), 10 * kMB);
}

TEST(FreeBlocksKeep, ABlockBiggerThanTheBoundIsNotKept) {
    FreeBlocks blocks(16 * kMB, 500ms, kMB);
    std::vector<Range> released;
    blocks.Keep(kB, 4 * kMB, kT0, released);
    // The block that is too big goes back itself; the older 4 MB at kB is not pushed out to make
    // room for it.
    blocks.Keep(kA, 17 * kMB, kT0, released);
    EXPECT_EQ(released, (std::vector<Range>{{kA, 17 * kMB}}));
    // Nor one that merging makes bigger than the bound; the others stay.
    released.clear();
    blocks.Keep(kC, 10 * kMB, kT0, released);
    // The 10 MB kept a line earlier fitted beside the 4 MB at kB. Joined with these 7 MB it makes
    // 17, over the bound, so the whole merged block goes back, the part already kept included.
    blocks.Keep(kC + 10 * kMB, 7 * kMB, kT0, released);
    EXPECT_EQ(released, (std::vector<Range>{{kC, 17 * kMB}}));
    EXPECT_EQ(blocks.Blocks(), (std::vector<Range>{{kB, 4 * kMB}}));
    EXPECT_EQ(blocks.Bytes(), 4 * kMB);
}

// Pages faulted in ahead for the blocks about to be asked for are kept whole, however big, and
// the freed blocks kept beside them still within the bound; as they are taken or expire, the
// bound is the bound again.
TEST(FreeBlocksKeep, AWarmedBlockIsKeptBeyondTheBoundUntilTakenOrExpired) {
    FreeBlocks blocks(16 * kMB, 500ms, kMB);
    std::vector<Range> released;
    blocks.Keep(kA, 8 * kMB, kT0, released);
    // The 64 MB come on top of the bound of 16, so up to 80 MB may stay and the 8 MB at kA is not
    // pushed out.
    blocks.KeepBeyondBound(kB, 64 * kMB, kT0 + 10ms, released);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(blocks.Bytes(), 72 * kMB);
    // A freed block beside them: over the bound by the freed ones alone, the oldest goes back.
    blocks.Keep(kC, 12 * kMB, kT0 + 20ms, released);
    // The freed blocks alone make 8 + 12 = 20 MB, over their 16, so kA goes; 64 + 12 = 76 MB
    // remain.
    EXPECT_EQ(released, (std::vector<Range>{{kA, 8 * kMB}}));
    EXPECT_EQ(blocks.Bytes(), 76 * kMB);
    // Taken from: the bound shrinks back by what was taken.
    released.clear();
    EXPECT_EQ(blocks.Take(60 * kMB, kHuge, kFront, released), kB);
    EXPECT_TRUE(released.empty());
    // Of the 64 MB, 4 are left, so the limit is now 16 + 4 = 20. With 12 + 4 + 8 = 24 MB the
    // oldest block must go: the rest at kB, which still carries its time of 10 ms, before kC at 20
    // ms. That leaves 20 MB.
    blocks.Keep(kA, 8 * kMB, kT0 + 30ms, released);
    EXPECT_EQ(released, (std::vector<Range>{{kB + 60 * kMB, 4 * kMB}}));
    EXPECT_EQ(blocks.Bytes(), 20 * kMB);
    // Expired: nothing is kept beyond the bound any more.
    released.clear();
    blocks.Expire(kT0 + 1s, released);
    EXPECT_EQ(blocks.Bytes(), 0u);
    // One megabyte over the plain bound: any allowance left over from the warmed block would let
    // it stay.
    blocks.Keep(kA, 17 * kMB, kT0 + 2s, released);
    EXPECT_EQ(blocks.Bytes(), 0u);
}

// Expire returns the time at which the next block falls due, or the clock's maximum when none is
// left. An age of exactly 500 ms is enough: nothing goes at 499. The released list is never
// cleared here, so the last comparison holds both blocks in the order they went.
TEST(FreeBlocksExpire, BlocksNobodyTookGoBackAfterTheirTime) {
    FreeBlocks blocks(512 * kMB, 500ms, kMB);
    std::vector<Range> released;
    blocks.Keep(kA, 4 * kMB, kT0, released);
    blocks.Keep(kB, 4 * kMB, kT0 + 300ms, released);
    EXPECT_EQ(blocks.Expire(kT0 + 499ms, released), kT0 + 500ms);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(blocks.Expire(kT0 + 500ms, released), kT0 + 800ms);
    EXPECT_EQ(released, (std::vector<Range>{{kA, 4 * kMB}}));
    EXPECT_EQ(blocks.Expire(kT0 + 800ms, released), FreeBlocks::Clock::time_point::max());
    EXPECT_EQ(released, (std::vector<Range>{{kA, 4 * kMB}, {kB, 4 * kMB}}));
    EXPECT_EQ(blocks.Bytes(), 0u);
}

TEST(FreeBlocksExpire, AMergedBlockCountsFromItsLastFreeAPieceLeftFromItsOwn) {
    FreeBlocks blocks(512 * kMB, 500ms, kMB);
    std::vector<Range> released;
    blocks.Keep(kA, 4 * kMB, kT0, released);
    blocks.Keep(kA + 4 * kMB, 4 * kMB, kT0 + 400ms, released);
    // The merged block takes the later time, 400 ms, and is due at 900. By the first free alone,
    // half of it would have gone at 500.
    EXPECT_EQ(blocks.Expire(kT0 + 600ms, released), kT0 + 900ms);
    EXPECT_TRUE(released.empty());
    // A request taken later does not make the rest younger.
    EXPECT_EQ(blocks.Take(2 * kMB, kHuge, kFront, released), kA);
    // Take is given no time, and the 6 MB left over keep the 400 ms of the block they were cut
    // from, so they go at 900 as one piece.
    EXPECT_EQ(blocks.Expire(kT0 + 900ms, released), FreeBlocks::Clock::time_point::max());
    EXPECT_EQ(released, (std::vector<Range>{{kA + 2 * kMB, 6 * kMB}}));
}

} // namespace
