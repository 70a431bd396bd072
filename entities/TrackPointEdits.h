#pragma once

#include "math/Maths.h"

#include <cstdint>
#include <vector>

// Inserting and deleting points of the selected track in the "Point" mode of the track tab.
// Neither edit can be undone: each asks first (message-table entry 42) and then empties the undo
// stack, the insertion only when the stack holds entries; both count as a change of the world
// and leave no track point selected.
//
// Edge i runs from point i to point i + 1; a cyclic track also has the closing edge from the
// last point back to point 0, examined last. While the insert tool is on, the hover looks for
// the first edge within 2 pixels of the mouse (and within about 2 pixels beyond its ends), shows
// the "Cross hair" cursor there and keeps the place on the edge for the click; elsewhere the
// cursor is "Pointer". Edges whose ends coincide, in the world or on the screen, are never hit.

// The hover's result, read by the insertion; kept with the open world's document.
struct TrackPointInsert {
    bool InsertTrkPtValid = false;
    int32_t InsertAfterTrkPt = 0;
    Vector3D InsertTrkPtLoc{};
};
TrackPointInsert& TrackInsert();

// The insert tool's button went down (pressed) or up; going down selects the Select tool.
void tlbrBtnInsert_ButtonClick(bool pressed);
// A mouse move over the focused viewport at pixel (x, y) while the insert tool is on.
void MonitorInsertTrackPoint(int16_t button, float x, float y);
// A left click while the insert tool is on: a new point at the place the hover found, with index
// InsertAfterTrkPt + 1. The caller repaints.
void InsertTrackPt();
// The Delete button: every selected point leaves the track, after the question.
void cmdTrkPtDelete_Click();

// Entries 1 to NumOfSelTrackPts of SelTrackPtsArray, highest first, at the same places (entry 0
// unused).
std::vector<int32_t> GetTrkPtSelIndxesInDescendingOrder();
// The points after index move down one place and the track loses its last point; an index that
// is no point of the track changes nothing.
void DeleteTrackPt(int32_t track, int32_t index);
