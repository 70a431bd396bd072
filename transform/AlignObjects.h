#pragma once

// Stand-in for the Align command.
void AlignObjects();

#include <cstdint>

// Stand-ins for the Align tool's viewport mouse handling: the hover over a target and the pick
// that opens the align dialog.
void AlignObjects_MouseMove(int16_t& button, float& x, float& y);
void AlignObjects_MouseUp(int16_t& button, float& x, float& y);
