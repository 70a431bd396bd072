#pragma once

// Stand-in for the Displace command.
void DisplaceGrp();
