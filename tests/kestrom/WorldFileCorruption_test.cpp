// Broken and hostile world files: each must fail with -1 and a log line, leave the world as it
// was and write nothing.
#include "WorldFileCrc.h"
#include "WorldSnapshot.h"
#include "formats/WorldFileReader.h"
#include "kestrom/kestrom.h"
#include "support/EngineLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Writes world files field by field, as the format document lays them out.
struct Bytes {
    std::string s;
    // Appends the value's own bytes in the machine's order, without padding. Callers name the type
    // because it sets the width in the file: Put<int16_t>(-1) writes two bytes, where a plain -1
    // would write four.
    template <class T> Bytes& Put(T v) {
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    // A four-byte length, then the characters without a terminator: an empty text still takes four
    // bytes, and "wall.bmp" takes twelve.
    Bytes& Text(const std::string& t) {
        Put<uint32_t>(static_cast<uint32_t>(t.size()));
        s += t;
        return *this;
    }
    Bytes& Doubles(int n, double v = 0) {
        for (int i = 0; i < n; ++i)
            Put<double>(v);
        return *this;
    }
};

// Frames a payload as tag, version 1, 64-bit length, payload and checksum, 20 bytes besides the
// payload. The tag must hold at least four characters, hence the blank in "END ". The checksum
// covers the payload alone, so a changed version or length does not disturb it and has to be
// refused on its own account.
std::string Chunk(const char* tag, const std::string& payload) {
    Bytes b;
    b.s.append(tag, 4);
    b.Put<uint32_t>(1).Put<uint64_t>(payload.size());
    b.s += payload;
    b.Put<uint32_t>(WorldFileCrc(payload));
    return b.s;
}

// Builds the 169-byte block that File() puts into the group's record. No length goes before it, so
// its fields must keep these widths and this order, or everything after it in the chunk shifts.
std::string Motion() {
    Bytes m;
    m.Put<int32_t>(0)
        .Text("")
        .Put<uint8_t>(0)
        .Put<uint32_t>(0xFFFFFFFFu)
        .Doubles(5)
        .Text("")
        .Put<uint32_t>(0xFFFFFFFFu);
    m.Doubles(3).Put<int32_t>(0).Doubles(1 + 3 + 3 + 3);
    return m.s;
}

// The parts of a small valid file: one bitmap, one material, one group, one triangle.
struct Parts {
    std::string bitmapName = "wall.bmp";
    // For the father, all ones stands for none; 0 would name the file's only group.
    uint32_t polygonGroup = 0, groupFather = 0xFFFFFFFFu, bitmapCount = 1;
    uint32_t polygonMaterial = 0;
    uint8_t polygonFlags = 0;
    // Sets both the count in the polygon's record and the number of point records written.
    // pointsDeclared is kept apart from it so that the two can be made to disagree.
    uint16_t pointCount = 3;
    uint64_t pointsDeclared = 3;
    double firstX = 0;
    std::string extra; // chunks written before the end

    // Checksums are taken after the fields are set, so a wrong value arrives under a matching
    // checksum and must be refused for what it says. The header takes bytes 0 to 15, the first
    // chunk starts at 16 and its payload at 32; the cases that patch bytes rely on these offsets.
    std::string File() const {
        Bytes head;
        head.s.append("KESTWLD\x1A", 8);
        head.Put<uint16_t>(1).Put<uint16_t>(0).Put<uint32_t>(4611);
        Bytes bmps;
        // One bitmap record follows whatever the count says.
        bmps.Put<uint32_t>(bitmapCount).Text(bitmapName).Put<int16_t>(-1);
        Bytes matl;
        matl.Put<uint32_t>(1).Put<uint8_t>(1).Put<uint8_t>(1).Put<uint8_t>(2).Put<uint8_t>(3);
        matl.Put<uint32_t>(0)
            .Put<uint32_t>(0xFFFFFFFFu)
            .Doubles(1)
            .Put<int32_t>(0)
            .Put<int32_t>(0)
            .Put<int16_t>(-1);
        matl.Put<uint8_t>(0).Put<uint8_t>(0);
        Bytes grps;
        grps.Put<uint32_t>(1).Put<uint32_t>(groupFather).Put<uint32_t>(0).Text("g").Put<uint8_t>(2);
        grps.Doubles(15).s += Motion();
        grps.Doubles(1).Put<int32_t>(0);
        Bytes poly;
        // A polygon's record is 11 bytes: group 4, material 4, point count 2, flags 1. The tests
        // on large files at the end compute offsets from the same size.
        poly.Put<uint32_t>(1)
            .Put<uint32_t>(polygonGroup)
            .Put<uint32_t>(polygonMaterial)
            .Put<uint16_t>(pointCount)
            .Put<uint8_t>(polygonFlags);
        Bytes pnts;
        // An 8-byte count, then 44 bytes for each point: three doubles and five floats.
        pnts.Put<uint64_t>(pointsDeclared);
        for (int i = 0; i < pointCount; ++i)
            pnts.Put<double>(i == 0 ? firstX : i)
                .Doubles(2)
                .Put<float>(0)
                .Put<float>(0)
                .Put<float>(0)
                .Put<float>(0)
                .Put<float>(0);
        return head.s + Chunk("BMPS", bmps.s) + Chunk("MATL", matl.s) + Chunk("GRPS", grps.s) +
               Chunk("POLY", poly.s) + Chunk("PNTS", pnts.s) + extra + Chunk("END ", "");
    }
};

struct Case {
    const char* name;
    // A function and not a string, so that a file is built when its test runs and not while the
    // static table is set up.
    std::function<std::string()> bytes;
    const char* why; // a part of the log line that names the fault
    int32_t kind;    // what QOR_engine_get_load_failure answers: empty, cut short, damaged, ...
};

// Googletest finds this by the argument's type and prints the case's name instead of the object's
// raw bytes. It has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::string Valid() {
    return Parts{}.File();
}

// Overwrites in place, so as long as the replacement fits, the length and all later offsets stay
// put. Checksums are left as they were.
std::string Patch(std::string s, size_t at, const std::string& with) {
    s.replace(at, with.size(), with);
    return s;
}

// Rows built from Valid() or Parts depart from a valid file in one respect, so the failure can be
// put down to it. Patches that hold zero bytes are given an explicit length, since a literal alone
// would end at its first zero.
const Case kCases[] = {
    {"Empty", [] { return std::string(); }, "empty", QOR_LOAD_FAILURE_EMPTY},
    {"HeaderOnly", [] { return Valid().substr(0, 16); }, "end chunk", QOR_LOAD_FAILURE_CUT_SHORT},
    {"TruncatedHalfway",
     [] {
         const std::string v = Valid();
         // The file is 664 bytes long, so the cut at 332 falls inside GRPS, which runs from 110 to
         // 449 and thus declares more than is left.
         return v.substr(0, v.size() / 2);
     },
     "past the end", QOR_LOAD_FAILURE_CUT_SHORT},
    {"MissingEndChunk",
     [] {
         const std::string v = Valid();
         // A chunk without payload is exactly 20 bytes, so only "END " goes and the chunks before
         // it stay whole.
         return v.substr(0, v.size() - 20);
     },
     "end chunk", QOR_LOAD_FAILURE_CUT_SHORT},
    {"ShorterThanItsHeader", [] { return Valid().substr(0, 12); }, "not a world file",
     QOR_LOAD_FAILURE_CUT_SHORT},
    {"WrongMagic", [] { return Patch(Valid(), 0, "KESTWLX"); }, "neither", QOR_LOAD_FAILURE_NOT_A_WORLD},
    {"TextNamedLikeAWorld", [] { return std::string("These are my notes, not a world.\n"); }, "neither",
     QOR_LOAD_FAILURE_NOT_A_WORLD},
    {"FutureChunkVersion", [] { return Patch(Valid(), 16 + 4, std::string("\x02\x00\x00\x00", 4)); },
     "unsupported version 2", QOR_LOAD_FAILURE_VERSION},
    {"FutureMajorVersion", [] { return Patch(Valid(), 8, std::string("\x02\x00", 2)); }, "version 2",
     QOR_LOAD_FAILURE_VERSION},
    {"FlippedPayloadByte",
     [] {
         std::string v = Valid();
         // The first payload starts at 32 with a 4-byte count and a 4-byte text length, so byte 40
         // is the w of wall.bmp. The stored checksum no longer matches.
         v[40] ^= 0x55;
         return v;
     },
     "checksum", QOR_LOAD_FAILURE_DAMAGED},
    {"ChunkLengthPastTheEnd",
     [] { return Patch(Valid(), 16 + 8, std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8)); },
     "past the end", QOR_LOAD_FAILURE_CUT_SHORT},
    {"BytesAfterTheEnd", [] { return Valid() + "tail"; }, "after the end", QOR_LOAD_FAILURE_DAMAGED},
    {"BitmapNameClimbsOut",
     [] {
         Parts p;
         // From the bitmap folder that the test passes, this name leads to level/evil.bmp, which
         // the directory listing at the end of the test would show.
         p.bitmapName = "../evil.bmp";
         return p.File();
     },
     "../evil.bmp", QOR_LOAD_FAILURE_DAMAGED},
    {"BitmapNameWithSeparator",
     [] {
         Parts p;
         p.bitmapName = "sub/evil.bmp";
         return p.File();
     },
     "sub/evil.bmp", QOR_LOAD_FAILURE_DAMAGED},
    {"BitmapNameWithBackslash",
     [] {
         Parts p;
         // The separator of Windows paths, refused on whichever system the test runs.
         p.bitmapName = "..\\evil.bmp";
         return p.File();
     },
     "evil.bmp", QOR_LOAD_FAILURE_DAMAGED},
    {"HugeBitmapCount",
     [] {
         Parts p;
         // A reader that made room for the declared count before holding it against the chunk's
         // size would ask for over four billion entries.
         p.bitmapCount = 0xFFFFFFF0u;
         return p.File();
     },
     "BMPS", QOR_LOAD_FAILURE_DAMAGED},
    {"PolygonInMissingGroup",
     [] {
         Parts p;
         p.polygonGroup = 7;
         return p.File();
     },
     "missing group", QOR_LOAD_FAILURE_DAMAGED},
    {"PolygonOfMissingMaterial",
     [] {
         Parts p;
         // Materials count from 0 and the file has one, so 1 is the first index out of range.
         p.polygonMaterial = 1;
         return p.File();
     },
     "missing group or material", QOR_LOAD_FAILURE_DAMAGED},
    {"PolygonWithUnknownFlags",
     [] {
         Parts p;
         p.polygonFlags = 0x80;
         return p.File();
     },
     "chunk POLY", QOR_LOAD_FAILURE_DAMAGED},
    {"GroupIsItsOwnFather",
     [] {
         Parts p;
         // The only group has index 0, so this is the shortest possible loop of fathers.
         p.groupFather = 0;
         return p.File();
     },
     "father", QOR_LOAD_FAILURE_DAMAGED},
    {"PointCountDisagrees",
     [] {
         Parts p;
         // The polygon's own count and the records written both stay at 3.
         p.pointsDeclared = 4;
         return p.File();
     },
     "point count", QOR_LOAD_FAILURE_DAMAGED},
    {"NotANumberCoordinate",
     [] {
         Parts p;
         // The checksum is taken over the NaN as well, so only a look at the value itself can
         // refuse the file.
         p.firstX = std::numeric_limits<double>::quiet_NaN();
         return p.File();
     },
     "PNTS", QOR_LOAD_FAILURE_DAMAGED},
    {"InfiniteCoordinate",
     [] {
         Parts p;
         p.firstX = std::numeric_limits<double>::infinity();
         return p.File();
     },
     "PNTS", QOR_LOAD_FAILURE_DAMAGED},
    {"SurfaceLightForTwoMaterialsOfOne",
     [] {
         Parts p;
         Bytes b;
         // Two entries of 16 bytes each, where MATL lists one material.
         b.Put<uint32_t>(2);
         for (int i = 0; i < 2; ++i)
             b.Put<int32_t>(100).Put<int32_t>(100).Put<int32_t>(100).Put<uint32_t>(0);
         p.extra = Chunk("MLIT", b.s);
         return p.File();
     },
     "surface light", QOR_LOAD_FAILURE_DAMAGED},
    {"OwnNormalsFlagOutOfRange",
     [] {
         Parts p;
         Bytes b;
         // The count agrees with the file's one material, so the flag's value of 2 is the only
         // fault.
         b.Put<uint32_t>(1).Put<uint8_t>(2);
         p.extra = Chunk("MNRM", b.s);
         return p.File();
     },
     "own normals", QOR_LOAD_FAILURE_DAMAGED},
    {"SecondCoordinatesOfAMissingPoint",
     [] {
         Parts p;
         Bytes b;
         // The file's points are 0, 1 and 2, so 3 is the first that is missing.
         b.Put<uint32_t>(1).Put<uint32_t>(3).Put<float>(0).Put<float>(0);
         p.extra = Chunk("PUV2", b.s);
         return p.File();
     },
     "missing point", QOR_LOAD_FAILURE_DAMAGED},
    {"SecondCoordinatesNotFinite",
     [] {
         Parts p;
         Bytes b;
         // Point 0 exists, which leaves the infinite coordinate as the only fault.
         b.Put<uint32_t>(1).Put<uint32_t>(0).Put<float>(std::numeric_limits<float>::infinity()).Put<float>(0);
         p.extra = Chunk("PUV2", b.s);
         return p.File();
     },
     "PUV2", QOR_LOAD_FAILURE_DAMAGED},
    {"PictureNameClimbsOut",
     [] {
         Parts p;
         Bytes b;
         // Bitmap 0 exists, so here the name is at fault; in the next case the name is plain and
         // the index is wrong.
         b.Put<uint32_t>(1).Put<uint32_t>(0).Text("../evil");
         p.extra = Chunk("BNAM", b.s);
         return p.File();
     },
     "../evil", QOR_LOAD_FAILURE_DAMAGED},
    {"PictureNameOfAMissingBitmap",
     [] {
         Parts p;
         Bytes b;
         b.Put<uint32_t>(1).Put<uint32_t>(1).Text("wall");
         p.extra = Chunk("BNAM", b.s);
         return p.File();
     },
     "missing bitmap", QOR_LOAD_FAILURE_DAMAGED},
    {"BinaryDirectX", [] { return std::string("xof 0302bin 0032") + std::string(40, '\0'); },
     "an object was expected", QOR_LOAD_FAILURE_DAMAGED},
    {"CompressedDirectX", [] { return std::string("xof 0302tzip0032") + std::string(40, 'z'); }, "MSZIP",
     QOR_LOAD_FAILURE_DAMAGED},
};

// Adds nothing to the parameter. Both TEST_P bodies share it, so each row is tried through the
// engine's calls and also on the reader directly.
class CorruptWorldFile : public ::testing::TestWithParam<Case> {};

} // namespace

// Anchors the table: if the unchanged file did not load, the broken ones could fail for a reason
// other than their own.
TEST(CorruptWorldFileFixture, TheValidBaseLoads) {
    QTemporaryDir dir;
    QFile f(dir.filePath("ok.wld"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string v = Valid();
    f.write(v.data(), static_cast<qint64>(v.size()));
    // Closing brings the buffered bytes to the disk before the engine opens the file.
    f.close();
    ASSERT_EQ(1, QOR_engine_load_world(f.fileName().toLocal8Bit().constData(), "", "", 4));
    const int32_t g = QOR_group_get_first_group();
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(g));
    // The bitmap is missing: the polygon shows its colour and the log says why.
    EXPECT_NE(std::string::npos, LastLogLine().find("wall.bmp"));
    int32_t r, gr, b;
    QOR_polygon_get_color(QOR_group_get_first_polygon(g), &r, &gr, &b);
    EXPECT_EQ(1, r);
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(g)));
}

// Tries the broken file by load and then by add, and after each compares the world with a snapshot
// taken before. A failed load answers -1, a failed add 0.
TEST_P(CorruptWorldFile, FailsCleanlyAndLeavesTheWorldAlone) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("level"));
    const QString path = dir.filePath("level/broken.wld");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string bytes = GetParam().bytes();
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();

    // Clears away what earlier tests left, so that the snapshot shows the group and the one-point
    // polygon made here.
    QOR_engine_close();
    const int32_t g = QOR_group_create("kept");
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_group(p, g);
    const double rec[6] = {1, 2, 3, 0, 0, 0};
    QOR_polygon_add_point(p, rec);
    const std::string before = snapshot::World();

    // This folder is named but not made, so the listings below also show whether a refused load
    // created it.
    const std::string bitmaps = (dir.filePath("level") + "/bitmaps").toStdString();
    EXPECT_EQ(-1, QOR_engine_load_world(path.toLocal8Bit().constData(), "", bitmaps.c_str(), 4));
    const std::string line = LastLogLine();
    ASSERT_FALSE(line.empty()) << "nothing logged";
    EXPECT_NE(std::string::npos, line.find("broken.wld")) << line;
    EXPECT_NE(std::string::npos, line.find(GetParam().why)) << line;
    EXPECT_EQ(GetParam().kind, QOR_engine_get_load_failure()) << line;
    EXPECT_EQ(before, snapshot::World());
    EXPECT_EQ(0, QOR_engine_add_world(path.toLocal8Bit().constData(), "", bitmaps.c_str(), nullptr));
    EXPECT_EQ(GetParam().kind, QOR_engine_get_load_failure()) << LastLogLine();
    EXPECT_EQ(before, snapshot::World());
    // The directory must hold what the test put there and nothing more. The second listing covers
    // level, where a name that climbs one step out of level/bitmaps would land.
    EXPECT_EQ(QStringList{"level"}, QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
    EXPECT_EQ(QStringList{"broken.wld"},
              QDir(dir.filePath("level")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// The kind of the last failure stands until the next load, add or new world that succeeds; a file
// that is not there, and a call the engine refuses, have kinds of their own.
TEST(LoadFailureKind, LastsUntilALoadAddOrNewWorldSucceeds) {
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its bytes are on the disk before any step
    // runs. ASSERT cannot be used here, as it needs a function that returns void.
    const auto write = [&](const char* name, const std::string& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return f.fileName().toLocal8Bit();
    };
    const QByteArray empty = write("empty.wld", std::string());
    const QByteArray good = write("good.wld", Valid());
    const QByteArray missing = dir.filePath(QStringLiteral("missing.wld")).toLocal8Bit();
    // The order matters: failures and successes alternate, so a kind that a success did not clear,
    // or that a failure did not set, shows at that very step.
    const struct {
        const char* step;
        std::function<bool()> call; // whether it succeeded
        int32_t kind;
    } steps[] = {
        {"empty", [&] { return QOR_engine_load_world(empty.constData(), "", "", 4) == 1; },
         QOR_LOAD_FAILURE_EMPTY},
        {"good", [&] { return QOR_engine_load_world(good.constData(), "", "", 4) == 1; },
         QOR_LOAD_FAILURE_NONE},
        {"missing", [&] { return QOR_engine_load_world(missing.constData(), "", "", 4) == 1; },
         QOR_LOAD_FAILURE_NOT_OPENED},
        {"add good", [&] { return QOR_engine_add_world(good.constData(), "", "", nullptr) != 0; },
         QOR_LOAD_FAILURE_NONE},
        {"load mode 3", [&] { return QOR_engine_load_world(good.constData(), "", "", 3) == 1; },
         QOR_LOAD_FAILURE_REFUSED_CALL},
        {"new world", [] { return QOR_engine_load_world(nullptr, nullptr, nullptr, 4) == 1; },
         QOR_LOAD_FAILURE_NONE},
        {"add empty", [&] { return QOR_engine_add_world(empty.constData(), "", "", nullptr) != 0; },
         QOR_LOAD_FAILURE_EMPTY},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        // Whether the call must succeed is derived from the kind: NONE means success. The call has
        // to come before the kind is read.
        EXPECT_EQ(step.kind == QOR_LOAD_FAILURE_NONE, step.call());
        EXPECT_EQ(step.kind, QOR_engine_get_load_failure()) << LastLogLine();
    }
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores. Googletest applies this to every TEST_P of the suite, also to the one
// defined further down.
INSTANTIATE_TEST_SUITE_P(Table, CorruptWorldFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

namespace {

// The file's bytes as the loader reads them in parts; `failFrom` makes every read of that offset
// or later fail, as a file cut short after it was checked would.
kestrom::WorldFileReader::FileRead PartsOf(const std::string& bytes, uint64_t failFrom = ~uint64_t{0}) {
    // Keeps a reference to the bytes, so the string must outlive the function returned and must
    // not be a temporary.
    return [&bytes, failFrom](uint64_t offset, size_t n, uint8_t* out) {
        // The end of a read decides: with failFrom at 1000, 20 bytes at 980 are read, but 20 at
        // 990 are not, though they begin before it. With the default only the size of the file
        // limits reads.
        if (offset + n > bytes.size() || offset + n > failFrom)
            return false;
        std::memcpy(out, bytes.data() + offset, n);
        return true;
    };
}

// A valid file whose points chunk is big enough to be summed in parts on several threads.
std::string ManyPoints() {
    // The file is made by way of the engine's own world: closed first, so that nothing but this
    // field is saved, and again at the end, so that nothing is left to the next test.
    QOR_engine_close();
    const int32_t g = QOR_group_create("field");
    // The 40000 triangles make 440004 bytes of POLY payload and, with 120000 points of 44 bytes,
    // 5280008 bytes of PNTS payload.
    for (int i = 0; i < 40000; ++i) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g);
        for (int k = 0; k < 3; ++k) {
            const double rec[6] = {double(i), double(k), 0.5, 0, 1, 0};
            QOR_polygon_add_point(p, rec);
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("many.wld");
    EXPECT_EQ(1, QOR_engine_save(path.toLocal8Bit().constData(), 0, 4611));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QOR_engine_close();
    // The length is passed because the file holds zero bytes, at which a plain C string would end.
    return std::string(all.constData(), static_cast<size_t>(all.size()));
}

} // namespace

// The loader reads a world file in parts; the fuzzed reader holds it whole. Both must refuse the
// same files for the same reason.
TEST_P(CorruptWorldFile, ReadInPartsIsRefusedLikeReadWhole) {
    const std::string bytes = GetParam().bytes();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!kestrom::WorldFileReader::Recognises(data, bytes.size()))
        GTEST_SKIP() << "not a world file";
    kestrom::WorldImage whole, parts;
    std::string wholeWhy, partsWhy;
    // Both start as None, which is no row's kind, so a reader that fails without setting its fault
    // is noticed.
    kestrom::LoadFault wholeFault = kestrom::LoadFault::None, partsFault = kestrom::LoadFault::None;
    EXPECT_FALSE(kestrom::WorldFileReader::Read(data, bytes.size(), whole, wholeWhy, &wholeFault));
    EXPECT_FALSE(
        kestrom::WorldFileReader::ReadFrom(PartsOf(bytes), bytes.size(), parts, partsWhy, &partsFault));
    // The reasons must agree word for word, not only in kind.
    EXPECT_EQ(wholeWhy, partsWhy);
    // The cast relies on LoadFault having the numbers of the QOR_LOAD_FAILURE constants, so the
    // two must change together.
    EXPECT_EQ(GetParam().kind, static_cast<int32_t>(wholeFault));
    EXPECT_EQ(wholeFault, partsFault);
}

TEST(WorldFileInParts, GivesThePointsOfTheWholeFile) {
    const std::string bytes = ManyPoints();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    kestrom::WorldImage whole, parts;
    std::string why;
    ASSERT_TRUE(kestrom::WorldFileReader::Read(data, bytes.size(), whole, why)) << why;
    ASSERT_TRUE(kestrom::WorldFileReader::ReadFrom(PartsOf(bytes), bytes.size(), parts, why)) << why;
    ASSERT_EQ(whole.PointCount(), parts.PointCount());
    ASSERT_EQ(whole.polygons.size(), parts.polygons.size());
    for (size_t i = 0; i < whole.polygons.size(); ++i) {
        const kestrom::ImagePolygon &a = whole.polygons[i], &b = parts.polygons[i];
        ASSERT_TRUE(a.group == b.group && a.material == b.material && a.count == b.count &&
                    a.flags == b.flags)
            << "polygon " << i;
    }
    // An image read in parts gives its points through this function, on request. The records come
    // in the file's 44-byte form, so they can be compared with those of the whole image byte for
    // byte.
    ASSERT_TRUE(parts.readPointRecords);
    std::vector<uint8_t> records(whole.PointCount() * 44);
    ASSERT_TRUE(parts.readPointRecords(0, whole.PointCount(), records.data()));
    EXPECT_EQ(0, std::memcmp(records.data(), whole.pointRecords, records.size()));
}

TEST(WorldFileInParts, RefusesAFaultDeepInTheChunkSummedInParts) {
    // A point that is not finite (its chunk's checksum made to match), and one byte changed, in
    // the last record of a chunk summed in parts.
    const std::string bytes = ManyPoints();
    // Counted from the tag, the version is at 4, the length at 8 and the payload at 16. The
    // payload opens with an 8-byte count, so the records begin at 24.
    const size_t points = bytes.find("PNTS");
    uint64_t length = 0, count = 0;
    std::memcpy(&length, bytes.data() + points + 8, 8);
    std::memcpy(&count, bytes.data() + points + 16, 8);
    // Confirms the layout before offsets are built on it; with another record size the changes
    // below would hit the wrong fields.
    ASSERT_EQ(8 + count * 44, length);
    const size_t last = points + 24 + (count - 1) * 44;
    kestrom::WorldImage image;
    std::string why;

    std::string infinite = bytes;
    const double inf = std::numeric_limits<double>::infinity();
    std::memcpy(infinite.data() + last, &inf, 8);
    // The checksum is remade over the changed payload and stored right behind it, so the reader
    // has to find the infinity itself.
    const uint32_t sum = WorldFileCrc(infinite.substr(points + 16, length));
    std::memcpy(infinite.data() + points + 16 + length, &sum, 4);
    EXPECT_FALSE(kestrom::WorldFileReader::ReadFrom(PartsOf(infinite), infinite.size(), image, why));
    EXPECT_NE(std::string::npos, why.find("not finite")) << why;

    std::string changed = bytes;
    // Flips a bit in the lowest byte of the second coordinate. The number stays finite, so only
    // the checksum can tell.
    changed[last + 8] ^= 0x10;
    EXPECT_FALSE(kestrom::WorldFileReader::ReadFrom(PartsOf(changed), changed.size(), image, why));
    EXPECT_NE(std::string::npos, why.find("checksum mismatch in chunk PNTS")) << why;

    // A file that can no longer be read where the points lie is refused, not taken as empty, and
    // said to be unreadable rather than damaged.
    kestrom::LoadFault fault = kestrom::LoadFault::None;
    // The size passed is still that of the whole file, but reads fail from 976 bytes into the
    // point records, as if the file had shrunk after its size was taken.
    EXPECT_FALSE(
        kestrom::WorldFileReader::ReadFrom(PartsOf(bytes, points + 1000), bytes.size(), image, why, &fault));
    EXPECT_EQ("cannot read the file", why);
    EXPECT_EQ(kestrom::LoadFault::NotRead, fault);
}

// The polygons chunk is decoded in parts as it is read: a fault in its last part is refused as
// the reader that holds the file whole refuses it.
TEST(WorldFileInParts, RefusesAFaultDeepInThePolygonsChunk) {
    const std::string bytes = ManyPoints();
    const size_t poly = bytes.find("POLY");
    uint64_t length = 0;
    uint32_t count = 0;
    std::memcpy(&length, bytes.data() + poly + 8, 8);
    std::memcpy(&count, bytes.data() + poly + 16, 4);
    ASSERT_EQ(4 + uint64_t{count} * 11, length);
    // Tag, version, length and count take 20 bytes. With 40000 polygons the last record begins
    // 439989 bytes after the first.
    const size_t last = poly + 20 + (count - 1) * 11;
    // Stores a fresh checksum behind the payload. patched() goes through it, so the reader meets
    // the wrong value and not a mismatch.
    auto resummed = [&](std::string s) {
        const uint32_t sum = WorldFileCrc(s.substr(poly + 16, length));
        std::memcpy(s.data() + poly + 16 + length, &sum, 4);
        return s;
    };
    auto patched = [&](size_t at, uint32_t value, size_t size) {
        std::string s = bytes;
        // Copies the first bytes of value, which are its low ones on a little-endian machine, so
        // one parameter serves fields of 1, 2 and 4 bytes.
        std::memcpy(s.data() + at, &value, size);
        return resummed(s);
    };
    struct Fault {
        const char* name;
        std::string bytes;
        const char* why;
    };
    std::string changed = bytes;
    // This is the third byte of the group's index: 0 becomes 1048576, a missing group. As the
    // checksum is not remade, the refusal must name the mismatch and not the group.
    changed[last + 2] ^= 0x10;
    // In the record the group is at 0, the material at 4, the point count at 8 and the flags at
    // 10. A wrong group, material or flag gives the same message. Raising the last count from 3 to
    // 4 makes the polygons ask for 120001 points where the file has 120000.
    const Fault faults[] = {
        {"missing group", patched(last, 9, 4), "missing group or material"},
        {"missing material", patched(last + 4, 5, 4), "missing group or material"},
        {"unknown flags", patched(last + 10, 0x40, 1), "missing group or material"},
        {"more points than the points chunk", patched(last + 8, 4, 2), "point count"},
        {"changed byte", changed, "checksum mismatch in chunk POLY"},
    };
    for (const Fault& f : faults) {
        kestrom::WorldImage whole, parts;
        std::string wholeWhy, partsWhy;
        const auto* data = reinterpret_cast<const uint8_t*>(f.bytes.data());
        EXPECT_FALSE(kestrom::WorldFileReader::Read(data, f.bytes.size(), whole, wholeWhy)) << f.name;
        EXPECT_FALSE(kestrom::WorldFileReader::ReadFrom(PartsOf(f.bytes), f.bytes.size(), parts, partsWhy))
            << f.name;
        EXPECT_NE(std::string::npos, partsWhy.find(f.why)) << f.name << ": " << partsWhy;
        EXPECT_EQ(wholeWhy, partsWhy) << f.name;
    }
    // A file that can no longer be read where the last polygons lie is refused, not taken as short.
    kestrom::WorldImage image;
    std::string why;
    kestrom::LoadFault fault = kestrom::LoadFault::None;
    // Reads that reach into the last record fail, while the 39999 polygons before it can still be
    // had; those must not pass for the whole chunk.
    EXPECT_FALSE(kestrom::WorldFileReader::ReadFrom(PartsOf(bytes, last), bytes.size(), image, why, &fault));
    EXPECT_EQ("cannot read the file", why);
    EXPECT_EQ(kestrom::LoadFault::NotRead, fault);
}
