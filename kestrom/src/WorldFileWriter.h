#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace kestrom {

// Writes a group of the world (0: all of it) to a world file, and its bitmaps as 8-bit BMP files
// into the folder "bitmaps" beside it, as the save flags choose (see world_files.inc). Every file
// is written through a temporary file in its own folder and renamed over the target only when
// complete, so a failed save leaves the old files as they were.
class WorldFileWriter {
public:
    static bool Save(const QString& path, int32_t group, int32_t flags, std::string& error);
};

} // namespace kestrom
