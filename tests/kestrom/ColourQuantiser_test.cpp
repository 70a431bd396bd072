// True-colour pictures into 256 colours: pictures like those a user brings (photographs with a
// large area of one colour, skin, sky) must keep most of the palette's room and stay close to the
// original, not collapse into a handful of colours.
#include "ColourQuantiser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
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
    int Next(int spread) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(2 * spread + 1)) - spread;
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
