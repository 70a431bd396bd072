#pragma once

#include "math/Maths.h"
#include "scene/MarkerTable.h"

#include <cstdint>
#include <memory>

// The table of camera markers: each scene camera is shown by a model group that the table
// keeps on the camera's location and in its axis system, and moves, turns and hides with it.
// Entries are numbered from 1 in the order of their Add; look-ups take the first match. The
// table creates and deletes marker groups, never cameras. Releasing it deletes nothing.
class CameraGrp {
public:
    // Appends an entry with a new marker placed on the camera and sized to the world.
    void Add(int32_t camera);
    // Deletes the camera's first marker and its entry; later entries move down one place.
    bool Remove(int32_t camera);
    // Deletes every marker and empties the table.
    void RemoveAll();
    // Disables (flag 1) or enables (flag 0) the camera's marker; false when it has none.
    bool HideUnhide(int32_t camera, int32_t flag);

    // The camera that a marker group stands for, 0 when the group is no marker.
    int32_t GetCamHandle(int32_t group) const;
    // The camera's marker group, 0 when it has none.
    int32_t GetCamGrp(int32_t camera) const;
    // Fields of entry index (1 to TotalCamGrps; 0 gives zeros once anything was added);
    // another index raises error 9.
    int32_t GetCamGrp_UsingIndex(int32_t index) const;
    int32_t GetCam_UsingIndex(int32_t index) const;

    // These act on the camera and its marker together; a camera without an entry is left alone.
    void SetLocation(int32_t camera, const Vector3D& location);
    void SetDirection(int32_t camera, const Vector3D& direction);
    void Move(int32_t camera, const Vector3D& offset);
    // Turns by angle degrees about axis (0 x, 1 y, 2 z) through the pivot, or in place when
    // usePivot is false.
    void Rotate(int32_t camera, double angle, int32_t axis, bool usePivot, double pivotX, double pivotY,
                double pivotZ);
    // Scales the marker by factor on all axes, relative to its current size.
    void ScaleGrp(int32_t camera, double factor);

    int32_t TotalCamGrps() const;

private:
    void AlignModelToCamera(int32_t camera, int32_t group) const;

    MarkerTable Table;
    double MarkerScale = 0;
};
