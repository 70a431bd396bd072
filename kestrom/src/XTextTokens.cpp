/*
 * Reads the less common pieces of a text mesh file: the template keyword, GUIDs, quoted strings
 * and bodies to be passed over. The methods work on one cursor, p_, and test it against end_
 * before reading, as the text has no terminator to rely on. A false result from a method that
 * consumes text does not put the cursor back.
 */
#include "XTextTokens.h"

namespace kestrom {

namespace {

// Letters get both bits and digits only `word`, so a digit can continue a word but not start one.
// Commas and semicolons count as space; braces, quotes and angle brackets keep 0. Bytes from 0x80
// up pass as letters, which lets names in other alphabets through.
constexpr std::array<uint8_t, 256> MakeClasses(uint8_t space, uint8_t wordStart, uint8_t word) {
    std::array<uint8_t, 256> c{};
    for (const char s : {' ', '\t', '\r', '\n', '\f', '\v', ',', ';'})
        c[static_cast<unsigned char>(s)] = space;
    for (int i = 0; i < 256; ++i)
        if ((i >= 'A' && i <= 'Z') || (i >= 'a' && i <= 'z') || i == '_' || i >= 0x80)
            c[static_cast<size_t>(i)] = static_cast<uint8_t>(wordStart | word);
        else if (i >= '0' && i <= '9')
            c[static_cast<size_t>(i)] = word;
    // Exporters put these in names ("Box-01", "Cube.001", "rig:hand|tip").
    for (const char s : std::string_view("-.:|$@!?&+=%~^*'"))
        c[static_cast<unsigned char>(s)] = word;
    return c;
}

constexpr char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool Hex(char c) {
    return (c >= '0' && c <= '9') || (Upper(c) >= 'A' && Upper(c) <= 'F');
}

} // namespace

const std::array<uint8_t, 256> XTextTokens::kClass = MakeClasses(kSpace, kWordStart, kWord);

bool XTextTokens::IsTemplateKeyword() const {
    constexpr std::string_view kKeyword = "template";
    if (static_cast<size_t>(end_ - p_) < kKeyword.size() || std::string_view(p_, kKeyword.size()) != kKeyword)
        return false;
    const char* after = p_ + kKeyword.size();
    // "template{" matches but "templates" does not, as a word character follows. The cursor stays
    // put.
    return after == end_ || !(kClass[static_cast<unsigned char>(*after)] & kWord);
}

bool XTextTokens::Guid(XGuid& out) {
    if (!Take('<'))
        return false;
    // 8-4-4-4-12 hexadecimal digits; letters of either case.
    constexpr std::string_view kShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    Skip();
    // The length is checked once for all 36 characters, so the loop can index freely. Letters are
    // stored in upper case, so GUIDs that differ only in case give the same text.
    if (static_cast<size_t>(end_ - p_) < kShape.size())
        return false;
    for (size_t i = 0; i < kShape.size(); ++i) {
        const char c = p_[i];
        if (kShape[i] == '-' ? c != '-' : !Hex(c))
            return false;
        out.text[i] = Upper(c);
    }
    out.text[kShape.size()] = 0;
    p_ += kShape.size();
    return Take('>');
}

// There are no escapes: a backslash is kept as it is, and the next quote ends the string.
bool XTextTokens::String(std::string& out) {
    if (!Take('"'))
        return false;
    const char* s = p_;
    while (p_ < end_ && *p_ != '"')
        ++p_;
    if (p_ >= end_)
        return false;
    out.assign(s, p_);
    ++p_;
    return true;
}

// Starts just after an opening brace, hence the count of 1. For "a { b } } c" it goes 2, 1, 0 and
// stops before " c". Braces inside strings and comments are not counted.
bool XTextTokens::SkipBody() {
    int open = 1;
    while (p_ < end_) {
        const char c = *p_++;
        if (c == '{') {
            ++open;
        } else if (c == '}') {
            if (--open == 0)
                return true;
        } else if (c == '"') {
            while (p_ < end_ && *p_ != '"')
                ++p_;
            if (p_ >= end_)
                return false;
            ++p_;
        } else if (c == '#' || (c == '/' && p_ < end_ && *p_ == '/')) {
            while (p_ < end_ && *p_ != '\n')
                ++p_;
        }
    }
    return false;
}

} // namespace kestrom
