/*
 * Keeps one EngineSettings object, made on first use, and lets C callers read and change it.
 * Setters that take a mode or a quality check the value first: they return 1 once it is stored, or
 * 0 with the old value kept. The getters read the same object back, and QOR_engine_close returns
 * it to its defaults along with the world and the effects.
 */
#include "kestrom/kestrom.h"
#include "render/Effects.h"
#include "world/EngineSettings.h"

namespace kestrom {

EngineSettings& settings() {
    static EngineSettings s;
    return s;
}

} // namespace kestrom

using kestrom::settings;

extern "C" {

int32_t QOR_engine_set_speaker_mode(int32_t mode) {
    if (mode != 0 && mode != 1)
        return 0;
    settings().speakerMode = mode;
    return 1;
}

int32_t QOR_engine_set_coordinates_auto_correct_mode(int32_t mode) {
    if (mode != 0 && mode != 1)
        return 0;
    settings().autoCorrectMode = mode;
    return 1;
}

int32_t QOR_engine_hide_log_window(void) {
    settings().logWindowHidden = true;
    return 1;
}

int32_t QOR_engine_set_picture_quality(int32_t quality) {
    // There is no upper bound here, so code that steps the quality must cope with values above
    // full quality.
    if (quality < 1)
        return 0;
    settings().pictureQuality = quality;
    return 1;
}

int32_t QOR_engine_use_3D_accelerator_card(int32_t flag) {
    settings().acceleratorWanted = flag != 0;
    return 1;
}

int32_t QOR_engine_is_3D_accelerator_card_used(void) {
    return settings().acceleratorWanted ? 1 : 0;
}

int32_t QOR_engine_is_engine_empty(void) {
    return kestrom::worldHoldsObjects() ? 0 : 1;
}

int32_t QOR_engine_close(void) {
    kestrom::resetWorld();
    // Assigning over the object, rather than replacing it, keeps references obtained from
    // settings() valid.
    settings() = kestrom::EngineSettings{};
    kestrom::Effects::Get().Reset();
    return 1;
}

int32_t QOR_engine_get_picture_quality(void) {
    return settings().pictureQuality;
}
int32_t QOR_engine_get_speaker_mode(void) {
    return settings().speakerMode;
}
int32_t QOR_engine_get_coordinates_auto_correct_mode(void) {
    return settings().autoCorrectMode;
}

int32_t QOR_light_calcualte_vertices_normals_automatically(int32_t mode) {
    if (mode != 1001 && mode != 1002)
        return 0;
    settings().normalsMode = mode;
    return 1;
}

int32_t QOR_light_get_vertices_normals_mode(void) {
    return settings().normalsMode;
}

} // extern "C"
