#include "undo/ActionDetachPols.h"

#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/PolygonHelpers.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"

void ActionDetachPols::SetDetachedPolsToCurrSel() {
    polygons_.clear();
    polygons_.reserve(static_cast<size_t>(std::max(Doc().NumOfSelPols, 0)));
    for (int32_t i = 1; i <= Doc().NumOfSelPols; ++i)
        polygons_.push_back(Doc().SelPolsArray[i]);
    places_ = PolygonPlaces(Slots(), static_cast<int32_t>(polygons_.size()));
}

std::vector<int32_t> ActionDetachPols::Slots() const {
    std::vector<int32_t> list{0};
    list.insert(list.end(), polygons_.begin(), polygons_.end());
    return list;
}

void ActionDetachPols::ReturnPolygons() const {
    MovePolsToPlaces(Slots(), static_cast<int32_t>(polygons_.size()), places_);
}

void ActionDetachPols::SetNewGrp(int32_t group) {
    newGrp_ = group;
}

void ActionDetachPols::SetOldGrp(int32_t group) {
    oldGrp_ = group;
}

void ActionDetachPols::Undo() {
    ReturnPolygons();
    const int32_t detached[] = {newGrp_};
    Doc().RemoveGroups(detached);
    ValidateGroupPolygons(oldGrp_);
    Doc().SelectedEntity = oldGrp_;
    GetSceneHub().SelectionSet.Emit();
}

void ActionDetachPols::Redo() {
    for (const int32_t polygon : polygons_)
        QOR_polygon_set_group(polygon, newGrp_);
    const int32_t detached[] = {newGrp_};
    Doc().AddGroups(detached, Doc().RootGroup);
    for (const int32_t polygon : polygons_)
        GetSceneHub().PolygonRegrouped.Emit(polygon);
    ValidateGroupPolygons(oldGrp_);
    ValidateGroupPolygons(newGrp_);
    Doc().SelectedEntity = newGrp_;
    GetSceneHub().SelectionSet.Emit();
}
