#pragma once

class Document;

// The centres kept beside the selection, and the welded sets of the selected polygons: state of
// the world document, worked out from it and the engine alone, so that the commands and the undo
// records that take them back call the same.

// SelObjsAvgCenter: the mean of the members' positions (a group's rotate reference point, a
// camera's or light's location). Tracks have no position and do not count. An empty set keeps
// the previous centre.
void ComputeSelObjsAvgCenter();
// SelPtsAvgCenter: the mean position of the selected points; unchanged while none is selected.
void ComputeSelPtsAvgCenter();
// SelPolsRelatedPtsArray: the entries of the welded-points table WeldedPts that hold a point of a
// selected polygon, each once, in the order the polygons' points first meet them. Empty while no
// polygon is selected, so a move never carries points of polygons no longer selected.
void UpdateSelPolsRelatedPtsArray();
// SelPtsPolArray: every polygon of the selected group that uses a selected point, once, in the
// group's order; empty while no group is selected.
void UpdateSelPtsPolArray();
// SelPolsAvgCenter: the mean of the selected polygons' centres, each polygon weighing the same;
// unchanged while none is selected.
void ComputeSelPolsAvgCenter();
// The selected group's points moved as a whole (aligned, mirrored): SelPolsAvgCenter and
// SelPtsAvgCenter are worked out again, so a move after it starts where they are now.
void ComputeSelGroupPartsCentres();
// SelTrackPtsAvgCenter: the average of the selected track points; kept while no point is selected
// or no track is selected.
void ComputeSelTrackPtsAvgCenter();
// TrackCenter: the midpoint of the selected track's per-axis extent (the origin for a track
// without points); nothing while no track is selected. Nothing else is changed or redrawn.
void UpdateTrackCenter();

// The world under the selection moved, turned, was welded or changed shape: a command that
// changes it is about to be recorded, or its record was undone or redone. While a group is
// selected, its welded-points table (while its parts are edited, or a weld emptied it) is built
// again from the world as it is, and the welded points and polygons of the selected polygons and
// points and their centres are worked out again from it, so the next move of the selection
// carries exactly the points that lie together now. The centres of the members and of the track
// stay as the commands placed them.
void SelectionWorldMoved();

// The same, for document d; the document's own operations work them out so.
void ComputeSelObjsAvgCenterOf(Document& d);
void ComputeSelPtsAvgCenterOf(Document& d);
void UpdateSelPolsRelatedPtsArrayOf(Document& d);
void ComputeSelPolsAvgCenterOf(Document& d);
void ComputeSelTrackPtsAvgCenterOf(Document& d);
void UpdateTrackCenterOf(Document& d);
void UpdateSelPtsPolArrayOf(Document& d);
