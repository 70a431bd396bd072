// A terrain group built from a height bitmap.
#include "kestrom/kestrom.h"
#include "world/Terrain.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace {

// Each test gets a freshly loaded 4 x 4 height bitmap in an engine closed beforehand, so its
// handles and groups are its own. A fatal failure in SetUp keeps the test body from running, so
// the tests can use heights without checking it.
class TerrainFromBitmap : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test in the same process left behind;
        // RefusesBeforeBuildingAnything relies on its own group being the first and last one.
        QOR_engine_close();
        ASSERT_TRUE(dir.isValid());
        // 4 x 4 greys: pixel (x, y) has level 16 (4 y + x), so heights 0 to 240.
        QImage img(4, 4, QImage::Format_Indexed8);
        // Entry k is grey k, so a pixel's palette index is also its grey level.
        QList<QRgb> greys;
        for (int k = 0; k < 256; ++k)
            greys.push_back(qRgb(k, k, k));
        img.setColorTable(greys);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                img.setPixel(x, y, static_cast<uint>(16 * (4 * y + x)));
        const QString path = dir.filePath("heights.bmp");
        ASSERT_TRUE(img.save(path, "BMP"));
        heights = QOR_bitmap_load(path.toLocal8Bit().constData(), -1);
        ASSERT_NE(0, heights);
    }
    void TearDown() override { QOR_engine_close(); }

    // Must match the formula in SetUp; y counts rows from the top, so Level(1, 1) is 80.
    static int32_t Level(int x, int y) { return 16 * (4 * y + x); }

    QTemporaryDir dir;
    int32_t heights = 0;
};

TEST_F(TerrainFromBitmap, FourByFourGivesEighteenUpFacingTrianglesAtTheKnownHeights) {
    // Corner at (100, 50, 10), pixels 2 units apart along x and 3 along y, 255 levels = 51 units.
    const double placement[6] = {100, 50, 10, 2, 3, 51};
    const uint8_t rgb[3] = {10, 200, 30};
    const int32_t father = QOR_group_create("land");
    // Zero columns and rows take the bitmap through to its edge: 4 x 4 pixels make 3 x 3 cells of
    // two triangles, hence 18.
    const int32_t g =
        QOR_engine_create_terrain_from_bitmap("terrain", heights, 0, 0, 0, 0, 1, rgb, 0, placement, father);
    ASSERT_NE(0, g);
    EXPECT_EQ(father, QOR_group_get_father_group(g));
    EXPECT_EQ(18, QOR_group_get_number_of_polygons(g));
    std::map<std::pair<int, int>, int> seen; // how often each pixel's point occurs
    for (int32_t p = QOR_group_get_first_polygon(g); p != 0; p = QOR_group_get_next_polygon(g, p)) {
        double plane[4];
        QOR_polygon_get_plane(p, plane);
        EXPECT_GT(plane[2], 0) << "faces up";
        int32_t r = 0, gr = 0, b = 0;
        QOR_polygon_get_color(p, &r, &gr, &b);
        EXPECT_EQ(10, r);
        EXPECT_EQ(200, gr);
        int points = 0;
        for (int32_t pt = QOR_polygon_get_first_point(p); pt != 0;
             pt = QOR_point_get_next_point(pt), ++points) {
            double xyz[3];
            ASSERT_EQ(1, QOR_point_get_xyz(pt, xyz));
            // Undoes the placement to find the pixel. World y falls as the row grows: row 3 lies
            // at 50 - 3 * 3 = 41.
            const double fx = (xyz[0] - 100) / 2, fy = (50 - xyz[1]) / 3;
            const int x = static_cast<int>(std::lround(fx)), y = static_cast<int>(std::lround(fy));
            ASSERT_NEAR(fx, x, 1e-9);
            ASSERT_NEAR(fy, y, 1e-9);
            // 51 units over 255 levels is a fifth of a unit per level: pixel (1, 1) with level 80
            // lies at 10 + 16 = 26.
            EXPECT_NEAR(10 + Level(x, y) * 51.0 / 255.0, xyz[2], 1e-9) << x << ", " << y;
            ++seen[{x, y}];
        }
        EXPECT_EQ(3, points);
    }
    // Has to come before the lookups below, because operator[] would add a missing pixel and
    // change the size.
    EXPECT_EQ(16u, seen.size());
    // Pins the way cells are split: the diagonal of the top right cell runs from (2, 0) to (3, 1).
    // Split the other way, (3, 0) would be in two triangles.
    EXPECT_EQ(1, (seen[{3, 0}])) << "a corner in one triangle";
    EXPECT_EQ(6, (seen[{1, 1}])) << "an inner point in six";
}

TEST_F(TerrainFromBitmap, PartAndStepChooseThePixels) {
    // 255 units for 255 levels make z equal to the grey level.
    const double placement[6] = {0, 0, 0, 1, 1, 255};
    // Columns 1 to 3, rows 0 and 2 (every second of rows 0 to 2): 3 x 2 heights.
    const int32_t g =
        QOR_engine_create_terrain_from_bitmap("part", heights, 1, 0, 3, 3, 2, nullptr, 0, placement, 0);
    ASSERT_NE(0, g);
    EXPECT_EQ(2, QOR_group_get_number_of_polygons(g)) << "columns 1 and 3, rows 0 and 2: one cell";
    const int32_t p = QOR_group_get_first_polygon(g);
    int32_t r = 0, gr = 0, b = 0;
    QOR_polygon_get_color(p, &r, &gr, &b);
    EXPECT_EQ(255, r) << "white without a colour";
    double xyz[3];
    QOR_point_get_xyz(QOR_polygon_get_first_point(p), xyz);
    // The first point is the part's starting pixel, level 16; the cell's other corners would give
    // 48, 144 or 176.
    EXPECT_NEAR(Level(1, 0), xyz[2], 1e-9);
}

TEST_F(TerrainFromBitmap, RefusesBeforeBuildingAnything) {
    const double placement[6] = {0, 0, 0, 1, 1, 1};
    const double nan[6] = {0, 0, NAN, 1, 1, 1};
    // A live handle of the wrong kind, and also the only group that may exist at the end.
    const int32_t group = QOR_group_create("not a bitmap");
    struct Case {
        const char* why;
        int32_t bitmap, column, row, columns, rows, step, texture;
        const double* placement;
        int32_t father;
    };
    // Each row spoils an otherwise valid call in one respect. Column 2 plus 3 columns needs 5 of
    // 4; starting at row 3 leaves a single row and so no cell; step 4 from pixel 0 finds no second
    // pixel.
    const Case cases[] = {
        {"unknown bitmap", 0x7777, 0, 0, 0, 0, 1, 0, placement, 0},
        {"a group as bitmap", group, 0, 0, 0, 0, 1, 0, placement, 0},
        {"unknown texture", heights, 0, 0, 0, 0, 1, 0x7777, placement, 0},
        {"unknown father", heights, 0, 0, 0, 0, 1, 0, placement, 0x7777},
        {"part past the edge", heights, 2, 0, 3, 0, 1, 0, placement, 0},
        {"negative start", heights, -1, 0, 0, 0, 1, 0, placement, 0},
        {"one row", heights, 0, 3, 0, 0, 1, 0, placement, 0},
        {"step 0", heights, 0, 0, 0, 0, 0, 0, placement, 0},
        {"step past the part", heights, 0, 0, 0, 0, 4, 0, placement, 0},
        {"no placement", heights, 0, 0, 0, 0, 1, 0, nullptr, 0},
        {"not finite", heights, 0, 0, 0, 0, 1, 0, nan, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(0,
                  QOR_engine_create_terrain_from_bitmap("t", c.bitmap, c.column, c.row, c.columns, c.rows,
                                                        c.step, nullptr, c.texture, c.placement, c.father));
    }
    EXPECT_EQ(0, QOR_group_get_number_of_polygons(0));
    // Checked after all the cases, so a group left by any of them would show up here or as the
    // next one.
    EXPECT_EQ(group, QOR_group_get_first_group());
    EXPECT_EQ(0, QOR_group_get_next(group)) << "no group was made";
}

// Asks the size check alone, so neither engine nor bitmap is needed. A cell counts as two
// triangles and six points: 50 million cells are 100 million triangles, still below 2^28, so their
// 300 million points must cause the refusal.
TEST(TerrainLimits, TooManyTrianglesForTheStoreAreRefused) {
    using kestrom::TerrainFits;
    EXPECT_TRUE(TerrainFits(9, 0, 0, 1));
    EXPECT_TRUE(TerrainFits(1000000, 0, 0, 1));
    // 2^27 cells are 2^28 triangles: past the 28-bit polygon index.
    EXPECT_FALSE(TerrainFits(uint64_t{1} << 27, 0, 0, 1));
    // The low 32 bits of 2^40 are zero, so a count cut to 32 bits would wrongly seem to fit.
    EXPECT_FALSE(TerrainFits(uint64_t{1} << 40, 0, 0, 1));
    // Points: three a triangle.
    EXPECT_FALSE(TerrainFits(50000000, 0, 0, 1));
    // Beside a big world, or late in the handles' count.
    EXPECT_FALSE(TerrainFits(1000000, (1u << 28) - 1000, 0, 1));
    // Only 1000 handle values remain here, against two million triangles.
    EXPECT_FALSE(TerrainFits(1000000, 0, 0, INT32_MAX - 1000));
}

} // namespace
