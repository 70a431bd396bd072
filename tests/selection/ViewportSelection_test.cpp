// Object selection as a user makes it: real mouse drags and clicks on the main window's
// viewports over the fixture's cube.
#include "panels/KeyedTree.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneTreeNodes.h"
#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"
#include "tests/viewport/ViewportWorldFixture.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidgetItem>

namespace {

class ViewportSelectionTest : public ViewportWorldFixture {
protected:
    // Selections count as changes; closing must not ask about saving them.
    void TearDown() override {
        // Has to happen before the fixture's own TearDown; a test that ended without a stack has
        // nothing to mark.
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        ViewportWorldFixture::TearDown();
    }
    // Where a world point appears in viewport view.
    QPoint PixelOf(int view, const Vector3D& p) {
        // The engine projects through its current camera, so the view's own camera is made current
        // for the view's window first. Otherwise the pixel would belong to whichever view was
        // current last.
        QOR_camera_set_current(Cam(view).lngSceneCamera, View(view)->WindowHandle());
        int32_t xy[2] = {};
        EXPECT_EQ(0, QOR_engine_3D_point_to_2D(p.data(), xy));
        return {xy[0], xy[1]};
    }
    // Press and release on the same pixel with no move between them, so the drag has no extent.
    void Click(int view, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        Press(view, at, button);
        Release(view, at, button);
    }
    // Pixels of exactly that colour on row y from x0 to x1 of a picture.
    static int CountOnRow(const QImage& picture, int y, int x0, int x1, const QColor& colour) {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += picture.pixelColor(x, y) == colour ? 1 : 0;
        return n;
    }
    // The QImage built from bits only wraps the engine's memory; copy() gives the caller a picture
    // of its own that stays valid when the engine draws again.
    QImage EnginePicture(int view) {
        const uint8_t* bits = nullptr;
        int32_t w = 0, h = 0, stride = 0;
        QOR_engine_get_window_image(View(view)->WindowHandle(), &bits, &w, &h, &stride);
        return QImage(bits, w, h, stride, QImage::Format_RGB32).copy();
    }
    std::shared_ptr<ActionUndoRedo> Newest() const { return UndoRedoStack()->Retrive(); }
};

TEST_F(ViewportSelectionTest, TheBandFollowsTheKeysHeldAtEachMoveAndStaysOffTheEnginePicture) {
    struct Step {
        std::vector<int32_t> keys;
        QColor colour;
    };
    // With both keys held the band is green as with Ctrl alone, so Ctrl takes precedence over
    // Shift.
    const Step steps[] = {{{}, QColor(255, 255, 0)},
                          {{vkControl}, QColor(0, 255, 0)},
                          {{vkShift}, QColor(255, 0, 0)},
                          {{vkShift, vkControl}, QColor(0, 255, 0)}};
    const QPoint from(30, 40);
    Press(0, from);
    int k = 0;
    for (const Step& step : steps) {
        // Cleared at each step, since Press adds up and the keys of the step before would
        // otherwise still count.
        AsyncKeyState::Instance().Clear();
        for (int32_t key : step.keys)
            AsyncKeyState::Instance().Press(key);
        // The target moves one pixel per step, 150 to 153, so that each step is a real move and
        // the band is drawn anew with the current keys.
        const QPoint to(150 + k, 120);
        MoveTo(0, to);
        const QImage shown = View(0)->grab().toImage();
        // Dash-dot: most of the top and the left edge carry the colour.
        EXPECT_GT(CountOnRow(shown, from.y(), from.x(), to.x() - 1, step.colour), 40) << k;
        // The band belongs to the widget's picture alone; the image the engine rendered must not
        // contain it.
        EXPECT_EQ(0, CountOnRow(EnginePicture(0), from.y(), from.x(), to.x() - 1, step.colour)) << k;
        ++k;
    }
    AsyncKeyState::Instance().Clear();
    // k is 4 after the loop, so this is x = 153, the point of the last move.
    Release(0, QPoint(150 + k - 1, 120));
    // Green is the colour of the last step, so this is the band that would remain if the release
    // did not remove it.
    EXPECT_EQ(0, CountOnRow(View(0)->grab().toImage(), from.y(), from.x(), 140, QColor(0, 255, 0)));
}

TEST_F(ViewportSelectionTest, DraggingWithTheRightButtonDrawsNoBandButSelects) {
    Press(0, QPoint(5, 5), Qt::RightButton);
    MoveTo(0, QPoint(View(0)->width() - 5, View(0)->height() - 5));
    const QImage shown = View(0)->grab().toImage();
    // No key is held, so a band would be yellow and its top edge would lie on row 5, where the
    // drag began.
    EXPECT_EQ(0, CountOnRow(shown, 5, 5, 100, QColor(255, 255, 0)));
    QTest::mouseRelease(View(0), Qt::RightButton, Qt::NoModifier,
                        QPoint(View(0)->width() - 5, View(0)->height() - 5));
    // The release went straight through QTest and not through the fixture's Release, so the
    // fixture's note of the held button is reset by hand.
    held = {};
    // Close the group's pop-up menu the release opened.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(world->cube, Sel().SelectedEntity());
}

TEST_F(ViewportSelectionTest, AClickSelectsTheGroupDrawsItsBoxCountsItsPolygonsAndRecordsTheChange) {
    // Taken before the click, to be compared with the picture that has the selection box in it.
    const QImage before = View(0)->grab().toImage();
    Click(0, PixelOf(0, {0, 0, 1}));
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(world->cube, Sel().SelectedEntity());
    EXPECT_EQ(QStringLiteral("6"), form->StatusPanel(2)->text());
    ASSERT_TRUE(Newest());
    EXPECT_EQ(ActionCode::SelectObj, Newest()->ActionType);
    // The selection's white box now runs around the cube.
    const QImage after = View(0)->grab().toImage();
    // The box passes through the projected corner (1, 1, 1). The 5 × 5 pixels around it are
    // searched because the line need not fall on exactly that pixel.
    const QPoint corner = PixelOf(0, {1, 1, 1});
    int white = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            white += after.pixelColor(corner + QPoint(dx, dy)) == QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(white, 0);
    EXPECT_NE(before, after);

    // Ctrl on the selected group changes nothing and records nothing.
    const auto entry = Newest();
    // Adding the only member again must leave kind 1; it must not turn into a multiple selection
    // of one.
    AsyncKeyState::Instance().Press(vkControl);
    Click(0, PixelOf(0, {0, 0, 1}));
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(entry, Newest());
    // Shift on the only member empties the selection, which is a change.
    AsyncKeyState::Instance().Clear();
    AsyncKeyState::Instance().Press(vkShift);
    Click(0, PixelOf(0, {0, 0, 1}));
    EXPECT_EQ(0, Sel().SelectedEntityType());
    EXPECT_NE(entry, Newest());
    // A click on empty space replaces the selection with nothing; no change, no entry.
    AsyncKeyState::Instance().Clear();
    const auto emptied = Newest();
    Click(0, QPoint(3, View(0)->height() - 3));
    EXPECT_EQ(0, Sel().SelectedEntityType());
    EXPECT_EQ(emptied, Newest());
}

// The scene trees mark exactly what the views select: a click on empty space leaves no mark and
// no selected node on what was selected; a multiple selection, having no node, marks none and
// takes the mark off the group selected before.
TEST_F(ViewportSelectionTest, TheTreesMarkExactlyWhatTheViewsSelect) {
    // A second group beside the cube, a unit square at x 3 to 4 in the plane z = 1, so that two
    // groups can be clicked separately.
    const int32_t twin = QOR_group_create("twin");
    QOR_group_set_father_group(twin, world->parent);
    const int32_t square = QOR_polygon_create();
    QOR_polygon_set_group(square, twin);
    // The corners run in the same order as the unflipped quads of the sub-object tests, which face
    // +z; reversing them would turn the square round.
    for (const auto& c :
         {std::pair{3.0, 0.0}, std::pair{3.0, 1.0}, std::pair{4.0, 1.0}, std::pair{4.0, 0.0}}) {
        const double rec[6] = {c.first, c.second, 1, 0, 0, 0};
        QOR_polygon_add_point(square, rec);
    }
    const Vector3D at{0, 0, -20};
    const int32_t light = QOR_light_create("lamp", at.data());
    QOR_light_set_save_flag(light, 1);
    // The trees are filled only after the twin and the lamp exist, because marked looks up their
    // nodes and uses them at once.
    Doc().TreeNodes().PopulateGroups();
    Doc().TreeNodes().PopulateLights();
    UpdateCameras();
    KeyedTree& groups = *trwGroupView::Instance();
    KeyedTree& lights = *trwLight::Instance();
    // Either sign counts as a mark, bold type or being the current node, so a false result means
    // that both are gone.
    const auto marked = [](const KeyedTree& tree, int32_t kind, int32_t handle) {
        const QTreeWidgetItem* node = tree.Node(TreeNodeKey(kind, handle));
        return node->font(0).bold() || tree.currentItem() == node;
    };
    const QPoint empty(3, View(0)->height() - 3);
    const QPoint twinAt = PixelOf(0, {3.5, 0.5, 1});
    // A pixel outside the widget would make the later clicks on the twin meaningless, so the test
    // stops here.
    ASSERT_TRUE(View(0)->rect().contains(twinAt));

    Click(0, PixelOf(0, {0, 0, 1}));
    ASSERT_EQ(world->cube, Sel().SelectedEntity());
    EXPECT_TRUE(marked(groups, EntityGroup, world->cube));
    Click(0, empty);
    ASSERT_EQ(0, Sel().SelectedEntityType());
    EXPECT_FALSE(marked(groups, EntityGroup, world->cube));

    // The lamp is moved to the origin, inside the cube, so the cube is disabled to let the click
    // reach the light's marker.
    QOR_group_disable(world->cube, 1);
    Doc().LightMarkers->SetLocation(light, Vector3D{0, 0, 0});
    UpdateCameras();
    Click(0, PixelOf(0, {0, 0, 0}));
    ASSERT_EQ(EntityLight, Sel().SelectedEntityType());
    EXPECT_TRUE(marked(lights, EntityLight, light));
    Click(0, empty);
    ASSERT_EQ(0, Sel().SelectedEntityType());
    EXPECT_FALSE(marked(lights, EntityLight, light));
    // Undoes the light part: with the marker out of the way and the cube enabled, the next click
    // at the middle meets the cube again.
    Doc().LightMarkers->HideUnhide(light, 1);
    QOR_group_disable(world->cube, 0);
    UpdateCameras();

    Click(0, PixelOf(0, {0, 0, 1}));
    AsyncKeyState::Instance().Press(vkControl);
    Click(0, twinAt);
    AsyncKeyState::Instance().Clear();
    ASSERT_EQ(EntityMultiple, Sel().SelectedEntityType());
    ASSERT_EQ(2, Sel().SelObjects().NumOfGrps());
    EXPECT_FALSE(marked(groups, EntityGroup, world->cube));
    EXPECT_FALSE(marked(groups, EntityGroup, twin));
    Click(0, twinAt);
    ASSERT_EQ(twin, Sel().SelectedEntity());
    EXPECT_TRUE(marked(groups, EntityGroup, twin));
    // The same pair built the other way round, from the twin to the cube, so the mark must also
    // leave a group that was picked second before.
    AsyncKeyState::Instance().Press(vkControl);
    Click(0, PixelOf(0, {0, 0, 1}));
    AsyncKeyState::Instance().Clear();
    ASSERT_EQ(EntityMultiple, Sel().SelectedEntityType());
    EXPECT_FALSE(marked(groups, EntityGroup, world->cube));
    EXPECT_FALSE(marked(groups, EntityGroup, twin));
    Click(0, empty);
    EXPECT_FALSE(marked(groups, EntityGroup, world->cube));
    EXPECT_FALSE(marked(groups, EntityGroup, twin));
}

TEST_F(ViewportSelectionTest, AClickThreeLevelsDownSelectsTheTopLevelGroup) {
    // The chain is parent, top, middle, cube. The click hits the cube's polygon and the selection
    // climbs to top, the group directly below the world's parent group, not to that parent.
    const int32_t top = QOR_group_create("top");
    const int32_t middle = QOR_group_create("middle");
    QOR_group_set_father_group(top, world->parent);
    QOR_group_set_father_group(middle, top);
    QOR_group_set_father_group(world->cube, middle);
    Click(0, PixelOf(0, {0, 0, 1}));
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(top, Sel().SelectedEntity());
}

TEST_F(ViewportSelectionTest, APolygonOfAFatherlessGroupThatIsNoMarkerPicksNothing) {
    // With father 0 the climb from the polygon's group reaches no top-level group, and the cube is
    // no camera or light marker either.
    QOR_group_set_father_group(world->cube, 0);
    Click(0, PixelOf(0, {0, 0, 1}));
    EXPECT_EQ(0, Sel().SelectedEntityType());
}

TEST_F(ViewportSelectionTest, AMarkerClickSelectsItsCameraOrLight) {
    // The markers stand at the origin, inside the cube, which would otherwise take the click.
    QOR_group_disable(world->cube, 1);
    const int32_t cam = QOR_camera_create("scene camera");
    QOR_camera_set_location(cam, 0, 0, 0);
    Doc().CameraMarkers->Add(cam);
    UpdateCameras();
    Click(0, PixelOf(0, {0, 0, 0}));
    EXPECT_EQ(2, Sel().SelectedEntityType());
    EXPECT_EQ(cam, Sel().SelectedEntity());

    // The light comes to the same spot, so the camera's marker is put away first and the click can
    // only mean the light.
    Doc().CameraMarkers->HideUnhide(cam, 1);
    const Vector3D at{0, 0, 0};
    const int32_t light = QOR_light_create("lamp", at.data());
    Doc().LightMarkers->Add(light, 0);
    UpdateCameras();
    Click(0, PixelOf(0, {0, 0, 0}));
    EXPECT_EQ(4, Sel().SelectedEntityType());
    EXPECT_EQ(light, Sel().SelectedEntity());
}

// One setting of the workspace panel and the selection, with the undo entry expected from a click
// on empty space.
struct MouseUpCase {
    const char* name;
    int tab;
    int mode;    // message-table entry of the edit mode
    int subMode; // and of the sub-mode, 0 for none chosen
    // The kind in force when the click comes, set directly; the handle stays that of the cube
    // whatever the kind.
    int32_t kind;
    int32_t entry; // the action code a click on empty space records, 0 for none
};

class MouseUpByMode : public ViewportSelectionTest, public ::testing::WithParamInterface<MouseUpCase> {};

// A left click on empty space selects points, polygons or objects by the workspace panel's tab
// and modes, and records its entry; with no group selected the sub-object modes do nothing.
TEST_P(MouseUpByMode, TheTabTheModesAndTheKindDecideWhatAClickSelects) {
    const MouseUpCase& c = GetParam();
    WorkspacePanel& panel = *CurrentWorkspacePanel();
    // The cube is selected and recorded first, so that in the object cases the click on empty
    // space empties the selection and is a real change worth an entry.
    Sel().Select(1, world->cube);
    RecordSelectionChange();
    // The mode lists are filled in on tab 1 even for a case that is tested on another tab; the tab
    // of the case is chosen afterwards.
    panel.tabWorkspace().setCurrentIndex(1);
    panel.ChooseEntry(*panel.cmbObj, gStr[static_cast<size_t>(c.mode)]);
    if (c.subMode)
        panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[static_cast<size_t>(c.subMode)]);
    panel.tabWorkspace().setCurrentIndex(c.tab);
    // Changing the tab can leave another mode in the list, so the mode is chosen again, but only
    // where the text differs.
    if (c.tab == 1 && panel.cmbObj->currentText() != gStr[static_cast<size_t>(c.mode)])
        panel.ChooseEntry(*panel.cmbObj, gStr[static_cast<size_t>(c.mode)]);
    // Comes after the panel is set up and right before the click, so the panel is prepared with
    // the cube selected and only the click sees the other kind.
    SetTestSelection(c.kind, Sel().SelectedEntity());
    const auto before = Newest();
    Click(0, QPoint(3, View(0)->height() - 3));
    if (c.entry == 0) {
        EXPECT_EQ(before, Newest());
    } else {
        ASSERT_NE(before, Newest());
        EXPECT_EQ(c.entry, static_cast<int32_t>(Newest()->ActionType));
    }
}

// With entries 4 and 6 chosen and a group selected, tab 1 records 21 for points, while the same
// modes on tab 0 fall back to objects and record 1. Entry 5 needs no sub-mode to record 19, the
// code of the polygon case. Kinds 0 and 2 in a sub-object mode record nothing at all, rather than
// falling back to objects.
INSTANTIATE_TEST_SUITE_P(
    Modes, MouseUpByMode,
    ::testing::Values(MouseUpCase{"Points", 1, 4, 6, 1, 21}, MouseUpCase{"Polygons", 1, 4, 10, 1, 19},
                      MouseUpCase{"Texture", 1, 5, 0, 1, 19}, MouseUpCase{"NewObject", 1, 3, 0, 1, 1},
                      MouseUpCase{"NoSubModeChosen", 1, 4, 0, 1, 1},
                      MouseUpCase{"PointsOnTheGroupsTab", 0, 4, 6, 1, 1},
                      MouseUpCase{"PointsWithoutAGroup", 1, 4, 6, 0, 0},
                      MouseUpCase{"PolygonsWithACamera", 1, 4, 10, 2, 0}),
    [](const ::testing::TestParamInfo<MouseUpCase>& info) { return std::string(info.param.name); });

} // namespace
