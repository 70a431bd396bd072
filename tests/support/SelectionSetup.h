#pragma once

#include "app/LocaleResources.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>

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

// The selection's box as shown stands where the group's box, measured afresh, stands: corner by
// corner, each axis within tol.
inline void ExpectBoxAroundGroup(const BoundingBox* shown, int32_t group, double tol) {
    ASSERT_NE(nullptr, shown);
    BoundingBox measured;
    measured.Initialize(group);
    const auto expected = measured.WorldCorners();
    const auto corners = shown->WorldCorners();
    for (size_t k = 0; k < expected.size(); ++k)
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(expected[k][i], corners[k][i], tol) << "corner " << k << " axis " << i;
}

// The Edit Group tab in "Edit Geometry" with the sub-mode sub (gStr[6] points, gStr[10]
// polygons), as the workspace panel reports it.
inline WorkspaceEditMode GeometryEditMode(const QString& sub) {
    WorkspaceEditMode mode;
    mode.WorkspaceTab = 1;
    mode.cmbObj = gStr[4];
    mode.cmbObjEditGeom = sub;
    return mode;
}
