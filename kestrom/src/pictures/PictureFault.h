#pragma once

#include <cstdint>

namespace kestrom {

// Why a picture file was refused, as QOR_bitmap_get_load_failure reports it.
enum class PictureFault : int32_t {
    None = 0,
    NoFile = 1,      // nothing of that name (or with .bmp, .jpg, .jpeg added) is there
    NotAPicture = 2, // a file, but not a BMP or JPEG picture
    Unreadable = 3,  // the system refused to read the file
    TooLarge = 4,    // beyond the size limits
    Broken = 5,      // cut short or corrupt: it cannot be decoded whole
    BadArgument = 6, // no name, or a transparent index outside -1..255
    SameName = 7,    // another picture of the same name with another extension came first
    // A path with folders, as a .x file may write it: only its file name is looked for, beside
    // the file and in its bitmaps folders, and nothing of that name is there.
    NotBesideTheFile = 8,
};

} // namespace kestrom
