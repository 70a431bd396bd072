// libFuzzer target: BMP and JPEG decoding into palette pixels (Qt's BMP reader, the engine's JPEG
// decoder and the quantiser).
#include "pictures/BitmapFiles.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    kestrom::BitmapFiles::Decode(data, size, error);
    return 0;
}
