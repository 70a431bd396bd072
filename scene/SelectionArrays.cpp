#include "scene/SelectionArrays.h"

std::array<int32_t, 349526> SelPolsArray{};
int32_t NumOfSelPols = 0;
Vector3D SelObjsAvgCenter{};

std::array<int32_t, 1048576> SelPtsArray{};
int32_t NumOfSelPts = 0;
Vector3D SelPtsAvgCenter{};
std::array<int32_t, 1048576> SelPolsRelatedPtsArray{};
int32_t NumOfSelPolsRelatedPts = 0;
Vector3D SelPolsAvgCenter{};
