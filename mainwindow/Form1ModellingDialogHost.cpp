/*
 * Gives the modelling dialogs an owner window, a bitmap file picker and a busy pointer through one
 * static host object, which borrows the main window between install and removal.
 */
#include "mainwindow/Form1ModellingDialogHost.h"

#include "mainwindow/Form1.h"
#include "modelling/ModellingDialogHost.h"
#include "textures/BitmapFileDialog.h"
#include "viewport/ViewportServices.h"

namespace {

class Form1ModellingDialogHost : public ModellingDialogHost {
public:
    QWidget* OwnerWindow() override { return form; }
    QString GetOpenedBitmapFile() override { return ::GetOpenedBitmapFile(form, false); }
    void SetBusy(bool busy) override {
        if (form)
            form->SetMousePtrToHourGlass(!busy);
    }

    Form1* form = nullptr;
};

Form1ModellingDialogHost gHost;

} // namespace

void InstallForm1ModellingDialogHost(Form1& form) {
    // Set before the host is published, so dialogs reaching it find a form.
    gHost.form = &form;
    SetModellingDialogHost(&gHost);
}

void RemoveForm1ModellingDialogHost() {
    if (GetModellingDialogHost() == &gHost) {
        SetModellingDialogHost(nullptr);
        gHost.form = nullptr;
    }
}
