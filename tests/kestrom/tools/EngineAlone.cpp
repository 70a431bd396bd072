// The engine in a program of its own, without the editor's application object or a screen: it
// loads a picture and writes it back the three ways the engine writes pictures, for tests that
// compare its files with those the engine writes inside the editor.
// Usage: engine_alone <picture> <8-bit .bmp> <24-bit .bmp> <.jpg>
#include "kestrom/kestrom.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <picture> <8-bit .bmp> <24-bit .bmp> <.jpg>\n", argv[0]);
        return 2;
    }
    const int32_t bitmap = QOR_bitmap_load(argv[1], -1);
    if (bitmap == 0 || QOR_bitmap_save(bitmap, argv[2]) != 1 ||
        QOR_utilities_save_bitmap24(bitmap, argv[3]) != 1 ||
        QOR_utilities_save_bitmap24(bitmap, argv[4]) != 1) {
        char line[16384] = {};
        QOR_engine_get_last_log_line(line, sizeof line);
        std::fprintf(stderr, "%s\n", line);
        return 1;
    }
    return 0;
}
