#pragma once

#include "math/Maths.h"

#include <array>
#include <cstdint>

// Stand-in for the sub-object and object selection: the selected polygons of the selected
// group (entries 1 to NumOfSelPols) and the centre of the multiple selection.
extern std::array<int32_t, 349526> SelPolsArray;
extern int32_t NumOfSelPols;
extern Vector3D SelObjsAvgCenter;

// The selected points of the selected group (entries 1 to NumOfSelPts) and their average; the
// indexes into WeldedPts of the welded positions of the selected polygons (entries 1 to
// NumOfSelPolsRelatedPts) and the average of those polygons' centres.
extern std::array<int32_t, 1048576> SelPtsArray;
extern int32_t NumOfSelPts;
extern Vector3D SelPtsAvgCenter;
extern std::array<int32_t, 1048576> SelPolsRelatedPtsArray;
extern int32_t NumOfSelPolsRelatedPts;
extern Vector3D SelPolsAvgCenter;
