// libFuzzer target: the DirectX mesh reader (text, binary and compressed) on arbitrary bytes, and
// the look at a mesh's texture names a save takes of every mesh beside the world it writes.
#include "XFileReader.h"
#include "XTextureNames.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrom::WorldImage image;
    std::string error;
    kestrom::XFileReader::Read(data, size, image, error);
    std::vector<std::string> names;
    kestrom::XTextureNames::Of(
        [&](uint64_t at, size_t n, uint8_t* out) {
            if (at > size || size - at < n)
                return false;
            if (n > 0)
                std::memcpy(out, data + at, n);
            return true;
        },
        size, names);
    return 0;
}
