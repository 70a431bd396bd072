/*
 * Runs the hide and show commands on a small world in the real main window and compares the hidden
 * marks of its groups, cameras and lights after a command, its Undo and its Redo. The fixture
 * writes the marks as one string and checks the engine's disabled flags on the way, so one
 * comparison covers both. The cases of a table share one world, so those that change it put it
 * back with Undo or Unhide All. Other tests check what follows from hiding: pop-up menu items, the
 * status bar notice, the tree highlight and the light panel.
 */
#include "entities/DeleteCommand.h"
#include "entities/HideCommands.h"
#include "panels/LightPanel.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwGroupView.h"
#include "panels/trwLight.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneTreeNodes.h"
#include "support/SelectionSetup.h"
#include "tests/panels/SceneTreeFixture.h"
#include "undo/ActionHide.h"
#include "undo/ActionUnhide.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

// A world with groups three levels deep, two cameras, two lights, a track and a background, on
// the real main window:
//   A (B (C (D))), E    cameras c1, c2    lights l1, l2    track T, background K
class HideTest : public SceneTreeTest {
protected:
    // The order matters: a group needs its father's handle, and the trees are filled only once the
    // world is complete, because the tests look up and choose nodes by key. The undo stack is
    // emptied last, so that the entry counts start from zero, and so is the selection set.
    void SetUp() override {
        SceneTreeTest::SetUp();
        a = NewGroup("A", Doc().RootGroup);
        b = NewGroup("B", a);
        c = NewGroup("C", b);
        d = NewGroup("D", c);
        e = NewGroup("E", Doc().RootGroup);
        c1 = NewCamera("c1");
        c2 = NewCamera("c2");
        l1 = NewLight("l1");
        l2 = NewLight("l2");
        track = NewTrack("T");
        background = NewBackground("K");
        trwGroupView_Populate();
        trwCamTrackBK_Populate();
        trwLight_Populate();
        UndoRedoStack()->Reset();
        EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    }

    // Every entity's hidden mark ("*" when hidden), after checking that the engine agrees: a
    // hidden group is disabled, a hidden camera's or light's marker group too.
    std::string States() const {
        std::string text;
        // A disagreement with the engine is recorded under the entity's name without ending the
        // test, so the text is still completed and compared by the caller.
        const auto add = [&](const char* name, bool hidden, int32_t disabledGroup) {
            EXPECT_EQ(hidden ? 1 : 0, QOR_group_is_disable(disabledGroup)) << name;
            text += std::string(text.empty() ? "" : " ") + name + (hidden ? "*" : "");
        };
        using Named = std::pair<const char*, int32_t>;
        for (const Named& n : {Named{"A", a}, Named{"B", b}, Named{"C", c}, Named{"D", d}, Named{"E", e}})
            add(n.first, IsGrpHidden(n.second), n.second);
        // A camera has no disabled flag of its own here; the flag is read from the group that
        // stands for it among the camera markers. Lights work the same way below.
        for (const Named& n : {Named{"c1", c1}, Named{"c2", c2}})
            add(n.first, IsCamHidden(n.second), Doc().CameraMarkers->GetCamGrp(n.second));
        for (const Named& n : {Named{"l1", l1}, Named{"l2", l2}})
            add(n.first, IsLightHidden(n.second), Doc().LightMarkers->GetLightGrp(n.second));
        return text;
    }

    // Sets the kind first, with the handle that stands, and then the handle, with the kind just
    // set. Between the two calls the selection pairs the new kind with the old handle.
    static void Select(int32_t kind, int32_t handle) {
        SetTestSelection(kind, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), handle);
    }
    // A multiple selection of the groups, cameras, lights and tracks given.
    static void SelectSet(std::initializer_list<int32_t> groups, std::initializer_list<int32_t> cams,
                          std::initializer_list<int32_t> lights, std::initializer_list<int32_t> tracks) {
        // Members left from an earlier set would otherwise be hidden or kept along with the new
        // ones.
        EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
        for (int32_t g : groups)
            EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(g); });
        for (int32_t cam : cams)
            EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(cam); });
        for (int32_t l : lights)
            EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(l); });
        for (int32_t t : tracks)
            EditTestSelObjects([&](MultipleSelection& set) { set.AddTrackHandles(t); });
        // The kind is switched only after the set is filled, so the selection becomes multiple
        // with its members already in place. A set has no single handle, hence 0.
        Select(EntityMultiple, 0);
    }

    // The undoable entries, counted by stepping the stack back and forward again (records do not
    // run).
    static int32_t Entries() {
        // Pops until the stack gives null, then steps forward exactly as often, so the stack
        // stands where it stood and a following Undo finds the same entry. With two entries the
        // third Pop ends the loop, n is 2 and two forward steps follow. Entries already undone are
        // not counted.
        int32_t n = 0;
        while (UndoRedoStack()->Pop())
            ++n;
        for (int32_t i = 0; i < n; ++i)
            UndoRedoStack()->GetRedoObj();
        return n;
    }
    // An empty stack gives the zero value of the code instead of reading through a null entry.
    static ActionCode NewestCode() { return Newest() ? Newest()->ActionType : ActionCode{}; }

    void Undo() const { form->mnuUndo_Click(); }
    void Redo() const { form->mnuRedo_Click(); }

    QAction* Item(const char* name) const { return form->MenuItem(QString::fromLatin1(name)); }
    // The visible items of a pop-up menu, as it shows them when it opens.
    std::string Shown(const char* menuName) const {
        QMenu* menu = form->Menu(QString::fromLatin1(menuName));
        // The signal is emitted by hand, so the items are updated as for an opening menu without a
        // pop-up that would wait for input.
        emit menu->aboutToShow();
        std::string text;
        // Hidden items are skipped, and the ampersands that mark keyboard shortcuts are removed,
        // so the expected strings hold plain item names in menu order.
        for (QAction* item : menu->actions())
            if (item->isVisible())
                text += (text.empty() ? "" : ", ") + item->text().remove(QLatin1Char('&')).toStdString();
        return text;
    }

    int32_t a = 0, b = 0, c = 0, d = 0, e = 0, c1 = 0, c2 = 0, l1 = 0, l2 = 0, track = 0, background = 0;
    // Must list the names in the order in which States() writes them, since the two are compared
    // as whole strings.
    static constexpr const char* kAllVisible = "A B C D E c1 c2 l1 l2";
};

// Hiding B stars B alone: C and D below it keep their own marks. With nothing, a track or a
// background selected no mark changes, yet an entry is pushed and the selection is let go all the
// same.
TEST_F(HideTest, HideSelectedHidesByKindPushesOneEntryAndLeavesNothingSelected) {
    const struct {
        const char* name;
        int32_t kind;
        int32_t handle;
        const char* after;
    } cases[] = {
        {"nothing", EntityNone, 0, kAllVisible},
        {"track", EntityTrack, track, kAllVisible},
        {"background", EntityBackground, background, kAllVisible},
        {"group", EntityGroup, b, "A B* C D E c1 c2 l1 l2"},
        {"camera", EntityCamera, c2, "A B C D E c1 c2* l1 l2"},
        {"light", EntityLight, l1, "A B C D E c1 c2 l1* l2"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        UndoRedoStack()->Reset();
        const int32_t handle = k.handle;
        Select(k.kind, handle);
        HideSelected();
        // Counting leaves the stack position unchanged, so the Undo below still acts on this
        // entry.
        EXPECT_EQ(1, Entries());
        EXPECT_EQ(ActionCode::HideSel, NewestCode());
        EXPECT_EQ(k.after, States());
        EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
        // Only the kind is cleared. The handle stays, and the kind that was selected moves to the
        // previous one.
        EXPECT_EQ(handle, Sel().SelectedEntity());
        EXPECT_EQ(k.kind, Sel().PrevSelectedEntityType());

        Undo();
        EXPECT_EQ(kAllVisible, States());
        EXPECT_EQ(k.kind, Sel().SelectedEntityType());
        EXPECT_EQ(handle, Sel().SelectedEntity());
        Redo();
        EXPECT_EQ(k.after, States());
        EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
        // Takes back the Redo, so that the next case starts with everything visible again.
        Undo();
    }
}

TEST_F(HideTest, HideSelectedOfASetHidesItsGroupsCamerasAndLightsAndUndoSelectsTheSetAgain) {
    // C is hidden without D below it. The track has no mark to change, but it belongs to the set
    // and has to come back with it on Undo.
    SelectSet({e, c}, {c1}, {l2}, {track});
    HideSelected();
    EXPECT_EQ("A B C* D E* c1* c2 l1 l2*", States());
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());

    Undo();
    EXPECT_EQ(kAllVisible, States());
    EXPECT_EQ(EntityMultiple, Sel().SelectedEntityType());
    EXPECT_EQ(2, Sel().SelObjects().NumOfGrps());
    EXPECT_EQ(1, Sel().SelObjects().NumOfTracks());
    Redo();
    EXPECT_EQ("A B C* D E* c1* c2 l1 l2*", States());
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
}

// Undo has to restore the marks found before the command, which is not the same as showing what
// was selected. In the set case C and l2 are hidden beforehand, so the command adds only E and c1,
// and its Undo shows only those two.
TEST_F(HideTest, HideSelectedOfWhatWasHiddenAlreadyLeavesItHiddenAfterUndo) {
    const struct {
        const char* name;
        std::function<void()> hideFirst;
        std::function<void()> select;
        const char* before;
        const char* after;
    } cases[] = {
        {"group", [&] { HideUnhideGroup(b, true); }, [&] { Select(EntityGroup, b); },
         "A B* C D E c1 c2 l1 l2", "A B* C D E c1 c2 l1 l2"},
        {"camera", [&] { HideUnhideCamera(c2, true); }, [&] { Select(EntityCamera, c2); },
         "A B C D E c1 c2* l1 l2", "A B C D E c1 c2* l1 l2"},
        {"light", [&] { HideUnhideLight(l1, true); }, [&] { Select(EntityLight, l1); },
         "A B C D E c1 c2 l1* l2", "A B C D E c1 c2 l1* l2"},
        {"set",
         [&] {
             HideUnhideGroup(c, true);
             HideUnhideLight(l2, true);
         },
         [&] {
             SelectSet({e, c}, {c1}, {l2}, {});
         },
         "A B C* D E c1 c2 l1 l2*", "A B C* D E* c1* c2 l1 l2*"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        k.hideFirst();
        // Emptied after the preparation, so that the entry undone below is the one HideSelected
        // pushes.
        UndoRedoStack()->Reset();
        k.select();
        HideSelected();
        EXPECT_EQ(k.after, States());
        Undo();
        EXPECT_EQ(k.before, States());
        Redo();
        EXPECT_EQ(k.after, States());
        // This Undo leaves the entities of the preparation hidden, as they were before the
        // command. Unhide All then shows them for the next case.
        Undo();
        UnhideAll();
    }
}

// Unlike Hide Selected, this command keeps the selection, through Undo and Redo as well. A
// selected group keeps its fathers and its subtree visible; a selected camera or light keeps only
// itself. A track, a background or an empty selection protects nothing, so every mark gets its
// star.
TEST_F(HideTest, HideUnselectedKeepsTheSelectionAndItsLineVisibleAndUndoShowsOnlyWhatItHid) {
    const struct {
        const char* name;
        int32_t kind;
        int32_t handle;
        const char* after;
    } cases[] = {
        // C lies three levels deep: its fathers and its subtree stay, E and the markers go.
        {"group three levels deep", EntityGroup, c, "A B C D E* c1* c2* l1* l2*"},
        {"top group", EntityGroup, e, "A* B* C* D* E c1* c2* l1* l2*"},
        {"camera", EntityCamera, c1, "A* B* C* D* E* c1 c2* l1* l2*"},
        {"light", EntityLight, l2, "A* B* C* D* E* c1* c2* l1* l2"},
        {"nothing", EntityNone, 0, "A* B* C* D* E* c1* c2* l1* l2*"},
        {"track", EntityTrack, track, "A* B* C* D* E* c1* c2* l1* l2*"},
    };
    // A light hidden before stays hidden after the Undo.
    HideUnhideLight(l1, true);
    // The state each case starts from and its Undo returns to. l1 is starred here already, so an
    // Undo that showed everything would fail the comparison.
    const std::string before = "A B C D E c1 c2 l1* l2";
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        UndoRedoStack()->Reset();
        const int32_t handle = k.handle;
        Select(k.kind, handle);
        HideUnselected();
        EXPECT_EQ(1, Entries());
        // The entry has the same action code as that of Hide Selected, so the code does not tell
        // the two commands apart.
        EXPECT_EQ(ActionCode::HideSel, NewestCode());
        EXPECT_EQ(k.after, States());
        EXPECT_EQ(k.kind, Sel().SelectedEntityType());
        EXPECT_EQ(handle, Sel().SelectedEntity());

        Undo();
        EXPECT_EQ(before, States());
        EXPECT_EQ(k.kind, Sel().SelectedEntityType());
        Redo();
        EXPECT_EQ(k.after, States());
        EXPECT_EQ(k.kind, Sel().SelectedEntityType());
        Undo();
    }
}

// Here the command works both ways at once. With C selected it shows A, B, C and D and hides E, c1
// and l2; Undo has to reverse both halves. In the set case B comes back with C and D, but its
// father A stays hidden, unlike the father of a single selected group.
TEST_F(HideTest, WhatHideUnselectedShowsOfAHiddenSelectionIsHiddenAgainByUndoAndShownByRedo) {
    const struct {
        const char* name;
        std::function<void()> select;
        const char* after;
    } cases[] = {
        {"group three levels deep", [&] { Select(EntityGroup, c); }, "A B C D E* c1* c2* l1* l2*"},
        {"camera", [&] { Select(EntityCamera, c2); }, "A* B* C* D* E* c1* c2 l1* l2*"},
        {"light", [&] { Select(EntityLight, l1); }, "A* B* C* D* E* c1* c2* l1 l2*"},
        {"set", [&] { SelectSet({b}, {c2}, {l1}, {}); }, "A* B C D E* c1* c2 l1 l2*"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The four groups are hidden one by one, because hiding a group does not mark the groups
        // below it.
        for (const int32_t g : {a, b, c, d})
            HideUnhideGroup(g, true);
        HideUnhideCamera(c2, true);
        HideUnhideLight(l1, true);
        const std::string before = "A* B* C* D* E c1 c2* l1* l2";
        // Ends the test if the preparation failed, since the comparisons after Undo would mean
        // nothing then.
        ASSERT_EQ(before, States());
        UndoRedoStack()->Reset();
        k.select();
        HideUnselected();
        EXPECT_EQ(k.after, States());
        Undo();
        EXPECT_EQ(before, States());
        Redo();
        EXPECT_EQ(k.after, States());
        Undo();
        // The last Undo brings back the hidden marks of the preparation, and this clears them
        // before the next case sets them up again.
        UnhideAll();
    }
}

TEST_F(HideTest, HideUnselectedOfASetShowsItsMembersAndSubtreesAndUndoShowsTheFathersAgain) {
    SelectSet({c, e}, {c2}, {}, {});
    HideUnselected();
    // The set's groups come back with their subtrees, not their fathers.
    EXPECT_EQ("A* B* C D E c1* c2 l1* l2*", States());
    EXPECT_EQ(EntityMultiple, Sel().SelectedEntityType());
    // The command hid A, B, c1, l1 and l2, so these five are what Undo has to show.
    Undo();
    EXPECT_EQ(kAllVisible, States());
    Redo();
    EXPECT_EQ("A* B* C D E c1* c2 l1* l2*", States());
}

TEST_F(HideTest, UnhideAllShowsEveryDepthAndItsUndoHidesEveryOneItShowed) {
    // A hidden top group, a hidden group inside a visible one, a hidden camera and light, and a
    // deleted camera (no node, save flag 0) that the command leaves alone.
    const int32_t deleted = NewCamera("gone", 0);
    HideUnhideGroup(e, true);
    HideUnhideGroup(c, true);
    HideUnhideCamera(c2, true);
    HideUnhideLight(l1, true);
    const std::string before = "A B C* D E* c1 c2* l1* l2";
    ASSERT_EQ(before, States());
    // A selection is made so that the test can see the command let go of it: the kind becomes none
    // and the group kind moves to the previous one.
    Select(EntityGroup, a);

    UnhideAll();
    EXPECT_EQ(1, Entries());
    EXPECT_EQ(ActionCode::UnHideSel, NewestCode());
    EXPECT_EQ(kAllVisible, States());
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    EXPECT_EQ(EntityGroup, Sel().PrevSelectedEntityType());
    // The save flag is still 0, so showing everything did not bring the deleted camera back.
    EXPECT_EQ(0, QOR_camera_get_save_flag(deleted));

    // Undo hides C, E, c2 and l1 again but does not select A, unlike the Undo of Hide Selected,
    // which restores its selection.
    Undo();
    EXPECT_EQ(before, States());
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    Redo();
    EXPECT_EQ(kAllVisible, States());
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
}

TEST_F(HideTest, HideUnselectedAndUnhideAllLeaveTheGroupsOfADeletedGroupAlone) {
    // B goes with C and D, which keep their father and have no node.
    Select(EntityGroup, b);
    DeleteSelected();
    // The test rests on this: C still names the deleted B as its father, so the commands could
    // reach C and D by following fathers.
    ASSERT_EQ(b, QOR_group_get_father_group(c));
    // Stands in for States() while B is deleted. B, C and D are left out of the text; instead C
    // and D are checked in the engine at each call, and both must stay enabled throughout.
    const auto states = [&] {
        EXPECT_EQ(0, QOR_group_is_disable(c));
        EXPECT_EQ(0, QOR_group_is_disable(d));
        std::string text;
        for (const auto& [name, hidden] :
             {std::pair{"A", IsGrpHidden(a)}, std::pair{"E", IsGrpHidden(e)},
              std::pair{"c1", IsCamHidden(c1)}, std::pair{"l2", IsLightHidden(l2)}})
            text += std::string(text.empty() ? "" : " ") + name + (hidden ? "*" : "");
        return text;
    };
    const struct {
        const char* name;
        void (*command)();
        const char* after;
    } cases[] = {
        {"Hide Unselected", HideUnselected, "A* E* c1* l2*"},
        {"Unhide All", UnhideAll, "A E c1 l2"},
    };
    HideUnhideGroup(e, true);
    // Hide Unselected adds A, c1 and l2 to the hidden E, and its Undo shows just those three.
    // Unhide All changes only E, and its Undo hides only E.
    const std::string before = "A E* c1 l2";
    ASSERT_EQ(before, states());
    // The stack is not reset between these cases, because it still holds the entry of the delete,
    // which is undone at the end.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Select(EntityNone, 0);
        k.command();
        EXPECT_EQ(k.after, states());
        Undo();
        EXPECT_EQ(before, states());
        Redo();
        EXPECT_EQ(k.after, states());
        // Steps back over the command's entry once more, so that the delete is again the next one
        // to undo after the loop.
        Undo();
        EXPECT_EQ(before, states());
    }
    // The delete undone brings the three back as they were.
    Undo();
    // E stays hidden: HideUnhideGroup called directly left no entry of its own, so the last Undo
    // reached the delete.
    EXPECT_EQ("A B C D E* c1 c2 l1 l2", States());
}

TEST_F(HideTest, HideAllAndShowAllOfAKindKeepTheSelectionAndUndoOnlyWhatTheyChanged) {
    HideUnhideLight(l2, true);
    HideUnhideCamera(c1, true);
    Select(EntityLight, l1);

    // l2 is hidden already, so the command changes l1 alone and its Undo shows only l1. The
    // selection stays on l1 although that light is now hidden.
    HideAllLights();
    EXPECT_EQ("A B C D E c1* c2 l1* l2*", States());
    EXPECT_EQ(EntityLight, Sel().SelectedEntityType());
    EXPECT_EQ(l1, Sel().SelectedEntity());
    Undo();
    EXPECT_EQ("A B C D E c1* c2 l1 l2*", States());
    Redo();
    EXPECT_EQ("A B C D E c1* c2 l1* l2*", States());

    HideAllCameras();
    EXPECT_EQ("A B C D E c1* c2* l1* l2*", States());
    Undo();
    EXPECT_EQ("A B C D E c1* c2 l1* l2*", States());

    // The entry of Hide All Cameras was undone just before, so this new command takes its place.
    // The two Undos at the end therefore run those of Show All Cameras and then Show All Lights.
    ShowAllLights();
    EXPECT_EQ("A B C D E c1* c2 l1 l2", States());
    ShowAllCameras();
    EXPECT_EQ("A B C D E c1 c2 l1 l2", States());
    EXPECT_EQ(ActionCode::UnHideSel, NewestCode());
    // Show All Cameras found only c1 hidden, so its Undo hides c1 and leaves c2 visible.
    Undo();
    EXPECT_EQ("A B C D E c1* c2 l1 l2", States());
    Undo();
    EXPECT_EQ("A B C D E c1* c2 l1* l2*", States());
}

TEST_F(HideTest, PopUpHideAndUnhideActOnTheNodeAndNextMenusFollowTheMark) {
    // The light tree's node, chosen in the tree, is the light the items act on.
    Lights().setCurrentItem(Lights().Node(Key("Light", l2)));
    EXPECT_EQ("Delete, Hide", Shown("mnuLightMenu"));
    Item("mnuLightMenuHide")->trigger();
    EXPECT_EQ("A B C D E c1 c2 l1 l2*", States());
    EXPECT_EQ("Delete, Unhide", Shown("mnuLightMenu"));
    Item("mnuLightMenuUnhide")->trigger();
    EXPECT_EQ(kAllVisible, States());
    EXPECT_EQ("Delete, Hide", Shown("mnuLightMenu"));
    // Hide and Unhide each pushed one entry; opening the menu in between pushed none.
    EXPECT_EQ(2, Entries());
    // Undoes the Unhide only, so l2 is hidden from here to the end of the test, as the later
    // strings show.
    Undo();
    EXPECT_EQ("A B C D E c1 c2 l1 l2*", States());

    Cams().setCurrentItem(Cams().Node(Key("Camera", c1)));
    Item("mnuCamTrkBkMenuHide")->trigger();
    EXPECT_EQ("A B C D E c1* c2 l1 l2*", States());
    EXPECT_EQ("Delete, Save Current, Unhide", Shown("mnuCamTrkBkMenu"));

    // The group menu's group is the selected one.
    Select(EntityGroup, d);
    Item("mnuGroupMenuHide")->trigger();
    EXPECT_EQ("A B C D* E c1* c2 l1 l2*", States());
    // Hiding from the menu lets go of the selection too, so D has to be selected again before
    // Unhide can act on it.
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    Select(EntityGroup, d);
    Item("mnuGroupMenuUnhide")->trigger();
    EXPECT_EQ("A B C D E c1* c2 l1 l2*", States());
    EXPECT_EQ(ActionCode::UnHideSel, NewestCode());
    EXPECT_EQ(0, reports);
}

TEST_F(HideTest, MenusShowOnlyTheItemsThatApply) {
    // Group menu, by the selected group.
    HideUnhideGroup(e, true);
    // Two things vary with the place in the tree: Remove From Group needs a father other than the
    // root group, and Ungroup needs sub groups. C has both, A only sub groups, D only a father and
    // E neither. The last choice, Hide or Unhide, follows the group's mark.
    const struct {
        int32_t group;
        const char* shown;
    } groups[] = {
        {a, "Ungroup, Remove Light, Remove Light Maps, Delete, Hide, Properties"},
        {c, "Remove From Group, Ungroup, Remove Light, Remove Light Maps, Delete, Hide, Properties"},
        {d, "Remove From Group, Remove Light, Remove Light Maps, Delete, Hide, Properties"},
        {e, "Remove Light, Remove Light Maps, Delete, Unhide, Properties"},
    };
    for (const auto& k : groups) {
        Select(EntityGroup, k.group);
        EXPECT_EQ(k.shown, Shown("mnuGroupMenu")) << Name(k.group);
    }

    // Light and camera/track/background menus, by the tree's selected node.
    HideUnhideLight(l1, true);
    // The upper-case keys are the heading nodes, which offer New and, for lights and cameras, the
    // commands on the whole kind. Tracks and backgrounds have no hidden mark, so neither they nor
    // their headings offer Hide.
    const struct {
        KeyedTree* tree;
        QString key;
        const char* menu;
        const char* shown;
    } nodes[] = {
        {&Lights(), QStringLiteral("LIGHT"), "mnuLightMenu", "New, Hide All, Show All"},
        {&Lights(), Key("Light", l1), "mnuLightMenu", "Delete, Unhide"},
        {&Lights(), Key("Light", l2), "mnuLightMenu", "Delete, Hide"},
        {&Cams(), QStringLiteral("CAMERA"), "mnuCamTrkBkMenu", "New, Hide All, Show All"},
        {&Cams(), QStringLiteral("TRACK"), "mnuCamTrkBkMenu", "New"},
        {&Cams(), QStringLiteral("BACKGROUND"), "mnuCamTrkBkMenu", "New"},
        {&Cams(), Key("Camera", c1), "mnuCamTrkBkMenu", "Delete, Save Current, Hide"},
        {&Cams(), Key("Track", track), "mnuCamTrkBkMenu", "Delete"},
        {&Cams(), Key("Background", background), "mnuCamTrkBkMenu", "Delete"},
    };
    for (const auto& k : nodes) {
        k.tree->setCurrentItem(k.tree->Node(k.key));
        EXPECT_EQ(k.shown, Shown(k.menu)) << k.key.toStdString();
    }
}

// Hide Selected lets go of the selection, so Delete finds nothing in all four cases. The notice
// still tells them apart: after a hide it speaks of what is hidden, otherwise of an empty
// selection.
TEST_F(HideTest, DeleteWithNothingSelectedSaysWhyInTheStatusBarUntilTheSelectionChanges) {
    const struct {
        const char* name;
        int32_t kind;
        int32_t handle;
        bool hide; // Hide Selected first
        const char* says;
    } cases[] = {
        {"hidden group", EntityGroup, b, true, "hidden"},
        {"hidden light", EntityLight, l2, true, "hidden"},
        {"hidden set", EntityMultiple, 0, true, "hidden"},
        {"nothing", EntityNone, 0, false, "nothing is selected"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A set needs its members filled in as well as its kind, which Select alone does not do.
        if (k.kind == EntityMultiple)
            SelectSet({e}, {c1}, {}, {});
        else
            Select(k.kind, k.handle);
        if (k.hide)
            Item("mnuHideSelected")->trigger();
        // Taken after the hide, so that only what Delete does is compared.
        const std::string before = States();
        // The stack is not reset between cases and keeps the entries of the hides and unhides, so
        // the count is compared with this value and not with a fixed number.
        const int32_t entries = Entries();
        Item("mnuDelete")->trigger();
        // Nothing went, nothing was recorded, and the status bar tells why.
        EXPECT_EQ(before, States());
        EXPECT_EQ(entries, Entries());
        EXPECT_TRUE(Groups().HasNode(Key("Group", b)));
        EXPECT_TRUE(Lights().HasNode(Key("Light", l2)));
        const QString said = form->StatusPanel(6)->text();
        EXPECT_TRUE(said.contains(QLatin1String(k.says))) << said.toStdString();
        // The next selection change takes the notice away.
        Click(Groups(), Key("Group", a));
        // The click on A made a real selection in the tree, and the panel must be empty again, not
        // merely hold another text.
        EXPECT_EQ("", form->StatusPanel(6)->text().toStdString());
        // Shows what this case hid, so that the next one starts from a fully visible world.
        Item("mnuUnhideAll")->trigger();
    }
    EXPECT_EQ(0, reports);
}

TEST_F(HideTest, ViewMenuItemsHideAndShowAndEachPushesOneEntry) {
    Select(EntityGroup, c);
    Item("mnuHideUnSelected")->trigger();
    EXPECT_EQ("A B C D E* c1* c2* l1* l2*", States());
    // C is still selected after Hide Unselected, so this hides C on top of the rest. D below it
    // stays visible.
    Item("mnuHideSelected")->trigger();
    EXPECT_EQ("A B C* D E* c1* c2* l1* l2*", States());
    Item("mnuUnhideAll")->trigger();
    EXPECT_EQ(kAllVisible, States());
    EXPECT_EQ(3, Entries());
    // The first Undo hides everything again but C's subtree and fathers, the second shows C and
    // selects it, and the third shows the rest. The selection checked below therefore comes from
    // the second Undo and is kept by the third.
    Undo();
    Undo();
    Undo();
    EXPECT_EQ(kAllVisible, States());
    EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
    EXPECT_EQ(c, Sel().SelectedEntity());
}

// Hiding lets go of the selection on the screen too: the tree no longer highlights what was
// selected; Undo highlights it again, and Redo lets go again.
TEST_F(HideTest, HidingTheSelectedGroupTakesItsHighlightAndUndoGivesItBack) {
    // Selects through Sel() and not through the fixture's Select. The assertion below confirms
    // that the node is highlighted before hiding is tried.
    Sel().Select(EntityGroup, e);
    // The highlight is the bold font of the node, looked up afresh at each call; a missing node
    // counts as not highlighted.
    const auto highlighted = [this] {
        const QTreeWidgetItem* node = Groups().Node(TreeNodeKey(EntityGroup, e));
        return node && node->font(0).bold();
    };
    ASSERT_TRUE(highlighted());
    HideSelected();
    EXPECT_FALSE(highlighted());
    Undo();
    EXPECT_TRUE(highlighted());
    form->mnuRedo_Click();
    EXPECT_FALSE(highlighted());
}

// Hide Unselected keeps the selected light selected: its frame stays up, and Undo and Redo, which
// give the same selection back, leave it up too.
TEST_F(HideTest, HideUnselectedOfASelectedLightAndItsUndoAndRedoKeepTheLightsFrameUp) {
    form->tabWorkspace()->setCurrentIndex(5);
    Sel().Select(EntityLight, l1);
    // The reference is used up to the end of the test, so the same panel has to live through the
    // command, its Undo and its Redo.
    const LightPanel& panel = *CurrentLightPanel();
    // isHidden() tells whether the frame itself was hidden, whatever the state of the widgets
    // around it, so the check does not depend on the window being on the screen.
    ASSERT_FALSE(panel.frmLight->isHidden());
    Item("mnuHideUnSelected")->trigger();
    // Makes sure the command really hid the rest and spared l1, so that the frame is checked after
    // a hide that took place.
    ASSERT_EQ("A* B* C* D* E* c1* c2* l1 l2*", States());
    EXPECT_FALSE(panel.frmLight->isHidden());
    Undo();
    ASSERT_EQ("A B C D E c1 c2 l1 l2", States());
    EXPECT_FALSE(panel.frmLight->isHidden());
    EXPECT_EQ(l1, Sel().SelectedEntity());
    Redo();
    EXPECT_FALSE(panel.frmLight->isHidden());
}

} // namespace
