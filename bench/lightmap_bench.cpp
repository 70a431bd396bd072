// Light-map bakes of a room of 10,000 polygons under four lights: a floor of 70 x 70 tiles, four
// walls of 70 x 15 tiles and 150 boxes standing on the floor, mapped at 4 texels per unit (16
// texels a tile, 36 a box face). Polygon by polygon, as the editor's light-map dialog calls the
// engine, and as one group call on all threads; with and without shadow rays. Reports polygons
// per second. Baking again refills each polygon's own map, as the dialog's second run does.
#include "kestrom/kestrom.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kTiles = 70, kWallTiles = 15, kBoxRows = 10, kBoxColumns = 15;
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
    if (g_polygons.empty())
        BuildRoom();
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

void BM_BakeGroup(benchmark::State& state) {
    EnsureRoom();
    const auto rayTracing = static_cast<int32_t>(state.range(0));
    const int32_t before = QOR_engine_get_number_of_render_threads();
    if (state.range(1) > 0)
        QOR_engine_set_number_of_render_threads(static_cast<int32_t>(state.range(1)));
    for (auto _ : state)
        if (QOR_group_create_lightmap(g_room, kMax, kMin, kRate, rayTracing, 2) !=
            static_cast<int32_t>(g_polygons.size()))
            state.SkipWithError("not every polygon got its map");
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_polygons.size()));
    state.counters["threads"] = QOR_engine_get_number_of_render_threads();
    QOR_engine_set_number_of_render_threads(before);
}
// threads 0: the engine's own number, one per core. The CPU column is the whole process's, all
// threads together: on a busy machine the wall time cannot show the spread, the CPU time shows
// what the spread costs.
BENCHMARK(BM_BakeGroup)
    ->ArgNames({"ray_tracing", "threads"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
