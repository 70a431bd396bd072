#include "formats/XTextureNames.h"

#include "formats/MsZip.h"
#include "formats/XBinaryTokens.h"
#include "formats/XFileReader.h"
#include "formats/XSceneBuilder.h"
#include "formats/XTemplates.h"
#include "formats/XTextTokens.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_set>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace kestrom {

namespace {

constexpr size_t kHeader = XFileReader::kHeader;
// Bytes read at a time from a file that is not compressed.
constexpr size_t kChunk = size_t{256} << 10;

// The objects as they open and close, in either encoding, and the picture names found in them. An
// object names pictures when a type word of XTemplates' table that names them is one of the last
// three words before its brace: the reader's header is a type, maybe a name and maybe a GUID
// ("TextureFilename {", "TextureFilename name <GUID> {", whose digits a text file writes as a
// word). The strings directly inside it are picture paths. Wherever such an object stands, its
// names count: the reader opens those of materials only, but an object whose header is damaged
// must not hide the names that follow.
class Objects {
public:
    explicit Objects(std::vector<std::string>& names) : names_(names), seen_(names.begin(), names.end()) {}

    void Word(bool namesPictures) {
        last_[0] = last_[1];
        last_[1] = last_[2];
        last_[2] = namesPictures;
        header_ = true;
    }
    // Something of an object's header other than its words (a GUID, the template keyword).
    void Pending() { header_ = true; }
    void Open() {
        ++depth_;
        if (last_[0] || last_[1] || last_[2])
            textures_.push_back(depth_);
        last_ = {};
        header_ = false;
    }
    void Close() {
        last_ = {};
        header_ = false;
        if (depth_ == 0) {
            broken_ = true;
            return;
        }
        if (!textures_.empty() && textures_.back() == depth_)
            textures_.pop_back();
        --depth_;
    }
    bool InTexture() const { return !textures_.empty() && textures_.back() == depth_; }
    void Path(const std::string& path) {
        std::string file = XSceneBuilder::TextureFile(path);
        // Each name once, found among those before it by a set: a mesh naming many pictures costs
        // in proportion to them.
        if (!file.empty() && seen_.insert(file).second)
            names_.push_back(std::move(file));
    }
    void Broken() { broken_ = true; }
    bool IsBroken() const { return broken_; }
    // Every object begun is whole: none open, and no words of one whose brace has not come.
    bool Closed() const { return depth_ == 0 && !broken_ && !header_; }

private:
    std::vector<std::string>& names_;
    std::unordered_set<std::string> seen_;
    std::array<bool, 3> last_{};
    bool header_ = false; // words since the last brace
    uint64_t depth_ = 0;
    std::vector<uint64_t> textures_; // the depths of the texture objects open
    bool broken_ = false;
};

// A word's first characters, enough to tell any type of the templates' table.
struct WordStart {
    char text[XTemplates::LongestType() + 1] = {};
    size_t length = 0;
    void Add(const char* s, size_t n) {
        if (length < sizeof text)
            std::memcpy(text + length, s, std::min(n, sizeof text - length));
        length += n;
    }
    bool NamesPictures() const {
        return length < sizeof text &&
               XTemplates::NamesPicture(XTemplates::Of(std::string_view(text, length)));
    }
};

// What a text scan stops at: where a word that is no number may begin (a type or a name, by the
// reader's classes), and what the reader looks at in an object it skips: braces, quotes, comments.
// The object's structure is so the reader's whether it reads the object or skips it; a "<" opens
// no GUID here, as it does not in an object skipped. Numbers, separators and spaces, most of a
// mesh, are passed over.
constexpr bool IsMark(int c) {
    const auto b = static_cast<unsigned char>(c);
    return XTextTokens::StartsName(b) || XTextTokens::IsStructure(b);
}

// The sixteen-byte form below tells the marks by ranges and equality.
constexpr bool IsMarkBySse2(int c) {
    return static_cast<unsigned>((c | 0x20) - 'a') < 26 || c >= 0x80 || c == '_' || c == '{' || c == '}' ||
           c == '"' || c == '#' || c == '/';
}
constexpr bool Sse2TellsMarks() {
    for (int c = 0; c < 256; ++c)
        if (IsMarkBySse2(c) != IsMark(c))
            return false;
    return true;
}
static_assert(Sse2TellsMarks(), "the sixteen-byte scan stops at the marks");

constexpr std::array<bool, 256> MakeMarks() {
    std::array<bool, 256> m{};
    for (int c = 0; c < 256; ++c)
        m[static_cast<size_t>(c)] = IsMark(c);
    return m;
}
constexpr std::array<bool, 256> kMarks = MakeMarks();

// The marks by the two halves of a byte, for a lookup of sixteen bytes at once: each high half
// is a bit, and the table of the low half holds the bits of the high halves that make a mark with
// it; a byte is a mark when its two entries share a bit. High halves 8 to F share one bit.
constexpr uint8_t HighBit(int high) {
    return high < 2 ? 0 : high < 8 ? static_cast<uint8_t>(1u << (high - 2)) : uint8_t{0x40};
}
constexpr std::array<uint8_t, 16> MakeLowTable() {
    std::array<uint8_t, 16> t{};
    for (int c = 0; c < 256; ++c)
        if (IsMark(c))
            t[static_cast<size_t>(c & 15)] |= HighBit(c >> 4);
    return t;
}
constexpr std::array<uint8_t, 16> kLowTable = MakeLowTable();
constexpr bool HalvesTellMarks() {
    for (int c = 0; c < 256; ++c)
        if (((kLowTable[static_cast<size_t>(c & 15)] & HighBit(c >> 4)) != 0) != IsMark(c))
            return false;
    return true;
}
static_assert(HalvesTellMarks(), "the marks are told by the halves of a byte");

const char* NextMarkScalar(const char* p, const char* end) {
    while (p < end && !kMarks[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

#if defined(__SSE2__)
// Sixteen bytes at a time: letters by their lower-case range, the multi-byte ones by their top
// bit, the rest by equality.
const char* NextMarkSse2(const char* p, const char* end) {
    const __m128i lowerBit = _mm_set1_epi8(0x20), a = _mm_set1_epi8('a'),
                  top = _mm_set1_epi8(static_cast<char>(0x80)),
                  pastZ = _mm_set1_epi8(static_cast<char>(-128 + 26));
    const __m128i marks[] = {_mm_set1_epi8('_'), _mm_set1_epi8('{'), _mm_set1_epi8('}'),
                             _mm_set1_epi8('"'), _mm_set1_epi8('#'), _mm_set1_epi8('/')};
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i fromA = _mm_xor_si128(_mm_sub_epi8(_mm_or_si128(v, lowerBit), a), top);
        __m128i hit = _mm_cmplt_epi8(fromA, pastZ);
        for (const __m128i& m : marks)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, m));
        if (const int found = _mm_movemask_epi8(_mm_or_si128(hit, _mm_and_si128(v, top))); found != 0)
            return p + __builtin_ctz(static_cast<unsigned>(found));
    }
    return NextMarkScalar(p, end);
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Thirty-two bytes at a time, each looked up by its two halves.
__attribute__((target("avx2"))) const char* NextMarkAvx2(const char* p, const char* end) {
    constexpr std::array<uint8_t, 16> high = {
        HighBit(0), HighBit(1), HighBit(2),  HighBit(3),  HighBit(4),  HighBit(5),  HighBit(6),  HighBit(7),
        HighBit(8), HighBit(9), HighBit(10), HighBit(11), HighBit(12), HighBit(13), HighBit(14), HighBit(15)};
    const __m256i lowTable =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kLowTable.data())));
    const __m256i highTable =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high.data())));
    const __m256i halves = _mm256_set1_epi8(0x0F);
    for (; end - p >= 32; p += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i low = _mm256_shuffle_epi8(lowTable, _mm256_and_si256(v, halves));
        const __m256i top = _mm256_shuffle_epi8(highTable, _mm256_and_si256(_mm256_srli_epi16(v, 4), halves));
        const auto plain = static_cast<uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(low, top), _mm256_setzero_si256())));
        if (plain != 0xFFFFFFFFu)
            return p + __builtin_ctz(~plain);
    }
    return NextMarkScalar(p, end);
}
#endif

const char* NextMark(const char* p, const char* end) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return NextMarkAvx2(p, end);
#endif
#if defined(__SSE2__)
    return NextMarkSse2(p, end);
#else
    return NextMarkScalar(p, end);
#endif
}

// The text encoding, read piece by piece: XTextTokens' words, strings, braces and comments.
class TextScan {
public:
    explicit TextScan(Objects& objects) : objects_(objects) {}

    void Feed(const uint8_t* bytes, size_t n) {
        const char* begin = reinterpret_cast<const char*>(bytes);
        const char* const end = begin + n;
        const char* p = begin;
        while (p < end) {
            switch (mode_) {
            case Mode::Word: {
                const char* s = p;
                while (p < end && XTextTokens::IsWordChar(static_cast<unsigned char>(*p)))
                    ++p;
                if (recording_)
                    word_.Add(s, static_cast<size_t>(p - s));
                if (p == end)
                    break;
                if (recording_)
                    objects_.Word(word_.NamesPictures());
                mode_ = Mode::Normal;
                break;
            }
            case Mode::Comment:
                p = Past(p, end, '\n');
                break;
            case Mode::String: {
                const char* close =
                    static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
                if (capture_)
                    string_.append(p, close ? close : end);
                if (!close) {
                    p = end;
                    break;
                }
                if (capture_)
                    objects_.Path(string_);
                p = close + 1;
                mode_ = Mode::Normal;
                break;
            }
            case Mode::Slash:
                // "//" begins a comment; a lone "/" is nothing to an object skipped (and where the
                // reader reads tokens, it refuses the file).
                if (*p == '/') {
                    ++p;
                    mode_ = Mode::Comment;
                } else {
                    mode_ = Mode::Normal;
                }
                break;
            case Mode::Normal:
                p = Mark(NextMark(p, end), begin, end);
                break;
            }
        }
        last_ = n > 0 ? static_cast<unsigned char>(end[-1]) : last_;
    }

    bool Finish() const { return mode_ != Mode::String && mode_ != Mode::Word && objects_.Closed(); }

private:
    enum class Mode : uint8_t { Normal, Word, Comment, String, Slash };

    // Past the next `c`, back in the normal mode; the end when the piece holds none.
    const char* Past(const char* p, const char* end, char c) {
        const char* found = static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p)));
        if (!found)
            return end;
        mode_ = Mode::Normal;
        return found + 1;
    }

    // What the mark at `m` begins; where the scan goes on.
    const char* Mark(const char* m, const char* begin, const char* end) {
        if (m == end)
            return end;
        const unsigned char c = static_cast<unsigned char>(*m);
        switch (c) {
        case '{':
            objects_.Open();
            return m + 1;
        case '}':
            objects_.Close();
            return m + 1;
        case '"':
            objects_.Pending();
            mode_ = Mode::String;
            capture_ = objects_.InTexture();
            string_.clear();
            return m + 1;
        case '#':
            mode_ = Mode::Comment;
            return m + 1;
        case '/':
            mode_ = Mode::Slash;
            return m + 1;
        default: {
            // A word: one that starts here is a type or a name; a letter inside a word (the
            // exponent of "1.0e-003") only continues it.
            const unsigned char before = m > begin ? static_cast<unsigned char>(m[-1]) : last_;
            mode_ = Mode::Word;
            recording_ = !XTextTokens::IsWordChar(before);
            word_ = WordStart{};
            return m;
        }
        }
    }

    Objects& objects_;
    Mode mode_ = Mode::Normal;
    unsigned char last_ = ' '; // the byte before this piece
    bool recording_ = false;
    WordStart word_;
    bool capture_ = false;
    std::string string_;
};

// The binary encoding, read piece by piece: XBinaryTokens' token codes and their records, the
// lists passed over unread.
class BinaryScan {
public:
    BinaryScan(Objects& objects, size_t floatSize) : objects_(objects), floatSize_(floatSize) {}

    void Feed(const uint8_t* p, size_t n) {
        const uint8_t* const end = p + n;
        while (p < end && !objects_.IsBroken()) {
            if (skip_ > 0) {
                const size_t step =
                    static_cast<size_t>(std::min<uint64_t>(skip_, static_cast<uint64_t>(end - p)));
                p += step;
                skip_ -= step;
                continue;
            }
            if (left_ > 0) {
                const size_t step =
                    static_cast<size_t>(std::min<uint64_t>(left_, static_cast<uint64_t>(end - p)));
                Take(p, step);
                p += step;
                left_ -= step;
                if (left_ == 0)
                    Done();
                continue;
            }
            // A token's code, and the count after it where it has one; either may span two pieces.
            head_[have_++] = *p++;
            if (have_ < 2)
                continue;
            uint16_t code = 0;
            std::memcpy(&code, head_, 2);
            if (XBinaryTokens::StartsWithCount(code) && have_ < 6)
                continue;
            uint32_t count = 0;
            if (have_ == 6)
                std::memcpy(&count, head_ + 2, 4);
            have_ = 0;
            Token(code, count);
        }
    }

    bool Finish() const { return have_ == 0 && skip_ == 0 && left_ == 0 && objects_.Closed(); }

private:
    void Token(uint16_t code, uint32_t count) {
        // Some writers follow a string's separator with a zero code, which the reader steps over.
        if (code == 0)
            return;
        uint64_t record = 0;
        if (!XBinaryTokens::RecordBytes(code, count, floatSize_, record)) {
            objects_.Broken();
            return;
        }
        if (XBinaryTokens::StartsWithCount(code))
            record -= 4;
        switch (code) {
        case XBinaryTokens::kOpenBrace:
            objects_.Open();
            return;
        case XBinaryTokens::kCloseBrace:
            objects_.Close();
            return;
        case XBinaryTokens::kName:
        case XBinaryTokens::kString:
            string_ = code == XBinaryTokens::kString;
            capture_ = string_ && objects_.InTexture();
            word_ = WordStart{};
            text_.clear();
            left_ = record;
            if (left_ == 0)
                Done();
            return;
        case XBinaryTokens::kComma:
        case XBinaryTokens::kSemicolon:
            return;
        case XBinaryTokens::kIntegerList:
        case XBinaryTokens::kFloatList:
            // An empty list is fill the reader steps over anywhere, as it does separators.
            if (count == 0)
                return;
            [[fallthrough]];
        default:
            objects_.Pending();
            skip_ = record;
        }
    }
    void Take(const uint8_t* p, size_t n) {
        if (capture_)
            text_.append(reinterpret_cast<const char*>(p), n);
        else if (!string_)
            word_.Add(reinterpret_cast<const char*>(p), n);
    }
    void Done() {
        if (capture_)
            objects_.Path(text_);
        else if (!string_)
            objects_.Word(word_.NamesPictures());
    }

    Objects& objects_;
    size_t floatSize_;
    uint8_t head_[6] = {};
    size_t have_ = 0;
    uint64_t skip_ = 0, left_ = 0;
    bool string_ = false, capture_ = false;
    WordStart word_;
    std::string text_;
};

template <class Scan>
bool Scanned(Scan& scan, const XTextureNames::Read& read, uint64_t size, bool compressed) {
    if (compressed) {
        MsZip::Blocks blocks(
            [&read](uint64_t at, size_t n, uint8_t* out) { return read(kHeader + at, n, out); },
            size - kHeader);
        const uint8_t* block = nullptr;
        size_t n = 0;
        while (blocks.Next(block, n))
            scan.Feed(block, n);
        return !blocks.Failed() && scan.Finish();
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(kChunk, size - kHeader)));
    for (uint64_t at = kHeader; at < size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - at));
        if (!read(at, n, buffer.data()))
            return false;
        scan.Feed(buffer.data(), n);
        at += n;
    }
    return scan.Finish();
}

} // namespace

bool XTextureNames::Of(const Read& read, uint64_t size, std::vector<std::string>& names) {
    uint8_t head[kHeader];
    XFileReader::Form form;
    std::string error;
    LoadFault fault = LoadFault::None;
    if (size < kHeader || !read(0, kHeader, head) ||
        !XFileReader::ReadForm(head, kHeader, form, error, fault))
        return false;
    Objects objects(names);
    if (form.binary) {
        BinaryScan scan(objects, form.doubles ? 8 : 4);
        return Scanned(scan, read, size, form.compressed);
    }
    TextScan scan(objects);
    return Scanned(scan, read, size, form.compressed);
}

} // namespace kestrom
