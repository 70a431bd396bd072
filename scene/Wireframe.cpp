/*
 * Walks a group's polygons point by point and projects each edge to the screen, gathering the
 * segments in a fixed buffer that is painted in batches. Draw empties the buffer whenever it is
 * full and once more at the end, so AddSegment relies on finding room and makes no check of its
 * own.
 */
#include "scene/Wireframe.h"

#include "engine/Qor.h"
#include "scene/DeviceContext.h"
#include "scene/EngineProjection.h"
#include "scene/OverlayDC.h"

#include <span>

std::unique_ptr<Wireframe> OverlayWireframe;

namespace {

constexpr int32_t kBehind = 2;

Vector3D PointXyz(int32_t point) {
    Vector3D p{};
    QOR_point_get_xyz(point, p.data());
    return p;
}

} // namespace

Wireframe::Wireframe()
    : points_(static_cast<std::size_t>(2 * WireframeBatchLimit)),
      segCounts_(static_cast<std::size_t>(WireframeBatchLimit), 2) {}

void Wireframe::AddSegment(const Vector3D& a, const Vector3D& b) {
    ScreenPoint s1{};
    ScreenPoint s2{};
    const int32_t r = EngineProjection::EdgeTo2D(a, b, s1, s2);
    if (r == 1 || r == -1)
        return;
    // The last segment a batch can hold, number 8190, fills slots 16380 and 16381 of the 16382.
    points_[static_cast<std::size_t>(2 * numSegs_)] = s1;
    points_[static_cast<std::size_t>(2 * numSegs_ + 1)] = s2;
    ++numSegs_;
}

void Wireframe::Flush() {
    if (numSegs_ == 0)
        return;
    const auto n = static_cast<std::size_t>(numSegs_);
    // Every count is 2, so the first n counts fit the first 2n points whatever the batch size.
    OverlayDC->PolyPolyline(std::span(points_).first(2 * n), std::span(segCounts_).first(n));
    numSegs_ = 0;
}

void Wireframe::Draw(int32_t group, int16_t viewport) {
    if (!OverlayDC)
        return;
    Vector3D eye{};
    QOR_camera_get_location(QOR_camera_get_current(), &eye[0], &eye[1], &eye[2]);
    numSegs_ = 0;
    for (int32_t pol = QOR_group_get_first_polygon(group); pol != 0;
         pol = QOR_group_get_next_polygon(group, pol)) {
        if (QOR_polygon_is_disabled(pol) == 1)
            continue;
        int32_t q = QOR_polygon_get_first_point(pol);
        PlaneEquation plane{};
        QOR_polygon_get_plane(pol, plane.data());
        if (QOR_math_get_plane_point_relations(plane.data(), eye.data(), 0) == kBehind)
            continue; // back faces are not drawn
        if (q == 0)
            continue;
        // Kept for the closing edge: points 1, 2, 3 give the segments 1-2, 2-3 and 3-1.
        const Vector3D first = PointXyz(q);
        while (true) {
            if (numSegs_ == WireframeBatchLimit)
                Flush();
            const Vector3D a = PointXyz(q);
            q = QOR_point_get_next_point(q);
            if (q == 0) {
                AddSegment(a, first);
                break;
            }
            AddSegment(a, PointXyz(q));
        }
    }
    Flush();
}
