/*
 * Checks scaling of whatever is selected by three factors, one for each axis. The edit mode passed
 * in decides whether selected points, the points of selected polygons, selected track points or
 * the whole selected entity are scaled; the fixture keeps one mode for each of these. What to
 * scale, and the centre to scale about, come from the shared selection, so each test sets that up
 * before the call. Expected places follow centre + factor × (place − centre). Selection, markers
 * and welded table outlive a test, which is why TearDown clears them.
 */
#include "app/LocaleResources.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/ScaleSelected.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"
#include "support/CubeWorld.h"
#include "support/SelectionSetup.h"
#include "tests/scene/EngineReads.h"
#include "tests/scene/SelectionFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace {

void ExpectNear(const Vector3D& expected, const Vector3D& actual, double tol = 1e-9) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(expected[k], actual[k], tol) << "component " << k;
}

Vector3D Xyz(int32_t point) {
    Vector3D p{};
    QOR_point_get_xyz(point, p.data());
    return p;
}

Vector3D Dimensions(int32_t group) {
    Vector3D d{};
    QOR_group_get_dimensions(group, d.data());
    return d;
}

// Keyed by point handle, so that a copy taken before scaling can be compared point by point with
// the places afterwards.
std::map<int32_t, Vector3D> AllPoints(int32_t group) {
    std::map<int32_t, Vector3D> out;
    for (const int32_t pol : GroupPolygons(group))
        for (int32_t pt = QOR_polygon_get_first_point(pol); pt != 0; pt = QOR_point_get_next_point(pt))
            out[pt] = Xyz(pt);
    return out;
}

// The cube world of 2 × 2 × 2 about the origin, the built-in texts, an empty selection.
class ScaleSelectedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The language has to be set before the modes below are filled, since they take their
        // texts from gStr.
        SetAppLCID(409);
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        // The point and polygon modes differ only in their third field, so nothing but that text
        // can tell them apart.
        pointMode = {1, gStr[4], gStr[6], {}};
        polygonMode = {1, gStr[4], gStr[10], {}};
        trackPointMode = {2, {}, {}, gStr[6]};
    }
    void TearDown() override {
        SetTestSelection(EntityNone, 0);
        Sel().ClearSelectedParts(Selection::PartNotice::Quiet);
        Sel().SetSelectedTrackPoints({});
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        Doc().CameraMarkers.reset();
        Doc().LightMarkers.reset();
        ReleaseWeldedPts();
    }

    // The points of a corner position: every face's point lying there.
    std::vector<int32_t> PointsAt(const Vector3D& at) const {
        std::vector<int32_t> out;
        // Coordinates of ±1 are exact, so plain equality finds them. Three faces meet at a corner,
        // which gives three points for each corner of the cube.
        for (const auto& [pt, p] : AllPoints(world.cube))
            if (p == at)
                out.push_back(pt);
        return out;
    }

    CubeWorld world;
    WorkspaceEditMode pointMode, polygonMode, trackPointMode, noMode;
};

TEST_F(ScaleSelectedTest, PointModeScalesTheSelectedPointsAboutTheirAverageEvenWithAGroupSelected) {
    // Takes one of the three points at the corner; the other two must stay behind, as nothing is
    // welded in this test.
    const int32_t a = PointsAt({-1, -1, 1})[0];
    const int32_t b = PointsAt({1, 1, 1})[0];
    // Kind and handle are set one after the other, each call passing on the other value as it
    // stands. A group is selected on purpose, to show that point mode goes before it.
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), world.cube);
    Sel().SetSelectedPoints(std::vector<int32_t>{a, b});
    ASSERT_EQ((Vector3D{0, 0, 1}), Sel().SelPtsAvgCenter());
    const auto before = AllPoints(world.cube);

    // The centre is (0, 0, 1), so doubling x takes -1 to -2 and 1 to 2, while the factors of 1
    // leave y and z alone.
    ScaleSelected({2, 1, 1}, pointMode);

    ExpectNear({-2, -1, 1}, Xyz(a));
    ExpectNear({2, 1, 1}, Xyz(b));
    for (const auto& [pt, p] : before) {
        if (pt != a && pt != b) {
            EXPECT_EQ(p, Xyz(pt)) << "the group is not scaled as a whole";
        }
    }
}

TEST_F(ScaleSelectedTest, ASinglePointOnItsOwnAverageStays) {
    const int32_t a = PointsAt({1, 1, 1})[0];
    Sel().SetSelectedPoints(std::vector<int32_t>{a});
    // The average of a single point is the point itself, so its offset is 0 and stays 0 under any
    // factor.
    ScaleSelected({3, 3, 3}, pointMode);
    EXPECT_EQ((Vector3D{1, 1, 1}), Xyz(a));
}

TEST_F(ScaleSelectedTest, PolygonModeMovesEveryPointOfAWeldedPositionTogether) {
    // Only the top face is selected; the side faces' points at the same corners are reached
    // through this table, so it must exist before the scaling.
    BuildGroupWeldedPoints(world.cube);
    Sel().SetSelectedPolygons(std::vector<int32_t>{world.faces[0]});
    ASSERT_EQ((Vector3D{0, 0, 1}), Sel().SelPolsAvgCenter());

    ScaleSelected({2, 2, 1}, polygonMode);

    for (const auto& [pt, p] : AllPoints(world.cube)) {
        // The z factor is 1, so the top corners can still be told by z = 1 after the scaling.
        if (p[2] == 1) {
            EXPECT_EQ(2, std::abs(p[0])) << "top corners, the side faces' points included";
            EXPECT_EQ(2, std::abs(p[1]));
        } else {
            EXPECT_EQ(1, std::abs(p[0])) << "bottom corners stay";
        }
    }
    // The three points that were at (1, 1, 1) have all arrived at the same new place.
    EXPECT_EQ(3u, PointsAt({2, 2, 1}).size());
}

TEST_F(ScaleSelectedTest, AGroupScalesAboutItsOwnLocation) {
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), world.cube);
    ScaleSelected({2, 1, 0.5}, noMode);
    ExpectNear({4, 2, 1}, Dimensions(world.cube));
    ExpectNear({0, 0, 0}, GroupLocationOf(world.cube));
}

TEST_F(ScaleSelectedTest, AMultipleSelectionScalesAsOneBodyAboutItsCentre) {
    Doc().WorldSize = 1000;
    Doc().CameraMarkers = std::make_unique<CameraGrp>();
    Doc().LightMarkers = std::make_unique<LightGrp>();
    const int32_t left = SquareGroupAt(0);
    const int32_t right = SquareGroupAt(10);
    const int32_t camera = QOR_camera_create("cam");
    const double camAt[3] = {5, 4, 0};
    QOR_camera_set_location1(camera, camAt);
    Doc().CameraMarkers->Add(camera);
    const Vector3D lightAt{5, 0, 3};
    const int32_t light = QOR_light_create("light", lightAt.data());
    Doc().LightMarkers->Add(light, 0);
    const double trackPts[6] = {0, 0, 0, 1, 1, 1};
    const int32_t track = QOR_track_create("track", 0, trackPts, 2);
    for (const int32_t g : {left, right})
        EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(g); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(camera); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(light); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddTrackHandles(track); });
    SetTestSelection(EntityMultiple, Sel().SelectedEntity());
    // The centre is given outright, so the expected numbers rest on (5, 0, 0) and not on an
    // average of the members.
    Sel().PlaceSelObjsAvgCenter({5, 0, 0});

    ScaleSelected({2, 2, 2}, noMode);

    // In x, 5 + 2 × (0 − 5) = -5 and 5 + 2 × (10 − 5) = 15. The squares grow from 2 to 4 wide, the
    // camera's y goes from 4 to 8 and the light's z from 3 to 6.
    ExpectNear({-5, 0, 0}, GroupLocationOf(left));
    ExpectNear({15, 0, 0}, GroupLocationOf(right));
    ExpectNear({4, 4, 0}, Dimensions(left));
    Vector3D cam{};
    QOR_camera_get_location1(camera, cam.data());
    ExpectNear({5, 8, 0}, cam);
    ExpectNear(cam, GroupLocationOf(Doc().CameraMarkers->GetCamGrp(camera))); // the marker follows
    Vector3D li{};
    QOR_light_get_location(light, li.data());
    ExpectNear({5, 0, 6}, li);
    Vector3D tp{};
    // Track points count from 0, so this is the second one; had it been scaled, it would be at
    // (-3, 2, 2).
    QOR_track_get_point(track, 1, tp.data());
    EXPECT_EQ((Vector3D{1, 1, 1}), tp) << "tracks in the set stay";
}

TEST_F(ScaleSelectedTest, NothingChangesWithoutAScalableSelection) {
    const int32_t camera = QOR_camera_create("cam");
    const double camAt[3] = {5, 4, 0};
    QOR_camera_set_location1(camera, camAt);
    const auto before = AllPoints(world.cube);
    for (const int32_t kind : {EntityNone, EntityCamera, EntityLight, EntityBackground}) {
        SetTestSelection(kind, Sel().SelectedEntity());
        // Kinds other than the camera get the cube's handle, so if one of them were scaled as a
        // group, the cube's points would show it.
        SetTestSelection(Sel().SelectedEntityType(), kind == EntityCamera ? camera : world.cube);
        ScaleSelected({2, 2, 2}, noMode);
    }
    EXPECT_EQ(before, AllPoints(world.cube));
    Vector3D cam{};
    QOR_camera_get_location1(camera, cam.data());
    EXPECT_EQ((Vector3D{5, 4, 0}), cam);
}

TEST_F(ScaleSelectedTest, ATrackScalesWholeOrByItsSelectedPoints) {
    const double pts[6] = {0, 0, 0, 2, 0, 0};
    const int32_t track = QOR_track_create("track", 0, pts, 2);
    SetTestSelection(EntityTrack, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), track);
    Sel().SetSelectedTrackPoints({});
    // With no track point selected, this mode does not fall back to scaling the whole track.
    ScaleSelected({3, 3, 3}, trackPointMode);
    Vector3D p{};
    QOR_track_get_point(track, 1, p.data());
    EXPECT_EQ((Vector3D{2, 0, 0}), p) << "no points selected: nothing moves";

    // About x = 1 with a factor of 3, the end at 2 goes to 1 + 3 × 1 = 4 and the start at 0 goes
    // to 1 − 3 × 1 = -2.
    Sel().SetTrackCenter({1, 0, 0});
    ScaleSelected({3, 3, 3}, noMode);
    QOR_track_get_point(track, 1, p.data());
    ExpectNear({4, 0, 0}, p);
    QOR_track_get_point(track, 0, p.data());
    ExpectNear({-2, 0, 0}, p);
}

} // namespace
