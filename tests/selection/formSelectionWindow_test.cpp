// The selection window over the test world (groups A and B, a camera and a light) listed by scene
// trees without widgets: each action with nothing chosen, selecting, attaching and looking
// through a camera.
#include "app/LocaleResources.h"
#include "scene/Document.h"
#include "selection/formSelectionWindow.h"
#include "support/SelectionSetup.h"
#include "tests/selection/SelectionTestWorld.h"
#include "undo/ActionUnGroup.h"
#include "undo/ActionUndoRedo.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <functional>

namespace {

// Drives the window's own buttons and keys and then reads the outcome from four places: the
// selection, the trees' nodes, the calls the host recorded and the newest undo entry. A test first
// sets the selection and the world, then calls Open, which stores the caller's settings in the
// class before constructing the window, then chooses items by kind and handle and presses OK. The
// order matters because the list and its preselected items are worked out on opening. A third
// top-level group shares its name with A, so a mix-up of name and handle shows.
class SelectionWindowTest : public SceneTreesTestWorld {
protected:
    void SetUp() override {
        SceneTreesTestWorld::SetUp();
        // A third top-level group named as A.
        twin = QOR_group_create("A");
        QOR_group_set_father_group(twin, Doc().RootGroup);
        // Making a group in the world does not list it, so its node is added by hand; without it
        // the window would not offer the twin.
        trees.AddNode({}, Key(twin), "A", "Group");
    }
    static QString Key(int32_t group) { return TreeNodeKey(EntityGroup, group); }

    // The window of one of its three callers, as it opens.
    std::unique_ptr<formSelectionWindow> Open(int32_t action) {
        // 0 is the camera chooser, 1 the selecting window and anything else the attaching one. The
        // settings are static, so they must be in place before the constructor runs.
        switch (action) {
        case 0:
            formSelectionWindow::SetSelectionType(0, -1, 0, -1, 0, 0);
            break;
        case 1:
            formSelectionWindow::SetSelectionType(-1, -1, -1, 0, 1, 2);
            break;
        default:
            formSelectionWindow::SetSelectionType(-1, 0, 0, -1, 2, 0);
            break;
        }
        return std::make_unique<formSelectionWindow>();
    }
    static std::vector<std::string> Texts(const formSelectionWindow& w) {
        std::vector<std::string> v;
        for (int i = 0; i < w.CurrList()->count(); ++i)
            v.push_back(w.CurrList()->item(i)->text().toStdString());
        return v;
    }
    // In the selecting window a choice adds to those already made; in the single-selection windows
    // it replaces them. The assertion leaves only this helper, so the calling test goes on after a
    // failure.
    static void Choose(formSelectionWindow& w, int32_t kind, int32_t handle) {
        QListWidgetItem* item = w.ItemOf(kind, handle);
        ASSERT_TRUE(item);
        item->setSelected(true);
    }
    // Null while nothing has been recorded, which the tests use to prove that an action left no
    // undo entry.
    std::shared_ptr<ActionUndoRedo> Newest() const { return UndoRedoStack()->Retrive(); }

    int32_t twin = 0;
};

TEST_F(SelectionWindowTest, EachCallerListsItsKindsAsTheTreesNameThemWithoutHiddenOnes) {
    EXPECT_EQ(Texts(*Open(1)), (std::vector<std::string>{"cam", "lamp", "A", "B", "A"}));
    EXPECT_EQ(Texts(*Open(0)), std::vector<std::string>{"cam"});
    // Hiding B and the lamp takes exactly those two out of the five texts, leaving cam, A and the
    // twin's A.
    host.hidden = {{EntityGroup, b}, {EntityLight, light}};
    const auto w = Open(1);
    EXPECT_EQ(Texts(*w), (std::vector<std::string>{"cam", "A", "A"}));
    EXPECT_TRUE(w->CurrList()->selectionMode() == QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(w->chkGroups()->isEnabled());
    EXPECT_FALSE(Open(0)->chkCams()->isEnabled());
}

// The list holds what the trees list, named as their nodes name them, in the trees' order: what a
// plug-in put into the world without listing it is not there. Each step changes the world further.
TEST_F(SelectionWindowTest, TheListHoldsWhatTheTreesListInTheirOrder) {
    const int32_t root = Doc().RootGroup;
    int32_t made = 0;
    const auto one = [](int32_t h) { return std::vector<int32_t>{h}; };
    const struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> texts;
    } steps[] = {
        {"a group and a light a plug-in made and never listed",
         [&] {
             // The handle is kept outside the steps because the next step lists this same group.
             made = QOR_group_create("P");
             QOR_group_set_father_group(made, root);
             const double at[3] = {0, 0, 0};
             QOR_light_create("lamp2", at);
         },
         {"cam", "lamp", "A", "B", "A"}},
        {"the plug-in's group listed",
         [&] { Doc().ListEntities(EntityGroup, one(made)); },
         {"cam", "lamp", "A", "B", "A", "P"}},
        {"a hidden group",
         [&] {
             // This stays in force for the later steps, so B is missing from all the lists that
             // follow.
             host.hidden = {{EntityGroup, b}};
         },
         {"cam", "lamp", "A", "A", "P"}},
        {"a camera taken out of the world",
         [&] { Doc().RemoveEntities(EntityCamera, one(cam)); },
         {"lamp", "A", "A", "P"}},
        {"a group that an Undo of its ungroup put back, with the twin below it",
         [&] {
             const int32_t g = QOR_group_create("G");
             QOR_group_set_father_group(g, root);
             Doc().ListEntities(EntityGroup, one(g));
             // Once below G the twin is no longer top-level, which is why the last expected list
             // has one A instead of two.
             Doc().ReparentGroups(one(twin), g);
             ActionUnGroup record;
             record.SetOldFatherGrp(g, root);
             // The set is emptied first so that the twin is the only group in it when the record
             // takes its child groups from the selection.
             EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
             EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(twin); });
             record.SetChildGrpsToCurrGrpSelection();
             record.Redo();
             record.Undo();
         },
         {"lamp", "A", "P", "G"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The change comes before Open, since a window opened earlier would not prove what the
        // list is filled from.
        step.change();
        EXPECT_EQ(Texts(*Open(1)), step.texts);
    }
}

TEST_F(SelectionWindowTest, OkWithNothingChosen) {
    // Looking through a camera: nothing changes.
    Open(0)->cmdOk_Click();
    // The recorded call is made of the camera's handle, its name and the menu index, here still 0.
    EXPECT_FALSE(host.Called("look through " + std::to_string(cam) + " cam in 0"));
    // Selecting: the kind becomes none, unrecorded.
    SetTestSelection(EntityCamera, Sel().SelectedEntity());
    // Kind and handle go in one after the other, each call passing on the current value of the
    // other; the handle call therefore has to come second to keep the new kind.
    SetTestSelection(Sel().SelectedEntityType(), cam);
    {
        const auto w = Open(1);
        // The selected camera is already chosen when the window opens, so it has to be cleared for
        // OK to find nothing.
        w->cmdNone_Click();
        w->cmdOk_Click();
    }
    EXPECT_EQ(Sel().SelectedEntityType(), EntityNone);
    EXPECT_FALSE(Newest());
    // Attaching: the receiving node is made again with its sub groups, in its place, and a
    // code-14 entry.
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), a);
    // Taken before the attach, so that comparing afterwards shows A's node back in its old place
    // among its siblings.
    const std::vector<QString> top = trees.ChildKeys({});
    Open(2)->cmdOk_Click();
    EXPECT_EQ(trees.ChildKeys({}), top);
    EXPECT_EQ(trees.ChildKeys(Key(a)), std::vector{Key(child)});
    ASSERT_TRUE(Newest());
    EXPECT_EQ(Newest()->ActionType, ActionCode::ChngFatherGrp);
}

TEST_F(SelectionWindowTest, OneChosenCameraIsKindTwoAndTwoGroupsOfOneNameStayApart) {
    {
        const auto w = Open(1);
        Choose(*w, EntityCamera, cam);
        w->cmdOk_Click();
    }
    // A single choice becomes the selection itself, with its own kind and handle; the two choices
    // further down give EntityMultiple and are read from the set, whose entries count from 1.
    EXPECT_EQ(Sel().SelectedEntityType(), EntityCamera);
    EXPECT_EQ(Sel().SelectedEntity(), cam);
    ASSERT_TRUE(Newest());
    EXPECT_EQ(Newest()->ActionType, ActionCode::SelectObj);
    EXPECT_TRUE(host.Called("repaint all"));

    {
        const auto w = Open(1);
        EXPECT_TRUE(w->ItemOf(EntityCamera, cam)->isSelected()); // the selection, chosen
        // Without this the camera would stay chosen and join the group and the light in the set.
        w->cmdNone_Click();
        Choose(*w, EntityGroup, twin);
        Choose(*w, EntityLight, light);
        w->cmdOk_Click();
    }
    EXPECT_EQ(Sel().SelectedEntityType(), EntityMultiple);
    EXPECT_EQ(Sel().SelObjects().NumOfGrps(), 1);
    EXPECT_EQ(Sel().SelObjects().GetGrp(1), twin);
    EXPECT_EQ(Sel().SelObjects().GetLight(1), light);

    const auto w = Open(1);
    // Both groups read "A" in the list, so only matching by handle leaves this one unchosen.
    EXPECT_FALSE(w->ItemOf(EntityGroup, a)->isSelected());
    EXPECT_TRUE(w->ItemOf(EntityGroup, twin)->isSelected());
    EXPECT_TRUE(w->ItemOf(EntityLight, light)->isSelected());
}

TEST_F(SelectionWindowTest, ASelectedSubGroupGivesWayToItsTopLevelGroupWithItsSetAndNode) {
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), child);
    // The sub group is put in the set as well as in the single selection, because opening has to
    // replace it in both.
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(child); });
    const auto w = Open(1);
    // No button has been pressed yet: opening the window alone moves the selection from the child
    // up to A.
    EXPECT_EQ(Sel().SelectedEntity(), a);
    EXPECT_EQ(Sel().SelObjects().NumOfGrps(), 1);
    EXPECT_EQ(Sel().SelObjects().GetGrp(1), a);
    // The dispatcher moves the mark, and the views draw the new selection; nothing is recorded.
    EXPECT_TRUE(host.Called("dehighlight " + Key(child).toStdString()));
    EXPECT_TRUE(host.Called("highlight " + Key(a).toStdString()));
    EXPECT_TRUE(host.Called("repaint all"));
    EXPECT_FALSE(Newest());
    EXPECT_TRUE(w->ItemOf(EntityGroup, a)->isSelected());
}

TEST_F(SelectionWindowTest, AttachMovesTheChosenGroupsBelowTheSelectedOneAndNeverItsAncestors) {
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), child); // opening makes A the receiving group
    const auto w = Open(2);
    EXPECT_EQ(Sel().SelectedEntity(), a);
    // The receiving group is not offered, so it cannot be put below itself, while the twin of the
    // same name still is.
    EXPECT_FALSE(w->ItemOf(EntityGroup, a));
    EXPECT_TRUE(w->ItemOf(EntityGroup, twin));
    EXPECT_EQ(w->CurrList()->selectionMode(), QAbstractItemView::SingleSelection);
    Choose(*w, EntityGroup, twin);
    w->cmdOk_Click();
    EXPECT_EQ(QOR_group_get_father_group(twin), a);
    EXPECT_EQ(QOR_group_get_father_group(b), Doc().RootGroup);
    // A keeps its place before B.
    EXPECT_EQ(trees.ChildKeys({}), (std::vector{Key(a), Key(b)}));
    // The newly attached group comes after the sub group A already had.
    EXPECT_EQ(trees.ChildKeys(Key(a)), (std::vector{Key(child), Key(twin)}));
    EXPECT_EQ(Newest()->ActionType, ActionCode::ChngFatherGrp);
}

// A hidden group receiving others stays hidden, its node too.
TEST_F(SelectionWindowTest, AttachKeepsTheReceivingGroupsHiddenMark) {
    // The world's flag and the node's image are two separate marks. Both are set here, since
    // attaching makes the node again and could lose the image while the flag survives.
    QOR_group_disable(a, 1);
    trees.SetNodeImage(Key(a), QStringLiteral("Group Invisible"));
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), a);
    const auto w = Open(2);
    Choose(*w, EntityGroup, twin);
    w->cmdOk_Click();
    // Checked first, because the marks would trivially survive if the attach had not happened.
    ASSERT_EQ(QOR_group_get_father_group(twin), a);
    EXPECT_EQ(trees.NodeImage(Key(a)).toStdString(), "Group Invisible");
    EXPECT_EQ(1, QOR_group_is_disable(a));
}

TEST_F(SelectionWindowTest, AttachWithoutASelectedGroupDoesNothing) {
    SetTestSelection(EntityCamera, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), cam);
    const auto w = Open(2);
    // The list offers B even though a camera is selected; it is on OK that the missing receiving
    // group makes the difference.
    Choose(*w, EntityGroup, b);
    w->cmdOk_Click();
    EXPECT_EQ(QOR_group_get_father_group(b), Doc().RootGroup);
    EXPECT_FALSE(Newest());
}

TEST_F(SelectionWindowTest, TheCameraChooserHandsTheChosenCameraToItsViewport) {
    // The second camera has the same name as the first, so the recorded call can tell them apart
    // only by handle.
    trees.AddNode("CAMERA", TreeNodeKey(EntityCamera, QOR_camera_create("cam")), "cam", "Cam");
    formSelectionWindow::MenuIndex = 3;
    const auto w = Open(0);
    ASSERT_EQ(w->CurrList()->count(), 2);
    // All in the one-item list leaves the last item chosen.
    w->cmdAll_Click();
    ASSERT_EQ(w->CurrList()->selectedItems().size(), 1);
    EXPECT_EQ(w->CurrList()->selectedItems().front(), w->CurrList()->item(1));
    // Return acts as OK, handing over the chosen camera.
    QTest::keyClick(w.get(), Qt::Key_Return);
    EXPECT_FALSE(host.Called("look through " + std::to_string(cam) + " cam in 3"));
    // The new camera's handle is read back from its node's key; it was added last, so it is the
    // second child.
    const int32_t second = TreeNodeHandle(trees.ChildKeys("CAMERA")[1]);
    EXPECT_TRUE(host.Called("look through " + std::to_string(second) + " cam in 3"));
    // The index is static and outlives the window, and another test expects its call to end in 0.
    formSelectionWindow::MenuIndex = 0;
}

TEST_F(SelectionWindowTest, AllNoneAndAKindToggleResetTheChoices) {
    SetTestSelection(EntityCamera, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), cam);
    const auto w = Open(1);
    w->cmdAll_Click();
    EXPECT_EQ(w->CurrList()->selectedItems().size(), 5);
    w->cmdNone_Click();
    EXPECT_TRUE(w->CurrList()->selectedItems().isEmpty());
    w->cmdAll_Click();
    // The click unticks the lights, which fills the list again without the lamp and drops all five
    // choices.
    w->chkLights()->click();
    EXPECT_EQ(Texts(*w), (std::vector<std::string>{"cam", "A", "B", "A"}));
    EXPECT_TRUE(w->CurrList()->selectedItems().isEmpty());
    // Esc closes without acting.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    // The camera is still selected although its item was cleared on the way: choices reach the
    // selection only through OK.
    EXPECT_EQ(Sel().SelectedEntityType(), EntityCamera);
    EXPECT_FALSE(Newest());
}

} // namespace
