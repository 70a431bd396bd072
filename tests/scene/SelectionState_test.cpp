#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "tests/scene/SelectionFixture.h"

#include <gtest/gtest.h>

namespace {

class SelectionStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        a = SquareGroupAt(0);
        b = SquareGroupAt(10);
        SelObjects = std::make_unique<MultipleSelection>();
        PrevSelObjects = std::make_unique<MultipleSelection>();
    }
    void TearDown() override {
        SelObjects.reset();
        PrevSelObjects.reset();
        SelectedEntityType = SelectedEntity = PrevSelectedEntityType = PrevSelectedEntity = 0;
        QOR_engine_close();
    }

    int32_t a = 0;
    int32_t b = 0;
};

TEST_F(SelectionStateTest, SetsCompareEqualOnlyWithTheSameMembersInTheSameOrder) {
    EXPECT_TRUE(MultiSelEqual()) << "two empty sets";
    SelObjects->AddGrpHandles(a);
    SelObjects->AddGrpHandles(b);
    PrevSelObjects->AddGrpHandles(b);
    PrevSelObjects->AddGrpHandles(a);
    EXPECT_FALSE(MultiSelEqual());
    PrevSelObjects->Reset();
    PrevSelObjects->AddGrpHandles(a);
    PrevSelObjects->AddGrpHandles(b);
    EXPECT_TRUE(MultiSelEqual());
    PrevSelObjects->AddTrackHandles(42);
    EXPECT_FALSE(MultiSelEqual());
}

struct UnchangedCase {
    const char* name;
    int32_t kind, handle, prevKind, prevHandle;
    bool unchanged;
};

class IsSelectionUnchangedCases : public ::testing::TestWithParam<UnchangedCase> {
protected:
    void TearDown() override {
        SelectedEntityType = SelectedEntity = PrevSelectedEntityType = PrevSelectedEntity = 0;
    }
};

TEST_P(IsSelectionUnchangedCases, ComparesKindThenHandle) {
    const UnchangedCase& c = GetParam();
    SelectedEntityType = c.kind;
    SelectedEntity = c.handle;
    PrevSelectedEntityType = c.prevKind;
    PrevSelectedEntity = c.prevHandle;
    EXPECT_EQ(c.unchanged, IsSelectionUnchanged());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsSelectionUnchangedCases,
    ::testing::Values(UnchangedCase{"SameCamera", EntityCamera, 7, EntityCamera, 7, true},
                      UnchangedCase{"OtherCamera", EntityCamera, 7, EntityCamera, 8, false},
                      UnchangedCase{"GroupAfterMultipleOfIt", EntityGroup, 7, EntityMultiple, 7, false},
                      UnchangedCase{"NothingTwice", EntityNone, 0, EntityNone, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionStateTest, TwoMultipleSelectionsCompareByTheirMembers) {
    SelectedEntityType = PrevSelectedEntityType = EntityMultiple;
    SelectedEntity = 1; // not read for multiple selections
    PrevSelectedEntity = 2;
    SelObjects->AddGrpHandles(a);
    SelObjects->AddCamHandles(5);
    EXPECT_FALSE(IsSelectionUnchanged());
    CopySelObjectsToPrev();
    EXPECT_TRUE(IsSelectionUnchanged());
}

TEST_F(SelectionStateTest, CopyKeepsOrderAndGivesTheCopyItsOwnBoxes) {
    SelObjects->AddGrpHandles(b);
    SelObjects->AddGrpHandles(a);
    SelObjects->AddLightHandles(9);
    SelObjects->AddTrackHandles(10);
    PrevSelObjects->AddCamHandles(99); // emptied by the copy
    CopySelObjectsToPrev();
    EXPECT_TRUE(MultiSelEqual());
    EXPECT_EQ(0, PrevSelObjects->NumOfCams());
    SelObjects->Reset();
    EXPECT_EQ((std::vector<double>{10, 0}), DrawnBoxCentresX(*PrevSelObjects));
}

TEST_F(SelectionStateTest, CopyOntoItselfEmptiesTheSet) {
    SelObjects->AddGrpHandles(a);
    SelObjects->AddCamHandles(5);
    CopyMultipleSelection(*SelObjects, *SelObjects);
    EXPECT_EQ(0, SelObjects->TotalEntities());
}

} // namespace
