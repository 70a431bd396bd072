#pragma once

#include <QString>
#include <cstdint>

class QWidget;

// The three scene trees of the workspace panel: groups, cameras with tracks and backgrounds,
// lights.
enum class SceneTree { GroupView, CamTrackBK, Light };

// What the selection commands need of the layers above them: the scene trees, the
// workspace panel's entity panels, the Group menu and the focused viewport's camera. The main
// window implements it, so the selection never includes those layers. The plug-ins, the polygon
// panel, the status bar's counts and the viewports' repaints follow the selection through the
// scene hub (scene/SceneHub); a weld's progress goes to the status line (app/StatusLine).
class SelectionHost {
public:
    virtual ~SelectionHost() = default;

    // The node with that key becomes the tree's selected node, bold and scrolled into view with
    // its ancestors expanded; or it loses the bold face and is collapsed.
    virtual void HighlightTreeNode(SceneTree tree, const QString& key) = 0;
    virtual void DeHighlightTreeNode(SceneTree tree, const QString& key) = 0;

    // The entity panels as a selection change swaps them. First the light panel's scroll bar is
    // shown and its frame hidden; then the panel of the previous kind is left and the panel of the
    // new kind entered and filled for handle. Entering returns false when the camera panel was
    // showing already: only its values were refreshed.
    virtual void ResetLightPanel() = 0;
    virtual void LeaveEntityPanel(int32_t previousKind, int32_t newKind) = 0;
    virtual bool EnterEntityPanel(int32_t kind, int32_t handle) = 0;

    // The focused viewport looks at the group's rotate reference point, with its look-at offsets
    // cleared, and is repainted alone.
    virtual void AimFocusedViewportAtGroup(int32_t group) = 0;

    // Whether the user hid the group, camera or light (kinds 1, 2, 4): its tree node shows so.
    virtual bool IsHidden(int32_t kind, int32_t handle) const = 0;
    // Viewport index looks through the scene camera: its caption's tool tip names the camera, and
    // the view menu applies the scene-camera choice once its pop-up closes.
    virtual void LookThroughCamera(int32_t index, int32_t camera, const QString& name) = 0;
    // The owner of the selection's modal dialogs.
    virtual QWidget* DialogOwner() = 0;

    // The Group menu's items for the selection.
    virtual void mnuGroup_ShowOnlyRelavant() = 0;
};

// The host the selection reports to; null while no main window is loaded.
void SetSelectionHost(SelectionHost* host);
SelectionHost* GetSelectionHost();
// The host; an internal error when there is none.
SelectionHost& RequireSelectionHost();
