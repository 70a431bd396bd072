// The "engine" family's engine-wide state: rendering modes, picture quality, brightness, fog
// steps, background colour, perspective and colour accuracy, culling depth, rendering times,
// resolution, the last error, the speed factor and the log window's progress.
#include "api/NameBuffer.h"
#include "base/EngineLog.h"
#include "kestrom/kestrom.h"
#include "render/SurfaceRegistry.h"
#include "world/EngineSettings.h"
#include "world/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

using namespace kestrom;

namespace {

// The render state is a member of the one settings object, so QOR_engine_close, which assigns a
// fresh EngineSettings, puts everything reached through here back to its defaults as well.
RenderState& State() {
    return settings().render;
}

// A refused setting leaves the state as it was and says why in the engine's log, which is where
// QOR_engine_get_last_error reads.
int32_t Refuse(const std::string& function, const std::string& why) {
    // The 0 returned below is the C interface's failure value, so a setter can return the result
    // of Refuse directly.
    EngineLog::Get().Add(function + ": " + why);
    return 0;
}

// Both ends count as inside.
bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

bool KnownDepth(int32_t depth) {
    return depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// Billions of dependent double-precision multiply-adds a second on one thread: the best of three
// runs of a chain that no compiler or processor can shorten.
double MeasureSpeed() {
    // 1 << 20 is 1,048,576 steps, so a run that takes 2 ms scores 1048576 / 0.002 / 1e9, about
    // 0.52.
    constexpr int kSteps = 1 << 20;
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        // A volatile seed has to be read again at each step, so the compiler cannot work the chain
        // out in advance. The constants also keep x in ordinary range: it sinks from 0.999999
        // towards 1e-7 / 1e-6 = 0.1 and neither overflows nor becomes subnormal, which could
        // distort the timing.
        volatile double seed = 0.999999;
        double x = seed;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i)
            x = x * seed + 1e-7;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Storing the result in a volatile makes it observable, so the arithmetic cannot be
        // dropped as unused.
        volatile double sink = x;
        (void)sink;
        // A clock too coarse to see the run gives 0 seconds; that run is skipped because dividing
        // by it would make the best score infinite.
        if (seconds > 0)
            best = std::max(best, kSteps / seconds / 1e9);
    }
    // If no run could be timed, the neutral factor 1.0 keeps callers from multiplying or dividing
    // by 0.
    return best > 0 ? best : 1.0;
}

} // namespace

extern "C" {

// ---------------------------------------------------------------- resolution and colour depth

int32_t QOR_engine_set_resolution(int32_t width, int32_t height, int32_t color_depth) {
    // Size and depth are both checked before anything is stored, so a good size with a bad depth
    // changes nothing. The message spells the limit out as text, so a change to kMaxSide has to be
    // carried into it by hand.
    if (!InRange(width, 1, SurfaceRegistry::kMaxSide) || !InRange(height, 1, SurfaceRegistry::kMaxSide))
        return Refuse("set resolution", std::to_string(width) + " x " + std::to_string(height) +
                                            " is outside 1 to 16384 pixels a side");
    if (!KnownDepth(color_depth))
        return Refuse("set resolution",
                      "colour depth " + std::to_string(color_depth) + " is not 8, 16, 24 or 32");
    State().resolution[0] = width;
    State().resolution[1] = height;
    State().colourDepth = color_depth;
    return 1;
}

int32_t QOR_engine_get_resolution(int32_t* width, int32_t* height, int32_t* color_depth) {
    // All three pointers are required, and none is written if one is missing. The getters return 0
    // without calling Refuse, so the last error stays as it was.
    if (!width || !height || !color_depth)
        return 0;
    *width = State().resolution[0];
    *height = State().resolution[1];
    *color_depth = State().colourDepth;
    return 1;
}

int32_t QOR_engine_set_color_depth(int32_t color_depth) {
    if (!KnownDepth(color_depth))
        return Refuse("set color depth", std::to_string(color_depth) + " is not 8, 16, 24 or 32");
    // Only the depth changes; the width and height from QOR_engine_set_resolution stay.
    State().colourDepth = color_depth;
    return 1;
}

int32_t QOR_engine_get_original_color_depth(void) {
    return 32; // every device context is an RGB32 picture
}

// ---------------------------------------------------------------- picture quality

void QOR_engine_increase_picture_quality(void) {
    int32_t& q = settings().pictureQuality;
    // The cap comes before the addition because QOR_engine_set_picture_quality accepts any value
    // from 1 up, and adding to INT32_MAX would overflow. With full quality at 4, a stored 2
    // becomes 3 and a stored 9 becomes 4.
    q = std::min(q, RenderState::kFullQuality - 1) + 1;
}

void QOR_engine_decrease_picture_quality(void) {
    int32_t& q = settings().pictureQuality;
    // Capping first makes one step down visible even from an oversized value: with full quality at
    // 4, a stored 9 becomes 3 rather than 8. The outer max holds the result at 1.
    q = std::max(std::min(q, RenderState::kFullQuality) - 1, 1);
}

int32_t QOR_engine_set_automatic_quality_control(int32_t mode, int32_t lowest_quality) {
    if (mode != 0 && mode != 1)
        return Refuse("set automatic quality control", "mode " + std::to_string(mode) + " is not 0 or 1");
    // The lowest quality must be valid even when mode is 0, since it is stored either way.
    if (!InRange(lowest_quality, 1, RenderState::kFullQuality))
        return Refuse("set automatic quality control",
                      "lowest quality " + std::to_string(lowest_quality) + " is outside 1 to 4");
    State().autoQuality = mode == 1;
    State().lowestQuality = lowest_quality;
    return 1;
}

// ---------------------------------------------------------------- rendering modes

void QOR_engine_set_normal_rendering_mode(void) {
    State().mode = RenderMode::Normal;
}

void QOR_engine_set_color_fill_rendering_mode(void) {
    State().mode = RenderMode::ColourFill;
}

void QOR_engine_set_wire_frame_rendering_mode(void) {
    State().mode = RenderMode::WireFrame;
}

void QOR_engine_toggle_rendering_mode(void) {
    RenderMode& m = State().mode;
    // The cycle runs Normal, ColourFill, WireFrame and back to Normal. The last branch catches
    // whatever is not one of the first two, so a mode added to the enum would also go to Normal
    // unless it gets a branch here.
    m = m == RenderMode::Normal       ? RenderMode::ColourFill
        : m == RenderMode::ColourFill ? RenderMode::WireFrame
                                      : RenderMode::Normal;
}

void QOR_engine_toggle_wire_frame_flag(void) {
    // This flag is separate from the rendering mode, and toggling either leaves the other alone.
    State().outlines = !State().outlines;
}

// ---------------------------------------------------------------- brightness

void QOR_engine_set_default_brightness(void) {
    State().brightness = RenderState::kDefaultBrightness;
}

void QOR_engine_increase_brightness(void) {
    // The sum is capped, so the last step up may be shorter than kBrightnessStep; the step down is
    // floored at 0 in the same way.
    State().brightness =
        std::min(State().brightness + RenderState::kBrightnessStep, RenderState::kMaxBrightness);
}

void QOR_engine_decrease_brightness(void) {
    State().brightness = std::max(State().brightness - RenderState::kBrightnessStep, 0);
}

int32_t QOR_engine_set_brightness(int32_t brightness) {
    if (!InRange(brightness, 0, RenderState::kMaxBrightness))
        return Refuse("set brightness", std::to_string(brightness) + " is outside 0 to 200");
    State().brightness = brightness;
    return 1;
}

int32_t QOR_engine_get_brightness(void) {
    return State().brightness;
}

// ---------------------------------------------------------------- fog steps

void QOR_engine_increase_atmospheric_effect_intensity(void) {
    double& f = World::Get().fogIntensity;
    // Fog changes by a factor, not by an amount. Multiplying 0 would leave it at 0 for good, so an
    // intensity of 0 starts again from the default.
    f = f > 0 ? f * RenderState::kFogStep : RenderState::kDefaultFogIntensity;
}

void QOR_engine_decrease_atmospheric_effect_intensity(void) {
    double& f = World::Get().fogIntensity;
    // Dividing by the same factor undoes one step up, apart from rounding. An intensity that is
    // not positive is set to 0.
    f = f > 0 ? f / RenderState::kFogStep : 0;
}

void QOR_engine_set_default_atmospheric_effect_intensity(void) {
    World::Get().fogIntensity = RenderState::kDefaultFogIntensity;
}

void QOR_engine_toggle_atmospheric_effect(void) {
    // Only the flag flips. The intensity is kept in the world, so fog that is switched off and on
    // again returns at the same strength.
    State().fogShown = !State().fogShown;
}

// ---------------------------------------------------------------- background colour

int32_t QOR_engine_set_background_color(int32_t red, int32_t green, int32_t blue) {
    // All three channels are checked before the first is stored, so no half-changed colour can
    // result, and the casts to uint8_t below lose nothing.
    if (!InRange(red, 0, 255) || !InRange(green, 0, 255) || !InRange(blue, 0, 255))
        return Refuse("set background color", "each of red, green and blue must lie within 0 to 255");
    State().background[0] = static_cast<uint8_t>(red);
    State().background[1] = static_cast<uint8_t>(green);
    State().background[2] = static_cast<uint8_t>(blue);
    return 1;
}

int32_t QOR_engine_get_background_color(int32_t* red, int32_t* green, int32_t* blue) {
    if (!red || !green || !blue)
        return 0;
    *red = State().background[0];
    *green = State().background[1];
    *blue = State().background[2];
    return 1;
}

// ---------------------------------------------------------------- perspective correction

void QOR_engine_toggle_automatic_perspective_correction(void) {
    State().autoPerspective = !State().autoPerspective;
}

void QOR_engine_toggle_perspective_correction_accuracy(void) {
    double& a = State().perspectiveAccuracy;
    // Any accuracy below 1.0 jumps to 1.0, and 1.0 drops to the low constant. A value of 0.7 from
    // the setter is therefore not restored by toggling twice.
    a = a < 1.0 ? 1.0 : RenderState::kLowPerspectiveAccuracy;
}

int32_t QOR_engine_set_perspective_correction_accuracy(double accuracy) {
    // The condition is written as a negated acceptance so that NaN is refused too: it fails both
    // comparisons, whereas a test for being outside the range would let it through.
    if (!(accuracy > 0 && accuracy <= 1))
        return Refuse("set perspective correction accuracy", "the accuracy must lie within (0, 1]");
    State().perspectiveAccuracy = accuracy;
    return 1;
}

double QOR_engine_get_perspective_correction_accuracy(void) {
    return State().perspectiveAccuracy;
}

// ---------------------------------------------------------------- far objects' colour accuracy

void QOR_engine_increase_far_objects_color_accuracy(void) {
    // The accuracy runs from 0 to 100, and the steps stop at the same ends that the setter
    // enforces.
    State().farColourAccuracy = std::min(State().farColourAccuracy + RenderState::kColourAccuracyStep, 100);
}

void QOR_engine_decrease_far_objects_color_accuracy(void) {
    State().farColourAccuracy = std::max(State().farColourAccuracy - RenderState::kColourAccuracyStep, 0);
}

void QOR_engine_set_default_far_objects_color_accuracy(void) {
    State().farColourAccuracy = RenderState::kDefaultColourAccuracy;
}

int32_t QOR_engine_get_far_objects_color_accuracy(void) {
    return State().farColourAccuracy;
}

int32_t QOR_engine_set_far_objects_color_accuracy(int32_t accuracy) {
    if (!InRange(accuracy, 0, 100))
        return Refuse("set far objects color accuracy", std::to_string(accuracy) + " is outside 0 to 100");
    State().farColourAccuracy = accuracy;
    return 1;
}

// ---------------------------------------------------------------- culling depth

void QOR_engine_increase_culling_depth(void) {
    int32_t& d = State().cullingDepth;
    // A depth of 0 is the default and is left alone. Larger depths double up to a ceiling:
    // 1073741823 still doubles, while 1073741824 would overflow and becomes INT32_MAX instead.
    if (d > 0)
        d = d > INT32_MAX / 2 ? INT32_MAX : d * 2;
}

void QOR_engine_decrease_culling_depth(void) {
    int32_t& d = State().cullingDepth;
    // Halving stops at 1, as in 5, 2, 1, 1, because reaching 0 would turn a chosen depth into the
    // default value, which neither step function can leave.
    if (d > 0)
        d = std::max(d / 2, 1);
}

void QOR_engine_set_default_culling_depth(void) {
    State().cullingDepth = 0;
}

int32_t QOR_engine_get_culling_depth(void) {
    return State().cullingDepth;
}

int32_t QOR_engine_set_culling_depth(int32_t depth) {
    if (depth < 0)
        return Refuse("set culling depth", std::to_string(depth) + " is below 0");
    State().cullingDepth = depth;
    return 1;
}

// ---------------------------------------------------------------- rendering times and rate

int32_t QOR_engine_set_maximum_rendering_time(int32_t milliseconds) {
    // Each limit is checked against the other, so the minimum can never pass the maximum through
    // these setters. This makes the order of calls matter: to go from 20-50 to 60-100, set the
    // maximum first, because a minimum of 60 is refused while the maximum is 50.
    if (!InRange(milliseconds, State().minRenderingTime, RenderState::kMaxRenderingTime))
        return Refuse("set maximum rendering time",
                      std::to_string(milliseconds) + " is outside the minimum rendering time to 60000");
    State().maxRenderingTime = milliseconds;
    return 1;
}

int32_t QOR_engine_get_maximum_rendering_time(void) {
    return State().maxRenderingTime;
}

int32_t QOR_engine_set_minimum_rendering_time(int32_t milliseconds) {
    // To lower both limits below the present minimum, call this setter first and the maximum's
    // second.
    if (!InRange(milliseconds, 0, State().maxRenderingTime))
        return Refuse("set minimum rendering time",
                      std::to_string(milliseconds) + " is outside 0 to the maximum rendering time");
    State().minRenderingTime = milliseconds;
    return 1;
}

int32_t QOR_engine_get_minimum_rendering_time(void) {
    return State().minRenderingTime;
}

int32_t QOR_engine_show_frames_per_second_rate(int32_t show) {
    if (show != 0 && show != 1)
        return Refuse("show frames per second rate", std::to_string(show) + " is not 0 or 1");
    State().showFps = show == 1;
    return 1;
}

// ---------------------------------------------------------------- limits and modes

int32_t QOR_engine_set_max_num_of_points_per_polygon(int32_t count) {
    // Three is the fewest points that can enclose an area.
    if (!InRange(count, 3, RenderState::kMaxPointsPerPolygon))
        return Refuse("set max num of points per polygon", std::to_string(count) + " is outside 3 to 65535");
    State().maxPointsPerPolygon = count;
    return 1;
}

int32_t QOR_engine_get_max_num_of_points_per_polygon(void) {
    return State().maxPointsPerPolygon;
}

int32_t QOR_engine_set_turbo_mode(int32_t on) {
    if (on != 0 && on != 1)
        return Refuse("set turbo mode", std::to_string(on) + " is not 0 or 1");
    State().turbo = on == 1;
    return 1;
}

// ---------------------------------------------------------------- the engine's state

int32_t QOR_engine_get_last_error(char* buffer, int32_t size) {
    // A size below 1 has no room even for the terminating zero.
    if (!buffer || size < 1)
        return 0;
    const std::string* line = EngineLog::Get().Last();
    // With no line in the log, the caller gets an empty string and still a result of 1, so 0 means
    // only unusable arguments.
    CopyName(line ? *line : std::string(), buffer, size);
    return 1;
}

double QOR_engine_get_computer_speed_factor(void) {
    // The measurement runs once, inside the first call, which therefore takes as long as all three
    // timed runs. Later calls return the stored figure, and the language guarantees a single
    // initialisation even when threads race to be first.
    static const double factor = MeasureSpeed();
    return factor;
}

} // extern "C"
