#include "render/Renderer.h"

#include "base/ThreadSlots.h"
#include "picking/ViewTransform.h"
#include "render/Effects.h"
#include "render/FogShare.h"
#include "render/GlassCodes.h"
#include "render/PictureEffects.h"
#include "render/Surface.h"
#include "render/SurfaceRegistry.h"
#include "world/EngineSettings.h"
#include "world/PatchStore.h"
#include "world/World.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>

namespace kestrom {

namespace {

// A world of at least this many polygons is gathered on the threads.
constexpr size_t kGatherPieces = 65536;
// Marks of the materials seen by the gathering threads, from this many bytes on, take whole pages.
constexpr size_t kWholeSeen = size_t{256} << 10;

// A camera-space point in front of the near plane as the rasteriser takes it: screen position,
// depth key (larger is nearer) and the weight of perspective-correct interpolation.
void ToRaster(const ViewTransform& view, const Vec3& c, float& sx, float& sy, float& z, float& w) {
    double x, y;
    view.ToScreen(c, x, y);
    sx = static_cast<float>(x);
    sy = static_cast<float>(y);
    const double weight = view.Perspective() ? 1.0 / c.x : 1.0;
    w = static_cast<float>(weight);
    z = view.Perspective() ? w : static_cast<float>(-c.x);
}

// The arc tangent of t to within 1e-9 (the sky only needs to know which texel a direction falls
// in, and looks again with std::atan2 where that is in doubt): the argument is brought into
// [-tan(pi/8), tan(pi/8)] and the Taylor series summed to the 19th power; the first term left
// out, 0.4143^21 / 21, is below 5e-10.
inline double RoughAtan(double t) {
    double a = std::fabs(t);
    const bool inverted = a > 1;
    if (inverted)
        a = 1 / a;
    const bool shifted = a > 0.41421356237309503; // tan(pi / 8)
    const double r = shifted ? (a - 1) / (a + 1) : a, s = r * r;
    double p = 1.0 / 19;
    for (const double c : {1.0 / 17, 1.0 / 15, 1.0 / 13, 1.0 / 11, 1.0 / 9, 1.0 / 7, 1.0 / 5, 1.0 / 3, 1.0})
        p = c - s * p;
    double angle = r * p + (shifted ? kPi / 4 : 0.0);
    if (inverted)
        angle = kPi / 2 - angle;
    return t < 0 ? -angle : angle;
}

// The texel of an axis of `size` texels at a share `at` found to within 1e-9 / pi of the exact
// one: -1 when a texel edge or an end lies so close that the exact share must decide.
inline int32_t ClearTexel(double at, int32_t size) {
    constexpr double kDoubt = 1e-8;
    if (!(at > kDoubt && at < 0.999999 - kDoubt))
        return -1;
    const double t = at * size;
    const auto texel = static_cast<int32_t>(t);
    const double inside = t - texel;
    return inside >= kDoubt * size && inside <= 1 - kDoubt * size ? texel : -1;
}

// The size of the next piece of a run's work when `left` remains: a full piece while there is
// plenty, then a thread's share of what is left, down to a quarter piece, so that the last piece
// to end ends soon after the others.
size_t NextPiece(size_t left, size_t full, int32_t threads) {
    return std::clamp(left / static_cast<size_t>(threads), std::max<size_t>(1, full / 4), full);
}

// How many triangles ahead of the one being drawn a band asks for.
constexpr size_t kDrawAhead = 4;
// How many of a band's triangles in a row share a reach: few enough that a run behind a nearer
// surface is often wholly behind it, many enough that its test costs little a triangle.
constexpr size_t kReachRun = 32;
// How many screen triangles ahead a slice asks for the lines it is about to write.
constexpr size_t kWriteAhead = 8;
// A big view's slices (polygons each) and how many a thread a run of them has: three runs' screen
// triangles are kept at a time, some 48 MB on 8 threads. A slice's list just fills one huge page
// (16,000 triangles of 128 bytes): a first frame faults it in at once, where small pages cost a
// fault every 4 KB.
constexpr size_t kRunSlice = 16000;
constexpr size_t kRunSlicesAThread = 1;
// Whether the processor (and the system) has AVX2's four lanes of doubles. Asked of the
// processor once the library is loaded, before any other static constructor may have asked.
const bool kWideLanes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// Room for more screen triangles, kept out of the loops that write them.
[[gnu::noinline]] void Grow(PoolVector<RasterTriangle>& list) {
    list.resize(std::max<size_t>(1024, list.size() * 2));
}

// The fog intensity the pictures show: none while the fog is hidden.
double ShownFog(const World& world) {
    return settings().render.fogShown && world.fogIntensity > 0 ? world.fogIntensity : 0;
}

// Whether some light may shine on the next frame (Lighting::Prepare takes it): a light that only
// seems to, its target group gone, costs the sums made ahead for nothing.
bool MayLight(const World& world) {
    return std::any_of(world.lights.begin(), world.lights.end(),
                       [](const Light& l) { return l.alive && !l.disabled && !l.removed; });
}

double Now() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

Renderer& Renderer::Get() {
    static Renderer r;
    return r;
}

Renderer::Renderer() = default;

void Renderer::SetThreads(int32_t threads) {
    SetEngineThreads(threads);
}

int32_t Renderer::Threads() const {
    return EnginePool().Size();
}

bool Renderer::Pictures::Look(Use use, uint32_t handle, double seconds, PaletteImage& image, uint32_t* frame,
                              int32_t direction) {
    const uint64_t key =
        uint64_t{handle} << 5 | static_cast<uint64_t>(direction) << 2 | static_cast<uint64_t>(use);
    Entry& e = slots_[static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
    if (e.key != key) {
        e.key = key;
        e.image = PaletteImage{};
        switch (use) {
        case Use::Frame:
            e.frame = direction == 0 ? TextureSource::AnimationFrame(handle, seconds)
                                     : TextureSource::AnimationFrame(handle, direction, seconds);
            e.found = true;
            break;
        case Use::Fill:
            e.found = TextureSource::Bitmap(handle, e.image);
            break;
        case Use::LightMap:
            e.found = TextureSource::LightMap(handle, e.image);
            break;
        }
    }
    if (frame)
        *frame = e.frame;
    if (e.found)
        image = e.image;
    return e.found;
}

bool Renderer::Animated(const Material& m) {
    return m.fillType == 0 && m.fill != 0; // as ResolveShade reads it
}

bool Renderer::NeedsPictures(const Material& m) {
    return (m.fillType <= 1 && m.fill != 0) || m.secondBitmap != 0; // as ResolveShade reads it
}

RasterShade Renderer::ResolveShade(const World& world, uint32_t material, Pictures& pictures,
                                   int32_t direction) const {
    const Material& m = world.MaterialOf(material);
    RasterShade s;
    s.rgb = (uint32_t{m.rgb[0]} << 16) | (uint32_t{m.rgb[1]} << 8) | m.rgb[2];
    if (plainShades_) {
        s.blend = KnownGlass(m.translucent) ? m.translucent : 0;
        s.Lay();
        return s;
    }
    uint32_t bitmap = m.fillType == 1 ? m.fill : 0;
    if (m.fillType == 0 && m.fill != 0) {
        PaletteImage unused;
        pictures.Look(Pictures::Use::Frame, m.fill, seconds_, unused, &bitmap, direction);
    }
    // The transparent index belongs to the bitmap (one bitmap per file and index), so a frame of
    // an animation keeps its own.
    if (bitmap != 0 && pictures.Look(Pictures::Use::Fill, bitmap, seconds_, s.texture))
        s.transparentIndex = s.texture.transparentIndex;
    else
        s.texture = PaletteImage{};
    if (m.secondBitmap == 0 || !pictures.Look(Pictures::Use::LightMap, m.secondBitmap, seconds_, s.lightMap))
        s.lightMap = PaletteImage{};
    s.blend = KnownGlass(m.translucent) ? m.translucent : 0;
    s.bilinear = m.bilinear != 0 && s.texture.indices != nullptr;
    if (s.texture.indices)
        s.rgb = 0; // the texels give the colour
    s.Lay();
    return s;
}

void Renderer::FindDirectionShades(const World& world, uint32_t material, bool known) {
    if (!HasDirections(material))
        return;
    if (directionShadeOf_.size() < directionKeys_)
        directionShadeOf_.resize(directionKeys_, ~0u);
    for (int32_t d = 1; d <= TextureSource::kAnimationDirections; ++d) {
        // A world closed since the queueing has lost its materials: white then.
        const RasterShade shade = known ? ResolveShade(world, material, pictures_, d) : RasterShade{};
        uint32_t& entry = directionShadeOf_[directionBase_[material] + static_cast<uint32_t>(d - 1)];
        if (entry >= shades_.size() || !ShadeEqual{}(shades_[entry], shade))
            entry = InternShade(shade);
    }
}

namespace {

bool SameImage(const PaletteImage& a, const PaletteImage& b) {
    return a.width == b.width && a.height == b.height && a.stride == b.stride && a.indices == b.indices &&
           a.palette == b.palette && a.transparentIndex == b.transparentIndex;
}

} // namespace

size_t Renderer::ShadeHash::operator()(const RasterShade& s) const {
    uint64_t h = reinterpret_cast<uintptr_t>(s.texture.indices) ^
                 (reinterpret_cast<uintptr_t>(s.lightMap.indices) * 0x9E3779B97F4A7C15ull);
    h ^= (uint64_t{s.rgb} << 8 | s.blend) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(h ^ (h >> 29));
}

bool Renderer::ShadeEqual::operator()(const RasterShade& a, const RasterShade& b) const {
    return a.rgb == b.rgb && a.transparentIndex == b.transparentIndex && a.blend == b.blend &&
           a.bilinear == b.bilinear && SameImage(a.texture, b.texture) && SameImage(a.lightMap, b.lightMap);
}

uint64_t Renderer::PlainKey(const RasterShade& shade) {
    const RasterShade plain;
    if (!SameImage(shade.texture, plain.texture) || !SameImage(shade.lightMap, plain.lightMap) ||
        shade.transparentIndex != plain.transparentIndex || shade.bilinear != plain.bilinear)
        return 0;
    return uint64_t{1} << 40 | uint64_t{shade.rgb} << 8 | shade.blend;
}

RasterShade Renderer::PlainShade(uint64_t key) {
    RasterShade s;
    s.rgb = static_cast<uint32_t>(key >> 8);
    s.blend = static_cast<uint8_t>(key);
    s.Lay();
    return s;
}

size_t Renderer::PlainHash(uint64_t key) {
    RasterShade s; // what the hash reads of PlainShade(key)
    s.rgb = static_cast<uint32_t>(key >> 8);
    s.blend = static_cast<uint8_t>(key);
    return ShadeHash{}(s);
}

void Renderer::SizeShadeIndex(size_t count) {
    if (2 * count <= shadeSlots_.size())
        return;
    size_t size = std::max<size_t>(1024, shadeSlots_.size());
    while (size < 2 * count)
        size *= 2;
    // A big table is cleared on the threads: fresh memory, faulted in there.
    shadeSlots_.clear();
    shadeSlots_.resize(size);
    constexpr size_t kPiece = 16384;
    EnginePool().ParallelFor(static_cast<int32_t>((size + kPiece - 1) / kPiece), [&](int32_t k) {
        const size_t begin = static_cast<size_t>(k) * kPiece;
        std::fill(shadeSlots_.begin() + static_cast<std::ptrdiff_t>(begin),
                  shadeSlots_.begin() + static_cast<std::ptrdiff_t>(std::min(size, begin + kPiece)), kNone);
    });
    const size_t mask = size - 1;
    // Placed again from the shades' keys, or for those not plain from the shades themselves
    // (a plain one may not be written yet).
    for (uint32_t e = 0; e < shades_.size(); ++e) {
        const uint64_t key = shadeKey_[e];
        size_t i = (key != 0 ? PlainHash(key) : ShadeHash{}(shades_[e])) & mask;
        while (shadeSlots_[i] != kNone)
            i = (i + 1) & mask;
        shadeSlots_[i] = e;
    }
}

uint32_t Renderer::InternKey(uint64_t key, const RasterShade* shade, size_t hash) {
    SizeShadeIndex(shades_.size() + 1);
    const size_t mask = shadeSlots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint32_t e = shadeSlots_[i];
        if (e == kNone) {
            const auto added = static_cast<uint32_t>(shades_.size());
            shadeSlots_[i] = added;
            shadeKey_.push_back(key);
            if (shade != nullptr)
                shades_.push_back(*shade);
            else
                shades_.resize(shades_.size() + 1); // unset: written on the threads
            return added;
        }
        // A plain shade and one that is not are never equal: only two shades not plain are
        // compared whole (and those are always written).
        if (shadeKey_[e] == key && (key != 0 || ShadeEqual{}(shades_[e], *shade)))
            return e;
    }
}

uint32_t Renderer::InternShade(const RasterShade& shade) {
    return InternKey(PlainKey(shade), &shade, ShadeHash{}(shade));
}

Renderer::AnimatedShade* Renderer::AnimatedShadeOf(uint32_t material) {
    if (!HasDirections(material))
        return nullptr;
    const size_t at = directionBase_[material] / TextureSource::kAnimationDirections;
    if (animatedShades_.size() <= at)
        animatedShades_.resize(at + 1);
    return &animatedShades_[at];
}

void Renderer::Gather(World& world) {
    runsMarked_ = false;
    // What is drawn changes only with membership, fathers, enabled flags and materials.
    if (gatheredVersion_ == world.ShowVersion() && gatheredGroup_ == groupToRender)
        return;
    gatheredVersion_ = world.ShowVersion();
    gatheredGroup_ = groupToRender;
    // A big world's list keeps its length for the pieces to write into (see GatherInPieces).
    const bool inPieces = world.polygons.size() >= kGatherPieces;
    if (!inPieces)
        drawable_.clear();
    drawnGroups_.clear();
    usedMaterials_.clear();
    // Room for every material at once: a world of many colours uses them all, and growing the
    // list by doubling copied it again and again.
    usedMaterials_.reserve(world.MaterialCount());
    materialUsed_.assign(world.MaterialCount(), 0);
    uint32_t start = 0;
    if (groupToRender != 0) {
        start = world.GroupIndex(groupToRender);
        bool shown = start != kNone; // else the group is gone: nothing to draw
        for (uint32_t g = start; shown && g != 0 && g != kNone; g = world.groups[g].father)
            shown = !world.groups[g].disabled;
        if (!shown) {
            drawable_.clear();
            return;
        }
    }
    // The groups in the order they are drawn; a big world's polygons are then sifted on the
    // threads (below), a small one's on the way.
    stack_.assign(1, start);
    while (!stack_.empty()) {
        const uint32_t g = stack_.back();
        stack_.pop_back();
        const Group& gr = world.groups[g];
        if (gr.disabled)
            continue; // and so are its sub-groups
        if (gr.firstPoly != kNone)
            drawnGroups_.push_back(g);
        for (uint32_t p = gr.firstPoly; p != kNone && !inPieces; p = world.polygons[p].next) {
            const Polygon& pol = world.polygons[p];
            if ((pol.flags & Polygon::kDisabled) || pol.count < 3)
                continue;
            if (!materialUsed_[pol.material]) {
                materialUsed_[pol.material] = 1;
                usedMaterials_.push_back(pol.material);
            }
            drawable_.push_back(p);
        }
        for (uint32_t c = gr.firstChild; c != kNone; c = world.groups[c].nextSibling)
            stack_.push_back(c);
    }
    if (inPieces)
        GatherInPieces(world);
    // Only the used materials' entries are read (by their polygons), so the table is sized
    // without clearing; a world of many materials writes them on the threads. An animated
    // material's keys are given here, in the list's order, so they do not depend on the threads.
    surfaces_.resize(world.MaterialCount());
    auto surface = [&](uint32_t m) {
        const Material& material = world.MaterialOf(m);
        surfaces_[m] = {1.0 - std::clamp(material.lightDiminution, 0.0, 100.0) / 100.0,
                        KnownGlass(material.translucent), material.hasLight != 0, kNone,
                        material.ownNormals != 0};
        return Animated(material);
    };
    auto giveDirections = [&](uint32_t m) {
        if (directionBase_.size() <= m)
            directionBase_.resize(m + 1, kNone);
        if (directionBase_[m] == kNone) {
            directionBase_[m] = directionKeys_;
            directionKeys_ += TextureSource::kAnimationDirections;
        }
        surfaces_[m].directions = directionBase_[m];
    };
    const size_t used = usedMaterials_.size();
    if (used < kShadesOnThreads) {
        for (const uint32_t m : usedMaterials_)
            if (surface(m))
                giveDirections(m);
        return;
    }
    const size_t pieces = (used + kShadesOnThreads - 1) / kShadesOnThreads;
    std::vector<uint8_t> animatedIn(pieces, 0);
    EnginePool().ParallelFor(static_cast<int32_t>(pieces), [&](int32_t k) {
        const size_t begin = static_cast<size_t>(k) * kShadesOnThreads;
        bool any = false;
        for (size_t i = begin; i < std::min(used, begin + kShadesOnThreads); ++i)
            any = surface(usedMaterials_[i]) || any;
        animatedIn[static_cast<size_t>(k)] = any ? 1 : 0;
    });
    for (size_t k = 0; k < pieces; ++k)
        for (size_t i = k * kShadesOnThreads;
             animatedIn[k] != 0 && i < std::min(used, (k + 1) * kShadesOnThreads); ++i)
            if (Animated(world.MaterialOf(usedMaterials_[i])))
                giveDirections(usedMaterials_[i]);
}

void Renderer::GatherInPieces(const World& world) {
    // The drawn groups' runs, cut into pieces of about kGatherPieces / 4 polygons.
    // Marking the runs reads every polygon: what the sifting needs of each (its material, or
    // none when it is not drawn) is kept on the way, so the polygons are read once.
    siftMaterial_.resize(world.polygons.size());
    gatherRuns_.Build(world, [&](uint32_t p, const Polygon& pol) {
        siftMaterial_[p] = (pol.flags & Polygon::kDisabled) || pol.count < 3 ? kNone : pol.material;
    });
    runsMarked_ = true;
    struct Run {
        uint32_t first, last;
    };
    std::vector<Run> runs;
    std::vector<size_t> pieceStart(1, 0);
    size_t inPiece = 0;
    for (const uint32_t g : drawnGroups_)
        gatherRuns_.ForEach(world, world.groups[g].firstPoly, [&](uint32_t first, uint32_t last, uint32_t) {
            runs.push_back({first, last});
            inPiece += last - first + 1;
            if (inPiece >= kGatherPieces / 4) {
                pieceStart.push_back(runs.size());
                inPiece = 0;
            }
        });
    if (pieceStart.back() != runs.size())
        pieceStart.push_back(runs.size());
    const size_t pieces = pieceStart.size() - 1;
    // Each piece writes its drawable polygons straight into the list, from where it would start
    // if every polygon before it were drawn; the list is closed up after, when some were not. Its
    // length is kept from the last gathering, so a world of the same size fills no memory here.
    std::vector<size_t> at(pieces + 1, 0), written(pieces, 0);
    for (size_t k = 0; k < pieces; ++k) {
        at[k + 1] = at[k];
        for (size_t r = pieceStart[k]; r < pieceStart[k + 1]; ++r)
            at[k + 1] += runs[r].last - runs[r].first + 1;
    }
    drawable_.resize(at[pieces]);
    pieceMaterials_.resize(std::max(pieceMaterials_.size(), pieces));
    // A piece marks the materials it has seen and clears its marks again when it ends, so a
    // thread's row is all clear between pieces.
    const size_t materials = world.MaterialCount();
    ThreadSlots shares(static_cast<size_t>(EnginePool().Size()));
    if (seen_.size() < shares.Size() * materials) {
        if (seen_.capacity() < shares.Size() * materials) {
            PoolVector<uint8_t> grown;
            // Rows of many materials take a whole huge page at once, below the size from which
            // blocks are mapped too: cleared here, page by page, they cost more than the pass.
            const size_t n = shares.Size() * materials;
            grown.reserve(n >= kWholeSeen ? HugePagesFor<uint8_t>(std::max(n, kHugePage)) : n);
            seen_.swap(grown);
        }
        seen_.resize(shares.Size() * materials, 0);
    }
    EnginePool().ParallelFor(static_cast<int32_t>(pieces), [&](int32_t k) {
        const ThreadSlots::Held held(shares);
        uint8_t* const seen = seen_.data() + held.Slot() * materials;
        constexpr uint8_t mine = 1;
        // Written through a local end: the pieces' vectors lie side by side, and pushing onto
        // them from every thread would share their cache lines.
        const size_t r0 = pieceStart[static_cast<size_t>(k)], r1 = pieceStart[static_cast<size_t>(k) + 1];
        std::vector<uint32_t> used = std::move(pieceMaterials_[static_cast<size_t>(k)]);
        used.clear();
        uint32_t* const begin = drawable_.data() + at[static_cast<size_t>(k)];
        uint32_t* end = begin;
        for (size_t r = r0; r < r1; ++r)
            for (uint32_t p = runs[r].first; p <= runs[r].last; ++p) {
                const uint32_t m = siftMaterial_[p];
                if (m == kNone)
                    continue;
                if (seen[m] != mine) {
                    seen[m] = mine;
                    used.push_back(m);
                }
                *end++ = p;
            }
        written[static_cast<size_t>(k)] = static_cast<size_t>(end - begin);
        for (const uint32_t m : used)
            seen[m] = 0;
        pieceMaterials_[static_cast<size_t>(k)] = std::move(used);
    });
    // Read only by this sifting: given back at once, so the frame's own lists can take its pages.
    GiveBackMapped(siftMaterial_);
    // Pieces with polygons not drawn left gaps: each later piece moves down (to where it ends
    // above the one before it, so what it moves is never overwritten first).
    size_t drawn = 0;
    for (size_t k = 0; k < pieces; ++k) {
        if (drawn != at[k])
            std::memmove(drawable_.data() + drawn, drawable_.data() + at[k], written[k] * sizeof(uint32_t));
        drawn += written[k];
        for (const uint32_t m : pieceMaterials_[k])
            if (!materialUsed_[m]) {
                materialUsed_[m] = 1;
                usedMaterials_.push_back(m);
            }
    }
    drawable_.resize(drawn);
}

double Renderer::BrightnessOf(const World& world, const Polygon& polygon, uint32_t poolIndex) {
    // The sparse map is a hash look-up per vertex; the factor is kept by pool index and trusted
    // while the entry names the same point (points move in the pool and bring new handles).
    Brightness& entry = brightness_[poolIndex];
    const uint32_t handle = world.PointHandleAt(polygon, poolIndex);
    if (entry.handle != handle) [[unlikely]]
        LookUpBrightness(world, entry, handle);
    return entry.factor;
}

void Renderer::LookUpBrightness(const World& world, Brightness& entry, uint32_t handle) {
    const double* b = world.pointBrightness.Find(handle);
    entry.handle = handle;
    entry.factor = b ? PointBrightness::Factor(*b) : 1.0;
}

void Renderer::PrepareBands(Frame& frame, int32_t height, int32_t bands) const {
    frame.bands = bands;
    frame.tiles.resize(static_cast<size_t>(bands));
    frame.bandOfRow.resize(static_cast<size_t>(height));
    for (int32_t b = 0; b < bands; ++b)
        for (int32_t y = height * b / bands, e = height * (b + 1) / bands; y < e; ++y)
            frame.bandOfRow[static_cast<size_t>(y)] = b;
    if (frame.binnedRoom < bands) {
        frame.binned = std::make_unique<std::atomic<uint32_t>[]>(static_cast<size_t>(bands));
        frame.binnedRoom = bands;
    }
    ClearBins(frame);
}

void Renderer::ClearBins(Frame& frame) {
    const auto bands = static_cast<size_t>(frame.bands);
    for (size_t b = 0; b < bands; ++b)
        frame.binned[b].store(0, std::memory_order_relaxed);
    for (Slice& s : frame.slices) {
        s.bins.resize(bands);
        s.reach.resize(bands);
        ClearSlice(s);
    }
}

void Renderer::ClearSlice(Slice& slice) {
    for (std::vector<uint32_t>& bin : slice.bins)
        bin.clear();
    for (std::vector<RasterReach>& reach : slice.reach)
        reach.clear();
}

size_t Renderer::PrepareShared(World& world, bool lightWanted) {
    const int32_t threads = EnginePool().Size();
    if (idsNormals_ != autoNormals_.Version() || idsGathered_ != gatheredVersion_ ||
        idsGroup_ != gatheredGroup_ || idsThreads_ != threads) {
        idsNormals_ = autoNormals_.Version();
        idsGathered_ = gatheredVersion_;
        idsGroup_ = gatheredGroup_;
        idsThreads_ = threads;
        idBase_.resize(world.groups.size());
        idChunks_.clear();
        uint32_t total = 0;
        for (const uint32_t g : drawnGroups_) {
            idBase_[g] = total;
            total += static_cast<uint32_t>(autoNormals_.Positions(g).size());
        }
        idCount_ = total;
        // Some 16 chunks a thread, so the threads finish a view's positions close together
        // (the view's triangles wait for the last of them), but not so small that handing them
        // out costs more than it evens out.
        const uint32_t chunk = std::clamp<uint32_t>(total / (16 * static_cast<uint32_t>(threads)), 512, 2048);
        // The last chunks get smaller (NextPiece). Even sizes keep the positions in pairs.
        uint32_t left = total;
        for (const uint32_t g : drawnGroups_) {
            const auto size = static_cast<uint32_t>(autoNormals_.Positions(g).size());
            for (uint32_t b = 0; b < size;) {
                const uint32_t take =
                    std::min(size - b, static_cast<uint32_t>(NextPiece(left, chunk, threads)) & ~1u);
                idChunks_.push_back({g, b, b + take});
                b += take;
                left -= take;
            }
        }
    }
    shared_.resize(idCount_);
    // The eye-free light stays while the lights (and, for lights aimed at a group, the groups'
    // hierarchy) and the group's positions stay.
    uint64_t key = lighting_.Fingerprint();
    if (lighting_.Targeted())
        key ^= world.ShowVersion() * 0x9E3779B97F4A7C15ull + 1;
    if (key != lightsKey_) {
        lightsKey_ = key;
        eyeFreeFor_.assign(eyeFreeFor_.size(), 0);
    }
    eyeFree_.resize(world.groups.size());
    eyeFreeFor_.resize(world.groups.size(), 0);
    eyeFreeStale_.assign(world.groups.size(), 0);
    if (!lightWanted)
        return idChunks_.size();
    for (const uint32_t g : drawnGroups_)
        if (eyeFreeFor_[g] != autoNormals_.GroupVersion(g)) {
            eyeFreeFor_[g] = autoNormals_.GroupVersion(g);
            eyeFree_[g].resize(autoNormals_.Positions(g).size());
            eyeFreeStale_[g] = 1;
        }
    // A few shining lights: their eye-free part of each highlight is kept with the eye-free
    // light, so each view only aims them at its eye.
    keptGlints_ = lighting_.Glints() <= kKeptGlints ? lighting_.Glints() : 0;
    glints_.resize(world.groups.size());
    for (const uint32_t g : drawnGroups_)
        if (eyeFreeStale_[g])
            glints_[g].resize(keptGlints_ * autoNormals_.Positions(g).size());
    return idChunks_.size();
}

void Renderer::StoreLight(SharedVertex& v, const Vec3& light) {
    v.light[0] = static_cast<float>(light.x);
    v.light[1] = static_cast<float>(light.y);
    v.light[2] = static_cast<float>(light.z);
}

void Renderer::StoreShared(SharedVertex& v, float fog, double d, double nearD, double x, double y,
                           double weight, const Normal3& normal, const Vec3& eyeFree, const Vec3& bound) {
    v.fog = fog;
    v.inFront = d >= nearD;
    if (v.inFront) {
        v.sx = static_cast<float>(x);
        v.sy = static_cast<float>(y);
        v.z = static_cast<float>(weight);
    }
    v.lit = normal[0] != 0 || normal[1] != 0 || normal[2] != 0;
    if (v.lit)
        StoreLight(v, eyeFree + bound);
}

void Renderer::PlaceChunk(const ViewTransform& view, size_t k) {
    const double nearD = view.Near();
    const ChunkData data = ChunkOf(k);
    for (uint32_t e = data.chunk.begin; e < data.chunk.end; ++e) {
        SharedVertex& v = data.out[e];
        const Vec3 c = view.ToCamera(data.positions[e]);
        v.inFront = c.x >= nearD;
        v.lit = false;
        v.fog = 0;
        if (v.inFront) {
            float w;
            ToRaster(view, c, v.sx, v.sy, v.z, w);
        }
    }
}

void Renderer::ShareChunk(const World& world, const ViewTransform& view, size_t k, bool lightWanted) {
    if (!lightWanted) {
        PlaceChunk(view, k);
        return;
    }
    const bool seesEye = lighting_.SeesEye();
    const size_t glints = keptGlints_;
    const double fogDensity = ShownFog(world);
    const double nearD = view.Near();
    const auto [chunk, positions, normals, out, eyeFree, glintsOf, stale] = ChunkOf(k);
    uint32_t e = chunk.begin;
    // The usual case, four or two positions at a time: each lane makes the same sums in the same
    // order as the loop below, so every value is the same to the last bit. A stale eye-free light
    // is found for both positions of a pair, lit or not (an unlit one's is never read).
    if (glints != 0 && seesEye && view.Perspective() && lighting_.WholePowers()) {
        if (kWideLanes)
            e = ShareQuads(world, view, k, e);
        const ViewTransform::PairPlacer place(view);
        const Lighting::EyeBoundPairs eyeBound(lighting_);
        for (; e + 1 < chunk.end; e += 2) {
            const Vec3* p[2] = {&positions[e], &positions[e + 1]};
            const Normal3* n[2] = {&normals[e], &normals[e + 1]};
            if (stale) {
                Vec3 found[2];
                lighting_.EyeFreePair(world, chunk.group, *p[0], *p[1], {(*n[0])[0], (*n[0])[1], (*n[0])[2]},
                                      {(*n[1])[0], (*n[1])[1], (*n[1])[2]}, glintsOf + glints * e,
                                      glintsOf + glints * (e + 1), found[0], found[1]);
                eyeFree[e] = Vec3f(found[0]);
                eyeFree[e + 1] = Vec3f(found[1]);
            }
            double d[2], x[2], y[2], weight[2];
            place.Place(*p[0], *p[1], d, x, y, weight);
            Vec3 bound[2];
            eyeBound(*p[0], *p[1], glintsOf + glints * e, glintsOf + glints * (e + 1), bound[0], bound[1]);
            float fog[2];
            FogSharePair(fogDensity, d, fog);
            for (uint32_t l = 0; l < 2; ++l)
                StoreShared(out[e + l], fog[l], d[l], nearD, x[l], y[l], weight[l], *n[l],
                            eyeFree[e + l].ToVec3(), bound[l]);
        }
    }
    for (; e < chunk.end; ++e) {
        const Vec3& pos = positions[e];
        const Normal3& normal = normals[e];
        SharedVertex& v = out[e];
        const Vec3 c = view.ToCamera(pos);
        v.fog = FogShare(fogDensity, c.x);
        v.inFront = c.x >= nearD;
        if (v.inFront) {
            float w;
            ToRaster(view, c, v.sx, v.sy, v.z, w);
        }
        v.lit = normal[0] != 0 || normal[1] != 0 || normal[2] != 0;
        if (!v.lit)
            continue;
        const Vec3 n{normal[0], normal[1], normal[2]};
        Lighting::Glint* glint = glints ? glintsOf + glints * e : nullptr;
        if (stale)
            eyeFree[e] = Vec3f(glint ? lighting_.EyeFree(world, chunk.group, pos, n, glint)
                                     : lighting_.EyeFree(world, chunk.group, pos, n));
        Vec3 light = eyeFree[e].ToVec3();
        if (seesEye)
            light = light +
                    (glint ? lighting_.EyeBound(pos, glint) : lighting_.EyeBound(world, chunk.group, pos, n));
        StoreLight(v, light);
    }
}

__attribute__((target("avx2"))) uint32_t Renderer::ShareQuads(const World& world, const ViewTransform& view,
                                                              size_t k, uint32_t e) {
    const double fogDensity = ShownFog(world);
    const double nearD = view.Near();
    const size_t glints = keptGlints_;
    const auto [chunk, positions, normals, out, eyeFree, glintsOf, stale] = ChunkOf(k);
    const ViewTransform::QuadPlacer place(view);
    const Lighting::EyeBoundQuads eyeBound(lighting_);
    for (; e + 3 < chunk.end; e += 4) {
        const Vec3* at[4] = {&positions[e], &positions[e + 1], &positions[e + 2], &positions[e + 3]};
        const Normal3* n[4] = {&normals[e], &normals[e + 1], &normals[e + 2], &normals[e + 3]};
        Lighting::Glint* const g[4] = {glintsOf + glints * e, glintsOf + glints * (e + 1),
                                       glintsOf + glints * (e + 2), glintsOf + glints * (e + 3)};
        // A stale eye-free light is found for all four, lit or not, as ShareChunk finds it.
        if (stale) {
            const Vec3 wide[4] = {{(*n[0])[0], (*n[0])[1], (*n[0])[2]},
                                  {(*n[1])[0], (*n[1])[1], (*n[1])[2]},
                                  {(*n[2])[0], (*n[2])[1], (*n[2])[2]},
                                  {(*n[3])[0], (*n[3])[1], (*n[3])[2]}};
            Vec3 found[4];
            lighting_.EyeFreeQuad(world, chunk.group, at, wide, g, found);
            for (uint32_t l = 0; l < 4; ++l)
                eyeFree[e + l] = Vec3f(found[l]);
        }
        double d[4], x[4], y[4], weight[4];
        place.Place(at, d, x, y, weight);
        Vec3 bound[4];
        eyeBound(at, g, bound);
        float fog[4];
        FogShareQuad(fogDensity, d, fog);
        for (uint32_t l = 0; l < 4; ++l)
            StoreShared(out[e + l], fog[l], d[l], nearD, x[l], y[l], weight[l], *n[l],
                        eyeFree[e + l].ToVec3(), bound[l]);
    }
    return e;
}

void Renderer::BuildSlice(World& world, Frame& frame, Slice& slice, size_t from, size_t to) {
    const ViewTransform& view = *frame.view;
    // The lists are written through counts of their own, with all their room in use and grown
    // out of line: the vector's own append was a call for every triangle. Room for a triangle a
    // polygon is taken at once: it is only mapped, not touched, so the first frame of a big
    // world faults its list in by huge pages instead of growing it through small blocks.
    if (slice.solid.capacity() < to - from)
        slice.solid.reserve(HugePagesFor<RasterTriangle>(to - from));
    slice.solid.resize(slice.solid.capacity());
    slice.glass.resize(slice.glass.capacity());
    size_t solidUsed = 0, glassUsed = 0;
    // Outlines alone (wire frame) show no light.
    const bool fill = frame.fill, outlines = frame.outlines;
    const bool lit = lighting_.Active() && fill;
    const bool autoNormals = settings().normalsMode == 1002;
    const bool sharing = sharing_;
    // Looked up only where some point's brightness changes its light: a factor of 1 changes no
    // light.
    const bool brightnessSet = world.pointBrightness.AnyDims();
    const double fogDensity = ShownFog(world);
    const Vec3 eye = view.Eye();
    const double nearD = view.Near();
    const bool perspective = view.Perspective();
    const float width = static_cast<float>(view.Width()), height = static_cast<float>(view.Height());
    // A new screen triangle of the polygon with its corners at (x, y), set for everything but
    // its corners' other values; none when it lies off the picture. Corners go straight into
    // the list's new triangle, which is never read back here: the list outgrows the caches.
    // Inlined (as is the shared light below): it runs for every triangle.
    RasterTriangle* const none = nullptr;
    uint32_t polygonShade = 0; // the shade key of the polygon being cut
    const float zFar = frame.zFar;
    auto add = [&](const Polygon& pol, bool glass, const float x[3], const float y[3], const float z[3],
                   uint8_t edges) __attribute__((always_inline)) {
        const float minX = std::min({x[0], x[1], x[2]}), maxX = std::max({x[0], x[1], x[2]});
        const float minY = std::min({y[0], y[1], y[2]}), maxY = std::max({y[0], y[1], y[2]});
        const float nearest = std::max({z[0], z[1], z[2]});
        if (maxX < 0 || minX > width || maxY < 0 || minY > height || !(minY <= maxY) || nearest < zFar)
            return none;
        // The rows whose centres the triangle may hold within the picture, found as the
        // rasteriser finds them. A triangle that holds none draws nothing (worlds finer than the
        // picture are mostly such triangles), and one is binned only to the bands it reaches, so
        // no band reads it for nothing.
        int32_t rowA = 0, rowB = 0;
        RowsOf(minY, maxY, 0, view.Height(), rowA, rowB);
        if (rowA >= rowB)
            return none;
        PoolVector<RasterTriangle>& dest = glass ? slice.glass : slice.solid;
        size_t& used = glass ? glassUsed : solidUsed;
        if (used == dest.size()) [[unlikely]]
            Grow(dest);
        RasterTriangle& t = dest[used++];
        // The lists outgrow the caches: the lines a few triangles on are asked for before they
        // are written, so the stores do not wait on each line in turn. (An address past the
        // list's end is only asked for, never read.)
        {
            const uintptr_t ahead = reinterpret_cast<uintptr_t>(&t) + kWriteAhead * sizeof(RasterTriangle);
            __builtin_prefetch(reinterpret_cast<const void*>(ahead), 1);
            __builtin_prefetch(reinterpret_cast<const void*>(ahead + 64), 1);
        }
        t.shade = polygonShade;
        t.edges = edges;
        if (glass)
            return &t;
        const auto index = static_cast<uint32_t>(used - 1);
        // An outline also draws in the rows of its top and bottom corners, whose centres the
        // triangle may not hold: it is binned to their bands too, or it would show there only
        // where one band happens to hold both rows.
        int32_t firstRow = rowA, lastRow = rowB - 1;
        if (outlines) {
            firstRow = std::min(firstRow, static_cast<int32_t>(std::max(minY, 0.0f)));
            lastRow = std::max(lastRow, static_cast<int32_t>(std::min(maxY, height - 1)));
        }
        for (int32_t b = frame.bandOfRow[static_cast<size_t>(firstRow)],
                     last = frame.bandOfRow[static_cast<size_t>(lastRow)];
             b <= last; ++b) {
            std::vector<uint32_t>& bin = slice.bins[static_cast<size_t>(b)];
            std::vector<RasterReach>& reach = slice.reach[static_cast<size_t>(b)];
            if (bin.size() % kReachRun == 0)
                reach.emplace_back();
            reach.back().Add(minX, maxX, rowA, rowB, nearest);
            bin.push_back(index);
        }
        return &t;
    };
    for (size_t k = from; k < to; ++k) {
        const uint32_t pi = drawable_[k];
        const Polygon& pol = world.polygons[pi];
        const Vec3 front = front_[pi];
        const Vec3 p0 = world.PointPos(pol.firstPoint);
        // Culling by the winding rule: drawn only when the eye is on the front side.
        if (view.Perspective()) {
            if (!(Dot(front, eye - p0) > 0))
                continue;
        } else if (!(view.ToCamera(eye + front).x - view.ToCamera(eye).x < 0)) {
            continue;
        }
        // The unit front, wanted only where a point has no normal of its own.
        std::optional<Vec3> unitFront;
        auto faceNormal = [&] {
            if (!unitFront)
                unitFront = Normalized(front);
            return *unitFront;
        };
        const auto [keep, glass, hasLight, directions, ownNormals] = surfaces_[pol.material];
        polygonShade = pol.material;
        if (directions != kNone) {
            // The view direction by the angle between the front and the line to the eye (in a
            // parallel view, the view axis reversed), as the culling above measures it.
            const double length = std::sqrt(Dot(front, front));
            double cosine = 0;
            if (view.Perspective()) {
                const Vec3 toEye = eye - p0;
                cosine = Dot(front, toEye) / (length * std::sqrt(Dot(toEye, toEye)));
            } else {
                cosine = -(view.ToCamera(eye + front).x - view.ToCamera(eye).x) / length;
            }
            polygonShade =
                kDirectionKey |
                (directions + static_cast<uint32_t>(TextureSource::AnimationDirection(cosine) - 1));
        }
        const uint32_t idBase = sharing ? idBase_[pol.group] : 0;
        // The light of a point at a shared position.
        auto sharedLight = [&](const SharedVertex& v, uint32_t i) __attribute__((always_inline)) {
            const double bright = brightnessSet ? BrightnessOf(world, pol, i) : 1.0;
            const Vec3 light = v.lit ? Vec3{v.light[0], v.light[1], v.light[2]}
                                     : lighting_.At(world, pol.group, world.PointPos(i), faceNormal());
            return light * (keep * bright);
        };

        // A triangle whose points all sit at shared positions in front of the near plane: the
        // view has already placed, fogged and lit them. A polygon with a light of its own shows
        // that instead of the lights' (below).
        if (sharing && pol.count == 3 && !hasLight && !ownNormals) {
            // The three positions are asked for before any is tested, so their misses overlap.
            const uint32_t entry[3] = {autoNormals_.EntryOf(pol.firstPoint),
                                       autoNormals_.EntryOf(pol.firstPoint + 1),
                                       autoNormals_.EntryOf(pol.firstPoint + 2)};
            const SharedVertex* corner[3] = {};
            bool placed = entry[0] != kNone && entry[1] != kNone && entry[2] != kNone;
            if (placed) {
                for (uint32_t c = 0; c < 3; ++c)
                    corner[c] = &shared_[idBase + entry[c]];
                placed = corner[0]->inFront & corner[1]->inFront & corner[2]->inFront;
            }
            if (placed) {
                const float x[3] = {corner[0]->sx, corner[1]->sx, corner[2]->sx};
                const float y[3] = {corner[0]->sy, corner[1]->sy, corner[2]->sy};
                const float z[3] = {corner[0]->z, corner[1]->z, corner[2]->z};
                RasterTriangle* t = add(pol, glass, x, y, z, 7);
                if (!t)
                    continue;
                if (!fill) {
                    // Outlines read the corners alone.
                    for (uint32_t c = 0; c < 3; ++c) {
                        const SharedVertex& v = *corner[c];
                        RasterVertex& rv = t->v[c];
                        rv.x = v.sx;
                        rv.y = v.sy;
                        rv.z = v.z;
                        rv.w = perspective ? v.z : 1.0f;
                    }
                    continue;
                }
                for (uint32_t c = 0; c < 3; ++c) {
                    const SharedVertex& v = *corner[c];
                    const uint32_t i = pol.firstPoint + c;
                    const Vec3 light = sharedLight(v, i);
                    // The weight, as ToRaster finds it: the depth key in perspective, else 1.
                    const float w = perspective ? v.z : 1.0f;
                    RasterVertex& rv = t->v[c];
                    rv.x = v.sx;
                    rv.y = v.sy;
                    rv.z = v.z;
                    rv.w = w;
                    rv.a[kAttrU] = world.points[i].uv[0] * w;
                    rv.a[kAttrV] = world.points[i].uv[1] * w;
                    rv.a[kAttrRed] = static_cast<float>(light.x) * w;
                    rv.a[kAttrGreen] = static_cast<float>(light.y) * w;
                    rv.a[kAttrBlue] = static_cast<float>(light.z) * w;
                    rv.a[kAttrFog] = v.fog * w;
                }
                continue;
            }
        }

        slice.in.resize(pol.count);
        bool inFront = true;
        for (uint32_t i = pol.firstPoint; i < pol.firstPoint + pol.count; ++i) {
            const Point& pt = world.points[i];
            const Vec3 pos = Load3(pt.xyz);
            ClipVertex& cv = slice.in[i - pol.firstPoint];
            cv.a[kAttrU] = pt.uv[0];
            cv.a[kAttrV] = pt.uv[1];
            cv.c = view.ToCamera(pos);
            inFront = inFront && cv.c.x >= nearD;
            const uint32_t entry = sharing && !ownNormals ? autoNormals_.EntryOf(i) : kNone;
            if (entry != kNone) {
                // Lit and fogged once for every point at this position.
                const SharedVertex& v = shared_[idBase + entry];
                const Vec3 light = fill ? sharedLight(v, i) : Vec3{};
                cv.a[kAttrRed] = static_cast<float>(light.x);
                cv.a[kAttrGreen] = static_cast<float>(light.y);
                cv.a[kAttrBlue] = static_cast<float>(light.z);
                cv.a[kAttrFog] = v.fog;
                continue;
            }
            const double bright = brightnessSet ? BrightnessOf(world, pol, i) : 1.0;
            Vec3 light{bright, bright, bright};
            if (lit) {
                // With automatic normals a lit point here is at no shared position (a NaN, or
                // outside every group): it takes its polygon's front, unless the polygon keeps
                // its points' own normals.
                Vec3 n = faceNormal();
                if (const Normal3 sn = autoNormals && !ownNormals ? Normal3{} : world.NormalOf(i);
                    sn[0] != 0 || sn[1] != 0 || sn[2] != 0)
                    n = Normalized({sn[0], sn[1], sn[2]});
                light = lighting_.At(world, pol.group, pos, n) * (keep * bright);
            }
            cv.a[kAttrRed] = static_cast<float>(light.x);
            cv.a[kAttrGreen] = static_cast<float>(light.y);
            cv.a[kAttrBlue] = static_cast<float>(light.z);
            cv.a[kAttrFog] = FogShare(fogDensity, cv.c.x);
        }
        // A polygon with a light of its own shows it in place of the lights' light.
        if (hasLight) {
            const Material& m = world.MaterialOf(pol);
            for (uint32_t i = 0; i < pol.count; ++i) {
                const double scale =
                    keep * (brightnessSet ? BrightnessOf(world, pol, pol.firstPoint + i) : 1.0) / 255;
                for (int k = 0; k < 3; ++k)
                    slice.in[i].a[kAttrRed + k] = static_cast<float>(m.light[k] * scale);
            }
        }
        // Nothing to cut when every point lies in front of the near plane.
        if (!inFront)
            ClipAtNear(slice.in, nearD, slice.out);
        const std::vector<ClipVertex>& clipped = inFront ? slice.in : slice.out;
        if (clipped.size() < 3)
            continue;
        const size_t count = clipped.size();
        // Each corner placed on the screen once, however many triangles share it.
        slice.screen.resize(count);
        for (size_t i = 0; i < count; ++i) {
            RasterVertex& rv = slice.screen[i];
            float w;
            ToRaster(view, clipped[i].c, rv.x, rv.y, rv.z, w);
            rv.w = w;
            for (int q = 0; q < kAttrCount; ++q)
                rv.a[q] = clipped[i].a[q] * w;
        }
        if (count == 3) {
            slice.corners.assign({0u, 1u, 2u});
        } else {
            slice.outline.resize(count);
            for (size_t i = 0; i < count; ++i)
                slice.outline[i] = clipped[i].c;
            slice.clipper.Triangulate(slice.outline, EarClipper::NewellNormal(slice.outline), slice.corners);
        }
        // Each triple runs the polygon's own way round, so culling and shading agree.
        for (size_t i = 0; i + 2 < slice.corners.size(); i += 3) {
            const RasterVertex* corner[3];
            float x[3], y[3], z[3];
            uint32_t at[3];
            for (int c = 0; c < 3; ++c) {
                at[c] = slice.corners[i + static_cast<size_t>(c)];
                corner[c] = &slice.screen[at[c]];
                x[c] = corner[c]->x;
                y[c] = corner[c]->y;
                z[c] = corner[c]->z;
            }
            // An edge between neighbouring corners of the cut polygon is on its outline; the
            // others cut it into triangles.
            uint8_t edges = 0;
            for (int c = 0; c < 3; ++c) {
                const uint32_t a = at[c], b = at[(c + 1) % 3];
                if ((a + 1) % count == b || (b + 1) % count == a)
                    edges |= static_cast<uint8_t>(1u << c);
            }
            if (RasterTriangle* t = add(pol, glass, x, y, z, edges))
                for (int c = 0; c < 3; ++c)
                    t->v[c] = *corner[c];
        }
    }
    slice.solid.resize(solidUsed);
    slice.glass.resize(glassUsed);
    for (size_t b = 0; b < slice.bins.size(); ++b)
        if (const auto binned = static_cast<uint32_t>(slice.bins[b].size()))
            frame.binned[b].fetch_add(binned, std::memory_order_relaxed);
}

namespace {

// The texel of the sky picture a view ray's direction `d` points at, as an offset into its
// indices; `clear` when the rough arc tangent found it well inside the texel, so that nearby
// directions on either side of it would be found in the same texel too.
struct SkyTexel {
    size_t offset;
    bool clear;
};
SkyTexel SkyTexelOf(const PaletteImage& sky, const Vec3& d) {
    // The picture wraps once around the horizon (heading) and spans from straight up to straight
    // down (elevation). Most directions lie well inside a texel, which a rough arc tangent finds.
    const double flat = std::sqrt(d.x * d.x + d.y * d.y);
    int32_t ty = flat > 0 ? ClearTexel(0.5 - RoughAtan(d.z / flat) / kPi, sky.height) : -1;
    int32_t tx = -1;
    if (ty >= 0 && d.x != 0) {
        // The heading from the arc tangent of y / x by quadrant, as std::atan2 gives it.
        double heading = RoughAtan(d.y / d.x);
        if (d.x < 0)
            heading += d.y < 0 ? -kPi : kPi;
        const double turn = heading / (2 * kPi); // within [-1/2, 1/2]
        tx = ClearTexel(1.0 - (turn < 0 ? turn + 1 : turn), sky.width);
    }
    const bool clear = tx >= 0;
    if (!clear) {
        const double elev = std::atan2(d.z, std::hypot(d.x, d.y));
        const double v = std::clamp(0.5 - elev / kPi, 0.0, 0.999999);
        double u = std::atan2(d.y, d.x) / (2 * kPi);
        u = 1.0 - (u - std::floor(u));
        tx = std::clamp(static_cast<int32_t>(u * sky.width), 0, sky.width - 1);
        ty = static_cast<int32_t>(v * sky.height);
    }
    return {static_cast<size_t>(ty) * static_cast<size_t>(sky.stride) + static_cast<size_t>(tx), clear};
}

// One row of sky. The row's view rays d0 + step * x sweep a plane through the eye: along it the
// heading only turns one way, and the elevation climbs (or falls) to at most one turning point,
// which splits the row. Where both ends of a stretch on one side of it fall clearly inside the
// same texel, every pixel between falls inside it too, so the stretch takes that texel's colour
// without its own arc tangents; other stretches are halved until that holds or each pixel has
// its own. The picture is the same as with every pixel looked up alone.
class SkyRow {
public:
    SkyRow(const PaletteImage& sky, uint32_t* row, const Vec3& d0, const Vec3& step)
        : sky_(sky), row_(row), d0_(d0), step_(step) {}

    // The first pixel past the elevation's turning point, or `width` when the row has none.
    int32_t Turn(int32_t width) const {
        // Where the derivative of d.z / |d| changes sign, a linear equation in x.
        const double slope = step_.z * Dot(d0_, step_) - d0_.z * Dot(step_, step_);
        const double at = -(step_.z * Dot(d0_, d0_) - d0_.z * Dot(d0_, step_)) / slope;
        return at >= 0 && at < width ? static_cast<int32_t>(at) + 1 : width;
    }

    // Pixels a to b, both included, which no polygon covers.
    void Fill(int32_t a, int32_t b) { Span(a, At(a), b, At(b)); }

private:
    SkyTexel At(int32_t x) const { return SkyTexelOf(sky_, d0_ + step_ * static_cast<double>(x)); }
    uint32_t Colour(const SkyTexel& t) const { return 0xFF000000u | sky_.palette[sky_.indices[t.offset]]; }

    void Span(int32_t a, const SkyTexel& ta, int32_t b, const SkyTexel& tb) {
        if (ta.clear && tb.clear && ta.offset == tb.offset) {
            std::fill(row_ + a, row_ + b + 1, Colour(ta));
            return;
        }
        if (b - a <= 1) {
            row_[a] = Colour(ta);
            row_[b] = Colour(tb);
            return;
        }
        const int32_t m = a + (b - a) / 2;
        const SkyTexel tm = At(m);
        Span(a, ta, m, tm);
        Span(m, tm, b, tb);
    }

    const PaletteImage& sky_;
    uint32_t* row_;
    Vec3 d0_, step_;
};

} // namespace

void Renderer::DrawBackground(const Frame& frame, uint32_t* pixels, int32_t w, size_t stride,
                              const float* depth, int32_t y0, int32_t y1) {
    const ViewTransform& view = *frame.view;
    const PaletteImage& sky = frame.sky;
    for (int32_t y = y0; y < y1; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        const float* zrow = depth + static_cast<size_t>(y) * static_cast<size_t>(w);
        if (!sky.indices) {
            for (int32_t x = 0; x < w; ++x)
                if (zrow[x] == -FLT_MAX)
                    row[x] = frame.backgroundRgb;
            continue;
        }
        // Each pixel takes the direction of its own view ray, so a rolled or tilted camera sees
        // the sky turn with it. The ray's direction is linear along a row.
        Vec3 o, d0, d1;
        view.RayThrough(0, y, o, d0);
        view.RayThrough(1, y, o, d1);
        SkyRow skyRow(sky, row, d0, d1 - d0);
        const int32_t turn = skyRow.Turn(w);
        for (int32_t x = 0; x < w;) {
            if (zrow[x] != -FLT_MAX) {
                ++x;
                continue;
            }
            const int32_t limit = x < turn ? turn : w;
            int32_t end = x + 1;
            while (end < limit && zrow[end] == -FLT_MAX)
                ++end;
            skyRow.Fill(x, end - 1);
            x = end;
        }
    }
}

void Renderer::FindNormalsAhead(World& world) {
    if (queued_ > 0 || settings().normalsMode != 1002 || !MayLight(world))
        return;
    // As the frame would (Queue): every front found on the way through the points when all are
    // stale, so the sums and the fronts are the frame's own, bit for bit.
    if (fronts_.AllStale(world)) {
        autoNormals_.FindWithFronts(world, fronts_.Room(world));
        fronts_.Found(world);
    } else {
        autoNormals_.Find(world, fronts_.Get(world));
    }
    autoNormals_.GiveBackRuns();
}

bool Renderer::Render(Surface& surface, const Camera& camera) {
    const bool queued = Queue(surface, camera);
    Finish();
    return queued;
}

size_t Renderer::QueuedBytes() const {
    size_t bytes = 0;
    for (size_t f = 0; f < queued_; ++f)
        for (size_t s = 0; s < frames_[f]->used; ++s)
            bytes += (frames_[f]->slices[s].solid.size() + frames_[f]->slices[s].glass.size()) *
                     sizeof(RasterTriangle);
    return bytes;
}

bool Renderer::Queue(Surface& surface, const Camera& camera) {
    // Pictures of many triangles are drawn one by one, so their triangles need not all be kept.
    constexpr size_t kQueuedBytes = size_t{64} << 20;
    if (queued_ > 0 && QueuedBytes() > kQueuedBytes)
        Finish();
    World& world = World::Get();
    const RenderState& look = settings().render;
    // A lower picture quality draws the window in blocks, antialiasing in four samples a
    // pixel: either goes through the window's scaled picture, which one queued view at a time
    // may use. A supersampled side stays within the largest window.
    const int32_t block = BlockOfQuality(settings().pictureQuality);
    const int32_t across = (surface.Width() + block - 1) / block,
                  down = (surface.Height() + block - 1) / block;
    const int32_t samples = settings().acceleratorWanted && look.antialiasing &&
                                    std::max(across, down) * 2 <= SurfaceRegistry::kMaxSide
                                ? 2
                                : 1;
    Surface* target = &surface;
    if (block != 1 || samples != 1) {
        for (size_t f = 0; f < queued_; ++f)
            if (frames_[f]->output == &surface) {
                Finish();
                break;
            }
        target = &surface.Scaled(across * samples, down * samples);
    }
    if (queued_ == 0)
        runStart_ = Now();
    if (queued_ == frames_.size())
        frames_.push_back(std::make_unique<Frame>());
    Frame& frame = *frames_[queued_];
    frame.surface = target;
    frame.output = target == &surface ? nullptr : &surface;
    frame.block = block;
    frame.samples = samples;
    frame.view.emplace(camera, target->Width(), target->Height());
    frame.backgroundRgb = 0xFF000000u | (uint32_t{look.background[0]} << 16) |
                          (uint32_t{look.background[1]} << 8) | look.background[2];
    // The culling depth as a depth key: the inverse distance in perspective, minus it otherwise.
    frame.zFar = look.cullingDepth <= 0      ? -FLT_MAX
                 : frame.view->Perspective() ? static_cast<float>(1.0 / look.cullingDepth)
                                             : static_cast<float>(-look.cullingDepth);
    frame.fill = look.mode != RenderMode::WireFrame;
    frame.outlines = look.outlines || look.mode == RenderMode::WireFrame;
    frame.brighten = look.brightness != RenderState::kDefaultBrightness;
    if (frame.brighten)
        for (int32_t c = 0; c < 256; ++c)
            frame.levels[static_cast<size_t>(c)] =
                static_cast<uint8_t>(std::min(255, (c * look.brightness + 50) / 100));
    frame.fogged = ShownFog(world) > 0;
    frame.fogRgb =
        frame.fogged ? (uint32_t{world.fogRgb[0]} << 16) | (uint32_t{world.fogRgb[1]} << 8) | world.fogRgb[2]
                     : 0;
    frame.background = 0;
    if (world.usedBackground != 0)
        for (const Background& b : world.backgrounds)
            if (b.alive && b.handle == world.usedBackground)
                frame.background = b.bitmap;
    frame.overPrevious = Effects::Get().renderOnTop;

    // Patches follow their fathers before anything of the world is read.
    if (PatchStore::Get().Any())
        PatchStore::Get().Follow(world);
    // After the patches have moved, so that a shadow is cast from the world as drawn; its pieces
    // are cast and placed in the run of the threads that builds the screen triangles below.
    frame.effects.Prepare(world, *frame.view, !Effects::Get().eyePass, !frame.overPrevious);
    Gather(world);
    if (shadeWanted_.size() < world.MaterialCount())
        shadeWanted_.resize(world.MaterialCount(), 0);
    // Views queued together mostly draw the same list: its materials are listed once, and the
    // list kept from the last finish serves the first view when it draws the same.
    const bool sameList = materialsGathered_ == gatheredVersion_ && materialsGroup_ == gatheredGroup_;
    if (!materialsQueued_ && !(listKept_ && sameList)) {
        for (const uint32_t m : queuedMaterials_)
            shadeWanted_[m] = 0;
        queuedMaterials_.clear();
        listKept_ = false;
    }
    if (!materialsQueued_ || !sameList) {
        listsQueued_ = materialsQueued_ ? listsQueued_ + 1 : 1;
        materialsQueued_ = true;
        materialsGathered_ = gatheredVersion_;
        materialsGroup_ = gatheredGroup_;
        if (!listKept_ || listsQueued_ > 1) {
            // Room for the whole list at once, not grown by doubling (a world of many colours
            // lists every material).
            queuedMaterials_.reserve(queuedMaterials_.size() + usedMaterials_.size());
            for (const uint32_t m : usedMaterials_)
                if (!shadeWanted_[m]) {
                    shadeWanted_[m] = 1;
                    queuedMaterials_.push_back(m);
                }
        }
    }
    lighting_.Prepare(world, camera.location);
    sharing_ = lighting_.Active() && settings().normalsMode == 1002;
    const PolygonRuns* runs = runsMarked_ ? &gatherRuns_ : nullptr;
    if (sharing_ && fronts_.AllStale(world)) {
        // Every front found as the vertex normals read the points, not in a pass of its own.
        autoNormals_.FindWithFronts(world, fronts_.Room(world), runs);
        front_ = fronts_.Found(world);
    } else {
        front_ = fronts_.Get(world);
        if (sharing_)
            autoNormals_.Find(world, front_, runs);
    }
    // The gathering's runs serve this frame's normals alone (the next gathering marks them
    // again): given back, like the sifting's materials, for the frame's own lists to take.
    if (runsMarked_) {
        gatherRuns_.GiveBack();
        runsMarked_ = false;
    }
    const size_t chunks = sharing_ ? PrepareShared(world, frame.fill) : 0;
    if (brightnessVersion_ != world.brightnessVersion) {
        brightness_.clear();
        brightnessVersion_ = world.brightnessVersion;
    }
    // Read only while some point's brightness is set: a big world's array is not filled for nothing.
    if (world.pointBrightness.AnyDims())
        brightness_.resize(world.points.size());

    // Geometry: slices of the polygon list, several per thread so that uneven slices, and a
    // thread that the machine's other work holds up, even out.
    const int32_t threads = EnginePool().Size();
    const int32_t height = target->Height();
    const size_t n = drawable_.size();
    // A big view is drawn as it is made, in runs of slices of the same size, which reuse the
    // same lists (BuildAndDrawInRuns). Outlines are drawn over the glass from every opaque
    // triangle, so a view with them keeps them all.
    const size_t runSlices = static_cast<size_t>(threads) * kRunSlicesAThread;
    const bool inRuns = frame.fill && !frame.outlines && n >= 2 * runSlices * kRunSlice;
    frame.opaqueDrawn = false;
    frame.keptGlass.clear();
    sliceFrom_.assign(1, 0);
    if (inRuns) {
        for (size_t at = 0; at < n;)
            sliceFrom_.push_back(at += std::min(n - at, kRunSlice));
    } else {
        // The last slices get smaller (NextPiece), so the threads end the run close together.
        const size_t even = std::max<size_t>(1, std::min<size_t>(threads * 8, n / 256 + 1));
        const size_t full = (n + even - 1) / even;
        for (size_t at = 0; at < n;) {
            at += std::min(n - at, NextPiece(n - at, full, threads));
            sliceFrom_.push_back(at);
        }
    }
    if (n == 0)
        sliceFrom_.push_back(0);
    const size_t want = inRuns ? 3 * runSlices : sliceFrom_.size() - 1;
    if (frame.slices.size() < want)
        frame.slices.resize(want);
    frame.used = want;
    // Bands of at least 30 rows where the picture has them: a triangle reaching into two bands
    // is set up in both, and small pictures are mostly drawn several at once.
    PrepareBands(frame, height, std::min({height, threads * 4, std::max(threads * 2, height / 30)}));
    // One run of the threads places and lights the shared positions, then builds the screen
    // triangles from them. Tasks are handed out in order, so by the time a slice is taken every
    // chunk of positions has been: a slice waits only for the chunks still being lit, without a
    // second run's hand-off. The shadows' pieces come between the two in the same run: they wait
    // for nothing, so a thread takes one while the last chunks are lit.
    if (inRuns) {
        frame.effects.CastShadows(world, *frame.view);
        BuildAndDrawInRuns(world, frame, chunks);
    } else {
        const auto shadowTasks = static_cast<size_t>(frame.effects.ShadowTasks());
        std::atomic<int32_t> chunksLeft{static_cast<int32_t>(chunks)};
        EnginePool().ParallelFor(static_cast<int32_t>(chunks + shadowTasks + want), [&](int32_t task) {
            const auto t = static_cast<size_t>(task);
            if (t < chunks) {
                ShareChunk(world, *frame.view, t, frame.fill);
                if (chunksLeft.fetch_sub(1, std::memory_order_acq_rel) == 1)
                    chunksLeft.notify_all();
                return;
            }
            if (t < chunks + shadowTasks) {
                frame.effects.ShadowTask(static_cast<int32_t>(t - chunks), world, *frame.view);
                return;
            }
            ThreadPool::AwaitZero(chunksLeft);
            const size_t s = t - chunks - shadowTasks;
            BuildSlice(world, frame, frame.slices[s], sliceFrom_[s], sliceFrom_[s + 1]);
        });
    }
    frame.effects.EndShadows();
    if (PatchStore::Get().Any())
        QueuePatches(world, frame);
    frame.glass.clear();
    for (const RasterTriangle& t : frame.keptGlass)
        frame.glass.push_back(&t);
    for (size_t s = 0; s < frame.used; ++s)
        for (const RasterTriangle& t : frame.slices[s].glass)
            frame.glass.push_back(&t);
    std::stable_sort(frame.glass.begin(), frame.glass.end(),
                     [](const RasterTriangle* a, const RasterTriangle* b) {
                         return a->v[0].z + a->v[1].z + a->v[2].z < b->v[0].z + b->v[1].z + b->v[2].z;
                     });
    ++queued_;
    return true;
}

void Renderer::FindShades(const World& world) {
    // Shades are found when drawing: animations show the frame of the moment, and a bitmap
    // unloaded since the queueing shows the colour instead.
    seconds_ = Now();
    // The shades are kept from frame to frame while they are few beside the materials; a
    // material whose shade is unchanged (most, from one frame to the next) keeps its entry.
    if (shades_.size() > 2 * world.MaterialCount() + 1024) {
        shades_.clear();
        shadeKey_.clear();
        // Every entry goes with them: one kept would name a shade numbered anew, perhaps one the
        // threads have yet to write, whose old bytes may still look like the material's shade.
        shadeOf_.assign(shadeOf_.size(), ~0u);
        directionShadeOf_.assign(directionShadeOf_.size(), ~0u);
        shadeSlots_.assign(shadeSlots_.size(), kNone);
        shadeFixedFor_.assign(shadeFixedFor_.size(), 0);
        animatedShades_.assign(animatedShades_.size(), AnimatedShade{});
        listKept_ = false;
    }
    pictures_.Clear();
    // The shades are found on this thread before the bands are drawn, 10 ns and more a
    // material: those that cannot have changed are passed over.
    const bool plain = settings().render.mode != RenderMode::Normal;
    if (shadesShow_ != world.ShowVersion() || shadesBitmaps_ != TextureSource::BitmapChanges() ||
        plainShades_ != plain) {
        shadesShow_ = world.ShowVersion();
        shadesBitmaps_ = TextureSource::BitmapChanges();
        plainShades_ = plain;
        ++shadesFor_;
    }
    const uint64_t fixedFor = shadesFor_;
    // The frame an animation shows now, kept for the run of materials that use it.
    uint32_t lastAnimation = 0, lastFrame = 0;
    auto frameOf = [&](uint32_t animation) {
        if (animation != lastAnimation) {
            PaletteImage unused;
            lastAnimation = animation;
            pictures_.Look(Pictures::Use::Frame, animation, seconds_, unused, &lastFrame);
        }
        return lastFrame;
    };
    // The frame each view direction of an animation shows now.
    auto directionFrames = [&](uint32_t animation) {
        std::array<uint32_t, TextureSource::kAnimationDirections> frames{};
        PaletteImage unused;
        for (int32_t d = 1; d <= TextureSource::kAnimationDirections; ++d)
            pictures_.Look(Pictures::Use::Frame, animation, seconds_, unused,
                           &frames[static_cast<size_t>(d - 1)], d);
        return frames;
    };
    auto find = [&](uint32_t m) {
        // An animated material's shade holds while its animation shows the same frame: only the
        // frame is looked up, not the material.
        AnimatedShade* const animated = AnimatedShadeOf(m);
        if (animated != nullptr && animated->fixedFor == fixedFor && shadeOf_[m] < shades_.size() &&
            frameOf(animated->animation) == animated->frame &&
            directionFrames(animated->animation) == animated->directionFrames)
            return;
        // A world closed since the queueing has lost its materials: white then.
        const bool known = m < world.MaterialCount();
        const RasterShade shade = known ? ResolveShade(world, m, pictures_) : RasterShade{};
        const uint32_t was = shadeOf_[m];
        if (was >= shades_.size() || !ShadeEqual{}(shades_[was], shade))
            shadeOf_[m] = InternShade(shade);
        const Material* material = known ? &world.MaterialOf(m) : nullptr;
        const bool animates = material != nullptr && Animated(*material);
        shadeFixedFor_[m] = known && !animates ? fixedFor : 0;
        if (animated != nullptr)
            *animated = animates ? AnimatedShade{fixedFor, material->fill, frameOf(material->fill),
                                                 directionFrames(material->fill)}
                                 : AnimatedShade{};
        FindDirectionShades(world, m, known);
    };
    if (listKept_ && listsQueued_ == 1 && keptFor_ == fixedFor) {
        // The list of the last finish, every shade it kept still valid.
        for (const uint32_t m : unkeptQueued_)
            find(m);
    } else {
        unkeptQueued_.clear();
        uint32_t top = 0;
        for (const uint32_t m : queuedMaterials_)
            top = std::max(top, m + 1);
        if (shadeOf_.size() < top) {
            shadeOf_.resize(top, ~0u);
            shadeFixedFor_.resize(top, 0);
        }
        // A world of many colours (after a load, every one of them) has its plain shades found
        // on the threads: they look up no pictures. The threads tell whether a material's entry
        // still holds its shade, else give the shade's key; this thread then numbers the new
        // shades in the list's order (as finding them here one by one would), and the threads
        // write them. The rest are found here, as the pictures' cache is this thread's.
        const size_t n = queuedMaterials_.size();
        const bool onThreads = n >= kShadesOnThreads;
        const auto firstNew = static_cast<uint32_t>(shades_.size());
        if (onThreads) {
            // Room for every queued material's shade and every view direction's at most, in one
            // block: a world of many colours adds about as many shades as materials.
            const size_t most = shades_.size() + n + directionKeys_;
            shades_.reserve(HugePagesFor<RasterShade>(most));
            shadeKey_.reserve(most);
            SizeShadeIndex(most);
            shadeSame_.resize(n);
            plainKeys_.resize(n);
            EnginePool().ParallelFor(
                static_cast<int32_t>((n + kShadesOnThreads - 1) / kShadesOnThreads), [&](int32_t k) {
                    const size_t begin = static_cast<size_t>(k) * kShadesOnThreads;
                    for (size_t i = begin; i < std::min(n, begin + kShadesOnThreads); ++i) {
                        const uint32_t m = queuedMaterials_[i];
                        shadeSame_[i] = kFindHere;
                        if (shadeFixedFor_[m] == fixedFor) {
                            shadeSame_[i] = kKept;
                            continue;
                        }
                        // Those that animate or did (with view directions) are found here.
                        if (m >= world.MaterialCount() || NeedsPictures(world.MaterialOf(m)) ||
                            HasDirections(m))
                            continue;
                        const RasterShade shade = ResolveShade(world, m, pictures_);
                        const uint32_t was = shadeOf_[m];
                        if (was < shades_.size() && ShadeEqual{}(shades_[was], shade))
                            shadeSame_[i] = kSame;
                        else if ((plainKeys_[i] = PlainKey(shade)) != 0)
                            shadeSame_[i] = kNewPlain;
                    }
                });
        }
        for (size_t i = 0; i < n; ++i) {
            const uint32_t m = queuedMaterials_[i];
            const ShadeFound found = onThreads ? shadeSame_[i] : kFindHere;
            if (found == kKept || shadeFixedFor_[m] == fixedFor)
                continue;
            if (found == kNewPlain) {
                shadeOf_[m] = InternKey(plainKeys_[i], nullptr, PlainHash(plainKeys_[i]));
                shadeFixedFor_[m] = fixedFor;
            } else if (found == kSame) {
                shadeFixedFor_[m] = fixedFor; // a plain colour, never animated
            } else {
                find(m);
            }
            if (shadeFixedFor_[m] != fixedFor)
                unkeptQueued_.push_back(m);
        }
        // The new plain shades, left unset above.
        const size_t added = shades_.size() - firstNew;
        if (onThreads && added > 0)
            EnginePool().ParallelFor(
                static_cast<int32_t>((added + kShadesOnThreads - 1) / kShadesOnThreads), [&](int32_t k) {
                    const size_t begin = firstNew + static_cast<size_t>(k) * kShadesOnThreads;
                    for (size_t e = begin; e < std::min(shades_.size(), begin + kShadesOnThreads); ++e)
                        if (shadeKey_[e] != 0)
                            shades_[e] = PlainShade(shadeKey_[e]);
                });
        // Kept only while it is one drawable list's: a frame of two lists has both in it.
        listKept_ = listsQueued_ == 1;
        keptFor_ = fixedFor;
    }
    materialsQueued_ = false;
    // The outlines' colours, by material: its fill colour (white for a material that a world
    // closed since the queueing has lost).
    bool outlined = false;
    for (size_t f = 0; f < queued_; ++f)
        outlined = outlined || frames_[f]->outlines;
    if (outlined) {
        uint32_t top = 0;
        for (const uint32_t m : queuedMaterials_)
            top = std::max(top, m + 1);
        outlineRgb_.assign(std::max<size_t>(top, shadeOf_.size()), 0xFFFFFFFFu);
        for (const uint32_t m : queuedMaterials_)
            if (m < world.MaterialCount()) {
                const Material& material = world.MaterialOf(m);
                outlineRgb_[m] = 0xFF000000u | (uint32_t{material.rgb[0]} << 16) |
                                 (uint32_t{material.rgb[1]} << 8) | material.rgb[2];
            }
        // A 2D animation's view directions outline in their material's colour.
        directionOutlineRgb_.assign(directionKeys_, 0xFFFFFFFFu);
        for (const uint32_t m : queuedMaterials_)
            if (HasDirections(m) && m < outlineRgb_.size())
                for (uint32_t d = 0; d < TextureSource::kAnimationDirections; ++d)
                    if (directionBase_[m] + d < directionOutlineRgb_.size())
                        directionOutlineRgb_[directionBase_[m] + d] = outlineRgb_[m];
    }
}

Renderer::Target Renderer::TargetOf(Frame& frame) {
    QImage& picture = frame.surface->Picture();
    return {reinterpret_cast<uint32_t*>(picture.bits()), // detaches here, once
            static_cast<size_t>(picture.bytesPerLine()) / sizeof(uint32_t), frame.surface->Depth()};
}

void Renderer::DrawOpaque(Frame& frame, const Target& target, int32_t b, bool fresh, size_t from,
                          size_t to) const {
    const int32_t bands = frame.bands;
    const int32_t width = frame.view->Width(), height = frame.view->Height();
    const int32_t y0 = height * b / bands, y1 = height * (b + 1) / bands;
    if (fresh) {
        std::fill(target.depth + static_cast<size_t>(y0) * width,
                  target.depth + static_cast<size_t>(y1) * width, -FLT_MAX);
        // Every pixel of the band is written, most by small triangles here and there: ask for
        // the rows in one sweep rather than miss on each.
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = 0; x < width; x += 16)
                __builtin_prefetch(target.pixels + static_cast<size_t>(y) * target.stride + x, 1);
    }
    Rasteriser raster(target.pixels, width, target.stride, target.depth, y0, y1, frame.fogRgb, frame.fogged,
                      &frame.tiles[static_cast<size_t>(b)], !fresh);
    for (size_t s = from; s < (frame.fill ? to : 0); ++s) {
        const Slice& slice = frame.slices[s];
        const std::vector<uint32_t>& bin = slice.bins[static_cast<size_t>(b)];
        const std::vector<RasterReach>& reach = slice.reach[static_cast<size_t>(b)];
        // A band's triangles lie here and there in the slice's list, which outgrows the
        // caches: each is asked for a few triangles ahead, so its misses overlap the fills.
        // Neighbours in the world's list are mostly neighbours in space (a piece of one
        // object): a run of them behind a nearer surface is passed over whole, unread.
        const size_t count = bin.size();
        for (size_t j = 0; j < count; ++j) {
            if (j % kReachRun == 0 && raster.Hidden(reach[j / kReachRun])) {
                j += kReachRun - 1;
                continue;
            }
            if (j + kDrawAhead < count) {
                const auto* ahead = reinterpret_cast<const char*>(&slice.solid[bin[j + kDrawAhead]]);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            const RasterTriangle& t = slice.solid[bin[j]];
            raster.Draw(t, ShadeOfKey(t.shade));
        }
    }
}

void Renderer::BuildAndDrawInRuns(World& world, Frame& frame, size_t chunks) {
    // The runs draw with the shades found now, as the finish finds them; the materials stay
    // queued for the finish, which finds again only those that may have changed since.
    FindShades(world);
    materialsQueued_ = true;
    const Target target = TargetOf(frame);
    // Three sets of slices take turns: runs of triangles are made while those made before are
    // drawn. One run of the threads does it all, its tasks handed out in order: the shared
    // positions, the first two runs' slices, then each run's bands followed by the slices of the
    // run two on. A task waits only for tasks handed out before it: a slice for the positions
    // and for the bands that last drew from its set, a band for its run's slices and for the
    // same band of the run before, so every band draws the runs in the list's order.
    constexpr size_t kSets = 3;
    const size_t slices = sliceFrom_.size() - 1, perRun = frame.used / kSets;
    const size_t runs = (slices + perRun - 1) / perRun;
    const auto bands = static_cast<size_t>(frame.bands);
    auto inRun = [&](size_t r) { return std::min(perRun, slices - r * perRun); };
    const auto building = std::make_unique<std::atomic<int32_t>[]>(runs);     // slices left a run
    const auto drawing = std::make_unique<std::atomic<int32_t>[]>(runs);      // bands left a run
    const auto band = std::make_unique<std::atomic<int32_t>[]>(runs * bands); // 1 until drawn
    // Each task: its run, and its slice in the run or, past the run's slices, its band.
    struct Task {
        uint32_t run, index;
    };
    std::vector<Task> order;
    auto addSlices = [&](size_t r) {
        for (size_t i = 0; r < runs && i < inRun(r); ++i)
            order.push_back({static_cast<uint32_t>(r), static_cast<uint32_t>(i)});
    };
    for (size_t r = 0; r + 1 < kSets; ++r)
        addSlices(r);
    for (size_t r = 0; r < runs; ++r) {
        building[r].store(static_cast<int32_t>(inRun(r)), std::memory_order_relaxed);
        drawing[r].store(static_cast<int32_t>(bands), std::memory_order_relaxed);
        for (size_t b = 0; b < bands; ++b) {
            band[r * bands + b].store(1, std::memory_order_relaxed);
            order.push_back({static_cast<uint32_t>(r), static_cast<uint32_t>(inRun(r) + b)});
        }
        addSlices(r + kSets - 1);
    }
    auto done = [](std::atomic<int32_t>& count) {
        if (count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            count.notify_all();
    };
    // A task waits asleep rather than watching: on a loaded machine what it waits for is mostly
    // a thread that the system has set aside, which watching would keep from its core.
    auto await = [](const std::atomic<int32_t>& count) {
        for (int32_t left = count.load(std::memory_order_acquire); left != 0;
             left = count.load(std::memory_order_acquire))
            count.wait(left, std::memory_order_acquire);
    };
    std::vector<PoolVector<RasterTriangle>> glassOf(slices);
    std::atomic<int32_t> chunksLeft{static_cast<int32_t>(chunks)};
    EnginePool().ParallelFor(static_cast<int32_t>(chunks + order.size()), [&](int32_t task) {
        const auto t = static_cast<size_t>(task);
        if (t < chunks) {
            ShareChunk(world, *frame.view, t, frame.fill);
            done(chunksLeft);
            return;
        }
        const size_t r = order[t - chunks].run, i = order[t - chunks].index;
        const size_t set = (r % kSets) * perRun, count = inRun(r);
        if (i < count) {
            ThreadPool::AwaitZero(chunksLeft);
            if (r >= kSets)
                await(drawing[r - kSets]);
            Slice& slice = frame.slices[set + i];
            ClearSlice(slice);
            const size_t k = r * perRun + i;
            BuildSlice(world, frame, slice, sliceFrom_[k], sliceFrom_[k + 1]);
            if (!slice.glass.empty())
                glassOf[k].assign(slice.glass.begin(), slice.glass.end());
            done(building[r]);
            return;
        }
        const size_t b = i - count;
        await(building[r]);
        if (r > 0)
            await(band[(r - 1) * bands + b]);
        DrawOpaque(frame, target, static_cast<int32_t>(b), r == 0, set, set + count);
        done(band[r * bands + b]);
        done(drawing[r]);
    });
    for (const PoolVector<RasterTriangle>& glass : glassOf)
        frame.keptGlass.insert(frame.keptGlass.end(), glass.begin(), glass.end());
    ClearBins(frame);
    frame.used = 0;
    frame.opaqueDrawn = true;
}

int32_t Renderer::Finish() {
    if (queued_ == 0)
        return 0;
    const World& world = World::Get();
    FindShades(world);

    // Raster: the bands of rows of every queued picture, more bands than threads for balance.
    std::vector<Target> targets(queued_);
    std::vector<int32_t> firstTask(queued_ + 1, 0);
    for (size_t f = 0; f < queued_; ++f) {
        Frame& frame = *frames_[f];
        frame.sky = PaletteImage{};
        if (frame.background != 0)
            TextureSource::Bitmap(frame.background, frame.sky);
        frame.effects.ResolvePictures();
        targets[f] = TargetOf(frame);
        firstTask[f + 1] = firstTask[f] + frame.bands;
    }
    // The bands are handed out dearest first (triangles binned to them, then pixels), so the
    // run does not end waiting on a dear band taken last; each band is drawn as before.
    bandOrder_.resize(static_cast<size_t>(firstTask[queued_]));
    bandCost_.resize(bandOrder_.size());
    for (size_t f = 0; f < queued_; ++f) {
        const Frame& frame = *frames_[f];
        const int32_t width = frame.view->Width(), height = frame.view->Height();
        for (int32_t b = 0; b < frame.bands; ++b) {
            const auto task = static_cast<size_t>(firstTask[f] + b);
            const uint64_t triangles = frame.binned[static_cast<size_t>(b)].load(std::memory_order_relaxed);
            const int32_t rows = height * (b + 1) / frame.bands - height * b / frame.bands;
            bandCost_[task] =
                triangles * kTriangleCost + static_cast<uint64_t>(rows) * static_cast<uint64_t>(width);
            bandOrder_[task] = static_cast<int32_t>(task);
        }
    }
    std::stable_sort(bandOrder_.begin(), bandOrder_.end(), [&](int32_t a, int32_t b) {
        return bandCost_[static_cast<size_t>(a)] > bandCost_[static_cast<size_t>(b)];
    });
    EnginePool().ParallelFor(firstTask[queued_], [&](int32_t taken) {
        const int32_t task = bandOrder_[static_cast<size_t>(taken)];
        const auto f = static_cast<size_t>(std::upper_bound(firstTask.begin(), firstTask.end(), task) -
                                           firstTask.begin() - 1);
        Frame& frame = *frames_[f];
        const Target& target = targets[f];
        const int32_t b = task - firstTask[f], bands = frame.bands;
        const int32_t width = frame.view->Width(), height = frame.view->Height();
        const int32_t y0 = height * b / bands, y1 = height * (b + 1) / bands;
        DrawOpaque(frame, target, b, !frame.opaqueDrawn, 0, frame.used);
        Rasteriser raster(target.pixels, width, target.stride, target.depth, y0, y1, frame.fogRgb,
                          frame.fogged, &frame.tiles[static_cast<size_t>(b)], true);
        // The background goes only where no opaque polygon was drawn, before the glass that
        // blends over it.
        if (!frame.overPrevious)
            DrawBackground(frame, target.pixels, width, target.stride, target.depth, y0, y1);
        if (frame.effects.Active())
            frame.effects.AfterOpaque(target.pixels, target.stride, target.depth, width, y0, y1);
        const float top = static_cast<float>(y0) - 1.0f, bottom = static_cast<float>(y1) + 1.0f;
        auto inBand = [&](const RasterTriangle* t) {
            return std::max({t->v[0].y, t->v[1].y, t->v[2].y}) >= top &&
                   std::min({t->v[0].y, t->v[1].y, t->v[2].y}) <= bottom;
        };
        if (frame.fill)
            for (const RasterTriangle* t : frame.glass)
                if (inBand(t))
                    raster.Draw(*t, ShadeOfKey(t->shade));
        if (frame.effects.Active())
            frame.effects.AfterGlass(target.pixels, target.stride, width, y0, y1);
        if (frame.outlines) {
            const PictureRows rows{target.pixels, target.stride, width, y0, y1};
            // Over a filled picture the outline takes the inverse colour, so it shows on its own
            // polygon.
            const uint32_t invert = frame.fill ? 0xFFFFFFu : 0;
            auto outline = [&](const RasterTriangle& t) {
                DrawOutline(rows, t, OutlineOfKey(t.shade) ^ invert);
            };
            for (size_t s = 0; s < frame.used; ++s) {
                const Slice& slice = frame.slices[s];
                const std::vector<uint32_t>& bin = slice.bins[static_cast<size_t>(b)];
                for (size_t j = 0, count = bin.size(); j < count; ++j) {
                    // Both lines: the last corner, the shade and the edges are in the second.
                    if (j + kDrawAhead < count) {
                        const auto* ahead = reinterpret_cast<const char*>(&slice.solid[bin[j + kDrawAhead]]);
                        __builtin_prefetch(ahead);
                        __builtin_prefetch(ahead + 64);
                    }
                    outline(slice.solid[bin[j]]);
                }
            }
            for (const RasterTriangle* t : frame.glass)
                if (inBand(t))
                    outline(*t);
        }
        if (frame.brighten)
            Brighten(PictureRows{target.pixels, target.stride, width, y0, y1}, frame.levels);
    });
    // Pictures drawn in blocks or supersampled go to their windows' own pixels.
    for (size_t f = 0; f < queued_; ++f) {
        const Frame& frame = *frames_[f];
        if (!frame.output)
            continue;
        const QImage& from = frame.surface->Picture();
        QImage& to = frame.output->Picture();
        constexpr int32_t kRowsATask = 32;
        EnginePool().ParallelFor((to.height() + kRowsATask - 1) / kRowsATask, [&](int32_t task) {
            ScalePicture(from, to, frame.block, frame.samples, task * kRowsATask,
                         std::min(to.height(), (task + 1) * kRowsATask));
        });
    }
    const double ms = (Now() - runStart_) * 1000;
    RenderState& look = settings().render;
    if (look.showFps) {
        const auto rate = static_cast<int32_t>(std::min(1e6, 1000 / std::max(ms, 1e-3)));
        for (size_t f = 0; f < queued_; ++f) {
            const Frame& frame = *frames_[f];
            DrawRate(frame.output ? frame.output->Picture() : frame.surface->Picture(), rate);
        }
    }
    if (look.autoQuality)
        settings().pictureQuality = QualityAfterFrame(settings().pictureQuality, ms, look);
    const auto drawn = static_cast<int32_t>(queued_);
    queued_ = 0;
    GiveBackFrameLists();
    return drawn;
}

void Renderer::GiveBackFrameLists() {
    // The screen triangles and the view's shared positions are made afresh for every picture.
    // Freed, their blocks are kept a moment for the next picture, which takes them back with their
    // pages in place (a steady frame costs no more), and go back to the system once pictures stop
    // coming: an idle editor does not hold some 110 bytes a triangle of a big world for nothing.
    // Only blocks mapped from the system: a small world's lists stay in the heap as they are.
    for (const std::unique_ptr<Frame>& frame : frames_) {
        for (Slice& slice : frame->slices) {
            GiveBackMapped(slice.solid);
            GiveBackMapped(slice.glass);
        }
        GiveBackMapped(frame->keptGlass);
    }
    GiveBackMapped(shared_);
}

} // namespace kestrom
