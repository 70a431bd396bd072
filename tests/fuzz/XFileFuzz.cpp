// libFuzzer target: the DirectX mesh reader (text, binary and compressed) on arbitrary bytes.
#include "XFileReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrom::WorldImage image;
    std::string error;
    kestrom::XFileReader::Read(data, size, image, error);
    return 0;
}
