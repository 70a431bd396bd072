// Welding the points of a large mesh: a grid of quads, each with its own four points, so that
// every inner corner is shared by four polygons, as a loaded world holds them.
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/WeldedPoints.h"

#include <benchmark/benchmark.h>

namespace {

// The benchmarks work on one world document for the whole run, as a main window would.
const bool kDocumentSet = [] {
    static Document document;
    SetCurrentDocument(&document);
    return true;
}();

int32_t BuildGrid(int side) {
    QOR_engine_close();
    const int32_t group = QOR_group_create("grid");
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int32_t pol = QOR_polygon_create();
            QOR_polygon_set_group(pol, group);
            const int corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (const auto& c : corners) {
                const double rec[6] = {
                    static_cast<double>(x + c[0]), static_cast<double>(y + c[1]), 0, 0, 0, 0};
                QOR_polygon_add_point(pol, rec);
            }
        }
    return group;
}

void BM_BuildGroupWeldedPoints(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const int32_t group = BuildGrid(side);
    for (auto _ : state) {
        BuildGroupWeldedPoints(group);
        benchmark::DoNotOptimize(NumOfWeldedPts());
    }
    state.SetItemsProcessed(state.iterations() * 4LL * side * side);
    ReleaseWeldedPts();
    QOR_engine_close();
}

} // namespace

// 10 000 to 1 000 000 points.
BENCHMARK(BM_BuildGroupWeldedPoints)->Arg(50)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);
