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

// The new world's viewport cameras, their reset, the first paint and the closed world's drawing
// limit lifted are answered without being recorded: the order tests look at the window's own load
// and unload, and an unknown camera or window renders nothing.
EXPORT void QOR_engine_set_group_to_render(int32_t) {}
EXPORT int32_t QOR_camera_create(const char*) {
    static int32_t next = 100;
    return ++next;
}
EXPORT int32_t QOR_camera_delete(int32_t) {
    return 1;
}
EXPORT int32_t QOR_camera_set_save_flag(int32_t, int32_t) {
    return 1;
}
EXPORT double QOR_camera_set_zoom(int32_t, double zoom) {
    return zoom;
}
EXPORT double QOR_camera_get_zoom(int32_t) {
    return 0;
}
EXPORT int32_t QOR_camera_set_distance_from_eye(int32_t, double) {
    return 1;
}
EXPORT int32_t QOR_camera_get_axis_system(int32_t, double*, double*, double*) {
    return 0;
}
EXPORT int32_t QOR_camera_set_axis_system(int32_t, const double*, const double*, const double*) {
    return 0;
}
EXPORT int32_t QOR_camera_set_location1(int32_t, const double*) {
    return 0;
}
EXPORT int32_t QOR_camera_get_location1(int32_t, double*) {
    return 0;
}
EXPORT int32_t QOR_camera_get_direction1(int32_t, double*) {
    return 0;
}
EXPORT int32_t QOR_camera_move(int32_t, int32_t, double, double, double) {
    return 0;
}
EXPORT int32_t QOR_camera_rotate_x_radians(int32_t, double, int32_t) {
    return 0;
}
EXPORT int32_t QOR_camera_set_current(int32_t, int64_t) {
    return 0;
}
EXPORT int32_t QOR_camera_get_current(void) {
    return 0;
}
EXPORT int32_t QOR_engine_set_window_size(int64_t, int32_t, int32_t) {
    return 0;
}
EXPORT int32_t QOR_engine_release_window(int64_t) {
    return 0;
}
EXPORT int32_t QOR_engine_render_on_dc(int64_t, int32_t) {
    return 0;
}
EXPORT void QOR_engine_copy_image_from_dc_to_screen(void) {}
EXPORT int32_t QOR_engine_queue_render_on_dc(int64_t, int32_t) {
    return 0;
}
EXPORT int32_t QOR_engine_finish_renders(void) {
    return 0;
}
EXPORT int32_t QOR_engine_copy_dc_to_screen(int32_t) {
    return 0;
}
EXPORT int32_t QOR_engine_get_window_image(int64_t, const uint8_t**, int32_t*, int32_t*, int32_t*) {
    return 0;
}

// The empty world that the load makes last, answered without being recorded like its cameras.
EXPORT int32_t QOR_engine_load_world(const char*, const char*, const char*, int32_t) {
    return 1;
}
EXPORT int32_t QOR_group_create(const char*) {
    static int32_t next = 500;
    return ++next;
}
EXPORT int32_t QOR_engine_set_atmospheric_effect_intensity(double) {
    return 1;
}
EXPORT double QOR_engine_get_atmospheric_effect_intensity(void) {
    return 0;
}
// The new world's scene trees find it empty.
EXPORT int32_t QOR_group_get_first_group(void) {
    return 0;
}
EXPORT int32_t QOR_camera_get_first_camera(void) {
    return 0;
}
EXPORT int32_t QOR_track_get_first_track(void) {
    return 0;
}
EXPORT int32_t QOR_background_get_first_background(void) {
    return 0;
}
EXPORT int32_t QOR_light_get_first_light(void) {
    return 0;
}
// So does the textures panel.
EXPORT int32_t QOR_bitmap_get_first_bitmap(void) {
    return 0;
}
EXPORT int32_t QOR_animation_get_first_animation(void) {
    return 0;
}
EXPORT int32_t QOR_group_get_number_of_polygons(int32_t) {
    return 0;
}
