#pragma once

// Stand-in for the Align command.
void AlignObjects();
