/*
 * Keeps coordinates as they are before a transform and, once the inverse has run, replaces values
 * that differ from them by rounding alone. The constructor reads points, tracks and group frames
 * from the engine; Write compares the present values with the kept ones and sets those that differ
 * yet lie within tolerance. Points and tracks are handled before frames, and WriteFrame goes from
 * location to axes to reference point. Writing leaves the kept values unchanged.
 */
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
// A group's unit axes, turned and turned back, differ in their last bits only.
constexpr double kAxisRounding = 1e-9;

// Each component may be off by part times the largest of size, the kept magnitude and the present
// one. With part 1e-5 and size 1, a component kept as 2000 may be off by about 0.02, one kept as 0
// by 0.00001. The test is a negated <=, so a NaN counts as out of tolerance.
bool WithinRounding(const Vector3D& now, const Vector3D& kept, double part, double size = 1) {
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(now[k] - kept[k]) <= part * std::max({size, std::fabs(kept[k]), std::fabs(now[k])})))
            return false;
    return true;
}

double Largest(const double* values, int n) {
    double m = 0;
    for (int i = 0; i < n; ++i)
        m = std::max(m, std::fabs(values[i]));
    return m;
}

} // namespace

ExactPositions::ExactPositions(std::span<const int32_t> points, std::span<const int32_t> tracks,
                               std::span<const int32_t> groups) {
    points_.reserve(points.size());
    for (const int32_t point : points) {
        Point kept{point, {}, {}};
        QOR_point_get_xyz(point, kept.xyz.data());
        QOR_point_get_normal(point, kept.normal.data());
        points_.push_back(kept);
    }
    for (const int32_t track : tracks) {
        Track kept{track, {}};
        // A count of zero or less leaves the kept list empty, and the loop reads nothing.
        const int32_t n = QOR_track_get_number_of_points(track);
        kept.points.resize(static_cast<size_t>(n > 0 ? n : 0));
        for (int32_t i = 0; i < n; ++i)
            QOR_track_get_point(track, i, kept.points[static_cast<size_t>(i)].data());
        tracks_.push_back(std::move(kept));
    }
    const auto keep = [this](int32_t group) {
        Frame kept;
        kept.group = group;
        QOR_group_calculate_axis_system(group, kept.axes[0].data(), kept.axes[1].data(), kept.axes[2].data());
        QOR_group_get_rotate_reference_point(group, kept.reference.data());
        // Decides whether the location can be put back: WriteFrame does so only if the group had
        // no polygons here and has none then either.
        kept.empty = QOR_group_get_number_of_polygons(group) == 0;
        QOR_group_get_location(group, &kept.location[0], &kept.location[1], &kept.location[2]);
        double box[6] = {};
        QOR_group_get_bounding_box(group, box);
        // Widens the tolerance of location and reference point for large or distant groups. If the
        // largest box coordinate is 5000 and the reference point is nearer, reach is 5000 and
        // kPositionRounding allows 0.05; the 1.0 is the floor near the origin.
        kept.reach = std::max({1.0, Largest(box, 6), Largest(kept.reference.data(), 3)});
        frames_.push_back(kept);
    };
    for (const int32_t group : groups) {
        if (group == 0)
            continue;
        keep(group);
        for (int32_t g = QOR_group_get_first_included_group(group); g != 0;
             g = QOR_group_get_next_included_group(group, g))
            keep(g);
    }
}

void ExactPositions::Write() const {
    for (const Point& kept : points_) {
        Vector3D now{};
        if (QOR_point_get_xyz(kept.point, now.data()) == 0)
            continue;
        // A value that came back exactly is not written again; the tolerance matters only for one
        // that differs.
        if (now != kept.xyz && WithinRounding(now, kept.xyz, kPositionRounding))
            QOR_point_set_xyz(kept.point, kept.xyz.data());
        // Judged apart from the position, so a point too far off to be put back can still get its
        // kept normal, and the other way round.
        Vector3D normal{};
        QOR_point_get_normal(kept.point, normal.data());
        if (normal != kept.normal && WithinRounding(normal, kept.normal, kNormalRounding))
            QOR_point_set_normal(kept.point, kept.normal.data());
    }
    for (const Track& kept : tracks_) {
        // Track points are matched by index alone, so with another count the kept list no longer
        // fits and the whole track is left as it is.
        if (QOR_track_get_number_of_points(kept.track) != static_cast<int32_t>(kept.points.size()))
            continue;
        for (size_t i = 0; i < kept.points.size(); ++i) {
            Vector3D now{};
            QOR_track_get_point(kept.track, static_cast<int32_t>(i), now.data());
            if (now != kept.points[i] && WithinRounding(now, kept.points[i], kPositionRounding))
                QOR_track_set_point(kept.track, static_cast<int32_t>(i), kept.points[i].data());
        }
    }
    for (const Frame& kept : frames_)
        WriteFrame(kept);
}

void ExactPositions::WriteFrame(const Frame& kept) const {
    if (QOR_group_is_group(kept.group, nullptr) != 1)
        return;
    // The location first: putting it back moves the reference point along.
    if (kept.empty && QOR_group_get_number_of_polygons(kept.group) == 0) {
        Vector3D now{};
        QOR_group_get_location(kept.group, &now[0], &now[1], &now[2]);
        if (now != kept.location && WithinRounding(now, kept.location, kPositionRounding, kept.reach))
            QOR_group_set_location(kept.group, kept.location.data());
    }
    Vector3D axes[3]{};
    QOR_group_calculate_axis_system(kept.group, axes[0].data(), axes[1].data(), axes[2].data());
    // The three axes are judged together: one component off by more than 1e-9 leaves them all
    // alone, because a mix of kept and present axes might no longer stand at right angles.
    bool turned = false, within = true;
    for (int k = 0; k < 3; ++k) {
        turned = turned || axes[k] != kept.axes[k];
        within = within && WithinRounding(axes[k], kept.axes[k], kAxisRounding);
    }
    if (turned && within)
        QOR_group_set_axis_system(kept.group, kept.axes[0].data(), kept.axes[1].data(), kept.axes[2].data());
    // Read only now, so the comparison sees whatever setting the location or the axes did to the
    // reference point.
    Vector3D reference{};
    QOR_group_get_rotate_reference_point(kept.group, reference.data());
    if (reference != kept.reference &&
        WithinRounding(reference, kept.reference, kPositionRounding, kept.reach))
        QOR_group_set_rotate_reference_point(kept.group, kept.reference.data());
}

// The first pass offers room 0 and learns the count. For 8 points n is 8, room becomes 8 and the
// second pass fills the list; if that pass answers 10 instead, a third runs with room for 10. A
// group without points returns on the first pass.
std::vector<int32_t> PointsOfGroup(int32_t group) {
    std::vector<int32_t> points;
    if (group == 0)
        return points;
    // Asked again with the room the first answer names, in case the group grew in between.
    for (int32_t room = 0;;) {
        points.resize(static_cast<size_t>(room));
        const int32_t n = QOR_group_get_points(group, points.data(), nullptr, room);
        if (n <= room) {
            // Cuts off unused slots when fewer points came back than there was room for; a
            // negative answer gives an empty list.
            points.resize(static_cast<size_t>(n > 0 ? n : 0));
            return points;
        }
        room = n;
    }
}
