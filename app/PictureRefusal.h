#pragma once

#include <QString>
#include <cstdint>

// Why the engine refused the picture its last bitmap load could not load, in the interface
// language: no such file, not a BMP or JPEG picture, unreadable (with the system's reason), too
// large, or cut short or damaged.
QString PictureRefusal();

// The same reason for a failure number of the engine's (QOR_bitmap_get_load_failure), without
// the system's own words.
QString PictureRefusal(int32_t failure);

// The message for a picture file the engine's last bitmap load refused: that it cannot be loaded,
// the file, and why (PictureRefusal).
QString PictureNotLoaded(const QString& file);
