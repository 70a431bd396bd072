/*
 * Keeps each camera and the model group that marks it in step. The table pairs the two handles;
 * operations that change the camera look up its pair first, then apply the same change to both
 * engine objects. Rotate builds on SetLocation for the final placing, and Add uses the same
 * alignment idea as SetDirection, copying the camera's axes to the marker.
 */
#include "scene/CameraGrp.h"

#include "engine/Qor.h"
#include "scene/MarkerModels.h"


void CameraGrp::Add(int32_t camera) {
    const int32_t group = CreateCameraModel();
    // The pair has to be in the table before ScaleGrp below, which reaches the marker through the
    // camera's entry.
    Table.Append(camera, group);
    AlignModelToCamera(camera, group);
    MarkerScale = MarkerTable::ScaleForWorld();
    ScaleGrp(camera, MarkerScale);
}

bool CameraGrp::Remove(int32_t camera) {
    return Table.Remove(camera);
}

void CameraGrp::RemoveAll() {
    Table.RemoveAll();
}

bool CameraGrp::HideUnhide(int32_t camera, int32_t flag) {
    return Table.HideUnhide(camera, flag);
}

int32_t CameraGrp::GetCamHandle(int32_t group) const {
    return Table.EntityOf(group);
}

int32_t CameraGrp::GetCamGrp(int32_t camera) const {
    return Table.GroupOf(camera);
}

int32_t CameraGrp::GetCamGrp_UsingIndex(int32_t index) const {
    return Table.Entry(index).Grp;
}

int32_t CameraGrp::GetCam_UsingIndex(int32_t index) const {
    return Table.Entry(index).Entity;
}

void CameraGrp::SetLocation(int32_t camera, const Vector3D& location) {
    const MarkerTable::Pair* entry = Table.Find(camera);
    if (!entry)
        return;
    QOR_camera_set_location1(entry->Entity, location.data());
    QOR_group_set_location(entry->Grp, location.data());
}

void CameraGrp::SetDirection(int32_t camera, const Vector3D& direction) {
    const MarkerTable::Pair* entry = Table.Find(camera);
    if (!entry)
        return;
    QOR_camera_set_direction1(entry->Entity, direction.data());
    // The marker follows the axes the camera ended with, not the vector asked for.
    Vector3D x{}, y{}, z{};
    QOR_camera_get_axis_system(entry->Entity, x.data(), y.data(), z.data());
    QOR_group_rotate_to_match_axis_system(entry->Grp, x.data(), y.data(), z.data());
}

void CameraGrp::Move(int32_t camera, const Vector3D& offset) {
    const MarkerTable::Pair* entry = Table.Find(camera);
    if (!entry)
        return;
    // Both get the same relative offset, so any distance already between camera and marker
    // remains; SetLocation is the call that brings them together.
    QOR_camera_move(entry->Entity, 0, offset[0], offset[1], offset[2]);
    QOR_group_move(entry->Grp, offset.data(), 0);
}

void CameraGrp::Rotate(int32_t camera, double angle, int32_t axis, bool usePivot, double pivotX,
                       double pivotY, double pivotZ) {
    Vector3D pivot{};
    if (usePivot)
        SetVector(pivot, pivotX, pivotY, pivotZ);
    else
        QOR_camera_get_location1(camera, pivot.data());
    const MarkerTable::Pair* found = Table.Find(camera);
    if (!found)
        return;
    const MarkerTable::Pair entry = *found;
    switch (axis) {
    case 0:
        QOR_camera_rotate_x(entry.Entity, angle, 0);
        break;
    case 1:
        QOR_camera_rotate_y(entry.Entity, angle, 0);
        break;
    case 2:
        QOR_camera_rotate_z(entry.Entity, angle, 0);
        break;
    default:
        break;
    }
    // The marker takes the same angle and axis as the camera, rather than having its axes copied
    // as SetDirection does.
    QOR_group_rotate(entry.Grp, angle, 0, axis);
    Vector3D location{};
    QOR_camera_get_location1(camera, location.data());
    // The turns above deal with orientation; this carries the location around the pivot.
    // SetLocation then writes one result to both objects, so the marker cannot end up apart from
    // its camera.
    RotateAboutPivotAxis(location, angle, axis, pivot);
    SetLocation(camera, location);
}

void CameraGrp::ScaleGrp(int32_t camera, double factor) {
    Table.ScaleGrp(camera, factor);
}

int32_t CameraGrp::TotalCamGrps() const {
    return Table.Count();
}

void CameraGrp::AlignModelToCamera(int32_t camera, int32_t group) const {
    // The model's lens looks along its x axis, as the camera looks along its first axis.
    Vector3D x{}, y{}, z{};
    QOR_camera_get_axis_system(camera, x.data(), y.data(), z.data());
    // Axes and location are set outright, not added to what the model has, so the pose it was
    // created with does not matter.
    QOR_group_rotate_to_match_axis_system(group, x.data(), y.data(), z.data());
    Vector3D location{};
    QOR_camera_get_location1(camera, location.data());
    QOR_group_set_location(group, location.data());
}
