// Pictures into images, layers, shadows, the background's bottom, the stereoscopic modes and the
// polygon mark, checked at chosen pixels of rendered pictures.
#include "RenderScene.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Saves a palette bitmap of the given size whose pixel (x, y) has palette entry index(x, y), and
// loads it into the engine.
template <class Index>
int32_t LoadBitmap(const QTemporaryDir& dir, const char* name, int w, int h, const std::vector<QRgb>& palette,
                   Index index, int32_t transparent = -1) {
    QImage img(w, h, QImage::Format_Indexed8);
    QList<QRgb> table(palette.begin(), palette.end());
    while (table.size() < 256)
        table.push_back(qRgb(0, 0, 0));
    img.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, static_cast<uint>(index(x, y)));
    const QString path = dir.filePath(QString(name) + ".bmp");
    if (!img.save(path, "BMP"))
        return 0;
    return QOR_bitmap_load(path.toLocal8Bit().constData(), transparent);
}

uint32_t Channel(uint32_t rgb, int shift) {
    return (rgb >> shift) & 0xFFu;
}

// Each channel of `rgb` times k, rounded, as a shadow or the bottom's intensity gives it.
uint32_t ScaledRgb(uint32_t rgb, double k) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= static_cast<uint32_t>(std::lround(Channel(rgb, shift) * k)) << shift;
    return out;
}

void ExpectNear(uint32_t expected, uint32_t actual, int tolerance = 1) {
    for (int shift = 0; shift <= 16; shift += 8)
        EXPECT_NEAR(static_cast<int>(Channel(expected, shift)), static_cast<int>(Channel(actual, shift)),
                    tolerance)
            << std::hex << "expected " << expected << " got " << actual;
}

uint32_t ImagePixel(const uint8_t* bits, int32_t stride, int32_t x, int32_t y) {
    return reinterpret_cast<const uint32_t*>(bits + static_cast<size_t>(y) * stride)[x] & 0xFFFFFFu;
}

uint32_t ScreenPixel(int64_t window, int32_t x, int32_t y) {
    const uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (QOR_engine_get_window_image(window, &bits, &w, &h, &stride) != 1 || x >= w || y >= h)
        return 0xDEADBEEF;
    return ImagePixel(bits, stride, x, y);
}

uint32_t DcPixel(int32_t dc, int32_t x, int32_t y) {
    uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride) != 1 || x >= w || y >= h)
        return 0xDEADBEEF;
    return ImagePixel(bits, stride, x, y);
}

// A horizontal square facing up (its points run clockwise seen from above).
int32_t FloorSquare(int32_t group, double x0, double x1, double y0, double y1, double z, int r, int g,
                    int b) {
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, group);
    const double corners[4][2] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    for (const auto& c : corners) {
        const double rec[6] = {c[0], c[1], z, 0, 0, 0};
        QOR_polygon_add_point(p, rec);
    }
    QOR_polygon_set_color_fill(p, r, g, b);
    return p;
}

class EngineImages : public RenderScene {
protected:
    void SetUp() override {
        RenderScene::SetUp();
        ASSERT_TRUE(dir.isValid());
        left = QOR_group_create("left");
        right = QOR_group_create("right");
        Square(left, 10, 3, 0, 1, 255, 0, 0);   // around pixel (22, 24)
        Square(right, 10, -3, 0, 1, 0, 0, 255); // around pixel (41, 24)
    }
    void TearDown() override {
        QOR_engine_render_on_top_of_previous_rendering(0);
        RenderScene::TearDown();
    }
    QTemporaryDir dir;
    int32_t left = 0, right = 0;
};

TEST_F(EngineImages, RenderingOnTopKeepsThePreviousPictureWhereNothingIsDrawn) {
    QOR_engine_set_group_to_render(left);
    Render();
    ASSERT_EQ(0xFF0000u, Pixel(22, 24));
    QOR_engine_render_on_top_of_previous_rendering(1);
    QOR_engine_set_group_to_render(right);
    Render();
    EXPECT_EQ(0xFF0000u, Pixel(22, 24)) << "the previous picture stays";
    EXPECT_EQ(0x0000FFu, Pixel(41, 24));
    EXPECT_EQ(0u, Pixel(2, 2));
    QOR_engine_render_on_top_of_previous_rendering(0);
    Render();
    EXPECT_EQ(0u, Pixel(22, 24)) << "the background clears it again";
    EXPECT_EQ(0x0000FFu, Pixel(41, 24));
    QOR_engine_set_group_to_render(0);
}

TEST_F(EngineImages, RenderPresentsTheDcOnTheWindow) {
    const int32_t shown = QOR_engine_render(kWindow, camera);
    ASSERT_NE(0, shown);
    EXPECT_EQ(0xFF0000u, ScreenPixel(kWindow, 22, 24));
    EXPECT_EQ(0x0000FFu, ScreenPixel(kWindow, 41, 24));
    EXPECT_EQ(0, QOR_engine_render(0x7777, camera)) << "unknown window";
    EXPECT_EQ(0, QOR_engine_render(kWindow, 0)) << "unknown camera";
}

TEST_F(EngineImages, MemoryDcRendersApartAndTheBlockTransferIsClippedToBothPictures) {
    EXPECT_EQ(0, QOR_engine_bitblt()) << "nothing rendered into a memory DC yet";
    EXPECT_EQ(0, QOR_engine_render_on_memCDC(0x7777, camera));
    EXPECT_EQ(0, QOR_engine_render_on_memCDC(kWindow, left)) << "a group is no camera";

    QOR_engine_set_group_to_render(left);
    Render();
    QOR_engine_set_group_to_render(right);
    const int32_t memory = QOR_engine_render_on_memCDC(kWindow, camera);
    ASSERT_NE(0, memory);
    EXPECT_NE(dc, memory);
    EXPECT_EQ(0xFF0000u, Pixel(22, 24)) << "the window's DC is left as it was";
    EXPECT_EQ(0u, DcPixel(memory, 22, 24));
    EXPECT_EQ(0x0000FFu, DcPixel(memory, 41, 24));

    ASSERT_EQ(1, QOR_engine_bitblt());
    EXPECT_EQ(0x0000FFu, ScreenPixel(kWindow, 41, 24));
    EXPECT_EQ(0u, ScreenPixel(kWindow, 22, 24));

    // The window shrinks, then grows, after the memory picture was made.
    ASSERT_EQ(1, QOR_engine_set_window_size(kWindow, 44, 30));
    ASSERT_EQ(1, QOR_engine_bitblt());
    EXPECT_EQ(0x0000FFu, ScreenPixel(kWindow, 41, 24));
    ASSERT_EQ(1, QOR_engine_set_window_size(kWindow, 100, 80));
    ASSERT_EQ(1, QOR_engine_bitblt());
    EXPECT_EQ(0x0000FFu, ScreenPixel(kWindow, 41, 24));
    EXPECT_EQ(0u, ScreenPixel(kWindow, 90, 70)) << "beyond the memory picture nothing is copied";

    ASSERT_EQ(1, QOR_engine_release_window(kWindow));
    EXPECT_EQ(0, QOR_engine_bitblt()) << "its window is gone";
    uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    EXPECT_EQ(0, QOR_engine_get_dc_image(memory, &bits, &w, &h, &stride));
    QOR_engine_set_group_to_render(0);
}

TEST_F(EngineImages, LayersCoverTheirRectangleWithTheirBitmapAndGlass) {
    // 2 x 2: red, green / blue, a transparent texel.
    const int32_t bitmap = LoadBitmap(
        dir, "layer", 2, 2, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 9, 9)},
        [](int x, int y) { return y * 2 + x; }, 3);
    ASSERT_NE(0, bitmap);
    EXPECT_EQ(0, QOR_engine_add_layer(0, 0, 10, 10, 0x7777, 0)) << "unknown bitmap";
    EXPECT_EQ(0, QOR_engine_add_layer(0, 0, 10, 10, left, 0)) << "a group is no bitmap";
    EXPECT_EQ(0, QOR_engine_add_layer(10, 0, 10, 10, bitmap, 0)) << "no width";
    EXPECT_EQ(0, QOR_engine_add_layer(0, 0, NAN, 10, bitmap, 0));

    // Over the left square: [16, 28) x [18, 30), texels 6 pixels wide.
    const int32_t layer = QOR_engine_add_layer(16, 18, 28, 30, bitmap, 0);
    ASSERT_NE(0, layer);
    Render();
    EXPECT_EQ(0xFF0000u, Pixel(16, 18));
    EXPECT_EQ(0x00FF00u, Pixel(27, 18));
    EXPECT_EQ(0x0000FFu, Pixel(16, 29));
    EXPECT_EQ(0xFF0000u, Pixel(24, 26)) << "the transparent texel shows the square below";
    EXPECT_EQ(0u, Pixel(15, 18)) << "outside the rectangle";
    EXPECT_EQ(0u, Pixel(16, 30));

    // A multiplying layer over the blue square and the black background.
    const int32_t glass = QOR_engine_add_layer(38, 20, 50, 28, bitmap, 49);
    ASSERT_NE(0, glass);
    Render();
    EXPECT_EQ(0x0000FFu, Pixel(40, 25)) << "blue texel times blue";
    EXPECT_EQ(0u, Pixel(39, 21)) << "red texel times blue";
    EXPECT_EQ(0u, Pixel(44, 21)) << "green texel times blue";

    EXPECT_EQ(layer, QOR_engine_get_layer_at_2D_point(20, 20));
    EXPECT_EQ(glass, QOR_engine_get_layer_at_2D_point(40, 22));
    EXPECT_EQ(0, QOR_engine_get_layer_at_2D_point(30, 20));
    const int32_t top = QOR_engine_add_layer(0, 0, 64, 48, bitmap, 82);
    EXPECT_EQ(top, QOR_engine_get_layer_at_2D_point(40, 22)) << "the later layer lies on top";
    QOR_engine_close();
    EXPECT_EQ(0, QOR_engine_get_layer_at_2D_point(40, 22)) << "closing drops the layers";
}

// Layers whose rectangles are not a multiple of four pixels wide (the blend goes four at a time),
// their bitmap's transparent index every third column, over a square's edge and the background:
// an opaque one over rows 20 to 23, a half-and-half one over rows 24 to 28.
TEST_F(EngineImages, LayersBlendEveryPixelOfTheirRowsUpToTheRectanglesEdge) {
    const int32_t bitmap = LoadBitmap(
        dir, "stripes", 7, 1, {qRgb(10, 21, 33), qRgb(250, 251, 252), qRgb(0, 0, 0)},
        [](int x, int) { return x % 3; }, 2);
    ASSERT_NE(0, bitmap);
    Render();
    std::vector<uint32_t> under;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            under.push_back(Pixel(x, y));
    ASSERT_NE(0, QOR_engine_add_layer(18, 20, 25, 24, bitmap, 0));
    ASSERT_NE(0, QOR_engine_add_layer(18, 24, 25, 29, bitmap, 82));
    Render();
    const uint32_t colours[2] = {0x0A1521u, 0xFAFBFCu};
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t before = under[static_cast<size_t>(y * kWidth + x)];
            uint32_t expected = before;
            if (x >= 18 && x < 25 && y >= 20 && y < 29 && (x - 18) % 3 != 2) {
                const uint32_t c = colours[(x - 18) % 3];
                expected =
                    y < 24 ? c
                           : ((c & 0xFEFEFEu) >> 1) + ((before & 0xFEFEFEu) >> 1) + (c & before & 0x010101u);
            }
            ASSERT_EQ(expected, Pixel(x, y)) << x << ", " << y;
        }
}

class EngineShadows : public RenderScene {
protected:
    void SetUp() override {
        RenderScene::SetUp();
        ground = QOR_group_create("ground");
        FloorSquare(ground, 1, 30, -20, 20, -2, 200, 180, 160);
        caster = QOR_group_create("caster");
        FloorSquare(caster, 9, 11, -1, 1, -1, 255, 255, 255);
        const double at[3] = {0, 0, 10};
        light = QOR_light_create("sun", at);
        // Along (0, -1, -1): the caster's shadow lands one unit towards -y on the ground.
        QOR_light_set_type_of_light(light, 1);
        const double direction[3] = {0, -1, -1};
        QOR_light_set_direction(light, direction);
        Render();
        shadowed = Pixel(kShadowX, kY);
        lit = Pixel(kLitX, kY);
        onCaster = Pixel(32, 27);
        ASSERT_NE(0u, shadowed);
    }
    // Ground pixels at depth 10: (10, -1, -2), the shadow's middle and its triangles' common
    // edge, and (10, 4, -2) beside it.
    static constexpr int32_t kShadowX = 35, kLitX = 19, kY = 30;
    const double plane[4] = {0, 0, 1, 2};
    int32_t ground = 0, caster = 0, light = 0;
    uint32_t shadowed = 0, lit = 0, onCaster = 0;
};

TEST_F(EngineShadows, DynamicShadowDarkensTheGroundOnceAndFollowsTheGroup) {
    ASSERT_EQ(1, QOR_engine_create_dynamic_shadow(caster, light, plane, 50));
    Render();
    ExpectNear(ScaledRgb(shadowed, 0.5), Pixel(kShadowX, kY));
    EXPECT_EQ(lit, Pixel(kLitX, kY));
    EXPECT_EQ(onCaster, Pixel(32, 27)) << "the caster itself is not on the plane";

    const double away[3] = {0, 10, 0};
    QOR_group_move(caster, away, 0);
    Render();
    EXPECT_EQ(shadowed, Pixel(kShadowX, kY)) << "the shadow went with the group";
    EXPECT_EQ(1, QOR_engine_delete_dynamic_shadows());
    EXPECT_EQ(0, QOR_engine_delete_dynamic_shadows());
}

// A dynamic shadow is kept from picture to picture while nothing it is cast from changes: each
// way of changing the caster's points, its membership, what is shown or the light, made after a
// picture with the shadow, takes the shadow off the pixel in the next picture (which then shows
// what the same world shows without the shadow).
TEST_F(EngineShadows, EveryEditAfterAPictureReachesTheNextPicturesShadow) {
    struct Case {
        const char* what;
        void (*edit)(int32_t caster, int32_t polygon, int32_t light);
    };
    const Case cases[] = {
        {"a point set aside",
         [](int32_t, int32_t polygon, int32_t) {
             for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0;
                  pt = QOR_point_get_next_point(pt)) {
                 double xyz[3];
                 ASSERT_EQ(1, QOR_point_get_xyz(pt, xyz));
                 xyz[1] += 10;
                 ASSERT_EQ(1, QOR_point_set_xyz(pt, xyz));
             }
         }},
        {"the polygon moved",
         [](int32_t, int32_t polygon, int32_t) {
             const double step[3] = {0, 10, 0};
             ASSERT_EQ(1, QOR_polygon_move(polygon, step));
         }},
        {"the polygon disabled", [](int32_t, int32_t polygon, int32_t) { QOR_polygon_disable(polygon); }},
        {"the polygon deleted",
         [](int32_t, int32_t polygon, int32_t) { ASSERT_EQ(1, QOR_polygon_delete(polygon)); }},
        {"the polygon given to another group",
         [](int32_t, int32_t polygon, int32_t) {
             ASSERT_EQ(1, QOR_polygon_set_group(polygon, QOR_group_create("other")));
         }},
        {"the group's father disabled",
         [](int32_t caster, int32_t, int32_t) {
             const int32_t father = QOR_group_create("father");
             ASSERT_EQ(1, QOR_group_set_father_group(caster, father));
             QOR_group_disable(father, 1);
         }},
        {"the light turned",
         [](int32_t, int32_t, int32_t light) {
             const double direction[3] = {0, 1, -1};
             ASSERT_EQ(1, QOR_light_set_direction(light, direction));
         }},
        {"the light made a point light above",
         [](int32_t, int32_t, int32_t light) {
             ASSERT_EQ(1, QOR_light_set_type_of_light(light, 0));
             const double at[3] = {10, 10, 1};
             ASSERT_EQ(1, QOR_light_set_location(light, at));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int32_t polygon = QOR_group_get_first_polygon(caster);
        ASSERT_NE(0, polygon);
        ASSERT_EQ(1, QOR_engine_create_dynamic_shadow(caster, light, plane, 50));
        Render();
        const uint32_t first = Pixel(kShadowX, kY);
        ExpectNear(ScaledRgb(shadowed, 0.5), first);
        Render();
        EXPECT_EQ(first, Pixel(kShadowX, kY)) << "kept while nothing changes";
        c.edit(caster, polygon, light);
        Render();
        const uint32_t after = Pixel(kShadowX, kY);
        // The same world without the shadow (the light may light the ground otherwise now).
        ASSERT_EQ(1, QOR_engine_delete_dynamic_shadows());
        Render();
        EXPECT_EQ(Pixel(kShadowX, kY), after);
        TearDown();
    }
}

// A caster of 4,104 strips, cast in pieces on the threads and entered in blocks of rows: its
// shadow, thrown five units aside, darkens every ground pixel within it (no seam between pieces,
// bands or blocks of rows) and none beyond, whatever the number of threads.
TEST_F(EngineShadows, BigCastersShadowDarkensItsWholeFootprintOnAnyNumberOfThreads) {
    const int32_t grid = QOR_group_create("grid");
    // 12 deep and 342 across: near the eye a strip is three rows high, and the one from depth
    // 3.75 to 4.5 reaches rows 38 to 40, across the blocks of rows that meet at row 40.
    constexpr int kDeep = 12, kAcross = 342;
    for (int i = 0; i < kDeep; ++i)
        for (int j = 0; j < kAcross; ++j)
            FloorSquare(grid, 3 + 9.0 * i / kDeep, 3 + 9.0 * (i + 1) / kDeep, 4.0 * j / kAcross,
                        4.0 * (j + 1) / kAcross, -1.5, 255, 255, 255);
    const double aside[3] = {0, -1, -0.1};
    QOR_light_set_direction(light, aside);
    Render();
    std::vector<uint32_t> bare;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            bare.push_back(Pixel(x, y));
    ASSERT_EQ(1, QOR_engine_create_dynamic_shadow(grid, light, plane, 50));
    for (const int32_t threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        QOR_engine_set_number_of_render_threads(threads);
        Render();
        int32_t darkened = 0;
        // Ground pixels: the row gives the depth d (z = -2 lands 64 / d below the centre), the
        // column then the side y. The footprint is d in [3, 12], y in [-5, -1].
        for (int32_t row = 30; row < kHeight; ++row) {
            const double d = 64 / (row + 0.5 - 24);
            for (int32_t x = 0; x < kWidth; ++x) {
                const double y = (32 - (x + 0.5)) * d / 32;
                const uint32_t before = bare[static_cast<size_t>(row * kWidth + x)];
                if (d > 3.5 && d < 11.5 && y > -4.5 && y < -1.5) {
                    ExpectNear(ScaledRgb(before, 0.5), Pixel(x, row));
                    ++darkened;
                } else if (y < -5.5 || d < 2.5) {
                    EXPECT_EQ(before, Pixel(x, row)) << x << ", " << row;
                }
            }
        }
        EXPECT_GT(darkened, 100);
    }
}

// Thin posts, each one column wide and at uneven spacing, stand above the ground in front of a
// shadow: the shadow darkens the ground between them and never a post (the pixels of a row are
// tested for lying on the plane several at a time).
TEST_F(EngineShadows, ShadowDarkensTheGroundBetweenThinPostsAndNoPost) {
    const int32_t big = QOR_group_create("big");
    FloorSquare(big, 3, 12, 0, 4, -1.5, 255, 255, 255);
    const double aside[3] = {0, -1, -0.1};
    QOR_light_set_direction(light, aside);
    const int32_t posts = QOR_group_create("posts");
    constexpr double kDepth = 3.2;
    for (const int32_t column : {38, 40, 41, 44, 47, 48, 52, 53, 55, 59, 62}) {
        // Facing the camera, a third of a pixel either side of the column's centre, rows 34 to 42.
        const double y = -(column + 0.5 - 32) * kDepth / 32, half = 0.3 * kDepth / 32;
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, posts);
        const double corners[4][2] = {{half, -1.0}, {-half, -1.0}, {-half, -1.9}, {half, -1.9}};
        for (const auto& c : corners) {
            const double rec[6] = {kDepth, y + c[0], c[1], 0, 0, 0};
            QOR_polygon_add_point(p, rec);
        }
        QOR_polygon_set_color_fill(p, 0, 0, 255);
    }
    const auto picture = [&] {
        Render();
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                out.push_back(Pixel(x, y));
        return out;
    };
    QOR_group_disable(posts, 1);
    const std::vector<uint32_t> ground = picture();
    QOR_group_disable(posts, 0);
    const std::vector<uint32_t> bare = picture();
    ASSERT_EQ(1, QOR_engine_create_dynamic_shadow(big, light, plane, 50));
    const std::vector<uint32_t> shaded = picture();
    int32_t postPixels = 0, darkened = 0;
    for (int32_t row = 30; row < kHeight; ++row) {
        const double d = 64 / (row + 0.5 - 24);
        for (int32_t x = 0; x < kWidth; ++x) {
            const auto i = static_cast<size_t>(row * kWidth + x);
            const double y = (32 - (x + 0.5)) * d / 32;
            if (bare[i] != ground[i]) {
                EXPECT_EQ(bare[i], shaded[i]) << "post at " << x << ", " << row;
                ++postPixels;
            } else if (d > 3.5 && d < 11.5 && y > -4.5 && y < -1.5) {
                ExpectNear(ScaledRgb(bare[i], 0.5), shaded[i]);
                ++darkened;
            }
        }
    }
    EXPECT_GT(postPixels, 50);
    EXPECT_GT(darkened, 100);
}

TEST_F(EngineShadows, StaticShadowStaysWhereItFell) {
    ASSERT_EQ(1, QOR_engine_create_shadow(caster, light, plane, 100));
    const double away[3] = {0, 10, 0};
    QOR_group_move(caster, away, 0);
    Render();
    EXPECT_EQ(0u, Pixel(kShadowX, kY));
    EXPECT_EQ(lit, Pixel(kLitX, kY));
    EXPECT_EQ(0, QOR_engine_delete_dynamic_shadows()) << "static shadows are not dynamic";
    Render();
    EXPECT_EQ(0u, Pixel(kShadowX, kY));
}

TEST_F(EngineShadows, BadArgumentsMakeNoShadow) {
    const double flat[4] = {0, 0, 0, 1};
    const double bad[4] = {0, 0, NAN, 1};
    EXPECT_EQ(0, QOR_engine_create_shadow(0x7777, light, plane, 50));
    EXPECT_EQ(0, QOR_engine_create_shadow(caster, caster, plane, 50)) << "a group is no light";
    EXPECT_EQ(0, QOR_engine_create_shadow(caster, light, nullptr, 50));
    EXPECT_EQ(0, QOR_engine_create_shadow(caster, light, flat, 50));
    EXPECT_EQ(0, QOR_engine_create_dynamic_shadow(caster, light, bad, 50));
    EXPECT_EQ(0, QOR_engine_create_dynamic_shadow(caster, light, plane, 101));
    Render();
    EXPECT_EQ(shadowed, Pixel(kShadowX, kY));
}

class BackgroundBottom : public RenderScene {
protected:
    void SetUp() override {
        RenderScene::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Rows red, green, blue, then the bottom row's colour.
        const int32_t sky = LoadBitmap(
            dir, "sky", 4, 4, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(200, 100, 50)},
            [](int, int y) { return y; });
        ASSERT_NE(0, sky);
        background = QOR_background_create("sky", sky);
        ASSERT_EQ(1, QOR_background_use(background));
    }
    void Set(double bottom, double intensity, double distance, double step) {
        QOR_background_set_bottom(background, bottom);
        QOR_background_set_bottom_intensity(background, intensity);
        QOR_background_set_distance(background, distance);
        QOR_background_set_intensity_step(background, step);
    }
    QTemporaryDir dir;
    int32_t background = 0;
};

TEST_F(BackgroundBottom, ShowsBelowTheHorizonOutToItsDistanceAtItsIntensity) {
    // Pixel (32, 47) looks down at 0.734 below level: it meets z = -2 2.72 units away, 1.36
    // heights; pixel (32, 10) looks up.
    Set(-2, 1, 0, 0);
    const uint32_t skyDown = RenderedPixel(32, 47), skyUp = Pixel(32, 10);
    EXPECT_EQ(0x0000FFu, skyDown) << "no distance: no bottom";
    struct Case {
        double bottom, intensity, distance, step;
        uint32_t expected;
    };
    const Case cases[] = {
        {-2, 1, 100, 0, 0xC86432u},                      // the picture's bottom row
        {-2, 0.5, 100, 0, ScaledRgb(0xC86432u, 0.5)},    // at half intensity
        {-2, 0, 100, 0.5, ScaledRgb(0xC86432u, 0.6812)}, // rising by 0.5 a height away
        {-2, 0.9, 100, 1, 0xC86432u},                    // at most full intensity
        {-2, 1, 2, 0, skyDown},                          // beyond the distance: the sky
        {5, 1, 100, 0, skyDown},                         // the eye below the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottom + c.intensity * 10 + c.distance * 100 + c.step * 1000);
        Set(c.bottom, c.intensity, c.distance, c.step);
        ExpectNear(c.expected, RenderedPixel(32, 47));
        EXPECT_EQ(skyUp, Pixel(32, 10)) << "above the horizon the sky stays";
    }
}

TEST_F(BackgroundBottom, PolygonsStayInFrontOfTheBottom) {
    Set(-2, 1, 100, 0);
    const int32_t g = QOR_group_create("g");
    Square(g, 3, 0, -1.6, 0.5, 0, 255, 0); // covers pixel (32, 41)
    Render();
    EXPECT_EQ(0x00FF00u, Pixel(32, 41));
    EXPECT_EQ(0xC86432u, Pixel(32, 47));
}

TEST_F(EngineImages, StereoscopicModesSetSwitchAndName) {
    char name[64] = "x";
    EXPECT_EQ(0, QOR_engine_get_stereoscopic_mode());
    ASSERT_EQ(1, QOR_engine_get_stereoscopic_mode_name(name, sizeof name));
    EXPECT_STREQ("Off", name);
    EXPECT_EQ(0, QOR_engine_set_stereoscopic_mode(1, 0));
    EXPECT_EQ(0, QOR_engine_set_stereoscopic_mode(1, NAN));
    EXPECT_EQ(0, QOR_engine_set_stereoscopic_mode(3, 1));
    EXPECT_EQ(0, QOR_engine_set_stereoscopic_mode(-1, 1));
    EXPECT_EQ(0, QOR_engine_get_stereoscopic_mode());
    ASSERT_EQ(1, QOR_engine_set_stereoscopic_mode(1, 2));
    ASSERT_EQ(1, QOR_engine_get_stereoscopic_mode_name(name, sizeof name));
    EXPECT_STREQ("Red/blue anaglyph", name);
    ASSERT_EQ(1, QOR_engine_get_stereoscopic_mode_name(name, 4));
    EXPECT_STREQ("Red", name) << "cut at size - 1";
    EXPECT_EQ(0, QOR_engine_get_stereoscopic_mode_name(nullptr, 10));
    EXPECT_EQ(0, QOR_engine_get_stereoscopic_mode_name(name, 0));
    EXPECT_EQ(2, QOR_engine_switch_stereoscopic_mode());
    EXPECT_EQ(0, QOR_engine_switch_stereoscopic_mode());
    EXPECT_EQ(1, QOR_engine_switch_stereoscopic_mode());
    EXPECT_EQ(1, QOR_engine_set_stereoscopic_mode(0, 0));
    EXPECT_EQ(0, QOR_engine_get_stereoscopic_mode());
}

TEST_F(EngineImages, RedBlueAnaglyphShowsEachEyeInItsColour) {
    const int32_t white = QOR_group_create("white");
    Square(white, 10, 0, 0, 2, 255, 255, 255);
    QOR_engine_set_group_to_render(white);
    ASSERT_EQ(1, QOR_engine_set_stereoscopic_mode(1, 2));
    // The left eye (one unit towards +y) sees the square over columns 28.8 to 41.6, the right
    // eye over 22.4 to 35.2.
    Render();
    EXPECT_EQ(0xFF00FFu, Pixel(32, 24)) << "both eyes";
    EXPECT_EQ(0xFF0000u, Pixel(38, 24)) << "the left eye only";
    EXPECT_EQ(0x0000FFu, Pixel(25, 24)) << "the right eye only";
    EXPECT_EQ(0u, Pixel(5, 24));
    ASSERT_EQ(1, QOR_engine_set_stereoscopic_mode(2, 2));
    Render();
    EXPECT_EQ(0xFF0000u, Pixel(38, 24));
    EXPECT_EQ(0x00FFFFu, Pixel(25, 24));
    ASSERT_EQ(1, QOR_engine_set_stereoscopic_mode(0, 0));
    Render();
    EXPECT_EQ(0xFFFFFFu, Pixel(26, 24));
    EXPECT_EQ(0u, Pixel(20, 24));
    QOR_engine_set_group_to_render(0);
}

TEST_F(EngineImages, MarkedPolygonIsOutlined) {
    // The left square spans columns 19.2 to 25.6 and rows 20.8 to 27.2.
    const int32_t marked = QOR_engine_mark_polygon_at_point(22, 24);
    ASSERT_EQ(QOR_engine_get_polygon_at_point_2D(22, 24), marked);
    ASSERT_NE(0, marked);
    Render();
    EXPECT_EQ(0xFFFF00u, Pixel(19, 24));
    EXPECT_EQ(0xFFFF00u, Pixel(22, 20));
    EXPECT_EQ(0xFF0000u, Pixel(22, 24));
    EXPECT_EQ(0x0000FFu, Pixel(41, 24));
    EXPECT_EQ(0, QOR_engine_mark_polygon_at_point(2, 2));
    Render();
    EXPECT_EQ(0xFF0000u, Pixel(19, 24));
}

} // namespace
