/*
 * Answers questions about engine entities by handle: their name, location and bounds, whether they
 * are in the world and whether they are selected. Where the answer depends on the kind, the
 * function switches on EntityType and asks the matching engine call or helper. The short forms of
 * IsGroupInWorld and IsInWorld pass on the current document, and the selection questions read the
 * shared selection state. The sub-group walk keeps no position, so the caller hands the current
 * group back in for each step.
 */
#include "scene/EntityHelpers.h"

#include "app/Globals.h"
#include "engine/Qor.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/TrackHelpers.h"

#include <array>

namespace {

// Names are up to 255 characters; the engine always ends the text with a NUL inside the size it
// is given, so the buffer holds one byte more.
constexpr int32_t kMaxNameLength = 255;
constexpr int32_t kNameBufferSize = kMaxNameLength + 1;

// Widens box to take in other, axis by axis; only strictly larger extents replace.
void MergeBox(BoxExtents& box, const BoxExtents& other) {
    // The first three entries are the lower ends and the next three the upper ends, so k and k + 3
    // belong to one axis.
    for (int k = 0; k < 3; ++k) {
        if (other[k] < box[k])
            box[k] = other[k];
        if (other[k + 3] > box[k + 3])
            box[k + 3] = other[k + 3];
    }
}

// A member without a marker gives group 0, which the engine reads as the whole world: skip it.
void MergeGroupBox(BoxExtents& box, int32_t group) {
    if (group == 0)
        return;
    BoxExtents scratch{};
    QOR_group_get_bounding_box(group, scratch.data());
    MergeBox(box, scratch);
}

// True when one of the members count() .. get(i) of the set equals handle.
template <typename Count, typename Get> bool SetHolds(int32_t handle, Count count, Get get) {
    // Members are numbered from 1, so the loop includes n itself. An empty set gives false without
    // a call to get.
    const int32_t n = count();
    for (int32_t i = 1; i <= n; ++i)
        if (get(i) == handle)
            return true;
    return false;
}

} // namespace

QString GetEntityName(int32_t entity) {
    std::array<char, kNameBufferSize> buffer{};
    QOR_entity_get_name(entity, buffer.data(), kNameBufferSize);
    // The whole buffer is converted, padding included, so TrimAtNull is what cuts the text to the
    // name. The buffer starts zeroed, which gives an empty name when nothing is written to it.
    return TrimAtNull(QString::fromLocal8Bit(buffer.data(), kNameBufferSize));
}

void GetEntityLocation(int32_t entity, int32_t kind, Vector3D& location) {
    switch (kind) {
    case EntityGroup:
        QOR_group_get_location(entity, &location[0], &location[1], &location[2]);
        break;
    case EntityCamera:
        QOR_camera_get_location1(entity, location.data());
        break;
    case EntityTrack:
        GetTrackCenter(entity, location);
        break;
    case EntityLight:
        QOR_light_get_location(entity, location.data());
        break;
    case EntityMultiple:
        // The entity argument plays no part here: the centre comes from the current selection.
        location = Sel().SelObjsAvgCenter();
        break;
    default:
        // Backgrounds have no location of their own.
        break;
    }
}

void GetEntityBBox(int32_t kind, int32_t entity, BoxExtents& box, const MultipleSelection& set) {
    switch (kind) {
    case EntityGroup:
        QOR_group_get_bounding_box(entity, box.data());
        break;
    case EntityTrack:
        GetTrackExtent(entity, box);
        break;
    case EntityMultiple: {
        // Starts as an inverted box, so the first merged box with ordinary extents replaces all
        // six sides: a lower end of 5 is below 1e31 and an upper end of 8 is above -1e31. When no
        // member has a group to merge, box keeps these inverted values.
        box = {1e31, 1e31, 1e31, -1e31, -1e31, -1e31};
        const int32_t groups = set.NumOfGrps();
        for (int32_t i = 1; i <= groups; ++i)
            MergeGroupBox(box, set.GetGrp(i));
        // Cameras and lights are measured by their markers; tracks add nothing.
        const int32_t cams = set.NumOfCams();
        // Without marker objects the group is 0, which MergeGroupBox skips.
        for (int32_t i = 1; i <= cams; ++i)
            MergeGroupBox(box, Doc().CameraMarkers ? Doc().CameraMarkers->GetCamGrp(set.GetCam(i)) : 0);
        const int32_t lights = set.NumOfLights();
        for (int32_t i = 1; i <= lights; ++i)
            MergeGroupBox(box, Doc().LightMarkers ? Doc().LightMarkers->GetLightGrp(set.GetLight(i)) : 0);
        break;
    }
    default:
        // A single camera or light also ends here, so its marker is not measured and entity is
        // ignored.
        GetWorldBBox(box);
        break;
    }
}

void GetWorldBBox(BoxExtents& box) {
    // An empty world has no box to give.
    if (QOR_group_get_number_of_polygons(Doc().RootGroup) != 0)
        QOR_group_get_bounding_box(Doc().RootGroup, box.data());
}

void GetGroupBBoxSize(int32_t group, Vector3D& size) {
    BoxExtents box{};
    QOR_group_get_bounding_box(group, box.data());
    // An axis running from -2 to 3 gives a size of 5.
    for (int k = 0; k < 3; ++k)
        size[k] = box[k + 3] - box[k];
}

double GetGroupDimZ(int32_t group) {
    Vector3D dims{};
    QOR_group_get_dimensions(group, dims.data());
    return dims[2];
}

bool IsGroupAndFathersEnabled(int32_t group) {
    // Climbs until the father is 0 and stops at the first disabled group. Group 0 itself runs no
    // step and counts as enabled.
    for (int32_t g = group; g != 0; g = QOR_group_get_father_group(g))
        if (QOR_group_is_disable(g) == 1)
            return false;
    return true;
}

bool IsGroupInWorld(int32_t group) {
    return IsGroupInWorld(Doc(), group);
}

bool IsGroupInWorld(const Document& doc, int32_t group) {
    if (doc.RootGroup == 0)
        return QOR_group_get_father_group(group) != 0;
    // The root is ruled out by its own comparison, so the result does not depend on whether the
    // engine counts a group as included in itself.
    return group != doc.RootGroup && QOR_group_is_groupA_included_in_groupB(group, doc.RootGroup) == 1;
}

bool IsInWorld(int32_t kind, int32_t handle) {
    return IsInWorld(Doc(), kind, handle);
}

bool IsInWorld(const Document& doc, int32_t kind, int32_t handle) {
    switch (kind) {
    case EntityGroup:
        return IsGroupInWorld(doc, handle);
    case EntityCamera:
        return QOR_camera_get_save_flag(handle) == 1;
    case EntityLight:
        return QOR_light_get_save_flag(handle) == 1;
    case EntityTrack:
        return QOR_track_get_save_flag(handle) == 1;
    case EntityBackground:
        return QOR_background_get_save_flag(handle) == 1;
    default:
        return false;
    }
}

bool IsEngineEntity(int32_t handle) {
    // Two bytes are enough, because only the return value matters and the name is dropped.
    std::array<char, 2> name{};
    return handle != 0 && QOR_entity_get_name(handle, name.data(), static_cast<int32_t>(name.size())) == 1;
}

bool IsDeletedForGood(int32_t kind, int32_t handle) {
    // The two kinds that stand for no single entity are ruled out before the engine is asked, so
    // their handle is never looked up.
    return kind != EntityMultiple && kind != EntityNone && !IsEngineEntity(handle);
}

int32_t GetFirstSubGroup(int32_t parent) {
    // The parent is excluded explicitly, as in IsGroupInWorld. The first match in the engine's
    // order wins, at any depth.
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g))
        if (QOR_group_is_groupA_included_in_groupB(g, parent) == 1 && g != parent)
            return g;
    return 0;
}

int32_t GetNextSubGroup(int32_t parent, int32_t current) {
    // Finds the place again from the start of the walk on every call. With A, B and C inside
    // parent and current B, the walk passes A, sets the flag at B and returns C. If current is no
    // longer inside parent, the flag is never set and the result is 0, which ends the caller's
    // loop.
    bool passedCurrent = false;
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g)) {
        if (QOR_group_is_groupA_included_in_groupB(g, parent) != 1)
            continue;
        // Tested before the flag is set below, so current itself is not returned.
        if (passedCurrent && g != parent)
            return g;
        if (g == current)
            passedCurrent = true;
    }
    return 0;
}

// The selected kind decides where to look: SelectedEntity for a single camera, the cameras of
// SelObjects for a multiple selection. Any other kind gives false.
bool IsCameraSelected(int32_t camera) {
    if (Sel().SelectedEntityType() == EntityCamera)
        return camera == Sel().SelectedEntity();
    if (Sel().SelectedEntityType() == EntityMultiple)
        return SetHolds(
            camera, [] { return Sel().SelObjects().NumOfCams(); },
            [](int32_t i) { return Sel().SelObjects().GetCam(i); });
    return false;
}

// Works like IsCameraSelected, with the lights of the multiple selection.
bool IsLightSelected(int32_t light) {
    if (Sel().SelectedEntityType() == EntityLight)
        return light == Sel().SelectedEntity();
    if (Sel().SelectedEntityType() == EntityMultiple)
        return SetHolds(
            light, [] { return Sel().SelObjects().NumOfLights(); },
            [](int32_t i) { return Sel().SelObjects().GetLight(i); });
    return false;
}

// Works like IsCameraSelected, with the groups of the multiple selection. Only the handle itself
// is compared, so a group inside a selected group does not count through its father.
bool IsGroupSelected(int32_t group) {
    if (Sel().SelectedEntityType() == EntityGroup)
        return group == Sel().SelectedEntity();
    if (Sel().SelectedEntityType() == EntityMultiple)
        return SetHolds(
            group, [] { return Sel().SelObjects().NumOfGrps(); },
            [](int32_t i) { return Sel().SelObjects().GetGrp(i); });
    return false;
}

std::vector<int32_t> ChildGroups(int32_t father) {
    std::vector<int32_t> children;
    // The father test keeps direct children only, whatever depth the engine's inclusion walk
    // reaches.
    for (int32_t g = QOR_group_get_first_included_group(father); g != 0;
         g = QOR_group_get_next_included_group(father, g))
        if (QOR_group_get_father_group(g) == father)
            children.push_back(g);
    return children;
}
