#pragma once

#include "math/Maths.h"

#include <cstdint>
#include <span>

// Measuring, moving, turning and scaling a track by its points. Each point is read from the
// engine, changed and written back at its index; nothing else of the track is touched. Angles
// are degrees; axes 0 x, 1 y, 2 z, and any other axis writes the points back unchanged. The
// undo records call these again with their recorded values, so each step is invertible.

// Per-axis minimum and maximum of the points; a track without points gives 1e32 minima and
// -1e32 maxima.
void GetTrackExtent(int32_t track, BoxExtents& box);
void GetTrackCenter(int32_t track, Vector3D& centre);
void GetTrackSize(int32_t track, Vector3D& size);

void MoveTrack(int32_t track, const Vector3D& offset);
// Moves the track so that its centre lands on location.
void MoveTrackTo(int32_t track, const Vector3D& location);

// Turns every point about the axis line through TrackCenter, which the caller brings up to date.
void RotateTrack(int32_t track, double angle, int32_t axis);
// Scales every point about TrackCenter by per-axis factors.
void ScaleTrack(int32_t track, const Vector3D& factors);
// Scales every point about pivot: the undo record of a scaling keeps the centre it scaled about.
void ScaleTrackAbout(int32_t track, const Vector3D& factors, const Vector3D& pivot);

// Turns the points listed in SelTrackPtsArray (1 to NumOfSelTrackPts) about the axis line
// through SelTrackPtsAvgCenter.
void RotateTrackPoints(int32_t track, int32_t axis, double angle);
// Turns the points whose indexes stand in entries 1 to count of indexes about the axis line
// through pivot. A list shorter than count raises error 9.
void RotateTrackPointsAbout(int32_t track, int32_t axis, double angle, std::span<const int32_t> indexes,
                            int32_t count, const Vector3D& pivot);
// Scales the points whose indexes stand in entries 1 to count of indexes about pivot. A list
// shorter than count raises error 9.
void ScaleTrackPoints(int32_t track, const Vector3D& factors, std::span<const int32_t> indexes, int32_t count,
                      const Vector3D& pivot);
