/*
 * Scales a group, a track or a multiple selection again, using factors that were recorded or else
 * worked out from the sizes before and after.
 */
#include "undo/ActionScale.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionTransforms.h"
#include "scene/TrackHelpers.h"

void ActionScale::SetScaledEntity(int32_t kind, int32_t handle) {
    RecordEntity(kind, handle);
    // Only a track needs its centre stored here: the group call takes no pivot, and a multiple
    // selection reads its centre at replay.
    if (kind == EntityTrack)
        centre_ = Sel().TrackCenter();
}

void ActionScale::SetScaleChng(const Vector3D& factors) {
    scaleChng_ = factors;
    scaleChngSet_ = true;
}

Vector3D ActionScale::ScaleFactors() const {
    if (scaleChngSet_)
        return scaleChng_;
    // Starting at 1 leaves an axis without initial size unscaled: sizes 2, 0, 4 becoming 6, 0, 2
    // give the factors 3, 1 and 0.5.
    Vector3D f{1, 1, 1};
    for (int k = 0; k < 3; ++k)
        if (iniDim_[k] != 0)
            f[k] = CheckedDivide(fnlDim_[k], iniDim_[k]);
    return f;
}

void ActionScale::ScaleBy(const Vector3D& factors) {
    switch (kind_) {
    case EntityGroup:
        QOR_group_scale(entity_, 0, factors[0], factors[1], factors[2]);
        InitializeSelGroupBox(entity_);
        break;
    case EntityTrack:
        // About the centre it was scaled about: TrackCenter follows later edits of the track.
        ScaleTrackAbout(entity_, factors, centre_);
        break;
    case EntityMultiple:
        // About the objects' centre as it is now.
        ScaleMembers(members_, Sel().SelObjsAvgCenter(), factors);
        Sel().WorldMoved(Selection::Moved::Members);
        break;
    default:
        break;
    }
}
