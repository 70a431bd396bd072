// The utilities family's picture files and windows: JPEG and BMP conversions, resampling and
// cutting files, saving bitmaps and screenshots, pasting into a window, and files into memory;
// failures that leave their targets as they were.
#include "RenderScene.h"
#include "kestrom/kestrom.h"
#include "support/EngineLog.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <string>
#include <sys/mount.h>
#include <vector>

namespace {

// An unopenable file and an empty one both give an empty array, so a comparison with non-empty
// bytes also proves that the file is there.
QByteArray Contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly empties a file that already exists. A short write counts as a failure,
// and the file is closed when f goes out of scope, so the next reader finds the bytes in place.
bool Write(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The picture as a progressive JPEG of several scans, the way cameras and picture editors write
// photos for the web: what Qt's writer cannot make.
QByteArray ProgressiveJpeg(const QImage& picture) {
    // RGB888 holds three bytes a pixel in the order red, green, blue, which is what the 3
    // components and JCS_RGB below tell libjpeg to expect.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so there is no failure to
    // return from here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // With a null buffer and a size of 0, jpeg_mem_dest allocates with malloc and grows the buffer
    // as needed. The final pointer and size are stored only by jpeg_finish_compress, so neither
    // may be read before that.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are worked out from in_color_space and overwrite the other settings, so the
    // colour space is set before this call and the quality and the progressive scans after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, which is what ends the loop. Rows are
    // fetched one by one because QImage pads each row to a multiple of 4 bytes; the const_cast
    // only satisfies libjpeg's signature, as the row is just read.
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // This constructor copies the bytes, so the malloc buffer can be freed right after.
    // jpeg_destroy_compress does not free it.
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    std::free(out);
    return bytes;
}

// Where each scan's start marker (0xFF 0xDA) is.
std::vector<qsizetype> Scans(const QByteArray& jpeg) {
    // Inside coded data a 0xFF byte is followed by a stuffed zero, so the pair 0xFF 0xDA does not
    // turn up there. The length of 2 is given because the bytes are not text, and each search goes
    // on just past the last find.
    std::vector<qsizetype> at;
    for (qsizetype i = jpeg.indexOf(QByteArray("\xFF\xDA", 2)); i >= 0;
         i = jpeg.indexOf(QByteArray("\xFF\xDA", 2), i + 2))
        at.push_back(i);
    return at;
}

// The progressive JPEG with the coded data of its longest scan but the first stopping `missing`
// bytes short of the marker after it, as a writer that lost part of a scan leaves it.
QByteArray ScanStopsShort(QByteArray jpeg, qsizetype missing) {
    qsizetype cutAt = -1, longest = 0;
    const std::vector<qsizetype> scans = Scans(jpeg);
    // Starting at 1 leaves the first scan whole. With fewer than two scans the loop does not run,
    // longest stays 0 and the picture is returned unchanged.
    for (size_t k = 1; k < scans.size(); ++k) {
        // The two bytes after the marker are the header's length, high byte first, counting
        // themselves but not the marker. For 00 08 the header is 8 and the coded data starts 10
        // bytes after the marker's position. The casts keep bytes from 0x80 up from turning
        // negative.
        const qsizetype header =
            (static_cast<uint8_t>(jpeg[scans[k] + 2]) << 8) | static_cast<uint8_t>(jpeg[scans[k] + 3]);
        qsizetype end = scans[k] + 2 + header;
        // The data ends at the first 0xFF that is not followed by zero, as 0xFF 0x00 stands for a
        // data byte of 0xFF.
        while (end + 1 < jpeg.size() && !(static_cast<uint8_t>(jpeg[end]) == 0xFF && jpeg[end + 1] != '\0'))
            ++end;
        const qsizetype data = end - (scans[k] + 2 + header);
        if (data > longest) {
            longest = data;
            cutAt = end;
        }
    }
    // For 16 missing bytes the scan must have more than 64 bytes of data, or nothing is removed
    // and the result has the same size as the input. The bytes taken are the last ones before the
    // next marker, which stays intact.
    if (longest > 4 * missing)
        jpeg.remove(cutAt - missing, missing);
    return jpeg;
}

// The JPEG with stray bytes before the start marker of its last scan.
QByteArray StrayBytesBeforeAScan(QByteArray jpeg) {
    // The picture must have at least one scan, since back() needs a list that is not empty. None
    // of the three bytes is 0xFF, so a decoder looking for the next marker skips them and then
    // finds the scan.
    jpeg.insert(Scans(jpeg).back(), QByteArray("\x12\x34\x56", 3));
    return jpeg;
}

// 96 x 64 pixels of smooth and busy colours.
QImage Photo() {
    // Red reaches 190 and green 189, so both rise smoothly without wrapping. Blue is x * y, up to
    // 95 * 63 = 5985, and wraps at 256 many times, which gives the busy part.
    QImage photo(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            photo.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
    return photo;
}

// A folder with a 37 x 23 true-colour picture "photo.bmp" of smooth colours.
class PictureFiles : public ::testing::Test {
protected:
    // The engine's state is shared by the whole process, so it is closed before and after each
    // test to keep one test from depending on another. A failed ASSERT here makes googletest skip
    // the test's body.
    void SetUp() override {
        QOR_engine_close();
        // No channel wraps: red ends at 36 * 6 = 216 and green at 22 * 10 = 220, so a pixel's
        // colour can be worked out from its position.
        QImage photo(37, 23, QImage::Format_RGB32);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                photo.setPixel(x, y, qRgb(x * 6, y * 10, 128));
        ASSERT_TRUE(photo.save(Path("photo.bmp"), "BMP"));
    }
    void TearDown() override { QOR_engine_close(); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // The result is usually a temporary, so the pointer from constData() is good only until the
    // end of the statement that makes the call. Keep the array in a variable if the pointer is
    // needed longer.
    static QByteArray Name(const QString& path) { return QFile::encodeName(path); }

    // googletest builds a new fixture for each test, so each has a folder of its own, deleted with
    // all its files when the fixture goes.
    QTemporaryDir dir;
};

} // namespace

TEST_F(PictureFiles, JpegAndBmpConversionsKeepTheSizeBothWays) {
    // The conversion takes no target name: the result lands beside the source, with the ending
    // changed to .jpg.
    ASSERT_EQ(1, QOR_utilities_bmp2jpg(Name(Path("photo.bmp")).constData()));
    const QByteArray jpeg = Contents(Path("photo.jpg"));
    ASSERT_GE(jpeg.size(), 3);
    EXPECT_EQ(QByteArray("\xFF\xD8\xFF", 3), jpeg.left(3));
    EXPECT_EQ(QSize(37, 23), QImage(Path("photo.jpg")).size());

    // Without this the picture from SetUp would still be there, and the checks below could pass on
    // it although jpg2bmp wrote nothing.
    QFile::remove(Path("photo.bmp"));
    ASSERT_EQ(1, QOR_utilities_jpg2bmp(Name(Path("photo.jpg")).constData()));
    const QImage back(Path("photo.bmp"));
    EXPECT_EQ(QSize(37, 23), back.size());
    EXPECT_EQ(QByteArray("BM"), Contents(Path("photo.bmp")).left(2));
    // Close to the colours it started from (JPEG loses a little).
    const QRgb c = back.pixel(20, 10);
    // Pixel (20, 10) was made as 20 * 6 = 120 red, 10 * 10 = 100 green and 128 blue; 12 is the
    // room left for JPEG's loss.
    EXPECT_NEAR(120, qRed(c), 12);
    EXPECT_NEAR(100, qGreen(c), 12);
    EXPECT_NEAR(128, qBlue(c), 12);
    // The other way round each refuses a file of the wrong kind.
    EXPECT_EQ(0, QOR_utilities_jpg2bmp(Name(Path("photo.bmp")).constData()));
    EXPECT_EQ(0, QOR_utilities_bmp2jpg(Name(Path("photo.jpg")).constData()));
}

TEST_F(PictureFiles, ResamplingAndCuttingFilesMakePicturesOfTheSizesAsked) {
    struct Case {
        const char* target;
        int w, h;
    };
    // The sizes shrink and enlarge the 37 x 23 picture without keeping its proportions, down to a
    // single pixel. The target's ending is accepted in capitals too.
    for (const Case c : {Case{"small.jpg", 10, 7}, Case{"large.bmp", 80, 50}, Case{"one.JPEG", 1, 1}}) {
        SCOPED_TRACE(c.target);
        ASSERT_EQ(1, QOR_utilities_resample_bitmap(Name(Path("photo.bmp")).constData(),
                                                   Name(Path(QString::fromLatin1(c.target))).constData(), c.w,
                                                   c.h));
        EXPECT_EQ(QSize(c.w, c.h), QImage(Path(QString::fromLatin1(c.target))).size());
    }
    // The columns are given before the rows, and the result is the number of pieces, 3 * 2 = 6.
    // With 1 as the last argument the BMP pieces are expected at 8 bits a pixel.
    ASSERT_EQ(6, QOR_utilities_cut_image(Name(Path("photo.bmp")).constData(), 3, 2,
                                         Name(Path("piece.bmp")).constData(), 1));
    // Neither side divides evenly: cuts at 0, 12, 24 and 37 give widths of 12, 12 and 13, and cuts
    // at 0, 11 and 23 give heights of 11 and 12. The sums are 37 and 23, so no pixel is lost or
    // used twice.
    const int widths[3] = {12, 12, 13}, heights[2] = {11, 12};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            // The row comes before the column in a piece's name, the reverse of the order of the
            // call's arguments.
            const QImage piece(Path(QStringLiteral("piece_%1_%2.bmp").arg(r).arg(c)));
            EXPECT_EQ(QSize(widths[c], heights[r]), piece.size()) << r << "," << c;
            EXPECT_EQ(8, piece.depth());
        }
    ASSERT_EQ(2, QOR_utilities_cut_image(Name(Path("photo.bmp")).constData(), 1, 2,
                                         Name(Path("half.jpg")).constData(), 1));
    EXPECT_EQ(QSize(37, 12), QImage(Path("half_1_0.jpg")).size());
    // Cutting 37 pixels into 38 columns would leave a piece without any width, so the call gives 0
    // and creates no file.
    EXPECT_EQ(0, QOR_utilities_cut_image(Name(Path("photo.bmp")).constData(), 38, 1,
                                         Name(Path("thin.bmp")).constData(), 0));
    EXPECT_FALSE(QFileInfo::exists(Path("thin_0_0.bmp")));
}

TEST_F(PictureFiles, FailuresLeaveTheTargetsAsTheyWere) {
    const QByteArray old("not yet a picture");
    ASSERT_TRUE(Write(Path("target.jpg"), old));
    ASSERT_TRUE(Write(Path("target.bmp"), old));
    // The first bytes are those of a JPEG, so this file fails in decoding and not by its
    // signature. The space after \xE0 is needed: a c directly behind it would be read as another
    // hex digit.
    ASSERT_TRUE(Write(Path("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 cut short", 14)));
    const QByteArray missing = Name(Path("missing.bmp"));
    // Missing and broken sources.
    EXPECT_EQ(0,
              QOR_utilities_resample_bitmap(missing.constData(), Name(Path("target.jpg")).constData(), 4, 4));
    EXPECT_EQ(0, QOR_utilities_resample_bitmap(Name(Path("broken.jpg")).constData(),
                                               Name(Path("target.bmp")).constData(), 4, 4));
    // This has to follow the call it checks, as the next failure may log a line of its own.
    EXPECT_NE(std::string::npos, LastLogLine().find("JPEG"));
    EXPECT_EQ(0, QOR_utilities_jpg2bmp(Name(Path("broken.jpg")).constData()));
    EXPECT_EQ(0, QOR_utilities_bmp2jpg(missing.constData()));
    EXPECT_EQ(0, QOR_utilities_cut_image(missing.constData(), 2, 2, Name(Path("target.bmp")).constData(), 0));
    // Bad sizes and names.
    EXPECT_EQ(0, QOR_utilities_resample_bitmap(Name(Path("photo.bmp")).constData(),
                                               Name(Path("target.jpg")).constData(), 0, 4));
    // The target's ending chooses the format, and .png is refused rather than filled with one of
    // the other formats.
    EXPECT_EQ(0, QOR_utilities_resample_bitmap(Name(Path("photo.bmp")).constData(),
                                               Name(Path("target.png")).constData(), 4, 4));
    // One comparison at the end covers all the failed calls above, since any write to either
    // target would have replaced these bytes.
    EXPECT_EQ(old, Contents(Path("target.jpg")));
    EXPECT_EQ(old, Contents(Path("target.bmp")));
    EXPECT_FALSE(QFileInfo::exists(Path("target.png")));
    EXPECT_FALSE(QFileInfo::exists(Path("missing.jpg")));
    // A piece that cannot be written: no piece replaces its file.
    ASSERT_TRUE(Write(Path("part_0_0.bmp"), old));
    // A folder with the name of the last piece makes that one file impossible to write, even for
    // root, while the other three could be. The checks below cover both a piece whose file existed
    // and one whose file did not.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("part_1_1.bmp")));
    EXPECT_EQ(0, QOR_utilities_cut_image(Name(Path("photo.bmp")).constData(), 2, 2,
                                         Name(Path("part.bmp")).constData(), 0));
    EXPECT_EQ(old, Contents(Path("part_0_0.bmp")));
    EXPECT_FALSE(QFileInfo::exists(Path("part_0_1.bmp")));
}

// A JPEG that cannot be decoded whole (cut short; the library would fill the rest with grey) is
// refused by every path that reads pictures, each logging the same reason, and nothing is
// written.
TEST_F(PictureFiles, AJpegThatCannotBeDecodedWholeIsRefusedByEveryPathForTheSameReason) {
    ASSERT_TRUE(Photo().save(Path("whole.jpg"), "JPEG", 90));
    const QByteArray whole = Contents(Path("whole.jpg"));
    // The same picture's header claiming 8192 x 8192 pixels, over a few hundred bytes of data.
    QByteArray claims = whole;
    // 0xFF 0xC0 starts a baseline frame header. After the marker come two bytes of length and one
    // of precision, then the height at +5 and +6 and the width at +7 and +8, high byte first, so
    // 0x20 0x00 in each makes 8192.
    const qsizetype frame = claims.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    claims[frame + 5] = '\x20';
    claims[frame + 6] = '\x00';
    claims[frame + 7] = '\x20';
    claims[frame + 8] = '\x00';
    ASSERT_TRUE(Write(Path("claims.jpg"), claims.left(frame + 600)));
    ASSERT_TRUE(Write(Path("half.jpg"), whole.left(whole.size() / 2)));
    // A progressive picture with corrupt data, cut short after its first scans.
    const QByteArray damaged = StrayBytesBeforeAScan(ScanStopsShort(ProgressiveJpeg(Photo()), 16));
    ASSERT_TRUE(Write(Path("halfprogressive.jpg"), damaged.left(damaged.size() / 2)));

    for (const char* name : {"claims.jpg", "half.jpg", "halfprogressive.jpg"}) {
        SCOPED_TRACE(name);
        const QString file = Path(QString::fromLatin1(name));
        // Dropping the four characters of ".jpg" gives the name under which jpg2bmp would have
        // left its result.
        const QString stem = file.chopped(4);
        std::vector<std::string> reasons;
        // The start of a log line may differ from path to path, so only the part from "the JPEG
        // picture" on is kept for comparing. If the phrase is missing the whole line is kept and
        // shows up in the failure. Call this before anything else can log.
        const auto reason = [&] {
            const std::string line = LastLogLine();
            const size_t at = line.find("the JPEG picture");
            reasons.push_back(at == std::string::npos ? line : line.substr(at));
        };
        EXPECT_EQ(0, QOR_utilities_jpg2bmp(Name(file).constData()));
        reason();
        EXPECT_FALSE(QFileInfo::exists(stem + QStringLiteral(".bmp")));
        EXPECT_EQ(0, QOR_bitmap_load(Name(file).constData(), -1));
        EXPECT_EQ(5, QOR_bitmap_get_load_failure());
        reason();
        EXPECT_EQ(0, QOR_utilities_resample_bitmap(Name(file).constData(),
                                                   Name(Path("small.bmp")).constData(), 4, 4));
        reason();
        EXPECT_EQ(
            0, QOR_utilities_cut_image(Name(file).constData(), 2, 2, Name(Path("piece.bmp")).constData(), 0));
        reason();
        // libjpeg itself treats an early end as a warning and carries on with an end marker of its
        // own making, so the readers must turn this warning into a failure. The corrupt data
        // warnings in the next test must not stop a load.
        for (const std::string& r : reasons)
            EXPECT_EQ("the JPEG picture could not be decoded: Premature end of JPEG file", r);
        EXPECT_FALSE(QFileInfo::exists(Path("small.bmp")));
        EXPECT_FALSE(QFileInfo::exists(Path("piece_0_0.bmp")));
    }
    // The whole picture still converts.
    EXPECT_EQ(1, QOR_utilities_jpg2bmp(Name(Path("whole.jpg")).constData()));
    EXPECT_EQ(QSize(96, 64), QImage(Path("whole.bmp")).size());
}

// A JPEG with corrupt data that still decodes to its whole size (a scan whose coded data stops
// short of the next marker, stray bytes before a scan) loads as viewers show it, by every path
// that reads pictures, and what the library found is in the log.
TEST_F(PictureFiles, AJpegWithCorruptDataThatDecodesWholeLoadsAndLogsWhatWasWrong) {
    const QByteArray progressive = ProgressiveJpeg(Photo());
    const QByteArray shortScan = ScanStopsShort(progressive, 16);
    // ScanStopsShort returns its input untouched when no scan is long enough, so the smaller size
    // proves that there is damage to test.
    ASSERT_LT(shortScan.size(), progressive.size());
    // Both of libjpeg's messages begin with "Corrupt JPEG data", so the picture with both kinds of
    // damage looks only for that and does not depend on which of them is logged.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* logged;
    } cases[] = {
        {"shortscan.jpg", shortScan, "premature end of data segment"},
        {"stray.jpg", StrayBytesBeforeAScan(progressive), "extraneous bytes before marker 0xda"},
        {"both.jpg", StrayBytesBeforeAScan(shortScan), "Corrupt JPEG data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Path(QString::fromLatin1(c.name));
        ASSERT_TRUE(Write(file, c.bytes));
        const int32_t bitmap = QOR_bitmap_load(Name(file).constData(), -1);
        ASSERT_NE(0, bitmap);
        // Damage that still decodes to the whole size is logged but does not count as a load
        // failure.
        EXPECT_EQ(0, QOR_bitmap_get_load_failure());
        EXPECT_EQ(96, QOR_bitmap_get_width(bitmap));
        EXPECT_EQ(64, QOR_bitmap_get_height(bitmap));
        // Read before the conversion below, which may log about the same file again. The line must
        // name the file as well as the damage, which is why each case has its own file name.
        const std::string line = LastLogLine();
        EXPECT_NE(std::string::npos, line.find(c.name)) << line;
        EXPECT_NE(std::string::npos, line.find(c.logged)) << line;
        ASSERT_EQ(1, QOR_utilities_jpg2bmp(Name(file).constData()));
        EXPECT_EQ(QSize(96, 64), QImage(file.chopped(4) + QStringLiteral(".bmp")).size());
        EXPECT_EQ(1, QOR_utilities_resample_bitmap(Name(file).constData(),
                                                   Name(Path("small.bmp")).constData(), 4, 4));
    }
}

TEST_F(PictureFiles, AReadOnlyDiskKeepsItsFilesThroughEveryWriter) {
    SmallDisk disk(1 << 20);
    // Mounting needs rights that an ordinary user may lack, so the test is skipped there instead
    // of failing.
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Reason();
    const QString target = QDir(disk.Path()).filePath(QStringLiteral("kept.jpg"));
    const QString bmp = QDir(disk.Path()).filePath(QStringLiteral("kept.bmp"));
    const QByteArray old("the old bytes");
    ASSERT_TRUE(Write(target, old));
    ASSERT_TRUE(Write(bmp, old));
    const QByteArray path = QFile::encodeName(disk.Path());
    // A read-only mount stops root as well, which file permissions would not. The old files must
    // be written before this point, and they stay readable for the comparisons below.
    ASSERT_EQ(0, mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr));
    // The source lies in the fixture's folder, outside the small disk, so loading works and the
    // failures that follow come from writing.
    const int32_t bitmap = QOR_bitmap_load(Name(Path("photo.bmp")).constData(), -1);
    ASSERT_NE(0, bitmap);
    EXPECT_EQ(0, QOR_bitmap_save(bitmap, Name(target).constData()));
    EXPECT_EQ(0, QOR_utilities_save_bitmap(bitmap, Name(bmp).constData()));
    EXPECT_EQ(0, QOR_utilities_resample_bitmap(Name(Path("photo.bmp")).constData(), Name(target).constData(),
                                               5, 5));
    // Pieces get names such as kept_0_0.jpg, so for this call it is the result of 0 that shows the
    // failure, not the bytes of kept.jpg.
    EXPECT_EQ(
        0, QOR_utilities_cut_image(Name(Path("photo.bmp")).constData(), 1, 1,
                                   QFile::encodeName(QDir(disk.Path()).filePath("kept.jpg")).constData(), 0));
    EXPECT_EQ(old, Contents(target));
    EXPECT_EQ(old, Contents(bmp));
    // The disk is made writable again before its object is destroyed at the end of the test.
    EXPECT_EQ(0, mount(nullptr, path.constData(), nullptr, MS_REMOUNT, nullptr));
}

TEST_F(PictureFiles, SavingABitmapKeepsItsEightBits) {
    // Every pixel has index 1, which is (200, 100, 50). Index 0 has another colour, so a copy that
    // mixed up its indexes or lost its colour table would show. BMP loses nothing, so the colour
    // is compared exactly.
    QImage pal(5, 4, QImage::Format_Indexed8);
    pal.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
    pal.fill(1);
    ASSERT_TRUE(pal.save(Path("pal.bmp"), "BMP"));
    const int32_t bitmap = QOR_bitmap_load(Name(Path("pal.bmp")).constData(), -1);
    ASSERT_EQ(1, QOR_utilities_save_bitmap(bitmap, Name(Path("copy.bmp")).constData()));
    const QImage copy(Path("copy.bmp"));
    EXPECT_EQ(8, copy.depth());
    EXPECT_EQ(qRgb(200, 100, 50), copy.pixel(4, 3));
    // JPEG has no colour table, so the same bitmap has to be converted to full colours here, and
    // only the size is checked.
    ASSERT_EQ(1, QOR_utilities_save_bitmap(bitmap, Name(Path("copy.jpg")).constData()));
    EXPECT_EQ(QSize(5, 4), QImage(Path("copy.jpg")).size());
    // A handle that was not given out must be refused before a file is created.
    EXPECT_EQ(0, QOR_utilities_save_bitmap(bitmap + 1000, Name(Path("none.bmp")).constData()));
    EXPECT_FALSE(QFileInfo::exists(Path("none.bmp")));
}

TEST_F(PictureFiles, AFileIsReadIntoAnEngineBufferWithItsSize) {
    // As 7 is odd, i * 7 runs through all 256 byte values, zeros and line ends included, so
    // reading that stops at a zero or translates line ends would be caught.
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7);
    ASSERT_TRUE(Write(Path("data.bin"), bytes));
    // A size of -5 cannot come from a file, so the values checked after each call must have been
    // written by that call, failed calls included.
    int32_t size = -5;
    const int32_t buffer = QOR_utilities_file_to_memory(Name(Path("data.bin")).constData(), &size);
    ASSERT_NE(0, buffer);
    EXPECT_EQ(1000, size);
    EXPECT_EQ(1000, QOR_utilities_get_buffer_size(buffer));
    std::vector<uint8_t> back(1000);
    EXPECT_EQ(1000, QOR_utilities_read_buffer(buffer, 0, back.data(), 1000));
    EXPECT_EQ(0, std::memcmp(bytes.constData(), back.data(), 1000));
    EXPECT_EQ(1, QOR_utilities_release_buffer(buffer));
    // Missing files and folders give 0 and a size of 0.
    size = -5;
    EXPECT_EQ(0, QOR_utilities_file_to_memory(Name(Path("nothing.bin")).constData(), &size));
    EXPECT_EQ(0, size);
    size = -5;
    EXPECT_EQ(0, QOR_utilities_file_to_memory(Name(dir.path()).constData(), &size));
    EXPECT_EQ(0, size);
    // The file exists, so the refusal is due to the missing place for the size alone.
    EXPECT_EQ(0, QOR_utilities_file_to_memory(Name(Path("data.bin")).constData(), nullptr));
    // An empty file is an empty buffer.
    ASSERT_TRUE(Write(Path("empty.bin"), QByteArray()));
    // The handle, not the size, tells success from failure: an empty file also has size 0 but gets
    // a handle that must be released.
    const int32_t empty = QOR_utilities_file_to_memory(Name(Path("empty.bin")).constData(), &size);
    EXPECT_NE(0, empty);
    EXPECT_EQ(0, size);
    EXPECT_EQ(0, QOR_utilities_get_buffer_size(empty));
    QOR_utilities_release_buffer(empty);
}

TEST(ColourUtilities, SixteenBitColoursSpreadOverEightBitsAndTheSystemIsNeverWindows98) {
    struct Case {
        uint16_t rgb16;
        std::array<int, 3> rgb;
    };
    // The channels have 5, 6 and 5 bits, and the results match repeating each channel's top bits
    // below it. 0x8410 holds 16, 32 and 16: 16 gives 128 + 4 = 132 and 32 gives 128 + 2 = 130.
    // Filling with zeros would turn white into 248, 252, 248.
    const Case cases[] = {{0xFFFF, {255, 255, 255}}, {0x0000, {0, 0, 0}},   {0xF800, {255, 0, 0}},
                          {0x07E0, {0, 255, 0}},     {0x001F, {0, 0, 255}}, {0x8410, {132, 130, 132}},
                          {0x0821, {8, 4, 8}}};
    for (const Case& c : cases) {
        // None of the expected channels is 1, so one that the call left unwritten would show.
        uint8_t r = 1, g = 1, b = 1;
        // The parameter is signed, so 0xF800 arrives as -2048, and the sign must not spill into
        // the red channel.
        EXPECT_EQ(1, QOR_utilities_rgb16_to_rgb24(static_cast<int16_t>(c.rgb16), &r, &g, &b));
        EXPECT_EQ(c.rgb, (std::array<int, 3>{r, g, b})) << std::hex << c.rgb16;
    }
    uint8_t r = 0;
    EXPECT_EQ(0, QOR_utilities_rgb16_to_rgb24(1, &r, nullptr, &r));
    EXPECT_EQ(0, QOR_utilities_is_windows98());
}

TEST(EngineLogFile, ALineIsAppendedToTheLogFileInTheCacheFolder) {
    QTemporaryDir cache;
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing, which lets the test restore either state.
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    // The new folder is empty, so the first write also has to create the kestrom folder inside it.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    EXPECT_EQ(1, QOR_engine_write_to_log_file("first line"));
    EXPECT_EQ(1, QOR_engine_write_to_log_file("second\nline"));
    // Restored before the ASSERT below, which would leave the test on failure and pass the changed
    // variable on to later tests.
    if (before.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", before);
    // Two lines that each end in a line break split into three parts, the last one empty. The
    // break inside the second message becomes a space in the file, so one message stays one line,
    // while LastLogLine still has the original text.
    const QList<QByteArray> lines = Contents(cache.filePath("kestrom/kestrom.log")).split('\n');
    ASSERT_EQ(3, lines.size());
    EXPECT_TRUE(lines[0].endsWith(" first line"));
    EXPECT_TRUE(lines[1].endsWith(" second line"));
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_EQ("second\nline", LastLogLine());
}

namespace {

// Adds nothing to RenderScene; it gives the window tests a suite name of their own.
class WindowUtilities : public RenderScene {};

} // namespace

TEST_F(WindowUtilities, AScreenshotOfARenderedWorldIsWrittenAsAJpeg) {
    const int32_t group = QOR_group_create("g");
    Square(group, 4, 0, 0, 1, 250, 20, 20); // the middle of the picture, red on black
    Render();
    // The screenshot is taken from the window, so the rendered picture is copied there first.
    QOR_engine_copy_image_from_dc_to_screen();
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("shot.jpg"));
    ASSERT_EQ(1, QOR_utilities_save_screenshot(kWindow, QFile::encodeName(shot).constData()));
    EXPECT_EQ(QByteArray("\xFF\xD8\xFF", 3), Contents(shot).left(3));
    const QImage image(shot);
    ASSERT_EQ(QSize(kWidth, kHeight), image.size());
    // Pixel (32, 24) lies inside the square and (2, 2) outside it; the 16 leaves room for JPEG's
    // loss.
    EXPECT_NEAR(250, qRed(image.pixel(32, 24)), 16);
    EXPECT_NEAR(20, qGreen(image.pixel(32, 24)), 16);
    EXPECT_NEAR(0, qRed(image.pixel(2, 2)), 16);
    EXPECT_EQ(0, QOR_utilities_save_screenshot(kWindow + 1, QFile::encodeName(shot).constData()));
}

TEST_F(WindowUtilities, PastingABitmapFillsTheWindowInsideItsBorder) {
    Render();
    QOR_engine_copy_image_from_dc_to_screen();
    QTemporaryDir dir;
    // With a single colour the expected pixels are the same however the 2 x 2 picture is
    // stretched.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(picture.save(dir.filePath("green.bmp"), "BMP"));
    const int32_t bitmap = QOR_bitmap_load(QFile::encodeName(dir.filePath("green.bmp")).constData(), -1);
    ASSERT_EQ(1, QOR_utilities_paste_bitmap(kWindow, bitmap, 5));
    const uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    ASSERT_EQ(1, QOR_engine_get_window_image(kWindow, &bits, &w, &h, &stride));
    // The stride counts bytes, so it is applied before the cast to 32-bit pixels. The top byte is
    // masked off because it is not part of the colour.
    const auto at = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(bits + y * stride)[x] & 0xFFFFFFu;
    };
    // 0x0AC81E is 10, 200, 30. With a border of 5 the bitmap covers columns 5 to kWidth - 6, so
    // these two pixels are its opposite corners, and the black ones checked next lie just outside.
    EXPECT_EQ(0x0AC81Eu, at(5, 5));
    EXPECT_EQ(0x0AC81Eu, at(kWidth - 6, kHeight - 6));
    EXPECT_EQ(0u, at(4, 4)); // the border keeps the black picture
    EXPECT_EQ(0u, at(kWidth - 5, 20));
    EXPECT_EQ(0, QOR_utilities_paste_bitmap(kWindow, bitmap, 24)); // no room left
    EXPECT_EQ(0, QOR_utilities_paste_bitmap(kWindow + 1, bitmap, 0));
    EXPECT_EQ(0, QOR_utilities_paste_bitmap(kWindow, bitmap + 1000, 0));
    // Pasting from a resource is expected to fail here with a log line that mentions it, even
    // though the window is a valid one.
    EXPECT_EQ(0, QOR_utilities_paste_resource_bitmap(kWindow, 101, 0));
    EXPECT_NE(std::string::npos, LastLogLine().find("resource"));
}
