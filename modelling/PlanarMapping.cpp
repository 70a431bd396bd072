/*
 * Gives the selected polygons texture coordinates in two passes over their points.
 * PlanarMappingPlanes turns the direction into three planes, and PlanarRawCoords measures a point
 * against them. The first pass finds the extent of these distances; the second computes them again
 * and writes them scaled. The undo record takes the old coordinates before the passes and the new
 * ones after, and is pushed last.
 */
#include "modelling/PlanarMapping.h"

#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/PolygonHelpers.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "undo/ActionChngTextureCoords.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <cmath>

namespace {

// The lower bounds start here and the upper ones at its negative, so that the first point replaces
// both.
constexpr double kFar = 9E+300;

// Angle in degrees between the normal and an axis, folded into 0 to 90: the normal's sign does
// not matter for which axis it is nearest.
double FoldedAngle(const Vector3D& normal, const Vector3D& axis) {
    // An angle of 170 degrees becomes 10, so (0, 0, -1) counts as near to Z as (0, 0, 1) does.
    const double angle = angleBetVectors(normal, axis);
    return angle > 90 ? std::fabs(180 - angle) : angle;
}

// Calls visit(point, polygon) for every point of every selected polygon, in order.
template <typename Visit> void ForEachSelPolPoint(Visit&& visit) {
    for (int32_t k = 1; k <= Sel().NumOfSelPols(); ++k) {
        const int32_t polygon = Sel().SelPolsArray().at(static_cast<size_t>(k));
        for (int32_t p = QOR_polygon_get_first_point(polygon); p != 0; p = QOR_point_get_next_point(p))
            visit(p, polygon);
    }
}

} // namespace

PlanarMapPlanes PlanarMappingPlanes(int32_t normalOption, const Vector3D& averagedNormal) {
    const Vector3D X{1, 0, 0};
    const Vector3D Y{0, 1, 0};
    const Vector3D Z{0, 0, 1};
    const Vector3D O{0, 0, 0};
    PlanarMapPlanes planes;
    switch (normalOption) {
    case PlanarMapX:
        // The point (5, 2, 3) projects to (0, 2, 3), which gives u = 2 and v = -3.
        planes = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}};
        break;
    case PlanarMapY:
        planes = {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}};
        break;
    case PlanarMapZ:
        planes = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}};
        break;
    // Every option other than X, Y and Z lands here; PlanarMapSelPols makes the same test before
    // it averages, and the two must agree.
    default: {
        Vector3D n = averagedNormal;
        if (n[0] + n[1] + n[2] == 0) {
            // A normal whose components cancel maps as "X", with its x made 1.
            n[0] = 1;
            planes = {{n[0], n[1], n[2], 0}, {0, 1, 0, 0}, {0, 0, -1, 0}};
            break;
        }
        planes.projection = {n[0], n[1], n[2], 0};
        const double aX = FoldedAngle(n, X);
        const double aY = FoldedAngle(n, Y);
        const double aZ = FoldedAngle(n, Z);
        // The nearest axis is left out because a plane needs three points off one line, and the
        // normal may lie along that axis. For (0.1, 0.2, 0.97) Z is nearest, so the planes hold
        // the normal with X and with Y.
        if (aX <= aY && aX <= aZ) {
            PlaneFromPoints(n, O, Z, planes.uPlane);
            PlaneFromPoints(n, O, Y, planes.vPlane);
        } else if (aY <= aX && aY <= aZ) {
            PlaneFromPoints(n, O, Z, planes.uPlane);
            PlaneFromPoints(n, O, X, planes.vPlane);
        } else {
            PlaneFromPoints(n, O, X, planes.uPlane);
            PlaneFromPoints(n, O, Y, planes.vPlane);
        }
        break;
    }
    }
    return planes;
}

std::array<double, 2> PlanarRawCoords(const Vector3D& position, const PlanarMapPlanes& planes) {
    Vector3D q{};
    ProjectPointOnPlane(position, planes.projection, q);
    return {DistanceToPlane(q, planes.uPlane), DistanceToPlane(q, planes.vPlane)};
}

PlanarMapResult PlanarMapSelPols(int32_t normalOption) {
    const auto entry = NewUndoEntry(ActionCode::ChngTextureCoords);
    ActionChngTextureCoords& record = *entry->Record<ActionChngTextureCoords>();
    record.SetPtsChangedToCurrSel();
    record.ExtractIniCoordsLoc();

    Vector3D averaged{};
    // With no polygon selected there is nothing to average (nor anything to map).
    if (normalOption != PlanarMapX && normalOption != PlanarMapY && normalOption != PlanarMapZ &&
        Sel().NumOfSelPols() > 0) {
        PlaneEquation normal{};
        GetSelPolsAvgNormal(normal);
        averaged = {normal[0], normal[1], normal[2]};
    }
    const PlanarMapPlanes planes = PlanarMappingPlanes(normalOption, averaged);

    // The extent is measured before anything is written, so a selection without one keeps its
    // coordinates.
    std::array<double, 2> lo{kFar, kFar};
    std::array<double, 2> hi{-kFar, -kFar};
    bool any = false;
    ForEachSelPolPoint([&](int32_t point, int32_t /*polygon*/) {
        Vector3D position{};
        QOR_point_get_xyz(point, position.data());
        const std::array<double, 2> uv = PlanarRawCoords(position, planes);
        for (size_t k = 0; k < 2; ++k) {
            hi[k] = std::max(hi[k], uv[k]);
            lo[k] = std::min(lo[k], uv[k]);
        }
        any = true;
    });
    // One scale serves both directions: an extent of 4 by 2 gives 4, so u runs from 0 to 1 and v
    // from 0 to 0.5.
    const double scale = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    // Written as a negation so that a NaN scale is refused too. A selection without points goes
    // on: the second pass then has nothing to divide.
    if (any && !(scale > 0))
        return PlanarMapResult::SingleSpot;

    ForEachSelPolPoint([&](int32_t point, int32_t polygon) {
        Vector3D position{};
        QOR_point_get_xyz(point, position.data());
        const std::array<double, 2> raw = PlanarRawCoords(position, planes);
        const double uv[2] = {(raw[0] - lo[0]) / scale, (raw[1] - lo[1]) / scale};
        QOR_point_set_bitmap_xy(point, polygon, uv);
    });

    GetSceneHub().TexturePointsDeselected.Emit();
    record.ExtractFnlCoordsLoc();
    PushUndoEntry(entry);
    return PlanarMapResult::Mapped;
}
