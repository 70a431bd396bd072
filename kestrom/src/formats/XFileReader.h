#pragma once

#include "base/LoadFault.h"
#include "formats/WorldImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrom {

// Reads DirectX meshes (.x) in the text, binary and MSZIP-compressed encodings, with 32- or
// 64-bit floats, into a WorldImage (see XSceneBuilder for what becomes what). Texture file names
// keep only their base name, which the loader looks for beside the file and in its bitmaps
// folder. Anything malformed fails the whole file with a reason and an empty image.
class XFileReader {
public:
    // The encoding a file's 16-byte header gives.
    struct Form {
        bool binary = false;     // else text
        bool compressed = false; // MSZIP blocks after the header
        bool doubles = false;    // 64-bit floats in binary float lists
    };
    static constexpr size_t kHeader = 16;

    static bool Recognises(const uint8_t* data, size_t size);
    // The form of a file whose first `size` bytes are at `data`: false (with `error` and `fault`)
    // for one that is no DirectX file, ends within its header, or is of a version, encoding or
    // float size the reader does not know. The look at a mesh's picture names (XTextureNames)
    // takes a file by the same check.
    static bool ReadForm(const uint8_t* data, size_t size, Form& form, std::string& error, LoadFault& fault);
    // False (with `error` set, and `fault` saying what kind of fault it is when given) for a
    // file that is not a whole, well-formed mesh of a supported form.
    static bool Read(const uint8_t* data, size_t size, WorldImage& image, std::string& error,
                     LoadFault* fault = nullptr);
};

} // namespace kestrom
