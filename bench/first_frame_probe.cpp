// The first 1920 x 1080 frame and the first pick after loading a world file into a fresh engine,
// as in an editor that was started, opened a big world and was clicked in: nothing the renderer
// or the picking keeps is in place yet, and its memory is touched for the first time. Prints, in
// milliseconds, the first frame's wall time, the next frame's, the process time the first one
// took, the first pick's wall time (at the centre of the view) and the next pick's (at another
// pixel); then the resident bytes the world added after loading, after both frames and after two
// more seconds of picks, the number of triangles, and the page faults of the first frame.
//   first_frame_probe WORLD.wld CAMERA
#include "ProcessProbe.h"
#include "kestrom/kestrom.h"

#include <chrono>
#include <cstdio>
#include <thread>

using namespace probe;

namespace {

// A pick's wall time; says so when nothing was hit and `hits` was asked for.
double Pick(int32_t x, int32_t y, bool hits = true) {
    double hit[3];
    int32_t entity = 0, polygon = 0;
    const double t0 = WallMs();
    if (QOR_engine_2D_point_to_3D(x, y, hit, &entity, &polygon) != 1 && hits)
        std::fprintf(stderr, "nothing picked at %d %d\n", x, y);
    return WallMs() - t0;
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
    const double empty = ResidentBytes();
    if (QOR_engine_load_world(argv[1], "", "", 4) != 1) {
        std::fprintf(stderr, "could not load %s\n", argv[1]);
        return 1;
    }
    const double loaded = ResidentBytes();
    const int32_t camera = QOR_camera_get_using_name(argv[2]);
    const double faults0 = Faults(), cpu0 = ProcessMs(), t0 = WallMs();
    QOR_engine_render_on_dc(9, camera);
    const double t1 = WallMs(), cpu1 = ProcessMs(), faults1 = Faults();
    QOR_engine_render_on_dc(9, camera);
    const double t2 = WallMs();
    const double drawn = ResidentBytes();
    QOR_camera_set_current(camera, 9);
    const double firstPick = Pick(960, 540);
    const double nextPick = Pick(700, 400);
    // Clicks over the next two seconds, as a user goes on: a big group's tree, made apart after
    // the first pick, is in place by then and counts in the memory.
    for (int k = 0; k < 20; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Pick(100 + 80 * k, 300 + 20 * k, false);
    }
    const double picked = ResidentBytes();
    int64_t triangles = 0;
    for (int32_t p = QOR_polygon_get_first_polygon(); p; p = QOR_polygon_get_next(p)) {
        int64_t corners = 0;
        for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q))
            ++corners;
        triangles += corners >= 3 ? corners - 2 : 0;
    }
    std::printf("%.3f %.3f %.3f %.3f %.3f %.0f %.0f %.0f %lld %.0f\n", t1 - t0, t2 - t1, cpu1 - cpu0,
                firstPick, nextPick, loaded - empty, drawn - empty, picked - empty,
                static_cast<long long>(triangles), faults1 - faults0);
    return 0;
}
