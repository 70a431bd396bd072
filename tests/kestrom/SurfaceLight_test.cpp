// What the renderer shows of a polygon's light: its light map and which of its two bitmaps holds
// it, a light map's transparent texels, the polygon's own light, and bitmaps switched and merged.
#include "LightMapScene.h"
#include "RenderScene.h"

#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

int Channel(uint32_t c, int k) {
    return static_cast<int>(c >> (16 - 8 * k) & 0xFF);
}

// Largest difference of one channel between two pictures.
int Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int most = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (int k = 0; k < 3; ++k)
            most = std::max(most, std::abs(Channel(a[i], k) - Channel(b[i], k)));
    return most;
}

class SurfaceLight : public RenderScene {
protected:
    // A palette bitmap of w x h pixels, the pixels' palette indices row by row from the top.
    int32_t Bitmap(const char* name, int w, int h, const std::vector<QRgb>& palette,
                   const std::vector<int>& pixels, int32_t transparent = -1) {
        QImage img(w, h, QImage::Format_Indexed8);
        img.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, static_cast<uint>(pixels[static_cast<size_t>(y * w + x)]));
        const QString path = dir.filePath(QString(name) + ".bmp");
        img.save(path, "BMP");
        return QOR_bitmap_load(path.toLocal8Bit().constData(), transparent);
    }
    // Gives a Square its bitmap coordinates: 0..1 across and down as the camera sees it.
    static void SpanCoordinates(int32_t square) {
        const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        int32_t pt = QOR_polygon_get_first_point(square);
        for (const auto& c : uv) {
            QOR_point_set_bitmap_xy(pt, square, c);
            pt = QOR_point_get_next_point(pt);
        }
    }
    // A directional light shining along +x, straight onto the squares, diffuse only.
    int32_t Sun(double ambient = 0) {
        const double at[3] = {-5, 0, 0}, along[3] = {1, 0, 0};
        const int32_t sun = QOR_light_create("sun", at);
        QOR_light_set_type_of_light(sun, 1 | 8 | 16);
        QOR_light_set_direction(sun, along);
        QOR_light_set_diffuse(sun, 1);
        QOR_light_set_ambient(sun, ambient);
        return sun;
    }

    QTemporaryDir dir;
};

} // namespace

// Bitmap number 1 puts the map in the fill's place (the fill bitmap moving to the second place,
// a fill colour going into the map); the picture is the one number 2 gives.
TEST_F(SurfaceLight, BitmapNumbersOneAndTwoShowTheSamePicture) {
    const int32_t g = QOR_group_create("walls");
    const int32_t plain = Square(g, 10, 2.5, 0, 2, 200, 150, 100);
    const int32_t textured = Square(g, 10, -2.5, 0, 2, 255, 255, 255);
    const int32_t texture = Bitmap("checks", 4, 4, {qRgb(250, 240, 230), qRgb(40, 90, 200)},
                                   {0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0});
    QOR_polygon_set_bitmap_fill(textured, texture);
    SpanCoordinates(textured);
    const int32_t blocker = Square(g, 8, 0, 0, 1.5, 255, 255, 255);
    Sun(0.3);

    ASSERT_EQ(3, QOR_group_create_lightmap(g, 64, 1, 0.25, 1, 2));
    QOR_polygon_disable(blocker);
    const std::vector<uint32_t> two = PictureWithThreads(2);
    EXPECT_EQ(texture, QOR_polygon_get_bitmap_handle(textured));
    // The plain wall in the blocker's shadow (y 1) and beyond it (y 3.75).
    EXPECT_LT(Channel(two[static_cast<size_t>(24 * kWidth + 28)], 0) + 60,
              Channel(two[static_cast<size_t>(24 * kWidth + 20)], 0));

    QOR_polygon_enable(blocker);
    ASSERT_EQ(3, QOR_group_create_lightmap(g, 64, 1, 0.25, 1, 1));
    QOR_polygon_disable(blocker);
    EXPECT_EQ(texture, QOR_polygon_get_second_bitmap(textured));
    EXPECT_NE(0, QOR_polygon_get_bitmap_handle(plain));
    EXPECT_EQ(0, QOR_polygon_get_second_bitmap(plain));
    EXPECT_LE(Difference(two, PictureWithThreads(2)), 2);
}

// Texels of a light map's transparent index leave the fill as it is.
TEST_F(SurfaceLight, ALightMapsTransparentTexelsShowTheFillThrough) {
    const int32_t g = QOR_group_create("g");
    const int32_t wall = Square(g, 10, 0, 0, 4, 200, 100, 50);
    SpanCoordinates(wall);
    Sun();
    const std::vector<QRgb> palette = {qRgb(0, 0, 0), qRgb(128, 128, 128)};
    const int32_t clear = Bitmap("half", 2, 1, palette, {0, 1}, 0);
    const int32_t solid = QOR_bitmap_load(dir.filePath("half.bmp").toLocal8Bit().constData(), -1);
    ASSERT_NE(0, clear);
    ASSERT_NE(clear, solid);
    QOR_polygon_set_second_bitmap(wall, clear);
    Render();
    EXPECT_EQ(0xC86432u, Pixel(32 - 8, 24)); // left half: the fill
    EXPECT_NEAR(100, Channel(Pixel(32 + 8, 24), 0), 1);
    QOR_polygon_set_second_bitmap(wall, solid);
    Render();
    EXPECT_EQ(0u, Pixel(32 - 8, 24));
    EXPECT_NEAR(100, Channel(Pixel(32 + 8, 24), 0), 1);
}

// A polygon's own light is shown in place of the lights', until it is removed; a group's light
// from a direction gives each polygon its own by its facing. The values survive a save.
TEST_F(SurfaceLight, OwnLightReplacesTheLightsUntilRemoved) {
    const int32_t g = QOR_group_create("g");
    const int32_t wall = Square(g, 10, 0, 0, 4, 200, 100, 50);
    const uint8_t half[3] = {128, 128, 128}, red[3] = {255, 0, 0};
    EXPECT_EQ(0xC86432u, RenderedPixel(32, 24)); // no light: unlit
    QOR_polygon_set_light(wall, half);
    EXPECT_EQ(0x643219u, RenderedPixel(32, 24));
    const int32_t sun = Sun();
    QOR_light_set_diffuse(sun, 0.25);
    EXPECT_EQ(0x643219u, RenderedPixel(32, 24));
    QOR_polygon_remove_light(wall);
    EXPECT_EQ(0x32190Du, RenderedPixel(32, 24)); // the sun's quarter
    QOR_group_set_light(g, red);
    EXPECT_EQ(0xC80000u, RenderedPixel(32, 24));
    EXPECT_EQ(1, QOR_group_remove_light(g));
    EXPECT_EQ(0x32190Du, RenderedPixel(32, 24));
    EXPECT_EQ(0, QOR_group_remove_light(wall));

    struct Case {
        std::array<double, 3> along;
        double ambient, intensity;
        int32_t diffuseTake;
        int red;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0.2, 0.5, 100, 140}, // straight on
        {{-1, 0, 0}, 0.2, 0.5, 100, 40}, // from behind: ambient only
        {{1, 0, -1}, 0, 1, 100, 141},    // at 45 degrees
        {{1, 0, 0}, 0.2, 0.5, 50, 90},   // half the diffuse taken
        {{1, 0, 0}, 0.8, 0.8, 100, 200}, // capped at the fill's colour
        {{0, 0, 0}, 0.8, 0.8, 100, 200}, // no direction: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.along[0] << " " << c.along[2] << " take " << c.diffuseTake);
        QOR_group_set_diffuse(g, c.diffuseTake);
        QOR_group_light_group(g, c.along.data(), c.ambient, c.intensity);
        EXPECT_NEAR(c.red, Channel(RenderedPixel(32, 24), 0), 1);
    }

    QOR_polygon_set_ambient(wall, 40);
    QOR_polygon_set_specular(wall, 70);
    QOR_light_disable(sun, 1);
    const uint32_t before = RenderedPixel(32, 24);
    const QString path = dir.filePath("own.wld");
    ASSERT_EQ(1, QOR_engine_save(path.toLocal8Bit().constData(), g, 4611));
    ASSERT_EQ(1, QOR_engine_load_world(path.toLocal8Bit().constData(), "", "", 4));
    const int32_t loaded = QOR_polygon_get_first_polygon();
    EXPECT_EQ(40, QOR_polygon_get_ambient(loaded));
    EXPECT_EQ(100, QOR_polygon_get_diffuse(loaded));
    EXPECT_EQ(70, QOR_polygon_get_specular(loaded));
    QOR_camera_set_current(QOR_camera_get_using_name("view"), kWindow);
    camera = QOR_camera_get_using_name("view");
    EXPECT_EQ(before, RenderedPixel(32, 24));
}

// With the vertex normals found automatically, the lights light each position once for all its
// polygons; a triangle with a light of its own still shows its own, and one without the lights'.
TEST_F(SurfaceLight, OwnLightShowsOnTrianglesOfSharedPositions) {
    QOR_light_calcualte_vertices_normals_automatically(1002);
    const int32_t g = QOR_group_create("g");
    // Two triangles of one square (left and right of its diagonal), so their corners share
    // positions.
    const double corners[2][3][2] = {{{4, 4}, {-4, 4}, {-4, -4}}, {{4, 4}, {-4, -4}, {4, -4}}};
    int32_t halves[2] = {};
    for (int t = 0; t < 2; ++t) {
        halves[t] = QOR_polygon_create();
        QOR_polygon_set_group(halves[t], g);
        for (const auto& c : corners[t]) {
            const double rec[6] = {10, c[0], c[1], 0, 0, 100};
            QOR_polygon_add_point(halves[t], rec);
        }
        QOR_polygon_set_color_fill(halves[t], 200, 100, 50);
    }
    const int32_t sun = Sun();
    QOR_light_set_diffuse(sun, 0.25);
    const uint8_t half[3] = {128, 128, 128};
    QOR_polygon_set_light(halves[0], half);
    Render();
    EXPECT_EQ(0x643219u, Pixel(32 + 8, 24 - 4)); // the first triangle's own light (upper right)
    EXPECT_EQ(0x32190Du, Pixel(32 - 8, 24 + 4)); // the sun's quarter (lower left)
    QOR_light_calcualte_vertices_normals_automatically(1001);
}

// Switching swaps the two bitmaps and keeps the picture; merging makes one fill of them.
TEST_F(SurfaceLight, SwitchAndMergeKeepThePicture) {
    const int32_t g = QOR_group_create("g");
    const int32_t wall = Square(g, 10, 0, 0, 4, 255, 255, 255);
    SpanCoordinates(wall);
    Sun(0.2);
    const int32_t texture =
        Bitmap("texture", 4, 4, {qRgb(250, 240, 230), qRgb(40, 90, 200), qRgb(200, 30, 30)},
               {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0});
    const int32_t light =
        Bitmap("light", 2, 2, {qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(60, 60, 60)}, {0, 1, 2, 0});
    QOR_polygon_set_bitmap_fill(wall, texture);
    QOR_polygon_set_second_bitmap(wall, light);
    const std::vector<uint32_t> before = PictureWithThreads(1);

    QOR_polygon_switch_between_primary_and_secondary_bitmaps(wall);
    EXPECT_EQ(light, QOR_polygon_get_bitmap_handle(wall));
    EXPECT_EQ(texture, QOR_polygon_get_second_bitmap(wall));
    EXPECT_LE(Difference(before, PictureWithThreads(1)), 1);
    QOR_polygon_switch_between_primary_and_secondary_bitmaps(wall);
    EXPECT_EQ(texture, QOR_polygon_get_bitmap_handle(wall));
    EXPECT_EQ(light, QOR_polygon_get_second_bitmap(wall));

    // Either way round, a multiply with factors 1 is what the renderer showed.
    for (int lightOnSecond : {1, 0}) {
        SCOPED_TRACE(lightOnSecond);
        QOR_polygon_set_bitmap_fill(wall, lightOnSecond ? texture : light);
        QOR_polygon_set_second_bitmap(wall, lightOnSecond ? light : texture);
        QOR_polygon_merge_bitmaps(wall, lightOnSecond, 0, 1, 1, 255);
        const int32_t merged = QOR_polygon_get_bitmap_handle(wall);
        EXPECT_NE(texture, merged);
        EXPECT_NE(light, merged);
        EXPECT_EQ(0, QOR_polygon_get_second_bitmap(wall));
        EXPECT_EQ(4, QOR_bitmap_get_width(merged));
        EXPECT_FALSE(lightmaps::HiddenFromTexturesPanel(merged));
        EXPECT_LE(Difference(before, PictureWithThreads(1)), 2);
    }

    // A colour fill: nothing without a light map, nothing for an unknown function, else the table.
    const int32_t grey = Bitmap("grey", 1, 1, {qRgb(128, 128, 128)}, {0});
    QOR_polygon_set_color_fill(wall, 200, 100, 50);
    QOR_polygon_set_second_bitmap(wall, 0);
    QOR_polygon_merge_bitmaps(wall, 1, 0, 1, 1, 255);
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(wall));
    QOR_polygon_set_second_bitmap(wall, grey);
    QOR_polygon_merge_bitmaps(wall, 1, 4, 1, 1, 255);
    QOR_polygon_merge_bitmaps(wall, 1, 0, NAN, 1, 255);
    QOR_polygon_merge_bitmaps(wall, 0, 0, 1, 1, 255); // the light map would be the fill: there is none
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(wall));
    struct Case {
        int32_t function;
        double f1, f2;
        int32_t cap;
        uint32_t rgb;
    };
    const Case cases[] = {
        {0, 1, 1, 255, 0x643219}, {0, 2, 1, 255, 0xC86432}, {1, 0.5, 0.5, 255, 0xA47259},
        {2, 1, 1, 255, 0xE4B299}, {3, 1, 1, 255, 0xC88080}, {3, 1, 1, 100, 0x646464},
        {1, 1, 1, 255, 0xFFE4B2}, {0, 1, 1, -5, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << " " << c.f1 << " " << c.f2 << " " << c.cap);
        QOR_polygon_set_color_fill(wall, 200, 100, 50);
        QOR_polygon_set_second_bitmap(wall, grey);
        QOR_polygon_merge_bitmaps(wall, 1, c.function, c.f1, c.f2, c.cap);
        const std::vector<uint32_t> texels = lightmaps::Colours(QOR_polygon_get_bitmap_handle(wall));
        ASSERT_EQ(1u, texels.size());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Channel(c.rgb, k), Channel(texels[0], k), 1);
    }
}

// A texture's transparent texels stay holes in the merged bitmap; a light map's transparent
// texels leave the texture as it was.
TEST_F(SurfaceLight, MergingKeepsTransparentTexels) {
    const int32_t g = QOR_group_create("g");
    Square(g, 12, 0, 0, 6, 0, 200, 0); // behind the wall
    const int32_t wall = Square(g, 10, 0, 0, 4, 255, 255, 255);
    SpanCoordinates(wall);
    const int32_t texture = Bitmap("holes", 2, 1, {qRgb(255, 0, 255), qRgb(200, 100, 50)}, {0, 1}, 0);
    const int32_t light = Bitmap("shade", 1, 2, {qRgb(9, 9, 9), qRgb(128, 128, 128)}, {0, 1}, 0);
    QOR_polygon_set_bitmap_fill(wall, texture);
    QOR_polygon_set_second_bitmap(wall, light);
    QOR_polygon_merge_bitmaps(wall, 1, 0, 1, 1, 255);
    const int32_t merged = QOR_polygon_get_bitmap_handle(wall);
    ASSERT_NE(texture, merged);
    EXPECT_GE(QOR_bitmap_get_transparent_index(merged), 0);
    EXPECT_EQ(2, QOR_bitmap_get_width(merged));
    EXPECT_EQ(2, QOR_bitmap_get_height(merged));
    Render();
    EXPECT_EQ(0x00C800u, Pixel(32 - 8, 24 - 8)); // a hole: what lies behind
    EXPECT_EQ(0x00C800u, Pixel(32 - 8, 24 + 8));
    EXPECT_EQ(0xC86432u, Pixel(32 + 8, 24 - 8)); // the light map's clear texel
    EXPECT_EQ(0x643219u, Pixel(32 + 8, 24 + 8));
}
