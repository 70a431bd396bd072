#pragma once

#include "math/Maths.h"
#include "undo/ExactPositions.h"

#include <cstdint>

class WeldedPoints;
struct WorkspaceEditMode;

// The moves and turns that the gizmo and the numeric transform dialog apply to what the user is
// editing: in point mode the selected points, in polygon mode the welded positions of the
// selected polygons (so neighbours stay joined), in track-point mode the selected track points,
// otherwise the selected group, camera, light, track or multiple selection (whose tracks stay).
// Cameras and lights go through their marker tables, so the markers follow, and their panels
// and the views looking through a camera are brought up to date; the selection's centres are
// recomputed. No box is refreshed, nothing is repainted and no undo entry is made.

// Moves the edited selection by offset.
void MoveSelectionBy(const Vector3D& offset, const WorkspaceEditMode& mode);
// Turns the edited selection by angle degrees about axis (0 x, 1 y, 2 z): points and polygons
// about their centre, a group about its rotate reference point, a camera or light in place, a
// track about TrackCenter, track points about their centre, a multiple selection about
// SelObjsAvgCenter. Points and polygons do not turn about any other axis.
void TurnSelection(int32_t axis, double angle, const WorkspaceEditMode& mode);

// The size a scaling of a whole entity records: a group's box, a track's extent, and for a
// multiple selection the dimensions of its first group ((0, 0, 0) without groups).
Vector3D ScaledObjectSize();

// total × factors, per axis.
void MultiplyInto(Vector3D& total, const Vector3D& factors);

// The positions a move, turn or scaling of the edited selection changes, as they are now, for its
// undo entry to write back: every point of the edited or selected group (with its sub-groups),
// of the groups of a multiple selection and the marker models of its cameras and lights (or of
// the selected camera's or light's), or of the selected track; and, where whole groups and
// markers move, the frames of those groups and of every group inside them.
ExactPositions PositionsOfSelection(const WorkspaceEditMode& mode);

// The welded-points entry of the polygon selection's k-th position (1 to NumOfSelPolsRelatedPts).
const WeldedPoints& SelPolsWeldedSet(int32_t k);
