/*
 * Keeps an orbit as a radius, two angles and a look-at point, and turns it into the engine
 * camera's axes and location. MouseDown records the cursor, each MouseMove converts the pixels
 * travelled since the last step into a change of angle or radius, and Update writes the result to
 * the engine. Setters and drag steps alter stored state alone, so the view follows them only after
 * Update. lngSceneCamera must be set before Update, MouseMove or ReSetCamDistFrmEye, which query
 * that camera.
 */
#include "simplify/CameraSurfSim.h"

#include "engine/Qor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The engine moves and turns the camera along its own axes with this space code.
constexpr int32_t kOwnAxes = 2;
// Within this many pixels of a screen edge the cursor jumps to the other side.
constexpr int32_t kEdgeBand = 10;
// Just under a quarter turn, so a rolled up axis still has a part in the vertical plane for the
// next Update to recover.
constexpr double kRollLimit = 1.57;

CameraSurfSim::Cursor PlatformCursor() {
    return {[] { return QCursor::pos(); }, [](const QPoint& p) { QCursor::setPos(p); },
            [] {
                const QScreen* screen = QGuiApplication::primaryScreen();
                return screen ? screen->size() : QSize();
            }};
}

void WrapAngle(double& Angle) {
    if (Angle > CameraSurfSim::TwoPi)
        Angle -= CameraSurfSim::TwoPi;
    if (Angle < -CameraSurfSim::TwoPi)
        Angle += CameraSurfSim::TwoPi;
}

} // namespace

CameraSurfSim::CameraSurfSim() : cursor_(PlatformCursor()) {}

// Only Pos decides; a cursor that has it must also bring SetPos and ScreenSize, which MouseMove
// calls.
void CameraSurfSim::SetCursor(Cursor C) {
    cursor_ = C.Pos ? std::move(C) : PlatformCursor();
}

double CameraSurfSim::FramingRadius(const double* Box, double Zoom, double Width, double Height) {
    const double dx = Box[3] - Box[0], dy = Box[4] - Box[1], dz = Box[5] - Box[2];
    const double sphere = 0.5 * std::sqrt(dx * dx + dy * dy + dz * dz);
    // The negated comparisons also catch NaN.
    if (!(sphere > 0) || !std::isfinite(sphere) || !(Width > 0) || !(Height > 0) || !(Zoom > 0))
        return 0;
    constexpr double kDegree = 3.14159265358979 / 180;
    const double across = std::tan(Zoom * 0.5 * kDegree);
    // With zoom 90 and a 200 x 100 picture the half angle is atan(1 * 0.5), about 26.6 degrees; a
    // 2 x 2 x 2 box (sphere 1.732) then gives a radius of about 3.87.
    const double tighter = std::atan(across * std::min(1.0, Height / Width));
    return sphere / std::sin(tighter);
}

void CameraSurfSim::Initialize(const double& Radius, const double& AzimuthAngle,
                               const double& ElevationAngle) {
    dblViewingDistance = Radius;
    azimuth_ = AzimuthAngle;
    elevation_ = ElevationAngle;
}

void CameraSurfSim::Update() {
    camLocation_ = {dblViewingDistance * std::cos(elevation_) * std::cos(azimuth_),
                    dblViewingDistance * std::cos(elevation_) * std::sin(azimuth_),
                    dblViewingDistance * std::sin(elevation_)};
    Vector3D xAxis{}, yAxis{}, zAxis{};
    QOR_camera_get_axis_system(lngSceneCamera, xAxis.data(), yAxis.data(), zAxis.data());
    yAxis = {0, 0, 0};
    // Must precede adding the look-at point: here camLocation_ is still relative to it, so the x
    // axis points from that point to the camera.
    Normalize(camLocation_, xAxis);
    // The vertical plane through the view line keeps the camera upright: the previous up
    // direction loses any sideways lean and keeps its tilt within the plane.
    PlaneEquation plane{};
    const Vector3D origin{0, 0, 0};
    const Vector3D up{0, 0, 1};
    PlaneFromPoints(origin, camLocation_, up, plane);
    Vector3D projected{};
    ProjectPointOnPlane(zAxis, plane, projected);
    Normalize(projected, zAxis);
    QOR_camera_set_axis_system(lngSceneCamera, xAxis.data(), yAxis.data(), zAxis.data());
    for (size_t k = 0; k < 3; ++k)
        camLocation_[k] += lookAtPt_[k];
    QOR_camera_set_location1(lngSceneCamera, camLocation_.data());
    // The offsets run along the camera's axes before the roll tilts them, and do not build up
    // because the location was just set afresh.
    ApplyLookAtOffset();
    QOR_camera_rotate_x_radians(lngSceneCamera, RollAngle, kOwnAxes);
}

void CameraSurfSim::ReSetCamDistFrmEye() {
    const double zoom = QOR_camera_get_zoom(lngSceneCamera);
    QOR_camera_set_distance_from_eye(lngSceneCamera, dblViewingDistance * 0.5 / zoom);
}

void CameraSurfSim::MouseDown(int16_t&, int16_t&, float&, float&) {
    const QPoint p = cursor_.Pos();
    lastMouseX_ = p.x();
    lastMouseY_ = p.y();
}

void CameraSurfSim::MouseMove(int16_t& Button, int16_t&, float& X, float& Y) {
    const QSize screen = cursor_.ScreenSize();
    const int32_t w = screen.width();
    const int32_t h = screen.height();
    const QPoint p = cursor_.Pos();
    X = static_cast<float>(p.x());
    Y = static_cast<float>(p.y());
    // A jump near an edge moves nothing: the next step measures from where the cursor landed.
    QPoint wrapped = p;
    bool wraps = true;
    // One axis wraps per step, vertical first. On a screen 1080 high, y of 1070 or more lands on
    // 11 and y of 10 or less on 1069, both just outside the bands, so the cursor does not bounce
    // back.
    if (p.y() >= h - kEdgeBand)
        wrapped.setY(kEdgeBand + 1);
    else if (p.y() <= kEdgeBand)
        wrapped.setY(h - kEdgeBand - 1);
    else if (p.x() >= w - kEdgeBand)
        wrapped.setX(kEdgeBand + 1);
    else if (p.x() <= kEdgeBand)
        wrapped.setX(w - kEdgeBand - 1);
    else
        wraps = false;
    if (wraps) {
        cursor_.SetPos(wrapped);
        lastMouseX_ = wrapped.x();
        lastMouseY_ = wrapped.y();
        return;
    }
    const double zoom = QOR_camera_get_zoom(lngSceneCamera);
    const double dx = p.x() - lastMouseX_;
    const double dy = p.y() - lastMouseY_;
    if (Button == 1) {
        azimuth_ -= dx * 0.01;
        elevation_ += dy * 0.01;
    } else if (Button == 2) {
        // A narrower zoom moves faster: at zoom 50 with both factors 1, 5 pixels down add 10 to
        // the radius.
        dblViewingDistance += dy * 1000 / (zoom * 10) * CamSensitivity * DragScale;
        if (dblViewingDistance < MinViewingDistance)
            dblViewingDistance = MinViewingDistance;
    }
    WrapAngle(azimuth_);
    WrapAngle(elevation_);
    // Brings negative angles to the equal positive one, so -0.1 becomes about 6.18; elevation is
    // not stopped at the poles.
    if (azimuth_ < 0)
        azimuth_ += TwoPi;
    if (elevation_ < 0)
        elevation_ += TwoPi;
    if (RollAngle > kRollLimit)
        RollAngle = kRollLimit;
    if (RollAngle < -kRollLimit)
        RollAngle = -kRollLimit;
    lastMouseX_ = p.x();
    lastMouseY_ = p.y();
}

void CameraSurfSim::PointAtGrp(const int32_t& Group) {
    QOR_group_get_rotate_reference_point(Group, lookAtPt_.data());
}

void CameraSurfSim::PointAtGrpLoc(const int32_t& Group) {
    QOR_group_get_location(Group, &lookAtPt_[0], &lookAtPt_[1], &lookAtPt_[2]);
}

void CameraSurfSim::PointAtLoc(const Vector3D& Location) {
    lookAtPt_ = Location;
}

void CameraSurfSim::SetLookAtOffset(const double& Vertical, const double& Horizontal) {
    lookAtOffsetVert_ = Vertical;
    lookAtOffsetHorz_ = Horizontal;
}

void CameraSurfSim::ApplyLookAtOffset() {
    QOR_camera_move(lngSceneCamera, kOwnAxes, 0, lookAtOffsetHorz_, 0);
    QOR_camera_move(lngSceneCamera, kOwnAxes, 0, 0, lookAtOffsetVert_);
}
