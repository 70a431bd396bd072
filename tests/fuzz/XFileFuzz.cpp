// libFuzzer target: the DirectX mesh reader (text, binary and compressed) on arbitrary bytes, and
// the look at a mesh's texture names a save takes of every mesh beside the world it writes, set
// against each other.
#include "formats/XFileReader.h"
#include "formats/XTextureNames.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrom::WorldImage image;
    std::string error;
    const bool read = kestrom::XFileReader::Read(data, size, image, error);
    std::vector<std::string> names;
    const bool whole = kestrom::XTextureNames::Of(
        [&](uint64_t at, size_t n, uint8_t* out) {
            if (at > size || size - at < n)
                return false;
            if (n > 0)
                std::memcpy(out, data + at, n);
            return true;
        },
        size, names);
    // A mesh the reader reads is read whole by the look at its names, and they hold every picture
    // the reader opens: a save beside it then never writes one of them.
    if (read) {
        if (!whole) {
            std::fprintf(stderr, "the reader reads the mesh, the look at its names does not\n");
            std::abort();
        }
        for (const kestrom::ImageBitmap& b : image.bitmaps)
            if (std::find(names.begin(), names.end(), b.fileName) == names.end()) {
                std::fprintf(stderr, "the reader opens %s, which the names lack\n", b.fileName.c_str());
                std::abort();
            }
    }
    return 0;
}
