#pragma once

#include <cstdint>

// The align tool, on while the main tool bar's "Align" button is pressed: switching it on
// checks that something is selected, hovering shows over which objects a click would pick a
// target, and a left-button release on a group, camera or light opens the align dialog for it.
void AlignObjects();
void AlignObjects_MouseMove(int16_t& button, float& x, float& y);
void AlignObjects_MouseUp(int16_t& button, float& x, float& y);
