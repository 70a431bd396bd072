#include "scene/EntityType.h"
#include "scene/Document.h"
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
        Doc().SelObjects = std::make_unique<MultipleSelection>();
        Doc().PrevSelObjects = std::make_unique<MultipleSelection>();
    }
    void TearDown() override {
        Doc().SelObjects.reset();
        Doc().PrevSelObjects.reset();
        Doc().SelectedEntityType = Doc().SelectedEntity = Doc().PrevSelectedEntityType = Doc().PrevSelectedEntity = 0;
        QOR_engine_close();
    }

    int32_t a = 0;
    int32_t b = 0;
};

TEST_F(SelectionStateTest, SetsCompareEqualOnlyWithTheSameMembersInTheSameOrder) {
    EXPECT_TRUE(MultiSelEqual()) << "two empty sets";
    Doc().SelObjects->AddGrpHandles(a);
    Doc().SelObjects->AddGrpHandles(b);
    Doc().PrevSelObjects->AddGrpHandles(b);
    Doc().PrevSelObjects->AddGrpHandles(a);
    EXPECT_FALSE(MultiSelEqual());
    Doc().PrevSelObjects->Reset();
    Doc().PrevSelObjects->AddGrpHandles(a);
    Doc().PrevSelObjects->AddGrpHandles(b);
    EXPECT_TRUE(MultiSelEqual());
    Doc().PrevSelObjects->AddTrackHandles(42);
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
        Doc().SelectedEntityType = Doc().SelectedEntity = Doc().PrevSelectedEntityType = Doc().PrevSelectedEntity = 0;
    }
};

TEST_P(IsSelectionUnchangedCases, ComparesKindThenHandle) {
    const UnchangedCase& c = GetParam();
    Doc().SelectedEntityType = c.kind;
    Doc().SelectedEntity = c.handle;
    Doc().PrevSelectedEntityType = c.prevKind;
    Doc().PrevSelectedEntity = c.prevHandle;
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
    Doc().SelectedEntityType = Doc().PrevSelectedEntityType = EntityMultiple;
    Doc().SelectedEntity = 1; // not read for multiple selections
    Doc().PrevSelectedEntity = 2;
    Doc().SelObjects->AddGrpHandles(a);
    Doc().SelObjects->AddCamHandles(5);
    EXPECT_FALSE(IsSelectionUnchanged());
    CopySelObjectsToPrev();
    EXPECT_TRUE(IsSelectionUnchanged());
}

TEST_F(SelectionStateTest, CopyKeepsOrderAndGivesTheCopyItsOwnBoxes) {
    Doc().SelObjects->AddGrpHandles(b);
    Doc().SelObjects->AddGrpHandles(a);
    Doc().SelObjects->AddLightHandles(9);
    Doc().SelObjects->AddTrackHandles(10);
    Doc().PrevSelObjects->AddCamHandles(99); // emptied by the copy
    CopySelObjectsToPrev();
    EXPECT_TRUE(MultiSelEqual());
    EXPECT_EQ(0, Doc().PrevSelObjects->NumOfCams());
    Doc().SelObjects->Reset();
    EXPECT_EQ((std::vector<double>{10, 0}), DrawnBoxCentresX(*Doc().PrevSelObjects));
}

TEST_F(SelectionStateTest, CopyOntoItselfEmptiesTheSet) {
    Doc().SelObjects->AddGrpHandles(a);
    Doc().SelObjects->AddCamHandles(5);
    CopyMultipleSelection(*Doc().SelObjects, *Doc().SelObjects);
    EXPECT_EQ(0, Doc().SelObjects->TotalEntities());
}

} // namespace
