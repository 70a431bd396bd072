#include "RenderScene.h"
#include "WorldFileCrc.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <vector>

namespace {

uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}
int Red(uint32_t c) {
    return static_cast<int>(c >> 16 & 0xFF);
}
int Blue(uint32_t c) {
    return static_cast<int>(c & 0xFF);
}
// A palette picture of one pixel of the given colour, saved as a bitmap file.
bool SaveOnePixel(const QString& path, QRgb colour) {
    QImage one(1, 1, QImage::Format_Indexed8);
    one.setColorTable({colour});
    one.fill(0);
    return one.save(path, "BMP");
}

} // namespace

using RendererPixels = RenderScene;

TEST_F(RendererPixels, SquareShowsItsColourAtTheCentreAndTheBackgroundAtTheCorner) {
    const int32_t g = QOR_group_create("g");
    Square(g, 10, 0, 0, 2, 200, 100, 50);
    Render();
    EXPECT_EQ(Rgb(200, 100, 50), Pixel(32, 24));
    EXPECT_EQ(0u, Pixel(0, 0));
    EXPECT_EQ(0u, Pixel(63, 47));
}

TEST_F(RendererPixels, NearerSquareHidesFartherOneWhicheverIsCreatedFirst) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst);
        SetUp();
        const int32_t g = QOR_group_create("g");
        if (nearFirst)
            Square(g, 5, 0, 0, 1, 255, 0, 0);
        Square(g, 10, 0, 0, 4, 0, 255, 0);
        if (!nearFirst)
            Square(g, 5, 0, 0, 1, 255, 0, 0);
        Render();
        EXPECT_EQ(Rgb(255, 0, 0), Pixel(32, 24));
        EXPECT_EQ(Rgb(0, 255, 0), Pixel(32, 24 - 10)); // above the small square, inside the big one
    }
}

TEST_F(RendererPixels, TrianglesBehindAWallShowWhereverTheyReachPastIt) {
    // A wall over the picture's left two thirds (columns to 45), drawn first in many strips;
    // then, after it, small squares well behind it and either a wide square behind it that
    // reaches past its edge or a small square in front of it. Runs of triangles behind the wall
    // are passed over whole, so the run that holds the last square must be drawn for it. The
    // expected picture is put together from the parts drawn alone, nearest first.
    enum Part { kWall = 1, kSmall = 2, kWide = 4, kNear = 8 };
    const auto picture = [&](int parts, int32_t threads) {
        SetUp();
        const int32_t g = QOR_group_create("g");
        // At depth d a unit is 32 / d columns, and y = (32 - column) d / 32.
        constexpr int kStrips = 48; // whole runs of triangles in every band
        const double left = 5, right = -2.125, strip = (left - right) / kStrips;
        for (int k = 0; k < kStrips && (parts & kWall); ++k) {
            const int32_t p = QOR_polygon_create();
            QOR_polygon_set_group(p, g);
            const double y = left - (k + 0.5) * strip;
            const double corners[4][2] = {{strip / 2, 4}, {-strip / 2, 4}, {-strip / 2, -4}, {strip / 2, -4}};
            for (const auto& corner : corners) {
                const double rec[6] = {5, y + corner[0], corner[1], 0, 0, 100};
                QOR_polygon_add_point(p, rec);
            }
            QOR_polygon_set_color_fill(p, 255, 255, 255);
        }
        for (int k = 0; k < 4 && (parts & kSmall); ++k)
            Square(g, 20, (32 - (10 + 6 * k)) / 1.6, 0, 1, 40 + 50 * k, 90, 90);
        if (parts & kWide) // columns 30 to 60
            Square(g, 20, (32 - 45) / 1.6, 0, 15 / 1.6, 30, 200, 30);
        if (parts & kNear) // columns 8 to 16
            Square(g, 4, (32 - 12) / 8.0, 0, 0.5, 30, 30, 200);
        return PictureWithThreads(threads);
    };
    for (const int scene : {kWall | kSmall | kWide, kWall | kSmall | kNear})
        for (const int32_t threads : {1, 7}) {
            SCOPED_TRACE(testing::Message() << "scene " << scene << " on " << threads << " threads");
            std::vector<uint32_t> expected(static_cast<size_t>(kWidth * kHeight), 0);
            for (const int part : {kNear, kWall, kWide, kSmall}) {
                if (!(scene & part))
                    continue;
                const std::vector<uint32_t> alone = picture(part, threads);
                for (size_t k = 0; k < expected.size(); ++k)
                    if (expected[k] == 0)
                        expected[k] = alone[k];
            }
            ASSERT_NE(expected, picture(kWall, threads));
            EXPECT_EQ(expected, picture(scene, threads));
        }
}

TEST_F(RendererPixels, BackFaceIsCulledByTheWindingRule) {
    const int32_t g = QOR_group_create("g");
    const int32_t p = Square(g, 10, 0, 0, 2, 255, 255, 255);
    QOR_polygon_flip_visible_side(p);
    EXPECT_EQ(0u, RenderedPixel(32, 24));
}

TEST_F(RendererPixels, DisabledGroupHidesItsSubGroups) {
    const int32_t top = QOR_group_create("top");
    const int32_t child = QOR_group_create("child");
    QOR_group_set_father_group(child, top);
    Square(child, 10, 0, 0, 2, 255, 255, 255);
    QOR_group_disable(top, 1);
    EXPECT_EQ(0u, RenderedPixel(32, 24));
    QOR_group_disable(top, 0);
    EXPECT_EQ(Rgb(255, 255, 255), RenderedPixel(32, 24));
}

TEST_F(RendererPixels, GroupToRenderLimitsThePicture) {
    const int32_t a = QOR_group_create("a");
    const int32_t b = QOR_group_create("b");
    Square(a, 5, 0, 0, 1, 255, 0, 0);
    Square(b, 10, 0, 0, 4, 0, 0, 255);
    QOR_engine_set_group_to_render(b);
    EXPECT_EQ(Rgb(0, 0, 255), RenderedPixel(32, 24));
    QOR_engine_set_group_to_render(0);
    EXPECT_EQ(Rgb(255, 0, 0), RenderedPixel(32, 24));
}

TEST_F(RendererPixels, FogTintsFartherPixelsMoreTowardsTheFogColour) {
    const int32_t g = QOR_group_create("g");
    Square(g, 4, 0, 1, 0.5, 255, 0, 0); // near, 8 pixels above the centre
    Square(g, 20, 0, -5, 2, 255, 0, 0); // far, 8 pixels below the centre
    QOR_engine_set_atmospheric_effect(0, 0, 255);
    QOR_engine_set_atmospheric_effect_intensity(0.05);
    Render();
    const uint32_t nearPx = Pixel(32, 16), farPx = Pixel(32, 32);
    // 1 - exp(-0.05 d): about 18% fog at depth 4, 63% at depth 20.
    EXPECT_NEAR(255 * std::exp(-0.2), Red(nearPx), 2);
    EXPECT_NEAR(255 * (1 - std::exp(-0.2)), Blue(nearPx), 2);
    EXPECT_NEAR(255 * std::exp(-1.0), Red(farPx), 2);
    EXPECT_NEAR(255 * (1 - std::exp(-1.0)), Blue(farPx), 2);
}

TEST_F(RendererPixels, NearPlaneClipsAFloorReachingBehindTheEye) {
    // A floor under the eye from behind the camera to far ahead: cut at the near plane, it still
    // fills the lower half and leaves the sky black.
    const int32_t g = QOR_group_create("floor");
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, g);
    // Clockwise seen from above, so its front faces the eye.
    const double pts[4][2] = {{-50, -50}, {-50, 50}, {100, 50}, {100, -50}};
    for (const auto& c : pts) {
        const double rec[6] = {c[0], c[1], -1, 0, 0, 100};
        QOR_polygon_add_point(p, rec);
    }
    QOR_polygon_set_color_fill(p, 0, 200, 0);
    Render();
    EXPECT_EQ(Rgb(0, 200, 0), Pixel(32, 47));
    EXPECT_EQ(Rgb(0, 200, 0), Pixel(0, 47));
    EXPECT_EQ(0u, Pixel(32, 10));
}

TEST_F(RendererPixels, SharedEdgeIsDrawnExactlyOnce) {
    // Two triangles of one square under an adding glass over black: a pixel drawn twice would
    // show double the colour, a missed one black.
    const int32_t g = QOR_group_create("g");
    const double tri[2][3][2] = {{{3, 3}, {-3, 3}, {-3, -3}}, {{3, 3}, {-3, -3}, {3, -3}}};
    for (const auto& t : tri) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g);
        for (const auto& c : t) {
            const double rec[6] = {10, c[0] + 0.013, c[1] + 0.029, 0, 0, 100};
            QOR_polygon_add_point(p, rec);
        }
        QOR_polygon_set_color_fill(p, 40, 40, 40);
        QOR_polygon_set_translucent(p, 50);
    }
    Render();
    for (int y = 16; y < 32; ++y)
        for (int x = 24; x < 40; ++x)
            ASSERT_EQ(Rgb(40, 40, 40), Pixel(x, y)) << x << "," << y;
}

TEST_F(RendererPixels, LevelSharedEdgeDrawsEveryRowExactlyOnce) {
    // A diamond of two triangles meeting on a level edge (one has it at its foot, the other at its
    // head), under an adding glass over black, stepped down a 32nd of a row at a time so the edge
    // passes through a row centre: a row drawn by both would show double the colour, a row
    // dropped by both black. Row centres sit at 24 - 3.2 z (see the sliver below).
    const double perRow = 1 / 3.2;
    for (int k = 0; k < 32; ++k) {
        SCOPED_TRACE(k);
        SetUp();
        const int32_t g = QOR_group_create("g");
        const double edgeRow = 24.0 + k / 32.0;
        const double z = (24 - edgeRow) * perRow;
        const double tri[2][3][2] = {{{-3, z}, {3, z}, {0, z + 3}}, {{3, z}, {-3, z}, {0, z - 3}}};
        for (const auto& t : tri) {
            const int32_t p = QOR_polygon_create();
            QOR_polygon_set_group(p, g);
            for (const auto& c : t) {
                const double rec[6] = {10, c[0], c[1], 0, 0, 100};
                QOR_polygon_add_point(p, rec);
            }
            QOR_polygon_set_color_fill(p, 40, 40, 40);
            QOR_polygon_set_translucent(p, 50);
        }
        Render();
        for (int y = 21; y < 28; ++y)
            for (int x = 28; x < 36; ++x)
                ASSERT_EQ(Rgb(40, 40, 40), Pixel(x, y)) << x << "," << y << " edge at row " << edgeRow;
    }
}

TEST_F(RendererPixels, SliverDrawsExactlyTheRowsWhoseCentresItHoldsInAnyBands) {
    // A wide band of two triangles, 0.3 or 1.3 rows tall, stepped down the picture an eighth of
    // a row at a time across several bands' edges: it fills pixels of just the rows whose
    // centres lie within its height, on one thread (a few tall bands) as on seven (bands of 3
    // or 4 rows).
    // At depth 10 a world unit is 3.2 rows (90 degrees over 64 columns), and row centres sit at
    // 24 - 3.2 z.
    const double perRow = 1 / 3.2;
    struct Case {
        double tall;
        int32_t threads;
    };
    for (const Case c : {Case{0.3, 1}, Case{0.3, 7}, Case{1.3, 1}, Case{1.3, 7}})
        for (int k = 0; k < 64; ++k) {
            SetUp();
            const double top = 16.0 + k / 8.0 + 1.0 / 128; // the sliver's rows, [top, top + tall]
            SCOPED_TRACE(testing::Message()
                         << "rows " << top << " to " << top + c.tall << " on " << c.threads << " threads");
            const double zTop = (24 - top) * perRow, zBottom = (24 - top - c.tall) * perRow;
            const int32_t g = QOR_group_create("g");
            const int32_t p = QOR_polygon_create();
            QOR_polygon_set_group(p, g);
            const double corners[4][2] = {{3, zTop}, {-3, zTop}, {-3, zBottom}, {3, zBottom}};
            for (const auto& corner : corners) {
                const double rec[6] = {10, corner[0], corner[1], 0, 0, 100};
                QOR_polygon_add_point(p, rec);
            }
            QOR_polygon_set_color_fill(p, 255, 255, 255);
            const std::vector<uint32_t> picture = PictureWithThreads(c.threads);
            std::vector<int> drawn, expected;
            for (int y = 0; y < kHeight; ++y) {
                if (std::any_of(picture.begin() + y * kWidth, picture.begin() + (y + 1) * kWidth,
                                [](uint32_t pixel) { return pixel != 0; }))
                    drawn.push_back(y);
                if (top <= y + 0.5 && y + 0.5 <= top + c.tall)
                    expected.push_back(y);
            }
            EXPECT_EQ(expected, drawn);
        }
}

TEST_F(RendererPixels, GlassBlendsWithWhatLiesBehind) {
    const int32_t g = QOR_group_create("g");
    Square(g, 10, 0, 0, 4, 0, 0, 200);
    const int32_t glass = Square(g, 5, 0, 0, 1, 200, 0, 0);
    QOR_polygon_set_translucent(glass, 82); // "Normal": half and half
    EXPECT_EQ(Rgb(100, 0, 100), RenderedPixel(32, 24));
}

TEST_F(RendererPixels, LightsBrightenByTheirAngleAndDiminutionDarkens) {
    const int32_t g = QOR_group_create("g");
    const int32_t p = Square(g, 10, 0, 0, 4, 200, 200, 200);
    const double at[3] = {0, 0, 0};
    const int32_t light = QOR_light_create("sun", at);
    QOR_light_set_type_of_light(light, 1 | 16); // directional, diffuse
    const double straight[3] = {1, 0, 0};
    QOR_light_set_direction(light, straight);
    EXPECT_EQ(Rgb(200, 200, 200), RenderedPixel(32, 24));
    const double slanted[3] = {1, 0, -1};
    QOR_light_set_direction(light, slanted);
    EXPECT_NEAR(200 * std::sqrt(0.5), Red(RenderedPixel(32, 24)), 1.5);
    QOR_polygon_set_light_diminution(p, 100);
    EXPECT_EQ(0u, RenderedPixel(32, 24));
    QOR_light_disable(light, 1); // no light at all: the world shows unlit
    EXPECT_EQ(Rgb(200, 200, 200), RenderedPixel(32, 24));
}

TEST_F(RendererPixels, PointBrightnessScalesTheFill) {
    const int32_t g = QOR_group_create("g");
    const int32_t p = Square(g, 10, 0, 0, 2, 200, 100, 0);
    EXPECT_EQ(Rgb(200, 100, 0), RenderedPixel(32, 24)); // 100 at every point
    // Changed between frames: the next frame follows.
    for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q))
        QOR_point_set_brightness(q, 50);
    EXPECT_EQ(Rgb(100, 50, 0), RenderedPixel(32, 24));
    for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q))
        QOR_point_set_brightness(q, 0); // unset: full brightness
    EXPECT_EQ(Rgb(200, 100, 0), RenderedPixel(32, 24));
}

// Points at brightness 100 keep their full light, and a frame looks no point up then: the engine
// counts the points whose brightness dims them, which edits that copy or drop points must keep.
TEST_F(RendererPixels, DimmedPointsStayDimmedThroughCopiesAndDeletions) {
    const int32_t g = QOR_group_create("g");
    const int32_t p = Square(g, 10, 0, 0, 2, 200, 100, 0);
    auto setAll = [](int32_t polygon, double value) {
        for (int32_t q = QOR_polygon_get_first_point(polygon); q; q = QOR_point_get_next_point(q))
            QOR_point_set_brightness(q, value);
    };
    setAll(p, 50);
    const int32_t copy = QOR_polygon_duplicate(p);
    ASSERT_NE(0, copy);
    QOR_polygon_delete(p); // its dimmed points go, the copy's stay
    EXPECT_EQ(Rgb(100, 50, 0), RenderedPixel(32, 24));
    setAll(copy, 100);
    EXPECT_EQ(Rgb(200, 100, 0), RenderedPixel(32, 24));
    setAll(copy, 50);
    EXPECT_EQ(Rgb(100, 50, 0), RenderedPixel(32, 24));
}

TEST_F(RendererPixels, PictureIsTheSameWithOneThreadOrMany) {
    const int32_t g = QOR_group_create("g");
    for (int i = 0; i < 30; ++i)
        Square(g, 5 + i * 0.7, std::sin(i) * 3, std::cos(i * 1.3) * 2.5, 0.4 + 0.1 * (i % 5), 8 * i,
               255 - 8 * i, 77);
    const std::vector<uint32_t> single = PictureWithThreads(1);
    EXPECT_EQ(single, PictureWithThreads(7));
}

TEST_F(RendererPixels, PresentCopiesTheDcWithWhatWasDrawnOnIt) {
    const int32_t g = QOR_group_create("g");
    Square(g, 10, 0, 0, 2, 10, 20, 30);
    Render();
    uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    ASSERT_EQ(1, QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride));
    ASSERT_EQ(kWidth, w);
    ASSERT_EQ(kHeight, h);
    reinterpret_cast<uint32_t*>(bits)[1] = 0xFFFFFFFFu; // an overlay mark at (1, 0)
    const uint8_t* screen = nullptr;
    ASSERT_EQ(1, QOR_engine_get_window_image(kWindow, &screen, &w, &h, &stride));
    EXPECT_NE(0xFFFFFFFFu, reinterpret_cast<const uint32_t*>(screen)[1]) << "shown before the copy";
    QOR_engine_copy_image_from_dc_to_screen();
    ASSERT_EQ(1, QOR_engine_get_window_image(kWindow, &screen, &w, &h, &stride));
    EXPECT_EQ(0xFFFFFFFFu, reinterpret_cast<const uint32_t*>(screen)[1]);
    EXPECT_EQ(0xFF000000u | Rgb(10, 20, 30), reinterpret_cast<const uint32_t*>(screen + 24 * stride)[32]);
}

TEST_F(RendererPixels, UnknownWindowOrCameraRendersNothing) {
    EXPECT_EQ(0, QOR_engine_render_on_dc(kWindow + 1, camera));
    EXPECT_EQ(0, QOR_engine_render_on_dc(kWindow, camera + 12345));
    QOR_engine_copy_image_from_dc_to_screen(); // nothing rendered yet: nothing to present
}

TEST_F(RendererPixels, ConcavePolygonLeavesItsNotchEmptyInPictureAndPick) {
    // An L at depth 10 whose first point sits at the inner corner, so a fan from it would cover
    // the notch (upper right as the camera sees it).
    const int32_t g = QOR_group_create("g");
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, g);
    const double yz[6][2] = {{0, 1}, {0, 0}, {-1, 0}, {-1, -1}, {1, -1}, {1, 1}};
    for (const auto& c : yz) {
        const double rec[6] = {10, 3 * c[0], 3 * c[1], 0, 0, 100};
        QOR_polygon_add_point(p, rec);
    }
    QOR_polygon_set_color_fill(p, 0, 200, 0);
    Render();
    EXPECT_EQ(0u, Pixel(34, 21));             // in the notch
    EXPECT_EQ(Rgb(0, 200, 0), Pixel(27, 19)); // upper left arm
    EXPECT_EQ(Rgb(0, 200, 0), Pixel(36, 28)); // lower right arm

    double hit[3] = {0, 0, 0};
    int32_t entity = -5, polygon = -5;
    EXPECT_EQ(-1, QOR_engine_2D_point_to_3D(34, 21, hit, &entity, &polygon));
    EXPECT_EQ(1, QOR_engine_2D_point_to_3D(27, 19, hit, &entity, &polygon));
    EXPECT_EQ(p, polygon);
}

TEST_F(RendererPixels, DcNumberIsNoWorldHandleAndSavesTheRenderedPicture) {
    // DC numbers and world handles come from one counter: whatever is created before or after
    // the window, no handle equals its DC, so saving by number finds the picture.
    QTemporaryDir dir;
    ASSERT_TRUE(SaveOnePixel(dir.filePath("one.bmp"), qRgb(1, 2, 3)));
    const int32_t before = QOR_group_create("before");
    constexpr int64_t kOther = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kOther, kWidth, kHeight));
    std::vector<int32_t> handles = {camera, before, QOR_group_create("after"),
                                    QOR_bitmap_load(dir.filePath("one").toLocal8Bit().constData(), -1)};
    Square(before, 10, 0, 0, 2, 10, 20, 30);
    const int32_t otherDc = QOR_engine_render_on_dc(kOther, camera);
    Render();
    for (int i = 0; i < 20; ++i)
        handles.push_back(QOR_animation_create("a"));
    for (const int32_t h : handles) {
        EXPECT_NE(dc, h);
        EXPECT_NE(otherDc, h);
    }
    EXPECT_NE(dc, otherDc);
    const QString file = dir.filePath("shot.bmp");
    ASSERT_EQ(1, QOR_utilities_save_bitmap24(otherDc, file.toLocal8Bit().constData()));
    const QImage shot(file);
    ASSERT_EQ(kWidth, shot.width());
    EXPECT_EQ(qRgb(10, 20, 30), shot.pixel(32, 24));
    EXPECT_EQ(qRgb(0, 0, 0), shot.pixel(0, 0));
    ASSERT_EQ(1, QOR_utilities_save_bitmap24(handles[3], file.toLocal8Bit().constData()));
    EXPECT_EQ(QSize(1, 1), QImage(file).size());
    QOR_engine_release_window(kOther);
    EXPECT_EQ(-1, QOR_utilities_save_bitmap24(otherDc, file.toLocal8Bit().constData()));
}

// Materials that look the same share one shade when drawn (a textured fill's colour does not
// show); each still follows its own material from frame to frame.
TEST_F(RendererPixels, ShadesFollowTheirMaterialsFromFrameToFrame) {
    QTemporaryDir dir;
    ASSERT_TRUE(SaveOnePixel(dir.filePath("one.bmp"), qRgb(1, 2, 3)));
    const int32_t bitmap = QOR_bitmap_load(dir.filePath("one").toLocal8Bit().constData(), -1);
    ASSERT_NE(0, bitmap);
    const int32_t g = QOR_group_create("g");
    const int32_t left = Square(g, 10, -1.05, 0, 1, 200, 0, 0), right = Square(g, 10, 1.05, 0, 1, 0, 200, 0);
    const auto sides = [&] {
        Render();
        return std::multiset<uint32_t>{Pixel(26, 24), Pixel(38, 24)};
    };
    ASSERT_EQ((std::multiset<uint32_t>{Rgb(200, 0, 0), Rgb(0, 200, 0)}), sides());
    QOR_polygon_set_bitmap_fill(left, bitmap);
    QOR_polygon_set_bitmap_fill(right, bitmap);
    EXPECT_EQ((std::multiset<uint32_t>{Rgb(1, 2, 3), Rgb(1, 2, 3)}), sides());
    QOR_polygon_set_color_fill(right, 0, 0, 90);
    EXPECT_EQ((std::multiset<uint32_t>{Rgb(1, 2, 3), Rgb(0, 0, 90)}), sides());
    QOR_polygon_set_color_fill(left, 0, 0, 90);
    EXPECT_EQ((std::multiset<uint32_t>{Rgb(0, 0, 90), Rgb(0, 0, 90)}), sides());
    QOR_polygon_set_bitmap_fill(left, bitmap);
    ASSERT_EQ(1, QOR_bitmap_unload(bitmap));
    EXPECT_EQ((std::multiset<uint32_t>{Rgb(0, 0, 90), Rgb(0, 0, 90)}), sides());
}

// A plain colour's shade is kept from frame to frame; a world built anew numbers its materials
// from the start again, and each number then shows its new colour, also in a view queued before
// the world was cleared (white: its material is gone) and with a bitmap fill in between.
TEST_F(RendererPixels, KeptColourShadesFollowAWorldBuiltAnew) {
    // A square at y -1.05 shows right of the centre, one at 1.05 left of it.
    QTemporaryDir dir;
    ASSERT_TRUE(SaveOnePixel(dir.filePath("one.bmp"), qRgb(1, 2, 3)));
    const int32_t g = QOR_group_create("g");
    Square(g, 10, -1.05, 0, 1, 200, 0, 0);
    Square(g, 10, 1.05, 0, 1, 0, 200, 0);
    for (int frame = 0; frame < 2; ++frame) {
        Render();
        ASSERT_EQ(Rgb(200, 0, 0), Pixel(38, 24));
        ASSERT_EQ(Rgb(0, 200, 0), Pixel(26, 24));
    }
    SetUp();
    const int32_t again = QOR_group_create("g");
    const int32_t left = Square(again, 10, -1.05, 0, 1, 0, 0, 90);
    Square(again, 10, 1.05, 0, 1, 90, 90, 0);
    Render();
    EXPECT_EQ(Rgb(0, 0, 90), Pixel(38, 24));
    EXPECT_EQ(Rgb(90, 90, 0), Pixel(26, 24));
    const int32_t bitmap = QOR_bitmap_load(dir.filePath("one").toLocal8Bit().constData(), -1);
    ASSERT_NE(0, bitmap);
    QOR_polygon_set_bitmap_fill(left, bitmap);
    Render();
    EXPECT_EQ(Rgb(1, 2, 3), Pixel(38, 24));
    EXPECT_EQ(Rgb(90, 90, 0), Pixel(26, 24));
    QOR_polygon_set_color_fill(left, 0, 0, 90);
    Render();
    EXPECT_EQ(Rgb(0, 0, 90), Pixel(38, 24));
    ASSERT_EQ(1, QOR_bitmap_unload(bitmap));
    // Queued, then the world is cleared before the finish: the materials are gone.
    dc = QOR_engine_queue_render_on_dc(kWindow, camera);
    ASSERT_NE(0, dc);
    QOR_engine_close();
    QOR_engine_finish_renders();
    EXPECT_EQ(Rgb(255, 255, 255), Pixel(38, 24));
    EXPECT_EQ(Rgb(255, 255, 255), Pixel(26, 24));
}

// Views that draw the same groups keep their list of materials from one finish to the next; a
// view of other groups, alone or queued beside the kept list's, still shows its own colours, and
// so does the kept list's next frame after it.
TEST_F(RendererPixels, ViewsOfOtherGroupsShowTheirOwnShadesBesideAKeptList) {
    // A square at y -1.05 shows right of the centre, one at 1.05 left of it.
    const int32_t a = QOR_group_create("a"), b = QOR_group_create("b");
    Square(a, 10, -1.05, 0, 1, 200, 0, 0);
    Square(b, 10, 1.05, 0, 1, 0, 200, 0);
    const int64_t windows[2] = {kWindow, kWindow + 1};
    ASSERT_EQ(1, OpenWindow(windows[1], kWidth, kHeight));
    // Each entry a frame: the groups its views draw (0 the whole world), queued in that order.
    const std::vector<std::vector<int32_t>> frames = {{a}, {a},    {a, b}, {a}, {a},    {b},
                                                      {b}, {b, a}, {0},    {0}, {0, a}, {a}};
    for (size_t f = 0; f < frames.size(); ++f) {
        std::vector<int32_t> dcs;
        for (size_t v = 0; v < frames[f].size(); ++v) {
            QOR_engine_set_group_to_render(frames[f][v]);
            dcs.push_back(QOR_engine_queue_render_on_dc(windows[v], camera));
        }
        EXPECT_EQ(static_cast<int32_t>(dcs.size()), QOR_engine_finish_renders());
        for (size_t v = 0; v < dcs.size(); ++v) {
            dc = dcs[v];
            const int32_t group = frames[f][v];
            EXPECT_EQ(group != b ? Rgb(200, 0, 0) : 0u, Pixel(38, 24)) << "frame " << f << ", view " << v;
            EXPECT_EQ(group != a ? Rgb(0, 200, 0) : 0u, Pixel(26, 24)) << "frame " << f << ", view " << v;
        }
    }
    QOR_engine_set_group_to_render(0);
}

// Baking a polygon's light map again refills its own bitmap in place: the material and what the
// world shows stay the same, and the picture still shows the new map, not the old pixels.
TEST_F(RendererPixels, ALightMapBakedAgainInPlaceShowsAtOnce) {
    const int32_t g = QOR_group_create("g");
    const int32_t square = Square(g, 10, 0, 0, 3, 200, 200, 200);
    const double at[3] = {5, 0, 0};
    const int32_t lamp = QOR_light_create("lamp", at);
    QOR_light_set_type_of_light(lamp, 2 | 16);
    QOR_light_set_diffuse(lamp, 1);
    QOR_light_set_ambient(lamp, 0.2);
    QOR_light_set_distance_reach(lamp, 15);
    ASSERT_EQ(1, QOR_polygon_create_lightmap(square, 16, 1, 0.5, 0, 2));
    const int32_t map = QOR_polygon_get_second_bitmap(square);
    ASSERT_NE(0, map);
    Render();
    Render();
    const uint32_t bright = Pixel(32, 24);
    // Baked with the lamp dimmed, then drawn under the lamp as before: only the map differs.
    QOR_light_set_diffuse(lamp, 0);
    ASSERT_EQ(1, QOR_polygon_create_lightmap(square, 16, 1, 0.5, 0, 2));
    ASSERT_EQ(map, QOR_polygon_get_second_bitmap(square));
    QOR_light_set_diffuse(lamp, 1);
    Render();
    EXPECT_LT(Red(Pixel(32, 24)) + 20, Red(bright));
}

namespace {

// Turns the camera `name` of a saved world file into a parallel view `width` world units wide:
// the C API makes only perspective cameras, a world file can hold either.
bool MakeCameraParallel(const QString& path, const std::string& name, int32_t width, int32_t height) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::string bytes = file.readAll().toStdString();
    file.close();
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        return v;
    };
    size_t at = 16; // past the file's header
    while (at + 16 <= bytes.size()) {
        uint64_t length = 0;
        std::memcpy(&length, bytes.data() + at + 8, sizeof length);
        const size_t body = at + 16;
        if (body + length + 4 > bytes.size())
            return false;
        if (bytes.compare(at, 4, "CAMS") == 0) {
            if (u32(body) != 1 || u32(body + 4) != name.size() ||
                bytes.compare(body + 8, name.size(), name) != 0)
                return false;
            // Past the name, the location, the three axes and six numbers: the perspective flag,
            // then the parallel width and height.
            const size_t flag = body + 8 + name.size() + 24 + 72 + 48;
            bytes[flag] = 0;
            std::memcpy(bytes.data() + flag + 1, &width, sizeof width);
            std::memcpy(bytes.data() + flag + 5, &height, sizeof height);
            const uint32_t crc = WorldFileCrc(bytes.substr(body, length));
            std::memcpy(bytes.data() + body + length, &crc, sizeof crc);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                       static_cast<qint64>(bytes.size());
        }
        at = body + length + 4;
    }
    return false;
}

} // namespace

// A parallel view interpolates across the screen without perspective: a texture ramp on a
// square that runs from near to far shows its columns evenly spaced, unlit and lit (the lit
// frame draws through the shared positions' light).
TEST_F(RendererPixels, ParallelViewSpacesATextureEvenlyFromNearToFar) {
    QTemporaryDir dir;
    QImage ramp(64, 4, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 64; ++i)
        palette.push_back(qRgb(i * 4, 0, 0));
    ramp.setColorTable(palette);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x)
            ramp.setPixel(x, y, static_cast<uint>(x));
    ASSERT_TRUE(ramp.save(dir.filePath("ramp.bmp"), "BMP"));
    const int32_t bitmap = QOR_bitmap_load(dir.filePath("ramp.bmp").toLocal8Bit().constData(), -1);
    ASSERT_NE(0, bitmap);
    const int32_t g = QOR_group_create("g");
    // Left edge (y = 3) at depth 2 and u = 0, right edge (y = -3) at depth 10 and u = 1; two
    // triangles, as the lit frame places triangles through their shared positions.
    const double corners[4][6] = {
        {2, 3, 2, 0, 0, 100}, {10, -3, 2, 1, 0, 100}, {10, -3, -2, 1, 1, 100}, {2, 3, -2, 0, 1, 100}};
    for (const auto& triangle : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g);
        for (const int c : triangle)
            QOR_polygon_add_point(p, corners[c]);
        QOR_polygon_set_bitmap_fill(p, bitmap);
    }
    const QString path = dir.filePath("parallel.wld");
    ASSERT_EQ(1, QOR_engine_save(path.toLocal8Bit().constData(), 0, 4611));
    ASSERT_TRUE(MakeCameraParallel(path, "view", 8, 6));
    ASSERT_EQ(1, QOR_engine_load_world(path.toLocal8Bit().constData(), "", "", 4));
    camera = QOR_camera_get_using_name("view");
    ASSERT_NE(0, camera);

    // 8 pixels a unit: the square spans columns 8 to 55 and rows 8 to 39.
    const auto red = [&](int x) { return Red(Pixel(x, 24)); };
    const auto expectEven = [&](const char* what) {
        SCOPED_TRACE(what);
        for (const int x : {12, 20, 32, 44, 52}) {
            const double u = (x + 0.5 - 8) / 48;
            EXPECT_NEAR(u * 64 * 4, red(x), 12) << "column " << x;
        }
    };
    Render();
    expectEven("unlit");

    QOR_light_calcualte_vertices_normals_automatically(1002);
    const double at[3] = {0, 0, 0}, dir3[3] = {1, 0, 0};
    const int32_t sun = QOR_light_create("sun", at);
    QOR_light_set_type_of_light(sun, 1 | 8 | 16);
    QOR_light_set_direction(sun, dir3);
    QOR_light_set_ambient(sun, 0.3);
    Render();
    // One plane under one directional light: every texel takes the same factor.
    const double scale = static_cast<double>(red(52)) / red(12);
    const double mid = (red(12) + red(52)) / 2.0;
    EXPECT_GT(red(52) - red(12), 60);
    EXPECT_NEAR(mid, red(32), 0.1 * mid) << "lit, far / near " << scale;
}

namespace {

// A point light at (x, y, z) of the given type bits, reach and specular part.
int32_t Lamp(double x, double y, double z, int32_t type, double reach, double specular, double shining) {
    const double at[3] = {x, y, z};
    const int32_t lamp = QOR_light_create("lamp", at);
    QOR_light_set_type_of_light(lamp, type);
    QOR_light_set_distance_reach(lamp, reach);
    QOR_light_set_specular(lamp, specular);
    QOR_light_set_specular_shining(lamp, shining);
    return lamp;
}

// The pixels of a DC, row by row.
std::vector<uint32_t> DcPixels(int32_t dc) {
    uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    std::vector<uint32_t> out;
    if (QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride) != 1)
        return out;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            out.push_back(reinterpret_cast<const uint32_t*>(bits + static_cast<size_t>(y) * stride)[x]);
    return out;
}

// Places `camera` at `eye`, looking along +x bent by `turn` to the side and `tilt` up, with the
// given zoom.
void PlaceCamera(int32_t camera, const double eye[3], double turn, double tilt, double zoom) {
    QOR_camera_set_location(camera, eye[0], eye[1], eye[2]);
    QOR_camera_set_direction(camera, 1, turn, tilt);
    QOR_camera_set_zoom(camera, zoom);
}

// A curved sheet in front of the camera, 7 x 5 cells of two triangles (48 positions, each with a
// normal of its own), in a group "sheet".
void AddCurvedSheet() {
    const int32_t g = QOR_group_create("sheet");
    const auto at = [](int i, int j) {
        const double y = -3.5 + i, z = -2.5 + j;
        return std::array<double, 3>{6 + 0.15 * (y * y + z * z), y, z};
    };
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 5; ++j)
            for (const auto& tri : {std::array<std::array<int, 2>, 3>{{{1, 1}, {0, 1}, {0, 0}}},
                                    std::array<std::array<int, 2>, 3>{{{1, 1}, {0, 0}, {1, 0}}}}) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, g);
                for (const auto& c : tri) {
                    const auto pos = at(i + c[0], j + c[1]);
                    const double rec[6] = {pos[0], pos[1], pos[2], 0, 0, 100};
                    QOR_polygon_add_point(p, rec);
                }
                QOR_polygon_set_color_fill(p, 120, 160, 200);
            }
}

} // namespace

// A view lights its shared positions afresh when the lights change and from the kept eye-free
// light and highlights otherwise, two positions at a time where it can: both give the same
// picture. The sheet is curved (every position its own normal) and has an odd number of
// positions; the lamps' highlights and decay leave some positions dark and some lit.
TEST_F(RendererPixels, KeptHighlightsMatchTheLightFoundAfresh) {
    QOR_light_calcualte_vertices_normals_automatically(1002);
    const int32_t sun = QOR_light_create("sun", std::array<double, 3>{0, 0, 0}.data());
    QOR_light_set_type_of_light(sun, 1 | 8 | 16);
    QOR_light_set_direction(sun, std::array<double, 3>{1, 0.3, -0.4}.data());
    const int32_t lamp = Lamp(3, 1, 1, 2 | 16 | 32, 9, 0.6, 16);
    Lamp(4, -2, -1, 4 | 16 | 32, 0, 0.5, 5);
    QOR_engine_set_atmospheric_effect(90, 100, 140);
    QOR_engine_set_atmospheric_effect_intensity(0.05);
    AddCurvedSheet();
    const auto picture = [&] {
        Render();
        return DcPixels(dc);
    };
    // A change of light and back makes the next frame find the light afresh.
    const auto afresh = [&] {
        QOR_light_set_specular(lamp, 0.2);
        Render();
        QOR_light_set_specular(lamp, 0.6);
        return picture();
    };
    for (const auto& eye : {std::array<double, 3>{0, 0, 0}, std::array<double, 3>{-1, 2, -1}}) {
        QOR_camera_set_location(camera, eye[0], eye[1], eye[2]);
        const std::vector<uint32_t> fresh = afresh();
        ASSERT_EQ(static_cast<size_t>(kWidth * kHeight), fresh.size());
        EXPECT_EQ(fresh, picture());
        EXPECT_GT(std::set<uint32_t>(fresh.begin(), fresh.end()).size(), 20u);
    }
}

// The eye-free light found afresh two positions at a time lights each position as it is lit
// alone. Each triangle of a curved sheet is a group of its own, so its last corner is lit alone
// (a group's positions are lit in pairs from its first); with a triangle out of sight listed
// first in every group, that corner is lit in a pair and the others in the other lane beside
// other partners. Both give the same picture. The lamps leave every case of the light: a lamp on
// a corner of the sheet, a reach that ends on the sheet, decay by the square, a lamp behind the
// sheet, and two shining lamps (as many as a view keeps glints for).
TEST_F(RendererPixels, EyeFreeLightOfPairedPositionsIsThatOfEachAlone) {
    const auto at = [](int i, int j) {
        const double y = -3.5 + i, z = -2.5 + j;
        return std::array<double, 3>{6 + 0.15 * (y * y + z * z), y, z};
    };
    const auto picture = [&](bool shifted, const std::array<double, 3>& eye) {
        QOR_engine_close();
        camera = QOR_camera_create("view");
        QOR_camera_set_location(camera, eye[0], eye[1], eye[2]);
        QOR_camera_set_direction(camera, 1, 0, 0);
        QOR_camera_set_zoom(camera, 90);
        QOR_camera_set_distance_from_eye(camera, 0.5);
        EXPECT_EQ(1, QOR_camera_set_current(camera, kWindow));
        QOR_light_calcualte_vertices_normals_automatically(1002);
        const int32_t sun = QOR_light_create("sun", std::array<double, 3>{0, 0, 0}.data());
        QOR_light_set_type_of_light(sun, 1 | 8 | 16);
        QOR_light_set_direction(sun, std::array<double, 3>{1, 0.3, -0.4}.data());
        QOR_light_set_ambient(sun, 0.2);
        const auto onSheet = at(3, 2);
        Lamp(onSheet[0], onSheet[1], onSheet[2], 2 | 16 | 32, 4, 0.6, 16);
        Lamp(4, -2, -1, 4 | 16 | 32, 6, 0.5, 5);
        Lamp(12, 1, 0, 2 | 16, 0, 0, 1);
        const auto triangle = [](int32_t group, const std::array<std::array<double, 3>, 3>& corners) {
            const int32_t p = QOR_polygon_create();
            QOR_polygon_set_group(p, group);
            for (const auto& c : corners) {
                const double rec[6] = {c[0], c[1], c[2], 0, 0, 100};
                QOR_polygon_add_point(p, rec);
            }
            QOR_polygon_set_color_fill(p, 120, 160, 200);
        };
        // 7 x 5 cells of two triangles.
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 5; ++j)
                for (const auto& tri : {std::array<std::array<int, 2>, 3>{{{1, 1}, {0, 1}, {0, 0}}},
                                        std::array<std::array<int, 2>, 3>{{{1, 1}, {0, 0}, {1, 0}}}}) {
                    const int32_t g = QOR_group_create("cell");
                    if (shifted)
                        triangle(g, {{{-5, 0, 0}, {-5, 0, 1}, {-5, 1, 0}}});
                    triangle(g, {at(i + tri[0][0], j + tri[0][1]), at(i + tri[1][0], j + tri[1][1]),
                                 at(i + tri[2][0], j + tri[2][1])});
                }
        Render();
        return DcPixels(dc);
    };
    for (const auto& eye : {std::array<double, 3>{0, 0, 0}, std::array<double, 3>{-1, 2, -1}}) {
        const std::vector<uint32_t> alone = picture(false, eye);
        ASSERT_EQ(static_cast<size_t>(kWidth * kHeight), alone.size());
        EXPECT_EQ(alone, picture(true, eye));
        EXPECT_GT(std::set<uint32_t>(alone.begin(), alone.end()).size(), 20u);
    }
}

// A lamp far beyond the world lights it as one nearer in the same direction, however far: the
// square of a distance beyond about 1e154 overflows a double. On a curved sheet of triangles
// with automatic normals (lit two or four positions at a time) and without (lit one by one), with
// a diffuse and a specular part.
TEST_F(RendererPixels, ALampFarAwayLightsAsOneNearerInItsDirection) {
    const auto picture = [&](double distance, bool shared) {
        QOR_engine_close();
        camera = QOR_camera_create("view");
        QOR_camera_set_direction(camera, 1, 0, 0);
        QOR_camera_set_zoom(camera, 90);
        QOR_camera_set_distance_from_eye(camera, 0.5);
        EXPECT_EQ(1, QOR_camera_set_current(camera, kWindow));
        if (shared)
            QOR_light_calcualte_vertices_normals_automatically(1002);
        const int32_t lamp = Lamp(-0.8 * distance, 0.36 * distance, 0.48 * distance, 16 | 32, 0, 0.5, 8);
        QOR_light_set_diffuse(lamp, 0.8);
        AddCurvedSheet();
        Render();
        return DcPixels(dc);
    };
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "automatic normals" : "polygon fronts");
        const std::vector<uint32_t> near = picture(1e6, shared);
        ASSERT_EQ(static_cast<size_t>(kWidth * kHeight), near.size());
        EXPECT_GT(std::set<uint32_t>(near.begin(), near.end()).size(), 10u);
        for (const double far : {1e155, 1e200, 1e300}) {
            const std::vector<uint32_t> seen = picture(far, shared);
            ASSERT_EQ(near.size(), seen.size());
            int most = 0;
            for (size_t i = 0; i < near.size(); ++i)
                for (int shift : {0, 8, 16})
                    most = std::max(most, std::abs(static_cast<int>(near[i] >> shift & 0xFF) -
                                                   static_cast<int>(seen[i] >> shift & 0xFF)));
            EXPECT_LE(most, 1) << "at " << far;
        }
    }
}

// Four views queued and drawn together, as the editor paints its viewports, against each view
// rendered on its own: lit, fogged, textured and light-mapped, with glass, a concave outline and a
// sky.
TEST_F(RendererPixels, QueuedViewsMatchSingleRendersPixelForPixel) {
    QTemporaryDir dir;
    QImage sky(16, 8, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(qRgb(i, 255 - i, (i * 7) % 256));
    sky.setColorTable(palette);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            sky.setPixel(x, y, static_cast<uint>(x * 16 + y));
    ASSERT_TRUE(sky.save(dir.filePath("sky.bmp"), "BMP"));
    const int32_t skyBitmap = QOR_bitmap_load(dir.filePath("sky.bmp").toLocal8Bit(), -1);
    QOR_background_use(QOR_background_create("sky", skyBitmap));
    QOR_light_calcualte_vertices_normals_automatically(1002);
    Lamp(0, 0, 0, 2 | 16 | 32, 40, 0.5, 12);
    QOR_engine_set_atmospheric_effect(90, 100, 140);
    QOR_engine_set_atmospheric_effect_intensity(0.03);
    const int32_t a = QOR_group_create("a"), b = QOR_group_create("b");
    // Every third square is textured (the picture spread over it), every fourth light-mapped.
    const int32_t patch = QOR_bitmap_load(dir.filePath("sky.bmp").toLocal8Bit(), 3);
    for (int i = 0; i < 40; ++i) {
        const int32_t p = Square(i % 2 ? a : b, 5 + i * 0.4, std::sin(i) * 3, std::cos(i * 1.3) * 2.5,
                                 0.5 + 0.1 * (i % 4), 6 * i, 250 - 6 * i, 90);
        if (i % 3 == 0)
            QOR_polygon_set_bitmap_fill(p, i % 2 ? patch : skyBitmap);
        if (i % 4 == 0)
            QOR_polygon_set_second_bitmap(p, skyBitmap);
        const double uv[4][2] = {{0, 0}, {1.5, 0}, {1.5, 1}, {0, 1}};
        int k = 0;
        for (int32_t q = QOR_polygon_get_first_point(p); q != 0 && k < 4;
             q = QOR_point_get_next_point(q), ++k)
            QOR_point_set_bitmap_xy(q, p, uv[k]);
    }
    QOR_polygon_set_translucent(Square(a, 4, 0.5, 0.2, 1.5, 250, 20, 20), 82);

    constexpr int32_t kViews = 4;
    const int64_t windows[kViews] = {kWindow, kWindow + 1, kWindow + 2, kWindow + 3};
    const int32_t sizes[kViews][2] = {{kWidth, kHeight}, {50, 40}, {80, 30}, {33, 61}};
    const double eyes[kViews][3] = {{0, 0, 0}, {-2, 2, 1}, {1, -1, -2}, {-3, 0, 3}};
    int32_t cameras[kViews];
    for (int k = 0; k < kViews; ++k) {
        cameras[k] = k == 0 ? camera : QOR_camera_create(("view" + std::to_string(k)).c_str());
        ASSERT_EQ(1, OpenWindow(windows[k], sizes[k][0], sizes[k][1]));
        PlaceCamera(cameras[k], eyes[k], 0.05 * k, -0.03 * k, 70 + 10 * k);
    }
    QOR_engine_set_number_of_render_threads(3);
    std::vector<uint32_t> single[kViews];
    int32_t singleDc[kViews];
    for (int k = 0; k < kViews; ++k) {
        singleDc[k] = QOR_engine_render_on_dc(windows[k], cameras[k]);
        single[k] = DcPixels(singleDc[k]);
    }
    int32_t dcs[kViews];
    for (int k = 0; k < kViews; ++k)
        dcs[k] = QOR_engine_queue_render_on_dc(windows[k], cameras[k]);
    EXPECT_EQ(kViews, QOR_engine_finish_renders());
    for (int k = 0; k < kViews; ++k) {
        EXPECT_EQ(singleDc[k], dcs[k]);
        EXPECT_EQ(single[k], DcPixels(dcs[k])) << "view " << k;
    }

    // Each queued view shows the world as it stood when it was queued.
    const double step[3] = {0, 1.5, 0};
    const std::vector<uint32_t> before = DcPixels(QOR_engine_render_on_dc(windows[1], cameras[1]));
    QOR_group_move(a, step, 0);
    const std::vector<uint32_t> after = DcPixels(QOR_engine_render_on_dc(windows[2], cameras[2]));
    ASSERT_NE(single[2], after) << "the move shows in the third view";
    const double back[3] = {0, -1.5, 0};
    QOR_group_move(a, back, 0);
    const int32_t first = QOR_engine_queue_render_on_dc(windows[1], cameras[1]);
    QOR_group_move(a, step, 0);
    const int32_t second = QOR_engine_queue_render_on_dc(windows[2], cameras[2]);
    EXPECT_EQ(before, DcPixels(first)); // reading a DC draws what is queued
    EXPECT_EQ(after, DcPixels(second));
    EXPECT_EQ(0, QOR_engine_finish_renders());
}

namespace {

// Closes the engine and makes the fixture's camera again, for a world built afresh.
int32_t FreshEngineCamera() {
    QOR_engine_close();
    const int32_t camera = QOR_camera_create("view");
    QOR_camera_set_location(camera, 0, 0, 0);
    QOR_camera_set_direction(camera, 1, 0, 0);
    QOR_camera_set_zoom(camera, 90);
    QOR_camera_set_distance_from_eye(camera, 0.5);
    return camera;
}

// Lit grids with shared corners in three groups (automatic normals, fog), and edits of every
// kind; `renderBetween` renders after each edit so the renderer's caches follow them one by one.
std::vector<uint32_t> EditedWorldPicture(int64_t window, int32_t camera, bool renderBetween) {
    QOR_light_calcualte_vertices_normals_automatically(1002);
    QOR_light_set_ambient(Lamp(0, 0, 2, 2 | 8 | 16 | 32, 30, 0.6, 7), 0.2);
    QOR_engine_set_atmospheric_effect(30, 40, 50);
    QOR_engine_set_atmospheric_effect_intensity(0.02);
    std::vector<int32_t> groups;
    for (int k = 0; k < 3; ++k) {
        const int32_t g = QOR_group_create("grid");
        groups.push_back(g);
        // A bumpy grid facing the camera, its cells sharing their corners.
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 6; ++j) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, g);
                const int corners[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
                for (const auto& c : corners) {
                    const int u = i + c[0], v = j + c[1];
                    const double rec[6] = {
                        8 + 2 * k + 0.3 * std::sin(u * 1.7 + v), -4.0 + u, -3.0 + v + 0.5 * k, 0, 0, 100};
                    QOR_polygon_add_point(p, rec);
                }
                QOR_polygon_set_color_fill(p, 60 + 20 * k, 200 - 10 * i, 100 + 15 * j);
            }
    }
    std::vector<uint32_t> picture;
    auto render = [&] {
        const int32_t dc = QOR_engine_render_on_dc(window, camera);
        picture = DcPixels(dc);
    };
    render();
    const std::vector<std::function<void()>> edits = {
        [&] {
            const double s[3] = {0.2, 0.5, -0.3};
            QOR_group_move(groups[0], s, 0);
        },
        [&] { QOR_group_rotate(groups[1], 9, 0, 0); },
        [&] { QOR_group_scale(groups[2], 0, 1.1, 0.9, 1); },
        [&] {
            // One corner of a cell pulled out: it no longer shares its neighbours' position.
            const int32_t p = QOR_group_get_first_polygon(groups[0]);
            const int32_t q = QOR_polygon_get_first_point(p);
            double v[3];
            QOR_point_get_xyz(q, v);
            v[0] -= 1.5;
            QOR_point_set_xyz(q, v);
        },
        [&] {
            QOR_polygon_flip_visible_side(
                QOR_group_get_next_polygon(groups[1], QOR_group_get_first_polygon(groups[1])));
        },
        [&] { QOR_polygon_delete(QOR_group_get_first_polygon(groups[2])); },
        [&] { QOR_polygon_disable(QOR_group_get_first_polygon(groups[1])); },
        [&] { QOR_polygon_set_group(QOR_group_get_first_polygon(groups[2]), groups[0]); },
        [&] {
            const int32_t copy = QOR_group_duplicate_tree(groups[1]);
            const double s[3] = {-1, 2, 1};
            QOR_group_move(copy, s, 0);
        },
        [&] { QOR_group_disable(groups[2], 1); },
    };
    for (const auto& edit : edits) {
        edit();
        if (renderBetween)
            render();
    }
    render();
    return picture;
}

} // namespace

// The renderer keeps what it found from the geometry (drawable list, vertex normals, positions
// shared between polygons) and follows edits group by group: after a run of edits the picture
// is the one a renderer that saw only the end result draws.
TEST_F(RendererPixels, PictureAfterEditsIsThatOfTheEditedWorldDrawnAfresh) {
    const std::vector<uint32_t> followed = EditedWorldPicture(kWindow, camera, true);
    camera = FreshEngineCamera();
    const std::vector<uint32_t> fresh = EditedWorldPicture(kWindow, camera, false);
    ASSERT_EQ(fresh.size(), followed.size());
    EXPECT_EQ(fresh, followed);
    std::set<uint32_t> colours(fresh.begin(), fresh.end());
    EXPECT_GT(colours.size(), 100u) << "a lit, fogged picture of many shades";
}

// A group of over 65,536 points is summed by all threads at once, split by its positions. Each
// 2 x 2 tile here is flat and shares no position with another tile, so every automatic normal is
// its tile's face normal: the picture must match the one lit by face normals, to a rounding.
TEST_F(RendererPixels, BigGroupFindsTheNormalsOfItsSharedPositions) {
    const int32_t g = QOR_group_create("tiles");
    for (int ti = 0; ti < 65; ++ti)
        for (int tj = 0; tj < 65; ++tj) {
            const double cy = -6.5 + ti * 0.2, cz = -5 + tj * 0.2;
            const double a = 0.4 * std::sin(ti * 0.7 + tj * 0.3), b = 0.4 * std::cos(ti * 0.2 - tj * 0.9);
            for (int q = 0; q < 4; ++q) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, g);
                const double u0 = (q % 2) * 0.09 - 0.09, v0 = (q / 2) * 0.09 - 0.09;
                const double uv[4][2] = {{u0 + 0.09, v0 + 0.09}, {u0, v0 + 0.09}, {u0, v0}, {u0 + 0.09, v0}};
                for (const auto& c : uv) {
                    const double rec[6] = {10 + a * c[0] + b * c[1], cy + c[0], cz + c[1], 0, 0, 100};
                    QOR_polygon_add_point(p, rec);
                }
                QOR_polygon_set_color_fill(p, 200, 180, 160);
            }
        }
    Lamp(2, 3, 4, 2 | 16 | 32, 40, 0.5, 5);
    QOR_light_calcualte_vertices_normals_automatically(1001);
    const std::vector<uint32_t> faces = PictureWithThreads(4);
    QOR_light_calcualte_vertices_normals_automatically(1002);
    const std::vector<uint32_t> automatic = PictureWithThreads(4);
    ASSERT_EQ(faces.size(), automatic.size());
    int off = 0;
    for (size_t i = 0; i < faces.size(); ++i)
        for (int shift : {0, 8, 16})
            off += std::abs(static_cast<int>((faces[i] >> shift) & 0xFF) -
                            static_cast<int>((automatic[i] >> shift) & 0xFF)) > 1;
    EXPECT_EQ(0, off);
    EXPECT_GT(std::set<uint32_t>(faces.begin(), faces.end()).size(), 20u);
}

namespace {

// Bumpy grids lit by their faces' own fronts (stored normals, none given), so a polygon's front
// decides both whether it is drawn and how bright it is; then the first `steps` of a run of
// edits of every kind, including edits undone again. `renderBetween` renders after each step.
// Returns the picture after each step taken.
std::vector<std::vector<uint32_t>> FacetedWorldPictures(int64_t window, int32_t camera, size_t steps,
                                                        bool renderBetween) {
    QOR_light_calcualte_vertices_normals_automatically(1001);
    Lamp(0, 1, 3, 2 | 16, 40, 0, 1);
    std::vector<int32_t> groups;
    for (int k = 0; k < 3; ++k) {
        const int32_t g = QOR_group_create("facets");
        groups.push_back(g);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 4; ++j) {
                // Cells split into two triangles, each at its own slant; the grids side by side.
                const double x0 = 7 + 2 * k + 0.6 * std::sin(i * 1.3 + j);
                const double x1 = 7 + 2 * k + 0.5 * std::cos(i + 2.1 * j);
                const double y = -7.0 + 4.6 * k + 0.8 * i, z = -2.5 + j + 0.4 * k;
                const double tris[2][3][3] = {{{x0, y + 0.8, z + 1}, {x1, y, z + 1}, {x0, y, z}},
                                              {{x1, y + 0.8, z}, {x0, y + 0.8, z + 1}, {x0, y, z}}};
                for (const auto& t : tris) {
                    const int32_t p = QOR_polygon_create();
                    QOR_polygon_set_group(p, g);
                    for (const auto& c : t) {
                        const double rec[6] = {c[0], c[1], c[2], 0, 0, 100};
                        QOR_polygon_add_point(p, rec);
                    }
                    QOR_polygon_set_color_fill(p, 90 + 40 * k, 220 - 20 * i, 120 + 25 * j);
                }
            }
    }
    auto polygonOf = [&](int32_t group, int skip) {
        int32_t p = QOR_group_get_first_polygon(group);
        for (int s = 0; s < skip; ++s)
            p = QOR_group_get_next_polygon(group, p);
        return p;
    };
    auto shiftPoint = [&](int32_t polygon, double dx, double dz) {
        const int32_t q = QOR_polygon_get_first_point(polygon);
        double v[3];
        QOR_point_get_xyz(q, v);
        v[0] += dx;
        v[2] += dz;
        QOR_point_set_xyz(q, v);
    };
    int32_t added = 0, flipped = 0;
    const std::vector<std::function<void()>> edits = {
        [&] { shiftPoint(polygonOf(groups[0], 3), -1.2, 0.7); },
        [&] { QOR_group_rotate(groups[1], 180, 0, 2); }, // now seen from behind
        [&] { QOR_polygon_flip_visible_side(flipped = polygonOf(groups[2], 13)); },
        [&] {
            added = QOR_polygon_create();
            QOR_polygon_set_group(added, groups[0]);
            for (const auto& c : {std::array<double, 3>{6, 1, 2}, {6.5, -1, 2.5}, {6, -1, 0.5}}) {
                const double rec[6] = {c[0], c[1], c[2], 0, 0, 100};
                QOR_polygon_add_point(added, rec);
            }
            QOR_polygon_set_color_fill(added, 250, 40, 40);
        },
        [&] {
            // A fourth corner bends the new polygon's front.
            const double rec[6] = {5, 1.5, 0, 0, 0, 100};
            QOR_polygon_add_point(added, rec);
        },
        [&] { QOR_polygon_delete(polygonOf(groups[2], 0)); },
        [&] { QOR_polygon_set_group(polygonOf(groups[2], 2), groups[1]); }, // shows with the next
        [&] { QOR_group_rotate(groups[1], -180, 0, 2); },                   // undone
        [&] { QOR_polygon_flip_visible_side(flipped); },                    // the flip above, undone
        [&] { shiftPoint(polygonOf(groups[0], 3), 1.2, -0.7); },
        [&] {
            const double s[3] = {0.5, -0.25, 0.3};
            QOR_group_move(groups[0], s, 0);
        },
        [&] { QOR_group_scale(groups[2], 0, -1, 1, 1); }, // mirrored: every front turns away
    };
    std::vector<std::vector<uint32_t>> pictures;
    auto render = [&] { pictures.push_back(DcPixels(QOR_engine_render_on_dc(window, camera))); };
    for (size_t s = 0; s < steps && s < edits.size(); ++s) {
        if (renderBetween)
            render();
        edits[s]();
    }
    render();
    return pictures;
}

constexpr size_t kFacetedEdits = 12;

} // namespace

// The polygons' fronts are kept from frame to frame and found again only for what an edit
// touched: after every step of a run of edits, the picture is the one of a fresh engine that
// built the edited world at once.
TEST_F(RendererPixels, FrontsFollowEveryEditAsIfFoundAfresh) {
    constexpr int64_t kLarge = kWindow + 1; // the cells a few pixels wide
    ASSERT_EQ(1, OpenWindow(kLarge, 320, 240));
    const std::vector<std::vector<uint32_t>> followed =
        FacetedWorldPictures(kLarge, camera, kFacetedEdits, true);
    ASSERT_EQ(kFacetedEdits + 1, followed.size());
    for (size_t steps = 0; steps <= kFacetedEdits; ++steps) {
        camera = FreshEngineCamera();
        const std::vector<uint32_t> fresh = FacetedWorldPictures(kLarge, camera, steps, false).back();
        EXPECT_EQ(fresh, followed[steps]) << "after " << steps << " edits";
        if (steps > 0 && steps != 7) {
            EXPECT_NE(followed[steps - 1], followed[steps]) << "edit " << steps << " shows";
        }
    }
}

namespace {

struct TestPolygon {
    std::vector<std::array<double, 3>> points;
    int32_t rgb[3];
};
using Cluster = std::vector<TestPolygon>;

// A grid of (rows + 1) x (columns + 1) corner depths about `base`, each a little off it.
std::vector<std::vector<double>> BumpyDepths(int rows, int columns, double base, std::mt19937& rng) {
    std::uniform_real_distribution<double> bump(-0.05, 0.05);
    std::vector<std::vector<double>> depth(static_cast<size_t>(rows) + 1,
                                           std::vector<double>(static_cast<size_t>(columns) + 1));
    for (auto& row : depth)
        for (double& d : row)
            d = base + bump(rng);
    return depth;
}

// Bumpy 5 x 5 grids of quads sharing their corners, one per cluster, far enough apart that no two
// clusters share a position, with the cases the sharing rule must tell apart: exact copies of
// polygons, a copy with one corner an ulp away, corners at -0 and +0, polygons of no area
// (three points at one position, three in a line) and a point repeated in a polygon.
std::vector<Cluster> ClusterWorld(uint32_t seed, int across, int down) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> bump(-0.12, 0.12), jitter(-0.3, 0.3);
    std::vector<Cluster> clusters;
    for (int ci = 0; ci < across; ++ci)
        for (int cj = 0; cj < down; ++cj) {
            Cluster c;
            const double depth = 12 + jitter(rng);
            const double y0 = -12 + 24.0 * ci / across, z0 = -9 + 18.0 * cj / down;
            // The cluster at the middle of the picture has its grid lines on y = 0 and z = 0.
            const bool atZero = ci == across / 2 && cj == down / 2;
            const double oy = atZero ? -0.36 : y0, oz = atZero ? -0.36 : z0;
            double x[6][6];
            for (auto& row : x)
                for (double& v : row)
                    v = depth + bump(rng);
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j) {
                    TestPolygon p;
                    const int corners[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
                    for (const auto& k : corners) {
                        const int u = i + k[0], v = j + k[1];
                        p.points.push_back({x[u][v], oy + 0.12 * u, oz + 0.12 * v});
                    }
                    p.rgb[0] = 40 + static_cast<int>(rng() % 200);
                    p.rgb[1] = 40 + static_cast<int>(rng() % 200);
                    p.rgb[2] = 120;
                    c.push_back(p);
                }
            TestPolygon copy = c[static_cast<size_t>(rng() % c.size())];
            c.push_back(copy);
            TestPolygon nearCopy = c[static_cast<size_t>(rng() % 25)];
            nearCopy.points[1][1] = std::nextafter(nearCopy.points[1][1], 1e9);
            c.push_back(nearCopy);
            if (atZero) {
                // Corners on y = 0 and z = 0 written as -0: the same positions as +0.
                TestPolygon negative = c[12];
                for (auto& pt : negative.points)
                    for (double& v : pt)
                        if (v == 0)
                            v = -0.0;
                c.push_back(negative);
            }
            TestPolygon flat = c[static_cast<size_t>(rng() % 25)];
            flat.points = {flat.points[0], flat.points[0], flat.points[0]};
            c.push_back(flat);
            TestPolygon line = c[static_cast<size_t>(rng() % 25)];
            line.points = {line.points[0],
                           line.points[2],
                           {(line.points[0][0] + line.points[2][0]) / 2,
                            (line.points[0][1] + line.points[2][1]) / 2,
                            (line.points[0][2] + line.points[2][2]) / 2}};
            c.push_back(line);
            TestPolygon repeated = c[static_cast<size_t>(rng() % 25)];
            repeated.points.insert(repeated.points.begin() + 1, repeated.points[1]);
            c.push_back(repeated);
            clusters.push_back(std::move(c));
        }
    return clusters;
}

// Adds the polygon to the group; returns it.
int32_t AddPolygon(int32_t group, const TestPolygon& tp) {
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, group);
    for (const auto& pt : tp.points) {
        const double rec[6] = {pt[0], pt[1], pt[2], 0, 0, 100};
        QOR_polygon_add_point(p, rec);
    }
    QOR_polygon_set_color_fill(p, tp.rgb[0], tp.rgb[1], tp.rgb[2]);
    return p;
}

// Puts the clusters in one group, or each in a group of its own; returns the groups.
std::vector<int32_t> BuildClusters(const std::vector<Cluster>& clusters, bool groupEach) {
    std::vector<int32_t> groups;
    for (const Cluster& c : clusters) {
        if (groups.empty() || groupEach)
            groups.push_back(QOR_group_create("cluster"));
        for (const TestPolygon& tp : c)
            AddPolygon(groups.back(), tp);
    }
    return groups;
}

// An empty world with automatic normals, a lamp with a highlight and the scene's camera, which
// it returns.
int32_t LitClusterScene() {
    const int32_t camera = FreshEngineCamera();
    QOR_light_calcualte_vertices_normals_automatically(1002);
    Lamp(2, 3, 4, 2 | 16 | 32, 40, 0.5, 5);
    return camera;
}

// The polygons of a group as they stand, as one cluster.
Cluster ReadGroup(int32_t group) {
    Cluster c;
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p)) {
        TestPolygon tp;
        QOR_polygon_get_color(p, &tp.rgb[0], &tp.rgb[1], &tp.rgb[2]);
        int32_t q = QOR_polygon_get_first_point(p);
        for (int32_t k = 0; k < QOR_polygon_get_num_of_points(p); ++k, q = QOR_point_get_next_point(q)) {
            std::array<double, 3> xyz{};
            QOR_point_get_xyz(q, xyz.data());
            tp.points.push_back(xyz);
        }
        c.push_back(tp);
    }
    return c;
}

} // namespace

// A big group (over 65,536 points) is summed part by part on all threads; a small one in one
// pass. The clusters share no positions with each other, so one big group of them and a small
// group per cluster must light every point alike: the same picture to the bit.
TEST_F(RendererPixels, BigGroupSharesPositionsAsSmallGroupsDo) {
    constexpr int64_t kBig = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kBig, 480, 360));
    const std::vector<Cluster> clusters = ClusterWorld(29, 28, 20);
    auto picture = [&](bool groupEach) {
        camera = LitClusterScene();
        BuildClusters(clusters, groupEach);
        return DcPixels(QOR_engine_render_on_dc(kBig, camera));
    };
    const std::vector<uint32_t> big = picture(false), small = picture(true);
    ASSERT_EQ(big.size(), small.size());
    EXPECT_EQ(big, small);
    EXPECT_GT(std::set<uint32_t>(big.begin(), big.end()).size(), 1000u) << "a lit picture of many shades";
}

// Views queued one after another, each placing and lighting a group's shared positions in many
// chunks on the threads and building its triangles from them in the same run, with the fog
// changed between them: each picture is its view's rendered alone under the fog it was queued
// with.
TEST_F(RendererPixels, QueuedViewsOfManyChunksKeepTheFogTheyWereQueuedWith) {
    camera = LitClusterScene();
    BuildClusters(ClusterWorld(7, 14, 12), false); // some 6,000 shared positions
    constexpr int kViews = 3;
    const int64_t windows[kViews] = {kWindow + 11, kWindow + 12, kWindow + 13};
    const int32_t sizes[kViews][2] = {{160, 120}, {97, 61}, {128, 128}};
    const double eyes[kViews][3] = {{0, 0, 0}, {-3, 2, 1}, {1, -2, -1}};
    struct Fog {
        int r, g, b;
        double intensity;
    };
    const Fog fogs[kViews] = {{0, 0, 0, 0}, {200, 40, 40, 0.05}, {20, 200, 90, 0.02}};
    auto setFog = [](const Fog& f) {
        QOR_engine_set_atmospheric_effect(f.r, f.g, f.b);
        QOR_engine_set_atmospheric_effect_intensity(f.intensity);
    };
    int32_t cameras[kViews];
    for (int k = 0; k < kViews; ++k) {
        cameras[k] = QOR_camera_create(("view" + std::to_string(k)).c_str());
        ASSERT_EQ(1, OpenWindow(windows[k], sizes[k][0], sizes[k][1]));
        PlaceCamera(cameras[k], eyes[k], 0.04 * k, -0.02 * k, 80 + 5 * k);
    }
    QOR_engine_set_number_of_render_threads(5);
    std::vector<uint32_t> single[kViews];
    for (int k = 0; k < kViews; ++k) {
        setFog(fogs[k]);
        single[k] = DcPixels(QOR_engine_render_on_dc(windows[k], cameras[k]));
    }
    setFog(fogs[0]);
    EXPECT_NE(single[1], DcPixels(QOR_engine_render_on_dc(windows[1], cameras[1]))) << "the fog shows";
    int32_t dcs[kViews];
    for (int k = 0; k < kViews; ++k) {
        setFog(fogs[k]);
        dcs[k] = QOR_engine_queue_render_on_dc(windows[k], cameras[k]);
    }
    setFog(fogs[0]);
    EXPECT_EQ(kViews, QOR_engine_finish_renders());
    for (int k = 0; k < kViews; ++k)
        EXPECT_EQ(single[k], DcPixels(dcs[k])) << "view " << k;
}

// The slices of a view's polygons and the chunks of its positions end smaller, in sizes that
// follow the number of threads: four views queued together on threads that split the work in
// uneven tails are each the view rendered alone on one thread, pixel for pixel, frame after frame.
TEST_F(RendererPixels, QueuedViewsOnAnyThreadsAreTheViewsRenderedAloneOnOne) {
    camera = LitClusterScene();
    BuildClusters(ClusterWorld(11, 14, 12), false); // some 4,000 polygons, 6,000 shared positions
    constexpr int kViews = 4;
    const int64_t windows[kViews] = {kWindow + 21, kWindow + 22, kWindow + 23, kWindow + 24};
    const int32_t sizes[kViews][2] = {{160, 120}, {97, 61}, {128, 128}, {45, 150}};
    const double eyes[kViews][3] = {{0, 0, 0}, {-3, 2, 1}, {1, -2, -1}, {-2, 0, 2}};
    int32_t cameras[kViews];
    for (int k = 0; k < kViews; ++k) {
        cameras[k] = QOR_camera_create(("view" + std::to_string(k)).c_str());
        ASSERT_EQ(1, OpenWindow(windows[k], sizes[k][0], sizes[k][1]));
        PlaceCamera(cameras[k], eyes[k], 0.03 * k, -0.02 * k, 75 + 5 * k);
    }
    QOR_engine_set_number_of_render_threads(1);
    std::vector<uint32_t> alone[kViews];
    for (int k = 0; k < kViews; ++k)
        alone[k] = DcPixels(QOR_engine_render_on_dc(windows[k], cameras[k]));
    for (const int32_t threads : {2, 3, 5, 7, 8}) {
        QOR_engine_set_number_of_render_threads(threads);
        for (int frame = 0; frame < 2; ++frame) {
            int32_t dcs[kViews];
            for (int k = 0; k < kViews; ++k)
                dcs[k] = QOR_engine_queue_render_on_dc(windows[k], cameras[k]);
            EXPECT_EQ(kViews, QOR_engine_finish_renders());
            for (int k = 0; k < kViews; ++k)
                EXPECT_EQ(alone[k], DcPixels(dcs[k]))
                    << threads << " threads, frame " << frame << ", view " << k;
        }
    }
}

// After a move, turn or scale of a big group, or a point edit, the picture is that of the edited
// world built anew, though rounding brings some positions an ulp apart together on the way.
TEST_F(RendererPixels, BigGroupAfterEditsIsLitAsTheEditedWorldBuiltAnew) {
    constexpr int64_t kBig = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kBig, 480, 360));
    camera = LitClusterScene();
    const int32_t g = BuildClusters(ClusterWorld(7, 28, 20), false)[0];
    QOR_engine_render_on_dc(kBig, camera);
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"move",
         [&] {
             const double step[3] = {0.3, -0.2, 0.1};
             QOR_group_move(g, step, 0);
         }},
        {"turn", [&] { QOR_group_rotate(g, 7, 0, 2); }},
        {"scale", [&] { QOR_group_scale(g, 0, 1.1, 0.9, 1.05); }},
        {"turn and move",
         [&] {
             QOR_group_rotate(g, -4, 0, 1);
             const double step[3] = {-0.1, 0, 0.2};
             QOR_group_move(g, step, 0);
         }},
        {"point",
         [&] {
             const int32_t q = QOR_polygon_get_first_point(QOR_group_get_first_polygon(g));
             double v[3];
             QOR_point_get_xyz(q, v);
             v[0] -= 0.5;
             QOR_point_set_xyz(q, v);
         }},
        {"move after the point", [&] {
             const double step[3] = {0, 0.25, 0};
             QOR_group_move(g, step, 0);
         }}};
    // The edits one after another, each drawn; then each world built anew from its points.
    std::vector<std::vector<uint32_t>> followed;
    std::vector<Cluster> worlds;
    for (const auto& [name, edit] : edits) {
        edit();
        followed.push_back(DcPixels(QOR_engine_render_on_dc(kBig, camera)));
        worlds.push_back(ReadGroup(g));
    }
    for (size_t k = 0; k < edits.size(); ++k) {
        SCOPED_TRACE(edits[k].first);
        camera = LitClusterScene();
        BuildClusters({worlds[k]}, false);
        const std::vector<uint32_t> fresh = DcPixels(QOR_engine_render_on_dc(kBig, camera));
        ASSERT_EQ(fresh.size(), followed[k].size());
        EXPECT_EQ(fresh, followed[k]);
        if (k > 0) {
            EXPECT_NE(followed[k - 1], followed[k]) << "the edit shows";
        }
    }
}

// A world of thousands of colours has its plain shades checked on the threads: built anew with
// every other square's colour changed, and then once more the same, each frame shows exactly the
// colours of the world it draws, none of the world before.
TEST_F(RendererPixels, ManyColoursFollowAWorldBuiltAnew) {
    constexpr int64_t kWide = kWindow + 1;
    ASSERT_EQ(1, OpenWindow(kWide, 320, 240));
    constexpr int kAcross = 64, kDown = 40; // more squares than the threads take at a time
    auto colourOf = [](int i, bool changed) {
        return std::array<int, 3>{i % 256, i / 256, changed && i % 2 == 1 ? 150 : 50};
    };
    auto draw = [&](bool changed) {
        SetUp();
        ASSERT_EQ(1, QOR_engine_set_window_size(kWide, 320, 240));
        const int32_t g = QOR_group_create("g");
        for (int i = 0; i < kAcross * kDown; ++i) {
            const auto c = colourOf(i, changed);
            Square(g, 10, -4.8 + 0.15 * (i % kAcross), -3 + 0.15 * (i / kAcross), 0.06, c[0], c[1], c[2]);
        }
        std::set<uint32_t> shown;
        for (const uint32_t pixel : DcPixels(QOR_engine_render_on_dc(kWide, camera)))
            shown.insert(pixel & 0xFFFFFFu);
        for (int i = 0; i < kAcross * kDown; ++i) {
            const auto now = colourOf(i, changed), before = colourOf(i, !changed);
            EXPECT_TRUE(shown.count(Rgb(now[0], now[1], now[2]))) << "square " << i << " shows its colour";
            if (before != now) {
                EXPECT_FALSE(shown.count(Rgb(before[0], before[1], before[2])))
                    << "square " << i << " shows the colour of the world before";
            }
        }
    };
    draw(false);
    draw(true);
    draw(true);
    draw(false);
}

// A world of thousands of materials has its plain shades numbered on this thread and written on
// the threads; the rest are found here in between. Colours shared by several materials (which
// differ in what a plain colour does not show), textured fills, fills whose bitmap was unloaded
// (showing their colour, as a plain one) and glass, drawn whole on a first frame, on the next,
// and after a third of the squares changed colour, each show what their groups show drawn alone
// (a few hundred materials, found one by one) with every shade found afresh.
TEST_F(RendererPixels, ThousandsOfMaterialsDrawAsTheirGroupsAlone) {
    constexpr int64_t kWide = kWindow + 1;
    constexpr int kAcross = 64, kDown = 40, kGroups = 4, kColours = 1200;
    QTemporaryDir dir;
    ASSERT_TRUE(SaveOnePixel(dir.filePath("one.bmp"), qRgb(1, 2, 3)));
    ASSERT_TRUE(SaveOnePixel(dir.filePath("two.bmp"), qRgb(4, 5, 6)));
    std::vector<int32_t> groups;
    auto build = [&](bool changed) {
        SetUp();
        ASSERT_EQ(1, OpenWindow(kWide, 320, 240));
        const int32_t one = QOR_bitmap_load(dir.filePath("one").toLocal8Bit().constData(), -1);
        const int32_t two = QOR_bitmap_load(dir.filePath("two").toLocal8Bit().constData(), -1);
        ASSERT_NE(0, one);
        ASSERT_NE(0, two);
        groups.clear();
        for (int k = 0; k < kGroups; ++k)
            groups.push_back(QOR_group_create(("g" + std::to_string(k)).c_str()));
        for (int i = 0; i < kAcross * kDown; ++i) {
            const int c = i % kColours + (changed && i % 3 == 0 ? 17 : 0);
            const int32_t p = Square(groups[static_cast<size_t>(i / kAcross * kGroups / kDown)], 10,
                                     -4.8 + 0.15 * (i % kAcross), -3 + 0.15 * (i / kAcross), 0.06, c % 256,
                                     40 + c / 256 * 40, 90);
            // The same colour in another material.
            QOR_polygon_set_bilinear_filtering(p, i / kColours % 2);
            if (i % 7 == 3)
                QOR_polygon_set_bitmap_fill(p, one);
            else if (i % 13 == 5)
                QOR_polygon_set_bitmap_fill(p, two);
            if (i % 11 == 4)
                QOR_polygon_set_translucent(p, 50);
        }
        ASSERT_EQ(1, QOR_bitmap_unload(two));
    };
    // A small world first: the renderer then drops the shades it kept, and finds each again.
    auto forgetShades = [&] {
        SetUp();
        Square(QOR_group_create("small"), 10, 0, 0, 1, 1, 1, 1);
        Render();
    };
    auto whole = [&] {
        QOR_engine_set_group_to_render(0);
        return DcPixels(QOR_engine_render_on_dc(kWide, camera));
    };
    // Each group drawn alone, laid together: a group's squares lie apart from the others'.
    auto alone = [&] {
        std::vector<uint32_t> laid, background;
        for (const int32_t g : groups) {
            QOR_engine_set_group_to_render(g);
            const std::vector<uint32_t> picture = DcPixels(QOR_engine_render_on_dc(kWide, camera));
            if (laid.empty()) {
                QOR_engine_set_group_to_render(-1); // no such group: the background alone
                background = DcPixels(QOR_engine_render_on_dc(kWide, camera));
                laid = background;
            }
            EXPECT_EQ(picture.size(), background.size());
            for (size_t i = 0; i < std::min(picture.size(), laid.size()); ++i)
                if (picture[i] != background[i])
                    laid[i] = picture[i];
        }
        QOR_engine_set_group_to_render(0);
        return laid;
    };
    std::vector<uint32_t> expected[2];
    for (const bool changed : {false, true}) {
        forgetShades();
        build(changed);
        expected[changed] = alone();
    }
    forgetShades();
    build(false);
    const std::vector<uint32_t> first = whole();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(expected[0], first) << "first frame";
    EXPECT_EQ(expected[0], whole()) << "next frame";
    build(true); // most shades still those of the world before
    EXPECT_EQ(expected[1], whole()) << "changed";
    EXPECT_NE(expected[0], expected[1]);
}

// A material number keeps the view-direction keys an animation once gave it, so in a later world
// its plain colour is still found on the caller's thread, after the threads have listed the new
// plain shades. When a big world's kept shades were dropped, the entry it had before named one
// of those, not yet written, which still held its old shade: the square took another colour.
TEST_F(RendererPixels, AMaterialOnceAnimatedKeepsItsColourWhenTheShadesAreDropped) {
    const int32_t card = QOR_polygon_create();
    QOR_polygon_set_group(card, QOR_group_create("card"));
    const double corners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const auto& c : corners) {
        const double rec[6] = {10, c[0], c[1], 0, 0, 100};
        QOR_polygon_add_point(card, rec);
    }
    QOR_polygon_set_animation(card, QOR_animation_create("flame"));
    Render();
    // The square first of all (the world's first material), then many other colours out of
    // sight; groups made later are drawn first, so the square's shade is found first or last.
    const auto world = [&](int colours, bool squareFirst) {
        SetUp();
        const int32_t early = QOR_group_create("early"), late = QOR_group_create("late");
        Square(squareFirst ? late : early, 10, 0, 0, 1, 200, 100, 50);
        for (int i = 0; i < colours; ++i)
            Square(squareFirst ? early : late, 10, 50, 0, 0.01, i % 256, i / 256, 7);
        Render();
        return Pixel(kWidth / 2, kHeight / 2);
    };
    EXPECT_EQ(Rgb(200, 100, 50), world(6000, true));
    // Few materials beside the shades kept: they are dropped.
    EXPECT_EQ(Rgb(200, 100, 50), world(2100, false));
}

// After a load or a move of most of the world, the polygons' fronts are found as a big group's
// points are read for its sharing, and every other polygon's before the small groups are summed.
// A world of one big group and two small ones, drawn so, and moved as a whole, is lit as when its
// fronts were found on their own first (drawn unshared, then shared).
TEST_F(RendererPixels, FrontsFoundWithTheSharingAreThoseFoundAlone) {
    constexpr int64_t kBig = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kBig, 480, 360));
    const std::vector<Cluster> clusters = ClusterWorld(31, 28, 20);
    auto pictures = [&](bool frontsAlone) {
        camera = LitClusterScene();
        const int32_t big = QOR_group_create("big");
        for (size_t k = 0; k < clusters.size(); ++k) {
            // Two clusters in the middle of the picture in small groups of their own.
            const bool small = k == clusters.size() / 2 || k == clusters.size() / 2 + 1;
            const int32_t g = small ? QOR_group_create("small") : big;
            for (const TestPolygon& tp : clusters[k])
                AddPolygon(g, tp);
        }
        auto draw = [&] {
            if (frontsAlone) {
                QOR_light_calcualte_vertices_normals_automatically(1001);
                QOR_engine_render_on_dc(kBig, camera);
                QOR_light_calcualte_vertices_normals_automatically(1002);
            }
            return DcPixels(QOR_engine_render_on_dc(kBig, camera));
        };
        std::vector<std::vector<uint32_t>> drawn{draw()};
        const double step[3] = {0.2, 0.3, -0.1};
        QOR_group_move(big, step, 0);
        drawn.push_back(draw());
        return drawn;
    };
    const std::vector<std::vector<uint32_t>> together = pictures(false), alone = pictures(true);
    ASSERT_EQ(2u, together.size());
    EXPECT_EQ(alone[0], together[0]) << "as built";
    EXPECT_EQ(alone[1], together[1]) << "moved";
    EXPECT_NE(together[0], together[1]);
}

// A big group's parts write their positions straight into its list when they fit the list as it
// was, and are held back and written after it has grown otherwise: a group that gains polygons
// (on several threads, so the parts finish in any order), then loses some, then is drawn again
// unchanged, is lit each time as the same polygons built anew.
TEST_F(RendererPixels, BigGroupThatGrowsAndShrinksIsLitAsOneBuiltAnew) {
    constexpr int64_t kBig = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kBig, 480, 360));
    QOR_engine_set_number_of_render_threads(6);
    camera = LitClusterScene();
    std::vector<Cluster> clusters = ClusterWorld(17, 28, 20);
    const Cluster later = clusters.back();
    clusters.pop_back();
    const int32_t g = BuildClusters(clusters, false)[0];
    std::vector<std::vector<uint32_t>> followed;
    std::vector<Cluster> worlds;
    auto draw = [&] {
        followed.push_back(DcPixels(QOR_engine_render_on_dc(kBig, camera)));
        worlds.push_back(ReadGroup(g));
    };
    draw();
    for (const TestPolygon& tp : later)
        AddPolygon(g, tp);
    draw();
    std::vector<int32_t> polygons;
    for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p))
        polygons.push_back(p);
    for (size_t k = 0; k < polygons.size(); k += 9)
        QOR_polygon_delete(polygons[k]);
    draw();
    const double still[3] = {0, 0, 0};
    QOR_group_move(g, still, 0);
    draw();
    for (size_t k = 0; k < worlds.size(); ++k) {
        SCOPED_TRACE(k);
        camera = LitClusterScene();
        BuildClusters({worlds[k]}, false);
        const std::vector<uint32_t> fresh = DcPixels(QOR_engine_render_on_dc(kBig, camera));
        ASSERT_EQ(fresh.size(), followed[k].size());
        EXPECT_EQ(fresh, followed[k]);
        EXPECT_GT(std::set<uint32_t>(fresh.begin(), fresh.end()).size(), 1000u);
    }
    EXPECT_NE(followed[0], followed[1]) << "the polygons added show";
    EXPECT_NE(followed[1], followed[2]) << "the polygons taken out show";
}

// A big group found again after a load and after a move keeps no eye-free light from before:
// between the frames the lamps move, so the light kept from the frame before is wrong everywhere
// (and the group's positions are as many as before, so they fit where they were). Each picture
// must be the one that the same world and lights give when only the lights changed, on one,
// three and eight threads, and in the next frame.
TEST_F(RendererPixels, BigGroupFoundAgainIsLitByTheLampsAsTheyAreNow) {
    constexpr int64_t kBig = kWindow + 11;
    ASSERT_EQ(1, OpenWindow(kBig, 200, 150));
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("sheet.wld").toLocal8Bit();
    // A curved sheet of 110 x 100 cells of two triangles: 66,000 points, a big group.
    const auto at = [](int i, int j) {
        const double y = -4.4 + 0.08 * i, z = -3.0 + 0.06 * j;
        return std::array<double, 3>{6 + 0.12 * (y * y + z * z), y, z};
    };
    const auto build = [&] {
        camera = FreshEngineCamera();
        QOR_light_calcualte_vertices_normals_automatically(1002);
        const int32_t sun = QOR_light_create("sun", std::array<double, 3>{0, 0, 0}.data());
        QOR_light_set_type_of_light(sun, 1 | 8 | 16);
        QOR_light_set_direction(sun, std::array<double, 3>{1, 0.3, -0.4}.data());
        QOR_light_set_ambient(sun, 0.2);
        Lamp(3, 1, 1, 2 | 16 | 32, 9, 0.6, 16);
        Lamp(4, -2, -1, 4 | 16 | 32, 12, 0.5, 5);
        QOR_engine_set_atmospheric_effect(90, 100, 140);
        QOR_engine_set_atmospheric_effect_intensity(0.05);
        const int32_t g = QOR_group_create("sheet");
        for (int i = 0; i < 110; ++i)
            for (int j = 0; j < 100; ++j)
                for (const auto& tri : {std::array<std::array<int, 2>, 3>{{{1, 1}, {0, 1}, {0, 0}}},
                                        std::array<std::array<int, 2>, 3>{{{1, 1}, {0, 0}, {1, 0}}}}) {
                    const int32_t p = QOR_polygon_create();
                    QOR_polygon_set_group(p, g);
                    for (const auto& c : tri) {
                        const auto pos = at(i + c[0], j + c[1]);
                        const double rec[6] = {pos[0], pos[1], pos[2], 0, 0, 100};
                        QOR_polygon_add_point(p, rec);
                    }
                    QOR_polygon_set_color_fill(p, 120 + i % 7 * 10, 160, 200 - j % 5 * 10);
                }
    };
    const auto lamp = [] { return QOR_light_get_using_name("lamp"); };
    const auto place = [&](double x, double y, double z) {
        const double where[3] = {x, y, z};
        QOR_light_set_location(lamp(), where);
    };
    const auto draw = [&] { return DcPixels(QOR_engine_render_on_dc(kBig, camera)); };
    // The picture with the light found by the view: the lamp is nudged for a frame and put back,
    // which leaves the normals as they are and the kept light stale.
    const auto viewsOwn = [&](const std::array<double, 3>& where) {
        place(where[0] + 1, where[1], where[2]);
        draw();
        place(where[0], where[1], where[2]);
        return draw();
    };
    for (const int32_t threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        QOR_engine_set_number_of_render_threads(threads);
        build();
        const std::vector<uint32_t> before = draw();
        place(2, -1, 0.5);
        ASSERT_EQ(1, QOR_engine_save(path.constData(), 0, 4611));
        ASSERT_EQ(1, QOR_engine_load_world(path.constData(), "", "", 4));
        camera = QOR_camera_get_using_name("view");
        const std::vector<uint32_t> loaded = draw();
        EXPECT_EQ(loaded, draw());
        EXPECT_EQ(loaded, viewsOwn({2, -1, 0.5}));
        EXPECT_NE(loaded, before) << "the lamp's move shows";
        EXPECT_GT(std::set<uint32_t>(loaded.begin(), loaded.end()).size(), 1000u);
        // Moved in place: the normals are found again, the group's positions fit where they were.
        place(4, 2, -1);
        const double still[3] = {0, 0, 0};
        QOR_group_move(QOR_group_get_using_name("sheet"), still, 0);
        const std::vector<uint32_t> moved = draw();
        EXPECT_EQ(moved, draw());
        EXPECT_EQ(moved, viewsOwn({4, 2, -1}));
        EXPECT_NE(moved, loaded);
    }
}

namespace {

// A lit world of a curved sheet of 66,000 points (a big group, its cells sharing their corners)
// and a small bumpy grid in a group of its own, saved to `path`; its camera is "view".
void SaveLitSheetWorld(const QByteArray& path) {
    FreshEngineCamera();
    const int32_t sun = QOR_light_create("sun", std::array<double, 3>{0, 0, 0}.data());
    QOR_light_set_type_of_light(sun, 1 | 8 | 16);
    QOR_light_set_direction(sun, std::array<double, 3>{1, 0.3, -0.4}.data());
    QOR_light_set_ambient(sun, 0.2);
    Lamp(3, 1, 1, 2 | 16 | 32, 9, 0.6, 16);
    const auto at = [](int i, int j) {
        const double y = -4.4 + 0.08 * i, z = -3.0 + 0.06 * j;
        return std::array<double, 3>{6 + 0.12 * (y * y + z * z), y, z};
    };
    const int32_t sheet = QOR_group_create("sheet");
    for (int i = 0; i < 110; ++i)
        for (int j = 0; j < 100; ++j)
            for (const auto& tri : {std::array<std::array<int, 2>, 3>{{{1, 1}, {0, 1}, {0, 0}}},
                                    std::array<std::array<int, 2>, 3>{{{1, 1}, {0, 0}, {1, 0}}}}) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, sheet);
                for (const auto& c : tri) {
                    const auto pos = at(i + c[0], j + c[1]);
                    const double rec[6] = {pos[0], pos[1], pos[2], 0, 0, 100};
                    QOR_polygon_add_point(p, rec);
                }
                QOR_polygon_set_color_fill(p, 120 + i % 7 * 10, 160, 200 - j % 5 * 10);
            }
    const int32_t grid = QOR_group_create("grid");
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) {
            const int32_t p = QOR_polygon_create();
            QOR_polygon_set_group(p, grid);
            for (const auto& c : {std::array<int, 2>{1, 1}, {0, 1}, {0, 0}, {1, 0}}) {
                const int u = i + c[0], v = j + c[1];
                const double rec[6] = {
                    5 + 0.3 * std::sin(u * 1.7 + v), -1.0 + 0.4 * u, 0.5 + 0.4 * v, 0, 0, 100};
                QOR_polygon_add_point(p, rec);
            }
            QOR_polygon_set_color_fill(p, 200, 90 + 20 * i, 60 + 30 * j);
        }
    ASSERT_EQ(1, QOR_engine_save(path.constData(), 0, 4611));
}

// The polygon at `skip` places along the group's list.
int32_t NthPolygon(int32_t group, int skip) {
    int32_t p = QOR_group_get_first_polygon(group);
    for (int s = 0; s < skip; ++s)
        p = QOR_group_get_next_polygon(group, p);
    return p;
}

} // namespace

// A lit world loaded in the automatic normals mode has its vertex normals found by the load, ahead
// of its first frame. The picture, straight away or after edits made before that frame, is the one
// of the same world loaded in the other mode and switched to automatic normals afterwards, whose
// frame finds them: the same normals to the bit, and every edit after the load followed.
TEST_F(RendererPixels, NormalsFoundByTheLoadLightAsThoseTheFrameFinds) {
    constexpr int64_t kBig = kWindow + 11;
    ASSERT_EQ(1, OpenWindow(kBig, 200, 150));
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("sheet.wld").toLocal8Bit();
    SaveLitSheetWorld(path);
    const auto sheet = [] { return QOR_group_get_using_name("sheet"); };
    const auto grid = [] { return QOR_group_get_using_name("grid"); };
    struct Edit {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Edit> edits = {
        {"none", [] {}},
        {"a point of the sheet moved",
         [&] {
             const int32_t q = QOR_polygon_get_first_point(NthPolygon(sheet(), 11057));
             double v[3];
             QOR_point_get_xyz(q, v);
             v[0] -= 0.4;
             QOR_point_set_xyz(q, v);
         }},
        {"the sheet turned", [&] { QOR_group_rotate(sheet(), 4, 0, 2); }},
        {"a polygon of the sheet deleted and one added",
         [&] {
             QOR_polygon_delete(NthPolygon(sheet(), 9001));
             const int32_t p = QOR_polygon_create();
             QOR_polygon_set_group(p, sheet());
             for (const auto& c :
                  {std::array<double, 3>{5.2, 0.3, 0.2}, {5.8, -0.2, 0.4}, {5.5, 0.1, -0.3}}) {
                 const double rec[6] = {c[0], c[1], c[2], 0, 0, 100};
                 QOR_polygon_add_point(p, rec);
             }
             QOR_polygon_set_color_fill(p, 250, 40, 40);
         }},
        {"the grid moved and a point of it with it",
         [&] {
             const double step[3] = {-0.3, 0.2, 0.1};
             QOR_group_move(grid(), step, 0);
             const int32_t q = QOR_polygon_get_first_point(NthPolygon(grid(), 7));
             double v[3];
             QOR_point_get_xyz(q, v);
             v[0] += 0.25;
             QOR_point_set_xyz(q, v);
         }},
    };
    const auto picture = [&](int32_t modeAtLoad, const Edit& edit) {
        // The renderer's lists first hold another world's values of the same sizes (the sheet
        // turned), which nothing may take for this one's.
        QOR_engine_close();
        QOR_light_calcualte_vertices_normals_automatically(1002);
        EXPECT_EQ(1, QOR_engine_load_world(path.constData(), "", "", 4));
        QOR_group_rotate(sheet(), 90, 0, 2);
        QOR_engine_render_on_dc(kBig, QOR_camera_get_using_name("view"));
        QOR_engine_close();
        QOR_light_calcualte_vertices_normals_automatically(modeAtLoad);
        EXPECT_EQ(1, QOR_engine_load_world(path.constData(), "", "", 4));
        edit.apply();
        QOR_light_calcualte_vertices_normals_automatically(1002);
        camera = QOR_camera_get_using_name("view");
        return DcPixels(QOR_engine_render_on_dc(kBig, camera));
    };
    std::vector<uint32_t> unedited;
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        const std::vector<uint32_t> foundByTheFrame = picture(1001, edit);
        const std::vector<uint32_t> foundByTheLoad = picture(1002, edit);
        ASSERT_EQ(static_cast<size_t>(200 * 150), foundByTheLoad.size());
        EXPECT_EQ(foundByTheFrame, foundByTheLoad);
        EXPECT_EQ(foundByTheLoad, DcPixels(QOR_engine_render_on_dc(kBig, camera))) << "the next frame";
        if (unedited.empty())
            unedited = foundByTheLoad;
        else
            EXPECT_NE(unedited, foundByTheLoad) << "the edit shows";
    }
    EXPECT_GT(std::set<uint32_t>(unedited.begin(), unedited.end()).size(), 1000u);
}

// A big group whose polygons lie scattered over the pool among another group's, which touch them
// at other angles (and must not bend their normals), some taken out and put back at the end of
// its list, is lit as the same polygons built anew in their lists' order, before and after a move
// of the group.
TEST_F(RendererPixels, BigGroupScatteredInThePoolIsLitAsOneBuiltInOrder) {
    constexpr int64_t kBig = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kBig, 480, 360));
    camera = LitClusterScene();
    const int32_t g = QOR_group_create("scattered"), other = QOR_group_create("between");
    std::vector<int32_t> fillers, own;
    for (const Cluster& c : ClusterWorld(11, 28, 20))
        for (const TestPolygon& tp : c) {
            own.push_back(AddPolygon(g, tp));
            if (own.size() % 3 != 0 || tp.points.size() < 3)
                continue;
            TestPolygon tilted = tp;
            tilted.points.resize(3);
            tilted.points[1][0] -= 0.2;
            fillers.push_back(AddPolygon(other, tilted));
        }
    for (size_t k = 0; k < own.size(); k += 97) {
        QOR_polygon_set_group(own[k], other);
        QOR_polygon_set_group(own[k], g);
    }
    for (size_t k = 0; k < fillers.size(); k += 5)
        QOR_polygon_delete(fillers[k]);
    std::vector<std::vector<uint32_t>> followed;
    std::vector<std::array<Cluster, 2>> worlds;
    followed.push_back(DcPixels(QOR_engine_render_on_dc(kBig, camera)));
    worlds.push_back({ReadGroup(g), ReadGroup(other)});
    const double step[3] = {0.2, 0.1, -0.1};
    QOR_group_move(g, step, 0);
    followed.push_back(DcPixels(QOR_engine_render_on_dc(kBig, camera)));
    worlds.push_back({ReadGroup(g), ReadGroup(other)});
    for (size_t k = 0; k < worlds.size(); ++k) {
        SCOPED_TRACE(k);
        camera = LitClusterScene();
        BuildClusters({worlds[k][0]}, false);
        BuildClusters({worlds[k][1]}, false);
        const std::vector<uint32_t> fresh = DcPixels(QOR_engine_render_on_dc(kBig, camera));
        ASSERT_EQ(fresh.size(), followed[k].size());
        EXPECT_EQ(fresh, followed[k]);
        EXPECT_GT(std::set<uint32_t>(fresh.begin(), fresh.end()).size(), 1000u);
    }
}

// A big group's part reads its points from the pool in runs of the group's order. With the
// polygons of the clusters shuffled into one list, runs are a polygon or less and a cluster's
// points fall in many parts between others'; on any number of threads the picture is that of
// each cluster a small group of its own, its polygons in the same order.
TEST_F(RendererPixels, BigGroupOfShuffledPolygonsIsLitAsItsClustersAlone) {
    constexpr int64_t kBig = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kBig, 480, 360));
    const std::vector<Cluster> clusters = ClusterWorld(41, 28, 20);
    std::vector<std::pair<size_t, size_t>> order; // cluster, polygon
    for (size_t c = 0; c < clusters.size(); ++c)
        for (size_t k = 0; k < clusters[c].size(); ++k)
            order.push_back({c, k});
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    auto picture = [&](bool groupEach, int32_t threads) {
        camera = LitClusterScene();
        std::vector<int32_t> groups;
        for (size_t c = 0; c < (groupEach ? clusters.size() : 1); ++c)
            groups.push_back(QOR_group_create("cluster"));
        for (const auto& [c, k] : order)
            AddPolygon(groups[groupEach ? c : 0], clusters[c][k]);
        QOR_engine_set_number_of_render_threads(threads);
        return DcPixels(QOR_engine_render_on_dc(kBig, camera));
    };
    const std::vector<uint32_t> small = picture(true, 1);
    EXPECT_GT(std::set<uint32_t>(small.begin(), small.end()).size(), 1000u) << "a lit picture of many shades";
    ExpectSameOnThreads(small, {1, 3, 8}, [&](int32_t threads) { return picture(false, threads); });
}

// Two bumpy sheets of thin strips of small triangles sharing their corners, listed strip by strip
// as a modelled surface is: a big group's parts read them in long runs that cross many triangles
// (a strip lies in few parts, where rows of a closed sheet whose cells' edge they straddle would
// switch parts at every polygon). One big group of both, found first (every part held back until
// the group's list has grown) and again (every part written in place), on several threads, is lit
// as each sheet a small group of its own.
TEST_F(RendererPixels, BigGroupOfLongRunsIsLitAsItsSheetsAlone) {
    constexpr int64_t kBig = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kBig, 480, 360));
    constexpr int kRows = 38, kColumns = 300;
    std::mt19937 rng(9);
    std::vector<Cluster> sheets(2);
    for (int s = 0; s < 2; ++s) {
        const std::vector<std::vector<double>> depth = BumpyDepths(kRows, kColumns, 10 + 4 * s, rng);
        const double y0 = s == 0 ? -9 : 0.5, z0 = -6;
        const double dy = 8.5 / kRows, dz = 12.0 / kColumns;
        for (int i = 0; i < kRows; ++i)
            for (int j = 0; j < kColumns; ++j) {
                const int corners[2][3][2] = {{{1, 1}, {0, 1}, {0, 0}}, {{1, 1}, {0, 0}, {1, 0}}};
                for (const auto& triangle : corners) {
                    TestPolygon p;
                    for (const auto& c : triangle)
                        p.points.push_back(
                            {depth[i + c[0]][j + c[1]], y0 + dy * i + 0.05 * c[0], z0 + dz * (j + c[1])});
                    p.rgb[0] = 40 + (i * 7) % 200;
                    p.rgb[1] = 40 + (j * 11) % 200;
                    p.rgb[2] = 120;
                    sheets[static_cast<size_t>(s)].push_back(p);
                }
            }
    }
    camera = LitClusterScene();
    BuildClusters(sheets, true);
    const std::vector<uint32_t> small = DcPixels(QOR_engine_render_on_dc(kBig, camera));
    EXPECT_GT(std::set<uint32_t>(small.begin(), small.end()).size(), 1000u) << "a lit picture of many shades";
    for (const int32_t threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        camera = LitClusterScene();
        const int32_t g = BuildClusters(sheets, false)[0];
        QOR_engine_set_number_of_render_threads(threads);
        EXPECT_EQ(small, DcPixels(QOR_engine_render_on_dc(kBig, camera))) << "found first";
        const double still[3] = {0, 0, 0};
        QOR_group_move(g, still, 0);
        EXPECT_EQ(small, DcPixels(QOR_engine_render_on_dc(kBig, camera))) << "found again";
        QOR_engine_set_number_of_render_threads(threadsBefore);
    }
}

// A run of a part's points is at most 65,535 long: a grid of 72,000 points in one slice that
// falls in one part, a lone triangle far behind the eye stretching the grid of parts, is lit as
// the same grid alone, whose points the parts cut into short runs.
TEST_F(RendererPixels, BigGroupInOneCellIsLitAsOneSpreadOverCells) {
    constexpr int64_t kBig = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kBig, 320, 240));
    // 100 x 60 bumpy quads sharing their corners, each with two more points on every edge: 12
    // points a quad.
    constexpr int kAcross = 100, kDown = 60;
    std::mt19937 rng(3);
    const std::vector<std::vector<double>> depth = BumpyDepths(kAcross, kDown, 12, rng);
    Cluster grid;
    for (int i = 0; i < kAcross; ++i)
        for (int j = 0; j < kDown; ++j) {
            TestPolygon p;
            const int corners[5][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}};
            for (int c = 0; c < 4; ++c)
                for (int t = 0; t < 3; ++t) {
                    const double u = i + corners[c][0] + (corners[c + 1][0] - corners[c][0]) * t / 3.0;
                    const double v = j + corners[c][1] + (corners[c + 1][1] - corners[c][1]) * t / 3.0;
                    // The edge's points on the straight line between its corners' depths.
                    const int ua = i + corners[c][0], va = j + corners[c][1];
                    const int ub = i + corners[c + 1][0], vb = j + corners[c + 1][1];
                    const double d = depth[ua][va] + (depth[ub][vb] - depth[ua][va]) * t / 3.0;
                    p.points.push_back({d, -10 + 0.2 * u, -6 + 0.2 * v});
                }
            p.rgb[0] = 40 + static_cast<int>(rng() % 200);
            p.rgb[1] = 40 + static_cast<int>(rng() % 200);
            p.rgb[2] = 120;
            grid.push_back(p);
        }
    ASSERT_GT(grid.size() * 12, 65536u * 1.05);
    auto picture = [&](double far, int32_t threads) {
        camera = LitClusterScene();
        const int32_t g = QOR_group_create("grid");
        TestPolygon behind{{{far, far, far}, {far, far + 1, far}, {far, far + 1, far + 1}}, {200, 200, 200}};
        AddPolygon(g, behind);
        for (const TestPolygon& tp : grid)
            AddPolygon(g, tp);
        QOR_engine_set_number_of_render_threads(threads);
        return DcPixels(QOR_engine_render_on_dc(kBig, camera));
    };
    const std::vector<uint32_t> spread = picture(-3, 1);
    EXPECT_GT(std::set<uint32_t>(spread.begin(), spread.end()).size(), 1000u)
        << "a lit picture of many shades";
    ExpectSameOnThreads(spread, {1, 4}, [&](int32_t threads) { return picture(-1e4, threads); });
}

// A world of many polygons is gathered on the threads, piece by piece: with polygons that are
// not drawn (behind the eye, disabled, in a disabled group, of two points) spread among the
// clusters, each cluster coloured apart so many materials are first used far into the world,
// the picture is that of the clusters alone.
TEST_F(RendererPixels, ManyPolygonsAreGatheredAsFewAre) {
    constexpr int64_t kBig = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kBig, 480, 360));
    const std::vector<Cluster> clusters = ClusterWorld(5, 28, 20);
    auto picture = [&](bool padded) {
        camera = LitClusterScene();
        const int32_t hidden = QOR_group_create("off");
        QOR_group_disable(hidden, 1);
        const int32_t behind = QOR_group_create("behind");
        int32_t n = 0;
        for (const Cluster& c : clusters) {
            const int32_t g = QOR_group_create("cluster");
            if (n % 7 == 0)
                QOR_group_set_father_group(g, behind);
            for (const TestPolygon& tp : c) {
                const int32_t p = AddPolygon(g, tp);
                if (++n % 11 == 0)
                    QOR_polygon_disable(p);
                for (int k = 0; padded && k < 4; ++k) {
                    // Never drawn, each for its own reason, some in a colour no drawn polygon has.
                    const int32_t f = QOR_polygon_create();
                    QOR_polygon_set_group(f, k == 0 ? hidden : k == 1 ? g : behind);
                    for (int i = 0; i < (k == 3 ? 2 : 3); ++i) {
                        const double rec[6] = {
                            k == 1 ? -5.0 : tp.points[0][0], 0.1 * i, 0.1 * (i % 2), 0, 0, 100};
                        QOR_polygon_add_point(f, rec);
                    }
                    QOR_polygon_set_color_fill(f, 7, 7, n % 250);
                    if (k == 2)
                        QOR_polygon_disable(f);
                }
            }
        }
        return DcPixels(QOR_engine_render_on_dc(kBig, camera));
    };
    const std::vector<uint32_t> few = picture(false), many = picture(true);
    ASSERT_EQ(few.size(), many.size());
    EXPECT_EQ(few, many);
    EXPECT_GT(std::set<uint32_t>(few.begin(), few.end()).size(), 1000u);
}

// A world of many polygons keeps its drawable list's length from one gathering to the next and
// closes it up where polygons are not drawn. Drawing one group, then a group switched off (or
// gone), then the whole world again, with polygons switched off and on between, must show
// nothing for the group switched off and each time the picture of the same world built anew.
TEST_F(RendererPixels, ManyPolygonsGatheredAgainShowWhatIsShownNow) {
    constexpr int64_t kBig = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kBig, 240, 180));
    const std::vector<Cluster> clusters = ClusterWorld(21, 28, 20);
    std::vector<int32_t> made; // the polygons in the order they were made
    // The world: every third cluster a group under "left", the others under "right" with 60,000
    // small far triangles (so the world is gathered in several pieces), some polygons switched
    // off; and a group switched off.
    const auto build = [&](int offEvery) {
        camera = LitClusterScene();
        const int32_t left = QOR_group_create("left"), right = QOR_group_create("right");
        const int32_t off = QOR_group_create("off");
        QOR_group_disable(off, 1);
        made.clear();
        const auto add = [&](int32_t p) {
            made.push_back(p);
            if (offEvery != 0 && made.size() % static_cast<size_t>(offEvery) == 0)
                QOR_polygon_disable(p);
        };
        int32_t k = 0;
        for (const Cluster& c : clusters) {
            const int32_t g = QOR_group_create("cluster");
            QOR_group_set_father_group(g, k++ % 3 == 0 ? left : right);
            for (const TestPolygon& tp : c)
                add(AddPolygon(g, tp));
        }
        for (int m = 0; m < 60000; ++m) {
            const int32_t f = QOR_polygon_create();
            QOR_polygon_set_group(f, m % 1000 == 0 ? off : right);
            for (int i = 0; i < 3; ++i) {
                const double rec[6] = {20.0 + 0.01 * (m % 100),
                                       0.02 * (m % 300) + 0.1 * i,
                                       0.02 * (m / 300 % 200) + 0.1 * (i % 2),
                                       0,
                                       0,
                                       100};
                QOR_polygon_add_point(f, rec);
            }
            QOR_polygon_set_color_fill(f, 200, 40 + m % 200, 60);
            add(f);
        }
    };
    const auto draw = [&](const char* group) {
        QOR_engine_set_group_to_render(group ? QOR_group_get_using_name(group) : 0);
        return DcPixels(QOR_engine_render_on_dc(kBig, camera));
    };
    const auto fresh = [&](const char* group, int offEvery) {
        build(offEvery);
        return draw(group);
    };
    const std::vector<uint32_t> wholeFresh = fresh(nullptr, 0), leftFresh = fresh("left", 0),
                                wholeOffFresh = fresh(nullptr, 9), rightOffFresh = fresh("right", 9);
    build(0);
    std::vector<uint32_t> empty = draw("off");
    EXPECT_EQ(1u, std::set<uint32_t>(empty.begin(), empty.end()).size()) << "the background alone";
    EXPECT_EQ(wholeFresh, draw(nullptr));
    EXPECT_EQ(leftFresh, draw("left"));
    EXPECT_EQ(empty, draw("off"));
    EXPECT_EQ(wholeFresh, draw(nullptr));
    for (size_t n = 8; n < made.size(); n += 9)
        QOR_polygon_disable(made[n]);
    EXPECT_EQ(rightOffFresh, draw("right"));
    EXPECT_EQ(wholeOffFresh, draw(nullptr));
    const int32_t left = QOR_group_get_using_name("left");
    QOR_group_delete_members(left);
    QOR_engine_set_group_to_render(left);
    EXPECT_EQ(empty, DcPixels(QOR_engine_render_on_dc(kBig, camera))) << "a group gone shows nothing";
    EXPECT_NE(wholeFresh, leftFresh);
    EXPECT_NE(wholeFresh, wholeOffFresh);
    QOR_engine_set_group_to_render(0);
}

// In a world of many polygons the drawable list and the normals walk the same marks of the
// pool's runs, made once in a frame that gathers again. An edit that changes the lists (polygons
// moved out of a big group into a new one) and what is shown (a group disabled) in one frame, and
// then one that changes a polygon's point count and nothing shown, must each light the big group
// by its lists as they are: the picture is that of the edited world built anew.
TEST_F(RendererPixels, ListsChangedWithOrWithoutWhatIsShownAreLitByTheirNewRuns) {
    constexpr int64_t kBig = kWindow + 7;
    ASSERT_EQ(1, OpenWindow(kBig, 480, 360));
    // A hidden group of many polygons never drawn, so that the world is gathered in pieces.
    auto hiddenPolygons = [] {
        const int32_t hidden = QOR_group_create("off");
        for (int n = 0; n < 60000; ++n) {
            const int32_t f = QOR_polygon_create();
            QOR_polygon_set_group(f, hidden);
            for (int i = 0; i < 3; ++i) {
                const double rec[6] = {20.0 + 0.01 * (n % 100), 0.1 * i, 0.1 * (i % 2), 0, 0, 100};
                QOR_polygon_add_point(f, rec);
            }
        }
        QOR_group_disable(hidden, 1);
    };
    Cluster all;
    for (const Cluster& c : ClusterWorld(13, 28, 24))
        all.insert(all.end(), c.begin(), c.end());
    const std::vector<std::pair<const char*, std::function<void(int32_t, int32_t, int32_t)>>> edits = {
        {"lists and what is shown",
         [](int32_t g, int32_t shown, int32_t off) {
             // Every fifth polygon leaves the big group; a group is switched off in the same frame.
             int32_t k = 0;
             for (int32_t p = QOR_group_get_first_polygon(g); p != 0;) {
                 const int32_t next = QOR_group_get_next_polygon(g, p);
                 if (++k % 5 == 0)
                     QOR_polygon_set_group(p, k % 10 == 0 ? shown : off);
                 p = next;
             }
             QOR_group_disable(off, 1);
         }},
        {"point counts alone", [](int32_t g, int32_t, int32_t) {
             // Every seventh polygon of the big group takes a fifth point, halfway along its
             // closing edge (the shape stays, the point count changes).
             int32_t k = 0;
             for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p)) {
                 if (++k % 7 != 0)
                     continue;
                 const int32_t first = QOR_polygon_get_first_point(p);
                 int32_t last = first;
                 for (int32_t i = 1; i < QOR_polygon_get_num_of_points(p); ++i)
                     last = QOR_point_get_next_point(last);
                 double a[3], b[3];
                 QOR_point_get_xyz(first, a);
                 QOR_point_get_xyz(last, b);
                 const double rec[6] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2, 0, 0, 100};
                 QOR_polygon_add_point(p, rec);
             }
         }}};
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        camera = LitClusterScene();
        const int32_t g = BuildClusters({all}, false)[0];
        hiddenPolygons();
        const int32_t shown = QOR_group_create("shown");
        const int32_t off = QOR_group_create("switched off");
        const std::vector<uint32_t> before = DcPixels(QOR_engine_render_on_dc(kBig, camera));
        edit(g, shown, off);
        const std::vector<uint32_t> followed = DcPixels(QOR_engine_render_on_dc(kBig, camera));
        const Cluster big = ReadGroup(g), moved = ReadGroup(shown);
        camera = LitClusterScene();
        BuildClusters({big}, false);
        hiddenPolygons();
        BuildClusters({moved}, false);
        const std::vector<uint32_t> fresh = DcPixels(QOR_engine_render_on_dc(kBig, camera));
        ASSERT_EQ(fresh.size(), followed.size());
        EXPECT_EQ(fresh, followed);
        EXPECT_NE(before, followed) << "the edit shows";
        EXPECT_GT(std::set<uint32_t>(fresh.begin(), fresh.end()).size(), 1000u);
    }
}

// A slice writes its screen triangles into room kept from frame to frame and grown as it fills.
// Some 38,000 small lit, fogged triangles of shared positions drawn on one thread (thousands a
// slice, so the room grows several times in the first frame) behind a pane of glass must cover
// the sheet's pixels, and give the same picture in the next frame, on six threads, queued with
// another view, and after a frame that drew far fewer triangles.
TEST_F(RendererPixels, ManySmallTrianglesDrawTheSameWhateverRoomTheirListsHad) {
    constexpr int32_t kWide = 320, kTall = 240;
    ASSERT_EQ(1, QOR_engine_set_window_size(kWindow, kWide, kTall));
    QOR_light_calcualte_vertices_normals_automatically(1002);
    const int32_t sun = QOR_light_create("sun", std::array<double, 3>{0, 0, 0}.data());
    QOR_light_set_type_of_light(sun, 1 | 8 | 16);
    QOR_light_set_direction(sun, std::array<double, 3>{1, 0.3, -0.4}.data());
    QOR_light_set_ambient(sun, 0.3);
    Lamp(3, 1, 1, 2 | 16 | 32, 20, 0.4, 16);
    QOR_engine_set_atmospheric_effect(90, 100, 140);
    QOR_engine_set_atmospheric_effect_intensity(0.02);
    const int32_t sheet = QOR_group_create("sheet");
    constexpr int kAcross = 160, kDown = 120;
    constexpr double kCell = 0.075;
    for (int i = 0; i < kAcross; ++i)
        for (int j = 0; j < kDown; ++j)
            for (const auto& tri : {std::array<std::array<int, 2>, 3>{{{1, 1}, {0, 1}, {0, 0}}},
                                    std::array<std::array<int, 2>, 3>{{{1, 1}, {0, 0}, {1, 0}}}}) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, sheet);
                for (const auto& c : tri) {
                    const double y = (i + c[0] - kAcross / 2) * kCell, z = (j + c[1] - kDown / 2) * kCell;
                    const double rec[6] = {10 + 0.02 * (y * y + z * z), y, z, 0, 0, 100};
                    QOR_polygon_add_point(p, rec);
                }
                QOR_polygon_set_color_fill(p, 40 + (i * 7) % 200, 40 + (j * 11) % 200, 120);
            }
    const int32_t pane = QOR_group_create("pane");
    QOR_polygon_set_translucent(Square(pane, 6, 0.5, 0.2, 1.5, 250, 20, 20), 82);
    const auto picture = [&](int32_t threads) {
        const int32_t saved = QOR_engine_get_number_of_render_threads();
        QOR_engine_set_number_of_render_threads(threads);
        Render();
        QOR_engine_set_number_of_render_threads(saved);
        return DcPixels(dc);
    };
    const std::vector<uint32_t> first = picture(1);
    ASSERT_EQ(static_cast<size_t>(kWide * kTall), first.size());
    // The middle of the picture is all sheet (or glass over it): no pixel is left empty.
    for (int32_t y = kTall / 2 - 40; y < kTall / 2 + 40; ++y)
        for (int32_t x = kWide / 2 - 60; x < kWide / 2 + 60; ++x)
            ASSERT_NE(0u, first[static_cast<size_t>(y * kWide + x)] & 0xFFFFFFu) << x << ", " << y;
    EXPECT_EQ(first, picture(1));
    EXPECT_EQ(first, picture(6));
    QOR_group_disable(sheet, 1);
    const std::vector<uint32_t> paneAlone = picture(1);
    EXPECT_NE(first, paneAlone);
    QOR_group_disable(sheet, 0);
    EXPECT_EQ(first, picture(1));

    const int64_t other = kWindow + 1;
    ASSERT_EQ(1, OpenWindow(other, kWide / 2, kTall / 2));
    QOR_engine_set_number_of_render_threads(3);
    const int32_t queued = QOR_engine_queue_render_on_dc(kWindow, camera);
    const int32_t small = QOR_engine_queue_render_on_dc(other, camera);
    EXPECT_EQ(2, QOR_engine_finish_renders());
    EXPECT_EQ(first, DcPixels(queued));
    EXPECT_EQ(static_cast<size_t>(kWide / 2 * (kTall / 2)), DcPixels(small).size());
}

// A view of many polygons is drawn as it is made, run by run of its slices, each run's opaque
// triangles into the picture before the next run is made, and its glass kept for the finish.
// On one thread these 66,000 polygons are drawn so (in five runs of 2 slices of 8,000 polygons,
// the lists of three runs taking turns), on eight they are kept whole: both give the same
// picture, also for the frame that follows and for the big view queued beside a small one. The
// layers hide each other in turn, a square listed last lies in the first layer's plane and
// reaches over every run, and a glass square, fog and a shining lamp over shared positions are
// drawn over them.
TEST_F(RendererPixels, BigViewDrawnInRunsMatchesTheViewKeptWhole) {
    constexpr int64_t kBig = 0x5151;
    ASSERT_EQ(1, OpenWindow(kBig, 320, 240));
    QOR_light_calcualte_vertices_normals_automatically(1002);
    QOR_light_set_ambient(Lamp(0, 1, 2, 2 | 8 | 16 | 32, 40, 0.5, 8), 0.2);
    QOR_engine_set_atmospheric_effect(30, 40, 50);
    QOR_engine_set_atmospheric_effect_intensity(0.02);
    const int32_t g = QOR_group_create("layers");
    constexpr int kAcross = 100, kDown = 110; // cells of two triangles a layer
    auto depth = [](int layer, double y, double z) {
        return layer == 0 ? 10.0 : 10 + 1.5 * layer + 2.5 * std::sin(0.3 * y * layer + 0.2 * z);
    };
    for (int layer = 0; layer < 3; ++layer)
        for (int i = 0; i < kAcross; ++i)
            for (int j = 0; j < kDown; ++j)
                for (int t = 0; t < 2; ++t) {
                    const int32_t p = QOR_polygon_create();
                    QOR_polygon_set_group(p, g);
                    const int corners[2][3][2] = {{{1, 1}, {0, 1}, {0, 0}}, {{1, 1}, {0, 0}, {1, 0}}};
                    for (const auto& c : corners[t]) {
                        const double y = 10 - (i + c[0]) * 0.2, z = -7.5 + (j + c[1]) * 0.15;
                        const double rec[6] = {depth(layer, y, z), y, z, 0, 0, 100};
                        QOR_polygon_add_point(p, rec);
                    }
                    QOR_polygon_set_color_fill(p, 40 + 70 * layer, 250 - 2 * i, 60 + 3 * j);
                }
    Square(g, 10, 1, 0.5, 6, 250, 250, 0);
    QOR_polygon_set_translucent(Square(g, 6, -1, -0.5, 2, 250, 20, 20), 82);
    auto render = [&](int64_t window, int32_t threads) {
        QOR_engine_set_number_of_render_threads(threads);
        return DcPixels(QOR_engine_render_on_dc(window, camera));
    };
    const std::vector<uint32_t> whole = render(kBig, 8), small = render(kWindow, 8);
    ASSERT_EQ(320u * 240u, whole.size());
    EXPECT_GT(std::set<uint32_t>(whole.begin(), whole.end()).size(), 100u);
    EXPECT_EQ(whole, render(kBig, 1));
    EXPECT_EQ(whole, render(kBig, 1)) << "the next frame, from what the first kept";
    const int32_t first = QOR_engine_queue_render_on_dc(kWindow, camera);
    const int32_t big = QOR_engine_queue_render_on_dc(kBig, camera);
    EXPECT_EQ(2, QOR_engine_finish_renders());
    EXPECT_EQ(small, DcPixels(first));
    EXPECT_EQ(whole, DcPixels(big));
}

// A world of more than 262,144 polygons has its gathering's lists (each polygon's material, the
// pool's runs) in whole pages, given back as soon as the frame has read them. A later frame that
// gathers again, with a group's normals summed again through the runs marked anew, must draw
// what it drew before the edits that it undid.
TEST_F(RendererPixels, BigWorldGatheredAgainAfterItsListsWereGivenBackDrawsTheSame) {
    const int32_t g = QOR_group_create("sheet");
    constexpr int kRows = 300, kColumns = 450; // 270,000 triangles
    std::vector<int32_t> made;
    made.reserve(2 * kRows * kColumns);
    for (int i = 0; i < kRows; ++i)
        for (int j = 0; j < kColumns; ++j) {
            const double y0 = -9 + 0.04 * j, z0 = -6 + 0.04 * i;
            auto x = [](double y, double z) { return 10 + 0.5 * std::sin(y * 1.3) * std::cos(z * 0.7); };
            const double corners[2][3][2] = {{{y0 + 0.04, z0 + 0.04}, {y0, z0 + 0.04}, {y0, z0}},
                                             {{y0 + 0.04, z0}, {y0 + 0.04, z0 + 0.04}, {y0, z0}}};
            for (const auto& t : corners) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, g);
                for (const auto& c : t) {
                    const double rec[6] = {x(c[0], c[1]), c[0], c[1], 0, 0, 100};
                    QOR_polygon_add_point(p, rec);
                }
                QOR_polygon_set_color_fill(p, 200, 180, 160);
                made.push_back(p);
            }
        }
    Lamp(2, 3, 4, 2 | 16 | 32, 40, 0.5, 5);
    QOR_light_calcualte_vertices_normals_automatically(1002);
    const std::vector<uint32_t> before = PictureWithThreads(4);
    EXPECT_GT(std::set<uint32_t>(before.begin(), before.end()).size(), 20u);
    // A band of polygons switched off (the world gathered again) and a point of the sheet moved
    // (its normals summed again through the new runs); then both undone.
    const size_t band = made.size() / 2, bandEnd = band + 2 * 30 * kColumns;
    const int32_t moved = QOR_polygon_get_first_point(made[band / 2]);
    double was[3] = {0, 0, 0};
    QOR_point_get_xyz(moved, was);
    const double bumped[3] = {was[0] - 8, was[1], was[2]};
    for (size_t k = band; k < bandEnd; ++k)
        QOR_polygon_disable(made[k]);
    QOR_point_set_xyz(moved, bumped);
    const std::vector<uint32_t> edited = PictureWithThreads(4);
    EXPECT_NE(before, edited);
    for (size_t k = band; k < bandEnd; ++k)
        QOR_polygon_enable(made[k]);
    QOR_point_set_xyz(moved, was);
    EXPECT_EQ(before, PictureWithThreads(4));
}
