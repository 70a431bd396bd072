/*
 * Checks the table that pairs each camera with a marker group, against cameras and groups made in
 * the engine. The tests add cameras, move them through the table, then compare the marker's place
 * and x axis with what the engine reports for the camera. Entries are numbered from 1, and a
 * look-up by handle gives 0 when there is no entry. Removing an entry deletes the marker but
 * leaves the camera alive.
 */
#include "math/AppError.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "tests/scene/EngineReads.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr double kTol = 1e-9;

void ExpectNear(const Vector3D& expected, const Vector3D& actual, double tol = kTol) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(expected[k], actual[k], tol) << "component " << k;
}

// Returns 0 when nothing is thrown; only an AppError is turned into its number.
int32_t ErrorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.Number();
    }
    return 0;
}

// A fresh world with one camera at (10, 0, 0) looking along +y, and a new world's size.
class CameraGrpTest : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        // Set for every test because a marker's size depends on it and one test changes it to 0.
        Doc().WorldSize = 1000;
        cam = NewCamera("cam", {10, 0, 0}, {0, 1, 0});
    }
    void TearDown() override { QOR_engine_close(); }

    // Creates the camera in the engine only; it has no marker until a test adds it to the table.
    static int32_t NewCamera(const char* name, const Vector3D& at, const Vector3D& looking) {
        const int32_t c = QOR_camera_create(name);
        QOR_camera_set_location1(c, at.data());
        QOR_camera_set_direction1(c, looking.data());
        return c;
    }
    // The marker sits on its camera with its lens along the camera's view.
    void ExpectMarkerOnCamera(int32_t camera) const {
        const int32_t g = table.GetCamGrp(camera);
        // Stops before the comparisons when the camera has no entry, as handle 0 names no group to
        // read.
        ASSERT_NE(0, g);
        ExpectNear(CameraLocationOf(camera), GroupLocationOf(g));
        // The marker's lens points along its local x axis, so that axis must equal the camera's
        // direction.
        ExpectNear(CameraDirectionOf(camera), GroupXAxis(g));
    }

    CameraGrp table;
    int32_t cam = 0;
};

TEST_F(CameraGrpTest, AddPlacesAFatherlessMarkerOnTheCameraSizedToTheWorld) {
    table.Add(cam);
    ASSERT_EQ(1, table.TotalCamGrps());
    EXPECT_EQ(cam, table.GetCam_UsingIndex(1));
    const int32_t g = table.GetCamGrp_UsingIndex(1);
    EXPECT_EQ(g, table.GetCamGrp(cam));
    EXPECT_EQ(cam, table.GetCamHandle(g));
    EXPECT_EQ(0, QOR_group_get_father_group(g));
    EXPECT_EQ(0, QOR_group_is_disable(g));
    ExpectMarkerOnCamera(cam);
    Vector3D dims{};
    QOR_group_get_dimensions(g, dims.data());
    // The expected length is 246 · 100 / 320.4, about 76.78: it grows in proportion to the world's
    // size.
    EXPECT_NEAR(246 * 1000 * 0.1 / 320.4, dims[0], 1e-9);
}

TEST_F(CameraGrpTest, WorldOfSizeZeroStillGivesAMarkerOfSomeSize) {
    Doc().WorldSize = 0;
    table.Add(cam);
    Vector3D dims{};
    QOR_group_get_dimensions(table.GetCamGrp(cam), dims.data());
    // The length is 246 · 1e-7 and not 0, so the marker keeps a usable extent. The tolerance is
    // far tighter than kTol, which would be too coarse for a number this small.
    EXPECT_NEAR(246e-7, dims[0], 1e-15);
}

TEST_F(CameraGrpTest, MarkerFollowsItsCameraThroughEveryMove) {
    const int32_t other = NewCamera("other", {0, 5, 0}, {1, 0, 0});
    table.Add(other);
    // The moved camera is the second entry, so a method that always took the first would move the
    // wrong marker.
    table.Add(cam);
    struct Step {
        const char* name;
        std::function<void(CameraGrp&, int32_t)> act;
    };
    const Step steps[] = {
        {"SetLocation",
         [](CameraGrp& t, int32_t c) {
             t.SetLocation(c, {3, -4, 5});
         }},
        {"Move",
         [](CameraGrp& t, int32_t c) {
             t.Move(c, {1, 2, -3});
         }},
        {"SetDirection",
         [](CameraGrp& t, int32_t c) {
             t.SetDirection(c, {1, 1, 0.5});
         }},
        {"Rotate in place", [](CameraGrp& t, int32_t c) { t.Rotate(c, 30, 2, false, 0, 0, 0); }},
        {"Rotate about a pivot", [](CameraGrp& t, int32_t c) { t.Rotate(c, -50, 0, true, 1, 2, 3); }},
    };
    // The steps build on one another: each starts from where the last one left the camera, so any
    // drift between camera and marker would carry on.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act(table, cam);
        ExpectMarkerOnCamera(cam);
        ExpectMarkerOnCamera(other);
    }
    ExpectNear({0, 5, 0}, CameraLocationOf(other));
}

TEST_F(CameraGrpTest, RotateAboutAPivotCarriesCameraAndMarkerRoundIt) {
    table.Add(cam);
    // A quarter turn about z through the origin takes (10, 0, 0) to (0, 10, 0) and the view from
    // +y to -x.
    table.Rotate(cam, 90, 2, true, 0, 0, 0);
    ExpectNear({0, 10, 0}, CameraLocationOf(cam));
    ExpectNear({-1, 0, 0}, CameraDirectionOf(cam));
    ExpectMarkerOnCamera(cam);

    // Without the pivot flag only the view turns, from -x to -y. Had the pivot been used, the
    // camera would have gone on to (-10, 0, 0).
    table.Rotate(cam, 90, 2, false, 0, 0, 0);
    ExpectNear({0, 10, 0}, CameraLocationOf(cam));
    ExpectNear({0, -1, 0}, CameraDirectionOf(cam));
    ExpectMarkerOnCamera(cam);
}

TEST_F(CameraGrpTest, HideUnhideSwitchesOnlyTheMarker) {
    table.Add(cam);
    const int32_t g = table.GetCamGrp(cam);
    EXPECT_TRUE(table.HideUnhide(cam, 1));
    EXPECT_EQ(1, QOR_group_is_disable(g));
    EXPECT_TRUE(table.HideUnhide(cam, 0));
    EXPECT_EQ(0, QOR_group_is_disable(g));
    EXPECT_EQ(1, QOR_camera_is_camera(cam, nullptr));
}

TEST_F(CameraGrpTest, CameraWithoutEntryIsLeftAlone) {
    table.Add(cam);
    const int32_t stranger = NewCamera("stranger", {1, 2, 3}, {1, 0, 0});
    EXPECT_FALSE(table.HideUnhide(stranger, 1));
    EXPECT_FALSE(table.Remove(stranger));
    EXPECT_EQ(0, table.GetCamGrp(stranger));
    // A camera's handle is passed where a marker's is wanted, and it matches no marker.
    EXPECT_EQ(0, table.GetCamHandle(cam));
    // For a camera without an entry these calls do nothing and raise no error, so the camera
    // itself must not move either.
    table.SetLocation(stranger, {9, 9, 9});
    table.Move(stranger, {1, 1, 1});
    table.Rotate(stranger, 45, 2, true, 0, 0, 0);
    ExpectNear({1, 2, 3}, CameraLocationOf(stranger));
    EXPECT_EQ(1, table.TotalCamGrps());
}

TEST_F(CameraGrpTest, RemoveDeletesTheMarkerAndKeepsTheOrderOfTheRest) {
    const int32_t first = NewCamera("a", {0, 0, 0}, {1, 0, 0});
    const int32_t last = NewCamera("b", {0, 0, 1}, {1, 0, 0});
    table.Add(first);
    table.Add(cam);
    table.Add(last);
    // The marker's handle is taken before the removal, since afterwards the table can no longer
    // give it.
    const int32_t g = table.GetCamGrp(cam);
    EXPECT_TRUE(table.Remove(cam));
    EXPECT_EQ(0, QOR_group_is_group(g, nullptr));
    EXPECT_EQ(1, QOR_camera_is_camera(cam, nullptr));
    ASSERT_EQ(2, table.TotalCamGrps());
    EXPECT_EQ(first, table.GetCam_UsingIndex(1));
    // The later entry moves down from 3 to 2, so an index kept across a Remove may name another
    // camera.
    EXPECT_EQ(last, table.GetCam_UsingIndex(2));
    EXPECT_EQ(errSubscriptOutOfRange, ErrorNumberOf([&] { table.GetCam_UsingIndex(3); }));
}

TEST_F(CameraGrpTest, IndexesOutsideTheTableRaiseSubscriptError) {
    // Index 0 raises an error while the table has never held an entry, but answers 0 once one was
    // added and removed.
    EXPECT_EQ(errSubscriptOutOfRange, ErrorNumberOf([&] { table.GetCam_UsingIndex(0); }));
    table.Add(cam);
    EXPECT_TRUE(table.Remove(cam));
    EXPECT_EQ(0, table.TotalCamGrps());
    EXPECT_EQ(0, table.GetCam_UsingIndex(0));
    EXPECT_EQ(0, table.GetCamGrp_UsingIndex(0));
    EXPECT_EQ(errSubscriptOutOfRange, ErrorNumberOf([&] { table.GetCamGrp_UsingIndex(1); }));
    EXPECT_EQ(errSubscriptOutOfRange, ErrorNumberOf([&] { table.GetCamGrp_UsingIndex(-1); }));
}

TEST_F(CameraGrpTest, RemoveAllDeletesEveryMarkerButNoCamera) {
    const int32_t other = NewCamera("other", {0, 0, 0}, {1, 0, 0});
    table.Add(cam);
    table.Add(other);
    const int32_t g1 = table.GetCamGrp(cam), g2 = table.GetCamGrp(other);
    table.RemoveAll();
    EXPECT_EQ(0, table.TotalCamGrps());
    EXPECT_EQ(0, QOR_group_is_group(g1, nullptr));
    EXPECT_EQ(0, QOR_group_is_group(g2, nullptr));
    EXPECT_EQ(1, QOR_camera_is_camera(cam, nullptr));
    EXPECT_EQ(1, QOR_camera_is_camera(other, nullptr));
    // After a RemoveAll the table can be filled again, and numbering restarts at 1.
    table.Add(other);
    EXPECT_EQ(other, table.GetCam_UsingIndex(1));
}

} // namespace
