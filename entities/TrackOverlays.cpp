#include "entities/TrackOverlays.h"

void DrawTrack(int16_t) {}
void DrawSelectedTrackPts(int16_t) {}
void DrawCustomTrk(int16_t) {}
