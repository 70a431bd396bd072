#include "LightMapScene.h"
#include "RenderScene.h"
#include "ShadowReference.h"
#include "kestrom/kestrom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace lightmaps;

namespace {

// A floor at z = 0 facing up (x 0..10, y -5..5) under a point light at (2, 0, 3) whose diffuse
// light fades linearly to nothing at 15 units.
class LightMap : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        group = QOR_group_create("room");
        floor = Polygon(group, {{0, 5, 0}, {10, 5, 0}, {10, -5, 0}, {0, -5, 0}});
        const double at[3] = {2, 0, 3};
        lamp = QOR_light_create("lamp", at);
        QOR_light_set_type_of_light(lamp, 2 | 16);
        QOR_light_set_diffuse(lamp, 1);
        QOR_light_set_ambient(lamp, 0);
        QOR_light_set_distance_reach(lamp, 15);
    }
    void TearDown() override { QOR_engine_close(); }

    // The red channel of the floor's light map over the floor point (x, y).
    int Texel(int32_t polygon, double x, double y) const {
        return TexelAt(polygon, QOR_polygon_get_second_bitmap(polygon), x, y, 0);
    }

    // A lid at height 1.5 over (2, 0), between the light and the floor.
    int32_t AddLid() { return Polygon(group, {{1, -1, 1.5}, {3, -1, 1.5}, {3, 1, 1.5}, {1, 1, 1.5}}); }

    static int BitmapCount() {
        int n = 0;
        for (int32_t b = QOR_bitmap_get_first_bitmap(); b != 0; b = QOR_bitmap_get_next(b))
            ++n;
        return n;
    }

    int32_t group = 0, floor = 0, lamp = 0;
};

} // namespace

TEST_F(LightMap, FloorIsBrighterNearTheLight) {
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.5, 0, 2));
    ASSERT_NE(0, QOR_polygon_get_second_bitmap(floor));
    const int near = Texel(floor, 2, 0), middle = Texel(floor, 6, 0), far = Texel(floor, 9.8, 4.8);
    EXPECT_GT(near, 190);
    EXPECT_GT(near, middle + 20);
    EXPECT_GT(middle, far + 20);
}

// A bright lamp fills most of the floor with full light, which a map holds at most, and a blue
// one tints a far corner: the fall-off and the tint are kept in the map's palette, not averaged
// away.
TEST_F(LightMap, AMapMostlyAtFullLightKeepsItsFallOff) {
    QOR_light_set_diffuse(lamp, 4);
    const double corner[3] = {10, 5, 2};
    const int32_t blue = QOR_light_create("blue", corner);
    const uint8_t rgb[3] = {40, 80, 255};
    QOR_light_set_color(blue, rgb);
    QOR_light_set_type_of_light(blue, 2 | 16);
    QOR_light_set_diffuse(blue, 1);
    QOR_light_set_ambient(blue, 0);
    QOR_light_set_distance_reach(blue, 6);
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.05, 0, 2));
    const int32_t map = QOR_polygon_get_second_bitmap(floor);
    const std::vector<uint32_t> texels = Colours(map);
    ASSERT_FALSE(texels.empty());
    const auto full = std::count_if(texels.begin(), texels.end(), [](uint32_t c) {
        return (c >> 16) >= 248 && ((c >> 8) & 0xFF) >= 248 && (c & 0xFF) >= 248;
    });
    EXPECT_GT(full * 2, static_cast<std::ptrdiff_t>(texels.size()));
    EXPECT_GT(std::set<uint32_t>(texels.begin(), texels.end()).size(), 100u);
    EXPECT_GE(Texel(floor, 2, 0), 250);
    EXPECT_LT(Texel(floor, 9.9, 4.9), 200);
    EXPECT_TRUE(std::any_of(texels.begin(), texels.end(),
                            [](uint32_t c) { return (c & 0xFF) > (c >> 16) + 60; })); // the blue lamp's tint
}

// Each side is the extent over the sampling rate, within the minimum and maximum sizes, whatever
// the minimum asks: never an empty or inverted map.
TEST_F(LightMap, MapSizesFollowExtentsAndLimits) {
    struct Case {
        double width, height; // extent of a rectangle in the floor's plane
        int32_t maxSize, minSize;
        double rate;
        int32_t wide, high;
    };
    const Case cases[] = {
        {10, 10, 256, 1, 0.5, 20, 20}, {10, 2.5, 256, 1, 0.5, 20, 5},
        {10, 10, 8, 1, 0.5, 8, 8},     {10, 10, 64, 3, 100, 3, 3},
        {10, 10, 64, 1, 0, 64, 64},    {10, 10, 64, 0, 100, 1, 1},
        {10, 10, 64, -5, 100, 1, 1},   {10, 10, 64, 1000, 100, 64, 64},
        {10, 10, 64, 40, 0.5, 40, 40}, {10, 0.001, 100000, 1, 0.001, 4096, 1},
        {1e-9, 1e-9, 256, 1, 4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " max " << c.maxSize << " min "
                                        << c.minSize << " rate " << c.rate);
        const int32_t p =
            Polygon(group, {{0, c.height, 1}, {c.width, c.height, 1}, {c.width, 0, 1}, {0, 0, 1}});
        ASSERT_EQ(1, QOR_polygon_create_lightmap(p, c.maxSize, c.minSize, c.rate, 0, 2));
        const int32_t map = QOR_polygon_get_second_bitmap(p);
        EXPECT_EQ(c.wide, QOR_bitmap_get_width(map));
        EXPECT_EQ(c.high, QOR_bitmap_get_height(map));
        QOR_polygon_delete(p);
    }
}

TEST_F(LightMap, BadArgumentsAndDegeneratePolygonsGetNoMap) {
    EXPECT_EQ(0, QOR_polygon_create_lightmap(group, 256, 1, 4, 1, 2));
    EXPECT_EQ(0, QOR_polygon_create_lightmap(floor, 0, 1, 4, 1, 2));
    EXPECT_EQ(0, QOR_polygon_create_lightmap(floor, 256, 1, -1, 1, 2));
    EXPECT_EQ(0, QOR_polygon_create_lightmap(floor, 256, 1, INFINITY, 1, 2));
    EXPECT_EQ(0, QOR_polygon_create_lightmap(floor, 256, 1, NAN, 1, 2));
    EXPECT_EQ(0, QOR_polygon_create_lightmap(floor, 256, 1, 4, 1, 3));
    EXPECT_EQ(0, QOR_group_create_lightmap(floor, 256, 1, 4, 1, 2));
    EXPECT_EQ(0, QOR_entity_create_lightmap(lamp, 256, 1, 4, 1, 2));

    const int32_t shapes = QOR_group_create("shapes");
    const std::vector<std::vector<Corner>> degenerate = {
        {},
        {{0, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},            // in a line
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, // one point four times
    };
    for (const auto& corners : degenerate) {
        SCOPED_TRACE(corners.size());
        const int32_t p = Polygon(shapes, corners);
        EXPECT_EQ(0, QOR_polygon_create_lightmap(p, 256, 1, 0.5, 1, 2));
        EXPECT_EQ(0, QOR_polygon_create_lightmap(p, 256, 1, 0.5, 1, 1));
        EXPECT_EQ(0, QOR_polygon_get_second_bitmap(p));
        EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(p));
    }
    EXPECT_EQ(0, QOR_group_create_lightmap(shapes, 256, 1, 0.5, 1, 2));
    EXPECT_EQ(0, QOR_polygon_get_second_bitmap(floor));
    EXPECT_EQ(0, QOR_bitmap_get_first_bitmap());
    // Beside a polygon that can take one, only that polygon is counted.
    Polygon(shapes, {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    EXPECT_EQ(1, QOR_group_create_lightmap(shapes, 256, 1, 0.5, 1, 2));
    EXPECT_EQ(1, BitmapCount());
}

// Whatever keeps a polygon from taking a map is named, and a polygon takes one exactly when
// nothing is: a tiled texture (coordinates beyond 0..1) among the rest.
TEST_F(LightMap, TheObstacleNamesWhyAPolygonGetsNoMap) {
    QTemporaryDir dir;
    QImage picture(4, 4, QImage::Format_Indexed8);
    picture.setColorTable({0xFF808080, 0xFFC0C0C0});
    picture.fill(1);
    const QString file = dir.filePath("tiles.bmp");
    ASSERT_TRUE(picture.save(file, "BMP"));
    const int32_t tiles = QOR_bitmap_load(file.toLocal8Bit().constData(), -1);
    ASSERT_NE(0, tiles);
    const int32_t flicker = QOR_animation_create("flicker");
    QOR_animation_add_bitmap(flicker, 1, tiles, 0);
    // A square at height 1 with the texture coordinates given at its corners.
    const auto textured = [&](const std::array<std::array<double, 2>, 4>& uv, bool animated) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        const Corner corners[4] = {{0, 4, 1}, {4, 4, 1}, {4, 0, 1}, {0, 0, 1}};
        for (int k = 0; k < 4; ++k) {
            const double rec[6] = {corners[k][0], corners[k][1], corners[k][2], uv[k][0], uv[k][1], 100};
            QOR_polygon_add_point(p, rec);
        }
        if (animated)
            QOR_polygon_set_animation(p, flicker);
        else
            QOR_polygon_set_bitmap_fill(p, tiles);
        return p;
    };
    const std::array<std::array<double, 2>, 4> once = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    const std::array<std::array<double, 2>, 4> fourTimes = {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}};
    const std::array<std::array<double, 2>, 4> twisted = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    struct Case {
        const char* name;
        int32_t polygon;
        int32_t number; // light map number
        int32_t obstacle;
    };
    const Case cases[] = {
        {"a colour fill", floor, 2, 0},
        {"a texture laid once", textured(once, false), 2, 0},
        {"a texture laid once, the map as the fill", textured(once, false), 1, 0},
        {"a tiled texture", textured(fourTimes, false), 2, 2},
        {"a tiled texture, the map as the fill", textured(fourTimes, false), 1, 2},
        {"a texture twisted over the polygon", textured(twisted, false), 2, 3},
        {"an animation", textured(once, true), 2, 0},
        {"an animation cannot make way for the map", textured(once, true), 1, 4},
        {"three points in a line", Polygon(group, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), 2, 1},
        {"not a polygon", group, 2, -1},
        {"no such light map number", floor, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.obstacle, QOR_polygon_get_lightmap_obstacle(c.polygon, c.number));
        if (c.obstacle >= 0) {
            EXPECT_EQ(c.obstacle == 0 ? 1 : 0, QOR_polygon_create_lightmap(c.polygon, 16, 1, 1, 0, c.number));
        }
    }
}

// The light at a floor point (x, 0) from a lamp 3 above the origin: the cosine at the floor is
// 3 / distance, and the decay follows the type bits and the reach.
TEST_F(LightMap, DecayAndReach) {
    QOR_polygon_delete(floor);
    floor = Polygon(group, {{-10, 1, 0}, {10, 1, 0}, {10, -1, 0}, {-10, -1, 0}});
    const double at[3] = {0, 0, 3}, down[3] = {0, 0, -1};
    QOR_light_set_location(lamp, at);
    QOR_light_set_direction(lamp, down);
    QOR_light_set_ambient(lamp, 0.4);
    struct Case {
        const char* what;
        int32_t type;
        double reach, x, light;
    };
    const Case cases[] = {
        {"linear, distance 5 of 10", 2 | 16, 10, 4, 0.6 * 0.5},
        {"linear, distance 3 of 10", 2 | 16, 10, 0, 1.0 * 0.7},
        {"square, distance 5 of 10", 4 | 16, 10, 4, 0.6 * 0.25},
        {"linear, at the reach", 2 | 16, 5, 4, 0},
        {"linear, beyond the reach", 2 | 16, 4, 4, 0},
        {"no decay bit", 16, 10, 4, 0.6},
        {"reach 0 never decays", 2 | 16, 0, 4, 0.6},
        {"directional: no decay, straight down", 1 | 2 | 16, 1, 4, 1},
        {"ambient does not decay", 2 | 8, 10, 4, 0.4},
        {"ambient and diffuse", 2 | 8 | 16, 10, 4, 0.4 + 0.3},
        {"no component bit gives all", 2, 10, 4, 0.4 + 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QOR_light_set_type_of_light(lamp, c.type);
        QOR_light_set_distance_reach(lamp, c.reach);
        ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 1024, 1, 0.05, 0, 2));
        EXPECT_NEAR(std::min(1.0, c.light) * 255, Texel(floor, c.x, 0), 3);
    }
}

TEST_F(LightMap, WithRayTracingAPolygonBetweenLightAndFloorShadowsIt) {
    const int32_t lid = AddLid();
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.5, 0, 2));
    EXPECT_GT(Texel(floor, 2, 0), 190);

    // Without the call's ray tracing, a light whose own ray tracing is on still casts its
    // shadow, and only it: two like lamps at one place, each giving half the light.
    const double at[3] = {2, 0, 3};
    const int32_t twin = QOR_light_create("twin", at);
    for (const int32_t l : {lamp, twin}) {
        QOR_light_set_type_of_light(l, 2 | 16);
        QOR_light_set_diffuse(l, 0.5);
        QOR_light_set_ambient(l, 0);
        QOR_light_set_distance_reach(l, 15);
    }
    QOR_light_set_ray_tracing(twin, 1);
    for (const auto& bake : std::vector<std::function<int32_t()>>{
             [&] { return QOR_polygon_create_lightmap(floor, 256, 1, 0.5, 0, 2); },
             [&] { return QOR_group_create_lightmap(group, 256, 1, 0.5, 0, 2) - 1; }}) {
        ASSERT_EQ(1, bake());
        // 3 away of a reach of 15: each lamp gives 0.8 x 0.5; the twin's is shadowed.
        EXPECT_NEAR(0.8 * 0.5 * 255, Texel(floor, 2, 0), 12);
    }
    QOR_light_delete(twin);
    QOR_light_set_diffuse(lamp, 1);

    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.5, 1, 2));
    EXPECT_LT(Texel(floor, 2, 0), 10);   // right under the lid
    EXPECT_GT(Texel(floor, 6.5, 0), 60); // beyond its shadow (x 0..4)
    // A hidden group casts no shadow, nor does a disabled polygon.
    QOR_group_disable(QOR_group_create("empty"), 1);
    const int32_t lidGroup = QOR_group_create("lid");
    QOR_polygon_set_group(lid, lidGroup);
    QOR_group_disable(lidGroup, 1);
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.5, 1, 2));
    EXPECT_GT(Texel(floor, 2, 0), 190);
    QOR_group_disable(lidGroup, 0);
    QOR_polygon_disable(lid);
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.5, 1, 2));
    EXPECT_GT(Texel(floor, 2, 0), 190);
}

// A lid of 80,000 small triangles (a tree cut into parts, walked by the shadow rays their own
// way) shadows the floor with no gap, and still does once the lid is moved (its boxes refitted).
TEST_F(LightMap, ALidOfManyTrianglesShadowsWithoutGaps) {
    const int32_t lid = QOR_group_create("lid");
    constexpr int kSide = 200;
    const double x0 = 0.9731, y0 = -1.0343, cell = 2.0686 / kSide;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            const double x = x0 + i * cell, y = y0 + j * cell;
            Polygon(lid, {{x, y, 1.5}, {x + cell, y, 1.5}, {x + cell, y + cell, 1.5}});
            Polygon(lid, {{x, y, 1.5}, {x + cell, y + cell, 1.5}, {x, y + cell, 1.5}});
        }
    // The light at (2, 0, 3) casts the lid's shadow onto x 0..4, y -2..2 of the floor.
    auto expectShadowWhole = [&](const std::string& after) {
        ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.1, 1, 2));
        const int32_t map = QOR_polygon_get_second_bitmap(floor);
        int lit = 0;
        for (double x = 0.5; x < 3.55; x += 0.125)
            for (double y = -1.5; y < 1.55; y += 0.125)
                if (TexelAt(floor, map, x, y, 0) > 10 && ++lit <= 3)
                    ADD_FAILURE() << "after " << after << ": light under the lid at " << x << ", " << y;
        EXPECT_GT(Texel(floor, 7, 0), 60) << after; // beyond the shadow
    };
    expectShadowWhole("building");
    const double step[3] = {0.0137, -0.011, 0};
    QOR_group_move(lid, step, 0);
    expectShadowWhole("moving");
}

// A sphere of 16,128 triangles (128 around, 64 bands) under an omni light outside it, mapped at
// 200 texels a radius; `dent` moves each point along the radius by up to that share of the
// radius, as the small dents of a scan (the same points at every run). A triangle that sees the
// light well above its plane can only be shadowed by the rest of the sphere, which no dent of a
// few degrees raises between it and the light: with ray tracing none of its texels may come out
// darker than without. Only texels whose centres lie outside their triangle (a map spans the
// triangle's bounding rectangle) could be: beyond an edge where the surface folds up they lie
// under the neighbour. The same for quads (the dents leave them not quite flat) and under a
// directional light from the same side. The few texels a dented ball may still lose (275 of
// 276,745 with triangles, 249 of 138,370 with quads) are real shadows, all within four bands of
// the north pole: there the polygons are a quarter to three quarters of a unit wide, so the dents
// make the cap a saw whose teeth, at up to 40 degrees, shade each other. None may lose any
// elsewhere.
TEST_F(LightMap, TheMeshesOwnDentsCastNoShadowOnTexelsThatSeeTheLight) {
    constexpr int kAround = 128, kBands = 64;
    constexpr double kRadius = 100;
    struct Case {
        double dent;
        double mostDarker; // share of the texels
        bool quads, directional;
    };
    for (const Case c : {Case{0, 0, false, false}, Case{0.002, 0.001, false, false},
                         Case{0.002, 0.002, true, false}, Case{0.002, 0.001, false, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.dent << (c.quads ? " quads" : "") << (c.directional ? " directional" : ""));
        QOR_engine_close();
        const int32_t group = QOR_group_create("sphere");
        std::mt19937 random(142);
        auto scale = [&] { return 1 + c.dent * (2.0 * random() / std::mt19937::max() - 1); };
        // The points ring by ring from the north pole to the south pole.
        std::vector<Corner> points;
        points.push_back({0, 0, kRadius * scale()});
        for (int band = 1; band < kBands; ++band) {
            const double polar = M_PI * band / kBands;
            for (int k = 0; k < kAround; ++k) {
                const double azimuth = 2 * M_PI * k / kAround, r = kRadius * scale();
                points.push_back({r * std::sin(polar) * std::cos(azimuth),
                                  r * std::sin(polar) * std::sin(azimuth), r * std::cos(polar)});
            }
        }
        points.push_back({0, 0, -kRadius * scale()});
        const int south = static_cast<int>(points.size()) - 1;
        auto ring = [](int band, int k) { return 1 + (band - 1) * kAround + (k % kAround); };
        // Each polygon's points run clockwise seen from outside, so that it faces out.
        std::vector<std::vector<int>> faces;
        std::vector<int> bandOf; // the band of each face, from 0 at the north pole
        for (int k = 0; k < kAround; ++k) {
            faces.push_back({0, ring(1, k + 1), ring(1, k)});
            bandOf.push_back(0);
            for (int band = 1; band + 1 < kBands; ++band) {
                if (c.quads) {
                    faces.push_back(
                        {ring(band, k), ring(band, k + 1), ring(band + 1, k + 1), ring(band + 1, k)});
                    bandOf.push_back(band);
                    continue;
                }
                faces.push_back({ring(band, k), ring(band, k + 1), ring(band + 1, k + 1)});
                faces.push_back({ring(band, k), ring(band + 1, k + 1), ring(band + 1, k)});
                bandOf.insert(bandOf.end(), {band, band});
            }
            faces.push_back({ring(kBands - 1, k), ring(kBands - 1, k + 1), south});
            bandOf.push_back(kBands - 1);
        }
        ASSERT_EQ(c.quads ? 8192u : 16128u, faces.size());
        const Corner light = {300, 300, 300};
        std::vector<int32_t> polygons, seeing;
        std::vector<bool> inCap; // of the seeing ones: within four bands of a pole
        for (const auto& t : faces) {
            std::vector<Corner> corners;
            for (const int i : t)
                corners.push_back(points[i]);
            polygons.push_back(Polygon(group, corners));
            // The light's height over the plane of the first three points, seen from their centre.
            const Corner &a = points[t[0]], &b = points[t[1]], &d = points[t[2]];
            const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                         e2[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
            // Clockwise from outside: e2 x e1 looks out.
            const double n[3] = {e2[1] * e1[2] - e2[2] * e1[1], e2[2] * e1[0] - e2[0] * e1[2],
                                 e2[0] * e1[1] - e2[1] * e1[0]};
            double to[3], dot = 0, nn = 0, tt = 0;
            for (int i = 0; i < 3; ++i) {
                to[i] = light[i] - (a[i] + b[i] + d[i]) / 3;
                dot += n[i] * to[i];
                nn += n[i] * n[i];
                tt += to[i] * to[i];
            }
            if (dot >= std::sin(20 * M_PI / 180) * std::sqrt(nn * tt)) {
                seeing.push_back(polygons.back());
                const int band = bandOf[polygons.size() - 1];
                inCap.push_back(band < 4 || band >= kBands - 4);
            }
        }
        const int32_t lamp = QOR_light_create("lamp", light.data());
        QOR_light_set_type_of_light(lamp, (c.directional ? 1 : 0) | 8 | 16);
        const double down[3] = {-1, -1, -1}; // from where the omni light stands
        QOR_light_set_direction(lamp, down);
        QOR_light_set_ambient(lamp, 0.1);
        QOR_light_set_diffuse(lamp, 0.8);
        const double rate = kRadius / 200;
        ASSERT_EQ(static_cast<int32_t>(polygons.size()),
                  QOR_group_create_lightmap(group, 256, 1, rate, 1, 2));
        std::vector<std::vector<uint32_t>> traced;
        for (const int32_t p : seeing)
            traced.push_back(Colours(QOR_polygon_get_second_bitmap(p)));
        ASSERT_EQ(static_cast<int32_t>(polygons.size()),
                  QOR_group_create_lightmap(group, 256, 1, rate, 0, 2));
        size_t texels = 0, darker = 0, darkerOutsideCaps = 0, bright = 0;
        for (size_t i = 0; i < seeing.size(); ++i) {
            const std::vector<uint32_t> plain = Colours(QOR_polygon_get_second_bitmap(seeing[i]));
            ASSERT_EQ(plain.size(), traced[i].size());
            texels += plain.size();
            for (size_t k = 0; k < plain.size(); ++k) {
                const size_t dark = (traced[i][k] >> 16) < (plain[k] >> 16) ? 1 : 0;
                darker += dark;
                darkerOutsideCaps += inCap[i] ? 0 : dark;
                bright += (plain[k] >> 16) > 100 ? 1 : 0;
            }
        }
        EXPECT_EQ(0u, darkerOutsideCaps);
        ASSERT_GT(seeing.size(), c.quads ? 2000u : 4000u);
        EXPECT_GT(bright * 2, texels); // lit from the front
        EXPECT_LE(static_cast<double>(darker), c.mostDarker * static_cast<double>(texels))
            << darker << " of " << texels << " texels darker with ray tracing";
    }
}

// A floor of one quad whose far corner is raised: its fan's first triangle rises towards that
// corner, the second stays flat. A wall 1.5 high stands on the flat half and a crate 3 high on
// the raised one; their feet go a little into the ground. Texel points on a plane through the
// floor's first point would lie half the raise below the flat half, and rays lifted by how far
// the points stand off that plane would pass over the wall's foot, or the whole wall.
TEST_F(LightMap, ObjectsKeepTheirShadowsOnAFloorWithARaisedCorner) {
    for (const bool directional : {false, true})
        for (const double raise : {0.0, 0.5, 1.0, 2.0, 4.0}) {
            SCOPED_TRACE(testing::Message() << "raised by " << raise << (directional ? ", directional" : ""));
            QOR_engine_close();
            ShadowReference scene;
            const int32_t yard = QOR_group_create("yard");
            const int32_t ground = scene.Add(yard, {{0, 100, 0}, {100, 100, raise}, {100, 0, 0}, {0, 0, 0}});
            // The ground's height at (x, y): the raised triangle holds x + y >= 100.
            auto height = [&](double x, double y) { return raise * std::max(0.0, x + y - 100) / 100; };
            scene.AddBox(yard, {20, 30, -0.05}, {50, 31, 1.5});
            scene.AddBox(yard, {60, 60, height(60, 60) - 0.05}, {66, 66, height(66, 66) + 3});
            scene.SetLight(ShadowReference::LightFrom(25, {50, 50, 0}, 150, directional));
            ASSERT_EQ(13, QOR_group_create_lightmap(yard, 512, 1, 0.2, 1, 2));
            const ShadowReference::Count c = scene.Compare(ground);
            EXPECT_GT(c.checked, 120000u);
            EXPECT_GT(c.shadowed, 2000u);
            EXPECT_EQ(0u, c.litInShadow) << "of " << c.shadowed << " texels in shadow";
            EXPECT_EQ(0u, c.darkInLight) << "of " << c.checked - c.shadowed << " texels in the light";
        }
}

// A small quad with a corner raised by 0.5 and a box 0.5 high on it: rays lifted by half the
// raise would leave the box no shadow at all.
TEST_F(LightMap, ASmallBoxKeepsItsShadowOnAQuadWithARaisedCorner) {
    QOR_engine_close();
    ShadowReference scene;
    const int32_t yard = QOR_group_create("yard");
    const int32_t ground = scene.Add(yard, {{0, 10, 0}, {10, 10, 0.5}, {10, 0, 0}, {0, 0, 0}});
    scene.AddBox(yard, {2, 3, -0.02}, {3, 4, 0.5});
    scene.SetLight(ShadowReference::LightFrom(25, {5, 5, 0}, 30, false));
    ASSERT_EQ(7, QOR_group_create_lightmap(yard, 512, 1, 0.05, 1, 2));
    const ShadowReference::Count c = scene.Compare(ground);
    EXPECT_GT(c.shadowed, 300u);
    EXPECT_EQ(0u, c.litInShadow) << "of " << c.shadowed << " texels in shadow";
    EXPECT_EQ(0u, c.darkInLight) << "of " << c.checked - c.shadowed << " texels in the light";
}

// Gently rolling ground of 20 x 20 cells, its points alternately 0.12 above and below the hills
// (every quad twisted: its points stand up to 0.24 off the plane through its first one), with
// 36 crates 2 high under a light at 30 degrees; once made of quads, once of the same triangles.
TEST_F(LightMap, CratesKeepTheirShadowsOnRollingGroundOfQuads) {
    constexpr int kCells = 20;
    constexpr double kCell = 5;
    auto height = [](int i, int j) {
        return 1.2 * std::sin(0.35 * i) * std::cos(0.3 * j) + ((i + j) % 2 == 0 ? 0.12 : -0.12);
    };
    for (const bool triangles : {false, true}) {
        SCOPED_TRACE(triangles ? "triangles" : "quads");
        QOR_engine_close();
        ShadowReference scene;
        const int32_t land = QOR_group_create("land");
        std::vector<int32_t> ground;
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j) {
                const double x0 = i * kCell, x1 = x0 + kCell, y0 = j * kCell, y1 = y0 + kCell;
                const Corner a = {x0, y1, height(i, j + 1)}, b = {x1, y1, height(i + 1, j + 1)},
                             c = {x1, y0, height(i + 1, j)}, d = {x0, y0, height(i, j)};
                if (triangles) {
                    ground.push_back(scene.Add(land, {a, b, c}));
                    ground.push_back(scene.Add(land, {a, c, d}));
                } else {
                    ground.push_back(scene.Add(land, {a, b, c, d}));
                }
            }
        for (int i = 2; i < kCells; i += 3)
            for (int j = 2; j < kCells; j += 3) {
                const double low =
                    std::min({height(i, j), height(i + 1, j), height(i, j + 1), height(i + 1, j + 1)});
                const double high =
                    std::max({height(i, j), height(i + 1, j), height(i, j + 1), height(i + 1, j + 1)});
                scene.AddBox(land, {i * kCell + 1.5, j * kCell + 1.5, low - 0.1},
                             {i * kCell + 3.5, j * kCell + 3.5, high + 2});
            }
        scene.SetLight(ShadowReference::LightFrom(30, {50, 50, 0}, 300, false));
        ASSERT_EQ(static_cast<int32_t>(ground.size()) + 36 * 6,
                  QOR_group_create_lightmap(land, 512, 1, 0.2, 1, 2));
        ShadowReference::Count sum;
        for (const int32_t p : ground) {
            const ShadowReference::Count c = scene.Compare(p);
            sum.checked += c.checked;
            sum.shadowed += c.shadowed;
            sum.litInShadow += c.litInShadow;
            sum.darkInLight += c.darkInLight;
        }
        EXPECT_GT(sum.checked, 100000u);
        EXPECT_GT(sum.shadowed, 5000u);
        EXPECT_EQ(0u, sum.litInShadow) << "of " << sum.shadowed << " texels in shadow";
        EXPECT_EQ(0u, sum.darkInLight) << "of " << sum.checked - sum.shadowed << " texels in the light";
    }
}

// A light however far away lights the floor as its direction says, with or without shadow
// rays: the square of a distance beyond about 1e154 overflows a double.
TEST_F(LightMap, ALightFarAwayStillLights) {
    QOR_light_set_type_of_light(lamp, 16);
    QOR_light_set_distance_reach(lamp, 0);
    for (const double far : {1e3, 1e150, 1e155, 1e200, 1e300, 1.7e308})
        for (const int32_t rays : {0, 1}) {
            SCOPED_TRACE(testing::Message() << far << (rays ? " with rays" : ""));
            const double above[3] = {2, 0, far}; // straight above: the cosine is 1
            QOR_light_set_location(lamp, above);
            ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 64, 1, 0.5, rays, 2));
            EXPECT_GE(Texel(floor, 2, 0), 253);
            EXPECT_GE(Texel(floor, 9, 4), 253);
            // A lid between still shadows it.
            const int32_t lid = AddLid();
            ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 64, 1, 0.5, rays, 2));
            EXPECT_EQ(rays ? 0 : 255, Texel(floor, 2, 0));
            QOR_polygon_delete(lid);
        }
}

// A triangle and the same triangle with 49 more points on each edge (its outline looked up
// through a grid of its edges, where the plain one is searched edge by edge) make the same
// map: the same points on the surface and, for the texels beyond the outline on either side,
// the same nearest points of it, from which their shadow rays leave. Slats whose shadows cross
// both slanting edges make those points matter: a ray from another point of an edge sees
// another pattern of slats.
TEST_F(LightMap, APolygonOfManyPointsMapsAsTheSameShapeOfFew) {
    QOR_polygon_delete(floor);
    // From a along the base: the map's first axis runs along it, and the slanting edges cross
    // the map, with texels beyond them on the left and on the right.
    const Corner a = {8, 0, 0}, b = {0, 0, 0}, c = {4, 6, 0};
    auto along = [](const Corner& from, const Corner& to, double k) {
        return Corner{from[0] + (to[0] - from[0]) * k, from[1] + (to[1] - from[1]) * k, 0.0};
    };
    const int32_t few = Polygon(group, {a, b, c});
    std::vector<Corner> many;
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
        for (int k = 0; k < 50; ++k)
            many.push_back(along(from, to, k / 50.0));
    const int32_t manyPoints = Polygon(group, many);
    for (int i = 0; i < 12; ++i) {
        const double y = 1 + 0.3 * i;
        Polygon(group, {{-1, y, 2}, {-1, y + 0.15, 2}, {9, y + 0.15, 2}, {9, y, 2}});
    }
    const double at[3] = {4, 2, 8};
    QOR_light_set_location(lamp, at);
    QOR_light_set_distance_reach(lamp, 0);
    for (const int32_t p : {few, manyPoints})
        ASSERT_EQ(1, QOR_polygon_create_lightmap(p, 256, 1, 0.05, 1, 2));
    const std::vector<uint32_t> plain = Colours(QOR_polygon_get_second_bitmap(few));
    const std::vector<uint32_t> gridded = Colours(QOR_polygon_get_second_bitmap(manyPoints));
    ASSERT_EQ(plain.size(), gridded.size());
    ASSERT_GT(plain.size(), 10000u);
    size_t differ = 0, dark = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        differ += std::abs(static_cast<int>(plain[i] >> 16) - static_cast<int>(gridded[i] >> 16)) > 1 ? 1 : 0;
        dark += (plain[i] >> 16) < 20 ? 1 : 0;
    }
    EXPECT_EQ(0u, differ);
    EXPECT_GT(dark, 1000u); // the slats' shadows
}

// The polygon's ambient and diffuse take scale its baked light; the specular take is kept.
TEST_F(LightMap, SurfaceTakeScalesTheBake) {
    EXPECT_EQ(100, QOR_polygon_get_ambient(floor));
    EXPECT_EQ(100, QOR_polygon_get_diffuse(floor));
    EXPECT_EQ(100, QOR_polygon_get_specular(floor));
    QOR_light_set_type_of_light(lamp, 8 | 16);
    QOR_light_set_ambient(lamp, 0.5);
    QOR_light_set_diffuse(lamp, 0.4);
    const double above[3] = {5, 0, 1000}; // far above: the cosine is 1 over the whole floor
    QOR_light_set_location(lamp, above);
    struct Case {
        int32_t ambient, diffuse;
        double light;
    };
    for (const Case& c : {Case{100, 100, 0.9}, Case{50, 100, 0.65}, Case{100, 0, 0.5}, Case{-20, 200, 0.8}}) {
        SCOPED_TRACE(testing::Message() << c.ambient << " " << c.diffuse);
        QOR_group_set_ambient(group, c.ambient);
        QOR_group_set_diffuse(group, c.diffuse);
        EXPECT_EQ(std::max(0, c.ambient), QOR_polygon_get_ambient(floor));
        ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 16, 1, 1, 0, 2));
        EXPECT_NEAR(c.light * 255, Texel(floor, 5, 0), 2);
    }
    QOR_polygon_set_specular(floor, 30);
    QOR_group_set_specular_shining(group, 12);
    EXPECT_EQ(30, QOR_polygon_get_specular(floor));
    EXPECT_EQ(12, QOR_polygon_get_specular_shining(floor));
    EXPECT_EQ(0, QOR_polygon_get_ambient(lamp));
}

// The group and entity calls bake on all threads and must make the very maps the polygon call
// makes, one polygon at a time; a big map is lit row by row, small ones side by side.
TEST_F(LightMap, GroupAndEntityBakesMatchPolygonBakesTexelForTexel) {
    AddLid();
    const int32_t inner = QOR_group_create("inner");
    QOR_group_set_father_group(inner, group);
    Box(inner, 6, -1, 0, 1.5, 200, 50, 50);
    const int32_t wall = Polygon(inner, {{0, 5, 0}, {0, 5, 4}, {10, 5, 4}, {10, 5, 0}}, 90, 180, 40);
    const double second[3] = {8, 3, 5};
    const int32_t spot = QOR_light_create("spot", second);
    QOR_light_set_color(spot, std::array<uint8_t, 3>{255, 120, 40}.data());
    Polygon(group, {{0, 0, 0}, {1, 0, 0}}); // takes no map
    const int32_t saved = QOR_engine_get_number_of_render_threads();
    QOR_engine_set_number_of_render_threads(4);

    std::vector<int32_t> polygons;
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
        polygons.push_back(p);
    auto bakeAll = [&](const std::function<int32_t()>& bake) {
        for (int32_t p : polygons)
            QOR_polygon_set_second_bitmap(p, 0);
        EXPECT_EQ(static_cast<int32_t>(polygons.size()) - 1, bake());
        std::map<int32_t, std::vector<uint32_t>> maps;
        for (int32_t p : polygons)
            maps[p] = Colours(QOR_polygon_get_second_bitmap(p));
        return maps;
    };
    const auto one = bakeAll([&] {
        int32_t made = 0;
        for (int32_t p : polygons)
            made += QOR_polygon_create_lightmap(p, 256, 1, p == floor ? 0.04 : 0.25, 1, 2);
        return made;
    });
    ASSERT_GE(one.at(floor).size(), size_t{1} << 15);
    EXPECT_GT(one.at(wall).size(), 100u);
    // The floor's finer map comes from its own call, after the others.
    const auto group1 = bakeAll([&] {
        const int32_t made = QOR_group_create_lightmap(group, 256, 1, 0.25, 1, 2);
        return made - 1 + QOR_polygon_create_lightmap(floor, 256, 1, 0.04, 1, 2);
    });
    EXPECT_EQ(one, group1);
    for (int32_t p : polygons)
        QOR_polygon_set_second_bitmap(p, 0);
    ASSERT_EQ(1, QOR_entity_create_lightmap(floor, 256, 1, 0.04, 1, 2));
    const auto entity = bakeAll([&] {
        const int32_t made = QOR_entity_create_lightmap(group, 256, 1, 0.25, 1, 2);
        return made - 1 + QOR_entity_create_lightmap(floor, 256, 1, 0.04, 1, 2);
    });
    EXPECT_EQ(one, entity);
    // Group 0 is the whole world.
    EXPECT_EQ(static_cast<int32_t>(polygons.size()) - 1, QOR_group_create_lightmap(0, 256, 1, 0.25, 1, 2));
    EXPECT_EQ(static_cast<int32_t>(polygons.size()) - 1, QOR_entity_create_lightmap(0, 256, 1, 0.25, 1, 2));
    QOR_engine_set_number_of_render_threads(saved);
}

// Baking again fills the polygon's own map in place, in either of its two places; only a map
// that no other polygon shows counts as its own.
TEST_F(LightMap, BakingAgainRefillsThePolygonsOwnMap) {
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 0.5, 0, 2));
    const int32_t map = QOR_polygon_get_second_bitmap(floor);
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 8, 1, 0.5, 0, 2));
    EXPECT_EQ(map, QOR_polygon_get_second_bitmap(floor));
    EXPECT_EQ(8, QOR_bitmap_get_width(map));
    // Into the fill's place and back: the same bitmap moves, the colour comes back.
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 8, 1, 0.5, 0, 1));
    EXPECT_EQ(map, QOR_polygon_get_bitmap_handle(floor));
    EXPECT_EQ(0, QOR_polygon_get_second_bitmap(floor));
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 8, 1, 0.5, 0, 2));
    EXPECT_EQ(map, QOR_polygon_get_second_bitmap(floor));
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(floor));
    EXPECT_EQ(1, BitmapCount());
    // Shared with another polygon, it is no longer the floor's own.
    const int32_t other = AddLid();
    QOR_polygon_set_second_bitmap(other, map);
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 8, 1, 0.5, 0, 2));
    EXPECT_NE(map, QOR_polygon_get_second_bitmap(floor));
    EXPECT_EQ(map, QOR_polygon_get_second_bitmap(other));
    EXPECT_EQ(2, BitmapCount());
}

// A group baked again on several threads: the runs of polygons whose maps are all their own are
// refilled where they are, and the maps that must change the polygon (taken off, shared, under
// second coordinates) go in the polygons' order among them. Every map comes out as a bake of
// the polygon alone makes it, the refilled ones under their handles, the new ones made in the
// order of the polygons, and every polygon's coordinates span its map again.
TEST_F(LightMap, BakingAGroupAgainOnManyThreadsMatchesPolygonBakes) {
    const int32_t tiles = QOR_group_create("tiles");
    std::vector<int32_t> tile;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 15; ++j) {
            const double x = i * 0.5, y = -5 + j * 0.5;
            tile.push_back(
                Polygon(tiles, {{x, y + 0.5, 0}, {x + 0.5, y + 0.5, 0}, {x + 0.5, y, 0}, {x, y, 0}}));
        }
    const int32_t saved = QOR_engine_get_number_of_render_threads();
    QOR_engine_set_number_of_render_threads(4);
    ASSERT_EQ(300, QOR_group_create_lightmap(tiles, 256, 1, 0.1, 0, 2));
    std::vector<int32_t> before;
    for (int32_t p : tile)
        before.push_back(QOR_polygon_get_second_bitmap(p));
    const std::vector<uint32_t> firstLight = Colours(before[0]);
    const std::vector<double> spanning = BitmapCoordinates(tile[0]);

    QOR_light_set_diffuse(lamp, 0.6);
    for (int k = 70; k < 74; ++k)
        QOR_polygon_set_second_bitmap(tile[k], 0);
    QOR_polygon_set_second_bitmap(tile[201], before[200]);
    const double elsewhere[2] = {0.9, 0.9};
    for (int k : {10, 100})
        QOR_point_set_bitmap_xy(QOR_polygon_get_first_point(tile[k]), tile[k], elsewhere);
    QOR_point_set_second_bitmap_xy(QOR_polygon_get_first_point(tile[250]), tile[250], elsewhere);
    ASSERT_EQ(300, QOR_group_create_lightmap(tiles, 256, 1, 0.1, 0, 2));

    const std::set<int> remade = {70, 71, 72, 73, 200, 201};
    int32_t last = 0;
    std::vector<std::vector<uint32_t>> light;
    for (int k = 0; k < 300; ++k) {
        const int32_t map = QOR_polygon_get_second_bitmap(tile[k]);
        if (remade.count(k)) {
            EXPECT_GT(map, last) << k;
            last = map;
        } else {
            EXPECT_EQ(before[k], map) << k;
        }
        EXPECT_EQ(spanning, BitmapCoordinates(tile[k])) << k;
        light.push_back(Colours(map));
    }
    EXPECT_EQ(BitmapCoordinates(tile[250]), BitmapCoordinates(tile[250], true));
    EXPECT_NE(firstLight, light[0]);
    for (int k = 0; k < 300; ++k) {
        const int32_t map = QOR_polygon_get_second_bitmap(tile[k]);
        ASSERT_EQ(1, QOR_polygon_create_lightmap(tile[k], 256, 1, 0.1, 0, 2));
        EXPECT_EQ(map, QOR_polygon_get_second_bitmap(tile[k])) << k;
        EXPECT_EQ(light[k], Colours(map)) << k;
    }
    QOR_engine_set_number_of_render_threads(saved);
}

// The world file keeps the maps, where they are, and the coordinates they are drawn at; maps
// taken off (Remove Light Maps) are not saved, and those read back are refilled in place.
TEST_F(LightMap, SaveAndReloadKeepTheMapsAndTheirCoordinates) {
    const int32_t plain = AddLid(); // no map, second coordinates of its own
    const int32_t wall = Polygon(group, {{0, 5, 0}, {0, 5, 4}, {10, 5, 4}, {10, 5, 0}}, 90, 180, 40);
    const int32_t gone = Polygon(group, {{0, -5, 0}, {10, -5, 0}, {10, -5, 4}, {0, -5, 4}});
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 1, 1, 2));
    ASSERT_EQ(1, QOR_polygon_create_lightmap(wall, 256, 1, 1, 1, 1));
    ASSERT_EQ(1, QOR_polygon_create_lightmap(gone, 256, 1, 1, 1, 2));
    QOR_polygon_set_second_bitmap(gone, 0);
    const double xy[2] = {0.25, 0.75};
    QOR_point_set_second_bitmap_xy(QOR_polygon_get_first_point(plain), plain, xy);
    const int dark = Texel(floor, 2, 0), bright = Texel(floor, 6.5, 0);
    ASSERT_LT(dark + 50, bright);
    const auto floorMap = Colours(QOR_polygon_get_second_bitmap(floor));
    const auto wallMap = Colours(QOR_polygon_get_bitmap_handle(wall));
    const auto floorUv = BitmapCoordinates(floor), wallUv = BitmapCoordinates(wall);
    const auto plainUv2 = BitmapCoordinates(plain, true);
    EXPECT_TRUE(HiddenFromTexturesPanel(QOR_polygon_get_second_bitmap(floor)));
    EXPECT_TRUE(HiddenFromTexturesPanel(QOR_polygon_get_bitmap_handle(wall)));

    QTemporaryDir dir;
    const QString path = dir.filePath("lit.wld");
    ASSERT_EQ(1, QOR_engine_save(path.toLocal8Bit().constData(), group, 4611));
    EXPECT_EQ(2u, QDir(dir.filePath("bitmaps")).entryList(QDir::Files).size());
    const std::string bitmaps = dir.filePath("bitmaps").toStdString();
    ASSERT_EQ(1, QOR_engine_load_world(path.toLocal8Bit().constData(), "", bitmaps.c_str(), 4));
    EXPECT_EQ(2, BitmapCount());
    std::vector<int32_t> loaded;
    for (int32_t p = QOR_polygon_get_first_polygon(); p != 0; p = QOR_polygon_get_next(p))
        loaded.push_back(p);
    ASSERT_EQ(4u, loaded.size());
    const int32_t floor2 = loaded[0], plain2 = loaded[1], wall2 = loaded[2];
    EXPECT_EQ(floorMap, Colours(QOR_polygon_get_second_bitmap(floor2)));
    EXPECT_EQ(wallMap, Colours(QOR_polygon_get_bitmap_handle(wall2)));
    EXPECT_EQ(0, QOR_polygon_get_second_bitmap(wall2));
    EXPECT_EQ(0, QOR_polygon_get_second_bitmap(loaded[3]));
    EXPECT_EQ(floorUv, BitmapCoordinates(floor2));
    EXPECT_EQ(wallUv, BitmapCoordinates(wall2));
    EXPECT_EQ(BitmapCoordinates(floor2), BitmapCoordinates(floor2, true));
    EXPECT_EQ(plainUv2, BitmapCoordinates(plain2, true));
    EXPECT_EQ(dark, Texel(floor2, 2, 0));
    EXPECT_EQ(bright, Texel(floor2, 6.5, 0));
    EXPECT_TRUE(HiddenFromTexturesPanel(QOR_polygon_get_second_bitmap(floor2)));

    // Read back, the maps are still the polygons' own: the floor's is refilled, the wall's moves
    // from the fill to the second place, the lid and the last wall get new ones.
    const int32_t floorMap2 = QOR_polygon_get_second_bitmap(floor2),
                  wallMap2 = QOR_polygon_get_bitmap_handle(wall2);
    ASSERT_EQ(4, QOR_group_create_lightmap(0, 256, 1, 1, 1, 2));
    EXPECT_EQ(floorMap2, QOR_polygon_get_second_bitmap(floor2));
    EXPECT_EQ(wallMap2, QOR_polygon_get_second_bitmap(wall2));
    EXPECT_EQ(4, BitmapCount());
}

// Maps with the same texels are written to one file, so a world read back has one bitmap (and one
// material) for the polygons that had them, and its next save holds fewer records: the same
// files, the same picture on every polygon, and from then on the same bytes. Baking again gives
// each of those polygons a map of its own with the texels it had.
TEST_F(LightMap, MapsWithTheSameTexelsShareAFileAndSavingAgainKeepsEveryPicture) {
    for (double x : {100.0, 120.0, 140.0}) // beyond the lamp's reach and without ambient: black
        Polygon(group, {{x, 5, 0}, {x + 10, 5, 0}, {x + 10, -5, 0}, {x, -5, 0}});
    ASSERT_EQ(4, QOR_group_create_lightmap(group, 256, 1, 1, 0, 2));
    auto maps = [] {
        std::vector<int32_t> out;
        for (int32_t p = QOR_polygon_get_first_polygon(); p != 0; p = QOR_polygon_get_next(p))
            out.push_back(QOR_polygon_get_second_bitmap(p));
        return out;
    };
    auto pictures = [&] {
        std::vector<std::vector<uint32_t>> out;
        for (int32_t map : maps())
            out.push_back(Colours(map));
        return out;
    };
    const auto before = pictures();
    ASSERT_EQ(4u, before.size());
    ASSERT_EQ(before[1], before[3]);
    ASSERT_NE(before[0], before[1]);

    QTemporaryDir dir;
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto save = [&](const char* name) {
        const QString path = dir.filePath(QStringLiteral("%1/room.wld").arg(QLatin1String(name)));
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_EQ(1, QOR_engine_save(path.toLocal8Bit().constData(), 0, 4611));
        std::map<QString, QByteArray> files;
        const QDir folder(QFileInfo(path).path() + QStringLiteral("/bitmaps"));
        for (const QString& f : folder.entryList(QDir::Files | QDir::Hidden))
            files[f] = read(folder.filePath(f));
        files[QStringLiteral("room.wld")] = read(path);
        return std::make_pair(path, files);
    };
    auto load = [](const QString& path) {
        const QByteArray bitmaps = (QFileInfo(path).path() + QStringLiteral("/bitmaps")).toLocal8Bit();
        return QOR_engine_load_world(path.toLocal8Bit().constData(), "", bitmaps.constData(), 4);
    };

    const auto [first, firstFiles] = save("first");
    // The world, the floor's map, the one black map and the folder's list of written files.
    EXPECT_EQ(4u, firstFiles.size());
    ASSERT_EQ(1, load(first));
    EXPECT_EQ(before, pictures());
    EXPECT_EQ(2, BitmapCount());
    const auto [second, secondFiles] = save("second");
    ASSERT_EQ(4u, secondFiles.size());
    for (const auto& [name, bytes] : firstFiles)
        if (name != QStringLiteral("room.wld")) {
            EXPECT_EQ(bytes, secondFiles.at(name)) << name.toStdString();
        }
    EXPECT_LT(secondFiles.at(QStringLiteral("room.wld")).size(),
              firstFiles.at(QStringLiteral("room.wld")).size());
    ASSERT_EQ(1, load(second));
    EXPECT_EQ(before, pictures());
    EXPECT_EQ(secondFiles, save("third").second);

    ASSERT_EQ(4, QOR_group_create_lightmap(0, 256, 1, 1, 0, 2));
    EXPECT_EQ(before, pictures());
    const auto own = maps();
    EXPECT_EQ(4u, std::set<int32_t>(own.begin(), own.end()).size());
}

// Remove Light Maps: the second bitmap of each polygon set to 0 takes the maps off the picture.
TEST_F(LightMap, RemovingTheSecondBitmapTakesTheMapOff) {
    AddLid();
    ASSERT_EQ(2, QOR_group_create_lightmap(group, 256, 1, 0.5, 1, 2));
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p)) {
        EXPECT_NE(0, QOR_polygon_get_second_bitmap(p));
        QOR_polygon_set_second_bitmap(p, 0);
        EXPECT_EQ(0, QOR_polygon_get_second_bitmap(p));
    }
}

// Second bitmap coordinates read as the bitmap coordinates until a point is given its own, by
// its owner, and again once a map is computed for its polygon.
TEST_F(LightMap, SecondBitmapCoordinates) {
    const int32_t pt = QOR_polygon_get_first_point(floor);
    double xy[2] = {-1, -1};
    QOR_point_get_second_bitmap_xy(pt, xy);
    EXPECT_EQ(0, xy[0]);
    const double mine[2] = {0.5, 0.25}, bad[2] = {NAN, 0};
    QOR_point_set_second_bitmap_xy(pt, group, mine); // not its owner
    QOR_point_set_second_bitmap_xy(pt, floor, bad);
    QOR_point_get_second_bitmap_xy(pt, xy);
    EXPECT_EQ(0, xy[0]);
    QOR_point_set_second_bitmap_xy(pt, floor, mine);
    QOR_point_get_second_bitmap_xy(pt, xy);
    EXPECT_EQ(0.5, xy[0]);
    EXPECT_EQ(0.25, xy[1]);
    // A copy keeps them.
    const int32_t copy = QOR_polygon_duplicate(floor);
    EXPECT_EQ(BitmapCoordinates(floor, true), BitmapCoordinates(copy, true));
    ASSERT_EQ(1, QOR_polygon_create_lightmap(floor, 256, 1, 1, 0, 2));
    EXPECT_EQ(BitmapCoordinates(floor), BitmapCoordinates(floor, true));
    double untouched[2] = {9, 9};
    QOR_point_get_second_bitmap_xy(0, untouched);
    EXPECT_EQ(9, untouched[0]);
}

// The fixture room of the light-map work: a floor, four walls and a box under a lamp, its maps
// computed by the group call, saved where the editor and the viewer can open it (build folder,
// fixtures/LightMapRoom/room.wld), read back and drawn from above: the box's shadow darkens the
// floor on the side away from the lamp.
class LightMapRoom : public RenderScene {};

TEST_F(LightMapRoom, TheBoxShadowsTheFloorSavedAndDrawn) {
    const int32_t room = QOR_group_create("room");
    const int32_t box = QOR_group_create("box");
    QOR_group_set_father_group(box, room);
    const int32_t floor = Polygon(room, {{-5, 5, 0}, {5, 5, 0}, {5, -5, 0}, {-5, -5, 0}}, 210, 210, 200);
    Polygon(room, {{-5, 5, 0}, {-5, 5, 4}, {5, 5, 4}, {5, 5, 0}}, 170, 160, 140);
    Polygon(room, {{5, -5, 0}, {5, -5, 4}, {-5, -5, 4}, {-5, -5, 0}}, 170, 160, 140);
    Polygon(room, {{5, 5, 0}, {5, 5, 4}, {5, -5, 4}, {5, -5, 0}}, 150, 160, 170);
    Polygon(room, {{-5, -5, 0}, {-5, -5, 4}, {-5, 5, 4}, {-5, 5, 0}}, 150, 160, 170);
    Box(box, -1, -1, 0, 2, 200, 70, 50);
    const double at[3] = {3, 2, 6};
    const int32_t lamp = QOR_light_create("lamp", at);
    QOR_light_set_type_of_light(lamp, 58);
    QOR_light_set_ambient(lamp, 0.4);
    QOR_light_set_diffuse(lamp, 1);
    QOR_light_set_distance_reach(lamp, 30);
    QOR_light_set_save_flag(lamp, 1);

    ASSERT_EQ(11, QOR_group_create_lightmap(room, 256, 1, 0.0625, 1, 2));
    const int32_t map = QOR_polygon_get_second_bitmap(floor);
    const int shadow = TexelAt(floor, map, -2.2, -2, 0), open = TexelAt(floor, map, 3, -4, 0);
    EXPECT_LT(shadow + 80, open);
    EXPECT_TRUE(HiddenFromTexturesPanel(map));

    QOR_camera_set_save_flag(camera, 0);
    const QString folder = QStringLiteral(ORVANE_FIXTURE_DIR "/LightMapRoom");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray file = (folder + QStringLiteral("/room.wld")).toLocal8Bit();
    ASSERT_EQ(1, QOR_engine_save(file.constData(), 0, 4611));
    ASSERT_EQ(
        1, QOR_engine_load_world(file.constData(), "", (folder + "/bitmaps").toLocal8Bit().constData(), 4));
    const int32_t floor2 = QOR_group_get_first_polygon(QOR_group_get_using_name("room"));
    EXPECT_EQ(shadow, TexelAt(floor2, QOR_polygon_get_second_bitmap(floor2), -2.2, -2, 0));

    // From straight above the room's centre, looking down with +x to the right.
    camera = QOR_camera_create("above");
    QOR_camera_set_location(camera, 0, 0, 20);
    QOR_camera_set_direction(camera, 0, 0, -1);
    QOR_camera_set_zoom(camera, 60);
    QOR_camera_set_distance_from_eye(camera, 0.5);
    ASSERT_EQ(1, QOR_camera_set_current(camera, kWindow));
    double xy0[3] = {-2.2, -2, 0}, xy1[3] = {3, -4, 0};
    int32_t p0[2] = {}, p1[2] = {};
    Render();
    ASSERT_EQ(0, QOR_engine_3D_point_to_2D(xy0, p0));
    ASSERT_EQ(0, QOR_engine_3D_point_to_2D(xy1, p1));
    const uint32_t inShadow = Pixel(p0[0], p0[1]), lit = Pixel(p1[0], p1[1]);
    EXPECT_LT(2 * (inShadow >> 16 & 0xFF), lit >> 16 & 0xFF);

    // Remove Light Maps (the group menu's walk): the maps leave the picture, and the shadow with
    // them, since the renderer's own light casts none.
    const int32_t room2 = QOR_group_get_using_name("room");
    for (int32_t p = QOR_group_get_first_polygon(room2); p != 0; p = QOR_group_get_next_polygon(room2, p))
        QOR_polygon_set_second_bitmap(p, 0);
    Render();
    const uint32_t unshadowed = Pixel(p0[0], p0[1]);
    EXPECT_GT(unshadowed >> 16 & 0xFF, 2 * (inShadow >> 16 & 0xFF));
}
