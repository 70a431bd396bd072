#include "kestrom/kestrom.h"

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
