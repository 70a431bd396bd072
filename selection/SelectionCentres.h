#pragma once

// Stand-ins for what the selection keeps beside its lists: the centres of the multiple selection,
// of the selected points and of the selected polygons, and the welded sets of the selected
// polygons.
void ComputeSelObjsAvgCenter();
void ComputeSelPtsAvgCenter();
void UpdateSelPolsRelatedPtsArray();
void ComputeSelPolsAvgCenter();
