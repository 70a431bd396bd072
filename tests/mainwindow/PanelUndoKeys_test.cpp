// The Undo and Redo keys in a field of the main window's panels: the field keeps them for its
// typing not yet taken, else they are Edit > Undo and Edit > Redo.
#include "WorldDocumentFixture.h"
#include "app/Globals.h"
#include "panels/DoubleSpinner.h"
#include "panels/NewObjectPanel.h"
#include "panels/WorkspacePanel.h"
#include "scene/SelectionState.h"
#include "tests/panels/SpinnerGesture.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace {

class PanelUndoKeysTest : public WorldDocumentTest {
protected:
    static std::shared_ptr<ActionUndoRedo> Newest() { return UndoRedoStack()->Retrive(); }
    static WorkspacePanel& Panel() { return *CurrentWorkspacePanel(); }
    // The field's own text box: a spinner's inner one, or the field itself.
    static QLineEdit* TextOf(QWidget* field) {
        auto* box = qobject_cast<QLineEdit*>(field);
        return box ? box : field->findChild<QLineEdit*>();
    }
    void Mode(int mode, int sub = 0) const {
        form->tabWorkspace()->setCurrentIndex(1);
        Panel().ChooseEntry(*Panel().cmbObj, gStr[static_cast<size_t>(mode)]);
        if (sub != 0)
            Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[static_cast<size_t>(sub)]);
    }
};

TEST_F(PanelUndoKeysTest, BothKeysInAFieldAreTheEditMenusOnceItsTypingIsTaken) {
    // Something to undo that leaves the panels as they are: an extrusion of a box's faces.
    form->MenuItem(QStringLiteral("mnuStdGroup_1"))->trigger();
    const int32_t box = Group("Box01");
    ASSERT_NE(0, box);
    Mode(4, 10);
    std::vector<int32_t> faces;
    for (int32_t p = QOR_group_get_first_polygon(box); p != 0; p = QOR_group_get_next_polygon(box, p))
        faces.push_back(p);
    const int32_t face[] = {faces.front()};
    Sel().SetSelectedPolygons(face);
    SpinnerGesture(*Panel().spnExtBvl[0], {2});
    ASSERT_EQ(ActionCode::Extrude, Newest()->ActionType);
    // Shortcuts act only in the active window.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    const struct Field {
        const char* name;
        std::function<void()> show;
        std::function<QWidget*()> field;
    } fields[] = {
        {"extrude spinner", [this] { Mode(4, 10); }, [] { return Panel().spnExtBvl[0]; }},
        {"box width spinner", [this] { Mode(3); }, [] { return CurrentNewObjectPanel()->spnBoxDim[0]; }},
        {"group name box", [this] { Mode(4); }, [] { return Panel().txtSelectedGrpName; }},
        {"weld threshold box", [this] { Mode(4, 6); }, [] { return Panel().txtWeldTh; }},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        f.show();
        QWidget* field = f.field();
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        QLineEdit* text = TextOf(field);
        const auto newest = Newest();

        // Typing not yet taken: the keys are the field's, the world stays.
        text->selectAll();
        QTest::keyClicks(field, QStringLiteral("7"));
        text->deselect();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(text->text(), text->selectedText()) << "Redo's key selects the typing";
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(newest, Newest());

        // Taken with Enter (the extrude spinner extrudes by it): Undo takes back the newest step,
        // Redo does it again.
        text->selectAll();
        QTest::keyClicks(field, QStringLiteral("4"));
        QTest::keyClick(field, Qt::Key_Return);
        const auto taken = Newest();
        // A spinner selects its text as it takes it.
        text->deselect();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_NE(taken, Newest()) << "Undo's key";
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(taken, Newest()) << "Redo's key";
        EXPECT_TRUE(text->selectedText().isEmpty()) << "Redo's key selected the field's text";
        // With nothing to redo the key does nothing in the field either.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(taken, Newest());
        EXPECT_TRUE(text->selectedText().isEmpty());
    }
}

} // namespace
