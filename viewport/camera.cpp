#include "viewport/camera.h"

#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "viewport/ScreenCursor.h"
#include "viewport/ViewportServices.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

std::array<std::unique_ptr<camera>, 4> ViewportCameras;

namespace {

constexpr double kTwoPi = 6.28318530717958;
constexpr double kMaxRoll = 1.57;
constexpr double kMinRadius = 0.00001;
constexpr double kMinZoom = 1;
constexpr double kMaxZoom = 179;
// Lengths below this count as zero when a direction has to be made from them.
constexpr double kTiny = 1e-12;
constexpr int32_t kOwnAxes = 2;
constexpr int32_t kKeyI = 73;
constexpr int16_t kLeftButton = 1;
constexpr int16_t kMiddleButton = 4;

bool KeyDown(int32_t vk) {
    return GetAsyncKeyState(vk) < 0;
}

double Length(const Vector3D& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

Vector3D Scaled(const Vector3D& v, double f) {
    return {v[0] * f, v[1] * f, v[2] * f};
}

double Dot(const Vector3D& a, const Vector3D& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// v without its part along the unit vector axis.
Vector3D Orthogonal(const Vector3D& v, const Vector3D& axis) {
    const double d = Dot(v, axis);
    return {v[0] - d * axis[0], v[1] - d * axis[1], v[2] - d * axis[2]};
}

} // namespace

camera::camera() = default;
camera::~camera() = default;

void camera::Initialize(double radius, double azimuth, double elevation) {
    dblViewingDistance = radius;
    dblAzimuth = azimuth;
    dblElevation = elevation;
    upFromWorld_ = true;
}

void camera::Update() {
    const double r = dblViewingDistance;
    const double t = r * std::cos(dblElevation);
    const Vector3D offset{t * std::cos(dblAzimuth), t * std::sin(dblAzimuth), r * std::sin(dblElevation)};
    eyePosition_ = offset;

    Vector3D x{}, y{}, z{};
    QOR_camera_get_axis_system(lngSceneCamera, x.data(), y.data(), z.data());
    y = {0, 0, 0};
    // A view that starts anew is oriented as a new engine camera would be: the world's z axis is
    // up. Following the old up axis there would turn a view looking down by half a turn after
    // it had looked through a scene camera or been rolled.
    if (upFromWorld_) {
        z = {0, 0, 1};
        upFromWorld_ = false;
    }

    // The unit vector towards the eye comes from the angles, so a radius of 0 still has one.
    const Vector3D toEye{std::cos(dblElevation) * std::cos(dblAzimuth),
                         std::cos(dblElevation) * std::sin(dblAzimuth), std::sin(dblElevation)};
    x = r < 0 ? Scaled(toEye, -1) : toEye;

    // The new up axis follows the old one within the vertical plane of the view.
    PlaneEquation vertical{};
    PlaneFromPoints(Vector3D{0, 0, 0}, x, Vector3D{0, 0, 1}, vertical);
    Vector3D up{};
    if (Length(Vector3D{vertical[0], vertical[1], vertical[2]}) > kTiny) {
        ProjectPointOnPlane(z, vertical, up);
        if (Length(up) <= kTiny)
            up = Orthogonal(Vector3D{0, 0, 1}, x);
    } else {
        // Looking straight up or down there is no vertical plane: keep the old up axis as far
        // as it is square to the view, else take the side the azimuth faces away from.
        up = Orthogonal(z, x);
        if (Length(up) <= kTiny)
            up = {-std::cos(dblAzimuth), -std::sin(dblAzimuth), 0};
    }
    Normalize(up, z);
    QOR_camera_set_axis_system(lngSceneCamera, x.data(), y.data(), z.data());

    for (int k = 0; k < 3; ++k)
        eyePosition_[k] = offset[k] + lookAtPoint_[k];
    QOR_camera_set_location1(lngSceneCamera, eyePosition_.data());
    ApplyLookAtOffset();
    QOR_camera_rotate_x_radians(lngSceneCamera, RollAngle, kOwnAxes);
}

void camera::ReSetCamDistFrmEye() {
    const double zoom = QOR_camera_get_zoom(lngSceneCamera);
    // A camera the engine does not know has no zoom to divide by.
    if (zoom > 0)
        QOR_camera_set_distance_from_eye(lngSceneCamera, dblViewingDistance * 0.5 / zoom);
}

void camera::MouseDown(int16_t, int16_t, float, float) {
    const QPoint p = ScreenCursor::Pos();
    dblLastCursorX = p.x();
    dblLastCursorY = p.y();
    StopAutoRevolve();
}

void camera::MouseMove(int16_t button, int16_t, float& x, float& y) {
    const QPoint cursor = ScreenCursor::Pos();
    x = static_cast<float>(cursor.x());
    y = static_cast<float>(cursor.y());

    // A cursor at the edge of the screen it is on jumps to that screen's opposite edge so a drag
    // can go on for ever; a screen beside the first one starts at its own left and top.
    const QRect screen = ScreenCursor::ScreenGeometry();
    const int left = screen.x();
    const int top = screen.y();
    const int w = screen.width();
    const int h = screen.height();
    const int cx = cursor.x() - left;
    const int cy = cursor.y() - top;
    QPoint wrapped;
    bool wrap = true;
    if (cy >= h - 10)
        wrapped = QPoint(cx, 11);
    else if (cy <= 10)
        wrapped = QPoint(cx, h - 11);
    else if (cx >= w - 10)
        wrapped = QPoint(11, cy);
    else if (cx <= 10)
        wrapped = QPoint(w - 11, cy);
    else
        wrap = false;
    wrapped += QPoint(left, top);
    if (wrap) {
        dblLastCursorX = wrapped.x();
        dblLastCursorY = wrapped.y();
        ScreenCursor::SetPos(wrapped);
        return;
    }

    const double zoom = QOR_camera_get_zoom(lngSceneCamera);
    const double dX = x - dblLastCursorX;
    const double dY = y - dblLastCursorY;
    if (button == kLeftButton) {
        switch (ToolMode) {
        case 4:
            Pan(x, y);
            break;
        case 5:
            RevolveStep(dX, dY);
            break;
        case 6:
            QOR_camera_set_zoom(lngSceneCamera, std::clamp(zoom + dY * zoom / 400, kMinZoom, kMaxZoom));
            break;
        case 7:
            MoveCameraStep(dY, zoom);
            break;
        case 8:
            RollAngle += dY / 80;
            break;
        default:
            break;
        }
    } else if (KeyDown(kKeyI)) {
        Pan(x, y);
    } else if (button == kMiddleButton) {
        if (KeyDown(vkShift))
            Pan(x, y);
        else if (KeyDown(vkMenu))
            MoveCameraStep(dY, zoom);
        else
            RevolveStep(dX, dY);
    }

    if (dblAzimuth > kTwoPi)
        dblAzimuth -= kTwoPi;
    if (dblAzimuth < -kTwoPi)
        dblAzimuth += kTwoPi;
    if (dblElevation > kTwoPi)
        dblElevation -= kTwoPi;
    if (dblElevation < -kTwoPi)
        dblElevation += kTwoPi;
    if (dblAzimuth < 0)
        dblAzimuth += kTwoPi;
    if (dblElevation < 0)
        dblElevation += kTwoPi;
    RollAngle = std::clamp(RollAngle, -kMaxRoll, kMaxRoll);
    dblLastCursorX = x;
    dblLastCursorY = y;
}

void camera::RevolveStep(double dX, double dY) {
    dblAzimuth -= dX * 0.01;
    dblElevation -= dY * 0.01;
}

void camera::MoveCameraStep(double dY, double zoom) {
    // Without a zoom the step has no scale; the radius stays.
    if (zoom <= 0)
        return;
    dblViewingDistance += dY * NavigationSpeed * Doc().WorldSize / (zoom * 10);
    if (dblViewingDistance < kMinRadius)
        dblViewingDistance = kMinRadius;
    ReSetCamDistFrmEye();
}

void camera::Pan(float x, float y) {
    const double w = std::round(ViewportWidthTwips(PicBoxFocused));
    // A collapsed viewport gives no scale from pixels to the world.
    if (w <= 0)
        return;
    const double zoom = QOR_camera_get_zoom(lngSceneCamera);
    const double dX = x - dblLastCursorX;
    const double dY = y - dblLastCursorY;
    if (!KeyDown(vkShift)) {
        Vector3D pivot{};
        QOR_group_get_rotate_reference_point(
            Sel().SelectedEntityType() == 1 ? Sel().SelectedEntity() : Doc().RootGroup, pivot.data());
        Vector3D eye{};
        QOR_camera_get_location1(lngSceneCamera, eye.data());
        const double d = QOR_math_get_distance(eye.data(), pivot.data());
        const double k = d * zoom / (w * 3.8);
        dblLookAtOffsetH -= dX * k;
        dblLookAtOffsetV += dY * k;
        return;
    }
    Vector3D ax{}, ay{}, az{};
    QOR_camera_get_axis_system(lngSceneCamera, ax.data(), ay.data(), az.data());
    const double k = zoom * dblViewingDistance / (4 * w);
    PointAlongDirection(lookAtPoint_, lookAtPoint_, ay, false, -dX * k, 0);
    PointAlongDirection(lookAtPoint_, lookAtPoint_, az, false, dY * k, 0);
    Update();
}

void camera::ApplyLookAtOffset() {
    QOR_camera_move(lngSceneCamera, kOwnAxes, 0, dblLookAtOffsetH, 0);
    QOR_camera_move(lngSceneCamera, kOwnAxes, 0, 0, dblLookAtOffsetV);
}

void camera::PointAtGrp(int32_t grp) {
    QOR_group_get_rotate_reference_point(grp, lookAtPoint_.data());
}

void camera::PointAtGrpLoc(int32_t grp) {
    QOR_group_get_location(grp, &lookAtPoint_[0], &lookAtPoint_[1], &lookAtPoint_[2]);
}

void camera::PointAtLoc(const Vector3D& loc) {
    CopyVector(lookAtPoint_, loc);
}

void camera::SetLookAtOffset(double vertical, double horizontal) {
    dblLookAtOffsetV = vertical;
    dblLookAtOffsetH = horizontal;
}

void camera::ToggleProjection() {
    const double zoom = QOR_camera_get_zoom(lngSceneCamera);
    // No engine camera, no projection to change: the radius must not be scaled by nothing.
    if (zoom <= 0)
        return;
    if (zoom > 1) {
        dblSavedZoom = zoom;
        dblViewingDistance *= zoom;
        QOR_camera_set_zoom(lngSceneCamera, 1);
    } else {
        dblViewingDistance = dblViewingDistance * zoom / dblSavedZoom;
        QOR_camera_set_zoom(lngSceneCamera, dblSavedZoom);
    }
    Update();
    ReSetCamDistFrmEye();
    UpdateCamerasSingle(PicBoxFocused);
}

void camera::AutoRevolve() {
    const QPoint p = ScreenCursor::Pos();
    const double dA = (p.x() - dblLastCursorX) * 0.01;
    const double dE = (p.y() - dblLastCursorY) * 0.01;
    if (dA == 0 && dE == 0)
        return;
    revolveDA_ = dA;
    revolveDE_ = dE;
    autoRevolving_ = true;
    // An Esc pressed before the revolve began must not end it at once.
    GetAsyncKeyState(vkEscape);
    if (!revolveTimer_) {
        revolveTimer_ = std::make_unique<QTimer>();
        revolveTimer_->setInterval(kAutoRevolveIntervalMs);
        QObject::connect(revolveTimer_.get(), &QTimer::timeout, [this] { AutoRevolveTurn(); });
    }
    revolveTimer_->start();
}

void camera::AutoRevolveTurn() {
    try {
        dblAzimuth -= revolveDA_;
        dblElevation -= revolveDE_;
        Update();
        if (autoRevolving_)
            UpdateCamerasSingle(PicBoxFocused);
        if (GetAsyncKeyState(vkEscape) != 0)
            StopAutoRevolve();
    } catch (...) {
        StopAutoRevolve();
        TraceAndReportError(QStringLiteral("camera"), QStringLiteral("AutoRevolve"));
    }
}

void camera::StopAutoRevolve() {
    autoRevolving_ = false;
    if (revolveTimer_)
        revolveTimer_->stop();
}
