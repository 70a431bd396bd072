// The light functions that only plug-ins call: aiming, removing, the handle test, deleting every
// light and the name.
#include "api/ApiHandles.h"
#include "api/NameBuffer.h"
#include "kestrom/kestrom.h"
#include "world/World.h"

#include <cmath>

using namespace kestrom;

namespace {

using handles::Lit;

} // namespace

extern "C" {

int32_t QOR_light_point_at(int32_t light, const double* point) {
    Light* l = Lit(light);
    if (!l || !point || !Finite3(point))
        return 0;
    const Vec3 towards = Load3(point) - l->location;
    // A point at the light's own location gives no direction, so the old one is kept.
    if (Length(towards) == 0)
        return 0;
    l->direction = Normalized(towards);
    return 1;
}

int32_t QOR_light_remove_light(int32_t light) {
    Light* l = Lit(light);
    if (!l)
        return 0;
    // Removing only marks the light and drops its activation; the handle is not taken out of the
    // table, unlike in QOR_light_delete_all.
    l->removed = true;
    l->activated.reset();
    l->activateBeforeRender = false;
    return 1;
}

int32_t QOR_light_is_light(int32_t light, const char* /*asking*/) {
    return Lit(light) ? 1 : 0;
}

int32_t QOR_light_delete_all(void) {
    World& w = World::Get();
    int32_t deleted = 0;
    for (Light& l : w.lights)
        if (l.alive) {
            // The handle must be given up before the reset below, which wipes the light's record
            // of it. The slot stays in the array, so the indices of other lights do not shift.
            w.Handles().Remove(l.handle);
            l = Light{};
            ++deleted;
        }
    return deleted;
}

int32_t QOR_light_get_name(int32_t light, char* buffer, int32_t size) {
    const Light* l = Lit(light);
    return CopyNameOrClear(l ? &l->name : nullptr, buffer, size);
}

} // extern "C"
