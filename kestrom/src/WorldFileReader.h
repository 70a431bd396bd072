#pragma once

#include "WorldImage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrom {

// Reads a world file held in memory into a WorldImage, checking every chunk's checksum, every
// length, count and reference. Nothing of the engine is touched.
class WorldFileReader {
public:
    // True when the bytes start like a world file of this engine.
    static bool Recognises(const uint8_t* data, size_t size);
    // False (with `error` set) for anything that is not a complete, consistent world file. The
    // image's point records point into `data`.
    static bool Read(const uint8_t* data, size_t size, WorldImage& image, std::string& error);
    // One of the image's point records, as the file holds it.
    static void DecodePoint(const uint8_t* record, Point& point, Normal3& normal);
};

} // namespace kestrom
