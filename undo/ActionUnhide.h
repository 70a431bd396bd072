#pragma once

#include "scene/MultipleSelection.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of showing hidden entities again (action code 30): one group (kind 1), camera (2) or
// light (4) or a set (6). Undo hides them again, Redo shows them; both leave nothing selected and
// neither runs the selection dispatcher.
class ActionUnhide : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    // The entity shown. For kind 6 the set is copied; kind 6 without a set shows "MultipleObjs
    // cannot be nothing!" and raises.
    void SetEntityUnHidden(int32_t kind, int32_t handle, const MultipleSelection* set);
    // Kind 6 and the set of what a whole-kind Show All is about to show: every light (camera)
    // saved with the world and hidden now.
    void UnHidingAllLightsInScene();
    void UnHidingAllCamerasInScene();
    // Kind 6 and the set of what Unhide All is about to show: every hidden group with a father, at
    // every depth, and every hidden camera and light saved with the world.
    void UnHidingAllObjects();

    int32_t UnhiddenKind() const { return kind_; }
    int32_t UnhiddenHandle() const { return handle_; }
    const MultipleSelection& UnhiddenSet() const { return set_; }

private:
    // Undo (hide true) and Redo: the recorded entity hidden again or shown, then nothing selected.
    void Apply(bool hide);

    int32_t kind_ = 0;
    int32_t handle_ = 0;
    MultipleSelection set_;
};
