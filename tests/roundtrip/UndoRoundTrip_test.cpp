// The random undo round trip over fixed seeds: every command kind on the real main window, each
// one undone and redone at once, and the whole sequence undone and redone at the end, with no
// mismatch. The longer run, any seed and any length, is the undo_roundtrip program.
#include "tests/roundtrip/RoundTripSeeds.h"
#include "tests/roundtrip/UndoRoundTrip.h"

#include <gtest/gtest.h>
#include <map>

namespace {

class UndoRoundTripSeeds : public ::testing::TestWithParam<uint32_t> {};

TEST_P(UndoRoundTripSeeds, EveryCommandUndoesAndRedoesToTheSameWorld) {
    const std::vector<RoundTripStep> steps =
        UndoRoundTrip::RandomSteps(GetParam(), kRoundTripLength, KindsHeldBack());
    const RoundTripResult result = UndoRoundTrip::Run(steps);
    std::string log;
    for (const std::string& line : result.log)
        log += line + "\n";
    EXPECT_TRUE(result.passed) << result.failure << "\nsteps:\n"
                               << UndoRoundTrip::Describe(steps) << "\nlog:\n"
                               << log;
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoRoundTripSeeds, ::testing::ValuesIn(kRoundTripSeeds));

} // namespace
