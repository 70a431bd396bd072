#pragma once

#include "base/Vec3.h"

#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <immintrin.h>
#include <vector>

namespace kestrom {

class World;

// A direction or a light kept in floats: what a renderer keeps for every position of a big world,
// at half the bytes of a Vec3.
struct Vec3f {
    float x, y, z;
    Vec3f() = default;
    explicit Vec3f(const Vec3& v)
        : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
    Vec3 ToVec3() const { return {x, y, z}; }
};

// The world's lights, prepared once per frame, and the light they cast on a vertex.
//
// Type bits: 1 directional (shines along its direction, no decay), 2 decay linearly and 4 decay
// as the square over the distance reach, 8 ambient, 16 diffuse, 32 specular. A light with none of
// the component bits gives all three, as the engine's default light does. Diffuse is Lambert's
// cosine law, specular Phong's reflection lobe (Phong, "Illumination for Computer Generated
// Pictures", CACM 1975).
class Lighting {
public:
    // Answers whether something lies between a lit point and a light, for baked shadows.
    class Occluder {
    public:
        virtual ~Occluder() = default;
        // True when the segment from `from` along the unit `direction` for `distance` is blocked;
        // `light` is the light's place among the prepared ones.
        virtual bool Blocked(const Vec3& from, const Vec3& direction, double distance,
                             size_t light) const = 0;
        // False: only the lights whose own ray tracing is on cast shadows.
        bool allLights = true;
    };

    // How much of each part of the lights a surface takes (1 all of it, 0 none).
    struct Take {
        double ambient = 1, diffuse = 1, specular = 1;
    };

    // `specular` false leaves the view-dependent part out (for light maps, which no eye owns).
    void Prepare(World& world, const Vec3& eye, bool specular = true);
    // True when the world has an enabled light; without one the world is shown unlit.
    bool Active() const { return !lights_.empty(); }
    // Light on a point of a polygon in `group` (store index) with the unit normal `n`, per channel,
    // 1 being the fill's own colour.
    // With an occluder, a blocked light gives only its ambient part.
    Vec3 At(const World& world, uint32_t group, const Vec3& p, const Vec3& n,
            const Occluder* occluder = nullptr) const;
    // The same for a surface that takes only part of the lights (baked light).
    Vec3 At(const World& world, uint32_t group, const Vec3& p, const Vec3& n, const Occluder* occluder,
            const Take& take) const;
    // The same split in two: the ambient and diffuse parts, which do not depend on the eye, and
    // the specular part, which does. Their sum may differ from At in the last bits.
    Vec3 EyeFree(const World& world, uint32_t group, const Vec3& p, const Vec3& n) const;
    Vec3 EyeBound(const World& world, uint32_t group, const Vec3& p, const Vec3& n) const;
    // Whether any light has a specular part to add.
    bool SeesEye() const;

    // What a point's specular highlight from one light owes nothing to the eye: the light's
    // direction mirrored about the normal, and the decay (0 when that light adds none there).
    // A renderer that shows a point from several eyes finds these once with its eye-free light
    // and sums the highlights per eye from them. Kept in floats (a renderer keeps them for every
    // position of the world): every way of summing them reads the same values, so the pairs and
    // quads below sum as EyeBound does to the last bit.
    struct Glint {
        Vec3f mirror;
        float decay;
        Glint() = default;
        Glint(const Vec3& m, double d) : mirror(m), decay(static_cast<float>(d)) {}
    };
    // The lights with a specular part, one glint each per point.
    size_t Glints() const { return shiners_.size(); }
    // EyeFree, and the point's glints into `glints` (Glints() of them).
    Vec3 EyeFree(const World& world, uint32_t group, const Vec3& p, const Vec3& n, Glint* glints) const;
    // EyeBound from the point's glints. Inline: a renderer calls it for every position of every
    // view.
    Vec3 EyeBound(const Vec3& p, const Glint* glints) const {
        // A light that adds nothing leaves the sum as it is, so only the glints count.
        Vec3 sum;
        const Vec3 toEye = Normalized(eye_ - p);
        const Shine* shine = shines_.data();
        for (size_t i = 0, count = shines_.size(); i < count; ++i) {
            if (!(glints[i].decay > 0))
                continue;
            const double rv = Dot(glints[i].mirror.ToVec3(), toEye);
            if (!(rv > 0))
                continue;
            const double k =
                shine[i].specular * Power(rv, shine[i].shining, shine[i].whole) * glints[i].decay;
            sum = sum + Vec3{shine[i].colour.x * k, shine[i].colour.y * k, shine[i].colour.z * k};
        }
        return sum;
    }
    // EyeFree with glints of two points at once: each lane makes the same sums in the same order
    // as EyeFree, so each point's light and glints are the same to the last bit. A view that
    // finds the eye-free light afresh (after a load, an edit or a change of lights) lights every
    // position of the world this way.
    void EyeFreePair(const World& world, uint32_t group, const Vec3& p0, const Vec3& p1, const Vec3& n0,
                     const Vec3& n1, Glint* g0, Glint* g1, Vec3& out0, Vec3& out1) const;
    // The same for four points, for processors with AVX2 (the caller asks).
    __attribute__((target("avx2"))) void EyeFreeQuad(const World& world, uint32_t group,
                                                     const Vec3* const p[4], const Vec3 n[4],
                                                     Glint* const g[4], Vec3 out[4]) const;
    // Whether every shining light's power is whole (EyeBoundPairs' condition).
    bool WholePowers() const {
        for (const Shine& s : shines_)
            if (s.whole == 0)
                return false;
        return !shines_.empty();
    }
    // What EyeBound needs of each light with a specular part, side by side.
    struct Shine {
        Vec3 colour;
        double specular, shining;
        uint32_t whole; // WholePower(shining)
    };
    // EyeBound of two points at once, given WholePowers(): each lane makes the same sums in the
    // same order as EyeBound, so each point's light is the same to the last bit. Made once for a
    // run of pairs and kept as a local, as ViewTransform::PairPlacer is.
    class EyeBoundPairs;
    // The same for four points at once, for processors with AVX2 (the caller asks).
    class EyeBoundQuads;
    // Changes with any light as prepared, the eye aside.
    uint64_t Fingerprint() const;
    // Whether a light shines only on one group and what hangs under it.
    bool Targeted() const;
    // Whether a light has its own ray tracing on.
    bool RayTraced() const;

private:
    // Two lanes' sums of light: a light's colour times each lane's share added, and the two
    // lanes written out.
    static void AddLanes(__m128d& sx, __m128d& sy, __m128d& sz, const Vec3& colour, __m128d k) {
        sx = _mm_add_pd(sx, _mm_mul_pd(_mm_set1_pd(colour.x), k));
        sy = _mm_add_pd(sy, _mm_mul_pd(_mm_set1_pd(colour.y), k));
        sz = _mm_add_pd(sz, _mm_mul_pd(_mm_set1_pd(colour.z), k));
    }
    static void StoreLanes(__m128d sx, __m128d sy, __m128d sz, Vec3& out0, Vec3& out1) {
        _mm_storel_pd(&out0.x, sx);
        _mm_storeh_pd(&out1.x, sx);
        _mm_storel_pd(&out0.y, sy);
        _mm_storeh_pd(&out1.y, sy);
        _mm_storel_pd(&out0.z, sz);
        _mm_storeh_pd(&out1.z, sz);
    }
    // The same for four lanes.
    __attribute__((target("avx2"))) static void AddQuadLanes(__m256d& sx, __m256d& sy, __m256d& sz,
                                                             const Vec3& colour, __m256d k) {
        sx = _mm256_add_pd(sx, _mm256_mul_pd(_mm256_set1_pd(colour.x), k));
        sy = _mm256_add_pd(sy, _mm256_mul_pd(_mm256_set1_pd(colour.y), k));
        sz = _mm256_add_pd(sz, _mm256_mul_pd(_mm256_set1_pd(colour.z), k));
    }
    __attribute__((target("avx2"))) static void StoreQuadLanes(__m256d sx, __m256d sy, __m256d sz,
                                                               Vec3 out[4]) {
        alignas(32) double x[4], y[4], z[4];
        _mm256_store_pd(x, sx);
        _mm256_store_pd(y, sy);
        _mm256_store_pd(z, sz);
        for (int lane = 0; lane < 4; ++lane)
            out[lane] = {x[lane], y[lane], z[lane]};
    }
    // x to the power e; `whole` is e when e is a whole number from 1 to 256 (the usual
    // shininess), found by repeated squaring, a few multiplications where the general power
    // costs a logarithm and an exponential; 0 otherwise.
    static uint32_t WholePower(double e) {
        return e >= 1 && e <= 256 && e == std::floor(e) ? static_cast<uint32_t>(e) : 0;
    }
    static double Power(double x, double e, uint32_t whole) {
        if (whole == 0)
            return std::pow(x, e);
        double result = 1;
        for (double base = x; whole != 0; whole >>= 1, base *= base)
            if (whole & 1)
                result *= base;
        return result;
    }

    Vec3 Sum(const World& world, uint32_t group, const Vec3& p, const Vec3& n, const Occluder* occluder,
             const Take& take) const;
    // A lane of the pairs and quads whose distance to its light (x, y, z) lies out of the range
    // where its square is exact: its distance and direction found again as Sum finds them.
    static void FarLane(double x, double y, double z, const Vec3& n, double& distance, double& ux, double& uy,
                        double& uz) {
        if (distance >= 1e-150 && distance <= 1e150)
            return;
        Vec3 unit;
        distance = LengthAndUnit({x, y, z}, unit);
        if (!(distance > 0))
            unit = n;
        ux = unit.x;
        uy = unit.y;
        uz = unit.z;
    }

    struct Source {
        Vec3 position, direction, colour;
        double ambient, diffuse, specular, shining, reach;
        int32_t type;
        uint32_t target; // group index, or kNone for the whole world
        bool rayTracing;
    };
    std::vector<Source> lights_;
    std::vector<uint32_t> shiners_; // indices into lights_ of those with a specular part
    std::vector<Shine> shines_;     // one for each of those
    Vec3 eye_;
    bool specular_ = true;
};

class Lighting::EyeBoundPairs {
public:
    explicit EyeBoundPairs(const Lighting& lighting)
        : EyeBoundPairs(lighting.shines_.data(), lighting.shines_.size(), lighting.eye_) {}
    EyeBoundPairs(const Shine* shines, size_t count, const Vec3& eye)
        : shines_(shines), count_(count), eyeX_(_mm_set1_pd(eye.x)), eyeY_(_mm_set1_pd(eye.y)),
          eyeZ_(_mm_set1_pd(eye.z)) {}
    void operator()(const Vec3& p0, const Vec3& p1, const Glint* g0, const Glint* g1, Vec3& out0,
                    Vec3& out1) const {
        const __m128d zero = _mm_setzero_pd();
        const __m128d dx = _mm_sub_pd(eyeX_, _mm_set_pd(p1.x, p0.x));
        const __m128d dy = _mm_sub_pd(eyeY_, _mm_set_pd(p1.y, p0.y));
        const __m128d dz = _mm_sub_pd(eyeZ_, _mm_set_pd(p1.z, p0.z));
        const __m128d l =
            _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz)));
        const __m128d inv = _mm_div_pd(_mm_set1_pd(1.0), l);
        const __m128d away = _mm_cmpgt_pd(l, zero);
        const __m128d tx = _mm_and_pd(away, _mm_mul_pd(dx, inv));
        const __m128d ty = _mm_and_pd(away, _mm_mul_pd(dy, inv));
        const __m128d tz = _mm_and_pd(away, _mm_mul_pd(dz, inv));
        __m128d sx = zero, sy = zero, sz = zero;
        for (size_t i = 0; i < count_; ++i) {
            const __m128d decay = _mm_set_pd(g1[i].decay, g0[i].decay);
            const __m128d rv =
                _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set_pd(g1[i].mirror.x, g0[i].mirror.x), tx),
                                      _mm_mul_pd(_mm_set_pd(g1[i].mirror.y, g0[i].mirror.y), ty)),
                           _mm_mul_pd(_mm_set_pd(g1[i].mirror.z, g0[i].mirror.z), tz));
            const __m128d shows = _mm_and_pd(_mm_cmpgt_pd(decay, zero), _mm_cmpgt_pd(rv, zero));
            if (_mm_movemask_pd(shows) == 0)
                continue;
            const Shine& s = shines_[i];
            __m128d power = _mm_set1_pd(1.0);
            __m128d base = rv;
            for (uint32_t whole = s.whole; whole != 0; whole >>= 1, base = _mm_mul_pd(base, base))
                if (whole & 1)
                    power = _mm_mul_pd(power, base);
            // A lane the light adds nothing to adds +0, which leaves its sum (never -0) as it is.
            const __m128d k =
                _mm_and_pd(shows, _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(s.specular), power), decay));
            AddLanes(sx, sy, sz, s.colour, k);
        }
        StoreLanes(sx, sy, sz, out0, out1);
    }

private:
    const Shine* shines_;
    size_t count_;
    __m128d eyeX_, eyeY_, eyeZ_;
};

class Lighting::EyeBoundQuads {
public:
    __attribute__((target("avx2"))) explicit EyeBoundQuads(const Lighting& lighting)
        : EyeBoundQuads(lighting.shines_.data(), lighting.shines_.size(), lighting.eye_) {}
    __attribute__((target("avx2"))) EyeBoundQuads(const Shine* shines, size_t count, const Vec3& eye)
        : shines_(shines), count_(count), eyeX_(_mm256_set1_pd(eye.x)), eyeY_(_mm256_set1_pd(eye.y)),
          eyeZ_(_mm256_set1_pd(eye.z)) {}
    __attribute__((target("avx2"))) void operator()(const Vec3* const p[4], const Glint* const g[4],
                                                    Vec3 out[4]) const {
        const __m256d zero = _mm256_setzero_pd();
        const __m256d dx = _mm256_sub_pd(eyeX_, _mm256_set_pd(p[3]->x, p[2]->x, p[1]->x, p[0]->x));
        const __m256d dy = _mm256_sub_pd(eyeY_, _mm256_set_pd(p[3]->y, p[2]->y, p[1]->y, p[0]->y));
        const __m256d dz = _mm256_sub_pd(eyeZ_, _mm256_set_pd(p[3]->z, p[2]->z, p[1]->z, p[0]->z));
        const __m256d l = _mm256_sqrt_pd(_mm256_add_pd(
            _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz)));
        const __m256d inv = _mm256_div_pd(_mm256_set1_pd(1.0), l);
        const __m256d away = _mm256_cmp_pd(l, zero, _CMP_GT_OQ);
        const __m256d tx = _mm256_and_pd(away, _mm256_mul_pd(dx, inv));
        const __m256d ty = _mm256_and_pd(away, _mm256_mul_pd(dy, inv));
        const __m256d tz = _mm256_and_pd(away, _mm256_mul_pd(dz, inv));
        __m256d sx = zero, sy = zero, sz = zero;
        for (size_t i = 0; i < count_; ++i) {
            const __m256d decay = _mm256_set_pd(g[3][i].decay, g[2][i].decay, g[1][i].decay, g[0][i].decay);
            const __m256d mx =
                _mm256_set_pd(g[3][i].mirror.x, g[2][i].mirror.x, g[1][i].mirror.x, g[0][i].mirror.x);
            const __m256d my =
                _mm256_set_pd(g[3][i].mirror.y, g[2][i].mirror.y, g[1][i].mirror.y, g[0][i].mirror.y);
            const __m256d mz =
                _mm256_set_pd(g[3][i].mirror.z, g[2][i].mirror.z, g[1][i].mirror.z, g[0][i].mirror.z);
            const __m256d rv = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(mx, tx), _mm256_mul_pd(my, ty)),
                                             _mm256_mul_pd(mz, tz));
            const __m256d shows =
                _mm256_and_pd(_mm256_cmp_pd(decay, zero, _CMP_GT_OQ), _mm256_cmp_pd(rv, zero, _CMP_GT_OQ));
            if (_mm256_movemask_pd(shows) == 0)
                continue;
            const Shine& s = shines_[i];
            __m256d power = _mm256_set1_pd(1.0);
            __m256d base = rv;
            for (uint32_t whole = s.whole; whole != 0; whole >>= 1, base = _mm256_mul_pd(base, base))
                if (whole & 1)
                    power = _mm256_mul_pd(power, base);
            const __m256d k =
                _mm256_and_pd(shows, _mm256_mul_pd(_mm256_mul_pd(_mm256_set1_pd(s.specular), power), decay));
            AddQuadLanes(sx, sy, sz, s.colour, k);
        }
        StoreQuadLanes(sx, sy, sz, out);
    }

private:
    const Shine* shines_;
    size_t count_;
    __m256d eyeX_, eyeY_, eyeZ_;
};

} // namespace kestrom
