// The bitmap functions that plug-ins reach and the engine's management of its bitmaps:
// resampling, palettes, merging, saving and reloading, counting, unloading and packing small
// bitmaps into big ones.
#include "kestrom/kestrom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

// An index past the palette comes back as black, since the lookup's own answer is dropped here.
// The channels are widened to int so that they compare with plain numbers.
Rgb Colour(int32_t bitmap, uint8_t index) {
    uint8_t r = 0, g = 0, b = 0;
    QOR_bitmap_index_to_rgb(bitmap, index, &r, &g, &b);
    return {r, g, b};
}

// The colour of pixel (x, y), row 0 at the top.
Rgb PixelColour(int32_t bitmap, int x, int y) {
    // Pixels are stored column by column without padding: in a bitmap 2 high, pixel (3, 1) is byte
    // 3 * 2 + 1 = 7.
    const uint8_t* columns = QOR_bitmap_get_memory(bitmap);
    return Colour(bitmap, columns[x * QOR_bitmap_get_height(bitmap) + y]);
}

// Gives the palette as three bytes a colour, red first, so that two palettes compare as a whole.
// The engine hands it out as a buffer handle, which the caller has to release once the bytes are
// copied.
std::vector<uint8_t> Palette(int32_t bitmap) {
    const int32_t buffer = QOR_bitmap_get_palette(bitmap);
    std::vector<uint8_t> bytes(static_cast<size_t>(QOR_utilities_get_buffer_size(buffer)));
    QOR_utilities_read_buffer(buffer, 0, bytes.data(), static_cast<int32_t>(bytes.size()));
    QOR_utilities_release_buffer(buffer);
    return bytes;
}

// A file that cannot be opened gives the same empty array as an empty file, so a comparison needs
// a file known to have content.
QByteArray Contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder of palette pictures, each w x h of one colour per column: column x has palette index
// x, coloured (40 x, seed, 255 - 40 x).
class BitmapTools : public ::testing::Test {
protected:
    // The counts and first-bitmap checks look at the whole engine, so each test has to start with
    // nothing loaded. Closing again afterwards leaves nothing for the next test.
    void SetUp() override { QOR_engine_close(); }
    void TearDown() override { QOR_engine_close(); }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // The palette gets exactly w entries, so its size equals the width. The seed is the green of
    // every column and tells one test picture from another. Red wraps at 256: column 7 has 280 %
    // 256 = 24, and blue 255 - 24 = 231.
    int32_t Make(const char* name, int w, int h, int seed, int32_t transparent = -1) const {
        QImage image(w, h, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int x = 0; x < w; ++x)
            table.push_back(qRgb(40 * x % 256, seed, 255 - 40 * x % 256));
        image.setColorTable(table);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, static_cast<uint>(x));
        const QString file = Path(QString::fromLatin1(name) + QStringLiteral(".bmp"));
        EXPECT_TRUE(image.save(file, "BMP"));
        return QOR_bitmap_load(QFile::encodeName(file).constData(), transparent);
    }
    // A square polygon in `group` filled with the bitmap, coordinates spanning it once (or
    // `repeat` times).
    static int32_t Filled(int32_t group, int32_t bitmap, double repeat = 1) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        // The order of the corners matters to the packing test: the first point carries the lowest
        // bitmap coordinates and the third the highest, so those two give the whole rectangle.
        const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& c : corners) {
            const double rec[6] = {c[0], c[1], 0, c[0] * repeat, c[1] * repeat, 0};
            QOR_polygon_add_point(p, rec);
        }
        QOR_polygon_set_bitmap_fill(p, bitmap);
        return p;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(BitmapTools, ResamplingMakesANewBitmapOfTheSizeWithThePaletteAndTransparencyKept) {
    // Every row of the source is the same, so comparing row 0 is enough to follow the columns.
    const int32_t source = Make("strip", 4, 2, 7, 3);
    struct Case {
        int32_t width, height;
    };
    // The sizes grow, shrink, change one side alone and go down to a single pixel. For width 8,
    // new column 5 has its centre over source column 11 * 4 / 16 = 2; for width 1, column 0 takes
    // 1 * 4 / 2 = 2.
    for (const Case c : {Case{8, 4}, Case{2, 1}, Case{4, 9}, Case{1, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const int32_t resampled = QOR_bitmap_resample(source, c.width, c.height);
        ASSERT_NE(0, resampled);
        EXPECT_NE(source, resampled);
        EXPECT_EQ(c.width, QOR_bitmap_get_width(resampled));
        EXPECT_EQ(c.height, QOR_bitmap_get_height(resampled));
        EXPECT_EQ(Palette(source), Palette(resampled));
        // The index is kept even when no pixel uses it any more, as in the 1 x 1 result, which
        // shows column 2 only.
        EXPECT_EQ(3, QOR_bitmap_get_transparent_index(resampled));
        // Each new pixel shows the source pixel under its centre.
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(PixelColour(source, (2 * x + 1) * 4 / (2 * c.width), 0), PixelColour(resampled, x, 0));
    }
    EXPECT_EQ(4, QOR_bitmap_get_width(source));
    // A side of zero or less is refused, and so is 16385. 10000 x 10000 is refused too, although
    // each of its sides is below 16385.
    for (const auto& bad : {std::array<int32_t, 2>{0, 4}, {4, -1}, {16385, 1}, {10000, 10000}})
        EXPECT_EQ(0, QOR_bitmap_resample(source, bad[0], bad[1]));
    EXPECT_EQ(0, QOR_bitmap_resample(source + 1000, 2, 2));
}

TEST_F(BitmapTools, PaletteReadAsABufferAndEditedOneColourAtATime) {
    const int32_t b = Make("pal", 3, 1, 9, 1);
    EXPECT_EQ(3, QOR_bitmap_get_palette_size(b));
    EXPECT_EQ((std::vector<uint8_t>{0, 9, 255, 40, 9, 215, 80, 9, 175}), Palette(b));
    // Starting from -1 shows that the call really wrote the outputs, as -1 is no colour value.
    int32_t r = -1, g = -1, bl = -1;
    EXPECT_EQ(1, QOR_bitmap_get_transparent_rgb(b, &r, &g, &bl));
    EXPECT_EQ((Rgb{40, 9, 215}), (Rgb{r, g, bl}));

    // Only the palette entry changes. Column 2 shows the new colour because its pixels hold index
    // 2.
    ASSERT_EQ(1, QOR_bitmap_set_palette_color(b, 2, 1, 2, 3));
    EXPECT_EQ((Rgb{1, 2, 3}), PixelColour(b, 2, 0));
    EXPECT_EQ((std::vector<uint8_t>{0, 9, 255, 40, 9, 215, 1, 2, 3}), Palette(b));
    // Past the palette, or a bad handle: refused, nothing changed.
    EXPECT_EQ(0, QOR_bitmap_set_palette_color(b, 3, 1, 2, 3));
    EXPECT_EQ(0, QOR_bitmap_set_palette_color(b + 1000, 0, 1, 2, 3));
    EXPECT_EQ(3, QOR_bitmap_get_palette_size(b));
    EXPECT_EQ(0, QOR_bitmap_get_palette(b + 1000));
    EXPECT_EQ(0, QOR_bitmap_get_palette_size(b + 1000));

    // Without a transparent index the answer is black and 0.
    const int32_t opaque = Make("opaque", 2, 1, 9);
    // Set back to -1 so that the zeros checked below must come from this call, which writes black
    // although it answers 0.
    r = g = bl = -1;
    EXPECT_EQ(0, QOR_bitmap_get_transparent_rgb(opaque, &r, &g, &bl));
    EXPECT_EQ((Rgb{0, 0, 0}), (Rgb{r, g, bl}));
    // An output pointer may be null; the answer for an opaque bitmap stays 0.
    EXPECT_EQ(0, QOR_bitmap_get_transparent_rgb(opaque, nullptr, &g, &bl));
}

TEST_F(BitmapTools, SavedBitmapsReadBackTheSameAndAFailedSaveLeavesTheTarget) {
    const int32_t b = Make("source", 5, 3, 77);
    // The bitmap now differs from the file it was loaded from, so a copy with the new colour can
    // only have been written from the engine's own data.
    QOR_bitmap_set_palette_color(b, 4, 250, 1, 2);
    const QString saved = Path(QStringLiteral("out/copy.bmp"));
    // The folder is missing: nothing written.
    EXPECT_EQ(0, QOR_bitmap_save(b, QFile::encodeName(saved).constData()));
    EXPECT_FALSE(QFileInfo::exists(saved));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
    // The same call succeeds once the folder is there: saving does not create folders.
    ASSERT_EQ(1, QOR_bitmap_save(b, QFile::encodeName(saved).constData()));
    const int32_t back = QOR_bitmap_load(QFile::encodeName(saved).constData(), -1);
    ASSERT_NE(0, back);
    EXPECT_EQ(5, QOR_bitmap_get_width(back));
    EXPECT_EQ(3, QOR_bitmap_get_height(back));
    EXPECT_EQ(Palette(b), Palette(back));
    // One byte a pixel, 5 * 3 = 15 in all. Equal bytes here and equal palettes above mean that the
    // indices were not renumbered on the way.
    EXPECT_EQ(0, std::memcmp(QOR_bitmap_get_memory(b), QOR_bitmap_get_memory(back), 15));

    // A JPEG keeps the size; another extension, a bad handle or a folder in the way fail.
    const QString jpeg = Path(QStringLiteral("out/copy.JPG"));
    // The extension is recognised in capitals too. Only the size is compared, because JPEG does
    // not keep colours exactly.
    ASSERT_EQ(1, QOR_bitmap_save(b, QFile::encodeName(jpeg).constData()));
    EXPECT_EQ(QSize(5, 3), QImage(jpeg).size());
    // Taken before the failing calls, one of which names this very file, so that a target emptied
    // or replaced by a refused save would show.
    const QByteArray before = Contents(saved);
    EXPECT_EQ(0, QOR_bitmap_save(b, QFile::encodeName(Path(QStringLiteral("out/copy.png"))).constData()));
    EXPECT_EQ(0, QOR_bitmap_save(b + 1000, QFile::encodeName(saved).constData()));
    EXPECT_EQ(before, Contents(saved));
    // A folder under the target's name cannot be replaced by a file, so the save fails at its
    // destination and not because of the bitmap.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out/taken.bmp")));
    EXPECT_EQ(0, QOR_bitmap_save(b, QFile::encodeName(Path(QStringLiteral("out/taken.bmp"))).constData()));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("out/taken.bmp"))).isDir());
    // None of the saves, failed or not, may leave a temporary file beside its target.
    EXPECT_EQ(QStringList{}, QDir(Path(QStringLiteral("out"))).entryList({QStringLiteral("*.tmp*")}));
}

TEST_F(BitmapTools, MergingTwoBitmapsMakesANewOneAtTheLargerSize) {
    const int32_t texture = Make("texture", 2, 1, 200); // columns (0, 200, 255), (40, 200, 215)
    const int32_t light = Make("light", 4, 2, 128);     // (0, 128, 255), (40, ...), (80, ...), (120, ...)
    // Function 0 multiplies the two pictures and function 1, further down, adds them. The sizes 2
    // x 1 and 4 x 2 differ in both directions, so the smaller picture has to be stretched.
    const int32_t merged = QOR_bitmap_merge(texture, light, 0, 1.0, 1.0, 255);
    ASSERT_NE(0, merged);
    EXPECT_EQ(4, QOR_bitmap_get_width(merged));
    EXPECT_EQ(2, QOR_bitmap_get_height(merged));
    // Multiplied channel by channel: pixel 3 takes texture column 1 and light column 3.
    const Rgb m = PixelColour(merged, 3, 1);
    // Column 3 of 4 falls on texture column 3 * 2 / 4 = 1. The products are about 18.8, 100.4 and
    // 113.8; the tolerance of just over 1 accepts rounding either way and one step through the
    // palette.
    EXPECT_NEAR(40 * 120 / 255.0, m[0], 1.01);
    EXPECT_NEAR(200 * 128 / 255.0, m[1], 1.01);
    EXPECT_NEAR(215 * 135 / 255.0, m[2], 1.01);
    // Added and capped at the maximum brightness.
    const int32_t added = QOR_bitmap_merge(texture, light, 1, 1.0, 1.0, 100);
    // The sums are 40 + 120 = 160, 200 + 128 = 328 and 215 + 135 = 350, all above the limit of
    // 100, so each channel ends at exactly 100.
    EXPECT_EQ((Rgb{100, 100, 100}), PixelColour(added, 3, 1));
    // The sources stay; bad handles or functions make nothing.
    EXPECT_EQ(2, QOR_bitmap_get_width(texture));
    EXPECT_EQ(0, QOR_bitmap_merge(texture, light + 1000, 0, 1, 1, 255));
    EXPECT_EQ(0, QOR_bitmap_merge(texture, light, 9, 1, 1, 255));
}

TEST_F(BitmapTools, CountsAndUnloadingFollowWhatPolygonsBackgroundsAndAnimationsShow) {
    // Each bitmap but the last is held in a different way: as a fill, as a second bitmap, by a
    // background and by an animation frame.
    const int32_t fill = Make("fill", 2, 2, 1), second = Make("second", 2, 2, 2),
                  background = Make("sky", 2, 2, 3), frame = Make("frame", 2, 2, 4),
                  unused = Make("unused", 2, 2, 5);
    const int32_t group = QOR_group_create("g");
    const int32_t a = Filled(group, fill);
    Filled(group, fill);
    QOR_polygon_set_second_bitmap(a, second);
    // This polygon shows the bitmap both as its fill and as its second one and still counts once.
    // With the first polygon that makes 2, not 3.
    const int32_t both = Filled(group, second);
    QOR_polygon_set_second_bitmap(both, second);
    QOR_background_create("bg", background);
    const int32_t animation = QOR_animation_create("anim");
    QOR_animation_add_bitmap(animation, 1, frame, 0);
    EXPECT_EQ(5, QOR_engine_get_number_of_loaded_bitmaps());
    EXPECT_EQ(2, QOR_bitmap_get_number_of_polygons_using_bitmap(fill));
    EXPECT_EQ(2, QOR_bitmap_get_number_of_polygons_using_bitmap(second)); // once per polygon
    EXPECT_EQ(0, QOR_bitmap_get_number_of_polygons_using_bitmap(unused));
    // An unknown handle answers -1, which keeps it apart from a bitmap that no polygon uses.
    EXPECT_EQ(-1, QOR_bitmap_get_number_of_polygons_using_bitmap(unused + 1000));

    // The answer is the number of bitmaps unloaded. The frame and the sky survive although no
    // polygon shows them, and a second call finds nothing left to unload.
    EXPECT_EQ(1, QOR_engine_unload_unused_bitmaps());
    EXPECT_EQ(0, QOR_bitmap_is_bitmap(unused, "test"));
    EXPECT_EQ(1, QOR_bitmap_is_bitmap(frame, "test"));
    EXPECT_EQ(4, QOR_engine_get_number_of_loaded_bitmaps());
    EXPECT_EQ(0, QOR_engine_unload_unused_bitmaps());

    // Unlike the call above, this one takes bitmaps that are in use as well, and the polygons that
    // showed them then answer 0.
    QOR_engine_unload_all_bitmaps();
    EXPECT_EQ(0, QOR_engine_get_number_of_loaded_bitmaps());
    EXPECT_EQ(0, QOR_bitmap_get_first_bitmap());
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(a));
}

TEST_F(BitmapTools, ReducingPacksSmallBitmapsIntoABigOneThatShowsTheSameTexels) {
    // Three different shapes and three different greens, so that a texel taken from the wrong
    // picture or with its sides swapped is noticed.
    const int32_t small1 = Make("brick", 4, 2, 11), small2 = Make("board", 3, 3, 22),
                  small3 = Make("beam", 2, 2, 33);
    // Each of these must stay as it is for a reason of its own: one is wider than the limit of 8,
    // one is repeated three times over its polygon, one has a transparent index and one matches
    // the exclude filter.
    const int32_t wide = Make("wide", 20, 2, 44), repeated = Make("tile", 2, 2, 55),
                  clear = Make("glass", 2, 2, 66, 0), skipped = Make("rust", 2, 2, 77);
    const int32_t group = QOR_group_create("g");
    const int32_t p1 = Filled(group, small1), p2 = Filled(group, small2), p3 = Filled(group, small3);
    Filled(group, wide);
    Filled(group, repeated, 3); // repeats: needs a bitmap of its own
    Filled(group, clear);
    Filled(group, skipped);
    // Where each small bitmap's texels are looked up: the centre of every texel.
    struct Probe {
        int32_t polygon, bitmap;
    };
    const Probe probes[] = {{p1, small1}, {p2, small2}, {p3, small3}};
    // The texels have to be copied now, because packing unloads the small bitmaps and their
    // handles then lead nowhere.
    std::vector<std::vector<Rgb>> before;
    for (const Probe& pr : probes) {
        std::vector<Rgb> texels;
        for (int y = 0; y < QOR_bitmap_get_height(pr.bitmap); ++y)
            for (int x = 0; x < QOR_bitmap_get_width(pr.bitmap); ++x)
                texels.push_back(PixelColour(pr.bitmap, x, y));
        before.push_back(texels);
    }
    const QString folder = Path(QStringLiteral("packed"));
    // The folder has to exist before the call; a missing one makes the reduction answer -1.
    ASSERT_TRUE(QDir().mkpath(folder));
    // "rust" is left out by the exclude filter, "wide" by its width.
    ASSERT_EQ(3, QOR_engine_reduce_number_of_bitmaps(8, 32, QFile::encodeName(folder).constData(), "b*;*",
                                                     "r*", 1));
    // The progress has to end exactly at its target once the work is done.
    EXPECT_EQ(QOR_engine_get_log_window_target(), QOR_engine_get_log_window_progress());
    EXPECT_EQ(3 + 1 + 1, QOR_engine_get_log_window_target());
    const QStringList written = QDir(folder).entryList(QDir::Files);
    // Three small bitmaps fit into a single big one, so only the first numbered name is used.
    ASSERT_EQ(QStringList{QStringLiteral("reduced_1.bmp")}, written);
    const int32_t big = QOR_polygon_get_bitmap_handle(p1);
    EXPECT_EQ(big, QOR_polygon_get_bitmap_handle(p2));
    EXPECT_EQ(big, QOR_polygon_get_bitmap_handle(p3));
    EXPECT_EQ(32, QOR_bitmap_get_width(big));
    for (const int32_t gone : {small1, small2, small3})
        EXPECT_EQ(0, QOR_bitmap_is_bitmap(gone, ""));
    for (const int32_t kept : {wide, repeated, clear, skipped})
        EXPECT_EQ(1, QOR_bitmap_is_bitmap(kept, ""));
    // Seven bitmaps were loaded: three went, four stayed and the big one came, which makes 5.
    EXPECT_EQ(5, QOR_engine_get_number_of_loaded_bitmaps());
    // Each polygon's coordinates now lead to its old texels inside the big bitmap.
    for (size_t i = 0; i < 3; ++i) {
        const int32_t poly = probes[i].polygon;
        double uv0[2], uv2[2];
        const int32_t first = QOR_polygon_get_first_point(poly);
        QOR_point_get_bitmap_xy(first, uv0);
        // Two steps on from the first point is the opposite corner of the square, so these two
        // points enclose the polygon's part of the big bitmap.
        const int32_t third = QOR_point_get_next_point(QOR_point_get_next_point(first));
        QOR_point_get_bitmap_xy(third, uv2);
        // Coordinates are fractions of the big bitmap, so times its width they give pixels: the
        // brick, 4 wide, spans 4 / 32 = 0.125. Rounding removes the floating-point error, which
        // plain truncation could turn into one pixel too few.
        const int w = static_cast<int>(std::lround((uv2[0] - uv0[0]) * 32));
        const int h = static_cast<int>(std::lround((uv2[1] - uv0[1]) * QOR_bitmap_get_height(big)));
        const int x0 = static_cast<int>(std::lround(uv0[0] * 32));
        const int y0 = static_cast<int>(std::lround(uv0[1] * QOR_bitmap_get_height(big)));
        // Read row by row in the same order as before packing, so the two lists compare directly.
        // A rectangle with the wrong number of texels fails as well, since the lists would differ
        // in length.
        std::vector<Rgb> texels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                texels.push_back(PixelColour(big, x0 + x, y0 + y));
        EXPECT_EQ(before[i], texels) << "polygon " << i;
    }
}

TEST_F(BitmapTools, AReductionThatCannotWriteChangesNothingAndNoFileIsOverwritten) {
    // Six bitmaps of 2 x 2 in big bitmaps of 8 x 8: four in the first, two in the second.
    const int32_t group = QOR_group_create("g");
    // The handles are kept in step, polygon i showing bitmap i, so that any change of fill can be
    // found later.
    std::vector<int32_t> bitmaps, polygons;
    for (int i = 0; i < 6; ++i) {
        bitmaps.push_back(Make(("b" + std::to_string(i)).c_str(), 2, 2, 10 * i));
        polygons.push_back(Filled(group, bitmaps.back()));
    }
    // Checks both ways a half-done reduction would show: a polygon moved to another bitmap, or a
    // bitmap added or unloaded.
    const auto unchanged = [&] {
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(bitmaps[i], QOR_polygon_get_bitmap_handle(polygons[i]));
        EXPECT_EQ(6, QOR_engine_get_number_of_loaded_bitmaps());
    };
    // The folder does not exist. The answer is -1 for a failure to write, while 0 further down
    // means that there was nothing to pack.
    EXPECT_EQ(-1, QOR_engine_reduce_number_of_bitmaps(8, 8, QFile::encodeName(Path("none")).constData(), "",
                                                      "", 1));
    unchanged();
    // The second big bitmap's file cannot be written (a folder holds its name): the first, already
    // written, goes again.
    const QString folder = Path(QStringLiteral("blocked"));
    // This creates the target folder and, inside it, a folder holding the name that the second big
    // bitmap needs.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/reduced_2.bmp")));
    EXPECT_EQ(-1,
              QOR_engine_reduce_number_of_bitmaps(8, 8, QFile::encodeName(folder).constData(), "", "", 0));
    // Folders are listed too, so the blocking folder is the only entry expected: the first big
    // bitmap's file must be gone.
    EXPECT_EQ(QStringList{QStringLiteral("reduced_2.bmp")},
              QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
    unchanged();
    // Too small a big bitmap packs nothing.
    EXPECT_EQ(0, QOR_engine_reduce_number_of_bitmaps(8, 3, QFile::encodeName(folder).constData(), "", "", 1));
    unchanged();
    // A file of the name is kept: the big bitmaps take the next free names.
    const QString other = Path(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    {
        // The block closes the file before the reduction runs, so its content is on disk by then.
        QFile old(other + QStringLiteral("/reduced_1.bmp"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("mine");
    }
    // The answer counts the small bitmaps that were packed, 6, and not the two big ones that now
    // hold them.
    EXPECT_EQ(6, QOR_engine_reduce_number_of_bitmaps(8, 8, QFile::encodeName(other).constData(), "", "", 0));
    EXPECT_EQ(QByteArray("mine"), Contents(other + QStringLiteral("/reduced_1.bmp")));
    EXPECT_EQ((QStringList{QStringLiteral("reduced_1.bmp"), QStringLiteral("reduced_2.bmp"),
                           QStringLiteral("reduced_3.bmp")}),
              QDir(other).entryList(QDir::Files, QDir::Name));
    EXPECT_EQ(QSize(8, 8), QImage(other + QStringLiteral("/reduced_2.bmp")).size());
    // The file is written as true colour because the last argument is 0. Qt opens a 24-bit BMP as
    // a 32-bit image, which is why the depth reads 32.
    EXPECT_EQ(32, QImage(other + QStringLiteral("/reduced_2.bmp")).depth()); // 24 bits asked
    // Six small bitmaps were replaced by two big ones.
    EXPECT_EQ(2, QOR_engine_get_number_of_loaded_bitmaps());
}
