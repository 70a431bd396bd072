#include "mainwindow/PanelUndoKeys.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <optional>

namespace {

// The spinners' own text for a value, which they keep to themselves: a pointer to the member,
// taken through a class that makes it public, reads it on any spinner.
struct IntText : QSpinBox {
    using QSpinBox::textFromValue;
};
struct DoubleText : QDoubleSpinBox {
    using QDoubleSpinBox::textFromValue;
};

// The spinner's text when it shows its value: anything else is typing not yet taken.
QString ValueText(const QAbstractSpinBox& spin) {
    if (const auto* d = qobject_cast<const QDoubleSpinBox*>(&spin))
        return d->prefix() + (d->*&DoubleText::textFromValue)(d->value()) + d->suffix();
    if (const auto* i = qobject_cast<const QSpinBox*>(&spin))
        return i->prefix() + (i->*&IntText::textFromValue)(i->value()) + i->suffix();
    return spin.text();
}

// Whether w edits an entry of a list or tree (a node's name): a box of its own for the time.
bool InItemView(const QWidget& w) {
    for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// For a panel's field (a spinner, its text box, or a text box the user can type into), whether
// it holds typing not yet taken; nothing for anything else. A panel's text box is marked
// modified from the user's change until its text is applied or given up.
std::optional<bool> HoldsTyping(QObject& watched) {
    auto* spin = qobject_cast<QAbstractSpinBox*>(&watched);
    if (!spin && watched.parent())
        spin = qobject_cast<QAbstractSpinBox*>(watched.parent());
    if (spin)
        return spin->text() != ValueText(*spin);
    if (const auto* box = qobject_cast<QLineEdit*>(&watched); box && !box->isReadOnly() && !InItemView(*box))
        return box->isModified();
    return std::nullopt;
}

} // namespace

PanelUndoKeys::PanelUndoKeys(QWidget& window) : QObject(&window), window_(window) {
    qApp->installEventFilter(this);
}

bool PanelUndoKeys::IsUndoOrRedo(const QKeyEvent& key) {
    // Looked up once: the menus are built with the window, before any key reaches it.
    if (!undo_ || !redo_) {
        undo_ = window_.findChild<QAction*>(QStringLiteral("mnuUndo"));
        redo_ = window_.findChild<QAction*>(QStringLiteral("mnuRedo"));
    }
    const QKeySequence pressed(key.keyCombination());
    for (const QPointer<QAction>& item : {undo_, redo_})
        if (item && item->shortcuts().contains(pressed))
            return true;
    return false;
}

bool PanelUndoKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &window_)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsUndoOrRedo(*key))
        return QObject::eventFilter(watched, event);
    const std::optional<bool> typing = HoldsTyping(*watched);
    if (!typing || *typing)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Not the field's: the shortcut map finds the Edit menu's item.
        key->ignore();
        return true;
    }
    // The key comes as a key press only when the menu item is disabled: nothing to take back or
    // do again, and the field does nothing with it either.
    return true;
}
