/*
 * Maps texture coordinates to view pixels and back for an image that can be zoomed and panned. Fit
 * finds initialZoom_, the pixels per texel at zoom 1; ApplyZoom derives the displayed size from it
 * and zoom_, and Centre places the result. The pan is kept in two forms: ZoomStep and PanStep
 * derive the whole-pixel offsets from panX_ and panY_, which are free of the zoom. VisibleSpan
 * uses the same mapping to pick the texels to draw.
 */
#include "textures/TextureMapView.h"

#include "math/AppError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Nearest integer, halves to even; a value beyond 32 bits is the overflow error.
int32_t Round(double value) {
    const double r = std::nearbyint(value);
    // The condition is negated so that a NaN, which fails both comparisons, also throws instead of
    // reaching the cast.
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        throw AppError(errOverflow, QStringLiteral("Overflow"));
    return static_cast<int32_t>(r);
}

} // namespace

void TextureMapView::SetTextureSize(int32_t width, int32_t height) {
    // A texture without area is treated as 256 by 256, which keeps the divisions by its size
    // valid.
    if (width <= 0 || height <= 0) {
        width = 256;
        height = 256;
    }
    texWidth_ = width;
    texHeight_ = height;
    texAspect_ = static_cast<double>(width) / static_cast<double>(height);
}

void TextureMapView::Resize(int32_t width, int32_t height, int32_t innerWidth, int32_t innerHeight) {
    // A minimised window has no view to fit; the next real size lays it out.
    if (width <= 0 || height <= 0 || innerWidth <= 0 || innerHeight <= 0)
        return;
    // The first layout has no earlier size to scale from. Later the offset follows the view: from
    // 800 to 400 pixels wide, 100 becomes 50.
    if (prevWidth_ > 0 && prevHeight_ > 0) {
        panOffsetX_ = Round(static_cast<double>(width) / prevWidth_ * panOffsetX_);
        panOffsetY_ = Round(static_cast<double>(height) / prevHeight_ * panOffsetY_);
    }
    prevWidth_ = width;
    prevHeight_ = height;
    width_ = width;
    height_ = height;
    innerWidth_ = innerWidth;
    innerHeight_ = innerHeight;
    // Fit leaves the displayed size as it is at zoom 1, so ApplyZoom has to follow to bring the
    // current zoom back in.
    Fit();
    ApplyZoom();
}

void TextureMapView::Fit() {
    if (innerWidth_ <= 0 || innerHeight_ <= 0)
        return;
    // The whole image must fit. An inner area of 800 by 600 has the ratio 1.33; a texture twice as
    // wide as high is limited by the width and gets 800 by 400.
    const double r = static_cast<double>(innerWidth_) / innerHeight_;
    double w = 0;
    double h = 0;
    if (r < texAspect_) {
        w = innerWidth_;
        h = innerWidth_ / texAspect_;
    } else {
        h = innerHeight_;
        w = innerHeight_ * texAspect_;
    }
    imgDispWidth_ = Round(w);
    imgDispHeight_ = Round(h);
    // A very small area can round the width to 0. The minimum then stands in, since ZoomStep
    // divides by this value.
    initialZoom_ = static_cast<double>(imgDispWidth_) / texWidth_;
    if (initialZoom_ <= 0)
        initialZoom_ = kMinTexelPixels;
    Centre();
}

void TextureMapView::ApplyZoom() {
    imgDispWidth_ = Round(initialZoom_ * zoom_ * texWidth_);
    imgDispHeight_ = Round(initialZoom_ * zoom_ * texHeight_);
    Centre();
}

void TextureMapView::Centre() {
    // Centres in the full view, not in the inner area Fit measured. An image larger than the view
    // gets a negative offset.
    imgOffsetX_ = width_ / 2 - imgDispWidth_ / 2;
    imgOffsetY_ = height_ / 2 - imgDispHeight_ / 2;
}

void TextureMapView::ZoomStep(double dy) {
    // The step is proportional to the zoom: 10 pixels multiply it by 1.06 at any level. The limit
    // below also catches a large negative dy that would turn the zoom negative.
    zoom_ += dy * 0.006 * zoom_;
    if (zoom_ * initialZoom_ <= kMinTexelPixels)
        zoom_ = kMinTexelPixels / initialZoom_;
    // Scaling the pan with the zoom keeps the same texture point at the view's centre, apart from
    // rounding.
    panOffsetX_ = Round(panX_ * zoom_);
    panOffsetY_ = Round(panY_ * zoom_);
    ApplyZoom();
}

void TextureMapView::PanStep(double dx, double dy) {
    // Dividing by the zoom makes the image follow the movement pixel for pixel: at zoom 2, 10
    // pixels add 5 here and 10 to the offset. Fractions stay in panX_, so rounding does not add up
    // over many steps.
    panX_ += dx / zoom_;
    panY_ += dy / zoom_;
    panOffsetX_ = Round(panX_ * zoom_);
    panOffsetY_ = Round(panY_ * zoom_);
    ApplyZoom();
}

void TextureMapView::ResetZoomAndPan() {
    zoom_ = 1.0;
    panX_ = panY_ = 0;
    panOffsetX_ = panOffsetY_ = 0;
    ApplyZoom();
}

void TextureMapView::SetZoomAndPan(double zoom, int32_t panOffsetX, int32_t panOffsetY, double panX,
                                   double panY) {
    // The values must belong together, as FrameBounds returns them: an offset that is not pan
    // times zoom would make the image jump at the next step.
    zoom_ = zoom;
    panOffsetX_ = panOffsetX;
    panOffsetY_ = panOffsetY;
    panX_ = panX;
    panY_ = panY;
    ApplyZoom();
}

double TextureMapView::ToViewX(double u) const {
    return static_cast<double>(ImageLeft()) + u * imgDispWidth_;
}

double TextureMapView::ToViewY(double v) const {
    return static_cast<double>(ImageTop()) + v * imgDispHeight_;
}

double TextureMapView::ToU(double x) const {
    // The inverse of ToViewX; the displayed width must not be 0.
    return (x - imgOffsetX_ - panOffsetX_) / imgDispWidth_;
}

double TextureMapView::ToV(double y) const {
    return (y - imgOffsetY_ - panOffsetY_) / imgDispHeight_;
}

TextureMapView::ImageSpan TextureMapView::VisibleSpan() const {
    ImageSpan s;
    if (imgDispWidth_ <= 0 || imgDispHeight_ <= 0)
        return s;
    const int64_t x0 = ImageLeft();
    const int64_t y0 = ImageTop();
    const int64_t x1 = x0 + imgDispWidth_;
    const int64_t y1 = y0 + imgDispHeight_;
    if (x0 > width_ || y0 > height_ || x1 < 0 || y1 < 0)
        return s;
    // Texels cut by the view's edges are drawn whole, and both edges of the stretched part lie
    // where the mapping puts those texel boundaries, so the grid stays aligned with the drawn
    // coordinates and the visible part fills the view.
    const double perTexelX = static_cast<double>(imgDispWidth_) / texWidth_;
    const double perTexelY = static_cast<double>(imgDispHeight_) / texHeight_;
    if (perTexelX > kMaxTexelPixels || perTexelY > kMaxTexelPixels)
        return s;
    // The first texel at least partly in view: with the image starting at -25 and 10 pixels per
    // texel, 2.5 rounds down to 2.
    const auto first = [](int64_t origin, double perTexel) {
        return origin < 0 ? static_cast<int64_t>(std::floor(static_cast<double>(-origin) / perTexel)) : 0;
    };
    const auto last = [](int64_t origin, int64_t viewSize, double perTexel, int32_t texels) {
        // The end is exclusive: in a view 100 wide, that image needs 12.5 texels, so 13, capped at
        // the texture's size.
        const double visible = std::ceil(static_cast<double>(viewSize - origin) / perTexel);
        return std::min<int64_t>(texels, static_cast<int64_t>(visible));
    };
    const int64_t L = first(x0, perTexelX);
    const int64_t T = first(y0, perTexelY);
    const int64_t R = last(x0, width_, perTexelX, texWidth_);
    const int64_t B = last(y0, height_, perTexelY, texHeight_);
    // An image that starts exactly at the view's far edge passes the earlier test but has no texel
    // to show.
    if (R <= L || B <= T)
        return s;
    // In the same example texels 2 to 13 land on -5 to 105, so the stretched part reaches past
    // both edges of the view.
    const int64_t dl = Round(static_cast<double>(x0) + static_cast<double>(L) * perTexelX);
    const int64_t dt = Round(static_cast<double>(y0) + static_cast<double>(T) * perTexelY);
    const int64_t dr = Round(static_cast<double>(x0) + static_cast<double>(R) * perTexelX);
    const int64_t db = Round(static_cast<double>(y0) + static_cast<double>(B) * perTexelY);
    s.draw = true;
    s.srcLeft = static_cast<int32_t>(L);
    s.srcTop = static_cast<int32_t>(T);
    s.srcRight = static_cast<int32_t>(R);
    s.srcBottom = static_cast<int32_t>(B);
    s.dstLeft = static_cast<int32_t>(dl);
    s.dstTop = static_cast<int32_t>(dt);
    s.dstRight = static_cast<int32_t>(dr);
    s.dstBottom = static_cast<int32_t>(db);
    return s;
}
