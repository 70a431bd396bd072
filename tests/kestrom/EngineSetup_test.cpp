#include "kestrom/kestrom.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(EngineSetup, SetUpCallsAcceptTheEditorsValues) {
    EXPECT_EQ(1, QOR_engine_set_speaker_mode(0));
    EXPECT_EQ(0, QOR_engine_get_speaker_mode());
    EXPECT_EQ(1, QOR_engine_set_coordinates_auto_correct_mode(0));
    EXPECT_EQ(0, QOR_engine_get_coordinates_auto_correct_mode());
    EXPECT_EQ(1, QOR_engine_hide_log_window());
    EXPECT_EQ(1, QOR_light_calcualte_vertices_normals_automatically(1002));
    EXPECT_EQ(1002, QOR_light_get_vertices_normals_mode());
    EXPECT_EQ(1, QOR_engine_set_picture_quality(1111111111));
    EXPECT_EQ(1111111111, QOR_engine_get_picture_quality());
}

TEST(EngineSetup, RejectsValuesOutsideTheirRangeAndKeepsTheOldOne) {
    QOR_engine_set_speaker_mode(1);
    EXPECT_EQ(0, QOR_engine_set_speaker_mode(7));
    EXPECT_EQ(1, QOR_engine_get_speaker_mode());
    QOR_light_calcualte_vertices_normals_automatically(1001);
    EXPECT_EQ(0, QOR_light_calcualte_vertices_normals_automatically(3));
    EXPECT_EQ(1001, QOR_light_get_vertices_normals_mode());
    EXPECT_EQ(0, QOR_engine_set_picture_quality(0));
}

TEST(EngineSetup, CloseReturnsTheEngineToItsStartState) {
    QOR_engine_set_speaker_mode(0);
    EXPECT_EQ(1, QOR_engine_close());
    EXPECT_EQ(1, QOR_engine_get_speaker_mode());
    EXPECT_EQ(1, QOR_engine_is_engine_empty());
}

TEST(EngineSetup, LoadedBitmapsAndAnimationsMakeTheEngineNotEmpty) {
    QTemporaryDir dir;
    QImage one(1, 1, QImage::Format_Indexed8);
    one.setColorTable({qRgb(1, 2, 3)});
    one.fill(0);
    ASSERT_TRUE(one.save(dir.filePath("one.bmp"), "BMP"));
    QOR_engine_close();
    ASSERT_NE(0, QOR_bitmap_load(dir.filePath("one").toLocal8Bit().constData(), -1));
    EXPECT_EQ(0, QOR_engine_is_engine_empty());
    QOR_engine_close();
    EXPECT_EQ(1, QOR_engine_is_engine_empty());
    const int32_t anim = QOR_animation_create("a");
    EXPECT_EQ(0, QOR_engine_is_engine_empty());
    QOR_animation_delete(anim);
    EXPECT_EQ(1, QOR_engine_is_engine_empty());
}
