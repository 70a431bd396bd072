// MSZIP as DirectX files use it: after the file header, the size of the whole file once
// inflated (header included, 32 bits), then blocks of at most 32 KB of payload, each written as
// its inflated size (16 bits), its compressed size (16 bits, counting the signature), the
// signature "CK" and one raw deflate stream (RFC 1951) ending in a final block. The streams share
// one history: each block may refer to the 32 KB inflated before it, so the inflater is reset
// between blocks and given that history as its dictionary. Each block must inflate to exactly its
// own stated size, and all of them together to no more than the stated whole size: a few bytes of
// deflate stand for a whole block, so without that bound a small file could make the reader
// inflate up to the ceiling before anything else refuses it.
#include "MsZip.h"

#include "HugePages.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace kestrom {

namespace {

constexpr size_t kBlock = 32768;
constexpr size_t kBlockHeader = 4;

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(U16(p)) | static_cast<uint32_t>(U16(p + 2)) << 16;
}

// The most that `size` bytes of blocks can inflate to: each block takes its header, its
// signature and at least the 3 bytes of the shortest deflate stream that yields a byte, and yields
// at most a whole block.
constexpr size_t kShortestBlock = kBlockHeader + 2 + 3;
size_t MostInflatedFrom(size_t size) {
    return size < 4 ? 0 : (size - 4) / kShortestBlock * kBlock;
}

// zlib's stream, ended on every path.
struct Inflater {
    z_stream z{};
    bool ready = false;
    Inflater() { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
    ~Inflater() {
        if (ready)
            inflateEnd(&z);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

} // namespace

bool MsZip::Inflate(const uint8_t* data, size_t size, InflatedBytes& out, std::string& error,
                    LoadFault* fault) {
    out.clear();
    const auto refused = [&](LoadFault kind) {
        if (fault)
            *fault = kind;
        return false;
    };
    if (fault)
        *fault = LoadFault::None;
    if (size < 4) {
        error = "the compressed data is cut short";
        return refused(LoadFault::CutShort);
    }
    Inflater inflater;
    if (!inflater.ready) {
        error = "the inflater could not start";
        return refused(LoadFault::Damaged);
    }
    z_stream& z = inflater.z;
    // The stated size counts the file's 16-byte header; a writer that left it out is still read.
    const size_t stated = U32(data);
    size_t at = 4; // past the stated whole size
    while (at < size) {
        if (size - at < kBlockHeader + 2) {
            error = "a compressed block is cut short";
            return refused(LoadFault::CutShort);
        }
        const size_t inflated = U16(data + at), compressed = U16(data + at + 2);
        if (inflated == 0 || inflated > kBlock || compressed < 2 || data[at + 4] != 'C' ||
            data[at + 5] != 'K') {
            error = "a compressed block has no MSZIP header";
            return refused(LoadFault::Damaged);
        }
        // The bounds are checked before the block is inflated, so a refused file costs at most
        // the bytes it stated. A stated size beyond what the file's own blocks could inflate to is
        // a damaged header, not a large world.
        if (stated > MostInflatedFrom(size) + kFileHeader) {
            error = "the compressed file states " + std::to_string(stated) + " inflated bytes, more than its " +
                    std::to_string(size) + " compressed bytes can hold; nothing was inflated";
            return refused(LoadFault::Damaged);
        }
        if (stated > kMaxInflated + kFileHeader) {
            error = "the compressed file states " + std::to_string(stated) +
                    " inflated bytes, more than the engine reads (" + std::to_string(kMaxInflated) +
                    "); nothing was inflated";
            return refused(LoadFault::TooLarge);
        }
        if (out.size() + inflated > stated) {
            error = "the compressed data inflates past the " + std::to_string(stated) +
                    " bytes its header states (at inflated byte " + std::to_string(out.size()) + ")";
            out.clear();
            return refused(LoadFault::Damaged);
        }
        const size_t start = out.size();
        if (start > 0) {
            const size_t history = std::min(start, kBlock);
            if (inflateReset(&z) != Z_OK ||
                inflateSetDictionary(&z, out.data() + start - history, static_cast<uInt>(history)) != Z_OK) {
                error = "a compressed block could not be inflated";
                return refused(LoadFault::Damaged);
            }
        }
        ReserveLarge(out, inflated, stated);
        out.resize(start + inflated);
        const size_t in = at + kBlockHeader + 2;
        const size_t available = std::min(size - in, compressed);
        z.next_in = const_cast<Bytef*>(data + in);
        z.avail_in = static_cast<uInt>(available);
        z.next_out = out.data() + start;
        z.avail_out = static_cast<uInt>(inflated);
        const int result = inflate(&z, Z_FINISH);
        if (result != Z_STREAM_END || z.avail_out != 0) {
            const bool shortOfBytes = result == Z_BUF_ERROR && z.avail_in == 0 && z.avail_out > 0;
            error = shortOfBytes ? "a compressed block is cut short"
                                 : "a compressed block is broken or does not inflate to its stated size";
            out.clear();
            return refused(shortOfBytes ? LoadFault::CutShort : LoadFault::Damaged);
        }
        // The next block follows the stated size, or the stream's end where a writer counted
        // the size without the signature.
        at = in + std::max(available - z.avail_in, compressed - 2);
    }
    return true;
}

} // namespace kestrom
