#pragma once

#include <QString>
#include <cstdint>

// Stand-ins for the entity commands the main window's menus and load call.
void cmbNewObjType_InitialSetup();
void cmdCreate_Click();
// Stand-in for the New Object frame's primitive-type combo box: the entry whose text names kind,
// without regard to case (message-table entries "PLANE", "BOX", "SPHERE", "CYLINDER", "CONE",
// "TORUS"), becomes the current one; false, and no change, when none does.
bool cmbNewObjType_SetKind(const QString& kind);
// The combo box's current text, empty until a kind has been chosen.
QString cmbNewObjType_Text();
void CreateNewCam();
// Stand-in for creating a background (its bitmap chosen in the file dialog).
void CreateNewBackground();
void CreateLight(int32_t& kind);
// Stand-in for showing the Group menu's items that apply to the selection.
void mnuGroup_ShowOnlyRelavant();
// Stand-ins for the scene pop-up menus' commands of the group and light-map tools: Remove From
// Group, Ungroup, Remove Light and Remove Light Maps of the group menu.
void mnuGroupMenuRemoveFrmGrp_Click();
void mnuGroupMenuUngroup_Click();
void mnuGroupMenuRemoveLight_Click();
void mnuGroupMenuRemoveLightMaps_Click();
