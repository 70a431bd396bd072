/*
 * Keeps every light in the table and the marker group that shows it in step in the engine. Add
 * builds a marker, enters the pair in the table, then copies the light's location and direction to
 * the marker and scales it. The calls that move or turn a light look it up in that table and
 * change both objects. Location and direction are read from the engine's light, except in Rotate,
 * where the turned marker supplies the direction. SwitchModel swaps the group inside its entry, so
 * entry numbers stay as they were.
 */
#include "scene/LightGrp.h"

#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/MarkerModels.h"


void LightGrp::Add(int32_t light, int32_t kind) {
    // A kind without a model would leave an entry whose marker is group 0, and every later
    // operation on it would act on the engine's group 0.
    if (kind != 0 && kind != 1)
        throw AppError(errInvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    const int32_t group = kind == 0 ? BuildOmniLightGrp() : BuildDirectionalLightGrp();
    // The entry has to exist before ScaleGrp runs, because that call finds the marker by looking
    // the light up. The scale is worked out afresh from the present world size and goes to this
    // light's marker alone.
    Table.Append(light, group);
    SyncLightGrpToLight(light, group);
    MarkerScale = MarkerTable::ScaleForWorld();
    ScaleGrp(light, MarkerScale);
}

bool LightGrp::Remove(int32_t light) {
    return Table.Remove(light);
}

void LightGrp::RemoveAll() {
    Table.RemoveAll();
}

bool LightGrp::HideUnhide(int32_t light, int32_t flag) {
    return Table.HideUnhide(light, flag);
}

int32_t LightGrp::GetLightHandle(int32_t group) const {
    return Table.EntityOf(group);
}

int32_t LightGrp::GetLightGrp(int32_t light) const {
    return Table.GroupOf(light);
}

int32_t LightGrp::GetLight_UsingIndex(int32_t index) const {
    return Table.Entry(index).Entity;
}

int32_t LightGrp::GetLightGrp_UsingIndex(int32_t index) const {
    return Table.Entry(index).Grp;
}

void LightGrp::SetLocation(int32_t light, const Vector3D& location) {
    const MarkerTable::Pair* entry = Table.Find(light);
    if (!entry)
        return;
    QOR_light_set_location(entry->Entity, location.data());
    QOR_light_activate(entry->Entity, 0);
    QOR_group_set_location(entry->Grp, location.data());
}

void LightGrp::SetDirection(int32_t light, const Vector3D& direction) {
    const MarkerTable::Pair* entry = Table.Find(light);
    if (!entry)
        return;
    QOR_light_set_direction(entry->Entity, direction.data());
    QOR_light_activate(entry->Entity, 0);
    // The marker's x axis is laid along the direction: it is the axis Rotate reads back and the
    // one the directional model's prism runs along.
    Vector3D x{};
    CopyVector(x, direction);
    Vector3D z{};
    SetVector(z, 0, 0, 1);
    const Vector3D y{};
    QOR_group_rotate_to_match_axis_system(entry->Grp, x.data(), y.data(), z.data());
}

void LightGrp::Move(int32_t light, const Vector3D& offset) {
    const MarkerTable::Pair* entry = Table.Find(light);
    if (!entry)
        return;
    Vector3D location{};
    QOR_light_get_location(light, location.data());
    AddToVector(location, offset);
    QOR_light_set_location(entry->Entity, location.data());
    QOR_light_activate(entry->Entity, 0);
    // The marker is shifted, not placed: with the light at x = 10 and an offset of 5, the light is
    // set to 15 and the marker moves on by 5.
    QOR_group_move(entry->Grp, offset.data(), 0);
}

void LightGrp::Rotate(int32_t light, double angle, int32_t axis, bool usePivot, double pivotX, double pivotY,
                      double pivotZ) {
    Vector3D pivot{};
    // Without a pivot the light's own location serves, so the turn about it further down leaves
    // the location as it was and only the direction changes.
    if (usePivot)
        SetVector(pivot, pivotX, pivotY, pivotZ);
    else
        QOR_light_get_location(light, pivot.data());
    const MarkerTable::Pair* entry = Table.Find(light);
    if (!entry)
        return;
    const int32_t group = entry->Grp;
    // The engine does not turn lights: the marker is turned and lends the light its x axis.
    QOR_group_rotate(group, angle, 0, axis);
    Vector3D x{}, scratch{};
    // Has to follow the turn, since it reads the marker's new axes. Only x is wanted, so y and z
    // share one throw-away vector.
    QOR_group_calculate_axis_system(group, x.data(), scratch.data(), scratch.data());
    QOR_light_set_direction(light, x.data());
    Vector3D location{};
    QOR_light_get_location(light, location.data());
    RotateAboutPivotAxis(location, angle, axis, pivot);
    // The activation in SetLocation also covers the direction set above, which has none of its
    // own.
    SetLocation(light, location);
}

void LightGrp::ScaleGrp(int32_t light, double factor) {
    Table.ScaleGrp(light, factor);
}

void LightGrp::SwitchToDirectional(int32_t light) {
    SwitchModel(light, &BuildDirectionalLightGrp);
}

void LightGrp::SwitchToOmni(int32_t light) {
    SwitchModel(light, &BuildOmniLightGrp);
}

int32_t LightGrp::TotalLightGrps() const {
    return Table.Count();
}

void LightGrp::SwitchModel(int32_t light, int32_t (*build)()) {
    MarkerTable::Pair* entry = Table.Find(light);
    if (!entry)
        return;
    // Read while the old group still exists and applied to the new group as the last step.
    const bool wasEnabled = QOR_group_is_disable(entry->Grp) == 0;
    QOR_group_delete_members(entry->Grp);
    // Replacing the handle in place lets SetDirection and SetLocation below find the new group.
    entry->Grp = build();
    Vector3D direction{}, location{};
    QOR_light_get_direction(light, direction.data());
    QOR_light_get_location(light, location.data());
    // Through this table, which holds the entry just rebuilt.
    SetDirection(light, direction);
    SetLocation(light, location);
    QOR_group_disable(entry->Grp, wasEnabled ? 0 : 1);
}

void LightGrp::SyncLightGrpToLight(int32_t light, int32_t group) const {
    Vector3D direction{};
    QOR_light_get_direction(light, direction.data());
    const Vector3D none{};
    QOR_group_rotate_to_match_axis_system(group, direction.data(), none.data(), none.data());
    Vector3D location{};
    QOR_light_get_location(light, location.data());
    QOR_group_set_location(group, location.data());
}
