/*
 * Drives the duplicate dialog through its own widgets, then reads the outcome from the world, the
 * selection, the scene tree and the newest undo entry. A copying test builds groups, calls Refill,
 * selects its sources and then runs Open, SetCopies, Offset and Ok in that order. Pass k places
 * its copies k offsets away from the source, and the copies become the new selection. The
 * remaining tests cover what the offset boxes accept, the range of the copy count and the ways of
 * closing that must leave the world alone.
 */
#include "app/UpDownCounter.h"
#include "modelling/formDuplicate.h"
#include "scene/Document.h"
#include "scene/HiddenEntities.h"
#include "scene/SceneTreeNodes.h"
#include "support/SelectionSetup.h"
#include "tests/modelling/ModellingDialogFixture.h"
#include "undo/ActionCreate.h"
#include "viewport/ViewportCommands.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class DuplicateDialog : public ModellingTest {
protected:
    void TearDown() override {
        // The dialog was built on form.get(), so it has to go before the base class takes the
        // fixture apart.
        dialog.reset();
        ModellingTest::TearDown();
    }
    void Open() {
        // The new dialog is complete before the assignment destroys an earlier one, so two exist
        // for a moment unless the caller has reset the pointer.
        dialog = std::make_unique<formDuplicate>(form.get());
        dialog->show();
    }
    QLineEdit* Offset(int i) const {
        // The index is the suffix of the object name: 0, 1 and 2 stand for x, y and z. findChild
        // gives null when no child has the name.
        return dialog->findChild<QLineEdit*>(QStringLiteral("txtOffset_%1").arg(i));
    }
    UpDownCounter* OffsetUpDown(int i) const {
        return dialog->findChild<UpDownCounter*>(QStringLiteral("updwnOffset_%1").arg(i));
    }
    UpDownCounter* Copies() const { return dialog->findChild<UpDownCounter*>(QStringLiteral("updwnCopies")); }
    // Clicks up until the counter reads n, so it can raise the count but not lower it. An n beyond
    // the counter's range would keep the loop running for ever.
    void SetCopies(int n) const {
        while (Copies()->Value() < n)
            QTest::mouseClick(Copies()->UpButton(), Qt::LeftButton);
    }
    void Ok() const {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    }

    std::unique_ptr<formDuplicate> dialog;
};

TEST_F(DuplicateDialog, CopiesStandInARowWithNamesOfTheirOwn) {
    struct Case {
        int copies;
        Xyz offset;
        // The entity type expected after OK: 1 when a single copy is selected, 6 when several are.
        int32_t kind;
    };
    const Case cases[] = {{1, {0, 0, 0}, 1}, {3, {10, 0, -5}, 6}};
    for (const Case& c : cases) {
        // The first case's box and its redone copy are still in the world when the second case
        // adds its own box.
        const int32_t box = NewSquareGroup("Box", Doc().RootGroup);
        Refill();
        SelectGroup(box);
        const auto before = Newest();
        Open();
        SetCopies(c.copies);
        EXPECT_EQ(QString::number(c.copies), dialog->findChild<QLabel*>(QStringLiteral("lblCopies"))->text());
        for (int i = 0; i < 3; ++i)
            Offset(i)->setText(QString::number(c.offset[i]));
        Ok();
        EXPECT_FALSE(dialog->isVisible());

        const std::vector<int32_t> copies = SelectedGroups();
        ASSERT_EQ(static_cast<size_t>(c.copies), copies.size()) << c.copies;
        EXPECT_EQ(c.kind, Sel().SelectedEntityType());
        if (c.kind == 1) {
            EXPECT_EQ(copies[0], Sel().SelectedEntity());
        }
        // Starting with the source's name makes a copy that reuses it fail as well; insert reports
        // false for a name already in the set.
        std::set<std::string> names{Name(box)};
        // k counts passes from 1, because the first copy is already one offset away. With the
        // offset (10, 0, -5), the third copy stands at (+30, 0, -15) from the box.
        for (int k = 1; k <= c.copies; ++k) {
            const int32_t copy = copies[static_cast<size_t>(k - 1)];
            EXPECT_TRUE(In(copy, Doc().RootGroup)) << k;
            const Xyz at = Minimum(copy);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(Minimum(box)[i] + k * c.offset[i], at[i], 1e-9) << k << " axis " << i;
            EXPECT_TRUE(names.insert(Name(copy)).second) << Name(copy);
            // The tree must show the name the engine holds, not that of the source.
            EXPECT_EQ(Name(copy), RequireSceneTreeNodes().NodeText(Key("Group", copy)).toStdString());
        }
        // One creation entry that takes every copy back.
        ASSERT_NE(before, Newest());
        EXPECT_EQ(ActionCode::Create, Newest()->ActionType);
        Undo();
        for (const int32_t copy : copies)
            EXPECT_TRUE(Out(copy)) << copy;
        // Undo also restores the selection the dialog started from.
        EXPECT_EQ(box, Sel().SelectedEntity());
        Redo();
        for (const int32_t copy : copies)
            EXPECT_TRUE(In(copy, Doc().RootGroup)) << copy;
        // Destroys this case's dialog before the next pass builds another.
        dialog.reset();
    }
}

TEST_F(DuplicateDialog, ASetOfGroupsIsCopiedPassByPassAndItsCamerasDropped) {
    const int32_t a = NewSquareGroup("A", Doc().RootGroup, 0);
    const int32_t b = NewSquareGroup("B", Doc().RootGroup, 5);
    const int32_t camera = NewCamera("Cam");
    Refill();
    SelectGroups({a, b});
    // The camera joins the set beside the two groups, so the selection is a mixed one when the
    // dialog opens.
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(camera); });
    Open();
    SetCopies(2);
    // Only y is changed, which leaves x free to tell the copies of A from those of B.
    Offset(1)->setText(QStringLiteral("3"));
    Ok();
    const std::vector<int32_t> copies = SelectedGroups();
    ASSERT_EQ(4u, copies.size());
    EXPECT_EQ(0, Sel().SelObjects().NumOfCams());
    EXPECT_EQ(6, Sel().SelectedEntityType());
    // A1, B1, A2, B2.
    const std::array<std::pair<int32_t, int>, 4> expected{{{a, 1}, {b, 1}, {a, 2}, {b, 2}}};
    for (size_t i = 0; i < 4; ++i) {
        // Each expected pair holds a source and its pass. x must equal the source's, and y is 3
        // for the first pass and 6 for the second.
        EXPECT_EQ(Minimum(expected[i].first)[0], Minimum(copies[i])[0]) << i;
        EXPECT_NEAR(3.0 * expected[i].second, Minimum(copies[i])[1], 1e-9) << i;
    }
}

TEST_F(DuplicateDialog, ASubGroupIsCopiedToTheTopLevel) {
    const int32_t parent = NewSquareGroup("Parent", Doc().RootGroup);
    const int32_t child = NewSquareGroup("Child", parent, 2);
    Refill();
    SelectGroup(child);
    Open();
    // The count is left as the dialog opens with it, which gives one copy.
    Ok();
    ASSERT_EQ(1, Sel().SelObjects().NumOfGrps());
    const int32_t copy = Sel().SelectedEntity();
    EXPECT_NE(child, copy);
    EXPECT_EQ(Doc().RootGroup, Father(copy));
    EXPECT_EQ("", RequireSceneTreeNodes().ParentKey(Key("Group", copy)).toStdString());
    // The source stays under its parent: the dialog copies the child and does not move it.
    EXPECT_EQ(parent, Father(child));
}

TEST_F(DuplicateDialog, CopiesOfAHiddenGroupComeOutShownAsTheirNodesSay) {
    const int32_t box = NewSquareGroup("Box", Doc().RootGroup);
    Refill();
    // The box is hidden before it is selected, so the dialog starts from a hidden source.
    HideUnhideGroup(box, true);
    SelectGroup(box);
    Open();
    SetCopies(2);
    Ok();
    ASSERT_EQ(2, Sel().SelObjects().NumOfGrps());
    // GetGrp counts from 1.
    for (int32_t k = 1; k <= 2; ++k) {
        const int32_t copy = Sel().SelObjects().GetGrp(k);
        // Visibility is kept twice, as the engine's disable flag and in the editor's own record,
        // and the two must agree.
        EXPECT_EQ(0, QOR_group_is_disable(copy));
        EXPECT_FALSE(IsGrpHidden(copy));
    }
    EXPECT_TRUE(IsGrpHidden(box));
    EXPECT_EQ(1, QOR_group_is_disable(box));
}

TEST_F(DuplicateDialog, OffsetBoxesKeepTheirLastValidNumber) {
    const int32_t box = NewSquareGroup("Box", Doc().RootGroup);
    Refill();
    SelectGroup(box);
    Open();
    QLineEdit* x = Offset(0);
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Each text set as a paste would set it, after "7" was accepted.
    const Case cases[] = {{"abc", "7"}, {"", "7"}, {"-", "7"}, {"1e3", "1e3"}, {"2.5", "2.5"}};
    // Going back to 7 before each text makes a refused entry show 7, whatever the case before it
    // left. An accepted text stays as typed: 1e3 is not rewritten as 1000.
    for (const Case& c : cases) {
        x->setText(QStringLiteral("7"));
        x->setText(QLatin1String(c.typed));
        EXPECT_EQ(c.shown, x->text().toStdString()) << c.typed;
    }
    // Letters typed key by key never stay.
    x->setText(QStringLiteral("4"));
    x->setFocus();
    QTest::keyClicks(x, QStringLiteral("q"));
    EXPECT_EQ("4", x->text().toStdString());

    // The arrows step the remembered number by one.
    x->setText(QStringLiteral("0"));
    // The counter's own value is back at 0 after a click. It gives just the direction of the step,
    // while the number itself lives in the text box.
    for (const char* shown : {"1", "2", "3"}) {
        QTest::mouseClick(OffsetUpDown(0)->UpButton(), Qt::LeftButton);
        EXPECT_EQ(shown, x->text().toStdString());
        EXPECT_EQ(0, OffsetUpDown(0)->Value());
    }
    // A text set directly becomes the number the arrows step from, so one click down gives 49 and
    // does not continue from 3.
    x->setText(QStringLiteral("50"));
    QTest::mouseClick(OffsetUpDown(0)->DownButton(), Qt::LeftButton);
    EXPECT_EQ("49", x->text().toStdString());

    // The exponent form must also reach the copies as a number: 1000 for the first and 2000 for
    // the second.
    x->setText(QStringLiteral("1e3"));
    SetCopies(2);
    Ok();
    const std::vector<int32_t> copies = SelectedGroups();
    ASSERT_EQ(2u, copies.size());
    EXPECT_NEAR(1000.0, Minimum(copies[0])[0], 1e-9);
    EXPECT_NEAR(2000.0, Minimum(copies[1])[0], 1e-9);
}

// Opens with no group made or selected. A click down at 1 stays at 1, and a value of 500 is cut to
// 99, which the label must show too.
TEST_F(DuplicateDialog, CopyCountStaysWithinOneToNinetyNine) {
    Open();
    QTest::mouseClick(Copies()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(1, Copies()->Value());
    Copies()->SetValue(500);
    EXPECT_EQ(99, Copies()->Value());
    EXPECT_EQ("99", dialog->findChild<QLabel*>(QStringLiteral("lblCopies"))->text().toStdString());
}

TEST_F(DuplicateDialog, CancelEscAndNoGroupChangeNothing) {
    const int32_t box = NewSquareGroup("Box", Doc().RootGroup);
    const int32_t camera = NewCamera("Cam");
    Refill();
    const int32_t groupsBefore = GroupCount();
    enum class Way { Cancel, Esc, OnlyCamera };
    // OnlyCamera comes last, because the check after the loop needs the camera still selected.
    for (const Way way : {Way::Cancel, Way::Esc, Way::OnlyCamera}) {
        if (way == Way::OnlyCamera) {
            SelectGroups({});
            EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(camera); });
        } else {
            SelectGroup(box);
        }
        // Read after the selection is set up, since the type differs between the box and the
        // camera.
        const int32_t kind = Sel().SelectedEntityType();
        const auto before = Newest();
        Open();
        if (way == Way::Cancel)
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        else if (way == Way::Esc)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            Ok();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(before, Newest());
        EXPECT_EQ(kind, Sel().SelectedEntityType());
        EXPECT_EQ(groupsBefore, GroupCount());
    }
    // OK with no group to copy leaves the camera selected, whereas a real copy drops cameras from
    // the set.
    EXPECT_EQ(1, Sel().SelObjects().NumOfCams());
}

} // namespace
