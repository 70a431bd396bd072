#pragma once

#include <cstdint>

// Stand-ins for whether a group, camera or light is hidden by the user.
bool IsGrpHidden(int32_t group);
bool IsCamHidden(int32_t cam);
bool IsLightHidden(int32_t light);

// Stand-in for marking a group's tree node hidden again, without calling the engine.
void GroupHide(int32_t group);
