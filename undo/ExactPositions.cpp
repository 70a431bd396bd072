#include "undo/ExactPositions.h"

#include "engine/Qor.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounding, not another edit, when every component is off by no more than this part of its size
// (of 1 at least). Taking back a move, turn or scale the shape limit lets through leaves far less;
// normals, kept in single precision and made unit length again, a little more.
constexpr double kPositionRounding = 1e-5;
constexpr double kNormalRounding = 1e-4;

bool WithinRounding(const Vector3D& now, const Vector3D& kept, double part) {
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(now[k] - kept[k]) <= part * std::max({1.0, std::fabs(kept[k]), std::fabs(now[k])})))
            return false;
    return true;
}

} // namespace

ExactPositions::ExactPositions(std::span<const int32_t> points, std::span<const int32_t> tracks) {
    points_.reserve(points.size());
    for (const int32_t point : points) {
        Point kept{point, {}, {}};
        QOR_point_get_xyz(point, kept.xyz.data());
        QOR_point_get_normal(point, kept.normal.data());
        points_.push_back(kept);
    }
    for (const int32_t track : tracks) {
        Track kept{track, {}};
        const int32_t n = QOR_track_get_number_of_points(track);
        kept.points.resize(static_cast<size_t>(n > 0 ? n : 0));
        for (int32_t i = 0; i < n; ++i)
            QOR_track_get_point(track, i, kept.points[static_cast<size_t>(i)].data());
        tracks_.push_back(std::move(kept));
    }
}

void ExactPositions::Write() const {
    for (const Point& kept : points_) {
        Vector3D now{};
        if (QOR_point_get_xyz(kept.point, now.data()) == 0)
            continue;
        if (now != kept.xyz && WithinRounding(now, kept.xyz, kPositionRounding))
            QOR_point_set_xyz(kept.point, kept.xyz.data());
        Vector3D normal{};
        QOR_point_get_normal(kept.point, normal.data());
        if (normal != kept.normal && WithinRounding(normal, kept.normal, kNormalRounding))
            QOR_point_set_normal(kept.point, kept.normal.data());
    }
    for (const Track& kept : tracks_) {
        if (QOR_track_get_number_of_points(kept.track) != static_cast<int32_t>(kept.points.size()))
            continue;
        for (size_t i = 0; i < kept.points.size(); ++i) {
            Vector3D now{};
            QOR_track_get_point(kept.track, static_cast<int32_t>(i), now.data());
            if (now != kept.points[i] && WithinRounding(now, kept.points[i], kPositionRounding))
                QOR_track_set_point(kept.track, static_cast<int32_t>(i), kept.points[i].data());
        }
    }
}

std::vector<int32_t> PointsOfGroup(int32_t group) {
    std::vector<int32_t> points;
    if (group == 0)
        return points;
    // Asked again with the room the first answer names, in case the group grew in between.
    for (int32_t room = 0;;) {
        points.resize(static_cast<size_t>(room));
        const int32_t n = QOR_group_get_points(group, points.data(), nullptr, room);
        if (n <= room) {
            points.resize(static_cast<size_t>(n > 0 ? n : 0));
            return points;
        }
        room = n;
    }
}
