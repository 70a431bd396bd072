/*
 * Sends mouse, wheel, key and focus events to the four viewports and checks the cameras, captions,
 * cursors and focus frame that result. Two shared values steer the outcome: ToolMode says what a
 * drag does, and PicBoxFocused names the viewport that drags and the wheel act on, which is why
 * the fixture clicks viewport 0 before each test. Tests either set ToolMode directly or go through
 * the toolbar when the button and cursor matter too. Wheel events are only gathered when they
 * arrive; a call to ScrollCheck turns them into a camera step.
 */
#include "ViewportWorldFixture.h"
#include "app/LocaleResources.h"
#include "scene/Document.h"
#include "support/SelectionSetup.h"
#include "transform/TransformGizmo.h"
#include "viewport/MouseWheel.h"
#include "viewport/ViewportCameraHelpers.h"
#include "viewport/ViewportCursors.h"
#include "viewport/ViewportEvents.h"

#include <QAction>
#include <QFocusEvent>
#include <QLabel>
#include <QToolBar>
#include <QWheelEvent>
#include <cmath>
#include <functional>

namespace {

constexpr double kTwoPi = 6.28318530717958;

// Brings an angle into the range from 0 up to a full turn. fmod keeps the sign of its first
// argument, so -0.3 stays -0.3 and one turn is added, giving about 5.983.
double Wrapped(double angle) {
    angle = std::fmod(angle, kTwoPi);
    return angle < 0 ? angle + kTwoPi : angle;
}

class ViewportEventsTest : public ViewportWorldFixture {
protected:
    void SetUp() override {
        ViewportWorldFixture::SetUp();
        // Every test starts with viewport 0 (Top) focused by a plain click in Select mode.
        QTest::mouseClick(View(0), Qt::LeftButton, Qt::NoModifier, QPoint(5, 60));
        ASSERT_EQ(0, PicBoxFocused);
        ASSERT_TRUE(form->ViewportHasFocus);
    }
    // Clicks the real button, so that its handler sets both the mode and the cursor, which
    // assigning ToolMode would not do. The key is the object name of the action, not its caption.
    void ClickMode(const char* key) {
        QToolBar* bar = form->Toolbar1(2);
        QTest::mouseClick(bar->widgetForAction(bar->findChild<QAction*>(QString::fromLatin1(key))),
                          Qt::LeftButton);
    }
    ViewportEvents& Events() const { return *form->findChild<ViewportEvents*>(); }
    QLabel* Caption(int i) const { return Area().lblPicView(i); }
    // One notch is 120, positive when turned away from the user. The event goes straight to the
    // given viewport, whether or not that one has the focus.
    void Wheel(int view, int delta) {
        const QPointF at(40, 40);
        QWheelEvent wheel(at, View(view)->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(View(view), &wheel);
    }
    // The cursor a widget shows, as pixels and hot spot.
    static bool SameCursor(const QCursor& a, const QCursor& b) {
        // Cursors made from pictures all report the same shape in Qt, so the hot spot and the
        // pixels have to be compared to tell them apart.
        return a.shape() == b.shape() && a.hotSpot() == b.hotSpot() &&
               a.pixmap().toImage() == b.pixmap().toImage();
    }
};

TEST_F(ViewportEventsTest, PressTakesTheFocusAndTheAnchorAndFocusLossTurnsTheFrameBlue) {
    Press(2, QPoint(33, 44), Qt::RightButton);
    // Let go at another point than the press, so that a mix-up of the down and up positions would
    // show.
    Release(2, QPoint(35, 47), Qt::RightButton);
    EXPECT_EQ(2, PicBoxFocused);
    EXPECT_FLOAT_EQ(33, form->MouseDownX);
    EXPECT_FLOAT_EQ(44, form->MouseDownY);
    EXPECT_FLOAT_EQ(35, form->MouseUpX);
    EXPECT_FLOAT_EQ(47, form->MouseUpY);
    EXPECT_TRUE(Area().FocusFrameGeometry().contains(View(2)->geometry()));
    EXPECT_EQ(QColor(255, 255, 0), Area().FocusFrameColour());

    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(View(2), &out);
    EXPECT_FALSE(form->ViewportHasFocus);
    EXPECT_EQ(QColor(0, 0, 225), Area().FocusFrameColour());
    // Losing the focus keeps the number of the viewport; only ViewportHasFocus and the colour of
    // the frame change.
    EXPECT_EQ(2, PicBoxFocused);
}

TEST_F(ViewportEventsTest, PanDragShiftsTheLookAtOffsetAgainstTheMotionAndLabelsTheViewUser) {
    ToolMode = 4;
    const Vector3D eye = Cam(0).EyePosition();
    Vector3D before{};
    QOR_camera_get_location1(Cam(0).lngSceneCamera, before.data());
    Drag(0, QPoint(100, 100), QPoint(10, 5), 4);
    // Right and down by 2:1: the offsets follow in that proportion, against the motion sideways.
    EXPECT_LT(Cam(0).LookAtOffsetH(), 0);
    EXPECT_GT(Cam(0).LookAtOffsetV(), 0);
    // A motion of 10 right and 5 down gives offsets in the ratio -10 to 5, which is -2. The size
    // of the offsets is left open.
    EXPECT_NEAR(-2.0, Cam(0).LookAtOffsetH() / Cam(0).LookAtOffsetV(), 1e-9);
    Vector3D after{};
    QOR_camera_get_location1(Cam(0).lngSceneCamera, after.data());
    // The engine camera has moved while the eye of the orbit has not: panning works through the
    // offsets alone.
    EXPECT_NE(before, after);
    EXPECT_EQ(eye, Cam(0).EyePosition());
    EXPECT_EQ(gStr[18], Caption(0)->text());
    EXPECT_FALSE(Cam(0).AutoRevolving());
}

TEST_F(ViewportEventsTest, RevolveDragTurnsTheOrbitAndAReleaseInMotionKeepsItTurning) {
    ToolMode = 5;
    const double azimuth = Cam(2).Azimuth();
    const double elevation = Cam(2).Elevation();
    Press(2, QPoint(100, 100));
    MoveTo(2, QPoint(130, 100));
    MoveTo(2, QPoint(130, 80));
    // 30 pixels to the right take 0.3 from the azimuth and 20 pixels up add 0.2 to the elevation,
    // so one pixel is 0.01 radian. Both sums are wrapped, as either may cross 0 or a full turn.
    EXPECT_NEAR(Wrapped(azimuth - 0.3), Cam(2).Azimuth(), 1e-9);
    EXPECT_NEAR(Wrapped(elevation + 0.2), Cam(2).Elevation(), 1e-9);
    // Perspective views keep their caption.
    EXPECT_EQ(gStr[16], Caption(2)->text());

    // The hand goes on moving as the button comes up.
    cursor += QPoint(5, 0);
    Release(2, QPoint(130, 80));
    EXPECT_TRUE(Cam(2).AutoRevolving());
    // Turned on by its timer: waited for, not for a fixed time, since a slow or busy machine
    // may take its time over the first turns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cam(2).Azimuth() < Wrapped(azimuth - 0.3) - 0.05; }, 10000))
        << Cam(2).Azimuth();
    // The next press on that viewport ends it.
    Press(2, QPoint(130, 80));
    EXPECT_FALSE(Cam(2).AutoRevolving());
    Release(2, QPoint(130, 80));
}

TEST_F(ViewportEventsTest, MiddleDragNavigatesInEveryModeButOnlySomeModesKeepRevolving) {
    // A mode, and whether the view goes on turning when the middle button is let go in motion.
    struct Case {
        int32_t mode;
        bool keepsRevolving;
    };
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {3, true}, {6, false}};
    for (const Case& c : cases) {
        ToolMode = c.mode;
        const double azimuth = Cam(0).Azimuth();
        Press(0, QPoint(100, 100), Qt::MiddleButton);
        MoveTo(0, QPoint(120, 100));
        EXPECT_NE(azimuth, Cam(0).Azimuth()) << c.mode;
        // Moves the pointer between the last move and the release, so that the release happens in
        // motion.
        cursor += QPoint(3, 0);
        Release(0, QPoint(120, 100), Qt::MiddleButton);
        EXPECT_EQ(c.keepsRevolving, Cam(0).AutoRevolving()) << c.mode;
        // Stops the turning before the next case reads its starting azimuth, which would otherwise
        // go on changing.
        Cam(0).StopAutoRevolve();
    }
    // A top view that was turned is a user view now.
    EXPECT_EQ(gStr[18], Caption(0)->text());
}

TEST_F(ViewportEventsTest, NavigatingAViewThatLooksThroughASceneCameraLetsTheCameraGo) {
    const int32_t eye = QOR_camera_create("eye");
    const double at[3] = {0, -500, 100};
    QOR_camera_set_location1(eye, at);
    QOR_camera_set_direction(eye, 0, 1, 0);
    // Moves the scene camera while it is the selection, as its panel or the gizmo would; returns
    // whether viewport 0 went with it.
    const auto viewFollowsMove = [&] {
        const Vector3D before = Cam(0).EyePosition();
        const double to[3] = {50, -400, 120};
        QOR_camera_set_location1(eye, to);
        // The selection has to be set before the refresh, which works on the selected camera. Type
        // 2 goes with a camera id.
        SetTestSelection(2, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), eye);
        RefreshViewsOfSelCamera();
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        // The scene camera goes back without a refresh, so the viewport's own eye still stands
        // where the refresh left it when the two positions are compared.
        QOR_camera_set_location1(eye, at);
        return Cam(0).EyePosition() != before;
    };
    struct Case {
        const char* what;
        std::function<void()> navigate;
        bool follows;
    };
    // The first case is the control: a view that is left alone must follow the camera, otherwise
    // the false results of the others would prove nothing.
    const Case cases[] = {
        {"no navigation", [] {}, true},
        {"pan",
         [&] {
             ToolMode = 4;
             Drag(0, QPoint(100, 100), QPoint(10, 5), 3);
         },
         false},
        {"move camera",
         [&] {
             ToolMode = 7;
             Drag(0, QPoint(100, 100), QPoint(0, 10), 3);
         },
         false},
        {"roll camera",
         [&] {
             ToolMode = 8;
             Drag(0, QPoint(100, 100), QPoint(10, 0), 3);
         },
         false},
        {"wheel",
         [&] {
             Wheel(0, 120);
             // The notch is only stored until this call, so without it the wheel would not have
             // navigated at all.
             form->ScrollCheck();
         },
         false},
    };
    for (const Case& c : cases) {
        // Attached again for each case, since the navigation of the case before has let the camera
        // go.
        form->LookThroughCamera(0, eye, QStringLiteral("eye"));
        c.navigate();
        // Ends any turning, so that the eye can change only through the refresh under test.
        Cam(0).StopAutoRevolve();
        ToolMode = 0;
        EXPECT_EQ(c.follows, viewFollowsMove()) << c.what;
    }
}

TEST_F(ViewportEventsTest, ZoomCameraDragWidensTheViewByTheMotion) {
    ToolMode = 6;
    const double zoom = QOR_camera_get_zoom(Cam(2).lngSceneCamera);
    Drag(2, QPoint(100, 100), QPoint(0, 40), 1);
    // The 40 pixels down multiply the zoom by 1.1. The starting zoom is read from the camera, so
    // its default value does not matter here.
    EXPECT_NEAR(zoom * 1.1, QOR_camera_get_zoom(Cam(2).lngSceneCamera), 1e-9);
}

TEST_F(ViewportEventsTest, MovesOverAnotherViewportOrWithoutAWorldDoNothing) {
    // In this mode a drag that was taken would change the azimuth, which makes an ignored one
    // visible.
    ToolMode = 5;
    const double azimuth1 = Cam(1).Azimuth();
    // Viewport 0 is focused: a drag in 1 that never pressed there is ignored.
    held = Qt::LeftButton;
    MoveTo(1, QPoint(50, 50));
    MoveTo(1, QPoint(90, 50));
    held = Qt::NoButton;
    EXPECT_EQ(azimuth1, Cam(1).Azimuth());

    form->SetWorldLoaded(false);
    const double azimuth0 = Cam(0).Azimuth();
    Drag(0, QPoint(50, 50), QPoint(20, 0), 2);
    EXPECT_EQ(azimuth0, Cam(0).Azimuth());
    EXPECT_EQ(0, PicBoxFocused);
    // The flag alone was switched off while the world stayed in place, so it is put back before
    // the fixture is torn down.
    form->SetWorldLoaded(true);
}

TEST_F(ViewportEventsTest, HoverNamesTheWorldGroupUnderThePointerOnlyWithNoButtonHeld) {
    QLabel* panel = form->StatusPanel(5);
    // A marker text: if it is still there after a move, the hover wrote nothing.
    panel->setText(QStringLiteral("before"));
    // A point of the cube's top face, up and right of the view's centre.
    const QPoint centre(View(0)->width() / 2 + 10, View(0)->height() / 2 - 10);
    held = Qt::LeftButton;
    MoveTo(0, centre);
    held = Qt::NoButton;
    EXPECT_EQ(QStringLiteral("before"), panel->text());
    MoveTo(0, centre);
    EXPECT_EQ(QStringLiteral("cube"), panel->text());
    // Empty space keeps the last name.
    MoveTo(0, QPoint(3, View(0)->height() - 3));
    EXPECT_EQ(QStringLiteral("cube"), panel->text());
    // A group outside the root group is not named.
    Doc().RootGroup = 0;
    panel->setText(QStringLiteral("before"));
    MoveTo(0, centre);
    EXPECT_EQ(QStringLiteral("before"), panel->text());
}

TEST_F(ViewportEventsTest, WheelNotchesOfOneTurnMakeOneStepOnTheFocusedViewport) {
    const double zoom = QOR_camera_get_zoom(Cam(0).lngSceneCamera);
    const double r0 = Cam(0).dblViewingDistance;
    const double r1 = Cam(1).dblViewingDistance;
    for (int k = 0; k < 3; ++k)
        Wheel(0, 120);
    // Turned over another viewport: the focused one still moves.
    Wheel(3, 120);
    form->ScrollCheck();
    // Four notches arrived, but the distance grows by a single step of 10 * 3 / zoom.
    EXPECT_NEAR(r0 + 10 * 3 / zoom, Cam(0).dblViewingDistance, 1e-9);
    EXPECT_EQ(r1, Cam(1).dblViewingDistance);
    // The first check has used up the turn, so a second one finds nothing waiting and moves
    // nothing.
    form->ScrollCheck();
    EXPECT_NEAR(r0 + 10 * 3 / zoom, Cam(0).dblViewingDistance, 1e-9);

    // Towards the user, with Shift, comes closer by ten times as much; the last notch decides.
    AsyncKeyState::Instance().Press(vkShift);
    Wheel(0, 120);
    // Comes after a notch the other way and decides the direction; the two do not cancel out.
    Wheel(0, -120);
    form->ScrollCheck();
    AsyncKeyState::Instance().Release(vkShift);
    // From r0 + 30 / zoom the camera comes closer by 300 / zoom, ten times the plain step, and
    // ends at r0 - 270 / zoom.
    EXPECT_NEAR(r0 + 10 * 3 / zoom - 10 * 30 / zoom, Cam(0).dblViewingDistance, 1e-9);
}

TEST_F(ViewportEventsTest, WheelIsLeftToOtherControlsWhileNoViewportHasTheFocus) {
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(View(0), &out);
    const double r0 = Cam(0).dblViewingDistance;
    Wheel(0, 120);
    // The notch is dropped on arrival and not kept, so it cannot move a camera later when a
    // viewport gets the focus back.
    EXPECT_EQ(0, Events().Wheel().Pending());
    form->ScrollCheck();
    EXPECT_EQ(r0, Cam(0).dblViewingDistance);
}

TEST_F(ViewportEventsTest, ModeButtonsAndKeysPutTheirCursorOnAllFourViewports) {
    struct Case {
        const char* button;
        const char* cursor;
        int32_t mode;
    };
    // Button and cursor are listed apart because their names can differ: "Zoom Camera" shows
    // "Zoom" and "Move" shows "Pointer". Select comes last, so the key press below starts from
    // mode 0.
    const Case cases[] = {
        {"Pan", "Pan", 4},         {"Zoom Camera", "Zoom", 6},        {"Move", "Pointer", 1},
        {"Revolve", "Revolve", 5}, {"Roll Camera", "Roll Camera", 8}, {"Select", "Select", 0}};
    for (const Case& c : cases) {
        ClickMode(c.button);
        EXPECT_EQ(c.mode, ToolMode) << c.button;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(SameCursor(ViewportCursors::Cursor(QString::fromLatin1(c.cursor)), View(i)->cursor()))
                << c.button << " " << i;
    }
    // The keyboard goes through the viewport's own key events.
    QTest::keyClick(View(0), Qt::Key_P);
    // The key has to do all that the Pan button does: set mode 4 and change the cursor, checked on
    // a viewport that did not receive the key.
    EXPECT_EQ(4, ToolMode);
    EXPECT_TRUE(SameCursor(ViewportCursors::Cursor(QStringLiteral("Pan")), View(3)->cursor()));
}

TEST_F(ViewportEventsTest, OverAGizmoAxisTheFocusedViewportShowsTheModesCursorElseAllShowTheArrow) {
    ClickMode("Rotate");
    SetTestSelection(1, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), world->cube);
    // Brings the gizmo up to date with the new selection before its screen points are read.
    UpdateCameras();
    const TransformGizmo& gizmo = *form->ViewportGizmo(0);
    const QPoint o(gizmo.Origin2D()[0], gizmo.Origin2D()[1]);
    const QPoint tip(gizmo.Tip2D(0)[0], gizmo.Tip2D(0)[1]);
    // Half way between the origin and the tip of axis 0: with the origin at 100,100 and the tip at
    // 140,100 the pointer goes to 120,100.
    MoveTo(0, (o + tip) / 2);
    EXPECT_EQ(0, gizmo.TransformationPossible);
    EXPECT_TRUE(SameCursor(ViewportCursors::Cursor(QStringLiteral("Rotate")), View(0)->cursor()));
    EXPECT_TRUE(SameCursor(ViewportCursors::Cursor(QStringLiteral("Pointer")), View(1)->cursor()));
    MoveTo(0, o + QPoint(-30, 30));
    // 4 stands for no axis under the pointer, while 0 above was the index of the axis that was
    // hit.
    EXPECT_EQ(4, gizmo.TransformationPossible);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Qt::ArrowCursor, View(i)->cursor().shape()) << i;

    // Nothing selected: the cursor chosen with the mode stays.
    SetTestSelection(0, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
    // The arrow is still showing from the step before, so another cursor is set first; otherwise a
    // move that wrongly brought the arrow back would go unseen.
    picWinSetMousePtr(QStringLiteral("Pointer"));
    MoveTo(0, QPoint(54, 50));
    EXPECT_TRUE(SameCursor(ViewportCursors::Cursor(QStringLiteral("Pointer")), View(0)->cursor()));
}

TEST_F(ViewportEventsTest, SetToolModePressesOnlyItsButtonAndAnUnknownModeNone) {
    QToolBar* bar = form->Toolbar1(2);
    // Checked by hand, so that SetToolMode has a button to release besides the one it presses.
    bar->findChild<QAction*>(QStringLiteral("Align"))->setChecked(true);
    // Differs from the cursor of Pan, so a change of cursor made by SetToolMode would show.
    picWinSetMousePtr(QStringLiteral("Zoom"));
    SetToolMode(4);
    EXPECT_EQ(4, ToolMode);
    for (QAction* a : bar->actions())
        EXPECT_EQ(a->objectName() == QStringLiteral("Pan"), a->isChecked()) << a->objectName().toStdString();
    // The cursor is the caller's.
    EXPECT_TRUE(SameCursor(ViewportCursors::Cursor(QStringLiteral("Zoom")), View(0)->cursor()));

    SetToolMode(12);
    // A mode without a button is stored all the same; it only leaves every button unpressed.
    EXPECT_EQ(12, ToolMode);
    for (QAction* a : bar->actions())
        EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
    // The viewports treat the mouse as in no mode: a drag moves no camera.
    const double azimuth = Cam(0).Azimuth();
    Drag(0, QPoint(50, 50), QPoint(20, 0), 2);
    EXPECT_EQ(azimuth, Cam(0).Azimuth());
}

TEST_F(ViewportEventsTest, UnknownCursorKeyIsAnErrorAndLeavesTheCursors) {
    picWinSetMousePtr(QStringLiteral("Revolve"));
    // The unknown key must fail before a viewport is touched: all four still show the cursor set
    // just before.
    EXPECT_THROW(picWinSetMousePtr(QStringLiteral("Lasso")), AppError);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SameCursor(ViewportCursors::Cursor(QStringLiteral("Revolve")), View(i)->cursor()));
}

} // namespace
