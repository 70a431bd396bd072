#pragma once

#include "math/Maths.h"

#include <cstdint>
#include <vector>

// The track-point selection: the pivot of turning and scaling a whole track, the selected point
// indexes of the selected track (entries 1 to NumOfSelTrackPts) and their average.
extern Vector3D TrackCenter;
extern std::vector<int32_t> SelTrackPtsArray;
extern int32_t NumOfSelTrackPts;
extern Vector3D SelTrackPtsAvgCenter;
