#pragma once

#include "scene/MultipleSelection.h"
#include "undo/UndoRecord.h"

#include <cstdint>

// The record of hiding (action code 29): what was hidden, one group (kind 1), camera (2) or light
// (4) or a set (6), what it showed besides (Hide Unselected keeps the selection shown), and the
// selection before and after the edit. Undo shows what was hidden, hides what was shown and puts
// back the selection before; Redo does the edit again and puts back the selection after. Neither
// runs the selection dispatcher; the hiding goes through the hidden-mark operations, which change
// the scene trees' pictures and the engine together. A kind that cannot be hidden (a track, a
// background) shows and hides nothing, and the selections are still put back.
class ActionHide : public UndoRecord {
public:
    void Undo() override;
    void Redo() override;

    // The hidden entity. For kind 6 the set is copied; kind 6 without a set shows "MultipleObjs
    // cannot be nothing!" and raises.
    void SetEntityHidden(int32_t kind, int32_t handle, const MultipleSelection* set);
    // The selection to put back on Undo and on Redo; the set is copied for kind 6. Without a call
    // the selection after is nothing.
    void SetEntitySelBeforeHide(int32_t kind, int32_t handle, const MultipleSelection* set);
    void SetEntitySelAfterHide(int32_t kind, int32_t handle, const MultipleSelection* set);

    // Kind 6 and the set of what a whole-kind Hide All is about to hide: every light (camera)
    // saved with the world and not hidden yet, in the engine's order.
    void HidingAllLightsInScene();
    void HidingAllCamerasInScene();
    // Kind 6 and the set of what Hide Unselected is about to hide: every camera and light saved
    // with the world and every group with a father, each visible now and not selected; for a
    // selected group its fathers below the root group and its whole subtree are kept out, for the
    // groups of a multiple selection their subtrees (their fathers are hidden). What of those kept
    // out is hidden now, the command shows: that is recorded too, for Undo to hide it again and
    // Redo to show it. Call after SetEntitySelBeforeHide.
    void HidingUnselected();

    int32_t HiddenKind() const { return hiddenKind_; }
    int32_t HiddenHandle() const { return hiddenHandle_; }
    const MultipleSelection& HiddenSet() const { return hiddenSet_; }

private:
    void RemoveSubGrpsFromHiddenSet(int32_t group);
    // The groups of group's subtree that are hidden now go into the shown set.
    void AddHiddenSubGrpsToShownSet(int32_t group);

    int32_t hiddenKind_ = 0;
    int32_t hiddenHandle_ = 0;
    MultipleSelection hiddenSet_;
    // What the edit showed (Hide Unselected's selection that was hidden); empty for the others.
    MultipleSelection shownSet_;
    int32_t kindBefore_ = 0;
    int32_t handleBefore_ = 0;
    MultipleSelection setBefore_;
    int32_t kindAfter_ = 0;
    int32_t handleAfter_ = 0;
    MultipleSelection setAfter_;
};
