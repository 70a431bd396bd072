#include "mainwindow/SpinnerUndoKey.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QSpinBox>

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

} // namespace

SpinnerUndoKey::SpinnerUndoKey(QWidget& window) : QObject(&window), window_(window) {
    qApp->installEventFilter(this);
}

bool SpinnerUndoKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto* spin = qobject_cast<QAbstractSpinBox*>(watched);
    if (!spin && watched->parent())
        spin = qobject_cast<QAbstractSpinBox*>(watched->parent());
    auto* key = static_cast<QKeyEvent*>(event);
    if (!spin || spin->window() != &window_ || !key->matches(QKeySequence::Undo))
        return QObject::eventFilter(watched, event);
    if (spin->text() != ValueText(*spin))
        return QObject::eventFilter(watched, event);
    // Not taken by the spinner: the shortcut map finds the menu's Undo.
    key->ignore();
    return true;
}
