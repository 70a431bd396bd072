#pragma once

#include "math/Maths.h"
#include "scene/MarkerTable.h"

#include <cstdint>
#include <memory>

// The table of light markers: each light is shown by an omnidirectional or a directional model
// group that the table keeps on the light's location and along its direction. A light's
// direction follows its turned marker. Entries are numbered from 1 in the order of their Add;
// look-ups take the first match. The table creates and deletes marker groups, never lights.
// Releasing it deletes nothing.
class LightGrp {
public:
    // kind 0 omnidirectional model, 1 directional model; any other kind raises error 5 and adds
    // nothing.
    void Add(int32_t light, int32_t kind);
    bool Remove(int32_t light);
    void RemoveAll();
    // Disables (flag 1) or enables (flag 0) the light's marker; false when it has none.
    bool HideUnhide(int32_t light, int32_t flag);

    // The light that a marker group stands for, 0 when the group is no marker.
    int32_t GetLightHandle(int32_t group) const;
    int32_t GetLightGrp(int32_t light) const;
    // Fields of entry index (1 to TotalLightGrps); an index outside the table raises error 9.
    int32_t GetLight_UsingIndex(int32_t index) const;
    int32_t GetLightGrp_UsingIndex(int32_t index) const;

    // These act on the light and its marker together, and re-activate the light so that it
    // shines from its new place at once; a light without an entry is left alone.
    void SetLocation(int32_t light, const Vector3D& location);
    void SetDirection(int32_t light, const Vector3D& direction);
    void Move(int32_t light, const Vector3D& offset);
    // Turns the marker by angle degrees about axis (0 x, 1 y, 2 z) through the pivot, or in
    // place when usePivot is false; the light takes the marker's new x axis as its direction.
    void Rotate(int32_t light, double angle, int32_t axis, bool usePivot, double pivotX, double pivotY,
                double pivotZ);
    void ScaleGrp(int32_t light, double factor);

    // Rebuild the light's marker as the directional or the omnidirectional model, even when it
    // already is one, keeping it hidden or shown. The new marker keeps the model's size until
    // the next viewport paint sizes it.
    void SwitchToDirectional(int32_t light);
    void SwitchToOmni(int32_t light);

    int32_t TotalLightGrps() const;

private:
    void SyncLightGrpToLight(int32_t light, int32_t group) const;
    void SwitchModel(int32_t light, int32_t (*build)());

    MarkerTable Table;
    double MarkerScale = 0;
};
