/*
 * Drives the transform parameters dialog with key presses, button clicks and focus events, and
 * checks what it does to the world, what its boxes show and what it leaves on the undo stack. The
 * usual path is to select something, open the dialog for one tool, enter values, close it with Esc
 * and read the newest undo entry, often running its Undo as well. Values take effect while the
 * dialog is open, but the entry is pushed at the closing and covers the whole use, so Close has to
 * come before Newest. Fixture and dialog share one TransformParameters object, where turns are
 * logged until the closing hands them to the record.
 */
#include "app/AppWideValues.h"
#include "app/ErrorHandling.h"
#include "app/MsgBox.h"
#include "app/Preferences.h"
#include "scene/Document.h"
#include "support/SelectionSetup.h"
#include "tests/transform/TransformFixture.h"
#include "transform/CounterSpinner.h"
#include "transform/TransformNumbers.h"
#include "transform/frmTransformParameters.h"
#include "undo/ActionMove.h"
#include "undo/ActionMoveGrpPols.h"
#include "undo/ActionRotate.h"
#include "undo/ActionRotateGrpPoints.h"
#include "undo/ActionScale.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

class TransformDialogTest : public TransformWorld {
protected:
    // Pins the three steps to known values, because the captions and coordinates expected below
    // are worked out from them: a Move click adds 100, a Rotate click turns by 45 and a Scale
    // click doubles. The shared state starts empty, so no turns are carried over from an earlier
    // run.
    void SetUp() override {
        TransformWorld::SetUp();
        MoveStep = 100;
        rotateStep = 45;
        scaleStep = 2;
        state = TransformParameters{};
    }
    // The dialog goes first, while the world it works on still exists.
    void TearDown() override {
        dialog.reset();
        TransformWorld::TearDown();
    }

    // Opens the dialog for tool (1 Move, 2 Rotate, 3 Scale) on the current selection.
    frmTransformParameters& Open(int32_t tool) {
        ToolMode = tool;
        // Tools count from 1 and the dialog's pages from 0, hence tool - 1. A dialog still held
        // from an earlier Open is destroyed only after the new one has been constructed.
        dialog = std::make_unique<frmTransformParameters>(state, tool - 1);
        dialog->show();
        return *dialog;
    }
    // Esc: the dialog closes and records.
    void Close() { QTest::keyClick(dialog.get(), Qt::Key_Escape); }

    // Replaces the whole text of the box. With enter set to false the text stays uncommitted,
    // which lets a test commit it by Leave instead.
    static void Type(QLineEdit* box, const QString& text, bool enter = true) {
        box->selectAll();
        QTest::keyClicks(box, text);
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
    }
    // Hands the box a focus-out event directly, so the result does not depend on the window really
    // having the keyboard focus. sendEvent delivers before it returns, which is why an event on
    // the stack will do.
    static void Leave(QLineEdit* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
    static void SpinUp(CounterSpinner* spinner, int clicks = 1) {
        for (int i = 0; i < clicks; ++i)
            spinner->UpButton()->click();
    }
    // The entry on top of the undo stack, or null when nothing was pushed.
    std::shared_ptr<ActionUndoRedo> Newest() const { return UndoRedoStack()->Retrive(); }

    // Declared before the dialog, so it is destroyed after the dialog that was built on it.
    TransformParameters state;
    std::unique_ptr<frmTransformParameters> dialog;
};

// ---- Opening, steps and keys ------------------------------------------------------------

TEST_F(TransformDialogTest, MoveOpensOnTheSelectionsLocationRoundedWithTheFullValueInTheTip) {
    // The three coordinates cover plain rounding, a tie at the third decimal and a value that
    // rounds to 0, so text and tooltip can be told apart.
    const int32_t cam = MakeCamera({1.234567, -5.005, 0.004}, {0, 1, 0});
    Select(EntityCamera, cam);
    frmTransformParameters& d = Open(1);
    EXPECT_EQ(QStringLiteral("1.23"), d.txtAbsolute(0)->text());
    EXPECT_EQ(QStringLiteral("1.234567"), d.txtAbsolute(0)->toolTip());
    EXPECT_EQ(QStringLiteral("-5"), d.txtAbsolute(1)->text()); // -5.005: the half goes to even
    EXPECT_EQ(QStringLiteral("0"), d.txtOffset(2)->text());
    EXPECT_EQ(QStringLiteral("100"), d.cmdMove(0)->text());
    // The step adds to the full value; the spinner goes on from the rounded one.
    d.cmdMove(2)->click();
    EXPECT_EQ(QStringLiteral("100"), d.txtAbsolute(2)->text());
    // 0.004 + 100 = 100.004: the box shows 100, but the camera gets the unrounded sum.
    EXPECT_EQ(QStringLiteral("100.004"), d.txtAbsolute(2)->toolTip());
    ExpectNearVector({1.234567, -5.005, 100.004}, CameraLocationOf(cam));
    SpinUp(d.updwn(2));
    EXPECT_EQ(QStringLiteral("101"), d.txtAbsolute(2)->text());
    // The spinner counts from the 100 in the box, so 100 + 1 = 101 and the 0.004 is dropped from
    // the camera's place too.
    EXPECT_NEAR(101, CameraLocationOf(cam)[2], 1e-12);
}

TEST_F(TransformDialogTest, BackspaceInvertsTheStepsOfItsModeAndRotateAndScaleShowOnlyWorldSpace) {
    struct Case {
        int32_t tool;
        std::function<QString(frmTransformParameters&)> caption;
        const char* first;
        const char* second;
    };
    // Moves and turns are inverted by changing the sign, a scale by taking the reciprocal: 2
    // becomes 1 / 2 = 0.5. A second Backspace inverts again and restores the first caption.
    const Case cases[] = {
        {1, [](auto& d) { return d.cmdMove(1)->text(); }, "-100", "100"},
        {2, [](auto& d) { return d.cmdRotate(0)->text(); }, "-45", "45"},
        {3, [](auto& d) { return d.cmdScale()->text(); }, "0.5", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        frmTransformParameters& d = Open(c.tool);
        QTest::keyClick(&d, Qt::Key_Backspace);
        EXPECT_EQ(QString::fromLatin1(c.first), c.caption(d));
        QTest::keyClick(&d, Qt::Key_Backspace);
        EXPECT_EQ(QString::fromLatin1(c.second), c.caption(d));
        if (c.tool == 2) {
            EXPECT_FALSE(d.txtORotate(0)->isEnabled());
        }
        if (c.tool == 3) {
            EXPECT_FALSE(d.txtOScale(2)->isEnabled());
        }
        Close();
    }
    // The next opening shows the preference steps again.
    EXPECT_EQ(QStringLiteral("100"), Open(1).cmdMove(1)->text());
}

// ---- Move page ----------------------------------------------------------------------------

TEST_F(TransformDialogTest, TypedAbsoluteAndOffsetValuesMoveTheGroupAndTabbingThroughMovesNothing) {
    const double at[3] = {1, 2, 3.004};
    QOR_group_set_location(world->cube, at);
    // Nothing is selected here: the test relies on the selection the base fixture leaves, which is
    // the cube.
    frmTransformParameters& d = Open(1);
    // Leaving untouched boxes must not move the group to the rounded values they show.
    for (int axis = 0; axis < 3; ++axis)
        Leave(d.txtAbsolute(axis));
    // The z box shows 3 for 3.004. Had leaving it applied the text, the group would have dropped
    // by 0.004.
    ExpectNearVector({1, 2, 3.004}, GroupLocationOf(world->cube));
    Type(d.txtAbsolute(1), QStringLiteral("5"));
    // Only the axis that was typed in changes; z keeps its hidden 0.004 although its box shows a
    // rounded number.
    ExpectNearVector({1, 5, 3.004}, GroupLocationOf(world->cube));
    // Letters move nothing and stay; the spinner steps from the last number.
    Type(d.txtAbsolute(0), QStringLiteral("abc"));
    EXPECT_EQ(QStringLiteral("abc"), d.txtAbsolute(0)->text());
    ExpectNearVector({1, 5, 3.004}, GroupLocationOf(world->cube));
    SpinUp(d.updwn(0));
    EXPECT_EQ(QStringLiteral("2"), d.txtAbsolute(0)->text());
    ExpectNearVector({2, 5, 3.004}, GroupLocationOf(world->cube));
    // An offset: spun three times, applied on Enter, then used up.
    SpinUp(d.updwnOffset(1), 3);
    EXPECT_EQ(QStringLiteral("3"), d.txtOffset(1)->text());
    // Spinning an offset only changes the number in the box; the group waits for Enter or for the
    // focus to leave.
    ExpectNearVector({2, 5, 3.004}, GroupLocationOf(world->cube));
    QTest::keyClick(d.txtOffset(1), Qt::Key_Return);
    // The offset is added to where the group stands, 5 + 3 = 8, and its box returns to 0, so a
    // second Enter would not add it again.
    EXPECT_EQ(QStringLiteral("8"), d.txtAbsolute(1)->text());
    EXPECT_EQ(QStringLiteral("0"), d.txtOffset(1)->text());
    ExpectNearVector({2, 8, 3.004}, GroupLocationOf(world->cube));
    // Here the offset is committed by leaving the box without Enter: 2 + 2.5 = 4.5.
    Type(d.txtOffset(0), QStringLiteral("2.5"), false);
    Leave(d.txtOffset(0));
    ExpectNearVector({4.5, 8, 3.004}, GroupLocationOf(world->cube));
    Close();
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Move, entry->ActionType);
    // One entry spans all the moves made in this opening: it runs from the place found at the
    // opening to the last one, with no trace of the stops between.
    ExpectNearVector({1, 2, 3.004}, entry->Record<ActionMove>()->FrmLoc());
    ExpectNearVector({4.5, 8, 3.004}, entry->Record<ActionMove>()->ToLoc());
}

TEST_F(TransformDialogTest, AMultipleSelectionMovesItsMembersButNotItsTrack) {
    const int32_t track = MakeTrack();
    const int32_t cam = MakeCamera({0, -5, 0}, {0, 1, 0});
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(world->cube); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(cam); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddTrackHandles(track); });
    Select(EntityMultiple, 0);
    // The midpoint of the cube at the origin and the camera at y = -5. The track has no part in
    // it, just as it has none in the move.
    Sel().PlaceSelObjsAvgCenter({0, -2.5, 0});
    const Vector3D trackPoint = TrackPointOf(track, 2);
    frmTransformParameters& d = Open(1);
    Type(d.txtAbsolute(0), QStringLiteral("10"));
    // Typing 10 takes the centre's x from 0 to 10, and the members get that difference rather than
    // the typed place, so the camera keeps its y of -5.
    ExpectNearVector({10, 0, 0}, GroupLocationOf(world->cube));
    ExpectNearVector({10, -5, 0}, CameraLocationOf(cam));
    ExpectNearVector(trackPoint, TrackPointOf(track, 2));
    ExpectNearVector({10, -2.5, 0}, Sel().SelObjsAvgCenter());
    Close();
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Move, entry->ActionType);
    // The record lists only members that were moved. With no track in it, Undo has none to shift
    // away from where it stayed.
    EXPECT_EQ(1, entry->Record<ActionMove>()->Members().NumOfGrps());
    EXPECT_EQ(0, entry->Record<ActionMove>()->Members().NumOfTracks());
}

// ---- Rotate page --------------------------------------------------------------------------

TEST_F(TransformDialogTest, RotationsApplyXThenYThenZAndLogEachNonZeroAngle) {
    // Two points about the origin: a at +y from their centre.
    host.mode = PointMode();
    const std::vector<int32_t> pts = PolygonPoints(world->faces[0]);
    // The two points lie opposite each other, so their centre, about which they turn, is the
    // origin and the expected results are plain unit vectors.
    QOR_point_set_xyz(pts[0], std::array<double, 3>{0, 1, 0}.data());
    QOR_point_set_xyz(pts[1], std::array<double, 3>{0, -1, 0}.data());
    Sel().SetSelectedPoints(std::vector<int32_t>{pts[0], pts[1]});
    frmTransformParameters& d = Open(2);
    // X 90 and Y 90 together: X first takes +y to +z, then Y takes +z to -x.
    d.txtWRotate(0)->setText(QStringLiteral("90"));
    // Enter in one box applies all three: the 90 set in the X box above has not turned anything
    // until this key press.
    Type(d.txtWRotate(1), QStringLiteral("90"));
    ExpectNearVector({-1, 0, 0}, PointXyz(pts[0]));
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(QStringLiteral("0"), d.txtWRotate(axis)->text());
    // Y alone, then X alone, gives +z.
    Type(d.txtWRotate(2), QStringLiteral("-90")); // back to +y... by Z: -x to +y
    ExpectNearVector({0, 1, 0}, PointXyz(pts[0]));
    // Y leaves a point lying on the y axis in place, then X takes +y to +z. The same two angles
    // applied X first ended at -x above, so the order decides the result.
    Type(d.txtWRotate(1), QStringLiteral("90"));
    Type(d.txtWRotate(0), QStringLiteral("90"));
    ExpectNearVector({0, 0, 1}, PointXyz(pts[0]));
    // Two spinner clicks show 2 and turn nothing yet; a zero angle logs nothing.
    SpinUp(d.updwnWRotate(1), 2);
    EXPECT_EQ(QStringLiteral("2"), d.txtWRotate(1)->text());
    ExpectNearVector({0, 0, 1}, PointXyz(pts[0]));
    // Overwrites the 2 left in the Y box by the spinner with a 0, so this Enter makes two turns,
    // 10 about X and 5 about Z, and the log skips Y.
    d.txtWRotate(0)->setText(QStringLiteral("10"));
    d.txtWRotate(1)->setText(QStringLiteral("0"));
    Type(d.txtWRotate(2), QStringLiteral("5"));
    Close();
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::RotateGrpPoints, entry->ActionType);
    const RotationLog& log = entry->Record<ActionRotateGrpPoints>()->Log();
    // Pairs of angle and axis, with 0, 1, 2 for x, y, z, in the order the turns were made. The
    // first two come from a single Enter, as do the last two.
    const std::vector<std::pair<double, int32_t>> expected = {{90, 0}, {90, 1}, {-90, 2}, {90, 1},
                                                              {90, 0}, {10, 0}, {5, 2}};
    ASSERT_EQ(static_cast<int32_t>(expected.size()), log.NumOfRotations());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Steps in the log count from 1, the expected list from 0.
        EXPECT_EQ(expected[i].first, log.Step(static_cast<int32_t>(i) + 1).Angle);
        EXPECT_EQ(expected[i].second, log.Step(static_cast<int32_t>(i) + 1).Axis);
    }
    // The closing empties the shared log, so the next opening would not record these turns a
    // second time.
    EXPECT_EQ(0, state.Rotations.NumOfRotations());
    // Undo takes the whole use of the dialog back.
    entry->Undo();
    // Back to where the point stood when the dialog opened. It had been placed there directly
    // beforehand, so the polygon's original corner does not return.
    ExpectNearVector({0, 1, 0}, PointXyz(pts[0]));
}

// ---- Scale page ---------------------------------------------------------------------------

TEST_F(TransformDialogTest, ScaleFactorsZeroSpinnersAndTheStep) {
    SelectPointsOf(world->faces[0]);
    const int32_t corner = PolygonPoints(world->faces[0])[0]; // (-1, -1, 1), centre (0, 0, 1)
    frmTransformParameters& d = Open(3);
    // A scale spinner moves by 0.1 a click, from 1 to 1.2, and like the rotate spinner it changes
    // nothing until Enter.
    SpinUp(d.updwnWScale(1), 2);
    EXPECT_EQ(QStringLiteral("1.2"), d.txtWScale(1)->text());
    ExpectNearVector({-1, -1, 1}, PointXyz(corner));
    QTest::keyClick(d.txtWScale(1), Qt::Key_Return);
    // Scaling is about the centre of the points: y lies 1 below it, so -1 * 1.2 = -1.2. x is
    // untouched, and z equals the centre's z.
    ExpectNearVector({-1, -1.2, 1}, PointXyz(corner));
    EXPECT_EQ(QStringLiteral("1"), d.txtWScale(1)->text());
    // 0 becomes one millionth.
    Type(d.txtWScale(0), QStringLiteral("0"));
    // A factor of exactly 0 would put the points on one plane for good. With 0.000001 the offset
    // survives, and the factor 1000000 typed next brings x back to -1.
    ExpectNearVector({-1E-06, -1.2, 1}, PointXyz(corner));
    Type(d.txtWScale(0), QStringLiteral("1000000"));
    // The step, then Backspace and the step again: back where it was.
    d.cmdScale()->click();
    QTest::keyClick(dialog.get(), Qt::Key_Backspace);
    d.cmdScale()->click();
    // The step doubles the offsets and its inverse halves them, 2 * 0.5 = 1. The wider tolerance
    // leaves room for the rounding of several scalings in a row.
    ExpectNearVector({-1, -1.2, 1}, PointXyz(corner), 1e-9);
    // Letters scale nothing and bring every box back to 1.
    Type(d.txtWScale(2), QStringLiteral("x"));
    EXPECT_EQ(QStringLiteral("1"), d.txtWScale(2)->text());
    Close();
    const auto entry = Newest();
    // The x factors multiply to 1, but y keeps its 1.2, so there is a change to record.
    ASSERT_EQ(ActionCode::ScaleGrpPoints, entry->ActionType);
}

// ---- Closing ------------------------------------------------------------------------------

TEST_F(TransformDialogTest, ClosingPushesOneEntryForWhatChangedOrNone) {
    // Light and track are made once and serve all the cases, which works because the loop undoes
    // what a case recorded before the next one starts.
    const int32_t light = MakeLight({0, 0, 4});
    const int32_t track = MakeTrack();
    struct Case {
        const char* name;
        std::function<void()> select;
        int32_t tool;
        std::function<void(frmTransformParameters&)> use;
        int32_t code; // 0: nothing pushed
    };
    auto group = [&] { Select(EntityGroup, world->cube); };
    const Case cases[] = {
        {"group move closed at once", group, 1, [](auto&) {}, 0},
        {"group move there and back", group, 1,
         [](auto& d) {
             // +100, inverted, then -100: the net move is zero, so the closing finds nothing to
             // record even though the group did move in between.
             d.cmdMove(0)->click();
             QTest::keyClick(&d, Qt::Key_Backspace);
             d.cmdMove(0)->click();
         },
         0},
        {"group move", group, 1, [](auto& d) { d.cmdMove(1)->click(); }, 2},
        {"light rotate", [&] { Select(EntityLight, light); }, 2,
         [](auto& d) {
             // Equal turns about the same axis are not merged: the log must hold two steps of 45,
             // not one of 90.
             d.cmdRotate(0)->click();
             d.cmdRotate(0)->click();
         },
         3},
        {"group scale", group, 3, [](auto& d) { d.cmdScale()->click(); }, 4},
        {"group scale closed at once", group, 3, [](auto&) {}, 0},
        {"points rotate closed at once", [&] { SelectPointsOf(world->faces[0]); }, 2, [](auto&) {}, 0},
        {"points scale 2 then 0.5", [&] { SelectPointsOf(world->faces[0]); }, 3,
         [](auto& d) {
             // The factors multiply to 2 * 0.5 = 1, the scaling counterpart of the move there and
             // back.
             d.cmdScale()->click();
             QTest::keyClick(&d, Qt::Key_Backspace);
             d.cmdScale()->click();
         },
         0},
        {"polygons move", [&] { SelectPolygons({world->faces[0]}); }, 1,
         [](auto& d) { d.cmdMove(2)->click(); }, 10},
        {"track points move",
         [&] {
             Select(EntityTrack, track), host.mode = TrackPointMode();
             Sel().SetSelectedTrackPoints(std::vector<int32_t>{2});
         },
         1, [](auto& d) { d.cmdMove(0)->click(); }, 39},
        {"whole track move", [&] { Select(EntityTrack, track), host.mode = WholeTrackMode(); }, 1,
         [](auto& d) { d.cmdMove(0)->click(); }, 2},
        {"track points scale",
         [&] {
             Select(EntityTrack, track), host.mode = TrackPointMode();
             Sel().SetSelectedTrackPoints(std::vector<int32_t>{1, 2});
         },
         3, [](auto& d) { d.cmdScale()->click(); }, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the point or track mode a previous case has left, before the selection is made.
        host.mode = {};
        // A fresh stack for each case, so Newest cannot return an entry pushed by an earlier one
        // when this case pushes nothing.
        UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>();
        c.select();
        c.use(Open(c.tool));
        Close();
        const auto entry = Newest();
        // A missing entry counts as code 0, so one comparison covers both the cases that record
        // and those that must not.
        EXPECT_EQ(c.code, entry ? static_cast<int32_t>(entry->ActionType) : 0);
        if (c.code == 3) {
            const RotationLog& log = entry->Record<ActionRotate>()->Log();
            ASSERT_EQ(2, log.NumOfRotations());
            EXPECT_EQ(45, log.Step(2).Angle);
            EXPECT_EQ(0, log.Step(2).Axis);
        }
        if (c.code == 10) {
            // The polygon's centre starts at z = 1, and one step adds 100.
            ExpectNearVector({0, 0, 101}, entry->Record<ActionMoveGrpPols>()->ToLoc());
        }
        if (c.code == 4) {
            // The record of an object scaling carries measured sizes: the cube is 2 wide along
            // each axis and one step of 2 makes it 4.
            ExpectNearVector({2, 2, 2}, entry->Record<ActionScale>()->IniDim());
            ExpectNearVector({4, 4, 4}, entry->Record<ActionScale>()->FnlDim());
        }
        // Whatever was recorded undoes the whole use of the dialog.
        if (entry)
            entry->Undo();
    }
}

TEST_F(TransformDialogTest, ANegativeScaleIsRecordedSignedAndUndone) {
    const std::map<int32_t, Vector3D> before = AllPoints();
    frmTransformParameters& d = Open(3);
    d.txtWScale(0)->setText(QStringLiteral("-1"));
    QTest::keyClick(d.txtWScale(0), Qt::Key_Return);
    Close();
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::ScaleObj, entry->ActionType);
    // The cube measures 2 along x before and after the mirroring, so the ratio of the sizes would
    // be 1 and lose the flip. The record has to keep the signed factor that was applied.
    EXPECT_EQ((Vector3D{-1, 1, 1}), entry->Record<ActionScale>()->ScaleFactors());
    entry->Undo();
    ExpectSamePoints(before, AllPoints());
}

// Two scalings in one opening of the dialog, undone as one: every stored normal comes back as it
// was, whatever its length.
TEST_F(TransformDialogTest, AScalingUndoneGivesBackEveryStoredNormalExactly) {
    GiveLongNormals(world->cube);
    const std::map<int32_t, Vector3D> before = AllNormals();
    frmTransformParameters& d = Open(3);
    d.txtWScale(0)->setText(QStringLiteral("3"));
    QTest::keyClick(d.txtWScale(0), Qt::Key_Return);
    d.txtWScale(2)->setText(QStringLiteral("0.5"));
    QTest::keyClick(d.txtWScale(2), Qt::Key_Return);
    Close();
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::ScaleObj, entry->ActionType);
    // Makes sure the scalings really changed the stored normals; otherwise the comparison after
    // Undo would prove nothing.
    ASSERT_NE(before, AllNormals());
    entry->Undo();
    ExpectSameNormals(before, AllNormals());
}

// A value whose result the world's coordinates cannot hold without losing the shape (far out, or
// shrunk to nothing far from the origin) is refused with a message before anything changes, and
// the closing records nothing; far but still held, a value is applied.
TEST_F(TransformDialogTest, AValueTheCoordinatesCannotHoldTheShapeAtIsRefusedBeforeAnythingChanges) {
    // The cases capture this variable by reference, so they see the handle made for each fresh
    // world in the loop.
    int32_t track = 0;
    struct Case {
        const char* name;
        int32_t tool;
        std::function<void()> select;
        std::function<void(frmTransformParameters&)> enter;
        bool refused;
    };
    // Builds the action of a case from a box accessor, passed as a pointer to member, an axis and
    // a text. The result holds copies of all three, so it can outlive this call.
    const auto typeInto = [](QLineEdit* (frmTransformParameters::*box)(int) const, int axis,
                             const char* text) {
        return [=](frmTransformParameters& d) { Type((d.*box)(axis), QString::fromLatin1(text)); };
    };
    const auto group = [this] { Select(EntityGroup, world->cube); };
    // The limit follows from the spacing of doubles. Near 1e20 neighbouring values lie 16384
    // apart, so the corners of a cube 2 wide would fall together; near 1e6 the gap is about 1e-10
    // and the shape survives.
    const Case cases[] = {
        {"a group moved to 1e20", 1, group, typeInto(&frmTransformParameters::txtAbsolute, 0, "1e20"), true},
        {"a group moved to 1e300", 1, group, typeInto(&frmTransformParameters::txtAbsolute, 1, "1e300"),
         true},
        {"a group moved by an offset of -1e20", 1, group,
         typeInto(&frmTransformParameters::txtOffset, 2, "-1e20"), true},
        {"a group far out shrunk to nothing", 3,
         [this] {
             // At x = 1e6 a cube shrunk by 1e-12 would be 2e-12 wide, less than the gap of about
             // 1e-10 between doubles there, so its corners would merge. The factor is refused
             // because of the place, not by itself.
             const double far[3] = {1e6, 0, 0};
             QOR_group_set_location(world->cube, far);
             Select(EntityGroup, world->cube);
         },
         [](frmTransformParameters& d) {
             for (int axis = 0; axis < 3; ++axis)
                 d.txtWScale(axis)->setText(QStringLiteral("1e-12"));
             QTest::keyClick(d.txtWScale(0), Qt::Key_Return);
         },
         true},
        {"a group turned about a pivot far out", 2,
         [this] {
             // The angle is harmless, the pivot is not: a quarter turn about (1e20, 0, 0) would
             // carry the cube at the origin to a y about 1e20 away.
             const double pivot[3] = {1e20, 0, 0};
             QOR_group_set_rotate_reference_point(world->cube, pivot);
             Select(EntityGroup, world->cube);
         },
         typeInto(&frmTransformParameters::txtWRotate, 2, "90"), true},
        {"points moved to 1e20", 1, [this] { SelectPointsOf(world->faces[0]); },
         typeInto(&frmTransformParameters::txtAbsolute, 2, "1e20"), true},
        {"a track moved to 1e20", 1,
         [this, &track] {
             Select(EntityTrack, track);
             host.mode = WholeTrackMode();
         },
         typeInto(&frmTransformParameters::txtAbsolute, 0, "1e20"), true},
        {"a group moved to 1e6", 1, group, typeInto(&frmTransformParameters::txtAbsolute, 0, "1e6"), false},
        {"a group made a million times larger", 3, group,
         [](frmTransformParameters& d) {
             // The three boxes are filled first and applied by a single Enter, so the cube grows
             // evenly, to a width of 2e6.
             for (int axis = 0; axis < 3; ++axis)
                 d.txtWScale(axis)->setText(QStringLiteral("1e6"));
             QTest::keyClick(d.txtWScale(0), Qt::Key_Return);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework calls SetUp before the body and TearDown after it. Tearing down first
        // keeps the calls paired while each case gets a world of its own.
        TearDown();
        SetUp();
        track = MakeTrack();
        c.select();
        // Taken after the selection, since some of the selecting functions also move the group or
        // its pivot.
        const Coordinates before = CoordinatesOf(track);
        // Has to be in place before the value is entered, so that a message is collected here and
        // can be counted.
        ScopedMsgBoxAnswers boxes;
        frmTransformParameters& d = Open(c.tool);
        // Remembers the text from before the entry: after a refusal the box must show this again,
        // not the refused number.
        const QString shown = d.txtAbsolute(0)->text();
        c.enter(d);
        if (!c.refused) {
            EXPECT_TRUE(boxes.Requests().empty());
            EXPECT_TRUE(CoordinatesOf(track).PointsDiffer(before));
            Close();
            continue;
        }
        ASSERT_EQ(1u, boxes.Requests().size());
        // Compared through the locale table, so the check does not depend on the wording of the
        // message.
        EXPECT_EQ(GetLocaleString(860), boxes.Requests()[0].prompt);
        EXPECT_TRUE(SameCoordinates(before, CoordinatesOf(track)));
        EXPECT_EQ(shown, d.txtAbsolute(0)->text());
        Close();
        EXPECT_EQ(nullptr, Newest());
    }
}

// Undo gives back the coordinates the dialog found, bit for bit, whatever it applied: every
// point and track point, and every group's rotate reference point, axes and location.
TEST_F(TransformDialogTest, UndoGivesBackTheCoordinatesOfTheOpeningExactly) {
    int32_t track = 0;
    struct Case {
        const char* name;
        int32_t tool;
        std::function<void()> select;
        std::function<void(frmTransformParameters&)> apply;
    };
    // Neither 1000000.3 nor -0.7 is exact in binary. Adding the far value to a small coordinate
    // drops low bits that subtracting it would not bring back, so an undo by the opposite move
    // would show up here.
    const auto move = [](frmTransformParameters& d) {
        Type(d.txtAbsolute(0), QStringLiteral("1000000.3"));
        Type(d.txtAbsolute(2), QStringLiteral("-0.7"));
    };
    const auto rotate = [](frmTransformParameters& d) {
        d.cmdRotate(0)->click();
        Type(d.txtWRotate(2), QStringLiteral("33.3"));
    };
    // Two scalings in one opening: x ends at 3 * 2 = 6 times its size, y and z at 2 times.
    const auto scale = [](frmTransformParameters& d) {
        Type(d.txtWScale(0), QStringLiteral("3"));
        d.cmdScale()->click();
    };
    const auto group = [this] { Select(EntityGroup, world->cube); };
    // Camera and light are made inside the selecting function, because the loop builds a new world
    // for each case and older handles would belong to a world already torn down.
    const auto set = [this] {
        const int32_t cam = MakeCamera({0, -5, 0}, {0, 1, 0});
        const int32_t light = MakeLight({0, 0, 5});
        EditTestSelObjects([&](MultipleSelection& members) {
            members.AddGrpHandles(world->cube);
            members.AddCamHandles(cam);
            members.AddLightHandles(light);
        });
        Select(EntityMultiple, 0);
        Sel().WorldMoved(Selection::Moved::MembersAndCentre);
    };
    const auto points = [this] { SelectPointsOf(world->faces[0]); };
    const auto polygons = [this] { SelectPolygons({world->faces[0]}); };
    const auto wholeTrack = [this, &track] {
        Select(EntityTrack, track);
        host.mode = WholeTrackMode();
        Sel().SetTrackCenter(TrackCenterOf(track));
    };
    const Case cases[] = {
        {"group move", 1, group, move},           {"group rotate", 2, group, rotate},
        {"group scale", 3, group, scale},         {"set move", 1, set, move},
        {"set rotate", 2, set, rotate},           {"set scale", 3, set, scale},
        {"points move", 1, points, move},         {"points rotate", 2, points, rotate},
        {"points scale", 3, points, scale},       {"polygons move", 1, polygons, move},
        {"polygons rotate", 2, polygons, rotate}, {"polygons scale", 3, polygons, scale},
        {"track move", 1, wholeTrack, move},      {"track rotate", 2, wholeTrack, rotate},
        {"track scale", 3, wholeTrack, scale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        track = MakeTrack();
        // Frames and track are displaced before the selection, because selecting the whole track
        // reads its centre from where the track stands then.
        PlaceFramesOffCentre(world->cube);
        MoveTrack(track, {0.1, 0.7, 0.3});
        c.select();
        const Coordinates before = CoordinatesOf(track);
        // The fixture owns the dialog, so the reference passed on stays valid until the Close that
        // follows.
        c.apply(Open(c.tool));
        Close();
        const auto entry = Newest();
        ASSERT_NE(nullptr, entry);
        ASSERT_TRUE(CoordinatesOf(track).PointsDiffer(before));
        entry->Undo();
        EXPECT_TRUE(SameCoordinates(before, CoordinatesOf(track)));
    }
}

TEST_F(TransformDialogTest, AMultipleSelectionIsMeasuredOnItsFirstGroupNotOnTheStaleSelectedEntity) {
    const int32_t cam = MakeCamera({0, -5, 0}, {0, 1, 0});
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(cam); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(world->cube); });
    // SelectedEntity still names the camera selected before the set.
    SetTestSelection(EntityMultiple, Sel().SelectedEntity());
    // Keeps the type set just above but puts the camera's handle in as the entity, which gives the
    // mismatch the test is about.
    SetTestSelection(Sel().SelectedEntityType(), cam);
    Sel().PlaceSelObjsAvgCenter({0, -2.5, 0});
    frmTransformParameters& d = Open(3);
    d.cmdScale()->click();
    Close();
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::ScaleObj, entry->ActionType);
    // 2 and 4 are the sizes of the cube before and after one step, so the measuring went to the
    // group in the set, though the camera was added first and is the entity named.
    ExpectNearVector({2, 2, 2}, entry->Record<ActionScale>()->IniDim());
    ExpectNearVector({4, 4, 4}, entry->Record<ActionScale>()->FnlDim());
}

TEST_F(TransformDialogTest, AFailedApplyIsReportedAndTheDialogKeepsAnsweringWithItsTurnsLogged) {
    int reports = 0;
    // Counts the reports instead of opening an error window, which would wait for an answer.
    SetErrorWindowRunner([&] { ++reports; });
    const int32_t light = MakeLight({0, 0, 4});
    Select(EntityLight, light);
    frmTransformParameters& d = Open(2);
    // The X turn is made, then the repaint fails.
    host.failRepaint = true;
    d.cmdRotate(0)->click();
    host.failRepaint = false;
    EXPECT_EQ(1, reports);
    // The turn is in the log although the repaint after it failed. If it were missing, the light
    // would stay turned with nothing for Undo to take back.
    EXPECT_EQ(1, state.Rotations.NumOfRotations());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(QStringLiteral("0"), d.txtWRotate(axis)->text());
    // The boxes still answer.
    SpinUp(d.updwnWRotate(2), 3);
    EXPECT_EQ(QStringLiteral("3"), d.txtWRotate(2)->text());
    QTest::keyClick(d.txtWRotate(2), Qt::Key_Return);
    EXPECT_EQ(2, state.Rotations.NumOfRotations());
    Close();
    ASSERT_EQ(ActionCode::Rotate, Newest()->ActionType);
    // The 45 about X whose repaint failed and the 3 about Z made afterwards end up in the same
    // record.
    EXPECT_EQ(2, Newest()->Record<ActionRotate>()->Log().NumOfRotations());
    // The runner refers to the local counter, so it is taken out before the counter goes out of
    // scope.
    SetErrorWindowRunner(nullptr);
}

} // namespace
