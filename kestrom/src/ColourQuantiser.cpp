// Colour quantisation by median cut (P. Heckbert, "Color Image Quantization for Frame Buffer
// Display", SIGGRAPH 1982). Pixels are counted in a 32x32x32 histogram; the box of colours with the
// most pixels is split along its widest axis at the median of its population until there are 256
// boxes; each palette entry is the mean colour of its box's pixels, and every histogram cell maps to
// its nearest entry. Pictures with at most 256 distinct colours skip all this and keep them exactly.
#include "ColourQuantiser.h"

#include "BitmapStore.h"

#include <algorithm>
#include <array>
#include <bit>

namespace kestrom {

namespace {

constexpr int kBits = 5, kSide = 1 << kBits, kCells = kSide * kSide * kSide;

int Cell(int r, int g, int b) {
    return (r << (2 * kBits)) | (g << kBits) | b;
}
int CellOf(uint32_t px) {
    return Cell((px >> 19) & 31, (px >> 11) & 31, (px >> 3) & 31);
}

struct Histogram {
    std::vector<uint32_t> count = std::vector<uint32_t>(kCells);
    std::vector<std::array<uint64_t, 3>> sum = std::vector<std::array<uint64_t, 3>>(kCells);
};

struct Box {
    int lo[3], hi[3]; // inclusive cell bounds per axis (r, g, b)
    uint64_t pixels = 0;
};

void Shrink(Box& box, const Histogram& h) {
    int lo[3] = {kSide, kSide, kSide}, hi[3] = {-1, -1, -1};
    uint64_t n = 0;
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const uint32_t c = h.count[Cell(r, g, b)];
                if (!c)
                    continue;
                n += c;
                const int v[3] = {r, g, b};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], v[k]);
                    hi[k] = std::max(hi[k], v[k]);
                }
            }
    box.pixels = n;
    if (n)
        for (int k = 0; k < 3; ++k) {
            box.lo[k] = lo[k];
            box.hi[k] = hi[k];
        }
}

// Splits `box` at the median of its pixels along its widest axis; false when it is one cell.
// Both parts keep pixels: the box is shrunk to its pixels, so its first and last slices hold
// some, and the cut lies before the last slice even when that slice holds most of them.
bool Split(Box& box, Box& other, const Histogram& h) {
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis])
            axis = k;
    if (box.hi[axis] == box.lo[axis])
        return false;
    std::array<uint64_t, kSide> slice{};
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const int v[3] = {r, g, b};
                slice[v[axis]] += h.count[Cell(r, g, b)];
            }
    uint64_t below = 0;
    int cut = box.lo[axis];
    for (; cut < box.hi[axis] - 1; ++cut) {
        below += slice[cut];
        if (below * 2 >= box.pixels)
            break;
    }
    other = box;
    box.hi[axis] = cut;
    other.lo[axis] = cut + 1;
    Shrink(box, h);
    Shrink(other, h);
    return true;
}

bool ExactPalette(const uint32_t* px, size_t n, std::vector<uint32_t>& palette, std::vector<uint8_t>& idx,
                  size_t maxColours) {
    // Open addressing over twice the most colours kept, on the stack: light maps quantise many
    // small pictures at once on every thread, and a heap table a picture cost more than the picture.
    // A picture of few pixels clears only as many slots as it could fill twice over; the indices
    // follow the order the colours first appear in, whatever the table's size.
    constexpr uint32_t kSlots = 512, kEmpty = 0xFFFFFFFFu; // colours hold 24 bits, never kEmpty
    std::array<uint32_t, kSlots> colour;
    std::array<uint8_t, kSlots> index;
    uint32_t slots = 16;
    while (slots < kSlots && slots < 2 * std::min<size_t>(n, maxColours))
        slots *= 2;
    const int shift = 32 - std::countr_zero(slots);
    std::fill_n(colour.begin(), slots, kEmpty);
    palette.clear();
    idx.resize(n);
    uint32_t last = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = px[i] & 0xFFFFFFu;
        if (haveLast && c == last) { // runs of one colour are common; skip the hash
            idx[i] = lastIndex;
            continue;
        }
        uint32_t slot = (c * 0x9E3779B1u) >> shift;
        while (colour[slot] != kEmpty && colour[slot] != c)
            slot = (slot + 1) & (slots - 1);
        if (colour[slot] == kEmpty) {
            if (palette.size() == maxColours)
                return false;
            colour[slot] = c;
            index[slot] = static_cast<uint8_t>(palette.size());
            palette.push_back(c);
        }
        idx[i] = index[slot];
        last = c;
        lastIndex = index[slot];
        haveLast = true;
    }
    return true;
}

} // namespace

void ColourQuantiser::Quantise(const uint32_t* px, size_t n, BitmapPixels& out, size_t maxColours) {
    // Kept by each thread, as the palette is copied out.
    thread_local std::vector<uint32_t> palette;
    Quantise(px, n, palette, out.indices, maxColours);
    // The entries past the size are already black: only those the old palette used beyond the
    // new one are cleared. A light map refilled in place has a palette of a few entries in a
    // kilobyte, and clearing all of it, on whichever thread bakes it, moved the whole kilobyte
    // between the cores' caches.
    const size_t before = std::min<size_t>(out.paletteSize, out.palette.size());
    std::copy(palette.begin(), palette.end(), out.palette.begin());
    if (before > palette.size())
        std::fill(out.palette.begin() + static_cast<std::ptrdiff_t>(palette.size()),
                  out.palette.begin() + static_cast<std::ptrdiff_t>(before), 0u);
    out.paletteSize = static_cast<uint16_t>(palette.size());
}

void ColourQuantiser::Quantise(const uint32_t* px, size_t n, std::vector<uint32_t>& palette,
                               std::vector<uint8_t>& indices, size_t maxColours) {
    maxColours = std::clamp<size_t>(maxColours, 1, 256);
    if (ExactPalette(px, n, palette, indices, maxColours))
        return;
    Histogram h;
    for (size_t i = 0; i < n; ++i) {
        const int c = CellOf(px[i]);
        ++h.count[c];
        h.sum[c][0] += (px[i] >> 16) & 0xFF;
        h.sum[c][1] += (px[i] >> 8) & 0xFF;
        h.sum[c][2] += px[i] & 0xFF;
    }
    std::vector<Box> boxes(1, Box{{0, 0, 0}, {kSide - 1, kSide - 1, kSide - 1}, 0});
    Shrink(boxes[0], h);
    std::vector<bool> solid(1, false); // boxes that cannot be split further
    while (boxes.size() < maxColours) {
        size_t best = boxes.size();
        for (size_t i = 0; i < boxes.size(); ++i)
            if (!solid[i] && (best == boxes.size() || boxes[i].pixels > boxes[best].pixels))
                best = i;
        if (best == boxes.size())
            break;
        Box other;
        if (!Split(boxes[best], other, h)) {
            solid[best] = true;
            continue;
        }
        boxes.push_back(other);
        solid.push_back(false);
    }
    palette.clear();
    for (const Box& box : boxes) {
        uint64_t s[3] = {0, 0, 0}, cnt = 0;
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                    const int c = Cell(r, g, b);
                    cnt += h.count[c];
                    for (int k = 0; k < 3; ++k)
                        s[k] += h.sum[c][k];
                }
        if (!cnt)
            continue;
        palette.push_back(static_cast<uint32_t>(((s[0] / cnt) << 16) | ((s[1] / cnt) << 8) | (s[2] / cnt)));
    }
    // Each populated cell goes to the palette entry nearest its mean colour.
    std::vector<uint8_t> cellIndex(kCells, 0);
    for (int c = 0; c < kCells; ++c) {
        if (!h.count[c])
            continue;
        const int64_t m[3] = {static_cast<int64_t>(h.sum[c][0] / h.count[c]),
                              static_cast<int64_t>(h.sum[c][1] / h.count[c]),
                              static_cast<int64_t>(h.sum[c][2] / h.count[c])};
        int64_t bestD = INT64_MAX;
        for (size_t i = 0; i < palette.size(); ++i) {
            const int64_t dr = m[0] - ((palette[i] >> 16) & 0xFF), dg = m[1] - ((palette[i] >> 8) & 0xFF),
                          db = m[2] - (palette[i] & 0xFF);
            const int64_t d = dr * dr + dg * dg + db * db;
            if (d < bestD) {
                bestD = d;
                cellIndex[c] = static_cast<uint8_t>(i);
            }
        }
    }
    indices.resize(n);
    for (size_t i = 0; i < n; ++i)
        indices[i] = cellIndex[CellOf(px[i])];
}

} // namespace kestrom
