/*
 * Swaps two sets of polygons, the pieces of a cut and the polygons they replaced, so that one is
 * in the world while the other is out. In both directions the pieces are handled first, and the
 * side that came back is selected last.
 */
#include "undo/ActionCutPol.h"

#include "engine/Qor.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/PolygonDelete.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"

#include <vector>

void ActionCutPol::SetDeletedPolsArray(std::span<const int32_t> pols, int32_t count) {
    removed_.Record(pols, count);
}

void ActionCutPol::SetAddedPolsArray(std::span<const int32_t> pols, int32_t count, int32_t grp) {
    addedPols_.SetAddedPols(pols, count);
    group_ = grp;
}

// The recorded places serve only if they reach past slot 0 to the last polygon: two replaced
// polygons need three places. With fewer, the polygons go back into group_ instead.
void ActionCutPol::Undo() {
    std::vector<int32_t> added;
    int32_t numAdded = 0;
    addedPols_.RetrieveAddedPols(added, numAdded);
    Doc().RemovePolygons(Pieces(added, numAdded));
    // The nested record's own Undo is not run here, so its flag is set by hand to agree with the
    // world.
    addedPols_.UndoneFlag = true;
    // The replaced polygons get back the nodes they had, at their places.
    if (places_.size() > static_cast<size_t>(removed_.Count()))
        UnDeletePolsInPlace(Doc(), removed_.Slots(), removed_.Count(), places_);
    else
        UnDeletePols(Doc(), removed_.Slots(), removed_.Count(), group_);
    SelectAndRefresh(removed_.Slots(), removed_.Count());
}

void ActionCutPol::Redo() {
    std::vector<int32_t> added;
    int32_t numAdded = 0;
    addedPols_.RetrieveAddedPols(added, numAdded);
    Doc().AddPolygons(group_, Pieces(added, numAdded));
    addedPols_.UndoneFlag = false;
    FakeDeletePols(Doc(), removed_.Slots(), removed_.Count());
    SelectAndRefresh(added, numAdded);
}

void ActionCutPol::Release() {
    addedPols_.Release();
}

std::span<const int32_t> ActionCutPol::Pieces(const std::vector<int32_t>& added, int32_t count) {
    // The list must be longer than count because slot 0 is padding: count 2 with three slots gives
    // slots 1 and 2, with two slots nothing.
    if (count <= 0 || added.size() <= static_cast<size_t>(count))
        return {};
    return std::span<const int32_t>(added).subspan(1, static_cast<size_t>(count));
}

void ActionCutPol::SelectAndRefresh(std::span<const int32_t> list, int32_t count) {
    // The undo entry gives back the welded-points table; the welded sets follow it then.
    Sel().SetSelectedPolygons(list.subspan(1, static_cast<size_t>(count)));
}
