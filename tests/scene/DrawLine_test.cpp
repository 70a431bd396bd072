/*
 * Checks how edges and point markers are drawn by drawing into a recorder and reading its picture
 * back pixel by pixel. The recorder also supplies the projection's answer, so a test can dictate
 * whether an edge or a point projects. By default one unit is ten pixels, the origin falls on
 * pixel (100, 100) and y runs upwards, so (-2, 3, 0) lands on (80, 70). Each test builds its own
 * recorder and sees no marks left by another.
 */
#include "scene/DrawLine.h"
#include "scene/OverlayPens.h"
#include "tests/scene/OverlayRecorder.h"

#include <gtest/gtest.h>

namespace {

// The projection's answer decides: -1 and 1 leave nothing to draw, any other answer draws.
struct AnswerCase {
    int32_t answer;
    bool drawn;
};

class DrawEdge2DAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(DrawEdge2DAnswers, DrawsOnlyWhenTheProjectionAllows) {
    OverlayRecorder rec;
    rec.edgeAnswer = GetParam().answer;
    // The edge runs from pixel (50, 100) to (150, 100), so both probes below lie on it, one in the
    // middle and one near the left end.
    DrawEdge2D({-5, 0, 0}, {5, 0, 0}, rec.DC());
    EXPECT_EQ(GetParam().drawn, rec.Lit(100, 100));
    EXPECT_EQ(GetParam().drawn, rec.Lit(60, 100));
}

// The 2 shows that drawing is the default: a rule that drew for 0 alone would pass the other three
// rows and fail this one.
INSTANTIATE_TEST_SUITE_P(Answers, DrawEdge2DAnswers,
                         ::testing::Values(AnswerCase{-1, false}, AnswerCase{1, false}, AnswerCase{0, true},
                                           AnswerCase{2, true}));

TEST(DrawLine, SegmentLightsThePixelsBetweenItsProjectedEnds) {
    OverlayRecorder rec;
    DrawEdge2D({-2, 3, 0}, {4, 3, 0}, rec.DC()); // pixels (80, 70) to (140, 70)
    EXPECT_TRUE(rec.Lit(80, 70));
    EXPECT_TRUE(rec.Lit(110, 70));
    EXPECT_FALSE(rec.Lit(110, 71));
    EXPECT_FALSE(rec.Lit(79, 70));
    EXPECT_FALSE(rec.Lit(141, 70));
}

TEST(DrawLine, SegmentTakesColourAndWidthFromTheSelectedOverlayPen) {
    CreateOverlayPens();
    OverlayRecorder rec;
    rec.DC().SelectPen(OverlayPens.at(4)); // red, two pixels
    DrawEdge2D({-2, 3, 0}, {4, 3, 0}, rec.DC());
    DeleteOverlayPens();
    const QImage& img = rec.Picture();
    int redRows = 0;
    // The scan reaches four rows to either side of row 70, so a pen that is too wide raises the
    // count instead of going unseen.
    for (int y = 66; y <= 74; ++y)
        redRows += img.pixel(110, y) == QColor(255, 0, 0).rgb();
    EXPECT_EQ(2, redRows);
}

TEST(DrawLine, PointMarkerIsASquareOfTheHalfSizeAroundTheProjection) {
    OverlayRecorder rec;
    DrawPoint2D({0, 0, 0}, rec.DC(), 3); // around pixel (100, 100): from (97, 97) up to (103, 103)
    EXPECT_TRUE(rec.Lit(97, 97));
    EXPECT_TRUE(rec.Lit(102, 97));
    EXPECT_TRUE(rec.Lit(97, 102));
    EXPECT_TRUE(rec.Lit(102, 102));
    // The right and bottom ends are exclusive: with half size 3 the last lit column and row are
    // 102, not 103.
    EXPECT_FALSE(rec.Lit(103, 103));
    EXPECT_FALSE(rec.Lit(100, 100)) << "no brush is selected, so the inside stays";
    EXPECT_FALSE(rec.Lit(96, 100));
}

TEST(DrawLine, PointMarkerIsFilledWithTheSelectedBrush) {
    OverlayRecorder rec;
    rec.DC().SelectBrush(QBrush(Qt::red));
    DrawPoint2D({0, 0, 0}, rec.DC(), 3);
    EXPECT_EQ(QColor(Qt::red).rgb(), rec.Picture().pixel(100, 100));
}

TEST(DrawLine, PointThatDoesNotProjectDrawsNothing) {
    OverlayRecorder rec;
    rec.pointAnswer = -1;
    DrawPoint2D({0, 0, 0}, rec.DC(), 3);
    EXPECT_EQ(0, rec.LitCount());
}

TEST(DrawLine, SharedLineDrawsOnlyOnTheContextSetLast) {
    OverlayRecorder rec;
    myLine line;
    line.Draw({-5, 0, 0}, {5, 0, 0}); // no context yet: nothing, and no fault
    EXPECT_TRUE(rec.edges.empty());
    line.SetDC(&rec.DC());
    line.Draw({-5, 0, 0}, {5, 0, 0});
    EXPECT_TRUE(rec.Lit(100, 100));
}

} // namespace
