#include "scene/EngineBitmaps.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A 3 x 2 bitmap whose pixel block holds c x 2 + r at column c, row r; the block ends where the
// picture ends, so a read past it would leave the block.
class PixelIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineBitmaps::Functions f;
        f.GetWidth = [](int32_t) { return 3; };
        f.GetHeight = [](int32_t) { return 2; };
        f.GetMemory = [this](int32_t bitmap) { return bitmap == 1 ? pixels.data() : nullptr; };
        EngineBitmaps::Replace(std::move(f));
    }
    void TearDown() override { EngineBitmaps::Replace({}); }

    std::vector<uint8_t> pixels{0, 1, 2, 3, 4, 5};
};

TEST_F(PixelIndexTest, ReadsOnlyWithinWidthAndHeight) {
    struct Case {
        int32_t column, row;
        int expected; // -1: nothing
    };
    const Case cases[] = {{0, 0, 0},  {0, 1, 1},   {2, 0, 4},   {2, 1, 5},       {3, 0, -1},
                          {0, 2, -1}, {-1, 0, -1}, {0, -1, -1}, {1000, 1000, -1}};
    for (const Case& c : cases) {
        const std::optional<uint8_t> index = EngineBitmaps::PixelIndex(1, c.column, c.row);
        EXPECT_EQ(c.expected, index ? *index : -1) << c.column << "," << c.row;
    }
    // A bitmap without pixels gives nothing anywhere.
    EXPECT_FALSE(EngineBitmaps::PixelIndex(2, 0, 0));
}

} // namespace
