#pragma once

#include <QString>

class QWidget;

// What the modelling dialogs need of the layers above them: the window that owns them and their
// messages, the open-file dialog for bitmaps and the busy cursor.
// The main window implements it, so the dialogs never include those layers.
class ModellingDialogHost {
public:
    virtual ~ModellingDialogHost() = default;

    // The owner of the dialogs and their message boxes.
    virtual QWidget* OwnerWindow() = 0;
    // The open-file dialog for one bitmap; "" when cancelled.
    virtual QString GetOpenedBitmapFile() = 0;
    // The busy cursor on (true) or the normal one back (false).
    virtual void SetBusy(bool busy) = 0;
};

// The host the dialogs report to; null while no main window is loaded.
void SetModellingDialogHost(ModellingDialogHost* host);
ModellingDialogHost* GetModellingDialogHost();
// The host; an internal error when there is none.
ModellingDialogHost& RequireModellingDialogHost();

// Shows the busy cursor for its lifetime when busy is true (and there is a host), so the normal
// cursor comes back on every path, failures included.
class ModellingBusyCursor {
public:
    explicit ModellingBusyCursor(bool busy);
    ~ModellingBusyCursor();
    ModellingBusyCursor(const ModellingBusyCursor&) = delete;
    ModellingBusyCursor& operator=(const ModellingBusyCursor&) = delete;

private:
    ModellingDialogHost* host_ = nullptr;
};
