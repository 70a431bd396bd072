// The main window's side of the undo records' host interface: the selection, workspace panel,
// texture-map editor and plug-ins that the records may not reach themselves.
#include "entities/EntityCommands.h"
#include "entities/TrackOverlays.h"
#include "entities/TrackPointSelection.h"
#include "mainwindow/Form1.h"
#include "panels/LightPanel.h"
#include "panels/WorkspacePanel.h"
#include "plugins/mdlPlugins.h"
#include "selection/SelectionCentres.h"
#include "selection/SelectionDispatcher.h"
#include "textures/frmTextureMapping.h"

#include <QTabWidget>

void Form1::ComputeSelObjsAvgCenter() {
    ::ComputeSelObjsAvgCenter();
}

void Form1::ComputeSelPtsAvgCenter() {
    ::ComputeSelPtsAvgCenter();
}

void Form1::UpdateSelPolsRelatedPtsArray() {
    ::UpdateSelPolsRelatedPtsArray();
}

void Form1::ComputeSelPolsAvgCenter() {
    ::ComputeSelPolsAvgCenter();
}

void Form1::ComputeSelTrackPtsAvgCenter() {
    ::ComputeSelTrackPtsAvgCenter();
}

void Form1::UpdateTrackCenter() {
    ::UpdateTrackCenter();
}

int32_t Form1::WorkspaceTab() const {
    return tabWorkspace_->currentIndex();
}

int32_t Form1::EditModeCount() const {
    return cmbObj_ListCount();
}

void Form1::SetEditMode(const QString& text) {
    cmbObj_SetText(text);
}

bool Form1::TextureEditorLoaded() const {
    return frmTextureMapping::Instance().Loaded;
}

void Form1::PluginUndo(int32_t index) {
    ::PluginUndo(index);
}

void Form1::PluginRedo(int32_t index) {
    ::PluginRedo(index);
}
