// libFuzzer target: the world file reader on arbitrary bytes, held whole and read in parts as the
// loader reads a file; both must come to the same verdict. The bitmap names alone, as a save reads
// them from the world file it replaces, must be those of a file that reads whole.
#include "formats/WorldFileReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrom::WorldImage image;
    std::string error;
    const bool whole = kestrom::WorldFileReader::Read(data, size, image, error);
    const kestrom::WorldFileReader::FileRead read = [data, size](uint64_t offset, size_t bytes,
                                                                 uint8_t* out) {
        if (offset > size || bytes > size - offset)
            return false;
        std::memcpy(out, data + offset, bytes);
        return true;
    };
    kestrom::WorldImage parts;
    std::string partsError;
    const bool inParts = kestrom::WorldFileReader::ReadFrom(read, size, parts, partsError);
    if (whole != inParts || error != partsError)
        std::abort();
    if (inParts && parts.PointCount() > 0) {
        std::string records(parts.PointCount() * 44, '\0');
        if (!parts.readPointRecords ||
            !parts.readPointRecords(0, parts.PointCount(), reinterpret_cast<uint8_t*>(records.data())))
            std::abort();
    }
    std::vector<std::string> names;
    const bool named = kestrom::WorldFileReader::BitmapFileNames(read, size, names);
    if (whole) {
        std::vector<std::string> expected;
        for (const kestrom::ImageBitmap& b : image.bitmaps)
            if (std::find(expected.begin(), expected.end(), b.fileName) == expected.end())
                expected.push_back(b.fileName);
        if (!named || names != expected)
            std::abort();
    }
    return 0;
}
