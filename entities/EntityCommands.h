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
// The group pop-up menu's Remove Light and Remove Light Maps for the selected group (nothing for
// another selection): the engine's light removal, and every polygon's light map (its second
// bitmap) taken off. No undo entry; the world counts as changed.
void mnuGroupMenuRemoveLight_Click();
void mnuGroupMenuRemoveLightMaps_Click();
