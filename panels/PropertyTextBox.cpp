/*
 * Sits as an event filter on a line edit and turns key presses and focus losses into calls of the
 * two functions handed in, while the edited mark is a static that needs no filter.
 */
#include "panels/PropertyTextBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

PropertyTextBox::PropertyTextBox(QLineEdit& box, std::function<void(int32_t)> keyPress,
                                 std::function<void()> lostFocus)
    : QObject(&box), keyPress_(std::move(keyPress)), lostFocus_(std::move(lostFocus)) {
    box.installEventFilter(this);
}

void PropertyTextBox::SetEdited(QLineEdit& box, bool edited) {
    QFont font = box.font();
    font.setItalic(edited);
    box.setFont(font);
    // The box's typing stays its own (its Undo and Redo keys among it) until it is applied or
    // given up.
    box.setModified(edited);
}

bool PropertyTextBox::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int32_t code = key == Qt::Key_Return || key == Qt::Key_Enter ? 13
                             : key == Qt::Key_Escape                       ? 27
                                                                           : 0;
        // Other keys stay with the box as ordinary typing; a handled Enter never reaches it, so
        // QLineEdit emits no returnPressed for it.
        if (code == 0)
            return false;
        keyPress_(code);
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            lostFocus_();
    }
    // Focus loss is only observed, so the box still does its own focus-out work after lostFocus_
    // has run.
    return false;
}
