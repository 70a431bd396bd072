// Joining: appending n zero bytes to a checksum is linear over GF(2), so it is a 32 x 32 bit
// matrix, raised to the n-th power by repeated squaring (the method of zlib's crc32_combine).
//
// Table-driven CRC-32, eight bytes a step ("slicing-by-8", M. Kounavis and F. Berry, "A Systematic
// Approach to Building High Performance, Software-based, CRC Generators", ISCC 2005): eight tables
// of 256 entries let one step fold eight input bytes with eight look-ups and no bit loop. Where
// the processor multiplies without carries, long runs are folded 64 bytes a step instead (V.
// Gopal et al., "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ Instruction",
// Intel, 2009), with the constants of the reflected polynomial that the Linux kernel's
// crc32-pclmul uses, and a Barrett reduction at the end; the tables finish the bytes left over.
#include "base/Crc32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KESTROM_CLMUL 1
#endif

namespace kestrom {

namespace {

using Tables = std::array<std::array<uint32_t, 256>, 8>;

Tables MakeTables() {
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 8; ++s)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

const Tables& T() {
    static const Tables tables = MakeTables();
    return tables;
}

#ifdef KESTROM_CLMUL
#define KESTROM_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

KESTROM_CLMUL_TARGET inline __m128i Load(const uint8_t* q) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}

// x carried over 128 bits by the constants k, added to the next block.
KESTROM_CLMUL_TARGET inline __m128i FoldInto(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)),
                         next);
}

// The state after `n` bytes (n >= 64, a multiple of 16) from state `crc`.
KESTROM_CLMUL_TARGET uint32_t Fold(const uint8_t* p, size_t n, uint32_t crc) {
    const __m128i r2r1 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i r4r3 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    const __m128i r5 = _mm_set_epi64x(0, 0x163cd6124);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    const __m128i poly = _mm_set_epi64x(0x1f7011641, 0x1db710641); // mu, then P'
    __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; p += 64, n -= 64) {
        // The processor's own prefetch stops at every 4 KB page, which a long run from a mapped
        // file crosses every 64 steps; asking ahead keeps the run streaming.
        _mm_prefetch(reinterpret_cast<const char*>(p) + 1024, _MM_HINT_T0);
        x1 = FoldInto(x1, r2r1, Load(p));
        x2 = FoldInto(x2, r2r1, Load(p + 16));
        x3 = FoldInto(x3, r2r1, Load(p + 32));
        x4 = FoldInto(x4, r2r1, Load(p + 48));
    }
    x1 = FoldInto(x1, r4r3, x2);
    x1 = FoldInto(x1, r4r3, x3);
    x1 = FoldInto(x1, r4r3, x4);
    for (; n >= 16; p += 16, n -= 16)
        x1 = FoldInto(x1, r4r3, Load(p));
    // 128 bits to 64, to 32, then the Barrett reduction.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(r4r3, x1, 0x01));
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), r5, 0x00), _mm_srli_si128(x1, 4));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, x1), 1));
}

bool CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}
#endif

} // namespace

void Crc32::Update(const uint8_t* p, size_t n) {
    const Tables& t = T();
    uint32_t c = state_;
#ifdef KESTROM_CLMUL
    if (n >= 64 && CanFold()) {
        const size_t whole = n & ~size_t{15};
        c = Fold(p, whole, c);
        p += whole;
        n -= whole;
    }
#endif
    while (n >= 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= c; // the format is little-endian and so are the machines this builds for
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--)
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    state_ = c;
}

namespace {

// The bit matrix (one column a word) times a vector.
uint32_t Times(const uint32_t* matrix, uint32_t v) {
    uint32_t sum = 0;
    for (; v != 0; v >>= 1, ++matrix)
        if (v & 1)
            sum ^= *matrix;
    return sum;
}

void Square(uint32_t* square, const uint32_t* matrix) {
    for (int n = 0; n < 32; ++n)
        square[n] = Times(matrix, matrix[n]);
}

} // namespace

uint32_t Crc32::Combine(uint32_t first, uint32_t second, uint64_t secondBytes) {
    if (secondBytes == 0)
        return first;
    uint32_t even[32], odd[32];
    // One zero bit, then two, then four.
    odd[0] = 0xEDB88320u;
    for (int n = 1; n < 32; ++n)
        odd[n] = 1u << (n - 1);
    Square(even, odd);
    Square(odd, even);
    // Each pass squares once more: a byte, then two, four... applied where the length has a bit.
    for (uint64_t n = secondBytes;;) {
        Square(even, odd);
        if (n & 1)
            first = Times(even, first);
        if ((n >>= 1) == 0)
            break;
        Square(odd, even);
        if (n & 1)
            first = Times(odd, first);
        if ((n >>= 1) == 0)
            break;
    }
    return first ^ second;
}

uint32_t Crc32::Of(const uint8_t* data, size_t size) {
    Crc32 c;
    c.Update(data, size);
    return c.Value();
}

Crc32Shift::Crc32Shift(uint64_t bytes) : bytes_(bytes) {
    // The step is linear in the first checksum: each column is where one bit of it goes.
    for (int n = 0; n < 32; ++n)
        columns_[n] = Crc32::Combine(1u << n, 0, bytes);
}

uint32_t Crc32Shift::Join(uint32_t first, uint32_t second) const {
    return Times(columns_, first) ^ second;
}

} // namespace kestrom
