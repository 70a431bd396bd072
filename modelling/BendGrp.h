#pragma once

// The Bend command: with a single group selected, opens the bend dialog over the main window;
// otherwise says so ("Please select a single group first.", titled "Bend").
void BendGrp();
