/*
 * Drives the bend dialog over the real main window and checks the bent points against the formula
 * of a circular arc. A test makes and selects a group, opens the dialog on that selection and
 * types values; the dialog takes the source out of the world and bends a duplicate, which
 * BentGrp() names. OK puts the duplicate in the source's place as one ReplaceGrp action, while
 * closing in another way brings the source back and adds nothing to the undo stack. The selection
 * therefore has to be made before Open().
 */
#include "app/StatusLine.h"
#include "modelling/BendGrp.h"
#include "modelling/formBend.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneTreeNodes.h"
#include "support/SelectionSetup.h"
#include "tests/modelling/ModellingDialogFixture.h"
#include "undo/ActionReplaceGrp.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kPi = 3.14159265358979;

class BendDialog : public ModellingTest {
protected:
    void TearDown() override {
        // The dialog goes first, while the world it works on is still there.
        dialog.reset();
        ModellingTest::TearDown();
    }
    // A bar from -5 to 5 along axis, one unit wide along the next axis, lifted by 1 along the
    // third, with its rotate reference point at the origin.
    int32_t NewBar(int axis) {
        // The three axes follow in a cycle: a bar along x is wide along y and lifted along z, one
        // along y is wide along z and lifted along x, one along z is wide along x and lifted along
        // y.
        const int across = (axis + 1) % 3;
        const int lift = (axis + 2) % 3;
        std::array<Xyz, 4> corners{};
        const double along[4] = {-5, -5, 5, 5};
        const double side[4] = {0, 1, 1, 0};
        for (int k = 0; k < 4; ++k) {
            corners[k][axis] = along[k];
            corners[k][across] = side[k];
            corners[k][lift] = 1;
        }
        const int32_t bar = NewQuad("Bar", Doc().RootGroup, corners);
        const double origin[3] = {0, 0, 0};
        QOR_group_set_rotate_reference_point(bar, origin);
        Refill();
        SelectGroup(bar);
        return bar;
    }
    void Open() {
        // The assignment builds the new dialog before it destroys an old one, so loops reset
        // dialog before they open it again.
        dialog = std::make_unique<formBend>(form.get());
        dialog->show();
    }
    QDoubleSpinBox* Spinner(const char* name) const {
        return dialog->findChild<QDoubleSpinBox*>(QLatin1String(name));
    }
    // A value typed into the spinner and taken with Enter.
    void Type(const char* name, double value) const {
        QDoubleSpinBox* spinner = Spinner(name);
        // Setting the value does not bend by itself unless the interactive box is checked; the
        // Enter key below does.
        spinner->setValue(value);
        QTest::keyClick(spinner, Qt::Key_Return);
    }
    void Axis(int i) const {
        QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("opnAlongAxis_%1").arg(i)),
                          Qt::LeftButton);
    }
    void Ok() const {
        // The dialog object outlives the click, so BentGrp() can still be asked for the committed
        // group.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    }
    std::unique_ptr<formBend> dialog;
};

// With entity type 0 no group is selected, and BendGrp() answers with one message.
TEST_F(BendDialog, AsksForASingleGroup) {
    ScopedMsgBoxAnswers answers;
    SetTestSelection(0, Sel().SelectedEntity());
    BendGrp();
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ("Please select a single group first.", answers.Requests()[0].prompt.toStdString());
    EXPECT_EQ("Bend", answers.Requests()[0].title.toStdString());
}

TEST_F(BendDialog, TheGroupCurlsTowardsTheDirectionAcrossItsAxis) {
    struct Case {
        int axis;
        double direction;
        int towards; // the world axis the ends move towards (positive)
    };
    // Direction is an angle round the bar's axis that picks one of the other two: for a bar along
    // x, 0 leads to y and 90 to z; for one along y, 0 leads to x and 90 to z.
    const Case cases[] = {{0, 0, 1}, {0, 90, 2}, {1, 0, 0}, {2, 90, 1}, {1, 90, 2}};
    for (const Case& c : cases) {
        const int32_t bar = NewBar(c.axis);
        const std::vector<Xyz> before = Points(bar);
        Open();
        EXPECT_TRUE(Out(bar));
        Axis(c.axis);
        Type("spnDir", c.direction);
        Type("spnAng", 90);
        const std::vector<Xyz> after = Points(dialog->BentGrp());
        ASSERT_EQ(before.size(), after.size());
        // The bar's length of 10 becomes the arc, so the radius is length over angle: 10 / (π/2) =
        // 6.366.
        const double r = 10 / (kPi / 2);
        for (size_t i = 0; i < before.size(); ++i) {
            // The ends at +-5 along the axis move by (R - t)(1 - cos(5 / R)) towards the
            // direction, t being their offset in that direction; nothing moves across it.
            const Xyz& p = before[i];
            // t is 0 or 1 when the bend goes along the bar's width, and 1 for all points when it
            // goes along the lift.
            const double t = p[c.towards];
            // The angle from the middle to the point: 5 / 6.366 is 45°, half the bend on either
            // side. A point with t = 0 moves 6.366 × (1 - cos 45°) = 1.865 towards the direction
            // and ends 4.502 from the middle along the axis.
            const double k = std::abs(p[c.axis]) / r;
            EXPECT_NEAR(t + (r - t) * (1 - std::cos(k)), after[i][c.towards], 1e-9)
                << "axis " << c.axis << " dir " << c.direction << " point " << i;
            EXPECT_NEAR(std::copysign((r - t) * std::sin(k), p[c.axis]), after[i][c.axis], 1e-9);
        }
        // Esc puts the bar back in the world before the next round makes another.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        dialog.reset();
    }
}

TEST_F(BendDialog, ZeroAngleKeepsAnUnbentDuplicateThatOkStillCommits) {
    const int32_t bar = NewBar(0);
    const std::vector<Xyz> before = Points(bar);
    Open();
    Type("spnAng", 0);
    EXPECT_NE(bar, dialog->BentGrp());
    // An angle of zero has no finite radius, so the points must come back exactly as they were,
    // not just within a tolerance.
    EXPECT_EQ(before, Points(dialog->BentGrp()));
    Ok();
    const int32_t preview = dialog->BentGrp();
    ASSERT_EQ(ActionCode::ReplaceGrp, Newest()->ActionType);
    EXPECT_TRUE(In(preview, Doc().RootGroup));
    EXPECT_TRUE(Out(bar));
}

TEST_F(BendDialog, FullTurnClosesACircleAndEachBendStartsFromTheSource) {
    const int32_t bar = NewBar(0);
    const std::vector<Xyz> before = Points(bar);
    Open();
    Type("spnAng", 360);
    {
        // Both ends meet on the far side of the circle.
        const std::vector<Xyz> after = Points(dialog->BentGrp());
        // The radius is 10 / 2π = 1.592, so the ends sit at 5 / 1.592 = π from the middle; the
        // sine there is 0 whatever the offset t.
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(0.0, after[i][0], 1e-9) << i;
    }
    Type("spnAng", 30);
    // Had this bend started from the 30° result, the points would miss the plain 60° arc: radius
    // 9.549 and a half angle of 30° bring a point with t = 0 to 4.775 from the middle.
    Type("spnAng", 60);
    const double r = 10 / (kPi / 3);
    const std::vector<Xyz> after = Points(dialog->BentGrp());
    for (size_t i = 0; i < after.size(); ++i) {
        const double t = before[i][1];
        EXPECT_NEAR(std::copysign((r - t) * std::sin(5 / r), before[i][0]), after[i][0], 1e-9) << i;
    }
}

// The square lies in z = 0, so its length along z is zero, and so would be a radius taken as
// length over angle; the points must stay exactly as they were.
TEST_F(BendDialog, AGroupFlatAlongTheAxisIsNotBent) {
    const int32_t plate = NewSquareGroup("Plate", Doc().RootGroup);
    Refill();
    SelectGroup(plate);
    const std::vector<Xyz> before = Points(plate);
    Open();
    Axis(2);
    Type("spnAng", 90);
    EXPECT_EQ(before, Points(dialog->BentGrp()));
}

TEST_F(BendDialog, InteractiveBendingFollowsTheLatestValue) {
    const int32_t bar = NewBar(0);
    const std::vector<Xyz> before = Points(bar);
    Open();
    const int32_t unbent = dialog->BentGrp();
    Spinner("spnAng")->setValue(45);
    // Lets any queued work run, so that the check below does not pass merely because a bend is
    // still waiting.
    QCoreApplication::processEvents();
    // Unchecked, a change of value alone bends nothing.
    EXPECT_EQ(unbent, dialog->BentGrp());
    dialog->findChild<QCheckBox*>(QStringLiteral("chkInteractive"))->setChecked(true);
    // Three values arrive with no events processed between them; the shape afterwards must be that
    // of the last, 60.
    for (const double angle : {10.0, 20.0, 60.0})
        Spinner("spnAng")->setValue(angle);
    QCoreApplication::processEvents();
    const double r = 10 / (kPi / 3);
    const std::vector<Xyz> after = Points(dialog->BentGrp());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(std::copysign((r - before[i][1]) * std::sin(5 / r), before[i][0]), after[i][0], 1e-9)
            << i;
}

TEST_F(BendDialog, CancelEscAndTheCloseBoxRestoreTheSource) {
    const int32_t bar = NewBar(0);
    const std::vector<Xyz> before = Points(bar);
    // The newest undo entry before the dialog; finding the same one after each way of closing
    // shows that nothing was pushed.
    const auto entry = Newest();
    enum class Way { Cancel, Esc, Close };
    for (const Way way : {Way::Cancel, Way::Esc, Way::Close}) {
        Open();
        Type("spnAng", 45);
        // Taken before closing, so that this handle and whatever BentGrp() gives afterwards can
        // both be checked to hold no polygons.
        const int32_t preview = dialog->BentGrp();
        if (way == Way::Cancel)
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        else if (way == Way::Esc)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(In(bar, Doc().RootGroup));
        EXPECT_EQ(bar, Sel().SelectedEntity());
        EXPECT_EQ(0, QOR_group_get_number_of_polygons(preview));
        EXPECT_EQ(0, QOR_group_get_number_of_polygons(dialog->BentGrp()));
        EXPECT_EQ(before, Points(bar));
        EXPECT_EQ(entry, Newest());
        // The status bar counts the world without the preview, and the source as selected.
        EXPECT_EQ(QString::number(QOR_group_get_number_of_polygons(Doc().RootGroup)),
                  GetStatusLine().PanelText(1));
        EXPECT_EQ(QString::number(QOR_group_get_number_of_polygons(bar)), GetStatusLine().PanelText(2));
        dialog.reset();
    }
}

// The source's node, taken out while the dialog is open, comes back highlighted as the selected
// group's.
TEST_F(BendDialog, CancellingShowsTheSourceSelectedAgain) {
    const int32_t bar = NewBar(0);
    // Looks the node up afresh at each call, since a pointer kept from before the dialog opened
    // would refer to the node that was taken out.
    const auto highlighted = [bar] {
        const QTreeWidgetItem* node = Groups().Node(TreeNodeKey(EntityGroup, bar));
        return node && node->font(0).bold();
    };
    ASSERT_TRUE(highlighted());
    Open();
    Type("spnAng", 45);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(highlighted());
    EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
    EXPECT_EQ(bar, Sel().SelectedEntity());
}

// A hidden source leaves the world while the dialog is open; it comes back hidden, whether the
// bend is cancelled or undone. The bent group is shown.
TEST_F(BendDialog, AHiddenSourceComesBackHidden) {
    const int32_t bar = NewBar(0);
    // The same bar serves both rounds: cancelling puts it back, and the committed check ends on an
    // Undo.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        HideUnhideGroup(bar, true);
        SelectGroup(bar);
        Open();
        Type("spnAng", 45);
        const int32_t bent = dialog->BentGrp();
        if (ok)
            Ok();
        else
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        // The dialog is destroyed before the check, so Undo and Redo have to work from the undo
        // record without it.
        dialog.reset();
        ExpectHiddenSourceBack(bar, bent, ok);
    }
}

TEST_F(BendDialog, OkReplacesTheSourceInOneUndoableStep) {
    const int32_t bar = NewBar(0);
    Open();
    Type("spnAng", 45);
    Ok();
    const int32_t bent = dialog->BentGrp();
    ASSERT_EQ(ActionCode::ReplaceGrp, Newest()->ActionType);
    // The record keeps both handles, which lets Undo and Redo swap the same two groups instead of
    // bending again.
    EXPECT_EQ(bar, Newest()->Record<ActionReplaceGrp>()->Replaced());
    EXPECT_EQ(bent, Newest()->Record<ActionReplaceGrp>()->Replacing());
    EXPECT_TRUE(In(bent, Doc().RootGroup));
    EXPECT_EQ(bent, Sel().SelectedEntity());
    // The bent group's node carries the source's name.
    EXPECT_EQ(Name(bar), RequireSceneTreeNodes().NodeText(Key("Group", bent)).toStdString());
    Undo();
    EXPECT_TRUE(In(bar, Doc().RootGroup));
    EXPECT_TRUE(Out(bent));
    EXPECT_EQ(bar, Sel().SelectedEntity());
    Redo();
    EXPECT_TRUE(In(bent, Doc().RootGroup));
    EXPECT_EQ(bent, Sel().SelectedEntity());
}

} // namespace
