#pragma once

#include "math/Maths.h"

struct WorkspaceEditMode;

// Applies one scaling step, per-axis factors, to what the user is editing: in point mode the
// selected points about their average; in polygon mode the welded positions of the selected
// polygons about the polygons' centre, every point of a position following its first; otherwise
// the selected group about its own location, the members of a multiple selection about their
// common centre (groups also resized, cameras and lights only moved, tracks left), or the
// selected track or its selected points. Records no undo entry, refreshes no box, repaints
// nothing. Errors go to the caller with what was done so far left done.
void ScaleSelected(const Vector3D& factors);

// The same in the given edit mode instead of the workspace panel's present one.
void ScaleSelected(const Vector3D& factors, const WorkspaceEditMode& mode);
