/*
 * Holds the track-point selection's shared state, which starts zeroed with no points.
 */
#include "scene/TrackSelection.h"

Vector3D TrackCenter{};
std::vector<int32_t> SelTrackPtsArray;
int32_t NumOfSelTrackPts = 0;
Vector3D SelTrackPtsAvgCenter{};
