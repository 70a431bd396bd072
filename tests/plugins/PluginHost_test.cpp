/*
 * Exercises the services the editor's host offers a plug-in, the IZULtoPlgFrk_ methods, by calling
 * them as a plug-in would and then looking at what the engine, the scene trees, the selection, the
 * undo stack, the status bar and the log hold. A service answers in two ways: its returned status
 * carries an error number such as 5 or 9, while its out flag says 0 for done and -1 for refused
 * although the status succeeded. The recorder plug-in behind the fixture writes the calls it gets
 * into state->calls and runs state->onImport when the editor imports, so a test sees both
 * directions. Whether an entity is in the world (a group's father, a save flag) and whether a tree
 * lists it are separate facts, and many tests set them apart on purpose.
 */
#include "RecorderMainWindow.h"
#include "TestPluginState.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/Preferences.h"
#include "app/SettingsStore.h"
#include "engine/Qor.h"
#include "entities/CreateEntities.h"
#include "entities/EntityDelete.h"
#include "mainwindow/Form1.h"
#include "plgfrk/PlgFrk.h"
#include "plugins/mdlPlugins.h"
#include "scene/Document.h"
#include "scene/HiddenEntities.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "support/TestEnvironment.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QProgressBar>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

// Adds small helpers to the main window fixture it derives from, which supplies host, state and
// form. Groups from NewGroup are unknown to the trees until a service or a refill lists them, so a
// test can choose each step of that itself.
class PluginHostTest : public RecorderMainWindow {
protected:
    // Compares whole entries, so "Undo" is counted only where a call was recorded under exactly
    // that text. The record keeps growing during a test, which is why some tests clear
    // state->calls before the part they count.
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(state->calls.begin(), state->calls.end(), call));
    }
    // The 1 is the same kind number for a group that the selection services take; tests build keys
    // for cameras with 2 and for lights with 4.
    static QString GroupKey(int32_t g) { return TreeNodeKey(1, g); }
    // A named group in the engine with no father and no node.
    static int32_t NewGroup(const char* name) { return QOR_group_create(name); }
};

// A group the plug-in made with its polygons counts in the status bar as the host's services
// bring it into the world, take it out and bring it back: the plug-in need not ask the editor to
// follow the selection for that.
TEST_F(PluginHostTest, AGroupListedTakenOutOrBroughtBackCountsInTheStatusBarAtOnce) {
    const int32_t made = NewGroup("Made");
    for (int i = 0; i < 3; ++i) {
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, made);
        // Each point is six doubles of which only the first two vary here. Adding i to x moves
        // every triangle one unit on, so the three do not coincide. The temporary array lives
        // until the call has returned, which is as long as its data pointer is used.
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}})
            QOR_polygon_add_point(polygon, std::array<double, 6>{x + i, y, 0, 0, 0, 100}.data());
        QOR_engine_add_polygon(polygon);
    }
    // Read before the group is handed over, so it is the base for all three checks: had the root
    // group counted 5 polygons, the panel must read 8, then 5, then 8 again.
    const int32_t before = QOR_group_get_number_of_polygons(Doc().RootGroup);
    // Reads the label anew at each call. Nothing between a service and its check refreshes the
    // status bar, so the number has to be brought up to date by the service itself.
    const auto shown = [this] { return form->StatusPanel(1)->text().toStdString(); };
    int32_t flag = 1;
    ASSERT_TRUE(host->IZULtoPlgFrk_AddGroup(made, 0, &flag).Succeeded());
    EXPECT_EQ(std::to_string(before + 3), shown()) << "listed";
    ASSERT_TRUE(host->IZULtoPlgFrk_FakeDeleteGroup(made, &flag).Succeeded());
    EXPECT_EQ(std::to_string(before), shown()) << "taken out";
    ASSERT_TRUE(host->IZULtoPlgFrk_UnDeleteGroup(made, Doc().RootGroup, &flag).Succeeded());
    EXPECT_EQ(std::to_string(before + 3), shown()) << "brought back";
}

// The sub group is tied to its father in the engine before the call, so a single AddGroup has to
// list both. Father 0 stands for the root group, which the engine must then name as the father.
TEST_F(PluginHostTest, AddGroupWithFatherZeroHangsTheGroupBelowTheRootWithItsSubtree) {
    const int32_t outer = NewGroup("Outer");
    const int32_t inner = NewGroup("Inner");
    QOR_group_set_father_group(inner, outer);
    // Starts at a value that is neither the 0 of success nor the -1 of refusal, so the check below
    // passes only if the service wrote its answer.
    int32_t flag = 1;
    ASSERT_TRUE(host->IZULtoPlgFrk_AddGroup(outer, 0, &flag).Succeeded());
    EXPECT_EQ(0, flag);
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(outer));
    ASSERT_TRUE(Nodes().HasNode(GroupKey(outer)));
    EXPECT_EQ(QString(), Nodes().ParentKey(GroupKey(outer)));
    EXPECT_EQ(QStringLiteral("Outer"), Nodes().NodeText(GroupKey(outer)));
    EXPECT_EQ(QStringLiteral("Group"), Nodes().NodeImage(GroupKey(outer)));
    EXPECT_EQ(std::vector<QString>{GroupKey(inner)}, Nodes().ChildKeys(GroupKey(outer)));
}

// The group tree as text: each node's key, text and picture, with its children in brackets.
std::string GroupTree() {
    // Turns the whole tree into one string so that two states of it can be compared at once. With
    // keys Group5 and Group6, a group Outer holding Inner reads "Group5 Outer/Group [Group6
    // Inner/Group; ]; ", so order, nesting, names and pictures all count.
    const SceneTreeNodes& nodes = RequireSceneTreeNodes();
    std::string out;
    // A std::function because the lambda calls itself by name, which a plain auto variable would
    // not allow. It captures by reference, itself included, and is therefore run only inside this
    // function.
    const std::function<void(const std::vector<QString>&)> dump = [&](const std::vector<QString>& keys) {
        for (const QString& key : keys) {
            out += (key + QLatin1Char(' ') + nodes.NodeText(key) + QLatin1Char('/') + nodes.NodeImage(key))
                       .toStdString();
            const std::vector<QString> children = nodes.ChildKeys(key);
            if (!children.empty()) {
                out += " [";
                dump(children);
                out += "]";
            }
            out += "; ";
        }
    };
    dump(nodes.TopKeys(NodeTree::Groups));
    return out;
}

// A group a plug-in made and hands to AddGroup shows as a fill of the group tree from the world
// shows it: a hidden (disabled) group and its sub groups with the hidden picture, below the root
// group or below the father the plug-in gave it.
TEST_F(PluginHostTest, AddGroupShowsTheGroupAsAFillOfTheTreeWould) {
    // The holder and the groups of earlier cases stay in the tree, so each case compares a larger
    // tree than the one before and would also notice a disturbed older node.
    const int32_t holder = AddedGroup("Holder");
    struct Case {
        const char* what;
        bool belowHolder;
        bool hidden;
    };
    const Case cases[] = {{"below the root, hidden", false, true},
                          {"below another group, hidden", true, true},
                          {"below another group, shown", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t outer = NewGroup("Outer");
        const int32_t inner = NewGroup("Inner");
        QOR_group_set_father_group(inner, outer);
        // Both groups are marked before AddGroup, because the picture is chosen from the engine's
        // state when the nodes are made. The flag is put on the sub group as well, so that the
        // pair is in one state.
        QOR_group_disable(outer, c.hidden ? 1 : 0);
        QOR_group_disable(inner, c.hidden ? 1 : 0);
        if (c.belowHolder)
            QOR_group_set_father_group(outer, holder);
        int32_t flag = 1;
        ASSERT_TRUE(host->IZULtoPlgFrk_AddGroup(outer, c.belowHolder ? holder : 0, &flag).Succeeded());
        EXPECT_EQ(0, flag);
        // The text must be taken before the refill below; taken after it, the refill would be
        // compared with itself and nothing would be learned about AddGroup.
        const std::string added = GroupTree();
        // Two trees that both lack the group would be equal too, so its presence is checked first.
        EXPECT_NE(std::string::npos, added.find("Group" + std::to_string(outer))) << added;
        Nodes().PopulateGroups();
        EXPECT_EQ(GroupTree(), added);
    }
}

// Failures of the tree services come back as -1 with success; the trees stay as they were.
TEST_F(PluginHostTest, TreeServicesAnswerMinusOneForWhatTheyCannotDo) {
    // Below the root group in the engine but without a node. It serves as a valid group for the
    // refused father, and as something that is no camera for AddCamera.
    const int32_t orphan = NewGroup("Orphan");
    QOR_group_set_father_group(orphan, Doc().RootGroup);
    const int32_t added = AddedGroup("Added");
    const int32_t camera = QOR_camera_create("NoNodeCam");
    struct Case {
        const char* what;
        std::function<PlgFrkStatus(int32_t*)> call;
    };
    // The calls are only stored here and run in the loop below, after all handles exist. The
    // number 987654 serves as a handle that names nothing.
    const Case cases[] = {
        {"father without a node", [&](int32_t* f) { return host->IZULtoPlgFrk_AddGroup(orphan, 987654, f); }},
        {"group added twice", [&](int32_t* f) { return host->IZULtoPlgFrk_AddGroup(added, 0, f); }},
        {"no group", [&](int32_t* f) { return host->IZULtoPlgFrk_AddGroup(camera, 0, f); }},
        {"camera without a node", [&](int32_t* f) { return host->IZULtoPlgFrk_RemoveCamera(camera, f); }},
        {"no camera", [&](int32_t* f) { return host->IZULtoPlgFrk_AddCamera(orphan, f); }},
        {"no light", [&](int32_t* f) { return host->IZULtoPlgFrk_AddLight(987654, f); }},
        {"track without a node", [&](int32_t* f) { return host->IZULtoPlgFrk_RemoveTrack(987654, f); }},
    };
    for (const Case& c : cases) {
        // Begins at 0, the answer for success, so a service that refused without writing its flag
        // would be caught.
        int32_t flag = 0;
        EXPECT_TRUE(c.call(&flag).Succeeded()) << c.what;
        EXPECT_EQ(-1, flag) << c.what;
    }
    // The refused calls must not leave half their work behind: no node for the orphan as a group,
    // none for the camera, and none under a camera key made from the orphan's handle.
    EXPECT_FALSE(Nodes().HasNode(GroupKey(orphan)));
    EXPECT_FALSE(Nodes().HasNode(TreeNodeKey(2, camera)));
    EXPECT_FALSE(Nodes().HasNode(TreeNodeKey(2, orphan)));
    EXPECT_EQ(QString(), Nodes().ParentKey(GroupKey(added)));
}

TEST_F(PluginHostTest, ACameraNodeComesAndGoes) {
    const int32_t camera = QOR_camera_create("PlugCam");
    int32_t flag = 1;
    ASSERT_TRUE(host->IZULtoPlgFrk_AddCamera(camera, &flag).Succeeded());
    EXPECT_EQ(0, flag);
    const QString key = TreeNodeKey(2, camera);
    EXPECT_EQ(QStringLiteral("CAMERA"), Nodes().ParentKey(key));
    EXPECT_EQ(QStringLiteral("PlugCam"), Nodes().NodeText(key));
    EXPECT_EQ(QStringLiteral("Cam"), Nodes().NodeImage(key));
    // Set back to 1 because AddCamera has already left 0 there; without this the check after
    // RemoveCamera would pass even if that call wrote nothing.
    flag = 1;
    ASSERT_TRUE(host->IZULtoPlgFrk_RemoveCamera(camera, &flag).Succeeded());
    EXPECT_EQ(0, flag);
    EXPECT_FALSE(Nodes().HasNode(key));
}

// Indexes into the multiple selection begin at 1. The group added twice is held once, so index 1
// gives it, while the camera list is empty and index 1 there already lies outside, which gives 9
// with the service's name in the source.
TEST_F(PluginHostTest, TheMultipleSelectionHoldsAGroupOnceAndRaisesNineOutsideItsCount) {
    const int32_t g = AddedGroup("Twice");
    ASSERT_TRUE(host->IZULtoPlgFrk_SelObjectsReset().Succeeded());
    host->IZULtoPlgFrk_SelObjectsAddGrp(g);
    host->IZULtoPlgFrk_SelObjectsAddGrp(g);
    int32_t count = 0, total = 0, member = 0;
    host->IZULtoPlgFrk_SelObjectsGetNumOfGrps(&count);
    host->IZULtoPlgFrk_SelObjectsGetTotalEntities(&total);
    EXPECT_EQ(1, count);
    EXPECT_EQ(1, total);
    ASSERT_TRUE(host->IZULtoPlgFrk_SelObjectsGetGrp(1, &member).Succeeded());
    EXPECT_EQ(g, member);
    const PlgFrkStatus outside = host->IZULtoPlgFrk_SelObjectsGetCam(1, &member);
    EXPECT_EQ(9, outside.Number);
    EXPECT_TRUE(outside.Source.contains(QStringLiteral("IZULtoPlgFrk_SelObjectsGetCam")))
        << outside.Source.toStdString();
}

// The post-processing decides by comparing the current selection with the previous one. Here both
// name the same group, so the plug-in must hear nothing.
TEST_F(PluginHostTest, PostProcessingDoesNothingForAnUnchangedSelectionAndCatchesUpOtherwise) {
    const int32_t g = AddedGroup("Chosen");
    host->IZULtoPlgFrk_SetPrevSelectedEntity(1, g);
    host->IZULtoPlgFrk_SetSelectedEntity(1, g);
    ASSERT_TRUE(host->IZULtoPlgFrk_SelectedEntityChangedPostProcessing().Succeeded());
    EXPECT_EQ(0, Count("SelectedEntityChanged"));

    // A plug-in that selects stores the current selection as the previous one first.
    int32_t kind = -1, handle = -1;
    // Traces a real change: the selection becomes nothing (0, 0), that pair is copied to the
    // previous one, then the group is chosen. Previous (0, 0) and current (1, g) now differ, so
    // the plug-in is told once.
    host->IZULtoPlgFrk_SetSelectedEntity(0, 0);
    host->IZULtoPlgFrk_GetSelectedEntity(kind, handle);
    host->IZULtoPlgFrk_SetPrevSelectedEntity(kind, handle);
    host->IZULtoPlgFrk_SetSelectedEntity(1, g);
    ASSERT_TRUE(host->IZULtoPlgFrk_SelectedEntityChangedPostProcessing().Succeeded());
    EXPECT_EQ(1, Count("SelectedEntityChanged"));
    // The post-processing leaves the previous selection as the plug-in stored it, so kind 0 is
    // still there afterwards.
    host->IZULtoPlgFrk_GetPrevSelectedEntity(kind, handle);
    EXPECT_EQ(0, kind);

    // Neither selecting call touched the multiple selection in this test directly; the catching up
    // is what makes it hold the chosen group.
    EXPECT_EQ(1, Sel().SelObjects().NumOfGrps());
    EXPECT_EQ(g, Sel().SelObjects().GetGrp(1));
}

// A selection the editor cannot work on is refused with error 5 and the selection stays: the
// editor's own commands (Group > Delete, Properties) would fail on it later. What counts is
// whether the entity is in the world, not whether the plug-in had the trees list it.
TEST_F(PluginHostTest, TheSelectionTakesOnlyWhatNamesSomethingInTheWorld) {
    // From here the test builds entities in which being in the world and being listed are combined
    // differently: listed and in, listed and out, in but never listed, and hidden. Each one has
    // its row in the table below.
    const int32_t g = AddedGroup("Kept");
    const int32_t gone = AddedGroup("Gone");
    int32_t flag = 1;
    host->IZULtoPlgFrk_FakeDeleteGroup(gone, &flag);
    ASSERT_EQ(0, flag);
    const int32_t hidden = AddedGroup("Hidden");
    int32_t result = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_HideUnhideGroup(hidden, true, &result).Succeeded());
    const int32_t unnamed = AddedGroup("");
    const int32_t inner = NewGroup("Inner");
    QOR_group_set_father_group(inner, unnamed);
    // The sub group got its father after that father had been listed, so the tree learns of it
    // only by a refill. The check after it makes sure the row about an unnamed father really tests
    // a listed group.
    Nodes().PopulateGroups();
    ASSERT_TRUE(Nodes().HasNode(GroupKey(inner)));
    // Made through the engine below the root group, never listed.
    const int32_t unlisted = NewGroup("Unlisted");
    QOR_group_set_father_group(unlisted, Doc().RootGroup);
    // Listed, then taken out of the world through the engine.
    const int32_t left = AddedGroup("Left");
    QOR_group_set_father_group(left, 0);
    const int32_t camera = QOR_camera_create("NoNode");
    const int32_t listedOut = QOR_camera_create("ListedOut");
    // A save flag of 0 puts a camera out of the world. AddCamera still lists it and answers 0,
    // which yields a node whose camera must nevertheless be refused as a selection.
    QOR_camera_set_save_flag(listedOut, 0);
    ASSERT_TRUE(host->IZULtoPlgFrk_AddCamera(listedOut, &flag).Succeeded());
    ASSERT_EQ(0, flag);
    const int32_t background = QOR_background_create("Sky", 0);
    const int32_t goneBackground = QOR_background_create("Dusk", 0);
    QOR_background_set_save_flag(goneBackground, 0);
    const int32_t viewCamera = ViewportCameras.at(0)->lngSceneCamera;
    CreateNewCam();
    // CreateNewCam leaves the camera it made selected, so its handle is read from the selection
    // before anything else changes that.
    const int32_t placedCamera = Sel().SelectedEntity();
    // A row is a pair as a plug-in would pass it, with whether it is to be accepted. The kind and
    // the handle must fit each other: a camera's handle with kind 1 is refused, and so is kind 0
    // with a handle other than 0.
    struct Case {
        const char* what;
        int32_t kind, handle;
        bool taken;
    };
    const Case cases[] = {
        {"nothing", 0, 0, true},
        {"a group", 1, g, true},
        {"the root group", 1, Doc().RootGroup, true},
        {"a camera", 2, placedCamera, true},
        {"several", 6, 0, true},
        {"an unknown handle", 1, 987654, false},
        {"a camera as a group", 1, placedCamera, false},
        {"a group out of the world", 1, gone, false},
        {"a hidden group", 1, hidden, true},
        {"a group inside an unnamed group", 1, inner, true},
        {"a group in the world the tree does not list", 1, unlisted, true},
        {"a listed group out of the world", 1, left, false},
        {"a camera in the world the tree does not list", 2, camera, true},
        {"a listed camera out of the world", 2, listedOut, false},
        {"a view's own camera", 2, viewCamera, false},
        {"a background in the world the tree does not list", 5, background, true},
        {"a background out of the world", 5, goneBackground, false},
        {"a light that is none", 4, g, false},
        {"a polygon", 7, g, false},
        {"no kind", 99, g, false},
        {"nothing with a handle", 0, g, false},
    };
    for (const Case& c : cases) {
        // Every row starts from nothing selected. A refused pair must then read back as (0, 0),
        // and an accepted row cannot lend its selection to the next one.
        host->IZULtoPlgFrk_SetSelectedEntity(0, 0);
        host->IZULtoPlgFrk_SetPrevSelectedEntity(0, 0);
        const PlgFrkStatus status = host->IZULtoPlgFrk_SetSelectedEntity(c.kind, c.handle);
        int32_t kind = -1, handle = -1;
        host->IZULtoPlgFrk_GetSelectedEntity(kind, handle);
        if (c.taken) {
            EXPECT_TRUE(status.Succeeded()) << c.what;
            EXPECT_EQ(c.kind, kind) << c.what;
            EXPECT_EQ(c.handle, handle) << c.what;
        } else {
            EXPECT_EQ(5, status.Number) << c.what;
            EXPECT_EQ(QStringLiteral("Invalid procedure call or argument"), status.Description) << c.what;
            EXPECT_EQ(0, kind) << c.what;
            EXPECT_EQ(0, handle) << c.what;
        }
    }
    // A previous selection may name what has left the world, but not what never was.
    EXPECT_TRUE(host->IZULtoPlgFrk_SetPrevSelectedEntity(1, gone).Succeeded());
    // The handle of the group taken out was accepted just above because it still names a group in
    // the engine; this one names nothing, and kind 7 is no more allowed here than for the current
    // selection.
    EXPECT_EQ(5, host->IZULtoPlgFrk_SetPrevSelectedEntity(1, 987654).Number);
    EXPECT_EQ(5, host->IZULtoPlgFrk_SetPrevSelectedEntity(7, g).Number);
}

// Hiding names an entity in the world; anything else fails with error 5 and hides nothing.
TEST_F(PluginHostTest, HidingSomethingNotInTheWorldFailsAndChangesNothing) {
    // Made without a father, so it is a real group outside the world. It stands for two rows:
    // hiding it as a group and showing it as a light both have to fail.
    const int32_t noNode = NewGroup("NoFather");
    CreateNewCam();
    const int32_t camera = Sel().SelectedEntity();
    struct Case {
        const char* what;
        std::function<PlgFrkStatus(int32_t*)> call;
    };
    const Case cases[] = {
        {"unknown group", [&](int32_t* r) { return host->IZULtoPlgFrk_HideUnhideGroup(987654, true, r); }},
        {"group out of the world",
         [&](int32_t* r) { return host->IZULtoPlgFrk_HideUnhideGroup(noNode, true, r); }},
        {"camera as a group",
         [&](int32_t* r) { return host->IZULtoPlgFrk_HideUnhideGroup(camera, true, r); }},
        {"unknown camera", [&](int32_t* r) { return host->IZULtoPlgFrk_HideUnhideCamera(987654, true, r); }},
        {"group as a light",
         [&](int32_t* r) { return host->IZULtoPlgFrk_HideUnhideLight(noNode, false, r); }},
    };
    for (const Case& c : cases) {
        // The 7 shows that the service writes its result even when it fails. The result is 0 then
        // as well, the same as after success, so a caller has to look at the status to tell them
        // apart.
        int32_t result = 7;
        EXPECT_EQ(5, c.call(&result).Number) << c.what;
        EXPECT_EQ(0, result) << c.what;
    }
    // Hiding is kept in two places, the engine's disable flag and the editor's record of hidden
    // groups. A refused call must have touched neither.
    EXPECT_EQ(0, QOR_group_is_disable(noNode));
    EXPECT_FALSE(IsGrpHidden(noNode));
    int32_t result = 7;
    EXPECT_TRUE(host->IZULtoPlgFrk_HideUnhideCamera(camera, true, &result).Succeeded());
    EXPECT_EQ(0, result);
    // A group in the world hides whether or not the group tree lists it.
    const int32_t unlisted = NewGroup("Unlisted");
    QOR_group_set_father_group(unlisted, Doc().RootGroup);
    EXPECT_TRUE(host->IZULtoPlgFrk_HideUnhideGroup(unlisted, true, &result).Succeeded());
    EXPECT_TRUE(IsGrpHidden(unlisted));
}

// One rule for arguments out of range: an index outside 1 to the count (or a viewport outside 0
// to 3) fails with error 9, any other argument that means nothing with error 5, and nothing
// happens.
TEST_F(PluginHostTest, ArgumentsOutOfRangeFailWithNineOrFiveAndDoNothing) {
    // With exactly one group in the multiple selection only index 1 is valid, so 0 and 2 test both
    // edges of the range.
    const int32_t g = AddedGroup("Member");
    host->IZULtoPlgFrk_SelObjectsReset();
    host->IZULtoPlgFrk_SelObjectsAddGrp(g);
    int32_t out = 0;
    struct Case {
        const char* what;
        std::function<PlgFrkStatus()> call;
        int32_t number;
    };
    // These rows must run before progress mode is turned on: the last two are errors only because
    // the mode is off, and the same maximum of 10 is accepted further down.
    const Case outsideProgress[] = {
        {"group 0", [&] { return host->IZULtoPlgFrk_SelObjectsGetGrp(0, &out); }, 9},
        {"group after the last", [&] { return host->IZULtoPlgFrk_SelObjectsGetGrp(2, &out); }, 9},
        {"camera -1", [&] { return host->IZULtoPlgFrk_SelObjectsGetCam(-1, &out); }, 9},
        {"light 1 of none", [&] { return host->IZULtoPlgFrk_SelObjectsGetLight(1, &out); }, 9},
        {"track 1000", [&] { return host->IZULtoPlgFrk_SelObjectsGetTrack(1000, &out); }, 9},
        {"viewport 4", [&] { return host->IZULtoPlgFrk_UpdateCamerasSingle(4); }, 9},
        {"viewport -1", [&] { return host->IZULtoPlgFrk_UpdateCamerasSingle(-1); }, 9},
        {"no place for the result", [&] { return host->IZULtoPlgFrk_SelObjectsGetGrp(1, nullptr); }, 5},
        {"error number 0", [&] { return host->IZULtoPlgFrk_ReportError(0, QString(), QString()); }, 5},
        {"maximum outside progress mode", [&] { return host->IZULtoPlgFrk_SetStatusProgressMax(10); }, 5},
        {"value outside progress mode", [&] { return host->IZULtoPlgFrk_SetStatusProgressCurrent(1); }, 5},
    };
    for (const Case& c : outsideProgress)
        EXPECT_EQ(c.number, c.call().Number) << c.what;
    // The refused report with error number 0 must leave no trace, neither an entry in the log nor
    // a message box.
    EXPECT_FALSE(Log().contains(QStringLiteral("Unexpected error found 0")));
    EXPECT_TRUE(boxes.Requests().empty());

    QProgressBar* bar = form->ProgressBar1();
    // The value is set equal to the maximum, the highest one allowed. The refused calls that
    // follow (-1 and 11) must then leave the bar at 10 of 10.
    ASSERT_TRUE(host->IZULtoPlgFrk_SetStatusBarToProgressMode(true).Succeeded());
    ASSERT_TRUE(host->IZULtoPlgFrk_SetStatusProgressMax(10).Succeeded());
    ASSERT_TRUE(host->IZULtoPlgFrk_SetStatusProgressCurrent(10).Succeeded());
    const Case inProgress[] = {
        {"maximum below 0", [&] { return host->IZULtoPlgFrk_SetStatusProgressMax(-1); }, 5},
        {"value below 0", [&] { return host->IZULtoPlgFrk_SetStatusProgressCurrent(-1); }, 5},
        {"value above the maximum", [&] { return host->IZULtoPlgFrk_SetStatusProgressCurrent(11); }, 5},
    };
    for (const Case& c : inProgress)
        EXPECT_EQ(c.number, c.call().Number) << c.what;
    EXPECT_EQ(10, bar->maximum());
    EXPECT_EQ(10, bar->value());
    host->IZULtoPlgFrk_SetStatusBarToProgressMode(false);
}

// Follows one group through hiding, fake deletion and return. Hiding leaves the group in the world
// with its father, while fake deletion removes its node, sets its father to 0 and disables it.
TEST_F(PluginHostTest, HidingAndFakeDeletingAGroupAndBringingItBack) {
    const int32_t g = AddedGroup("Hidden");
    int32_t result = 1;
    ASSERT_TRUE(host->IZULtoPlgFrk_HideUnhideGroup(g, true, &result).Succeeded());
    EXPECT_EQ(0, result);
    EXPECT_TRUE(IsGrpHidden(g));
    EXPECT_EQ(1, QOR_group_is_disable(g));
    host->IZULtoPlgFrk_HideUnhideGroup(g, false, &result);
    EXPECT_FALSE(IsGrpHidden(g));
    // Hiding reports its failures as a failure status, not in its result.
    EXPECT_TRUE(host->IZULtoPlgFrk_HideUnhideGroup(NewGroup("NoNode"), true, &result).Failed());

    int32_t flag = 1;
    ASSERT_TRUE(host->IZULtoPlgFrk_FakeDeleteGroup(g, &flag).Succeeded());
    EXPECT_EQ(0, flag);
    EXPECT_FALSE(Nodes().HasNode(GroupKey(g)));
    EXPECT_EQ(0, QOR_group_get_father_group(g));
    // Refused undeletes change nothing: an unknown father, or a group that is in the world.
    host->IZULtoPlgFrk_UnDeleteGroup(g, 987654, &flag);
    // The flag held 0 from the fake delete, so this -1 was written by the refused call. The two
    // checks after it show the group still disabled and without a father, as if nothing had been
    // asked.
    EXPECT_EQ(-1, flag);
    EXPECT_EQ(1, QOR_group_is_disable(g));
    EXPECT_EQ(0, QOR_group_get_father_group(g));
    // With the root group as father the return undoes all three changes at once: the node is back,
    // the father is set and the group is enabled again.
    host->IZULtoPlgFrk_UnDeleteGroup(g, Doc().RootGroup, &flag);
    EXPECT_EQ(0, flag);
    EXPECT_TRUE(Nodes().HasNode(GroupKey(g)));
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(g));
    EXPECT_EQ(0, QOR_group_is_disable(g));
    // The group is in the world again, so a second undelete has nothing to bring back and is
    // refused.
    host->IZULtoPlgFrk_UnDeleteGroup(g, Doc().RootGroup, &flag);
    EXPECT_EQ(-1, flag);
    // The root group has no node: it is never taken out of the world.
    host->IZULtoPlgFrk_FakeDeleteGroup(Doc().RootGroup, &flag);
    EXPECT_EQ(-1, flag);
    EXPECT_EQ(0, QOR_group_is_disable(Doc().RootGroup));
}

TEST_F(PluginHostTest, FakeDeletingACameraAndALight) {
    CreateNewCam();
    // Each creating command selects what it made, so the camera's handle has to be read before the
    // light is created and takes over the selection.
    const int32_t camera = Sel().SelectedEntity();
    int32_t kind = 0;
    CreateLight(kind);
    const int32_t light = Sel().SelectedEntity();
    int32_t flag = 1;
    host->IZULtoPlgFrk_FakeDeleteCamera(camera, &flag);
    EXPECT_EQ(0, flag);
    EXPECT_EQ(0, QOR_camera_get_save_flag(camera));
    EXPECT_FALSE(Nodes().HasNode(TreeNodeKey(2, camera)));
    // The first call set the save flag to 0, so the camera is already out of the world and a
    // repeated fake delete is refused with -1.
    host->IZULtoPlgFrk_FakeDeleteCamera(camera, &flag);
    EXPECT_EQ(-1, flag);
    host->IZULtoPlgFrk_UnDeleteCamera(camera, &flag);
    EXPECT_EQ(0, flag);
    EXPECT_EQ(1, QOR_camera_get_save_flag(camera));
    EXPECT_EQ(QStringLiteral("CAMERA"), Nodes().ParentKey(TreeNodeKey(2, camera)));

    host->IZULtoPlgFrk_FakeDeleteLight(light, &flag);
    EXPECT_EQ(0, flag);
    // For a light the test looks at the disabled flag, which goes to 1 with the fake delete and
    // back to 0 with the undelete.
    EXPECT_EQ(1, QOR_light_is_disabled(light));
    host->IZULtoPlgFrk_UnDeleteLight(light, &flag);
    EXPECT_EQ(0, flag);
    EXPECT_EQ(0, QOR_light_is_disabled(light));
    EXPECT_EQ(QStringLiteral("LIGHT"), Nodes().ParentKey(TreeNodeKey(4, light)));
}

// Fake delete takes out what is in the world and undelete brings back what is out of it (below a
// father in the world), whether or not the plug-in had the trees list it; a refused call answers
// -1 and leaves the world as it was.
TEST_F(PluginHostTest, FakeDeleteAndUndeleteGoByWhetherTheEntityIsInTheWorld) {
    // Returns a question to be asked later, not an answer: the engine is read only when the loop
    // has made its call. The copies in the closure are needed because the parameters are gone once
    // this lambda has returned.
    const auto saved = [](int32_t (*flag)(int32_t), int32_t handle) {
        return [=] { return flag(handle) == 1; };
    };
    // The same for groups, where being in the world shows in the father. An answer of false means
    // only that the father is another one than the one named.
    const auto below = [](int32_t group, int32_t father) {
        return [=] { return QOR_group_get_father_group(group) == father; };
    };
    int32_t flag = 0;
    // In the world, never listed.
    const int32_t camera = QOR_camera_create("Unlisted");
    const double at[3] = {1, 2, 3};
    const int32_t light = QOR_light_create("Unlisted", at);
    const double points[6] = {0, 0, 0, 10, 0, 0};
    const int32_t track = QOR_track_create("Unlisted", 0, points, 2);
    const int32_t group = NewGroup("Unlisted");
    QOR_group_set_father_group(group, Doc().RootGroup);
    const int32_t father = NewGroup("Father");
    QOR_group_set_father_group(father, Doc().RootGroup);
    const int32_t out = NewGroup("Out");
    // Listed, then out of the world through the engine.
    const int32_t listedCamera = QOR_camera_create("Listed");
    // Listed first and put out of the world afterwards, behind the editor's back, so the tree
    // still shows a node for a camera that is no longer there. The track and the groups below are
    // brought into the same state.
    ASSERT_TRUE(host->IZULtoPlgFrk_AddCamera(listedCamera, &flag).Succeeded());
    QOR_camera_set_save_flag(listedCamera, 0);
    const int32_t listedTrack = QOR_track_create("Listed", 0, points, 2);
    ASSERT_TRUE(host->IZULtoPlgFrk_AddTrack(listedTrack, &flag).Succeeded());
    QOR_track_set_save_flag(listedTrack, 0);
    const int32_t listedGroup = AddedGroup("Listed");
    QOR_group_set_father_group(listedGroup, 0);
    const int32_t listedFather = AddedGroup("ListedFather");
    QOR_group_set_father_group(listedFather, 0);
    ASSERT_EQ(0, flag);

    // Holds the call, the flag it must answer, and how to ask afterwards whether the entity is
    // where it should be. The last two are checked for refused calls too, since those must leave
    // the world alone.
    struct Case {
        const char* what;
        std::function<PlgFrkStatus(int32_t*)> call;
        int32_t flag;
        std::function<bool()> inWorld;
        bool inWorldAfter;
    };
    // The order of the rows matters, because they build on each other. The unlisted camera is
    // taken out, brought back and then refused a second return; the unlisted group taken out in
    // the middle is the one that the last row tries to hang below a father outside the world.
    const Case cases[] = {
        {"fake delete of an unlisted camera",
         [&](int32_t* f) { return host->IZULtoPlgFrk_FakeDeleteCamera(camera, f); }, 0,
         saved(QOR_camera_get_save_flag, camera), false},
        {"fake delete of a listed camera out of the world",
         [&](int32_t* f) { return host->IZULtoPlgFrk_FakeDeleteCamera(listedCamera, f); }, -1,
         saved(QOR_camera_get_save_flag, listedCamera), false},
        {"undelete of the camera taken out",
         [&](int32_t* f) { return host->IZULtoPlgFrk_UnDeleteCamera(camera, f); }, 0,
         saved(QOR_camera_get_save_flag, camera), true},
        {"undelete of the camera in the world again",
         [&](int32_t* f) { return host->IZULtoPlgFrk_UnDeleteCamera(camera, f); }, -1,
         saved(QOR_camera_get_save_flag, camera), true},
        {"undelete of a listed camera out of the world",
         [&](int32_t* f) { return host->IZULtoPlgFrk_UnDeleteCamera(listedCamera, f); }, 0,
         saved(QOR_camera_get_save_flag, listedCamera), true},
        {"fake delete of an unlisted light",
         [&](int32_t* f) { return host->IZULtoPlgFrk_FakeDeleteLight(light, f); }, 0,
         saved(QOR_light_get_save_flag, light), false},
        {"fake delete of an unlisted track",
         [&](int32_t* f) { return host->IZULtoPlgFrk_FakeDeleteTrack(track, f); }, 0,
         saved(QOR_track_get_save_flag, track), false},
        {"undelete of a listed track out of the world",
         [&](int32_t* f) { return host->IZULtoPlgFrk_UnDeleteTrack(listedTrack, f); }, 0,
         saved(QOR_track_get_save_flag, listedTrack), true},
        {"fake delete of an unlisted group",
         [&](int32_t* f) { return host->IZULtoPlgFrk_FakeDeleteGroup(group, f); }, 0,
         below(group, Doc().RootGroup), false},
        {"fake delete of a listed group out of the world",
         [&](int32_t* f) { return host->IZULtoPlgFrk_FakeDeleteGroup(listedGroup, f); }, -1,
         below(listedGroup, Doc().RootGroup), false},
        {"undelete of a listed group out of the world",
         [&](int32_t* f) { return host->IZULtoPlgFrk_UnDeleteGroup(listedGroup, Doc().RootGroup, f); }, 0,
         below(listedGroup, Doc().RootGroup), true},
        {"undelete below an unlisted father in the world",
         [&](int32_t* f) { return host->IZULtoPlgFrk_UnDeleteGroup(out, father, f); }, 0, below(out, father),
         true},
        {"undelete below a listed father out of the world",
         [&](int32_t* f) { return host->IZULtoPlgFrk_UnDeleteGroup(group, listedFather, f); }, -1,
         below(group, listedFather), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 7 is no answer the service gives in this table, so a flag that was never written fails
        // for the rows expecting 0 as well as for those expecting -1.
        int32_t answer = 7;
        ASSERT_TRUE(c.call(&answer).Succeeded());
        EXPECT_EQ(c.flag, answer);
        EXPECT_EQ(c.inWorldAfter, c.inWorld());
    }
    // The trees list what came in, except below a father they do not list.
    EXPECT_TRUE(Nodes().HasNode(TreeNodeKey(2, listedCamera)));
    EXPECT_TRUE(Nodes().HasNode(GroupKey(listedGroup)));
    EXPECT_FALSE(Nodes().HasNode(GroupKey(out)));
}

// One index, PicBoxFocused, picks both the picture window and the camera of that view, so the
// window handle and the camera handed to the plug-in belong together.
TEST_F(PluginHostTest, TheFocusedViewportItsCameraTheLanguageAndTheDecimals) {
    int64_t window = 0;
    int32_t camera = 0, lcid = 0, decimals = -1;
    ASSERT_TRUE(host->IZULtoPlgFrk_GetCurrentViewPortHwnd(&window).Succeeded());
    EXPECT_EQ(static_cast<picWindow*>(form->picWindow(PicBoxFocused))->WindowHandle(), window);
    ASSERT_TRUE(host->IZULtoPlgFrk_GetCurrentCamera(&camera).Succeeded());
    EXPECT_EQ(ViewportCameras[static_cast<size_t>(PicBoxFocused)]->lngSceneCamera, camera);
    EXPECT_NE(0, camera);
    host->IZULtoPlgFrk_GetAppLCID(&lcid);
    EXPECT_EQ(409, lcid);
    host->IZULtoPlgFrk_GetAppDecimalAccuracy(&decimals);
    EXPECT_EQ(SignificantDecimals, decimals);
    // A result needs a place to go.
    EXPECT_EQ(5, host->IZULtoPlgFrk_GetAppLCID(nullptr).Number);
}

TEST_F(PluginHostTest, BusyOnShowsTheHourglassAndPleaseWaitAndOffRestores) {
    // The argument runs against the name: false turns the busy state on and true turns it off.
    // Several places have to follow together: the form's own state, the text in panel 6, the
    // cursor of the views and the application's override cursor.
    ASSERT_TRUE(host->IZULtoPlgFrk_Busy(false).Succeeded());
    EXPECT_TRUE(form->IsBusy());
    EXPECT_EQ(QStringLiteral("Please wait!"), form->StatusPanel(6)->text());
    EXPECT_EQ(Qt::WaitCursor, form->picWindow(0)->cursor().shape());
    ASSERT_NE(nullptr, QApplication::overrideCursor());
    ASSERT_TRUE(host->IZULtoPlgFrk_Busy(true).Succeeded());
    EXPECT_FALSE(form->IsBusy());
    EXPECT_EQ(QString(), form->StatusPanel(6)->text());
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
    QString text = QStringLiteral("Counting polygons");
    // Writes to the same panel that shows the waiting text, so this is checked only after the busy
    // state has been turned off.
    host->IZULtoPlgFrk_SetStatusString(text);
    EXPECT_EQ(text, form->StatusPanel(6)->text());
}

TEST_F(PluginHostTest, LogMessagesByEventTypeAndTheErrorReport) {
    // What the service only reads may be a temporary.
    host->IZULtoPlgFrk_LogMessage(QStringLiteral("first entry"), 4);
    host->IZULtoPlgFrk_LogMessage(QStringLiteral("second entry"), 3);
    const QStringList lines = Log().split(QStringLiteral("\r\n"));
    // The entry of type 3 is found by its own text, and the line before it must be the blank end
    // of the previous entry. An entry of type 4, in contrast, has the line "Information:" directly
    // above its text.
    const qsizetype second = lines.indexOf(QStringLiteral("second entry"));
    ASSERT_GT(second, 0) << Log().toStdString();
    // The entry before it ends with its empty line: no header line between.
    EXPECT_EQ(QString(), lines[second - 1]);
    EXPECT_EQ(QStringLiteral("Information:"), lines[lines.indexOf(QStringLiteral("first entry")) - 1]);

    // The plug-in's own report: logged, and shown naming the plug-in with its number and text.
    const size_t before = boxes.Requests().size();
    ASSERT_TRUE(
        host->IZULtoPlgFrk_ReportError(1234, QStringLiteral("Mesh refused"), QStringLiteral("MyPlugin.Weld"))
            .Succeeded());
    ASSERT_EQ(before + 1, boxes.Requests().size());
    // The plug-in passed only a number, a text and a source; its name and its library file in this
    // prompt are filled in by the host, which knows whose service object was used.
    EXPECT_EQ(QStringLiteral(
                  "The plug-in 'Recorder' (Recorder.so) failed in MyPlugin.Weld.\nError 1234: Mesh refused"),
              boxes.Requests().back().prompt);
    EXPECT_TRUE(Log().contains(QStringLiteral("Unexpected error found 1234"))) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("Mesh refused")));
}

TEST_F(PluginHostTest, TheProgressBarIsShownAndRemoved) {
    QProgressBar* bar = form->ProgressBar1();
    ASSERT_TRUE(host->IZULtoPlgFrk_SetStatusBarToProgressMode(true).Succeeded());
    EXPECT_TRUE(bar->isVisible());
    // The maximum comes before the value, as a value above the maximum is refused with error 5.
    host->IZULtoPlgFrk_SetStatusProgressMax(10);
    host->IZULtoPlgFrk_SetStatusProgressCurrent(4);
    EXPECT_EQ(10, bar->maximum());
    EXPECT_EQ(4, bar->value());
    host->IZULtoPlgFrk_SetStatusBarToProgressMode(false);
    EXPECT_FALSE(bar->isVisible());
}

// A plug-in that fails never turns off what it turned on: the editor does, and logs it; what the
// editor itself had on stays on.
TEST_F(PluginHostTest, AFailedCallEndsTheProgressModeAndBusyStateItLeftOn) {
    // Runs inside PluginImport in the plug-in's place. It turns on the busy state (false means on)
    // and the progress mode, then returns a failure without turning either off.
    state->onImport = [this] {
        host->IZULtoPlgFrk_Busy(false);
        host->IZULtoPlgFrk_SetStatusBarToProgressMode(true);
        return PlgFrkStatus::Failure(1001, QStringLiteral("Import refused"),
                                     QStringLiteral("Recorder.Import"));
    };
    // The failure status of the plug-in comes out of PluginImport as an AppError with the same
    // number, so a return without an exception is itself a test failure.
    try {
        PluginImport(state->index);
        ADD_FAILURE() << "the failure was not raised";
    } catch (const AppError& e) {
        EXPECT_EQ(1001, e.Number());
    }
    EXPECT_FALSE(form->ProgressBar1()->isVisible());
    EXPECT_FALSE(form->IsBusy());
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
    EXPECT_TRUE(Log().contains(QStringLiteral("left progress mode and busy state on")))
        << Log().toStdString();

    // Second round with the same onImport, but now the editor has its hourglass on before the
    // import starts. Afterwards the progress bar must be gone while the busy state stays, so the
    // cleanup has to restore what was there before, not simply turn everything off.
    form->SetMousePtrToHourGlass(false);
    EXPECT_THROW(PluginImport(state->index), AppError);
    EXPECT_FALSE(form->ProgressBar1()->isVisible());
    EXPECT_TRUE(form->IsBusy());
    // Takes back the hourglass that this test itself turned on.
    form->SetMousePtrToHourGlass(true);
}

TEST_F(PluginHostTest, ClearingTheStackDeletesFakeDeletedEntitiesForGoodAndLeavesTheWorldChanged) {
    CreateNewCam();
    const int32_t camera = Sel().SelectedEntity();
    DeleteCamera(camera);
    // Deleting through the editor only takes the camera out of the world. The engine still knows
    // it, since an undo entry may need to bring it back.
    ASSERT_EQ(1, QOR_camera_is_camera(camera, nullptr));
    // After the marker no save is required, so the demand for one at the end can come only from
    // clearing the stack.
    UndoRedoStack()->SetSaveMarker();
    ASSERT_FALSE(UndoRedoStack()->SaveRequired());
    ASSERT_TRUE(host->IZULtoPlgFrk_ClearUndoRedoObject().Succeeded());
    EXPECT_EQ(0, QOR_camera_is_camera(camera, nullptr));
    EXPECT_FALSE(UndoRedoStack()->HoldsEntries());
    // The world's changes can no longer be taken back: closing must ask.
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
}

// A camera made before an import; the import adds a group through the engine and records its
// action, or records nothing, or fails having changed nothing. Undo takes back the import's own
// action or nothing, never the camera; after the failed import the stack is as it was, and Undo
// takes back the camera.
TEST_F(PluginHostTest, UndoAfterAnImportNeverTakesBackTheStepBeforeIt) {
    // The three rows lead to three outcomes of the one Undo below. Recorded: the plug-in's Undo
    // runs once and the camera stays. Not recorded: nothing happens and the camera stays. Failed:
    // the plug-in hears nothing and the camera goes.
    struct Case {
        const char* what;
        bool records;
        bool fails;
    };
    const Case cases[] = {{"recorded", true, false}, {"not recorded", false, false}, {"failed", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty stack, so the camera's step is the only one below
        // whatever the import adds.
        UndoRedoStack()->Reset();
        CreateNewCam();
        const int32_t camera = Sel().SelectedEntity();
        // Undo and Redo in turn leave the camera in the world with its step ready to be undone
        // again.
        form->mnuUndo_Click();
        form->mnuRedo_Click();
        state->calls.clear();
        // The case is captured by value because the function stays in state beyond this round of
        // the loop.
        state->onImport = [this, c] {
            // Returns before the group is made, so a failed import has changed nothing and the
            // stack may be kept as it was.
            if (c.fails)
                return PlgFrkStatus::Failure(1001, QStringLiteral("Import refused"),
                                             QStringLiteral("Recorder.Import"));
            QOR_group_set_father_group(QOR_group_create("Imported"), Doc().RootGroup);
            if (c.records)
                host->IZULtoPlgFrk_AddPluginAction(state->index);
            return PlgFrkStatus::Ok();
        };
        if (c.fails)
            EXPECT_THROW(PluginImport(state->index), AppError);
        else
            PluginImport(state->index);
        // The stack emptied after an import not recorded offers nothing to undo or redo.
        EXPECT_EQ(c.records || c.fails, form->MenuItem(QStringLiteral("mnuUndo"))->isEnabled());
        form->mnuUndo_Click();
        EXPECT_EQ(c.records ? 1 : 0, Count("Undo"));
        EXPECT_EQ(c.fails ? 0 : 1, QOR_camera_get_save_flag(camera));
        // An undone step still counts as an entry, as it can be redone. The stack is therefore
        // empty only after the import that recorded nothing.
        EXPECT_EQ(c.records || c.fails, UndoRedoStack()->HoldsEntries());
        if (!c.fails) {
            // Holds even where the stack is empty: the imported group is in the world and no undo
            // step accounts for it, so the change must still be offered for saving.
            EXPECT_TRUE(UndoRedoStack()->SaveRequired());
        }
    }
}

TEST_F(PluginHostTest, TwoPluginActionsUndoneTwiceAndRedoneOnce) {
    host->IZULtoPlgFrk_AddPluginAction(state->index);
    host->IZULtoPlgFrk_AddPluginAction(state->index);
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
    form->mnuUndo_Click();
    form->mnuUndo_Click();
    form->mnuRedo_Click();
    // Compares the whole record, so it also shows that adding the actions called nothing in the
    // plug-in and that both undos came before the redo.
    EXPECT_EQ((std::vector<std::string>{"Undo", "Undo", "Redo"}), state->calls);
}

TEST_F(PluginHostTest, AnEditorChangeAboveAPluginActionIsUndoneFirst) {
    host->IZULtoPlgFrk_AddPluginAction(state->index);
    CreateNewCam();
    const int32_t camera = Sel().SelectedEntity();
    // Whatever the plug-in was told while the camera was made is dropped, so the counts below
    // belong to the undo clicks.
    state->calls.clear();
    // The camera's step lies on top, so the first click takes the camera out of the world without
    // a call to the plug-in, and only the second click reaches the plug-in's action.
    form->mnuUndo_Click();
    EXPECT_EQ(0, Count("Undo"));
    EXPECT_EQ(0, QOR_camera_get_save_flag(camera));
    form->mnuUndo_Click();
    EXPECT_EQ(1, Count("Undo"));
}

TEST_F(PluginHostTest, TheOldestPluginEntryDropsWithoutTellingThePlugin) {
    ASSERT_EQ(20, UndoRedoStack()->GetStackSize());
    // The plug-in's entry goes in first and is the oldest. The 20 entries after it make 21 for a
    // stack of 20, so exactly this one falls out, and the plug-in must not be called for it.
    host->IZULtoPlgFrk_AddPluginAction(state->index);
    for (int i = 0; i < 20; ++i)
        PushUndoEntry(NewUndoEntry(ActionCode{9}));
    EXPECT_TRUE(state->calls.empty());
    // One click more than the stack holds entries. Had the plug-in's entry survived at the bottom,
    // the last click would have reached it and been counted.
    for (int i = 0; i < 21; ++i)
        form->mnuUndo_Click();
    EXPECT_EQ(0, Count("Undo"));
}

// The engine pass-throughs through the host that the plug-in holds: the view's camera moved and
// read back, a short array refused before the engine, a text out filled by the engine.
TEST_F(PluginHostTest, APluginMovesTheViewsCameraThroughTheEnginePassThroughs) {
    int32_t camera = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_GetCurrentCamera(&camera).Succeeded());
    ASSERT_NE(camera, 0);
    // The array is passed together with its length, which lets the host tell three values from two
    // before the engine reads any of them.
    std::array<double, 3> to{3, -4, 25};
    ASSERT_TRUE(host->IZULtoPlgFrk_QorCameraSetLocation1(camera, PlgFrkDoubleArray::Of(to)).Succeeded());
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_QorCameraGetLocation(camera, x, y, z).Succeeded());
    EXPECT_EQ((std::array<double, 3>{x, y, z}), to);

    std::array<double, 2> two{8, 8};
    // Two values where three are needed give error 9. The location is then read directly from the
    // engine and must still be (3, -4, 25), not partly overwritten with the 8s.
    const PlgFrkStatus refused = host->IZULtoPlgFrk_QorCameraSetLocation1(camera, PlgFrkDoubleArray::Of(two));
    EXPECT_EQ(refused.Number, 9);
    EXPECT_EQ(refused.Source, QStringLiteral("IZULtoPlgFrk_QorCameraSetLocation1"));
    std::array<double, 3> now{};
    QOR_camera_get_location1(camera, now.data());
    EXPECT_EQ(now, to);

    QOR_camera_set_name_to_chase(camera, "cube");
    // Filled with 32 dashes so that the part the engine writes stands out. The string keeps its
    // size of 32, and the name ends at the first null character: for "cube" that is index 4, and
    // the four characters to its left are compared.
    QString buffer(32, QLatin1Char('-'));
    int32_t result = 0;
    ASSERT_TRUE(host->IZULtoPlgFrk_QorEntityGetNameToChase(camera, buffer, 32, &result).Succeeded());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(buffer.size(), 32);
    EXPECT_EQ(buffer.left(buffer.indexOf(QChar(0))), QStringLiteral("cube"));
    // A pass-through is the engine's alone: nothing of it reaches the error log.
    EXPECT_FALSE(Log().contains(QStringLiteral("QorCamera")));
}

} // namespace
