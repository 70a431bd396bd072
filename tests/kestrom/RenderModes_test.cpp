// The engine-wide look in rendered pictures: rendering modes, the wire-frame flag, brightness,
// the background colour, fog shown or hidden, the culling depth, picture quality, antialiasing
// and the frame rate, each checked at chosen pixels.
#include "RenderScene.h"

#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}
int Channel(uint32_t c, int shift) {
    return static_cast<int>(c >> shift & 0xFF);
}

} // namespace

class RenderModes : public RenderScene {
protected:
    void TearDown() override {
        // The state is engine-wide: the next test starts from the defaults.
        QOR_engine_set_normal_rendering_mode();
        RenderScene::TearDown();
    }
    // A red square at depth 10 whose outline lies on pixel centres' boundaries: columns 15 and
    // 48, rows 7 and 40 (half size 16.5 pixels about the centre (32, 24)).
    int32_t OutlinedSquare() {
        group = QOR_group_create("g");
        return Square(group, 10, 0, 0, 5.15625, 200, 0, 0);
    }
    int32_t group = 0;
};

TEST_F(RenderModes, ColourFillLeavesOutTheBitmapAndWireFrameDrawsOnlyTheOutline) {
    QTemporaryDir dir;
    QImage one(1, 1, QImage::Format_Indexed8);
    one.setColorTable({qRgb(1, 2, 3)});
    one.fill(0);
    ASSERT_TRUE(one.save(dir.filePath("one.bmp"), "BMP"));
    const int32_t bitmap = QOR_bitmap_load(dir.filePath("one").toLocal8Bit().constData(), -1);
    ASSERT_NE(0, bitmap);
    const int32_t square = OutlinedSquare();
    ASSERT_EQ(1, QOR_polygon_set_bitmap_fill(square, bitmap));
    ASSERT_EQ(1, QOR_engine_set_background_color(0, 0, 40));

    struct Case {
        const char* name;
        void (*set)();
        uint32_t inside; // at the centre and beside the left side
    };
    const Case cases[] = {
        {"normal", QOR_engine_set_normal_rendering_mode, Rgb(1, 2, 3)},
        {"colour fill", QOR_engine_set_color_fill_rendering_mode, Rgb(200, 0, 0)},
        {"wire frame", QOR_engine_set_wire_frame_rendering_mode, Rgb(0, 0, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        Render();
        EXPECT_EQ(c.inside, Pixel(32, 24));
        EXPECT_EQ(c.inside, Pixel(17, 24));
        if (c.inside == Rgb(0, 0, 40)) {
            // The four sides, and neither diagonal of the two triangles the square is cut into.
            for (const auto& [x, y] : {std::pair{15, 24}, {48, 24}, {32, 7}, {32, 40}})
                EXPECT_EQ(Rgb(200, 0, 0), Pixel(x, y)) << x << ", " << y;
            for (const auto& [x, y] : {std::pair{24, 16}, {40, 16}, {24, 32}, {40, 32}, {20, 24}})
                EXPECT_EQ(Rgb(0, 0, 40), Pixel(x, y)) << x << ", " << y;
            EXPECT_EQ(Rgb(0, 0, 40), Pixel(5, 5));
        }
    }
    // The toggle steps normal -> colour fill -> wire frame -> normal.
    QOR_engine_set_normal_rendering_mode();
    const uint32_t expected[] = {Rgb(200, 0, 0), Rgb(0, 0, 40), Rgb(1, 2, 3)};
    for (const uint32_t centre : expected) {
        QOR_engine_toggle_rendering_mode();
        EXPECT_EQ(centre, RenderedPixel(32, 24));
    }
}

// A lit sheet of triangles sharing their corners, with automatic normals: the renderer lights
// each shared position once a view. A wire frame shows no light, so it need not light them, but
// a filled picture after it must still show the light in full.
class LitSheet : public RenderModes {
protected:
    void TearDown() override {
        QOR_light_calcualte_vertices_normals_automatically(1001);
        RenderModes::TearDown();
    }
    // A fresh world of 8 x 6 cells, two triangles each, every cell its own colour; `lit` adds a
    // sun from the given side and a shining lamp.
    void Build(bool lit, double sunY = 0.3) {
        RenderScene::SetUp(); // an empty world, the window and the camera
        QOR_light_calcualte_vertices_normals_automatically(1002);
        group = QOR_group_create("sheet");
        constexpr double kCell = 1.0;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 6; ++j) {
                const double y = 4 - i * kCell, z = 3 - j * kCell;
                const double c[4][2] = {{y, z}, {y - kCell, z}, {y - kCell, z - kCell}, {y, z - kCell}};
                for (const auto& tri : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
                    const int32_t p = QOR_polygon_create();
                    QOR_polygon_set_group(p, group);
                    for (const int k : tri) {
                        // The sheet bends in depth, so neighbouring normals differ.
                        const double rec[6] = {
                            10 + 0.4 * std::sin(c[k][0]) * std::cos(c[k][1]), c[k][0], c[k][1], 0, 0, 100};
                        QOR_polygon_add_point(p, rec);
                    }
                    QOR_polygon_set_color_fill(p, 40 + 25 * i, 40 + 30 * j, 120);
                }
            }
        // A long thin triangle behind the sheet, out past the picture, its edges crossing every band.
        const int32_t thin = QOR_polygon_create();
        QOR_polygon_set_group(thin, group);
        for (const auto& c : {std::array{30.0, -7.0}, std::array{-25.0, -6.0}, std::array{-24.0, 9.0}}) {
            const double rec[6] = {20, c[0], c[1], 0, 0, 100};
            QOR_polygon_add_point(thin, rec);
        }
        QOR_polygon_set_color_fill(thin, 250, 250, 0);
        if (!lit)
            return;
        const double at[3] = {0, 0, 0};
        const int32_t sun = QOR_light_create("sun", at);
        QOR_light_set_type_of_light(sun, 1 | 8 | 16);
        const double dir[3] = {1, sunY, -0.4};
        QOR_light_set_direction(sun, dir);
        QOR_light_set_ambient(sun, 0.3);
        const double lamp[3] = {6, 2, 1};
        const int32_t point = QOR_light_create("lamp", lamp);
        QOR_light_set_type_of_light(point, 2 | 16 | 32);
        QOR_light_set_distance_reach(point, 30);
        QOR_light_set_specular(point, 0.4);
        QOR_light_set_specular_shining(point, 16);
    }
    std::vector<uint32_t> Picture(void (*mode)()) {
        mode();
        return PictureWithThreads(QOR_engine_get_number_of_render_threads());
    }
};

TEST_F(LitSheet, WireFrameIgnoresTheLightAndTheNextFilledPictureIsLitInFull) {
    Build(false);
    const std::vector<uint32_t> unlitWire = Picture(QOR_engine_set_wire_frame_rendering_mode);
    const std::vector<uint32_t> unlitFilled = Picture(QOR_engine_set_normal_rendering_mode);
    Build(true);
    const std::vector<uint32_t> litFilled = Picture(QOR_engine_set_normal_rendering_mode);
    ASSERT_NE(unlitFilled, litFilled); // the light shows
    // A world lit from elsewhere in between, so no light kept from the first lit world fits.
    Build(true, -0.8);
    ASSERT_NE(litFilled, Picture(QOR_engine_set_normal_rendering_mode));
    // A new world whose first picture is a wire frame: the same as without lights, and the
    // filled picture after it the same as the first lit world's.
    Build(true);
    EXPECT_EQ(unlitWire, Picture(QOR_engine_set_wire_frame_rendering_mode));
    // Bands of other heights cut the edges elsewhere, to the same picture.
    ExpectSameOnThreads(unlitWire, {1, 3, 8}, [&](int32_t threads) { return PictureWithThreads(threads); });
    EXPECT_EQ(litFilled, Picture(QOR_engine_set_normal_rendering_mode));
    // Outlines over the lit fill, then a wire frame again, then the fill.
    QOR_engine_toggle_wire_frame_flag();
    const std::vector<uint32_t> outlined = Picture(QOR_engine_set_normal_rendering_mode);
    EXPECT_NE(litFilled, outlined);
    QOR_engine_toggle_wire_frame_flag();
    EXPECT_EQ(unlitWire, Picture(QOR_engine_set_wire_frame_rendering_mode));
    EXPECT_EQ(litFilled, Picture(QOR_engine_set_normal_rendering_mode));
}

TEST_F(RenderModes, WireFrameFlagOutlinesEveryPolygonInItsInverseColour) {
    OutlinedSquare();
    Render();
    EXPECT_EQ(Rgb(200, 0, 0), Pixel(16, 24));
    QOR_engine_toggle_wire_frame_flag();
    Render();
    EXPECT_EQ(Rgb(200, 0, 0), Pixel(32, 24));
    EXPECT_EQ(Rgb(55, 255, 255), Pixel(15, 24));
    EXPECT_EQ(Rgb(55, 255, 255), Pixel(32, 7));
    EXPECT_EQ(Rgb(55, 255, 255), Pixel(48, 24));
    EXPECT_EQ(Rgb(200, 0, 0), Pixel(24, 16)); // no diagonal
    QOR_engine_toggle_wire_frame_flag();
    Render();
    EXPECT_NE(Rgb(55, 255, 255), Pixel(15, 24));
    EXPECT_NE(Rgb(55, 255, 255), Pixel(32, 7));
}

TEST_F(RenderModes, BrightnessScalesEveryPixelBackgroundIncluded) {
    const int32_t g = QOR_group_create("g");
    Square(g, 10, 0, 0, 2, 100, 50, 200);
    ASSERT_EQ(1, QOR_engine_set_background_color(20, 40, 60));
    struct Case {
        int32_t brightness;
        uint32_t square, background;
    };
    const Case cases[] = {
        {100, Rgb(100, 50, 200), Rgb(20, 40, 60)},
        {150, Rgb(150, 75, 255), Rgb(30, 60, 90)},
        {50, Rgb(50, 25, 100), Rgb(10, 20, 30)},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brightness);
        ASSERT_EQ(1, QOR_engine_set_brightness(c.brightness));
        Render();
        EXPECT_EQ(c.square, Pixel(32, 24));
        EXPECT_EQ(c.background, Pixel(0, 0));
    }
    QOR_engine_set_default_brightness();
    QOR_engine_increase_brightness();
    EXPECT_EQ(Rgb(110, 55, 220), RenderedPixel(32, 24));
    QOR_engine_set_default_brightness();
    EXPECT_EQ(Rgb(100, 50, 200), RenderedPixel(32, 24));
}

TEST_F(RenderModes, BackgroundColourFillsWhatNoPolygonCovers) {
    const int32_t g = QOR_group_create("g");
    Square(g, 10, 0, 0, 2, 200, 100, 50);
    EXPECT_EQ(0u, RenderedPixel(0, 0));
    ASSERT_EQ(1, QOR_engine_set_background_color(10, 20, 30));
    Render();
    EXPECT_EQ(Rgb(10, 20, 30), Pixel(0, 0));
    EXPECT_EQ(Rgb(10, 20, 30), Pixel(63, 47));
    EXPECT_EQ(Rgb(200, 100, 50), Pixel(32, 24));
    EXPECT_EQ(0, QOR_engine_set_background_color(256, 0, 0));
    EXPECT_EQ(Rgb(10, 20, 30), RenderedPixel(0, 0));
}

TEST_F(RenderModes, HiddenFogKeepsItsSettingsAndLeavesThePicture) {
    const int32_t g = QOR_group_create("g");
    Square(g, 10, 0, 0, 2, 200, 0, 0);
    QOR_engine_set_atmospheric_effect(0, 0, 255);
    QOR_engine_set_atmospheric_effect_intensity(2.0);
    EXPECT_EQ(Rgb(0, 0, 255), RenderedPixel(32, 24));
    QOR_engine_toggle_atmospheric_effect();
    EXPECT_EQ(Rgb(200, 0, 0), RenderedPixel(32, 24));
    EXPECT_EQ(2.0, QOR_engine_get_atmospheric_effect_intensity());
    QOR_engine_toggle_atmospheric_effect();
    EXPECT_EQ(Rgb(0, 0, 255), RenderedPixel(32, 24));
}

TEST_F(RenderModes, CullingDepthDropsWhatLiesBeyondIt) {
    const int32_t g = QOR_group_create("g");
    Square(g, 5, 2, 0, 1, 200, 0, 0);     // near, left: pixels 13 to 25
    Square(g, 50, -20, 0, 10, 0, 200, 0); // far, right: pixels 38 to 51
    const auto sides = [&] {
        Render();
        return std::pair{Pixel(19, 24), Pixel(44, 24)};
    };
    const std::pair both{Rgb(200, 0, 0), Rgb(0, 200, 0)}, nearOnly{Rgb(200, 0, 0), 0u};
    EXPECT_EQ(both, sides());
    ASSERT_EQ(1, QOR_engine_set_culling_depth(20));
    EXPECT_EQ(nearOnly, sides());
    QOR_engine_increase_culling_depth(); // 40
    EXPECT_EQ(40, QOR_engine_get_culling_depth());
    EXPECT_EQ(nearOnly, sides());
    QOR_engine_increase_culling_depth(); // 80
    EXPECT_EQ(both, sides());
    QOR_engine_decrease_culling_depth(); // 40
    EXPECT_EQ(nearOnly, sides());
    ASSERT_EQ(1, QOR_engine_set_culling_depth(4));
    EXPECT_EQ((std::pair{0u, 0u}), sides());
    QOR_engine_set_default_culling_depth();
    EXPECT_EQ(both, sides());
}

// A square whose right side crosses column 40 at x = 40.4: the pixel's centre lies outside it,
// one of its two columns of samples inside.
TEST_F(RenderModes, AntialiasingBlendsEdgePixelsWhileTheCardIsUsed) {
    const int32_t g = QOR_group_create("g");
    Square(g, 10, 0.5625, 0, 3.1875, 200, 0, 0);
    ASSERT_EQ(1, QOR_3D_card_set_antialiasing(1));
    Render();
    EXPECT_EQ(0u, Pixel(40, 24)) << "antialiasing waits for the card to be used";
    ASSERT_EQ(1, QOR_engine_use_3D_accelerator_card(1));
    Render();
    EXPECT_EQ(Rgb(200, 0, 0), Pixel(30, 24));
    EXPECT_EQ(0u, Pixel(45, 24));
    EXPECT_NEAR(100, Channel(Pixel(40, 24), 16), 1);
    EXPECT_EQ(0, Channel(Pixel(40, 24), 8));
    ASSERT_EQ(1, QOR_3D_card_set_antialiasing(0));
    EXPECT_EQ(0u, RenderedPixel(40, 24));
    QOR_engine_use_3D_accelerator_card(0);
}

TEST_F(RenderModes, LowerQualityDrawsTheWindowInBlocks) {
    const int32_t g = QOR_group_create("g");
    Square(g, 10, 0.5625, 0, 3.1875, 200, 0, 0);
    const auto blocky = [&](int32_t block) {
        Render();
        bool same = true, red = false, black = false;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                same = same && Pixel(x, y) == Pixel(x - x % block, y - y % block);
                red = red || Pixel(x, y) == Rgb(200, 0, 0);
                black = black || Pixel(x, y) == 0;
            }
        return same && red && black;
    };
    EXPECT_FALSE(blocky(4));
    for (const int32_t quality : {3, 2, 1}) {
        SCOPED_TRACE(quality);
        QOR_engine_decrease_picture_quality();
        EXPECT_EQ(quality, QOR_engine_get_picture_quality());
        EXPECT_TRUE(blocky(5 - quality));
    }
    QOR_engine_decrease_picture_quality();
    EXPECT_EQ(1, QOR_engine_get_picture_quality());
    QOR_engine_set_picture_quality(1111111111);
    EXPECT_FALSE(blocky(4));
    EXPECT_EQ(0u, Pixel(40, 24));
    EXPECT_EQ(Rgb(200, 0, 0), Pixel(39, 24));
}

TEST_F(RenderModes, AutomaticQualityControlRaisesTheQualityOfQuickFrames) {
    const int32_t g = QOR_group_create("g");
    Square(g, 10, 0, 0, 2, 200, 0, 0);
    ASSERT_EQ(1, QOR_engine_set_maximum_rendering_time(60000));
    ASSERT_EQ(1, QOR_engine_set_minimum_rendering_time(60000)); // every frame is quicker
    ASSERT_EQ(1, QOR_engine_set_picture_quality(1));
    Render();
    EXPECT_EQ(1, QOR_engine_get_picture_quality()) << "off by default";
    ASSERT_EQ(1, QOR_engine_set_automatic_quality_control(1, 1));
    for (const int32_t quality : {2, 3, 4, 4}) {
        Render();
        EXPECT_EQ(quality, QOR_engine_get_picture_quality());
    }
}

TEST_F(RenderModes, FrameRateShowsInTheTopLeftCorner) {
    ASSERT_EQ(1, QOR_engine_set_background_color(10, 20, 30));
    Render();
    EXPECT_EQ(Rgb(10, 20, 30), Pixel(2, 2));
    ASSERT_EQ(1, QOR_engine_show_frames_per_second_rate(1));
    Render();
    EXPECT_EQ(0u, Pixel(2, 2)); // the digits' box
    int white = 0;
    for (int32_t y = 3; y < 13; ++y)
        for (int32_t x = 3; x < 9; ++x)
            white += Pixel(x, y) == Rgb(255, 255, 255) ? 1 : 0;
    EXPECT_GE(white, 12); // the narrowest digit, 1, has 7 of 15 cells lit, 4 pixels each
    EXPECT_EQ(Rgb(10, 20, 30), Pixel(40, 40));
    ASSERT_EQ(1, QOR_engine_show_frames_per_second_rate(0));
    EXPECT_EQ(Rgb(10, 20, 30), RenderedPixel(2, 2));
}
