#pragma once

#include <QDialog>
#include <functional>

// A modal dialog whose visit ends once, in Form_Unload, however it is closed: its own buttons,
// Esc and the close box all come through done(). From the unload on, the dialog hears nothing
// more from its controls: their signals are blocked and it no longer watches their events.
// Hiding the window takes the focus from the box that holds the cursor, and that box's leaving
// handler (or any other late signal) would otherwise act on a world that the unload has already
// committed or restored.
//
// A dialog whose closing keeps its work takes a value still typed in the box that holds the
// cursor first, as leaving the box by hand would take it (TakesTypedValueOnClose). The dialogs
// serve one visit each: one shown again stays deaf.
class ToolDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    void done(int result) final;

    // Whether the visit has ended.
    bool Unloaded() const { return unloaded_; }

protected:
    // Ends the visit; runs once, with the result done() was given. Failures are reported.
    virtual void Form_Unload(int result) = 0;
    // Whether closing takes a value still typed in the focused box before the unload.
    virtual bool TakesTypedValueOnClose() const { return false; }

    // Leaves the box that holds the cursor, so that its leaving handler runs now.
    void TakeTypedValue();
    // Runs fn on a later turn of the event loop, unless the visit has ended by then.
    void Later(std::function<void()> fn);

private:
    void Silence();

    bool unloaded_ = false;
};
