#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The program's own string table, language 409 (English, United States). Texts are kept
// byte for byte, with their edge blanks, inner quotes and access-key ampersands, because
// callers join them into captions and messages as they stand.
struct StringResource {
    int32_t id;
    std::string_view text; // UTF-8
};

// Every entry, in ascending order of id: ids 100 to 642 with gaps, then the editor's own from 700.
std::span<const StringResource> BuiltInStringTable();

// The text of one id, or nothing when the table has no such id.
std::optional<std::string_view> FindBuiltInString(int32_t id);
