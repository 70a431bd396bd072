// MSZIP as DirectX files use it: after the file header, the size of the whole file once
// inflated (header included, 32 bits), then blocks of at most 32 KB of payload, each written as
// its inflated size (16 bits), its compressed size (16 bits, counting the signature), the
// signature "CK" and one raw deflate stream (RFC 1951) ending in a final block. The streams share
// one history: each block may refer to the 32 KB inflated before it, so the inflater is reset
// between blocks and given that history as its dictionary. Each block must inflate to exactly its
// own stated size, and all of them together to no more than the stated whole size: a few bytes of
// deflate stand for a whole block, so without that bound a small file could make the reader
// inflate up to the ceiling before anything else refuses it. Nor to less: a stated size the blocks
// do not fill is a damaged header, or a file cut at the end of a block.
#include "formats/MsZip.h"

#include "base/HugePages.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <zlib.h>

namespace kestrom {

namespace {

constexpr size_t kBlock = MsZip::kBlock;
constexpr size_t kBlockHeader = 4;
// Where the first block starts: after the stated whole size.
constexpr uint64_t kFirstBlock = 4;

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
uint64_t MostInflatedFrom(uint64_t size) {
    return size < 4 ? 0 : (size - 4) / kShortestBlock * kBlock;
}

bool Refused(std::string& error, LoadFault& fault, LoadFault kind, std::string why) {
    error = std::move(why);
    fault = kind;
    return false;
}

// A block's header: the size it inflates to and its compressed size.
struct Header {
    size_t inflated = 0, compressed = 0;
};

bool ReadHeader(const uint8_t* p, Header& h) {
    h.inflated = U16(p);
    h.compressed = U16(p + 2);
    return h.inflated != 0 && h.inflated <= kBlock && h.compressed >= 2 && p[4] == 'C' && p[5] == 'K';
}

// What the blocks hold once inflated, by the sizes their headers state, walked from header to
// header as a writer lays them out: each compressed size counting the signature, or (a writer that
// left it out) not. Nothing when neither layout leads from the first block to the stream's end.
std::optional<uint64_t> BlocksHold(const MsZip::Read& read, uint64_t size) {
    for (const uint64_t signature : {uint64_t{0}, uint64_t{2}}) {
        uint64_t at = kFirstBlock, held = 0;
        uint8_t bytes[kBlockHeader + 2];
        Header h;
        while (at < size && size - at >= sizeof bytes && read(at, sizeof bytes, bytes) &&
               ReadHeader(bytes, h)) {
            held += h.inflated;
            at += kBlockHeader + h.compressed + signature;
        }
        if (at == size)
            return held;
    }
    return std::nullopt;
}

// A stated size beyond what the file's own blocks hold is a damaged header, at any size: the
// stated size counts the file's header, or (a writer that left it out) not, and no more.
bool MoreThanHeld(uint64_t stated, uint64_t held) {
    return stated > held + MsZip::kFileHeader;
}

bool StatedMoreThanHeld(uint64_t stated, uint64_t held, std::string& error, LoadFault& fault,
                        const char* after) {
    return Refused(error, fault, LoadFault::Damaged,
                   "the compressed file states " + std::to_string(stated) +
                       " inflated bytes, more than its blocks hold (" + std::to_string(held) + ")" + after);
}

// The whole size a file states, checked before a block is inflated, so a refused file costs at
// most the bytes it stated. Not a large world when the file's own blocks hold less: only blocks that
// truly hold more than the engine reads are too large. Within the ceiling the blocks are inflated
// and what they held is set against the stated size at the end (HoldsTheStatedSize), which costs
// no walk of the block headers first.
bool StatedSizeFits(const MsZip::Read& read, uint64_t size, uint64_t stated, std::string& error,
                    LoadFault& fault) {
    if (stated > MostInflatedFrom(size) + MsZip::kFileHeader)
        return Refused(error, fault, LoadFault::Damaged,
                       "the compressed file states " + std::to_string(stated) +
                           " inflated bytes, more than its " + std::to_string(size) +
                           " compressed bytes can hold; nothing was inflated");
    if (stated <= MsZip::kMaxInflated + MsZip::kFileHeader)
        return true;
    if (const std::optional<uint64_t> held = BlocksHold(read, size); held && MoreThanHeld(stated, *held))
        return StatedMoreThanHeld(stated, *held, error, fault, "; nothing was inflated");
    return Refused(error, fault, LoadFault::TooLarge,
                   "the compressed file states " + std::to_string(stated) +
                       " inflated bytes, more than the engine reads (" + std::to_string(MsZip::kMaxInflated) +
                       "); nothing was inflated");
}

// zlib's stream, ended on every path.
struct Inflater {
    z_stream z{};
    bool ready = false;
    bool used = false;
    Inflater() { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
    ~Inflater() {
        if (ready)
            inflateEnd(&z);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates one block's deflate stream (`available` bytes at most at `in`) into exactly
    // `inflated` bytes at `out`, the `historyBytes` before `out` being what it may refer to.
    // `consumed`: the compressed bytes it took.
    bool Block(const uint8_t* in, size_t available, const uint8_t* history, size_t historyBytes, uint8_t* out,
               size_t inflated, size_t& consumed, std::string& error, LoadFault& fault) {
        if (used && (inflateReset(&z) != Z_OK ||
                     (historyBytes > 0 &&
                      inflateSetDictionary(&z, history, static_cast<uInt>(historyBytes)) != Z_OK)))
            return Refused(error, fault, LoadFault::Damaged, "a compressed block could not be inflated");
        used = true;
        z.next_in = const_cast<Bytef*>(in);
        z.avail_in = static_cast<uInt>(available);
        z.next_out = out;
        z.avail_out = static_cast<uInt>(inflated);
        const int result = inflate(&z, Z_FINISH);
        if (result != Z_STREAM_END || z.avail_out != 0) {
            const bool shortOfBytes = result == Z_BUF_ERROR && z.avail_in == 0 && z.avail_out > 0;
            return shortOfBytes
                       ? Refused(error, fault, LoadFault::CutShort, "a compressed block is cut short")
                       : Refused(error, fault, LoadFault::Damaged,
                                 "a compressed block is broken or does not inflate to its stated size");
        }
        consumed = available - z.avail_in;
        return true;
    }
};

// The checks of a block's header and of the room the stated whole size leaves it; before the first
// block, of the stated whole size itself.
bool BlockFits(const uint8_t* header, size_t left, uint64_t inflatedSoFar, uint64_t stated, bool first,
               const MsZip::Read& read, uint64_t size, Header& h, std::string& error, LoadFault& fault) {
    if (left < kBlockHeader + 2)
        return Refused(error, fault, LoadFault::CutShort, "a compressed block is cut short");
    if (!ReadHeader(header, h))
        return Refused(error, fault, LoadFault::Damaged, "a compressed block has no MSZIP header");
    if (first && !StatedSizeFits(read, size, stated, error, fault))
        return false;
    if (inflatedSoFar + h.inflated > stated)
        return Refused(error, fault, LoadFault::Damaged,
                       "the compressed data inflates past the " + std::to_string(stated) +
                           " bytes its header states (at inflated byte " + std::to_string(inflatedSoFar) +
                           ")");
    return true;
}

// After the last block: whether the blocks held the size the file states.
bool HoldsTheStatedSize(uint64_t stated, uint64_t inflated, std::string& error, LoadFault& fault) {
    return !MoreThanHeld(stated, inflated) || StatedMoreThanHeld(stated, inflated, error, fault, "");
}

// Where the block after one starting its stream at `in` begins: after the stated size, or after
// the stream where a writer counted the size without the signature.
uint64_t NextBlock(uint64_t in, size_t consumed, const Header& h) {
    return in + std::max(consumed, h.compressed - 2);
}

} // namespace

bool MsZip::Inflate(const uint8_t* data, size_t size, InflatedBytes& out, std::string& error,
                    LoadFault* fault) {
    out.clear();
    LoadFault kind = LoadFault::None;
    const auto refused = [&] {
        if (fault)
            *fault = kind;
        out.clear();
        return false;
    };
    if (fault)
        *fault = LoadFault::None;
    if (size < 4) {
        Refused(error, kind, LoadFault::CutShort, "the compressed data is cut short");
        return refused();
    }
    Inflater inflater;
    if (!inflater.ready) {
        Refused(error, kind, LoadFault::Damaged, "the inflater could not start");
        return refused();
    }
    const Read read = [&](uint64_t at, size_t n, uint8_t* to) {
        if (at > size || size - at < n)
            return false;
        std::memcpy(to, data + at, n);
        return true;
    };
    // The stated size counts the file's 16-byte header; a writer that left it out is still read.
    const size_t stated = U32(data);
    size_t at = kFirstBlock;
    while (at < size) {
        Header h;
        if (!BlockFits(data + at, size - at, out.size(), stated, at == kFirstBlock, read, size, h, error,
                       kind))
            return refused();
        const size_t start = out.size();
        const size_t history = std::min(start, kBlock);
        ReserveLarge(out, h.inflated, stated);
        out.resize(start + h.inflated);
        const size_t in = at + kBlockHeader + 2;
        const size_t available = std::min(size - in, h.compressed);
        size_t consumed = 0;
        if (!inflater.Block(data + in, available, out.data() + start - history, history, out.data() + start,
                            h.inflated, consumed, error, kind))
            return refused();
        at = static_cast<size_t>(NextBlock(in, consumed, h));
    }
    if (!HoldsTheStatedSize(stated, out.size(), error, kind))
        return refused();
    return true;
}

struct MsZip::Blocks::State {
    // Compressed bytes are read ahead in windows this large, so a block costs no read of its own.
    static constexpr size_t kWindow = size_t{256} << 10;

    Read read;
    uint64_t size = 0;
    uint64_t at = kFirstBlock;
    uint64_t stated = 0;
    bool started = false;
    uint64_t inflated = 0;
    Inflater inflater;
    std::vector<uint8_t> window;
    uint64_t windowAt = 0;
    // The last block inflated, after the history it referred to.
    std::vector<uint8_t> out = std::vector<uint8_t>(2 * kBlock);
    size_t history = 0, last = 0;

    // The `n` bytes at `offset`, read into the window when they are not there; null when they
    // cannot be read.
    const uint8_t* Bytes(uint64_t offset, size_t n) {
        if (offset < windowAt || offset + n > windowAt + window.size()) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(std::max(n, kWindow), size - offset));
            window.resize(want);
            windowAt = offset;
            if (want < n || !read(offset, want, window.data())) {
                window.clear();
                return nullptr;
            }
        }
        return window.data() + (offset - windowAt);
    }
};

MsZip::Blocks::Blocks(Read read, uint64_t size) : state_(std::make_unique<State>()) {
    state_->read = std::move(read);
    state_->size = size;
}

MsZip::Blocks::~Blocks() = default;

bool MsZip::Blocks::Next(const uint8_t*& block, size_t& bytes) {
    State& s = *state_;
    LoadFault kind = LoadFault::None;
    if (Failed())
        return false;
    if (!s.started) {
        s.started = true;
        uint8_t head[4];
        if (s.size < 4 || !s.read(0, sizeof head, head)) {
            error_ = "the compressed data is cut short";
            return false;
        }
        if (!s.inflater.ready) {
            error_ = "the inflater could not start";
            return false;
        }
        s.stated = U32(head);
    }
    if (s.at >= s.size) {
        HoldsTheStatedSize(s.stated, s.inflated, error_, kind);
        return false;
    }
    Header h;
    const size_t left = static_cast<size_t>(std::min<uint64_t>(s.size - s.at, kBlockHeader + 2));
    const uint8_t* header = s.Bytes(s.at, left);
    if (!header) {
        error_ = "the compressed data could not be read";
        return false;
    }
    if (!BlockFits(header, left, s.inflated, s.stated, s.at == kFirstBlock, s.read, s.size, h, error_, kind))
        return false;
    // The history kept: the last 32 KB inflated, before the room for this block.
    const size_t kept = std::min(s.history + s.last, kBlock);
    std::memmove(s.out.data(), s.out.data() + s.history + s.last - kept, kept);
    s.history = kept;
    const uint64_t in = s.at + kBlockHeader + 2;
    const size_t available = static_cast<size_t>(std::min<uint64_t>(s.size - in, h.compressed));
    const uint8_t* stream = s.Bytes(in, available);
    size_t consumed = 0;
    if (!stream) {
        error_ = "the compressed data could not be read";
        return false;
    }
    if (!s.inflater.Block(stream, available, s.out.data(), s.history, s.out.data() + s.history, h.inflated,
                          consumed, error_, kind))
        return false;
    s.last = h.inflated;
    s.inflated += h.inflated;
    s.at = NextBlock(in, consumed, h);
    block = s.out.data() + s.history;
    bytes = h.inflated;
    return true;
}

} // namespace kestrom
