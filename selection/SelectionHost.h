#pragma once

#include <QString>
#include <cstdint>

class QWidget;

// The three scene trees of the workspace panel: groups, cameras with tracks and backgrounds,
// lights.
enum class SceneTree { GroupView, CamTrackBK, Light };

// What the selection commands need of a window: whether the camera panel is up, the focused
// viewport's camera, the hidden marks and the owner of dialogs. The main window implements it, so
// the selection never includes those layers. The trees, the entity panels, the Group menu, the
// plug-ins, the polygon panel, the status bar's counts and the viewports' repaints follow the
// selection through the scene hub (scene/SceneHub); a weld's progress goes to the status line
// (app/StatusLine). The dispatcher keeps the host the selection reports to
// (selection/SelectionDispatcher).
class SelectionHost {
public:
    virtual ~SelectionHost() = default;

    // Whether the camera panel is up: a camera selected after a camera then only refreshes its
    // values, and the dispatcher stops there.
    virtual bool CameraPanelShowing() const = 0;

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
};
