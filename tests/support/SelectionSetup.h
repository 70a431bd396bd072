#pragma once

#include "scene/Document.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionState.h"

#include <cstdint>
#include <functional>

// A test's starting selection, set through the document as a command would find it: quietly
// (nothing follows), the previous selection staying unless named. The dispatcher, run after,
// follows from the previous selection as it stands.
inline void SetTestSelection(int32_t kind, int32_t handle) {
    Sel().SelectQuietlyKeepingPrevious(kind, handle);
}

inline void SetTestPrevSelection(int32_t kind, int32_t handle) {
    Sel().SetPreviousQuietly(kind, handle);
}

// The selection so far becomes the previous one (for kind 6 with its members), quietly.
inline void SaveTestSelectionAsPrevious() {
    Sel().SelectQuietly(Sel().SelectedEntityType(), Sel().SelectedEntity());
}

// Changes the members of the current or of the previous selection in place, quietly.
inline void EditTestSelObjects(const std::function<void(MultipleSelection&)>& edit) {
    MultipleSelection set;
    CopyMultipleSelection(set, Sel().SelObjects());
    edit(set);
    Sel().SetMembersQuietly(set);
}

inline void EditTestPrevSelObjects(const std::function<void(MultipleSelection&)>& edit) {
    MultipleSelection set;
    CopyMultipleSelection(set, Sel().PrevSelObjects());
    edit(set);
    Sel().SetPreviousQuietly(Sel().PrevSelectedEntityType(), Sel().PrevSelectedEntity(), &set);
}

// PrevSelObjects becomes a copy of SelObjects.
inline void CopyTestSelObjectsToPrev() {
    EditTestPrevSelObjects([](MultipleSelection& set) { CopyMultipleSelection(set, Sel().SelObjects()); });
}
