#include "RenderScene.h"

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

constexpr uint32_t kRed = 0xC80000, kGreen = 0x00C800, kBlue = 0x0000C8, kWhite = 0xFFFFFF, kPink = 0xFF00FF;

// The render scene plus palette bitmaps written to a temporary folder, and polygons that carry
// bitmap coordinates.
class TexturedScene : public RenderScene {
protected:
    // A palette picture of w x h pixels; pixel (x, y) shows palette index indices[x + w y].
    int32_t Bitmap(const char* name, int w, int h, const QList<QRgb>& palette,
                   const std::vector<int>& indices, int32_t transparent = -1) {
        QImage img(w, h, QImage::Format_Indexed8);
        img.setColorTable(palette);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, static_cast<uint>(indices[static_cast<size_t>(x + w * y)]));
        const QString path = dir.filePath(QString(name) + ".bmp");
        EXPECT_TRUE(img.save(path, "BMP"));
        const int32_t b = QOR_bitmap_load(path.toLocal8Bit().constData(), transparent);
        EXPECT_NE(0, b);
        return b;
    }
    // A 2 x 1 picture: index 0 on the left, index 1 on the right.
    int32_t Halves(const char* name, QRgb left, QRgb right, int32_t transparent = -1) {
        return Bitmap(name, 2, 1, {left, right}, {0, 1}, transparent);
    }
    // A polygon of four corners (x, y, z) with bitmap coordinates (u, v), in the given order.
    static int32_t Quad(int32_t group, const double corners[4][3], const double uv[4][2]) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        for (int i = 0; i < 4; ++i) {
            const double rec[6] = {corners[i][0], corners[i][1], corners[i][2], uv[i][0], uv[i][1], 100};
            QOR_polygon_add_point(p, rec);
        }
        return p;
    }
    // A square facing the camera at `depth` with the whole bitmap spread over it, left to right
    // and top to bottom as the camera sees it.
    static int32_t Card(int32_t group, double depth, double half) {
        const double c[4][3] = {
            {depth, half, half}, {depth, -half, half}, {depth, -half, -half}, {depth, half, -half}};
        const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        return Quad(group, c, uv);
    }

    QTemporaryDir dir;
};

} // namespace

using TextureSource = TexturedScene;

TEST_F(TextureSource, SlantedWallIsSampledPerspectiveCorrectly) {
    // A wall from (4, 2) to (12, -6) seen from the origin spans pixels 16 to 48; the middle of
    // the bitmap (u = 0.5, at (8, -2)) projects to x = 40, where an affine mapping would put 32.
    const int32_t g = QOR_group_create("g");
    const int32_t tex = Bitmap("quarters", 2, 2, {kRed, kGreen, kBlue, kWhite}, {0, 1, 2, 3});
    const double c[4][3] = {{4, 2, 1}, {12, -6, 1}, {12, -6, -1}, {4, 2, -1}};
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    QOR_polygon_set_bitmap_fill(Quad(g, c, uv), tex);
    Render();
    struct Sample {
        int32_t x, y;
        uint32_t colour;
    } const samples[] = {
        {18, 22, kRed},  {36, 22, kRed},  {44, 22, kGreen}, {47, 23, kGreen},
        {18, 26, kBlue}, {36, 26, kBlue}, {44, 26, kWhite}, {47, 24, kWhite},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(s.colour, Pixel(s.x, s.y)) << s.x << "," << s.y;
    EXPECT_EQ(0u, Pixel(50, 24)); // past the wall's far edge
}

TEST_F(TextureSource, CoordinatesOutsideZeroToOneRepeatTheBitmap) {
    const int32_t g = QOR_group_create("g");
    const int32_t tex = Halves("halves", kRed, kGreen);
    const double c[4][3] = {{10, 4, 4}, {10, -4, 4}, {10, -4, -4}, {10, 4, -4}};
    const double uv[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}}; // the picture twice across
    QOR_polygon_set_bitmap_fill(Quad(g, c, uv), tex);
    Render();
    // The square spans x 19.2 to 44.8: quarters red, green, red, green.
    EXPECT_EQ(kRed, Pixel(21, 24));
    EXPECT_EQ(kGreen, Pixel(28, 24));
    EXPECT_EQ(kRed, Pixel(35, 24));
    EXPECT_EQ(kGreen, Pixel(42, 24));
}

TEST_F(TextureSource, PixelsOfTheTransparentIndexShowWhatLiesBehind) {
    // The see-through card is drawn first, so a transparent pixel that wrote depth would hide
    // the green square behind it.
    struct Case {
        const char* what;
        bool animated;
        int32_t transparent;
        uint32_t right;
    } const cases[] = {
        {"bitmap without a transparent index", false, -1, kPink},
        {"bitmap with index 1 transparent", false, 1, kGreen},
        {"animation frame with index 1 transparent", true, 1, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int32_t g = QOR_group_create("g");
        const int32_t card = Card(g, 5, 1);
        Square(g, 10, 0, 0, 4, 0, 200, 0);
        const int32_t tex = Halves("card", kRed, kPink, c.transparent);
        if (c.animated) {
            const int32_t anim = QOR_animation_create("a");
            QOR_animation_add_bitmap(anim, 1, tex, 0);
            QOR_polygon_set_animation(card, anim);
        } else {
            QOR_polygon_set_bitmap_fill(card, tex);
        }
        Render();
        EXPECT_EQ(kRed, Pixel(28, 24));
        EXPECT_EQ(c.right, Pixel(35, 24));
        EXPECT_EQ(kGreen, Pixel(32, 12)); // above the card
        TearDown();
    }
}

TEST_F(TextureSource, SecondBitmapMultipliesOverTheFill) {
    struct Case {
        const char* what;
        bool bitmapFill;
    } const cases[] = {{"colour fill", false}, {"bitmap fill", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int32_t g = QOR_group_create("g");
        const int32_t card = Card(g, 10, 4);
        QOR_polygon_set_color_fill(card, 200, 100, 50);
        if (c.bitmapFill)
            QOR_polygon_set_bitmap_fill(card, Bitmap("fill", 1, 1, {qRgb(200, 100, 50)}, {0}));
        EXPECT_EQ(Rgb(200, 100, 50), RenderedPixel(26, 24));
        QOR_polygon_set_second_bitmap(card, Halves("map", qRgb(128, 128, 128), qRgb(255, 64, 0)));
        Render();
        EXPECT_EQ(Rgb(100, 50, 25), Pixel(26, 24)); // x 128 / 255
        EXPECT_EQ(Rgb(200, 25, 0), Pixel(38, 24));  // x (1, 64 / 255, 0)
        TearDown();
    }
}

TEST_F(TextureSource, GlassBlendsItsTexelsAndKeepsTheTransparentIndexClear) {
    const int32_t g = QOR_group_create("g");
    Square(g, 10, 0, 0, 4, 0, 0, 200);
    const int32_t glass = Card(g, 5, 1);
    QOR_polygon_set_bitmap_fill(glass, Halves("glass", qRgb(200, 0, 0), kPink, 1));
    QOR_polygon_set_translucent(glass, 82); // half and half
    Render();
    EXPECT_EQ(Rgb(100, 0, 100), Pixel(28, 24));
    EXPECT_EQ(kBlue, Pixel(35, 24));
}

TEST_F(TextureSource, AnimationShowsTheFrameForTheCurrentTime) {
    // Two frames of a hundredth of a second each: rendering for a while must show both, and
    // nothing else. A second card of another colour (another material) runs the same animation
    // and shows the same frame in every picture.
    const int32_t g = QOR_group_create("g");
    const int32_t card = Card(g, 10, 4);
    const double right[4][3] = {{10, -6, 4}, {10, -10, 4}, {10, -10, -4}, {10, -6, -4}};
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int32_t other = Quad(g, right, uv);
    QOR_polygon_set_color_fill(other, 10, 20, 30);
    const int32_t anim = QOR_animation_create("blink");
    QOR_animation_add_bitmap(anim, 1, Bitmap("red", 1, 1, {kRed}, {0}), 0);
    QOR_animation_add_bitmap(anim, 1, Bitmap("green", 1, 1, {kGreen}, {0}), 1);
    QOR_animation_set_frame_time(anim, 0, 1);
    QOR_animation_set_frame_time(anim, 1, 1);
    QOR_polygon_set_animation(card, anim);
    QOR_polygon_set_animation(other, anim);
    std::set<uint32_t> seen;
    int changes = 0;
    uint32_t last = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((seen.size() < 2 || changes < 4) && std::chrono::steady_clock::now() < deadline) {
        const uint32_t shown = RenderedPixel(32, 24);
        ASSERT_EQ(shown, Pixel(57, 24));
        changes += shown != last ? 1 : 0;
        last = shown;
        seen.insert(shown);
    }
    EXPECT_EQ((std::set<uint32_t>{kRed, kGreen}), seen);
    EXPECT_GE(changes, 4);
}

TEST_F(TextureSource, BackgroundFillsWhatNoPolygonCoversAndTurnsWithTheCamera) {
    // Sky picture: the upper half (above the horizon) blue, the lower half brown.
    const uint32_t brown = Rgb(120, 80, 20);
    const int32_t g = QOR_group_create("g");
    Square(g, 10, 0, 0, 1, 255, 255, 255);
    const int32_t sky = QOR_background_create("sky", Bitmap("sky", 1, 2, {kBlue, brown}, {0, 1}));
    QOR_background_use(sky);
    Render();
    EXPECT_EQ(kBlue, Pixel(32, 2));
    EXPECT_EQ(brown, Pixel(32, 45));
    EXPECT_EQ(kWhite, Pixel(32, 24));

    // Rolled a quarter turn (up is world +y, so world +z, the sky, lies to the right).
    const double back[3] = {-1, 0, 0}, up[3] = {0, 1, 0};
    QOR_camera_set_axis_system(camera, back, nullptr, up);
    Render();
    EXPECT_EQ(kBlue, Pixel(60, 10));
    EXPECT_EQ(kBlue, Pixel(60, 40));
    EXPECT_EQ(brown, Pixel(3, 10));
    EXPECT_EQ(brown, Pixel(3, 40));
    EXPECT_EQ(kWhite, Pixel(32, 24));

    QOR_background_use(0);
    EXPECT_EQ(0u, RenderedPixel(60, 10));
}

// Every sky pixel shows the texel its own view ray points at (heading around the picture's width,
// elevation from straight up to straight down over its height), for skies of every shape and
// cameras turned every way; where the ray passes within a hair of a texel edge either side will do.
// The wider window has long stretches of one texel, and rows whose rays climb and fall again.
TEST_F(TextureSource, SkyPixelShowsTheTexelOfItsViewRay) {
    const int sizes[][2] = {{16, 16}, {7, 3}, {1, 2}, {64, 4}, {256, 128}};
    const double turns[][3] = {{0, 0, 0},      {37, 0, 0},    {-120, 25, 0},
                               {200, -60, 30}, {10, 89, -45}, {75, -5, 170}};
    const double kEdge = 1e-9;
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        QList<QRgb> palette;
        std::vector<int> indices;
        for (int i = 0; i < std::min(w * h, 256); ++i)
            palette.push_back(qRgb(i % 16 * 16, i / 16 * 16, 255 - i % 7));
        // A texel of its own for each where there are few, else one unlike its neighbours'.
        for (int i = 0; i < w * h; ++i)
            indices.push_back(w * h <= 256 ? i : (i % w + 3 * (i / w)) % 256);
        const std::string name = "sky" + std::to_string(w) + "x" + std::to_string(h);
        QOR_background_use(QOR_background_create(name.c_str(), Bitmap(name.c_str(), w, h, palette, indices)));
        for (const auto& turn : turns)
            for (const int windowWidth : {kWidth, 320}) {
                const int windowHeight = windowWidth * 3 / 4;
                ASSERT_EQ(1, QOR_engine_set_window_size(kWindow, windowWidth, windowHeight));
                QOR_camera_set_direction(camera, 1, 0, 0);
                QOR_camera_rotate_z(camera, turn[0], 0);
                QOR_camera_rotate_y(camera, turn[1], 1);
                QOR_camera_rotate_x(camera, turn[2], 1);
                double ahead[3], left[3], up[3];
                ASSERT_EQ(1, QOR_camera_get_axis_system(camera, ahead, left, up));
                Render();
                int wrong = 0;
                const double half = windowWidth / 2.0;
                for (int y = 0; y < windowHeight; ++y)
                    for (int x = 0; x < windowWidth; ++x) {
                        // The scene's camera sees a unit to either side at depth 1.
                        const double l = (half - (x + 0.5)) / half,
                                     u = (windowHeight / 2.0 - (y + 0.5)) / half;
                        double d[3];
                        for (int k = 0; k < 3; ++k)
                            d[k] = ahead[k] + left[k] * l + up[k] * u;
                        const double v = 0.5 - std::atan2(d[2], std::hypot(d[0], d[1])) / M_PI;
                        double turnShare = std::atan2(d[1], d[0]) / (2 * M_PI);
                        turnShare = 1 - (turnShare - std::floor(turnShare));
                        auto texels = [&](double at, int count) {
                            std::set<int> out;
                            for (const double e : {-kEdge, 0.0, kEdge})
                                out.insert(
                                    std::clamp(static_cast<int>(std::clamp(at + e, 0.0, 0.999999) * count), 0,
                                               count - 1));
                            if (at * count < kEdge || at * count > count - kEdge)
                                out.insert({0, count - 1}); // the seam of the heading
                            return out;
                        };
                        bool shown = false;
                        for (const int ty : texels(v, h))
                            for (const int tx : texels(turnShare, w))
                                shown = shown || Pixel(x, y) == (palette[indices[ty * w + tx]] & 0xFFFFFFu);
                        wrong += shown ? 0 : 1;
                    }
                EXPECT_EQ(0, wrong) << "sky " << w << " x " << h << ", camera turned " << turn[0] << ", "
                                    << turn[1] << ", " << turn[2] << ", window " << windowWidth;
            }
    }
}

TEST_F(TextureSource, PictureIsTheSameWithOneThreadOrMany) {
    const int32_t g = QOR_group_create("g");
    const int32_t tex = Bitmap("quarters", 2, 2, {kRed, kGreen, kBlue, kPink}, {0, 1, 2, 3}, 3);
    const int32_t map = Halves("map", qRgb(90, 180, 255), qRgb(255, 255, 255));
    for (int i = 0; i < 30; ++i) {
        const double depth = 5 + i * 0.7, y = std::sin(i) * 3, z = std::cos(i * 1.3) * 2.5,
                     half = 0.4 + 0.1 * (i % 5);
        const double c[4][3] = {{depth, y + half, z + half},
                                {depth, y - half, z + half},
                                {depth, y - half, z - half},
                                {depth, y + half, z - half}};
        const double uv[4][2] = {{0, 0}, {1.5, 0}, {1.5, 2}, {0, 2}};
        const int32_t p = Quad(g, c, uv);
        QOR_polygon_set_bitmap_fill(p, tex);
        if (i % 2 == 0)
            QOR_polygon_set_second_bitmap(p, map);
        if (i % 7 == 0)
            QOR_polygon_set_translucent(p, 34);
    }
    QOR_background_use(
        QOR_background_create("sky", Bitmap("sky", 3, 2, {kBlue, kGreen, kWhite}, {0, 1, 2, 2, 1, 0})));
    const double back[3] = {-1, 0.2, 0.1}, up[3] = {0, 0.3, 1}; // a little turned and rolled
    QOR_camera_set_axis_system(camera, back, nullptr, up);
    const std::vector<uint32_t> single = PictureWithThreads(1);
    EXPECT_EQ(single, PictureWithThreads(7));
    EXPECT_GT(std::set<uint32_t>(single.begin(), single.end()).size(),
              6u); // textures, glass and sky all show
}
