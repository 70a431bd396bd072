// An engine library that tells the test each call it receives, so the test can look at the
// main window's state at that moment and check the order of the start-up and the shutdown.
#include <cstdint>

namespace {
void (*g_observer)(const char*) = nullptr;
int32_t g_empty = 0;

void Record(const char* name) {
    if (g_observer)
        g_observer(name);
}
} // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void RecordingKestrom_SetObserver(void (*observer)(const char*)) {
    g_observer = observer;
}
EXPORT void RecordingKestrom_SetEmpty(int32_t empty) {
    g_empty = empty;
}

EXPORT int32_t QOR_engine_set_speaker_mode(int32_t) {
    Record("QOR_engine_set_speaker_mode");
    return 1;
}
EXPORT int32_t QOR_engine_set_coordinates_auto_correct_mode(int32_t) {
    Record("QOR_engine_set_coordinates_auto_correct_mode");
    return 1;
}
EXPORT int32_t QOR_engine_hide_log_window(void) {
    Record("QOR_engine_hide_log_window");
    return 1;
}
EXPORT int32_t QOR_light_calcualte_vertices_normals_automatically(int32_t) {
    Record("QOR_light_calcualte_vertices_normals_automatically");
    return 1;
}
EXPORT int32_t QOR_engine_is_engine_empty(void) {
    Record("QOR_engine_is_engine_empty");
    return g_empty;
}
EXPORT int32_t QOR_engine_close(void) {
    Record("QOR_engine_close");
    return 1;
}
