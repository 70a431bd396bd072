/*
 * Ends a dialog's visit once, however often done is called: a typed value is taken if wanted, the
 * controls are silenced, then Form_Unload runs.
 */
#include "app/ToolDialog.h"

#include "app/ErrorHandling.h"

#include <QTimer>

void ToolDialog::TakeTypedValue() {
    // Only a box that has the keyboard focus is left when the window hides.
    if (QWidget* box = focusWidget(); box && box->hasFocus())
        box->clearFocus();
}

void ToolDialog::Later(std::function<void()> fn) {
    // With this as the context, Qt drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this, fn = std::move(fn)] {
        if (!unloaded_)
            fn();
    });
}

void ToolDialog::Silence() {
    for (QObject* child : findChildren<QObject*>()) {
        child->removeEventFilter(this);
        child->blockSignals(true);
    }
}

void ToolDialog::done(int result) {
    if (!unloaded_) {
        // Must come before Silence, which blocks the signals that the box's leaving handler needs.
        if (TakesTypedValueOnClose())
            TakeTypedValue();
        // Set before Form_Unload, so a done called from inside it does not unload again.
        unloaded_ = true;
        Silence();
        ReportFailuresOf(objectName(), "Form_Unload", [this, result] { Form_Unload(result); });
    }
    QDialog::done(result);
}
