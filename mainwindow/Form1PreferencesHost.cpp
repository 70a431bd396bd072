// The main window's side of the preferences window's host interface: the interface language,
// the undo limit, the grid density, the cameras and the tool bars.
#include "app/LocaleResources.h"
#include "app/Preferences.h"
#include "mainwindow/Form1.h"
#include "mainwindow/ModelGallery.h"
#include "mainwindow/ToolbarLayout.h"
#include "panels/LightPanel.h"
#include "panels/NewObjectPanel.h"
#include "scene/EntityType.h"
#include "scene/SceneTreeNodes.h"
#include "scene/Selection.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/Grid.h"
#include "viewport/StandardViews.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QLabel>
#include <QLayout>

QWidget* Form1::MainWindow() {
    return this;
}

void Form1::LanguageChanging() {
    const QString title = windowTitle();
    titleTail_ = title.startsWith(gAppTitle) ? title.mid(gAppTitle.size()) : QString();
    for (size_t k = 0; k < picWindow_.size(); ++k)
        viewCaptions_[k] = ViewCaptionIndex(static_cast<::picWindow*>(picWindow_[k])->lblPicView()->text());
}

void Form1::LanguageChanged() {
    ApplyCaptions();
    if (NewObjectPanel* panel = CurrentNewObjectPanel())
        panel->LanguageChanged();
    setWindowTitle(gAppTitle + titleTail_);
    // The caption table names the viewports' designed captions; each viewport keeps naming the
    // view it shows, and one that named none (no world is open) still names none.
    for (size_t k = 0; k < picWindow_.size(); ++k)
        static_cast<::picWindow*>(picWindow_[k])->lblPicView()->setText(ViewCaptionText(viewCaptions_[k]));
    // The scene trees' folders are named in the language too; their nodes stay as they are.
    if (SceneTreeNodes* nodes = GetSceneTreeNodes())
        nodes->RenameFolders();
    if (gallery_)
        gallery_->LanguageChanged();
    // The light panel's target box names the whole world in the language too; it follows only
    // the user's choice, so filling it again leaves the light's target as it is.
    if (Sel().SelectedEntityType() == EntityLight)
        cmbLightTraget_Populate(Sel().SelectedEntity());
    // The buttons' new texts have new widths: the bands take them.
    SetToolbarBandWidth();
    coolBar1_->layout()->invalidate();
}

// The limit in force is the one the stack read when it was created.
int32_t Form1::UndoStackSize() const {
    return UndoRedoStack() ? UndoRedoStack()->GetStackSize() : ReadMaxUndoRedo();
}

int32_t Form1::GridLineDensity() const {
    return ViewportGrids[0] ? ViewportGrids[0]->LineDensity : ReadGridDensity();
}

void Form1::SetGridLineDensity(int32_t density) {
    for (auto& grid : ViewportGrids)
        if (grid)
            grid->LineDensity = density;
}

void Form1::SaveToolbars() {
    ::SaveToolbars(*this);
}

void Form1::RestoreToolbars() {
    ::RestoreToolbars(*this);
}

void Form1::ResetToolbar() {
    ::ResetToolbar(*this);
}
