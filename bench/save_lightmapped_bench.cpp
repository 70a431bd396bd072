// The save of a light-mapped scan: a bumpy ball of 99,840 triangles (each its own polygon, as a
// scanned mesh comes in) light-mapped with the light-map dialog's defaults (maps of 1 to 256
// texels a side at 4 units a texel, ray tracing, second bitmap) under an omni light at
// (300, 300, 300), which gives each polygon a map and the save a few thousand picture files (the
// maps of equal texels share one).
//
// Each turn saves the world, then writes the same files (the world file and every file of its
// "bitmaps" folder, their bytes read before the clock starts) with a plain program's calls into a
// fresh folder: each file opened, written, synced (fdatasync) and closed, one after the other,
// then both folders synced, as a save must to stand after a power cut. "ratio" is the median of
// the turns' save over that (goal: at most 1.5); "save_s" and "plain_s" their medians, "files" the
// files written. Each turn saves into an emptied folder, where every file is new; the world is
// then saved once more, unchanged, over what it wrote ("later_s", the median: a save leaves the
// picture files that hold its bytes already as they are).
//
// BM_SaveLightMappedWorld/editor: the editor's save, the engine's calls in its order: the target's
// bitmaps folder held, the world written aside into a fresh folder beside the target
// (QOR_engine_save_aside), every file handed to the save journal and put in place.
// BM_SaveLightMappedWorld/engine: the engine's own save (QOR_engine_save).
#include "Median.h"
#include "kestrom/kestrom.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kAround = 256, kBands = 196; // 2 x 256 x 195 = 99,840 triangles
constexpr double kRadius = 215;

fs::path Folder() {
    static const fs::path dir = [] {
        const fs::path p = fs::temp_directory_path() / "orvane_save_lightmapped_bench";
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }();
    return dir;
}

// The ball's radius towards (polar, azimuth): broad swells and a fine hashed roughness, as a
// scan's surface.
double Radius(int band, int k) {
    const double polar = M_PI * band / kBands, azimuth = 2 * M_PI * k / kAround;
    uint32_t h = static_cast<uint32_t>(band) * 73856093u ^ static_cast<uint32_t>(k) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const double rough = (h & 0xFFFF) / 65535.0 - 0.5;
    return kRadius * (1 + 0.08 * std::sin(5 * polar) * std::cos(3 * azimuth) +
                      0.03 * std::sin(17 * polar + 11 * azimuth) + 0.01 * rough);
}

void BuildWorld() {
    QOR_engine_close();
    const int32_t group = QOR_group_create("scan");
    auto point = [](int band, int k) -> std::vector<double> {
        const double polar = M_PI * band / kBands, azimuth = 2 * M_PI * (k % kAround) / kAround;
        const double r = Radius(band, k % kAround);
        return {r * std::sin(polar) * std::cos(azimuth), r * std::sin(polar) * std::sin(azimuth),
                r * std::cos(polar)};
    };
    // Each triangle's points run clockwise seen from outside, so that it faces out.
    auto triangle = [&](const std::vector<double>& a, const std::vector<double>& b,
                        const std::vector<double>& c) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        for (const std::vector<double>* v : {&a, &b, &c}) {
            const double rec[6] = {(*v)[0], (*v)[1], (*v)[2], 0, 0, 100};
            QOR_polygon_add_point(p, rec);
        }
        QOR_polygon_set_color_fill(p, 220, 220, 220);
    };
    const std::vector<double> north = {0, 0, Radius(0, 0)}, south = {0, 0, -Radius(kBands, 0)};
    for (int k = 0; k < kAround; ++k) {
        triangle(north, point(1, k + 1), point(1, k));
        for (int band = 1; band + 1 < kBands; ++band) {
            triangle(point(band, k), point(band, k + 1), point(band + 1, k + 1));
            triangle(point(band, k), point(band + 1, k + 1), point(band + 1, k));
        }
        triangle(point(kBands - 1, k), point(kBands - 1, k + 1), south);
    }
    const double at[3] = {300, 300, 300};
    QOR_light_create("Light01", at);
    QOR_group_create_lightmap(group, 256, 1, 4.0, 1, 2);
}

double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Every plain file under `folder` (its own files and those of its "bitmaps" folder) with its bytes,
// by its path below the folder.
std::vector<std::pair<fs::path, std::string>> FilesOf(const fs::path& folder) {
    std::vector<std::pair<fs::path, std::string>> out;
    for (const fs::path& dir : {folder, folder / "bitmaps"})
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                out.emplace_back(fs::relative(e.path(), folder),
                                 std::string(std::istreambuf_iterator<char>(in), {}));
            }
    return out;
}

bool SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// The plain program: each file written and synced in turn, then the folders.
bool WritePlain(const std::vector<std::pair<fs::path, std::string>>& files, const fs::path& to) {
    fs::create_directories(to / "bitmaps");
    for (const auto& [name, bytes] : files) {
        const int fd = ::open((to / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                        ::fdatasync(fd) == 0;
        if (::close(fd) != 0 || !ok)
            return false;
    }
    return SyncFolder(to / "bitmaps") && SyncFolder(to);
}

// The editor's save through the engine: written aside beside the target, then put in place.
bool EditorSave(const fs::path& target) {
    const int32_t turn = QOR_engine_hold_save_folder(target.c_str(), 0);
    if (turn <= 0)
        return false;
    std::string aside = (target.parent_path() / ".save-XXXXXX").string();
    bool ok = ::mkdtemp(aside.data()) != nullptr;
    const fs::path written = fs::path(aside) / target.filename();
    ok = ok && QOR_engine_save_aside(written.c_str(), target.c_str(), 0, 4611) == 1;
    ok = ok && QOR_engine_save_journal_open(target.c_str()) == 1;
    if (ok) {
        for (const fs::directory_entry& e : fs::directory_iterator(fs::path(aside) / "bitmaps"))
            ok = ok && QOR_engine_save_journal_add(e.path().c_str(), 1) == 1;
        ok = ok && QOR_engine_save_journal_add(written.c_str(), 0) == 1;
        ok = ok && QOR_engine_save_journal_replace() == 1;
        QOR_engine_save_journal_close(ok ? 1 : 0);
    }
    fs::remove_all(aside);
    QOR_engine_release_save_folder(turn);
    return ok;
}

void BM_SaveLightMappedWorld(benchmark::State& state) {
    static bool built = false;
    if (!built) {
        BuildWorld();
        built = true;
    }
    const bool editor = state.range(0) == 1;
    const fs::path dir = Folder() / (editor ? "editor" : "engine");
    const fs::path target = dir / "scan.wld";
    fs::create_directories(dir);
    std::vector<double> saves, plains, ratios, later;
    size_t files = 0;
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); };
    const auto save = [&] {
        return editor ? EditorSave(target) : QOR_engine_save(target.c_str(), 0, 4611) == 1;
    };
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        settle();
        const auto t = std::chrono::steady_clock::now();
        if (!save()) {
            state.SkipWithError("save failed");
            break;
        }
        saves.push_back(Seconds(t));
        const auto written = FilesOf(dir);
        files = written.size();
        const fs::path plain = Folder() / "plain";
        fs::remove_all(plain);
        settle();
        const auto p = std::chrono::steady_clock::now();
        if (!WritePlain(written, plain)) {
            state.SkipWithError("plain write failed");
            break;
        }
        plains.push_back(Seconds(p));
        ratios.push_back(saves.back() / plains.back());
        settle();
        const auto l = std::chrono::steady_clock::now();
        if (!save()) {
            state.SkipWithError("later save failed");
            break;
        }
        later.push_back(Seconds(l));
    }
    state.counters["later_s"] = Median(later);
    state.counters["save_s"] = Median(saves);
    state.counters["plain_s"] = Median(plains);
    state.counters["ratio"] = Median(ratios);
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_SaveLightMappedWorld)
    ->ArgName("editor")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->Iterations(3);

} // namespace
