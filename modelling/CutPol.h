#pragma once

#include <cstdint>

// The polygon-cut tool. While the cut button is pressed in polygon editing, a left-button drag in
// the focused viewport draws a line, and the release splits every selected polygon of the edited
// group (SelectedEntity) that the line crosses twice, as seen in that viewport, into two
// "Cut_Poly" polygons meeting along the line. The replaced polygons are fake-deleted, the pieces
// become the polygon selection, and one undo entry (code 28) records the cut. Failures are raised
// to the caller with the procedure's name added.

// The viewport's left-button press, move and release while the cut is on; positions in the
// focused viewport's pixels, rounded to whole pixels (halves to even).
void CutPolBegin(float& x, float& y);
void CutPolDrawLine(float& x, float& y);
void CutPolEnd(float& x, float& y);

// Cuts every selected polygon that the line from the press to the release crosses twice and
// makes the pieces the selection (SelectedPolygonsChanged). A cut whose pieces could not all be
// selected is refused with a message before anything changes; a failure part-way deletes the
// pieces made so far and leaves the polygons and the selection as they were.
void CutSelectedPols();

// The crossings of the line with the polygon's edges as projected through the focused
// viewport: 0 none, 1 one, 2 two or more. A line through a vertex's pixel crosses there once.
int32_t IntersectPolWithCutLine(int32_t polygon);
// Builds the two pieces of the polygon from its crossings (the first and the last found).
void SplitPolAlongCutLine(int32_t polygon);
