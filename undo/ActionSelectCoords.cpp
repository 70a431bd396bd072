/*
 * Holds two sides of a texture point selection, old and new, and hands one of them to the scene
 * hub's listeners on Undo or Redo.
 */
#include "undo/ActionSelectCoords.h"

#include "scene/SceneHub.h"

void ActionSelectCoords::Undo() {
    Restore(old_);
}

void ActionSelectCoords::Redo() {
    Restore(new_);
}

void ActionSelectCoords::SetOldSelPts(std::span<const int32_t> points, std::span<const int32_t> ownerPols,
                                      int32_t count, int32_t listSelector) {
    Record(old_, points, ownerPols, count, listSelector);
}

void ActionSelectCoords::SetNewSelPts(std::span<const int32_t> points, std::span<const int32_t> ownerPols,
                                      int32_t count, int32_t listSelector) {
    Record(new_, points, ownerPols, count, listSelector);
}

void ActionSelectCoords::Record(TexturePoints& into, std::span<const int32_t> points,
                                std::span<const int32_t> ownerPols, int32_t count, int32_t listSelector) {
    // Both lists are checked before either changes, so a refused call keeps the record whole.
    SelectionList p;
    SelectionList o;
    // One count serves both lists, so entry i of the owner polygons belongs to entry i of the
    // points. Both are recorded into locals first and moved in together.
    p.Record(points, count);
    o.Record(ownerPols, count);
    into.points = std::move(p);
    into.ownerPols = std::move(o);
    into.listSelector = listSelector;
}

// Selectors 0 and 1 send the recorded lists out with their selector. With another value no list is
// sent, only the notice that texture coordinates changed.
void ActionSelectCoords::Restore(const TexturePoints& selection) {
    if (selection.listSelector == 0 || selection.listSelector == 1)
        GetSceneHub().TexturePointsSelected.Emit(selection.listSelector, selection.points.Slots(),
                                                 selection.ownerPols.Slots(), selection.points.Count());
    else
        GetSceneHub().TextureCoordsChanged.Emit();
}
