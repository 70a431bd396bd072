#pragma once

#include "entities/NewEntityNames.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Creating a track as one undoable step (action code 20): the engine track under a new name, its
// save flag, its node under "TRACK" in the camera/track/background tree, the track made the
// selection with its centre computed, the viewports repainted, the selection dispatcher run, and
// last the creation entry.


// Creates the track through points (x, y, z each); cyclic 1 joins the last point to the first.
// afterSelecting, when given, runs once the track is the selection, before the repaint.
void AddCreatedTrack(int32_t cyclic, std::span<const double> points,
                     const std::function<void()>& afterSelecting = nullptr);

// The points of a circular track: count points counter-clockwise from the +X axis on the circle
// of radius WorldSize / 10 about the origin in the XY plane, x, y, z per point.
std::vector<double> CircularTrackPoints(int32_t count);
// Creates the cyclic circular track of count points.
void CreateCircularTrack(int32_t count);
