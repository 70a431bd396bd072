// Extruding many selected polygons and smoothing the normals of many: a grid of quads, each with
// its own four points, as a loaded world holds them. The extrusion's cost is the outline search
// and the re-welding of the lifted polygons; smoothing's is grouping the points by position.
#include "engine/Qor.h"
#include "modelling/mdlExtrude.h"
#include "modelling/mdlSmoothLight.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// The benchmarks work on one world document for the whole run, as a main window would.
const bool kDocumentSet = [] {
    static Document document;
    SetCurrentDocument(&document);
    return true;
}();

// A side by side grid of quads in a new world, all of them selected.
std::vector<int32_t> BuildGrid(int side) {
    QOR_engine_close();
    const int32_t group = QOR_group_create("grid");
    Sel().Select(EntityGroup, group);
    std::vector<int32_t> pols{0};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int32_t pol = QOR_polygon_create();
            QOR_polygon_set_group(pol, group);
            const int corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (const auto& c : corners) {
                const double rec[6] = {
                    static_cast<double>(x + c[0]), static_cast<double>(y + c[1]), 0, 0, 0, 100};
                QOR_polygon_add_point(pol, rec);
            }
            QOR_engine_add_polygon(pol);
            pols.push_back(pol);
        }
    Sel().SetSelectedPolygons(std::span<const int32_t>(pols).subspan(1));
    return pols;
}

void BM_ExtrudeSelPols(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BuildGrid(side);
        BuildGroupWeldedPoints(Sel().SelectedEntity());
        Sel().WorldMoved(Selection::Moved::Polygons);
        state.ResumeTiming();
        ExtrudeSelPols();
        Sel().WorldMoved(Selection::Moved::GroupParts);
        MoveExtrudedPts(5);
        benchmark::DoNotOptimize(NumExtrudedSidePols());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    Sel().SetSelectedPolygons({});
    ReleaseWeldedPts();
    QOR_engine_close();
}

void BM_SmoothLightSelPols(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::vector<int32_t> pols = BuildGrid(side);
    for (auto _ : state)
        SmoothLightSelPols(pols, static_cast<int32_t>(pols.size() - 1), 45);
    state.SetItemsProcessed(state.iterations() * side * side);
    Sel().SetSelectedPolygons({});
    QOR_engine_close();
}

} // namespace

// 10 000 selected polygons extruded, 100 000 smoothed.
BENCHMARK(BM_ExtrudeSelPols)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SmoothLightSelPols)->Arg(100)->Arg(317)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Smoothing shows the busy cursor, which needs an application.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
