// BMP headers and run-length decoding. The file header gives the offset of the pixels; the info
// header (12 bytes in the oldest form, 40 or more since) gives width, height (negative for rows
// stored top-down), bits per pixel and compression. RLE8 and RLE4 store bottom-up rows as pairs
// (count, value): a count above 0 repeats the value (RLE4: its two nibbles in turn); a count of 0
// is an escape: 0 ends the row, 1 ends the picture, 2 moves by (dx, dy), 3 or more copies that
// many literal pixels, padded to a 16-bit boundary.
#include "pictures/BmpLayout.h"

#include <cstring>
#include <limits>

namespace kestrom {

namespace {

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr size_t kFileHeader = 14;

} // namespace

bool BmpLayout::Read(const uint8_t* data, size_t size, BmpLayout& l, std::string& error) {
    l = BmpLayout{};
    if (size < kFileHeader + 12 || data[0] != 'B' || data[1] != 'M') {
        error = "not a BMP picture";
        return false;
    }
    l.pixelOffset = U32(data + 10);
    l.headerSize = U32(data + 14);
    const uint8_t* h = data + kFileHeader;
    int64_t height;
    if (l.headerSize == 12) {
        l.width = U16(h + 4);
        height = U16(h + 6);
        l.bitCount = U16(h + 10);
    } else if (l.headerSize >= 40 && size >= kFileHeader + 40) {
        l.width = static_cast<int32_t>(U32(h + 4));
        height = static_cast<int32_t>(U32(h + 8));
        l.bitCount = U16(h + 14);
        l.compression = U32(h + 16);
        l.paletteCount = U32(h + 32);
    } else {
        error = "the BMP header is cut short or of an unknown kind";
        return false;
    }
    if (l.bitCount <= 8 && l.paletteCount == 0)
        l.paletteCount = 1u << l.bitCount;
    l.topDown = height < 0;
    l.height = static_cast<int32_t>(height < 0 ? -height : height);
    if (l.width <= 0 || height == 0 || -height > std::numeric_limits<int32_t>::max()) {
        error = "picture size out of range";
        return false;
    }
    return true;
}

bool BmpLayout::HoldsRows(size_t fileSize) const {
    if (compression != 0 && compression != 3 && compression != 6)
        return true; // compressed forms are checked while they are decoded
    const uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    return pixelOffset + stride * static_cast<uint64_t>(height) <= fileSize;
}

std::shared_ptr<BitmapPixels> BmpLayout::DecodeRle(const uint8_t* data, size_t size,
                                                   std::string& error) const {
    const bool four = compression == kRle4;
    if (bitCount != (four ? 4 : 8) || topDown || headerSize < 40) {
        error = "a run-length BMP must be a bottom-up picture of 4 or 8 bits per pixel";
        return nullptr;
    }
    const uint64_t paletteAt = kFileHeader + uint64_t{headerSize};
    const uint32_t colours = paletteCount > 256 ? 256 : paletteCount;
    if (paletteAt + uint64_t{colours} * 4 > size || pixelOffset > size) {
        error = "the picture data is cut short";
        return nullptr;
    }
    auto out = std::make_shared<BitmapPixels>();
    out->width = width;
    out->height = height;
    out->paletteSize = static_cast<uint16_t>(colours);
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* e = data + paletteAt + i * 4;
        out->palette[i] = static_cast<uint32_t>(e[2]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[0];
    }
    const size_t w = static_cast<size_t>(width), rows = static_cast<size_t>(height);
    out->indices.assign(w * rows, 0);
    size_t x = 0, y = 0; // y counts rows from the bottom
    auto put = [&](uint8_t index) {
        if (x < w && y < rows)
            out->indices[(rows - 1 - y) * w + x] = index;
        ++x;
    };
    const uint8_t* p = data + pixelOffset;
    const uint8_t* const end = data + size;
    while (y < rows) {
        if (end - p < 2)
            break;
        const uint8_t count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            for (uint8_t k = 0; k < count; ++k)
                put(four ? static_cast<uint8_t>(k % 2 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return out;
        } else if (value == 2) {
            if (end - p < 2)
                break;
            x += p[0];
            y += p[1];
            p += 2;
        } else {
            const size_t bytes = four ? (value + 1u) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t{1};
            if (static_cast<size_t>(end - p) < padded)
                break;
            for (uint8_t k = 0; k < value; ++k)
                put(four ? static_cast<uint8_t>(k % 2 ? p[k / 2] & 15 : p[k / 2] >> 4) : p[k]);
            p += padded;
        }
    }
    if (y >= rows)
        return out; // every row ended, even without the closing escape
    error = "the picture data is cut short";
    return nullptr;
}

} // namespace kestrom
