#pragma once

#include "base/ThreadPool.h"
#include "base/Vec3.h"
#include "geometry/EarClipper.h"
#include "lighting/Lighting.h"
#include "picking/ViewTransform.h"
#include "render/AutoNormals.h"
#include "render/FrameEffects.h"
#include "render/PolygonFronts.h"
#include "render/PolygonRuns.h"
#include "render/Rasteriser.h"

#include <array>
#include <atomic>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kestrom {

class Surface;
class World;
struct Camera;

// Renders the world as a camera sees it into a surface's picture.
//
// A frame has three stages: the drawable polygons are listed (enabled groups under the group to
// render, enabled polygons); worker threads then turn slices of that list into screen triangles
// (back-face culling, vertex lighting and fog, clipping at the near plane, ear clipping) and sort
// the opaque ones into the bands of rows they touch; finally each thread owns a band and draws
// its opaque triangles with the depth buffer, the background into the pixels they left empty,
// then the glass back to front.
//
// Several views can share the last stage: Queue runs the first two stages of a view at once (the
// world is read then) and keeps its triangles; Finish draws the bands of every queued view in one
// run on the threads. What does not depend on the camera (the drawable list, the materials in use,
// the polygons' fronts, the vertex normals) is kept from view to view and frame to frame until an edit
// touches it.
class Renderer {
public:
    static Renderer& Get();

    // Queue and Finish at once.
    bool Render(Surface& surface, const Camera& camera);
    // Reads the world for the view now; the picture is drawn by the next Finish. When the
    // triangles already queued are many, they are drawn first.
    bool Queue(Surface& surface, const Camera& camera);
    // Draws every queued picture; returns how many. A surface must not change while queued.
    int32_t Finish();
    // Finds the polygons' fronts and the vertex normals now, when the next frame would light with
    // automatic normals: a world just loaded has its first frame find them done, the sums being
    // the most of what that frame does beyond a steady one. Edits after it are followed as after a
    // frame. Nothing is done while pictures are queued (they read the kept normals).
    void FindNormalsAhead(World& world);

    // 0 renders the whole world; another group renders only it and what hangs under it.
    int32_t groupToRender = 0;
    void SetThreads(int32_t threads);
    int32_t Threads() const;

private:
    Renderer();
    struct ClipVertex {
        Vec3 c;
        float a[kAttrCount];
    };
    // Sutherland-Hodgman against the near plane d = nearD: the part of the polygon `in` in front
    // of it, its cut corners' attributes interpolated, into `out`.
    __attribute__((always_inline)) static inline void ClipAtNear(const std::vector<ClipVertex>& in,
                                                                 double nearD, std::vector<ClipVertex>& out) {
        out.clear();
        const size_t n = in.size();
        for (size_t i = 0; i < n; ++i) {
            const ClipVertex& a = in[i];
            const ClipVertex& b = in[(i + 1) % n];
            const bool ain = a.c.x >= nearD, bin = b.c.x >= nearD;
            if (ain)
                out.push_back(a);
            if (ain != bin) {
                const double t = (nearD - a.c.x) / (b.c.x - a.c.x);
                ClipVertex cv;
                cv.c = a.c + (b.c - a.c) * t;
                cv.c.x = nearD;
                for (int q = 0; q < kAttrCount; ++q)
                    cv.a[q] = static_cast<float>(a.a[q] + (b.a[q] - a.a[q]) * t);
                out.push_back(cv);
            }
        }
    }
    struct Slice {
        // From whole pages: a big world's first frame grows these to megabytes on every thread,
        // and small pages would be faulted in one by one.
        PoolVector<RasterTriangle> solid, glass;
        // Per band, the indices into `solid` of the triangles whose rows reach it, in order.
        std::vector<std::vector<uint32_t>> bins;
        // Per band, the reach of each run of triangles in its bin (a fixed count in a row).
        std::vector<std::vector<RasterReach>> reach;
        std::vector<ClipVertex> in, out;
        std::vector<RasterVertex> screen; // the clipped polygon's corners as drawn
        // Scratch for cutting a clipped polygon into triangles (concave ones by ear clipping).
        std::vector<Vec3> outline;
        std::vector<uint32_t> corners;
        EarClipper clipper;
    };
    // One queued picture: its view, its triangles (shaded by material index) and its bands.
    struct Frame {
        Surface* surface = nullptr;
        std::optional<ViewTransform> view;
        uint32_t fogRgb = 0;
        bool fogged = false;
        uint32_t background = 0; // the bitmap of the background in use
        std::vector<Slice> slices;
        size_t used = 0; // slices filled for this picture
        std::vector<int32_t> bandOfRow;
        int32_t bands = 0;
        std::vector<RasterTiles> tiles; // each band's coarse depth, kept from one run to the next
        // Per band, the triangles every slice binned to it, added as each slice ends: the finish
        // weighs the bands without reading every slice's bins.
        std::unique_ptr<std::atomic<uint32_t>[]> binned;
        int32_t binnedRoom = 0;
        std::vector<const RasterTriangle*> glass; // far to near
        PaletteImage sky;
        // The engine-wide look, read when the view is queued.
        uint32_t backgroundRgb = 0xFF000000u; // where neither a polygon nor the sky is
        float zFar = -FLT_MAX; // depth key beyond the culling depth: triangles wholly past it are dropped
        bool fill = true;      // polygons filled (not in wire-frame mode)
        bool outlines = false; // polygon outlines drawn over the picture
        bool brighten = false; // brightness other than the default, applied through `levels`
        std::array<uint8_t, 256> levels{};
        // When drawn at another size (`surface` is then the window's scaled picture): the window's
        // own surface, and its pixels' block side and samples a side.
        Surface* output = nullptr;
        int32_t block = 1, samples = 1;
        bool overPrevious = false; // drawn over the DC's picture: no background
        FrameEffects effects;      // shadows, layers, the background's bottom, the mark
        // A big view's opaque triangles are drawn as they are made, in runs of slices that
        // reuse the same lists, when it is queued: its screen triangles are never all kept at
        // once. Its glass is kept apart for the finish.
        bool opaqueDrawn = false;
        PoolVector<RasterTriangle> keptGlass;
    };
    // Where a queued picture's bands draw.
    struct Target {
        uint32_t* pixels;
        size_t stride;
        float* depth;
    };
    static Target TargetOf(Frame& frame);
    // Finish's first stage: the shades of the queued materials, and the outlines' colours.
    void FindShades(const World& world);
    // Draws the opaque triangles of the slices [from, to) of a filled frame into band b's rows;
    // `fresh` first clears the band's depth (else it holds the runs drawn before).
    void DrawOpaque(Frame& frame, const Target& target, int32_t b, bool fresh, size_t from, size_t to) const;
    // Queue's last stage for a big view: its slices built and drawn run by run.
    void BuildAndDrawInRuns(World& world, Frame& frame, size_t chunks);

    // A position of a group as one view sees it, shared by the points there: they have the same
    // automatic normal, so the same light (unless that normal is zero and each point takes its
    // polygon's).
    // 32 bytes, so a position never straddles two cache lines: the weight is not kept, as in
    // perspective it is the depth key and in a parallel view 1.
    struct SharedVertex {
        float sx, sy;   // screen position, when in front of the near plane
        float z;        // depth key, likewise
        float fog;      // share of the fog colour
        float light[3]; // when lit
        bool lit;
        bool inFront; // at or beyond the near plane
    };
    static_assert(sizeof(SharedVertex) == 32);

    // A point's brightness factor as last looked up, valid while its handle matches.
    struct Brightness {
        uint32_t handle = 0;
        double factor = 1;
    };

    // Frees the lists made for each picture, once the queued pictures are drawn.
    void GiveBackFrameLists();
    void Gather(World& world);
    void GatherInPieces(const World& world);
    // Readies the view's shared positions (their numbers, which eye-free light is stale) and
    // returns how many chunks ShareChunk places and lights them in. A view that fills nothing
    // (a wire frame) wants no light: its stale light stays stale for the next filled view.
    size_t PrepareShared(World& world, bool lightWanted);
    void ShareChunk(const World& world, const ViewTransform& view, size_t k, bool lightWanted);
    // ShareChunk for a view that wants positions alone.
    void PlaceChunk(const ViewTransform& view, size_t k);
    // A shared position as a view sees it: placed when in front of the near plane, fogged, and
    // lit (eye-free and eye-bound light together) when it has a normal.
    [[gnu::always_inline]] static inline void StoreShared(SharedVertex& v, float fog, double d, double nearD,
                                                          double x, double y, double weight,
                                                          const Normal3& normal, const Vec3& eyeFree,
                                                          const Vec3& bound);
    // A lit shared position's light, as the rasteriser reads it.
    [[gnu::always_inline]] static inline void StoreLight(SharedVertex& v, const Vec3& light);
    // ShareChunk's usual case four positions at a time, on processors with AVX2: chunk k's
    // positions from `e` while four are left. Returns where it stopped.
    uint32_t ShareQuads(const World& world, const ViewTransform& view, size_t k, uint32_t e);
    // The pictures that materials show, each looked up once a finish however many materials
    // show it (a big world has a material for every colour of every textured polygon).
    class Pictures {
    public:
        enum class Use : uint8_t { Frame = 1, Fill = 2, LightMap = 3 };
        void Clear() { slots_.fill(Entry{}); }
        // As TextureSource's look-ups; a frame of an animation (at `seconds`, seen from the view
        // direction 1 to 5, 0 for its first) goes to `frame`.
        bool Look(Use use, uint32_t handle, double seconds, PaletteImage& image, uint32_t* frame = nullptr,
                  int32_t direction = 0);

    private:
        static constexpr int kSlotBits = 6;
        struct Entry {
            uint64_t key = 0; // handle << 5 | direction << 2 | use; 0 for none
            bool found = false;
            uint32_t frame = 0;
            PaletteImage image;
        };
        std::array<Entry, size_t{1} << kSlotBits> slots_{};
    };
    // The shade of a material; an animation's frame as seen from the view direction (0 for the
    // animation's first).
    RasterShade ResolveShade(const World& world, uint32_t material, Pictures& pictures,
                             int32_t direction = 0) const;
    // The shade a triangle's key names: a material, or one view direction of an animated one.
    const RasterShade& ShadeOfKey(uint32_t key) const {
        return shades_[(key & kDirectionKey) != 0 ? directionShadeOf_[key & ~kDirectionKey] : shadeOf_[key]];
    }
    // Gives an animated material's five view directions their shades.
    void FindDirectionShades(const World& world, uint32_t material, bool known);
    // Whether a material's shade follows the clock (a 2D animation's frame).
    static bool Animated(const Material& m);
    // Whether finding a material's shade looks up pictures (a bitmap, an animation, a light map).
    static bool NeedsPictures(const Material& m);
    uint32_t InternShade(const RasterShade& shade);
    // The index of the shade `key` names (PlainKey's, or 0 for a shade not plain, then given by
    // `shade`), added when new. A plain shade added without `shade` is left unset in `shades_`
    // for FindShades to write on the threads; it is never read before.
    uint32_t InternKey(uint64_t key, const RasterShade* shade, size_t hash);
    // Room in the index for `count` shades without growing.
    void SizeShadeIndex(size_t count);
    // A plain colour's shade (no pictures) is known by its colour and blend alone: its key, 0
    // for any other shade; and the shade a key names.
    static uint64_t PlainKey(const RasterShade& shade);
    static RasterShade PlainShade(uint64_t key);
    static size_t PlainHash(uint64_t key);
    void PrepareBands(Frame& frame, int32_t height, int32_t bands) const;
    // Empties the slices' bins and the frame's counts of them.
    static void ClearBins(Frame& frame);
    // Empties a slice's bins, for a run of slices made afresh in its lists.
    static void ClearSlice(Slice& slice);
    void BuildSlice(World& world, Frame& frame, Slice& slice, size_t from, size_t to);
    // Adds a slice of the patches over the view's drawn polygons (RendererPatches.cpp).
    void QueuePatches(World& world, Frame& frame);
    inline double BrightnessOf(const World& world, const Polygon& polygon, uint32_t poolIndex);
    // Called by BrightnessOf when the entry names another point: kept out of the vertex loops.
    [[gnu::noinline]] void LookUpBrightness(const World& world, Brightness& entry, uint32_t handle);
    size_t QueuedBytes() const;
    // Fills the rows' pixels that no opaque polygon covered (depth still -FLT_MAX).
    static void DrawBackground(const Frame& frame, uint32_t* pixels, int32_t width, size_t stride,
                               const float* depth, int32_t y0, int32_t y1);

    // The drawable polygons and the materials they use, kept while the world's show version
    // and the group to render stay the same.
    ScratchVector<uint32_t> drawable_; // written on the threads before it is read
    std::vector<uint32_t> drawnGroups_;
    std::vector<uint32_t> usedMaterials_;
    std::vector<uint8_t> materialUsed_;
    uint64_t gatheredVersion_ = ~0ull;
    int32_t gatheredGroup_ = 0;
    // What a screen triangle needs of its polygon's material, found for the used materials at
    // each gathering: a material's own record is several times bigger, and every triangle of a
    // slice would read one.
    struct SurfaceOf {
        double keep; // the share of the light the surface keeps (its light diminution's rest)
        bool glass;  // blended over what lies behind
        bool hasLight;
        // An animated material's first view-direction key (below), kNone for any other.
        uint32_t directions;
        bool ownNormals; // lit at its points' own normals, never at shared positions
    };
    std::vector<SurfaceOf, HeapScratchAllocator<SurfaceOf>> surfaces_; // only the used materials' set
    std::vector<uint32_t> stack_;
    // The polygons' fronts, shared by every view and kept from frame to frame.
    PolygonFronts fronts_;
    const Vec3* front_ = nullptr;

    // A big world is gathered in pieces of its groups' runs on the threads, each piece's
    // drawable polygons and first-used materials apart, then joined in order.
    PolygonRuns gatherRuns_;
    bool runsMarked_ = false; // marked by this frame's gathering: the normals use them too
    std::vector<std::vector<uint32_t>> pieceMaterials_;
    // Each working thread's marks of the materials its piece has seen, a row per thread in one
    // block of whole pages kept with the renderer (a thread's own list of them was faulted in
    // 4 kB at a time on the first frame). A byte a material, each piece clearing its own marks
    // as it ends: a world of many materials keeps an eighth of the stamps it once held.
    PoolVector<uint8_t> seen_;
    ScratchVector<uint32_t> siftMaterial_; // written on the threads before it is read
    // Shades, found when the pictures are drawn, each once however many materials share it
    // (a textured material's colour is not drawn): a big world's triangles then read a few
    // shades that stay in the cache, not one of their own each. `shadeOf_` is the shade of each
    // material; `queuedMaterials_` lists the materials the queued pictures use.
    struct ShadeHash {
        size_t operator()(const RasterShade& s) const;
    };
    struct ShadeEqual {
        bool operator()(const RasterShade& a, const RasterShade& b) const;
    };
    // From whole pages and sized once for a finish of many new shades, not grown by doubling; a
    // big world's plain shades are written on the threads.
    ScratchVector<RasterShade> shades_;
    // Per shade, its PlainKey (0 when not plain): the index compares plain shades by it alone.
    std::vector<uint64_t> shadeKey_;
    // The shades' index: open addressing over a power-of-two table of shade numbers (kNone
    // where empty), at most half full. A node per shade, as a node-based map makes, was most of
    // the first frame's serial work in a world of many colours.
    std::vector<uint32_t, HeapScratchAllocator<uint32_t>> shadeSlots_;
    std::vector<uint32_t> shadeOf_;
    // A material without an animation keeps its shade while the world shows the same and the
    // bitmaps are unchanged (a material's number keeps its value until the world is cleared,
    // which changes what is shown): `shadesFor_` counts the changes of either, `shadeFixedFor_`
    // holds that count for each shade so kept, else 0.
    std::vector<uint64_t> shadeFixedFor_;
    // An animated material's shade, found under the count `fixedFor` (else 0) when its
    // animation showed the frame bitmap `frame`: it holds while both stay. Kept only for the
    // materials that have view-direction keys (by `directionBase_` over kAnimationDirections),
    // not a record for every material.
    struct AnimatedShade {
        uint64_t fixedFor = 0;
        uint32_t animation = 0, frame = 0;
        std::array<uint32_t, TextureSource::kAnimationDirections>
            directionFrames{}; // the frame bitmap of each view direction
    };
    // A polygon with a 2D animation shows the frame of the direction it is seen from: its
    // triangles name the shade by a key with `kDirectionKey` set, the material's first key
    // (`directionBase_`, given once and kept, so a queued triangle's key stays valid) plus the
    // direction less 1, whose shade `directionShadeOf_` holds.
    static constexpr uint32_t kDirectionKey = 0x80000000u;
    std::vector<uint32_t> directionBase_;
    bool HasDirections(uint32_t material) const {
        return material < directionBase_.size() && directionBase_[material] != kNone;
    }
    uint32_t directionKeys_ = 0;
    std::vector<uint32_t> directionShadeOf_;
    std::vector<AnimatedShade> animatedShades_;
    AnimatedShade* AnimatedShadeOf(uint32_t material);
    uint64_t shadesFor_ = 1, shadesShow_ = 0, shadesBitmaps_ = 0;
    // The colour-fill and wire-frame modes draw plain shades: a change of mode finds them again.
    bool plainShades_ = false;
    std::vector<uint32_t> outlineRgb_;          // per material, when outlines are drawn
    std::vector<uint32_t> directionOutlineRgb_; // per view-direction key, likewise
    uint32_t OutlineOfKey(uint32_t key) const {
        return (key & kDirectionKey) != 0 ? directionOutlineRgb_[key & ~kDirectionKey] : outlineRgb_[key];
    }
    // When the first view of the run of pictures being queued was queued, in seconds.
    double runStart_ = 0;
    std::vector<uint8_t> shadeWanted_;
    std::vector<uint32_t> queuedMaterials_;
    // The drawable list whose materials are in `queuedMaterials_` already.
    bool materialsQueued_ = false;
    uint64_t materialsGathered_ = 0;
    int32_t materialsGroup_ = 0;
    int32_t listsQueued_ = 0; // drawable lists queued since the last finish
    // Views that draw the same list frame after frame keep `queuedMaterials_` from one finish to
    // the next: while every kept shade stays valid (`keptFor_` is still `shadesFor_`), a finish
    // finds again only the shades that are not kept (`unkeptQueued_`: animated materials, and
    // those of a world closed since), not every material's.
    bool listKept_ = false;
    uint64_t keptFor_ = 0;
    std::vector<uint32_t> unkeptQueued_;
    // Per queued material, what the threads found of its plain shade: kept, the entry's still,
    // or new (its key in `plainKeys_`); else it is found on this thread.
    enum ShadeFound : uint8_t { kFindHere, kKept, kSame, kNewPlain };
    std::vector<ShadeFound, HeapScratchAllocator<ShadeFound>> shadeSame_;
    std::vector<uint64_t, HeapScratchAllocator<uint64_t>> plainKeys_;
    static constexpr size_t kShadesOnThreads = 2048;
    Pictures pictures_;
    std::vector<std::unique_ptr<Frame>> frames_;
    // Finish's bands, dearest first, and their estimated costs: a triangle binned to a band
    // counts as this many pixels.
    static constexpr uint64_t kTriangleCost = 64;
    std::vector<int32_t> bandOrder_;
    std::vector<uint64_t> bandCost_;
    size_t queued_ = 0;
    Lighting lighting_;
    AutoNormals autoNormals_;
    bool sharing_ = false; // this view's points are lit by shared position (automatic normals)
    // The positions of the drawn groups, numbered group after group: the first number of each
    // group, and runs of numbers for the threads; found again after an edit.
    struct IdChunk {
        uint32_t group, begin, end;
    };
    std::vector<uint32_t> idBase_;
    std::vector<IdChunk> idChunks_;
    // What ShareChunk reads and writes for chunk k: its group's positions, their place in the
    // view's shared vertices, their eye-free light and glints, and whether those are stale.
    struct ChunkData {
        const IdChunk& chunk;
        const ScratchVector<Vec3>& positions;
        const ScratchVector<Normal3>& normals;
        SharedVertex* out;
        Vec3f* eyeFree;
        Lighting::Glint* glints;
        bool stale;
    };
    ChunkData ChunkOf(size_t k) {
        const IdChunk& chunk = idChunks_[k];
        return {chunk,
                autoNormals_.Positions(chunk.group),
                autoNormals_.Normals(chunk.group),
                shared_.data() + idBase_[chunk.group],
                eyeFree_[chunk.group].data(),
                glints_[chunk.group].data(),
                eyeFreeStale_[chunk.group] != 0};
    }
    std::vector<size_t> sliceFrom_; // where each slice of the view being queued begins, and the end
    size_t idCount_ = 0;
    uint64_t idsNormals_ = ~0ull, idsGathered_ = ~0ull;
    int32_t idsGroup_ = 0, idsThreads_ = 0;
    ScratchVector<SharedVertex> shared_; // the view being queued, by position number
    // The light of each position that no eye changes, per group, kept from view to view and
    // frame to frame while the group's positions and the lights stay as they were. In floats,
    // as the screen triangles take it: a fresh frame reads it back as a kept one does.
    std::vector<ScratchVector<Vec3f>> eyeFree_;
    std::vector<uint64_t> eyeFreeFor_; // per group: the positions' version it was found for
    std::vector<uint8_t> eyeFreeStale_;
    // Per group, the glints of each position (`Lighting::Glints` a position) kept with the
    // eye-free light, when the shining lights are at most `kKeptGlints`.
    static constexpr size_t kKeptGlints = 2;
    std::vector<ScratchVector<Lighting::Glint>> glints_;
    size_t keptGlints_ = 0; // glints kept a position this frame
    uint64_t lightsKey_ = 0;
    PoolVector<Brightness> brightness_;
    uint64_t brightnessVersion_ = 0;
    double seconds_ = 0;
};

} // namespace kestrom
