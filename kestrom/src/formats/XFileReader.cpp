// The 16-byte header ("xof ", version "0302" or "0303", format "txt ", "bin ", "tzip" or
// "bzip", float size "0032" or "0064") picks the token reader; compressed files are inflated
// first and then read as text or binary.
#include "formats/XFileReader.h"

#include "formats/MsZip.h"
#include "formats/XBinaryTokens.h"
#include "formats/XFileParser.h"
#include "formats/XTextTokens.h"

#include <cstring>
#include <vector>

namespace kestrom {

namespace {

constexpr size_t kHeader = XFileReader::kHeader;

// The scene is built straight into `image`, so a failed parse can leave it partly filled until
// Read empties it. CutShort has a meaning once File has failed: it tells data that ends too early
// from data that is wrong.
template <class Tokens> bool Parse(Tokens& tokens, WorldImage& image, std::string& error, LoadFault& fault) {
    XSceneBuilder scene(image);
    XFileParser<Tokens> parser(tokens, scene, error);
    if (parser.File())
        return true;
    fault = parser.CutShort() ? LoadFault::CutShort : LoadFault::Damaged;
    return false;
}

bool ReadBody(const uint8_t* body, size_t size, bool binary, bool doubles, WorldImage& image,
              std::string& error, LoadFault& fault) {
    if (binary) {
        XBinaryTokens tokens(body, body + size, doubles);
        return Parse(tokens, image, error, fault);
    }
    const char* text = reinterpret_cast<const char*>(body);
    XTextTokens tokens(text, text + size);
    return Parse(tokens, image, error, fault);
}

bool ReadMesh(const uint8_t* data, size_t size, WorldImage& image, std::string& error, LoadFault& fault) {
    XFileReader::Form form;
    if (!XFileReader::ReadForm(data, size, form, error, fault))
        return false;
    if (form.compressed) {
        // The token reader keeps bare pointers into these bytes, so `inflated` has to live until
        // ReadBody returns.
        InflatedBytes inflated;
        if (!MsZip::Inflate(data + kHeader, size - kHeader, inflated, error, &fault))
            return false;
        return ReadBody(inflated.data(), inflated.size(), form.binary, form.doubles, image, error, fault);
    }
    return ReadBody(data + kHeader, size - kHeader, form.binary, form.doubles, image, error, fault);
}

} // namespace

// Looks at the first four bytes alone, so it also accepts a file too short for its header.
// ReadForm uses this to choose between CutShort and NotAWorld.
bool XFileReader::Recognises(const uint8_t* data, size_t size) {
    return size >= 4 && std::memcmp(data, "xof ", 4) == 0;
}

bool XFileReader::ReadForm(const uint8_t* data, size_t size, Form& form, std::string& error,
                           LoadFault& fault) {
    if (size < kHeader || !Recognises(data, size)) {
        error = "not a DirectX file";
        // One that starts like a DirectX file ends within its header.
        fault = Recognises(data, size) ? LoadFault::CutShort : LoadFault::NotAWorld;
        return false;
    }
    const std::string version(reinterpret_cast<const char*>(data) + 4, 4);
    const std::string format(reinterpret_cast<const char*>(data) + 8, 4);
    const std::string floats(reinterpret_cast<const char*>(data) + 12, 4);
    // Set ahead for the three refusals below, and cleared once the form is accepted.
    fault = LoadFault::Version;
    // The last two digits are not compared: "0302" and "0303" pass, "0400" does not.
    if (version.compare(0, 2, "03") != 0) {
        error = "DirectX file version " + version + " is not supported";
        return false;
    }
    if (floats != "0032" && floats != "0064") {
        error = "DirectX float size \"" + floats + "\" is neither 0032 nor 0064";
        return false;
    }
    form.binary = format == "bin " || format == "bzip";
    form.compressed = format == "tzip" || format == "bzip";
    form.doubles = floats == "0064";
    // With both flags false the format is either "txt " or unknown. "tzip" sets just `compressed`,
    // while "bzip" sets both.
    if (!form.binary && !form.compressed && format != "txt ") {
        error = "DirectX format \"" + format + "\" is unknown";
        return false;
    }
    fault = LoadFault::None;
    return true;
}

bool XFileReader::Read(const uint8_t* data, size_t size, WorldImage& image, std::string& error,
                       LoadFault* fault) {
    image = WorldImage{};
    // XFileParser records its message and its cut-short flag only while `error` is empty, so an
    // old message left here would hide both.
    error.clear();
    LoadFault found = LoadFault::None;
    const bool ok = ReadMesh(data, size, image, error, found);
    if (!ok) {
        if (error.empty())
            error = "malformed DirectX file";
        image = WorldImage{};
    }
    // A failure that brought no fault of its own counts as Damaged, so a caller never sees None
    // together with false.
    if (fault)
        *fault = ok ? LoadFault::None : found == LoadFault::None ? LoadFault::Damaged : found;
    return ok;
}

} // namespace kestrom
