// Movement tests and screen-point picks against a world of 1,000,000 triangles, each meant to
// cost what a pick costs (microseconds); and what a dynamic shadow and a layer add to a
// 1920 x 1080 frame of a group of 10,000 triangles (meant: at most a tenth of the frame).
#include "kestrom/kestrom.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace {

// Times movement tests, collision counts and screen picks against a big wall of triangles, then
// whole frames of a smaller scene. The first four benchmarks share one world through g_bigWorld:
// whichever runs first builds it and the others reuse it. The frame benchmark closes the engine
// and clears that flag, so a later world benchmark builds the wall again. Both scenes finish with
// Camera(), which leaves the new camera's handle in g_camera for the render calls.
constexpr int64_t kWindow = 11;
int32_t g_camera = 0;
bool g_bigWorld = false;

// Only the first three values of each point record carry data, the position; the rest stay zero.
// Corners are added in the order given, so the caller decides the winding.
void Triangle(int32_t group, const double (&corners)[3][3]) {
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, group);
    for (const auto& c : corners) {
        const double rec[6] = {c[0], c[1], c[2], 0, 0, 0};
        QOR_polygon_add_point(p, rec);
    }
}

void Camera() {
    QOR_engine_set_window_size(kWindow, 1920, 1080);
    g_camera = QOR_camera_create("bench");
    QOR_camera_set_location(g_camera, 0, 0, 0);
    QOR_camera_set_direction(g_camera, 1, 0, 0);
    QOR_camera_set_zoom(g_camera, 90);
    QOR_camera_set_current(g_camera, kWindow);
}

// 1,000,000 small triangles in 100 groups tiling a wall 100 x 100 units wide at depth about 60
// facing the camera, as pick_bench's world.
void EnsureBigWorld() {
    // The library may call a benchmark function several times while it settles the iteration
    // count, so the build must happen once only.
    if (g_bigWorld)
        return;
    QOR_engine_close();
    const int32_t top = QOR_group_create("world");
    for (int32_t part = 0; part < 100; ++part) {
        const int32_t g = QOR_group_create("part");
        QOR_group_set_father_group(g, top);
        // Integer division makes a 10 x 10 layout of parts. Part 37 gets y0 = 20, z0 = -20 and
        // depth 58.15; over all parts the depth runs from 60 down to 55.05.
        const double y0 = -50 + (part % 10) * 10, z0 = -50 + (part / 10) * 10, depth = 60 - part * 0.05;
        for (int32_t i = 0; i < 5000; ++i) {
            const double y = y0 + (i % 100) * 0.1, z = z0 + (i / 100) * 0.2;
            Triangle(g, {{depth, y + 0.1, z + 0.2}, {depth, y, z + 0.2}, {depth, y, z}});
            Triangle(g, {{depth, y + 0.1, z + 0.2}, {depth, y, z}, {depth, y + 0.1, z}});
        }
    }
    Camera();
    const double from[3] = {0, 0, 0}, to[3] = {100, 0, 0};
    QOR_engine_is_movement_possible(from, to, 0, nullptr, nullptr); // builds the picking trees
    // Set last, once the world, camera and trees are all in place.
    g_bigWorld = true;
}

void BM_MovementBlocked(benchmark::State& state) {
    EnsureBigWorld();
    // A fixed seed repeats the same series of segments in every run, so timings stay comparable.
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> across(-45, 45);
    for (auto _ : state) {
        const double from[3] = {50, across(rng), across(rng)};
        // Depths 50 to 70 enclose the whole wall, and the sideways shift keeps the end within 46
        // of the axis, inside the wall's edge at 50.
        const double to[3] = {70, from[1] + 1, from[2] - 1};
        benchmark::DoNotOptimize(QOR_engine_is_movement_possible(from, to, 0, nullptr, nullptr));
    }
}
BENCHMARK(BM_MovementBlocked)->Unit(benchmark::kMicrosecond);

void BM_MovementFree(benchmark::State& state) {
    EnsureBigWorld();
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> across(-45, 45);
    for (auto _ : state) {
        const double from[3] = {10, across(rng), across(rng)};
        // Ends at depth 40, short of the nearest part at 55.05, so nothing is in the way.
        const double to[3] = {40, from[1] + 5, from[2] - 5};
        benchmark::DoNotOptimize(QOR_engine_is_movement_possible(from, to, 0, nullptr, nullptr));
    }
}
BENCHMARK(BM_MovementFree)->Unit(benchmark::kMicrosecond);

void BM_CollisionsThroughTheWorld(benchmark::State& state) {
    EnsureBigWorld();
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> across(-45, 45);
    for (auto _ : state) {
        const double from[3] = {0, across(rng), across(rng)};
        const double to[3] = {100, from[1], from[2]};
        benchmark::DoNotOptimize(QOR_engine_get_number_of_collisions(from, to, nullptr));
    }
}
BENCHMARK(BM_CollisionsThroughTheWorld)->Unit(benchmark::kMicrosecond);

void BM_PolygonAtPoint(benchmark::State& state) {
    EnsureBigWorld();
    std::mt19937 rng(4);
    // Both bounds are inclusive, hence 1919 and 1079 for a 1920 x 1080 window.
    std::uniform_int_distribution<int32_t> x(0, 1919), y(0, 1079);
    for (auto _ : state)
        benchmark::DoNotOptimize(QOR_engine_get_polygon_at_point_2D(x(rng), y(rng)));
}
BENCHMARK(BM_PolygonAtPoint)->Unit(benchmark::kMicrosecond);

// A ground of 2 triangles and a group of 10,000 triangles above it (a 50 x 100 grid of small
// squares), lit from above; state.range(0): 0 plain, 1 with its dynamic shadow and a layer over
// a quarter of the picture.
void BM_FullHdShadowAndLayer(benchmark::State& state) {
    g_bigWorld = false;
    QOR_engine_close();
    const int32_t ground = QOR_group_create("ground");
    Triangle(ground, {{1, 40, -5}, {200, 40, -5}, {200, -40, -5}});
    Triangle(ground, {{1, 40, -5}, {200, -40, -5}, {1, -40, -5}});
    const int32_t group = QOR_group_create("object");
    for (int32_t i = 0; i < 5000; ++i) {
        // Cell 1234 lands at x = 26.8, y = -5.2. The grid spans x 20 to 30 and y -10 to 10, three
        // units above the ground.
        const double x = 20 + (i % 50) * 0.2, y = -10 + (i / 50) * 0.2, z = -2;
        Triangle(group, {{x, y + 0.2, z}, {x + 0.2, y + 0.2, z}, {x + 0.2, y, z}});
        Triangle(group, {{x, y + 0.2, z}, {x + 0.2, y, z}, {x, y, z}});
    }
    Camera();
    const double at[3] = {25, 0, 40};
    const int32_t light = QOR_light_create("sun", at);
    // Declared outside the branch, so the directory and its bitmap last until the function
    // returns.
    QTemporaryDir dir;
    if (state.range(0) == 1) {
        // Read as z + 5 = 0, this is the plane the ground lies in.
        const double plane[4] = {0, 0, 1, 5};
        QOR_engine_create_dynamic_shadow(group, light, plane, 50);
        QImage img(64, 64, QImage::Format_Indexed8);
        QList<QRgb> palette;
        for (int k = 0; k < 256; ++k)
            palette.push_back(qRgb(k, 255 - k, 128));
        img.setColorTable(palette);
        // Pixels here are palette indices, so the colour table has to be set first. The mask wraps
        // large sums: x = 63, y = 63 gives 315, stored as 59.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                img.setPixel(x, y, static_cast<uint>((x * 4 + y) & 255));
        img.save(dir.filePath("layer.bmp"), "BMP");
        const int32_t bitmap = QOR_bitmap_load(dir.filePath("layer.bmp").toLocal8Bit().constData(), -1);
        QOR_engine_add_layer(0, 0, 960, 540, bitmap, 82);
    }
    if (const char* threads = std::getenv("ORVANE_BENCH_THREADS"))
        QOR_engine_set_number_of_render_threads(std::atoi(threads));
    // One untimed frame first, so that first-frame setup stays out of the measurement.
    QOR_engine_render_on_dc(kWindow, g_camera);
    for (auto _ : state)
        benchmark::DoNotOptimize(QOR_engine_render_on_dc(kWindow, g_camera));
    QOR_engine_close();
}
// Wall time is reported because work on other render threads would not show in the calling
// thread's CPU time.
BENCHMARK(BM_FullHdShadowAndLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
