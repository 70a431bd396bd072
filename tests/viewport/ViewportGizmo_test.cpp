#include "ViewportWorldFixture.h"
#include "app/AsyncKeyState.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "support/SelectionSetup.h"
#include "transform/TransformGizmo.h"
#include "undo/ActionMove.h"
#include "undo/ActionRotate.h"
#include "undo/ActionScale.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) : w_(w) { w_->installEventFilter(this); }
    ~PaintCounter() override { w_->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == w_ && e->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget* w_;
};

// Real mouse drags on the gizmo of the Front viewport, with the cube selected.
class ViewportGizmoTest : public ViewportWorldFixture {
protected:
    static constexpr int kFront = 1;

    void SetUp() override {
        ViewportWorldFixture::SetUp();
        // Focus the Front view first: a click there selects what lies under it (nothing).
        QTest::mouseClick(View(kFront), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
        ASSERT_EQ(kFront, PicBoxFocused);
        SetTestSelection(1, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), world->cube);
        Sel().MeasureSelBoundingBox(world->cube);
        UpdateCameras();
    }
    void TearDown() override {
        // The drags changed the world; closing must not ask to save it.
        UndoRedoStack()->SetSaveMarker();
        ViewportWorldFixture::TearDown();
    }
    const TransformGizmo& Gizmo() const { return *form->ViewportGizmo(kFront); }
    QPoint Origin() const { return {Gizmo().Origin2D()[0], Gizmo().Origin2D()[1]}; }
    QPoint Tip(int axis) const { return {Gizmo().Tip2D(axis)[0], Gizmo().Tip2D(axis)[1]}; }
    QPoint HandleMiddle(int axis) const { return (Origin() + Tip(axis)) / 2; }
    // Whether the viewport shows colour within two pixels of at.
    bool Shows(QPoint at, QColor colour) const {
        const QImage shown = View(kFront)->grab().toImage();
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (shown.pixelColor(at + QPoint(dx, dy)) == colour)
                    return true;
        return false;
    }
    Vector3D Location() const {
        Vector3D p{};
        QOR_group_get_location(world->cube, &p[0], &p[1], &p[2]);
        return p;
    }
};

TEST_F(ViewportGizmoTest, TheHandleUnderThePointerTurnsYellowOnTheViewport) {
    ToolMode = 1;
    // The Front view looks along x: the y handle runs across, the z handle up, x at the pivot.
    ASSERT_EQ(Origin(), Tip(0));
    ASSERT_GT(Tip(1).x(), Origin().x() + 20);
    ASSERT_LT(Tip(2).y(), Origin().y() - 20);
    EXPECT_TRUE(Shows(HandleMiddle(1), QColor(0, 255, 0)));
    EXPECT_TRUE(Shows(HandleMiddle(2), QColor(0, 0, 255)));
    MoveTo(kFront, HandleMiddle(2));
    EXPECT_EQ(2, Gizmo().TransformationPossible);
    EXPECT_TRUE(Shows(HandleMiddle(2), QColor(255, 255, 0)));
    EXPECT_FALSE(Shows(HandleMiddle(2), QColor(0, 0, 255)));
    EXPECT_TRUE(Shows(HandleMiddle(1), QColor(0, 255, 0)));
    MoveTo(kFront, Origin() + QPoint(-40, 40));
    EXPECT_EQ(4, Gizmo().TransformationPossible);
    EXPECT_TRUE(Shows(HandleMiddle(2), QColor(0, 0, 255)));
    EXPECT_FALSE(Shows(HandleMiddle(2), QColor(255, 255, 0)));
}

TEST_F(ViewportGizmoTest, DraggingTheYHandleMovesTheCubeAndLeavesOneCompletedMoveEntry) {
    ToolMode = 1;
    MoveTo(kFront, HandleMiddle(1));
    Drag(kFront, HandleMiddle(1), QPoint(5, 0), 5);
    const Vector3D moved = Location();
    // Four steps of 5 pixels at the axis length over the sensitivity each (the handles are
    // measured again at each step, so the length changes a little as the cube moves).
    EXPECT_NEAR(20 * Gizmo().AxisLength() / 50, moved[1], 1e-4);
    EXPECT_NEAR(0, moved[0], 1e-12);
    EXPECT_NEAR(0, moved[2], 1e-12);
    const auto entry = UndoRedoStack()->Retrive();
    ASSERT_NE(nullptr, entry);
    ASSERT_EQ(ActionCode::Move, entry->ActionType);
    EXPECT_EQ((Vector3D{0, 0, 0}), entry->Record<ActionMove>()->FrmLoc());
    EXPECT_EQ(moved, entry->Record<ActionMove>()->ToLoc());
    EXPECT_FALSE(Gizmo().Dragging());
    // The handles followed the cube.
    EXPECT_NEAR(moved[1], Gizmo().Origin3D()[1], 1e-12);
}

TEST_F(ViewportGizmoTest, DraggingInRotateAndScaleModeTurnsAndResizesTheCube) {
    ToolMode = 2;
    MoveTo(kFront, HandleMiddle(2));
    Drag(kFront, HandleMiddle(2), QPoint(0, -5), 5);
    const auto turned = UndoRedoStack()->Retrive();
    ASSERT_EQ(ActionCode::Rotate, turned->ActionType);
    EXPECT_NEAR(12, turned->Record<ActionRotate>()->Log().Step(1).Angle, 1e-9); // 20 pixels at 0.6 degree
    EXPECT_EQ(2, turned->Record<ActionRotate>()->Log().Step(1).Axis);

    ToolMode = 3;
    UpdateCameras();
    Vector3D before{};
    GetGroupBBoxSize(world->cube, before);
    MoveTo(kFront, HandleMiddle(2));
    Drag(kFront, HandleMiddle(2), QPoint(0, -10), 3);
    Vector3D after{};
    GetGroupBBoxSize(world->cube, after);
    const auto scaled = UndoRedoStack()->Retrive();
    ASSERT_EQ(ActionCode::ScaleObj, scaled->ActionType);
    // Two steps of 10 pixels, each a factor of 1.01.
    EXPECT_NEAR(1.0201, scaled->Record<ActionScale>()->ScaleFactors()[2], 1e-12);
    EXPECT_NEAR(before[2] * 1.0201, after[2], 1e-9);
    EXPECT_NEAR(before[0], after[0], 1e-9);
}

// Moves that arrive faster than the viewports draw: every move is applied to the world, but the
// viewports are drawn once for the burst, when the event loop comes round, and show the cube
// where the last move left it. The drag leaves one undo entry.
TEST_F(ViewportGizmoTest, ABurstOfDragMovesIsDrawnOnceAtTheLastPosition) {
    ToolMode = 1;
    const QPoint at = HandleMiddle(1);
    MoveTo(kFront, at);
    QCoreApplication::processEvents();
    const auto before = UndoRedoStack()->Retrive();
    Press(kFront, at);
    // The first move of a drag only sets where it starts.
    MoveTo(kFront, at + QPoint(3, 0));
    QCoreApplication::processEvents();
    PaintCounter front(View(kFront));
    PaintCounter top(View(0));
    for (int k = 2; k <= 8; ++k)
        MoveTo(kFront, at + QPoint(3 * k, 0));
    const Vector3D moved = Location();
    // Seven steps of 3 pixels.
    EXPECT_NEAR(21 * Gizmo().AxisLength() / 50, moved[1], 2e-3);
    EXPECT_EQ(0, front.paints);
    EXPECT_TRUE(ViewportRedrawPending(kFront));
    EXPECT_FALSE(ViewportRedrawPending(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, front.paints);
    EXPECT_EQ(0, top.paints);
    EXPECT_FALSE(ViewportRedrawPending(kFront));
    // What shows is the cube where it is now: drawing again changes nothing.
    const QImage shown = View(kFront)->PresentedPicture();
    UpdateCamerasSingle(kFront);
    EXPECT_EQ(shown, View(kFront)->PresentedPicture());
    // The handles were measured where the cube went.
    EXPECT_NEAR(moved[1], Gizmo().Origin3D()[1], 1e-12);
    Release(kFront, at + QPoint(24, 0));
    EXPECT_FALSE(ViewportRedrawPending(kFront));
    const auto entry = UndoRedoStack()->Retrive();
    ASSERT_EQ(ActionCode::Move, entry->ActionType);
    EXPECT_EQ(moved, entry->Record<ActionMove>()->ToLoc());
    // One entry for the whole drag: the one below it is what was there before.
    UndoRedoStack()->Pop();
    EXPECT_EQ(before, UndoRedoStack()->Retrive());
}

// With Ctrl held every viewport follows the drag, the four drawn together once per burst; a
// paint the toolkit asks for meanwhile draws what is owed first, so no viewport shows the cube
// where it was.
TEST_F(ViewportGizmoTest, CtrlDragRedrawsTheFourViewportsTogetherAndAPaintNeverShowsAnOldPicture) {
    ToolMode = 1;
    const QPoint at = HandleMiddle(1);
    MoveTo(kFront, at);
    QCoreApplication::processEvents();
    Press(kFront, at);
    AsyncKeyState::Instance().Press(vkControl);
    MoveTo(kFront, at + QPoint(5, 0));
    MoveTo(kFront, at + QPoint(20, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ViewportRedrawPending(i)) << i;
    // A paint of one viewport (an expose) draws all that are owed.
    View(0)->grab();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(ViewportRedrawPending(i)) << i;
    QImage shown[4];
    for (int i = 0; i < 4; ++i)
        shown[i] = View(i)->PresentedPicture();
    UpdateCameras();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shown[i], View(i)->PresentedPicture()) << i;
    AsyncKeyState::Instance().Release(vkControl);
    Release(kFront, at + QPoint(20, 0));
}

} // namespace
