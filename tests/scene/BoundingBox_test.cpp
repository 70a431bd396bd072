#include "engine/Qor.h"
#include "scene/BoundingBox.h"
#include "support/CubeWorld.h"
#include "tests/scene/OverlayRecorder.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(const Vector3D& expected, const Vector3D& actual) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(expected[k], actual[k], 1e-9) << "component " << k;
}

// A box group 2 × 4 × 6 centred on (10, 0, 0): the cube stretched along its own axes.
class BoundingBoxTest : public ::testing::Test {
protected:
    void SetUp() override { QOR_group_scale(world.cube, 0, 1, 2, 3); }
    CubeWorld world{10, 0, 0, 2};
};

TEST_F(BoundingBoxTest, CornersFollowTheCornerTableAboutTheCapturedLocation) {
    OverlayRecorder rec;
    BoundingBox box;
    box.Initialize(world.cube);
    box.Draw(0);
    ASSERT_EQ(12u, rec.edges.size());
    ExpectNear({11, 2, 3}, rec.edges[0].first);   // edge 0-1 starts at corner 0
    ExpectNear({11, -2, 3}, rec.edges[0].second); // corner 1
    ExpectNear({9, -2, -3}, rec.edges[7].second); // edge 2-6 ends at corner 6
    ExpectNear({11, -2, -3}, rec.edges[9].first); // edge 5-1 starts at corner 5
}

TEST_F(BoundingBoxTest, DrawKeepsTheCapturedPlaceButFollowsTheGroupsTurn) {
    OverlayRecorder rec;
    BoundingBox box;
    box.Initialize(world.cube);
    const double step[3] = {5, 0, 0};
    QOR_group_move(world.cube, step, 0);
    box.Draw(0);
    ExpectNear({11, 2, 3}, rec.edges[0].first); // not initialised again: the old place
    rec.edges.clear();

    QOR_group_rotate(world.cube, 90, 0, 2);
    box.Draw(0);
    // Local corner (1, 2, 3) turned a quarter about z is (-2, 1, 3), about the captured (10, 0, 0).
    ExpectNear({8, 1, 3}, rec.edges[0].first);
}

TEST(BoundingBox, DrawsTheBoxOutlineIntoThePicture) {
    CubeWorld world; // 2 × 2 × 2 about the origin: pixels 90 to 110 seen from above
    OverlayRecorder rec;
    BoundingBox box;
    box.Initialize(world.cube);
    box.Draw(0);
    EXPECT_TRUE(rec.Lit(90, 100));
    EXPECT_TRUE(rec.Lit(110, 100));
    EXPECT_TRUE(rec.Lit(100, 90));
    EXPECT_TRUE(rec.Lit(100, 110));
    EXPECT_FALSE(rec.Lit(100, 100));
    EXPECT_FALSE(rec.Lit(89, 100));
}

TEST(BoundingBox, OutsideAPaintDrawsNothing) {
    CubeWorld world;
    OverlayRecorder rec;
    OverlayDC = nullptr;
    BoundingBox box;
    box.Initialize(world.cube);
    box.Draw(0);
    EXPECT_TRUE(rec.edges.empty());
}

} // namespace
