#pragma once

#include <QString>
#include <cstdint>

// Stand-ins for the entity commands the main window's menus and load call.
void cmbNewObjType_InitialSetup();
void DeleteSelected();
void cmdCreate_Click();
// Stand-in for the New Object frame's primitive-type combo box: the entry whose text names kind,
// without regard to case (message-table entries "PLANE", "BOX", "SPHERE", "CYLINDER", "CONE",
// "TORUS"), becomes the current one; false, and no change, when none does.
bool cmbNewObjType_SetKind(const QString& kind);
// The combo box's current text, empty until a kind has been chosen.
QString cmbNewObjType_Text();
void CreateNewCam();
// Stand-ins for creating a background (its bitmap chosen in the file dialog) and a track.
void CreateNewBackground();
void CreateNewTrack();
void CreateLight(int32_t& kind);
void ShowSelectionWindow();
void ResetCustomTrk();

// Stand-ins for the track tools in a viewport: the insertion hover, laying a custom track's
// points (button 1 adds, 2 finishes), selecting track points by the last click or rectangle and
// inserting one.
void MonitorInsertTrackPoint(int16_t button, float x, float y);
void CreateCustomTrack(int16_t button, float x, float y);
void SelectMultipleTrackPts();
// Stand-in for recomputing SelTrackPtsAvgCenter from the selected track points.
void ComputeSelTrackPtsAvgCenter();
void InsertTrackPt();
// Stand-in for showing the Group menu's items that apply to the selection.
void mnuGroup_ShowOnlyRelavant();
// Stand-ins for the scene pop-up menus' commands of the group, delete and light-map tools: Remove
// From Group, Ungroup, Remove Light, Remove Light Maps and Delete of the group menu, and Delete of
// the light and camera/track/background menus.
void mnuGroupMenuRemoveFrmGrp_Click();
void mnuGroupMenuUngroup_Click();
void mnuGroupMenuRemoveLight_Click();
void mnuGroupMenuRemoveLightMaps_Click();
void mnuGroupMenuDelete_Click();
void mnuLightMenuDelete_Click();
void mnuCamTrkBkMenuDelete_Click();
