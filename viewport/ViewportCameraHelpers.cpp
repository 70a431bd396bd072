/*
 * Lets a viewport show what a scene camera sees, by turning that camera's place and direction into
 * an orbit of the viewport's own camera. The link between the two is the tool-tip of the
 * viewport's caption, which holds the camera's name. The two refresh functions split the four
 * viewports by that name: those that match copy the selected camera again, the others are only
 * repainted.
 */
#include "viewport/ViewportCameraHelpers.h"

#include "engine/Qor.h"
#include "math/Maths.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/SelectionState.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <QLabel>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;

// The scene camera a viewport looks through is named in its caption's tool-tip.
QString ViewedCameraName(int index) {
    const ViewportArea* area = CurrentViewportArea();
    return area ? area->lblPicView(index)->toolTip() : QString();
}

} // namespace

void CopyCameraToViewport(int32_t sceneCamera, int16_t index) {
    camera& vc = *ViewportCameras.at(static_cast<size_t>(index));
    const int32_t e = vc.lngSceneCamera;
    Vector3D l{}, d{};
    QOR_camera_get_location1(sceneCamera, l.data());
    QOR_camera_get_direction1(sceneCamera, d.data());
    Vector3D a{};
    // With WorldSize 200, a camera at (0, 0, 50) looking along (0, 1, 0) gives the aim (0, 100,
    // 50).
    for (int k = 0; k < 3; ++k)
        a[k] = l[k] + Doc().WorldSize * d[k] * 0.5;
    vc.PointAtLoc(a);
    Vector3D v{};
    VectorFromTo(a, l, v);
    const double azimuth = Atn2(v[0], v[1]) - kPi;
    const double elevation = kPi - Atn2(std::sqrt(v[0] * v[0] + v[1] * v[1]), v[2]);
    // Halves round to the even number in the default rounding mode: 44.5 becomes 44 and 45.5
    // becomes 46.
    QOR_camera_set_zoom(e, std::nearbyint(QOR_camera_get_zoom(sceneCamera)));
    QOR_camera_set_distance_from_eye(e, QOR_camera_get_distance_from_eye(sceneCamera));
    // The radius repeats the offset used for the aim above, which brings the eye back to the scene
    // camera's place. The two factors must change together.
    vc.Initialize(Doc().WorldSize * 0.5, azimuth, elevation);
    vc.SetLookAtOffset(0.0, 0.0);
    Vector3D x{}, y{}, z{};
    QOR_camera_get_axis_system(sceneCamera, x.data(), y.data(), z.data());
    const PlaneEquation ground{0, 0, 1, 0};
    vc.RollAngle = AngleToPlane(y, ground) * kPi / 180;
    vc.Update();
    UpdateCamerasSingle(index);
}

void ForgetViewedCamera(int32_t index) {
    // Only the tool-tip goes; the caption's text stays.
    if (ViewportArea* area = CurrentViewportArea())
        area->lblPicView(index)->setToolTip(QString());
}

void RefreshViewsOfSelCamera() {
    const QString name = GetEntityName(Sel().SelectedEntity());
    // The test for an empty name matters: a viewport that follows no camera has an empty tool-tip,
    // and an unnamed selection would match it.
    for (int16_t v = 0; v < 4; ++v)
        if (!name.isEmpty() && ViewedCameraName(v) == name)
            CopyCameraToViewport(Sel().SelectedEntity(), v);
}

void RefreshViewsNotOfSelCamera() {
    const QString name = GetEntityName(Sel().SelectedEntity());
    // The exact opposite of the test in RefreshViewsOfSelCamera, so with an unnamed selection all
    // four viewports are repainted.
    for (int16_t v = 0; v < 4; ++v)
        if (name.isEmpty() || ViewedCameraName(v) != name)
            UpdateCamerasSingle(v);
}
