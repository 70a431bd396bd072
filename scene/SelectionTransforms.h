#pragma once

#include "math/Maths.h"
#include "scene/WeldedPoints.h"

#include <cstdint>
#include <span>

class MultipleSelection;

// The moves, turns and scalings that the transform tools and their undo records share: of point
// lists, of welded sets and of the members of a multiple selection. Each acts through the engine
// and the camera and light marker tables only; none refreshes a box, a panel or a view, and
// none traps an error. Angles are degrees; axes 0 x, 1 y, 2 z.

// Turns p about the axis line through pivot, the first coordinate of the axis's pair toward the
// second: about x (y, z), about y (x, z), about z (x, y). Any other axis leaves p as it was.
void TurnAboutAxis(Vector3D& p, const Vector3D& pivot, int32_t axis, double angle);

// pivot + factors × (p − pivot) per axis: a point on the pivot stays there.
Vector3D ScaledAbout(const Vector3D& p, const Vector3D& pivot, const Vector3D& factors);

// Reads the point's position, passes it to change and writes the result back.
template <class Change> void ReshapePoint(int32_t point, Change&& change);

// Reads the set's first point, passes its position to change and writes the result to every
// point of the set, so the points of one position stay together.
template <class Change> void ReshapeWeldedSet(const WeldedPoints& set, Change&& change);

// A group's, a camera's and a light's location.
Vector3D GroupLocation(int32_t group);
Vector3D CameraLocation(int32_t camera);
Vector3D LightLocation(int32_t light);

// Points 1 to count of a point-handle list (slot 0 unused).
void MovePoints(std::span<const int32_t> points, int32_t count, const Vector3D& offset);
void TurnPoints(std::span<const int32_t> points, int32_t count, const Vector3D& pivot, int32_t axis,
                double angle);
void ScalePoints(std::span<const int32_t> points, int32_t count, const Vector3D& pivot,
                 const Vector3D& factors);

// The members of a multiple selection; its tracks are left alone. A move adds offset to every
// group's location and every camera's and light's. A turn carries every member about centre:
// each group turns about centre and keeps its own rotate reference point, cameras and lights
// turn and are carried round. A scaling places every member at ScaledAbout its location and
// resizes the groups; cameras and lights only move.
void MoveMembers(const MultipleSelection& set, const Vector3D& offset);
void TurnMembers(const MultipleSelection& set, const Vector3D& centre, double angle, int32_t axis);
void ScaleMembers(const MultipleSelection& set, const Vector3D& centre, const Vector3D& factors);

// ---- implementation of the templates ----

Vector3D PointPosition(int32_t point);
void SetPointPosition(int32_t point, const Vector3D& p);

template <class Change> void ReshapePoint(int32_t point, Change&& change) {
    Vector3D p = PointPosition(point);
    change(p);
    SetPointPosition(point, p);
}

template <class Change> void ReshapeWeldedSet(const WeldedPoints& set, Change&& change) {
    if (set.NumOfPts() < 1)
        return;
    Vector3D p = PointPosition(set.Point(1));
    change(p);
    for (int32_t j = 1; j <= set.NumOfPts(); ++j)
        SetPointPosition(set.Point(j), p);
}
