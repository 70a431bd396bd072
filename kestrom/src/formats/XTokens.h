#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrom {

// What comes next in a DirectX file, in either encoding. Separators ("," and ";", or their
// binary tokens) carry no meaning for a reader that knows the templates it reads, so the token
// readers step over them.
enum class XToken : uint8_t { End, Name, Open, Close, Guid, Number, String, Template, Bad };

// A GUID as 36 characters, "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in capitals, however written.
struct XGuid {
    char text[37] = {};
    bool operator==(const XGuid&) const = default;
    bool Empty() const { return text[0] == 0; }
};

} // namespace kestrom
