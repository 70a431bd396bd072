// Frame time of the software renderer and pick time, on lit worlds of many small triangles
// spread in layers over the view, with colour fills or with textures.
#include "kestrom/kestrom.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace {

int32_t g_builtFor = -1;
bool g_builtTextured = false;
int32_t g_camera = 0;
// The four viewports' cameras: each looks along +x from a little apart, so each sees the whole
// world from its own eye.
int32_t g_views[4] = {};

// A 64 x 64 palette picture of 256 colours with a pattern, loaded as a bitmap.
int32_t PatternBitmap(const QTemporaryDir& dir, const char* name, int seed, int32_t transparent) {
    QImage img(64, 64, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(
            qRgb((i * 7 + seed * 40) % 256, (i * 3 + seed * 90) % 256, (255 - i + seed * 20) % 256));
    img.setColorTable(palette);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.setPixel(x, y, static_cast<uint>((x * 5 + y * 3 + ((x / 8 + y / 8) % 2) * 100 + seed) % 256));
    const QString path = dir.filePath(QString(name) + ".bmp");
    img.save(path, "BMP");
    return QOR_bitmap_load(path.toLocal8Bit().constData(), transparent);
}

// Textures over the world: four bitmap fills (one with a transparent index), a light map on
// every other polygon, every tenth polygon a 2D animation of two frames, and a sky.
void Texture() {
    static QTemporaryDir dir;
    std::vector<int32_t> fills;
    for (int i = 0; i < 4; ++i)
        fills.push_back(PatternBitmap(dir, ("fill" + std::to_string(i)).c_str(), i, i == 3 ? 0 : -1));
    const int32_t lightMap = PatternBitmap(dir, "lightmap", 7, -1);
    const int32_t anim = QOR_animation_create("waves");
    QOR_animation_add_bitmap(anim, 1, fills[0], 0);
    QOR_animation_add_bitmap(anim, 1, fills[1], 1);
    int32_t k = 0;
    for (int32_t p = QOR_polygon_get_first_polygon(); p; p = QOR_polygon_get_next(p), ++k) {
        if (k % 10 == 9)
            QOR_polygon_set_animation(p, anim);
        else
            QOR_polygon_set_bitmap_fill(p, fills[static_cast<size_t>(k % 4)]);
        if (k % 2 == 0)
            QOR_polygon_set_second_bitmap(p, lightMap);
    }
    QOR_background_use(QOR_background_create("sky", PatternBitmap(dir, "sky", 3, -1)));
}

// Processor time of the whole process (every thread), in milliseconds.
double ProcessMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// n triangles in four layers facing the camera at the origin, which looks along +x.
void BuildWorld(int32_t n, bool textured = false) {
    if (g_builtFor == n && g_builtTextured == textured)
        return;
    QOR_engine_close();
    QOR_light_calcualte_vertices_normals_automatically(1002);
    const int32_t g = QOR_group_create("sheet");
    const int32_t perLayer = n / 4;
    const int32_t side = static_cast<int32_t>(std::ceil(std::sqrt(perLayer / 2.0)));
    for (int32_t layer = 0; layer < 4; ++layer) {
        const double depth = 30 + 5 * layer, span = 50 + 10 * layer, cell = span / side;
        int32_t made = 0;
        for (int32_t i = 0; i < side && made < perLayer; ++i)
            for (int32_t j = 0; j < side && made < perLayer; ++j)
                for (int32_t t = 0; t < 2 && made < perLayer; ++t, ++made) {
                    const double y = -span / 2 + i * cell, z = -span / 2 * 0.75 + j * cell * 0.75;
                    const double c[2][3][2] = {{{cell, cell}, {0, cell}, {0, 0}},
                                               {{cell, cell}, {0, 0}, {cell, 0}}};
                    const int32_t p = QOR_polygon_create();
                    QOR_polygon_set_group(p, g);
                    for (const auto& v : c[t]) {
                        const double rec[6] = {depth + 0.3 * std::sin(i * 0.1 + j * 0.07),
                                               y + v[0],
                                               z + v[1] * 0.75,
                                               v[0] / cell,
                                               v[1] / cell,
                                               100};
                        QOR_polygon_add_point(p, rec);
                    }
                    QOR_polygon_set_color_fill(p, 40 + (i * 7) % 200, 40 + (j * 11) % 200, 120);
                }
    }
    const double at[3] = {0, 0, 0};
    const int32_t sun = QOR_light_create("sun", at);
    QOR_light_set_type_of_light(sun, 1 | 8 | 16);
    const double dir[3] = {1, 0.3, -0.4};
    QOR_light_set_direction(sun, dir);
    QOR_light_set_ambient(sun, 0.3);
    const double lamp[3] = {10, 5, 5};
    const int32_t point = QOR_light_create("lamp", lamp);
    QOR_light_set_type_of_light(point, 2 | 16 | 32);
    QOR_light_set_distance_reach(point, 80);
    QOR_light_set_specular(point, 0.4);
    QOR_light_set_specular_shining(point, 16);
    QOR_engine_set_atmospheric_effect(128, 128, 160);
    QOR_engine_set_atmospheric_effect_intensity(0.01);
    g_camera = QOR_camera_create("bench");
    QOR_camera_set_location(g_camera, 0, 0, 0);
    QOR_camera_set_direction(g_camera, 1, 0, 0);
    QOR_camera_set_zoom(g_camera, 90);
    const double eyes[4][3] = {{0, 0, 0}, {-2, 3, 2}, {-2, -3, -2}, {-3, 0, 3}};
    for (int k = 0; k < 4; ++k) {
        g_views[k] = QOR_camera_create(("view" + std::to_string(k)).c_str());
        QOR_camera_set_location(g_views[k], eyes[k][0], eyes[k][1], eyes[k][2]);
        QOR_camera_set_direction(g_views[k], 1, 0, 0);
        QOR_camera_set_zoom(g_views[k], 90);
    }
    if (textured)
        Texture();
    g_builtFor = n;
    g_builtTextured = textured;
}

// Four 640 x 480 viewports of four cameras, queued and drawn together as the editor paints
// them; the second argument 1 textures the world, the third is the number of render threads.
void BM_FourViewports(benchmark::State& state) {
    BuildWorld(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
    const int32_t before = QOR_engine_get_number_of_render_threads();
    QOR_engine_set_number_of_render_threads(static_cast<int32_t>(state.range(2)));
    for (int64_t w = 1; w <= 4; ++w)
        QOR_engine_set_window_size(w, 640, 480);
    QOR_engine_render_on_dc(1, g_views[0]); // vertex normals are found once per edit, not per frame
    // The whole process's processor time, all threads: on a shared machine it tells more than
    // the wall time of a run on 8 threads.
    auto processSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = processSeconds();
    for (auto _ : state) {
        for (int64_t w = 1; w <= 4; ++w)
            benchmark::DoNotOptimize(QOR_engine_queue_render_on_dc(w, g_views[w - 1]));
        QOR_engine_finish_renders();
    }
    state.counters["process_ms"] =
        benchmark::Counter((processSeconds() - start) * 1e3 / static_cast<double>(state.iterations()));
    QOR_engine_set_number_of_render_threads(before);
}
BENCHMARK(BM_FourViewports)
    ->ArgsProduct({{100000, 1000000}, {0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The textured world's four viewports (as BM_FourViewports/.../1/...) drawn in another way: the
// second argument 0 textured (normal), 1 colour fill, 2 wire frame, 3 textured with 2 x 2
// supersampled antialiasing; the third is the number of render threads.
void BM_FourViewportsInMode(benchmark::State& state) {
    BuildWorld(static_cast<int32_t>(state.range(0)), true);
    const int32_t before = QOR_engine_get_number_of_render_threads();
    QOR_engine_set_number_of_render_threads(static_cast<int32_t>(state.range(2)));
    switch (state.range(1)) {
    case 1:
        QOR_engine_set_color_fill_rendering_mode();
        break;
    case 2:
        QOR_engine_set_wire_frame_rendering_mode();
        break;
    case 3:
        QOR_engine_use_3D_accelerator_card(1);
        QOR_3D_card_set_antialiasing(1);
        break;
    default:
        break;
    }
    for (int64_t w = 1; w <= 4; ++w)
        QOR_engine_set_window_size(w, 640, 480);
    QOR_engine_render_on_dc(1, g_views[0]);
    auto processSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = processSeconds();
    for (auto _ : state) {
        for (int64_t w = 1; w <= 4; ++w)
            benchmark::DoNotOptimize(QOR_engine_queue_render_on_dc(w, g_views[w - 1]));
        QOR_engine_finish_renders();
    }
    state.counters["process_ms"] =
        benchmark::Counter((processSeconds() - start) * 1e3 / static_cast<double>(state.iterations()));
    QOR_engine_set_normal_rendering_mode();
    QOR_3D_card_set_antialiasing(0);
    QOR_engine_use_3D_accelerator_card(0);
    QOR_engine_set_number_of_render_threads(before);
}
BENCHMARK(BM_FourViewportsInMode)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2, 3}, {8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One 1920 x 1080 picture with a given number of render threads; the third argument 1 textures
// the world.
void BM_FullHd(benchmark::State& state) {
    BuildWorld(static_cast<int32_t>(state.range(0)), state.range(2) != 0);
    const int32_t before = QOR_engine_get_number_of_render_threads();
    QOR_engine_set_number_of_render_threads(static_cast<int32_t>(state.range(1)));
    QOR_engine_set_window_size(9, 1920, 1080);
    QOR_engine_render_on_dc(9, g_camera);
    for (auto _ : state)
        benchmark::DoNotOptimize(QOR_engine_render_on_dc(9, g_camera));
    QOR_engine_set_number_of_render_threads(before);
}
BENCHMARK(BM_FullHd)
    ->ArgsProduct({{100000, 1000000}, {1, 2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first 1920 x 1080 frame of window 9 after a change, timed, its processor time added to
// `cpu` and its wall time to `first`; then, untimed, the steady frame after it added to `steady`.
// Both are averaged over the iterations: a single steady frame varies with the machine's load as
// much as the goal's margin.
void FirstAndSteadyFrame(benchmark::State& state, int32_t camera, double& cpu, double& first,
                         double& steady) {
    const double cpu0 = ProcessMs();
    const auto f0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(QOR_engine_render_on_dc(9, camera));
    first += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count();
    cpu += ProcessMs() - cpu0;
    state.PauseTiming();
    const auto t0 = std::chrono::steady_clock::now();
    QOR_engine_render_on_dc(9, camera);
    steady += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.ResumeTiming();
}

// The folder and the file the lit world of 1,000,000 triangles is saved to, once, for the cases
// that load it.
const QTemporaryDir& BigWorldFolder() {
    static QTemporaryDir dir;
    [[maybe_unused]] static const bool saved = [] {
        BuildWorld(1000000);
        return QOR_engine_save(QDir(dir.path()).filePath("big.wld").toLocal8Bit().constData(), 0, 4611) == 1;
    }();
    return dir;
}
QString BigWorldFile() {
    return QDir(BigWorldFolder().path()).filePath("big.wld");
}

// The first 1920 x 1080 frame after loading a lit world of 1,000,000 triangles from its file
// (only the frame is timed), against the steady frame of the same world: whatever the renderer
// prepares from the geometry is prepared then.
void BM_FirstFrameAfterLoad(benchmark::State& state) {
    const std::string file = BigWorldFile().toStdString();
    const std::string folder = BigWorldFolder().path().toStdString();
    BuildWorld(1000000);
    g_builtFor = -1; // the load below replaces the world
    QOR_engine_set_window_size(9, 1920, 1080);
    // The world drawn a few frames before, as in an editor that showed a world before loading
    // this one: the renderer's buffers are then in place, as they are when this case runs after
    // the others. (Drawn only once, the first load's frame came out a fifth slower in every one of
    // its passes alike, the later ones not.)
    for (int frame = 0; frame < 3; ++frame)
        QOR_engine_render_on_dc(9, g_camera);
    double steady = 0, cpu = 0, first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QOR_engine_load_world(file.c_str(), "", folder.c_str(), 4);
        const int32_t camera = QOR_camera_get_using_name("bench");
        state.ResumeTiming();
        FirstAndSteadyFrame(state, camera, cpu, first, steady);
    }
    state.counters["steady_ms"] = steady / static_cast<double>(state.iterations());
    state.counters["first_per_steady"] = steady > 0 ? first / steady : 0;
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstFrameAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same first frame in an editor that was just started and then opened the world: a fresh
// process loads the file and draws, so none of the renderer's memory is in place or even touched
// yet. The time is the probe's first frame alone; `first_per_steady` sets it against the probe's
// next frame.
//
// The probe then picks twice, as a click into the new world does: `pick_ms` is its first pick,
// `next_pick_ms` the next. `bytes_per_triangle` is the resident memory the world added (against
// the probe before loading) after loading, drawing and picking, over its triangles;
// `loaded_bytes_per_triangle` the same after loading alone; `first_frame_faults` the page faults
// of the first frame (first touches of memory, which on a loaded virtual machine cost more than
// the work done on the pages).
struct ProbeRun {
    double first = 0, steady = 0, cpu = 0, pick = 0, nextPick = 0, loaded = 0, drawn = 0, picked = 0,
           triangles = 0, faults = 0;
};
bool RunProbe(const QString& file, ProbeRun& out) {
    QProcess probe;
    probe.start(QStringLiteral(FIRST_FRAME_PROBE), {file, QStringLiteral("bench")});
    const QList<QByteArray> v = probe.waitForFinished(120000) && probe.exitCode() == 0
                                    ? probe.readAllStandardOutput().trimmed().split(' ')
                                    : QList<QByteArray>();
    if (v.size() != 10)
        return false;
    out = {v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
           v[5].toDouble(), v[6].toDouble(), v[7].toDouble(), v[8].toDouble(), v[9].toDouble()};
    return out.triangles > 0;
}
void FreshProcess(benchmark::State& state, bool timePick) {
    const QString file = BigWorldFile();
    ProbeRun sum;
    for (auto _ : state) {
        ProbeRun r;
        if (!RunProbe(file, r)) {
            state.SkipWithError("the probe failed");
            break;
        }
        state.SetIterationTime((timePick ? r.pick : r.first) / 1e3);
        sum.first += r.first;
        sum.steady += r.steady;
        sum.cpu += r.cpu;
        sum.pick += r.pick;
        sum.nextPick += r.nextPick;
        sum.loaded += r.loaded / r.triangles;
        sum.picked += r.picked / r.triangles;
        sum.faults += r.faults;
    }
    const auto n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["steady_ms"] = sum.steady / n;
    state.counters["first_per_steady"] = sum.steady > 0 ? sum.first / sum.steady : 0;
    state.counters["cpu_ms"] = sum.cpu / n;
    state.counters["pick_ms"] = sum.pick / n;
    state.counters["next_pick_ms"] = sum.nextPick / n;
    state.counters["loaded_bytes_per_triangle"] = sum.loaded / n;
    state.counters["bytes_per_triangle"] = sum.picked / n;
    state.counters["first_frame_faults"] = sum.faults / n;
}
void BM_FirstFrameInFreshProcess(benchmark::State& state) {
    FreshProcess(state, false);
}
BENCHMARK(BM_FirstFrameInFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
// The same runs timed by the first pick, which follows the two frames.
void BM_FirstPickInFreshProcess(benchmark::State& state) {
    FreshProcess(state, true);
}
BENCHMARK(BM_FirstPickInFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The first frame after every point of the 1,000,000-triangle world moved (the group holding
// them all moved or turned about the vertical), only the frame timed, against the steady frame of
// the same world.
void FirstFrameAfterEdit(benchmark::State& state, void (*edit)(int32_t group, int k)) {
    BuildWorld(1000000);
    QOR_engine_set_window_size(9, 1920, 1080);
    const int32_t g = QOR_group_get_using_name("sheet");
    QOR_engine_render_on_dc(9, g_camera);
    double cpu = 0, steady = 0, first = 0;
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edit(g, k++);
        state.ResumeTiming();
        FirstAndSteadyFrame(state, g_camera, cpu, first, steady);
    }
    state.counters["steady_ms"] = steady / static_cast<double>(state.iterations());
    state.counters["first_per_steady"] = steady > 0 ? first / steady : 0;
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
void BM_FirstFrameAfterMovingTheWorld(benchmark::State& state) {
    FirstFrameAfterEdit(state, [](int32_t g, int) {
        const double step[3] = {0, 0, 1e-3};
        QOR_group_move(g, step, 0);
    });
}
BENCHMARK(BM_FirstFrameAfterMovingTheWorld)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
// Turns of a degree back and forth about the vertical through the group's pivot.
void BM_FirstFrameAfterRotatingTheWorld(benchmark::State& state) {
    FirstFrameAfterEdit(state, [](int32_t g, int k) { QOR_group_rotate(g, k % 2 == 0 ? 1.0 : -1.0, 0, 2); });
}
BENCHMARK(BM_FirstFrameAfterRotatingTheWorld)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
