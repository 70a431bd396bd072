/*
 * Prepares scale factors for replay and refreshes a group after it.
 */
#include "undo/TransformReplay.h"

#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/PolygonHelpers.h"

Vector3D InverseFactors(const Vector3D& factors) {
    Vector3D inverse{1, 1, 1};
    // Factors (2, 0, 4) give (0.5, 1, 0.25) here and (2, 1, 4) in RedoFactors.
    for (int k = 0; k < 3; ++k)
        if (factors[k] != 0)
            inverse[k] = 1 / factors[k];
    return inverse;
}

Vector3D RedoFactors(const Vector3D& factors) {
    Vector3D redo = factors;
    for (double& f : redo)
        if (f == 0)
            f = 1;
    return redo;
}

void InitializeSelGroupBox(int32_t group) {
    Sel().MeasureSelBoundingBox(group);
}

void RefreshEditedGroup(int32_t group) {
    ValidateGroupPolygons(group);
    InitializeSelGroupBox(group);
}
