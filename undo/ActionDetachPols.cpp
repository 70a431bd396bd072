/*
 * Moves a recorded list of polygons between their former groups and one new group, which enters or
 * leaves the world with them. Both directions use the same handles.
 */
#include "undo/ActionDetachPols.h"

#include "scene/Document.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"

#include <algorithm>

void ActionDetachPols::SetDetachedPolsToCurrSel() {
    polygons_.clear();
    polygons_.reserve(static_cast<size_t>(std::max(Sel().NumOfSelPols(), 0)));
    // PolygonPlaces works on lists that start at slot 1, hence the leading 0.
    std::vector<int32_t> listed{0};
    for (int32_t i = 1; i <= Sel().NumOfSelPols(); ++i) {
        polygons_.push_back(Sel().SelPolsArray()[i]);
        listed.push_back(polygons_.back());
    }
    const std::vector<PolygonPlace> places = PolygonPlaces(listed, static_cast<int32_t>(polygons_.size()));
    // Slot 0 is dropped again: three polygons give four places, of which the last three pair with
    // polygons_ by index.
    places_.assign(places.begin() + 1, places.end());
}

void ActionDetachPols::ReturnPolygons() const {
    Doc().MovePolygons(polygons_, places_);
}

void ActionDetachPols::SetNewGrp(int32_t group) {
    newGrp_ = group;
}

void ActionDetachPols::SetOldGrp(int32_t group) {
    oldGrp_ = group;
}

void ActionDetachPols::Undo() {
    ReturnPolygons();
    // The group goes only after its polygons have left it.
    const int32_t detached[] = {newGrp_};
    Doc().RemoveGroups(detached);
    Sel().SelectKeepingPrevious(Sel().SelectedEntityType(), oldGrp_);
}

void ActionDetachPols::Redo() {
    const int32_t detached[] = {newGrp_};
    Doc().AddGroups(detached, Doc().RootGroup);
    Doc().MovePolygons(newGrp_, polygons_);
    Sel().SelectKeepingPrevious(Sel().SelectedEntityType(), newGrp_);
}
