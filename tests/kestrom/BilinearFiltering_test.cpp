// The renderer honours a polygon's bilinear filtering.
#include "RenderScene.h"

#include <QImage>
#include <QTemporaryDir>
#include <set>

class BilinearFiltering : public RenderScene {};

TEST_F(BilinearFiltering, BlendsNeighbouringTexelsOnlyWhenAsked) {
    QTemporaryDir dir;
    // Two texels, black then white.
    QImage img(2, 1, QImage::Format_Indexed8);
    img.setColorCount(2);
    img.setColor(0, qRgb(0, 0, 0));
    img.setColor(1, qRgb(255, 255, 255));
    img.setPixel(0, 0, 0);
    img.setPixel(1, 0, 1);
    ASSERT_TRUE(img.save(dir.filePath("two.bmp")));
    const int32_t bitmap = QOR_bitmap_load(dir.filePath("two").toLocal8Bit().constData(), -1);
    ASSERT_NE(0, bitmap);
    const int32_t group = QOR_group_create("wall");
    const int32_t p = Square(group, 1, 0, 0, 1, 0, 0, 0);
    QOR_polygon_set_bitmap_fill(p, bitmap);
    // Left of the picture (+y) at x 0, right at x 1, so the row runs black to white.
    for (int32_t q = QOR_polygon_get_first_point(p); q; q = QOR_point_get_next_point(q)) {
        double xyz[3];
        QOR_point_get_xyz(q, xyz);
        const double uv[2] = {xyz[1] > 0 ? 0.0 : 1.0, xyz[2] > 0 ? 0.0 : 1.0};
        QOR_point_set_bitmap_xy(q, p, uv);
    }
    auto greys = [&] {
        Render();
        std::set<uint32_t> seen;
        for (int x = 4; x < kWidth - 4; ++x)
            seen.insert(Pixel(x, kHeight / 2));
        return seen;
    };
    EXPECT_EQ((std::set<uint32_t>{0x000000, 0xFFFFFF}), greys());
    ASSERT_EQ(1, QOR_polygon_set_bilinear_filtering(p, 1));
    const std::set<uint32_t> blended = greys();
    EXPECT_GT(blended.size(), 10u);
    // Between the texel centres the grey rises from left to right.
    uint32_t last = 0;
    for (int x = kWidth / 4 + 2; x < 3 * kWidth / 4 - 2; ++x) {
        const uint32_t c = Pixel(x, kHeight / 2) & 0xFF;
        EXPECT_GE(c, last) << x;
        last = c;
    }
    ASSERT_EQ(1, QOR_polygon_set_bilinear_filtering(p, 0));
    EXPECT_EQ((std::set<uint32_t>{0x000000, 0xFFFFFF}), greys());
    EXPECT_EQ(0, QOR_polygon_set_bilinear_filtering(p, 2));
}
