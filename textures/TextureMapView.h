#pragma once

#include <cstdint>

// Where the texture of the texture-map editor lies in its view, without the window: texture
// coordinates (u, v), 0 to 1 across the image, against view pixels; the fit of the image to the
// view, its centring, the user's zoom on top of the fit and the pan. Pixel results are rounded
// half to even, as the editor has always rounded them.
class TextureMapView {
public:
    // The part of the texture that falls into the view and where it goes: source texels
    // (left, top, right, bottom) stretched onto destination pixels, aligned so that texel
    // boundaries land where the coordinate mapping puts them. `draw` is false when nothing of the
    // image is visible or it would be magnified beyond kMaxTexelPixels.
    struct ImageSpan {
        bool draw = false;
        int32_t srcLeft = 0, srcTop = 0, srcRight = 0, srcBottom = 0;
        int32_t dstLeft = 0, dstTop = 0, dstRight = 0, dstBottom = 0;
    };

    // Beyond this many view pixels per texel the image is not drawn at all.
    static constexpr double kMaxTexelPixels = 100.0;
    // The image never gets smaller than this many view pixels per texel.
    static constexpr double kMinTexelPixels = 0.01;

    // The texture's size in texels; an empty texture counts as 256 by 256.
    void SetTextureSize(int32_t width, int32_t height);
    // A new view size (outer W, H; inner Ws, Hs). The pixel pan scales with the view; the image
    // is fitted again and centred. A view without area computes nothing.
    void Resize(int32_t width, int32_t height, int32_t innerWidth, int32_t innerHeight);
    // Fits the whole image to the inner size, keeping the user's zoom.
    void Fit();
    // The image's displayed size from the fit and the zoom, then centred.
    void ApplyZoom();
    // One zoom step for a vertical mouse move of dy pixels (down zooms in by 0.6% per pixel),
    // keeping the texture point at the view's centre there.
    void ZoomStep(double dy);
    // One pan step: the image follows the mouse pixel for pixel.
    void PanStep(double dx, double dy);

    double ToViewX(double u) const;
    double ToViewY(double v) const;
    double ToU(double x) const;
    double ToV(double y) const;

    ImageSpan VisibleSpan() const;

    int32_t TexWidth() const { return texWidth_; }
    int32_t TexHeight() const { return texHeight_; }
    double InitialZoom() const { return initialZoom_; }
    double Zoom() const { return zoom_; }
    int32_t ImgDispWidth() const { return imgDispWidth_; }
    int32_t ImgDispHeight() const { return imgDispHeight_; }
    int32_t ImageLeft() const { return imgOffsetX_ + panOffsetX_; }
    int32_t ImageTop() const { return imgOffsetY_ + panOffsetY_; }
    int32_t PanOffsetX() const { return panOffsetX_; }
    int32_t PanOffsetY() const { return panOffsetY_; }
    double PanX() const { return panX_; }
    double PanY() const { return panY_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Back to zoom 1 and no pan, as at a new load of the editor.
    void ResetZoomAndPan();
    // A zoom and pan chosen elsewhere (framing a selection): the pixel pan and the pan at zoom 1.
    void SetZoomAndPan(double zoom, int32_t panOffsetX, int32_t panOffsetY, double panX, double panY);

private:
    void Centre();

    int32_t texWidth_ = 256;
    int32_t texHeight_ = 256;
    double texAspect_ = 1.0;
    double initialZoom_ = 1.0;
    double zoom_ = 1.0;
    int32_t imgDispWidth_ = 0;
    int32_t imgDispHeight_ = 0;
    int32_t imgOffsetX_ = 0;
    int32_t imgOffsetY_ = 0;
    int32_t panOffsetX_ = 0;
    int32_t panOffsetY_ = 0;
    double panX_ = 0;
    double panY_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t innerWidth_ = 0;
    int32_t innerHeight_ = 0;
    int32_t prevWidth_ = 0;
    int32_t prevHeight_ = 0;
};
