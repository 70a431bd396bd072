/*
 * Checks the bitmap helpers from plain colour arithmetic up to a drawn preview. The palette and
 * preview fixtures swap functions into EngineBitmaps in SetUp and put back an empty set in
 * TearDown, so no lambda outlives the fixture it points to. The file fixture works on the engine
 * itself with a temporary bitmaps folder, and closes the engine around each test. The preview
 * fixture builds on the file fixture and adds a parent widget, a picture label and a size label
 * for the helper to fill.
 */
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/BitmapHelpers.h"
#include "scene/EngineBitmaps.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Gives 0 when f returns normally, so an expected error number also proves that something was
// thrown. An exception of another type passes through and fails the test.
int32_t ErrorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.Number();
    }
    return 0;
}

TEST(BitmapColours, ColourSplitsIntoRedGreenBlueIgnoringTheTopByte) {
    ColourTriple t{};
    ColorToRGB(153 + 256 * 102 + 65536 * 51, t);
    EXPECT_EQ((ColourTriple{153, 102, 51}), t);
    // Red is the lowest byte: 0xFF336699 gives red 0x99, green 0x66 and blue 0x33, and the 0xFF on
    // top is dropped. The cast makes the value negative, so the split must cope with a set sign
    // bit.
    ColorToRGB(static_cast<int32_t>(0xFF336699u), t);
    EXPECT_EQ((ColourTriple{0x99, 0x66, 0x33}), t);
}

// A bitmap whose palette maps colour c to index c's red byte, the top byte of the answer chosen
// by the test.
class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineBitmaps::Functions f;
        // Both lambdas read and write the fixture's fields when called, so a test may change the
        // answer after SetUp.
        f.RgbColorToIndex = [this](int32_t bitmap, int32_t r, int32_t g, int32_t b) {
            asked = {r, g, b};
            return answer;
        };
        f.IndexToRgb = [this](int32_t, uint8_t index, uint8_t& r, uint8_t& g, uint8_t& b) {
            ++indexCalls;
            r = index;
            g = 2;
            b = 3;
        };
        EngineBitmaps::Replace(f);
    }
    void TearDown() override { EngineBitmaps::Replace({}); }

    int32_t answer = 0;
    std::array<int32_t, 3> asked{};
    int indexCalls = 0;
};

TEST_F(PaletteTest, IndexOutsideTheByteRangeBecomesMinusOne) {
    // 255 is the last index a palette byte can hold, so 255 passes through while 256 and -1 both
    // come back as -1.
    for (const auto& [engine, expected] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {255, 255}, {256, -1}, {-1, -1}}) {
        answer = engine;
        EXPECT_EQ(expected, RgbToPaletteIndex(10 + 256 * 20 + 65536 * 30, 1)) << "engine answer " << engine;
    }
    EXPECT_EQ((std::array<int32_t, 3>{10, 20, 30}), asked);
}

TEST_F(PaletteTest, PaletteColourComposesTheBytesAndRejectsIndexesBeforeAskingTheEngine) {
    EXPECT_EQ(7 + 256 * 2 + 65536 * 3, PaletteIndexToRgb(7, 1));
    EXPECT_EQ(errOverflow, ErrorNumberOf([] { PaletteIndexToRgb(256, 1); }));
    EXPECT_EQ(errOverflow, ErrorNumberOf([] { PaletteIndexToRgb(-1, 1); }));
    // Only index 7 reached the engine. The engine function takes a byte, where 256 would become 0
    // and -1 would become 255, so the range check must come before the narrowing.
    EXPECT_EQ(1, indexCalls);
}

// A bitmap's size in pixels and the place expected for it in twips, given as left, top, width and
// height.
struct FitCase {
    int32_t w, h;
    PreviewLayout expected;
};

class FitBitmapPreviewCases : public ::testing::TestWithParam<FitCase> {};

// A 3000 × 2000 twip frame at 15 twips to the pixel: a 2700 × 1800 box.
TEST_P(FitBitmapPreviewCases, FitsInsideNinetyPercentCentredBelowTheMiddle) {
    const PreviewLayout got = FitBitmapPreview(3000, 2000, GetParam().w, GetParam().h, 15, 15);
    EXPECT_FLOAT_EQ(GetParam().expected.Left, got.Left);
    EXPECT_FLOAT_EQ(GetParam().expected.Top, got.Top);
    EXPECT_FLOAT_EQ(GetParam().expected.Width, got.Width);
    EXPECT_FLOAT_EQ(GetParam().expected.Height, got.Height);
}

// For 64 × 32 the size is 64 · 15 = 960 by 32 · 15 = 480, the left is (3000 - 960) / 2 = 1020, and
// the top is 760 + 35 = 795. The other tops also lie 35 below the centred place; 512 × 128 comes
// to 697.5 and is expected as 698. An oversized bitmap shrinks with its proportions kept: 512 ×
// 128 becomes 2700 × 675.
INSTANTIATE_TEST_SUITE_P(Frames, FitBitmapPreviewCases,
                         ::testing::Values(FitCase{64, 32, {1020, 795, 960, 480}},    // own size
                                           FitCase{512, 128, {150, 698, 2700, 675}},  // too wide
                                           FitCase{128, 512, {1275, 135, 450, 1800}}, // too tall
                                           FitCase{
                                               180, 100, {150, 285, 2700, 1500}})); // exactly as wide: box

// Either height may be the zero one, the frame's or the bitmap's. Any AppError with a number other
// than 0 satisfies the test.
TEST(FitBitmapPreview, ZeroHeightsRaiseAnError) {
    EXPECT_NE(0, ErrorNumberOf([] { FitBitmapPreview(3000, 0, 64, 32, 15, 15); }));
    EXPECT_NE(0, ErrorNumberOf([] { FitBitmapPreview(3000, 2000, 64, 0, 15, 15); }));
}

// A world's bitmaps folder, and engine entities named as bitmaps are.
class BitmapFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // folder.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bitmaps")));
        folder = QDir(dir.path()).filePath(QStringLiteral("bitmaps"));
    }
    void TearDown() override { QOR_engine_close(); }

    // Makes an empty file, enough for look-ups that go by name. A failed assertion here leaves
    // only this function; the calling test goes on with the failure recorded.
    void Touch(const QString& path) const {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Gives an engine group the wanted name; its handle then goes where the helpers take a
    // bitmap's handle.
    static int32_t Named(const char* name) { return QOR_group_create(name); }

    QTemporaryDir dir;
    QString folder;
};

TEST_F(BitmapFilesTest, PaletteLookUpsAskTheEnginesBitmap) {
    // Bright components too: each travels as one byte.
    QImage pal(2, 1, QImage::Format_Indexed8);
    // The components 200, 150 and 255 are above 127, so a signed byte anywhere on the way would
    // turn them negative and spoil the match.
    pal.setColorTable({qRgb(10, 20, 30), qRgb(200, 150, 255)});
    pal.setPixel(0, 0, 0);
    pal.setPixel(1, 0, 1);
    const QString path = folder + QStringLiteral("/pal.bmp");
    ASSERT_TRUE(pal.save(path, "BMP"));
    const int32_t bitmap = QOR_bitmap_load(path.toLocal8Bit().constData(), -1);
    ASSERT_NE(0, bitmap);
    EXPECT_EQ(1, RgbToPaletteIndex(200 + 256 * 150 + 65536 * 255, bitmap));
    EXPECT_EQ(0, RgbToPaletteIndex(10 + 256 * 20 + 65536 * 30, bitmap));
    // Blue is one less than in entry 1, and the answer is -1: the look-up wants an exact match and
    // does not settle for the nearest colour.
    EXPECT_EQ(-1, RgbToPaletteIndex(200 + 256 * 150 + 65536 * 254, bitmap));
    EXPECT_EQ(200 + 256 * 150 + 65536 * 255, PaletteIndexToRgb(1, bitmap));
    EXPECT_EQ(2, EngineBitmaps::GetWidth(bitmap));
    EXPECT_EQ(1, EngineBitmaps::GetHeight(bitmap));
}

TEST_F(BitmapFilesTest, FileNameIsFoundWhateverItsCaseBmpBeforeJpgBeforeJpeg) {
    // The two names differ in their first letter, so the spelling returned tells which file was
    // chosen: "Stone" can only come from the .BMP.
    Touch(folder + QStringLiteral("/Stone.BMP"));
    Touch(folder + QStringLiteral("/stone.jpg"));
    EXPECT_EQ(QStringLiteral("Stone"), GetBitmapFileName(Named("stone"), folder));
    Touch(folder + QStringLiteral("/Grass.jpg"));
    EXPECT_EQ(QStringLiteral("Grass"), GetBitmapFileName(Named("grass"), folder));
    // The last extension a load opens, longer than the others.
    Touch(folder + QStringLiteral("/Sand.JPEG"));
    EXPECT_EQ(QStringLiteral("Sand"), GetBitmapFileName(Named("sand"), folder));
    EXPECT_EQ(errInvalidArgument, ErrorNumberOf([&] { GetBitmapFileName(Named("dust"), folder); }));
}

TEST_F(BitmapFilesTest, NamesThatLeaveTheBitmapsFolderFindNothing) {
    // This file and sub/x.bmp really exist, so simply joining the folder and the name would find
    // them. The error therefore comes from the name and not from a missing file.
    Touch(dir.path() + QStringLiteral("/secret.bmp"));
    QDir(folder).mkdir(QStringLiteral("sub"));
    Touch(folder + QStringLiteral("/sub/x.bmp"));
    for (const char* name : {"../secret", "..\\secret", "sub/x", "", "..", "/etc/passwd"})
        EXPECT_EQ(errInvalidArgument, ErrorNumberOf([&] { GetBitmapFileName(Named(name), folder); })) << name;
}

// A 64 x 32 bitmap as the engine would hold it: its left half palette entry 1 (red), its right
// half entry 2 (blue).
class BitmapPreviewTest : public BitmapFilesTest {
protected:
    void SetUp() override {
        BitmapFilesTest::SetUp();
        SetAppLCID(409);
        pixels.assign(64 * 32, 0);
        for (size_t column = 0; column < 64; ++column)
            for (size_t row = 0; row < 32; ++row)
                pixels[column * 32 + row] = column < 32 ? 1 : 2;
        EngineBitmaps::Functions f;
        f.GetWidth = [](int32_t) { return 64; };
        f.GetHeight = [](int32_t) { return 32; };
        // The flag is read at each call, so a test can take the pixels away after a first preview.
        f.GetMemory = [this](int32_t) { return withPixels ? pixels.data() : nullptr; };
        f.IndexToRgb = [](int32_t, uint8_t index, uint8_t& r, uint8_t& g, uint8_t& b) {
            r = index == 1 ? 255 : 0;
            g = 0;
            b = index == 2 ? 255 : 0;
        };
        EngineBitmaps::Replace(f);
        // Nine tenths of 200 × 100 is 180 × 90, which leaves room for the 64 × 32 picture at its
        // own size.
        container.resize(200, 100);
        picture.setParent(&container);
    }
    void TearDown() override {
        EngineBitmaps::Replace({});
        BitmapFilesTest::TearDown();
    }
    QImage Shown() const { return picture.pixmap().toImage(); }

    std::vector<uint8_t> pixels;
    bool withPixels = true;
    QWidget container;
    // Declared after container, which is its parent, so it is destroyed first and leaves the
    // parent's child list. In the other order the container would delete a label that was never
    // allocated with new.
    QLabel picture;
    QLabel label;
};

// The preview shows the world's own picture: a file of its name that holds another picture (one of
// the same name with another extension), or none at all, changes nothing.
TEST_F(BitmapPreviewTest, ShowsTheWorldsPixelsAtTheirSizeWhateverFilesOfItsNameHold) {
    QImage green(64, 32, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(folder + QStringLiteral("/wall.bmp")));
    // "wall" has the all-green file on disk and "gone" has none; both must show the same red and
    // blue halves.
    for (const char* name : {"wall", "gone"}) {
        SCOPED_TRACE(name);
        ScopedMsgBoxAnswers boxes({vbOK});
        ShowBitmapPreview(Named(name), picture, container, &label);
        // An empty list means no message box was asked for; the prepared vbOK only keeps an
        // unexpected one from waiting for a user.
        EXPECT_TRUE(boxes.Requests().empty());
        EXPECT_EQ(QStringLiteral("64 x 32"), label.text());
        EXPECT_EQ(QSize(64, 32), picture.size());
        ASSERT_EQ(QSize(64, 32), Shown().size());
        EXPECT_EQ(qRgb(255, 0, 0), Shown().pixel(0, 0));
        // Columns 31 and 32 are the two sides of the colour boundary, so a picture read row by row
        // or shifted by one column fails here.
        EXPECT_EQ(qRgb(255, 0, 0), Shown().pixel(31, 31));
        EXPECT_EQ(qRgb(0, 0, 255), Shown().pixel(32, 0));
        EXPECT_TRUE(picture.isEnabled());
    }
}

TEST_F(BitmapPreviewTest, ABitmapWithoutPixelsClearsThePicture) {
    // A first preview gives the label something to clear, and shows that the size label may be
    // left out.
    ShowBitmapPreview(Named("old"), picture, container, nullptr);
    ASSERT_FALSE(picture.pixmap().isNull());
    withPixels = false;
    ScopedMsgBoxAnswers boxes({vbOK});
    ShowBitmapPreview(Named("old"), picture, container, &label);
    EXPECT_TRUE(boxes.Requests().empty());
    // The size is still written, since width and height are known without the pixels.
    EXPECT_EQ(QStringLiteral("64 x 32"), label.text());
    EXPECT_TRUE(picture.pixmap().isNull());
    EXPECT_TRUE(picture.isEnabled());
}

} // namespace

// The panel names a picture by its own file, never by a file looked up under its engine name: the
// file's name without its folder and without an extension a load reads, in any letter case.
TEST_F(BitmapFilesTest, APicturesNameIsItsFilesNameWithoutFolderOrPictureExtension) {
    // Only one extension comes off, and only a picture's: "stone.bmp.jpg" keeps its ".bmp", and
    // "wall.v2" stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"/art/stone.jpg", "stone"}, {"/art/Stone.JPEG", "Stone"},        {"art/brick.BMP", "brick"},
        {"/art/wall.v2", "wall.v2"}, {"/art/stone.bmp.jpg", "stone.bmp"}, {"plain", "plain"},
    };
    for (const auto& [file, stem] : cases)
        EXPECT_EQ(QLatin1String(stem), PictureFileStem(QLatin1String(file))) << file;
    EXPECT_EQ(QStringLiteral("polygon5_LIGHTMAP_"),
              TextureNameComponent(QStringLiteral("w/bitmaps/polygon5_LIGHTMAP_")));
}
