#include "mainwindow/WorldDocument.h"

#include "app/LocaleResources.h"
#include "mainwindow/Form1.h"
#include "undo/ActionUndoRedo_Stack.h"

QString CurrentWorldFile;
int32_t RootGroup = 0;

namespace {
std::function<void()>& SaveAction() {
    static std::function<void()> action;
    return action;
}
} // namespace

bool LoadWorld(Form1& form, const QString& path) {
    CurrentWorldFile = path;
    form.SetWorldLoaded(true);
    form.setWindowTitle(gAppTitle + QStringLiteral(" [") + path + QStringLiteral("]"));
    if (UndoRedoStack)
        UndoRedoStack->SetSaveMarker();
    form.mnu_Update();
    return true;
}

void NewWorld(Form1& form, bool) {
    CurrentWorldFile = QStringLiteral("Untitled.wld");
    form.SetWorldLoaded(true);
    form.setWindowTitle(gAppTitle + QStringLiteral(" - ") + CurrentWorldFile);
    if (UndoRedoStack)
        UndoRedoStack->SetSaveMarker();
    form.mnu_Update();
}

void UnloadWorld(Form1& form) {
    if (UndoRedoStack)
        UndoRedoStack->Reset();
    form.SetWorldLoaded(false);
}

// Nothing is written yet, so the save never completes unless a test says otherwise.
void mnuSave_Click(Form1&) {
    if (SaveAction())
        SaveAction()();
}

void SetSaveStandInAction(std::function<void()> action) {
    SaveAction() = std::move(action);
}
