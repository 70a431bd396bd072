#pragma once

#include "LoadFault.h"
#include "WorldImage.h"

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
    static bool Recognises(const uint8_t* data, size_t size);
    // False (with `error` set, and `fault` saying what kind of fault it is when given) for a
    // file that is not a whole, well-formed mesh of a supported form.
    static bool Read(const uint8_t* data, size_t size, WorldImage& image, std::string& error,
                     LoadFault* fault = nullptr);
};

} // namespace kestrom
