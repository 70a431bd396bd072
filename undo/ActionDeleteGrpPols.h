#pragma once

#include "scene/Document.h"
#include "scene/PolygonDelete.h"
#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <span>
#include <vector>

// The record of deleting polygons from the edited group (action code 13): the polygon Delete and
// the point Delete, which deletes the polygons that use the selected points. The command fills
// and pushes it, then takes the polygons out itself (FakeDeletePols). Undo puts each polygon back
// where it stood (its own group, which may be a sub-group of the edited one, at its former place
// in that group's order) and makes them the polygon selection, with the points that were
// selected; Redo takes them out again. Released while the delete is in force, the record deletes
// the polygons from the engine for good.
class ActionDeleteGrpPols : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;
    void Release() override;

    // Entries 1 to count of list (slot 0 unused) with their places, read now: call it before the
    // polygons go. The group is SelectedEntity, and the selected points (SelPtsArray,
    // NumOfSelPts) are kept by handle.
    void SetDeletedPols(std::span<const int32_t> list, int32_t count);

    int32_t Group() const { return group_; }
    bool UndoneFlag = false;

private:
    SelectionList pols_;
    std::vector<PolygonPlace> places_;
    SelectionList pts_;
    int32_t group_ = 0;
};

// Polygons of the edited group came or went: in polygon editing the polygon panel is to follow the
// selection that comes (Tell); else nothing is to be told (Quiet). The undo entry gives back the
// welded-points table.
Selection::PartNotice PolygonChangeNotice();
