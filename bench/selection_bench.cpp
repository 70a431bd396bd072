// Object selection over a 1,000,000-triangle world of 1,000 top-level groups seen through one
// 1920 x 1080 view: a rectangle that encloses a few groups (so nearly every vertex of the world
// is projected once) and a click pick.
#include "engine/Qor.h"
#include "scene/MultipleSelection.h"
#include "scene/RootGroup.h"
#include "scene/SelectionState.h"
#include "selection/ObjectSelection.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int32_t kGroups = 1000;
constexpr int32_t kTrianglesPerGroup = 1000;

void BuildWorld() {
    static bool built = false;
    if (built)
        return;
    built = true;
    QOR_engine_close();
    RootGroup = QOR_group_create("the_world");
    // A sheet at x = 30 facing the camera at the origin, one square band of cells per group.
    const int32_t side = static_cast<int32_t>(std::sqrt(kGroups * kTrianglesPerGroup / 2.0));
    const double span = 50, cell = span / side;
    int32_t cellIndex = 0;
    for (int32_t g = 0; g < kGroups; ++g) {
        const int32_t group = QOR_group_create(("g" + std::to_string(g)).c_str());
        QOR_group_set_father_group(group, RootGroup);
        for (int32_t t = 0; t < kTrianglesPerGroup; t += 2, ++cellIndex) {
            const double y = -span / 2 + (cellIndex % side) * cell;
            const double z = -span / 2 + (cellIndex / side) * cell;
            const double c[2][3][2] = {{{cell, cell}, {0, cell}, {0, 0}}, {{cell, cell}, {0, 0}, {cell, 0}}};
            for (const auto& tri : c) {
                const int32_t p = QOR_polygon_create();
                QOR_polygon_set_group(p, group);
                for (const auto& v : tri) {
                    const double rec[6] = {30, y + v[0], z + v[1], 0, 0, 100};
                    QOR_polygon_add_point(p, rec);
                }
            }
        }
    }
    const int32_t camera = QOR_camera_create("bench");
    QOR_camera_set_location(camera, 0, 0, 0);
    QOR_camera_set_direction(camera, 1, 0, 0);
    QOR_camera_set_zoom(camera, 90);
    QOR_engine_set_window_size(9, 1920, 1080);
    QOR_camera_set_current(camera, 9);
    SelObjects = std::make_unique<MultipleSelection>();
    PrevSelObjects = std::make_unique<MultipleSelection>();
    // The pick's tree is built once, as after the world's load.
    double hit[3];
    int32_t entity = 0, polygon = 0;
    QOR_engine_2D_point_to_3D(960, 540, hit, &entity, &polygon);
}

void BM_RectangleSelection(benchmark::State& state) {
    BuildWorld();
    const SelectionCorners corners{900, 500, 1020, 580};
    for (auto _ : state) {
        SelectMultipleObjects(corners);
        benchmark::DoNotOptimize(SelObjects->TotalEntities());
    }
    state.counters["selected"] = SelObjects->TotalEntities();
    state.SetItemsProcessed(state.iterations() * kGroups * kTrianglesPerGroup * 3);
}
BENCHMARK(BM_RectangleSelection)->Unit(benchmark::kMillisecond);

void BM_ClickPick(benchmark::State& state) {
    BuildWorld();
    const SelectionCorners click{960, 540, 960, 540};
    for (auto _ : state) {
        SelectMultipleObjects(click);
        benchmark::DoNotOptimize(SelectedEntity);
    }
}
BENCHMARK(BM_ClickPick)->Unit(benchmark::kMicrosecond);

} // namespace
