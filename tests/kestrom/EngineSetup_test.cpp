/*
 * Drives the engine's set-up calls through the public QOR functions and checks them against their
 * getters, with 1 for an accepted call and 0 for a refused one. The tests work on one engine state
 * that outlives a single test, so a value set in one can still be there in the next.
 * QOR_engine_close puts that state back to its defaults, which is why tests that need a known
 * start call it first. The later tests also make bitmaps, animations, lights and a camera and use
 * the ids those calls return.
 */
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
    // 1111111111 is a quality value of its own: it is accepted and read back unchanged, not turned
    // into a step number.
    EXPECT_EQ(1, QOR_engine_set_picture_quality(1111111111));
    EXPECT_EQ(1111111111, QOR_engine_get_picture_quality());
}

TEST(EngineSetup, RejectsValuesOutsideTheirRangeAndKeepsTheOldOne) {
    // A known value goes in first, so that the getter afterwards shows whether the refused 7 was
    // stored.
    QOR_engine_set_speaker_mode(1);
    EXPECT_EQ(0, QOR_engine_set_speaker_mode(7));
    EXPECT_EQ(1, QOR_engine_get_speaker_mode());
    QOR_light_calcualte_vertices_normals_automatically(1001);
    EXPECT_EQ(0, QOR_light_calcualte_vertices_normals_automatically(3));
    EXPECT_EQ(1001, QOR_light_get_vertices_normals_mode());
    EXPECT_EQ(0, QOR_engine_set_picture_quality(0));
}

TEST(EngineSetup, CloseReturnsTheEngineToItsStartState) {
    // 0 differs from the start value 1, so reading 1 after the close proves a reset.
    QOR_engine_set_speaker_mode(0);
    EXPECT_EQ(1, QOR_engine_close());
    EXPECT_EQ(1, QOR_engine_get_speaker_mode());
    EXPECT_EQ(1, QOR_engine_is_engine_empty());
}

TEST(EngineSetup, LoadedBitmapsAndAnimationsMakeTheEngineNotEmpty) {
    QTemporaryDir dir;
    QImage one(1, 1, QImage::Format_Indexed8);
    // Indexed8 pixels are palette indices, so index 0 needs a table entry before fill(0) stands
    // for a colour.
    one.setColorTable({qRgb(1, 2, 3)});
    one.fill(0);
    ASSERT_TRUE(one.save(dir.filePath("one.bmp"), "BMP"));
    QOR_engine_close();
    // The file on disk is one.bmp but the name passed is "one": the load has to add the extension
    // itself.
    ASSERT_NE(0, QOR_bitmap_load(dir.filePath("one").toLocal8Bit().constData(), -1));
    EXPECT_EQ(0, QOR_engine_is_engine_empty());
    QOR_engine_close();
    EXPECT_EQ(1, QOR_engine_is_engine_empty());
    const int32_t anim = QOR_animation_create("a");
    EXPECT_EQ(0, QOR_engine_is_engine_empty());
    QOR_animation_delete(anim);
    EXPECT_EQ(1, QOR_engine_is_engine_empty());
}

TEST(EngineSetup, FogGettersGiveWhatTheSettersKept) {
    QOR_engine_close();
    // Fog colours out of range are clamped, not refused: 300 becomes 255 and -4 becomes 0, and the
    // call still returns 1.
    ASSERT_EQ(1, QOR_engine_set_atmospheric_effect(300, 12, -4));
    ASSERT_EQ(1, QOR_engine_set_atmospheric_effect_intensity(0.0042));
    int32_t r = -1, g = -1, b = -1;
    ASSERT_EQ(1, QOR_engine_get_atmospheric_effect(&r, &g, &b));
    EXPECT_EQ(255, r);
    EXPECT_EQ(12, g);
    EXPECT_EQ(0, b);
    EXPECT_EQ(0.0042, QOR_engine_get_atmospheric_effect_intensity());
    EXPECT_EQ(0, QOR_engine_get_atmospheric_effect(&r, nullptr, &b));
    EXPECT_EQ(1, QOR_engine_use_3D_accelerator_card(1));
    EXPECT_EQ(1, QOR_engine_use_3D_accelerator_card(0));
    QOR_engine_close();
    EXPECT_EQ(0, QOR_engine_get_atmospheric_effect_intensity());
}

TEST(EngineSetup, AcceleratorUseReportsTheLastRequest) {
    QOR_engine_close();
    EXPECT_EQ(0, QOR_engine_is_3D_accelerator_card_used());
    // Any nonzero flag switches the card on, so 7 and -1 both read back as 1. The 0 before the 7
    // keeps the earlier 1 from hiding a request that did nothing.
    const struct {
        int32_t flag;
        int32_t used;
    } cases[] = {{1, 1}, {0, 0}, {7, 1}, {-1, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        ASSERT_EQ(1, QOR_engine_use_3D_accelerator_card(c.flag));
        EXPECT_EQ(c.used, QOR_engine_is_3D_accelerator_card_used());
    }
    QOR_engine_use_3D_accelerator_card(1);
    QOR_engine_close();
    EXPECT_EQ(0, QOR_engine_is_3D_accelerator_card_used());
}

TEST(EngineSetup, LightActivationIsKeptPerLightAndCameraDirectionComesOutInThreeParts) {
    QOR_engine_close();
    const double at[3] = {0, 0, 0};
    const int32_t a = QOR_light_create("a", at), b = QOR_light_create("b", at);
    EXPECT_EQ(1, QOR_light_activate(a, 0));
    // The sum plus 1000 gives an id that neither light has, to check that an unknown light is
    // refused.
    EXPECT_EQ(0, QOR_light_activate(a + b + 1000, 0));
    int32_t operation = 0;
    EXPECT_EQ(0, QOR_light_is_activated_before_render(a, &operation));
    // The 7 is kept with light a and handed back through the pointer; light b stays off. The
    // pointer may be null when only the yes or no is wanted.
    ASSERT_EQ(1, QOR_light_activate_before_each_render(a, 1, 7));
    EXPECT_EQ(1, QOR_light_is_activated_before_render(a, &operation));
    EXPECT_EQ(7, operation);
    EXPECT_EQ(0, QOR_light_is_activated_before_render(b, nullptr));
    ASSERT_EQ(1, QOR_light_activate_before_each_render(a, 0, 0));
    EXPECT_EQ(0, QOR_light_is_activated_before_render(a, nullptr));

    const int32_t camera = QOR_camera_create("c");
    // The direction is scaled to length 1: (0, 3, 4) has length 5, so the parts come out as 0, 3/5
    // = 0.6 and 4/5 = 0.8.
    ASSERT_EQ(1, QOR_camera_set_direction(camera, 0, 3, 4));
    double x = 9, y = 9, z = 9;
    ASSERT_EQ(1, QOR_camera_get_direction(camera, &x, &y, &z));
    EXPECT_NEAR(0, x, 1e-12);
    EXPECT_NEAR(0.6, y, 1e-12);
    EXPECT_NEAR(0.8, z, 1e-12);
    // Here a is a light's id, so the camera getter has to refuse it.
    EXPECT_EQ(0, QOR_camera_get_direction(a, &x, &y, &z));
    QOR_engine_close();
}
