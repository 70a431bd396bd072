/*
 * Exercises a TransformGizmo through the whole life of a drag: drawing fixes the pivot and handle
 * tips, hovering stores a handle code in TransformationPossible, mouse down pushes an undo entry,
 * mouse moves apply steps, and mouse up completes that entry. Codes 0, 1 and 2 stand for the x, y
 * and z handles, 3 for all axes and 4 for none, while ToolMode 1 moves, 2 rotates and 3 scales.
 * Tests that aim at a handle call Draw first, because its screen points come from the last
 * drawing. The selection, host.mode, ToolMode and AsyncKeyState are shared inputs, so they must be
 * set before the gesture that reads them.
 */
#include "scene/DeviceContext.h"
#include "scene/Document.h"
#include "scene/EngineProjection.h"
#include "support/SelectionSetup.h"
#include "tests/transform/GizmoFixture.h"
#include "transform/TransformGizmo.h"
#include "transform/TransformNumbers.h"
#include "undo/ActionMove.h"
#include "undo/ActionMoveGrpPoints.h"
#include "undo/ActionMoveGrpPols.h"
#include "undo/ActionMoveTrkPts.h"
#include "undo/ActionRotate.h"
#include "undo/ActionRotateGrpPoints.h"
#include "undo/ActionScale.h"
#include "undo/ActionScaleGrpPoints.h"
#include "undo/ActionUndoRedo.h"

#include <QImage>
#include <cmath>

namespace {

// ---- Drawing and hover ------------------------------------------------------------------

TEST(GizmoHoverRegion, IsAnEllipseWithTheHandleAsFoci) {
    // The expected values fit a limit on the summed distances to both ends. For (50, 3) the sum is
    // 2 * sqrt(2509), about 100.18, within 100 + 0.2; for (50, 4) it is about 100.32 and falls
    // outside.
    struct Case {
        PixelPoint2D origin, tip, pt;
        bool near;
    };
    const Case cases[] = {
        {{0, 0}, {100, 0}, {50, 3}, true}, // about 3 pixels beside the middle
        {{0, 0}, {100, 0}, {50, 4}, false},
        {{0, 0}, {100, 0}, {100, 0}, true}, // the ends
        {{0, 0}, {100, 0}, {0, 0}, true},
        {{0, 0}, {100, 0}, {101, 0}, false}, // a pixel beyond an end
        {{0, 0}, {100, 0}, {-1, 0}, false},
        {{0, 0}, {0, -100}, {2, -50}, true},
        // A handle pointing at the camera shrinks to its pivot's pixel.
        {{40, 30}, {40, 30}, {40, 30}, true},
        {{40, 30}, {40, 30}, {41, 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt[0] << "," << c.pt[1]);
        EXPECT_EQ(c.near, TransformGizmo::IsPointNearAxis(c.origin, c.tip, 0.2, c.pt));
    }
}

TEST_F(GizmoTest, HandlesStandOnTheGroupsPivotAlongTheWorldAxes) {
    Draw();
    EXPECT_EQ((Vector3D{0, 0, 0}), gizmo.Origin3D());
    const PixelPoint2D o = gizmo.Origin2D();
    EXPECT_EQ((PixelPoint2D{kWidth / 2, kHeight / 2}), o);
    EXPECT_GT(gizmo.Tip2D(0)[0], o[0] + 10); // x to the right
    EXPECT_EQ(o[1], gizmo.Tip2D(0)[1]);
    // Screen rows grow downwards, so a handle pointing up has a smaller row than the pivot.
    EXPECT_LT(gizmo.Tip2D(2)[1], o[1] - 10); // z up
    EXPECT_EQ(o, gizmo.Tip2D(1));            // y away from the eye
}

// The handle's world length grows with the eye's distance so that its pixel length stays the same.
// The pixel check allows a difference of 1 because tips are rounded to whole pixels, while the
// world length must match the ratio almost exactly.
TEST_F(GizmoTest, HandlesKeepTheirScreenLengthWhateverTheDistance) {
    Draw();
    const int nearLength = gizmo.Tip2D(0)[0] - gizmo.Origin2D()[0];
    const double nearAxis = gizmo.AxisLength();
    LookFromFront(30);
    Draw();
    EXPECT_NEAR(nearLength, gizmo.Tip2D(0)[0] - gizmo.Origin2D()[0], 1);
    EXPECT_NEAR(nearAxis * 3, gizmo.AxisLength(), 1e-9);
}

TEST_F(GizmoTest, PivotFollowsTheEditModeAndTheSelection) {
    const int32_t track = MakeTrack();
    const int32_t cam = MakeCamera({3, 1, 2}, {0, 1, 0});
    const int32_t light = MakeLight({-2, 0, 1});
    const double ref[3] = {0.5, 0, -0.5};
    // The reference point is moved off the cube's origin so that the group case can tell the two
    // apart: a pivot taken from the location would give (0, 0, 0).
    QOR_group_set_rotate_reference_point(world->cube, ref);
    struct Case {
        const char* name;
        std::function<void()> select;
        bool drawn;
        Vector3D pivot;
    };
    const Case cases[] = {
        {"group", [&] { Select(EntityGroup, world->cube); }, true, {0.5, 0, -0.5}},
        {"camera", [&] { Select(EntityCamera, cam); }, true, {3, 1, 2}},
        {"light", [&] { Select(EntityLight, light); }, true, {-2, 0, 1}},
        {"multiple",
         [&] {
             // The centre is placed after the selection is made, and the gizmo must take its pivot
             // from that stored value.
             Select(EntityMultiple, 0), Sel().PlaceSelObjsAvgCenter({1, 0, 1});
         },
         true,
         {1, 0, 1}},
        {"points", [&] { SelectPointsOf(world->faces[0]); }, true, {0, 0, 1}},
        {"no points", [&] { host.mode = PointMode(), Sel().SetSelectedPoints({}); }, false, {}},
        {"polygons", [&] { SelectPolygons({world->faces[2]}); }, true, {1, 0, 0}},
        {"no polygons", [&] { host.mode = PolygonMode(), Sel().SetSelectedPolygons({}); }, false, {}},
        {"texture", [&] { host.mode = TextureMode(); }, false, {}},
        {"whole track, any tab",
         [&] {
             Select(EntityTrack, track), host.mode = {0, {}, {}, QStringLiteral("Track")},
                                         Sel().SetTrackCenter({2, 1, 0});
         },
         true,
         {2, 1, 0}},
        {"track points",
         [&] {
             // The pivot is the centre of the selected points alone. With only point 1 selected it
             // is that point's own position, (4, 0, 0), not the centre of the track.
             Select(EntityTrack, track), host.mode = TrackPointMode();
             Sel().SetSelectedTrackPoints(std::vector<int32_t>{1});
         },
         true,
         {4, 0, 0}},
        {"track without points",
         [&] { Select(EntityTrack, track), host.mode = TrackPointMode(), Sel().SetSelectedTrackPoints({}); },
         false,
         {}},
        {"background", [&] { Select(EntityBackground, 5); }, false, {}},
        {"nothing", [&] { Select(EntityNone, 0); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases leave a mode behind, so each one starts from the default mode and sets
        // only what it needs.
        host.mode = {};
        c.select();
        // A new gizmo for each case keeps an earlier drawing's axis length from passing as this
        // one's. Without a pivot the length has to stay at its starting value, which is not above
        // zero.
        TransformGizmo fresh;
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        picture.fill(Qt::black);
        {
            // The inner scope ends the device context before the pixels are read.
            DeviceContext dc(picture);
            fresh.Draw(world->cube, view, kWindow, &dc);
        }
        // Counts the pixels that are no longer black. Any such pixel means a handle was drawn,
        // whatever its colour.
        int lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                lit += picture.pixel(x, y) != qRgb(0, 0, 0);
        EXPECT_EQ(c.drawn, lit > 0);
        EXPECT_EQ(c.drawn, fresh.AxisLength() > 0);
        if (c.drawn)
            ExpectNearVector(c.pivot, fresh.Origin3D());
    }
}

TEST_F(GizmoTest, HoveredHandleIsDrawnYellowAndAFreshGizmoMarksNone) {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    // Redraws on black and samples the middle of one handle, away from the pivot where the handles
    // meet and could cover each other.
    const auto colourAt = [&](int32_t axis) {
        picture.fill(Qt::black);
        {
            DeviceContext dc(picture);
            Draw(&dc);
        }
        const PixelPoint2D m = Mid(gizmo.Origin2D(), gizmo.Tip2D(axis));
        return QColor(picture.pixel(m[0], m[1]));
    };
    EXPECT_EQ(QColor(255, 0, 0), colourAt(0)); // never hovered: no handle marked
    EXPECT_EQ(QColor(0, 0, 255), colourAt(2));
    gizmo.TransformationPossible = 2;
    EXPECT_EQ(QColor(255, 0, 0), colourAt(0));
    EXPECT_EQ(QColor(255, 255, 0), colourAt(2));
    // Code 4 means no handle, so x has to return to its plain red instead of keeping a highlight.
    gizmo.TransformationPossible = 4;
    EXPECT_EQ(QColor(255, 0, 0), colourAt(0));
}

TEST_F(GizmoTest, AViewWhereTheProbeMeetsThePivotsRowDrawsNothing) {
    Draw();
    const PixelPoint2D before = gizmo.Tip2D(0);
    const double length = gizmo.AxisLength();
    // At the new distance a successful drawing would change the axis length, so finding the old
    // length afterwards shows that the drawing gave up before storing anything.
    LookFromFront(30);
    // Puts every point on row 7, so the probe and the pivot have no vertical distance between them
    // and no scale can be derived from it.
    EngineProjection::Replace(nullptr, [](const Vector3D& p, ScreenPoint& s) {
        s = {static_cast<int32_t>(p[0] * 10), 7};
        return 0;
    });
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        DeviceContext dc(picture);
        Draw(&dc);
    }
    // The replaced projection is global state that would reach later tests, so it is taken out as
    // soon as the drawing is done.
    EngineProjection::Replace(nullptr, nullptr);
    EXPECT_EQ(before, gizmo.Tip2D(0));
    EXPECT_EQ(length, gizmo.AxisLength());
    EXPECT_EQ(QColor(Qt::black), QColor(picture.pixel(kWidth / 2, kHeight / 2)));
}

TEST_F(GizmoTest, HoverTakesTheFirstHandleHitAndShiftInScaleModeTakesAll) {
    Draw();
    const PixelPoint2D o = gizmo.Origin2D();
    struct Case {
        const char* name;
        PixelPoint2D at;
        int32_t tool;
        bool shift;
        int32_t expected;
    };
    // Handles are tried in the order x, y, z. At the pivot all of them are hit and x wins. Shift
    // gives code 3 only in scale mode and only when some handle is hit, so beside the handles the
    // result stays 4.
    const Case cases[] = {
        {"x handle", Mid(o, gizmo.Tip2D(0)), 1, false, 0},
        {"z handle", Mid(o, gizmo.Tip2D(2)), 1, false, 2},
        {"the pivot: x wins", o, 2, false, 0},
        {"beside every handle", Plus(o, -30, 30), 1, false, 4},
        {"shift in scale mode", Mid(o, gizmo.Tip2D(2)), 3, true, 3},
        {"shift in move mode", Mid(o, gizmo.Tip2D(2)), 1, true, 2},
        {"shift in rotate mode", Mid(o, gizmo.Tip2D(0)), 2, true, 0},
        {"shift beside the handles", Plus(o, -30, 30), 3, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolMode = c.tool;
        if (c.shift)
            AsyncKeyState::Instance().Press(vkShift);
        Hover(c.at);
        // Released in every case, pressed or not, so that no case inherits Shift from the one
        // before.
        AsyncKeyState::Instance().Release(vkShift);
        EXPECT_EQ(c.expected, gizmo.TransformationPossible);
        EXPECT_EQ(c.at, gizmo.MousePt());
    }
}

TEST_F(GizmoTest, TheLeftButtonAloneKeepsTheHandleUnderTheMouse) {
    Draw();
    Hover(Mid(gizmo.Origin2D(), gizmo.Tip2D(0)));
    // This point lies beside every handle, so a new hit test would give 4. With the left button
    // down the old code 0 must survive, otherwise a drag would lose its handle as soon as the
    // mouse strayed from it.
    Hover(Plus(gizmo.Origin2D(), -30, 30), 1);
    EXPECT_EQ(0, gizmo.TransformationPossible);
    Hover(Plus(gizmo.Origin2D(), -30, 30), 2);
    EXPECT_EQ(4, gizmo.TransformationPossible);
}

TEST_F(GizmoTest, NoHoverForABackgroundOrInTextureMode) {
    Draw();
    // Code 1 serves as a marker: the mouse goes to the x handle, so a hover that did run would
    // overwrite it with 0.
    gizmo.TransformationPossible = 1;
    Select(EntityBackground, 3);
    Hover(Mid(gizmo.Origin2D(), gizmo.Tip2D(0)));
    EXPECT_EQ(1, gizmo.TransformationPossible);
    Select(EntityGroup, world->cube);
    host.mode = TextureMode();
    Hover(Mid(gizmo.Origin2D(), gizmo.Tip2D(0)));
    EXPECT_EQ(1, gizmo.TransformationPossible);
}

// ---- Drag steps -------------------------------------------------------------------------

TEST(GizmoDragStep, SignFollowsTheFootPointsMotionAlongTheHandle) {
    struct Case {
        const char* name;
        PixelPoint2D foot, prev;
        double expected;
    };
    // Handle from (100, 100) to (200, 100), axis length 5, sensitivity 50: 0.1 a pixel.
    const Case cases[] = {
        {"along the handle", {150, 100}, {140, 100}, 1.0},
        {"back towards the pivot", {140, 100}, {150, 100}, -1.0},
        {"back past the pivot", {80, 100}, {90, 100}, -1.0},
        {"onward beyond the tip", {230, 100}, {210, 100}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A step is the foot point's travel times axis length over sensitivity: 10 pixels * 5 / 50
        // = 1. The sign comes from the direction along the handle, not from the distance to the
        // pivot. Going from 90 to 80 moves away from the pivot at 100 and still gives -1.
        EXPECT_NEAR(c.expected, TransformGizmo::StepLength(c.foot, c.prev, {100, 100}, {200, 100}, 5, 50),
                    1e-12);
    }
}

// The bands that trigger a wrap reach 10 pixels in from each edge, and the cursor lands on the
// 11th pixel at the opposite side. Landing just outside the band matters, because otherwise the
// arrival would trigger a wrap straight back.
TEST(GizmoDragStep, CursorWrapsTenPixelsFromEachScreenEdge) {
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        QPoint cursor;
        std::optional<QPoint> to;
    };
    const Case cases[] = {
        {{500, 1070}, QPoint(500, 11)},                                 // bottom
        {{500, 1079}, QPoint(500, 11)}, {{500, 10}, QPoint(500, 1069)}, // top
        {{500, 0}, QPoint(500, 1069)},  {{1910, 500}, QPoint(11, 500)}, // right
        {{10, 500}, QPoint(1909, 500)},                                 // left
        {{5, 1075}, QPoint(5, 11)}, // a corner: the bottom row comes first
        {{500, 11}, std::nullopt},      {{500, 1069}, std::nullopt},
        {{11, 500}, std::nullopt},      {{1909, 500}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x() << "," << c.cursor.y());
        EXPECT_EQ(c.to, TransformGizmo::CursorWrap(c.cursor, screen));
    }
    // A second screen to the right wraps within its own edges.
    EXPECT_EQ(QPoint(1931, 300), TransformGizmo::CursorWrap({3830, 300}, QRect(1920, 0, 1920, 1080)));
}

TEST_F(GizmoTest, TheFirstMoveOnlyRecordsWhereTheDragIsThenEachStepMovesByItsFootPoint) {
    Draw();
    // World distance for one pixel of travel along the handle at sensitivity 50.
    const double unit = gizmo.AxisLength() / 50;
    PixelPoint2D at = Mid(gizmo.Origin2D(), gizmo.Tip2D(0));
    Press(at);
    // The point is carried forward, so each offset below is relative to the previous mouse
    // position, just as the gizmo measures its steps.
    at = Plus(at, 4, 0);
    DragTo(at);
    ExpectNearVector({0, 0, 0}, GroupLocationOf(world->cube));
    at = Plus(at, 10, 0);
    DragTo(at);
    ExpectNearVector({10 * unit, 0, 0}, GroupLocationOf(world->cube));
    // Perpendicular to the handle the foot point stays: nothing moves.
    at = Plus(at, 0, 25);
    DragTo(at);
    ExpectNearVector({10 * unit, 0, 0}, GroupLocationOf(world->cube));
    // Back past the pivot keeps moving backwards.
    at = Plus(at, -60, 0);
    DragTo(at);
    ExpectNearVector({-50 * unit, 0, 0}, GroupLocationOf(world->cube));
    // The total is signed and adds up only the applied steps: 10 + 0 - 60 = -50 pixels. The first
    // 4 pixels are missing because that move only set the starting point.
    EXPECT_NEAR(-50 * unit, gizmo.DistMoved(), 1e-12);
    Release(at);
    EXPECT_EQ(0, gizmo.DistMoved());
}

TEST_F(GizmoTest, AStepWithoutTheLeftButtonHeldMovesNothing) {
    Draw();
    PixelPoint2D at = Mid(gizmo.Origin2D(), gizmo.Tip2D(0));
    Press(at);
    // The key state is cleared while the mouse moves still arrive, as when a button release was
    // missed. The drag has to look at the key itself and not rely on the earlier press.
    AsyncKeyState::Instance().Release(vkLButton);
    DragTo(Plus(at, 5, 0));
    DragTo(Plus(at, 15, 0));
    ExpectNearVector({0, 0, 0}, GroupLocationOf(world->cube));
}

TEST_F(GizmoTest, SensitivityFiftyTurnsSixDegreesAndScalesByOnePercentPerTenPixels) {
    // Rotate: 10 pixels along the x handle turn the cube 6 degrees about x, right-handed.
    ToolMode = 2;
    const int32_t top = world->faces[0];
    const Vector3D corner = PointXyz(PolygonPoints(top)[0]); // (-1, -1, 1)
    // The last argument counts mouse moves, and the first of them only records the position. Two
    // moves of 10 pixels therefore make one effective step of 10 pixels, which is 6 degrees or 0.6
    // degrees a pixel.
    DragHandle(0, 10, 0, 2);
    Vector3D expected = corner;
    const double a = 6 * 3.14159265358979 / 180;
    // Right-handed turn about x: for y = -1 and z = 1 the new y is -cos 6 - sin 6, about -1.099,
    // and the new z about 0.890.
    expected[1] = corner[1] * std::cos(a) - corner[2] * std::sin(a);
    expected[2] = corner[1] * std::sin(a) + corner[2] * std::cos(a);
    ExpectNearVector(expected, PointXyz(PolygonPoints(top)[0]), 1e-9);
    const auto rotated = Newest();
    ASSERT_EQ(ActionCode::Rotate, rotated->ActionType);
    // Steps in the log are numbered from 1.
    EXPECT_NEAR(6, rotated->Record<ActionRotate>()->Log().Step(1).Angle, 1e-9);
    EXPECT_EQ(0, rotated->Record<ActionRotate>()->Log().Step(1).Axis);

    struct Case {
        const char* name;
        int dx;
        int steps;
        double factor;
    };
    // Every step multiplies the size, so small steps compound: ten steps of one pixel give 1.001
    // to the power of 10, about 1.010045, slightly more than the 1.01 of one step of ten pixels.
    const Case cases[] = {
        {"one step of 10 pixels", 10, 2, 1.01},
        {"ten steps of 1 pixel", 1, 11, std::pow(1.001, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolMode = 3;
        Select(EntityGroup, world->cube);
        Vector3D before{};
        // Measured anew for each case, since the first case has already enlarged the cube.
        QOR_group_get_dimensions(world->cube, before.data());
        DragHandle(0, c.dx, 0, c.steps);
        Vector3D after{};
        QOR_group_get_dimensions(world->cube, after.data());
        EXPECT_NEAR(before[0] * c.factor, after[0], 1e-9);
        EXPECT_NEAR(before[2], after[2], 1e-9);
        const auto scaled = Newest();
        ASSERT_EQ(ActionCode::ScaleObj, scaled->ActionType);
        // The record holds the product of all steps of the drag, not the factor of the last one.
        EXPECT_NEAR(c.factor, scaled->Record<ActionScale>()->ScaleFactors()[0], 1e-12);
    }
}

TEST_F(GizmoTest, RotateAndScaleWrapTheCursorAndTheNextStepOnlyRecordsIt) {
    ToolMode = 2;
    Draw();
    PixelPoint2D at = Mid(gizmo.Origin2D(), gizmo.Tip2D(0));
    Press(at);
    // The cursor reaches the right edge of the screen: it jumps to the left edge.
    host.cursor = QPoint(1912, host.origin.y() + at[1]);
    // The drag reads its position from the host's cursor; the coordinates passed here stay 0
    // throughout and have no effect on the angle.
    gizmo.MouseMove(1, 0, 0);
    EXPECT_EQ(QPoint(11, host.origin.y() + at[1]), host.cursor);
    // After a wrap the previous drag point is reset to (0, 0), which marks it as unset. The next
    // move then only records its position. Otherwise the jump from 1912 to 11 would count as 1901
    // pixels of dragging back, over 1100 degrees.
    EXPECT_EQ((PixelPoint2D{0, 0}), gizmo.PrevDragPt());
    gizmo.MouseMove(1, 0, 0);
    EXPECT_EQ(0, gizmo.AngleRotated());
    host.cursor += QPoint(10, 0);
    gizmo.MouseMove(1, 0, 0);
    EXPECT_NEAR(6, gizmo.AngleRotated(), 1e-9);
    // Move mode does not wrap.
    ToolMode = 1;
    host.cursor = QPoint(1912, 300);
    gizmo.MouseMove(1, 0, 0);
    EXPECT_EQ(QPoint(1912, 300), host.cursor);
}

TEST_F(GizmoTest, CtrlRepaintsEveryViewportAtEachStepAndNoneAtTheMouseUp) {
    Draw();
    PixelPoint2D at = Mid(gizmo.Origin2D(), gizmo.Tip2D(0));
    Press(at);
    DragTo(Plus(at, 3, 0));
    DragTo(Plus(at, 6, 0));
    // Two moves give one repaint, because the first only records the position. Without Ctrl just
    // the viewport with index 0 is repainted.
    EXPECT_EQ(std::vector<int32_t>{0}, host.singleRepaints);
    EXPECT_EQ(0, host.allRepaints);
    AsyncKeyState::Instance().Press(vkControl);
    DragTo(Plus(at, 9, 0));
    EXPECT_EQ(1, host.allRepaints);
    Release(Plus(at, 9, 0));
    // Ctrl is still held at the release, yet the count stays at 1: the last step has already
    // repainted every viewport.
    EXPECT_EQ(1, host.allRepaints);
    AsyncKeyState::Instance().Release(vkControl);
}

TEST_F(GizmoTest, StatusBarShowsTheDragsTotalRoundedHalvesToEven) {
    struct Case {
        double value;
        int32_t decimals;
        const char* text;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and 0.125 gives 0.12 at two
    // decimals. The decimals are an upper limit, as -45 is shown without trailing zeros.
    const Case cases[] = {{2.5, 0, "2"},     {3.5, 0, "4"},      {-45, 2, "-45"},
                          {1.25, 2, "1.25"}, {0.125, 2, "0.12"}, {12.3456, 2, "12.35"}};
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.text), NumberText(RoundHalfEven(c.value, c.decimals))) << c.value;

    ToolMode = 2;
    DragHandle(2, 0, -10, 2);
    // The mouse-up empties the panel again.
    EXPECT_EQ(QString(), host.status[5]);
    Draw();
    PixelPoint2D at = Mid(gizmo.Origin2D(), gizmo.Tip2D(2));
    Press(at);
    DragTo(Plus(at, 0, 3));
    // The travel from +3 to -7 is 10 pixels up the handle, hence 6 degrees. The first move of 3
    // pixels the other way adds nothing.
    DragTo(Plus(at, 0, -7));
    EXPECT_EQ(QStringLiteral("Deg's Rotated: 6"), host.status[5]);
    Release(at);
}

// ---- Applying -----------------------------------------------------------------------------

TEST_F(GizmoTest, PointsMoveTurnAndScaleAboutTheirCentre) {
    SelectPointsOf(world->faces[0]); // the top face's corners, centre (0, 0, 1)
    const std::vector<int32_t> pts = PolygonPoints(world->faces[0]);
    // The corner's offset from the centre, (-1, -1, 0), turns into (0, -1, -1). Adding the centre
    // (0, 0, 1) gives (0, -1, 0).
    gizmo.RotatePts(1, 90); // x toward z
    // (-1, -1, 1) lies at (-1, -1, 0) from the centre, which a turn about it leaves in place.
    ExpectNearVector({0, -1, 0}, PointXyz(pts[0]), 1e-9);
    ExpectNearVector({0, 0, 1}, Sel().SelPtsAvgCenter());
    gizmo.RotatePts(1, -90);
    ExpectNearVector({-1, -1, 1}, PointXyz(pts[0]), 1e-9);
    // A neighbour of another face at the same corner stays: points move one by one.
    const std::vector<int32_t> side = PolygonPoints(world->faces[3]);
    ToolMode = 1;
    DragHandle(2, 0, -10, 2);
    // Ten pixels at sensitivity 50 are 10 / 50, a fifth of the axis length. The same fraction is
    // used by the other move tests.
    const double step = gizmo.AxisLength() / 5;
    ExpectNearVector({-1, -1, 1 + step}, PointXyz(pts[0]));
    ExpectNearVector({0, 0, 1 + step}, Sel().SelPtsAvgCenter());
    EXPECT_EQ(-1, PointXyz(side[3])[0]);
    ExpectNearVector({-1, -1, 1}, PointXyz(side[3]));
}

TEST_F(GizmoTest, AWeldedNeighbourFollowsAMovedPolygon) {
    SelectPolygons({world->faces[0]});
    // This is a separate point of another face at the same position as the top face's first
    // corner. Polygon edits must carry it along, whereas point edits leave it behind.
    const int32_t sideCorner = PolygonPoints(world->faces[3])[3]; // (-1, -1, 1) of the -x face
    ToolMode = 1;
    DragHandle(2, 0, -10, 2);
    const double step = gizmo.AxisLength() / 5;
    ExpectNearVector({-1, -1, 1 + step}, PointXyz(sideCorner));
    ExpectNearVector({-1, -1, 1 + step}, PointXyz(PolygonPoints(world->faces[0])[0]));
    // The side face's lower corner touches no selected polygon, so only the shared corner may move
    // and the face stretches.
    ExpectNearVector({-1, -1, -1}, PointXyz(PolygonPoints(world->faces[3])[0]));
    // Turning takes the neighbours along too, to the same place.
    gizmo.RotatePols(0, 90);
    // Compared exactly, not within a tolerance: any rounding difference between the two points
    // would open a gap at the weld.
    EXPECT_EQ(PointXyz(sideCorner), PointXyz(PolygonPoints(world->faces[0])[0]));
}

TEST_F(GizmoTest, AMultipleSelectionMovesItsGroupsCamerasAndLightsButNotItsTrack) {
    const int32_t track = MakeTrack();
    const int32_t cam = MakeCamera({0, -5, 0}, {0, 1, 0});
    const int32_t light = MakeLight({0, 0, 5});
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(world->cube); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(cam); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(light); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddTrackHandles(track); });
    Select(EntityMultiple, 0);
    Sel().PlaceSelObjsAvgCenter({0, 0, 0});
    const Vector3D trackPoint = TrackPointOf(track, 1);
    DragHandle(0, 10, 0, 2);
    const double step = gizmo.AxisLength() / 5;
    ExpectNearVector({step, 0, 0}, GroupLocationOf(world->cube));
    ExpectNearVector({step, -5, 0}, CameraLocationOf(cam));
    ExpectNearVector({step, 0, 5}, LightLocationOf(light));
    // The group that marks the camera in the scene has to travel with the camera itself.
    ExpectNearVector({step, -5, 0}, GroupLocationOf(Doc().CameraMarkers->GetCamGrp(cam)));
    ExpectNearVector(trackPoint, TrackPointOf(track, 1));
    // The move tool kept the set's centre up to date.
    const Vector3D kept = Sel().SelObjsAvgCenter();
    // The centre is read once before and once after this call. Equal values show that the drag had
    // already refreshed it, and the check against zero rules out the value placed before the drag.
    Sel().WorldMoved(Selection::Moved::MembersAndCentre);
    EXPECT_NE((Vector3D{0, 0, 0}), kept);
    ExpectNearVector(Sel().SelObjsAvgCenter(), kept);
}

TEST_F(GizmoTest, ACameraTurnedAloneKeepsItsPlaceInASetItOrbitsTheCentre) {
    const int32_t cam = MakeCamera({0, -5, 0}, {0, 1, 0});
    ToolMode = 2;
    Select(EntityCamera, cam);
    gizmo.TransformationPossible = 2;
    double amount = 3; // 90 degrees
    // The argument goes in as a step length and comes back as degrees, 30 for each unit, so 3
    // becomes 90.
    gizmo.Rotate(amount);
    EXPECT_EQ(90, amount);
    ExpectNearVector({0, -5, 0}, CameraLocationOf(cam));
    Vector3D dir{};
    QOR_camera_get_direction1(cam, dir.data());
    // Ninety degrees about z takes (x, y) to (-y, x), so the direction (0, 1, 0) becomes (-1, 0,
    // 0).
    ExpectNearVector({-1, 0, 0}, dir);
    EXPECT_NE(undo.calls.end(), std::find(undo.calls.begin(), undo.calls.end(), "camera views"));

    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(cam); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(world->cube); });
    Select(EntityMultiple, 0);
    Sel().PlaceSelObjsAvgCenter({0, 0, 0});
    const double ref[3] = {0.25, 0, 0};
    QOR_group_set_rotate_reference_point(world->cube, ref);
    // Set again because the first call overwrote it with 90.
    amount = 3;
    gizmo.Rotate(amount);
    // In a set the camera's position turns about the shared centre as well, from (0, -5, 0) to (5,
    // 0, 0).
    ExpectNearVector({5, 0, 0}, CameraLocationOf(cam));
    Vector3D kept{};
    QOR_group_get_rotate_reference_point(world->cube, kept.data());
    // The group turns about the set's centre here, but its own reference point must read the same
    // afterwards, since later single rotations use it as their pivot.
    ExpectNearVector({0.25, 0, 0}, kept);
    // No mouse-up came between the two calls, so the total holds both turns of 90 degrees.
    EXPECT_NEAR(180, gizmo.AngleRotated(), 1e-12);
}

TEST_F(GizmoTest, AWholeTrackMovesAndItsCentreFollows) {
    const int32_t track = MakeTrack();
    Select(EntityTrack, track);
    host.mode = WholeTrackMode();
    Sel().SetTrackCenter(TrackCenterOf(track));
    DragHandle(0, 10, 0, 2);
    const double step = gizmo.AxisLength() / 5;
    ExpectNearVector({4 + step, 0, 0}, TrackPointOf(track, 1));
    ExpectNearVector({2 + step, 1, 0.5}, Sel().TrackCenter());
    const auto moved = Newest();
    ASSERT_EQ(ActionCode::Move, moved->ActionType);
    // For a whole track the recorded location is the track's centre, not one of its points.
    ExpectNearVector({2 + step, 1, 0.5}, moved->Record<ActionMove>()->ToLoc());
}

TEST_F(GizmoTest, ScalingACameraChangesNothingButTheStatusFigure) {
    const int32_t cam = MakeCamera({0, -5, 0}, {0, 1, 0});
    Select(EntityCamera, cam);
    ToolMode = 3;
    gizmo.TransformationPossible = 0;
    gizmo.MouseDown(2, 0, 0); // dragging, without a record
    double amount = 4;
    gizmo.ChangeScale(amount);
    // The step length is replaced by the change in scale, here 4 / 40 = 0.1.
    EXPECT_NEAR(0.1, amount, 1e-12);
    ExpectNearVector({0, -5, 0}, CameraLocationOf(cam));
    EXPECT_EQ(QStringLiteral("Scale Factor: 0"), host.status[5]); // the product began at 0
    EXPECT_EQ(nullptr, Newest());
}

TEST_F(GizmoTest, ShiftScalesAllThreeAxesAndTheSubObjectTotalGrowsAlike) {
    SelectPointsOf(world->faces[5]); // the front face, centred on the view's line
    ToolMode = 3;
    Draw();
    const PixelPoint2D at = Mid(gizmo.Origin2D(), gizmo.Tip2D(0));
    AsyncKeyState::Instance().Press(vkShift);
    Press(at);
    // Shift is let go before the drag starts. The choice of all axes is made at the press and has
    // to last until the release.
    AsyncKeyState::Instance().Release(vkShift);
    ASSERT_EQ(3, gizmo.TransformationPossible);
    // All three axes are dragged along the line from the pivot to the window's corner (0, 0):
    // from the pivot 10 pixels towards the corner.
    const PixelPoint2D o = gizmo.Origin2D();
    ASSERT_EQ((PixelPoint2D{200, 150}), o);
    DragTo(o);
    // The offset (-8, -6) is 10 pixels long and points along the line from (200, 150) to (0, 0),
    // so the foot point travels the full 10 pixels and the factor is 1.01.
    DragTo(Plus(o, -8, -6));
    EXPECT_NEAR(1.01, gizmo.SubObjScaleChng()[0], 1e-12);
    EXPECT_NEAR(1.01, gizmo.SubObjScaleChng()[2], 1e-12);
    Release(Plus(o, -8, -6));
    const auto scaled = Newest();
    ASSERT_EQ(ActionCode::ScaleGrpPoints, scaled->ActionType);
    ExpectNearVector({1.01, 1.01, 1.01}, scaled->Record<ActionScaleGrpPoints>()->ScaleChng(), 1e-12);
    // The totals for points and polygons return to 1, the neutral factor, so the next drag does
    // not build on this one.
    ExpectNearVector({1, 1, 1}, gizmo.SubObjScaleChng());
}

// ---- Records --------------------------------------------------------------------------------

TEST_F(GizmoTest, EachModeAndToolPushesItsRecordAClickWithoutADragIncluded) {
    const int32_t track = MakeTrack();
    struct Case {
        const char* name;
        std::function<void()> select;
        int32_t tool;
        int32_t code; // 0: nothing pushed
    };
    // The codes are the numeric values of ActionType. A plain click records a group scale, but a
    // point scale is pushed only when something changed, which is why that case expects 0.
    const Case cases[] = {
        {"group move", [&] { Select(EntityGroup, world->cube); }, 1, 2},
        {"group rotate", [&] { Select(EntityGroup, world->cube); }, 2, 3},
        {"group scale", [&] { Select(EntityGroup, world->cube); }, 3, 4},
        {"texture mode move", [&] { Select(EntityGroup, world->cube), host.mode = TextureMode(); }, 1, 2},
        {"points move", [&] { SelectPointsOf(world->faces[0]); }, 1, 6},
        {"points rotate", [&] { SelectPointsOf(world->faces[0]); }, 2, 7},
        {"points scale without a change", [&] { SelectPointsOf(world->faces[0]); }, 3, 0},
        {"polygons move", [&] { SelectPolygons({world->faces[0]}); }, 1, 10},
        {"polygons rotate", [&] { SelectPolygons({world->faces[0]}); }, 2, 11},
        {"track points move",
         [&] {
             Select(EntityTrack, track), host.mode = TrackPointMode();
             Sel().SetSelectedTrackPoints(std::vector<int32_t>{1, 2});
         },
         1, 39},
        {"track points rotate",
         [&] {
             Select(EntityTrack, track), host.mode = TrackPointMode();
             Sel().SetSelectedTrackPoints(std::vector<int32_t>{1});
         },
         2, 40},
        {"track scale", [&] { Select(EntityTrack, track), host.mode = WholeTrackMode(); }, 3, 4},
        {"multiple scale without groups", [&] { Select(EntityMultiple, 0); }, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.mode = {};
        // A new stack for each case ensures that the newest entry can only come from this click.
        UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>();
        c.select();
        ToolMode = c.tool;
        gizmo.TransformationPossible = 2;
        AsyncKeyState::Instance().Press(vkLButton);
        gizmo.MouseDown(1, 10, 10);
        AsyncKeyState::Instance().Release(vkLButton);
        gizmo.MouseUp(1, 10, 10);
        const auto entry = Newest();
        EXPECT_EQ(c.code, entry ? static_cast<int32_t>(entry->ActionType) : 0);
        if (c.code == 2) {
            // With no drag in between, the start and end locations are the same.
            EXPECT_EQ(entry->Record<ActionMove>()->FrmLoc(), entry->Record<ActionMove>()->ToLoc());
        }
        if (c.code == 3) {
            // A click still logs one rotation, with angle 0 about the chosen axis. The count is
            // asserted first because the lines below read step 1.
            ASSERT_EQ(1, entry->Record<ActionRotate>()->Log().NumOfRotations());
            EXPECT_EQ(0, entry->Record<ActionRotate>()->Log().Step(1).Angle);
            EXPECT_EQ(2, entry->Record<ActionRotate>()->Log().Step(1).Axis);
        }
        if (c.code == 4 && Sel().SelectedEntityType() == EntityMultiple) {
            // With no groups in the set there is nothing to measure, so the initial dimensions
            // stay zero.
            EXPECT_EQ((Vector3D{0, 0, 0}), entry->Record<ActionScale>()->IniDim());
        }
    }
}

TEST_F(GizmoTest, NoRecordWithoutAHandleUnderTheMouseOrForAnotherButton) {
    for (const int32_t tool : {1, 2, 3}) {
        ToolMode = tool;
        // Each half breaks one condition: first the left button with no handle, then a handle with
        // another button. A single check after the loop is enough, as no tool may push anything.
        gizmo.TransformationPossible = 4;
        gizmo.MouseDown(1, 0, 0);
        gizmo.MouseUp(1, 0, 0);
        gizmo.TransformationPossible = 0;
        gizmo.MouseDown(2, 0, 0);
        gizmo.MouseUp(2, 0, 0);
    }
    EXPECT_EQ(nullptr, Newest());
}

TEST_F(GizmoTest, AMoveIsRecordedAtMouseDownAndCompletedAtMouseUp) {
    Draw();
    PixelPoint2D at = Mid(gizmo.Origin2D(), gizmo.Tip2D(0));
    Press(at);
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Move, entry->ActionType);
    EXPECT_EQ(EntityGroup, entry->Record<ActionMove>()->Kind());
    ExpectNearVector({0, 0, 0}, entry->Record<ActionMove>()->FrmLoc());
    DragTo(Plus(at, 1, 0));
    DragTo(Plus(at, 11, 0));
    Release(Plus(at, 11, 0));
    // The same entry object is still the newest: the release fills in its end location and does
    // not push a second entry.
    EXPECT_EQ(entry, Newest());
    ExpectNearVector(GroupLocationOf(world->cube), entry->Record<ActionMove>()->ToLoc());
    EXPECT_GT(entry->Record<ActionMove>()->ToLoc()[0], 0);
}

TEST_F(GizmoTest, TheMouseUpCompletesOnlyTheEntryItsOwnMouseDownPushed) {
    Draw();
    PixelPoint2D at = Mid(gizmo.Origin2D(), gizmo.Tip2D(0));
    // An entry of an earlier edit is the newest once the drag's own entry was undone.
    auto earlier = NewUndoEntry(ActionCode::Move);
    earlier->Record<ActionMove>()->SetToLoc({7, 7, 7});
    PushUndoEntry(earlier);
    Press(at);
    const auto own = Newest();
    ASSERT_NE(earlier, own);
    DragTo(Plus(at, 1, 0));
    DragTo(Plus(at, 11, 0));
    // Takes the drag's own entry off while the drag is still running, which leaves the earlier
    // edit as the newest. A release that simply completed the newest entry would overwrite the 7s.
    UndoRedoStack()->Pop();
    Release(Plus(at, 11, 0));
    EXPECT_EQ((Vector3D{7, 7, 7}), earlier->Record<ActionMove>()->ToLoc());
    // The popped entry is not completed either, so its end location keeps the initial zeros
    // although the cube did move.
    EXPECT_EQ((Vector3D{0, 0, 0}), own->Record<ActionMove>()->ToLoc());
}

TEST_F(GizmoTest, AWholeTrackRotationKeepsThePivotItTurnedAbout) {
    const int32_t track = MakeTrack();
    Select(EntityTrack, track);
    host.mode = WholeTrackMode();
    Sel().SetTrackCenter(TrackCenterOf(track));
    // Copied before the drag, because the selection's track centre is updated at the mouse-up.
    // Undoing the turn needs the point it was made about; turning back about another point would
    // leave the track displaced.
    const Vector3D pivot = Sel().TrackCenter();
    ToolMode = 2;
    DragHandle(2, 0, -30, 2);
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Rotate, entry->ActionType);
    ExpectNearVector(pivot, entry->Record<ActionRotate>()->Centre());
    // The mouse-up brought the track centre up to date.
    Vector3D now{};
    GetTrackCenter(track, now);
    ExpectNearVector(now, Sel().TrackCenter());
}

TEST_F(GizmoTest, ALightsPanelFollowsAMoveOnTheLightTab) {
    const int32_t light = MakeLight({0, 0, 0});
    Select(EntityLight, light);
    // The first field is the tab, here 5, and the light's panel has to be refreshed while that tab
    // is showing.
    host.mode = {5, {}, {}, {}};
    DragHandle(0, 10, 0, 2);
    EXPECT_NE(undo.calls.end(),
              std::find(undo.calls.begin(), undo.calls.end(), "light panel " + std::to_string(light)));
}

} // namespace
