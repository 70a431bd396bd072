#pragma once

#include <cstdint>
#include <emmintrin.h>
#include <immintrin.h>
#include <iterator>

namespace kestrom {

// The share of the fog colour at a depth along the view axis, 1 - e^(-density depth), for every
// shared position of every view. The library's exp is a call of some 80 instructions with checks
// for every case; here x = -density depth is never positive, so e^x is reduced by whole powers of
// two (Cody and Waite) to e^r for |r| <= ln 2 / 2 and summed to r^13, within an ulp of the
// library's: the float share is the same. The shares are found two at a time, one to a lane.
namespace fog {

constexpr double kLog2e = 1.4426950408889634;
// 1.5 * 2^52: added to a value well below 2^51 it leaves that value rounded to a whole number in
// the low bits of the sum.
constexpr double kRound = 6755399441055744.0;
// ln 2 in two parts; the high one has its last bits zero, so a whole number up to 2^11 times it
// is exact.
constexpr double kLn2High = 6.93147180369123816490e-01, kLn2Low = 1.90821492927058770002e-10;
// Below this e^x is no longer a normal number, and 1 - e^x is 1.
constexpr double kLowest = -708.0;
// 1 / k! for k from 13 down to 0.
constexpr double kTerms[] = {1.0 / 6227020800.0,
                             1.0 / 479001600.0,
                             1.0 / 39916800.0,
                             1.0 / 3628800.0,
                             1.0 / 362880.0,
                             1.0 / 40320.0,
                             1.0 / 5040.0,
                             1.0 / 720.0,
                             1.0 / 120.0,
                             1.0 / 24.0,
                             1.0 / 6.0,
                             0.5,
                             1.0,
                             1.0};

} // namespace fog

// The share at two depths, one to a lane.
inline void FogSharePair(double density, const double depth[2], float share[2]) {
    if (!(density > 0)) {
        share[0] = share[1] = 0.0f;
        return;
    }
    const __m128d x =
        _mm_mul_pd(_mm_set1_pd(-density), _mm_max_pd(_mm_set_pd(depth[1], depth[0]), _mm_setzero_pd()));
    // _mm_max_pd takes the second operand where either is NaN, as std::max(0.0, depth) does.
    const __m128d low = _mm_cmpgt_pd(x, _mm_set1_pd(fog::kLowest));
    const __m128d t = _mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(fog::kLog2e)), _mm_set1_pd(fog::kRound));
    const __m128d n = _mm_sub_pd(t, _mm_set1_pd(fog::kRound));
    const __m128d r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(n, _mm_set1_pd(fog::kLn2High))),
                                 _mm_mul_pd(n, _mm_set1_pd(fog::kLn2Low)));
    // e^r - 1 as r + r^2 T(r), T by Estrin's scheme (pairs of terms, then pairs of those by r^2,
    // r^4 and r^8): a chain a third as long as Horner's, which the positions' other sums did not
    // hide. The small terms' rounding stays below r^2's, so e^r = 1 + (e^r - 1) is rounded once
    // at the end, as Horner's last step rounds it, and a share near 0 keeps its bits.
    const auto c = [](size_t k) { return _mm_set1_pd(fog::kTerms[std::size(fog::kTerms) - 1 - k]); };
    const __m128d r2 = _mm_mul_pd(r, r), r4 = _mm_mul_pd(r2, r2), r8 = _mm_mul_pd(r4, r4);
    const auto two = [&](size_t k) { return _mm_add_pd(c(k), _mm_mul_pd(c(k + 1), r)); };
    const auto four = [&](size_t k) { return _mm_add_pd(two(k), _mm_mul_pd(two(k + 2), r2)); };
    const __m128d tail = _mm_add_pd(_mm_add_pd(four(2), _mm_mul_pd(four(6), r4)), _mm_mul_pd(four(10), r8));
    const __m128d p = _mm_add_pd(_mm_set1_pd(1.0), _mm_add_pd(r, _mm_mul_pd(r2, tail)));
    const __m128i whole = _mm_sub_epi64(_mm_castpd_si128(t), _mm_castpd_si128(_mm_set1_pd(fog::kRound)));
    const __m128d scale = _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi64(whole, _mm_set1_epi64x(1023)), 52));
    // A lane below the lowest takes e^x = 0: 1 - e^x is 1 there.
    const __m128d e = _mm_and_pd(low, _mm_mul_pd(p, scale));
    alignas(16) double out[2];
    _mm_store_pd(out, _mm_sub_pd(_mm_set1_pd(1.0), e));
    share[0] = static_cast<float>(out[0]);
    share[1] = static_cast<float>(out[1]);
}

// The share at four depths, one to a lane of a 256-bit register, for processors with AVX2 (the
// caller asks): each lane makes FogSharePair's sums in the same order, so a share is the same
// to the last bit either way. No fused multiply-add is used, which would round differently.
__attribute__((target("avx2"))) inline void FogShareQuad(double density, const double depth[4],
                                                         float share[4]) {
    if (!(density > 0)) {
        share[0] = share[1] = share[2] = share[3] = 0.0f;
        return;
    }
    const __m256d x =
        _mm256_mul_pd(_mm256_set1_pd(-density), _mm256_max_pd(_mm256_loadu_pd(depth), _mm256_setzero_pd()));
    const __m256d low = _mm256_cmp_pd(x, _mm256_set1_pd(fog::kLowest), _CMP_GT_OQ);
    const __m256d t =
        _mm256_add_pd(_mm256_mul_pd(x, _mm256_set1_pd(fog::kLog2e)), _mm256_set1_pd(fog::kRound));
    const __m256d n = _mm256_sub_pd(t, _mm256_set1_pd(fog::kRound));
    const __m256d r = _mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(n, _mm256_set1_pd(fog::kLn2High))),
                                    _mm256_mul_pd(n, _mm256_set1_pd(fog::kLn2Low)));
    // The same terms as the pair's lambdas (which would not take this function's instructions).
    constexpr size_t kCount = std::size(fog::kTerms), kLast = kCount - 1;
    __m256d c[kCount];
    for (size_t k = 0; k <= kLast; ++k)
        c[k] = _mm256_set1_pd(fog::kTerms[kLast - k]);
    const __m256d r2 = _mm256_mul_pd(r, r), r4 = _mm256_mul_pd(r2, r2), r8 = _mm256_mul_pd(r4, r4);
    __m256d two[kCount];
    for (size_t k = 2; k + 1 <= kLast; k += 2)
        two[k] = _mm256_add_pd(c[k], _mm256_mul_pd(c[k + 1], r));
    __m256d four[kCount];
    for (size_t k = 2; k <= 10; k += 4)
        four[k] = _mm256_add_pd(two[k], _mm256_mul_pd(two[k + 2], r2));
    const __m256d tail =
        _mm256_add_pd(_mm256_add_pd(four[2], _mm256_mul_pd(four[6], r4)), _mm256_mul_pd(four[10], r8));
    const __m256d p = _mm256_add_pd(_mm256_set1_pd(1.0), _mm256_add_pd(r, _mm256_mul_pd(r2, tail)));
    const __m256i whole =
        _mm256_sub_epi64(_mm256_castpd_si256(t), _mm256_castpd_si256(_mm256_set1_pd(fog::kRound)));
    const __m256d scale =
        _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_add_epi64(whole, _mm256_set1_epi64x(1023)), 52));
    const __m256d e = _mm256_and_pd(low, _mm256_mul_pd(p, scale));
    _mm_storeu_ps(share, _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_set1_pd(1.0), e)));
}

// The share at one depth: both lanes of the pair's sums, so one position's share is the same
// whichever way it is found.
inline float FogShare(double density, double depth) {
    const double depths[2] = {depth, depth};
    float share[2];
    FogSharePair(density, depths, share);
    return share[0];
}

} // namespace kestrom
