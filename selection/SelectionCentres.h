#pragma once

// The centres kept beside the selection, and the welded sets of the selected polygons.

// SelObjsAvgCenter: the mean of the members' positions (a group's rotate reference point, a
// camera's or light's location). Tracks have no position and do not count. An empty set keeps
// the previous centre.
void ComputeSelObjsAvgCenter();
void ComputeSelPtsAvgCenter();
void UpdateSelPolsRelatedPtsArray();
void ComputeSelPolsAvgCenter();
