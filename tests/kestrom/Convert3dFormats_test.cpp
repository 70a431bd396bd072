// Converting a 3D file into a world file while the world in memory waits untouched: the
// converted file's contents, a DirectX material's specular and emissive colours carried into it,
// the progress values, and failures.
#include "WorldSnapshot.h"
#include "kestrom/kestrom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// A frame holding a textured quad and a red triangle whose material shines (0.5, 0.25, 0) and
// glows (0.1, 0.2, 0.3).
const char* kMesh = R"(xof 0302txt 0032
Material Red { 1.0; 0.0; 0.0; 1.0;; 8.0; 0.5; 0.25; 0.0;; 0.1; 0.2; 0.3;; }
Frame Stand {
  Mesh StandMesh {
    5;
    0.0; 0.0; 0.0;, 0.0; 1.0; 0.0;, 1.0; 1.0; 0.0;, 1.0; 0.0; 0.0;, 0.0; 0.0; 1.0;;
    2;
    4; 0, 1, 2, 3;,
    3; 0, 3, 4;;
    MeshTextureCoords { 5; 0.0; 1.0;, 0.0; 0.0;, 1.0; 0.0;, 1.0; 1.0;, 0.5; 0.5;; }
    MeshMaterialList {
      2; 2; 0, 1;;
      Material { 1.0; 1.0; 1.0; 1.0;; 0.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; TextureFilename { "brick.bmp"; } }
      { Red }
    }
  }
}
)";

// A file that cannot be opened comes back as an empty array, the same as an empty file, so callers
// that care about the difference must check first that the file was written.
QByteArray Contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The records of a world file's "MCOL" chunk: seven bytes per material; empty when it has none.
std::vector<std::array<int, 7>> SurfaceColours(const QByteArray& file) {
    // The tag is searched for as raw bytes and its first occurrence is taken, so the other chunks
    // need not be parsed.
    std::vector<std::array<int, 7>> records;
    const qsizetype at = file.indexOf("MCOL");
    if (at < 0)
        return records;
    // Twelve bytes lie between the four-byte tag and the payload, which opens with a 32-bit count.
    // With the tag at offset 100, the payload starts at 116, the first record at 120 and the
    // second at 127.
    const qsizetype payload = at + 4 + 4 + 8;
    uint32_t count = 0;
    // Copied rather than read through a cast pointer, because the offset need not be aligned for a
    // uint32_t.
    std::memcpy(&count, file.constData() + payload, 4);
    for (uint32_t i = 0; i < count; ++i) {
        std::array<int, 7> r{};
        // The cast to uint8_t matters where char is signed: a stored 128 would otherwise come out
        // as -128 and match no expected record.
        for (int k = 0; k < 7; ++k)
            r[static_cast<size_t>(k)] = static_cast<uint8_t>(file[payload + 4 + 7 * i + k]);
        records.push_back(r);
    }
    return records;
}

// Gives each test its own temporary folder with stand.x at the top, the mesh's texture in art and
// an empty out folder for results.
class Convert3dFormats : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine is reached through free functions and keeps its world between calls, so it is
        // closed here as well as in TearDown to keep tests from seeing each other's objects.
        QOR_engine_close();
        QFile x(Path("stand.x"));
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write(kMesh);
        x.close();
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("art")));
        QImage brick(4, 2, QImage::Format_RGB32);
        brick.fill(qRgb(150, 60, 40));
        ASSERT_TRUE(brick.save(Path("art/brick.bmp"), "BMP"));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    }
    void TearDown() override { QOR_engine_close(); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Output comes before input, so that most tests need to name only the output. Both are handed
    // on relative, while the two folders are absolute. The encoded temporaries live until the call
    // returns.
    int32_t Convert(const char* output, const char* input = "stand.x") const {
        return QOR_utilities_convert_3d_formats(input, QFile::encodeName(dir.path()).constData(),
                                                QFile::encodeName(Path("art")).constData(), output, 4611);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Convert3dFormats, TheWorldInMemoryStaysAsItWasAndItsHandlesAreNotGivenAgain) {
    // A world of every kind of object, with a bitmap of its own.
    QImage sky(2, 2, QImage::Format_RGB32);
    sky.fill(qRgb(1, 2, 250));
    ASSERT_TRUE(sky.save(Path("sky.bmp"), "BMP"));
    const int32_t bitmap = QOR_bitmap_load(QFile::encodeName(Path("sky.bmp")).constData(), -1);
    const int32_t group = QOR_group_create("house");
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_group(polygon, group);
    // Only the first entry names its type; the element type is deduced from it and the bare braces
    // then follow.
    for (const auto& p : {std::array<double, 6>{0, 0, 0, 0, 0, 0}, {0, 4, 0, 1, 0, 0}, {0, 4, 3, 1, 1, 0}})
        QOR_polygon_add_point(polygon, p.data());
    QOR_polygon_set_bitmap_fill(polygon, bitmap);
    const double at[3] = {1, 2, 3};
    QOR_light_create("lamp", at);
    QOR_camera_create("eye");
    QOR_track_create("path", 1, at, 1);
    QOR_background_create("sky", bitmap);
    const int32_t last = QOR_group_create("last");
    // Taken after the last object is made, since anything created later would itself change the
    // snapshot.
    const std::string before = snapshot::World();

    ASSERT_EQ(1, Convert("out/stand.wld"));
    EXPECT_EQ(before, snapshot::World());
    EXPECT_EQ(bitmap, QOR_polygon_get_bitmap_handle(polygon));
    // The mesh brings a texture of its own, so a count of 1 shows that brick.bmp did not stay
    // loaded beside the sky.
    EXPECT_EQ(1, QOR_engine_get_number_of_loaded_bitmaps());
    EXPECT_EQ(0, QOR_group_get_using_name("StandMesh"));
    // The converted world took handles after `last`: none of them is given again.
    EXPECT_GT(QOR_group_create("next"), last + 8);
}

TEST_F(Convert3dFormats, TheConvertedFileHoldsTheMeshItsBitmapAndItsMaterialsColours) {
    ASSERT_EQ(1, Convert("out/stand.wld"));
    const QString file = Path("out/stand.wld");
    EXPECT_TRUE(QFileInfo(Path("out/bitmaps/brick.bmp")).isFile());
    // One material of the mesh textured, the red one shining and glowing.
    const auto colours = SurfaceColours(Contents(file));
    ASSERT_EQ(2u, colours.size());
    // Colours are stored as value times 255, rounded: 0.5 gives 127.5 and so 128, 0.25 gives 64,
    // 0.1 gives 26, 0.2 gives 51 and 0.3 gives 77. Searching the list leaves the order of the
    // materials open.
    EXPECT_NE(colours.end(),
              std::find(colours.begin(), colours.end(), std::array<int, 7>{1, 128, 64, 0, 26, 51, 77}));
    EXPECT_NE(colours.end(),
              std::find(colours.begin(), colours.end(), std::array<int, 7>{1, 0, 0, 0, 0, 0, 0}));

    ASSERT_EQ(1, QOR_engine_load_world(QFile::encodeName(file).constData(), "", "", 4));
    const int32_t mesh = QOR_group_get_using_name("StandMesh");
    ASSERT_NE(0, mesh);
    int polygons = 0, textured = 0;
    // Handle 0 ends the walk, and the comparison in the body adds 1 for a polygon with a bitmap
    // and 0 otherwise.
    for (int32_t p = QOR_group_get_first_polygon(mesh); p; p = QOR_group_get_next_polygon(mesh, p)) {
        ++polygons;
        textured += QOR_polygon_get_bitmap_handle(p) != 0;
    }
    // The quad stays one polygon; split into triangles it would make the count 3.
    EXPECT_EQ(2, polygons);
    EXPECT_EQ(1, textured);
    // Saved again, the colours stay with their polygons.
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(Path("out/again.wld")).constData(), 0, 4611));
    EXPECT_EQ(colours.size(), SurfaceColours(Contents(Path("out/again.wld"))).size());
    // A world without DirectX materials writes no such chunk.
    QOR_engine_load_world(nullptr, nullptr, nullptr, 4);
    const int32_t g = QOR_group_create("plain");
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, g);
    // Three values are given for six elements, so the rest are zero.
    for (const auto& pt : {std::array<double, 6>{0, 0, 0}, {0, 1, 0}, {1, 1, 0}})
        QOR_polygon_add_point(p, pt.data());
    // The save must be asserted first, because an unreadable file would also yield no records
    // below.
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(Path("out/plain.wld")).constData(), 0, 4611));
    EXPECT_TRUE(SurfaceColours(Contents(Path("out/plain.wld"))).empty());
}

TEST_F(Convert3dFormats, ProgressRunsToItsTargetWhileAConversionRuns) {
    // A refused reduction sets the values back to 0 first.
    ASSERT_EQ(-1, QOR_engine_reduce_number_of_bitmaps(0, 0, "", "", "", 0));
    EXPECT_EQ(0, QOR_engine_get_log_window_target());
    // The flag ends the polling loop; result is a plain int and is read only after the join, which
    // makes the worker's write visible.
    std::atomic<bool> done{false};
    std::vector<std::pair<int32_t, int32_t>> seen;
    int32_t result = 0;
    std::thread worker([&] {
        result = Convert("out/stand.wld");
        done = true;
    });
    while (!done) {
        const std::pair<int32_t, int32_t> now(QOR_engine_get_log_window_target(),
                                              QOR_engine_get_log_window_progress());
        // Only changes are recorded, so the list stays short however often the loop spins.
        if (seen.empty() || seen.back() != now)
            seen.push_back(now);
    }
    // The join comes before any ASSERT, which returns from the test on failure: destroying a
    // thread that is still joinable would end the whole program.
    worker.join();
    ASSERT_EQ(1, result);
    EXPECT_EQ(3, QOR_engine_get_log_window_target());
    EXPECT_EQ(3, QOR_engine_get_log_window_progress());
    // Never past the target, never backwards once the conversion's target is set.
    int32_t last = 0;
    for (const auto& [target, progress] : seen) {
        EXPECT_LE(progress, target);
        // Pairs seen before the target became 3 are left out of the order check. A run of (0, 0),
        // (3, 1), (3, 3) passes, while (3, 2) followed by (3, 1) fails.
        if (target == 3) {
            EXPECT_GE(progress, last);
            last = progress;
        }
    }
}

TEST_F(Convert3dFormats, AFailedConversionWritesNothingAndLeavesTheWorld) {
    const int32_t group = QOR_group_create("kept");
    const std::string before = snapshot::World();
    const QByteArray old("old world");
    {
        // The inner scope destroys the file object, which flushes and closes it before the first
        // conversion runs.
        QFile f(Path("out/stand.wld"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    struct Case {
        const char* what;
        const char* input;
        const char* output;
    };
    // The first two cases fail on the input and the last two on the output: "out" is the folder
    // made in SetUp, and the empty name gives no file at all.
    for (const Case& c : {Case{"missing input", "none.x", "out/stand.wld"},
                          Case{"not a 3D file", "art/brick.bmp", "out/stand.wld"},
                          Case{"a folder in the way", "stand.x", "out"}, Case{"no output", "stand.x", ""}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(0, Convert(c.output, c.input));
        EXPECT_EQ(QOR_engine_get_log_window_target(), QOR_engine_get_log_window_progress());
        // Checked after every case, so a failure that damaged the earlier file is reported under
        // the case that caused it.
        EXPECT_EQ(old, Contents(Path("out/stand.wld")));
        EXPECT_TRUE(QFileInfo(Path("out")).isDir());
        EXPECT_EQ(before, snapshot::World());
        EXPECT_EQ(group, QOR_group_get_using_name("kept"));
    }
}
