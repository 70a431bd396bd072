// The main window's side of the viewports' host interface: the world documents, the gallery, the
// camera tree and the plug-ins that the viewports may not reach themselves.
#include "mainwindow/Form1.h"
#include "mainwindow/ModelGallery.h"
#include "mainwindow/MostRecentUsedFiles.h"
#include "mainwindow/WorldDocument.h"
#include "mainwindow/WorldSave.h"
#include "panels/trwCamTrackBK.h"
#include "plugins/mdlPlugins.h"
#include "scene/Document.h"

#include <QLabel>

TransformGizmo* Form1::ViewportGizmo(int index) const {
    return index >= 0 && index < 4 ? ViewportGizmos[static_cast<size_t>(index)].get() : nullptr;
}

int32_t Form1::SceneCameraCount() const {
    return trwCamTrackBK_CameraCount();
}

QString Form1::DraggedGalleryModel() const {
    return gallery_ ? gallery_->DraggedModelFile : QString();
}

void Form1::EndGalleryModelDrag() {
    if (!gallery_)
        return;
    gallery_->ModelPreviewNeedsPaint = true;
    gallery_->picModelPreview()->update();
    gallery_->DraggedModelFile.clear();
}

void Form1::OpenDroppedWorld(const QString& file) {
    // The dropped world replaces the open one, so its unsaved changes are asked about first.
    if (!AskToSaveChanges(*this))
        return;
    // LoadWorld reports a file it cannot open; only a world that opened is a recent file.
    if (!LoadWorld(*this, file))
        return;
    if (MostRecentUsedFiles* recent = RecentFilesList())
        recent->AddMRUItem(Doc().CurrentWorldFile);
}

int32_t Form1::AddDroppedModel(const QString& file, const Vector3D& location) {
    AddWorldAsCreation(*this, file, location, true);
    return Doc().AddedWorldGrp;
}

void Form1::Plugin_Paint(int16_t viewport, int32_t dc) {
    ::Plugin_Paint(viewport, dc);
}

bool Form1::Plugin_MouseMove(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y) {
    return ::Plugin_MouseMove(viewport, button, shift, x, y);
}

bool Form1::Plugin_MouseUp(int16_t& viewport, int16_t& button, int16_t& shift, float& x, float& y) {
    return ::Plugin_MouseUp(viewport, button, shift, x, y);
}
