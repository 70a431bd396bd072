// World files: save and load a world of a million quads; the rate is file bytes per second.
#include "Median.h"
#include "kestrom/kestrom.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPolygons = 1000000;

std::string Folder() {
    static const std::string dir = [] {
        const auto p = std::filesystem::temp_directory_path() / "orvane_worldfile_bench";
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return dir;
}

void BuildWorld(int polygons = kPolygons) {
    QOR_engine_close();
    const int32_t root = QOR_group_create("the_world");
    int32_t part = root;
    for (int i = 0; i < polygons; ++i) {
        if (i % 1000 == 0) {
            part = QOR_group_create("part");
            QOR_group_set_father_group(part, root);
        }
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, part);
        QOR_polygon_set_color_fill(p, i % 256, 128, 64);
        const double x = i % 1000, y = i / 1000;
        const double quad[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& q : quad) {
            const double rec[6] = {x + q[0], y + q[1], 0, q[0], q[1], 0};
            QOR_polygon_add_point(p, rec);
        }
    }
}

int64_t FileBytes(const std::string& path) {
    return static_cast<int64_t>(std::filesystem::file_size(path));
}

void BM_SaveWorld(benchmark::State& state) {
    BuildWorld();
    const std::string path = Folder() + "/big.wld";
    for (auto _ : state)
        if (QOR_engine_save(path.c_str(), 0, 4611) != 1)
            state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * FileBytes(path));
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadWorld(benchmark::State& state) {
    BuildWorld();
    const std::string path = Folder() + "/big.wld";
    QOR_engine_save(path.c_str(), 0, 4611);
    const std::string bitmaps = Folder() + "/bitmaps";
    for (auto _ : state)
        if (QOR_engine_load_world(path.c_str(), "", bitmaps.c_str(), 4) != 1)
            state.SkipWithError("load failed");
    state.SetBytesProcessed(state.iterations() * FileBytes(path));
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond)->Iterations(3);

double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The file copied as `cp` would, so that a save is set against the disk's own pace in the same
// minutes on a machine whose load changes. A save also waits for its file to reach the disk
// before it replaces the old one, which `cp` does not: `synced` adds that wait to the copy.
double CopySeconds(const std::string& from, const std::string& to, bool synced) {
    const auto t = std::chrono::steady_clock::now();
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    if (synced) {
        const int fd = ::open(to.c_str(), O_WRONLY);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::close(fd);
        }
    }
    return Seconds(t);
}

// The file read whole, as `cat` would.
double ReadSeconds(const std::string& path) {
    const auto t = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    size_t total = 0;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        total += static_cast<size_t>(in.gcount());
    benchmark::DoNotOptimize(total);
    return Seconds(t);
}

// Saves and copies in turn; the counter "ratio" is the summed save time over the summed copy
// time (goal: 2 at a million polygons), "ratio_synced" the same against copies made to wait for
// the disk as a save does. The first save of a process often waits tens of milliseconds in its
// fdatasync for the file system's journal to take everything other programs left unwritten, so
// the means of a small world swing with the machine; the medians show a save's own pace.
void BM_SaveAgainstCopy(benchmark::State& state) {
    BuildWorld(static_cast<int>(state.range(0)));
    const std::string path = Folder() + "/side.wld", copy = Folder() + "/side-copy.wld";
    double save = 0, cp = 0, cpSynced = 0;
    std::vector<double> saves, syncedCopies;
    // Each step starts once the last one's leftovers are done: a save frees the file it replaced
    // on a thread of its own, which would otherwise be timed inside the copy that follows it.
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
    for (auto _ : state) {
        settle();
        const auto t = std::chrono::steady_clock::now();
        if (QOR_engine_save(path.c_str(), 0, 4611) != 1)
            state.SkipWithError("save failed");
        saves.push_back(Seconds(t));
        save += saves.back();
        settle();
        cp += CopySeconds(path, copy, false);
        settle();
        syncedCopies.push_back(CopySeconds(path, copy, true));
        cpSynced += syncedCopies.back();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["save_ms"] = save / n * 1e3;
    state.counters["copy_ms"] = cp / n * 1e3;
    state.counters["copy_synced_ms"] = cpSynced / n * 1e3;
    state.counters["save_median_ms"] = 1e3 * Median(saves);
    state.counters["copy_synced_median_ms"] = 1e3 * Median(syncedCopies);
    state.counters["ratio"] = save / cp;
    state.counters["ratio_synced"] = save / cpSynced;
}
BENCHMARK(BM_SaveAgainstCopy)->Arg(10000)->Arg(kPolygons)->Unit(benchmark::kMillisecond)->Iterations(6);

// Loads and reads the file in turn; "ratio" as above (goal: 2 at a million polygons).
void BM_LoadAgainstRead(benchmark::State& state) {
    BuildWorld(static_cast<int>(state.range(0)));
    const std::string path = Folder() + "/side.wld";
    QOR_engine_save(path.c_str(), 0, 4611);
    const std::string bitmaps = Folder() + "/bitmaps";
    double load = 0, read = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        if (QOR_engine_load_world(path.c_str(), "", bitmaps.c_str(), 4) != 1)
            state.SkipWithError("load failed");
        load += Seconds(t);
        read += ReadSeconds(path);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / n * 1e3;
    state.counters["read_ms"] = read / n * 1e3;
    state.counters["ratio"] = load / read;
}
BENCHMARK(BM_LoadAgainstRead)->Arg(10000)->Arg(kPolygons)->Unit(benchmark::kMillisecond)->Iterations(6);

// The first load in an editor that was just started and opened a big world: each turn starts
// `first_load_probe`, a fresh process that reads the file whole (the reference, in that process)
// and then loads it, so none of the store's memory is in place yet. "ratio" is the median of
// the turns' load over read (goal: 3 at a million polygons); "load_ms" and "read_ms" their
// medians; "cpu_ms" the load's process time (all threads); "loaded_bytes_per_polygon" the
// resident memory the world added, and "load_faults" the load's page faults.
void BM_FirstLoadInFreshProcess(benchmark::State& state) {
    BuildWorld(static_cast<int>(state.range(0)));
    const std::string path = Folder() + "/fresh.wld";
    QOR_engine_save(path.c_str(), 0, 4611);
    QOR_engine_close();
    std::vector<double> reads, loads, ratios, cpus, bytes, faults;
    for (auto _ : state) {
        const std::string command = "'" FIRST_LOAD_PROBE "' '" + path + "'";
        double read = 0, load = 0, cpu = 0, added = 0, faulted = 0;
        FILE* probe = popen(command.c_str(), "r");
        const int got =
            probe ? std::fscanf(probe, "%lf %lf %lf %lf %lf", &read, &load, &cpu, &added, &faulted) : 0;
        if (probe == nullptr || pclose(probe) != 0 || got != 5 || read <= 0) {
            state.SkipWithError("the probe failed");
            break;
        }
        state.SetIterationTime(load / 1e3);
        reads.push_back(read / 1e3);
        loads.push_back(load / 1e3);
        ratios.push_back(load / read / 1e3);
        cpus.push_back(cpu / 1e3);
        bytes.push_back(added / static_cast<double>(state.range(0)) / 1e3);
        faults.push_back(faulted / 1e3);
    }
    state.counters["read_ms"] = 1e3 * Median(reads);
    state.counters["load_ms"] = 1e3 * Median(loads);
    state.counters["ratio"] = 1e3 * Median(ratios);
    state.counters["cpu_ms"] = 1e3 * Median(cpus);
    state.counters["loaded_bytes_per_polygon"] = 1e3 * Median(bytes);
    state.counters["load_faults"] = 1e3 * Median(faults);
}
BENCHMARK(BM_FirstLoadInFreshProcess)
    ->Arg(kPolygons)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

// Linear scaling: loading a tenth of the world should take about a tenth of the time.
void BM_LoadWorldOfSize(benchmark::State& state) {
    QOR_engine_close();
    const int32_t root = QOR_group_create("the_world");
    for (int64_t i = 0; i < state.range(0); ++i) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, root);
        for (int k = 0; k < 4; ++k) {
            const double rec[6] = {static_cast<double>(i), static_cast<double>(k), 0, 0, 0, 0};
            QOR_polygon_add_point(p, rec);
        }
    }
    const std::string path = Folder() + "/sized.wld";
    QOR_engine_save(path.c_str(), 0, 4611);
    for (auto _ : state)
        QOR_engine_load_world(path.c_str(), "", "", 4);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadWorldOfSize)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
