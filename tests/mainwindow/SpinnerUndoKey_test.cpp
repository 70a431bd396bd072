// Ctrl+Z in a panel spinner: the spinner keeps it for typing not yet taken, else Edit > Undo acts.
#include "WorldDocumentFixture.h"
#include "panels/DoubleSpinner.h"
#include "panels/NewObjectPanel.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QTest>

namespace {

class SpinnerUndoKeyTest : public WorldDocumentTest {};

TEST_F(SpinnerUndoKeyTest, CtrlZInASpinnerUndoesTheWorldOnceItsTypingIsTaken) {
    // Something to undo: a box made from the Create menu.
    form->MenuItem(QStringLiteral("mnuStdGroup_1"))->trigger();
    ASSERT_NE(0, Group("Box01"));
    // Shortcuts act only in the active window.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    DoubleSpinner& width = *CurrentNewObjectPanel()->spnBoxDim[0];
    width.setFocus();
    const QString shown = width.text();
    const auto newest = UndoRedoStack()->Retrive();
    ASSERT_NE(nullptr, newest);
    // Typing not yet taken: the key takes the typing back, the world stays.
    width.selectAll();
    QTest::keyClicks(&width, QStringLiteral("37"));
    ASSERT_NE(shown, width.text());
    QTest::keyClick(&width, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(newest, UndoRedoStack()->Retrive());
    // Taken with Enter: the key is Edit > Undo, which takes back the newest step.
    width.selectAll();
    QTest::keyClicks(&width, QStringLiteral("4"));
    QTest::keyClick(&width, Qt::Key_Return);
    const auto beforeUndo = UndoRedoStack()->Retrive();
    QTest::keyClick(&width, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(beforeUndo, UndoRedoStack()->Retrive());
}

} // namespace
