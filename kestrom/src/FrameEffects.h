#pragma once

#include "TextureSource.h"
#include "Vec3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrom {

class ViewTransform;
class World;

// What a picture shows beside the world's polygons: the background's bottom, shadows, layers and
// the polygon mark. Prepared when the picture is queued (the world is read then), drawn band by
// band on the render threads. A picture with none of them is not Active and costs nothing.
class FrameEffects {
public:
    // `overlays`: the layers and the mark, which a stereoscopic eye leaves to the joined picture;
    // `background`: the picture's background is drawn (not a render over the previous picture).
    void Prepare(World& world, const ViewTransform& view, bool overlays, bool background);
    // Looks up the pictures (layers' and bottom's bitmaps) when the frame is drawn: a bitmap
    // unloaded since the queueing is passed over.
    void ResolvePictures();
    bool Active() const { return active_; }

    // After the opaque polygons and the background, before the glass: the background's bottom in
    // the pixels no polygon covers, then the shadows on the surfaces that lie on their planes.
    void AfterOpaque(uint32_t* pixels, size_t stride, const float* depth, int32_t width, int32_t y0,
                     int32_t y1) const;
    // Over everything: the layers, then the mark.
    void AfterGlass(uint32_t* pixels, size_t stride, int32_t width, int32_t y0, int32_t y1) const;

    // The layers and the mark over a whole finished picture, on the engine's threads.
    static void DrawOverlays(World& world, const ViewTransform& view, uint32_t* pixels, size_t stride,
                             int32_t width, int32_t height);

private:
    // Screen mapping recovered from the view: sx = cx - l * f / d (perspective) or cx - l * f.
    struct Screen {
        double cx = 0, cy = 0, f = 1;
        bool perspective = true;
    };
    struct ShadowDraw {
        std::vector<float> corners;          // x, y of three corners a triangle
        double keyA = 0, keyB = 0, keyC = 0; // the plane's depth key at (sx, sy): A + B sx + C sy
        int32_t keep = 100;
    };
    struct LayerDraw {
        double left, top, right, bottom;
        uint32_t bitmap;
        uint8_t glass;
        PaletteImage image;
    };
    struct Floor {
        bool on = false;
        // The view ray through pixel (x, y): origin o0 + ox x + oy y, direction d0 + dx x + dy y
        // (both are affine in either projection).
        Vec3 o0, ox, oy, d0, dx, dy;
        double bottom = 0, distance = 0, intensity = 0, step = 0;
        uint32_t bitmap = 0;
        PaletteImage image;
    };

    void DrawFloor(uint32_t* pixels, size_t stride, const float* depth, int32_t width, int32_t y0,
                   int32_t y1) const;
    void DrawShadows(uint32_t* pixels, size_t stride, const float* depth, int32_t width, int32_t y0,
                     int32_t y1) const;
    void PrepareOverlays(World& world, const ViewTransform& view, const Screen& screen);

    bool active_ = false;
    Floor floor_;
    std::vector<ShadowDraw> shadows_;
    std::vector<LayerDraw> layers_;
    std::vector<float> mark_; // x0, y0, x1, y1 a segment
    std::vector<Vec3> cast_;  // scratch
};

} // namespace kestrom
