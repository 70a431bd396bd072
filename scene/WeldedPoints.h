#pragma once

#include <cstdint>

// Stand-in for the welded-points table: its count of used entries and their release.
extern int32_t NumOfWeldedPts;
void ReleaseWeldedPts();
