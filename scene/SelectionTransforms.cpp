/*
 * Moves, turns and scales either listed points or the members of a multiple selection. The point
 * functions share ReshapePoints, which hands each listed point to ReshapePoint with the change to
 * apply. The member functions act on groups through engine calls, but on cameras and lights
 * through the document's marker tables, and skip those kinds when their table is absent. Plus and
 * ScaledAbout serve both paths, so points and members follow the same arithmetic for moving and
 * scaling.
 */
#include "scene/SelectionTransforms.h"

#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"

namespace {

// Entry i of a 1-based list; error 9 past its end.
int32_t ListEntry(std::span<const int32_t> list, int32_t i) {
    // Index 0 would pass this test; it is the callers' loops, starting at 1, that keep the filler
    // slot out.
    if (i < 0 || static_cast<std::size_t>(i) >= list.size())
        RaiseRunTimeError(errSubscriptOutOfRange);
    return list[static_cast<std::size_t>(i)];
}

// The count comes apart from the list and may exceed it. The error then arises only at the first
// entry past the end, after the earlier points have already been processed.
template <class Change> void ReshapePoints(std::span<const int32_t> points, int32_t count, Change&& change) {
    for (int32_t i = 1; i <= count; ++i)
        ReshapePoint(ListEntry(points, i), change);
}

// Takes p by value, so the caller's vector stays untouched and the sum is returned.
Vector3D Plus(Vector3D p, const Vector3D& offset) {
    for (int k = 0; k < 3; ++k)
        p[k] = CheckedValue(p[k] + offset[k]);
    return p;
}

} // namespace

Vector3D GroupLocation(int32_t group) {
    Vector3D p{};
    QOR_group_get_location(group, &p[0], &p[1], &p[2]);
    return p;
}

Vector3D CameraLocation(int32_t camera) {
    Vector3D p{};
    QOR_camera_get_location1(camera, p.data());
    return p;
}

Vector3D LightLocation(int32_t light) {
    Vector3D p{};
    QOR_light_get_location(light, p.data());
    return p;
}

Vector3D PointPosition(int32_t point) {
    Vector3D p{};
    QOR_point_get_xyz(point, p.data());
    return p;
}

void SetPointPosition(int32_t point, const Vector3D& p) {
    QOR_point_set_xyz(point, p.data());
}

// Turns p in the plane across the axis and leaves the coordinate along the axis alone: axis 0
// changes p[1] and p[2]. An axis outside 0 to 2 leaves p as it was.
void TurnAboutAxis(Vector3D& p, const Vector3D& pivot, int32_t axis, double angle) {
    int first = 0;
    int second = 0;
    switch (axis) {
    case 0:
        first = 1, second = 2;
        break;
    case 1:
        // The order of the pair matters, since swapping first and second would reverse the
        // direction of the turn.
        first = 0, second = 2;
        break;
    case 2:
        first = 0, second = 1;
        break;
    default:
        return;
    }
    Point2D turned{};
    RotateAboutPivot({p[first], p[second]}, {pivot[first], pivot[second]}, angle, turned);
    p[first] = turned[0];
    p[second] = turned[1];
}

// Scales the distance from the pivot on each axis separately: with pivot 2, factor 3 and
// coordinate 5 the result is 2 + 3 * 3 = 11. A factor of 1 keeps the coordinate, and a point on
// the pivot stays put.
Vector3D ScaledAbout(const Vector3D& p, const Vector3D& pivot, const Vector3D& factors) {
    Vector3D result{};
    for (int k = 0; k < 3; ++k)
        result[k] = CheckedValue(pivot[k] + factors[k] * (p[k] - pivot[k]));
    return result;
}

void MovePoints(std::span<const int32_t> points, int32_t count, const Vector3D& offset) {
    ReshapePoints(points, count, [&](Vector3D& p) { p = Plus(p, offset); });
}

void TurnPoints(std::span<const int32_t> points, int32_t count, const Vector3D& pivot, int32_t axis,
                double angle) {
    // The change edits p in place, so an invalid axis passes each point through unaltered rather
    // than raising an error.
    ReshapePoints(points, count, [&](Vector3D& p) { TurnAboutAxis(p, pivot, axis, angle); });
}

void ScalePoints(std::span<const int32_t> points, int32_t count, const Vector3D& pivot,
                 const Vector3D& factors) {
    ReshapePoints(points, count, [&](Vector3D& p) { p = ScaledAbout(p, pivot, factors); });
}

// Each member is shifted from its own current location, so the distances between members are kept.
void MoveMembers(const MultipleSelection& set, const Vector3D& offset) {
    for (int32_t i = 1; i <= set.NumOfGrps(); ++i) {
        const int32_t group = set.GetGrp(i);
        const Vector3D moved = Plus(GroupLocation(group), offset);
        QOR_group_set_location(group, moved.data());
    }
    // Through the marker tables, so that the markers follow.
    for (int32_t i = 1; i <= set.NumOfCams(); ++i)
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->SetLocation(set.GetCam(i), Plus(CameraLocation(set.GetCam(i)), offset));
    for (int32_t i = 1; i <= set.NumOfLights(); ++i)
        if (Doc().LightMarkers)
            Doc().LightMarkers->SetLocation(set.GetLight(i), Plus(LightLocation(set.GetLight(i)), offset));
}

// The angle comes before the axis here, the reverse of TurnPoints. Both are numbers that convert
// implicitly, so swapped arguments would still compile.
void TurnMembers(const MultipleSelection& set, const Vector3D& centre, double angle, int32_t axis) {
    for (int32_t i = 1; i <= set.NumOfGrps(); ++i) {
        const int32_t group = set.GetGrp(i);
        // The engine turns a group about its rotate reference point: lend it the centre.
        Vector3D kept{};
        // The group's own reference point is saved before the centre replaces it and put back
        // after the turn; otherwise later turns of this group would go about the selection's
        // centre.
        QOR_group_get_rotate_reference_point(group, kept.data());
        QOR_group_set_rotate_reference_point(group, centre.data());
        QOR_group_rotate(group, angle, 0, axis);
        QOR_group_set_rotate_reference_point(group, kept.data());
    }
    // Lights and cameras need no such loan, as their marker tables take the centre as arguments.
    for (int32_t i = 1; i <= set.NumOfLights(); ++i)
        if (Doc().LightMarkers)
            Doc().LightMarkers->Rotate(set.GetLight(i), angle, axis, true, centre[0], centre[1], centre[2]);
    for (int32_t i = 1; i <= set.NumOfCams(); ++i)
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->Rotate(set.GetCam(i), angle, axis, true, centre[0], centre[1], centre[2]);
}

// Groups are both relocated and resized, so the spacing between them grows along with their size.
// Cameras and lights have only their locations scaled about the centre.
void ScaleMembers(const MultipleSelection& set, const Vector3D& centre, const Vector3D& factors) {
    for (int32_t i = 1; i <= set.NumOfGrps(); ++i) {
        const int32_t group = set.GetGrp(i);
        // The new location is worked out from the one the group has before either engine call
        // changes it.
        const Vector3D moved = ScaledAbout(GroupLocation(group), centre, factors);
        QOR_group_set_location(group, moved.data());
        QOR_group_scale(group, 0, factors[0], factors[1], factors[2]);
    }
    for (int32_t i = 1; i <= set.NumOfCams(); ++i)
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->SetLocation(set.GetCam(i),
                                       ScaledAbout(CameraLocation(set.GetCam(i)), centre, factors));
    for (int32_t i = 1; i <= set.NumOfLights(); ++i)
        if (Doc().LightMarkers)
            Doc().LightMarkers->SetLocation(set.GetLight(i),
                                      ScaledAbout(LightLocation(set.GetLight(i)), centre, factors));
}
