// The texture-map editor's point tools without a window: the band, the hit test, the drag steps,
// the mirror and the framing of a set of points.
#include "textures/TextureMapPoints.h"
#include "textures/TextureMapView.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Exercises the arithmetic behind the point tools on plain values: lists of selected points,
// texture coordinates and view pixels. The lists count from 1: a new TexPointList already has an
// unused slot 0, so the first handle pushed here lands at index 1, with its owner at the same
// index. Owners are ten times their handle, as in kWalk, which lets a test see whether the two
// arrays stay paired. The band tests change such lists, the step tests apply one drag step or flip
// to a coordinate, and the framing tests pass computed bounds through a real TextureMapView to
// measure the result in pixels.
TexPointList ListOf(std::vector<int32_t> handles) {
    TexPointList list;
    for (int32_t h : handles) {
        list.points.push_back(h);
        list.ownerPols.push_back(h * 10);
        ++list.count;
    }
    return list;
}

// Skips slot 0 and reads only count entries, so anything stored beyond count goes unnoticed here;
// tests that care about it check points.size() as well.
std::vector<int32_t> Handles(const TexPointList& list) {
    return std::vector<int32_t>(list.points.begin() + 1, list.points.begin() + 1 + list.count);
}

// Points 1 to 4 of polygons 10 to 40, at these view positions.
const std::vector<TexPointAt> kWalk = {
    {1, 10, 10.0, 10.0},
    {2, 20, 20.0, 20.0},
    {3, 30, 30.0, 30.0},
    {4, 40, 20.5, 20.0},
};

TEST(TextureMapPointsTest, BandsReplaceAddAndRemove) {
    struct Case {
        const char* what;
        std::vector<int32_t> before;
        bool ctrl, shift;
        int32_t downX, downY, upX, upY;
        std::vector<int32_t> after;
    };
    // The Shift case traced: the band spans x 15 to 20 and y 15 to 25. Point 2 at (20, 20) is
    // inside, while point 4 at x 20.5 is just outside, so {3, 2, 4, 1} becomes {3, 4, 1}.
    const Case cases[] = {
        {"a click on a point's exact pixel takes that point", {3}, false, false, 20, 20, 20, 20, {2}},
        {"a click beside every point empties the list", {1, 3}, false, false, 21, 21, 21, 21, {}},
        {"corner to corner", {}, false, false, 5, 5, 20, 20, {1, 2}},
        {"the opposite corners", {}, false, false, 20, 20, 5, 5, {1, 2}},
        {"the other diagonal", {}, false, false, 5, 20, 20, 5, {1, 2}},
        {"the border is inside, the unrounded 20.5 is not", {}, false, false, 20, 20, 20, 30, {2}},
        {"Ctrl adds after the list", {3}, true, false, 5, 5, 20, 20, {3, 1, 2}},
        {"Ctrl and Shift together add", {3}, true, true, 5, 5, 20, 20, {3, 1, 2}},
        {"Ctrl over selected points changes nothing", {2, 1}, true, false, 5, 5, 20, 20, {2, 1}},
        {"Shift removes, the rest keep their order", {3, 2, 4, 1}, false, true, 15, 15, 20, 25, {3, 4, 1}},
        {"Shift over unselected points changes nothing", {3}, false, true, 5, 5, 20, 20, {3}},
        {"a band over nothing replaces with nothing", {1, 2}, false, false, 100, 100, 200, 200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TexPointList list = ListOf(c.before);
        // True means that the list had room for the whole result, not that the band changed
        // something: it is expected even where the list stays the same.
        EXPECT_TRUE(ApplyBand(list, BandModeFor(c.ctrl, c.shift), BandBetween(c.downX, c.downY, c.upX, c.upY),
                              kWalk));
        EXPECT_EQ(c.after, Handles(list));
        // Removing a point must close the gap in both arrays alike, or the later points would get
        // the wrong polygon.
        for (int32_t i = 1; i <= list.count; ++i)
            EXPECT_EQ(list.points[static_cast<size_t>(i)] * 10, list.ownerPols[static_cast<size_t>(i)]);
    }
}

TEST(TextureMapPointsTest, ABandStopsAtTheListsBoundAndSaysSo) {
    const TexBand all = BandBetween(0, 0, 100, 100);
    TexPointList list;
    // The bound counts points without slot 0. All four points are in the band, so the fourth is
    // dropped, and the full list has 3 + 1 = 4 entries.
    EXPECT_FALSE(ApplyBand(list, BandMode::Replace, all, kWalk, 3));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Handles(list));
    EXPECT_EQ(4u, list.points.size()) << "nothing written past the bound";

    list = ListOf({4, 3});
    // Points 4 and 3 are already there and take no new room; point 1 fills the last place and
    // point 2 finds none.
    EXPECT_FALSE(ApplyBand(list, BandMode::Add, all, kWalk, 3));
    EXPECT_EQ((std::vector<int32_t>{4, 3, 1}), Handles(list));
    EXPECT_EQ(4u, list.points.size());

    list = ListOf({1});
    EXPECT_TRUE(ApplyBand(list, BandMode::Add, all, kWalk, 4)) << "exactly full is fine";
    EXPECT_EQ(4, list.count);

    TexPointList list2;
    EXPECT_FALSE(PointsOfSelPols(ListOf({1, 2, 3}), kWalk, list2, 2));
    EXPECT_EQ((std::vector<int32_t>{1, 2}), Handles(list2));
    EXPECT_EQ(3u, list2.points.size());
}

TEST(TextureMapPointsTest, TheSelectedPolygonsListFollowsThePolygonsOrderAndOwners) {
    // The selected polygons 40 then 20, whose points are 4 and 2; point 1 is selected but its
    // polygon is not.
    const std::vector<TexPointAt> selPols = {{4, 40, 0, 0}, {5, 40, 0, 0}, {2, 20, 0, 0}};
    // The old entries must disappear: the list is rebuilt, not added to.
    TexPointList list2 = ListOf({9, 9, 9});
    // The order comes from selPols (4, 5, 2), not from the selection (1, 2, 4). Point 5 drops out
    // as unselected and point 1 because selPols lacks it.
    EXPECT_TRUE(PointsOfSelPols(ListOf({1, 2, 4}), selPols, list2));
    EXPECT_EQ((std::vector<int32_t>{4, 2}), Handles(list2));
    EXPECT_EQ(40, list2.ownerPols[1]);
    EXPECT_EQ(20, list2.ownerPols[2]);
    EXPECT_TRUE(PointsOfSelPols(ListOf({1, 2, 4}), {}, list2));
    EXPECT_EQ(0, list2.count) << "no selected polygon: nothing";
}

TEST(TextureMapPointsTest, TheHitTestTakesTheFirstPointCloserThanFourPixels) {
    // Measured from (100, 100), the points are 4, 2 and 0 pixels away. The result is a position
    // counted from 1, not a handle, and 0 stands for no hit.
    const std::vector<TexPointAt> at = {{7, 1, 104.0, 100.0}, {8, 1, 102.0, 100.0}, {9, 1, 100.0, 100.0}};
    EXPECT_EQ(0, FirstWithin4Pixels(std::span(at).first(1), 100, 100)) << "exactly 4 pixels is no hit";
    EXPECT_EQ(1, FirstWithin4Pixels(std::span(at).first(1), 101, 100));
    EXPECT_EQ(2, FirstWithin4Pixels(at, 100, 100)) << "the earlier of two in range, not the nearest";
    EXPECT_EQ(0, FirstWithin4Pixels(at, 100, 110));
    EXPECT_EQ(0, FirstWithin4Pixels({}, 0, 0));
}

void ExpectCoord(TexCoord expected, TexCoord actual) {
    EXPECT_NEAR(expected.u, actual.u, 1e-12);
    EXPECT_NEAR(expected.v, actual.v, 1e-12);
}

TEST(TextureMapPointsTest, MoveStepsFollowTheCursorOnTheFreeAxes) {
    // +20 and -10 pixels over an image shown 400 by 200 pixels.
    const double du = 20.0 / 400, dv = -10.0 / 200;
    struct Case {
        bool x, y;
        TexCoord expected;
    };
    // Each flag keeps its own axis and freezes the other. With neither set both axes move, and
    // with both set nothing does, so {0.3, 0.4} stays put.
    const Case cases[] = {
        {false, false, {0.35, 0.35}},
        {true, false, {0.35, 0.4}},
        {false, true, {0.3, 0.35}},
        {true, true, {0.3, 0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "X " << c.x << " Y " << c.y);
        ExpectCoord(c.expected, MoveTexCoord({0.3, 0.4}, du, dv, {c.x, c.y}));
    }
    // Beyond 0..1 nothing is clamped or wrapped.
    ExpectCoord({1.45, -0.1}, MoveTexCoord({0.95, 0.4}, 0.5, -0.5, {}));
}

TEST(TextureMapPointsTest, RotateStepsTurnClockwiseOnScreenAboutThePivot) {
    const TexCoord pivot{0.5, 0.5};
    // v grows downwards in the view, so going from the right of the pivot to below it is
    // clockwise: the offset (0.1, 0) becomes (0, 0.1).
    ExpectCoord({0.5, 0.6}, RotateTexCoord({0.6, 0.5}, pivot, 90));
    ExpectCoord({0.4, 0.5}, RotateTexCoord({0.5, 0.6}, pivot, 90));
    // A horizontal drag turns nothing.
    ExpectCoord({0.6, 0.5}, RotateTexCoord({0.6, 0.5}, pivot, 0));
    // Angles add up, so a rotation does not depend on how many mouse moves the drag was split
    // into, apart from rounding.
    ExpectCoord(RotateTexCoord({0.7, 0.2}, pivot, 90),
                RotateTexCoord(RotateTexCoord({0.7, 0.2}, pivot, 30), pivot, 60));
}

TEST(TextureMapPointsTest, ScaleStepsMultiplyTheDistanceToThePivot) {
    struct Case {
        double dy, factor;
    };
    // The factors follow |1 + dy / 200|: for -300 that is |1 - 1.5| = 0.5. Dragging beyond -200
    // therefore makes the points grow again without flipping them over.
    for (const Case c : {Case{200, 2.0}, Case{-200, 0.0}, Case{-300, 0.5}, Case{0, 1.0}}) {
        SCOPED_TRACE(c.dy);
        EXPECT_DOUBLE_EQ(c.factor, ScaleStepFactor(c.dy));
    }
    const TexCoord pivot{0.5, 0.5};
    ExpectCoord({0.7, 0.1}, ScaleTexCoord({0.6, 0.3}, pivot, 2.0, {}));
    // A single flag limits the scaling to its axis: u goes from 0.5 + 0.1 to 0.5 + 0.2, while v
    // stays at 0.3.
    ExpectCoord({0.7, 0.3}, ScaleTexCoord({0.6, 0.3}, pivot, 2.0, {true, false}));
    ExpectCoord({0.6, 0.1}, ScaleTexCoord({0.6, 0.3}, pivot, 2.0, {false, true}));
    // A factor of 0 puts the point on the pivot, and from there no later factor about the same
    // pivot can move it away.
    ExpectCoord(pivot, ScaleTexCoord({0.6, 0.3}, pivot, ScaleStepFactor(-200), {}));
    // Two steps of +100 pixels scale by 2.25, one of +200 by 2.
    const TexCoord twice = ScaleTexCoord(ScaleTexCoord({0.6, 0.5}, pivot, ScaleStepFactor(100), {}), pivot,
                                         ScaleStepFactor(100), {});
    // The offset 0.1 times 1.5 twice is 0.225. Unlike a rotation, the outcome depends on how the
    // drag is divided into steps.
    ExpectCoord({0.725, 0.5}, twice);
    ExpectCoord({0.7, 0.5}, ScaleTexCoord({0.6, 0.5}, pivot, ScaleStepFactor(200), {}));
}

TEST(TextureMapPointsTest, MirrorFlipsAboutTheMiddleOfTheBounds) {
    const std::vector<TexCoord> coords = {{0.2, 0.1}, {0.3, 0.7}, {0.9, 0.4}};
    const TexCoord centre = MirrorCentre(coords);
    // The middle of the extremes, not the average of the points: u is (0.2 + 0.9) / 2 = 0.55,
    // where the average would be about 0.467.
    ExpectCoord({0.55, 0.4}, centre);
    // Each new u is 2 * 0.55 - u, so 0.3 becomes 0.8, and the flipped set covers the same range as
    // before.
    const std::vector<TexCoord> flippedU = {{0.9, 0.1}, {0.8, 0.7}, {0.2, 0.4}};
    for (size_t i = 0; i < coords.size(); ++i) {
        const TexCoord once = MirrorTexCoord(coords[i], centre, true, false);
        ExpectCoord(flippedU[i], once);
        ExpectCoord(coords[i], MirrorTexCoord(once, centre, true, false));
    }
    // Here both flags together flip both axes, whereas in a move they cancel all motion.
    ExpectCoord({0.9, 0.7}, MirrorTexCoord({0.2, 0.1}, centre, true, true));
    ExpectCoord({0.2, 0.7}, MirrorTexCoord({0.2, 0.1}, centre, false, true));
    const std::vector<TexCoord> one = {{0.3, 0.8}};
    // One point is its own centre, so flipping leaves it in place.
    ExpectCoord({0.3, 0.8}, MirrorTexCoord(one[0], MirrorCentre(one), true, true));
    ExpectCoord({0, 0}, MirrorCentre({}));
}

// The view of 400 by 300 pixels over a 256 by 128 texture, after framing bounds.
TextureMapView Framed(const TexBounds& b, std::optional<TexViewFrame>* frame = nullptr) {
    TextureMapView v;
    v.SetTextureSize(256, 128);
    v.Resize(400, 300, 400, 300);
    const auto f = FrameBounds(b, v.TexWidth(), v.TexHeight(), v.InitialZoom(), v.Width(), v.Height());
    // Passed on even when empty, so that a caller can tell that the bounds were refused.
    if (frame)
        *frame = f;
    // Without a frame the view keeps the zoom and pan it had after Resize.
    if (f)
        v.SetZoomAndPan(f->zoom, f->panOffsetX, f->panOffsetY, f->panX, f->panY);
    return v;
}

TEST(TextureMapPointsTest, FramingFillsNinetyPercentOfTheLimitingSideAroundTheCentre) {
    struct Case {
        const char* what;
        TexBounds bounds;
        bool byWidth;
    };
    // The limiting side is decided in texels, not in texture coordinates. The first bounds are 128
    // by 12.8 texels: the width allows a scale of 400 / 128, about 3.1, and the height 300 / 12.8,
    // about 23.4, so the smaller one, by width, wins.
    const Case cases[] = {
        {"wider than the view: by width", {{0.1, 0.4}, {0.6, 0.5}}, true},
        {"taller than the view: by height", {{0.7, 0.1}, {0.8, 0.9}}, false},
        // 0.2 by 0.3 of a 256 by 128 texture is 51.2 by 38.4 texels: 4:3, as the view.
        {"the view's aspect: by height", {{0.1, 0.2}, {0.3, 0.5}}, false},
        {"outside the image", {{1.5, -2.0}, {2.5, -1.5}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<TexViewFrame> f;
        const TextureMapView v = Framed(c.bounds, &f);
        ASSERT_TRUE(f.has_value());
        const double left = v.ToViewX(c.bounds.min.u), right = v.ToViewX(c.bounds.max.u);
        const double top = v.ToViewY(c.bounds.min.v), bottom = v.ToViewY(c.bounds.max.v);
        EXPECT_NEAR(200, (left + right) / 2, 1.0);
        EXPECT_NEAR(150, (top + bottom) / 2, 1.0);
        if (c.byWidth) {
            // 360 is 0.9 * 400 and 270 below is 0.9 * 300. The other side may not exceed its own
            // 90 percent, with one pixel allowed for rounding.
            EXPECT_NEAR(360, right - left, 1.0);
            EXPECT_LE(bottom - top, 271);
        } else {
            EXPECT_NEAR(270, bottom - top, 1.0);
            EXPECT_LE(right - left, 361);
        }
        // The frame carries the pan twice, in zoomed and in unzoomed units, and SetZoomAndPan
        // takes both, so they have to agree.
        EXPECT_DOUBLE_EQ(f->panOffsetX / f->zoom, f->panX);
        EXPECT_DOUBLE_EQ(f->panOffsetY / f->zoom, f->panY);
    }
}

TEST(TextureMapPointsTest, FramingLeavesFlatSetsAndCapsTinyOnes) {
    std::optional<TexViewFrame> f;
    // Zero width leaves no finite scale to fill the view with, so no frame is returned, although
    // the height is 0.7.
    Framed({{0.3, 0.2}, {0.3, 0.9}}, &f);
    EXPECT_FALSE(f) << "no width";
    Framed({{0.1, 0.4}, {0.8, 0.4}}, &f);
    EXPECT_FALSE(f) << "no height";
    EXPECT_FALSE(BoundsOf({}).has_value()) << "no points: nothing to frame";

    // Bounds a billionth of a texel across would need an image wider than 32 bits of pixels.
    for (const TexBounds b :
         {TexBounds{{0.5, 0.5}, {0.5 + 1e-12, 0.5 + 1e-12}}, TexBounds{{0.0, 0.0}, {1e-13, 1e-13}},
          TexBounds{{40.0, 7.0}, {40 + 1e-9, 7 + 1e-9}}}) {
        SCOPED_TRACE(b.min.u);
        TextureMapView v;
        EXPECT_NO_THROW(v = Framed(b, &f));
        ASSERT_TRUE(f.has_value());
        // Image size and pan offset are limited as a sum, because bounds far from the origin, such
        // as those at u = 40, need a large pan on top of the large image.
        EXPECT_LE(static_cast<double>(v.ImgDispWidth()) + std::abs(v.PanOffsetX()), kMaxFramedPixels);
        EXPECT_LE(static_cast<double>(v.ImgDispHeight()) + std::abs(v.PanOffsetY()), kMaxFramedPixels);
        // Tiny bounds are still framed, unlike flat ones; this lower limit would catch a cap that
        // simply gave up zooming.
        EXPECT_GT(v.ImgDispWidth(), 1000000) << "zoomed in as far as it may";
        // Still centred, to within the rounding of the displayed size over the pan's distance.
        EXPECT_NEAR(200, v.ToViewX(b.min.u), 1.0 + std::abs(b.min.u));
    }
}

} // namespace
