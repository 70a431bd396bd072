#pragma once

#include <QString>
#include <cstdint>
#include <string>

namespace kestrom {

class SaveFolderView;

// Writes a group of the world (0: all of it) to a world file, and its bitmaps as 8-bit BMP files
// into the folder "bitmaps" beside it, as the save flags choose (see world_files.inc). Every file
// is written aside first, in its own folder; only when all of them are complete do they replace
// the old files, each by one rename, and a failure from then on puts the old files back. So a
// failed save leaves every old file as it was.
//
// The bitmaps folder may be shared with other worlds and the user's own pictures: a file there is
// replaced only when the world file being replaced names it or it holds the same bytes; a picture
// whose name another file holds takes a free one ("wall_2.bmp"), which the world file names.
class WorldFileWriter {
public:
    // `namesFor`, when not empty, is where the files are going: the bitmap files are named by what
    // they would replace there (a program that writes aside and puts the files in place itself).
    // `held`: the view of that folder kept with the turn the program holds for the save, which
    // read ahead when it took it; without one, the save works the view out and reads ahead itself.
    static bool Save(const QString& path, int32_t group, int32_t flags, std::string& error,
                     const QString& namesFor = QString(), const SaveFolderView* held = nullptr);
};

} // namespace kestrom
