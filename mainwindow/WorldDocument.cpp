#include "mainwindow/WorldDocument.h"

#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldSize.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/camera.h"

QString CurrentWorldFile;
int32_t RootGroup = 0;

namespace {
std::function<void()>& SaveAction() {
    static std::function<void()> action;
    return action;
}

// The four viewport cameras of a world, created in this order for these viewports.
void CreateViewportEngineCameras() {
    static const std::pair<const char*, size_t> kCameras[] = {
        {"camera0", 0}, {"camera1", 2}, {"camera2", 3}, {"camera3", 1}};
    for (const auto& [name, index] : kCameras) {
        if (!ViewportCameras[index])
            continue;
        if (ViewportCameras[index]->lngSceneCamera != 0)
            QOR_camera_delete(ViewportCameras[index]->lngSceneCamera);
        ViewportCameras[index]->lngSceneCamera = QOR_camera_create(name);
    }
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
    form.setWindowTitle(gAppTitle + QStringLiteral(" - ") + CurrentWorldFile);
    if (UndoRedoStack)
        UndoRedoStack->SetSaveMarker();
    CreateViewportEngineCameras();
    WorldSize = 1000;
    form.SetWorldLoaded(true);
    form.mnuResetViews_Click();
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

void LoadWorldWithOpenDialog(Form1&) {}
void mnuHold_Click(Form1&) {}
void mnuFetch_Click(Form1&) {}
