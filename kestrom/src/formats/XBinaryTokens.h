#pragma once

#include "formats/XTokens.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace kestrom {

// The tokens of a binary DirectX file: little-endian 16-bit token codes, some followed by a
// record (a name or string with its length, an integer, a GUID, a list of integers or floats with
// its count). Consecutive values of a kind come as one list, so numbers are taken one at a time
// from the list at hand; floats are 32 or 64 bits as the header says.
class XBinaryTokens {
public:
    XBinaryTokens(const uint8_t* begin, const uint8_t* end, bool doubles)
        : begin_(begin), p_(begin), end_(end), floatSize_(doubles ? 8 : 4) {}

    XToken Peek();
    bool Name(std::string& out) { return Counted(XToken::Name, out); }
    bool NameFollows() { return Peek() == XToken::Name; }
    bool Open() { return TakeStandAlone(kOpenBrace); }
    bool Close() { return TakeStandAlone(kCloseBrace); }
    bool TemplateKeyword() { return TakeStandAlone(kTemplate); }
    bool Guid(XGuid& out);
    bool String(std::string& out);

    bool Int(uint32_t& v) {
        if (ints_ == 0 && !StartList(kIntegerList, ints_))
            return false;
        std::memcpy(&v, p_, 4);
        p_ += 4;
        --ints_;
        return true;
    }
    bool Float(double& v) {
        if (floats_ == 0 && !StartList(kFloatList, floats_))
            return false;
        if (floatSize_ == 4) {
            float f;
            std::memcpy(&f, p_, 4);
            v = f;
        } else {
            std::memcpy(&v, p_, 8);
        }
        p_ += floatSize_;
        --floats_;
        return std::isfinite(v);
    }

    bool SkipBody();

    // The token codes of the format.
    static constexpr uint16_t kName = 1, kString = 2, kInteger = 3, kGuid = 5, kIntegerList = 6,
                              kFloatList = 7, kOpenBrace = 10, kCloseBrace = 11, kComma = 19, kSemicolon = 20,
                              kTemplate = 31;
    // The bytes of the record that follows the token `code` (its count and values, a GUID, an
    // integer), given the four bytes after the code (`count`: read only for the tokens that start
    // with one) and the size of a float. False for a code that is no token of the format.
    static bool RecordBytes(uint16_t code, uint32_t count, size_t floatSize, uint64_t& bytes);
    // Whether the token `code` starts with a 32-bit count.
    static bool StartsWithCount(uint16_t code) {
        return code == kName || code == kString || code == kIntegerList || code == kFloatList;
    }

    // At most how many more numbers the file can hold: each takes four bytes or more.
    uint64_t ValuesLeft() const { return static_cast<uint64_t>(end_ - p_) / 4; }
    // Whether a token or its record was refused because it runs past the end of the file.
    bool RanOut() const { return ranOut_; }
    size_t Offset() const { return static_cast<size_t>(p_ - begin_); }

private:
    // A name or string: its length, then its bytes.
    bool Counted(XToken kind, std::string& out);
    bool StartList(uint16_t kind, uint32_t& left);
    bool TakeStandAlone(uint16_t token);
    // Steps over separators and empty lists.
    void SkipFill();
    uint16_t Code() const {
        uint16_t t;
        std::memcpy(&t, p_, 2);
        return t;
    }
    uint32_t Dword(const uint8_t* at) const {
        uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    size_t Left() const { return static_cast<size_t>(end_ - p_); }
    // Whether `bytes` more are there; notes it when they are not.
    bool Holds(uint64_t bytes) {
        if (bytes <= Left())
            return true;
        ranOut_ = true;
        return false;
    }

    const uint8_t* begin_;
    const uint8_t* p_;
    const uint8_t* end_;
    size_t floatSize_;
    uint32_t ints_ = 0, floats_ = 0; // values left in the list at p_
    bool ranOut_ = false;
};

} // namespace kestrom
