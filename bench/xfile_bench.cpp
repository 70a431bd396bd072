// DirectX meshes: a grid of 1,000,000 triangles as an exporter writes it (a frame with its
// transform, positions, faces, normals with their own faces, texture coordinates and a material
// list), in the text and the binary encoding. The rate is file bytes per second: "Load" is
// QOR_engine_load_world (reading and building the world), "Read" the reader alone. "Small" reads
// a grid of 10,000 triangles over and over, so its memory is reused: the reader's own speed,
// without the page faults of fresh memory. "ScanManyNames" is the look a save takes at a mesh for its
// picture names alone (XTextureNames), on a mesh of one triangle whose materials name N pictures,
// each once: its time grows with the names.
#include "formats/XFileReader.h"
#include "formats/XTextureNames.h"
#include "kestrom/kestrom.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Size {
    int columns, rows; // quads, two triangles each
};
// Columns times rows times two triangles: 1000 * 500 * 2 = 1,000,000 and 100 * 50 * 2 = 10,000.
constexpr Size kLarge{1000, 500}, kSmall{100, 50};

std::string Folder() {
    // The lambda runs on the first call only; later calls return the stored path without touching
    // the disk.
    static const std::string dir = [] {
        const auto p = std::filesystem::temp_directory_path() / "orvane_xfile_bench";
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return dir;
}

// The mesh in either encoding, written value by value in file order.
class Writer {
public:
    explicit Writer(bool binary) : binary_(binary) {}

    void Text(const char* s) {
        if (!binary_)
            out_ += s;
    }
    // Binary names carry their length in front and need no separator; in text the trailing space
    // keeps a name apart from the next word or brace.
    void Name(const std::string& s) {
        if (binary_) {
            Token(1);
            Dword(static_cast<uint32_t>(s.size()));
            out_ += s;
        } else {
            out_ += s + " ";
        }
    }
    // The cast to void gives both arms of the conditional the same type, as Token returns nothing.
    void Open() { binary_ ? Token(10) : void(out_ += "{\n"); }
    void Close() { binary_ ? Token(11) : void(out_ += "}\n"); }
    void Ints(std::initializer_list<uint32_t> v, const char* end) { Ints(v.begin(), v.size(), end); }
    // In binary the whole list is one token, a count and the raw values, and `end` is ignored. In
    // text commas stand between values only, so {3, 4} with the end ";" becomes "3,4;".
    void Ints(const uint32_t* v, size_t n, const char* end) {
        if (binary_) {
            Token(6);
            Dword(static_cast<uint32_t>(n));
            out_.append(reinterpret_cast<const char*>(v), n * 4);
            return;
        }
        // Room enough for the ten digits of the largest uint32_t, a comma and the terminating
        // null.
        char b[16];
        for (size_t i = 0; i < n; ++i) {
            std::snprintf(b, sizeof b, i + 1 < n ? "%u," : "%u", v[i]);
            out_ += b;
        }
        out_ += end;
    }
    // Unlike Ints, the text form closes every value with its own semicolon, the last one too, and
    // `end` follows it: {0.5, 1} with the end "," becomes "0.500000;1.000000;,".
    void Floats(const float* v, size_t n, const char* end) {
        if (binary_) {
            Token(7);
            Dword(static_cast<uint32_t>(n));
            out_.append(reinterpret_cast<const char*>(v), n * 4);
            return;
        }
        char b[32];
        for (size_t i = 0; i < n; ++i) {
            std::snprintf(b, sizeof b, "%.6f;", static_cast<double>(v[i]));
            out_ += b;
        }
        out_ += end;
    }
    // The header goes in front only here, so out_ holds the body alone. Both headers have 16
    // characters; the text one adds a line break.
    std::string Take() { return (binary_ ? "xof 0303bin 0032" : "xof 0303txt 0032\n") + out_; }

private:
    // Token and Dword copy the number's bytes as they lie in memory, so the binary file takes the
    // byte order of the machine that writes it.
    void Token(uint16_t t) { out_.append(reinterpret_cast<const char*>(&t), 2); }
    void Dword(uint32_t v) { out_.append(reinterpret_cast<const char*>(&v), 4); }

    bool binary_;
    std::string out_;
};

// Each Open needs its Close, and counts must go out before the items they count, because the
// writer only appends and can't go back to fill them in.
std::string Generate(bool binary, Size size) {
    Writer w(binary);
    const int kColumns = size.columns, kRows = size.rows;
    // A row has one more vertex than it has quads. In the small grid Vertex(2, 3) is 3 * 101 + 2 =
    // 305.
    auto Vertex = [&](int x, int y) { return static_cast<uint32_t>(y * (kColumns + 1) + x); };
    // The large grid has 1001 * 501 = 501,501 vertices for its 1,000,000 faces.
    const uint32_t vertices = (kColumns + 1) * (kRows + 1), faces = kColumns * kRows * 2;
    w.Name("Frame");
    w.Name("Grid");
    w.Open();
    w.Name("FrameTransformMatrix");
    w.Open();
    // The translation sits in the last row of the matrix: 5, 0, 5.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 5, 1};
    w.Floats(m, 16, ";\n");
    w.Close();
    w.Name("Mesh");
    w.Name("GridMesh");
    w.Open();
    w.Ints({vertices}, ";\n");
    // Every item as its own list in text (one per line, as exporters write); one list in binary.
    std::vector<float> xyz, normal, uv;
    for (int y = 0; y <= kRows; ++y)
        for (int x = 0; x <= kColumns; ++x) {
            // A bumpy surface that comes out the same on every run, with heights from 0 to 2 in
            // steps of 0.125: x = 1, y = 1 gives 20 % 17 = 3, so 0.375.
            const float h = static_cast<float>((x * 7 + y * 13) % 17) * 0.125f;
            xyz.insert(xyz.end(), {static_cast<float>(x) * 0.5f, h, static_cast<float>(y) * 0.5f});
            normal.insert(normal.end(), {0.0f, 1.0f, 0.0f});
            uv.insert(uv.end(), {static_cast<float>(x) / kColumns, static_cast<float>(y) / kRows});
        }
    std::vector<uint32_t> tri;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            const uint32_t a = Vertex(x, y), b = Vertex(x, y + 1), c = Vertex(x + 1, y + 1),
                           d = Vertex(x + 1, y);
            // Two triangles share the diagonal from a to c. Each takes four values, the corner
            // count 3 and then its indices, which is why faceList steps by 4.
            tri.insert(tri.end(), {3, a, b, c, 3, a, c, d});
        }
    // `per` is the number of floats in one item and matters in text only. A comma follows each
    // item but the last, which gets a semicolon instead.
    auto items = [&](const std::vector<float>& v, size_t per) {
        if (binary) {
            w.Floats(v.data(), v.size(), "");
            return;
        }
        for (size_t i = 0; i < v.size(); i += per)
            w.Floats(v.data() + i, per, i + per < v.size() ? ",\n" : ";\n");
    };
    // Used for the positions and again for the normals: there is one normal per vertex in the same
    // order, so the same indices fit both. In text the first face of the small grid reads
    // "3;0,101,102;,".
    auto faceList = [&] {
        w.Ints({faces}, ";\n");
        if (binary) {
            w.Ints(tri.data(), tri.size(), "");
            return;
        }
        for (size_t i = 0; i < tri.size(); i += 4) {
            w.Ints({tri[i]}, ";");
            w.Ints(tri.data() + i + 1, 3, i + 4 < tri.size() ? ";,\n" : ";;\n");
        }
    };
    items(xyz, 3);
    faceList();
    w.Name("MeshNormals");
    w.Open();
    w.Ints({vertices}, ";\n");
    items(normal, 3);
    faceList();
    w.Close();
    w.Name("MeshTextureCoords");
    w.Open();
    w.Ints({vertices}, ";\n");
    items(uv, 2);
    w.Close();
    w.Name("MeshMaterialList");
    w.Open();
    // One material, one face index, and that index is 0; the other faces are not listed.
    w.Ints({1, 1, 0}, ";;\n");
    w.Name("Material");
    w.Open();
    // Four values of face colour, then the power, three of specular and three of emissive colour,
    // as the format's Material template orders them.
    const float material[11] = {0.8f, 0.7f, 0.6f, 1, 8, 0.2f, 0.2f, 0.2f, 0, 0, 0};
    w.Floats(material, 11, ";\n");
    // The closes run from the inside out: Material, MeshMaterialList, Mesh, Frame.
    w.Close();
    w.Close();
    w.Close();
    w.Close();
    return w.Take();
}

// Written once per run.
const std::string& File(bool binary, bool small = false) {
    static std::string paths[4];
    // Each combination has its own slot: large text 0, large binary 1, small text 2, small binary
    // 3.
    const int k = (binary ? 1 : 0) + (small ? 2 : 0);
    if (paths[k].empty()) {
        paths[k] = Folder() + "/grid_" + (small ? "small_" : "") + (binary ? "binary.x" : "text.x");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a caller can open it.
        std::ofstream(paths[k], std::ios::binary | std::ios::trunc)
            << Generate(binary, small ? kSmall : kLarge);
    }
    return paths[k];
}

int64_t Bytes(const std::string& path) {
    return static_cast<int64_t>(std::filesystem::file_size(path));
}

void Load(benchmark::State& state, bool binary) {
    // Any generating of the file happens here, before the timed loop.
    const std::string& path = File(binary);
    for (auto _ : state)
        if (QOR_engine_load_world(path.c_str(), "", "", 4) != 1)
            state.SkipWithError("load failed");
    state.SetBytesProcessed(state.iterations() * Bytes(path));
    // The count has to be taken before the engine is closed below.
    state.counters["polygons"] = QOR_group_get_number_of_polygons(0);
    QOR_engine_close();
}

void Read(benchmark::State& state, bool binary, bool small = false) {
    const std::string& path = File(binary, small);
    std::ifstream in(path, std::ios::binary);
    // The file is read into memory before the loop, so the timing holds no disk access.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        // A new image each turn, so its allocation and its release are both inside the timing.
        kestrom::WorldImage image;
        std::string error;
        if (!kestrom::XFileReader::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image,
                                        error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image.points.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_LoadText(benchmark::State& state) {
    Load(state, false);
}
void BM_LoadBinary(benchmark::State& state) {
    Load(state, true);
}
void BM_ReadText(benchmark::State& state) {
    Read(state, false);
}
void BM_ReadBinary(benchmark::State& state) {
    Read(state, true);
}
void BM_ReadTextSmall(benchmark::State& state) {
    Read(state, false, true);
}
void BM_ReadBinarySmall(benchmark::State& state) {
    Read(state, true, true);
}
// A mesh of one triangle with `names` materials, each showing a picture of its own.
std::string MeshNaming(int names) {
    // The number written before the "1; 0;;" must equal the count of Material blocks the loop
    // adds. The single face uses material 0; the others are there only for their picture names,
    // picture0.bmp, picture1.bmp and so on.
    std::string text = "xof 0303txt 0032\nMesh Board {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n"
                       " 1; 3;0,1,2;;\n MeshMaterialList { " +
                       std::to_string(names) + "; 1; 0;;\n";
    for (int i = 0; i < names; ++i)
        text +=
            "  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"picture" +
            std::to_string(i) + ".bmp\"; } }\n";
    return text + " }\n}\n";
}

void BM_ScanManyNames(benchmark::State& state) {
    const std::string mesh = MeshNaming(static_cast<int>(state.range(0)));
    // Stands in for a file: copies n bytes from offset `at`, and returns false without copying
    // when the range runs past the end of the mesh.
    const auto read = [&mesh](uint64_t at, size_t n, uint8_t* out) {
        if (at + n > mesh.size())
            return false;
        std::memcpy(out, mesh.data() + at, n);
        return true;
    };
    // Kept outside the loop so that the last turn's count is still there for the counter, where it
    // can be set against the N asked for.
    size_t found = 0;
    for (auto _ : state) {
        std::vector<std::string> names;
        if (!kestrom::XTextureNames::Of(read, mesh.size(), names))
            state.SkipWithError("the mesh was not read whole");
        found = names.size();
    }
    state.counters["names"] = static_cast<double>(found);
}
// Ten times the names between the two sizes, so time in proportion to the names shows as a factor
// of about ten.
BENCHMARK(BM_ScanManyNames)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadBinary)->Unit(benchmark::kMillisecond)->Iterations(3);
// No fixed number of turns for the small grids: the benchmark library repeats them until the
// timing is steady enough, which gives the memory reuse they are meant to show.
BENCHMARK(BM_ReadTextSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinarySmall)->Unit(benchmark::kMillisecond);

} // namespace
