#pragma once

#include <algorithm>
#include <cstdint>

namespace kestrom {

// How the renderer draws polygons: textured and lit, in their fill colour only, or as outlines.
enum class RenderMode : int32_t { Normal = 0, ColourFill = 1, WireFrame = 2 };

// The engine-wide drawing settings that plug-ins set, each within its documented range; the
// renderer reads them when a view is queued. The values that match no change of the picture
// (the defaults) cost the renderer nothing.
struct RenderState {
    static constexpr int32_t kFullQuality = 4; // picture quality at and above which no block is drawn
    static constexpr int32_t kDefaultBrightness = 100, kMaxBrightness = 200, kBrightnessStep = 10;
    static constexpr int32_t kDefaultColourAccuracy = 100, kColourAccuracyStep = 10;
    static constexpr double kDefaultFogIntensity = 0.002, kFogStep = 1.25;
    static constexpr double kLowPerspectiveAccuracy = 0.5;
    static constexpr int32_t kMaxRenderingTime = 60000;
    static constexpr int32_t kMaxPointsPerPolygon = 65535; // what a polygon of the store can hold

    RenderMode mode = RenderMode::Normal;
    bool outlines = false; // the wire-frame flag: outlines over whatever the mode draws
    int32_t brightness = kDefaultBrightness;
    bool fogShown = true;
    uint8_t background[3] = {0, 0, 0};
    bool autoPerspective = true;
    double perspectiveAccuracy = 1.0;
    int32_t farColourAccuracy = kDefaultColourAccuracy;
    int32_t cullingDepth = 0;                             // 0: no far limit
    int32_t minRenderingTime = 20, maxRenderingTime = 50; // milliseconds
    bool autoQuality = false;
    int32_t lowestQuality = 1;
    bool showFps = false;
    int32_t resolution[2] = {640, 480};
    int32_t colourDepth = 32;
    bool turbo = false;
    int32_t maxPointsPerPolygon = kMaxPointsPerPolygon;
    // The 3D card's own settings, which apply while the card is used.
    bool antialiasing = false;
    bool softwareEmulation = true;
    bool driverWindowHidden = false;
};

// The side of the square blocks a picture of quality `quality` is drawn in: 1 at full quality,
// then 2, 3 and 4 pixels as the quality falls to 1.
inline int32_t BlockOfQuality(int32_t quality) {
    return RenderState::kFullQuality + 1 - std::clamp(quality, 1, RenderState::kFullQuality);
}

// The quality after a frame that took `ms` milliseconds under automatic quality control: one
// step down when it took longer than the maximum rendering time (not below the lowest quality
// allowed), one step up towards full quality when it took less than the minimum.
inline int32_t QualityAfterFrame(int32_t quality, double ms, const RenderState& state) {
    const int32_t level = std::min(quality, RenderState::kFullQuality);
    if (ms > state.maxRenderingTime && level > state.lowestQuality)
        return level - 1;
    if (ms < state.minRenderingTime && level < RenderState::kFullQuality)
        return level + 1;
    return quality;
}

} // namespace kestrom
