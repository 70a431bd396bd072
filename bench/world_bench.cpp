// World store: build a million triangles, walk them, move and rotate the group that holds them.
#include "kestrom/kestrom.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

constexpr int kTriangles = 1000000;

// The second number in statm is the resident set in pages, turned into bytes here for 4096-byte
// pages. If the file can't be read, both numbers stay 0 and so does the result.
size_t ResidentBytes() {
    std::ifstream f("/proc/self/statm");
    size_t pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * 4096;
}

int32_t BuildWorld() {
    QOR_engine_close();
    const int32_t g = QOR_group_create("big");
    int32_t sub = g;
    for (int i = 0; i < kTriangles; ++i) {
        // The first pass (i = 0) already opens a part, so no triangle lands in g itself; a million
        // triangles make 1000 parts of 1000.
        if (i % 1000 == 0) {
            sub = QOR_group_create("part");
            QOR_group_set_father_group(sub, g);
        }
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, sub);
        // Integer division gives the row: triangle 2345 stands at x = 345, y = 2.
        const double x = i % 1000, y = i / 1000;
        const double a[6] = {x, y, 0, 0, 0, 0}, b[6] = {x, y + 1, 0, 0, 1, 0}, c[6] = {x + 1, y, 0, 1, 0, 0};
        QOR_polygon_add_point(p, a);
        QOR_polygon_add_point(p, b);
        QOR_polygon_add_point(p, c);
    }
    return g;
}

void BM_BuildMillionTriangles(benchmark::State& state) {
    for (auto _ : state) {
        const size_t before = ResidentBytes();
        BuildWorld();
        state.counters["bytes_per_triangle"] = double(ResidentBytes() - before) / kTriangles;
    }
}
// One turn only, since the counter compares resident memory before and after a single build; a
// second turn would start in a process that had already built a world.
BENCHMARK(BM_BuildMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WalkMillionPolygons(benchmark::State& state) {
    const int32_t g = BuildWorld();
    for (auto _ : state) {
        int64_t n = 0;
        // A handle of 0 ends the walk.
        for (int32_t p = QOR_group_get_first_polygon(g); p; p = QOR_group_get_next_polygon(g, p))
            ++n;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_WalkMillionPolygons)->Unit(benchmark::kMillisecond);

// The world is built once, outside the timing, so the moves and turns add up from one iteration to
// the next. Asking for the bounding box is part of the timed work.
void BM_MoveAndRotateLargeGroup(benchmark::State& state) {
    const int32_t g = BuildWorld();
    const double step[3] = {1, 2, 3};
    for (auto _ : state) {
        QOR_group_move(g, step, 0);
        QOR_group_rotate(g, 10, 0, 2);
        double box[6];
        QOR_group_get_bounding_box(g, box);
        benchmark::DoNotOptimize(box[0]);
    }
}
BENCHMARK(BM_MoveAndRotateLargeGroup)->Unit(benchmark::kMillisecond);

} // namespace
