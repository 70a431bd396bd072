// The first 1920 x 1080 frame after loading a world file into a fresh engine, as in an editor
// that was started and then opened a big world: nothing the renderer keeps is in place yet, and
// its memory is touched for the first time. Prints the first frame's wall time, the next
// frame's and the process time the first one took, in milliseconds.
//   first_frame_probe WORLD.wld CAMERA
#include "kestrom/kestrom.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

double ProcessMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double WallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WORLD.wld CAMERA\n", argv[0]);
        return 2;
    }
    // The editor's setting for big worlds, as the benchmark world is drawn: automatic normals.
    QOR_light_calcualte_vertices_normals_automatically(1002);
    QOR_engine_set_window_size(9, 1920, 1080);
    if (QOR_engine_load_world(argv[1], "", "", 4) != 1) {
        std::fprintf(stderr, "could not load %s\n", argv[1]);
        return 1;
    }
    const int32_t camera = QOR_camera_get_using_name(argv[2]);
    const double cpu0 = ProcessMs(), t0 = WallMs();
    QOR_engine_render_on_dc(9, camera);
    const double t1 = WallMs(), cpu1 = ProcessMs();
    QOR_engine_render_on_dc(9, camera);
    const double t2 = WallMs();
    std::printf("%.3f %.3f %.3f\n", t1 - t0, t2 - t1, cpu1 - cpu0);
    return 0;
}
