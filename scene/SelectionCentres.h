#pragma once

// The selected group's points moved as a whole (aligned, mirrored): SelPolsAvgCenter and
// SelPtsAvgCenter are worked out again, so a move after it starts where they are now.
void ComputeSelGroupPartsCentres();

// The world under the selection moved, turned, was welded or changed shape: a command that
// changes it is about to be recorded, or its record was undone or redone. While a group is
// selected, its welded-points table (while its parts are edited, or a weld emptied it) is built
// again from the world as it is, and the welded points and polygons of the selected polygons and
// points and their centres are worked out again from it, so the next move of the selection
// carries exactly the points that lie together now. The centres of the members and of the track
// stay as the commands placed them.
void SelectionWorldMoved();
