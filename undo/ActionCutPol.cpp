#include "undo/ActionCutPol.h"

#include "engine/Qor.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/PolygonDelete.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionCentres.h"
#include "scene/WeldedPoints.h"

#include <vector>

void ActionCutPol::SetDeletedPolsArray(std::span<const int32_t> pols, int32_t count) {
    removed_.Record(pols, count);
}

void ActionCutPol::SetAddedPolsArray(std::span<const int32_t> pols, int32_t count, int32_t grp) {
    addedPols_.SetAddedPols(pols, count);
    group_ = grp;
}

void ActionCutPol::Undo() {
    addedPols_.Undo();
    std::vector<int32_t> added;
    int32_t numAdded = 0;
    addedPols_.RetrieveAddedPols(added, numAdded);
    for (int32_t j = 1; j <= numAdded; ++j)
        RemovePolFromWeldedPoints(added[static_cast<size_t>(j)]);
    if (places_.size() > static_cast<size_t>(removed_.Count()))
        UnDeletePolsInPlace(removed_.Slots(), removed_.Count(), places_);
    else
        UnDeletePols(removed_.Slots(), removed_.Count(), group_);
    PutBackNodes(removed_.Slots(), removed_.Count());
    for (int32_t j = 1; j <= removed_.Count(); ++j)
        AddPolToWeldedPoints(removed_.Slots()[static_cast<size_t>(j)]);
    SelectAndRefresh(removed_.Slots(), removed_.Count());
}

void ActionCutPol::Redo() {
    addedPols_.Redo();
    std::vector<int32_t> added;
    int32_t numAdded = 0;
    addedPols_.RetrieveAddedPols(added, numAdded);
    PutBackNodes(added, numAdded);
    FakeDeletePols(removed_.Slots(), removed_.Count());
    for (int32_t j = 1; j <= removed_.Count(); ++j)
        RemovePolFromWeldedPoints(removed_.Slots()[static_cast<size_t>(j)]);
    for (int32_t j = 1; j <= numAdded; ++j)
        AddPolToWeldedPoints(added[static_cast<size_t>(j)]);
    SelectAndRefresh(added, numAdded);
}

void ActionCutPol::Release() {
    addedPols_.Release();
}

void ActionCutPol::PutBackNodes(std::span<const int32_t> list, int32_t count) {
    SceneTreeNodes* nodes = GetSceneTreeNodes();
    if (!nodes)
        return;
    for (int32_t j = 1; j <= count; ++j) {
        const int32_t polygon = list[static_cast<size_t>(j)];
        const auto text = nodeTexts_.find(polygon);
        const QString key = TreeNodeKey(EntityPolygon, polygon);
        // Below the node of the group that holds the polygon now.
        const QString groupKey = TreeNodeKey(EntityGroup, QOR_polygon_get_group(polygon));
        if (text != nodeTexts_.end() && !nodes->HasNode(key) && nodes->HasNode(groupKey))
            nodes->AddNode(groupKey, key, text->second, QStringLiteral("Pol"));
    }
}

void ActionCutPol::SelectAndRefresh(std::span<const int32_t> list, int32_t count) {
    Doc().SelPolsArray.EnsureSlots(static_cast<size_t>(count) + 1);
    for (int32_t j = 1; j <= count; ++j)
        Doc().SelPolsArray[static_cast<size_t>(j)] = list[static_cast<size_t>(j)];
    Doc().NumOfSelPols = count;
    UpdateSelPolsRelatedPtsArray();
    ComputeSelPolsAvgCenter();
    GetSceneHub().PolygonCountsChanged.Emit();
    if (Doc().SelBoundingBox)
        Doc().SelBoundingBox->Initialize(group_);
    GetSceneHub().SelectedPolygonsChanged.Emit();
}
