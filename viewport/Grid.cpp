/*
 * Draws a viewport's construction grid and snaps picked points to it. Draw derives the plane,
 * spacing and centre from the camera and keeps them in the object; Snap and the snap marker work
 * from those kept values, so they follow the last drawing rather than the camera's present state.
 * Snap in turn leaves its point and validity for the next Draw to mark. Lines go to the shared
 * OverlayDC, and without one the geometry is still worked out but nothing is painted.
 */
#include "viewport/Grid.h"

#include "app/LocaleResources.h"
#include "app/Preferences.h"
#include "app/StatusLine.h"
#include "engine/Qor.h"
#include "scene/DeviceContext.h"
#include "scene/DrawLine.h"
#include "scene/EngineProjection.h"
#include "scene/OverlayDC.h"
#include "scene/OverlayPens.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <algorithm>
#include <cmath>

std::array<std::unique_ptr<Grid>, 4> ViewportGrids;

namespace {

constexpr double kPi = 3.14159265358979;
// A grid wider than this many lines is not drawn: only an absurd view could ask for it, and it
// would hold the paint for minutes.
constexpr double kMaxLinesPerDirection = 100000;

// Whole number nearest to v, halves to the even one.
double Nearest(double v) {
    return std::nearbyint(v);
}

double Round5(double v) {
    return std::nearbyint(v * 1e5) / 1e5;
}

// The rounding to 5 decimals gives the test its tolerance: 0.999996 counts as looking along the
// axis, 0.999994 does not.
bool IsUnit(double v) {
    const double r = Round5(v);
    return r == 1 || r == -1;
}

// The fallback serves while the shared pen list is too short to hold the index.
QPen PenOr(size_t index, const QPen& fallback) {
    return index < OverlayPens.size() ? OverlayPens[index] : fallback;
}

QPen GreyPen() {
    return PenOr(9, QPen(QColor(122, 122, 122), 1));
}
QPen AxisPen() {
    return PenOr(11, QPen(Qt::black, 1));
}
QPen SnapSquarePen() {
    return PenOr(5, QPen(Qt::green, 2));
}
QPen SnapCrossPen() {
    return PenOr(0, QPen(Qt::white, 1));
}

// World point of the in-plane coordinates (u, v) of plane code; 0 across the plane.
Vector3D InPlane(int32_t plane, double u, double v) {
    switch (plane) {
    case 1:
        return {0, u, v};
    case 2:
        return {u, 0, v};
    default:
        return {u, v, 0};
    }
}

// The indexes of the in-plane coordinates u and v of plane code.
std::array<int, 2> InPlaneAxes(int32_t plane) {
    switch (plane) {
    case 1:
        return {1, 2};
    case 2:
        return {0, 2};
    default:
        return {0, 1};
    }
}

// Coefficients of the plane equation, the normal first; the last is 0 because the three planes
// pass through the origin.
PlaneEquation PlaneOf(int32_t plane) {
    switch (plane) {
    case 1:
        return {1, 0, 0, 0};
    case 2:
        return {0, 1, 0, 0};
    default:
        return {0, 0, 1, 0};
    }
}

} // namespace

Grid::Grid() : LineDensity(ReadGridDensity()) {}

void Grid::Initialize(int32_t index) {
    myIndx = index;
}

// The first pass makes value 1, so no result is smaller. The comparison is strict: 26 gives 100,
// and exactly 10 also gives 100. Written with negations, the loop ends at 10^10 even for a size
// that is not a number.
double Grid::RoundUpToPowerOf10(double size) {
    double value = 0.1;
    do {
        value *= 10;
    } while (!(size < value) && !(value > 1000000000));
    return value;
}

void Grid::Draw(int16_t index, bool showSnapMarker) {
    const camera* cam = ViewportCameras.at(static_cast<size_t>(myIndx)).get();
    const int32_t c = cam ? cam->lngSceneCamera : 0;
    Vector3D dir{}, loc{};
    QOR_camera_get_direction1(c, dir.data());
    QOR_camera_get_location1(c, loc.data());
    DeviceContext* dc = OverlayDC;
    QPen kept;
    if (dc)
        kept = dc->SelectPen(GreyPen());

    // A view along an axis gets the plane across it, and the camera's coordinate on that axis is
    // its distance. Any other view falls back to the ground plane, with the distance measured
    // along the line of sight once the hit point is known.
    int32_t plane = 0;
    double d = 0;
    bool oblique = false;
    if (IsUnit(dir[0])) {
        plane = 1;
        d = loc[0];
    } else if (IsUnit(dir[1])) {
        plane = 2;
        d = loc[1];
    } else if (IsUnit(dir[2])) {
        d = loc[2];
    } else {
        oblique = true;
    }
    const std::array<int, 2> axes = InPlaneAxes(plane);
    Vector3D hit{};
    const Vector3D ahead{loc[0] + dir[0], loc[1] + dir[1], loc[2] + dir[2]};
    IntersectLineWithPlane(loc, ahead, PlaneOf(plane), hit);
    if (oblique)
        d = Distance(loc, hit);

    const double zoom = QOR_camera_get_zoom(c);
    // Zoom acts as an angle in degrees, turned into a length at distance d; abs drops the sign d
    // has on the negative side of the plane. With zoom 50 and d 1000 the extent is about 1047,
    // which at density 40 gives 26.2 and so a spacing of 100.
    const double extent = std::abs(zoom * d * 1.2 * kPi / 180);
    // A density below 1 would divide by zero; one line per extent is the coarsest grid.
    const double s = RoundUpToPowerOf10(extent / (LineDensity == 0 ? 1 : LineDensity));
    gridSize_ = s;

    if (!GridOff) {
        const double h = extent / 2;
        const double hu = hit[axes[0]];
        const double hv = hit[axes[1]];
        // The ends are rounded to multiples of s, so the lines stay at fixed world positions while
        // the view moves. With s 100, a hit at 230 and h 523.6, the lines run from -300 to 800.
        const double u0 = Nearest((hu - h) / s) * s;
        const double u1 = Nearest((hu + h) / s) * s;
        const double v0 = Nearest((hv - h) / s) * s;
        const double v1 = Nearest((hv + h) / s) * s;
        if ((u1 - u0) / s <= kMaxLinesPerDirection && (v1 - v0) / s <= kMaxLinesPerDirection) {
            for (double u = u0; u <= u1; u += s)
                DrawGridLine(InPlane(plane, u, v0), InPlane(plane, u, v1));
            for (double v = v0; v <= v1; v += s)
                DrawGridLine(InPlane(plane, u0, v), InPlane(plane, u1, v));
            if (dc)
                dc->SelectPen(AxisPen());
            // The axes come after the grey lines so that they cover them.
            DrawGridLine(InPlane(plane, u0, 0), InPlane(plane, u1, 0));
            DrawGridLine(InPlane(plane, 0, v0), InPlane(plane, 0, v1));
        }
        // A hidden grid leaves the plane of the last visible drawing in place, and Snap goes on
        // picking on it.
        gridPlane_ = plane;
    }

    // Rounding the centre to the spacing keeps it on the lattice, so Snap's offsets from it land
    // on drawn lines.
    for (int k = 0; k < 3; ++k)
        gridCentre_[k] = Nearest(hit[k] / s) * s;
    if (dc)
        dc->SelectPen(kept);

    // The status panel is shared by the viewports, so just the focused one reports its spacing.
    if (index == PicBoxFocused)
        ShowGridSize();
    if (showSnapMarker && snapValid_ && !SnapOff)
        DrawSnapMarker();
}

void Grid::ShowGridSize() const {
    GetStatusLine().SetPanelText(3, gStr[168] + QStringLiteral(" = ") + QString::number(gridSize_, 'f', 0));
}

// An edge whose projection returns -1 or 1 is left out; its pixel values are not used.
void Grid::DrawGridLine(const Vector3D& p1, const Vector3D& p2) const {
    if (!OverlayDC)
        return;
    ScreenPoint s1{}, s2{};
    const int32_t result = EngineProjection::EdgeTo2D(p1, p2, s1, s2);
    if (result == -1 || result == 1)
        return;
    OverlayDC->MoveToEx(s1[0], s1[1]);
    OverlayDC->LineTo(s2[0], s2[1]);
}

void Grid::ToggleVisibility() {
    GridOff = !GridOff;
    UpdateCamerasSingle(myIndx);
}

// Nothing is repainted here; the new setting counts from the next Snap or Draw.
void Grid::ToggleSnap() {
    SnapOff = !SnapOff;
}

// Rounds the two in-plane coordinates to the lattice and accepts that point if it lies within a
// third of the spacing. With spacing 10 and centre 0, (12, 2) is 2.8 away and snaps to (10, 0),
// while (12, 3) is 3.6 away and stays. An unsnapped point is still returned, shown and stored, but
// snapValid_ keeps it from being marked.
void Grid::Snap(int32_t x, int32_t y, Vector3D& result) {
    const PlaneEquation plane = PlaneOf(gridPlane_);
    Vector3D p{result};
    QOR_engine_2D_point_to_3D_point_on_plane(x, y, plane.data(), p.data());

    // Before the first draw there is no lattice to snap to.
    bool snapped = false;
    if (gridSize_ > 0) {
        for (const int k : InPlaneAxes(gridPlane_))
            result[k] = Nearest((p[k] - gridCentre_[k]) / gridSize_) * gridSize_ + gridCentre_[k];
        const double dist = Distance(result, p);
        snapped = dist <= gridSize_ / 3 && !GridOff && !SnapOff;
    }
    if (!snapped)
        result = p;
    snapValid_ = snapped;
    ShowSnapCoordinates(result);
    snapPoint_ = result;
}

QString Grid::SnapCoordinatesText(const Vector3D& p, int32_t decimals) {
    const int32_t n = std::clamp(decimals, 0, 15);
    const auto text = [n](double v) {
        QString t = QString::number(v, 'f', n);
        // Zeros are trimmed only behind a decimal point, otherwise 100 would shrink to 1.
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        // A tiny negative such as -0.0004 at 3 decimals becomes "-0.000" and trims to "-0".
        if (t == QLatin1String("-0"))
            t = QStringLiteral("0");
        return t;
    };
    return QStringLiteral("[ ") + text(p[0]) + QStringLiteral(", ") + text(p[1]) + QStringLiteral(", ") +
           text(p[2]) + QStringLiteral(" ]");
}

void Grid::ShowSnapCoordinates(const Vector3D& p) const {
    GetStatusLine().SetPanelText(4, SnapCoordinatesText(p, SignificantDecimals));
}

void Grid::DrawSnapMarker() const {
    DeviceContext* dc = OverlayDC;
    if (!dc)
        return;
    const QPen kept = dc->SelectPen(SnapSquarePen());
    DrawPoint2D(snapPoint_, *dc, 4);
    dc->SelectPen(SnapCrossPen());
    // Indexed by the plane code: the two axes lying in that plane, along which the arms reach one
    // spacing to either side of the point.
    static constexpr int kCrossAxes[3][2] = {{0, 1}, {2, 1}, {0, 2}};
    const int across = gridPlane_ == 1 ? 0 : gridPlane_ == 2 ? 1 : 2;
    for (const int axis : kCrossAxes[gridPlane_ >= 0 && gridPlane_ <= 2 ? gridPlane_ : 0]) {
        Vector3D a = snapPoint_;
        Vector3D b = snapPoint_;
        a[across] = 0;
        b[across] = 0;
        a[axis] -= gridSize_;
        b[axis] += gridSize_;
        DrawEdge2D(a, b, *dc);
    }
    dc->SelectPen(kept);
}
