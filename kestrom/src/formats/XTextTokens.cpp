/*
 * Reads the longer tokens of a text: the template keyword, GUIDs, quoted strings and bodies to
 * pass over. All work on the cursor p_, tested against end_ before a read. A failed Guid or String
 * may leave it past the opening mark.
 */
#include "formats/XTextTokens.h"

namespace kestrom {

namespace {

constexpr char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool Hex(char c) {
    return (c >= '0' && c <= '9') || (Upper(c) >= 'A' && Upper(c) <= 'F');
}

} // namespace

bool XTextTokens::IsTemplateKeyword() const {
    constexpr std::string_view kKeyword = "template";
    if (static_cast<size_t>(end_ - p_) < kKeyword.size() || std::string_view(p_, kKeyword.size()) != kKeyword)
        return false;
    // A longer word such as "templates" is a name, so the next character must not continue the
    // word.
    const char* after = p_ + kKeyword.size();
    return after == end_ || !(kClass[static_cast<unsigned char>(*after)] & kWord);
}

bool XTextTokens::Guid(XGuid& out) {
    if (!Take('<'))
        return false;
    // 8-4-4-4-12 hexadecimal digits; letters of either case.
    constexpr std::string_view kShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
    Skip();
    if (static_cast<size_t>(end_ - p_) < kShape.size())
        return false;
    for (size_t i = 0; i < kShape.size(); ++i) {
        const char c = p_[i];
        if (kShape[i] == '-' ? c != '-' : !Hex(c))
            return false;
        // Upper case gives a GUID written in either case the same text.
        out.text[i] = Upper(c);
    }
    out.text[kShape.size()] = 0;
    p_ += kShape.size();
    return Take('>');
}

bool XTextTokens::String(std::string& out) {
    if (!Take('"'))
        return false;
    const char* s = p_;
    while (p_ < end_ && *p_ != '"')
        ++p_;
    if (p_ >= end_)
        return false;
    // No escapes: a backslash stays as written, and the string may span lines.
    out.assign(s, p_);
    ++p_;
    return true;
}

bool XTextTokens::SkipBody() {
    // The caller has read one brace: "{ } }" counts 2, 1, 0 and stops.
    int open = 1;
    while (p_ < end_) {
        const char c = *p_++;
        if (!IsStructure(static_cast<unsigned char>(c)))
            continue;
        if (c == '{') {
            ++open;
        } else if (c == '}') {
            if (--open == 0)
                return true;
        } else if (c == '"') {
            // Braces in a string must not count.
            while (p_ < end_ && *p_ != '"')
                ++p_;
            if (p_ >= end_)
                return false;
            ++p_;
        } else if (c == '#' || (c == '/' && p_ < end_ && *p_ == '/')) {
            // Nor may those in a comment.
            while (p_ < end_ && *p_ != '\n')
                ++p_;
        }
    }
    return false;
}

} // namespace kestrom
