/*
 * Checks a set of selected scene members: which handles it holds per kind, how its counts and
 * one-based reads behave, and which boxes and wires it draws. The fixture makes three square
 * groups centred at x = 0, 10 and 20, so the list of drawn box centres tells which groups own the
 * boxes and in what order. Most tests change the set and then compare that list with the handles
 * still held, because groups and boxes must stay in step. The engine is shared by all tests, so it
 * is closed before and after each one.
 */
#include "math/AppError.h"
#include "scene/MultipleSelection.h"
#include "scene/Wireframe.h"
#include "tests/scene/SelectionFixture.h"

#include <gtest/gtest.h>

namespace {

using Centres = std::vector<double>;

class MultipleSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        for (int i = 0; i < 3; ++i)
            g[i] = SquareGroupAt(10.0 * i);
    }
    void TearDown() override { QOR_engine_close(); }

    std::vector<int32_t> Groups() const {
        std::vector<int32_t> out;
        // Indexes run from 1 up to and including the count; index 0 reads as 0 and is not the
        // first group.
        for (int32_t i = 1; i <= set.NumOfGrps(); ++i)
            out.push_back(set.GetGrp(i));
        return out;
    }

    int32_t g[3] = {};
    MultipleSelection set;
};

TEST_F(MultipleSelectionTest, AddingAMemberTwiceKeepsOneEntryAndOneBox) {
    set.AddGrpHandles(g[0]);
    set.AddGrpHandles(g[0]);
    set.AddCamHandles(7);
    set.AddCamHandles(7);
    EXPECT_EQ(1, set.NumOfGrps());
    EXPECT_EQ(1, set.NumOfCams());
    EXPECT_EQ(2, set.TotalEntities());
    EXPECT_EQ(Centres{0}, DrawnBoxCentresX(set));
}

TEST_F(MultipleSelectionTest, CountsFollowEveryKindAndTheTotalSumsThem) {
    set.AddGrpHandles(g[0]);
    set.AddCamHandles(101);
    set.AddCamHandles(102);
    set.AddLightHandles(201);
    set.AddTrackHandles(301);
    EXPECT_EQ(5, set.TotalEntities());
    set.RemoveCam(101);
    set.RemoveLight(999); // absent: nothing changes
    set.RemoveTrack(301);
    EXPECT_EQ(1, set.NumOfGrps());
    EXPECT_EQ(1, set.NumOfCams());
    EXPECT_EQ(102, set.GetCam(1));
    EXPECT_EQ(1, set.NumOfLights());
    EXPECT_EQ(0, set.NumOfTracks());
    EXPECT_EQ(3, set.TotalEntities());
}

TEST_F(MultipleSelectionTest, RemovingAGroupInTheMiddleKeepsOrderAndBoxesInStep) {
    for (const int32_t group : g)
        set.AddGrpHandles(group);
    set.RemoveGrp(g[1]);
    EXPECT_EQ((std::vector<int32_t>{g[0], g[2]}), Groups());
    EXPECT_EQ((Centres{0, 20}), DrawnBoxCentresX(set));
}

TEST_F(MultipleSelectionTest, BoxesStayInStepWhenTheRemovedGroupNoLongerExists) {
    for (const int32_t group : g)
        set.AddGrpHandles(group);
    // The engine loses the group before the set does, so the removal cannot read the group back to
    // find its box. The centres left, 10 and 20, show that the box at 0 went.
    QOR_group_delete_members(g[0]);
    set.RemoveGrp(g[0]);
    EXPECT_EQ((std::vector<int32_t>{g[1], g[2]}), Groups());
    EXPECT_EQ((Centres{10, 20}), DrawnBoxCentresX(set));
}

TEST_F(MultipleSelectionTest, RemovingAnotherKindNeverTakesAGroupsBox) {
    set.AddGrpHandles(g[0]);
    set.AddGrpHandles(g[1]);
    // The same number now stands in the group list and the light list; a removal that looked for a
    // box by handle alone would take the one at x = 0.
    set.AddLightHandles(g[0]); // a group handle in another kind's list
    set.RemoveLight(g[0]);
    EXPECT_EQ(0, set.NumOfLights());
    EXPECT_EQ((Centres{0, 10}), DrawnBoxCentresX(set));
}

TEST_F(MultipleSelectionTest, IndexZeroReadsZeroAndIndexesPastTheCountFail) {
    set.AddGrpHandles(g[0]);
    set.RemoveGrp(g[0]);
    EXPECT_EQ(0, set.GetGrp(0));
    // All four lists are empty here, the group list after an add and a removal, so index 1 is
    // already one past the count.
    for (const auto& get : {&MultipleSelection::GetGrp, &MultipleSelection::GetCam,
                            &MultipleSelection::GetLight, &MultipleSelection::GetTrack}) {
        try {
            (set.*get)(1);
            ADD_FAILURE() << "no error for index 1 of an empty list";
        } catch (const AppError& e) {
            EXPECT_EQ(errSubscriptOutOfRange, e.Number());
        }
        EXPECT_THROW((set.*get)(-1), AppError);
    }
}

TEST_F(MultipleSelectionTest, ResetEmptiesEverythingAndDrawsNothing) {
    set.AddGrpHandles(g[0]);
    set.AddCamHandles(5);
    set.AddTrackHandles(6);
    set.Reset();
    EXPECT_EQ(0, set.TotalEntities());
    EXPECT_EQ(0, set.NumOfGrps());
    EXPECT_TRUE(DrawnBoxCentresX(set).empty());
    OverlayRecorder rec;
    OverlayWireframe = std::make_unique<Wireframe>();
    set.DrawGrpsWires(0);
    OverlayWireframe.reset();
    EXPECT_TRUE(rec.edges.empty());
}

TEST_F(MultipleSelectionTest, BoxesKeepTheirCapturedPlaceUntilInitialisedAgain) {
    set.AddGrpHandles(g[0]);
    set.AddGrpHandles(g[1]);
    const double step[3] = {5, 0, 0};
    // The group goes from x = 10 to 15, yet its box is still drawn at 10 until the boxes are
    // captured anew.
    QOR_group_move(g[1], step, 0);
    EXPECT_EQ((Centres{0, 10}), DrawnBoxCentresX(set));
    set.InitializeBndBoxes();
    EXPECT_EQ((Centres{0, 15}), DrawnBoxCentresX(set));
}

TEST_F(MultipleSelectionTest, WiresAreDrawnForEveryGroupInOrder) {
    const int32_t camera = QOR_camera_create("eye");
    const double eye[3] = {0, 0, 10};
    QOR_camera_set_location1(camera, eye);
    QOR_camera_set_current(camera, 0);
    // Added against the order of creation: edges 0 to 3 belong to the square at x = 20 and edges 4
    // to 7 to the one at 0. A corner lies 1 away from its square's centre, hence the tolerance of
    // 1 below.
    set.AddGrpHandles(g[2]);
    set.AddGrpHandles(g[0]);
    OverlayRecorder rec;
    OverlayWireframe = std::make_unique<Wireframe>();
    set.DrawGrpsWires(0);
    OverlayWireframe.reset();
    ASSERT_EQ(8u, rec.edges.size()) << "four edges per square, both facing the camera";
    EXPECT_NEAR(20, rec.edges[0].first[0], 1.0 + 1e-9);
    EXPECT_NEAR(0, rec.edges[4].first[0], 1.0 + 1e-9);
}

} // namespace
