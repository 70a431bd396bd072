/*
 * Checks how an animation keeps its frames by direction and position, how it refuses bad
 * arguments, and how it is named, enumerated and deleted. The fixture closes the engine, writes
 * three small pictures, loads them and creates one animation. The table test adds one frame, makes
 * one bad call per case through a function pointer, and then looks whether the frame count moved.
 */
#include "kestrom/kestrom.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Animations : public ::testing::Test {
protected:
    void SetUp() override {
        // Handles and lists live in the engine, not in the fixture, so without this the first
        // animation could be one left by an earlier test.
        QOR_engine_close();
        QImage img(2, 2, QImage::Format_Indexed8);
        img.setColorTable({qRgb(1, 1, 1), qRgb(2, 2, 2)});
        img.fill(1);
        for (const char* n : {"a.bmp", "b.bmp", "c.bmp"})
            ASSERT_TRUE(img.save(dir.filePath(n), "BMP"));
        a = QOR_bitmap_load(dir.filePath("a").toLocal8Bit().constData(), -1);
        // Only this one has a transparent index, so a frame showing it answers 1 where a frame
        // showing the first bitmap answers -1.
        b = QOR_bitmap_load(dir.filePath("b").toLocal8Bit().constData(), 1);
        c = QOR_bitmap_load(dir.filePath("c").toLocal8Bit().constData(), -1);
        anim = QOR_animation_create("door");
    }
    QTemporaryDir dir;
    int32_t a = 0, b = 0, c = 0, anim = 0;
};

} // namespace

TEST_F(Animations, FramesInsertAndRemoveByPositionWithinTheirDirection) {
    EXPECT_EQ(1, QOR_animation_add_bitmap(anim, 1, a, 0));
    EXPECT_EQ(1, QOR_animation_add_bitmap(anim, 1, c, 1));
    EXPECT_EQ(1, QOR_animation_add_bitmap(anim, 1, b, 1)); // goes between a and c
    EXPECT_EQ(1, QOR_animation_add_bitmap(anim, 5, b, 0));
    // Frames are counted by the longest direction and bitmaps over all of them: direction 1 holds
    // three and direction 5 holds one, so 3 frames but 4 bitmaps.
    EXPECT_EQ(3, QOR_animation_get_number_of_frames(anim));
    EXPECT_EQ(4, QOR_animation_get_number_of_bitmaps(anim));
    EXPECT_EQ(b, QOR_animation_get_bitmap(anim, 1, 1));
    EXPECT_EQ(c, QOR_animation_get_bitmap(anim, 1, 2));
    // Direction 5 ends after position 0, and its gap reads as 0 although direction 1 has a frame
    // there.
    EXPECT_EQ(0, QOR_animation_get_bitmap(anim, 5, 1));
    EXPECT_EQ(1, QOR_animation_get_frame_transparent_index(anim, 5, 0));
    EXPECT_EQ(-1, QOR_animation_get_frame_transparent_index(anim, 1, 0));
    // A time belongs to a position, with no direction in the call, and starts at 10.
    EXPECT_EQ(10, QOR_animation_get_frame_time(anim, 2));
    EXPECT_EQ(1, QOR_animation_set_frame_time(anim, 2, 35));
    EXPECT_EQ(35, QOR_animation_get_frame_time(anim, 2));
    // n removals at position 0 empty a direction of n frames.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(1, QOR_animation_remove_bitmap(anim, 1, 0));
    EXPECT_EQ(0, QOR_animation_remove_bitmap(anim, 1, 0));
    // Direction 5 still holds its one frame, so the count drops from 3 to 1 and not to 0.
    EXPECT_EQ(1, QOR_animation_get_number_of_frames(anim));
}

struct BadCall {
    const char* name;
    int32_t (*call)(int32_t anim, int32_t bitmap);
};

class AnimationBadArguments : public Animations, public ::testing::WithParamInterface<BadCall> {};

TEST_P(AnimationBadArguments, AreRefusedWithZero) {
    // With one frame at position 0, position 1 would still append, so position 2 is the first one
    // past the end.
    QOR_animation_add_bitmap(anim, 1, a, 0);
    EXPECT_EQ(0, GetParam().call(anim, a));
    EXPECT_EQ(1, QOR_animation_get_number_of_bitmaps(anim));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnimationBadArguments,
    ::testing::Values(
        BadCall{"DirectionZero",
                [](int32_t an, int32_t bm) { return QOR_animation_add_bitmap(an, 0, bm, 0); }},
        BadCall{"DirectionSix",
                [](int32_t an, int32_t bm) { return QOR_animation_add_bitmap(an, 6, bm, 0); }},
        BadCall{"PositionPastTheEnd",
                [](int32_t an, int32_t bm) { return QOR_animation_add_bitmap(an, 1, bm, 2); }},
        BadCall{"NegativePosition",
                [](int32_t an, int32_t bm) { return QOR_animation_add_bitmap(an, 1, bm, -1); }},
        BadCall{"NotABitmap", [](int32_t an, int32_t) { return QOR_animation_add_bitmap(an, 1, an, 0); }},
        BadCall{"TimeOfMissingPosition",
                [](int32_t an, int32_t) { return QOR_animation_set_frame_time(an, 1, 5); }},
        BadCall{"NegativeTime", [](int32_t an, int32_t) { return QOR_animation_set_frame_time(an, 0, -5); }},
        BadCall{"SaveFlagTwo", [](int32_t an, int32_t) { return QOR_animation_set_save_flag(an, 2); }}),
    [](const ::testing::TestParamInfo<BadCall>& i) { return std::string(i.param.name); });

TEST_F(Animations, NamesEnumerationAndDeleteRecolourTheirPolygons) {
    const int32_t other = QOR_animation_create("grass");
    EXPECT_EQ(anim, QOR_animation_get_first_animation());
    EXPECT_EQ(other, QOR_animation_get_next(anim));
    EXPECT_EQ(other, QOR_animation_get_handle("grass"));
    EXPECT_EQ(1, QOR_animation_set_name(other, "moss"));
    EXPECT_EQ(0, QOR_animation_get_handle("grass"));
    char name[32];
    QOR_entity_get_name(other, name, sizeof name);
    EXPECT_STREQ("moss", name);
    EXPECT_EQ(1, QOR_animation_get_save_flag(anim));
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_color_fill(p, 100, 100, 255);
    QOR_polygon_set_animation(p, anim);
    EXPECT_EQ(1, QOR_animation_delete(anim));
    EXPECT_EQ(0, QOR_polygon_get_animation(p));
    EXPECT_EQ(other, QOR_animation_get_first_animation());
    // A deleted handle is refused, and its save flag reads -1.
    EXPECT_EQ(0, QOR_animation_delete(anim));
    EXPECT_EQ(-1, QOR_animation_get_save_flag(anim));
}
