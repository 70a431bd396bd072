// Light-map bakes of a room of 10,000 polygons under four lights: a floor of 70 x 70 tiles, four
// walls of 70 x 15 tiles and 150 boxes standing on the floor, mapped at 4 texels per unit (16
// texels a tile, 36 a box face). Polygon by polygon, as the editor's light-map dialog calls the
// engine, and as one group call on all threads; with and without shadow rays. Reports polygons
// per second. Baking again refills each polygon's own map, as the dialog's second run does.
//
// And a mesh of 69,192 triangles, each its own polygon, in one group under one low light: a
// noisy terrain of 186 x 186 cells whose hills shade each other, 5 x 5 texels a triangle. And two
// polygons of 1,000 points, mapped at 1024 x 1024 texels.
//
// Scaling: run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true, so
// that one thread and every thread take turns on the loaded machine. Besides wall time each
// group bake reports the process's user CPU time a bake (user_ms) and the calling thread's
// share of the process's CPU time (caller_share: 1/threads when it does only its share).
// BM_Ceiling runs the same fixed arithmetic on each of 1 or 8 threads: the ratio of its times
// is the most a perfect spread could gain on the machine as loaded at that moment.
#include "kestrom/kestrom.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kTiles = 70, kWallTiles = 15, kBoxRows = 10, kBoxColumns = 15;
// The world now built: none, the room or the mesh.
enum class Scene { kNone, kRoom, kMesh };
Scene g_scene = Scene::kNone;
int32_t g_room = 0;
std::vector<int32_t> g_polygons;

int32_t Quad(int32_t group, const double (&c)[4][3]) {
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, group);
    for (const auto& v : c) {
        const double rec[6] = {v[0], v[1], v[2], 0, 0, 0};
        QOR_polygon_add_point(p, rec);
    }
    QOR_polygon_set_color_fill(p, 200, 200, 200);
    g_polygons.push_back(p);
    return p;
}

void BuildRoom() {
    QOR_engine_close();
    g_scene = Scene::kRoom;
    g_polygons.clear();
    g_room = QOR_group_create("room");
    const int32_t floor = QOR_group_create("floor"), walls = QOR_group_create("walls"),
                  boxes = QOR_group_create("boxes");
    for (int32_t g : {floor, walls, boxes})
        QOR_group_set_father_group(g, g_room);
    const double n = kTiles;
    for (int32_t i = 0; i < kTiles; ++i)
        for (int32_t j = 0; j < kTiles; ++j) {
            const double x = i, y = j;
            Quad(floor, {{x, y + 1, 0}, {x + 1, y + 1, 0}, {x + 1, y, 0}, {x, y, 0}});
        }
    // The four walls face into the room.
    for (int32_t i = 0; i < kTiles; ++i)
        for (int32_t k = 0; k < kWallTiles; ++k) {
            const double a = i, z = k;
            Quad(walls, {{a, 0, z}, {a, 0, z + 1}, {a + 1, 0, z + 1}, {a + 1, 0, z}});
            Quad(walls, {{a + 1, n, z}, {a + 1, n, z + 1}, {a, n, z + 1}, {a, n, z}});
            Quad(walls, {{0, a + 1, z}, {0, a + 1, z + 1}, {0, a, z + 1}, {0, a, z}});
            Quad(walls, {{n, a, z}, {n, a, z + 1}, {n, a + 1, z + 1}, {n, a + 1, z}});
        }
    for (int32_t r = 0; r < kBoxRows; ++r)
        for (int32_t c = 0; c < kBoxColumns; ++c) {
            const double x0 = 5 + c * 4.3, y0 = 5 + r * 6.2, s = 1.5, x1 = x0 + s, y1 = y0 + s;
            Quad(boxes, {{x0, y0, s}, {x0, y1, s}, {x1, y1, s}, {x1, y0, s}});
            Quad(boxes, {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
            Quad(boxes, {{x0, y0, 0}, {x0, y0, s}, {x1, y0, s}, {x1, y0, 0}});
            Quad(boxes, {{x1, y1, 0}, {x1, y1, s}, {x0, y1, s}, {x0, y1, 0}});
            Quad(boxes, {{x0, y1, 0}, {x0, y1, s}, {x0, y0, s}, {x0, y0, 0}});
            Quad(boxes, {{x1, y0, 0}, {x1, y0, s}, {x1, y1, s}, {x1, y1, 0}});
        }
    const double lamps[4][3] = {{17, 17, 12}, {53, 17, 12}, {17, 53, 12}, {53, 53, 12}};
    for (const auto& at : lamps) {
        const int32_t l = QOR_light_create("lamp", at);
        QOR_light_set_type_of_light(l, 58);
        QOR_light_set_ambient(l, 0.05);
        QOR_light_set_diffuse(l, 0.5);
        QOR_light_set_distance_reach(l, 60);
    }
}

void EnsureRoom() {
    if (g_scene != Scene::kRoom)
        BuildRoom();
}

constexpr int32_t kMeshCells = 186;
constexpr double kMeshCell = 1.0;

// Rolling hills with a hashed jitter on every point, so the triangles are uneven.
double MeshHeight(int32_t i, int32_t j) {
    const double x = i * kMeshCell, y = j * kMeshCell;
    uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const double jitter = (h & 0xFFFF) / 65535.0 - 0.5;
    return 6 * std::sin(x * 0.07) * std::cos(y * 0.05) + 2.5 * std::sin(x * 0.23 + y * 0.19) + 0.4 * jitter;
}

void BuildMesh() {
    QOR_engine_close();
    g_scene = Scene::kMesh;
    g_polygons.clear();
    g_room = QOR_group_create("mesh");
    auto corner = [](int32_t i, int32_t j, double(&rec)[6]) {
        rec[0] = i * kMeshCell;
        rec[1] = j * kMeshCell;
        rec[2] = MeshHeight(i, j);
        rec[3] = rec[4] = rec[5] = 0;
    };
    for (int32_t i = 0; i < kMeshCells; ++i)
        for (int32_t j = 0; j < kMeshCells; ++j) {
            // Each cell split along alternating diagonals; the points wind to face up (+z).
            const int32_t tris[2][3][2] = {{{i, j}, {i, j + 1}, {i + 1, j}},
                                           {{i + 1, j}, {i, j + 1}, {i + 1, j + 1}}};
            for (const auto& tri : tris) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, g_room);
                for (const auto& c : tri) {
                    double rec[6];
                    corner(c[0], c[1], rec);
                    QOR_polygon_add_point(p, rec);
                }
                QOR_polygon_set_color_fill(p, 200, 200, 200);
                g_polygons.push_back(p);
            }
        }
    // Low over one corner, so the hills throw long shadows across the mesh.
    const double at[3] = {-40, -20, 30};
    const int32_t l = QOR_light_create("sun", at);
    QOR_light_set_type_of_light(l, 58);
    QOR_light_set_ambient(l, 0.1);
    QOR_light_set_diffuse(l, 0.8);
    QOR_light_set_distance_reach(l, 0);
}

void EnsureMesh() {
    if (g_scene != Scene::kMesh)
        BuildMesh();
}

// Seconds of CPU time, user and system, of the process or of the calling thread.
struct Times {
    double user = 0, all = 0;
};
Times CpuTimes(int who) {
    rusage u{};
    getrusage(who, &u);
    const double user = u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6;
    return {user, user + u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6};
}

constexpr int32_t kMax = 256, kMin = 1;
constexpr double kRate = 0.25;

void BM_BakePolygonByPolygon(benchmark::State& state) {
    EnsureRoom();
    const auto rayTracing = static_cast<int32_t>(state.range(0));
    for (auto _ : state)
        for (const int32_t p : g_polygons)
            benchmark::DoNotOptimize(QOR_polygon_create_lightmap(p, kMax, kMin, kRate, rayTracing, 2));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_polygons.size()));
}
BENCHMARK(BM_BakePolygonByPolygon)
    ->ArgName("ray_tracing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Bakes the whole scene `g_room` on state.range(1) threads (0: the engine's own number).
void BakeGroup(benchmark::State& state, double rate) {
    const auto rayTracing = static_cast<int32_t>(state.range(0));
    const int32_t before = QOR_engine_get_number_of_render_threads();
    if (state.range(1) > 0)
        QOR_engine_set_number_of_render_threads(static_cast<int32_t>(state.range(1)));
    // A first bake makes the maps and the picking tree, which the timed ones refill and reuse.
    QOR_group_create_lightmap(g_room, kMax, kMin, rate, rayTracing, 2);
    const Times process0 = CpuTimes(RUSAGE_SELF), caller0 = CpuTimes(RUSAGE_THREAD);
    for (auto _ : state)
        if (QOR_group_create_lightmap(g_room, kMax, kMin, rate, rayTracing, 2) !=
            static_cast<int32_t>(g_polygons.size()))
            state.SkipWithError("not every polygon got its map");
    const Times process1 = CpuTimes(RUSAGE_SELF), caller1 = CpuTimes(RUSAGE_THREAD);
    const auto runs = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_polygons.size()));
    state.counters["threads"] = QOR_engine_get_number_of_render_threads();
    state.counters["user_ms"] = (process1.user - process0.user) * 1e3 / runs;
    const double all = process1.all - process0.all;
    state.counters["caller_share"] = all > 0 ? (caller1.all - caller0.all) / all : 0;
    QOR_engine_set_number_of_render_threads(before);
}

void BM_BakeGroup(benchmark::State& state) {
    EnsureRoom();
    BakeGroup(state, kRate);
}
// The CPU column is the whole process's, all threads together: on a busy machine the wall time
// cannot show the spread, the CPU time shows what the spread costs.
BENCHMARK(BM_BakeGroup)
    ->ArgNames({"ray_tracing", "threads"})
    ->ArgsProduct({{0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The mesh on one thread and on eight.
void BM_BakeMesh(benchmark::State& state) {
    EnsureMesh();
    BakeGroup(state, 0.25);
}
BENCHMARK(BM_BakeMesh)
    ->ArgNames({"ray_tracing", "threads"})
    ->ArgsProduct({{0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Two polygons of 1,000 points each, a round one and a star of 500 arms, 20 units across, each
// mapped at 1024 x 1024 texels under a lamp with shadow rays, a small lid hanging over each: the
// cost of finding each texel's point on a polygon of many points, and the outline's point nearest
// to the texels beyond it.
void BuildManyPoints() {
    QOR_engine_close();
    g_scene = Scene::kNone; // built afresh every time, as it is cheap
    g_room = QOR_group_create("discs");
    constexpr int32_t kPoints = 1000;
    std::vector<int32_t> discs;
    for (int32_t disc = 0; disc < 2; ++disc) {
        const double cx = disc * 30;
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g_room);
        // Clockwise seen from above, so that the polygon faces up.
        for (int32_t k = 0; k < kPoints; ++k) {
            const double a = -2 * M_PI * k / kPoints, r = disc == 0 || k % 2 == 0 ? 10 : 6;
            const double rec[6] = {cx + r * std::cos(a), r * std::sin(a), 0, 0, 0, 0};
            QOR_polygon_add_point(p, rec);
        }
        QOR_polygon_set_color_fill(p, 200, 200, 200);
        discs.push_back(p);
        const double x0 = cx - 1, x1 = cx + 1, y0 = -1, y1 = 1, z0 = 3, z1 = 5;
        Quad(g_room, {{x0, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z1}});
        Quad(g_room, {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}});
    }
    g_polygons = discs; // only the discs are baked
    const double at[3] = {5, 3, 20};
    const int32_t l = QOR_light_create("lamp", at);
    QOR_light_set_type_of_light(l, 24);
    QOR_light_set_ambient(l, 0.1);
    QOR_light_set_diffuse(l, 0.8);
}

void BM_BakePolygonsOfManyPoints(benchmark::State& state) {
    BuildManyPoints();
    for (auto _ : state)
        for (const int32_t p : g_polygons)
            benchmark::DoNotOptimize(QOR_polygon_create_lightmap(p, 1024, 1024, 0.001, 1, 2));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_polygons.size()));
}
BENCHMARK(BM_BakePolygonsOfManyPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each thread adds up a fixed run of numbers, touching no memory: 8 threads take as long as one
// when the machine gives the process eight free cores.
void BM_Ceiling(benchmark::State& state) {
    const auto threads = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<std::thread> team;
        for (int32_t t = 0; t < threads; ++t)
            team.emplace_back([] {
                uint64_t sum = 0;
                for (uint64_t i = 0; i < 50'000'000; ++i) {
                    sum += i * i;
                    benchmark::DoNotOptimize(sum);
                }
            });
        for (std::thread& t : team)
            t.join();
    }
}
BENCHMARK(BM_Ceiling)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
