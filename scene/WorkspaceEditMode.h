#pragma once

#include <QString>
#include <cstdint>

// The workspace panel's edit mode as tools read it: the tab index (0 Groups, 1 Edit Group,
// 2 Background/Camera/Track, 5 Light) and the texts of the edit-mode combos.
struct WorkspaceEditMode {
    int32_t WorkspaceTab = -1;
    QString cmbObj;
    QString cmbObjEditGeom;
    QString cmbTrackPoint;
};

// Stand-in for the panel's present edit mode: no tab and empty texts until the panel exists.
WorkspaceEditMode GetWorkspaceEditMode();
