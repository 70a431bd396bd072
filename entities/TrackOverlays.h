#pragma once

#include <cstdint>

// Stand-ins for the track overlays of a viewport paint: the selected track, its selected points
// and the track being laid point by point.
void DrawTrack(int16_t viewport);
void DrawSelectedTrackPts(int16_t viewport);
void DrawCustomTrk(int16_t viewport);
