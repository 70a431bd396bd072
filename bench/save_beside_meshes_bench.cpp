// A save beside big meshes: a world of one textured polygon saved into a folder that also holds
// 20 text meshes of 100,352 triangles (about 91 MB, each naming a texture), against the same save
// into a folder without them. A save asks every world and mesh of its folder which pictures it
// names, so that it never writes one under a name another file opens; it reads only those names,
// and keeps them for the program's later saves. Each turn runs `save_beside_meshes_probe`, a fresh
// process, so the first save of a program is measured as a user meets it.
//
// BM_SaveBesideMeshes: "first_per_read" is the program's first save beside the meshes over reading
// their bytes once to nowhere in the same process (goal: at most 2); "later_per_without" the
// median of the later saves beside them over the median of the saves without them, in turn in the
// same process (goal: at most 1.2); medians of the turns. "first_without_ms" is a program's first
// save without the meshes, in a process of its own: what a first save costs whatever is beside it
// (the engine's threads started, the file system's first sync), so that "first_ms" less it is the
// meshes' share.
// BM_SavePeakMemory: the peak resident memory of a process that saves once beside the meshes, less
// that of one that saves once without them ("extra_mb", goal: at most 20).
//
// BM_SaveBesideManyNames: later saves into a folder holding one mesh that names 20,000 pictures
// (each twice, in two letter cases), over later saves into one without it ("later_per_without",
// goal: at most 1.2, or 2 ms more). BM_SaveBesideManyFiles: the same beside 10,000 small files
// (pictures and others), past the 8,192 files the program keeps at least; a save must take the
// status of each of them (only a file's own status tells it unchanged), so its goal is the save
// without them plus one look at each: "look_ms" lists the folder and takes each entry's status once
// in the same process, "later_per_without_and_look" is the later save over the save without them
// and that look (goal: at most 1). BM_SaveManyPictures: a
// world of 10,000 squares each showing a picture of its own over one of 500 ("ratio", first and
// later saves: at most 20 times).
//
// The meshes are written once per run and left to settle for a few seconds first: a save reads
// again at the next save what changed within two seconds of its reading.
#include "Median.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kMeshes = 20;
constexpr int kColumns = 224, kRows = 224; // quads, two triangles each: 100,352 triangles

std::string Folder() {
    static const std::string dir = [] {
        const auto p = std::filesystem::temp_directory_path() / "orvane_save_beside_meshes_bench";
        std::filesystem::create_directories(p / "with");
        std::filesystem::create_directories(p / "without");
        return p.string();
    }();
    return dir;
}

// A grid as an exporter writes it: positions, faces, texture coordinates and one textured
// material, every item on a line of its own.
std::string Mesh(int index) {
    std::string text = "xof 0303txt 0032\nMesh Grid" + std::to_string(index) + " {\n";
    const int vertices = (kColumns + 1) * (kRows + 1);
    text += std::to_string(vertices) + ";\n";
    char line[96];
    for (int y = 0; y <= kRows; ++y)
        for (int x = 0; x <= kColumns; ++x) {
            std::snprintf(line, sizeof line, "%.6f;%.6f;%.6f;%s\n", x * 0.5, ((x * 7 + y * 13) % 17) * 0.125,
                          y * 0.5, y == kRows && x == kColumns ? ";" : ",");
            text += line;
        }
    text += std::to_string(kColumns * kRows * 2) + ";\n";
    const auto at = [](int x, int y) { return y * (kColumns + 1) + x; };
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            const bool last = y == kRows - 1 && x == kColumns - 1;
            std::snprintf(line, sizeof line, "3;%d,%d,%d;,\n3;%d,%d,%d;%s\n", at(x, y), at(x, y + 1),
                          at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x + 1, y), last ? ";" : ",");
            text += line;
        }
    text += "MeshTextureCoords {\n" + std::to_string(vertices) + ";\n";
    for (int y = 0; y <= kRows; ++y)
        for (int x = 0; x <= kColumns; ++x) {
            std::snprintf(line, sizeof line, "%.4f;%.4f;%s\n", static_cast<double>(x) / kColumns,
                          static_cast<double>(y) / kRows, y == kRows && x == kColumns ? ";" : ",");
            text += line;
        }
    text += "}\nMeshMaterialList {\n1;\n1;\n0;;\nMaterial {\n0.8;0.8;0.8;1.0;;\n8.0;\n0.2;0.2;0.2;;\n"
            "0.0;0.0;0.0;;\nTextureFilename {\n\"grid" +
            std::to_string(index) + ".bmp\";\n}\n}\n}\n}\n";
    return text;
}

// The meshes' bytes, written once per run.
double MeshBytes() {
    static const double bytes = [] {
        double total = 0;
        for (int i = 0; i < kMeshes; ++i) {
            const std::string path = Folder() + "/with/mesh" + std::to_string(i) + ".x";
            if (!std::filesystem::exists(path))
                std::ofstream(path, std::ios::binary | std::ios::trunc) << Mesh(i);
            total += static_cast<double>(std::filesystem::file_size(path));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return total;
    }();
    return bytes;
}

// The probe's output, or nothing when it failed.
std::vector<double> Probe(const std::string& arguments, size_t values) {
    FILE* probe = popen(("'" SAVE_BESIDE_MESHES_PROBE "' " + arguments).c_str(), "r");
    std::vector<double> out(values);
    size_t got = 0;
    while (probe && got < values && std::fscanf(probe, "%lf", &out[got]) == 1)
        ++got;
    if (!probe || pclose(probe) != 0 || got != values)
        return {};
    return out;
}

void BM_SaveBesideMeshes(benchmark::State& state) {
    const double bytes = MeshBytes();
    std::vector<double> reads, firsts, laters, withouts, firstRatios, laterRatios, firstsWithout;
    for (auto _ : state) {
        const std::vector<double> v = Probe("times '" + Folder() + "/with' '" + Folder() + "/without' 15", 5);
        const std::vector<double> alone = Probe("first '" + Folder() + "/without'", 1);
        if (v.empty() || alone.empty()) {
            state.SkipWithError("the probe failed");
            break;
        }
        state.SetIterationTime(v[1] / 1e3);
        reads.push_back(v[0]);
        firsts.push_back(v[1]);
        laters.push_back(v[2]);
        withouts.push_back(v[3]);
        firstRatios.push_back(v[1] / v[0]);
        laterRatios.push_back(v[2] / v[3]);
        firstsWithout.push_back(alone[0]);
    }
    state.counters["mesh_mb"] = bytes / 1e6;
    state.counters["read_ms"] = Median(reads);
    state.counters["first_ms"] = Median(firsts);
    state.counters["later_ms"] = Median(laters);
    state.counters["without_ms"] = Median(withouts);
    state.counters["first_without_ms"] = Median(firstsWithout);
    state.counters["first_per_read"] = Median(firstRatios);
    state.counters["later_per_without"] = Median(laterRatios);
}
BENCHMARK(BM_SaveBesideMeshes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// A folder of files written once per run, left to settle.
std::string Settled(const std::string& name, void (*make)(const std::string& folder)) {
    const std::string folder = Folder() + "/" + name;
    if (!std::filesystem::exists(folder + "/.made")) {
        std::filesystem::create_directories(folder);
        make(folder);
        std::ofstream(folder + "/.made") << "";
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    }
    return folder;
}

// One mesh naming 20,000 pictures, each twice, in two letter cases.
void MakeManyNames(const std::string& folder) {
    constexpr int kNames = 20000;
    std::string text = "xof 0303txt 0032\nMesh Board {\n3;\n0.0;0.0;0.0;,\n1.0;0.0;0.0;,\n0.0;1.0;0.0;;\n"
                       "1;\n3;0,1,2;;\nMeshMaterialList {\n" +
                       std::to_string(2 * kNames) + ";\n1;\n0;;\n";
    for (int i = 0; i < 2 * kNames; ++i)
        text += "Material {\n1.0;1.0;1.0;1.0;;\n0.0;\n0.0;0.0;0.0;;\n0.0;0.0;0.0;;\nTextureFilename {\n\"" +
                std::string(i < kNames ? "picture" : "PICTURE") + std::to_string(i % kNames) +
                ".bmp\";\n}\n}\n";
    text += "}\n}\n";
    std::ofstream(folder + "/names.x", std::ios::binary) << text;
}

// 10,000 small files: pictures, and as many others.
void MakeManyFiles(const std::string& folder) {
    for (int i = 0; i < 10000; ++i)
        std::ofstream(folder + "/" + (i % 2 ? "note" : "tile") + std::to_string(i) +
                          (i % 2 ? ".txt" : ".bmp"),
                      std::ios::binary)
            << "BM not quite a picture " << i;
}

// Later saves beside the folder's files over later saves into an empty folder.
void SaveBeside(benchmark::State& state, const std::string& with) {
    std::vector<double> laters, withouts, ratios, looks, lookRatios;
    for (auto _ : state) {
        const std::vector<double> v = Probe("times '" + with + "' '" + Folder() + "/without' 15", 5);
        if (v.empty()) {
            state.SkipWithError("the probe failed");
            break;
        }
        state.SetIterationTime(v[2] / 1e3);
        laters.push_back(v[2]);
        withouts.push_back(v[3]);
        looks.push_back(v[4]);
        ratios.push_back(v[2] / v[3]);
        lookRatios.push_back(v[2] / (v[3] + v[4]));
    }
    state.counters["later_ms"] = Median(laters);
    state.counters["without_ms"] = Median(withouts);
    state.counters["look_ms"] = Median(looks);
    state.counters["later_per_without"] = Median(ratios);
    state.counters["later_per_without_and_look"] = Median(lookRatios);
}

void BM_SaveBesideManyNames(benchmark::State& state) {
    SaveBeside(state, Settled("names", &MakeManyNames));
}
BENCHMARK(BM_SaveBesideManyNames)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_SaveBesideManyFiles(benchmark::State& state) {
    SaveBeside(state, Settled("files", &MakeManyFiles));
}
BENCHMARK(BM_SaveBesideManyFiles)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_SaveManyPictures(benchmark::State& state) {
    std::vector<double> small, large, firstRatios, laterRatios;
    for (auto _ : state) {
        std::vector<double> v[2];
        for (int k = 0; k < 2; ++k) {
            const std::string folder = Folder() + "/pictures" + std::to_string(k);
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            v[k] = Probe("pictures '" + folder + "' " + (k ? "10000 3" : "500 3"), 2);
        }
        if (v[0].empty() || v[1].empty()) {
            state.SkipWithError("the probe failed");
            break;
        }
        state.SetIterationTime(v[1][0] / 1e3);
        small.push_back(v[0][1]);
        large.push_back(v[1][1]);
        firstRatios.push_back(v[1][0] / v[0][0]);
        laterRatios.push_back(v[1][1] / v[0][1]);
    }
    state.counters["later_500_ms"] = Median(small);
    state.counters["later_10000_ms"] = Median(large);
    state.counters["first_ratio"] = Median(firstRatios);
    state.counters["later_ratio"] = Median(laterRatios);
}
BENCHMARK(BM_SaveManyPictures)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_SavePeakMemory(benchmark::State& state) {
    MeshBytes();
    std::vector<double> with, without, extra;
    for (auto _ : state) {
        const std::vector<double> a = Probe("memory '" + Folder() + "/with'", 1);
        const std::vector<double> b = Probe("memory '" + Folder() + "/without'", 1);
        if (a.empty() || b.empty()) {
            state.SkipWithError("the probe failed");
            break;
        }
        with.push_back(a[0] / 1e6);
        without.push_back(b[0] / 1e6);
        extra.push_back((a[0] - b[0]) / 1e6);
    }
    state.counters["peak_with_mb"] = Median(with);
    state.counters["peak_without_mb"] = Median(without);
    state.counters["extra_mb"] = Median(extra);
}
BENCHMARK(BM_SavePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
