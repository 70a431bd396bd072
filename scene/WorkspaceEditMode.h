#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// The workspace panel's edit mode as tools read it: the tab index (0 Groups, 1 Edit Group,
// 2 Background/Camera/Track, 3 Textures, 4 Model Gallery, 5 Light), the texts of the edit-mode
// combo boxes, which the modes are recognised by (message-table entries 4 "Edit Geometry",
// 5 "Edit Texture", 6 "Point", 10 "Polygon", compared exactly), and the back-face filters of
// point and polygon selection.
struct WorkspaceEditMode {
    int32_t WorkspaceTab = -1;
    QString cmbObj;
    QString cmbObjEditGeom;
    QString cmbTrackPoint;
    bool IgnoreBackFacedForPtSel = false;
    bool IgnoreBackFacedForPolSel = false;

    // The Edit Group tab in "Edit Geometry" with "Point" or with "Polygon".
    bool PointMode() const;
    bool PolygonMode() const;
    // The Edit Group tab in "Edit Geometry" with "Polygon", or in "Edit Texture".
    bool PolygonOrTextureMode() const;
};

// The panel's present edit mode, from the source the workspace panel set; no tab and empty
// texts while there is none.
WorkspaceEditMode GetWorkspaceEditMode();
// The workspace panel reads its controls through source; an empty function removes it.
void SetWorkspaceEditModeSource(std::function<WorkspaceEditMode()> source);
