#pragma once

// Stand-in for the Bend command.
void BendGrp();
