#pragma once

// The Displace command: with a single group selected, opens the displace dialog over the main
// window; otherwise says so ("Please select a single group first.", titled "Displace").
void DisplaceGrp();
