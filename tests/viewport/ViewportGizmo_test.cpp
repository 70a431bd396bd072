#include "ViewportWorldFixture.h"
#include "app/AsyncKeyState.h"
#include "scene/BoundingBox.h"
#include "scene/EntityHelpers.h"
#include "transform/TransformGizmo.h"
#include "undo/ActionMove.h"
#include "undo/ActionRotate.h"
#include "undo/ActionScale.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

namespace {

// Real mouse drags on the gizmo of the Front viewport, with the cube selected.
class ViewportGizmoTest : public ViewportWorldFixture {
protected:
    static constexpr int kFront = 1;

    void SetUp() override {
        ViewportWorldFixture::SetUp();
        // Focus the Front view first: a click there selects what lies under it (nothing).
        QTest::mouseClick(View(kFront), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
        ASSERT_EQ(kFront, PicBoxFocused);
        SelectedEntityType = 1;
        SelectedEntity = world->cube;
        SelBoundingBox->Initialize(world->cube);
        UpdateCameras();
    }
    void TearDown() override {
        // The drags changed the world; closing must not ask to save it.
        UndoRedoStack->SetSaveMarker();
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
    const auto entry = UndoRedoStack->Retrive();
    ASSERT_NE(nullptr, entry);
    ASSERT_EQ(2, entry->ActionType);
    EXPECT_EQ((Vector3D{0, 0, 0}), entry->Move->FrmLoc());
    EXPECT_EQ(moved, entry->Move->ToLoc());
    EXPECT_FALSE(Gizmo().Dragging());
    // The handles followed the cube.
    EXPECT_NEAR(moved[1], Gizmo().Origin3D()[1], 1e-12);
}

TEST_F(ViewportGizmoTest, DraggingInRotateAndScaleModeTurnsAndResizesTheCube) {
    ToolMode = 2;
    MoveTo(kFront, HandleMiddle(2));
    Drag(kFront, HandleMiddle(2), QPoint(0, -5), 5);
    const auto turned = UndoRedoStack->Retrive();
    ASSERT_EQ(3, turned->ActionType);
    EXPECT_NEAR(12, turned->Rotate->Log().Step(1).Angle, 1e-9); // 20 pixels at 0.6 degree
    EXPECT_EQ(2, turned->Rotate->Log().Step(1).Axis);

    ToolMode = 3;
    UpdateCameras();
    Vector3D before{};
    GetGroupBBoxSize(world->cube, before);
    MoveTo(kFront, HandleMiddle(2));
    Drag(kFront, HandleMiddle(2), QPoint(0, -10), 3);
    Vector3D after{};
    GetGroupBBoxSize(world->cube, after);
    const auto scaled = UndoRedoStack->Retrive();
    ASSERT_EQ(4, scaled->ActionType);
    // Two steps of 10 pixels, each a factor of 1.01.
    EXPECT_NEAR(1.0201, scaled->ScaleObj->ScaleFactors()[2], 1e-12);
    EXPECT_NEAR(before[2] * 1.0201, after[2], 1e-9);
    EXPECT_NEAR(before[0], after[0], 1e-9);
}

} // namespace
