#pragma once

#include <QString>
#include <cstdint>

class QWidget;

// What the entity commands need of a window: the scene trees' selected nodes and node clicks, on
// which the trees' menu commands act, the sub-object deletes of the Edit Geometry tab, the bitmap
// file dialog and the window that owns prompts. The main window implements it, so the commands
// never include those layers. The selection dispatcher, the trees and the workspace panel's
// frames follow what the commands change through the scene hub (scene/SceneHub); notices go to
// the status line (app/StatusLine).
class EntityHost {
public:
    virtual ~EntityHost() = default;


    // The node with that key (an entity's or a folder's) becomes its tree's selected node, for
    // the tree's commands below, which act on it; an empty key leaves the group tree with none.
    virtual void SelectTreeNode(const QString& key) = 0;
    // The selected node of the camera, track and background tree: its key, its text and its
    // parent's key ("" for none; a folder has no parent).
    virtual QString CamTreeSelectedKey() const = 0;
    virtual QString CamTreeSelectedText() const = 0;
    virtual QString CamTreeSelectedParentKey() const = 0;
    // The node clicks of the camera and light trees, on the node with that key: a folder's
    // leaves nothing selected and runs the dispatcher, an entity's selects it and records that.
    virtual void CamTreeNodeClick(const QString& key) = 0;
    virtual void LightTreeNodeClick(const QString& key) = 0;

    // The Delete buttons of the point and polygon frames.
    virtual void cmdEditPtDelete_Click() = 0;
    virtual void cmdDeletePol_Click() = 0;

    // The open-file dialog for bitmaps; "" when cancelled (several: the chosen paths one per line).
    virtual QString GetOpenedBitmapFile(bool several) = 0;
    // The owner of prompts and message boxes.
    virtual QWidget* MainWindow() = 0;
};

// The host the commands report to; null while no main window is loaded.
void SetEntityHost(EntityHost* host);
EntityHost* GetEntityHost();
// The host; an internal error when there is none.
EntityHost& RequireEntityHost();
