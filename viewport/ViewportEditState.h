#pragma once

#include <QString>
#include <cstdint>

struct WorkspaceEditMode;
class QWidget;

// The tool states the viewports' mouse handlers consult before the tool mode, read afresh from
// the controls at every event: the polygon-cut mode, the Align tool, and which sub-objects a
// Select-mode click works on.
struct ViewportEditState {
    bool cutMode = false;
    bool alignTool = false;
    bool pointEditing = false;
    bool polygonEditing = false;
    bool trackPointEditing = false;
    bool trackPointInsertion = false;

    // From the workspace panel's state and the pressed states of the cut, Align and track-point
    // insertion buttons; selectedEntityType is the current selection's kind.
    static ViewportEditState From(const WorkspaceEditMode& mode, bool cutPressed, bool alignPressed,
                                  bool insertPressed, int32_t selectedEntityType);
    // The same, read from the main window's controls.
    static ViewportEditState Current(const QWidget& mainWindow);

    // Point and polygon editing as zoom extents and centring test them (the workspace panel
    // alone).
    static bool PointEditing(const WorkspaceEditMode& mode);
    static bool PolygonEditing(const WorkspaceEditMode& mode);
};
