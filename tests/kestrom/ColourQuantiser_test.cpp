// True-colour pictures into 256 colours: pictures like those a user brings (photographs with a
// large area of one colour, skin, sky) must keep most of the palette's room and stay close to the
// original, not collapse into a handful of colours.
#include "kestrom/kestrom.h"
#include "pictures/ColourQuantiser.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

using kestrom::ColourQuantiser;

namespace {

uint32_t Rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// A small fixed generator, so that every run sees the same pictures.
struct Noise {
    uint32_t state;
    // The next 32 bits.
    uint32_t Step() {
        state = state * 1664525u + 1013904223u;
        return state;
    }
    int Next(int spread) {
        return static_cast<int>((Step() >> 16) % static_cast<uint32_t>(2 * spread + 1)) - spread;
    }
};

struct Picture {
    int width = 256, height = 256;
    std::vector<uint32_t> pixels;
};

// Most of the picture one sky colour with a little sensor noise, under a noisy land gradient.
Picture SkyOverLand() {
    Picture p;
    Noise n{7};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(y < 170
                                   ? Rgb(150 + n.Next(2), 190 + n.Next(2), 235 + n.Next(2))
                                   : Rgb(60 + x / 3 + n.Next(6), 90 + (y - 170) + n.Next(6), 30 + n.Next(6)));
    return p;
}

// Three quarters of the pixels in the brightest slice of red, the rest spread over every colour.
Picture OneDominantSlice() {
    Picture p;
    Noise n{11};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(y < 192 ? Rgb(250 + n.Next(2), x, y)
                                       : Rgb(128 + n.Next(127), 128 + n.Next(127), 128 + n.Next(127)));
    return p;
}

// A face lit from one side: skin tones over a narrow band of hue, shaded smoothly, with grain.
Picture SkinTones() {
    Picture p;
    Noise n{23};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double dx = (x - 128) / 110.0, dy = (y - 120) / 130.0;
            const double inside = dx * dx + dy * dy;
            if (inside > 1) {
                p.pixels.push_back(Rgb(40 + n.Next(3), 35 + n.Next(3), 45 + n.Next(3))); // dark backdrop
                continue;
            }
            const double light = 0.55 + 0.45 * (1 - inside) * (0.6 + 0.4 * x / 255.0);
            p.pixels.push_back(Rgb(static_cast<int>(235 * light) + n.Next(4),
                                   static_cast<int>(180 * light) + n.Next(4),
                                   static_cast<int>(150 * light) + n.Next(4)));
        }
    return p;
}

// An even gradient with a large flat area of one colour in its middle.
Picture GradientWithFlatPatch() {
    Picture p;
    Noise n{5};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const bool patch = x > 40 && x < 216 && y > 40 && y < 216;
            p.pixels.push_back(patch ? Rgb(200, 60, 40)
                                     : Rgb(x + n.Next(3), y + n.Next(3), 255 - (x + y) / 2));
        }
    return p;
}

struct QuantiseCase {
    const char* name;
    Picture (*make)();
    size_t minColours;   // palette entries the picture's pixels use
    double maxMeanError; // per pixel, the distance between original and kept colour
};

void PrintTo(const QuantiseCase& c, std::ostream* out) {
    *out << c.name;
}

class ColourQuantiserPictures : public ::testing::TestWithParam<QuantiseCase> {};

} // namespace

TEST_P(ColourQuantiserPictures, KeepMostColoursAndStayCloseToTheOriginal) {
    const Picture picture = GetParam().make();
    ASSERT_GT(std::set<uint32_t>(picture.pixels.begin(), picture.pixels.end()).size(), 256u);
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    ColourQuantiser::Quantise(picture.pixels.data(), picture.pixels.size(), palette, indices);

    ASSERT_EQ(picture.pixels.size(), indices.size());
    ASSERT_LE(palette.size(), 256u);
    std::set<uint8_t> used;
    double total = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
        ASSERT_LT(indices[i], palette.size());
        used.insert(indices[i]);
        const uint32_t a = picture.pixels[i], b = palette[indices[i]];
        double d2 = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const double d =
                static_cast<double>((a >> shift) & 0xFF) - static_cast<double>((b >> shift) & 0xFF);
            d2 += d * d;
        }
        total += std::sqrt(d2);
    }
    EXPECT_GE(used.size(), GetParam().minColours);
    EXPECT_LE(total / static_cast<double>(indices.size()), GetParam().maxMeanError);
}

INSTANTIATE_TEST_SUITE_P(Photos, ColourQuantiserPictures,
                         // Skin fills few cells of the quantiser's 5-bit histogram, which bounds
                         // its colours; its error is what tells.
                         ::testing::Values(QuantiseCase{"SkyOverLand", SkyOverLand, 200, 4.0},
                                           QuantiseCase{"OneDominantSlice", OneDominantSlice, 200, 14.0},
                                           QuantiseCase{"SkinTones", SkinTones, 100, 4.0},
                                           QuantiseCase{"GradientWithFlatPatch", GradientWithFlatPatch, 200,
                                                        5.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pictures of a narrow range of colours fill few cells of a coarse histogram; they must still use
// the palette's room and come close to a good 256-colour reduction.
namespace {

// Skin shaded from light to dark across the picture, without grain.
Picture SmoothSkinGradient() {
    Picture p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double t = (x + y) / 510.0, u = y / 255.0;
            p.pixels.push_back(Rgb(static_cast<int>(245 - 70 * t), static_cast<int>(200 - 75 * t + 10 * u),
                                   static_cast<int>(170 - 70 * t + 15 * u)));
        }
    return p;
}

// A clear sky darkening upwards, with sensor noise.
Picture NoisySky() {
    Picture p;
    Noise n{41};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(
                Rgb(70 + y / 4 + x / 16 + n.Next(5), 120 + y / 4 + n.Next(5), 215 + y / 10 + n.Next(5)));
    return p;
}

// A gradient from red to blue in the left half, flat grey in the right.
Picture RedToBlueBesideGrey() {
    Picture p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(x < 128 ? Rgb(255 - 2 * x - y / 16, 0, 2 * x + y / 16) : Rgb(128, 128, 128));
    return p;
}

// Overlapping waves of every hue: colours spread over the whole cube.
Picture Plasma() {
    Picture p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double v = std::sin(x / 16.0) + std::sin(y / 8.0) + std::sin((x + y) / 16.0) +
                             std::sin(std::sqrt(static_cast<double>(x * x + y * y)) / 8.0);
            p.pixels.push_back(Rgb(static_cast<int>(128 + 127 * std::sin(v * 3.14159)),
                                   static_cast<int>(128 + 127 * std::sin(v * 3.14159 + 2.094)),
                                   static_cast<int>(128 + 127 * std::sin(v * 3.14159 + 4.188))));
        }
    return p;
}

// The picture enlarged to side x side pixels, each pixel between its four nearest (as a photo is
// enlarged for a large texture): no colour the smaller picture lacks the neighbours of.
Picture Enlarged(const Picture& p, int side) {
    Picture big;
    big.width = big.height = side;
    big.pixels.reserve(static_cast<size_t>(side) * side);
    const auto at = [&p](int x, int y, int shift) {
        return static_cast<double>((p.pixels[static_cast<size_t>(y) * p.width + x] >> shift) & 0xFF);
    };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double fx = (x + 0.5) * p.width / side - 0.5, fy = (y + 0.5) * p.height / side - 0.5;
            const int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, p.width - 1);
            const int y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, p.height - 1);
            const int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
            const double tx = std::clamp(fx - x0, 0.0, 1.0), ty = std::clamp(fy - y0, 0.0, 1.0);
            int c[3];
            for (int k = 0; k < 3; ++k) {
                const int shift = 16 - 8 * k;
                const double top = at(x0, y0, shift) * (1 - tx) + at(x1, y0, shift) * tx;
                const double bottom = at(x0, y1, shift) * (1 - tx) + at(x1, y1, shift) * tx;
                c[k] = static_cast<int>(std::lround(top * (1 - ty) + bottom * ty));
            }
            big.pixels.push_back(Rgb(c[0], c[1], c[2]));
        }
    return big;
}

// Smooth skin over the whole picture, with a speck of any colour at every 64th pixel (dust on a
// scan): a narrow range over most pixels, spread over the whole histogram by the specks.
Picture SpeckledSkin(int side) {
    Picture p = Enlarged(SmoothSkinGradient(), side);
    Noise n{53};
    for (size_t i = 0; i < p.pixels.size(); i += 64)
        p.pixels[i] = Rgb(128 + n.Next(127), 128 + n.Next(127), 128 + n.Next(127));
    return p;
}

struct ReferenceCase {
    const char* name;
    Picture (*make)();
    // The mean distance per pixel between the picture and ImageMagick's own reduction of it
    // (6.9.11-60 Q16: the picture written as a PPM file, `convert picture.ppm +dither -colors 256
    // reduced.ppm`, the distance between red, green and blue of each pixel and its reduced one).
    double referenceError;
};

void PrintTo(const ReferenceCase& c, std::ostream* out) {
    *out << c.name;
}

class ColourQuantiserNarrowRange : public ::testing::TestWithParam<ReferenceCase> {};

} // namespace

TEST_P(ColourQuantiserNarrowRange, ComeWithinAQuarterOfAGoodReductionsError) {
    const Picture picture = GetParam().make();
    ASSERT_GT(std::set<uint32_t>(picture.pixels.begin(), picture.pixels.end()).size(), 256u);
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    ColourQuantiser::Quantise(picture.pixels.data(), picture.pixels.size(), palette, indices);
    ASSERT_EQ(picture.pixels.size(), indices.size());
    double total = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
        ASSERT_LT(indices[i], palette.size());
        const uint32_t a = picture.pixels[i], b = palette[indices[i]];
        total += std::hypot(static_cast<double>((a >> 16) & 0xFF) - static_cast<double>((b >> 16) & 0xFF),
                            static_cast<double>((a >> 8) & 0xFF) - static_cast<double>((b >> 8) & 0xFF),
                            static_cast<double>(a & 0xFF) - static_cast<double>(b & 0xFF));
    }
    EXPECT_LE(total / static_cast<double>(indices.size()), 1.25 * GetParam().referenceError);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ColourQuantiserNarrowRange,
    ::testing::Values(ReferenceCase{"SkinTonePhoto", SkinTones, 1.8923},
                      ReferenceCase{"SmoothSkinGradient", SmoothSkinGradient, 1.2819},
                      ReferenceCase{"NoisySky", NoisySky, 2.3515},
                      ReferenceCase{"RedToBlueBesideGrey", RedToBlueBesideGrey, 0.7487},
                      ReferenceCase{"Plasma", Plasma, 1.7109},
                      // Pictures of more than 1,048,576 pixels, of a narrow range
                      // and spread over every colour.
                      ReferenceCase{"SkinTonePhotoEnlarged", [] { return Enlarged(SkinTones(), 1100); },
                                    1.6340},
                      ReferenceCase{"NoisySkyEnlarged", [] { return Enlarged(NoisySky(), 1100); }, 1.9991},
                      ReferenceCase{"SpeckledSkinPhoto", [] { return SpeckledSkin(1100); }, 1.6854},
                      ReferenceCase{"SpeckledSkinPhoto2048", [] { return SpeckledSkin(2048); }, 1.6943}),
    [](const auto& info) { return std::string(info.param.name); });

// Every way a true-colour picture comes into the engine goes through the quantiser: loading a
// 24-bit BMP or a JPEG, cutting a picture into 8-bit pieces, and merging a texture with its light
// map. A photograph with one dominant colour keeps its colours through each of them.
namespace {

QImage SkyOverLandImage() {
    const Picture p = SkyOverLand();
    QImage image(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            image.setPixel(x, y, 0xFF000000u | p.pixels[static_cast<size_t>(y) * p.width + x]);
    return image;
}

// What a bitmap of the engine holds, as a picture.
QImage FromBitmap(int32_t bitmap) {
    const int w = QOR_bitmap_get_width(bitmap), h = QOR_bitmap_get_height(bitmap);
    const uint8_t* columns = QOR_bitmap_get_memory(bitmap);
    if (w <= 0 || h <= 0 || !columns)
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            uint8_t r = 0, g = 0, b = 0;
            QOR_bitmap_index_to_rgb(bitmap, columns[static_cast<size_t>(x) * h + y], &r, &g, &b);
            image.setPixel(x, y, qRgb(r, g, b));
        }
    return image;
}

QByteArray Name(const QString& path) {
    return QFile::encodeName(path);
}

struct CallerCase {
    const char* name;
    // Takes the picture saved in folder as "sky.bmp" and "sky.jpg" through the engine; returns
    // the source it must match and what the engine kept.
    std::pair<QImage, QImage> (*run)(const QDir& folder);
};

void PrintTo(const CallerCase& c, std::ostream* out) {
    *out << c.name;
}

class ColourQuantiserCallers : public ::testing::TestWithParam<CallerCase> {
protected:
    void SetUp() override { QOR_engine_close(); }
    void TearDown() override { QOR_engine_close(); }
};

} // namespace

TEST_P(ColourQuantiserCallers, APhotoKeepsItsColours) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QImage sky = SkyOverLandImage();
    ASSERT_TRUE(sky.save(folder.filePath(QStringLiteral("sky.bmp")), "BMP"));
    ASSERT_TRUE(sky.save(folder.filePath(QStringLiteral("sky.jpg")), "JPEG", 95));
    const auto [source, kept] = GetParam().run(folder);
    ASSERT_FALSE(kept.isNull());
    ASSERT_EQ(source.size(), kept.size());
    std::set<QRgb> colours;
    double error = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            const QRgb a = source.pixel(x, y), b = kept.pixel(x, y);
            colours.insert(b);
            error += std::hypot(qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b));
        }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_LT(error / (kept.width() * kept.height()), 4.0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ColourQuantiserCallers,
    ::testing::Values(
        CallerCase{
            "LoadBmp",
            [](const QDir& folder) {
                const QString file = folder.filePath(QStringLiteral("sky.bmp"));
                return std::pair{QImage(file), FromBitmap(QOR_bitmap_load(Name(file).constData(), -1))};
            }},
        CallerCase{"LoadJpeg",
                   [](const QDir& folder) {
                       const QString file = folder.filePath(QStringLiteral("sky.jpg"));
                       return std::pair{QImage(file).convertToFormat(QImage::Format_RGB32),
                                        FromBitmap(QOR_bitmap_load(Name(file).constData(), -1))};
                   }},
        CallerCase{
            "CutIntoEightBitPieces",
            [](const QDir& folder) {
                const QString file = folder.filePath(QStringLiteral("sky.bmp"));
                const QString piece = folder.filePath(QStringLiteral("piece.bmp"));
                if (QOR_utilities_cut_image(Name(file).constData(), 1, 1, Name(piece).constData(), 1) != 1)
                    return std::pair{QImage(file), QImage()};
                const QImage cut(folder.filePath(QStringLiteral("piece_0_0.bmp")));
                return std::pair{QImage(file),
                                 cut.depth() == 8 ? cut.convertToFormat(QImage::Format_RGB32) : QImage()};
            }},
        CallerCase{"MergeWithAWhiteLightMap",
                   [](const QDir& folder) {
                       const QString file = folder.filePath(QStringLiteral("sky.bmp"));
                       QImage white(4, 4, QImage::Format_RGB32);
                       white.fill(Qt::white);
                       const QString light = folder.filePath(QStringLiteral("white.bmp"));
                       if (!white.save(light, "BMP"))
                           return std::pair{QImage(file), QImage()};
                       const int32_t polygon = QOR_polygon_create();
                       QOR_polygon_set_group(polygon, QOR_group_create("wall"));
                       const double corners[4][6] = {
                           {0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 1, 0}, {1, 1, 0, 1, 1, 0}, {1, 0, 0, 1, 0, 0}};
                       for (const auto& corner : corners)
                           QOR_polygon_add_point(polygon, corner);
                       QOR_polygon_set_bitmap_fill(polygon, QOR_bitmap_load(Name(file).constData(), -1));
                       QOR_polygon_set_second_bitmap(polygon, QOR_bitmap_load(Name(light).constData(), -1));
                       QOR_polygon_merge_bitmaps(polygon, 1, 0, 1, 1, 255);
                       // The texture as the engine loaded it is what the merge starts from.
                       return std::pair{QImage(file), FromBitmap(QOR_polygon_get_bitmap_handle(polygon))};
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture of at most 256 colours keeps every one exactly, however close they lie, black (whose
// colour word is 0) among them; the alpha byte is no part of a colour.
TEST(ColourQuantiser, APictureOfAtMost256ColoursKeepsThemExactly) {
    const struct {
        const char* name;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"one colour", std::vector<uint32_t>(64, Rgb(200, 150, 120))},
        {"black first, in runs and alone between others",
         {0, 0, Rgb(200, 150, 120), 0, Rgb(1, 1, 1), 0, 0, 0, Rgb(255, 255, 255), 0, Rgb(0, 0, 1)}},
        {"only black", std::vector<uint32_t>(16, 0)},
        {"black with the alpha byte set", {0xFF000000u, Rgb(90, 90, 90), 0xFF000000u, 0xFF5A5A5Au, 0}},
        {"256 colours with black the last to come",
         [] {
             std::vector<uint32_t> p;
             for (int i = 1; i < 256; ++i)
                 p.push_back(Rgb(i, 255 - i, i / 2));
             p.push_back(0);
             p.push_back(Rgb(7, 248, 3));
             return p;
         }()},
        {"256 neighbouring skin tones",
         [] {
             std::vector<uint32_t> p;
             for (int i = 0; i < 1024; ++i)
                 p.push_back(Rgb(180 + (i % 256) / 16, 140 + (i % 16), 120));
             return p;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> palette;
        std::vector<uint8_t> indices;
        ColourQuantiser::Quantise(c.pixels.data(), c.pixels.size(), palette, indices);
        ASSERT_EQ(c.pixels.size(), indices.size());
        std::set<uint32_t> colours;
        for (const uint32_t px : c.pixels)
            colours.insert(px & 0xFFFFFFu);
        EXPECT_EQ(colours.size(), palette.size());
        for (size_t i = 0; i < c.pixels.size(); ++i) {
            ASSERT_LT(indices[i], palette.size()) << i;
            ASSERT_EQ(c.pixels[i] & 0xFFFFFFu, palette[indices[i]]) << i;
        }
    }
}

// Each pixel takes a nearest entry of the palette made for it: a picture gathered by its own
// colours the entry nearest its colour, a large picture spread over every colour the entry nearest
// the centre of its cell of 128 levels a channel. The search reads only the entries that may be
// nearest to a colour's box of 8 levels; one it left out wrongly would show here.
TEST(ColourQuantiser, EachPixelTakesANearestEntry) {
    const struct {
        const char* name;
        int width, height;
        uint32_t (*colour)(int x, int y, Noise& noise);
        bool byCell; // to the centre of the pixel's cell, not to its colour
    } cases[] = {
        {"49,152 colours of a narrow range", 512, 512,
         [](int x, int y, Noise&) { return Rgb(60 + x / 4, 60 + y / 4, 100 + (x + y) % 3); }, false},
        {"1100 x 1000 pixels over every colour", 1100, 1000,
         [](int x, int y, Noise& noise) {
             return Rgb(x * 255 / 1099 + noise.Next(6), y * 255 / 999 + noise.Next(6),
                        ((x ^ y) & 255) + noise.Next(3));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels;
        Noise noise{29};
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                pixels.push_back(c.colour(x, y, noise));
        std::vector<uint32_t> palette;
        std::vector<uint8_t> indices;
        ColourQuantiser::Quantise(pixels.data(), pixels.size(), palette, indices);
        ASSERT_EQ(pixels.size(), indices.size());
        ASSERT_EQ(256u, palette.size());
        // At twice the scale, so that a cell's centre (halfway between its two levels) is whole.
        const auto channels = [&c](uint32_t px, int out[3]) {
            for (int k = 0; k < 3; ++k) {
                const int v = static_cast<int>((px >> (16 - 8 * k)) & 0xFF);
                out[k] = c.byCell ? 4 * (v >> 1) + 1 : 2 * v;
            }
        };
        const auto distance = [](const int a[3], uint32_t entry) {
            int d = 0;
            for (int k = 0; k < 3; ++k) {
                const int e = 2 * static_cast<int>((entry >> (16 - 8 * k)) & 0xFF);
                d += (a[k] - e) * (a[k] - e);
            }
            return d;
        };
        size_t wrong = 0, firstWrong = 0;
        for (size_t i = 0; i < pixels.size(); i += 7) {
            int target[3];
            channels(pixels[i], target);
            ASSERT_LT(indices[i], palette.size());
            int nearest = distance(target, palette[0]);
            for (const uint32_t entry : palette)
                nearest = std::min(nearest, distance(target, entry));
            if (distance(target, palette[indices[i]]) != nearest && wrong++ == 0)
                firstWrong = i;
        }
        EXPECT_EQ(0u, wrong) << "first at pixel " << firstWrong;
    }
}

// A small patch of a far colour keeps it: a square of pure white and one of pure red, each 0.1 %
// of a noisy plasma over the whole colour cube, come back within 8 levels a channel at every size
// (its own colours, too many colours for them, a large picture over a sample), while the mean
// error stays within a quarter above ImageMagick's reduction of the same picture.
namespace {

// The side of a square patch of about one pixel in 1000 of a side x side picture, the least share
// the quantiser keeps the colour of.
int PatchSide(int side) {
    return static_cast<int>(std::ceil(std::sqrt(side * static_cast<double>(side) / 1000)));
}

// A fractal plasma (midpoint displacement, each channel its own) side x side, with a white and a
// red square of PatchSide(side) pixels a side.
struct PatchedPlasma {
    Picture picture;
    int patch = 0;
    int corners[2][2] = {};
};

PatchedPlasma PlasmaWithPatches(int side) {
    int n = 1;
    while (n < side)
        n *= 2;
    ++n;
    Noise noise{12345};
    const auto random = [&noise] { return static_cast<double>(noise.Step() >> 8) / (1 << 24) - 0.5; };
    std::vector<double> channels[3];
    for (auto& g : channels) {
        g.assign(static_cast<size_t>(n) * n, 0);
        const auto at = [&g, n](int x, int y) -> double& { return g[static_cast<size_t>(y) * n + x]; };
        for (const int y : {0, n - 1})
            for (const int x : {0, n - 1})
                at(x, y) = 128 + 255 * random();
        for (int step = n - 1, amplitude = 255; step > 1; step /= 2, amplitude = amplitude * 55 / 100) {
            const int h = step / 2;
            for (int y = 0; y + step < n; y += step)
                for (int x = 0; x + step < n; x += step)
                    at(x + h, y + h) =
                        (at(x, y) + at(x + step, y) + at(x, y + step) + at(x + step, y + step)) / 4 +
                        amplitude * random();
            for (int y = 0; y < n; y += h)
                for (int x = (y / h) % 2 == 0 ? h : 0; x < n; x += step) {
                    double sum = 0;
                    int count = 0;
                    for (const auto& [dx, dy] : {std::pair{-h, 0}, {h, 0}, {0, -h}, {0, h}})
                        if (x + dx >= 0 && x + dx < n && y + dy >= 0 && y + dy < n) {
                            sum += at(x + dx, y + dy);
                            ++count;
                        }
                    at(x, y) = sum / count + amplitude * random();
                }
        }
    }
    PatchedPlasma p;
    p.picture.width = p.picture.height = side;
    const auto level = [](double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const size_t i = static_cast<size_t>(y) * n + x;
            p.picture.pixels.push_back(
                Rgb(level(channels[0][i]), level(channels[1][i]), level(channels[2][i])));
        }
    p.patch = PatchSide(side);
    const int corners[2][2] = {{side / 4, side / 4}, {side / 2, side * 3 / 4}};
    const uint32_t colours[2] = {Rgb(255, 255, 255), Rgb(255, 0, 0)};
    for (int k = 0; k < 2; ++k) {
        p.corners[k][0] = corners[k][0];
        p.corners[k][1] = corners[k][1];
        for (int y = 0; y < p.patch; ++y)
            for (int x = 0; x < p.patch; ++x)
                p.picture.pixels[static_cast<size_t>(corners[k][1] + y) * side + corners[k][0] + x] =
                    colours[k];
    }
    return p;
}

struct PatchCase {
    const char* name;
    int side;
    // The mean distance per pixel of ImageMagick's reduction (6.9.11-60 Q16, `convert picture.ppm
    // +dither -colors 256 reduced.ppm`).
    double referenceError;
};

void PrintTo(const PatchCase& c, std::ostream* out) {
    *out << c.name;
}

class ColourQuantiserPatches : public ::testing::TestWithParam<PatchCase> {};

} // namespace

TEST_P(ColourQuantiserPatches, KeepTheirFarColourAndTheMeanErrorStaysLow) {
    const PatchedPlasma p = PlasmaWithPatches(GetParam().side);
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    ColourQuantiser::Quantise(p.picture.pixels.data(), p.picture.pixels.size(), palette, indices);
    ASSERT_EQ(p.picture.pixels.size(), indices.size());
    double total = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
        ASSERT_LT(indices[i], palette.size());
        const uint32_t a = p.picture.pixels[i], b = palette[indices[i]];
        total += std::hypot(static_cast<double>((a >> 16) & 0xFF) - static_cast<double>((b >> 16) & 0xFF),
                            static_cast<double>((a >> 8) & 0xFF) - static_cast<double>((b >> 8) & 0xFF),
                            static_cast<double>(a & 0xFF) - static_cast<double>(b & 0xFF));
    }
    EXPECT_LE(total / static_cast<double>(indices.size()), 1.25 * GetParam().referenceError);
    for (const auto& corner : p.corners) {
        int farthest = 0;
        for (int y = 0; y < p.patch; ++y)
            for (int x = 0; x < p.patch; ++x) {
                const size_t i = static_cast<size_t>(corner[1] + y) * p.picture.width + corner[0] + x;
                const uint32_t a = p.picture.pixels[i], b = palette[indices[i]];
                for (int shift : {16, 8, 0})
                    farthest = std::max(farthest, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                                           static_cast<int>((b >> shift) & 0xFF)));
            }
        EXPECT_LE(farthest, 8) << "the patch at " << corner[0] << ", " << corner[1];
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ColourQuantiserPatches,
                         ::testing::Values(PatchCase{"OwnColours256", 256, 7.9179},
                                           PatchCase{"TooManyColours1000", 1000, 7.6962},
                                           PatchCase{"Sampled2048", 2048, 7.8946}),
                         [](const auto& info) { return std::string(info.param.name); });

// A patch of one colour amid noise over the whole colour cube: the cuts give it an entry with the
// noise around it, whose mean lies well off its colour, so only the entry kept for such a patch
// keeps it, over the picture's own colours, too many colours for them and a large picture's sample.
namespace {

struct SizeCase {
    const char* name;
    int side;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class ColourQuantiserPatchInNoise : public ::testing::TestWithParam<SizeCase> {};

} // namespace

TEST_P(ColourQuantiserPatchInNoise, KeepsItsColour) {
    const int side = GetParam().side;
    const int patch = PatchSide(side);
    Picture p;
    p.width = p.height = side;
    Noise noise{12345};
    for (int i = 0; i < side * side; ++i)
        p.pixels.push_back((noise.Step() >> 8) & 0xFFFFFFu);
    const uint32_t grey = Rgb(128, 128, 128);
    for (int y = 0; y < patch; ++y)
        for (int x = 0; x < patch; ++x)
            p.pixels[static_cast<size_t>(side / 2 + y) * side + side / 2 + x] = grey;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
    ColourQuantiser::Quantise(p.pixels.data(), p.pixels.size(), palette, indices);
    ASSERT_EQ(p.pixels.size(), indices.size());
    for (int y = 0; y < patch; ++y)
        for (int x = 0; x < patch; ++x) {
            const uint8_t index = indices[static_cast<size_t>(side / 2 + y) * side + side / 2 + x];
            ASSERT_LT(index, palette.size());
            EXPECT_EQ(grey, palette[index]) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ColourQuantiserPatchInNoise,
                         ::testing::Values(SizeCase{"OwnColours64", 64}, SizeCase{"TooManyColours1000", 1000},
                                           SizeCase{"Sampled2048", 2048}),
                         [](const auto& info) { return std::string(info.param.name); });
