#include "kestrom/kestrom.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <string>

namespace {

// Pictures in a temporary folder and a registered window whose DC they are drawn on.
class PictureApi : public ::testing::Test {
protected:
    static constexpr int64_t kWindow = 0x7E0001;

    void SetUp() override {
        QOR_engine_close();
        ASSERT_EQ(1, QOR_engine_set_window_size(kWindow, 8, 6));
    }
    void TearDown() override { QOR_engine_release_window(kWindow); }

    QString Path(const char* name) const { return dir.filePath(name); }
    std::string Native(const char* name) const { return Path(name).toStdString(); }

    // A w x h palette picture whose pixel (x, y) shows colours[(x + y * w) % colours.size()].
    void WritePalette(const char* name, int w, int h, const QList<QRgb>& colours) const {
        QImage image(w, h, QImage::Format_Indexed8);
        image.setColorTable(colours);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, static_cast<uint>((x + y * w) % colours.size()));
        ASSERT_TRUE(image.save(Path(name), "BMP"));
    }

    static uint32_t Pixel(int32_t dc, int x, int y) {
        uint8_t* bits = nullptr;
        int32_t w = 0, h = 0, stride = 0;
        EXPECT_EQ(1, QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride));
        return reinterpret_cast<const uint32_t*>(bits + y * stride)[x] & 0xFFFFFFu;
    }

    static std::array<int, 3> Rgb(int32_t bitmap, int32_t index) {
        uint8_t r = 0, g = 0, b = 0;
        QOR_bitmap_index_to_rgb(bitmap, static_cast<uint8_t>(index), &r, &g, &b);
        return {r, g, b};
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PictureApi, RereadKeepsTheHandleAndIndexAndShowsTheFilesNewPixels) {
    WritePalette("wall.bmp", 2, 2, {qRgb(10, 0, 0), qRgb(0, 20, 0)});
    const int32_t b = QOR_bitmap_load(Native("wall").c_str(), 1);
    ASSERT_NE(0, b);
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_bitmap_fill(polygon, b);
    const int32_t background = QOR_background_create("sky", b);

    // Before the re-read, a load of the changed file hands the old picture back.
    WritePalette("wall.bmp", 4, 3, {qRgb(0, 0, 30), qRgb(40, 40, 0), qRgb(0, 50, 50)});
    EXPECT_EQ(b, QOR_bitmap_load(Native("wall").c_str(), 1));
    EXPECT_EQ(2, QOR_bitmap_get_width(b));

    ASSERT_EQ(1, QOR_bitmap_reread(b, nullptr));
    EXPECT_EQ(4, QOR_bitmap_get_width(b));
    EXPECT_EQ(3, QOR_bitmap_get_height(b));
    EXPECT_EQ((std::array<int, 3>{40, 40, 0}), Rgb(b, 1));
    EXPECT_EQ(1, QOR_bitmap_get_transparent_index(b));
    EXPECT_EQ(b, QOR_polygon_get_bitmap_handle(polygon));
    EXPECT_EQ(b, QOR_background_get_bitmap(background));
    EXPECT_EQ(b, QOR_bitmap_get_handle(Native("wall").c_str(), 1));
    // The column copy follows the new pixels: column 1, row 0 is index 1.
    EXPECT_EQ(1, QOR_bitmap_get_memory(b)[1 * 3 + 0]);

    // Another file can be named, the name staying.
    WritePalette("elsewhere.bmp", 1, 1, {qRgb(1, 2, 3)});
    ASSERT_EQ(1, QOR_bitmap_reread(b, Native("elsewhere.bmp").c_str()));
    EXPECT_EQ(1, QOR_bitmap_get_width(b));
    EXPECT_EQ(Path("wall").toStdString(), [&] {
        char name[512] = {};
        QOR_entity_get_name(b, name, sizeof name);
        return std::string(name);
    }());
}

// A re-read that fails leaves the picture as it was and says why, as a failed load does, so that
// a program can tell its user.
TEST_F(PictureApi, ARereadThatCannotReadTheFileChangesNothingAndSaysWhy) {
    WritePalette("wall.bmp", 2, 2, {qRgb(10, 0, 0), qRgb(0, 20, 0)});
    const int32_t b = QOR_bitmap_load(Native("wall").c_str(), -1);
    ASSERT_NE(0, b);
    struct Case {
        const char* what;
        int32_t failure;
        void (*spoil)(const QString& file);
    };
    const Case cases[] = {
        {"missing", 1, [](const QString& file) { QFile::remove(file); }},
        {"not a picture", 2,
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("this is no picture");
         }},
        {"cut short", 5,
         [](const QString& file) {
             QImage image(16, 16, QImage::Format_RGB32);
             image.fill(Qt::blue);
             ASSERT_TRUE(image.save(file, "BMP"));
             QFile f(file);
             ASSERT_TRUE(f.resize(100));
         }},
    };
    for (const Case& c : cases) {
        c.spoil(Path("wall.bmp"));
        EXPECT_EQ(0, QOR_bitmap_reread(b, nullptr)) << c.what;
        EXPECT_EQ(c.failure, QOR_bitmap_get_load_failure()) << c.what;
        EXPECT_EQ(2, QOR_bitmap_get_width(b)) << c.what;
        EXPECT_EQ((std::array<int, 3>{0, 20, 0}), Rgb(b, 1)) << c.what;
    }
    // A bad handle is refused as a bad argument; a re-read that succeeds leaves no failure.
    EXPECT_EQ(0, QOR_bitmap_reread(0, nullptr));
    EXPECT_EQ(6, QOR_bitmap_get_load_failure());
    EXPECT_EQ(0, QOR_bitmap_reread(b + 100000, nullptr));
    WritePalette("wall.bmp", 3, 1, {qRgb(1, 2, 3)});
    ASSERT_EQ(1, QOR_bitmap_reread(b, nullptr));
    EXPECT_EQ(0, QOR_bitmap_get_load_failure());
}

TEST_F(PictureApi, APictureIsStretchedOntoTheWindowsDcNearestNeighbourAndClipped) {
    EXPECT_EQ(0, QOR_engine_get_window_dc(kWindow + 1));
    const int32_t dc = QOR_engine_get_window_dc(kWindow);
    ASSERT_NE(0, dc);
    WritePalette("two.bmp", 2, 1, {qRgb(255, 0, 0), qRgb(0, 0, 255)});
    const int32_t picture = QOR_utilities_load_bitmap_from_file(Path("two.bmp").toStdString().c_str());
    ASSERT_NE(0, picture);
    EXPECT_EQ(0, QOR_bitmap_get_width(picture)); // no bitmap of the world

    // 2 x 1 texels over 5 x 2 pixels from (4, 5): columns 4, 5 red, 6 the centre of 2.5 -> blue,
    // 7 blue, the rest outside the 8 x 6 DC.
    QOR_utilities_copy_bitmap_on_dc(dc, picture, 4, 5, 5, 2);
    const uint32_t red = 0xFF0000u, blue = 0x0000FFu;
    EXPECT_EQ(red, Pixel(dc, 4, 5));
    EXPECT_EQ(red, Pixel(dc, 5, 5));
    EXPECT_EQ(blue, Pixel(dc, 6, 5));
    EXPECT_EQ(blue, Pixel(dc, 7, 5));
    EXPECT_EQ(0u, Pixel(dc, 3, 5));
    EXPECT_EQ(0u, Pixel(dc, 4, 4));

    // Nothing for a bad DC, picture or size; a bitmap handle draws as a picture does.
    QOR_utilities_copy_bitmap_on_dc(dc, picture, 0, 0, 0, 3);
    QOR_utilities_copy_bitmap_on_dc(dc, picture + 100000, 0, 0, 3, 3);
    QOR_utilities_copy_bitmap_on_dc(picture, picture, 0, 0, 3, 3);
    EXPECT_EQ(0u, Pixel(dc, 0, 0));
    const int32_t bitmap = QOR_bitmap_load(Native("two").c_str(), -1);
    QOR_utilities_copy_bitmap_on_dc(dc, bitmap, -1, 0, 2, 1);
    EXPECT_EQ(blue, Pixel(dc, 0, 0));
    EXPECT_EQ(0u, Pixel(dc, 1, 0));
    EXPECT_EQ(0, QOR_utilities_load_bitmap_from_file(Path("none.bmp").toStdString().c_str()));
    EXPECT_EQ(0, QOR_utilities_load_bitmap_from_file(nullptr));
}

TEST_F(PictureApi, EveryPixelOfATrueColourPictureIsAColourOfTheBitmapsPalette) {
    QImage grad(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            grad.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 256));
    ASSERT_TRUE(grad.save(Path("grad.jpg"), "JPEG"));
    const int32_t bitmap = QOR_bitmap_load(Native("grad").c_str(), -1);
    const int32_t picture = QOR_utilities_load_bitmap_from_file(Native("grad.jpg").c_str());
    ASSERT_NE(0, bitmap);
    ASSERT_NE(0, picture);
    const int32_t dc = QOR_engine_get_window_dc(kWindow);
    QOR_utilities_copy_bitmap_on_dc(dc, picture, 0, 0, 8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t c = Pixel(dc, x, y);
            EXPECT_NE(-1,
                      QOR_bitmap_rgb_color_to_index(bitmap, static_cast<uint8_t>(c >> 16),
                                                    static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)))
                << x << "," << y;
        }
}
