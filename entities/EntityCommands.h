#pragma once

#include <QString>
#include <cstdint>

// The group pop-up menu's Remove Light and Remove Light Maps for the selected group (nothing for
// another selection): the engine's light removal, and every polygon's light map (its second
// bitmap) taken off. No undo entry; the world counts as changed.
void mnuGroupMenuRemoveLight_Click();
void mnuGroupMenuRemoveLightMaps_Click();
