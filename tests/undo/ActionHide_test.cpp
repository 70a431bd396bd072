/*
 * Checks what the hide and unhide records accept as their entity: the multiple kind needs a set,
 * and a missing one raises a message box as well as an AppError.
 */
#include "app/MsgBox.h"
#include "math/AppError.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "support/TestEnvironment.h"
#include "undo/ActionHide.h"
#include "undo/ActionUnhide.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionHideTest, ASetKindWithoutASetIsRefusedWithTheMessageAndOtherKindsKeepNoSet) {
    ScopedMsgBoxAnswers answers({vbOK});
    ActionHide hide;
    EXPECT_THROW(hide.SetEntityHidden(EntityMultiple, 0, nullptr), AppError);
    ActionUnhide unhide;
    EXPECT_THROW(unhide.SetEntityUnHidden(EntityMultiple, 0, nullptr), AppError);
    ASSERT_EQ(2u, answers.Requests().size());
    EXPECT_EQ("MultipleObjs cannot be nothing!", answers.Requests()[0].prompt.toStdString());

    // A set is copied for kind 6 only.
    MultipleSelection set;
    set.AddGrpHandles(7);
    set.AddLightHandles(9);
    hide.SetEntityHidden(EntityGroup, 7, &set);
    EXPECT_EQ(0, hide.HiddenSet().TotalEntities());
    hide.SetEntityHidden(EntityMultiple, 0, &set);
    // Emptying the source after recording shows that the record holds its own copy: the group and
    // the light still count as 2.
    set.Reset();
    EXPECT_EQ(2, hide.HiddenSet().TotalEntities());
    EXPECT_EQ(2u, answers.Requests().size());
}

} // namespace
