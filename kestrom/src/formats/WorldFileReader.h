#pragma once

#include "base/LoadFault.h"
#include "formats/WorldImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrom {

// Reads a world file held in memory into a WorldImage, checking every chunk's checksum, every
// length, count and reference. Nothing of the engine is touched.
class WorldFileReader {
public:
    // True when the bytes start like a world file of this engine.
    static bool Recognises(const uint8_t* data, size_t size);
    // False (with `error` set, and `fault` saying what kind of fault it is when given) for
    // anything that is not a complete, consistent world file. The image's point records point
    // into `data`.
    static bool Read(const uint8_t* data, size_t size, WorldImage& image, std::string& error,
                     LoadFault* fault = nullptr);
    // Reads `bytes` bytes at `offset` of a file into `out`; false when they cannot all be read.
    // Called on several threads at once.
    using FileRead = std::function<bool(uint64_t offset, size_t bytes, uint8_t* out)>;
    // What a part of a polygons chunk decoded as it was read leaves the parser to check.
    struct PolygonStats {
        uint32_t maxGroup = 0, maxMaterial = 0;
        bool badFlags = false;
        uint64_t points = 0;
    };
    // The same as Read for a file of `size` bytes read through `read`, without holding it all in
    // memory: every chunk but the points and polygons is read whole; the polygons are read in
    // parts on all threads and decoded into the image as they are summed; the points are read in
    // parts on all threads and checked, and the image reads them once more when it is built
    // (readPointRecords, which keeps `read`). A big file then goes from the page cache through small buffers
    // that stay in the cache instead of being mapped, whose fresh pages cost more to touch than to read.
    static bool ReadFrom(const FileRead& read, uint64_t size, WorldImage& image, std::string& error,
                         LoadFault* fault = nullptr);
    // The bitmap file names a world file of `size` bytes read through `read` names (its chunk
    // BMPS), each once, without reading the rest, and the flags it was saved with when
    // `saveFlags` is given: false for a file that is not a world file of this engine or whose
    // chunks or bitmap records are not whole.
    static bool BitmapFileNames(const FileRead& read, uint64_t size, std::vector<std::string>& names,
                                uint32_t* saveFlags = nullptr);
    // One of the image's point records, as the file holds it.
    static void DecodePoint(const uint8_t* record, Point& point, Normal3& normal);
};

} // namespace kestrom
