// The texture-map editor's arithmetic without a window: mapping, fit, zoom, pan, resize and the
// visible part of the image.
#include "textures/TextureMapView.h"

#include <gtest/gtest.h>

namespace {

TextureMapView Fitted(int32_t w, int32_t h, int32_t texW, int32_t texH) {
    TextureMapView v;
    v.SetTextureSize(texW, texH);
    v.Resize(w, h, w, h);
    return v;
}

TEST(TextureMapViewTest, FitsCentresAndMapsBothWays) {
    struct Case {
        int32_t w, h, texW, texH;
        int32_t dispW, dispH, left, top;
    };
    const Case cases[] = {
        {400, 300, 256, 256, 300, 300, 50, 0}, // wide view: fits the height
        {300, 400, 256, 256, 300, 300, 0, 50}, // tall view: fits the width
        {512, 256, 64, 32, 512, 256, 0, 0},    // same aspect: fits the height exactly
        {301, 201, 100, 50, 301, 150, 0, 25},  // 150.5 rounds to even
        {200, 200, 0, 0, 200, 200, 0, 0},      // no texture: 256 by 256
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " texture " << c.texW << "x" << c.texH);
        const TextureMapView v = Fitted(c.w, c.h, c.texW, c.texH);
        EXPECT_EQ(c.dispW, v.ImgDispWidth());
        EXPECT_EQ(c.dispH, v.ImgDispHeight());
        EXPECT_EQ(c.left, v.ImageLeft());
        EXPECT_EQ(c.top, v.ImageTop());
        for (double t : {-0.5, 0.0, 0.25, 1.0, 1.75}) {
            EXPECT_DOUBLE_EQ(c.left + t * c.dispW, v.ToViewX(t));
            EXPECT_DOUBLE_EQ(c.top + t * c.dispH, v.ToViewY(t));
            EXPECT_NEAR(t, v.ToU(v.ToViewX(t)), 1e-12);
            EXPECT_NEAR(t, v.ToV(v.ToViewY(t)), 1e-12);
        }
    }
}

TEST(TextureMapViewTest, AZoomStepOfAHundredPixelsMultipliesByOnePointSixKeepingTheCentre) {
    TextureMapView v = Fitted(400, 400, 256, 256);
    v.PanStep(37, -23);
    const double u = v.ToU(200), vv = v.ToV(200);
    v.ZoomStep(100);
    EXPECT_DOUBLE_EQ(1.6, v.Zoom());
    EXPECT_EQ(640, v.ImgDispWidth());
    EXPECT_NEAR(u, v.ToU(200), 1.0 / v.ImgDispWidth());
    EXPECT_NEAR(vv, v.ToV(200), 1.0 / v.ImgDispHeight());
    v.ZoomStep(-50);
    EXPECT_DOUBLE_EQ(1.6 * 0.7, v.Zoom());
    EXPECT_NEAR(u, v.ToU(200), 1.0 / v.ImgDispWidth());
}

TEST(TextureMapViewTest, ZoomingOutIsClampedAtAHundredthOfAPixelPerTexel) {
    for (double dy : {-166.67, -200.0, -5000.0}) {
        TextureMapView v = Fitted(300, 300, 1024, 1024);
        v.ZoomStep(dy);
        EXPECT_NEAR(0.01, v.Zoom() * v.InitialZoom(), 1e-12) << dy;
        EXPECT_GT(v.Zoom(), 0);
    }
}

TEST(TextureMapViewTest, WideningTheViewScalesThePixelPanUntilTheNextStep) {
    TextureMapView v = Fitted(200, 100, 64, 64);
    v.PanStep(10, 6);
    EXPECT_EQ(10, v.PanOffsetX());
    v.Resize(400, 100, 400, 100);
    EXPECT_EQ(20, v.PanOffsetX());
    EXPECT_EQ(6, v.PanOffsetY());
    EXPECT_DOUBLE_EQ(10, v.PanX());
    v.PanStep(0, 0);
    EXPECT_EQ(10, v.PanOffsetX());
}

TEST(TextureMapViewTest, AViewWithoutAreaComputesNothing) {
    TextureMapView v = Fitted(200, 100, 64, 64);
    v.PanStep(8, 4);
    const int32_t left = v.ImageLeft(), width = v.ImgDispWidth();
    for (auto [w, h] : {std::pair{0, 100}, std::pair{200, 0}, std::pair{0, 0}}) {
        v.Resize(w, h, w, h);
        EXPECT_EQ(left, v.ImageLeft());
        EXPECT_EQ(width, v.ImgDispWidth());
    }
    v.Resize(200, 100, 200, 100);
    EXPECT_EQ(8, v.PanOffsetX());
}

TEST(TextureMapViewTest, TheVisibleSpanCoversOnlyWhatTheViewShows) {
    // Fitted whole: every texel onto the image's place.
    TextureMapView v = Fitted(100, 100, 10, 10);
    TextureMapView::ImageSpan s = v.VisibleSpan();
    ASSERT_TRUE(s.draw);
    EXPECT_EQ(0, s.srcLeft);
    EXPECT_EQ(10, s.srcRight);
    EXPECT_EQ(0, s.dstLeft);
    EXPECT_EQ(100, s.dstRight);

    // Panned out of view to each side: nothing.
    for (auto [dx, dy] : {std::pair{150, 0}, std::pair{-150, 0}, std::pair{0, 150}, std::pair{0, -150}}) {
        TextureMapView p = Fitted(100, 100, 10, 10);
        p.PanStep(dx, dy);
        EXPECT_FALSE(p.VisibleSpan().draw) << dx << "," << dy;
    }

    // Zoomed to overflow on all sides, with cut texels at the edges: the source texels land
    // where the mapping puts their boundaries.
    TextureMapView z = Fitted(100, 100, 10, 10);
    z.PanStep(13, 7);
    z.ZoomStep(240); // zoom 2.44: 24.4 pixels per texel
    s = z.VisibleSpan();
    ASSERT_TRUE(s.draw);
    EXPECT_GT(s.srcLeft, 0);
    EXPECT_LT(s.srcRight, 10);
    EXPECT_LE(s.dstLeft, 0);
    EXPECT_LE(s.dstTop, 0);
    EXPECT_GE(s.dstRight, 100);
    EXPECT_GE(s.dstBottom, 100);
    EXPECT_NEAR(z.ToViewX(s.srcRight / 10.0), s.dstRight, 1.0);
    EXPECT_NEAR(z.ToViewX(s.srcLeft / 10.0), s.dstLeft, 1.0);
    EXPECT_NEAR(z.ToViewY(s.srcTop / 10.0), s.dstTop, 1.0);
    const double perTexel = (s.dstRight - s.dstLeft) / static_cast<double>(s.srcRight - s.srcLeft);
    EXPECT_NEAR(z.ImgDispWidth() / 10.0, perTexel, 1.0);

    // Beyond a hundred pixels per texel: not drawn.
    TextureMapView deep = Fitted(100, 100, 10, 10);
    deep.ZoomStep(200);
    deep.ZoomStep(200); // zoom 4.84: 48.4 pixels per texel, still drawn
    EXPECT_TRUE(deep.VisibleSpan().draw);
    deep.ZoomStep(200); // 106.5 pixels per texel
    EXPECT_FALSE(deep.VisibleSpan().draw);
}

} // namespace
