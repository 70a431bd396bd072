#include "RenderScene.h"
#include "world/AnimationDirections.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>

namespace {

double Cosine(double degrees) {
    return std::cos(degrees * M_PI / 180);
}

TEST(AnimationDirection, EachRangeOfAnglesPicksItsDirection) {
    struct Case {
        double degrees;
        int32_t direction;
    } const cases[] = {{0, 1},     {17.99, 1}, {18.01, 2}, {35.99, 2}, {36.01, 3}, {53.99, 3},
                       {54.01, 4}, {71.99, 4}, {72.01, 5}, {89.99, 5}, {90, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(c.direction, kestrom::AnimationDirectionFor(Cosine(c.degrees))) << c.degrees;
    EXPECT_EQ(1, kestrom::AnimationDirectionFor(std::nan("")));
}

// A card at depth 40 facing the camera's start, seen through a narrow lens from round about it.
class AnimationViews : public RenderScene {
protected:
    void SetUp() override {
        RenderScene::SetUp();
        QOR_camera_set_zoom(camera, 5);
        group = QOR_group_create("g");
        const int32_t card = QOR_polygon_create();
        QOR_polygon_set_group(card, group);
        const double corners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            const double rec[6] = {kDepth, corners[i][0], corners[i][1], uv[i][0], uv[i][1], 100};
            QOR_polygon_add_point(card, rec);
        }
        animation = QOR_animation_create("turn");
        QOR_polygon_set_animation(card, animation);
    }
    // A one-pixel picture of that colour (0xRRGGBB).
    int32_t Plain(const char* name, uint32_t rgb) {
        QImage image(1, 1, QImage::Format_Indexed8);
        image.setColorTable({0xFF000000u | rgb});
        image.setPixel(0, 0, 0);
        const QString path = dir.filePath(QString::fromLatin1(name) + ".bmp");
        EXPECT_TRUE(image.save(path, "BMP"));
        return QOR_bitmap_load(path.toLocal8Bit().constData(), -1);
    }
    // The card's centre as seen from `degrees` round from straight in front, 40 away.
    uint32_t SeenFrom(double degrees) {
        const double a = degrees * M_PI / 180;
        QOR_camera_set_location(camera, kDepth - 40 * std::cos(a), 40 * std::sin(a), 0);
        QOR_camera_set_direction(camera, std::cos(a), -std::sin(a), 0);
        Render();
        return Pixel(kWidth / 2, kHeight / 2);
    }

    static constexpr double kDepth = 40;
    QTemporaryDir dir;
    int32_t group = 0, animation = 0;
};

TEST_F(AnimationViews, APolygonShowsTheDirectionItIsSeenFrom) {
    const uint32_t colours[5] = {0xC80000, 0x00C800, 0x0000C8, 0xC8C800, 0x00C8C8};
    const char* names[5] = {"front", "frontsided", "side", "backsided", "back"};
    for (int d = 0; d < 5; ++d)
        ASSERT_EQ(1, QOR_animation_add_bitmap(animation, d + 1, Plain(names[d], colours[d]), 0));
    // The middle of each range, and both ways round.
    const double middles[5] = {0, 27, 45, 63, 80};
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(colours[d], SeenFrom(middles[d])) << middles[d];
        EXPECT_EQ(colours[d], SeenFrom(-middles[d])) << -middles[d];
    }
}

TEST_F(AnimationViews, ADirectionWithoutFramesBorrowsTheNearestOne) {
    // Frames for the front and the side only: front sided is as near to both and takes the
    // front; back sided and back take the side.
    ASSERT_EQ(1, QOR_animation_add_bitmap(animation, 1, Plain("front", 0xC80000), 0));
    ASSERT_EQ(1, QOR_animation_add_bitmap(animation, 3, Plain("side", 0x0000C8), 0));
    const struct {
        double degrees;
        uint32_t colour;
    } cases[] = {{0, 0xC80000}, {27, 0xC80000}, {45, 0x0000C8}, {63, 0x0000C8}, {80, 0x0000C8}};
    for (const auto& c : cases)
        EXPECT_EQ(c.colour, SeenFrom(c.degrees)) << c.degrees;
}

} // namespace
