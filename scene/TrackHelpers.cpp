/*
 * Measures and transforms a track through its points, which stay in the engine: a transform reads
 * one point, computes its new position and writes it back at the same index before going on to the
 * next. Measurements rest on the bounding box, which is worked out afresh from the points on each
 * call. Turns and scalings of a whole track can take their pivot from the current selection, while
 * those of chosen points walk index lists that start at entry 1.
 */
#include "scene/TrackHelpers.h"

#include "engine/Qor.h"
#include "math/AppError.h"
#include "math/MathChecks.h"
#include "scene/Document.h"
#include "scene/SelectionTransforms.h"

namespace {

Vector3D ReadPoint(int32_t track, int32_t index) {
    Vector3D p{};
    QOR_track_get_point(track, index, p.data());
    return p;
}

void WritePoint(int32_t track, int32_t index, const Vector3D& p) {
    QOR_track_set_point(track, index, p.data());
}

// Entry i of a 1-based list; error 9 past its end.
int32_t ListEntry(std::span<const int32_t> list, int32_t i) {
    // Slot 0 passes this check too; the callers' loops start at 1, so a list for count points
    // needs count + 1 slots.
    if (i < 0 || static_cast<std::size_t>(i) >= list.size())
        RaiseRunTimeError(errSubscriptOutOfRange);
    return list[static_cast<std::size_t>(i)];
}

} // namespace

void GetTrackExtent(int32_t track, BoxExtents& box) {
    // Inverted limits, minima first and then maxima, so that the first point replaces both on each
    // axis.
    box = {1e32, 1e32, 1e32, -1e32, -1e32, -1e32};
    const int32_t n = QOR_track_get_number_of_points(track);
    for (int32_t i = 0; i < n; ++i) {
        const Vector3D p = ReadPoint(track, i);
        for (int k = 0; k < 3; ++k) {
            if (p[k] < box[k])
                box[k] = p[k];
            // Not an else branch: a single point must set both the minimum and the maximum. A NaN
            // coordinate fails both tests and is passed over.
            if (p[k] > box[k + 3])
                box[k + 3] = p[k];
        }
    }
}

void GetTrackCenter(int32_t track, Vector3D& centre) {
    BoxExtents box{};
    GetTrackExtent(track, box);
    // The middle of the box, not the average of the points: x values 0, 1 and 8 give 4, not 3.
    // Without points the limits cancel to 0.
    for (int k = 0; k < 3; ++k)
        centre[k] = (box[k + 3] + box[k]) / 2;
}

void GetTrackSize(int32_t track, Vector3D& size) {
    BoxExtents box{};
    GetTrackExtent(track, box);
    // Without points this gives -2e32 per axis, so a negative size marks an empty track.
    for (int k = 0; k < 3; ++k)
        size[k] = box[k + 3] - box[k];
}

void MoveTrack(int32_t track, const Vector3D& offset) {
    const int32_t n = QOR_track_get_number_of_points(track);
    for (int32_t i = 0; i < n; ++i) {
        Vector3D p = ReadPoint(track, i);
        AddToVector(p, offset);
        WritePoint(track, i, p);
    }
}

void MoveTrackTo(int32_t track, const Vector3D& location) {
    Vector3D centre{};
    GetTrackCenter(track, centre);
    Vector3D offset{};
    VectorFromTo(centre, location, offset);
    MoveTrack(track, offset);
}

void RotateTrack(int32_t track, double angle, int32_t axis) {
    const int32_t n = QOR_track_get_number_of_points(track);
    for (int32_t i = 0; i < n; ++i) {
        Vector3D p = ReadPoint(track, i);
        TurnAboutAxis(p, Sel().TrackCenter(), axis, angle);
        WritePoint(track, i, p);
    }
}

void ScaleTrack(int32_t track, const Vector3D& factors) {
    ScaleTrackAbout(track, factors, Sel().TrackCenter());
}

void ScaleTrackAbout(int32_t track, const Vector3D& factors, const Vector3D& pivot) {
    const int32_t n = QOR_track_get_number_of_points(track);
    for (int32_t i = 0; i < n; ++i) {
        WritePoint(track, i, ScaledAbout(ReadPoint(track, i), pivot, factors));
    }
}

void RotateTrackPoints(int32_t track, int32_t axis, double angle) {
    RotateTrackPointsAbout(track, axis, angle, Sel().SelTrackPtsArray(), Sel().NumOfSelTrackPts(),
                           Sel().SelTrackPtsAvgCenter());
}

void RotateTrackPointsAbout(int32_t track, int32_t axis, double angle, std::span<const int32_t> indexes,
                            int32_t count, const Vector3D& pivot) {
    for (int32_t i = 1; i <= count; ++i) {
        // Looked up as the loop runs, so an error on a short list comes after the earlier points
        // have been turned. An index listed twice is turned twice.
        const int32_t index = ListEntry(indexes, i);
        Vector3D p = ReadPoint(track, index);
        TurnAboutAxis(p, pivot, axis, angle);
        WritePoint(track, index, p);
    }
}

void ScaleTrackPoints(int32_t track, const Vector3D& factors, std::span<const int32_t> indexes, int32_t count,
                      const Vector3D& pivot) {
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t index = ListEntry(indexes, i);
        WritePoint(track, index, ScaledAbout(ReadPoint(track, index), pivot, factors));
    }
}
