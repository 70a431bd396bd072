/*
 * Turns the world's enabled lights into flat lists and sums their light at points on surfaces.
 * Prepare rebuilds the shared lists and has to run before the queries, which only read them. Sum
 * is the general loop behind both forms of At and the plain EyeFree and EyeBound; it handles
 * occlusion and partial takes. The glint-writing EyeFree and its two- and four-lane twins repeat
 * that loop without the highlights, leaving for each shining light a mirrored direction and a
 * decay to sum them from later. These loops must keep the same order of operations, or their
 * results part in the last bits.
 */
#include "lighting/Lighting.h"

#include "world/World.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kestrom {

// The lists are emptied first, so a second call replaces the earlier lights. shiners_ and shines_
// grow together and in the order of lights_, which the glint loops rely on to pair a glint with
// its light.
void Lighting::Prepare(World& world, const Vec3& eye, bool specular) {
    lights_.clear();
    shiners_.clear();
    shines_.clear();
    eye_ = eye;
    specular_ = specular;
    for (const Light& current : world.lights) {
        // These flags are read from the light as it is now, even when its settings come from an
        // activation below, so switching a light off needs no new activation.
        if (!current.alive || current.disabled || current.removed)
            continue;
        // An activated light shines with the settings of its last activation, unless it is
        // activated before every render.
        const Light& l = current.activated && !current.activateBeforeRender ? *current.activated : current;
        Source s;
        s.position = l.location;
        s.direction = Normalized(l.direction);
        // Channels go from 0..255 to 0..1: 51 becomes 0.2.
        s.colour = {l.rgb[0] / 255.0, l.rgb[1] / 255.0, l.rgb[2] / 255.0};
        s.ambient = l.ambient;
        s.diffuse = l.diffuse;
        s.specular = l.specular;
        // A NaN also becomes 1, since the comparison fails and std::max then returns its first
        // argument.
        s.shining = std::max(1.0, l.specularShining);
        s.reach = l.reach;
        // 56 is 8 + 16 + 32, the three component bits. A type of 2 becomes 58: the decay bit stays
        // and all three parts are switched on.
        s.type = (l.type & 56) == 0 ? (l.type | 56) : l.type;
        s.target = kNone;
        // Like the flags above, ray tracing follows the light's present setting, not the activated
        // one.
        s.rayTracing = current.rayTracing;
        // A target of 0 leaves kNone in place, so the light reaches the whole world.
        if (l.target != 0) {
            const uint32_t g = world.GroupIndex(static_cast<int32_t>(l.target));
            if (g == kNone)
                continue; // its group is gone: it lights nothing
            s.target = g;
        }
        // Runs before the light is appended, so lights_.size() is the index it is about to get,
        // and after the target check, so a dropped light leaves no index behind. With `specular`
        // false nothing is listed and Glints() is 0.
        if ((s.type & 32) && s.specular > 0 && specular) {
            shiners_.push_back(static_cast<uint32_t>(lights_.size()));
            shines_.push_back({s.colour, s.specular, s.shining, WholePower(s.shining)});
        }
        lights_.push_back(s);
    }
}

Vec3 Lighting::At(const World& world, uint32_t group, const Vec3& p, const Vec3& n,
                  const Occluder* occluder) const {
    return Sum(world, group, p, n, occluder, Take{});
}

Vec3 Lighting::At(const World& world, uint32_t group, const Vec3& p, const Vec3& n, const Occluder* occluder,
                  const Take& take) const {
    return Sum(world, group, p, n, occluder, take);
}

Vec3 Lighting::EyeFree(const World& world, uint32_t group, const Vec3& p, const Vec3& n) const {
    return Sum(world, group, p, n, nullptr, Take{1, 1, 0});
}

// Only the specular take is set, so the result is zero when Prepare was told to leave that part
// out.
Vec3 Lighting::EyeBound(const World& world, uint32_t group, const Vec3& p, const Vec3& n) const {
    return Sum(world, group, p, n, nullptr, Take{0, 0, 1});
}

Vec3 Lighting::EyeFree(const World& world, uint32_t group, const Vec3& p, const Vec3& n,
                       Glint* glints) const {
    // Sum's loop with the eye-free take, each shining light leaving its glint on the way.
    Vec3 sum;
    // Cursor into shiners_, whose indices ascend, so one comparison per light finds the shining
    // ones. With shiners_ {1, 3}, light 1 writes glints[0] and light 3 writes glints[1].
    size_t shiner = 0;
    for (size_t i = 0; i < lights_.size(); ++i) {
        const Source& s = lights_[i];
        Glint* glint = shiner < shiners_.size() && shiners_[shiner] == i ? &glints[shiner++] : nullptr;
        // Cleared before the target test can skip the light, because Glint's default constructor
        // sets nothing: a light that misses the group or lies behind the surface must read as
        // adding no highlight.
        if (glint)
            glint->decay = 0;
        if (s.target != kNone && s.target != 0 && !world.IsInside(group, s.target))
            continue;
        double k = 0;
        if (s.type & 8)
            k += s.ambient;
        Vec3 toLight;
        double decay = 1;
        if (s.type & 1) {
            toLight = s.direction * -1.0;
        } else {
            const double dist = LengthAndUnit(s.position - p, toLight);
            // At the light's own position there is no direction, so the normal stands in. The
            // negated test catches a NaN distance as well.
            if (!(dist > 0))
                toLight = n;
            // With reach 10 and distance 5, f is 0.5 and the squared decay 0.25; from distance 10
            // on it is 0. Bit 4 wins when both decay bits are set, and a reach of 0 or less means
            // no decay.
            if (s.reach > 0 && (s.type & 6)) {
                const double f = std::max(0.0, 1.0 - dist / s.reach);
                decay = (s.type & 4) ? f * f : f;
            }
        }
        const double lambert = Dot(n, toLight);
        if (lambert > 0 && decay > 0) {
            if (s.type & 16)
                k += s.diffuse * lambert * decay;
            // With n (0, 0, 1) and toLight (0.6, 0, 0.8), lambert is 0.8 and the mirror is (-0.6,
            // 0, 0.8). This does not depend on the diffuse bit.
            if (glint)
                *glint = {n * (2 * lambert) - toLight, decay};
        }
        sum = sum + Vec3{s.colour.x * k, s.colour.y * k, s.colour.z * k};
    }
    return sum;
}

// Lane 0 is the low half and belongs to p0; _mm_set_pd takes the high lane first, hence the p1, p0
// order of its arguments. Tests on the light alone stay branches, while tests on the point become
// masks, since the two lanes may differ.
void Lighting::EyeFreePair(const World& world, uint32_t group, const Vec3& p0, const Vec3& p1, const Vec3& n0,
                           const Vec3& n1, Glint* g0, Glint* g1, Vec3& out0, Vec3& out1) const {
    const __m128d zero = _mm_setzero_pd();
    const __m128d nx = _mm_set_pd(n1.x, n0.x), ny = _mm_set_pd(n1.y, n0.y), nz = _mm_set_pd(n1.z, n0.z);
    __m128d sx = zero, sy = zero, sz = zero;
    size_t shiner = 0;
    for (size_t i = 0; i < lights_.size(); ++i) {
        const Source& s = lights_[i];
        const bool shining = shiner < shiners_.size() && shiners_[shiner] == i;
        Glint* glint0 = shining ? &g0[shiner] : nullptr;
        Glint* glint1 = shining ? &g1[shiner] : nullptr;
        // The cursor moves on before the target test can skip the light; otherwise the later
        // shining lights would no longer match their glints.
        if (shining) {
            ++shiner;
            glint0->decay = 0;
            glint1->decay = 0;
        }
        if (s.target != kNone && s.target != 0 && !world.IsInside(group, s.target))
            continue;
        __m128d k = zero;
        if (s.type & 8)
            k = _mm_add_pd(k, _mm_set1_pd(s.ambient));
        __m128d tx, ty, tz, decay = _mm_set1_pd(1.0);
        if (s.type & 1) {
            tx = _mm_set1_pd(s.direction.x * -1.0);
            ty = _mm_set1_pd(s.direction.y * -1.0);
            tz = _mm_set1_pd(s.direction.z * -1.0);
        } else {
            const __m128d dx = _mm_sub_pd(_mm_set1_pd(s.position.x), _mm_set_pd(p1.x, p0.x));
            const __m128d dy = _mm_sub_pd(_mm_set1_pd(s.position.y), _mm_set_pd(p1.y, p0.y));
            const __m128d dz = _mm_sub_pd(_mm_set1_pd(s.position.z), _mm_set_pd(p1.z, p0.z));
            __m128d dist = _mm_sqrt_pd(
                _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz)));
            // A zero distance gives infinity here and NaN in the products below; the `away` mask
            // discards both.
            const __m128d inv = _mm_div_pd(_mm_set1_pd(1.0), dist);
            // At the light itself (or past a NaN) the normal stands in for the direction.
            const __m128d away = _mm_cmpgt_pd(dist, zero);
            tx = _mm_or_pd(_mm_and_pd(away, _mm_mul_pd(dx, inv)), _mm_andnot_pd(away, nx));
            ty = _mm_or_pd(_mm_and_pd(away, _mm_mul_pd(dy, inv)), _mm_andnot_pd(away, ny));
            tz = _mm_or_pd(_mm_and_pd(away, _mm_mul_pd(dz, inv)), _mm_andnot_pd(away, nz));
            // At these bounds the square is 1e-300 or 1e300, which a double still holds, but
            // 1e-170 squared underflows to 0 and 1e170 squared overflows. NaN fails both
            // comparisons and so counts as out of range.
            const __m128d inRange =
                _mm_and_pd(_mm_cmpge_pd(dist, _mm_set1_pd(1e-150)), _mm_cmple_pd(dist, _mm_set1_pd(1e150)));
            // 3 means both lanes are in range. Otherwise both go through FarLane, which returns at
            // once for a lane in range and leaves its values alone.
            if (_mm_movemask_pd(inRange) != 3) {
                alignas(16) double x[2], y[2], z[2], l[2], ux[2], uy[2], uz[2];
                _mm_store_pd(x, dx);
                _mm_store_pd(y, dy);
                _mm_store_pd(z, dz);
                _mm_store_pd(l, dist);
                _mm_store_pd(ux, tx);
                _mm_store_pd(uy, ty);
                _mm_store_pd(uz, tz);
                const Vec3* normal[2] = {&n0, &n1};
                for (int lane = 0; lane < 2; ++lane)
                    FarLane(x[lane], y[lane], z[lane], *normal[lane], l[lane], ux[lane], uy[lane], uz[lane]);
                dist = _mm_load_pd(l);
                tx = _mm_load_pd(ux);
                ty = _mm_load_pd(uy);
                tz = _mm_load_pd(uz);
            }
            if (s.reach > 0 && (s.type & 6)) {
                // max(x, 0) takes 0 where x is not above it, NaN included, as std::max(0.0, x).
                const __m128d f =
                    _mm_max_pd(_mm_sub_pd(_mm_set1_pd(1.0), _mm_div_pd(dist, _mm_set1_pd(s.reach))), zero);
                decay = (s.type & 4) ? _mm_mul_pd(f, f) : f;
            }
        }
        const __m128d lambert =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(nx, tx), _mm_mul_pd(ny, ty)), _mm_mul_pd(nz, tz));
        // Bit 0 of `lanes` stands for p0 and bit 1 for p1, so 2 means only p1 is lit.
        const __m128d lit = _mm_and_pd(_mm_cmpgt_pd(lambert, zero), _mm_cmpgt_pd(decay, zero));
        const int lanes = _mm_movemask_pd(lit);
        // A lane the light does not reach adds +0, which leaves its k (never -0) as it is.
        if ((s.type & 16) && lanes != 0)
            k = _mm_add_pd(k,
                           _mm_and_pd(lit, _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(s.diffuse), lambert), decay)));
        if (shining && lanes != 0) {
            const __m128d twice = _mm_mul_pd(_mm_set1_pd(2.0), lambert);
            alignas(16) double mx[2], my[2], mz[2], d[2];
            _mm_store_pd(mx, _mm_sub_pd(_mm_mul_pd(nx, twice), tx));
            _mm_store_pd(my, _mm_sub_pd(_mm_mul_pd(ny, twice), ty));
            _mm_store_pd(mz, _mm_sub_pd(_mm_mul_pd(nz, twice), tz));
            _mm_store_pd(d, decay);
            // A lane that is not lit is skipped and keeps the decay of 0 set at the top of the
            // loop.
            if (lanes & 1)
                *glint0 = {{mx[0], my[0], mz[0]}, d[0]};
            if (lanes & 2)
                *glint1 = {{mx[1], my[1], mz[1]}, d[1]};
        }
        // Reached even when neither lane is lit, since k may hold ambient light, which depends on
        // neither distance nor facing.
        AddLanes(sx, sy, sz, s.colour, k);
    }
    StoreLanes(sx, sy, sz, out0, out1);
}

// The processor must have AVX2, or these instructions fault. Lane i belongs to p[i], n[i], g[i]
// and out[i], and each g[i] needs room for Glints() entries.
__attribute__((target("avx2"))) void Lighting::EyeFreeQuad(const World& world, uint32_t group,
                                                           const Vec3* const p[4], const Vec3 n[4],
                                                           Glint* const g[4], Vec3 out[4]) const {
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d nx = _mm256_set_pd(n[3].x, n[2].x, n[1].x, n[0].x);
    const __m256d ny = _mm256_set_pd(n[3].y, n[2].y, n[1].y, n[0].y);
    const __m256d nz = _mm256_set_pd(n[3].z, n[2].z, n[1].z, n[0].z);
    const __m256d px = _mm256_set_pd(p[3]->x, p[2]->x, p[1]->x, p[0]->x);
    const __m256d py = _mm256_set_pd(p[3]->y, p[2]->y, p[1]->y, p[0]->y);
    const __m256d pz = _mm256_set_pd(p[3]->z, p[2]->z, p[1]->z, p[0]->z);
    __m256d sx = zero, sy = zero, sz = zero;
    size_t shiner = 0;
    for (size_t i = 0; i < lights_.size(); ++i) {
        const Source& s = lights_[i];
        const bool shining = shiner < shiners_.size() && shiners_[shiner] == i;
        // The slot is kept before the cursor moves, because the glints are written further down.
        const size_t glint = shiner;
        if (shining) {
            ++shiner;
            for (int lane = 0; lane < 4; ++lane)
                g[lane][glint].decay = 0;
        }
        if (s.target != kNone && s.target != 0 && !world.IsInside(group, s.target))
            continue;
        __m256d k = zero;
        if (s.type & 8)
            k = _mm256_add_pd(k, _mm256_set1_pd(s.ambient));
        __m256d tx, ty, tz, decay = one;
        if (s.type & 1) {
            tx = _mm256_set1_pd(s.direction.x * -1.0);
            ty = _mm256_set1_pd(s.direction.y * -1.0);
            tz = _mm256_set1_pd(s.direction.z * -1.0);
        } else {
            const __m256d dx = _mm256_sub_pd(_mm256_set1_pd(s.position.x), px);
            const __m256d dy = _mm256_sub_pd(_mm256_set1_pd(s.position.y), py);
            const __m256d dz = _mm256_sub_pd(_mm256_set1_pd(s.position.z), pz);
            __m256d dist = _mm256_sqrt_pd(_mm256_add_pd(
                _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz)));
            const __m256d inv = _mm256_div_pd(one, dist);
            const __m256d away = _mm256_cmp_pd(dist, zero, _CMP_GT_OQ);
            tx = _mm256_or_pd(_mm256_and_pd(away, _mm256_mul_pd(dx, inv)), _mm256_andnot_pd(away, nx));
            ty = _mm256_or_pd(_mm256_and_pd(away, _mm256_mul_pd(dy, inv)), _mm256_andnot_pd(away, ny));
            tz = _mm256_or_pd(_mm256_and_pd(away, _mm256_mul_pd(dz, inv)), _mm256_andnot_pd(away, nz));
            const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(dist, _mm256_set1_pd(1e-150), _CMP_GE_OQ),
                                                  _mm256_cmp_pd(dist, _mm256_set1_pd(1e150), _CMP_LE_OQ));
            // 15 is all four lanes in range; a single lane outside sends the four through the
            // scalar path.
            if (_mm256_movemask_pd(inRange) != 15) {
                // The aligned stores and loads need addresses that are multiples of 32.
                alignas(32) double x[4], y[4], z[4], l[4], ux[4], uy[4], uz[4];
                _mm256_store_pd(x, dx);
                _mm256_store_pd(y, dy);
                _mm256_store_pd(z, dz);
                _mm256_store_pd(l, dist);
                _mm256_store_pd(ux, tx);
                _mm256_store_pd(uy, ty);
                _mm256_store_pd(uz, tz);
                for (int lane = 0; lane < 4; ++lane)
                    FarLane(x[lane], y[lane], z[lane], n[lane], l[lane], ux[lane], uy[lane], uz[lane]);
                dist = _mm256_load_pd(l);
                tx = _mm256_load_pd(ux);
                ty = _mm256_load_pd(uy);
                tz = _mm256_load_pd(uz);
            }
            if (s.reach > 0 && (s.type & 6)) {
                const __m256d f =
                    _mm256_max_pd(_mm256_sub_pd(one, _mm256_div_pd(dist, _mm256_set1_pd(s.reach))), zero);
                decay = (s.type & 4) ? _mm256_mul_pd(f, f) : f;
            }
        }
        const __m256d lambert =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(nx, tx), _mm256_mul_pd(ny, ty)), _mm256_mul_pd(nz, tz));
        const __m256d lit =
            _mm256_and_pd(_mm256_cmp_pd(lambert, zero, _CMP_GT_OQ), _mm256_cmp_pd(decay, zero, _CMP_GT_OQ));
        const int lanes = _mm256_movemask_pd(lit);
        // With `lanes` 5, points 0 and 2 gain diffuse light and the mask turns the other two
        // shares into +0.
        if ((s.type & 16) && lanes != 0)
            k = _mm256_add_pd(
                k,
                _mm256_and_pd(lit, _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(s.diffuse), lambert), decay)));
        if (shining && lanes != 0) {
            const __m256d twice = _mm256_mul_pd(_mm256_set1_pd(2.0), lambert);
            alignas(32) double mx[4], my[4], mz[4], d[4];
            _mm256_store_pd(mx, _mm256_sub_pd(_mm256_mul_pd(nx, twice), tx));
            _mm256_store_pd(my, _mm256_sub_pd(_mm256_mul_pd(ny, twice), ty));
            _mm256_store_pd(mz, _mm256_sub_pd(_mm256_mul_pd(nz, twice), tz));
            _mm256_store_pd(d, decay);
            for (int lane = 0; lane < 4; ++lane)
                if (lanes & (1 << lane))
                    g[lane][glint] = {{mx[lane], my[lane], mz[lane]}, d[lane]};
        }
        AddQuadLanes(sx, sy, sz, s.colour, k);
    }
    StoreQuadLanes(sx, sy, sz, out);
}

// specular_ is tested first because lights_ keeps its specular values even when Prepare leaves
// that part out.
bool Lighting::SeesEye() const {
    if (!specular_)
        return false;
    for (const Source& s : lights_)
        if ((s.type & 32) && s.specular > 0)
            return true;
    return false;
}

// Each value is mixed into the running hash, so the order of the lights counts as well as their
// settings. Values enter by bit pattern, which makes 0.0 and -0.0 different inputs.
uint64_t Lighting::Fingerprint() const {
    uint64_t h = lights_.size();
    auto mix = [&](double v) {
        h ^= std::bit_cast<uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    };
    for (const Source& s : lights_) {
        for (const Vec3* v : {&s.position, &s.direction, &s.colour}) {
            mix(v->x);
            mix(v->y);
            mix(v->z);
        }
        for (double v : {s.ambient, s.diffuse, s.specular, s.shining, s.reach})
            mix(v);
        // 32-bit integers fit a double exactly, so different types or targets stay different here.
        mix(static_cast<double>(s.type));
        mix(static_cast<double>(s.target));
    }
    return h;
}

bool Lighting::RayTraced() const {
    return std::any_of(lights_.begin(), lights_.end(), [](const Source& s) { return s.rayTracing; });
}

// Group index 0 counts as untargeted, just as the light loops skip the group test for it.
bool Lighting::Targeted() const {
    for (const Source& s : lights_)
        if (s.target != kNone && s.target != 0)
            return true;
    return false;
}

Vec3 Lighting::Sum(const World& world, uint32_t group, const Vec3& p, const Vec3& n, const Occluder* occluder,
                   const Take& take) const {
    Vec3 sum;
    for (size_t i = 0; i < lights_.size(); ++i) {
        const Source& s = lights_[i];
        if (s.target != kNone && s.target != 0 && !world.IsInside(group, s.target))
            continue;
        double k = 0;
        if ((s.type & 8) && take.ambient != 0)
            k += s.ambient * take.ambient;
        Vec3 toLight;
        // A directional light has no position, so its shadow ray keeps an infinite length and
        // anything along it can block.
        double decay = 1, dist = INFINITY;
        if (s.type & 1) {
            toLight = s.direction * -1.0;
        } else {
            dist = LengthAndUnit(s.position - p, toLight);
            if (!(dist > 0))
                toLight = n;
            if (s.reach > 0 && (s.type & 6)) {
                const double f = std::max(0.0, 1.0 - dist / s.reach);
                decay = (s.type & 4) ? f * f : f;
            }
        }
        const double lambert = Dot(n, toLight);
        const bool lit = (s.type & 16) && take.diffuse != 0;
        const bool shines = (s.type & 32) && s.specular > 0 && specular_ && take.specular != 0;
        // The occluder comes last, so no shadow ray is spent on a light that would add nothing
        // here. It gets i, the light's index in lights_. A blocked light keeps the ambient share
        // already in k.
        if (lambert > 0 && decay > 0 && (lit || shines) &&
            !(occluder && (occluder->allLights || s.rayTracing) && occluder->Blocked(p, toLight, dist, i))) {
            if (lit)
                k += s.diffuse * lambert * decay * take.diffuse;
            if (shines) {
                const Vec3 r = n * (2 * lambert) - toLight;
                const double rv = Dot(r, Normalized(eye_ - p));
                // With rv 0.5 and shining 2 the power is 0.25. Without this test an even power
                // would turn a negative rv positive and show a highlight to an eye on the far side
                // of the lobe.
                if (rv > 0)
                    k += s.specular * Power(rv, s.shining, WholePower(s.shining)) * decay * take.specular;
            }
        }
        sum = sum + Vec3{s.colour.x * k, s.colour.y * k, s.colour.z * k};
    }
    return sum;
}

} // namespace kestrom
