#include "RenderScene.h"
#include "kestrom/kestrom.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A 10 x 10 floor at z = 0 facing up (x 0..10, y -5..5) under a point light at (2, 0, 3) whose
// diffuse light fades linearly to nothing at 15 units.
class LightMap : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        group = QOR_group_create("room");
        floor = Quad({{0, 5, 0}, {10, 5, 0}, {10, -5, 0}, {0, -5, 0}});
        const double at[3] = {2, 0, 3};
        lamp = QOR_light_create("lamp", at);
        QOR_light_set_type_of_light(lamp, 2 | 16);
        QOR_light_set_diffuse(lamp, 1);
        QOR_light_set_ambient(lamp, 0);
        QOR_light_set_distance_reach(lamp, 15);
    }
    void TearDown() override { QOR_engine_close(); }

    int32_t Quad(const double (&corners)[4][3]) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        for (const auto& c : corners) {
            const double rec[6] = {c[0], c[1], c[2], 0, 0, 100};
            QOR_polygon_add_point(p, rec);
        }
        QOR_polygon_set_color_fill(p, 255, 255, 255);
        return p;
    }

    // The red channel of the light map texel over the floor point (x, y), found through the
    // texture coordinates the map gave the floor's corners.
    static int Texel(int32_t polygon, double x, double y) {
        double xyz[3][3], uv[3][2];
        int32_t pt = QOR_polygon_get_first_point(polygon);
        for (int k = 0; k < 3; ++k, pt = QOR_point_get_next_point(pt)) {
            QOR_point_get_xyz(pt, xyz[k]);
            QOR_point_get_bitmap_xy(pt, uv[k]);
        }
        // Barycentric weights of (x, y) in the first three corners carry their coordinates over.
        const double det = (xyz[1][0] - xyz[0][0]) * (xyz[2][1] - xyz[0][1]) -
                           (xyz[2][0] - xyz[0][0]) * (xyz[1][1] - xyz[0][1]);
        const double b1 =
            ((x - xyz[0][0]) * (xyz[2][1] - xyz[0][1]) - (xyz[2][0] - xyz[0][0]) * (y - xyz[0][1])) / det;
        const double b2 =
            ((xyz[1][0] - xyz[0][0]) * (y - xyz[0][1]) - (x - xyz[0][0]) * (xyz[1][1] - xyz[0][1])) / det;
        const double u = uv[0][0] + b1 * (uv[1][0] - uv[0][0]) + b2 * (uv[2][0] - uv[0][0]);
        const double v = uv[0][1] + b1 * (uv[1][1] - uv[0][1]) + b2 * (uv[2][1] - uv[0][1]);
        const int32_t map = QOR_polygon_get_second_bitmap(polygon);
        const int32_t w = QOR_bitmap_get_width(map), h = QOR_bitmap_get_height(map);
        const int32_t c = std::clamp(static_cast<int32_t>(u * w), 0, w - 1);
        const int32_t r = std::clamp(static_cast<int32_t>(v * h), 0, h - 1);
        const uint8_t* columns = QOR_bitmap_get_memory(map);
        uint8_t red = 0, green = 0, blue = 0;
        if (!columns || QOR_bitmap_index_to_rgb(map, columns[c * h + r], &red, &green, &blue) != 1)
            return -1;
        return red;
    }

    // A lid at height 1.5 over (2, 0), between the light and the floor.
    void AddLid() { Quad({{1, -1, 1.5}, {3, -1, 1.5}, {3, 1, 1.5}, {1, 1, 1.5}}); }

    int32_t group = 0, floor = 0, lamp = 0;
};

} // namespace

TEST_F(LightMap, FloorIsBrighterNearTheLightAndSizedBySamplingRate) {
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.5, 0, 1));
    const int32_t map = QOR_polygon_get_second_bitmap(floor);
    ASSERT_NE(0, map);
    EXPECT_EQ(20, QOR_bitmap_get_width(map)); // 10 units at 0.5 units per texel
    EXPECT_EQ(20, QOR_bitmap_get_height(map));
    const int near = Texel(floor, 2, 0), middle = Texel(floor, 6, 0), far = Texel(floor, 9.8, 4.8);
    EXPECT_GT(near, 200);
    EXPECT_GT(near, middle + 20);
    EXPECT_GT(middle, far + 20);
    // The size follows the limits, and computing again reuses the map.
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 8, 1, 0.5, 0, 2));
    EXPECT_EQ(map, QOR_polygon_get_second_bitmap(floor));
    EXPECT_EQ(8, QOR_bitmap_get_width(map));
    EXPECT_EQ(0, QOR_bitmap_get_next(QOR_bitmap_get_first_bitmap()));
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 64, 3, 100, 0, 1));
    EXPECT_EQ(3, QOR_bitmap_get_width(map));
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 64, 1, 0, 0, 1));
    EXPECT_EQ(64, QOR_bitmap_get_width(map));
}

TEST_F(LightMap, RefusesBadHandlesAndParametersAndChangesNothing) {
    EXPECT_EQ(0, QOR_polygon_create_lightmap(group, 256, 1, 4, 1, 2));
    EXPECT_EQ(0, QOR_polygon_create_lightmap(floor, 0, 1, 4, 1, 2));
    EXPECT_EQ(0, QOR_polygon_create_lightmap(floor, 256, 1, -1, 1, 2));
    EXPECT_EQ(0, QOR_polygon_create_lightmap(floor, 256, 1, 4, 1, 3));
    EXPECT_EQ(0, QOR_polygon_get_second_bitmap(floor));
    EXPECT_EQ(0, QOR_bitmap_get_first_bitmap());
}

TEST_F(LightMap, WithRayTracingAPolygonBetweenLightAndFloorShadowsIt) {
    AddLid();
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.5, 0, 1));
    EXPECT_GT(Texel(floor, 2, 0), 200);
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.5, 1, 1));
    EXPECT_LT(Texel(floor, 2, 0), 10);   // right under the lid
    EXPECT_GT(Texel(floor, 6.5, 0), 60); // beyond its shadow (x 0..4)
    // A hidden group casts no shadow.
    QOR_group_disable(QOR_group_create("empty"), 1);
    const int32_t lidGroup = QOR_group_create("lid");
    QOR_polygon_set_group(QOR_polygon_get_next(floor), lidGroup);
    QOR_group_disable(lidGroup, 1);
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.5, 1, 1));
    EXPECT_GT(Texel(floor, 2, 0), 200);
}

TEST_F(LightMap, SavedAndLoadedWorldKeepsTheMap) {
    AddLid();
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 1, 1, 2));
    const int dark = Texel(floor, 2, 0), bright = Texel(floor, 6.5, 0);
    ASSERT_LT(dark + 50, bright);
    QTemporaryDir dir;
    const QString path = dir.filePath("lit.wld");
    ASSERT_EQ(1, QOR_engine_save(path.toLocal8Bit().constData(), group, 4611));
    const std::string bitmaps = dir.filePath("bitmaps").toStdString();
    ASSERT_EQ(1, QOR_engine_load_world(path.toLocal8Bit().constData(), "", bitmaps.c_str(), 4));
    const int32_t loaded = QOR_group_get_first_polygon(QOR_group_get_using_name("room"));
    ASSERT_NE(0, QOR_polygon_get_second_bitmap(loaded));
    EXPECT_EQ(10, QOR_bitmap_get_width(QOR_polygon_get_second_bitmap(loaded)));
    EXPECT_EQ(dark, Texel(loaded, 2, 0));
    EXPECT_EQ(bright, Texel(loaded, 6.5, 0));
}

// The renderer multiplies a polygon by its light map: a wall facing the camera, lit straight on
// by a directional light, shows the baked shadow of a square that is hidden afterwards.
class LightMapRender : public RenderScene {};

TEST_F(LightMapRender, TheWallIsDarkWhereItsMapIsDark) {
    const int32_t g = QOR_group_create("scene");
    const int32_t wall = Square(g, 10, 0, 0, 4, 255, 255, 255);
    const int32_t blocker = Square(g, 8, 0, 0, 1, 255, 255, 255);
    const double at[3] = {-5, 0, 0}, along[3] = {1, 0, 0};
    const int32_t sun = QOR_light_create("sun", at);
    QOR_light_set_type_of_light(sun, 1 | 16);
    QOR_light_set_direction(sun, along);
    QOR_light_set_diffuse(sun, 1);
    QOR_light_set_ambient(sun, 0);
    ASSERT_EQ(1, QOR_polygon_create_lightmap(wall, 256, 1, 0.25, 1, 1));
    QOR_polygon_disable(blocker);
    Render();
    const uint32_t shadowed = Pixel(32, 24), lit = Pixel(32 + 8, 24);
    EXPECT_LT(shadowed & 0xFF, 20u);
    EXPECT_GT(lit & 0xFF, 200u);
    // Without the map the same pixel is lit.
    QOR_polygon_set_second_bitmap(wall, 0);
    EXPECT_GT(RenderedPixel(32, 24) & 0xFF, 200u);
}
