#include "scene/LightGrp.h"

#include "app/AppError.h"
#include "engine/Qor.h"
#include "mainwindow/WorldSize.h"
#include "math/MathChecks.h"
#include "scene/MarkerModels.h"

std::unique_ptr<LightGrp> LightMarkers;

namespace {

// As for camera markers: a world measured as 0 must not give a marker of size 0, which the
// engine refuses to scale to and the viewports could not measure.
double MarkerScaleForWorld() {
    const double scale = WorldSize * 0.1 / 320.4;
    return scale == 0 ? 1e-07 : scale;
}

} // namespace

void LightGrp::Add(int32_t light, int32_t kind) {
    ++NumOfPairs;
    Pairs.resize(static_cast<std::size_t>(NumOfPairs) + 1);
    LightGrpPair& entry = Pairs[static_cast<std::size_t>(NumOfPairs)];
    entry.Light = light;
    if (kind == 0)
        entry.Grp = BuildOmniLightGrp();
    else if (kind == 1)
        entry.Grp = BuildDirectionalLightGrp();
    SyncLightGrpToLight(light, entry.Grp);
    MarkerScale = MarkerScaleForWorld();
    ScaleGrp(light, MarkerScale);
}

bool LightGrp::Remove(int32_t light) {
    const int32_t i = GetLightIndex(light);
    if (i < 0)
        return false;
    QOR_group_delete_members(Pairs[static_cast<std::size_t>(i)].Grp);
    Pairs.erase(Pairs.begin() + i);
    --NumOfPairs;
    return true;
}

void LightGrp::RemoveAll() {
    for (int32_t i = 1; i <= NumOfPairs; ++i)
        QOR_group_delete_members(Pairs[static_cast<std::size_t>(i)].Grp);
    NumOfPairs = 0;
    if (!Pairs.empty())
        Pairs.resize(1);
}

bool LightGrp::HideUnhide(int32_t light, int32_t flag) {
    const int32_t i = GetLightIndex(light);
    if (i < 0)
        return false;
    QOR_group_disable(Pairs[static_cast<std::size_t>(i)].Grp, flag);
    return true;
}

int32_t LightGrp::GetLightHandle(int32_t group) const {
    for (int32_t i = 1; i <= NumOfPairs; ++i)
        if (Pairs[static_cast<std::size_t>(i)].Grp == group)
            return Pairs[static_cast<std::size_t>(i)].Light;
    return 0;
}

int32_t LightGrp::GetLightGrp(int32_t light) const {
    const int32_t i = GetLightIndex(light);
    return i < 0 ? 0 : Pairs[static_cast<std::size_t>(i)].Grp;
}

int32_t LightGrp::GetLight_UsingIndex(int32_t index) const {
    return Entry(index).Light;
}

int32_t LightGrp::GetLightGrp_UsingIndex(int32_t index) const {
    return Entry(index).Grp;
}

void LightGrp::SetLocation(int32_t light, const Vector3D& location) {
    const int32_t i = GetLightIndex(light);
    if (i < 0)
        return;
    const LightGrpPair& entry = Pairs[static_cast<std::size_t>(i)];
    QOR_light_set_location(entry.Light, location.data());
    QOR_group_set_location(entry.Grp, location.data());
}

void LightGrp::SetDirection(int32_t light, const Vector3D& direction) {
    const int32_t i = GetLightIndex(light);
    if (i < 0)
        return;
    const LightGrpPair& entry = Pairs[static_cast<std::size_t>(i)];
    QOR_light_set_direction(entry.Light, direction.data());
    Vector3D x{};
    CopyVector(x, direction);
    Vector3D z{};
    SetVector(z, 0, 0, 1);
    const Vector3D y{};
    QOR_group_rotate_to_match_axis_system(entry.Grp, x.data(), y.data(), z.data());
}

void LightGrp::Move(int32_t light, const Vector3D& offset) {
    const int32_t i = GetLightIndex(light);
    if (i < 0)
        return;
    const LightGrpPair& entry = Pairs[static_cast<std::size_t>(i)];
    Vector3D location{};
    QOR_light_get_location(light, location.data());
    AddToVector(location, offset);
    QOR_light_set_location(entry.Light, location.data());
    QOR_group_move(entry.Grp, offset.data(), 0);
}

void LightGrp::Rotate(int32_t light, double angle, int32_t axis, bool usePivot, double pivotX, double pivotY,
                      double pivotZ) {
    Vector3D pivot{};
    if (usePivot)
        SetVector(pivot, pivotX, pivotY, pivotZ);
    else
        QOR_light_get_location(light, pivot.data());
    const int32_t i = GetLightIndex(light);
    if (i < 0)
        return;
    const int32_t group = Pairs[static_cast<std::size_t>(i)].Grp;
    // The engine does not turn lights: the marker is turned and lends the light its x axis.
    QOR_group_rotate(group, angle, 0, axis);
    Vector3D x{}, scratch{};
    QOR_group_calculate_axis_system(group, x.data(), scratch.data(), scratch.data());
    QOR_light_set_direction(light, x.data());
    Vector3D location{};
    QOR_light_get_location(light, location.data());
    RotateAboutPivotAxis(location, angle, axis, pivot);
    SetLocation(light, location);
}

void LightGrp::ScaleGrp(int32_t light, double factor) {
    const int32_t i = GetLightIndex(light);
    if (i < 0)
        return;
    QOR_group_scale(Pairs[static_cast<std::size_t>(i)].Grp, 0, factor, factor, factor);
}

void LightGrp::SwitchToDirectional(int32_t light) {
    SwitchModel(light, &BuildDirectionalLightGrp);
}

void LightGrp::SwitchToOmni(int32_t light) {
    SwitchModel(light, &BuildOmniLightGrp);
}

int32_t LightGrp::TotalLightGrps() const {
    return NumOfPairs;
}

void LightGrp::SwitchModel(int32_t light, int32_t (*build)()) {
    const int32_t i = GetLightIndex(light);
    if (i < 0)
        return;
    LightGrpPair& entry = Pairs[static_cast<std::size_t>(i)];
    const bool wasEnabled = QOR_group_is_disable(entry.Grp) == 0;
    QOR_group_delete_members(entry.Grp);
    entry.Grp = build();
    Vector3D direction{}, location{};
    QOR_light_get_direction(light, direction.data());
    QOR_light_get_location(light, location.data());
    // Through this table, which holds the entry just rebuilt.
    SetDirection(light, direction);
    SetLocation(light, location);
    QOR_group_disable(entry.Grp, wasEnabled ? 0 : 1);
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

int32_t LightGrp::GetLightIndex(int32_t light) const {
    const int32_t n = NumOfPairs;
    for (int32_t i = 1; i <= n; ++i)
        if (Pairs[static_cast<std::size_t>(i)].Light == light)
            return i;
    return -1;
}

const LightGrp::LightGrpPair& LightGrp::Entry(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Pairs.size())
        RaiseRunTimeError(errSubscriptOutOfRange);
    return Pairs[static_cast<std::size_t>(index)];
}
