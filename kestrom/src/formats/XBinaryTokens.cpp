/*
 * Walks a binary token stream with one cursor, p_, and two counters, ints_ and floats_, for the
 * values still unread in a list. While a counter is above zero, p_ stands on a raw value and not
 * on a token code, so the counters have to be looked at before Code() is called. Peek steps over
 * filler and tells the next token without taking it; names, strings, GUIDs and braces build on it,
 * numbers on StartList. Sizes given by the stream are compared with the bytes left before p_ moves
 * by them.
 */
#include "formats/XBinaryTokens.h"

#include <cstdio>

namespace kestrom {

void XBinaryTokens::SkipFill() {
    while (ints_ == 0 && floats_ == 0 && Left() >= 2) {
        const uint16_t t = Code();
        if (t == kComma || t == kSemicolon)
            p_ += 2;
        else if ((t == kIntegerList || t == kFloatList) && Left() >= 6 && Dword(p_ + 2) == 0)
            p_ += 6;
        else
            return;
    }
}

XToken XBinaryTokens::Peek() {
    if (ints_ > 0 || floats_ > 0)
        return XToken::Number;
    SkipFill();
    if (Left() == 0)
        return XToken::End;
    // A single leftover byte is Bad, and Holds notes that the data ran out, which XFileParser
    // reports as a file cut short.
    if (!Holds(2))
        return XToken::Bad;
    switch (Code()) {
    case kName:
        return XToken::Name;
    case kString:
        return XToken::String;
    case kInteger:
    case kIntegerList:
    case kFloatList:
        return XToken::Number;
    case kGuid:
        return XToken::Guid;
    case kOpenBrace:
        return XToken::Open;
    case kCloseBrace:
        return XToken::Close;
    case kTemplate:
        return XToken::Template;
    default:
        return XToken::Bad;
    }
}

bool XBinaryTokens::StartList(uint16_t kind, uint32_t& left) {
    if (ints_ > 0 || floats_ > 0) // a value of the other kind comes first
        return false;
    SkipFill();
    if (!Holds(2))
        return false;
    const uint16_t t = Code();
    if (kind == kIntegerList && t == kInteger) {
        if (!Holds(6))
            return false;
        // Steps over the code alone, so that Int finds the value at p_ just as it does in a list
        // of one.
        p_ += 2;
        left = 1;
        return true;
    }
    if (t != kind || !Holds(6))
        return false;
    const uint64_t count = Dword(p_ + 2);
    // Needs 64 bits: 0x40000000 integers take 2^32 bytes, which would wrap to 0 in 32 bits and
    // pass the check.
    const uint64_t bytes = count * (kind == kIntegerList ? 4 : floatSize_);
    if (!Holds(6 + bytes))
        return false;
    p_ += 6;
    left = static_cast<uint32_t>(count);
    return true; // SkipFill has stepped over empty lists, so count > 0
}

bool XBinaryTokens::TakeStandAlone(uint16_t token) {
    // Without the Number test, a pending integer 10 would be taken for kOpenBrace.
    if (Peek() == XToken::Number || Left() < 2 || Code() != token)
        return false;
    p_ += 2;
    return true;
}

bool XBinaryTokens::Counted(XToken kind, std::string& out) {
    if (Peek() != kind || !Holds(6))
        return false;
    const uint32_t n = Dword(p_ + 2);
    if (!Holds(6 + uint64_t{n}))
        return false;
    out.assign(reinterpret_cast<const char*>(p_ + 6), n);
    p_ += 6 + size_t{n};
    return true;
}

bool XBinaryTokens::String(std::string& out) {
    if (!Counted(XToken::String, out))
        return false;
    // The terminating separator: a token, or written as 32 bits by some writers.
    if (Left() >= 2 && (Code() == kComma || Code() == kSemicolon)) {
        p_ += 2;
        // No token has the code 0, so a zero here is the upper half of a 32-bit separator, such as
        // 14 00 00 00 for a semicolon.
        if (Left() >= 2 && Code() == 0)
            p_ += 2;
    }
    return true;
}

bool XBinaryTokens::Guid(XGuid& out) {
    if (Peek() != XToken::Guid || !Holds(18))
        return false;
    const uint8_t* g = p_ + 2;
    uint16_t d2, d3;
    std::memcpy(&d2, g + 4, 2);
    std::memcpy(&d3, g + 6, 2);
    // The first three groups are little-endian numbers and the rest are bytes in file order: 78 56
    // 34 12 prints as 12345678.
    std::snprintf(out.text, sizeof out.text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", Dword(g), d2,
                  d3, g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
    p_ += 18;
    return true;
}

bool XBinaryTokens::RecordBytes(uint16_t code, uint32_t count, size_t floatSize, uint64_t& bytes) {
    switch (code) {
    case kName:
    case kString:
        bytes = 4 + uint64_t{count};
        return true;
    case kIntegerList:
        bytes = 4 + uint64_t{count} * 4;
        return true;
    case kFloatList:
        bytes = 4 + uint64_t{count} * floatSize;
        return true;
    case kInteger:
        bytes = 4;
        return true;
    case kGuid:
        bytes = 16;
        return true;
    default:
        bytes = 0;
        // Braces; template syntax: parentheses, brackets, angles, dot, separators, the template
        // keyword and the primitive type names.
        return code == kOpenBrace || code == kCloseBrace || (code >= 12 && code <= 20) || code == kTemplate ||
               (code >= 40 && code <= 53);
    }
}

bool XBinaryTokens::SkipBody() {
    // Values still pending would be misread as token codes. StartList has checked that the whole
    // list is there, so this stays within the data.
    p_ += size_t{ints_} * 4 + size_t{floats_} * floatSize_;
    ints_ = floats_ = 0;
    // The caller has already taken the opening brace.
    int open = 1;
    while (Left() >= 2) {
        const uint16_t t = Code();
        p_ += 2;
        // The count is read at p_ before the record's size is known, so its four bytes are checked
        // first.
        if (StartsWithCount(t) && Left() < 4)
            return false;
        uint64_t record = 0;
        if (!RecordBytes(t, StartsWithCount(t) ? Dword(p_) : 0, floatSize_, record))
            return false;
        if (t == kOpenBrace)
            ++open;
        else if (t == kCloseBrace && --open == 0)
            return true;
        if (record > Left())
            return false;
        p_ += record;
    }
    return false;
}

} // namespace kestrom
