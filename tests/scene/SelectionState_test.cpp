/*
 * Checks when the current and previous selections count as unchanged, and how the members of one
 * are copied to the other. The tests edit both sides of the shared selection through the support
 * helpers, then ask MultiSelEqual or IsSelectionUnchanged for the verdict. Single entities compare
 * by kind and handle, two multiple selections by their members in order. Because the tests share
 * this state, the fixtures clear both sides when a test ends.
 */
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionState.h"
#include "support/SelectionSetup.h"
#include "tests/scene/SelectionFixture.h"

#include <gtest/gtest.h>
#include <type_traits>

namespace {

class SelectionStateTest : public ::testing::Test {
protected:
    // The engine is closed before the groups are made, because closing it afterwards would take
    // them away too.
    void SetUp() override {
        QOR_engine_close();
        a = SquareGroupAt(0);
        b = SquareGroupAt(10);
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        EditTestPrevSelObjects([](MultipleSelection& set) { set.Reset(); });
    }
    // The sets are emptied and the selection cleared while the groups they may name still exist;
    // the engine closes last.
    void TearDown() override {
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        EditTestPrevSelObjects([](MultipleSelection& set) { set.Reset(); });
        SetTestSelection(EntityNone, 0);
        SetTestPrevSelection(EntityNone, 0);
        QOR_engine_close();
    }

    // Squares centred on x = 0 and x = 10, so the centre of a drawn box tells which group it
    // belongs to.
    int32_t a = 0;
    int32_t b = 0;
};

// Order counts: a, b against b, a is unequal, and refilling the previous set as a, b makes them
// equal. One extra track on one side, with the groups still matching, makes them unequal again.
TEST_F(SelectionStateTest, SetsCompareEqualOnlyWithTheSameMembersInTheSameOrder) {
    EXPECT_TRUE(MultiSelEqual()) << "two empty sets";
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
    EditTestPrevSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
    EditTestPrevSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    EXPECT_FALSE(MultiSelEqual());
    EditTestPrevSelObjects([&](MultipleSelection& set) { set.Reset(); });
    EditTestPrevSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    EditTestPrevSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
    EXPECT_TRUE(MultiSelEqual());
    EditTestPrevSelObjects([&](MultipleSelection& set) { set.AddTrackHandles(42); });
    EXPECT_FALSE(MultiSelEqual());
}

struct UnchangedCase {
    const char* name;
    int32_t kind, handle, prevKind, prevHandle;
    bool unchanged;
};

// No entity is created for these cases; handles such as 7 and 8 are only numbers to compare.
class IsSelectionUnchangedCases : public ::testing::TestWithParam<UnchangedCase> {
protected:
    void TearDown() override {
        SetTestSelection(EntityNone, 0);
        SetTestPrevSelection(EntityNone, 0);
    }
};

TEST_P(IsSelectionUnchangedCases, ComparesKindThenHandle) {
    const UnchangedCase& c = GetParam();
    // Each call changes one half of the pair and passes back the current value of the other, so
    // after two calls the pair is the case's own, whatever was selected before.
    SetTestSelection(c.kind, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), c.handle);
    SetTestPrevSelection(c.prevKind, Sel().PrevSelectedEntity());
    SetTestPrevSelection(Sel().PrevSelectedEntityType(), c.prevHandle);
    EXPECT_EQ(c.unchanged, IsSelectionUnchanged());
}

// GroupAfterMultipleOfIt has handle 7 on both sides, so only the kind can make it differ. The last
// argument names each test after its case, and gtest needs those names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsSelectionUnchangedCases,
    ::testing::Values(UnchangedCase{"SameCamera", EntityCamera, 7, EntityCamera, 7, true},
                      UnchangedCase{"OtherCamera", EntityCamera, 7, EntityCamera, 8, false},
                      UnchangedCase{"GroupAfterMultipleOfIt", EntityGroup, 7, EntityMultiple, 7, false},
                      UnchangedCase{"NothingTwice", EntityNone, 0, EntityNone, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The handles 1 and 2 differ throughout, so the final true can come only from the sets: two
// members against none is a change, and after the copy the members match.
TEST_F(SelectionStateTest, TwoMultipleSelectionsCompareByTheirMembers) {
    SetTestSelection(EntityMultiple, Sel().SelectedEntity());
    SetTestPrevSelection(EntityMultiple, Sel().PrevSelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 1); // not read for multiple selections
    SetTestPrevSelection(Sel().PrevSelectedEntityType(), 2);
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(5); });
    EXPECT_FALSE(IsSelectionUnchanged());
    CopyTestSelObjectsToPrev();
    EXPECT_TRUE(IsSelectionUnchanged());
}

// Group b is added first, so the copy must draw its boxes at 10 and then 0. The source is reset
// before drawing, which shows that the copy does not lean on the source's boxes.
TEST_F(SelectionStateTest, CopyKeepsOrderAndGivesTheCopyItsOwnBoxes) {
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(9); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddTrackHandles(10); });
    EditTestPrevSelObjects([&](MultipleSelection& set) { set.AddCamHandles(99); }); // emptied by the copy
    CopyTestSelObjectsToPrev();
    EXPECT_TRUE(MultiSelEqual());
    EXPECT_EQ(0, Sel().PrevSelObjects().NumOfCams());
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    EXPECT_EQ((std::vector<double>{10, 0}), DrawnBoxCentresX(Sel().PrevSelObjects()));
}

TEST_F(SelectionStateTest, CopyOntoItselfEmptiesTheSet) {
    MultipleSelection set;
    set.AddGrpHandles(a);
    set.AddCamHandles(5);
    CopyMultipleSelection(set, set);
    EXPECT_EQ(0, set.TotalEntities());
}

// Setting the selection to the members it holds already, as a record or tool may hand back what
// it read, keeps them: a copy of the set onto itself would empty it.
TEST_F(SelectionStateTest, TheSelectionsOwnMembersGivenBackAreKept) {
    MultipleSelection members;
    members.AddGrpHandles(a);
    members.AddCamHandles(5);
    Sel().Select(EntityMultiple, 0, &members);
    // The argument is the very set being selected, so Select has to keep its two members instead
    // of copying it onto itself.
    Sel().Select(EntityMultiple, 0, &Sel().SelObjects());
    EXPECT_EQ(2, Sel().SelObjects().TotalEntities());
    // Members count from 1, so this is the first group.
    EXPECT_EQ(a, Sel().SelObjects().GetGrp(1));
}

// The selection is read only: its kind and handles come by value and its sets as const, so what
// changes them goes through the selection's ways of selecting.
static_assert(!std::is_reference_v<decltype(Sel().SelectedEntityType())>);
static_assert(!std::is_reference_v<decltype(Sel().SelectedEntity())>);
static_assert(!std::is_reference_v<decltype(Sel().PrevSelectedEntityType())>);
static_assert(!std::is_reference_v<decltype(Sel().PrevSelectedEntity())>);
// These calls return references, and is_const_v is false for a reference type itself, so the
// reference is stripped before the constness is tested.
static_assert(std::is_const_v<std::remove_reference_t<decltype(Sel().SelObjects())>>);
static_assert(std::is_const_v<std::remove_reference_t<decltype(Sel().PrevSelObjects())>>);

} // namespace
