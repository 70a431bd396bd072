#pragma once

#include "scene/PolygonDelete.h"
#include "undo/ActionAddPols.h"
#include "undo/SelectionList.h"
#include "undo/UndoRecord.h"

#include <cstdint>
#include <span>
#include <vector>

// The record of cutting selected polygons along a line (action code 28). The cut replaced some
// polygons of a group by pieces: the pieces live in the nested ActionAddPols, which deletes them
// for good when an undone cut is released; Undo takes them out of the world and Redo brings them
// back through the document's polygon operations. The replaced polygons stay fake-deleted while
// the cut stands and are never deleted for good by this record; they get back the group-tree
// nodes they had. Each side keeps the welded points in step and becomes the polygon selection
// when it comes back.
class ActionCutPol : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;
    void Release() override;

    // Entries 1 to count of pols (slot 0 unused): the polygons the cut replaced.
    void SetDeletedPolsArray(std::span<const int32_t> pols, int32_t count);
    // Where each of them stood before the cut (PolygonPlaces, in the same slots): Undo puts each
    // back in its own group, at its place in that group's order. Without them they go back into
    // the group the cut worked on.
    void SetDeletedPolsPlaces(std::vector<PolygonPlace> places) { places_ = std::move(places); }
    // Entries 1 to count of pols: the pieces the cut made, in group grp.
    void SetAddedPolsArray(std::span<const int32_t> pols, int32_t count, int32_t grp);

    int32_t Group() const { return group_; }
    const ActionAddPols& AddedPols() const { return addedPols_; }

private:
    // Makes entries 1 to count of list the polygon selection, with the welded points and the
    // panels following it.
    void SelectAndRefresh(std::span<const int32_t> list, int32_t count);
    // Entries 1 to count of added, the pieces.
    static std::span<const int32_t> Pieces(const std::vector<int32_t>& added, int32_t count);

    SelectionList removed_;
    std::vector<PolygonPlace> places_;
    int32_t group_ = 0;
    ActionAddPols addedPols_;
};
