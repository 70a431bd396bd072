#pragma once

#include "formats/XTokens.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrom {

namespace xtext {

// The classes of a text file's characters: space and separators between tokens, characters a word
// that is no number may start with, and characters of a word (a type, a name, a reference or a
// number).
inline constexpr uint8_t kSpace = 1, kWordStart = 2, kWord = 4;

constexpr std::array<uint8_t, 256> MakeClasses() {
    std::array<uint8_t, 256> c{};
    for (const char s : {' ', '\t', '\r', '\n', '\f', '\v', ',', ';'})
        c[static_cast<unsigned char>(s)] = kSpace;
    for (int i = 0; i < 256; ++i)
        if ((i >= 'A' && i <= 'Z') || (i >= 'a' && i <= 'z') || i == '_' || i >= 0x80)
            c[static_cast<size_t>(i)] = static_cast<uint8_t>(kWordStart | kWord);
        else if (i >= '0' && i <= '9')
            c[static_cast<size_t>(i)] = kWord;
    // Exporters put these in names ("Box-01", "Cube.001", "rig:hand|tip").
    for (const char s : std::string_view("-.:|$@!?&+=%~^*'"))
        c[static_cast<unsigned char>(s)] = kWord;
    return c;
}

inline constexpr std::array<uint8_t, 256> kClass = MakeClasses();

} // namespace xtext

// The tokens of a text DirectX file: words, numbers in any float form, quoted strings, GUIDs in
// angle brackets and braces, with white space, "," and ";" and comments ("//" or "#" to the end
// of the line) between them. Numbers are read straight from the text, without a token object,
// since a mesh is almost all numbers.
class XTextTokens {
public:
    XTextTokens(const char* begin, const char* end) : begin_(begin), p_(begin), end_(end) {}

    XToken Peek() {
        Skip();
        if (p_ >= end_)
            return XToken::End;
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '{')
            return XToken::Open;
        if (c == '}')
            return XToken::Close;
        if (c == '<')
            return XToken::Guid;
        if (c == '"')
            return XToken::String;
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')
            return XToken::Number;
        if (kClass[c] & kWordStart)
            return IsTemplateKeyword() ? XToken::Template : XToken::Name;
        return XToken::Bad;
    }

    // A word: a type, an object's name or a reference. Object names may start with a digit.
    bool Name(std::string& out) {
        Skip();
        const char* s = p_;
        while (p_ < end_ && (kClass[static_cast<unsigned char>(*p_)] & kWord))
            ++p_;
        out.assign(s, p_);
        return p_ > s;
    }
    // True when a word follows (not a brace, GUID, string or separator).
    bool NameFollows() {
        Skip();
        return p_ < end_ && (kClass[static_cast<unsigned char>(*p_)] & kWord);
    }
    bool Open() { return Take('{'); }
    bool Close() { return Take('}'); }
    bool TemplateKeyword() {
        std::string word;
        return Peek() == XToken::Template && Name(word);
    }
    bool Guid(XGuid& out);
    bool String(std::string& out);

    bool Int(uint32_t& v) {
        Skip();
        const char* d = p_;
        if (d < end_ && *d == '+')
            ++d;
        const char* digits = d;
        uint64_t x = 0;
        while (d < end_ && static_cast<unsigned>(*d - '0') < 10) {
            x = x * 10 + static_cast<unsigned>(*d - '0');
            if (x > UINT32_MAX)
                return false;
            ++d;
        }
        if (d == digits)
            return false;
        if (d < end_ && (*d == '.' || *d == 'e' || *d == 'E')) { // "3.0" or "3e0"
            double f;
            if (!Float(f) || f < 0 || f > UINT32_MAX || f != std::floor(f))
                return false;
            v = static_cast<uint32_t>(f);
            return true;
        }
        if (!Ends(d))
            return false;
        v = static_cast<uint32_t>(x);
        p_ = d;
        return true;
    }

    bool Float(double& v) {
        Skip();
        const char* s = p_;
        if (s < end_ && *s == '+')
            ++s;
        const auto [stop, ec] = std::from_chars(s, end_, v);
        if (ec != std::errc() || !Ends(stop) || !std::isfinite(v))
            return false;
        p_ = stop;
        return true;
    }

    // Skips the rest of an object whose "{" has been read, strings and comments included.
    bool SkipBody();

    // Characters of a word (a type, a name, a reference or a number), and those a word that is no
    // number may start with: a type or a name.
    static constexpr bool IsWordChar(unsigned char c) { return kClass[c] & kWord; }
    static constexpr bool StartsName(unsigned char c) { return kClass[c] & kWordStart; }
    // The characters SkipBody looks at in an object it skips: braces, a string's quotes, and those
    // that begin a comment ("#", "//"). Between them the reader's tokens hold none of these, so an
    // object's braces and strings are the same whether its body is read or skipped.
    static constexpr bool IsStructure(unsigned char c) {
        return c == '{' || c == '}' || c == '"' || c == '#' || c == '/';
    }

    // At most how many more numbers the text can hold: each takes a character and a separator.
    uint64_t ValuesLeft() const { return (static_cast<uint64_t>(end_ - p_) + 1) / 2; }
    // A text has no records of a stated length: one that ends early ends where Peek answers End.
    bool RanOut() const { return false; }
    size_t Offset() const { return static_cast<size_t>(p_ - begin_); }

private:
    static constexpr uint8_t kSpace = xtext::kSpace, kWordStart = xtext::kWordStart, kWord = xtext::kWord;
    static constexpr const std::array<uint8_t, 256>& kClass = xtext::kClass;

    void Skip() {
        for (;;) {
            while (p_ < end_ && (kClass[static_cast<unsigned char>(*p_)] & kSpace))
                ++p_;
            if (p_ < end_ && (*p_ == '#' || (*p_ == '/' && p_ + 1 < end_ && p_[1] == '/'))) {
                while (p_ < end_ && *p_ != '\n')
                    ++p_;
                continue;
            }
            return;
        }
    }
    // A number ends where a separator, brace or space begins, never inside a word ("1.#QNAN").
    bool Ends(const char* stop) const {
        if (stop >= end_)
            return true;
        const unsigned char c = static_cast<unsigned char>(*stop);
        return !(kClass[c] & kWord) && c != '#' && c != '"' && c != '<';
    }
    bool Take(char c) {
        Skip();
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    bool IsTemplateKeyword() const;

    const char* begin_;
    const char* p_;
    const char* end_;
};

} // namespace kestrom
