// Select All and Select Invert on the test world's objects (groups A and B, a saved camera and a
// light, listed by scene trees without widgets) and on the points and polygons of an edited group
// of two quads.
#include "app/LocaleResources.h"
#include "scene/Document.h"
#include "scene/WorkspaceEditMode.h"
#include "selection/SelectAllInvert.h"
#include "support/SelectionSetup.h"
#include "tests/selection/SelectionTestWorld.h"
#include "undo/ActionSelectPts.h"
#include "undo/ActionUnGroup.h"
#include "undo/ActionUndoRedo.h"

namespace {

std::vector<int32_t> Members(int32_t (MultipleSelection::*get)(int32_t) const, int32_t count) {
    std::vector<int32_t> v;
    for (int32_t i = 1; i <= count; ++i)
        v.push_back(((Sel().SelObjects()).*get)(i));
    return v;
}

class SelectAllInvertTest : public SceneTreesTestWorld {
protected:
    void SetUp() override {
        SceneTreesTestWorld::SetUp();
        // A viewport's camera and a light not saved with the world, a track and a background.
        QOR_camera_set_save_flag(QOR_camera_create("viewport"), 0);
        const Vector3D at{1, 1, 1};
        QOR_light_set_save_flag(QOR_light_create("unsaved", at.data()), 0);
        const double path[6] = {0, 0, 0, 1, 1, 1};
        track = QOR_track_create("path", 0, path, 2);
        background = QOR_background_create("sky", 0);
        UseMode(0, QString(), QString());
    }
    void TearDown() override {
        SetWorkspaceEditModeSource(nullptr);
        SceneTreesTestWorld::TearDown();
    }
    void UseMode(int32_t tab, const QString& obj, const QString& sub) {
        mode = {};
        mode.WorkspaceTab = tab;
        mode.cmbObj = obj;
        mode.cmbObjEditGeom = sub;
        SetWorkspaceEditModeSource([this] { return mode; });
    }
    // The edited group with two quads of four points each, selected, in the point or polygon mode.
    void EditQuads(const QString& sub) {
        edited = QOR_group_create("edited");
        QOR_group_set_father_group(edited, Doc().RootGroup);
        for (double x : {0.0, 3.0}) {
            const int32_t pol = QOR_polygon_create();
            QOR_polygon_set_group(pol, edited);
            for (const auto& c : {std::array{0.0, 0.0}, {0.0, 2.0}, {2.0, 2.0}, {2.0, 0.0}}) {
                const double rec[6] = {x + c[0], c[1], 0, 0, 0, 0};
                QOR_polygon_add_point(pol, rec);
            }
            pols.push_back(pol);
            for (int32_t q = QOR_polygon_get_first_point(pol); q != 0; q = QOR_point_get_next_point(q))
                points.push_back(q);
        }
        SetTestSelection(EntityGroup, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), edited);
        UseMode(1, gStr[4], sub);
    }
    std::vector<int32_t> Groups() const {
        return Members(&MultipleSelection::GetGrp, Sel().SelObjects().NumOfGrps());
    }
    std::vector<int32_t> Cams() const {
        return Members(&MultipleSelection::GetCam, Sel().SelObjects().NumOfCams());
    }
    std::vector<int32_t> Lights() const {
        return Members(&MultipleSelection::GetLight, Sel().SelObjects().NumOfLights());
    }
    std::shared_ptr<ActionUndoRedo> Newest() const { return UndoRedoStack()->Retrive(); }

    WorkspaceEditMode mode;
    int32_t track = 0, background = 0, edited = 0;
    std::vector<int32_t> pols, points;
};

TEST_F(SelectAllInvertTest, SelectAllTakesTheTopLevelGroupsSavedCamerasAndLightsOnly) {
    EXPECT_EQ(EligibleGroups(), (std::vector{a, b}));
    EXPECT_EQ(EligibleCameras(), std::vector{cam});
    EXPECT_EQ(EligibleLights(), std::vector{light});

    mnuSelectAll_Click();
    EXPECT_EQ(Sel().SelectedEntityType(), EntityMultiple);
    EXPECT_EQ(Groups(), (std::vector{a, b}));
    EXPECT_EQ(Cams(), std::vector{cam});
    EXPECT_EQ(Lights(), std::vector{light});
    ASSERT_TRUE(Newest());
    EXPECT_EQ(Newest()->ActionType, ActionCode::SelectObj);
    EXPECT_TRUE(host.Called("repaint all"));

    // The same set again: the dispatcher runs, nothing is recorded.
    const auto first = Newest();
    host.calls.clear();
    mnuSelectAll_Click();
    EXPECT_EQ(Newest(), first);
    EXPECT_TRUE(host.Called("group menu and status bar"));
}

// A group a plug-in put into the world without listing it in the group tree is taken by neither
// command; once listed, it is. Its camera and light, save flag 1, are taken listed or not.
TEST_F(SelectAllInvertTest, AGroupTheTreeDoesNotListIsNeverTakenACameraOrLightIsByItsSaveFlag) {
    const int32_t group = QOR_group_create("plug-in group");
    QOR_group_set_father_group(group, Doc().RootGroup);
    const int32_t camera = QOR_camera_create("plug-in camera");
    QOR_camera_set_save_flag(camera, 1);
    const Vector3D at{2, 2, 2};
    const int32_t lamp = QOR_light_create("plug-in light", at.data());
    QOR_light_set_save_flag(lamp, 1);
    const struct Case {
        const char* what;
        void (*command)();
    } cases[] = {{"Select All", mnuSelectAll_Click}, {"Select Invert", mnuSelectInvert_Click}};
    for (const bool listed : {false, true}) {
        if (listed) {
            trees.AddNode({}, TreeNodeKey(EntityGroup, group), "plug-in group", "Group");
            trees.AddNode("CAMERA", TreeNodeKey(EntityCamera, camera), "plug-in camera", "Cam");
            trees.AddNode("LIGHT", TreeNodeKey(EntityLight, lamp), "plug-in light", "Light");
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (listed ? ", listed" : ", not listed"));
            SetTestSelection(EntityNone, Sel().SelectedEntity());
            c.command();
            ASSERT_EQ(Sel().SelectedEntityType(), EntityMultiple);
            EXPECT_EQ(Groups(), (listed ? std::vector{a, b, group} : std::vector{a, b}));
            EXPECT_EQ(Cams(), (std::vector{cam, camera}));
            EXPECT_EQ(Lights(), (std::vector{light, lamp}));
        }
    }
}

// Cameras and lights are taken by their save flag and in the engine's order, whatever their
// folders list and in which order.
struct SavedObjectCase {
    const char* name;
    int32_t kind;
    int32_t flag; // the save flag of the second camera or light
    bool listed;  // whether its folder lists it, first
    bool taken;
};

void PrintTo(const SavedObjectCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedObjects : public SelectAllInvertTest, public ::testing::WithParamInterface<SavedObjectCase> {};

TEST_P(SavedObjects, AreTakenBySaveFlagInTheEnginesOrder) {
    const SavedObjectCase& c = GetParam();
    const bool camera = c.kind == EntityCamera;
    const Vector3D at{3, 3, 3};
    const int32_t second = camera ? QOR_camera_create("second") : QOR_light_create("second", at.data());
    if (camera)
        QOR_camera_set_save_flag(second, c.flag);
    else
        QOR_light_set_save_flag(second, c.flag);
    if (c.listed) {
        // The folder lists the second one ahead of the first.
        const QString folder = camera ? QStringLiteral("CAMERA") : QStringLiteral("LIGHT");
        const QString firstKey = TreeNodeKey(c.kind, camera ? cam : light);
        trees.RemoveNode(firstKey);
        trees.AddNode(folder, TreeNodeKey(c.kind, second), "second", camera ? "Cam" : "Light");
        trees.AddNode(folder, firstKey, camera ? "cam" : "lamp", camera ? "Cam" : "Light");
    }
    const int32_t first = camera ? cam : light;
    const std::vector<int32_t> expected = c.taken ? std::vector{first, second} : std::vector{first};
    for (void (*command)() : {mnuSelectAll_Click, mnuSelectInvert_Click}) {
        SetTestSelection(EntityNone, Sel().SelectedEntity());
        command();
        EXPECT_EQ(camera ? Cams() : Lights(), expected);
    }
}

const SavedObjectCase kSavedObjectCases[] = {
    {"CameraSavedNotListed", EntityCamera, 1, false, true},
    {"CameraSavedListedFirst", EntityCamera, 1, true, true},
    {"CameraNotSavedListed", EntityCamera, 0, true, false},
    {"LightSavedNotListed", EntityLight, 1, false, true},
    {"LightSavedListedFirst", EntityLight, 1, true, true},
    {"LightNotSavedListed", EntityLight, 0, true, false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SavedObjects, ::testing::ValuesIn(kSavedObjectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectAllInvertTest, HiddenEntitiesAreNeverTakenAndOneVisibleGroupIsKindOne) {
    host.hidden = {{EntityGroup, b}, {EntityCamera, cam}, {EntityLight, light}};
    mnuSelectAll_Click();
    EXPECT_EQ(Sel().SelectedEntityType(), EntityGroup);
    EXPECT_EQ(Sel().SelectedEntity(), a);
    EXPECT_EQ(Sel().SelObjects().TotalEntities(), 1);

    SetTestSelection(EntityNone, Sel().SelectedEntity());
    mnuSelectInvert_Click();
    EXPECT_EQ(Sel().SelectedEntityType(), EntityGroup);
    EXPECT_EQ(Sel().SelectedEntity(), a);
}

struct InvertCase {
    const char* name;
    int32_t kind;
    int which; // 0 none, 1 A, 2 the camera, 3 the child group, 4 the track, 5 the background, 6 A and the
               // light
    std::vector<int> groups, cams, lights; // indexes: 0 A, 1 B; 0 the camera; 0 the light
};

void PrintTo(const InvertCase& c, std::ostream* os) {
    *os << c.name;
}

class InvertObjects : public SelectAllInvertTest, public ::testing::WithParamInterface<InvertCase> {};

TEST_P(InvertObjects, SelectsTheEligibleObjectsNotSelectedBefore) {
    const InvertCase& c = GetParam();
    const int32_t handles[] = {0, a, cam, child, track, background, 0};
    SetTestSelection(c.kind, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), handles[c.which]);
    if (c.kind == EntityMultiple) {
        EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
        EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(light); });
    }
    mnuSelectInvert_Click();

    std::vector<int32_t> groups, cams, lights;
    for (int i : c.groups)
        groups.push_back(i == 0 ? a : b);
    for (int i : c.cams)
        cams.push_back(i == 0 ? cam : 0);
    for (int i : c.lights)
        lights.push_back(i == 0 ? light : 0);
    EXPECT_EQ(Groups(), groups);
    EXPECT_EQ(Cams(), cams);
    EXPECT_EQ(Lights(), lights);
    ASSERT_TRUE(Newest());
    EXPECT_EQ(Newest()->ActionType, ActionCode::SelectObj);
}

INSTANTIATE_TEST_SUITE_P(Invert, InvertObjects,
                         ::testing::Values(InvertCase{"Nothing", EntityNone, 0, {0, 1}, {0}, {0}},
                                           InvertCase{"AGroup", EntityGroup, 1, {1}, {0}, {0}},
                                           InvertCase{"TheCamera", EntityCamera, 2, {0, 1}, {}, {0}},
                                           InvertCase{"AChildGroup", EntityGroup, 3, {0, 1}, {0}, {0}},
                                           InvertCase{"ATrack", EntityTrack, 4, {0, 1}, {0}, {0}},
                                           InvertCase{"ABackground", EntityBackground, 5, {0, 1}, {0}, {0}},
                                           InvertCase{"AGroupAndTheLight", EntityMultiple, 6, {1}, {0}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Which groups Select All and Invert take is what the group tree lists at its top level, in its
// order, without the hidden ones: a group a plug-in put into the world and never listed is not.
enum class WorldGroups { PluginsUnlisted, Hidden, PutBackByUndo, UnnamedFathersGroups, TakenOut };

class GroupsFromTheWorld : public SelectAllInvertTest, public ::testing::WithParamInterface<WorldGroups> {
protected:
    // The handles of the group tree's top-level nodes, in order.
    static std::vector<int32_t> TopNodes() {
        std::vector<int32_t> handles;
        for (const QString& key : RequireSceneTreeNodes().ChildKeys(QString()))
            handles.push_back(TreeNodeHandle(key));
        return handles;
    }
    static std::vector<int32_t> One(int32_t g) { return {g}; }
};

TEST_P(GroupsFromTheWorld, AreTheVisibleTopLevelGroupsInTheTreesOrder) {
    const int32_t root = Doc().RootGroup;
    std::vector<int32_t> expected;
    bool listed = true; // whether the tree lists every group expected
    switch (GetParam()) {
    case WorldGroups::PluginsUnlisted: {
        // Made through the engine by a plug-in that never listed it.
        const int32_t p = QOR_group_create("P");
        QOR_group_set_father_group(p, root);
        expected = {a, b};
        break;
    }
    case WorldGroups::Hidden:
        host.hidden = {{EntityGroup, b}};
        expected = {a};
        listed = false;
        break;
    case WorldGroups::PutBackByUndo: {
        // B was grouped under G, then G was ungrouped, and the ungroup undone.
        const int32_t g = QOR_group_create("G");
        QOR_group_set_father_group(g, root);
        Doc().ListEntities(EntityGroup, One(g));
        Doc().ReparentGroups(One(b), g);
        ActionUnGroup record;
        record.SetOldFatherGrp(g, root);
        EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
        EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
        record.SetChildGrpsToCurrGrpSelection();
        record.Redo();
        ASSERT_EQ(root, QOR_group_get_father_group(b));
        record.Undo();
        ASSERT_EQ(g, QOR_group_get_father_group(b));
        expected = {a, g};
        break;
    }
    case WorldGroups::UnnamedFathersGroups: {
        // A group without a name has no node, and its sub groups have theirs at the top level:
        // Select All takes them, not it.
        const int32_t u = QOR_group_create("");
        QOR_group_set_father_group(u, root);
        const int32_t s = QOR_group_create("S");
        QOR_group_set_father_group(s, u);
        Doc().ListEntities(EntityGroup, One(u));
        expected = {a, b, s};
        break;
    }
    case WorldGroups::TakenOut:
        Doc().RemoveGroups(One(a));
        expected = {b};
        break;
    }
    EXPECT_EQ(EligibleGroups(), expected);
    if (listed) {
        EXPECT_EQ(TopNodes(), expected) << "the tree's order";
    }

    SetTestSelection(EntityNone, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
    mnuSelectAll_Click();
    EXPECT_EQ(Groups(), expected);
    SetTestSelection(EntityNone, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
    mnuSelectInvert_Click();
    EXPECT_EQ(Groups(), expected);
}

std::string WorldGroupsName(const ::testing::TestParamInfo<WorldGroups>& info) {
    static const char* const names[] = {"APluginsUnlistedGroup", "AHiddenGroup", "AGroupPutBackByUndo",
                                        "AnUnnamedGroupsSubGroups", "AGroupTakenOut"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(SelectAll, GroupsFromTheWorld,
                         ::testing::Values(WorldGroups::PluginsUnlisted, WorldGroups::Hidden,
                                           WorldGroups::PutBackByUndo, WorldGroups::UnnamedFathersGroups,
                                           WorldGroups::TakenOut),
                         WorldGroupsName);

TEST_F(SelectAllInvertTest, SelectAllPointsTakesTheGroupsOrderAndRecordsEveryTime) {
    EditQuads(gStr[6]);
    mnuSelectAll_Click();
    EXPECT_EQ(Listed(Sel().SelPtsArray(), Sel().NumOfSelPts()), points);
    EXPECT_EQ(Sel().NumOfSelPtsPols(), 2);
    const auto first = Newest();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ActionType, ActionCode::SelectPts);
    mnuSelectAll_Click();
    EXPECT_NE(Newest(), first);
    EXPECT_EQ(Newest()->ActionType, ActionCode::SelectPts);
    EXPECT_EQ(Sel().SelectedEntity(), edited);

    // A group without polygons: nothing selected, still recorded.
    SetTestSelection(Sel().SelectedEntityType(), QOR_group_create("empty"));
    const auto second = Newest();
    mnuSelectAll_Click();
    EXPECT_EQ(Sel().NumOfSelPts(), 0);
    EXPECT_NE(Newest(), second);
}

TEST_F(SelectAllInvertTest, InvertTwiceGivesTheFirstPointsInTheGroupsOrderEachRecordedOnce) {
    EditQuads(gStr[6]);
    Sel().SetSelectedPoints(std::vector<int32_t>{points[5], points[1]});
    mnuSelectInvert_Click();
    EXPECT_EQ(Listed(Sel().SelPtsArray(), Sel().NumOfSelPts()),
              (std::vector{points[0], points[2], points[3], points[4], points[6], points[7]}));
    mnuSelectInvert_Click();
    EXPECT_EQ(Listed(Sel().SelPtsArray(), Sel().NumOfSelPts()), (std::vector{points[1], points[5]}));

    // The entry takes the invert back: its old points are the six of the first invert.
    const ActionSelectPts& record = *Newest()->Record<ActionSelectPts>();
    EXPECT_EQ(record.OldSelPts().Count(), 6);
    EXPECT_EQ(record.NewSelPts().Count(), 2);
    UndoRedoStack()->Pop();
    EXPECT_EQ(Newest()->ActionType, ActionCode::SelectPts);
    UndoRedoStack()->Pop();
    EXPECT_FALSE(Newest());
    EXPECT_EQ(Sel().SelectedEntityType(), EntityGroup); // the object selection stays
}

TEST_F(SelectAllInvertTest, PolygonsAreSelectedAndInvertedWithTheirPanel) {
    EditQuads(gStr[10]);
    mnuSelectAll_Click();
    EXPECT_EQ(Listed(Sel().SelPolsArray(), Sel().NumOfSelPols()), pols);
    EXPECT_EQ(Newest()->ActionType, ActionCode::SelectPols);
    EXPECT_TRUE(host.Called("polygon panel"));
    mnuSelectInvert_Click();
    EXPECT_EQ(Sel().NumOfSelPols(), 0);
    EXPECT_EQ(Sel().NumOfSelPolsRelatedPts(), 0);
    mnuSelectInvert_Click();
    EXPECT_EQ(Listed(Sel().SelPolsArray(), Sel().NumOfSelPols()), pols);
    EXPECT_EQ(Newest()->ActionType, ActionCode::SelectPols);
}

TEST_F(SelectAllInvertTest, OnAnotherTabTheCommandsActOnObjectsEvenInThePointMode) {
    EditQuads(gStr[6]);
    mode.WorkspaceTab = 0;
    mnuSelectAll_Click();
    EXPECT_EQ(Sel().NumOfSelPts(), 0);
    EXPECT_EQ(Sel().SelectedEntityType(), EntityMultiple);
    EXPECT_EQ(Newest()->ActionType, ActionCode::SelectObj);
}

} // namespace
