// Point and polygon selection on a group of quads in the plane z = 0, through the test world's
// top-down projection; the engine's current camera decides which faces look at it.
#include "app/LocaleResources.h"
#include "scene/Document.h"
#include "scene/PolygonDelete.h"
#include "scene/SceneHub.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"
#include "selection/PointSelection.h"
#include "selection/PolygonSelection.h"
#include "support/SelectionSetup.h"
#include "tests/selection/SelectionTestWorld.h"
#include "undo/ActionSelectPts.h"
#include "undo/ActionUndoRedo.h"

#include <set>

namespace {

// A 2 × 2 quad with its lower-left corner at (x, y) in the plane z = 0; facing +z unless flipped.
int32_t Quad(int32_t group, double x, double y, bool flipped = false) {
    const int32_t pol = QOR_polygon_create();
    QOR_polygon_set_group(pol, group);
    double corners[4][2] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    if (flipped)
        std::swap(corners[1], corners[3]);
    for (const auto& c : corners) {
        const double rec[6] = {x + c[0], y + c[1], 0, 0, 0, 0};
        QOR_polygon_add_point(pol, rec);
    }
    return pol;
}

std::vector<int32_t> PointsOf(int32_t polygon) {
    std::vector<int32_t> points;
    for (int32_t q = QOR_polygon_get_first_point(polygon); q != 0; q = QOR_point_get_next_point(q))
        points.push_back(q);
    return points;
}

class SubObjectSelectionTest : public SelectionTestWorld {
protected:
    void SetUp() override {
        SelectionTestWorld::SetUp();
        SetAppLCID(409);
        group = QOR_group_create("edited");
        QOR_group_set_father_group(group, Doc().RootGroup);
        // Quads side by side at x 0..2 and 2..4 (pixels 100..120 and 120..140, y 80..100).
        left = Quad(group, 0, 0);
        right = Quad(group, 2, 0);
        SetTestSelection(1, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), group);
        EyeAt(10);
        UsePointMode();
    }
    void TearDown() override {
        SetWorkspaceEditModeSource(nullptr);
        ReleaseWeldedPts();
        SelectionTestWorld::TearDown();
    }
    // The engine's current camera on the z axis at height z.
    void EyeAt(double z) {
        const int32_t eye = QOR_camera_create("eye");
        QOR_camera_set_location(eye, 0, 0, z);
        QOR_engine_set_window_size(77, 200, 200);
        QOR_camera_set_current(eye, 77);
    }
    void UseMode(const QString& sub, bool ignoreBackFaced = false) {
        mode = GeometryEditMode(sub);
        mode.IgnoreBackFacedForPtSel = ignoreBackFaced;
        mode.IgnoreBackFacedForPolSel = ignoreBackFaced;
        SetWorkspaceEditModeSource([this] { return mode; });
    }
    void UsePointMode(bool ignoreBackFaced = false) { UseMode(gStr[6], ignoreBackFaced); }
    void UsePolygonMode(bool ignoreBackFaced = false) { UseMode(gStr[10], ignoreBackFaced); }
    std::shared_ptr<ActionUndoRedo> Newest() const { return UndoRedoStack()->Retrive(); }

    WorkspaceEditMode mode;
    int32_t group = 0;
    int32_t left = 0;
    int32_t right = 0;
};

struct WidenCase {
    const char* name;
    SelectionCorners corners;
    // Which corners of the left quad are caught: (0,0), (0,2), (2,2), (2,0) at pixels (100,100),
    // (100,80), (120,80), (120,100).
    std::set<int> caught;
};

class PointClickWidening : public SubObjectSelectionTest, public ::testing::WithParamInterface<WidenCase> {};

TEST_P(PointClickWidening, AClickIsAFivePixelBoxAndAStraightDragAFivePixelStrip) {
    const WidenCase& c = GetParam();
    SelectMultiplePoints(c.corners);
    std::set<int> caught;
    const std::vector<int32_t> corners = PointsOf(left);
    for (const int32_t q : Listed(Sel().SelPtsArray(), Sel().NumOfSelPts()))
        for (int k = 0; k < 4; ++k)
            if (corners[static_cast<size_t>(k)] == q)
                caught.insert(k);
    EXPECT_EQ(c.caught, caught);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, PointClickWidening,
    ::testing::Values(WidenCase{"ClickTwoPixelsAway", {102, 98, 102, 98}, {0}},
                      WidenCase{"ClickThreePixelsAway", {103, 100, 103, 100}, {}},
                      WidenCase{"VerticalDragWidenedInXOnly", {98, 79, 98, 101}, {0, 1}},
                      WidenCase{"VerticalDragNotWidenedInY", {100, 81, 100, 99}, {}},
                      WidenCase{"HorizontalDragWidenedInYOnly", {99, 102, 121, 102}, {0, 3}},
                      WidenCase{"OneApartIsARectangle", {99, 99, 100, 100}, {0}}),
    [](const ::testing::TestParamInfo<WidenCase>& info) { return std::string(info.param.name); });

TEST_F(SubObjectSelectionTest, FreshPointsFollowTheGroupsOrderAddsAppendAndRemovalsKeepTheRest) {
    // Both quads: every point in the group's order, shared positions as separate handles.
    SelectMultiplePoints({95, 75, 145, 105});
    std::vector<int32_t> all = PointsOf(left);
    for (int32_t q : PointsOf(right))
        all.push_back(q);
    EXPECT_EQ(all, Listed(Sel().SelPtsArray(), Sel().NumOfSelPts()));
    EXPECT_EQ(2, Sel().NumOfSelPtsPols());

    // Shift over the shared edge x = 2 removes the two handles of each quad there.
    AsyncKeyState::Instance().Press(vkShift);
    SelectMultiplePoints({118, 75, 122, 105});
    const std::vector<int32_t> l = PointsOf(left), r = PointsOf(right);
    EXPECT_EQ((std::vector<int32_t>{l[0], l[1], r[2], r[3]}),
              Listed(Sel().SelPtsArray(), Sel().NumOfSelPts()));
    // Ctrl adds them back at the end, in the group's order.
    AsyncKeyState::Instance().Clear();
    AsyncKeyState::Instance().Press(vkControl);
    SelectMultiplePoints({118, 75, 122, 105});
    EXPECT_EQ((std::vector<int32_t>{l[0], l[1], r[2], r[3], l[2], l[3], r[0], r[1]}),
              Listed(Sel().SelPtsArray(), Sel().NumOfSelPts()));
}

TEST_F(SubObjectSelectionTest, CtrlAndShiftThatChangeNothingStillRecordAnEntry) {
    SelectMultiplePoints({95, 75, 105, 85});
    ASSERT_EQ(1, Sel().NumOfSelPts());
    auto before = Newest();
    ASSERT_TRUE(before);
    EXPECT_EQ(ActionCode::SelectPts, before->ActionType);
    AsyncKeyState::Instance().Press(vkControl);
    SelectMultiplePoints({95, 75, 105, 85});
    EXPECT_EQ(1, Sel().NumOfSelPts());
    EXPECT_NE(before, Newest());
    before = Newest();
    AsyncKeyState::Instance().Clear();
    AsyncKeyState::Instance().Press(vkShift);
    SelectMultiplePoints({135, 95, 145, 105});
    EXPECT_EQ(1, Sel().NumOfSelPts());
    EXPECT_NE(before, Newest());
    EXPECT_EQ(ActionCode::SelectPts, Newest()->ActionType);

    UsePolygonMode();
    before = Newest();
    SelectMultiplePols({135, 95, 145, 105});
    EXPECT_EQ(ActionCode::SelectPols, Newest()->ActionType);
    AsyncKeyState::Instance().Clear();
    before = Newest();
    AsyncKeyState::Instance().Press(vkControl);
    SelectMultiplePols({135, 95, 145, 105});
    EXPECT_NE(before, Newest());
    EXPECT_EQ(1, Sel().NumOfSelPols());
}

TEST_F(SubObjectSelectionTest, NothingIsSelectedOrRecordedOutsideItsModeOrWithoutAGroup) {
    const auto before = Newest();
    UsePolygonMode();
    SelectMultiplePoints({95, 75, 145, 105});
    SetTestSelection(6, Sel().SelectedEntity());
    UsePointMode();
    SelectMultiplePoints({95, 75, 145, 105});
    SelectMultiplePols({95, 75, 145, 105});
    EXPECT_EQ(before, Newest());
    EXPECT_EQ(0, Sel().NumOfSelPts());
}

TEST_F(SubObjectSelectionTest, BackFacedPolygonsAreFilteredButASharedPointOfAFrontFaceIsSelected) {
    // A flipped quad over the left one: its points sit on the left quad's.
    const int32_t back = Quad(group, 0, 0, true);
    UsePointMode(true);
    SelectMultiplePoints({95, 95, 105, 105});
    EXPECT_EQ((std::vector<int32_t>{PointsOf(left)[0]}), Listed(Sel().SelPtsArray(), Sel().NumOfSelPts()));
    UsePointMode(false);
    SelectMultiplePoints({95, 95, 105, 105});
    EXPECT_EQ(2, Sel().NumOfSelPts());

    // From below the flipped quad faces the eye and the others do not.
    EyeAt(-10);
    UsePolygonMode(true);
    SelectMultiplePols({95, 75, 145, 105});
    EXPECT_EQ((std::vector<int32_t>{back}), Listed(Sel().SelPolsArray(), Sel().NumOfSelPols()));
    UsePolygonMode(false);
    SelectMultiplePols({95, 75, 145, 105});
    EXPECT_EQ((std::vector<int32_t>{left, right, back}), Listed(Sel().SelPolsArray(), Sel().NumOfSelPols()));
}

TEST_F(SubObjectSelectionTest, PolygonsSharingAnEdgeGiveEachWeldedEntryOnceAndAnEmptySelectionNone) {
    BuildGroupWeldedPoints(group);
    UsePolygonMode();
    // Any vertex inside catches a polygon: the shared edge catches both.
    SelectMultiplePols({118, 75, 122, 105});
    EXPECT_EQ(2, Sel().NumOfSelPols());
    EXPECT_EQ(6, Sel().NumOfSelPolsRelatedPts());
    std::set<int32_t> entries;
    for (int32_t i = 1; i <= Sel().NumOfSelPolsRelatedPts(); ++i)
        entries.insert(Sel().SelPolsRelatedPtsArray()[static_cast<std::size_t>(i)]);
    EXPECT_EQ(6u, entries.size());
    EXPECT_DOUBLE_EQ(2, Sel().SelPolsAvgCenter()[0]);

    // A rectangle over nothing empties the polygons and their welded list; the centre stays.
    SelectMultiplePols({0, 0, 10, 10});
    EXPECT_EQ(0, Sel().NumOfSelPols());
    EXPECT_EQ(0, Sel().NumOfSelPolsRelatedPts());
    EXPECT_DOUBLE_EQ(2, Sel().SelPolsAvgCenter()[0]);
}

TEST_F(SubObjectSelectionTest, PointDeleteTakesOutExactlyThePolygonsUsingThePointsAndKeepsTheGroup) {
    const int32_t far = Quad(group, 6, 0);
    // A point of the right quad first, then Ctrl adds one of the left quad: the list runs against
    // the group's order.
    SelectMultiplePoints({135, 95, 145, 105});
    AsyncKeyState::Instance().Press(vkControl);
    SelectMultiplePoints({95, 95, 105, 105});
    AsyncKeyState::Instance().Clear();
    ASSERT_EQ(2, Sel().NumOfSelPts());
    Sel().SetSelectedPolygons(std::vector<int32_t>{far});
    cmdEditPtDelete_Click();
    EXPECT_EQ(ActionCode::DeleteGrpPols, Newest()->ActionType);
    EXPECT_EQ(0, QOR_polygon_get_group(left));
    EXPECT_EQ(0, QOR_polygon_get_group(right));
    EXPECT_EQ(group, QOR_polygon_get_group(far));
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(group));
    EXPECT_EQ(0, Sel().NumOfSelPts());
    EXPECT_EQ(0, Sel().NumOfSelPtsPols());
    EXPECT_EQ(0, Sel().NumOfSelPols());
    EXPECT_TRUE(host.Called("repaint all"));

    // Nothing selected: nothing deleted, nothing recorded.
    const auto entry = Newest();
    cmdEditPtDelete_Click();
    EXPECT_EQ(entry, Newest());
}

// The status bar's counts follow the polygons a point delete takes out: told once, as polygons
// removed.
TEST_F(SubObjectSelectionTest, PointDeleteTellsThePolygonCounts) {
    int told = 0;
    Connection counts =
        GetSceneHub().EntitiesRemoved.Connect([&](int32_t kind, std::span<const int32_t> polygons) {
            if (kind == EntityPolygon && !polygons.empty())
                ++told;
        });
    SelectMultiplePoints({95, 95, 105, 105});
    told = 0;
    cmdEditPtDelete_Click();
    EXPECT_EQ(1, told);
}

TEST_F(SubObjectSelectionTest, PointDeleteUsesThePointsSelectedNowNotAStaleList) {
    SelectMultiplePoints({95, 95, 105, 105});
    ASSERT_EQ(1, Sel().NumOfSelPtsPols());
    // Other points selected: the polygons of the points go with them.
    Sel().SetSelectedPoints(std::vector<int32_t>{PointsOf(right)[3]});
    cmdEditPtDelete_Click();
    EXPECT_EQ(group, QOR_polygon_get_group(left));
    EXPECT_EQ(0, QOR_polygon_get_group(right));
}

TEST_F(SubObjectSelectionTest, FakeDeleteAndUndeleteMoveThePolygonsOutOfTheWorldAndBack) {
    SelectionArray list("polygons", 10);
    list[1] = left;
    list[2] = right;
    FakeDeletePols(Doc(), list, 2);
    EXPECT_EQ(0, QOR_polygon_get_group(left));
    EXPECT_EQ(1, QOR_polygon_is_disabled(right));
    UnDeletePols(Doc(), list, 2, group);
    EXPECT_EQ(group, QOR_polygon_get_group(left));
    EXPECT_EQ(0, QOR_polygon_is_disabled(right));
    DeletePolsPermanently(list, 1);
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(group));
}

TEST_F(SubObjectSelectionTest, ThePointCentreIsTheMeanAndStaysWhileNothingIsSelected) {
    // The left quad's four points and the right quad's two on the shared edge.
    SelectMultiplePoints({95, 75, 125, 105});
    ASSERT_EQ(6, Sel().NumOfSelPts());
    EXPECT_DOUBLE_EQ(8.0 / 6, Sel().SelPtsAvgCenter()[0]);
    EXPECT_DOUBLE_EQ(1, Sel().SelPtsAvgCenter()[1]);
    SelectMultiplePoints({0, 0, 10, 10});
    EXPECT_EQ(0, Sel().NumOfSelPts());
    EXPECT_DOUBLE_EQ(8.0 / 6, Sel().SelPtsAvgCenter()[0]);
}

} // namespace
