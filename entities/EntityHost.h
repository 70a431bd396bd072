#pragma once

#include <QString>
#include <cstdint>

class QWidget;

// What the entity commands need of the layers above them: the selection dispatcher,
// the scene trees' selected nodes and node clicks, the workspace panel's frames and edit modes,
// the sub-object deletes of the Edit Geometry tab, the bitmap file
// dialog and the window that owns prompts. The main window implements it, so the commands never
// include those layers.
class EntityHost {
public:
    virtual ~EntityHost() = default;

    virtual void ThingsToDoOnSelectedEntityChange() = 0;

    // The node with that key (an entity's or a folder's) becomes its tree's selected node; an
    // empty key leaves the group tree with none.
    virtual void SelectTreeNode(const QString& key) = 0;
    // The selected node of the camera, track and background tree: its key, its text and its
    // parent's key ("" for none; a folder has no parent).
    virtual QString CamTreeSelectedKey() const = 0;
    virtual QString CamTreeSelectedText() const = 0;
    virtual QString CamTreeSelectedParentKey() const = 0;
    // The node clicks of the camera and light trees, on the node with that key.
    virtual void CamTreeNodeClick(const QString& key) = 0;
    virtual void LightTreeNodeClick(const QString& key) = 0;
    // The picture of a node.
    virtual void SetTreeNodeImage(const QString& key, const QString& image) = 0;

    // The camera, track and background tab's frames: all hidden, or frame 0 camera, 1 background,
    // 2 track shown alone.
    virtual void ResetCamWorkSpaceFrame() = 0;
    virtual void SetCamWorkspaceFrame(int32_t frame) = 0;
    // The Edit Group tab's edit mode back to "New Object" alone.
    virtual void tabWorkspace_ResetGroupsTabToNewObj() = 0;

    // The Delete buttons of the point and polygon frames.
    virtual void cmdEditPtDelete_Click() = 0;
    virtual void cmdDeletePol_Click() = 0;

    // Moves the tree highlight from the previous selection's node to the current one's.
    virtual void treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected() = 0;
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
