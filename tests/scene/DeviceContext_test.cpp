/*
 * Draws lines, rectangles and polylines into a small black image and reads single pixels back.
 * Each test draws first and reads afterwards, because the first read ends the device context.
 */
#include "scene/DeviceContext.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class DeviceContextTest : public ::testing::Test {
protected:
    DeviceContextTest() : image(40, 40, QImage::Format_RGB32) { image.fill(Qt::black); }
    QRgb At(int x, int y) {
        // Destroys the context so that its painting is finished before the image is read; a test
        // cannot draw after its first call.
        dc.reset();
        return image.pixel(x, y);
    }
    QImage image;
    // Declared after image, so it is created on a finished image and destroyed before it.
    std::unique_ptr<DeviceContext> dc = std::make_unique<DeviceContext>(image);
};

TEST_F(DeviceContextTest, LinesUseTheSelectedPenAndContinueFromTheLastPoint) {
    const QPen before = dc->SelectPen(QPen(Qt::green, 1));
    EXPECT_EQ(QColor(Qt::white), before.color());
    dc->MoveToEx(5, 5);
    dc->LineTo(15, 5);
    dc->LineTo(15, 15);
    EXPECT_EQ(QColor(Qt::green).rgb(), At(10, 5));
    EXPECT_EQ(QColor(Qt::green).rgb(), At(15, 10));
    EXPECT_EQ(QColor(Qt::black).rgb(), At(10, 10));
}

TEST_F(DeviceContextTest, RectangleStopsShortOfRightAndBottomInEitherCornerOrder) {
    // Covers pixels 20 to 29 both ways. The middle stays black, as only the outline is drawn.
    dc->Rectangle(30, 30, 20, 20);
    EXPECT_EQ(QColor(Qt::white).rgb(), At(20, 20));
    EXPECT_EQ(QColor(Qt::white).rgb(), At(29, 25));
    EXPECT_EQ(QColor(Qt::white).rgb(), At(25, 29));
    EXPECT_EQ(QColor(Qt::black).rgb(), At(30, 25));
    EXPECT_EQ(QColor(Qt::black).rgb(), At(25, 25));
}

TEST_F(DeviceContextTest, PolyPolylineDrawsEachListSeparately) {
    const PixelPoint2D pts[] = {{2, 2}, {10, 2}, {2, 20}, {10, 20}};
    const int32_t counts[] = {2, 2};
    dc->PolyPolyline(pts, counts);
    EXPECT_EQ(QColor(Qt::white).rgb(), At(6, 2));
    EXPECT_EQ(QColor(Qt::white).rgb(), At(6, 20));
    EXPECT_EQ(QColor(Qt::black).rgb(), At(10, 10)) << "no line joins the two lists";
}

TEST_F(DeviceContextTest, PolyPolylineIgnoresCountsBeyondThePointsGiven) {
    const PixelPoint2D pts[] = {{2, 2}, {10, 2}};
    // The first list uses both points, so the second count asks for five where none remain.
    const int32_t counts[] = {2, 5};
    dc->PolyPolyline(pts, counts);
    EXPECT_EQ(QColor(Qt::white).rgb(), At(6, 2));
}

} // namespace
