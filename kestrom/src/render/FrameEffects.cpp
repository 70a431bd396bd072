#include "render/FrameEffects.h"

#include "base/ThreadPool.h"
#include "geometry/ClipSegment.h"
#include "picking/ViewTransform.h"
#include "render/Effects.h"
#include "render/GlassCodes.h"
#include "render/Rasteriser.h"
#include "render/Shadows.h"
#include "world/World.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace kestrom {

namespace {

uint32_t Scaled(uint32_t rgb, double k) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double c = static_cast<double>((rgb >> shift) & 0xFFu) * k;
        out |= static_cast<uint32_t>(std::clamp(c + 0.5, 0.0, 255.0)) << shift;
    }
    return out;
}

// Each channel times keep / 256.
uint32_t Darkened(uint32_t rgb, uint32_t keep) {
    const uint32_t rb = ((rgb & 0xFF00FFu) * keep >> 8) & 0xFF00FFu;
    const uint32_t g = ((rgb & 0x00FF00u) * keep >> 8) & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

#ifdef __SSE2__
// Whether the processor has AVX2, asked once the library is loaded.
const bool kAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// CoverRow's and HalveRow's eight pixels at a time; both leave the last count % 8 pixels.
__attribute__((target("avx2"))) size_t CoverRowWide(uint32_t* row, const uint32_t* colours, size_t count) {
    size_t i = 0;
    const __m256i zero = _mm256_setzero_si256();
    for (; i + 8 <= count; i += 8) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i),
                            _mm256_blendv_epi8(c, d, _mm256_cmpeq_epi32(c, zero)));
    }
    return i;
}

__attribute__((target("avx2"))) size_t HalveRowWide(uint32_t* row, const uint32_t* colours, size_t count) {
    size_t i = 0;
    const __m256i zero = _mm256_setzero_si256(), high = _mm256_set1_epi32(0x00FEFEFE),
                  alpha = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    for (; i + 8 <= count; i += 8) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
        // (a >> 1) + (b >> 1) + (a & b & 1) a channel is (a & b) + ((a ^ b) >> 1).
        const __m256i half = _mm256_or_si256(
            alpha, _mm256_add_epi32(_mm256_and_si256(c, d),
                                    _mm256_srli_epi32(_mm256_and_si256(_mm256_xor_si256(c, d), high), 1)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i),
                            _mm256_blendv_epi8(half, d, _mm256_cmpeq_epi32(c, zero)));
    }
    return i;
}
#endif

// A layer's opaque colours (alpha set; 0 where transparent) over a row of pixels.
void CoverRow(uint32_t* row, const uint32_t* colours, size_t count) {
    size_t i = 0;
#ifdef __SSE2__
    if (kAvx2)
        i = CoverRowWide(row, colours, count);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i clear = _mm_cmpeq_epi32(c, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i),
                         _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, c)));
    }
#endif
    for (; i < count; ++i)
        row[i] = colours[i] != 0 ? colours[i] : row[i];
}

// Half a layer's colour and half the pixel's, each channel rounded down as the glass blend does:
// (a >> 1) + (b >> 1) + (a & b & 1) a channel, four pixels at once where the processor can.
void HalveRow(uint32_t* row, const uint32_t* colours, size_t count) {
    size_t i = 0;
#ifdef __SSE2__
    if (kAvx2)
        i = HalveRowWide(row, colours, count);
    const __m128i zero = _mm_setzero_si128(), high = _mm_set1_epi32(static_cast<int32_t>(0x00FEFEFE)),
                  low = _mm_set1_epi32(0x00010101), alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i half =
            _mm_or_si128(alpha, _mm_add_epi32(_mm_add_epi32(_mm_srli_epi32(_mm_and_si128(c, high), 1),
                                                            _mm_srli_epi32(_mm_and_si128(d, high), 1)),
                                              _mm_and_si128(_mm_and_si128(c, d), low)));
        const __m128i clear = _mm_cmpeq_epi32(c, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i),
                         _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, half)));
    }
#endif
    for (; i < count; ++i) {
        const uint32_t d = row[i], k = colours[i];
        const uint32_t half =
            0xFF000000u | (((k & 0xFEFEFEu) >> 1) + ((d & 0xFEFEFEu) >> 1) + (k & d & 0x010101u));
        row[i] = k != 0 ? half : d;
    }
}

// A shadow's pixels of one row from xa to xb: those of the mask (which is cleared on the way)
// whose depth lies on the shadow's plane, the plane's depth key at column x being
// rowKey + keyB * (x + 0.5), darkened to keep / 256. Four pixels at a time where the processor
// can, with the same sums as pixel by pixel, so the same pixels darken.
#ifdef __SSE2__
// DarkenRow's eight pixels at a time; returns where it stopped.
__attribute__((target("avx2"))) int32_t DarkenRowWide(uint8_t* mask, uint32_t* out, const float* z,
                                                      int32_t xa, int32_t xb, double rowKey, double keyB,
                                                      uint32_t keep) {
    int32_t x = xa;
    const __m256i zero = _mm256_setzero_si256(), alpha = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)),
                  keep16 = _mm256_set1_epi16(static_cast<int16_t>(keep));
    const __m256 empty = _mm256_set1_ps(-FLT_MAX);
    const __m256d rk = _mm256_set1_pd(rowKey), kb = _mm256_set1_pd(keyB), rel = _mm256_set1_pd(1e-3),
                  abs = _mm256_set1_pd(1e-9),
                  magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF)),
                  steps = _mm256_set_pd(3.5, 2.5, 1.5, 0.5);
    for (; x + 8 <= xb; x += 8) {
        uint64_t marks;
        std::memcpy(&marks, mask + x, sizeof marks);
        if (marks == 0)
            continue;
        std::memset(mask + x, 0, sizeof marks);
        const __m256i marked =
            _mm256_cmpgt_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<int64_t>(marks))), zero);
        const __m256 depth = _mm256_loadu_ps(z + x);
        // x + 0.5 and so on are exact, as in the pixel by pixel sums.
        const __m256d centre = _mm256_add_pd(_mm256_set1_pd(x), steps),
                      centre2 = _mm256_add_pd(_mm256_set1_pd(x + 4), steps);
        const __m256d key = _mm256_add_pd(rk, _mm256_mul_pd(kb, centre)),
                      key2 = _mm256_add_pd(rk, _mm256_mul_pd(kb, centre2));
        const __m256d off =
            _mm256_and_pd(_mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(depth)), key), magnitude);
        const __m256d off2 =
            _mm256_and_pd(_mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(depth, 1)), key2), magnitude);
        const __m256d on = _mm256_cmp_pd(
            off, _mm256_add_pd(_mm256_mul_pd(rel, _mm256_and_pd(key, magnitude)), abs), _CMP_LE_OQ);
        const __m256d on2 = _mm256_cmp_pd(
            off2, _mm256_add_pd(_mm256_mul_pd(rel, _mm256_and_pd(key2, magnitude)), abs), _CMP_LE_OQ);
        // The two halves' answers as eight lanes of 32 bits, in order.
        const __m256i onPlane = _mm256_permutevar8x32_epi32(
            _mm256_castps_si256(
                _mm256_shuffle_ps(_mm256_castpd_ps(on), _mm256_castpd_ps(on2), _MM_SHUFFLE(2, 0, 2, 0))),
            _mm256_set_epi32(7, 6, 3, 2, 5, 4, 1, 0));
        const __m256i shade = _mm256_andnot_si256(
            _mm256_castps_si256(_mm256_cmp_ps(depth, empty, _CMP_EQ_OQ)), _mm256_and_si256(marked, onPlane));
        if (_mm256_testz_si256(shade, shade))
            continue;
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + x));
        const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(px, zero), keep16), 8);
        const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(px, zero), keep16), 8);
        const __m256i dark = _mm256_or_si256(_mm256_packus_epi16(lo, hi), alpha);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_blendv_epi8(px, dark, shade));
    }
    return x;
}
#endif

void DarkenRow(uint8_t* mask, uint32_t* out, const float* z, int32_t xa, int32_t xb, double rowKey,
               double keyB, uint32_t keep) {
    int32_t x = xa;
#ifdef __SSE2__
    if (kAvx2)
        x = DarkenRowWide(mask, out, z, xa, xb, rowKey, keyB, keep);
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)),
                  keep16 = _mm_set1_epi16(static_cast<int16_t>(keep));
    const __m128 empty = _mm_set1_ps(-FLT_MAX);
    const __m128d rk = _mm_set1_pd(rowKey), kb = _mm_set1_pd(keyB), rel = _mm_set1_pd(1e-3),
                  abs = _mm_set1_pd(1e-9), magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    for (; x + 4 <= xb; x += 4) {
        uint32_t marks;
        std::memcpy(&marks, mask + x, sizeof marks);
        if (marks == 0)
            continue;
        std::memset(mask + x, 0, sizeof marks);
        const __m128i marked = _mm_cmpgt_epi32(
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(marks)), zero), zero),
            zero);
        const __m128 depth = _mm_loadu_ps(z + x);
        const __m128d centre = _mm_set_pd(x + 1.5, x + 0.5), centre2 = _mm_set_pd(x + 3.5, x + 2.5);
        const __m128d key = _mm_add_pd(rk, _mm_mul_pd(kb, centre)),
                      key2 = _mm_add_pd(rk, _mm_mul_pd(kb, centre2));
        const __m128d off = _mm_and_pd(_mm_sub_pd(_mm_cvtps_pd(depth), key), magnitude),
                      off2 =
                          _mm_and_pd(_mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(depth, depth)), key2), magnitude);
        const __m128d on = _mm_cmple_pd(off, _mm_add_pd(_mm_mul_pd(rel, _mm_and_pd(key, magnitude)), abs)),
                      on2 = _mm_cmple_pd(off2, _mm_add_pd(_mm_mul_pd(rel, _mm_and_pd(key2, magnitude)), abs));
        const __m128i onPlane =
            _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(on), _mm_castpd_ps(on2), _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i shade =
            _mm_andnot_si128(_mm_castps_si128(_mm_cmpeq_ps(depth, empty)), _mm_and_si128(marked, onPlane));
        if (_mm_movemask_epi8(shade) == 0)
            continue;
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), keep16), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), keep16), 8);
        const __m128i dark = _mm_or_si128(_mm_packus_epi16(lo, hi), alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_and_si128(shade, dark), _mm_andnot_si128(shade, px)));
    }
#endif
    for (; x < xb; ++x) {
        if (!mask[x])
            continue;
        mask[x] = 0;
        if (z[x] == -FLT_MAX)
            continue;
        const double key = rowKey + keyB * (x + 0.5);
        if (std::fabs(z[x] - key) <= 1e-3 * std::fabs(key) + 1e-9)
            out[x] = Darkened(out[x], keep);
    }
}

#ifdef __SSE2__
// ToCamera's depth and ToScreen's position of `count` corners (a multiple of 4 or the rest of a
// run), four at a time with the same sums in the same order as one by one.
__attribute__((target("avx2"))) void PlaceWide(const ViewTransform& view, const Vec3* corners, size_t count,
                                               double* d, double* sx, double* sy) {
    const ViewTransform::QuadPlacer placer(view);
    double w[4];
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Vec3* const p[4] = {corners + i, corners + i + 1, corners + i + 2, corners + i + 3};
        placer.Place(p, d + i, sx + i, sy + i, w);
    }
    for (; i < count; ++i) {
        const Vec3 c = view.ToCamera(corners[i]);
        d[i] = c.x;
        // Behind the eye the position is not used.
        if (c.x > 0)
            view.ToScreen(c, sx[i], sy[i]);
    }
}
#endif

// Sets n (at least 1) bytes of a shadow's mask to 1, the short runs of small triangles without a
// call.
inline void MarkRun(uint8_t* p, size_t n) {
    if (n > 16) {
        std::memset(p, 1, n);
    } else if (n >= 8) {
        const uint64_t ones = 0x0101010101010101u;
        std::memcpy(p, &ones, sizeof ones);
        std::memcpy(p + n - sizeof ones, &ones, sizeof ones);
    } else if (n >= 4) {
        const uint32_t ones = 0x01010101u;
        std::memcpy(p, &ones, sizeof ones);
        std::memcpy(p + n - sizeof ones, &ones, sizeof ones);
    } else {
        p[0] = 1;
        p[n / 2] = 1;
        p[n - 1] = 1;
    }
}

// A shadow of at least twice this many polygons (or static triangles) is cast in pieces on the
// threads.
constexpr size_t kShadowPiece = 1024;
// A dynamic shadow of at most this many polygons, and triangles, keeps its cast from picture to
// picture (72 bytes a triangle).
constexpr size_t kKeptPolygons = size_t{1} << 18, kKeptTriangles = size_t{1} << 19;

// How many pieces a shadow of `items` polygons (or static triangles) is cast and placed in: at
// most two a thread, and a whole number a thread once there are more than the threads, so that no
// thread is left with one piece more than the others while they wait.
size_t PiecesFor(size_t items) {
    const auto threads = static_cast<size_t>(EnginePool().Size());
    const size_t pieces = std::clamp<size_t>(items / kShadowPiece, 1, threads * 2);
    return pieces > threads ? pieces / threads * threads : pieces;
}

// The rows [ya, yb) within [y0, y1) whose centres lie in [top, bottom).
void CentreRows(double top, double bottom, int32_t y0, int32_t y1, int32_t& ya, int32_t& yb) {
    const double a = std::ceil(top - 0.5), b = std::ceil(bottom - 0.5);
    ya = static_cast<int32_t>(std::clamp(a, static_cast<double>(y0), static_cast<double>(y1)));
    yb = static_cast<int32_t>(std::clamp(b, static_cast<double>(ya), static_cast<double>(y1)));
}

// std::ceil(v) clamped to [0, hi], by truncation where the value is known to be in range.
inline int32_t CeilWithin(double v, int32_t hi) {
    if (!(v > 0))
        return 0;
    if (v >= hi)
        return hi;
    const auto t = static_cast<int32_t>(v);
    return t + (static_cast<double>(t) < v ? 1 : 0);
}

// std::floor(v) + 1 clamped to [0, hi], likewise.
inline int32_t FloorAfterWithin(double v, int32_t hi) {
    if (!(v >= 0))
        return 0;
    if (v >= hi)
        return hi;
    return static_cast<int32_t>(v) + 1;
}

bool GroupShown(const World& world, uint32_t group) {
    for (uint32_t g = group; g != 0 && g != kNone; g = world.groups[g].father)
        if (world.groups[g].disabled)
            return false;
    return true;
}

} // namespace

void FrameEffects::Prepare(World& world, const ViewTransform& view, bool overlays, bool background) {
    Effects& fx = Effects::Get(); // a dynamic shadow keeps its cast
    floor_.on = false;
    shadows_.clear();
    layers_.clear();
    mark_.clear();
    active_ = false;
    pendingCount_ = 0;
    shadowTasks_ = 0;
    const bool anyOverlay = overlays && (!fx.layers.empty() || fx.marked != 0);
    const bool maybeFloor = background && world.usedBackground != 0;
    if (fx.shadows.empty() && !anyOverlay && !maybeFloor)
        return;

    Screen screen;
    {
        double sx, sy, sx1, sy1;
        view.ToScreen({1, 0, 0}, sx, sy);
        view.ToScreen({1, 1, 0}, sx1, sy1);
        screen = {sx, sy, sx - sx1, view.Perspective()};
    }

    if (maybeFloor)
        for (const Background& b : world.backgrounds)
            if (b.alive && b.handle == world.usedBackground && b.distance > 0 && view.Eye().z > b.bottom) {
                floor_.on = true;
                floor_.bottom = b.bottom;
                floor_.distance = b.distance;
                floor_.intensity = b.bottomIntensity;
                floor_.step = b.intensityStep;
                floor_.bitmap = b.bitmap;
                Vec3 o, d, o1, d1;
                view.RayThrough(0, 0, o, d);
                floor_.o0 = o;
                floor_.d0 = d;
                view.RayThrough(1, 0, o1, d1);
                floor_.ox = o1 - o;
                floor_.dx = d1 - d;
                view.RayThrough(0, 1, o1, d1);
                floor_.oy = o1 - o;
                floor_.dy = d1 - d;
            }

    // Shadows: the casters' triangles, cast or kept from the last picture, clipped at the near
    // plane and placed on the screen. Here each is only aimed; the pieces are cast and placed by
    // ShadowTask in the renderer's own run of the threads.
    pending_.resize(std::max(pending_.size(), fx.shadows.size()));
    for (ShadowCaster& c : fx.shadows) {
        const Vec3 n = Load3(c.plane);
        const Vec3 nc = view.ToCamera(view.Eye() + n) - view.ToCamera(view.Eye());
        const double dc = Dot(n, view.Eye()) + c.plane[3];
        ShadowDraw draw;
        draw.keep = c.keep;
        const double f = screen.f;
        if (screen.perspective) {
            if (dc == 0)
                continue; // the eye on the plane sees it edge-on
            draw.keyA = -(nc.x + nc.y * screen.cx / f + nc.z * screen.cy / f) / dc;
            draw.keyB = nc.y / (f * dc);
            draw.keyC = nc.z / (f * dc);
        } else {
            if (nc.x == 0)
                continue;
            draw.keyA = (dc + nc.y * screen.cx / f + nc.z * screen.cy / f) / nc.x;
            draw.keyB = -nc.y / (f * nc.x);
            draw.keyC = -nc.z / (f * nc.x);
        }
        // Pieces of the polygons (or of a static shadow's triangles), several a thread when the
        // shadow is big; each is cast, placed and entered in its blocks on its own. A dynamic
        // shadow keeps its cast in world space while nothing it is cast from changes, so a
        // picture then only places it.
        PendingShadow& p = pending_[pendingCount_];
        p.caster = &c;
        p.fresh = false;
        p.items = 0;
        size_t pieceCount = 1;
        if (c.dynamic) {
            ShadowSource source;
            if (!p.cast.Aim(world, c, source)) {
                c.kept.clear();
                continue;
            }
            // Cast again when the source changed, or when the threads changed since, so that
            // the pieces suit them again.
            const size_t pieces = PiecesFor(c.keptPolygons);
            if (c.kept.empty() || !(c.keptFrom == source) || c.kept.size() != pieces) {
                p.fresh = true;
                p.cast.List(world, p.polygons);
                p.items = p.polygons.size();
                pieceCount = PiecesFor(p.items);
                c.kept.assign(pieceCount, {});
                c.keptFrom = source;
                c.keptPolygons = p.items;
            } else {
                pieceCount = c.kept.size();
            }
        } else {
            p.items = c.cast.size() / 3;
            pieceCount = PiecesFor(p.items);
        }
        draw.pieces.resize(pieceCount);
        // A very big caster's cast is not kept (it would hold 72 bytes a triangle): it is cast
        // again for each picture, a run of polygons at a time.
        p.keepCast = p.fresh && p.items <= kKeptPolygons;
        p.draw = shadows_.size();
        p.firstTask = shadowTasks_;
        shadowTasks_ += static_cast<int32_t>(pieceCount);
        shadows_.push_back(std::move(draw));
        ++pendingCount_;
    }

    if (anyOverlay)
        PrepareOverlays(world, view, screen);
    active_ = floor_.on || !shadows_.empty() || !layers_.empty() || !mark_.empty();
}

void FrameEffects::ShadowTask(int32_t task, const World& world, const ViewTransform& view) {
    // The shadow whose pieces hold this task: the last that starts at or before it.
    size_t s = 0;
    while (s + 1 < pendingCount_ && pending_[s + 1].firstTask <= task)
        ++s;
    const PendingShadow& p = pending_[s];
    MakePiece(p, shadows_[p.draw], task - p.firstTask, world, view);
}

void FrameEffects::CastShadows(const World& world, const ViewTransform& view) {
    EnginePool().ParallelFor(shadowTasks_, [&](int32_t k) { ShadowTask(k, world, view); });
}

void FrameEffects::EndShadows() {
    for (size_t i = 0; i < pendingCount_; ++i) {
        PendingShadow& p = pending_[i];
        ShadowCaster& c = *p.caster;
        if (p.fresh && p.keepCast) {
            // Polygons of many corners can still make too many triangles to keep.
            size_t corners = 0;
            for (const std::vector<Vec3>& kept : c.kept)
                corners += kept.size();
            if (corners > 3 * kKeptTriangles)
                c.kept.clear();
        }
        if (p.fresh && !p.keepCast)
            c.kept.clear();
        p.caster = nullptr;
    }
    // A shadow none of whose triangles reach a row of the picture draws nothing.
    shadows_.erase(std::remove_if(shadows_.begin(), shadows_.end(),
                                  [](const ShadowDraw& draw) {
                                      return std::none_of(
                                          draw.pieces.begin(), draw.pieces.end(),
                                          [](const ShadowPiece& piece) { return !piece.entries.empty(); });
                                  }),
                   shadows_.end());
    pendingCount_ = 0;
    shadowTasks_ = 0;
    active_ = floor_.on || !shadows_.empty() || !layers_.empty() || !mark_.empty();
}

void FrameEffects::PlaceTriangle(const ViewTransform& view, ShadowPiece& piece, const Vec3& wa,
                                 const Vec3& wb, const Vec3& wc) {
    const double nearD = view.Near();
    const Vec3 in[3] = {view.ToCamera(wa), view.ToCamera(wb), view.ToCamera(wc)};
    if (in[0].x >= nearD && in[1].x >= nearD && in[2].x >= nearD) {
        // Wholly in front, as nearly every triangle is.
        float tri[6];
        for (int i = 0; i < 3; ++i) {
            double sx, sy;
            view.ToScreen(in[i], sx, sy);
            tri[2 * i] = static_cast<float>(sx);
            tri[2 * i + 1] = static_cast<float>(sy);
        }
        piece.corners.resize(piece.corners.size() + 6);
        std::copy(tri, tri + 6, piece.corners.end() - 6);
        return;
    }
    // Sutherland-Hodgman against the near plane: at most four corners.
    Vec3 poly[4];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const Vec3& a = in[i];
        const Vec3& b = in[(i + 1) % 3];
        const bool aIn = a.x >= nearD, bIn = b.x >= nearD;
        if (aIn)
            poly[count++] = a;
        if (aIn != bIn)
            poly[count++] = a + (b - a) * ((nearD - a.x) / (b.x - a.x));
    }
    if (count < 3)
        return;
    float xy[8];
    for (int i = 0; i < count; ++i) {
        double sx, sy;
        view.ToScreen(poly[i], sx, sy);
        xy[2 * i] = static_cast<float>(sx);
        xy[2 * i + 1] = static_cast<float>(sy);
    }
    for (int i = 1; i + 1 < count; ++i) {
        const float tri[6] = {xy[0], xy[1], xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3]};
        piece.corners.insert(piece.corners.end(), tri, tri + 6);
    }
}

void FrameEffects::MakePiece(const PendingShadow& p, ShadowDraw& draw, int32_t k, const World& world,
                             const ViewTransform& view) {
    ShadowCaster& c = *p.caster;
    const double nearD = view.Near();
    const size_t items = p.items, pieceCount = draw.pieces.size();
    const bool fresh = p.fresh, keepCast = p.keepCast;
    const ShadowCast& cast = p.cast;
    ShadowPiece& piece = draw.pieces[static_cast<size_t>(k)];
    const size_t from = items * static_cast<size_t>(k) / pieceCount,
                 to = items * (static_cast<size_t>(k) + 1) / pieceCount;
    piece.corners.clear();
    // Places a run of triangles (three corners each) on the screen.
    auto placeRun = [&](const Vec3* corners, size_t count) {
#ifdef __SSE2__
        if (kAvx2 && view.Perspective()) {
            // Corners placed four at a time; a triangle wholly in front takes its corners
            // from there, the rest are clipped as one by one.
            constexpr size_t kRun = 384; // corners: a multiple of 3 and of 4
            alignas(32) double d[kRun], sx[kRun], sy[kRun];
            for (size_t at = 0; at < count; at += kRun) {
                const size_t n = std::min(kRun, count - at);
                PlaceWide(view, corners + at, n, d, sx, sy);
                const size_t was = piece.corners.size();
                piece.corners.resize(was + 2 * n);
                float* out = piece.corners.data() + was;
                for (size_t i = 0; i < n; i += 3) {
                    if (d[i] >= nearD && d[i + 1] >= nearD && d[i + 2] >= nearD) {
                        for (size_t j = i; j < i + 3; ++j) {
                            *out++ = static_cast<float>(sx[j]);
                            *out++ = static_cast<float>(sy[j]);
                        }
                    } else {
                        // The clipped pieces go behind what is written so far.
                        const size_t written = static_cast<size_t>(out - piece.corners.data());
                        piece.corners.resize(written);
                        PlaceTriangle(view, piece, corners[at + i], corners[at + i + 1], corners[at + i + 2]);
                        const size_t now = piece.corners.size();
                        piece.corners.resize(now + 2 * (n - i - 3));
                        out = piece.corners.data() + now;
                    }
                }
                piece.corners.resize(static_cast<size_t>(out - piece.corners.data()));
            }
            return;
        }
#endif
        for (size_t i = 0; i < count; i += 3)
            PlaceTriangle(view, piece, corners[i], corners[i + 1], corners[i + 2]);
    };
    if (!c.dynamic) {
        piece.corners.reserve(6 * (to - from));
        placeRun(c.cast.data() + 3 * from, 3 * (to - from));
    } else if (!fresh) {
        const std::vector<Vec3>& kept = c.kept[static_cast<size_t>(k)];
        piece.corners.reserve(2 * kept.size());
        placeRun(kept.data(), kept.size());
    } else {
        std::vector<Vec3> scratch;
        std::vector<Vec3>& out = keepCast ? c.kept[static_cast<size_t>(k)] : scratch;
        constexpr size_t kCastRun = 256; // polygons
        // A triangle a polygon at least.
        out.reserve(3 * (keepCast ? to - from : std::min(to - from, kCastRun)));
        piece.corners.reserve(2 * out.capacity());
        for (size_t i = from; i < to; i += kCastRun) {
            const size_t mark = keepCast ? out.size() : 0;
            if (!keepCast)
                out.clear();
            for (size_t j = i; j < std::min(to, i + kCastRun); ++j)
                cast.Cast(world, p.polygons[j], [&](const Vec3& a, const Vec3& b, const Vec3& d) {
                    out.push_back(a);
                    out.push_back(b);
                    out.push_back(d);
                });
            placeRun(out.data() + mark, out.size() - mark);
        }
    }
    BinShadow(piece, view.Height());
}

void FrameEffects::PrepareOverlays(World& world, const ViewTransform& view, const Screen&) {
    const Effects& fx = Effects::Get();
    for (const Layer& l : fx.layers)
        layers_.push_back({l.left, l.top, l.right, l.bottom, l.bitmap, l.glass, PaletteImage{}});
    if (fx.marked == 0)
        return;
    const uint32_t pi = world.PolygonIndex(static_cast<int32_t>(fx.marked));
    if (pi == kNone)
        return;
    const Polygon& p = world.polygons[pi];
    if ((p.flags & Polygon::kDisabled) || p.group == kNone || !GroupShown(world, p.group) || p.count < 2)
        return;
    const double nearD = view.Near();
    const double w = view.Width(), h = view.Height();
    for (uint32_t i = 0; i < p.count; ++i) {
        Vec3 a = view.ToCamera(world.PointPos(p.firstPoint + i));
        Vec3 b = view.ToCamera(world.PointPos(p.firstPoint + (i + 1) % p.count));
        if (a.x < nearD && b.x < nearD)
            continue;
        if (a.x < nearD)
            a = a + (b - a) * ((nearD - a.x) / (b.x - a.x));
        else if (b.x < nearD)
            b = b + (a - b) * ((nearD - b.x) / (a.x - b.x));
        double x0, y0, x1, y1;
        view.ToScreen(a, x0, y0);
        view.ToScreen(b, x1, y1);
        if (!ClipSegment(x0, y0, x1, y1, 0, 0, w, h))
            continue;
        const float seg[4] = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                              static_cast<float>(y1)};
        mark_.insert(mark_.end(), seg, seg + 4);
    }
}

void FrameEffects::ResolvePictures() {
    if (!active_)
        return;
    if (floor_.on) {
        floor_.image = PaletteImage{};
        if (floor_.bitmap != 0)
            TextureSource::Bitmap(floor_.bitmap, floor_.image);
    }
    for (LayerDraw& l : layers_) {
        l.image = PaletteImage{};
        TextureSource::Bitmap(l.bitmap, l.image);
    }
}

void FrameEffects::AfterOpaque(uint32_t* pixels, size_t stride, const float* depth, int32_t width, int32_t y0,
                               int32_t y1) const {
    if (floor_.on)
        DrawFloor(pixels, stride, depth, width, y0, y1);
    if (!shadows_.empty())
        DrawShadows(pixels, stride, depth, width, y0, y1);
}

void FrameEffects::DrawFloor(uint32_t* pixels, size_t stride, const float* depth, int32_t width, int32_t y0,
                             int32_t y1) const {
    // The bottom is the plane z = bottom, seen out to `distance` from the ray's origin (the eye):
    // a pixel showing the background whose view ray meets it there shows the bottom instead,
    // in the colour of the background picture's bottom row at the ray's heading, at an intensity
    // rising from `intensity` under the eye by `step` for each height above the bottom away.
    const Floor& f = floor_;
    const PaletteImage& img = f.image;
    const uint8_t* bottomRow =
        img.indices ? img.indices + static_cast<size_t>(img.height - 1) * static_cast<size_t>(img.stride)
                    : nullptr;
    for (int32_t y = y0; y < y1; ++y) {
        const Vec3 oRow = f.o0 + f.oy * static_cast<double>(y), dRow = f.d0 + f.dy * static_cast<double>(y);
        // Rays that rise or run level along the whole row meet no bottom.
        if (dRow.z >= 0 && (dRow + f.dx * static_cast<double>(width)).z >= 0)
            continue;
        uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        const float* z = depth + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x) {
            if (z[x] != -FLT_MAX)
                continue;
            const Vec3 d = dRow + f.dx * static_cast<double>(x);
            if (!(d.z < 0))
                continue;
            const Vec3 o = oRow + f.ox * static_cast<double>(x);
            const double height = o.z - f.bottom;
            if (!(height > 0))
                continue;
            const double flat = std::sqrt(d.x * d.x + d.y * d.y);
            const double reach = height / -d.z * flat;
            if (reach > f.distance)
                continue;
            const double k = std::clamp(f.intensity + f.step * reach / height, 0.0, 1.0);
            uint32_t colour = 0;
            if (bottomRow) {
                double u = std::atan2(d.y, d.x) / (2 * kPi);
                u = 1.0 - (u - std::floor(u));
                const int32_t tx = std::clamp(static_cast<int32_t>(u * img.width), 0, img.width - 1);
                colour = img.palette[bottomRow[tx]];
            }
            row[x] = Scaled(colour, k);
        }
    }
}

void FrameEffects::BinShadow(ShadowPiece& piece, int32_t height) {
    const std::vector<float>& c = piece.corners;
    const size_t triangles = c.size() / 6;
    const int32_t blocks = (height + kShadowRows - 1) / kShadowRows;
    piece.blockStart.assign(static_cast<size_t>(blocks) + 2, 0);
    piece.rows.resize(2 * triangles);
    int32_t* const rows = piece.rows.data();
    uint32_t* const count = piece.blockStart.data() + 2; // block k's count, then its sum
    for (size_t t = 0; t < triangles; ++t) {
        const float* v = &c[6 * t];
        const float minY = std::min(std::min(v[1], v[3]), v[5]), maxY = std::max(std::max(v[1], v[3]), v[5]);
        // CentreRows(minY, NextUp(maxY), 0, height) without the library's ceil: the rows whose
        // centres lie in [minY, maxY] (ceil(NextUp(m) - 0.5) is floor(m - 0.5) + 1).
        const int32_t ya = CeilWithin(minY - 0.5, height);
        const int32_t yb = std::max(ya, FloorAfterWithin(maxY - 0.5, height));
        rows[2 * t] = ya;
        rows[2 * t + 1] = yb;
        if (ya >= yb)
            continue;
        // Rows are not negative: blocks by shifting.
        static_assert(kShadowRows == 8);
        for (int32_t k = ya >> 3, last = (yb - 1) >> 3; k <= last; ++k)
            ++count[k];
    }
    for (size_t k = 2; k < piece.blockStart.size(); ++k)
        piece.blockStart[k] += piece.blockStart[k - 1];
    piece.entries.resize(piece.blockStart.back());
    // blockStart[k + 1] is block k's next free place as the entries are written, then its end.
    uint32_t* const entries = piece.entries.data();
    uint32_t* const next = piece.blockStart.data() + 1;
    for (size_t t = 0; t < triangles; ++t)
        if (rows[2 * t] < rows[2 * t + 1])
            for (int32_t k = rows[2 * t] >> 3, last = (rows[2 * t + 1] - 1) >> 3; k <= last; ++k)
                entries[next[k]++] = static_cast<uint32_t>(t);
    piece.blockStart.pop_back();
}

void FrameEffects::MarkPiece(const ShadowPiece& piece, int32_t width, int32_t y0, int32_t y1, uint8_t* mask,
                             int32_t* spanLo, int32_t* spanHi) {
    const std::vector<float>& c = piece.corners;
    const int32_t blocks = static_cast<int32_t>(piece.blockStart.size()) - 1;
    for (int32_t k = y0 / kShadowRows; k < blocks && k * kShadowRows < y1; ++k) {
        const int32_t blockA = std::max(y0, k * kShadowRows), blockB = std::min(y1, (k + 1) * kShadowRows);
        for (uint32_t e = piece.blockStart[static_cast<size_t>(k)];
             e < piece.blockStart[static_cast<size_t>(k) + 1]; ++e) {
            const size_t t = piece.entries[e];
            const float* v = &c[6 * t];
            const int32_t ya = std::max(blockA, piece.rows[2 * t]),
                          yb = std::min(blockB, piece.rows[2 * t + 1]);
            const double px[3] = {v[0], v[2], v[4]}, py[3] = {v[1], v[3], v[5]};
            for (int32_t y = ya; y < yb; ++y) {
                const double yc = y + 0.5;
                double lo = INFINITY, hi = -INFINITY;
                for (int e3 = 0; e3 < 3; ++e3) {
                    const int next = e3 == 2 ? 0 : e3 + 1;
                    const double ax = px[e3], ay = py[e3];
                    const double bx = px[next], by = py[next];
                    if ((ay <= yc && by >= yc) || (by <= yc && ay >= yc)) {
                        const double x = ay == by ? std::min(ax, bx) : ax + (bx - ax) * (yc - ay) / (by - ay);
                        const double x2 = ay == by ? std::max(ax, bx) : x;
                        lo = std::min(lo, x);
                        hi = std::max(hi, x2);
                    }
                }
                if (!(lo <= hi))
                    continue;
                // The columns whose centres lie in [lo, hi]: from ceil(lo - 0.5) up to
                // floor(hi - 0.5), within the picture (by truncation where the value is
                // known to be in range, which std::ceil and std::floor take long over).
                const double from = lo - 0.5, last = hi - 0.5;
                if (!(last >= 0) || !(from < width))
                    continue;
                int32_t fa = 0;
                if (from > 0) {
                    fa = static_cast<int32_t>(from);
                    fa += static_cast<double>(fa) < from ? 1 : 0;
                }
                const int32_t fb = last >= width ? width : static_cast<int32_t>(last) + 1;
                if (fa >= fb)
                    continue;
                uint8_t* row = mask + static_cast<size_t>(y - y0) * static_cast<size_t>(width);
                std::fill(row + fa, row + fb, uint8_t{1});
                int32_t& reachLo = spanLo[static_cast<size_t>(y - y0)];
                int32_t& reachHi = spanHi[static_cast<size_t>(y - y0)];
                reachLo = std::min(reachLo, fa);
                reachHi = std::max(reachHi, fb);
            }
        }
    }
}

#ifdef __SSE2__
__attribute__((target("avx2"))) void FrameEffects::MarkPieceWide(const ShadowPiece& piece, int32_t width,
                                                                 int32_t y0, int32_t y1, uint8_t* mask,
                                                                 int32_t* spanLo, int32_t* spanHi) {
    // MarkPiece with a triangle's three sides in the lanes of one register (the fourth repeats
    // the first): each lane makes MarkPiece's sums in its order, and a row's reach is the least
    // and the greatest crossing of the sides it meets.
    const float* const c = piece.corners.data();
    const int32_t blocks = static_cast<int32_t>(piece.blockStart.size()) - 1;
    const __m256d none = _mm256_set1_pd(INFINITY), noneHigh = _mm256_set1_pd(-INFINITY);
    const __m128d half = _mm_set1_pd(0.5), flipHigh = _mm_set_pd(-0.0, 0.0), afterLast = _mm_set_pd(1.0, 0.0),
                  across = _mm_set1_pd(width);
    for (int32_t k = y0 / kShadowRows; k < blocks && k * kShadowRows < y1; ++k) {
        const int32_t blockA = std::max(y0, k * kShadowRows), blockB = std::min(y1, (k + 1) * kShadowRows);
        for (uint32_t e = piece.blockStart[static_cast<size_t>(k)];
             e < piece.blockStart[static_cast<size_t>(k) + 1]; ++e) {
            const size_t t = piece.entries[e];
            const float* v = c + 6 * t;
            const int32_t ya = std::max(blockA, piece.rows[2 * t]),
                          yb = std::min(blockB, piece.rows[2 * t + 1]);
            // Side s runs from corner s to corner s + 1.
            const __m256d ax = _mm256_set_pd(v[0], v[4], v[2], v[0]),
                          ay = _mm256_set_pd(v[1], v[5], v[3], v[1]);
            const __m256d bx = _mm256_set_pd(v[2], v[0], v[4], v[2]),
                          by = _mm256_set_pd(v[3], v[1], v[5], v[3]);
            const __m256d dx = _mm256_sub_pd(bx, ax), dy = _mm256_sub_pd(by, ay);
            // A level side reaches from its left end to its right (std::min and std::max's picks).
            const __m256d level = _mm256_cmp_pd(ay, by, _CMP_EQ_OQ);
            const __m256d levelLo = _mm256_min_pd(bx, ax), levelHi = _mm256_max_pd(bx, ax);
            for (int32_t y = ya; y < yb; ++y) {
                const __m256d yc = _mm256_set1_pd(y + 0.5);
                const __m256d meets = _mm256_or_pd(
                    _mm256_and_pd(_mm256_cmp_pd(ay, yc, _CMP_LE_OQ), _mm256_cmp_pd(by, yc, _CMP_GE_OQ)),
                    _mm256_and_pd(_mm256_cmp_pd(by, yc, _CMP_LE_OQ), _mm256_cmp_pd(ay, yc, _CMP_GE_OQ)));
                const __m256d x =
                    _mm256_add_pd(ax, _mm256_div_pd(_mm256_mul_pd(dx, _mm256_sub_pd(yc, ay)), dy));
                const __m256d xLo = _mm256_blendv_pd(x, levelLo, level),
                              xHi = _mm256_blendv_pd(x, levelHi, level);
                // A crossing that is not a number counts for nothing, as with std::min and std::max.
                const __m256d los =
                    _mm256_blendv_pd(none, xLo, _mm256_and_pd(meets, _mm256_cmp_pd(xLo, xLo, _CMP_ORD_Q)));
                const __m256d his = _mm256_blendv_pd(
                    noneHigh, xHi, _mm256_and_pd(meets, _mm256_cmp_pd(xHi, xHi, _CMP_ORD_Q)));
                __m128d lo2 = _mm_min_pd(_mm256_castpd256_pd128(los), _mm256_extractf128_pd(los, 1));
                __m128d hi2 = _mm_max_pd(_mm256_castpd256_pd128(his), _mm256_extractf128_pd(his, 1));
                lo2 = _mm_min_sd(lo2, _mm_unpackhi_pd(lo2, lo2));
                hi2 = _mm_max_sd(hi2, _mm_unpackhi_pd(hi2, hi2));
                // The columns whose centres lie in [lo, hi], within the picture: from
                // ceil(lo - 0.5) to floor(hi - 0.5) (as -ceil(0.5 - hi)), both at once; none
                // when no side was met (lo infinite above, hi below).
                const __m128d ends = _mm_xor_pd(_mm_sub_pd(_mm_unpacklo_pd(lo2, hi2), half), flipHigh);
                const __m128d columns = _mm_min_pd(
                    _mm_max_pd(
                        _mm_add_pd(_mm_xor_pd(_mm_round_pd(ends, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC),
                                              flipHigh),
                                   afterLast),
                        _mm_setzero_pd()),
                    across);
                const __m128i ends32 = _mm_cvttpd_epi32(columns);
                const int32_t fa = _mm_cvtsi128_si32(ends32), fb = _mm_extract_epi32(ends32, 1);
                if (fa >= fb)
                    continue;
                MarkRun(mask + static_cast<size_t>(y - y0) * static_cast<size_t>(width) + fa,
                        static_cast<size_t>(fb - fa));
                const auto r = static_cast<size_t>(y - y0);
                spanLo[r] = std::min(spanLo[r], fa);
                spanHi[r] = std::max(spanHi[r], fb);
            }
        }
    }
}
#endif

void FrameEffects::DrawShadows(uint32_t* pixels, size_t stride, const float* depth, int32_t width, int32_t y0,
                               int32_t y1) const {
    // Per band a mask of the pixels the caster's triangles cover, and per row the columns
    // reached, so the darkening visits only those. The darkening clears what it visits, so the
    // mask is all clear between shadows and bands.
    thread_local std::vector<uint8_t> maskOf;
    thread_local std::vector<int32_t> spanLoOf, spanHiOf;
    const size_t rows = static_cast<size_t>(y1 - y0);
    if (maskOf.size() < rows * static_cast<size_t>(width))
        maskOf.resize(rows * static_cast<size_t>(width), 0);
    spanLoOf.assign(rows, width);
    spanHiOf.assign(rows, 0);
    // Plain pointers: the thread's own vectors would otherwise be looked up again and again.
    uint8_t* const mask = maskOf.data();
    int32_t* const spanLo = spanLoOf.data();
    int32_t* const spanHi = spanHiOf.data();
    for (const ShadowDraw& s : shadows_) {
        const auto keep = static_cast<uint32_t>(s.keep * 256 / 100);
        for (const ShadowPiece& piece : s.pieces) {
#ifdef __SSE2__
            if (kAvx2) {
                MarkPieceWide(piece, width, y0, y1, mask, spanLo, spanHi);
                continue;
            }
#endif
            MarkPiece(piece, width, y0, y1, mask, spanLo, spanHi);
        }
        // A shadowed pixel is one whose visible surface lies on the plane.
        for (int32_t y = y0; y < y1; ++y) {
            if (spanLo[static_cast<size_t>(y - y0)] >= spanHi[static_cast<size_t>(y - y0)])
                continue; // untouched
            uint8_t* row = mask + static_cast<size_t>(y - y0) * static_cast<size_t>(width);
            uint32_t* out = pixels + static_cast<size_t>(y) * stride;
            const float* z = depth + static_cast<size_t>(y) * static_cast<size_t>(width);
            const double rowKey = s.keyA + s.keyC * (y + 0.5);
            const int32_t xa = spanLo[static_cast<size_t>(y - y0)], xb = spanHi[static_cast<size_t>(y - y0)];
            spanLo[static_cast<size_t>(y - y0)] = width;
            spanHi[static_cast<size_t>(y - y0)] = 0;
            DarkenRow(row, out, z, xa, xb, rowKey, s.keyB, keep);
        }
    }
}

void FrameEffects::AfterGlass(uint32_t* pixels, size_t stride, int32_t width, int32_t y0, int32_t y1) const {
    // Per band: the texel column of each pixel column, and the colours of the texel row in use
    // (a texel row serves several pixel rows), opaque colours with their alpha set and the
    // transparent index as 0, so each row blends in a loop without branches.
    thread_local std::vector<int32_t> columnsOf;
    thread_local std::vector<uint32_t> coloursOf, runsOf;
    for (const LayerDraw& l : layers_) {
        if (!l.image.indices)
            continue;
        int32_t ya, yb, xa, xb;
        CentreRows(l.top, l.bottom, y0, y1, ya, yb);
        CentreRows(l.left, l.right, 0, width, xa, xb);
        if (ya >= yb || xa >= xb)
            continue;
        const double sy = l.image.height / (l.bottom - l.top), sx = l.image.width / (l.right - l.left);
        const auto span = static_cast<size_t>(xb - xa);
        columnsOf.resize(span);
        coloursOf.resize(span);
        int32_t* const columns = columnsOf.data();
        uint32_t* const colours = coloursOf.data();
        // A stretched layer's pixel columns come in runs that show one texel: where the runs are
        // long, a texel row's colours are filled run by run.
        runsOf.clear();
        for (int32_t x = xa; x < xb; ++x) {
            const size_t i = static_cast<size_t>(x - xa);
            columns[i] = std::clamp(static_cast<int32_t>((x + 0.5 - l.left) * sx), 0, l.image.width - 1);
            if (i == 0 || columns[i] != columns[i - 1])
                runsOf.push_back(static_cast<uint32_t>(i));
        }
        const bool byRuns = runsOf.size() * 4 <= span;
        runsOf.push_back(static_cast<uint32_t>(span));
        const uint32_t* const runs = runsOf.data();
        const size_t runCount = runsOf.size() - 1;
        const int32_t clear = l.image.transparentIndex;
        const uint32_t* const palette = l.image.palette;
        int32_t rowOfColours = -1;
        for (int32_t y = ya; y < yb; ++y) {
            const int32_t ty =
                std::clamp(static_cast<int32_t>((y + 0.5 - l.top) * sy), 0, l.image.height - 1);
            if (ty != rowOfColours) {
                rowOfColours = ty;
                const uint8_t* texels =
                    l.image.indices + static_cast<size_t>(ty) * static_cast<size_t>(l.image.stride);
                if (byRuns) {
                    for (size_t r = 0; r < runCount; ++r) {
                        const uint8_t index = texels[columns[runs[r]]];
                        std::fill(colours + runs[r], colours + runs[r + 1],
                                  index == clear ? 0u : 0xFF000000u | palette[index]);
                    }
                } else {
                    for (size_t i = 0; i < span; ++i) {
                        const uint8_t index = texels[columns[i]];
                        colours[i] = index == clear ? 0u : 0xFF000000u | palette[index];
                    }
                }
            }
            uint32_t* row = pixels + static_cast<size_t>(y) * stride + xa;
            const uint32_t* c = colours;
            if (!KnownGlass(l.glass)) {
                CoverRow(row, c, span);
            } else if (l.glass == 82) {
                HalveRow(row, c, span);
            } else {
                for (size_t i = 0; i < span; ++i)
                    if (c[i] != 0)
                        row[i] = 0xFF000000u | BlendPixel(l.glass, c[i] & 0xFFFFFFu, row[i]);
            }
        }
    }
    // The mark: each edge stepped one pixel at a time along its longer side.
    for (size_t s = 0; s + 3 < mark_.size(); s += 4) {
        const double x0 = mark_[s], yA = mark_[s + 1], x1 = mark_[s + 2], yB = mark_[s + 3];
        const int32_t steps =
            static_cast<int32_t>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(yB - yA)))) + 1;
        for (int32_t i = 0; i <= steps; ++i) {
            const double k = static_cast<double>(i) / steps;
            const int32_t x = ViewTransform::PixelOf(x0 + (x1 - x0) * k);
            const int32_t y = ViewTransform::PixelOf(yA + (yB - yA) * k);
            if (x >= 0 && x < width && y >= y0 && y < y1)
                pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = 0xFFFFFF00u;
        }
    }
}

void FrameEffects::DrawOverlays(World& world, const ViewTransform& view, uint32_t* pixels, size_t stride,
                                int32_t width, int32_t height) {
    FrameEffects fx;
    Screen screen;
    fx.PrepareOverlays(world, view, screen);
    fx.active_ = !fx.layers_.empty() || !fx.mark_.empty();
    if (!fx.active_)
        return;
    fx.ResolvePictures();
    constexpr int32_t kRows = 64;
    EnginePool().ParallelFor((height + kRows - 1) / kRows, [&](int32_t band) {
        fx.AfterGlass(pixels, stride, width, band * kRows, std::min(height, (band + 1) * kRows));
    });
}

} // namespace kestrom
