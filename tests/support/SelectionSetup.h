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
    SetSelectionQuietly(kind, handle);
}

inline void SetTestPrevSelection(int32_t kind, int32_t handle) {
    SetPrevSelectionQuietly(kind, handle);
}

// The selection so far becomes the previous one (for kind 6 with its members), quietly.
inline void SaveTestSelectionAsPrevious() {
    Document::SelectionChange change;
    change.tell = false;
    Doc().SetSelection(Doc().SelectedEntityType(), Doc().SelectedEntity(), change);
}

// Changes the members of the current or of the previous selection in place, quietly.
inline void EditTestSelObjects(const std::function<void(MultipleSelection&)>& edit) {
    MultipleSelection set;
    CopyMultipleSelection(set, Doc().SelObjects());
    edit(set);
    SetSelObjectsQuietly(set);
}

inline void EditTestPrevSelObjects(const std::function<void(MultipleSelection&)>& edit) {
    MultipleSelection set;
    CopyMultipleSelection(set, Doc().PrevSelObjects());
    edit(set);
    Document::SelectionChange change;
    change.previous = Document::Previous::Given;
    change.prevKind = Doc().PrevSelectedEntityType();
    change.prevHandle = Doc().PrevSelectedEntity();
    change.prevMembers = &set;
    change.tell = false;
    Doc().SetSelection(Doc().SelectedEntityType(), Doc().SelectedEntity(), change);
}

// PrevSelObjects becomes a copy of SelObjects.
inline void CopyTestSelObjectsToPrev() {
    EditTestPrevSelObjects([](MultipleSelection& set) { CopyMultipleSelection(set, Doc().SelObjects()); });
}
