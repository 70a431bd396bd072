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
// Stand-ins for the group pop-up menu's light-map commands: Remove Light and Remove Light Maps.
void mnuGroupMenuRemoveLight_Click();
void mnuGroupMenuRemoveLightMaps_Click();
