#pragma once

#include "math/Maths.h"
#include "scene/ScreenPoint.h"

#include <QPen>
#include <cstdint>

class DeviceContext;

// The track overlays of a viewport paint, drawn on OverlayDC through the engine's current camera
// (the painted viewport's): the selected track and its selected points in the "Point" mode of
// the track tab. Each draws nothing outside a paint; viewport only names the viewport the caller
// means.

// The selected track: a blue box (corners 2 pixels off on each axis) at every point, white
// segments joining them in order and, on a cyclic track, the closing segment back to point 0.
void DrawTrack(int16_t viewport);
// Red boxes over the selected points whose projection is usable (code 0), while the workspace
// shows the camera/track/background tab with a track selected in the "Point" mode.
void DrawSelectedTrackPts(int16_t viewport);

// What the track overlays draw with: the overlay pens of width 1 (their index in OverlayPens),
// the projection of a point (code 0 when usable) and the box around a projected point (corners
// 2 pixels off on each axis).
enum class TrackPen : int32_t { White = 0, Red = 1, Blue = 3 };
QPen TrackOverlayPen(TrackPen pen);
ScreenPoint ProjectTrackPoint(const Vector3D& p, int32_t* code = nullptr);
void DrawPointBox(DeviceContext& dc, const ScreenPoint& s);
// Point index of the track, as the engine holds it.
Vector3D TrackPointAt(int32_t track, int32_t index);
