/*
 * Keeps four lists of handles, one per kind of entity, and a box for each group in a fifth list
 * parallel to the groups. The small helpers hold the rules that the lists share: no duplicates,
 * order kept, numbering from 1. Groups have their own add and remove code because both lists must
 * change at the same position; drawing and refreshing the boxes rely on that.
 */
#include "scene/MultipleSelection.h"

#include "math/MathChecks.h"
#include "scene/BoundingBox.h"
#include "scene/Wireframe.h"

#include <algorithm>


namespace {

bool Contains(const std::vector<int32_t>& list, int32_t handle) {
    return std::find(list.begin(), list.end(), handle) != list.end();
}

// Position of the first entry equal to handle, or -1.
std::ptrdiff_t IndexOf(const std::vector<int32_t>& list, int32_t handle) {
    const auto it = std::find(list.begin(), list.end(), handle);
    return it == list.end() ? -1 : it - list.begin();
}

bool AddUnique(std::vector<int32_t>& list, int32_t handle) {
    if (Contains(list, handle))
        return false;
    list.push_back(handle);
    return true;
}

// Removing one entry is enough, since the add methods let no handle in twice.
void RemoveFirst(std::vector<int32_t>& list, int32_t handle) {
    const std::ptrdiff_t at = IndexOf(list, handle);
    if (at >= 0)
        list.erase(list.begin() + at);
}

int32_t Member(const std::vector<int32_t>& list, int32_t i) {
    // The count itself is a valid number: with three members, 3 reads the last one at position 2,
    // and 4 raises the error.
    if (i < 0 || i > static_cast<int32_t>(list.size()))
        RaiseRunTimeError(errSubscriptOutOfRange);
    return i == 0 ? 0 : list[static_cast<std::size_t>(i - 1)];
}

} // namespace

// Defined here, where BoundingBox is a complete type; the header only declares it, and destroying
// the owned boxes needs the full class.
MultipleSelection::MultipleSelection() = default;
MultipleSelection::~MultipleSelection() = default;

void MultipleSelection::AddGrpHandles(int32_t group) {
    if (Contains(grps_, group))
        return;
    // Box and group go in together, so a failure part-way leaves the lists in step.
    auto box = std::make_unique<BoundingBox>();
    box->Initialize(group);
    // Room for the box is made before the group is added, so the last push_back cannot fail for
    // lack of memory and leave a group without its box. Capacity grows 4, 8, 16; the minimum of 4
    // is needed because doubling 0 stays 0.
    if (grpBndBoxes_.size() == grpBndBoxes_.capacity())
        grpBndBoxes_.reserve(std::max<std::size_t>(4, 2 * grpBndBoxes_.capacity()));
    grps_.push_back(group);
    grpBndBoxes_.push_back(std::move(box));
}

void MultipleSelection::AddLightHandles(int32_t light) {
    AddUnique(lights_, light);
}

void MultipleSelection::AddCamHandles(int32_t camera) {
    AddUnique(cams_, camera);
}

void MultipleSelection::AddTrackHandles(int32_t track) {
    AddUnique(tracks_, track);
}

void MultipleSelection::RemoveGrp(int32_t group) {
    // The box goes with its group because this is the group operation; asking the engine
    // whether the handle is a group would leave the boxes out of step for a group that no
    // longer exists.
    const std::ptrdiff_t at = IndexOf(grps_, group);
    if (at < 0)
        return;
    grps_.erase(grps_.begin() + at);
    grpBndBoxes_.erase(grpBndBoxes_.begin() + at);
}

void MultipleSelection::RemoveLight(int32_t light) {
    RemoveFirst(lights_, light);
}

void MultipleSelection::RemoveCam(int32_t camera) {
    RemoveFirst(cams_, camera);
}

void MultipleSelection::RemoveTrack(int32_t track) {
    RemoveFirst(tracks_, track);
}

int32_t MultipleSelection::GetGrp(int32_t i) const {
    return Member(grps_, i);
}

int32_t MultipleSelection::GetLight(int32_t i) const {
    return Member(lights_, i);
}

int32_t MultipleSelection::GetCam(int32_t i) const {
    return Member(cams_, i);
}

int32_t MultipleSelection::GetTrack(int32_t i) const {
    return Member(tracks_, i);
}

void MultipleSelection::Reset() {
    grps_.clear();
    cams_.clear();
    lights_.clear();
    tracks_.clear();
    grpBndBoxes_.clear();
}

void MultipleSelection::DrawGrpBndBoxes(int16_t viewport) const {
    for (const auto& box : grpBndBoxes_)
        box->Draw(viewport);
}

void MultipleSelection::DrawGrpsWires(int16_t viewport) const {
    // With no wireframe object to draw with, the wires are left out.
    if (!OverlayWireframe)
        return;
    for (const int32_t group : grps_)
        OverlayWireframe->Draw(group, viewport);
}

void MultipleSelection::InitializeBndBoxes() {
    // The existing boxes are captured again in place, each from the group at its own position.
    for (std::size_t i = 0; i < grps_.size(); ++i)
        grpBndBoxes_[i]->Initialize(grps_[i]);
}
