/*
 * Checks which notices a change of selection sends out and in what order, and what it does to the
 * sub-object lists, the multiple set and the undo stack. All tests but the last state a previous
 * selection, change the document's selection quietly and then call Refollow, so the dispatcher
 * compares two known states. The host of the test world writes the notices into calls, which the
 * tests compare whole, by the tail or by single entries. The last test takes the path through
 * Select and RecordSelectionChange, which also adds undo entries.
 */
#include "scene/Document.h"
#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"
#include "tests/selection/SelectionTestWorld.h"
#include "undo/ActionUndoRedo.h"

namespace {

using Calls = std::vector<std::string>;

class SelectionDispatcherTest : public SelectionTestWorld {
protected:
    // The previous selection as given, then the new one set through the document, which the
    // dispatcher follows from the previous one.
    void Select(int32_t prevKind, int32_t prevHandle, int32_t kind, int32_t handle) {
        SetTestPrevSelection(prevKind, prevHandle);
        // Cleared once the previous selection is in place, so that the list holds only what the
        // new selection causes and can be compared whole.
        host.calls.clear();
        Sel().SelectQuietlyKeepingPrevious(kind, handle);
        Sel().Refollow();
    }
    // Three points and two polygons selected (handles standing for them).
    static void SelectPartsOfA() {
        Sel().SetSelectedPoints(std::vector<int32_t>{801, 802, 803});
        Sel().SetSelectedPolygons(std::vector<int32_t>{901, 902});
    }
};

TEST_F(SelectionDispatcherTest, AnUnchangedGroupKeepsPanelsTreesAndSubObjectsButRefreshesMenuAndStatus) {
    SelectPartsOfA();
    // Kind and handle both stay the same, so of the full sequence only the final menu and status
    // notice is left.
    Select(1, a, 1, a);
    EXPECT_EQ((Calls{"group menu and status bar"}), host.calls);
    EXPECT_EQ(3, Sel().NumOfSelPts());
    EXPECT_EQ(2, Sel().NumOfSelPols());
}

TEST_F(SelectionDispatcherTest, AnotherGroupEmptiesSubObjectsMovesTheHighlightAndHoldsOnlyTheNewGroup) {
    SelectPartsOfA();
    // The set starts with both groups, so ending with b alone shows that it was rebuilt and not
    // merely added to.
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
    Select(1, a, 1, b);
    const std::string ka = std::to_string(a);
    const std::string kb = std::to_string(b);
    // The order counts here: the old node loses its highlight before the new one gains it, and the
    // old kind is left before the new one is entered.
    EXPECT_EQ((Calls{"dehighlight Group" + ka, "highlight Group" + kb, "leave 1>1", "enter 1", "plug-ins",
                     "group menu and status bar"}),
              host.calls);
    EXPECT_EQ(0, Sel().NumOfSelPts());
    EXPECT_EQ(0, Sel().NumOfSelPols());
    ASSERT_EQ(1, Sel().SelObjects().TotalEntities());
    EXPECT_EQ(b, Sel().SelObjects().GetGrp(1));
}

TEST_F(SelectionDispatcherTest, MultipleSelectionsAreEqualOnlyWithTheSameMembersInTheSameOrder) {
    EditTestPrevSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    EditTestPrevSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
    // Kind 6 with handle 0 on both sides leaves the contents of the two sets as the only possible
    // difference.
    Select(6, 0, 6, 0);
    EXPECT_FALSE(host.Called("plug-ins"));

    // The same two groups, now b before a, which is enough to count as another selection.
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    Select(6, 0, 6, 0);
    EXPECT_TRUE(host.Called("plug-ins"));
    EXPECT_TRUE(host.Called("enter 6"));
}

TEST_F(SelectionDispatcherTest, CameraToCameraStopsOnceTheShowingPanelIsRefreshed) {
    const int32_t other = QOR_camera_create("other");
    host.cameraPanelShowing = true;
    // With the panel already showing, the sequence ends at the enter notice: neither the plug-ins
    // nor the menu and status bar are told.
    Select(2, cam, 2, other);
    EXPECT_EQ((Calls{"dehighlight Camera" + std::to_string(cam), "highlight Camera" + std::to_string(other),
                     "leave 2>2", "enter 2"}),
              host.calls);

    // A camera panel shown anew repaints every viewport before the plug-ins hear of it.
    host.cameraPanelShowing = false;
    Select(1, a, 2, cam);
    // Only the last four calls are compared, because the highlight and leave notices for the group
    // come before them.
    EXPECT_EQ((Calls{"enter 2", "repaint all", "plug-ins", "group menu and status bar"}),
              Calls(host.calls.end() - 4, host.calls.end()));
}

TEST_F(SelectionDispatcherTest, TheRootGroupAndKindsWithoutANodeHighlightNothing) {
    Select(0, 0, 1, Doc().RootGroup);
    // Searching for "highlight" also finds "dehighlight", so one check covers both notices.
    for (const std::string& c : host.calls)
        EXPECT_EQ(std::string::npos, c.find("highlight")) << c;
    Select(1, Doc().RootGroup, 6, 0);
    for (const std::string& c : host.calls)
        EXPECT_EQ(std::string::npos, c.find("highlight")) << c;
}

TEST_F(SelectionDispatcherTest, CtrlAndShiftTogetherAimTheFocusedViewportAtANewGroup) {
    AsyncKeyState::Instance().Press(vkControl);
    Select(0, 0, 1, a);
    EXPECT_FALSE(host.Called("aim " + std::to_string(a)));
    // Ctrl is still held from above, as Press adds to the keys already down; Shift makes the pair
    // complete.
    AsyncKeyState::Instance().Press(vkShift);
    Select(0, 0, 1, b);
    EXPECT_TRUE(host.Called("aim " + std::to_string(b)));
}

TEST_F(SelectionDispatcherTest, BackgroundEmptiesTheSetAndMultipleRecomputesTheCentre) {
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    Select(1, a, 5, 77);
    EXPECT_EQ(0, Sel().SelObjects().TotalEntities());

    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(cam); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(light); });
    // A centre that is plainly wrong, so that a skipped recomputation would show. The camera at y
    // = 8 and the light at y = -8, both at x = 0, average to 0 on both axes.
    Sel().PlaceSelObjsAvgCenter({9, 9, 9});
    Select(5, 77, 6, 0);
    EXPECT_DOUBLE_EQ(0, Sel().SelObjsAvgCenter()[0]);
    EXPECT_DOUBLE_EQ(0, Sel().SelObjsAvgCenter()[1]);
}

TEST_F(SelectionDispatcherTest, RecordSelectionChangeRepaintsAndRecordsOnlyARealChange) {
    Sel().Select(1, a);
    RecordSelectionChange();
    const auto first = UndoRedoStack()->Retrive();
    ASSERT_TRUE(first);
    EXPECT_EQ(ActionCode::SelectObj, first->ActionType);
    EXPECT_TRUE(host.Called("repaint all"));
    EXPECT_EQ(0, Sel().PrevSelectedEntityType());

    host.calls.clear();
    // Selecting the current entity again makes previous and current equal: the newest entry stays
    // the same one, yet the views and the status bar are still refreshed.
    Sel().Select(Sel().SelectedEntityType(), Sel().SelectedEntity());
    RecordSelectionChange();
    EXPECT_EQ(first, UndoRedoStack()->Retrive());
    EXPECT_TRUE(host.Called("repaint all"));
    EXPECT_TRUE(host.Called("group menu and status bar"));
}

} // namespace
