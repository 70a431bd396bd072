#pragma once

#include <QString>
#include <cstdint>

// Stand-ins for the entity commands the main window's menus and load call.
void cmbTrackPoint_InitialSetup();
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
// Stand-in for keeping TrackCenter on the middle of the selected track's extent; nothing while
// no track is selected.
void UpdateTrackCenter();
void InsertTrackPt();
// Stand-ins for hiding the pop-up menu entries that do not apply to the selection.
void mnuGroupMenu_HideObsoleteItems();
void mnuCamTrkBkMenu_HideObsoleteItems();
void mnuLightMenu_HideObsoleteItems();
