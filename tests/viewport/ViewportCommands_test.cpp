/*
 * Runs the viewport commands on a cube world: zoom extents, centring, grid snap and visibility,
 * and duplicating. A test sets up what the command reads, such as the selection, the focused
 * viewport, held keys or a caption, calls it, and then looks at the cameras, the grids or the
 * message boxes asked for. Fitting is judged by projecting the box's corners through a viewport's
 * camera, or by the viewing distance and the point looked at. Held keys and the multiple selection
 * are shared state, so the tests that use them clear them again.
 */
#include "ViewportWorldFixture.h"
#include "app/MsgBox.h"
#include "scene/Document.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "support/SelectionSetup.h"
#include "viewport/Grid.h"
#include "viewport/ViewportCommands.h"
#include "viewport/ZoomExtents.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

class ViewportCommandsTest : public ViewportWorldFixture {
protected:
    // The eight corners of the cube's box as viewport i projects them; false when one has no
    // projection or falls outside the viewport.
    bool CornersInside(int i, double* farthest = nullptr) {
        BoxExtents box{};
        QOR_group_get_bounding_box(world->cube, box.data());
        // Projection goes through the engine's current camera, so viewport i's is made current. It
        // stays so after the return, which lets a caller project more points.
        QOR_camera_set_current(Cam(i).lngSceneCamera, View(i)->WindowHandle());
        const int w = View(i)->width();
        const int h = View(i)->height();
        double maxD = 0;
        bool inside = true;
        for (int c = 0; c < 8; ++c) {
            // The bits of c choose between the minima at 0 to 2 and the maxima at 3 to 5. For c =
            // 5 the corner is box[3], box[1], box[5].
            const Vector3D p{box[(c & 4) ? 3 : 0], box[(c & 2) ? 4 : 1], box[(c & 1) ? 5 : 2]};
            // Starting at -1 makes a corner whose pixel is never written count as outside.
            int32_t xy[2] = {-1, -1};
            const int32_t r = QOR_engine_3D_point_to_2D(p.data(), xy);
            inside = inside && r == 0 && xy[0] >= 0 && xy[0] < w && xy[1] >= 0 && xy[1] < h;
            maxD = std::max(maxD, std::hypot(xy[0] - w / 2, xy[1] - h / 2));
        }
        if (farthest)
            *farthest = maxD / std::hypot(w, h);
        return inside;
    }
    double Distance(int i) const { return Cam(i).dblViewingDistance; }
};

TEST_F(ViewportCommandsTest, ZoomExtentsFramesTheWorldInEveryViewport) {
    // Start from views that show the cube far too small, or from inside it.
    const double start[] = {1e4, 0.5, 3e3, 1.2};
    for (int i = 0; i < 4; ++i) {
        Cam(i).dblViewingDistance = start[i];
        // The views are also shifted sideways, so that the zero offsets checked below show that
        // fitting clears them.
        Cam(i).SetLookAtOffset(7, -5);
        Cam(i).Update();
        Cam(i).ReSetCamDistFrmEye();
    }
    ZoomExtentAll();
    for (int i = 0; i < 4; ++i) {
        double farthest = 0;
        EXPECT_TRUE(CornersInside(i, &farthest)) << i;
        // Filled: the farthest corner lies near a third of the diagonal from the centre.
        EXPECT_GT(farthest, 0.2) << i;
        EXPECT_LT(farthest, 0.45) << i;
        EXPECT_EQ(0, Cam(i).LookAtOffsetH()) << i;
        EXPECT_EQ(0, Cam(i).LookAtOffsetV()) << i;
    }
}

TEST_F(ViewportCommandsTest, ZoomExtentsFitsTheWorldInBothDirectionsOfAWideView) {
    // The top right viewport made much wider than tall, and a tall one beside it.
    Area().ResetPos(0.02f, 0.55f);
    // The layout limits how far the bars go, so the test first makes sure that the views really
    // have the extreme shapes it is about.
    ASSERT_GT(View(1)->width(), 2 * View(1)->height());
    ASSERT_GT(View(0)->height(), 10 * View(0)->width());
    int32_t index = 1;
    ZoomExtentSingle(index);
    EXPECT_TRUE(CornersInside(1));
    // Still filled: some corner comes near the top or bottom edge.
    BoxExtents box{};
    QOR_group_get_bounding_box(world->cube, box.data());
    double edge = 0;
    for (const Vector3D& corner : ZoomExtents::Corners(box)) {
        int32_t xy[2] = {0, 0};
        // This still projects through viewport 1, whose camera the corner check above left
        // current.
        ASSERT_NE(-1, QOR_engine_3D_point_to_2D(corner.data(), xy));
        // The largest ratio over the eight corners decides. Up to 1 the whole box is in view, and
        // above 0.7 the view is also well filled.
        edge = std::max(edge, ZoomExtents::EdgeRatio(xy[0], xy[1], static_cast<float>(View(1)->width()),
                                                     static_cast<float>(View(1)->height())));
    }
    EXPECT_GT(edge, 0.7);
    EXPECT_LE(edge, 1.0);
}

TEST_F(ViewportCommandsTest, ZoomExtentsOfTheSelectionAimsAtItsLocation) {
    // Moved off the origin, so a view that still aims there fails the comparison below.
    QOR_group_move(world->cube, Vector3D{30, -20, 4}.data(), 0);
    // The helper sets kind and entity together: the first call changes the kind to 1, a group, and
    // keeps the entity, the second keeps the kind and sets the entity.
    SetTestSelection(1, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), world->cube);
    int32_t index = 2;
    ZoomExtentSingle(index);
    Vector3D location{};
    QOR_group_get_location(world->cube, &location[0], &location[1], &location[2]);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(location[k], Cam(2).LookAtPoint()[k], 1e-9);
    EXPECT_TRUE(CornersInside(2));
}

TEST_F(ViewportCommandsTest, ZoomExtentsLeavesCameraViewsEmptyGroupsAndOtherViewportsOfAMaximisedOne) {
    const std::array<double, 4> before = {Distance(0), Distance(1), Distance(2), Distance(3)};

    // Only the caption is changed, not the camera, and still the viewport is left alone: the
    // command tells a camera view by its caption.
    Area().lblPicView(1)->setText(gStr[17]);
    int32_t index = 1;
    ZoomExtentSingle(index);
    EXPECT_EQ(before[1], Distance(1));

    // An empty group has no extent to fit, so every viewport must keep its distance exactly.
    const int32_t empty = QOR_group_create("empty");
    SetTestSelection(1, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), empty);
    ZoomExtentAll();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(before[static_cast<size_t>(i)], Distance(i)) << i;

    // With kind and entity at 0 nothing is selected, and the command fits the world again.
    SetTestSelection(0, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
    PicBoxFocused = 3;
    ToggleWindowMinMax();
    ZoomExtentAll();
    // Only the maximised viewport 3 is fitted; the three others, squeezed to strips, keep the
    // distance they will need once restored.
    EXPECT_NE(before[3], Distance(3));
    for (int i : {0, 1, 2})
        EXPECT_EQ(before[static_cast<size_t>(i)], Distance(i)) << i;
    ToggleWindowMinMax();
}

TEST_F(ViewportCommandsTest, CtrlAloneFitsTheWholeWorldAroundTheSelection) {
    // A copy 40 units away in x and y makes the world's box much larger than that of the selected
    // cube, so the two fits cannot be confused.
    const int32_t far = QOR_group_duplicate_tree(world->cube);
    QOR_group_set_father_group(far, world->parent);
    QOR_group_move(far, Vector3D{40, 40, 0}.data(), 0);
    SetTestSelection(1, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), world->cube);
    int32_t index = 0;
    ZoomExtentSingle(index);
    const double selectionOnly = Distance(0);
    // The key stays down until Clear, so the third call below has both Ctrl and Shift held.
    AsyncKeyState::Instance().Press(vkControl);
    ZoomExtentSingle(index);
    const double wholeWorld = Distance(0);
    // With Shift too, as the keyboard shortcut holds them, the selection's box again.
    AsyncKeyState::Instance().Press(vkShift);
    ZoomExtentSingle(index);
    AsyncKeyState::Instance().Clear();
    EXPECT_GT(wholeWorld, selectionOnly * 5);
    EXPECT_DOUBLE_EQ(selectionOnly, Distance(0));
}

TEST_F(ViewportCommandsTest, ZoomExtentsOfASetWithoutABoxAimsAtItFromTheWorldsSize) {
    // Tracks give a set no box: its extremes stay at 1E+31 and -1E+31.
    const double points[9] = {0, 0, 0, 4, 0, 0, 4, 4, 0};
    const int32_t track = QOR_track_create("path", 0, points, 3);
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddTrackHandles(track); });
    // The centre is placed by hand at the middle of the track's points, which run from 0 to 4 in x
    // and y.
    Sel().PlaceSelObjsAvgCenter({2, 2, 0});
    // Kind 6 is the multiple selection; it is described by the set and its centre, so the entity
    // is 0.
    SetTestSelection(6, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
    ZoomExtentAll();
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    for (int i = 0; i < 4; ++i) {
        // At the world's size from the set's centre, as for a box without size, not fitted to
        // a box a hundred million million million times the world's size.
        EXPECT_EQ(Doc().WorldSize, Distance(i)) << i;
        // The set is already empty here, but its centre is still read from the selection.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Sel().SelObjsAvgCenter()[k], Cam(i).LookAtPoint()[k]) << i;
    }
}

TEST_F(ViewportCommandsTest, AViewAimedFromTheWorldsSizeHasItsEyeAtThatDistance) {
    // Views far out, then a set with no box to fit: each is aimed from the world's size.
    for (int i = 0; i < 4; ++i) {
        Cam(i).dblViewingDistance = Doc().WorldSize * 100;
        // The far distance is passed on to the engine cameras as well, so an eye distance left
        // over from it would be noticed below.
        Cam(i).Update();
        Cam(i).ReSetCamDistFrmEye();
    }
    const double points[9] = {0, 0, 0, 4, 0, 0, 4, 4, 0};
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    EditTestSelObjects(
        [&](MultipleSelection& set) { set.AddTrackHandles(QOR_track_create("path", 0, points, 3)); });
    Sel().PlaceSelObjsAvgCenter({2, 2, 0});
    SetTestSelection(6, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
    ZoomExtentAll();
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    for (int i = 0; i < 4; ++i) {
        // Asserted first, because the eye distance is worked out from the world's size and says
        // nothing if the view has another distance.
        ASSERT_EQ(Doc().WorldSize, Distance(i)) << i;
        // As in every fitted view, the eye is half the view's distance over the zoom ahead, not
        // where the farther view had it (a flat view would cut its grid off along a diagonal).
        const double zoom = QOR_camera_get_zoom(Cam(i).lngSceneCamera);
        // With a world size of 10, a zoom of 45 puts the eye about 0.11 ahead and a zoom of 1 puts
        // it 5 ahead.
        EXPECT_DOUBLE_EQ(Doc().WorldSize * 0.5 / zoom,
                         QOR_camera_get_distance_from_eye(Cam(i).lngSceneCamera))
            << i;
    }
}

TEST_F(ViewportCommandsTest, CentringAimsAtTheGroupAndKeepsTheDistance) {
    QOR_group_move(world->cube, Vector3D{12, 3, -2}.data(), 0);
    SetTestSelection(1, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), world->cube);
    PicBoxFocused = 2;
    Cam(2).SetLookAtOffset(4, 4);
    const double radius = Distance(2);
    CenterObjInView();
    Vector3D pivot{};
    // Centring aims at the point the group rotates about, not at the middle of its box.
    QOR_group_get_rotate_reference_point(world->cube, pivot.data());
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pivot[k], Cam(2).LookAtPoint()[k], 1e-9);
    EXPECT_EQ(radius, Distance(2));
    EXPECT_EQ(0, Cam(2).LookAtOffsetH());
    Vector3D eye{};
    QOR_camera_get_location1(Cam(2).lngSceneCamera, eye.data());
    // The engine's own eye position is measured as well, so the kept distance is shown to have
    // reached the camera.
    EXPECT_NEAR(radius, QOR_math_get_distance(eye.data(), pivot.data()), 1e-6);
}

TEST_F(ViewportCommandsTest, GridSnapFlipsEachGridAndVisibilityFollowsCtrl) {
    // Grid 0 starts opposite to the others, so flipping each grid can be told from setting all of
    // them alike. An index of -1 means all four.
    ViewportGrids[0]->SnapOff = false;
    for (int i = 1; i < 4; ++i)
        ViewportGrids[static_cast<size_t>(i)]->SnapOff = true;
    int32_t all = -1;
    Grid_ToggleSnap(all);
    EXPECT_TRUE(ViewportGrids[0]->SnapOff);
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(ViewportGrids[static_cast<size_t>(i)]->SnapOff);
    Grid_ToggleSnap(all);
    EXPECT_FALSE(ViewportGrids[0]->SnapOff);
    int32_t one = 2;
    Grid_ToggleSnap(one);
    // Grid 2 went from true to false and back to true above, so toggling it alone gives false.
    EXPECT_FALSE(ViewportGrids[2]->SnapOff);

    ViewportGrids[1]->GridOff = true;
    PicBoxFocused = 3;
    Grid_ToggleVisibility();
    // Without Ctrl only the grid of focused viewport 3 flips; grid 1 was hidden beforehand and
    // stays so.
    const bool afterOne[] = {false, true, false, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(afterOne[i], ViewportGrids[static_cast<size_t>(i)]->GridOff) << i;
    AsyncKeyState::Instance().Press(vkControl);
    Grid_ToggleVisibility();
    AsyncKeyState::Instance().Clear();
    // With Ctrl every grid flips from its own state, so the mixed pattern comes out inverted and
    // not uniform.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(!afterOne[i], ViewportGrids[static_cast<size_t>(i)]->GridOff) << i;
}

TEST_F(ViewportCommandsTest, DuplicateAsksForAGroupUnlessOneOrASetIsSelected) {
    struct Case {
        int32_t kind;
        bool asks;
    };
    // Only a group, kind 1, and a multiple selection, kind 6, go straight to the dialog.
    const Case cases[] = {{0, true}, {2, true}, {3, true}, {4, true}, {5, true}, {1, false}, {6, false}};
    for (const Case& c : cases) {
        // New for each case, so the number of requests starts from zero.
        ScopedMsgBoxAnswers answers;
        SetTestSelection(c.kind, Sel().SelectedEntity());
        // Without the question the duplicate dialog opens: it is closed as Cancel would.
        bool dialogShown = false;
        // Queued before the command, because a modal dialog would hold the call until it is
        // closed.
        QTimer::singleShot(0, [&dialogShown] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                dialogShown = true;
                dialog->close();
            }
        });
        DuplicatGrp();
        // When no dialog opened, the queued call is still waiting. It has to run now: it refers to
        // this round's variable and could otherwise close the dialog of the next case.
        QApplication::processEvents();
        ASSERT_EQ(c.asks ? 1u : 0u, answers.Requests().size()) << c.kind;
        EXPECT_EQ(!c.asks, dialogShown) << c.kind;
        if (c.asks) {
            EXPECT_EQ(gStr[38], answers.Requests()[0].prompt);
            EXPECT_EQ(gStr[86], answers.Requests()[0].title);
            EXPECT_EQ(vbOKOnly | vbInformation, answers.Requests()[0].style);
        }
    }
    ScopedMsgBoxAnswers answers;
    // Without a loaded world the command does nothing, not even ask, although kind 0 led to the
    // question above.
    form->SetWorldLoaded(false);
    SetTestSelection(0, Sel().SelectedEntity());
    DuplicatGrp();
    EXPECT_TRUE(answers.Requests().empty());
    form->SetWorldLoaded(true);
}

} // namespace
