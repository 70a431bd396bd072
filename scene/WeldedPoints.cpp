#include "scene/WeldedPoints.h"

int32_t NumOfWeldedPts = 0;

void ReleaseWeldedPts() {
    NumOfWeldedPts = 0;
}
