#include "selection/SelectionCentres.h"

void ComputeSelObjsAvgCenter() {}
void ComputeSelPtsAvgCenter() {}
void UpdateSelPolsRelatedPtsArray() {}
void ComputeSelPolsAvgCenter() {}
