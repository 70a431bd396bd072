/*
 * Replays a mirroring along one of two paths, chosen by comparing the recorded handles. Equal
 * handles mean the group itself was mirrored, so it is scaled again; different handles mean a
 * copy, which is taken out of the document or added back, with the selection moved afterwards.
 */
#include "undo/ActionMirror.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/PolygonHelpers.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"

void MirrorGroup(int32_t group, const Vector3D& factors) {
    if (factors == Vector3D{1, 1, 1})
        return;
    QOR_group_scale(group, 1, factors[0], factors[1], factors[2]);
    // Factors -1, 1, 1 multiply to -1 and flip the polygons; -1, -1, 1 multiply to 1 and leave
    // them.
    if (factors[0] * factors[1] * factors[2] == -1)
        FlipGroupPolygons(group);
    // Selected polygons and points of the selected group are mirrored with it.
    if (Sel().SelectedEntity() == group)
        Sel().WorldMoved(Selection::Moved::GroupParts);
}

void ActionMirror::SetParameters(int32_t group, int32_t mirroredGroup, const Vector3D& factors) {
    group_ = group;
    mirroredGroup_ = mirroredGroup;
    factors_ = factors;
}

void ActionMirror::MirrorInPlace() {
    MirrorGroup(group_, factors_);
}

void ActionMirror::Undo() {
    if (mirroredGroup_ == group_) {
        MirrorInPlace();
        // Must follow the mirroring, which would otherwise change the normals just written back.
        normals_.Restore();
        return;
    }
    const int32_t copy[] = {mirroredGroup_};
    Doc().RemoveGroups(copy);
    Sel().SelectKeepingPrevious(EntityGroup, group_);
}

void ActionMirror::Redo() {
    if (mirroredGroup_ == group_) {
        MirrorInPlace();
        return;
    }
    const int32_t copy[] = {mirroredGroup_};
    Doc().AddGroups(copy, Doc().RootGroup);
    Sel().SelectKeepingPrevious(EntityGroup, mirroredGroup_);
}
