// libFuzzer target: the world file reader on arbitrary bytes.
#include "WorldFileReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrom::WorldImage image;
    std::string error;
    kestrom::WorldFileReader::Read(data, size, image, error);
    return 0;
}
