/*
 * Checks which polygon edges a wireframe draw sends to projection and which pixels end up lit.
 * Each test places a camera, calls Draw on a group and reads the recorder, whose separate records
 * of edges and pixels tell a culled face from a failed projection.
 */
#include "engine/Qor.h"
#include "scene/Wireframe.h"
#include "support/CubeWorld.h"
#include "tests/scene/OverlayRecorder.h"

#include <gtest/gtest.h>

namespace {

void LookFrom(const Vector3D& eye) {
    const int32_t camera = QOR_camera_create("eye");
    QOR_camera_set_location1(camera, eye.data());
    QOR_camera_set_current(camera, 0);
}

class WireframeTest : public ::testing::Test {
protected:
    CubeWorld world; // 2 × 2 × 2 about the origin, faces facing out
    OverlayRecorder rec;
    Wireframe wire;
};

TEST_F(WireframeTest, DrawsOnlyTheFacesTowardsTheCamera) {
    LookFrom({0, 0, 10});
    wire.Draw(world.cube, 0);
    ASSERT_EQ(4u, rec.edges.size()) << "the top face alone, closing edge included";
    for (const auto& [a, b] : rec.edges) {
        EXPECT_EQ(1, a[2]);
        EXPECT_EQ(1, b[2]);
    }
    EXPECT_EQ(rec.edges.back().second, rec.edges.front().first);
    // The face's border shows 10 pixels from the centre (100, 100), which stays dark because only
    // edges are drawn.
    EXPECT_TRUE(rec.Lit(90, 100));
    EXPECT_TRUE(rec.Lit(100, 110));
    EXPECT_FALSE(rec.Lit(100, 100));
}

TEST_F(WireframeTest, CameraInsideSeesNothing) {
    LookFrom({0, 0, 0});
    wire.Draw(world.cube, 0);
    EXPECT_TRUE(rec.edges.empty());
    EXPECT_EQ(0, rec.LitCount());
}

TEST_F(WireframeTest, DisabledPolygonsAreNotDrawn) {
    LookFrom({0, 0, 10});
    QOR_polygon_disable(world.faces[0]);
    wire.Draw(world.cube, 0);
    EXPECT_TRUE(rec.edges.empty());
    EXPECT_EQ(0, rec.LitCount());
}

TEST_F(WireframeTest, SegmentsWithoutProjectionAreDropped) {
    LookFrom({0, 0, 10});
    rec.edgeAnswer = -1;
    wire.Draw(world.cube, 0);
    // All four edges still reach the projection; its failing answer is what keeps their pixels
    // dark.
    EXPECT_EQ(4u, rec.edges.size());
    EXPECT_EQ(0, rec.LitCount());
}

// One polygon of 8192 points gives 8192 segments: a full batch of 8191 along y = 0 and up to
// (8190, 5), then the closing segment back to the origin alone in a second batch.
TEST(Wireframe, MoreSegmentsThanABatchAreAllDrawn) {
    CubeWorld world;
    const int32_t group = QOR_group_create("long");
    const int32_t pol = QOR_polygon_create();
    QOR_polygon_set_group(pol, group);
    for (int k = 0; k < 8191; ++k) {
        const double rec[6] = {static_cast<double>(k), 0, 0, 0, 0, 0};
        QOR_polygon_add_point(pol, rec);
    }
    const double last[6] = {8190, 5, 0, 0, 0, 0};
    QOR_polygon_add_point(pol, last);
    PlaneEquation plane{};
    QOR_polygon_get_plane(pol, plane.data());
    // The eye is offset from (4000, 2, 0), a point in the polygon's plane, along the plane's own
    // normal, so the polygon faces it whichever way its points wind.
    LookFrom({4000 + 10 * plane[0], 2 + 10 * plane[1], 10 * plane[2]});

    OverlayRecorder rec(8200, 20, 1, 0, 10);
    Wireframe wire;
    wire.Draw(group, 0);
    EXPECT_EQ(8192u, rec.edges.size());
    EXPECT_TRUE(rec.Lit(4000, 10)) << "first batch";
    // Rows run from 10 towards 0 as y grows: y = 3 on the edge from (8190, 0) to (8190, 5) is row
    // 7, and the closing segment at x = 1638 has y = 1638 * 5 / 8190 = 1, row 9.
    EXPECT_TRUE(rec.Lit(8190, 7)) << "last segment of the first batch";
    EXPECT_TRUE(rec.Lit(1638, 9)) << "second batch: (1638, 1) on the closing segment";
}

} // namespace
