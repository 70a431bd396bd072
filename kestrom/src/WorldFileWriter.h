#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace kestrom {

// Writes a group of the world (0: all of it) to a world file, and its bitmaps as 8-bit BMP files
// into the folder "bitmaps" beside it, as the save flags choose (see world_files.inc). Every file
// is written aside first, in its own folder; only when all of them are complete do they replace
// the old files, each by one rename, and a failure from then on puts the old files back. So a
// failed save leaves every old file as it was.
class WorldFileWriter {
public:
    static bool Save(const QString& path, int32_t group, int32_t flags, std::string& error);
};

} // namespace kestrom
