// The "engine" family's shadows, layers and stereoscopic modes.
#include "api/NameBuffer.h"
#include "kestrom/kestrom.h"
#include "render/Effects.h"
#include "render/Shadows.h"
#include "render/Stereo.h"
#include "render/TextureSource.h"
#include "world/World.h"

#include <cmath>

using namespace kestrom;

namespace {

int32_t AddShadow(int32_t group, int32_t light, const double* plane, int32_t darkness, bool dynamic) {
    World& w = World::Get();
    // Both handles must name living entities of the right kind before anything is built, so a
    // refused call adds no caster.
    if (!plane || darkness < 0 || darkness > 100 || !w.FindGroup(group) ||
        !w.FindEntity(w.lights, Kind::Light, light))
        return 0;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(plane[i]))
            return 0;
    // The first three numbers are the plane's normal, and all zero gives no direction. The fourth
    // may be zero: that plane passes through the origin.
    if (plane[0] == 0 && plane[1] == 0 && plane[2] == 0)
        return 0;
    ShadowCaster c;
    c.group = static_cast<uint32_t>(group);
    c.light = static_cast<uint32_t>(light);
    for (int i = 0; i < 4; ++i)
        c.plane[i] = plane[i];
    // Stored the other way round, as the share of light that remains: a darkness of 30 keeps 70.
    c.keep = 100 - darkness;
    c.dynamic = dynamic;
    // A fixed shadow is cast once, from where the group and light stand now. A dynamic one is
    // stored with its cast still empty.
    if (!dynamic)
        CastShadow(w, c, c.cast);
    Effects::Get().shadows.push_back(std::move(c));
    return 1;
}

} // namespace

extern "C" {

int32_t QOR_engine_create_shadow(int32_t group, int32_t light, const double* plane, int32_t darkness) {
    return AddShadow(group, light, plane, darkness, false);
}

int32_t QOR_engine_create_dynamic_shadow(int32_t group, int32_t light, const double* plane,
                                         int32_t darkness) {
    return AddShadow(group, light, plane, darkness, true);
}

int32_t QOR_engine_delete_dynamic_shadows(void) {
    auto& shadows = Effects::Get().shadows;
    const size_t before = shadows.size();
    // Fixed shadows stay in the list; the size difference afterwards is the number removed.
    std::erase_if(shadows, [](const ShadowCaster& c) { return c.dynamic; });
    return static_cast<int32_t>(before - shadows.size());
}

int32_t QOR_engine_add_layer(double left_x, double top_y, double right_x, double bottom_y, int32_t bitmap,
                             uint8_t glass_type) {
    World& w = World::Get();
    PaletteImage image;
    // The image is loaded only to prove that the bitmap can be read, then dropped; the layer keeps
    // just the handle.
    if (w.KindOf(bitmap) != Kind::Bitmap || !TextureSource::Bitmap(static_cast<uint32_t>(bitmap), image))
        return 0;
    if (!std::isfinite(left_x) || !std::isfinite(top_y) || !std::isfinite(right_x) ||
        !std::isfinite(bottom_y) || !(right_x > left_x) || !(bottom_y > top_y))
        return 0;
    Layer l;
    // The handle is reserved after all checks, so refused calls use none up.
    l.handle = w.Handles().Reserve();
    l.left = left_x;
    l.top = top_y;
    l.right = right_x;
    l.bottom = bottom_y;
    l.bitmap = static_cast<uint32_t>(bitmap);
    l.glass = glass_type;
    Effects::Get().layers.push_back(l);
    return static_cast<int32_t>(l.handle);
}

int32_t QOR_engine_get_layer_at_2D_point(int32_t x, int32_t y) {
    const auto& layers = Effects::Get().layers;
    // The pixel's centre is tested, with right and bottom edges excluded. A layer from 0 to 10
    // holds pixel 9 (9.5) but not pixel 10 (10.5), so layers that touch never share a pixel.
    const double cx = x + 0.5, cy = y + 0.5;
    // Runs from the newest layer to the oldest, so where layers overlap the one added last is
    // found.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (cx >= it->left && cx < it->right && cy >= it->top && cy < it->bottom)
            return static_cast<int32_t>(it->handle);
    return 0;
}

int32_t QOR_engine_set_stereoscopic_mode(int32_t mode, double eye_distance) {
    if (mode < 0 || mode >= Effects::kStereoModes)
        return 0;
    // Mode 0 ignores the eye distance, and the earlier distance stays stored.
    if (mode != 0 && !(std::isfinite(eye_distance) && eye_distance > 0))
        return 0;
    Effects& fx = Effects::Get();
    fx.stereoMode = mode;
    if (mode != 0)
        fx.eyeDistance = eye_distance;
    return 1;
}

int32_t QOR_engine_get_stereoscopic_mode(void) {
    return Effects::Get().stereoMode;
}

int32_t QOR_engine_switch_stereoscopic_mode(void) {
    Effects& fx = Effects::Get();
    // Steps through the modes and wraps to 0 after the last. The eye distance is not touched, so
    // the new mode uses the one already stored.
    fx.stereoMode = (fx.stereoMode + 1) % Effects::kStereoModes;
    return fx.stereoMode;
}

int32_t QOR_engine_get_stereoscopic_mode_name(char* buffer, int32_t size) {
    return CopyName(StereoModeName(Effects::Get().stereoMode), buffer, size);
}

} // extern "C"
