/*
 * Turns a text DirectX file into binary tokens, and packs a text or binary file into MSZIP blocks.
 * ToBinary scans the text once and hands each piece to a Writer, which holds numbers back until a
 * token or a number of the other type ends the run, so that they leave as one counted list.
 * Compress keeps the 16-byte header readable and deflates the rest block by block. Numbers are
 * copied as the machine holds them, which gives the format's byte order on a little-endian
 * machine.
 */
#include "support/XFileEncoder.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace xfile {

namespace {

// Raw copies two bytes of these values into the file, so the underlying type must stay 16 bits
// wide.
enum : uint16_t {
    kName = 1,
    kString = 2,
    kInteger = 3,
    kGuid = 5,
    kIntegerList = 6,
    kFloatList = 7,
    kOpenBrace = 10,
    kCloseBrace = 11,
    kOpenBracket = 14,
    kCloseBracket = 15,
    kDot = 18,
    kComma = 19,
    kSemicolon = 20,
    kTemplate = 31,
    kArray = 52,
};

// Looked up only inside template declarations and with exact case; elsewhere the same words are
// written as names.
const std::map<std::string, uint16_t>& TypeWords() {
    static const std::map<std::string, uint16_t> words = {
        {"WORD", 40},  {"DWORD", 41},   {"FLOAT", 42},   {"DOUBLE", 43},   {"CHAR", 44},
        {"UCHAR", 45}, {"SWORD", 46},   {"SDWORD", 47},  {"VOID", 48},     {"STRING", 49},
        {"LPSTR", 49}, {"UNICODE", 50}, {"CSTRING", 51}, {"array", kArray}};
    return words;
}

class Writer {
public:
    explicit Writer(bool doubles) : doubles_(doubles) {}

    // Pending numbers go out first, so that they stand before this token as they do in the text.
    void Token(uint16_t t) {
        Flush();
        Raw(&t, 2);
    }
    // Does not flush: it is meant to follow a token that has just been written, or to serve Flush
    // itself.
    void Dword(uint32_t v) { Raw(&v, 4); }
    void Counted(uint16_t t, const std::string& s) {
        Token(t);
        Dword(static_cast<uint32_t>(s.size()));
        out_ += s;
    }
    // The text "3; 0,1,2; 0.5" gives an integer list of four values and then a float list of one:
    // separators do not end a run, a change of type does.
    void Number(const std::string& text) {
        const bool isFloat = text.find_first_of(".eE") != std::string::npos;
        // floats_ still describes the last run when no values are held, so it counts only while
        // there are some.
        if (!values_.empty() && isFloat != floats_)
            Flush();
        floats_ = isFloat;
        values_.push_back(text);
    }
    void Guid(const std::string& g) { // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"
        Token(kGuid);
        std::string hex;
        for (char c : g)
            if (c != '-')
                hex += c;
        // Positions count hex digits with the dashes gone: 8 for the first number, 4 and 4 for the
        // next two, then eight single bytes from digit 16 in the order of the text.
        auto part = [&](size_t at, size_t digits) {
            return static_cast<uint32_t>(std::strtoul(hex.substr(at, digits).c_str(), nullptr, 16));
        };
        Dword(part(0, 8));
        const uint16_t d2 = static_cast<uint16_t>(part(8, 4)), d3 = static_cast<uint16_t>(part(12, 4));
        Raw(&d2, 2);
        Raw(&d3, 2);
        for (size_t i = 0; i < 8; ++i) {
            const uint8_t b = static_cast<uint8_t>(part(16 + i * 2, 2));
            Raw(&b, 1);
        }
    }
    // Writes the numbers still held at the end of the text, then moves the output out, so call it
    // last.
    std::string Take() {
        Flush();
        return std::move(out_);
    }

private:
    void Raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
    void Flush() {
        if (values_.empty())
            return;
        const uint16_t t = floats_ ? kFloatList : kIntegerList;
        Raw(&t, 2);
        Dword(static_cast<uint32_t>(values_.size()));
        for (const std::string& v : values_) {
            if (!floats_) {
                // strtoul wraps a negative number, so "-1" is written as 0xFFFFFFFF, its 32-bit
                // two's complement form.
                Dword(static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 10)));
            } else if (doubles_) {
                const double d = std::strtod(v.c_str(), nullptr);
                Raw(&d, 8);
            } else {
                const float f = std::strtof(v.c_str(), nullptr);
                Raw(&f, 4);
            }
        }
        values_.clear();
    }

    bool doubles_;
    bool floats_ = false;
    std::vector<std::string> values_;
    std::string out_;
};

// '-' and '.' belong to words, so "1.0e-5" and a name such as "Arm-1" stay whole.
bool WordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

} // namespace

std::string ToBinary(const std::string& text, bool doubles) {
    // The header is four fields of four characters: the magic, the version, the format and the
    // float size.
    if (text.size() < 16 || text.compare(0, 4, "xof ") != 0 || text.compare(8, 4, "txt ") != 0)
        throw std::invalid_argument("not a text DirectX file");
    Writer w(doubles);
    int templateDepth = 0; // braces open inside a template declaration, which has tokens of its own
    // Set from the word "template" to its opening brace, across the name between them, so that
    // this brace starts the depth count.
    bool templateNext = false;
    size_t i = 16;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '{' || c == '}') {
            w.Token(c == '{' ? kOpenBrace : kCloseBrace);
            if (templateNext || templateDepth > 0)
                templateDepth += c == '{' ? 1 : -1;
            templateNext = false;
            ++i;
        } else if (c == ',' || c == ';') {
            // A template's separators are part of its declaration and are kept as tokens.
            if (templateDepth > 0)
                w.Token(c == ',' ? kComma : kSemicolon);
            ++i;
        } else if (c == '[' || c == ']' ||
                   (c == '.' &&
                    !(i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))))) {
            // A dot before a digit starts a number (".5"); the three dots of "[...]" become three
            // tokens.
            w.Token(c == '[' ? kOpenBracket : c == ']' ? kCloseBracket : kDot);
            ++i;
        } else if (c == '"') {
            const size_t end = text.find('"', i + 1);
            w.Counted(kString, text.substr(i + 1, end - i - 1));
            // Written here because the text's own semicolon after the string is dropped outside
            // templates.
            w.Token(kSemicolon);
            i = end + 1;
        } else if (c == '<') {
            const size_t end = text.find('>', i);
            w.Guid(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            size_t end = i + 1;
            // '+' is no word character, but "1.0e+5" needs it.
            while (end < text.size() && (WordChar(text[end]) || text[end] == '+'))
                ++end;
            const std::string number = text.substr(i, end - i);
            if (templateDepth > 0) {
                // A number in a template, such as the 16 in "[16]", is a single integer token and
                // never joins a list.
                w.Token(kInteger);
                w.Dword(static_cast<uint32_t>(std::strtoul(number.c_str(), nullptr, 10)));
            } else {
                w.Number(number);
            }
            i = end;
        } else {
            size_t end = i;
            while (end < text.size() && WordChar(text[end]))
                ++end;
            if (end == i)
                throw std::invalid_argument("unexpected character in a DirectX text file");
            const std::string word = text.substr(i, end - i);
            i = end;
            if (word == "template") {
                w.Token(kTemplate);
                templateNext = true;
                continue;
            }
            const auto type = TypeWords().find(word);
            if (templateDepth > 0 && type != TypeWords().end())
                w.Token(type->second);
            else
                w.Counted(kName, word);
        }
    }
    std::string out = text.substr(0, 16);
    out.replace(8, 4, "bin ");
    out.replace(12, 4, doubles ? "0064" : "0032");
    return out + w.Take();
}

std::string Compress(const std::string& file, size_t block) {
    // The limit is also the reach of deflate's window, and keeps each block's length within its
    // 16-bit field.
    if (file.size() < 16 || block == 0 || block > 32768)
        throw std::invalid_argument("not a DirectX file or a block size above 32 KB");
    std::string out = file.substr(0, 16);
    const std::string format = file.substr(8, 4);
    out.replace(8, 4, format == "bin " ? "bzip" : "tzip");
    // The size of the whole unpacked file, its 16-byte header included.
    const uint32_t whole = static_cast<uint32_t>(file.size());
    out.append(reinterpret_cast<const char*>(&whole), 4);
    z_stream z{};
    // Negative window bits give raw deflate data, without zlib's header and checksum.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::vector<unsigned char> packed(block * 2 + 64);
    for (size_t at = 16; at < file.size(); at += block) {
        const size_t n = std::min(block, file.size() - at);
        // Each block is a finished deflate stream of its own. The dictionary must be set after the
        // reset and before deflate, as the reset forgets it.
        deflateReset(&z);
        // The header is no part of the history: with blocks of 1000 bytes, the second starts at
        // 1016 and sees the 1000 before it.
        const size_t history = std::min<size_t>(at - 16, 32768);
        if (history > 0)
            deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(file.data() + at - history),
                                 static_cast<uInt>(history));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + at));
        z.avail_in = static_cast<uInt>(n);
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        // All input is given in one call, so anything but the stream's end means that the block
        // was not fully packed.
        if (deflate(&z, Z_FINISH) != Z_STREAM_END)
            throw std::runtime_error("deflate");
        const size_t size = packed.size() - z.avail_out;
        // The packed length counts the two bytes of "CK": 100 bytes packed to 40 are written as
        // 100 and 42.
        const uint16_t sizes[2] = {static_cast<uint16_t>(n), static_cast<uint16_t>(size + 2)};
        out.append(reinterpret_cast<const char*>(sizes), 4);
        out += "CK";
        out.append(reinterpret_cast<const char*>(packed.data()), size);
    }
    deflateEnd(&z);
    return out;
}

} // namespace xfile
