// Dragging with the move tool in the real main window, on the big terrain world of
// bench/BigTerrain.h (1,000,000 triangles in 100 tiles of 10,000 under the group "terrain"),
// opened from its file as a user opens one, under Qt's offscreen platform in a 1280 x 800 window.
// A drag step is timed end to end: the mouse move goes to the focused viewport (Top), the
// editor applies it to the world, then the event loop runs until the viewports are drawn and
// presented. With Ctrl held the step redraws all four viewports, without it the focused one.
// The parts are timed alone as well: the engine's move, the four viewports' redraw, and the
// first pick after a drag.
#include "BigTerrain.h"
#include "app/AsyncKeyState.h"
#include "app/MathReportSinks.h"
#include "app/SettingsStore.h"
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldDocument.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "selection/ObjectSelection.h"
#include "selection/SelectionDispatcher.h"
#include "transform/TransformGizmo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/ScreenCursor.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

constexpr int kTop = 0;

struct Editor {
    QTemporaryDir dir;
    std::unique_ptr<Form1> form;
    QPoint cursor;
    Qt::MouseButtons held;
    int32_t terrain = 0;
    int32_t tile = 0;
};
Editor* gEditor = nullptr;

picWindow* ViewOf(int i) {
    return CurrentViewportArea()->View(i);
}

// The editor on the terrain world, opened once for all cases.
Editor& Open() {
    if (gEditor)
        return *gEditor;
    gEditor = new Editor;
    Editor& e = *gEditor;
    ScreenCursor::Replace({[] { return gEditor->cursor; }, [](const QPoint& p) { gEditor->cursor = p; },
                           [] { return QRect(0, 0, 4000, 3000); }});
    const QString file = QDir(e.dir.path()).filePath(QStringLiteral("terrain.wld"));
    if (!bigterrain::Write(QFile::encodeName(file).constData(), 10))
        std::abort();
    SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
    e.form = std::make_unique<Form1>();
    e.form->SetCommandLine(QString());
    e.form->resize(1280, 800);
    e.form->Show();
    if (!QTest::qWaitForWindowExposed(e.form.get()) || !LoadWorld(*e.form, file))
        std::abort();
    QCoreApplication::processEvents();
    // ORVANE_BENCH_THREADS=1 draws on one thread, for figures that other work on the machine
    // disturbs less.
    if (const int threads = qEnvironmentVariableIntValue("ORVANE_BENCH_THREADS"); threads > 0)
        QOR_engine_set_number_of_render_threads(threads);
    e.terrain = QOR_group_get_using_name("terrain");
    e.tile = QOR_group_get_using_name("tile_04_05");
    return e;
}

// Selects group as a click in the group tree does, with the move tool, the Top viewport focused.
void Select(int32_t group) {
    Editor& e = Open();
    QTest::mouseClick(ViewOf(kTop), Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    Sel().Select(EntityGroup, group);
    SetToolMode(1);
    UpdateCameras();
    QCoreApplication::processEvents();
    (void)e;
}

void MoveTo(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Editor& e = Open();
    e.cursor = ViewOf(kTop)->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(e.cursor), Qt::NoButton, e.held, modifiers);
    QCoreApplication::sendEvent(ViewOf(kTop), &move);
}

// The middle of the gizmo's longest handle on the Top viewport, and the unit step along it.
std::pair<QPoint, QPointF> Handle() {
    const TransformGizmo& g = *Open().form->ViewportGizmo(kTop);
    const QPoint o(g.Origin2D()[0], g.Origin2D()[1]);
    QPoint best;
    for (int axis = 0; axis < 3; ++axis) {
        const QPoint t(g.Tip2D(axis)[0], g.Tip2D(axis)[1]);
        if ((t - o).manhattanLength() > best.manhattanLength())
            best = t - o;
    }
    const double len = std::hypot(best.x(), best.y());
    return {o + best / 2, QPointF(best.x() / len, best.y() / len)};
}

// Steps back and forth along the handle by 3 pixels, so the group stays where it was.
void DragSteps(benchmark::State& state, int32_t group, bool allViews) {
    Editor& e = Open();
    Select(group);
    const auto [at, along] = Handle();
    MoveTo(at);
    QTest::mousePress(ViewOf(kTop), Qt::LeftButton, Qt::NoModifier, at);
    e.held = Qt::LeftButton;
    if (allViews)
        AsyncKeyState::Instance().Press(vkControl);
    const Qt::KeyboardModifiers mods = allViews ? Qt::ControlModifier : Qt::NoModifier;
    int k = 0;
    QPoint last = at;
    for (auto _ : state) {
        const double d = (k++ % 2 == 0 ? 3.0 : 0.0) + 3.0;
        last = at + QPoint(static_cast<int>(std::lround(along.x() * d)),
                           static_cast<int>(std::lround(along.y() * d)));
        MoveTo(last, mods);
        QCoreApplication::processEvents();
    }
    if (allViews)
        AsyncKeyState::Instance().Release(vkControl);
    QTest::mouseRelease(ViewOf(kTop), Qt::LeftButton, Qt::NoModifier, last);
    e.held = Qt::NoButton;
    QCoreApplication::processEvents();
}

void BM_DragStepTileFocusedView(benchmark::State& state) {
    DragSteps(state, Open().tile, false);
}
void BM_DragStepTileFourViews(benchmark::State& state) {
    DragSteps(state, Open().tile, true);
}
void BM_DragStepWorldFocusedView(benchmark::State& state) {
    DragSteps(state, Open().terrain, false);
}
void BM_DragStepWorldFourViews(benchmark::State& state) {
    DragSteps(state, Open().terrain, true);
}
BENCHMARK(BM_DragStepTileFocusedView)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_DragStepTileFourViews)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_DragStepWorldFocusedView)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_DragStepWorldFourViews)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// The parts of a step, alone: the engine's move of the group, and the redraw of the viewports.
void BM_PartEngineMove(benchmark::State& state) {
    Open();
    const int32_t group = state.range(0) == 0 ? gEditor->tile : gEditor->terrain;
    double step[3] = {0, 0, 0.01};
    for (auto _ : state) {
        QOR_group_move(group, step, 0);
        step[2] = -step[2];
    }
}
BENCHMARK(BM_PartEngineMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PartRedrawFourViews(benchmark::State& state) {
    Select(Open().tile);
    for (auto _ : state)
        UpdateCameras();
}
BENCHMARK(BM_PartRedrawFourViews)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

void BM_PartRedrawFocusedView(benchmark::State& state) {
    Select(Open().tile);
    for (auto _ : state)
        UpdateCamerasSingle(kTop);
}
BENCHMARK(BM_PartRedrawFocusedView)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// The first pick after a drag of five steps and its release, as a click in the Top view picks.
void FirstPickAfterDrag(benchmark::State& state, int32_t group) {
    Editor& e = Open();
    Select(group);
    for (auto _ : state) {
        const auto [at, along] = Handle();
        MoveTo(at);
        QTest::mousePress(ViewOf(kTop), Qt::LeftButton, Qt::NoModifier, at);
        e.held = Qt::LeftButton;
        QPoint p = at;
        for (int k = 0; k < 5; ++k) {
            p = at + QPoint(static_cast<int>(std::lround(along.x() * (k % 2 ? 0 : 3))),
                            static_cast<int>(std::lround(along.y() * (k % 2 ? 0 : 3))));
            MoveTo(p);
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(ViewOf(kTop), Qt::LeftButton, Qt::NoModifier, p);
        e.held = Qt::NoButton;
        QCoreApplication::processEvents();
        QOR_camera_set_current(SceneCameraOf(kTop), ViewOf(kTop)->WindowHandle());
        const QPoint centre = ViewOf(kTop)->rect().center();
        const auto t0 = std::chrono::steady_clock::now();
        SetClickedEntity(centre.x(), centre.y());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
void BM_FirstPickAfterDraggingATile(benchmark::State& state) {
    FirstPickAfterDrag(state, Open().tile);
}
void BM_FirstPickAfterDraggingTheWorld(benchmark::State& state) {
    FirstPickAfterDrag(state, Open().terrain);
}
BENCHMARK(BM_FirstPickAfterDraggingATile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_FirstPickAfterDraggingTheWorld)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    QDir().mkpath(QDir(home.path()).filePath(QStringLiteral("program")));
    qputenv("ORVANE_PROGRAM_FOLDER", QDir(home.path()).filePath(QStringLiteral("program")).toLocal8Bit());
    qputenv("ORVANE_SETTINGS_FILE", QDir(home.path()).filePath(QStringLiteral("settings.ini")).toLocal8Bit());
    QApplication app(argc, argv);
    ConnectMathReports();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gEditor) {
        // The drags changed the world; closing must not ask to save it.
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        gEditor->form->close();
        delete gEditor;
    }
    return 0;
}
