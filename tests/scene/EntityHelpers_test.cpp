/*
 * Checks the helpers that answer questions about an entity from its handle and kind: name,
 * location, bounding box, visibility, presence in the world and selection. The fixture builds a
 * small world whose numbers can be worked out by hand, and the tests compare the helpers' answers
 * with those numbers or with values read straight from the engine. The document's markers and the
 * selection are shared state outside the fixture, so they are set before each test and cleared
 * after it.
 */
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "support/CubeWorld.h"
#include "support/SelectionSetup.h"
#include "tests/scene/EngineReads.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The cube world centred at (5, -3, 2) with edge 2, a camera, a light and a track beside it,
// the marker tables and an empty selection.
class EntityHelpersTest : public ::testing::Test {
protected:
    // Runs after the fixture's members are built, so the cube world already exists when the
    // camera, light and track are created.
    void SetUp() override {
        Doc().WorldSize = 1000;
        Doc().CameraMarkers = std::make_unique<CameraGrp>();
        Doc().LightMarkers = std::make_unique<LightGrp>();
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        // The selection is a kind and a handle set by one call. Each of these two calls changes
        // one half and passes the other back as it stands, which leaves kind none with handle 0.
        SetTestSelection(EntityNone, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        camera = QOR_camera_create("cam");
        const double camAt[3] = {20, 0, 0};
        QOR_camera_set_location1(camera, camAt);
        const double lightAt[3] = {0, 30, 0};
        light = QOR_light_create("lamp", lightAt);
        // Two points of three coordinates each, (0, 0, 0) and (2, 4, 6). Their middle (1, 2, 3)
        // and their extents are what the location and box tests expect of the track.
        const double points[6] = {0, 0, 0, 2, 4, 6};
        track = QOR_track_create("path", 0, points, 2);
    }
    // Clears the selection and the set first, so that no handle of this test's world is still
    // selected when the next test starts, then drops the marker tables.
    void TearDown() override {
        SetTestSelection(EntityNone, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        Doc().CameraMarkers.reset();
        Doc().LightMarkers.reset();
    }

    // Being a member, the world outlives TearDown and is destroyed only with the fixture. Centre
    // (5, -3, 2) and edge 2 put its faces at x 4 and 6, y -4 and -2, z 1 and 3.
    CubeWorld world{5, -3, 2, 2};
    int32_t camera = 0, light = 0, track = 0;
};

TEST_F(EntityHelpersTest, NamesComeBackCutAtTheirEnd) {
    EXPECT_EQ(QStringLiteral("cube"), GetEntityName(world.cube));
    EXPECT_EQ(QStringLiteral("lamp"), GetEntityName(light));
    EXPECT_EQ(QStringLiteral("path"), GetEntityName(track));
    // A name of the full 255 characters comes back whole; a longer one is cut there.
    const std::string longest(255, 'n');
    QOR_group_set_name(world.parent, longest.c_str());
    EXPECT_EQ(QString::fromStdString(longest), GetEntityName(world.parent));
    QOR_group_set_name(world.parent, (longest + "tail").c_str());
    EXPECT_EQ(QString::fromStdString(longest), GetEntityName(world.parent));
    // No entity has this handle; the expected answer is an empty name. QString's comparison treats
    // null and empty strings as equal, so either would pass.
    EXPECT_EQ(QString(), GetEntityName(987654));
}

TEST_F(EntityHelpersTest, LocationByKind) {
    // The average centre is placed by hand at a point no entity occupies, so the row for the
    // multiple kind can pass only if the stored centre is used and the cube's handle is ignored.
    Sel().PlaceSelObjsAvgCenter({7, 7, 7});
    struct Case {
        int32_t kind;
        int32_t handle;
        Vector3D expected;
    };
    // A start value that no entity has as its location. Kinds without a location must leave the
    // output argument alone, and this makes any write to it visible.
    const Vector3D untouched{-1, -2, -3};
    const Case cases[] = {
        {EntityGroup, world.cube, {5, -3, 2}},
        {EntityCamera, camera, {20, 0, 0}},
        {EntityTrack, track, {1, 2, 3}},
        {EntityLight, light, {0, 30, 0}},
        {EntityBackground, 0, untouched},
        {EntityNone, world.cube, untouched},
        {EntityPolygon, world.faces[0], untouched},
        {EntityMultiple, world.cube, {7, 7, 7}},
    };
    for (const Case& c : cases) {
        Vector3D location = untouched;
        GetEntityLocation(c.handle, c.kind, location);
        EXPECT_EQ(c.expected, location) << "kind " << c.kind;
    }
}

TEST_F(EntityHelpersTest, BoxOfAGroupATrackAndOtherKinds) {
    // Extents are the three minima followed by the three maxima: 5 - 1, -3 - 1, 2 - 1, then 5 + 1,
    // -3 + 1, 2 + 1.
    const BoxExtents cube{4, -4, 1, 6, -2, 3};
    BoxExtents box{};
    GetEntityBBox(EntityGroup, world.cube, box, Sel().SelObjects());
    EXPECT_EQ(cube, box);
    GetEntityBBox(EntityTrack, track, box, Sel().SelObjects());
    EXPECT_EQ((BoxExtents{0, 0, 0, 2, 4, 6}), box);
    // A camera or a light is boxed by the whole world, not by its marker.
    for (int32_t kind : {EntityCamera, EntityLight, EntityNone}) {
        // Emptied on each pass, or the cube's box from the pass before would satisfy the check
        // even if nothing were written.
        box = {};
        GetEntityBBox(kind, camera, box, Sel().SelObjects());
        EXPECT_EQ(cube, box) << "kind " << kind;
    }
}

TEST_F(EntityHelpersTest, BoxOfAWorldWithoutPolygonsIsLeftAsGiven) {
    // With the engine closed there are no polygons left to measure, so the six different start
    // values must all survive.
    QOR_engine_close();
    BoxExtents box{1, 2, 3, 4, 5, 6};
    GetEntityBBox(EntityCamera, 0, box, Sel().SelObjects());
    EXPECT_EQ((BoxExtents{1, 2, 3, 4, 5, 6}), box);
}

TEST_F(EntityHelpersTest, BoxOfAMultipleSelectionMergesGroupsAndMarkersButNotTracks) {
    BoxExtents box{};
    GetEntityBBox(EntityMultiple, 0, box, Sel().SelObjects());
    // The merge starts from an inverted box, minima at 1e31 and maxima at -1e31, so that the first
    // member merged replaces every value. With an empty set it comes back still inverted, and a
    // caller can tell this by a minimum greater than its maximum.
    EXPECT_EQ((BoxExtents{1e31, 1e31, 1e31, -1e31, -1e31, -1e31}), box);

    Doc().CameraMarkers->Add(camera);
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(camera); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddTrackHandles(track); });
    BoxExtents marker{};
    // The marker's box is read from the engine instead of being written out as numbers, so the
    // test does not depend on the marker's shape or size.
    QOR_group_get_bounding_box(Doc().CameraMarkers->GetCamGrp(camera), marker.data());
    GetEntityBBox(EntityMultiple, 0, box, Sel().SelObjects());
    // The track is in the set as well, yet the box must equal the camera marker's alone.
    EXPECT_EQ(marker, box);

    Doc().LightMarkers->Add(light, 0);
    EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(light); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(world.cube); });
    BoxExtents lamp{};
    QOR_group_get_bounding_box(Doc().LightMarkers->GetLightGrp(light), lamp.data());
    GetEntityBBox(EntityMultiple, 0, box, Sel().SelObjects());
    const BoxExtents cube{4, -4, 1, 6, -2, 3};
    // Index k holds a minimum and k + 3 the maximum on the same axis. Each must be the extreme
    // over the cube and both markers.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(std::min({cube[k], marker[k], lamp[k]}), box[k]) << "minimum " << k;
        EXPECT_EQ(std::max({cube[k + 3], marker[k + 3], lamp[k + 3]}), box[k + 3]) << "maximum " << k;
    }
}

TEST_F(EntityHelpersTest, MultipleSelectionSkipsAMemberWithoutAMarker) {
    // Group 0 would stand for the whole world.
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(camera); });
    // The camera is in the set but was never added to the marker table. Were its missing marker
    // looked up as group 0, the cube's extents, 4 to 6 in x, would show up here instead of the
    // inverted box.
    BoxExtents box{};
    GetEntityBBox(EntityMultiple, 0, box, Sel().SelObjects());
    EXPECT_EQ((BoxExtents{1e31, 1e31, 1e31, -1e31, -1e31, -1e31}), box);
}

TEST_F(EntityHelpersTest, GroupSizeAndThirdDimension) {
    // Factors 1, 2 and 3 on an edge of 2 give sizes 2, 4 and 6. They differ per axis, so a mix-up
    // of axes would show.
    QOR_group_scale(world.cube, 0, 1, 2, 3);
    Vector3D size{};
    GetGroupBBoxSize(world.cube, size);
    EXPECT_EQ((Vector3D{2, 4, 6}), size);
    EXPECT_DOUBLE_EQ(6, GetGroupDimZ(world.cube));
}

TEST_F(EntityHelpersTest, GroupIsVisibleOnlyWithEveryFatherEnabled) {
    // Makes a chain of three, top over parent over cube, so that the disabled group is two levels
    // above the one asked about.
    const int32_t top = QOR_group_create("top");
    QOR_group_set_father_group(world.parent, top);
    EXPECT_TRUE(IsGroupAndFathersEnabled(world.cube));
    EXPECT_TRUE(IsGroupAndFathersEnabled(top));
    QOR_group_disable(top, 1);
    EXPECT_FALSE(IsGroupAndFathersEnabled(world.cube));
    QOR_group_disable(top, 0);
    QOR_group_disable(world.cube, 1);
    EXPECT_FALSE(IsGroupAndFathersEnabled(world.cube));
    // Disabling works downwards only: the cube is off, but its father still counts as enabled.
    EXPECT_TRUE(IsGroupAndFathersEnabled(world.parent));
}

TEST_F(EntityHelpersTest, SubGroupWalkVisitsEveryGroupInsideInOrder) {
    const int32_t inner = QOR_group_create("inner");
    QOR_group_set_father_group(inner, world.cube);
    const int32_t hidden = QOR_group_create("hidden");
    QOR_group_set_father_group(hidden, world.parent);
    QOR_group_disable(hidden, 1);
    const int32_t outside = QOR_group_create("outside");

    std::vector<int32_t> seen;
    // The walk passes the same top group at every step and ends at 0. The group nested in the cube
    // comes before the hidden one, which is a direct child of the top, and being disabled does not
    // leave a group out.
    for (int32_t g = GetFirstSubGroup(world.parent); g != 0; g = GetNextSubGroup(world.parent, g))
        seen.push_back(g);
    EXPECT_EQ((std::vector<int32_t>{world.cube, inner, hidden}), seen);
    // A group that does not lie under the given top has no successor, so the walk ends instead of
    // straying into other groups.
    EXPECT_EQ(0, GetNextSubGroup(world.parent, outside));
    EXPECT_EQ(0, GetFirstSubGroup(outside));
    EXPECT_EQ(inner, GetFirstSubGroup(world.cube));
}

// Whether the world holds an entity, by its kind: a group below the root group, hidden or not; a
// camera, light, track or background while it has its save flag. The root group, a group
// without a father, a handle of another kind and kinds without a place in the world are not.
TEST_F(EntityHelpersTest, PresenceInTheWorldGoesByKind) {
    // The root group belongs to the shared document, so it is kept here and put back at the end.
    // The EXPECT checks do not stop the test when they fail, so the last line is still reached.
    const int32_t root = Doc().RootGroup;
    Doc().RootGroup = world.parent;
    QOR_group_disable(world.cube, 1);
    const int32_t loose = QOR_group_create("loose");
    const int32_t background = QOR_background_create("sky", 0);
    const int32_t viewCamera = QOR_camera_create("view");
    QOR_camera_set_save_flag(viewCamera, 0);
    struct Case {
        const char* what;
        int32_t kind, handle;
        bool in;
    };
    const Case cases[] = {
        {"a hidden group below the root", EntityGroup, world.cube, true},
        {"the root group", EntityGroup, world.parent, false},
        {"a group without a father", EntityGroup, loose, false},
        {"a camera as a group", EntityGroup, camera, false},
        {"a camera", EntityCamera, camera, true},
        {"a camera left out of the saved world", EntityCamera, viewCamera, false},
        {"a light", EntityLight, light, true},
        {"a group as a light", EntityLight, world.cube, false},
        {"a track", EntityTrack, track, true},
        {"a camera as a track", EntityTrack, camera, false},
        {"a background", EntityBackground, background, true},
        {"a track as a background", EntityBackground, track, false},
        {"a polygon", EntityPolygon, world.faces[0], false},
        {"several", EntityMultiple, world.cube, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.in, IsInWorld(c.kind, c.handle)) << c.what;
    // The same light, track and background counted as present above; only their save flags change,
    // so the flag alone must turn the answer.
    QOR_light_set_save_flag(light, 0);
    QOR_track_set_save_flag(track, 0);
    QOR_background_set_save_flag(background, 0);
    EXPECT_FALSE(IsInWorld(EntityLight, light));
    EXPECT_FALSE(IsInWorld(EntityTrack, track));
    EXPECT_FALSE(IsInWorld(EntityBackground, background));
    QOR_group_set_father_group(world.cube, 0);
    EXPECT_FALSE(IsInWorld(EntityGroup, world.cube));
    Doc().RootGroup = root;
}

TEST_F(EntityHelpersTest, SelectionTestsLookAtTheKindFirst) {
    SetTestSelection(EntityCamera, Sel().SelectedEntity());
    // The selected handle is now the cube's while the kind says camera, so a test that compared
    // handles alone would wrongly report the group as selected.
    SetTestSelection(Sel().SelectedEntityType(), world.cube);
    EXPECT_FALSE(IsGroupSelected(world.cube));
    SetTestSelection(Sel().SelectedEntityType(), camera);
    EXPECT_TRUE(IsCameraSelected(camera));
    EXPECT_FALSE(IsLightSelected(camera));

    SetTestSelection(EntityMultiple, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
    const int32_t other = QOR_group_create("other");
    // The cube is added behind two other groups, so finding it takes a search of the whole list
    // and not just a look at its first entry.
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(world.parent); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(other); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(world.cube); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(light); });
    EXPECT_TRUE(IsGroupSelected(world.cube));
    EXPECT_TRUE(IsLightSelected(light));
    EXPECT_FALSE(IsCameraSelected(camera));
    EXPECT_FALSE(IsGroupSelected(QOR_group_create("unselected")));

    // The set still holds the cube from the steps above, and the single handle is the cube's too.
    // With the kind at track neither may count.
    SetTestSelection(EntityTrack, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), world.cube);
    EXPECT_FALSE(IsGroupSelected(world.cube));
}

} // namespace
