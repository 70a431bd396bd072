#pragma once

#include "WorldImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrom {

// Reads DirectX text meshes (.x, "xof 0302txt 0032"): frames with their transforms become groups,
// meshes become polygons with normals and texture coordinates, materials become colour or bitmap
// fills. Binary and compressed .x files are refused.
class XFileReader {
public:
    static bool Recognises(const uint8_t* data, size_t size);
    static bool Read(const uint8_t* data, size_t size, WorldImage& image, std::string& error);
};

} // namespace kestrom
