// Selection over large worlds seen through one 1920 x 1080 view. Objects: a 1,000,000-triangle
// world of 1,000 top-level groups, a rectangle that encloses a few groups (so nearly every vertex
// of the world is projected once) and a click pick. Points and polygons: one group of 25,000
// quads (100,000 points), all selected, then Ctrl over all of them again, so that every point or
// polygon is tested for membership. Weld: the same 100,000 points, all selected and moved a little
// apart, welded so that the four corners meeting at each grid point merge again.
#include "app/AsyncKeyState.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"
#include "selection/ObjectSelection.h"
#include "selection/PointSelection.h"
#include "selection/PolygonSelection.h"
#include "selection/SelectionDispatcher.h"
#include "selection/SelectionHost.h"
#include "selection/WeldSelectedPoints.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

// The benchmarks work on one world document for the whole run, as a main window would.
const bool kDocumentSet = [] {
    static Document document;
    SetCurrentDocument(&document);
    return true;
}();

constexpr int32_t kGroups = 1000;
constexpr int32_t kTrianglesPerGroup = 1000;

void BuildWorld() {
    static int32_t root = 0;
    if (root != 0 && root == Doc().RootGroup && QOR_group_get_first_group() == root)
        return;
    QOR_engine_close();
    Doc().RootGroup = root = QOR_group_create("the_world");
    // A sheet at x = 30 facing the camera at the origin, one square band of cells per group.
    const int32_t side = static_cast<int32_t>(std::sqrt(kGroups * kTrianglesPerGroup / 2.0));
    const double span = 50, cell = span / side;
    int32_t cellIndex = 0;
    for (int32_t g = 0; g < kGroups; ++g) {
        const int32_t group = QOR_group_create(("g" + std::to_string(g)).c_str());
        QOR_group_set_father_group(group, Doc().RootGroup);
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
    // Nothing selected and no members, as after the world's load.
    const MultipleSelection none;
    Sel().Select(EntityNone, 0, &none);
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
        benchmark::DoNotOptimize(Sel().SelObjects().TotalEntities());
    }
    state.counters["selected"] = Sel().SelObjects().TotalEntities();
    state.SetItemsProcessed(state.iterations() * kGroups * kTrianglesPerGroup * 3);
}
BENCHMARK(BM_RectangleSelection)->Unit(benchmark::kMillisecond);

void BM_ClickPick(benchmark::State& state) {
    BuildWorld();
    const SelectionCorners click{960, 540, 960, 540};
    for (auto _ : state) {
        SelectMultipleObjects(click);
        benchmark::DoNotOptimize(Sel().SelectedEntity());
    }
}
BENCHMARK(BM_ClickPick)->Unit(benchmark::kMicrosecond);

// One group of side x side quads facing the camera, each with its own four points.
int32_t BuildQuads(int32_t side) {
    QOR_engine_close();
    Doc().RootGroup = QOR_group_create("the_world");
    const int32_t group = QOR_group_create("quads");
    QOR_group_set_father_group(group, Doc().RootGroup);
    const double cell = 30.0 / side;
    for (int32_t i = 0; i < side; ++i)
        for (int32_t j = 0; j < side; ++j) {
            const int32_t p = QOR_polygon_create();
            QOR_polygon_set_group(p, group);
            const double c[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (const auto& v : c) {
                const double rec[6] = {30, -15 + (i + v[0]) * cell, -15 + (j + v[1]) * cell, 0, 0, 100};
                QOR_polygon_add_point(p, rec);
            }
        }
    const int32_t camera = QOR_camera_create("bench");
    QOR_camera_set_location(camera, 0, 0, 0);
    QOR_camera_set_direction(camera, 1, 0, 0);
    QOR_camera_set_zoom(camera, 90);
    QOR_engine_set_window_size(9, 1920, 1080);
    QOR_camera_set_current(camera, 9);
    SetAppLCID(409);
    Sel().Select(EntityGroup, group);
    return group;
}

void UseMode(int subMode) {
    WorkspaceEditMode mode;
    mode.WorkspaceTab = 1;
    mode.cmbObj = gStr[4];
    mode.cmbObjEditGeom = gStr[static_cast<size_t>(subMode)];
    SetWorkspaceEditModeSource([mode] { return mode; });
}

const SelectionCorners kWholeView{0, 0, 1919, 1079};

void BM_PointRectangleCtrl(benchmark::State& state) {
    BuildQuads(158);
    UseMode(6);
    SelectMultiplePoints(kWholeView);
    AsyncKeyState::Instance().Press(vkControl);
    for (auto _ : state)
        SelectMultiplePoints(kWholeView);
    AsyncKeyState::Instance().Clear();
    state.counters["points"] = Sel().NumOfSelPts();
}
BENCHMARK(BM_PointRectangleCtrl)->Unit(benchmark::kMillisecond);

void BM_PolygonRectangleCtrl(benchmark::State& state) {
    BuildQuads(317);
    UseMode(10);
    SelectMultiplePols(kWholeView);
    AsyncKeyState::Instance().Press(vkControl);
    for (auto _ : state)
        SelectMultiplePols(kWholeView);
    AsyncKeyState::Instance().Clear();
    state.counters["polygons"] = Sel().NumOfSelPols();
}
BENCHMARK(BM_PolygonRectangleCtrl)->Unit(benchmark::kMillisecond);

// A main window that shows nothing.
class QuietHost : public SelectionHost {
public:
    bool CameraPanelShowing() const override { return false; }
    void AimFocusedViewportAtGroup(int32_t) override {}
    bool IsHidden(int32_t, int32_t) const override { return false; }
    void LookThroughCamera(int32_t, int32_t, const QString&) override {}
    QWidget* DialogOwner() override { return nullptr; }
};

void BM_WeldSelectedPoints(benchmark::State& state) {
    const int32_t side = 158;
    const int32_t group = BuildQuads(side);
    QuietHost host;
    SetSelectionHost(&host);
    SetMsgBoxResponder([](const MsgBoxRequest&) { return vbOK; });
    struct Original {
        int32_t point;
        double xyz[3];
    };
    std::vector<Original> originals;
    std::vector<int32_t> selected;
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
        for (int32_t q = QOR_polygon_get_first_point(p); q != 0; q = QOR_point_get_next_point(q)) {
            selected.push_back(q);
            // The quads' shared corners, a little apart, become distinct positions of one cell.
            Original o{q, {}};
            QOR_point_get_xyz(q, o.xyz);
            o.xyz[1] += 1e-4 * (q % 3);
            QOR_point_set_xyz(q, o.xyz);
            originals.push_back(o);
        }
    Sel().SetSelectedPoints(selected);
    bool merged = false;
    for (auto _ : state) {
        double threshold = 30.0 / side / 2;
        merged = WeldSelectedPoints(threshold);
        state.PauseTiming();
        for (const Original& o : originals)
            QOR_point_set_xyz(o.point, o.xyz);
        state.ResumeTiming();
    }
    state.counters["points"] = Sel().NumOfSelPts();
    state.counters["merged"] = merged ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * Sel().NumOfSelPts());
    SetMsgBoxResponder(nullptr);
    SetSelectionHost(nullptr);
}
BENCHMARK(BM_WeldSelectedPoints)->Unit(benchmark::kMillisecond);

} // namespace
