// The engine-wide settings and the 3D card: each setter against its getter, values out of range
// refused with the reason in the last error, the card's one state seen through both families,
// and the log window's steps.
#include "kestrom/kestrom.h"
#include "world/RenderState.h"

#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// The buffer starts as "untouched", so a call that returns 1 without writing shows up as that word
// in the failed comparison. The check inside is an EXPECT because gtest's ASSERT macros return
// without a value and do not compile in a function that returns a string.
std::string LastError() {
    char buffer[256] = "untouched";
    EXPECT_EQ(1, QOR_engine_get_last_error(buffer, sizeof buffer));
    return buffer;
}

// Closing before the test removes what tests outside this fixture left in the shared engine;
// closing after it keeps this test's settings from reaching them.
class EngineState : public ::testing::Test {
protected:
    void SetUp() override { QOR_engine_close(); }
    void TearDown() override { QOR_engine_close(); }
};

} // namespace

// Each integer setting: a value set is read back, values out of range are refused (0, the value
// kept, the reason logged), and QOR_engine_close brings back the default.
TEST_F(EngineState, IntegerSettingsRoundTripAndRefuseValuesOutOfRange) {
    // fallback is the value after a close. low and high are two refused values, not the ends of
    // the range: brightness goes up to 200 and is tried with -1 and 201. Both are negative for the
    // culling depth, where the row tries no upper end. logged is a piece of the expected error
    // text.
    struct Case {
        const char* name;
        int32_t (*set)(int32_t);
        int32_t (*get)();
        int32_t fallback, good, low, high;
        const char* logged;
    };
    // In the rendering time rows 19 is one below the other row's default of 20, and 51 is one
    // above the other's default of 50. Check these numbers again if either default changes.
    const Case cases[] = {
        {"brightness", QOR_engine_set_brightness, QOR_engine_get_brightness, 100, 170, -1, 201,
         "set brightness"},
        {"far colour accuracy", QOR_engine_set_far_objects_color_accuracy,
         QOR_engine_get_far_objects_color_accuracy, 100, 30, -1, 101, "set far objects color accuracy"},
        {"culling depth", QOR_engine_set_culling_depth, QOR_engine_get_culling_depth, 0, 2500, -1, -100,
         "set culling depth"},
        {"maximum rendering time", QOR_engine_set_maximum_rendering_time,
         QOR_engine_get_maximum_rendering_time, 50, 400, 19, 60001, "set maximum rendering time"},
        {"minimum rendering time", QOR_engine_set_minimum_rendering_time,
         QOR_engine_get_minimum_rendering_time, 20, 35, -1, 51, "set minimum rendering time"},
        {"points per polygon", QOR_engine_set_max_num_of_points_per_polygon,
         QOR_engine_get_max_num_of_points_per_polygon, 65535, 12, 2, 65536,
         "set max num of points per polygon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the first row the fixture's close provides the default; for later rows it is the
        // close at the end of the loop body.
        EXPECT_EQ(c.fallback, c.get());
        EXPECT_EQ(1, c.set(c.good));
        EXPECT_EQ(c.good, c.get());
        for (const int32_t bad : {c.low, c.high}) {
            EXPECT_EQ(0, c.set(bad)) << bad;
            // The return value alone would not show a setter that reports 0 but stores the bad
            // number anyway, so the value is read again after each refusal.
            EXPECT_EQ(c.good, c.get());
            EXPECT_NE(std::string::npos, LastError().find(c.logged));
        }
        QOR_engine_close();
        EXPECT_EQ(c.fallback, c.get());
    }
}

TEST_F(EngineState, YesOrNoSwitchesRefuseOtherValues) {
    // The list deduces a single function pointer type, so every switch in it must have the same
    // signature. Unlike QOR_engine_use_3D_accelerator_card, which takes any nonzero number as on,
    // these accept just 0 and 1.
    for (auto* set : {QOR_engine_show_frames_per_second_rate, QOR_engine_set_turbo_mode, QOR_3D_card_use,
                      QOR_3D_card_hide_driver_selection_window, QOR_3D_card_allow_software_emulation,
                      QOR_3D_card_set_antialiasing}) {
        EXPECT_EQ(1, set(1));
        EXPECT_EQ(1, set(0));
        EXPECT_EQ(0, set(2));
        EXPECT_EQ(0, set(-1));
    }
    // This switch takes two arguments and so cannot join the list above. The first must be 0 or 1;
    // the second is refused at 0 and at 5 and accepted at 4.
    EXPECT_EQ(0, QOR_engine_set_automatic_quality_control(2, 1));
    EXPECT_EQ(0, QOR_engine_set_automatic_quality_control(1, 0));
    EXPECT_EQ(0, QOR_engine_set_automatic_quality_control(1, 5));
    EXPECT_EQ(1, QOR_engine_set_automatic_quality_control(1, 4));
}

TEST_F(EngineState, StepsStopAtTheEndsOfTheirRanges) {
    // Thirty calls are more than it takes to get from 100 to 200, so the last ones push against
    // the upper end. The second loop does the same at 0.
    for (int i = 0; i < 30; ++i)
        QOR_engine_increase_brightness();
    EXPECT_EQ(200, QOR_engine_get_brightness());
    for (int i = 0; i < 30; ++i)
        QOR_engine_decrease_brightness();
    EXPECT_EQ(0, QOR_engine_get_brightness());
    QOR_engine_set_default_brightness();
    EXPECT_EQ(100, QOR_engine_get_brightness());

    // One step is 10, from 100 to 90. Starting from 5, a full step would give -5, and the result
    // is held at 0 instead.
    QOR_engine_decrease_far_objects_color_accuracy();
    EXPECT_EQ(90, QOR_engine_get_far_objects_color_accuracy());
    for (int i = 0; i < 30; ++i)
        QOR_engine_increase_far_objects_color_accuracy();
    EXPECT_EQ(100, QOR_engine_get_far_objects_color_accuracy());
    QOR_engine_set_far_objects_color_accuracy(5);
    QOR_engine_decrease_far_objects_color_accuracy();
    EXPECT_EQ(0, QOR_engine_get_far_objects_color_accuracy());
    QOR_engine_set_default_far_objects_color_accuracy();
    EXPECT_EQ(100, QOR_engine_get_far_objects_color_accuracy());

    // No limit stays no limit; a limit halves down to 1 and doubles up to the largest number.
    QOR_engine_increase_culling_depth();
    QOR_engine_decrease_culling_depth();
    EXPECT_EQ(0, QOR_engine_get_culling_depth());
    // 3 halves to 1 in whole numbers. Halving again would give 0, which means no limit at all, so
    // the step has to stop at 1.
    QOR_engine_set_culling_depth(3);
    QOR_engine_decrease_culling_depth();
    QOR_engine_decrease_culling_depth();
    EXPECT_EQ(1, QOR_engine_get_culling_depth());
    // Twice this number does not fit in an int32_t, so the step must settle on INT32_MAX rather
    // than wrap to a negative depth.
    QOR_engine_set_culling_depth(INT32_MAX - 5);
    QOR_engine_increase_culling_depth();
    EXPECT_EQ(INT32_MAX, QOR_engine_get_culling_depth());

    EXPECT_EQ(4, QOR_engine_get_picture_quality());
    QOR_engine_increase_picture_quality();
    EXPECT_EQ(4, QOR_engine_get_picture_quality());
    // For stepping, 1111111111 counts as 4, so one step down lands on 3.
    QOR_engine_set_picture_quality(1111111111);
    QOR_engine_decrease_picture_quality();
    EXPECT_EQ(3, QOR_engine_get_picture_quality());
}

TEST_F(EngineState, FogStepsMultiplyTheIntensityAndStartFromTheDefault) {
    // Multiplying can never leave 0, so an increase from 0 jumps to the default 0.002. After that
    // a step up is times 1.25, giving 0.0025, and a step down is times 0.8, giving 0.002 and then
    // 0.0016.
    QOR_engine_set_atmospheric_effect_intensity(0);
    QOR_engine_decrease_atmospheric_effect_intensity();
    EXPECT_EQ(0.0, QOR_engine_get_atmospheric_effect_intensity());
    QOR_engine_increase_atmospheric_effect_intensity();
    EXPECT_DOUBLE_EQ(0.002, QOR_engine_get_atmospheric_effect_intensity());
    QOR_engine_increase_atmospheric_effect_intensity();
    EXPECT_DOUBLE_EQ(0.0025, QOR_engine_get_atmospheric_effect_intensity());
    QOR_engine_decrease_atmospheric_effect_intensity();
    QOR_engine_decrease_atmospheric_effect_intensity();
    EXPECT_DOUBLE_EQ(0.0016, QOR_engine_get_atmospheric_effect_intensity());
    QOR_engine_set_atmospheric_effect_intensity(0.5);
    // The default set by this call is 0.002, whereas QOR_engine_close leaves the intensity at 0.
    // The two are not interchangeable.
    QOR_engine_set_default_atmospheric_effect_intensity();
    EXPECT_DOUBLE_EQ(0.002, QOR_engine_get_atmospheric_effect_intensity());
}

TEST_F(EngineState, ColoursResolutionAndAccuraciesRoundTrip) {
    int32_t r = -1, g = -1, b = -1;
    ASSERT_EQ(1, QOR_engine_get_background_color(&r, &g, &b));
    // The variables start at -1, so a getter that wrote nothing would give -3.
    EXPECT_EQ(0, r + g + b);
    ASSERT_EQ(1, QOR_engine_set_background_color(1, 2, 255));
    // Background colours are refused when a part is out of range, not clamped like the fog
    // colours. The read below still finds 1, 2, 255, so a refused call changes none of the three
    // parts.
    EXPECT_EQ(0, QOR_engine_set_background_color(1, -2, 3));
    EXPECT_EQ(0, QOR_engine_set_background_color(1, 2, 256));
    QOR_engine_get_background_color(&r, &g, &b);
    EXPECT_EQ(1, r);
    EXPECT_EQ(2, g);
    EXPECT_EQ(255, b);
    EXPECT_EQ(0, QOR_engine_get_background_color(&r, nullptr, &b));

    int32_t w = 0, h = 0, depth = 0;
    ASSERT_EQ(1, QOR_engine_get_resolution(&w, &h, &depth));
    EXPECT_EQ(640, w);
    EXPECT_EQ(480, h);
    EXPECT_EQ(32, depth);
    EXPECT_EQ(1, QOR_engine_set_resolution(1024, 768, 16));
    EXPECT_EQ(0, QOR_engine_set_resolution(0, 768, 16));
    EXPECT_EQ(0, QOR_engine_set_resolution(1024, 16385, 16));
    EXPECT_EQ(0, QOR_engine_set_resolution(1024, 768, 15));
    EXPECT_EQ(0, QOR_engine_set_color_depth(12));
    // Setting the depth alone leaves width and height as they were, hence 1024 x 768 x 24 below.
    EXPECT_EQ(1, QOR_engine_set_color_depth(24));
    QOR_engine_get_resolution(&w, &h, &depth);
    EXPECT_EQ(1024, w);
    EXPECT_EQ(768, h);
    EXPECT_EQ(24, depth);
    EXPECT_EQ(0, QOR_engine_get_resolution(&w, &h, nullptr));
    // The original depth stays 32 although the current depth is now 24.
    EXPECT_EQ(32, QOR_engine_get_original_color_depth());

    EXPECT_EQ(1.0, QOR_engine_get_perspective_correction_accuracy());
    QOR_engine_toggle_perspective_correction_accuracy();
    EXPECT_EQ(0.5, QOR_engine_get_perspective_correction_accuracy());
    QOR_engine_toggle_perspective_correction_accuracy();
    EXPECT_EQ(1.0, QOR_engine_get_perspective_correction_accuracy());
    EXPECT_EQ(1, QOR_engine_set_perspective_correction_accuracy(0.25));
    // NaN needs its own place in the list because it compares false with everything: a test such
    // as "x <= 0 or x > 1" would let it through.
    for (const double bad : {0.0, -0.5, 1.5, std::nan("")})
        EXPECT_EQ(0, QOR_engine_set_perspective_correction_accuracy(bad)) << bad;
    EXPECT_EQ(0.25, QOR_engine_get_perspective_correction_accuracy());
    // The toggle does not go back to an earlier value: from 1.0 it goes to 0.5, and from 0.5 or
    // 0.25 it goes to 1.0.
    QOR_engine_toggle_perspective_correction_accuracy();
    EXPECT_EQ(1.0, QOR_engine_get_perspective_correction_accuracy());
}

// The card's use is one flag whichever family sets or reads it; full screen always fails.
TEST_F(EngineState, TheCardsStateIsOneStateSeenThroughBothFamilies) {
    EXPECT_EQ(0, QOR_3D_card_is_used());
    EXPECT_EQ(0, QOR_engine_is_3D_accelerator_card_used());
    QOR_engine_use_3D_accelerator_card(1);
    EXPECT_EQ(1, QOR_3D_card_is_used());
    ASSERT_EQ(1, QOR_3D_card_use(0));
    EXPECT_EQ(0, QOR_engine_is_3D_accelerator_card_used());

    // One call switches the card on and sets its resolution and the colour depth. The depth is
    // then read through the engine's own getter, which shows that both families share it.
    ASSERT_EQ(1, QOR_3D_card_use_detailed(2, 0, 800, 600, 16, 0));
    EXPECT_EQ(1, QOR_engine_is_3D_accelerator_card_used());
    int32_t w = 0, h = 0, depth = 0;
    ASSERT_EQ(1, QOR_engine_get_3D_accelerator_resolution(&w, &h));
    EXPECT_EQ(800, w);
    EXPECT_EQ(600, h);
    QOR_engine_get_resolution(&w, &h, &depth);
    EXPECT_EQ(16, depth);
    EXPECT_EQ(0, QOR_engine_get_3D_accelerator_resolution(nullptr, &h));

    // The card is off before the refused calls, so one that returned 0 but still switched it on
    // would be caught.
    QOR_3D_card_use(0);
    struct Refused {
        int32_t mode, fullScreen, width, height, depth, secondary;
    };
    // Each row breaks one rule: full screen asked for, mode 3, a width without a height, depth 12,
    // a nonzero secondary, and a full screen flag that is neither 0 nor 1.
    for (const Refused& r :
         {Refused{0, 1, 800, 600, 32, 0}, Refused{3, 0, 0, 0, 0, 0}, Refused{0, 0, 800, 0, 0, 0},
          Refused{0, 0, 0, 0, 12, 0}, Refused{0, 0, 0, 0, 0, 1}, Refused{0, 2, 0, 0, 0, 0}}) {
        EXPECT_EQ(0, QOR_3D_card_use_detailed(r.mode, r.fullScreen, r.width, r.height, r.depth, r.secondary));
        EXPECT_EQ(0, QOR_3D_card_is_used());
    }
    EXPECT_NE(std::string::npos, LastError().find("3D card use detailed"));
    // 0 x 0 and depth 0 keep the card's resolution and depth.
    ASSERT_EQ(1, QOR_3D_card_use_detailed(0, 0, 0, 0, 0, 0));
    QOR_engine_get_resolution(&w, &h, &depth);
    // 800 and 16 come from the accepted call further up. The first refused row asked for depth 32,
    // so 16 also shows that it left nothing behind.
    EXPECT_EQ(800, w);
    EXPECT_EQ(16, depth);

    EXPECT_EQ(0, QOR_3D_card_set_full_screen_mode(800, 600));
    EXPECT_NE(std::string::npos, LastError().find("full screen"));
    EXPECT_EQ(0, QOR_3D_card_is_full_screen_mode());
    EXPECT_EQ(1, QOR_3D_card_set_window_mode());
    EXPECT_EQ(1, QOR_3D_card_check_hardware_support());
    EXPECT_EQ(1, QOR_engine_check_3d_hardware_support());
    EXPECT_EQ(1, QOR_3D_card_is_antialiasing_supported());
    EXPECT_EQ(1, QOR_3D_card_is_multiple_texture_blending_supported());
    // Passing 0 turns the hiding off, yet the window is still reported as not visible.
    EXPECT_EQ(1, QOR_3D_card_hide_driver_selection_window(0));
    EXPECT_EQ(0, QOR_3D_card_is_driver_selection_window_visible());
}

TEST_F(EngineState, LastErrorIsATextResult) {
    EXPECT_EQ(0, QOR_engine_set_brightness(999));
    EXPECT_EQ("set brightness: 999 is outside 0 to 200", LastError());
    // A short buffer gets as much text as fits and the call still succeeds: five bytes hold the
    // four characters "set " and the terminator. The message is still there after LastError has
    // read it, so reading does not clear it.
    char small[5] = "xxxx";
    EXPECT_EQ(1, QOR_engine_get_last_error(small, sizeof small));
    EXPECT_EQ(std::string("set "), small);
    // With room for one byte just the terminator is written, and that counts as success. A size of
    // 0 is refused and the buffer is left alone.
    char one[1] = {'x'};
    EXPECT_EQ(1, QOR_engine_get_last_error(one, 1));
    EXPECT_EQ('\0', one[0]);
    EXPECT_EQ(0, QOR_engine_get_last_error(nullptr, 10));
    char none[2] = {'x', 'y'};
    EXPECT_EQ(0, QOR_engine_get_last_error(none, 0));
    EXPECT_EQ('x', none[0]);
}

TEST_F(EngineState, MaximumPointsPerPolygonLimitsAddingPoints) {
    ASSERT_EQ(1, QOR_engine_set_max_num_of_points_per_polygon(4));
    const int32_t p = QOR_polygon_create();
    for (int i = 0; i < 4; ++i) {
        // The points (0,0), (1,1), (2,4) and (3,9) lie on a parabola, so no two coincide and no
        // three are in line. A refusal can then be put down to the limit.
        const double rec[6] = {static_cast<double>(i), static_cast<double>(i * i), 0, 0, 0, 100};
        EXPECT_NE(0, QOR_polygon_add_point(p, rec));
    }
    const double fifth[6] = {9, 1, 0, 0, 0, 100};
    EXPECT_EQ(0, QOR_polygon_add_point(p, fifth));
    EXPECT_EQ(4, QOR_polygon_get_num_of_points(p));
    // The same fifth point goes in once the limit is 5, so the limit was what kept it out before.
    ASSERT_EQ(1, QOR_engine_set_max_num_of_points_per_polygon(5));
    EXPECT_NE(0, QOR_polygon_add_point(p, fifth));
}

TEST_F(EngineState, SpeedFactorIsMeasuredOnce) {
    const double factor = QOR_engine_get_computer_speed_factor();
    EXPECT_GT(factor, 0.0);
    EXPECT_TRUE(std::isfinite(factor));
    // An exact comparison works here because the second call has to return the stored number; a
    // fresh measurement would hardly match to the last bit.
    EXPECT_EQ(factor, QOR_engine_get_computer_speed_factor());
}

TEST_F(EngineState, LoadsMoveTheLogWindowToItsTarget) {
    QTemporaryDir dir;
    const int32_t g = QOR_group_create("g");
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, g);
    // Three corners make the polygon a triangle, the one polygon that the saved world holds and
    // the later bake counts.
    for (const auto& xyz :
         {std::array{0.0, 0.0, 0.0}, std::array{1.0, 0.0, 0.0}, std::array{0.0, 1.0, 0.0}}) {
        const double rec[6] = {xyz[0], xyz[1], xyz[2], 0, 0, 100};
        QOR_polygon_add_point(p, rec);
    }
    const std::string file = dir.filePath("w.wld").toStdString();
    ASSERT_EQ(1, QOR_engine_save(file.c_str(), 0, 4611));
    ASSERT_EQ(1, QOR_engine_load_world(file.c_str(), "", "", 4));
    EXPECT_EQ(2, QOR_engine_get_log_window_target());
    // Progress equal to the target means the load has run through all its steps.
    EXPECT_EQ(2, QOR_engine_get_log_window_progress());
    // A failed load ends too.
    const std::string missing = dir.filePath("missing.wld").toStdString();
    // A failed load returns -1, not the 0 that the setters use for a refusal.
    EXPECT_EQ(-1, QOR_engine_load_world(missing.c_str(), "", "", 4));
    EXPECT_EQ(2, QOR_engine_get_log_window_progress());
    // A bake counts its polygons.
    const int32_t world = QOR_group_get_first_group();
    // A result of 0 or more is a success here, so 0 must not be read as a failure. The target then
    // drops from the load's 2 to 1, for the single triangle.
    EXPECT_GE(QOR_group_create_lightmap(world, 16, 1, 1.0, 0, 2), 0);
    EXPECT_EQ(1, QOR_engine_get_log_window_target());
    EXPECT_EQ(1, QOR_engine_get_log_window_progress());
}

// The band is passed in as an argument, so no engine state is involved and the fixture is not
// needed. A frame slower than 50 ms lowers the quality by one, and one faster than 20 ms raises it
// by one.
TEST(QualityControl, AFrameOutsideTheBandMovesTheQualityOneStep) {
    kestrom::RenderState band;
    band.minRenderingTime = 20;
    band.maxRenderingTime = 50;
    band.lowestQuality = 2;
    struct Case {
        int32_t quality;
        double ms;
        int32_t after;
    };
    // 1111111111 becomes 3 after a slow frame but stays itself after a fast one, instead of
    // turning into 4. The last row starts at 1, below the lowest allowed 2, and is still left
    // alone because its 30 ms lie inside the band.
    const Case cases[] = {
        {4, 60, 3},
        {3, 60, 2},
        {2, 60, 2},          // down, not below the lowest allowed
        {1111111111, 60, 3}, // best counts as 4
        {2, 10, 3},
        {3, 10, 4},
        {4, 10, 4}, // up, not above full quality
        {1111111111, 10, 1111111111},
        {3, 30, 3}, // inside the band: kept
        {1, 30, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.after, kestrom::QualityAfterFrame(c.quality, c.ms, band))
            << c.quality << " after " << c.ms;
}
