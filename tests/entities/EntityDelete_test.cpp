/*
 * Deletes groups, cameras, tracks, lights, backgrounds and polygons and checks the engine, the
 * scene trees, the selection and the workspace after the delete, its undo and its redo. DeleteTest
 * builds one small world and fills the trees from it, and the tests then act through the
 * dispatcher, menus, buttons or keys. A deleted entity stays in the engine while its undo entry
 * lives, so the tests call Reset() on the stack to reach the release. Two table-driven suites
 * repeat one script: DeleteByKind over kKinds, and ScreenByCommand over kScreenCases, which
 * compares whole Screen shots.
 */
#include "app/StatusLine.h"
#include "entities/DeleteCommand.h"
#include "entities/EntityDelete.h"
#include "entities/TrackCreation.h"
#include "mainwindow/WorldSave.h"
#include "panels/WorkspacePanel.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"
#include "tests/panels/SceneTreeFixture.h"
#include "undo/ActionCreate.h"
#include "undo/ActionDelete.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A world with a group "box" holding "lid", a top group "crate", two cameras of one name, a
// track, the backgrounds "sky" (in use) and "night", and a light, all in the trees.
class DeleteTest : public SceneTreeTest {
protected:
    // Builds the world in the engine first and fills the trees last, so the nodes come from the
    // finished world. The order of creation matters: box comes before crate, and the tree dumps
    // and Layout() strings in the tests expect that order. The squares start at x 0, 20 and 40,
    // which lets a test tell them apart by their first corner.
    void SetUp() override {
        SceneTreeTest::SetUp();
        box = NewGroup("box", Doc().RootGroup);
        AddSquare(box, 0);
        lid = NewGroup("lid", box);
        AddSquare(lid, 20);
        crate = NewGroup("crate", Doc().RootGroup);
        AddSquare(crate, 40);
        front1 = NewCamera("front");
        // Both cameras have the same name, so a delete that looked its camera up by name could
        // take the wrong one. The tests delete front2 by handle and check that front1 stays.
        front2 = NewCamera("front");
        loop = NewTrack("loop");
        sky = NewBackground("sky");
        night = NewBackground("night");
        QOR_background_use(sky);
        lamp = NewLight("lamp");
        trwGroupView_Populate();
        // Cleared before the camera tree is filled, so no camera marker from the building steps
        // above is carried into the tests.
        Doc().CameraMarkers->RemoveAll();
        trwCamTrackBK_Populate();
        trwLight_Populate();
    }
    // Adds a 10 by 10 square in the z = 0 plane and returns its handle. The first corner is at (x,
    // 0), which is the value Layout() prints: AddSquare(crate, 40) shows as "crate:40", with its
    // far side at x = 50.
    static int32_t AddSquare(int32_t group, double x) {
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, group);
        const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& c : corners) {
            // The position comes first, as x, y and z, and then the corner's 0 or 1 factors. For x
            // = 20 the third corner is {30, 10, 0, 1, 1, 0}.
            const double rec[6] = {x + c[0] * 10, c[1] * 10, 0, c[0], c[1], 0};
            QOR_polygon_add_point(polygon, rec);
        }
        return polygon;
    }
    // Makes the entity the selection through the dispatcher, as a click would.
    static void Select(int32_t kind, int32_t handle) { Sel().Select(kind, handle); }
    static bool HasNode(int32_t kind, int32_t handle) {
        return GetSceneTreeNodes()->HasNode(TreeNodeKey(kind, handle));
    }
    static QString Image(int32_t kind, int32_t handle) {
        return GetSceneTreeNodes()->NodeImage(TreeNodeKey(kind, handle));
    }
    void Undo() const { form->mnuUndo_Click(); }
    void Redo() const { form->mnuRedo_Click(); }

public:
    // Public because the tables outside the class take pointers to these members, which protected
    // access would not allow.
    int32_t box = 0, lid = 0, crate = 0, front1 = 0, front2 = 0, loop = 0, sky = 0, night = 0, lamp = 0;
};

// One kind's delete: what marks it as in the world, and hides it first when it can be hidden.
struct KindCase {
    const char* name;
    int32_t kind;
    // A pointer to the member and not a handle, since the tables are built before any SetUp has
    // run. The test reads the real handle from its own fixture with this->*c.handle.
    int32_t DeleteTest::*handle;
    // In the saved world and shown (or, for a background, in use).
    std::function<bool(int32_t)> live;
    // Out of the saved world, still in the engine.
    std::function<bool(int32_t)> out;
    // After the entry holding the delete was released.
    std::function<bool(int32_t)> released;
    // The node picture of a hidden entity of this kind. Null makes the test skip the hiding step,
    // as for tracks and backgrounds.
    const char* hiddenImage;
};

bool Enabled(int32_t group) {
    return QOR_group_is_disable(group) == 0;
}

// Takes an entity as still in the engine when it has a name. The buffer starts zeroed, so a call
// that writes nothing reads as no name; an entity with an empty name would count as gone too.
bool Known(int32_t handle) {
    char buffer[255] = {};
    QOR_entity_get_name(handle, buffer, static_cast<int32_t>(sizeof buffer));
    return buffer[0] != 0;
}

// What "deleted" means differs by kind, hence the separate checks. A group is disabled and loses
// its father, while the other kinds have their save flag cleared. On release, groups report -1 as
// their disabled state and cameras and tracks lose their names, but lights and backgrounds stay
// known with the flag at 0.
const KindCase kKinds[] = {
    {"NestedGroup", EntityGroup, &DeleteTest::lid,
     [](int32_t g) { return Enabled(g) && QOR_group_get_father_group(g) == QOR_group_get_using_name("box"); },
     [](int32_t g) { return !Enabled(g) && QOR_group_get_father_group(g) == 0; },
     [](int32_t g) { return QOR_group_is_disable(g) == -1; }, "Group Invisible"},
    {"Camera", EntityCamera, &DeleteTest::front2,
     [](int32_t c) {
         // A camera is seen through a marker group of its own, so the save flag and the marker's
         // disabled state have to change together. Checking the flag alone would miss a marker
         // left showing after the delete.
         return QOR_camera_get_save_flag(c) == 1 &&
                QOR_group_is_disable(Doc().CameraMarkers->GetCamGrp(c)) == 0;
     },
     [](int32_t c) {
         return QOR_camera_get_save_flag(c) == 0 &&
                QOR_group_is_disable(Doc().CameraMarkers->GetCamGrp(c)) == 1;
     },
     [](int32_t c) { return Doc().CameraMarkers->GetCamGrp(c) == 0 && !Known(c); }, "Cam Invisible"},
    {"Track", EntityTrack, &DeleteTest::loop, [](int32_t t) { return QOR_track_get_save_flag(t) == 1; },
     [](int32_t t) { return QOR_track_get_save_flag(t) == 0 && Known(t); },
     [](int32_t t) { return !Known(t); }, nullptr},
    {"Light", EntityLight, &DeleteTest::lamp,
     [](int32_t l) {
         return QOR_light_get_save_flag(l) == 1 &&
                QOR_group_is_disable(Doc().LightMarkers->GetLightGrp(l)) == 0;
     },
     [](int32_t l) {
         return QOR_light_get_save_flag(l) == 0 &&
                QOR_group_is_disable(Doc().LightMarkers->GetLightGrp(l)) == 1;
     },
     // A light stays in the engine, out of the saved world.
     [](int32_t l) { return QOR_light_get_save_flag(l) == 0 && Known(l); }, "Light Invisible"},
    {"Background", EntityBackground, &DeleteTest::sky,
     [](int32_t b) { return QOR_background_get_save_flag(b) == 1 && QOR_background_get_used() == b; },
     [](int32_t b) { return QOR_background_get_save_flag(b) == 0 && QOR_background_get_used() == 0; },
     [](int32_t b) { return QOR_background_get_save_flag(b) == 0 && Known(b); }, nullptr},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// where it would otherwise dump the struct's bytes.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteByKind : public DeleteTest, public ::testing::WithParamInterface<KindCase> {};

// Takes one entity through delete, undo, redo and release. The release comes after the redo, so
// the entry is dropped while its delete is in force, which is when the entity has to go as its
// kind's released check says.
TEST_P(DeleteByKind, DeleteUndoRedoAndReleaseWhileDeleted) {
    const KindCase& c = GetParam();
    const int32_t h = this->*c.handle;
    // A hidden entity comes back shown.
    if (c.hiddenImage) {
        // The picture and the engine's state are both set to hidden, because undo has to reset
        // both: the live check looks at the engine, and the later Image() check looks at the node.
        GetSceneTreeNodes()->SetNodeImage(TreeNodeKey(c.kind, h), QString::fromLatin1(c.hiddenImage));
        if (c.kind == EntityGroup)
            QOR_group_disable(h, 1);
        else if (c.kind == EntityCamera)
            Doc().CameraMarkers->HideUnhide(h, 1);
        else
            Doc().LightMarkers->HideUnhide(h, 1);
    }
    Select(c.kind, h);
    Cams().setCurrentItem(Cams().FindNode(TreeNodeKey(c.kind, h)));
    DeleteSelected();
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    EXPECT_FALSE(HasNode(c.kind, h));
    EXPECT_TRUE(c.out(h));

    Undo();
    ASSERT_TRUE(HasNode(c.kind, h));
    EXPECT_TRUE(c.live(h));
    EXPECT_FALSE(Image(c.kind, h).endsWith(QLatin1String("Invisible")));
    EXPECT_EQ(c.kind, Sel().SelectedEntityType());
    EXPECT_EQ(h, Sel().SelectedEntity());
    if (c.kind == EntityGroup) {
        // The child has to hang under box again and not at the top level, and the two top groups
        // keep their order.
        EXPECT_EQ("box[lid], crate", Dump(Groups()));
    }

    Redo();
    EXPECT_FALSE(HasNode(c.kind, h));
    EXPECT_TRUE(c.out(h));
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());

    UndoRedoStack()->Reset();
    EXPECT_TRUE(c.released(h));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeleteByKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Shows that one command, DeleteSelected, acts on different things by the workspace's mode. With
// gStr[4] chosen, gStr[10] makes it take the selected polygons and gStr[6] the polygons of the
// selected points; with gStr[3] it takes the whole group.
TEST_F(DeleteTest, EditModeChoosesPointsPolygonsOrTheWholeGroup) {
    const int32_t extra = AddSquare(crate, 60);
    const int32_t first = QOR_group_get_first_polygon(crate);
    Select(EntityGroup, crate);
    WorkspacePanel& panel = *CurrentWorkspacePanel();
    form->tabWorkspace()->setCurrentIndex(1);
    cmbObj_SetText(gStr[4]);
    panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[10]);
    Sel().SetSelectedPolygons(std::vector<int32_t>{extra});
    DeleteSelected();
    // Crate had two squares and loses the selected one. The group stays selected, with its polygon
    // selection emptied.
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(crate));
    EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
    EXPECT_EQ(0, Sel().NumOfSelPols());
    Undo();
    EXPECT_EQ(2, QOR_group_get_number_of_polygons(crate));
    ASSERT_EQ(1, Sel().NumOfSelPols());
    // The selection arrays are read from index 1, so a selection of one has its polygon at [1].
    EXPECT_EQ(extra, Sel().SelPolsArray()[1]);

    // Point mode: the polygons that use the selected point go, and the point comes back with
    // them on undo.
    panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[6]);
    const int32_t point = QOR_polygon_get_first_point(first);
    Sel().SetSelectedPoints(std::vector<int32_t>{point});
    DeleteSelected();
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(crate));
    Undo();
    EXPECT_EQ(2, QOR_group_get_number_of_polygons(crate));
    ASSERT_EQ(1, Sel().NumOfSelPts());
    EXPECT_EQ(point, Sel().SelPtsArray()[1]);
    // Releasing the delete while undone keeps the polygons.
    Redo();
    Undo();
    UndoRedoStack()->Reset();
    // The entry is released here with its delete undone, so the polygons belong to the world again
    // and must survive. PolygonsDeletedAreGoneForGoodOnceTheEntryIsReleased covers the opposite
    // case, a release while deleted.
    EXPECT_EQ(2, QOR_group_get_number_of_polygons(crate));

    // Any other mode deletes the group itself.
    cmbObj_SetText(gStr[3]);
    DeleteSelected();
    EXPECT_FALSE(HasNode(EntityGroup, crate));
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    // With no group selected, the object list falls back to a single entry.
    EXPECT_EQ(1, cmbObj_ListCount());
}

// Every polygon of the world in walk order, as its group's name and its first corner's x.
std::string Layout() {
    std::string text;
    // A walk from the root group also reaches the polygons of nested groups, so lid's squares are
    // listed right after box's own.
    for (int32_t p = QOR_group_get_first_polygon(Doc().RootGroup); p != 0;
         p = QOR_group_get_next_polygon(Doc().RootGroup, p)) {
        char name[64] = {};
        QOR_entity_get_name(QOR_polygon_get_group(p), name, static_cast<int32_t>(sizeof name));
        double at[3] = {};
        QOR_point_get_xyz(QOR_polygon_get_first_point(p), at);
        // The corners are at whole numbers, so the cast to int loses nothing and the text can be
        // compared exactly.
        text += (text.empty() ? "" : " ") + std::string(name) + ":" + std::to_string(static_cast<int>(at[0]));
    }
    return text;
}

// Takes polygons from both sides of one that stays, so putting them back at the end of their group
// would not do. Without box:0 and box:100 only box:200 is left, and without lid:20 and lid:220
// only lid:120. Undo must rebuild the whole string in its old order, with each polygon in its own
// group.
TEST_F(DeleteTest, DeletedPolygonsOfSubGroupsComeBackToTheirOwnGroupsAndPlaces) {
    // box: 0, 100, 200; its sub-group lid: 20, 120, 220.
    const int32_t box0 = QOR_group_get_first_polygon(box);
    const int32_t box100 = AddSquare(box, 100);
    AddSquare(box, 200);
    const int32_t lid20 = QOR_group_get_first_polygon(lid);
    AddSquare(lid, 120);
    const int32_t lid220 = AddSquare(lid, 220);
    const std::string before = "box:0 box:100 box:200 lid:20 lid:120 lid:220 crate:40";
    ASSERT_EQ(before, Layout());
    const std::string deleted = "box:200 lid:120 crate:40";
    // Listed out of the groups' order, with the sub-group's polygons first.
    const std::vector<int32_t> chosen = {lid220, box100, lid20, box0};

    Select(EntityGroup, box);
    WorkspacePanel& panel = *CurrentWorkspacePanel();
    form->tabWorkspace()->setCurrentIndex(1);
    cmbObj_SetText(gStr[4]);
    // Both modes run on the same world. Each pass ends with an undo back to the starting layout,
    // so the second pass starts from what the first one started from.
    for (const int mode : {10, 6}) {
        SCOPED_TRACE(gStr[mode].toStdString());
        panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[mode]);
        if (mode == 10) {
            Sel().SetSelectedPolygons(chosen);
        } else {
            // One point of each chosen polygon is enough, since a point takes the polygons that
            // use it. The expected layouts are therefore the same as in polygon mode.
            std::vector<int32_t> points;
            for (const int32_t polygon : chosen)
                points.push_back(QOR_polygon_get_first_point(polygon));
            Sel().SetSelectedPoints(points);
        }
        DeleteSelected();
        EXPECT_EQ(deleted, Layout());
        Undo();
        EXPECT_EQ(before, Layout());
        Redo();
        EXPECT_EQ(deleted, Layout());
        Undo();
        EXPECT_EQ(before, Layout());
    }
}

TEST_F(DeleteTest, PolygonsDeletedAreGoneForGoodOnceTheEntryIsReleased) {
    const int32_t extra = AddSquare(crate, 60);
    Select(EntityGroup, crate);
    form->tabWorkspace()->setCurrentIndex(1);
    cmbObj_SetText(gStr[4]);
    CurrentWorkspacePanel()->ChooseEntry(*CurrentWorkspacePanel()->cmbObjEditGeom, gStr[10]);
    Sel().SetSelectedPolygons(std::vector<int32_t>{extra});
    // Goes through the panel's own button here, where the other polygon tests call DeleteSelected
    // directly.
    CurrentWorkspacePanel()->cmdDeletePol->click();
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(crate));
    UndoRedoStack()->Reset();
    // -1 stands for a polygon that the engine no longer has, the same answer QOR_group_is_disable
    // gives for a released group.
    EXPECT_EQ(-1, QOR_polygon_is_disabled(extra));
}

// Deletes a mixed set in one step and replays it while something else is selected. The set holds
// two groups with different fathers, a camera, a light and a track.
TEST_F(DeleteTest, MultipleSelectionComesBackWithEachGroupUnderItsFather) {
    Select(EntityNone, 0);
    // The set is emptied first, so it holds just the members added below.
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(lid); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(crate); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(front1); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(lamp); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddTrackHandles(loop); });
    // The handle is 0 because the members are in the set and not in the selection's own handle.
    Select(EntityMultiple, 0);
    DeleteSelected();
    EXPECT_EQ("box", Dump(Groups()));
    // The remaining "front" is front2. The track was in the set too, but its node stays: this
    // delete takes the groups, the camera and the light and leaves tracks in the world.
    EXPECT_EQ("CAMERA[front], TRACK[loop], BACKGROUND[sky, night]", Dump(Cams()));
    EXPECT_EQ("LIGHT", Dump(Lights()));
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    EXPECT_EQ(0, Sel().SelObjects().TotalEntities());

    // Another selection in between: the replay acts on the recorded members.
    Select(EntityGroup, box);
    Undo();
    EXPECT_EQ("box[lid], crate", Dump(Groups()));
    EXPECT_EQ("LIGHT[lamp]", Dump(Lights()));
    EXPECT_EQ(EntityMultiple, Sel().SelectedEntityType());
    EXPECT_EQ(2, Sel().SelObjects().NumOfGrps());
    EXPECT_EQ(1, Sel().SelObjects().NumOfCams());
    EXPECT_EQ(1, Sel().SelObjects().NumOfLights());
    Select(EntityGroup, box);
    Redo();
    EXPECT_EQ("box", Dump(Groups()));
    // Box was selected when the redo ran, so its node still being there shows that redo did not
    // take the current selection.
    EXPECT_TRUE(HasNode(EntityGroup, box));

    UndoRedoStack()->Reset();
    // Release treats the members by kind: the two groups and the camera are gone from the engine,
    // while the light keeps its name out of the saved world. The track keeps its name because it
    // was never deleted.
    EXPECT_EQ(-1, QOR_group_is_disable(lid));
    EXPECT_EQ(-1, QOR_group_is_disable(crate));
    EXPECT_TRUE(Name(front1).empty());
    EXPECT_FALSE(Name(lamp).empty());
    EXPECT_FALSE(Name(loop).empty());
}

// The child is added to the set before its father, so the delete cannot rely on meeting the father
// first. Only box is recorded, and lid goes and returns as a part of it.
TEST_F(DeleteTest, GroupAndItsChildDeletedTogetherGoAsTheAncestor) {
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(lid); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(box); });
    Select(EntityMultiple, 0);
    DeleteSelected();
    EXPECT_EQ(0, reports);
    EXPECT_EQ("crate", Dump(Groups()));
    // Lid was not detached, as it would be if deleted by itself. Detaching it would lose the link
    // that brings it back under box.
    EXPECT_EQ(box, QOR_group_get_father_group(lid));
    Undo();
    // box takes back its place before crate, as a fill from the world lists them.
    EXPECT_EQ("box[lid], crate", Dump(Groups()));
    // The set held two groups before the delete; undo selects the one that was recorded, the
    // ancestor.
    EXPECT_EQ(1, Sel().SelObjects().NumOfGrps());
}

TEST_F(DeleteTest, TreesAndCameraTabLetGoOfWhatLeavesTheWorldAndShowWhatComesBack) {
    // A deleted group leaves the group tree with no current node, not a neighbour of its node.
    Select(EntityGroup, crate);
    DeleteSelected();
    EXPECT_EQ(nullptr, Groups().currentItem());

    // A deleted track leaves its folder current and the camera tab's frames put away, again when
    // the delete is redone; undone, it is current with its frame shown.
    Select(EntityTrack, loop);
    ASSERT_EQ(frmTrack, ShownCamWorkspaceFrame());
    DeleteSelected();
    EXPECT_EQ(Cams().Node(QStringLiteral("TRACK")), Cams().currentItem());
    // ShownCamWorkspaceFrame() gives -1 when none of the camera tab's frames is up.
    EXPECT_EQ(-1, ShownCamWorkspaceFrame());
    Undo();
    EXPECT_EQ(Cams().Node(TreeNodeKey(EntityTrack, loop)), Cams().currentItem());
    EXPECT_EQ(frmTrack, ShownCamWorkspaceFrame());
    Redo();
    EXPECT_EQ(Cams().Node(QStringLiteral("TRACK")), Cams().currentItem());
    EXPECT_EQ(-1, ShownCamWorkspaceFrame());
}

// A track or background brought back by its undelete alone (a plug-in's undelete; the delete
// record selects what it brings back) is its tree's current node with its frame up alone, while
// the selection stays what it was.
TEST_F(DeleteTest, AnUndeleteAloneBringsTheNodeAndTheFrameUpAndKeepsTheSelection) {
    const struct Case {
        const char* what;
        int32_t kind;
        int32_t DeleteTest::*entity;
        // Plain function pointers are enough here, since the delete and undelete functions are
        // called directly with the handle and not through DeleteSelected.
        void (*fakeDelete)(int32_t);
        void (*unDelete)(int32_t);
    } cases[] = {
        {"a track", EntityTrack, &DeleteTest::loop, FakeDeleteTrack, UnDeleteTrack},
        {"a background", EntityBackground, &DeleteTest::night, FakeDeleteBkg, UnDeleteBkg},
    };
    const WorkspacePanel& panel = *CurrentWorkspacePanel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t entity = this->*c.entity;
        c.fakeDelete(entity);
        // Selected after the fake delete, so that the entity is out of the world, another one is
        // the selection and no frame is up when the undelete starts. Whatever shows afterwards is
        // the undelete's doing.
        Select(EntityGroup, crate);
        ASSERT_EQ(-1, ShownCamWorkspaceFrame());
        c.unDelete(entity);
        EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
        EXPECT_EQ(crate, Sel().SelectedEntity());
        EXPECT_EQ(Cams().Node(TreeNodeKey(c.kind, entity)), Cams().currentItem());
        EXPECT_EQ(c.kind == EntityTrack ? frmTrack : frmBackground, ShownCamWorkspaceFrame());
        // Compares the hidden state of all three frames, as a frame left up beside the right one
        // would not show in ShownCamWorkspaceFrame() alone.
        EXPECT_EQ(c.kind == EntityTrack, !panel.frmTrack->isHidden());
        EXPECT_EQ(c.kind == EntityBackground, !panel.frmBackground->isHidden());
        EXPECT_TRUE(panel.frmCam->isHidden());
    }
}

TEST_F(DeleteTest, CameraTreeDeletesTheNodesOwnCameraAndRecordsTheSelectionFirst) {
    Select(EntityGroup, crate);
    // The right click that opens the pop-up selects the node's camera, with an entry of its own.
    ASSERT_EQ("mnuCamTrkBkMenu", RightClick(Cams(), TreeNodeKey(EntityCamera, front2)));
    // Triggers the pop-up's own item, so the delete acts on the node that was right-clicked.
    // Front1 has the same name and must keep its save flag.
    form->MenuItem(QStringLiteral("mnuCamTrkBkMenuDelete"))->trigger();
    EXPECT_EQ(0, QOR_camera_get_save_flag(front2));
    EXPECT_EQ(1, QOR_camera_get_save_flag(front1));
    EXPECT_EQ("CAMERA[front], TRACK[loop], BACKGROUND[sky, night]", Dump(Cams()));
    EXPECT_EQ(QStringLiteral("Folder"), GetSceneTreeNodes()->NodeImage(QStringLiteral("CAMERA")));

    // Two entries are on the stack by now. This undo takes back the delete and selects front2
    // again; the next one takes back the right click's selection and returns to crate.
    Undo();
    EXPECT_EQ(1, QOR_camera_get_save_flag(front2));
    EXPECT_EQ(EntityCamera, Sel().SelectedEntityType());
    EXPECT_EQ(front2, Sel().SelectedEntity());
    Undo();
    EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
    EXPECT_EQ(crate, Sel().SelectedEntity());
}

// Deleting from an open folder leaves the folder with the picture a fill gives it, in the
// document and in the camera tree; Undo gives the open folder's picture back, Redo takes it again.
TEST_F(DeleteTest, DeletingFromAnOpenFolderGivesItTheFillsPictureUntilUndone) {
    struct Case {
        const char* folder;
        int32_t kind;
        int32_t DeleteTest::*handle;
    };
    const Case cases[] = {{"CAMERA", EntityCamera, &DeleteTest::front2},
                          {"BACKGROUND", EntityBackground, &DeleteTest::night}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = QString::fromLatin1(c.folder);
        // Expanding the folder is what changes its picture to "FolderOpen", so it has to come
        // before the delete for there to be a picture to restore.
        Cams().Node(folder)->setExpanded(true);
        ASSERT_EQ(QStringLiteral("FolderOpen"), GetSceneTreeNodes()->NodeImage(folder));
        Select(c.kind, this->*c.handle);
        mnuCamTrkBkMenuDelete_Click();
        // The picture is held in two places, the document's node and the tree's item, and a change
        // to one does not prove the other followed.
        const auto shows = [&](const std::string& picture) {
            EXPECT_EQ(picture, GetSceneTreeNodes()->NodeImage(folder).toStdString());
            EXPECT_EQ(picture, KeyedTree::ImageOf(Cams().Node(folder)).toStdString());
        };
        shows("Folder");
        Undo();
        shows("FolderOpen");
        // Each pass ends with its entity deleted. The next case works on another folder, so it
        // does not depend on this one being undone.
        Redo();
        shows("Folder");
    }
}

// A click on a background's node puts it in use; Undo of the next click selects it again and
// leaves the other in use.
TEST_F(DeleteTest, UndoingABackgroundsDeleteGivesBackTheOneInUseBefore) {
    Click(Cams(), TreeNodeKey(EntityBackground, night));
    Click(Cams(), TreeNodeKey(EntityBackground, sky));
    Undo();
    ASSERT_EQ(night, Sel().SelectedEntity());
    ASSERT_EQ(sky, QOR_background_get_used());
    mnuCamTrkBkMenuDelete_Click();
    // Only the background in use takes the world's background with it.
    EXPECT_EQ(0, QOR_background_get_save_flag(night));
    EXPECT_EQ(sky, QOR_background_get_used());
    Undo();
    // Night was not in use when it was deleted, so undo must bring it back without putting it in
    // use in place of sky.
    EXPECT_EQ(sky, QOR_background_get_used());
    EXPECT_EQ(1, QOR_background_get_save_flag(night));
    EXPECT_TRUE(HasNode(EntityBackground, night));
}

TEST_F(DeleteTest, LightDeletedFromItsTreeSelectsTheFolderAndPushesNoSelection) {
    Select(EntityLight, lamp);
    // Kept to show later that the command pushed exactly one entry: the newest entry is a delete,
    // and popping it uncovers this same one again.
    const auto before = Newest();
    mnuLightMenuDelete_Click();
    EXPECT_EQ(QStringLiteral("LIGHT"), Lights().SelectedKey());
    ASSERT_NE(before, Newest());
    EXPECT_EQ(ActionCode::Delete, Newest()->ActionType);
    UndoRedoStack()->Pop();
    EXPECT_EQ(before, Newest());
}

// Covers the mirror image of a delete. Undoing a creation takes the new camera out of the world
// but keeps it for redo, and once redo is no longer possible it has to go for good.
TEST_F(DeleteTest, AnUndoneCreationIsDeletedForGoodByTheNextEdit) {
    const int32_t made = NewCamera("made");
    // The marker and the tree node are added by hand, because the camera is made after SetUp
    // filled the trees. Undo and redo need both to take away and give back.
    Doc().CameraMarkers->Add(made);
    GetSceneTreeNodes()->AddNode(QStringLiteral("CAMERA"), TreeNodeKey(EntityCamera, made),
                                 QStringLiteral("made"), QStringLiteral("Cam"));
    Select(EntityGroup, crate);
    // Has to come before the selection changes: the state kept here, group crate, is what the undo
    // below returns to.
    SaveTestSelectionAsPrevious();
    // Type and handle are set in two steps, each passing the other part on unchanged, so the pair
    // is complete only after the second call.
    SetTestSelection(EntityCamera, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), made);
    auto entry = NewUndoEntry(ActionCode::Create);
    entry->Record<ActionCreate>()->SetCreatedEntity(EntityCamera, made);
    PushUndoEntry(entry);

    Undo();
    EXPECT_EQ(0, QOR_camera_get_save_flag(made));
    EXPECT_FALSE(HasNode(EntityCamera, made));
    EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
    EXPECT_EQ(crate, Sel().SelectedEntity());
    Redo();
    EXPECT_TRUE(HasNode(EntityCamera, made));
    EXPECT_EQ(EntityCamera, Sel().SelectedEntityType());
    EXPECT_EQ(made, Sel().SelectedEntity());
    Undo();
    // A new edit discards the entries that could be redone, and with them the undone creation.
    // That release removes the camera and its marker from the engine.
    Edit();
    EXPECT_TRUE(Name(made).empty());
    EXPECT_EQ(0, Doc().CameraMarkers->GetCamGrp(made));
}

TEST_F(DeleteTest, TheDeleteKeyAndTheEditMenuDeleteTheSelection) {
    Select(EntityGroup, crate);
    QTest::mouseClick(form->picWindow(0), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    // Selected again because the click, needed to make the view the one in use, may itself have
    // changed the selection.
    Select(EntityGroup, crate);
    QTest::keyClick(form->picWindow(0), Qt::Key_Delete);
    EXPECT_FALSE(HasNode(EntityGroup, crate));
    Select(EntityLight, lamp);
    form->MenuItem(QStringLiteral("mnuDelete"))->trigger();
    EXPECT_FALSE(HasNode(EntityLight, lamp));
}

// What the trees, the workspace's entity frames and the status bar show.
struct Screen {
    // The current node of the group, camera and light tree ("" for none).
    std::array<std::string, 3> current;
    // The highlighted nodes of all three trees.
    std::vector<std::string> marked;
    bool camera = false, track = false, background = false, light = false;
    std::vector<std::string> status;
    // Compares every field, so a field added here takes part in the undo and redo checks without
    // more code. PrintTo below has to be extended by hand to show it in a failure.
    bool operator==(const Screen&) const = default;
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << "current {" << s.current[0] << "|" << s.current[1] << "|" << s.current[2] << "} marked {";
    // The frames are printed as four digits in the order camera, track, background, light: "0100"
    // means that the track frame alone is up.
    for (const std::string& k : s.marked)
        *os << k << " ";
    *os << "} frames " << s.camera << s.track << s.background << s.light << " status {";
    for (const std::string& t : s.status)
        *os << t << "|";
    *os << "}";
}

// The values 0, 1 and 2 also index Screen::current, so their order must match the one given there.
enum TreeIndex { kGroupTree, kCamTree, kLightTree };

class ScreenTest : public DeleteTest {
public:
    static KeyedTree& Tree(int which) {
        if (which == kGroupTree)
            return Groups();
        if (which == kCamTree)
            return Cams();
        return Lights();
    }
    // Reads the whole visible state without changing it, so two shots can be taken around a
    // command and compared. It has to be taken after the command has finished, since nothing in it
    // is updated later.
    static Screen Shot() {
        Screen s;
        for (int t = 0; t < 3; ++t) {
            KeyedTree& tree = Tree(t);
            s.current[static_cast<size_t>(t)] = KeyedTree::KeyOf(tree.currentItem()).toStdString();
            for (QTreeWidgetItemIterator it(&tree); *it; ++it)
                if ((*it)->font(0).bold())
                    s.marked.push_back(KeyedTree::KeyOf(*it).toStdString());
        }
        // Sorted so that the comparison depends on which nodes are highlighted and not on where
        // they stand in the trees, as a restored node could be listed elsewhere.
        std::sort(s.marked.begin(), s.marked.end());
        const WorkspacePanel& panel = *CurrentWorkspacePanel();
        s.camera = !panel.frmCam->isHidden();
        s.track = !panel.frmTrack->isHidden();
        s.background = !panel.frmBackground->isHidden();
        s.light = !panel.frmLight->isHidden();
        // The status bar's panels are numbered from 1 to kPanels inclusive.
        for (int n = 1; n <= StatusLine::kPanels; ++n)
            s.status.push_back(GetStatusLine().PanelText(n).toStdString());
        return s;
    }
    void LeftClick(int tree, const QString& key) const { Click(Tree(tree), key); }
    void EditDelete() const { form->MenuItem(QStringLiteral("mnuDelete"))->trigger(); }
    void Choose(const char* item) const { form->MenuItem(QLatin1String(item))->trigger(); }
    // A right click on the node, its pop-up closed unchosen.
    void RightClickNode(int tree, const QString& key) const {
        // A failed ASSERT leaves just this helper, not the calling test, which goes on with its
        // next step. The key is added to the message to show which node had no pop-up.
        ASSERT_FALSE(RightClick(Tree(tree), key).empty()) << key.toStdString();
    }
    // An item of the pop-up that the last right click opened.
    void ChooseFromNodeMenu(const char* item) const {
        QAction* action = form->MenuItem(QLatin1String(item));
        // An item can exist in the menu but be hidden for this kind of node. Triggering it anyway
        // would test something the user cannot do.
        ASSERT_TRUE(action->isVisible()) << item;
        action->trigger();
    }
    void AnswerPicture(const char* name) { AnswerDialogs({MakePicture(QLatin1String(name), Qt::red)}); }
};

// A command that deletes or makes a camera, track, background or light, run as the user runs it:
// from a menu, the tree's pop-up or Edit > Delete.
struct ScreenCase {
    const char* name;
    int tree;
    const char* folder;
    int32_t kind;
    // The entity deleted; null for a command that makes one.
    int32_t DeleteTest::*deleted;
    // Before the command; key is the deleted entity's node.
    std::function<void(ScreenTest&, int tree, const QString& key)> before;
    // Runs between the first and second shots. The before step runs ahead of the first shot, so a
    // selection made by its click belongs to the screen that undo must return to.
    std::function<void(ScreenTest&, int tree, const QString& key)> run;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

const auto kLeftClick = [](ScreenTest& t, int tree, const QString& key) { t.LeftClick(tree, key); };
const auto kEditDelete = [](ScreenTest& t, int, const QString&) { t.EditDelete(); };
const auto kRightClick = [](ScreenTest& t, int tree, const QString& key) { t.RightClickNode(tree, key); };
const auto kNothingMore = [](ScreenTest&, int, const QString&) {};
// Keeps the pointer and not a copy of the text, so the argument must outlive the table; the string
// literals passed in do. MenuItem below works the same way but does not check that the item is
// visible.
auto ItemOfNodeMenu(const char* item) {
    return [item](ScreenTest& t, int, const QString&) { t.ChooseFromNodeMenu(item); };
}
auto MenuItem(const char* item) {
    return [item](ScreenTest& t, int, const QString&) { t.Choose(item); };
}

// Each of the four kinds is deleted twice, once after a left click through Edit > Delete and once
// from the node's own pop-up, as the two routes select the entity differently. The rows with a
// null entity make one instead. The tree and folder have to fit the kind, because the test looks
// for the node there.
const ScreenCase kScreenCases[] = {
    {"CameraByEditDelete", kCamTree, "CAMERA", EntityCamera, &DeleteTest::front2, kLeftClick, kEditDelete},
    {"CameraFromItsNodesMenu", kCamTree, "CAMERA", EntityCamera, &DeleteTest::front2, kRightClick,
     ItemOfNodeMenu("mnuCamTrkBkMenuDelete")},
    {"TrackByEditDelete", kCamTree, "TRACK", EntityTrack, &DeleteTest::loop, kLeftClick, kEditDelete},
    {"TrackFromItsNodesMenu", kCamTree, "TRACK", EntityTrack, &DeleteTest::loop, kRightClick,
     ItemOfNodeMenu("mnuCamTrkBkMenuDelete")},
    {"BackgroundByEditDelete", kCamTree, "BACKGROUND", EntityBackground, &DeleteTest::night, kLeftClick,
     kEditDelete},
    {"BackgroundFromItsNodesMenu", kCamTree, "BACKGROUND", EntityBackground, &DeleteTest::night, kRightClick,
     ItemOfNodeMenu("mnuCamTrkBkMenuDelete")},
    {"LightByEditDelete", kLightTree, "LIGHT", EntityLight, &DeleteTest::lamp, kLeftClick, kEditDelete},
    {"LightFromItsNodesMenu", kLightTree, "LIGHT", EntityLight, &DeleteTest::lamp, kRightClick,
     ItemOfNodeMenu("mnuLightMenuDelete")},
    {"CreateCamera", kCamTree, "CAMERA", EntityCamera, nullptr, kNothingMore, MenuItem("mnuCamera")},
    {"CreateLight", kLightTree, "LIGHT", EntityLight, nullptr, kNothingMore, MenuItem("mnuOmnidirectional")},
    {"NewCameraFromTheFoldersMenu", kCamTree, "CAMERA", EntityCamera, nullptr,
     [](ScreenTest& t, int tree, const QString&) { t.RightClickNode(tree, QStringLiteral("CAMERA")); },
     ItemOfNodeMenu("mnuCamTrkBkMenuNew")},
    {"NewBackgroundFromTheFoldersMenu", kCamTree, "BACKGROUND", EntityBackground, nullptr,
     [](ScreenTest& t, int tree, const QString&) {
         t.RightClickNode(tree, QStringLiteral("BACKGROUND"));
         // The answer must be waiting before the menu item runs, because the command asks for the
         // picture while it is running.
         t.AnswerPicture("dawn");
     },
     ItemOfNodeMenu("mnuCamTrkBkMenuNew")},
    {"NewLightFromTheFoldersMenu", kLightTree, "LIGHT", EntityLight, nullptr,
     [](ScreenTest& t, int tree, const QString&) { t.RightClickNode(tree, QStringLiteral("LIGHT")); },
     ItemOfNodeMenu("mnuLightMenuNew")},
    {"CircularTrack", kCamTree, "TRACK", EntityTrack, nullptr, kNothingMore,
     [](ScreenTest&, int, const QString&) { CreateCircularTrack(8); }},
};

class ScreenByCommand : public ScreenTest, public ::testing::WithParamInterface<ScreenCase> {};

// After the command: an entity deleted leaves its folder the tree's current node and nothing
// highlighted or up; one made is current, highlighted, and its frame is up. Undo shows what was
// shown before the command (the made entity's tree shows its folder or what it showed), Redo what
// the command showed.
TEST_P(ScreenByCommand, UndoAndRedoShowWhatWasShown) {
    const ScreenCase& c = GetParam();
    const bool deletes = c.deleted != nullptr;
    // Empty for a command that makes an entity, since there is no node yet; those rows' before
    // steps do not use the key.
    const QString key = deletes ? TreeNodeKey(c.kind, this->*c.deleted) : QString();
    const auto tree = static_cast<size_t>(c.tree);
    // Gives every case the same start, with crate selected and current in the group tree. The
    // creation cases thus have a highlighted node that undo must bring back.
    Click(Groups(), TreeNodeKey(EntityGroup, crate));
    c.before(*this, c.tree, key);
    if (deletes) {
        ASSERT_EQ(c.kind, Sel().SelectedEntityType());
    }
    const Screen before = Shot();
    c.run(*this, c.tree, key);
    // Both commands leave a known selection: none after a delete, and the new entity after a
    // creation, whose handle is read from the selection below.
    ASSERT_EQ(deletes ? EntityNone : c.kind, Sel().SelectedEntityType());
    const Screen after = Shot();
    if (deletes) {
        EXPECT_FALSE(HasNode(c.kind, this->*c.deleted));
        EXPECT_EQ(c.folder, after.current[tree]);
        EXPECT_TRUE(after.marked.empty());
    } else {
        const std::string made = TreeNodeKey(c.kind, Sel().SelectedEntity()).toStdString();
        EXPECT_EQ(made, after.current[tree]);
        // Exactly one node may be highlighted over all three trees, so crate's highlight must be
        // gone.
        EXPECT_EQ(std::vector<std::string>{made}, after.marked);
    }
    EXPECT_EQ(!deletes && c.kind == EntityCamera, after.camera);
    EXPECT_EQ(!deletes && c.kind == EntityTrack, after.track);
    EXPECT_EQ(!deletes && c.kind == EntityBackground, after.background);
    EXPECT_EQ(!deletes && c.kind == EntityLight, after.light);

    Undo();
    Screen undone = Shot();
    if (!deletes) {
        // The node that went was current; no other entity's node takes its place.
        EXPECT_TRUE(undone.current[tree] == c.folder || undone.current[tree] == before.current[tree])
            << undone.current[tree];
        // The looser check above has already judged this one field. Making it equal here keeps the
        // comparison that follows exact for everything else: the other trees, the highlights, the
        // frames and the status bar.
        undone.current[tree] = before.current[tree];
    }
    EXPECT_EQ(before, undone);
    Redo();
    EXPECT_EQ(after, Shot());
}

INSTANTIATE_TEST_SUITE_P(Commands, ScreenByCommand, ::testing::ValuesIn(kScreenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Saves while both delete entries are still on the undo stack. The group and the light are thus
// still in the engine, and the save itself has to leave them out.
TEST_F(DeleteTest, DeletedEntitiesAreLeftOutOfTheSavedWorld) {
    Select(EntityGroup, crate);
    DeleteSelected();
    Select(EntityLight, lamp);
    DeleteSelected();
    const QString file = Path(QStringLiteral("saved.wld"));
    // Set up before the command, which asks for the file name while it runs.
    AnswerDialogs({file});
    mnuSaveAs_Click(*form);
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_TRUE(LoadWorld(*form, file));
    EXPECT_EQ(0, QOR_group_get_using_name("crate"));
    // Box was not deleted, so finding it shows that a world was really loaded; without this check
    // an empty world would pass the other two.
    EXPECT_NE(0, QOR_group_get_using_name("box"));
    EXPECT_EQ(0, QOR_light_get_using_name("lamp"));
}

} // namespace
