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

// Sequences the long run once failed on, shrunk: a track's or a light's frame taken away while it
// stayed selected (a click on the camera tab, a view's click on the selected light), which the
// Undo of a later command then brought up.
TEST(UndoRoundTripReplays, TheFramesUpAfterAnUndoAreThoseUpBeforeTheCommand) {
    const std::vector<std::vector<RoundTripStep>> replays = {{{"tree click", 1846279467u},
                                                              {"animation", 3830619182u},
                                                              {"edit mode", 334117666u},
                                                              {"hide", 132599444u}},
                                                             {{"circular track", 588291966u},
                                                              {"texture files", 1929418514u},
                                                              {"edit mode", 2609014246u},
                                                              {"primitive", 4149821084u}},
                                                             {{"planar map", 1029640349u},
                                                              {"delete", 847276168u},
                                                              {"create entity", 508592395u},
                                                              {"rectangle select", 1178687571u},
                                                              {"circular track", 1676736969u}}};
    for (const std::vector<RoundTripStep>& steps : replays) {
        const RoundTripResult result = UndoRoundTrip::Run(steps);
        EXPECT_TRUE(result.passed) << result.failure << "\nsteps:\n" << UndoRoundTrip::Describe(steps);
    }
}

// A sequence the long run once failed on, shrunk: the second Detach empties the group the first
// made, a group of the same name; turning the full one and turning it back leaves its axes a
// rounding error off, which must not tell the two apart.
TEST(UndoRoundTripReplays, GroupsEqualButForRoundingErrorsCompareEqual) {
    const std::vector<RoundTripStep> steps = {{"cut", 4275858364u},
                                              {"delete", 99809971u},
                                              {"detach", 4033057997u},
                                              {"detach", 1478103797u},
                                              {"numeric transform", 3513449811u}};
    const RoundTripResult result = UndoRoundTrip::Run(steps);
    EXPECT_TRUE(result.passed) << result.failure << "\nsteps:\n" << UndoRoundTrip::Describe(steps);
}

// A sequence the long run once failed on, shrunk: a background renamed, then deleted with its
// picture by the textures panel, which cannot be undone; the Undo of the rename passes over it.
TEST(UndoRoundTripReplays, EntriesNamingWhatATextureDeleteTookAwayPassOverIt) {
    const std::vector<RoundTripStep> steps = {{"rename", 4274903158u},
                                              {"plug-in action", 540114396u},
                                              {"rename", 1271065263u},
                                              {"texture files", 1884361696u}};
    const RoundTripResult result = UndoRoundTrip::Run(steps);
    EXPECT_TRUE(result.passed) << result.failure << "\nsteps:\n" << UndoRoundTrip::Describe(steps);
}

// Sequences the long run once failed on, shrunk: Hide Unselected hides one of two groups of the
// same name that Ungroup leaves side by side; a replacement of it, undone, gave it back shown.
TEST(UndoRoundTripReplays, AHiddenGroupAReplacementTookOutComesBackHidden) {
    for (const char* kind : {"displace", "bend"}) {
        const std::vector<RoundTripStep> steps = {{"smoothing", 1728475168u},
                                                  {"hide", 2358115261u},
                                                  {"align", 3526278387u},
                                                  {"ungroup", 818231052u},
                                                  {kind, 1481051953u}};
        const RoundTripResult result = UndoRoundTrip::Run(steps);
        EXPECT_TRUE(result.passed) << result.failure << "\nsteps:\n" << UndoRoundTrip::Describe(steps);
    }
}

// A sequence the long run once failed on, shrunk: the same two groups, the hidden one deleted;
// its Undo shows it, which the comparison allows, and it must not move it among its namesakes.
TEST(UndoRoundTripReplays, AGroupAnUndeleteShowsComparesInItsPlaceAmongItsNamesakes) {
    const std::vector<RoundTripStep> steps = {{"smoothing", 1728475168u}, {"hide", 2358115261u},
                                              {"align", 3526278387u},     {"ungroup", 818231052u},
                                              {"tree click", 2u},         {"delete", 1u}};
    const RoundTripResult result = UndoRoundTrip::Run(steps);
    EXPECT_TRUE(result.passed) << result.failure << "\nsteps:\n" << UndoRoundTrip::Describe(steps);
}

} // namespace
