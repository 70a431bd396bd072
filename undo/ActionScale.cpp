#include "undo/ActionScale.h"

#include "scene/EntityType.h"
#include "scene/TrackSelection.h"

void ActionScale::SetScaledEntity(int32_t kind, int32_t handle) {
    RecordEntity(kind, handle);
    if (kind == EntityTrack)
        centre_ = TrackCenter;
}

void ActionScale::SetScaleChng(const Vector3D& factors) {
    scaleChng_ = factors;
    scaleChngSet_ = true;
}

Vector3D ActionScale::ScaleFactors() const {
    if (scaleChngSet_)
        return scaleChng_;
    Vector3D f{1, 1, 1};
    for (int k = 0; k < 3; ++k)
        if (iniDim_[k] != 0)
            f[k] = CheckedDivide(fnlDim_[k], iniDim_[k]);
    return f;
}
