// Tracks in the real window: created from the Create menu and the track dialog, drawn in the
// viewports, their points selected with clicks, and points inserted and deleted with the track
// panel's tools.
#include "app/MsgBox.h"
#include "app/UpDownCounter.h"
#include "entities/TrackLaying.h"
#include "entities/TrackPointEdits.h"
#include "entities/formCreateTrack.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "scene/SceneTreeNodes.h"
#include "tests/viewport/ViewportWorldFixture.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <vector>

namespace {

// Answers each message box with yes and keeps its prompt, so that a test can count the questions
// and go on without a person.
class TrackViewportToolsTest : public ViewportWorldFixture {
protected:
    void SetUp() override {
        ViewportWorldFixture::SetUp();
        SetMsgBoxResponder([this](const MsgBoxRequest& r) {
            questions.push_back(r.prompt);
            return vbYes;
        });
    }
    void TearDown() override {
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        // The responder captures this fixture, so it is taken out before the fixture goes away.
        SetMsgBoxResponder(nullptr);
        ViewportWorldFixture::TearDown();
    }
    QPoint PixelOf(int view, const Vector3D& p) {
        // The engine projects through its current camera, so the view's own camera and window are
        // made current first. They stay current afterwards.
        QOR_camera_set_current(Cam(view).lngSceneCamera, View(view)->WindowHandle());
        int32_t xy[2] = {};
        EXPECT_EQ(0, QOR_engine_3D_point_to_2D(p.data(), xy));
        return {xy[0], xy[1]};
    }
    Vector3D Point(int32_t index) const {
        Vector3D p{};
        // Reads from the selected entity, so a track has to be selected when this is called.
        QOR_track_get_point(Sel().SelectedEntity(), index, p.data());
        return p;
    }
    void Click(int view, QPoint at) {
        Press(view, at);
        Release(view, at);
    }
    WorkspacePanel& Panel() const { return *CurrentWorkspacePanel(); }
    QAction* InsertButton() const { return Panel().tlbrBtnInsert->actions().first(); }
    QColor Shown(int view, QPoint at) { return View(view)->grab().toImage().pixelColor(at); }

    std::vector<QString> questions;
};

TEST_F(TrackViewportToolsTest, CircularTrackIsShownSelectedEditedAndItsPointsDeleted) {
    form->findChild<QAction*>(QStringLiteral("mnuCircular"))->trigger();
    // Type 3 is the track, the same number that its key in the scene tree is built from.
    ASSERT_EQ(3, Sel().SelectedEntityType());
    const int32_t track = Sel().SelectedEntity();
    ASSERT_EQ(8, QOR_track_get_number_of_points(track));
    EXPECT_TRUE(RequireSceneTreeNodes().HasNode(TreeNodeKey(3, track)));
    EXPECT_EQ(ActionCode::Create, UndoRedoStack()->Retrive()->ActionType);
    EXPECT_EQ(2, Panel().tabWorkspace().currentIndex());
    EXPECT_TRUE(Panel().frmTrack->isVisible());

    // Every view shows the track's blue point boxes (the white segments may cross them where
    // the ring is seen edge-on).
    for (int view = 0; view < 4; ++view) {
        const QImage shown = View(view)->grab().toImage();
        const QPoint at = PixelOf(view, Point(0));
        int blue = 0;
        // The search covers 7 by 7 pixels around the projected point, and one pure blue pixel is
        // enough.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                blue += shown.pixelColor(at + QPoint(dx, dy)) == QColor(Qt::blue) ? 1 : 0;
        EXPECT_GT(blue, 0) << view;
    }

    // In the "Point" mode a click selects the point under it, drawn red.
    Panel().ChooseEntry(*Panel().cmbTrackPoint, gStr[6]);
    EXPECT_TRUE(Panel().frmTrackPoint->isVisible());
    const QPoint first = PixelOf(0, Point(0));
    Click(0, first);
    ASSERT_EQ(1, Sel().NumOfSelTrackPts());
    // The selected points are read from index 1 on. The value there is the point's own index, here
    // 0.
    EXPECT_EQ(0, Sel().SelTrackPtsArray()[1]);
    EXPECT_EQ(ActionCode::SelectTrkPts, UndoRedoStack()->Retrive()->ActionType);
    EXPECT_EQ(QColor(Qt::red), Shown(0, first - QPoint(2, 0)));

    // The insert tool: a hover over the middle of edge 0, then a click, after the question.
    ToolMode = 4;
    InsertButton()->trigger();
    // Starting the insert tool ends whichever tool was active: the mode 4 set above is gone.
    EXPECT_EQ(0, ToolMode);
    // Both ends are kept before the insertion, since it shifts the indices: what is point 1 now is
    // point 2 afterwards.
    const Vector3D p0 = Point(0);
    const Vector3D p1 = Point(1);
    const QPoint mid = (PixelOf(0, p0) + PixelOf(0, p1)) / 2;
    // The hover comes before the click because it finds the edge and stores it; InsertAfterTrkPt 0
    // means the new point goes between points 0 and 1.
    MoveTo(0, mid);
    EXPECT_TRUE(TrackInsert().InsertTrkPtValid);
    EXPECT_EQ(0, TrackInsert().InsertAfterTrkPt);
    Click(0, mid);
    ASSERT_EQ(9, QOR_track_get_number_of_points(track));
    EXPECT_EQ(1u, questions.size());
    // Inserting empties the undo stack: the entries for the creation and the selection seen above
    // are no longer there.
    EXPECT_FALSE(UndoRedoStack()->HoldsEntries());
    // The click lands on a whole pixel, so the new point is only near the exact middle of the
    // edge.
    EXPECT_NEAR((p0[0] + p1[0]) / 2, Point(1)[0], 0.05);
    EXPECT_EQ(p1, Point(2));
    EXPECT_EQ(0, Sel().NumOfSelTrackPts());

    // Back to selecting: the new point, then Delete.
    InsertButton()->trigger();
    // The second trigger switched insertion off, so this click selects. The inserted point has
    // index 1.
    Click(0, PixelOf(0, Point(1)));
    ASSERT_EQ(1, Sel().NumOfSelTrackPts());
    Panel().cmdTrkPtDelete->click();
    EXPECT_EQ(8, QOR_track_get_number_of_points(track));
    // With the inserted point gone, the old neighbour moves back from index 2 to 1.
    EXPECT_EQ(p1, Point(1));
    EXPECT_EQ(2u, questions.size());
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
}

TEST_F(TrackViewportToolsTest, TheDialogsCircularChoiceCreatesTheChosenNumberOfPoints) {
    // The dialog is modal and keeps the call below from returning, so its answers are queued first
    // and run inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<formCreateTrack*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->cmdCircular->click();
        // Five differs from the eight points the menu's circular track has, so the chosen number
        // must really be used.
        dialog->updwnNumOfPts->SetValue(5);
        dialog->cmdOk->click();
    });
    CreateNewTrack();
    ASSERT_EQ(3, Sel().SelectedEntityType());
    EXPECT_EQ(5, QOR_track_get_number_of_points(Sel().SelectedEntity()));
    EXPECT_FALSE(formCreateTrack::CustomMode);
}

TEST_F(TrackViewportToolsTest, CustomTrackIsLaidWithClicksAndEndedWithARightClick) {
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<formCreateTrack*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->cmdCustom->click();
    });
    ToolMode = 5;
    CreateNewTrack();
    // Custom mode outlasts the dialog, because the points are laid with clicks in the viewport
    // after it has closed.
    ASSERT_TRUE(formCreateTrack::CustomMode);
    EXPECT_EQ(0, ToolMode);
    // Clicks in the top view land on its grid or on the cube's top face.
    Click(0, QPoint(40, 40));
    Click(0, QPoint(80, 40));
    Click(0, QPoint(80, 90));
    EXPECT_EQ(3u, CustomTrkPoints().size());
    // The right click ends the track without adding a point: three clicks were made and the track
    // has three points.
    Press(0, QPoint(80, 90), Qt::RightButton);
    Release(0, QPoint(80, 90), Qt::RightButton);
    ASSERT_EQ(1u, questions.size());
    EXPECT_EQ(QStringLiteral("Should the track be cyclic?"), questions[0]);
    ASSERT_EQ(3, Sel().SelectedEntityType());
    EXPECT_EQ(3, QOR_track_get_number_of_points(Sel().SelectedEntity()));
    // The responder's yes to the question makes the track cyclic.
    EXPECT_EQ(1, QOR_track_is_cyclic(Sel().SelectedEntity()));
    EXPECT_FALSE(formCreateTrack::CustomMode);
}

} // namespace
