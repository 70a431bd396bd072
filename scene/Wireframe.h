#pragma once

#include "scene/ScreenPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

// Draws the outline of every enabled polygon of a group that faces the engine's current camera,
// closing edge included, into the picture being painted (OverlayDC) with the pen selected there.
// Segments are batched into few polyline calls through buffers allocated once with the object.
class Wireframe {
public:
    // Segments held before a batch is drawn.
    static constexpr int32_t WireframeBatchLimit = 8191;

    Wireframe();

    // Draws nothing outside a paint. An edge shared by two drawn polygons is drawn twice.
    void Draw(int32_t group, int16_t viewport);

private:
    void AddSegment(const Vector3D& a, const Vector3D& b);
    void Flush();

    std::vector<ScreenPoint> points_; // segment k at 2k and 2k + 1
    std::vector<int32_t> segCounts_;  // 2 for every segment
    int32_t numSegs_ = 0;
};

// The one wireframe drawer; the main window creates and releases it.
extern std::unique_ptr<Wireframe> OverlayWireframe;
