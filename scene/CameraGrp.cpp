#include "scene/CameraGrp.h"

#include "app/AppError.h"
#include "engine/Qor.h"
#include "mainwindow/WorldSize.h"
#include "math/MathChecks.h"
#include "scene/MarkerModels.h"

std::unique_ptr<CameraGrp> CameraMarkers;

namespace {

// A marker's size in world units per model unit; a world measured as 0 still gets a marker of
// some size, which the viewports can measure and resize.
double MarkerScaleForWorld() {
    const double scale = WorldSize * 0.1 / 320.4;
    return scale == 0 ? 1e-07 : scale;
}

} // namespace

void CameraGrp::Add(int32_t camera) {
    ++NumOfPairs;
    Pairs.resize(static_cast<std::size_t>(NumOfPairs) + 1);
    CamGrpPair& entry = Pairs[static_cast<std::size_t>(NumOfPairs)];
    entry.Cam = camera;
    entry.Grp = CreateCameraModel();
    AlignModelToCamera(camera, entry.Grp);
    MarkerScale = MarkerScaleForWorld();
    ScaleGrp(camera, MarkerScale);
}

bool CameraGrp::Remove(int32_t camera) {
    const int32_t i = GetCamIndex(camera);
    if (i < 0)
        return false;
    QOR_group_delete_members(Pairs[static_cast<std::size_t>(i)].Grp);
    Pairs.erase(Pairs.begin() + i);
    --NumOfPairs;
    return true;
}

void CameraGrp::RemoveAll() {
    for (int32_t i = 1; i <= NumOfPairs; ++i)
        QOR_group_delete_members(Pairs[static_cast<std::size_t>(i)].Grp);
    NumOfPairs = 0;
    if (!Pairs.empty())
        Pairs.resize(1);
}

bool CameraGrp::HideUnhide(int32_t camera, int32_t flag) {
    const int32_t i = GetCamIndex(camera);
    if (i < 0)
        return false;
    QOR_group_disable(Pairs[static_cast<std::size_t>(i)].Grp, flag);
    return true;
}

int32_t CameraGrp::GetCamHandle(int32_t group) const {
    for (int32_t i = 1; i <= NumOfPairs; ++i)
        if (Pairs[static_cast<std::size_t>(i)].Grp == group)
            return Pairs[static_cast<std::size_t>(i)].Cam;
    return 0;
}

int32_t CameraGrp::GetCamGrp(int32_t camera) const {
    const int32_t i = GetCamIndex(camera);
    return i < 0 ? 0 : Pairs[static_cast<std::size_t>(i)].Grp;
}

int32_t CameraGrp::GetCamGrp_UsingIndex(int32_t index) const {
    return Entry(index).Grp;
}

int32_t CameraGrp::GetCam_UsingIndex(int32_t index) const {
    return Entry(index).Cam;
}

void CameraGrp::SetLocation(int32_t camera, const Vector3D& location) {
    const int32_t i = GetCamIndex(camera);
    if (i < 0)
        return;
    const CamGrpPair& entry = Pairs[static_cast<std::size_t>(i)];
    QOR_camera_set_location1(entry.Cam, location.data());
    QOR_group_set_location(entry.Grp, location.data());
}

void CameraGrp::SetDirection(int32_t camera, const Vector3D& direction) {
    const int32_t i = GetCamIndex(camera);
    if (i < 0)
        return;
    const CamGrpPair& entry = Pairs[static_cast<std::size_t>(i)];
    QOR_camera_set_direction1(entry.Cam, direction.data());
    // The marker follows the axes the camera ended with, not the vector asked for.
    Vector3D x{}, y{}, z{};
    QOR_camera_get_axis_system(entry.Cam, x.data(), y.data(), z.data());
    QOR_group_rotate_to_match_axis_system(entry.Grp, x.data(), y.data(), z.data());
}

void CameraGrp::Move(int32_t camera, const Vector3D& offset) {
    const int32_t i = GetCamIndex(camera);
    if (i < 0)
        return;
    const CamGrpPair& entry = Pairs[static_cast<std::size_t>(i)];
    QOR_camera_move(entry.Cam, 0, offset[0], offset[1], offset[2]);
    QOR_group_move(entry.Grp, offset.data(), 0);
}

void CameraGrp::Rotate(int32_t camera, double angle, int32_t axis, bool usePivot, double pivotX,
                       double pivotY, double pivotZ) {
    Vector3D pivot{};
    if (usePivot)
        SetVector(pivot, pivotX, pivotY, pivotZ);
    else
        QOR_camera_get_location1(camera, pivot.data());
    const int32_t i = GetCamIndex(camera);
    if (i < 0)
        return;
    const CamGrpPair entry = Pairs[static_cast<std::size_t>(i)];
    switch (axis) {
    case 0:
        QOR_camera_rotate_x(entry.Cam, angle, 0);
        break;
    case 1:
        QOR_camera_rotate_y(entry.Cam, angle, 0);
        break;
    case 2:
        QOR_camera_rotate_z(entry.Cam, angle, 0);
        break;
    default:
        break;
    }
    QOR_group_rotate(entry.Grp, angle, 0, axis);
    Vector3D location{};
    QOR_camera_get_location1(camera, location.data());
    RotateAboutPivotAxis(location, angle, axis, pivot);
    SetLocation(camera, location);
}

void CameraGrp::ScaleGrp(int32_t camera, double factor) {
    const int32_t i = GetCamIndex(camera);
    if (i < 0)
        return;
    QOR_group_scale(Pairs[static_cast<std::size_t>(i)].Grp, 0, factor, factor, factor);
}

int32_t CameraGrp::TotalCamGrps() const {
    return NumOfPairs;
}

void CameraGrp::AlignModelToCamera(int32_t camera, int32_t group) const {
    // The model's lens looks along its x axis, as the camera looks along its first axis.
    Vector3D x{}, y{}, z{};
    QOR_camera_get_axis_system(camera, x.data(), y.data(), z.data());
    QOR_group_rotate_to_match_axis_system(group, x.data(), y.data(), z.data());
    Vector3D location{};
    QOR_camera_get_location1(camera, location.data());
    QOR_group_set_location(group, location.data());
}

int32_t CameraGrp::GetCamIndex(int32_t camera) const {
    const int32_t n = NumOfPairs;
    for (int32_t i = 1; i <= n; ++i)
        if (Pairs[static_cast<std::size_t>(i)].Cam == camera)
            return i;
    return -1;
}

const CameraGrp::CamGrpPair& CameraGrp::Entry(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Pairs.size())
        RaiseRunTimeError(errSubscriptOutOfRange);
    return Pairs[static_cast<std::size_t>(index)];
}
