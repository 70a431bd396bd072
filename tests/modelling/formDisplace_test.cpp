#include "app/Globals.h"
#include "app/MsgBox.h"
#include "app/StatusLine.h"
#include "app/UpDownCounter.h"
#include "modelling/DisplaceGrp.h"
#include "modelling/formDisplace.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneTreeNodes.h"
#include "support/SelectionSetup.h"
#include "tests/modelling/ModellingDialogFixture.h"
#include "undo/ActionReplaceGrp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

class DisplaceDialog : public ModellingTest {
protected:
    void SetUp() override {
        ModellingTest::SetUp();
        source = NewSquareGroup("Plate", Doc().RootGroup);
        Refill();
        SelectGroup(source);
    }
    void TearDown() override {
        dialog.reset();
        ModellingTest::TearDown();
    }
    void Open() {
        dialog = std::make_unique<formDisplace>(form.get());
        dialog->show();
    }
    void ChooseBitmap() const {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdBitmap")), Qt::LeftButton);
    }
    QLineEdit* Strength() const { return dialog->findChild<QLineEdit*>(QStringLiteral("txtStrength")); }
    void TypeStrength(const QString& text) const {
        Strength()->setText(text);
        QTest::keyClick(Strength(), Qt::Key_Return);
    }
    void Axis(int i) const {
        QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("opnDir_%1").arg(i)),
                          Qt::LeftButton);
    }
    int32_t source = 0;
    std::unique_ptr<formDisplace> dialog;
};

TEST_F(DisplaceDialog, AsksForASingleGroup) {
    ScopedMsgBoxAnswers answers;
    SetTestSelection(6, Sel().SelectedEntity());
    DisplaceGrp();
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ("Please select a single group first.", answers.Requests()[0].prompt.toStdString());
    EXPECT_EQ("Displace", answers.Requests()[0].title.toStdString());
}

TEST_F(DisplaceDialog, BrightnessTimesStrengthMovesEachCornerByItsEdgePixel) {
    // Only the pixel at the last column and row is white: the corner on both maximum faces
    // reads it, the corners on a minimum face read column or row 0.
    WriteBitmap(4, 3, {{3, 2}}, "corner");
    struct Case {
        const char* strength;
        double far; // the move of the corner (1, 1)
    };
    for (const Case& c : {Case{"2.5", 2.5}, Case{"-4", -4.0}}) {
        Open();
        EXPECT_TRUE(Out(source));
        ChooseBitmap();
        TypeStrength(QLatin1String(c.strength));
        const int32_t copy = dialog->DisplacedGrp();
        ASSERT_NE(0, copy);
        EXPECT_TRUE(In(copy, Doc().RootGroup));
        EXPECT_EQ(copy, Sel().SelectedEntity());
        for (const Xyz& p : Points(copy)) {
            const bool onBothMaxima = p[0] == 1 && p[1] == 1;
            EXPECT_DOUBLE_EQ(onBothMaxima ? c.far : 0.0, p[2]) << p[0] << "," << p[1];
        }
        dialog->close();
        dialog.reset();
        Undo();
    }
}

TEST_F(DisplaceDialog, TheStrengthArrowsStepInASizeThatFitsTheGroup) {
    struct Case {
        double side;
        const char* first;  // the strength after one step up
        const char* second; // after a second click, which starts from the first step again
    };
    for (const Case& c : {Case{1, "0.001", "0.002"}, Case{400, "0.5", "1"}}) {
        SCOPED_TRACE(c.side);
        const int32_t group = NewQuad("Sheet", Doc().RootGroup,
                                      {{{0, 0, 0}, {0, c.side, 0}, {c.side, c.side, 0}, {c.side, 0, 0}}});
        Refill();
        SelectGroup(group);
        WriteBitmap(2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, "white");
        Open();
        ChooseBitmap();
        auto* arrows = dialog->findChild<UpDownCounter*>(QStringLiteral("updwnStrength"));
        ASSERT_NE(nullptr, arrows);
        const auto click = [arrows] {
            QTest::mouseClick(arrows->UpButton(), Qt::LeftButton);
            QCoreApplication::processEvents();
        };
        click();
        EXPECT_EQ(QLatin1String(c.first), Strength()->text());
        click();
        EXPECT_EQ(QLatin1String(c.second), Strength()->text());
        dialog->close();
        dialog.reset();
        Undo();
    }
}

TEST_F(DisplaceDialog, EachChangeStartsAgainFromTheSourceGroup) {
    WriteBitmap(2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, "white");
    Open();
    ChooseBitmap();
    TypeStrength(QStringLiteral("10"));
    const int32_t first = dialog->DisplacedGrp();
    TypeStrength(QStringLiteral("20"));
    EXPECT_NE(first, dialog->DisplacedGrp());
    for (const Xyz& p : Points(dialog->DisplacedGrp()))
        EXPECT_DOUBLE_EQ(20.0, p[2]);
    // The source group itself never moved.
    for (const Xyz& p : Points(source))
        EXPECT_EQ(0.0, p[2]);
    // Another axis moves x instead, again from the source group.
    Axis(0);
    for (const Xyz& p : Points(dialog->DisplacedGrp())) {
        EXPECT_EQ(0.0, p[2]);
        EXPECT_GE(p[0], 20.0);
    }
}

TEST_F(DisplaceDialog, AGroupFlatAcrossTheMapUsesRowZero) {
    // Seen along x the square has no extent in z: every corner reads row 0.
    WriteBitmap(2, 2, {{1, 0}}, "toprow");
    Open();
    ChooseBitmap();
    Axis(0);
    TypeStrength(QStringLiteral("3"));
    for (const Xyz& p : Points(dialog->DisplacedGrp())) {
        ASSERT_TRUE(std::isfinite(p[0]));
        const double moved = p[0] - (p[1] == 1 ? 3.0 : 0.0);
        EXPECT_TRUE(moved == 0.0 || moved == 1.0) << p[0] << "," << p[1];
    }
}

TEST_F(DisplaceDialog, ClosingBeforeAnyDisplacementBringsTheSourceBack) {
    const auto before = Newest();
    enum class Way { NoBitmap, StrengthZero };
    for (const Way way : {Way::NoBitmap, Way::StrengthZero}) {
        Open();
        if (way == Way::StrengthZero) {
            WriteBitmap(2, 2, {{0, 0}}, "zero");
            ChooseBitmap();
        }
        EXPECT_EQ(0, dialog->DisplacedGrp());
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_TRUE(In(source, Doc().RootGroup));
        EXPECT_EQ(source, Sel().SelectedEntity());
        EXPECT_EQ(before, Newest());
        dialog.reset();
    }
}

// The source's node, taken out while the dialog is open, comes back highlighted as the selected
// group's.
TEST_F(DisplaceDialog, ClosingBeforeAnyDisplacementShowsTheSourceSelectedAgain) {
    enum class Way { NoBitmap, StrengthZero };
    for (const Way way : {Way::NoBitmap, Way::StrengthZero}) {
        SCOPED_TRACE(static_cast<int>(way));
        ASSERT_TRUE(Groups().Node(TreeNodeKey(EntityGroup, source))->font(0).bold());
        Open();
        if (way == Way::StrengthZero) {
            WriteBitmap(2, 2, {{0, 0}}, "zero");
            ChooseBitmap();
        }
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        const QTreeWidgetItem* node = Groups().Node(TreeNodeKey(EntityGroup, source));
        ASSERT_NE(nullptr, node);
        EXPECT_TRUE(node->font(0).bold());
        EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
        EXPECT_EQ(source, Sel().SelectedEntity());
        dialog.reset();
    }
}

// A picture chosen and no displacement made (strength 0): closing records nothing, so it leaves
// the world as it was, without the picture.
TEST_F(DisplaceDialog, ClosingWithoutADisplacementLeavesNoPictureInTheWorld) {
    WriteBitmap(2, 2, {{0, 0}}, "unused");
    const SavedWorld start = Saved();
    Open();
    ChooseBitmap();
    ASSERT_EQ(0, dialog->DisplacedGrp());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(start, Saved());
}

TEST_F(DisplaceDialog, ANonNumericFirstStrengthLeavesItAtZero) {
    WriteBitmap(2, 2, {{0, 0}, {1, 1}}, "diag");
    Open();
    ChooseBitmap();
    TypeStrength(QStringLiteral("abc"));
    EXPECT_EQ(0, dialog->DisplacedGrp());
    EXPECT_TRUE(std::isfinite(NumericValue(Strength()->text()).value_or(NAN)));
}

// Every copy leaves the world before the selection is told of the next one or of the source
// put back: the status bar counts the world as it is, never a copy thrown away.
TEST_F(DisplaceDialog, TheStatusBarCountsTheWorldAsItIsAfterEachDisplacementAndTheClose) {
    const auto counted = [] { return std::pair(GetStatusLine().PanelText(1), GetStatusLine().PanelText(2)); };
    const auto world = [](int32_t selected) {
        return std::pair(QString::number(QOR_group_get_number_of_polygons(Doc().RootGroup)),
                         QString::number(QOR_group_get_number_of_polygons(selected)));
    };
    for (const bool displaced : {false, true}) {
        SCOPED_TRACE(displaced);
        Open();
        if (displaced) {
            WriteBitmap(2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, "white");
            ChooseBitmap();
            for (const char* strength : {"5", "7"}) {
                TypeStrength(QString::fromLatin1(strength));
                EXPECT_EQ(world(dialog->DisplacedGrp()), counted()) << strength;
            }
        }
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_EQ(world(Sel().SelectedEntity()), counted());
        dialog.reset();
        if (displaced)
            Undo();
    }
}

TEST_F(DisplaceDialog, ClosingReplacesTheSourceInOneUndoableStep) {
    WriteBitmap(2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, "white");
    Open();
    ChooseBitmap();
    TypeStrength(QStringLiteral("5"));
    const int32_t copy = dialog->DisplacedGrp();
    dialog->close();
    ASSERT_NE(nullptr, Newest());
    ASSERT_EQ(ActionCode::ReplaceGrp, Newest()->ActionType);
    EXPECT_EQ(source, Newest()->Record<ActionReplaceGrp>()->Replaced());
    EXPECT_EQ(copy, Newest()->Record<ActionReplaceGrp>()->Replacing());
    EXPECT_TRUE(Out(source));
    EXPECT_TRUE(In(copy, Doc().RootGroup));
    EXPECT_EQ(copy, Sel().SelectedEntity());
    Undo();
    EXPECT_TRUE(In(source, Doc().RootGroup));
    EXPECT_TRUE(Out(copy));
    EXPECT_EQ(source, Sel().SelectedEntity());
    Redo();
    EXPECT_TRUE(Out(source));
    EXPECT_TRUE(In(copy, Doc().RootGroup));
    EXPECT_EQ(copy, Sel().SelectedEntity());
}

// A hidden source leaves the world while the dialog is open; it comes back hidden, whether the
// dialog closes with nothing displaced or the displacement is undone. The copy is shown.
TEST_F(DisplaceDialog, AHiddenSourceComesBackHidden) {
    for (const bool displaced : {false, true}) {
        SCOPED_TRACE(displaced);
        HideUnhideGroup(source, true);
        SelectGroup(source);
        Open();
        if (displaced) {
            WriteBitmap(2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, "white");
            ChooseBitmap();
            TypeStrength(QStringLiteral("5"));
        }
        const int32_t copy = dialog->DisplacedGrp();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        dialog.reset();
        ExpectHiddenSourceBack(source, copy, displaced);
    }
}

// The displacement picture came into the world with the displacement: Undo gives back the world
// without it, as a save writes it, and Redo the displaced world with it.
TEST_F(DisplaceDialog, UndoTakesThePictureTheDisplacementLoadedOutOfTheWorld) {
    WriteBitmap(2, 2, {{0, 0}, {1, 1}}, "bumps");
    const SavedWorld start = Saved();
    Open();
    ChooseBitmap();
    TypeStrength(QStringLiteral("3"));
    dialog->close();
    ASSERT_EQ(ActionCode::ReplaceGrp, Newest()->ActionType);
    const SavedWorld displaced = Saved();
    ASSERT_EQ(1u, displaced.bitmaps.size());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Undo();
        EXPECT_EQ(start, Saved());
        Redo();
        EXPECT_EQ(displaced, Saved());
    }
}

TEST_F(DisplaceDialog, AnUnreadableBitmapIsRefusedAndKeepsTheCopy) {
    WriteBitmap(2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, "white");
    Open();
    ChooseBitmap();
    TypeStrength(QStringLiteral("1"));
    const int32_t copy = dialog->DisplacedGrp();
    chosenFile = folder.filePath(QStringLiteral("missing.bmp"));
    ChooseBitmap();
    EXPECT_EQ(1u, messages.size());
    EXPECT_FALSE(Strength()->isEnabled());
    EXPECT_EQ(copy, dialog->DisplacedGrp());
}

} // namespace
