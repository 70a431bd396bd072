// The 16-byte header ("xof ", version "0302" or "0303", format "txt ", "bin ", "tzip" or
// "bzip", float size "0032" or "0064") picks the token reader; compressed files are inflated
// first and then read as text or binary.
#include "XFileReader.h"

#include "MsZip.h"
#include "XBinaryTokens.h"
#include "XFileParser.h"
#include "XTextTokens.h"

#include <cstring>
#include <vector>

namespace kestrom {

namespace {

constexpr size_t kHeader = 16;

// The parser is compiled once for each kind of token reader, so text and binary files share the
// same grammar. What it reads goes into `image` through the scene builder, even when File fails
// later on.
template <class Tokens> bool Parse(Tokens& tokens, WorldImage& image, std::string& error) {
    XSceneBuilder scene(image);
    XFileParser<Tokens> parser(tokens, scene, error);
    return parser.File();
}

// `doubles` reaches only the binary reader; numbers in text are spelled out in digits and have no
// stored width.
bool ReadBody(const uint8_t* body, size_t size, bool binary, bool doubles, WorldImage& image,
              std::string& error) {
    if (binary) {
        XBinaryTokens tokens(body, body + size, doubles);
        return Parse(tokens, image, error);
    }
    const char* text = reinterpret_cast<const char*>(body);
    XTextTokens tokens(text, text + size);
    return Parse(tokens, image, error);
}

} // namespace

// Looks at the first four bytes alone, so a recognised file may still be refused by Read.
bool XFileReader::Recognises(const uint8_t* data, size_t size) {
    return size >= 4 && std::memcmp(data, "xof ", 4) == 0;
}

bool XFileReader::Read(const uint8_t* data, size_t size, WorldImage& image, std::string& error) {
    image = WorldImage{};
    error.clear();
    // The size is checked first, since the three header fields below are read at fixed places up
    // to byte 16.
    if (size < kHeader || !Recognises(data, size)) {
        error = "not a DirectX file";
        return false;
    }
    const std::string version(reinterpret_cast<const char*>(data) + 4, 4);
    const std::string format(reinterpret_cast<const char*>(data) + 8, 4);
    const std::string floats(reinterpret_cast<const char*>(data) + 12, 4);
    // Only the major version counts: "0302" and "0303" pass, "0401" does not.
    if (version.compare(0, 2, "03") != 0) {
        error = "DirectX file version " + version + " is not supported";
        return false;
    }
    if (floats != "0032" && floats != "0064") {
        error = "DirectX float size \"" + floats + "\" is neither 0032 nor 0064";
        return false;
    }
    const bool binary = format == "bin " || format == "bzip";
    const bool compressed = format == "tzip" || format == "bzip";
    if (!binary && !compressed && format != "txt ") {
        error = "DirectX format \"" + format + "\" is unknown";
        return false;
    }
    bool ok;
    if (compressed) {
        // The token readers point into these bytes, so the buffer must outlive ReadBody. When
        // inflating fails, `&&` keeps the body from being parsed.
        InflatedBytes inflated;
        ok = MsZip::Inflate(data + kHeader, size - kHeader, inflated, error) &&
             ReadBody(inflated.data(), inflated.size(), binary, floats == "0064", image, error);
    } else {
        ok = ReadBody(data + kHeader, size - kHeader, binary, floats == "0064", image, error);
    }
    // Whatever was built before the fault is dropped, and a failure that gave no reason gets a
    // general one, so a caller finds an empty image and a message.
    if (!ok) {
        if (error.empty())
            error = "malformed DirectX file";
        image = WorldImage{};
    }
    return ok;
}

} // namespace kestrom
