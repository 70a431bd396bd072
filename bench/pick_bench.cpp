// Picking in a world of 1,000,000 triangles in 100 groups of 10,000 under one top group, seen
// from a camera that looks at all of them: steady picks, and the first pick after each kind of
// edit (only the pick is timed, not the edit).
#include "kestrom/kestrom.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kParts = 100, kPerPart = 10000;
int32_t g_world = 0, g_camera = 0;
std::vector<int32_t> g_parts;

// The parts tile a wall 100 x 100 units wide facing the camera, each a little nearer than the last.
void BuildWorld() {
    QOR_engine_close();
    g_parts.clear();
    g_world = QOR_group_create("the_world");
    for (int32_t part = 0; part < kParts; ++part) {
        const int32_t g = QOR_group_create("part");
        QOR_group_set_father_group(g, g_world);
        g_parts.push_back(g);
        const double y0 = -50 + (part % 10) * 10, z0 = -50 + (part / 10) * 10, depth = 60 - part * 0.05;
        for (int32_t i = 0; i < kPerPart / 2; ++i) {
            const double y = y0 + (i % 100) * 0.1, z = z0 + (i / 100) * 0.2;
            const double tri[2][3][2] = {{{0.1, 0.2}, {0, 0.2}, {0, 0}}, {{0.1, 0.2}, {0, 0}, {0.1, 0}}};
            for (const auto& t : tri) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, g);
                for (const auto& v : t) {
                    const double rec[6] = {depth, y + v[0], z + v[1], 0, 0, 0};
                    QOR_polygon_add_point(p, rec);
                }
            }
        }
    }
    QOR_engine_set_window_size(9, 1920, 1080);
    g_camera = QOR_camera_create("bench");
    QOR_camera_set_location(g_camera, 0, 0, 0);
    QOR_camera_set_direction(g_camera, 1, 0, 0);
    QOR_camera_set_zoom(g_camera, 90);
    QOR_camera_set_current(g_camera, 9);
}

int32_t PickAt(int32_t x, int32_t y) {
    double hit[3];
    int32_t entity = 0, polygon = 0;
    return QOR_engine_2D_point_to_3D(x, y, hit, &entity, &polygon);
}

void EnsureWorld() {
    if (g_parts.empty()) {
        BuildWorld();
        // ORVANE_BENCH_THREADS=1 draws on one thread, for figures that other work on the
        // machine disturbs less.
        if (const char* threads = std::getenv("ORVANE_BENCH_THREADS"))
            QOR_engine_set_number_of_render_threads(std::atoi(threads));
    }
    PickAt(960, 540);
}

// The first pick after building the world builds every tree.
void BM_FirstPickAfterBuild(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BuildWorld();
        state.ResumeTiming();
        benchmark::DoNotOptimize(PickAt(960, 540));
    }
}
BENCHMARK(BM_FirstPickAfterBuild)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Pick(benchmark::State& state) {
    EnsureWorld();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> x(0, 1919), y(0, 1079);
    for (auto _ : state)
        benchmark::DoNotOptimize(PickAt(x(rng), y(rng)));
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMicrosecond);

// Times the pick after `edit`, with the edit itself left out.
template <class Edit> void PickAfter(benchmark::State& state, Edit&& edit) {
    EnsureWorld();
    for (auto _ : state) {
        state.PauseTiming();
        edit();
        state.ResumeTiming();
        benchmark::DoNotOptimize(PickAt(960, 540));
    }
}

void BM_PickAfterMovingOneGroup(benchmark::State& state) {
    const double step[3] = {0, 0, 1e-3};
    PickAfter(state, [&] { QOR_group_move(g_parts[42], step, 0); });
}
BENCHMARK(BM_PickAfterMovingOneGroup)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_PickAfterRotatingOneGroup(benchmark::State& state) {
    PickAfter(state, [&] { QOR_group_rotate(g_parts[42], 1e-3, 1, 0); });
}
BENCHMARK(BM_PickAfterRotatingOneGroup)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_PickAfterMovingTheWorld(benchmark::State& state) {
    const double step[3] = {0, 0, 1e-3};
    PickAfter(state, [&] { QOR_group_move(g_world, step, 0); });
}
BENCHMARK(BM_PickAfterMovingTheWorld)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_PickAfterMovingOnePoint(benchmark::State& state) {
    int32_t k = 0;
    PickAfter(state, [&] {
        const int32_t point = QOR_polygon_get_first_point(QOR_group_get_first_polygon(g_parts[k++ % kParts]));
        double xyz[3];
        QOR_point_get_xyz(point, xyz);
        xyz[0] -= 1e-3;
        QOR_point_set_xyz(point, xyz);
    });
}
BENCHMARK(BM_PickAfterMovingOnePoint)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// A polygon added to a group of 10,000 rebuilds that group's tree.
void BM_PickAfterAddingAPolygon(benchmark::State& state) {
    PickAfter(state, [&] {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g_parts[7]);
        const double pts[3][6] = {{50, 0, 0, 0, 0, 0}, {50, 1, 0, 0, 0, 0}, {50, 0, 1, 0, 0, 0}};
        for (const auto& rec : pts)
            QOR_polygon_add_point(p, rec);
    });
}
BENCHMARK(BM_PickAfterAddingAPolygon)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

namespace {

// One step of dragging a group of 10,000 triangles in the 1,000,000-triangle world, as the
// editor runs it: the group moves, the four 640 x 480 viewports are drawn together, then a pick.
void BM_DragStep(benchmark::State& state) {
    EnsureWorld();
    const double eyes[4][3] = {{-40, 0, 0}, {-30, 30, 20}, {-30, -30, -20}, {-60, 0, 60}};
    int32_t cameras[4];
    for (int k = 0; k < 4; ++k) {
        cameras[k] = QOR_camera_create(("drag" + std::to_string(k)).c_str());
        QOR_camera_set_location(cameras[k], eyes[k][0], eyes[k][1], eyes[k][2]);
        QOR_camera_set_direction(cameras[k], 60 - eyes[k][0], -eyes[k][1], -eyes[k][2]);
        QOR_camera_set_zoom(cameras[k], 90);
        QOR_engine_set_window_size(20 + k, 640, 480);
    }
    const double step[3] = {0, 0.01, 0};
    for (int k = 0; k < 4; ++k) // the views' buffers are made once, before timing
        QOR_engine_render_on_dc(20 + k, cameras[k]);
    for (auto _ : state) {
        QOR_group_move(g_parts[42], step, 0);
        for (int k = 0; k < 4; ++k)
            QOR_engine_queue_render_on_dc(20 + k, cameras[k]);
        QOR_engine_finish_renders();
        QOR_camera_set_current(g_camera, 9);
        benchmark::DoNotOptimize(PickAt(960, 540));
    }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

} // namespace
