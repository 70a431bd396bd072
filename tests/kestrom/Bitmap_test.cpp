/*
 * Checks how the engine reads, names, shares, unloads and writes picture files. The fixture closes
 * the engine and makes two pictures with Qt in a temporary folder; the tests load them, or files
 * they make themselves, and compare sizes, palettes and pixels through the engine's calls. Files
 * that Qt would not write are built by hand: HandBmp lays out a BMP byte by byte and CmykJpeg
 * drives libjpeg. Pixels come column by column from the engine, so the index x * height + y runs
 * through all the checks. For refused files the last log line is compared as well.
 */
#include "kestrom/kestrom.h"
#include "support/EngineLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace {

// The buffer starts zeroed, so it reads as an empty string if the call writes nothing.
std::string Name(int32_t h) {
    char buf[512] = {};
    QOR_entity_get_name(h, buf, sizeof buf);
    return buf;
}

// A folder with a 3x2 palette picture "pal.bmp" whose pixel (x, y) is palette index x + 3y, and a
// 64x64 true-colour gradient "grad.bmp" of 4096 colours.
class BitmapFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Bitmaps are shared by name inside the engine, so anything left from an earlier test
        // could answer a load in this one.
        QOR_engine_close();
        QImage pal(3, 2, QImage::Format_Indexed8);
        // Six different colours for six pixels, so that each pixel names its own palette entry and
        // a swapped row or column shows.
        pal.setColorTable({qRgb(10, 20, 30), qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(7, 7, 7),
                           qRgb(255, 255, 255)});
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                pal.setPixel(x, y, static_cast<uint>(x + 3 * y));
        ASSERT_TRUE(pal.save(Path("pal.bmp"), "BMP"));
        QImage grad(64, 64, QImage::Format_RGB32);
        // Red follows x and green follows y, so no two of the 64 * 64 pixels share a colour. That
        // is sixteen times more than a palette can hold.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                grad.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
        ASSERT_TRUE(grad.save(Path("grad.bmp"), "BMP"));
    }
    QString Path(const char* name) const { return dir.filePath(name); }
    // Answers the engine's handle, or 0 when the picture is refused. The default index of -1 means
    // no transparent colour.
    int32_t Load(const char* name, int32_t index = -1) const {
        return QOR_bitmap_load(Path(name).toLocal8Bit().constData(), index);
    }

    // Qt removes the folder and what is in it when the fixture goes.
    QTemporaryDir dir;
};

} // namespace

TEST_F(BitmapFiles, APalettePictureKeepsItsPaletteAndPixelsExactly) {
    const int32_t b = Load("pal.bmp");
    ASSERT_NE(0, b);
    EXPECT_EQ(3, QOR_bitmap_get_width(b));
    EXPECT_EQ(2, QOR_bitmap_get_height(b));
    // The name is the whole path without the extension, not the bare file name.
    EXPECT_EQ(Path("pal").toStdString(), Name(b));
    uint8_t r, g, bl;
    // Index 3 is the first pixel of the second row, pure blue, so swapped red and blue channels
    // would show here.
    EXPECT_EQ(1, QOR_bitmap_index_to_rgb(b, 3, &r, &g, &bl));
    EXPECT_EQ((std::array<int, 3>{0, 0, 200}), (std::array<int, 3>{r, g, bl}));
    EXPECT_EQ(0, QOR_bitmap_index_to_rgb(b, 200, &r, &g, &bl)); // past the palette: black, 0
    EXPECT_EQ(0, r + g + bl);
    EXPECT_EQ(4, QOR_bitmap_rgb_color_to_index(b, 7, 7, 7));
    EXPECT_EQ(-1, QOR_bitmap_rgb_color_to_index(b, 7, 7, 8)); // exact match only
    EXPECT_EQ(-1, QOR_bitmap_rgb_color_to_index(b + 100000, 7, 7, 7));
    // Column by column: column c, row r at c x height + r.
    const uint8_t* px = QOR_bitmap_get_memory(b);
    // Column 2, row 1 is byte 2 * 2 + 1 = 5 and must hold index 2 + 3 * 1 = 5, while column 1, row
    // 0 is byte 2 and holds index 1. Reading row by row would fail on the second.
    ASSERT_NE(nullptr, px);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(c + 3 * row, px[c * 2 + row]) << c << "," << row;
}

TEST_F(BitmapFiles, ATrueColourPictureIsQuantisedCloselyToAtMost256Colours) {
    const int32_t b = Load("grad.bmp");
    ASSERT_NE(0, b);
    const uint8_t* px = QOR_bitmap_get_memory(b);
    long total = 0;
    int worst = 0;
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y) {
            uint8_t r, g, bl;
            ASSERT_EQ(1, QOR_bitmap_index_to_rgb(b, px[x * 64 + y], &r, &g, &bl));
            // The error of a pixel is the sum of the differences in its three channels. Both the
            // average and the worst pixel are limited, as a good average could hide a few pixels
            // that are far off.
            const int e = std::abs(r - x * 4) + std::abs(g - y * 4) + std::abs(bl - (x + y) * 2);
            total += e;
            worst = std::max(worst, e);
        }
    // 12 over three channels is an average of 4 levels a channel. Dividing by 4096.0 keeps the
    // fraction that a whole-number division would cut off.
    EXPECT_LT(total / 4096.0, 12.0); // 4096 colours into 256: a few levels per channel on average
    EXPECT_LT(worst, 60);
}

TEST_F(BitmapFiles, OneBitmapPerNameAndTransparentIndex) {
    const int32_t plain = Load("pal.bmp");
    EXPECT_EQ(plain, Load("pal")); // the engine name finds the same bitmap
    // The transparent index is part of what identifies a bitmap: the same file with another index
    // is a second bitmap with its own handle.
    const int32_t seeThrough = Load("pal", 4);
    EXPECT_NE(plain, seeThrough);
    EXPECT_EQ(4, QOR_bitmap_get_transparent_index(seeThrough));
    EXPECT_EQ(-1, QOR_bitmap_get_transparent_index(plain));
    EXPECT_EQ(seeThrough, QOR_bitmap_get_handle(Path("pal.bmp").toLocal8Bit().constData(), 4));
    // Looking up a handle does not load anything. The file is there, but no bitmap was loaded from
    // it with index 5.
    EXPECT_EQ(0, QOR_bitmap_get_handle(Path("pal").toLocal8Bit().constData(), 5));
    // Pixels are single bytes, so 255 is the highest index that one can hold.
    EXPECT_EQ(0, Load("pal", 256));
    EXPECT_EQ(0, Load("missing"));
    QFile bad(Path("bad.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The first two letters are those of a BMP, so the refusal has to come from what follows them.
    bad.write("BM not really a picture");
    bad.close();
    EXPECT_EQ(0, Load("bad.bmp"));
    const int32_t p = QOR_polygon_create();
    QOR_polygon_set_bitmap_fill(p, seeThrough);
    // A polygon takes its transparent index from its fill. Palette entry 4 is (7, 7, 7), hence the
    // red of 7 below.
    EXPECT_EQ(4, QOR_polygon_get_transparent_index(p));
    int32_t r, g, bl;
    EXPECT_EQ(1, QOR_polygon_get_transparent_rgb(p, &r, &g, &bl));
    EXPECT_EQ(7, r);
}

// A bitmap's name is its file's path without the extension, so "stone.jpg" and "stone.bmp" of one
// folder would give one name: the second file loaded is named by its whole path and keeps the
// picture's own name, each showing its own pixels, whichever came first. A file, or a name the
// engine gave, finds its own picture again, with any transparent colour, never the other file's.
TEST_F(BitmapFiles, AFileOfALoadedPicturesNameIsLoadedAsAPictureOfItsOwn) {
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(red.save(Path("stone.jpg"), "JPEG"));
    ASSERT_TRUE(blue.save(Path("stone.bmp"), "BMP"));
    // Differs from the file above in case alone. Where file names are case-sensitive this is a
    // third file, and the load further down expects it to become a bitmap of its own.
    ASSERT_TRUE(blue.save(Path("Stone.BMP"), "BMP"));
    const auto fileOf = [](int32_t b) {
        char buf[1024] = {};
        // A failed call gives a dash, which keeps it apart from the empty name that a bitmap
        // without a file has.
        return QOR_bitmap_get_file(b, buf, sizeof buf) == 1 ? QString::fromLocal8Bit(buf)
                                                            : QStringLiteral("-");
    };
    const auto pictureOf = [](int32_t b) {
        char buf[1024] = {};
        QOR_bitmap_get_picture_name(b, buf, sizeof buf);
        return std::string(buf);
    };
    // The colour of the picture's first pixel: more red than blue, or not.
    const auto isRed = [](int32_t b) {
        // JPEG does not keep colours exactly, so the test asks only which of the two channels is
        // stronger.
        uint8_t r = 0, g = 0, bl = 0;
        QOR_bitmap_index_to_rgb(b, QOR_bitmap_get_memory(b)[0], &r, &g, &bl);
        return r > bl;
    };
    for (const auto& [first, second] :
         {std::pair{"stone.jpg", "stone.bmp"}, std::pair{"stone.bmp", "stone.jpg"}}) {
        SCOPED_TRACE(first);
        // Both orders need an engine without either picture, because the one loaded first gets the
        // shorter name.
        QOR_engine_close();
        const int32_t loaded = Load(first);
        ASSERT_NE(0, loaded);
        const int32_t other = Load(second);
        ASSERT_NE(0, other) << LastLogLine();
        EXPECT_NE(loaded, other);
        EXPECT_EQ(0, QOR_bitmap_get_load_failure());
        // QFileInfo compares which file is meant, so another spelling of the same path would still
        // pass.
        EXPECT_TRUE(QFileInfo(fileOf(loaded)) == QFileInfo(Path(first))) << fileOf(loaded).toStdString();
        EXPECT_TRUE(QFileInfo(fileOf(other)) == QFileInfo(Path(second))) << fileOf(other).toStdString();
        EXPECT_EQ(std::string(first) == "stone.jpg", isRed(loaded));
        EXPECT_EQ(std::string(second) == "stone.jpg", isRed(other));
        // The first one loaded has the path without the extension. The second cannot share that
        // name and keeps its extension, while the picture's own name is the same for both.
        EXPECT_EQ(Path("stone").toStdString(), Name(loaded));
        EXPECT_EQ(Path(second).toStdString(), Name(other));
        EXPECT_EQ("stone", pictureOf(loaded));
        EXPECT_EQ("stone", pictureOf(other));
        // Each file, and each name, finds its own picture; a transparent colour shares its pixels.
        EXPECT_EQ(loaded, Load(first));
        EXPECT_EQ(other, Load(second));
        // The path without an extension belongs to whichever file was loaded first, so in the
        // second round it leads to the BMP.
        EXPECT_EQ(loaded, Load("stone"));
        EXPECT_EQ(other, QOR_bitmap_get_handle(Path(second).toLocal8Bit().constData(), -1));
        for (const int32_t b : {loaded, other}) {
            char name[1024] = {};
            QOR_entity_get_name(b, name, sizeof name);
            // Asks with the name the engine gave and a transparent index that is new. That makes
            // another bitmap, which must have the pixels and the name of this picture and not
            // those of its neighbour.
            const int32_t keyed = QOR_bitmap_load(name, 0);
            ASSERT_NE(0, keyed);
            EXPECT_EQ(isRed(b), isRed(keyed));
            EXPECT_EQ(Name(b), Name(keyed));
            EXPECT_EQ(keyed, QOR_bitmap_get_handle(name, 0));
        }
        const int32_t keyed = Load(second, 3);
        EXPECT_EQ(Name(other), Name(keyed));
        const int32_t otherCase = Load("Stone.BMP");
        EXPECT_NE(0, otherCase);
        EXPECT_NE(loaded, otherCase);
        EXPECT_NE(other, otherCase);
    }
    // A picture read again from its other file holds that one from then on, and the first file is
    // a picture of its own again.
    QOR_engine_close();
    const int32_t b = Load("stone.jpg");
    // The handle stays the same while its pixels and its file change. Loading the first file
    // afterwards must therefore give a new bitmap, and a red one, instead of finding this one by
    // its old name.
    ASSERT_EQ(1, QOR_bitmap_reread(b, Path("stone.bmp").toLocal8Bit().constData()));
    EXPECT_TRUE(QFileInfo(fileOf(b)) == QFileInfo(Path("stone.bmp")));
    EXPECT_EQ(b, Load("stone.bmp"));
    const int32_t again = Load("stone.jpg");
    EXPECT_NE(0, again);
    EXPECT_NE(b, again);
    EXPECT_TRUE(isRed(again));
    // A picture the engine made has no file.
    EXPECT_EQ(QString(), fileOf(QOR_bitmap_resample(b, 4, 4)));
}

TEST_F(BitmapFiles, UnloadTakesTheBitmapOffEverythingThatShowedIt) {
    const int32_t b = Load("pal.bmp"), other = Load("grad.bmp");
    const int32_t filled = QOR_polygon_create(), lit = QOR_polygon_create();
    // The colour is set before the bitmap covers it. After the unload the polygon must show it
    // again, which the red of 9 proves.
    QOR_polygon_set_color_fill(filled, 9, 8, 7);
    QOR_polygon_set_bitmap_fill(filled, b);
    QOR_polygon_set_bitmap_fill(lit, other);
    QOR_polygon_set_second_bitmap(lit, b);
    const int32_t sky = QOR_background_create("sky", b);
    const int32_t anim = QOR_animation_create("a");
    QOR_animation_add_bitmap(anim, 1, other, 0);
    QOR_animation_add_bitmap(anim, 1, b, 1);
    // The bitmap is in two directions and is the only frame of the second. Once it is gone, the
    // three bitmaps are down to one and the longest direction is one frame long.
    QOR_animation_add_bitmap(anim, 2, b, 0);

    EXPECT_EQ(1, QOR_bitmap_unload(b));
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(filled));
    int32_t r, g, bl;
    QOR_polygon_get_color(filled, &r, &g, &bl);
    EXPECT_EQ(9, r);
    // Only the second bitmap is taken off this polygon; its fill is another bitmap and stays.
    EXPECT_EQ(other, QOR_polygon_get_bitmap_handle(lit));
    EXPECT_EQ(0, QOR_polygon_get_second_bitmap(lit));
    EXPECT_EQ(0, QOR_background_get_bitmap(sky));
    EXPECT_EQ(1, QOR_animation_get_number_of_frames(anim));
    EXPECT_EQ(1, QOR_animation_get_number_of_bitmaps(anim));
    EXPECT_EQ(other, QOR_bitmap_get_first_bitmap());
    EXPECT_EQ(0, QOR_bitmap_get_next(other));
    // From here on the old handle is dead: it has no size, no pixels and no name, and it cannot be
    // unloaded twice.
    EXPECT_EQ(0, QOR_bitmap_get_width(b));
    EXPECT_EQ(nullptr, QOR_bitmap_get_memory(b));
    EXPECT_EQ(0, QOR_bitmap_unload(b));
    EXPECT_EQ(0, QOR_entity_get_name(b, nullptr, 0));
}

TEST_F(BitmapFiles, Save24WritesJpegOrBmpByExtensionAndFailsWithMinusOne) {
    const int32_t b = Load("pal.bmp");
    // The extension picks the format whatever its case.
    EXPECT_EQ(1, QOR_utilities_save_bitmap24(b, Path("out.BMP").toLocal8Bit().constData()));
    EXPECT_EQ(1, QOR_utilities_save_bitmap24(b, Path("out.jpg").toLocal8Bit().constData()));
    const QImage back(Path("out.BMP"));
    ASSERT_FALSE(back.isNull());
    // Pixel (0, 1) has palette index 3, which is pure blue.
    EXPECT_EQ(qRgb(0, 0, 200), back.pixel(0, 1));
    QFile jpg(Path("out.jpg"));
    ASSERT_TRUE(jpg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(jpg.read(2) == QByteArray("\xFF\xD8")); // a JPEG, whatever the other extension
    QFile bmp(Path("out.BMP"));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    // Read from the raw header, since Qt would show a 24-bit file as a 32-bit image. The depth is
    // at byte 28, after the 14 bytes of the file header and 14 of the next.
    const QByteArray head = bmp.read(30);
    EXPECT_EQ(24, static_cast<uint8_t>(head[28])); // bits per pixel
    // This call answers -1 for a failure, where QOR_bitmap_save answers 0.
    EXPECT_EQ(-1, QOR_utilities_save_bitmap24(b, Path("out.png").toLocal8Bit().constData()));
    EXPECT_EQ(-1, QOR_utilities_save_bitmap24(b + 100000, Path("x.bmp").toLocal8Bit().constData()));
    EXPECT_EQ(-1, QOR_utilities_save_bitmap24(b, Path("no/such/folder/x.bmp").toLocal8Bit().constData()));
    EXPECT_FALSE(QFile::exists(Path("out.png")));
}

namespace {

// An 8-bit BMP of `rows` (top row first) over a four-colour palette, written by hand so that the
// header can say what a writer might: rows stored top-down, a run-length stream, or less data
// than the picture needs.
struct HandBmp {
    int width = 4;
    std::vector<std::vector<uint8_t>> rows = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 1, 2, 2}};
    bool topDown = false;
    uint32_t compression = 0;
    // Takes the place of the rows when the file is compressed, so the caller has to keep the
    // stream and the number of rows in step.
    QByteArray rle; // the pixel data when compression is 1 (RLE8)

    // Puts together the file header of 14 bytes, the picture header of 40, four palette entries of
    // 4 bytes and the pixels. The numbers are appended as they lie in memory, which is the file's
    // order on a machine that stores the lowest byte first.
    QByteArray Bytes() const {
        QByteArray pixels = rle;
        if (compression == 0) {
            // Every row in a BMP takes a multiple of four bytes: a width of 4 needs 4, a width of
            // 5 would need 8.
            const int stride = (width + 3) / 4 * 4;
            for (size_t i = 0; i < rows.size(); ++i) {
                // Rows normally start with the bottom one, so of three rows the first written is
                // rows[2]. A top-down file takes them as they stand.
                const auto& row = rows[topDown ? i : rows.size() - 1 - i];
                QByteArray line(stride, '\0');
                std::copy(row.begin(), row.end(), line.begin());
                pixels += line;
            }
        }
        QByteArray b;
        auto u16 = [&](uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
        auto u32 = [&](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
        const uint32_t offset = 14 + 40 + 4 * 4;
        b.append("BM");
        u32(offset + static_cast<uint32_t>(pixels.size()));
        u32(0);
        u32(offset);
        u32(40);
        u32(static_cast<uint32_t>(width));
        const int32_t h = static_cast<int32_t>(rows.size());
        // A negative height is how a BMP says that its first row is the top one.
        u32(static_cast<uint32_t>(topDown ? -h : h));
        u16(1);
        u16(8);
        u32(compression);
        u32(static_cast<uint32_t>(pixels.size()));
        u32(2835);
        u32(2835);
        u32(4);
        u32(4);
        // Written lowest byte first, 0xff0000 becomes 00 00 ff 00, which the format reads as blue,
        // green, red and an unused byte: pure red.
        for (uint32_t c : {0x000000u, 0xff0000u, 0x00ff00u, 0x0000ffu})
            u32(c);
        return b + pixels;
    }
};

} // namespace

TEST_F(BitmapFiles, BmpRowsComeOutTopRowFirstWhicheverWayTheFileStoresThem) {
    HandBmp bmp;
    // Compares indices and not colours. Row r, column c of the picture is byte c * h + r of the
    // engine's memory.
    const auto expectRows = [&](const char* name, const std::vector<std::vector<uint8_t>>& rows) {
        const int32_t b = Load(name);
        ASSERT_NE(0, b) << name;
        ASSERT_EQ(static_cast<int>(rows.size()), QOR_bitmap_get_height(b));
        const uint8_t* px = QOR_bitmap_get_memory(b);
        const int h = static_cast<int>(rows.size());
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < static_cast<int>(rows[0].size()); ++c)
                EXPECT_EQ(rows[r][c], px[c * h + r]) << name << " row " << r << " column " << c;
    };
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("up.bmp", bmp.Bytes());
    // Only the order in the file changes; the rows themselves stay the same, so both files have to
    // load as the same picture.
    bmp.topDown = true;
    write("down.bmp", bmp.Bytes());
    expectRows("up.bmp", bmp.rows);
    expectRows("down.bmp", bmp.rows);
    // Run-length rows, bottom row first: runs, a literal run, a row ended early (the rest is
    // index 0) and the closing escape.
    HandBmp runs;
    runs.compression = 1;
    // Read in order: two 1s, two 2s, end of row; 0 and 4 announce four bytes taken as they are, 3
    // 2 1 0, end of row; one 0, end of row with three pixels unsaid; end of picture.
    const char stream[] = {2, 1, 2, 2, 0, 0, 0, 4, 3, 2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    runs.rle = QByteArray(stream, sizeof stream);
    write("runs.bmp", runs.Bytes());
    expectRows("runs.bmp", {{0, 0, 0, 0}, {3, 2, 1, 0}, {1, 1, 2, 2}});
}

TEST_F(BitmapFiles, ABmpCutShortIsRefusedRatherThanFilledWithWhateverMemoryHeld) {
    HandBmp plain;
    HandBmp runs;
    runs.compression = 1;
    // Three rows of one run each, then the end of the picture. Cutting the last 4 bytes removes
    // the run of the top row together with the end mark.
    const char stream[] = {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 1};
    runs.rle = QByteArray(stream, sizeof stream);
    // The plain picture has 12 bytes of pixels. Cutting 3 ends it within a row, and cutting 4
    // leaves two whole rows, so the missing one has to be noticed by count. 30 bytes end inside
    // the headers, which take 54. The two uncut files show that the cut alone causes the refusal.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"whole.bmp", plain.Bytes()},
        {"cut.bmp", plain.Bytes().chopped(3)},
        {"lastrow.bmp", plain.Bytes().chopped(4)},
        {"runs.bmp", runs.Bytes()},
        {"runscut.bmp", runs.Bytes().chopped(4)},
        {"header.bmp", plain.Bytes().left(30)},
    };
    for (const auto& c : cases) {
        // The file object goes at the end of each round and closes the file, so all the bytes are
        // written before the loads below.
        QFile f(Path(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
    }
    EXPECT_NE(0, Load("whole.bmp"));
    EXPECT_NE(0, Load("runs.bmp"));
    for (const char* cut : {"cut.bmp", "lastrow.bmp", "runscut.bmp", "header.bmp"}) {
        EXPECT_EQ(0, Load(cut)) << cut;
        // Read straight after the load, before another call can log a line of its own.
        const std::string line = LastLogLine();
        EXPECT_NE(std::string::npos, line.find("cut short")) << cut << ": " << line;
    }
}

namespace {

// Puts four bytes together with the lowest first, as BMP stores them: C4 0E 00 00 gives 0x0EC4 =
// 3780. The cast keeps a byte above 127 from being extended as a negative number.
uint32_t U32At(const QByteArray& b, int at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | static_cast<uint8_t>(b[at + k]);
    return v;
}

} // namespace

// Every bitmap file the engine writes is an 8-bit BMP (pictures of 16 colours or fewer too, as the
// file format says) at one fixed resolution, and reads back as it was.
TEST_F(BitmapFiles, WrittenBitmapsAreEightBitsAtOneResolutionWhateverTheirColours) {
    // 2 and 16 are the largest palettes of 1-bit and 4-bit BMPs, and 17 is the first that needs 8
    // bits, so the sizes lie on both sides of the points where a writer might change the depth.
    for (const int colours : {1, 2, 6, 16, 17, 256}) {
        SCOPED_TRACE(colours);
        QOR_engine_close();
        QImage picture(7, 3, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < colours; ++i)
            table.push_back(qRgb(i, 255 - i, (i * 7) % 256));
        picture.setColorTable(table);
        // With 256 colours the 21 pixels use only entries 0 to 20. The palette size checked after
        // the reload shows that unused entries are kept too.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                picture.setPixel(x, y, static_cast<uint>((x + 7 * y) % colours));
        const QString name = QStringLiteral("pic%1").arg(colours);
        ASSERT_TRUE(picture.save(Path((name + ".bmp").toLatin1().constData()), "BMP"));
        const int32_t b = Load((name + ".bmp").toLatin1().constData());
        ASSERT_NE(0, b);
        const int32_t g = QOR_group_create("g");
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, g);
        // The points (0, 0), (1, 1) and (2, 4) are not on one line, so the polygon has an area.
        for (const double x : {0.0, 1.0, 2.0}) {
            const double rec[6] = {x, x * x, 0, 0, 0, 0};
            QOR_polygon_add_point(p, rec);
        }
        QOR_polygon_set_bitmap_fill(p, b);
        const QString world = Path(("w" + std::to_string(colours) + "/level.wld").c_str());
        // The world's folder does not exist yet; the save creates it, and puts the pictures into a
        // folder named bitmaps beside the world file.
        ASSERT_EQ(1, QOR_engine_save(world.toLocal8Bit().constData(), 0, 4611));
        const QString file =
            QDir(QFileInfo(world).path()).filePath(QStringLiteral("bitmaps/") + name + ".bmp");
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // The two headers take 14 + 40 = 54 bytes, so every offset read below lies inside the
        // file.
        ASSERT_GE(bytes.size(), 54);
        EXPECT_EQ(8, static_cast<uint8_t>(bytes[28]));               // bits a pixel
        EXPECT_EQ(0u, U32At(bytes, 30));                             // no compression
        EXPECT_EQ(3780u, U32At(bytes, 38));                          // pixels a metre across
        EXPECT_EQ(3780u, U32At(bytes, 42));                          // and down
        EXPECT_EQ(static_cast<uint32_t>(colours), U32At(bytes, 46)); // palette entries

        // Loading the world back replaces what was loaded, so the first bitmap is the one from the
        // saved file.
        ASSERT_EQ(1, QOR_engine_load_world(world.toLocal8Bit().constData(), "", "", 4));
        const int32_t back = QOR_bitmap_get_first_bitmap();
        ASSERT_EQ(7, QOR_bitmap_get_width(back));
        ASSERT_EQ(3, QOR_bitmap_get_height(back));
        EXPECT_EQ(colours, QOR_bitmap_get_palette_size(back));
        const uint8_t* px = QOR_bitmap_get_memory(back);
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 3; ++y) {
                uint8_t r, gr, bl;
                ASSERT_EQ(1, QOR_bitmap_index_to_rgb(back, px[x * 3 + y], &r, &gr, &bl));
                // Compares colours and not indices, so the check holds even if the palette were
                // stored in another order.
                EXPECT_EQ(table[(x + 7 * y) % colours], qRgb(r, gr, bl)) << x << "," << y;
            }
    }
}

// Older saves wrote pictures of up to 16 colours as 4-bit BMPs: such a file is still read, with
// its own palette and pixels.
TEST_F(BitmapFiles, AFourBitBmpOfAnOlderSaveIsRead) {
    // Five pixels of 4 bits are 20 bits, which take 3 bytes and are padded to 4.
    const int width = 5, height = 2, stride = 4; // 5 pixels of 4 bits, padded to 4 bytes
    // The values include 0 and 15, the ends of the palette, and the odd width leaves half a byte
    // unused in each row.
    const uint8_t pixels[height][width] = {{0, 1, 2, 3, 15}, {7, 8, 9, 14, 4}};
    QByteArray b;
    auto u16 = [&](uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    auto u32 = [&](uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
    // 14 + 40 + 64 = 118 bytes come before the pixels.
    const uint32_t offset = 14 + 40 + 16 * 4;
    b.append("BM");
    u32(offset + stride * height);
    u32(0);
    u32(offset);
    u32(40);
    u32(width);
    u32(height);
    u16(1);
    u16(4);
    u32(0);
    u32(stride * height);
    u32(3780);
    u32(3780);
    u32(16);
    u32(0);
    for (int i = 0; i < 16; ++i)
        u32(qRgb(i * 16, 255 - i * 16, i * 5) & 0xFFFFFFu); // blue, green, red, 0 in the file
    for (int y = height - 1; y >= 0; --y) {                 // bottom-up
        QByteArray line(stride, '\0');
        // Two pixels share a byte, the left one in the upper half: the top row 0 1 2 3 15 becomes
        // 01 23 F0 and a zero byte of padding.
        for (int x = 0; x < width; ++x)
            line[x / 2] = static_cast<char>(line[x / 2] | (x % 2 ? pixels[y][x] : pixels[y][x] << 4));
        b += line;
    }
    QFile file(Path("old16.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(b);
    // Closed before the load so that everything written has reached the file.
    file.close();

    const int32_t bitmap = Load("old16.bmp");
    ASSERT_NE(0, bitmap);
    ASSERT_EQ(width, QOR_bitmap_get_width(bitmap));
    ASSERT_EQ(height, QOR_bitmap_get_height(bitmap));
    const uint8_t* px = QOR_bitmap_get_memory(bitmap);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            uint8_t r = 0, g = 0, bl = 0;
            ASSERT_EQ(1, QOR_bitmap_index_to_rgb(bitmap, px[x * height + y], &r, &g, &bl));
            // The expected colour is worked out from the index by the formula that filled the
            // palette: index 3 is (48, 207, 15).
            const int i = pixels[y][x];
            EXPECT_EQ(qRgb(i * 16, 255 - i * 16, i * 5), qRgb(r, g, bl)) << x << "," << y;
        }
}

// Why a picture was refused is logged and told apart, for a file that is there as well as for
// one that is not.
TEST_F(BitmapFiles, ARefusedPictureSaysWhy) {
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(Path("red.png"), "PNG"));
    // The kind of a picture is judged by its content, so the BMP extension does not help this one.
    ASSERT_TRUE(png.save(Path("png.bmp"), "PNG")); // a PNG under a BMP's name
    ASSERT_TRUE(QDir().mkpath(Path("folder.bmp")));
    QImage jpeg(64, 64, QImage::Format_RGB32);
    jpeg.fill(Qt::blue);
    ASSERT_TRUE(jpeg.save(Path("whole.jpg"), "JPEG"));
    QFile whole(Path("whole.jpg"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray jpegBytes = whole.readAll();
    QFile cut(Path("cut.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Without its last 40 bytes the file still begins as a proper JPEG, and the fault shows only
    // while the pixels are being read.
    cut.write(jpegBytes.left(jpegBytes.size() - 40));
    cut.close();
    HandBmp huge;
    QByteArray hugeBytes = huge.Bytes();
    // The width is in bytes 18 to 21, lowest first. With the top byte already 0, these three make
    // 0x4E00, which is 19,968. The height and the pixel data stay as they were.
    hugeBytes[18] = '\x00'; // 20,000 pixels wide
    hugeBytes[19] = '\x4E';
    hugeBytes[20] = '\x00';
    QFile big(Path("huge.bmp"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(hugeBytes);
    big.close();

    // The failure numbers group the reasons: a PNG and a folder both answer 2 and only the log
    // line tells them apart. Index 300 is refused for a file that is otherwise fine, and the last
    // case loads that same file, so the failure has to go back to 0.
    const struct {
        const char* name;
        int32_t index;
        int32_t failure;
        const char* logged;
    } cases[] = {
        {"missing.bmp", -1, 1, "no picture file"},  {"red.png", -1, 2, "not a BMP or JPEG"},
        {"png.bmp", -1, 2, "not a BMP or JPEG"},    {"folder.bmp", -1, 2, "a folder"},
        {"huge.bmp", -1, 4, "size out of range"},   {"cut.jpg", -1, 5, "Premature end of JPEG file"},
        {"whole.jpg", 300, 6, "transparent index"}, {"whole.jpg", -1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t b = Load(c.name, c.index);
        // This tells about the latest load only, so it is read before anything else is loaded.
        EXPECT_EQ(c.failure, QOR_bitmap_get_load_failure());
        EXPECT_EQ(c.failure == 0, b != 0);
        // A picture that loads has no reason to look for in the log.
        if (c.failure == 0)
            continue;
        const std::string line = LastLogLine();
        EXPECT_NE(std::string::npos, line.find(c.logged)) << line;
    }
    // The other readers of picture files log the same reasons.
    const int32_t loaded = Load("whole.jpg");
    for (const auto& [name, logged] :
         {std::pair{"red.png", "not a BMP or JPEG"}, std::pair{"folder.bmp", "a folder"},
          std::pair{"cut.jpg", "Premature end of JPEG file"}}) {
        SCOPED_TRACE(name);
        // This reader and the reread below answer 0 for a refused file. The log is read after each
        // of them separately, so that the line of the first cannot pass for that of the second.
        EXPECT_EQ(0, QOR_utilities_load_bitmap_from_file(Path(name).toLocal8Bit().constData()));
        const std::string loadLine = LastLogLine();
        EXPECT_NE(std::string::npos, loadLine.find(logged)) << loadLine;
        EXPECT_EQ(0, QOR_bitmap_reread(loaded, Path(name).toLocal8Bit().constData()));
        const std::string rereadLine = LastLogLine();
        EXPECT_NE(std::string::npos, rereadLine.find(logged)) << rereadLine;
    }
}

// The engine writes a picture as the same bytes in a program of its own, without an application
// object or a screen, as under an application with its screen: nothing in the files depends on
// the screen's resolution.
TEST_F(BitmapFiles, APictureIsWrittenAsTheSameBytesByTheEngineAloneAndUnderAnApplication) {
    const int32_t b = Load("grad.bmp");
    ASSERT_NE(0, b);
    // One file from each writer: 8-bit BMP, 24-bit BMP and JPEG.
    ASSERT_EQ(1, QOR_bitmap_save(b, Path("here8.bmp").toLocal8Bit().constData()));
    ASSERT_EQ(1, QOR_utilities_save_bitmap24(b, Path("here24.bmp").toLocal8Bit().constData()));
    ASSERT_EQ(1, QOR_utilities_save_bitmap24(b, Path("here.jpg").toLocal8Bit().constData()));
    QProcess alone;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these two variables the other program is told of no display and no platform to use,
    // even when the tests themselves run with one.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    alone.setProcessEnvironment(environment);
    // The program's path is a string literal set by the build. It gets the picture to load and
    // then the three files to write, in the order in which they were written above.
    alone.start(QStringLiteral(ORVANE_ENGINE_ALONE),
                {Path("grad.bmp"), Path("alone8.bmp"), Path("alone24.bmp"), Path("alone.jpg")});
    // Gives up after 30 seconds, so a program that hangs fails the test and does not block it.
    ASSERT_TRUE(alone.waitForFinished(30000));
    ASSERT_EQ(0, alone.exitCode()) << alone.readAllStandardError().toStdString();
    for (const auto& [here, there] :
         {std::pair{"here8.bmp", "alone8.bmp"}, std::pair{"here24.bmp", "alone24.bmp"},
          std::pair{"here.jpg", "alone.jpg"}}) {
        QFile a(Path(here)), b2(Path(there));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b2.open(QIODevice::ReadOnly));
        // Whole files are compared, headers included, as a resolution taken from the screen would
        // change only a few bytes there.
        EXPECT_EQ(a.readAll(), b2.readAll()) << here;
    }
}

namespace {

// A 16 x 16 JPEG of one colour as a CMYK picture with Adobe's marker (inks stored inverted), the
// way print programs write them: what Qt's writer cannot make.
QByteArray CmykJpeg(uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // libjpeg needs its error handler in place before the compressor is created, as creating it
    // can already report an error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The library allocates the output and may move it while it grows, so the pointer and the size
    // are final only after the compression is finished.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The defaults depend on the input colour space set just before, and they choose the stored
    // colour space too. YCCK therefore has to be set after them or it would be replaced.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(16 * 4);
    for (size_t x = 0; x < 16; ++x) {
        // Inverted, so full ink of 255 is stored as 0 and no ink as 255.
        row[4 * x] = static_cast<uint8_t>(255 - c);
        row[4 * x + 1] = static_cast<uint8_t>(255 - m);
        row[4 * x + 2] = static_cast<uint8_t>(255 - y);
        row[4 * x + 3] = static_cast<uint8_t>(255 - k);
    }
    // The library counts the rows itself, so the same row is handed over until all 16 are written.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied first, because the next line frees the buffer. It came from libjpeg's
    // memory destination, and destroying the compressor does not release it.
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    std::free(out);
    return bytes;
}

} // namespace

// Colour, grey and CMYK JPEGs load with their colours.
TEST_F(BitmapFiles, JpegsOfEveryColourKindLoadWithTheirColours) {
    QImage colour(16, 16, QImage::Format_RGB32);
    colour.fill(qRgb(200, 40, 90));
    ASSERT_TRUE(colour.save(Path("colour.jpg"), "JPEG", 95));
    QImage grey(16, 16, QImage::Format_Grayscale8);
    grey.fill(qRgb(120, 120, 120));
    ASSERT_TRUE(grey.save(Path("grey.jpg"), "JPEG", 95));
    QFile cmyk(Path("cmyk.jpg"));
    ASSERT_TRUE(cmyk.open(QIODevice::WriteOnly));
    cmyk.write(CmykJpeg(0, 255, 255, 0)); // full magenta and yellow: red
    cmyk.close();
    QFile dark(Path("dark.jpg"));
    ASSERT_TRUE(dark.open(QIODevice::WriteOnly));
    dark.write(CmykJpeg(0, 0, 0, 128)); // half black: grey
    dark.close();

    // The expected colours of the CMYK files follow from the inks: without cyan red stays at 255,
    // full magenta and yellow take green and blue to 0, and black ink of 128 leaves 255 - 128 =
    // 127 in each channel.
    const struct {
        const char* name;
        QRgb colour;
    } cases[] = {{"colour.jpg", qRgb(200, 40, 90)},
                 {"grey.jpg", qRgb(120, 120, 120)},
                 {"cmyk.jpg", qRgb(255, 0, 0)},
                 {"dark.jpg", qRgb(127, 127, 127)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t b = Load(c.name);
        ASSERT_NE(0, b);
        ASSERT_EQ(16, QOR_bitmap_get_width(b));
        uint8_t r, g, bl;
        // The pixel in the middle, column 8 and row 8 of a picture 16 high.
        ASSERT_EQ(1, QOR_bitmap_index_to_rgb(b, QOR_bitmap_get_memory(b)[8 * 16 + 8], &r, &g, &bl));
        // A few levels of difference are allowed, because JPEG changes colours slightly even at
        // quality 95.
        EXPECT_NEAR(qRed(c.colour), r, 4);
        EXPECT_NEAR(qGreen(c.colour), g, 4);
        EXPECT_NEAR(qBlue(c.colour), bl, 4);
    }
}
