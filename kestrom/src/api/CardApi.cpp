// The "3D card" family. The engine's card is its own renderer on the processor's threads: always
// there, drawing into the caller's windows, with settings (antialiasing) that apply while the
// card is used. Its use is the one flag that QOR_engine_use_3D_accelerator_card sets.
#include "base/EngineLog.h"
#include "kestrom/kestrom.h"
#include "render/SurfaceRegistry.h"
#include "world/EngineSettings.h"

#include <string>

using namespace kestrom;

namespace {

// Logs the reason and returns 0, so a caller can refuse in a single return statement.
int32_t Refuse(const std::string& function, const std::string& why) {
    EngineLog::Get().Add(function + ": " + why);
    return 0;
}

bool YesOrNo(int32_t value) {
    return value == 0 || value == 1;
}

} // namespace

extern "C" {

int32_t QOR_engine_check_3d_hardware_support(void) {
    return 1;
}

// Reports the size held in the render settings, which QOR_3D_card_use_detailed can change. If
// either pointer is null, neither value is written.
int32_t QOR_engine_get_3D_accelerator_resolution(int32_t* width, int32_t* height) {
    if (!width || !height)
        return 0;
    *width = settings().render.resolution[0];
    *height = settings().render.resolution[1];
    return 1;
}

int32_t QOR_3D_card_check_hardware_support(void) {
    return QOR_engine_check_3d_hardware_support();
}

int32_t QOR_3D_card_use(int32_t use) {
    if (!YesOrNo(use))
        return Refuse("3D card use", std::to_string(use) + " is not 0 or 1");
    // Only the wish is recorded here; mode, size and colour depth stay as they were.
    settings().acceleratorWanted = use == 1;
    return 1;
}

int32_t QOR_3D_card_use_detailed(int32_t render_mode, int32_t full_screen, int32_t width, int32_t height,
                                 int32_t color_depth, int32_t secondary_card) {
    const std::string name = "3D card use detailed";
    // Every argument is checked before the first setting is written, so a refused call leaves all
    // settings as they were. New checks belong above that point too.
    if (render_mode < 0 || render_mode > 2)
        return Refuse(name, "render mode " + std::to_string(render_mode) + " is not 0, 1 or 2");
    if (full_screen == 1)
        return Refuse(name, "the engine has no window of its own to show full screen");
    if (full_screen != 0)
        return Refuse(name, "full screen " + std::to_string(full_screen) + " is not 0 or 1");
    // Only 0 x 0 together means keeping the present size. A single zero, as in 800 x 0, falls
    // through to the range test and is refused.
    const bool keepSize = width == 0 && height == 0;
    if (!keepSize &&
        (width < 1 || height < 1 || width > SurfaceRegistry::kMaxSide || height > SurfaceRegistry::kMaxSide))
        return Refuse(name, std::to_string(width) + " x " + std::to_string(height) +
                                " is outside 1 to 16384 pixels a side");
    // Zero is also accepted and keeps the present colour depth.
    if (color_depth != 0 && color_depth != 8 && color_depth != 16 && color_depth != 24 && color_depth != 32)
        return Refuse(name, "colour depth " + std::to_string(color_depth) + " is not 8, 16, 24 or 32");
    if (secondary_card != 0)
        return Refuse(name, "the engine has no secondary card");
    RenderState& r = settings().render;
    // The cast is valid only because the mode was limited to 0, 1 or 2 above; a new RenderMode
    // value needs that check widened.
    r.mode = static_cast<RenderMode>(render_mode);
    if (!keepSize) {
        r.resolution[0] = width;
        r.resolution[1] = height;
    }
    if (color_depth != 0)
        r.colourDepth = color_depth;
    // Choosing detailed settings also turns the card on, just as QOR_3D_card_use(1) does.
    settings().acceleratorWanted = true;
    return 1;
}

int32_t QOR_3D_card_is_used(void) {
    return QOR_engine_is_3D_accelerator_card_used();
}

// Refuses every size, valid or not, and logs the one asked for; no setting changes.
int32_t QOR_3D_card_set_full_screen_mode(int32_t width, int32_t height) {
    return Refuse("3D card set full screen mode",
                  std::to_string(width) + " x " + std::to_string(height) +
                      ": the engine has no window of its own to show full screen");
}

int32_t QOR_3D_card_is_full_screen_mode(void) {
    return 0;
}

int32_t QOR_3D_card_set_window_mode(void) {
    return 1; // the card always draws into the caller's windows
}

int32_t QOR_3D_card_hide_driver_selection_window(int32_t hide) {
    if (!YesOrNo(hide))
        return Refuse("3D card hide driver selection window", std::to_string(hide) + " is not 0 or 1");
    // The choice is stored, but QOR_3D_card_is_driver_selection_window_visible does not consult it
    // and answers 0 either way.
    settings().render.driverWindowHidden = hide == 1;
    return 1;
}

int32_t QOR_3D_card_is_driver_selection_window_visible(void) {
    return 0; // there is one driver, so the engine never asks for one
}

int32_t QOR_3D_card_allow_software_emulation(int32_t allow) {
    if (!YesOrNo(allow))
        return Refuse("3D card allow software emulation", std::to_string(allow) + " is not 0 or 1");
    settings().render.softwareEmulation = allow == 1;
    return 1;
}

int32_t QOR_3D_card_is_multiple_texture_blending_supported(void) {
    return 1; // a light map is drawn over the texture in the same pass
}

int32_t QOR_3D_card_set_antialiasing(int32_t on) {
    if (!YesOrNo(on))
        return Refuse("3D card set antialiasing", std::to_string(on) + " is not 0 or 1");
    // The value is recorded whether or not the card is in use; this call does not turn the card
    // on.
    settings().render.antialiasing = on == 1;
    return 1;
}

int32_t QOR_3D_card_is_antialiasing_supported(void) {
    return 1;
}

} // extern "C"
