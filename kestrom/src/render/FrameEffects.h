#pragma once

#include "base/Vec3.h"
#include "render/Shadows.h"
#include "render/TextureSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrom {

class ViewTransform;

// What a picture shows beside the world's polygons: the background's bottom, shadows, layers and
// the polygon mark. Prepared when the picture is queued (the world is read then), drawn band by
// band on the render threads. A picture with none of them is not Active and costs nothing.
class FrameEffects {
public:
    // `overlays`: the layers and the mark, which a stereoscopic eye leaves to the joined picture;
    // `background`: the picture's background is drawn (not a render over the previous picture).
    // The shadows are only aimed here: their pieces are cast and placed by ShadowTasks tasks,
    // which the renderer runs in its own run of the threads (no hand-off of their own), or
    // CastShadows runs; EndShadows follows on the calling thread. `view` must stay until then.
    void Prepare(World& world, const ViewTransform& view, bool overlays, bool background);
    int32_t ShadowTasks() const { return shadowTasks_; }
    // Task `task` of ShadowTasks, on any thread; reads the world and writes only its piece.
    void ShadowTask(int32_t task, const World& world, const ViewTransform& view);
    // Every task in a run of the threads of its own.
    void CastShadows(const World& world, const ViewTransform& view);
    void EndShadows();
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
    // A piece of a shadow's triangles on the screen, each entered in the blocks of kShadowRows
    // rows it reaches: a band visits only the triangles of its own blocks, and within a block
    // only its rows. A big shadow is cast and placed in pieces on the threads.
    static constexpr int32_t kShadowRows = 8;
    struct ShadowPiece {
        std::vector<float> corners;       // x, y of three corners a triangle
        std::vector<int32_t> rows;        // the first row a triangle reaches and the one past its last
        std::vector<uint32_t> entries;    // triangle numbers, block after block
        std::vector<uint32_t> blockStart; // block k's entries from blockStart[k] to blockStart[k + 1]
    };
    struct ShadowDraw {
        std::vector<ShadowPiece> pieces;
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

    // A caster aimed by Prepare, whose pieces the tasks from firstTask on make for shadows_[draw].
    struct PendingShadow {
        ShadowCaster* caster = nullptr;
        ShadowCast cast;
        std::vector<uint32_t> polygons; // those that cast, when cast afresh
        size_t items = 0;               // polygons, or a static shadow's triangles
        size_t draw = 0;
        int32_t firstTask = 0;
        bool fresh = false;    // cast afresh (else placed from the kept cast)
        bool keepCast = false; // the fresh cast is kept for the next picture
    };

    // Piece k of a shadow: cast (or taken from the kept cast), placed and entered in its blocks.
    void MakePiece(const PendingShadow& p, ShadowDraw& draw, int32_t k, const World& world,
                   const ViewTransform& view);
    // A triangle's shadow in world space placed on the screen, clipped at the near plane.
    static void PlaceTriangle(const ViewTransform& view, ShadowPiece& piece, const Vec3& wa, const Vec3& wb,
                              const Vec3& wc);
    void DrawFloor(uint32_t* pixels, size_t stride, const float* depth, int32_t width, int32_t y0,
                   int32_t y1) const;
    void DrawShadows(uint32_t* pixels, size_t stride, const float* depth, int32_t width, int32_t y0,
                     int32_t y1) const;
    void PrepareOverlays(World& world, const ViewTransform& view, const Screen& screen);
    // Enters each of the piece's triangles in the blocks of rows that it reaches in a picture
    // `height` rows high, leaving out those that reach none.
    static void BinShadow(ShadowPiece& piece, int32_t height);
    // Marks in a band's mask (rows y0 to y1) the pixels the piece's triangles cover, widening
    // each row's reach. The wide form, for processors with AVX2, makes the same sums for a
    // triangle's three sides at once.
    static void MarkPiece(const ShadowPiece& piece, int32_t width, int32_t y0, int32_t y1, uint8_t* mask,
                          int32_t* spanLo, int32_t* spanHi);
    __attribute__((target("avx2"))) static void MarkPieceWide(const ShadowPiece& piece, int32_t width,
                                                              int32_t y0, int32_t y1, uint8_t* mask,
                                                              int32_t* spanLo, int32_t* spanHi);

    bool active_ = false;
    Floor floor_;
    std::vector<ShadowDraw> shadows_;
    std::vector<LayerDraw> layers_;
    std::vector<float> mark_; // x0, y0, x1, y1 a segment
    // The casters being prepared (kept with their lists' room from picture to picture).
    std::vector<PendingShadow> pending_;
    size_t pendingCount_ = 0;
    int32_t shadowTasks_ = 0;
};

} // namespace kestrom
