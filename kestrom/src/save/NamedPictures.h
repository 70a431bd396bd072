#pragma once

#include <QString>
#include <memory>
#include <unordered_set>

namespace kestrom {

// What the files beside a world name of its pictures, as a save asks it of every file of the
// folders that may look into its bitmaps folder: a world file's bitmap files (its chunk BMPS
// alone), a mesh's textures (XTextureNames, its geometry never built). What was read of a file is
// kept for the program's later saves (FileFacts), so that a save reads only the files that came or
// changed since the last one, as their own status tells.
class NamedPictures {
public:
    enum class Kind { Other, World, Mesh };
    using Names = std::unordered_set<QString>;
    struct Of {
        // The file could be looked at: a plain file where a link leads. A file that is anything
        // else is never opened and names nothing; one that is missing or that the system refuses
        // says so in `refused` (the names it may hold are not known).
        bool looked = false;
        bool refused = false;
        Kind kind = Kind::Other;
        // The world or mesh was read whole (else what it names is not all known: `names` holds
        // what was read before the damage, or of a file that changed while it was read).
        bool whole = true;
        // The engine names the names it gives take in the folder they are found in: each name
        // once, in lower case, without a picture extension (BitmapFiles::WithoutPictureExtension).
        // Shared by every save that asks while the file is unchanged; null when it names none.
        std::shared_ptr<const Names> names;
    };

    // What the file at `path` names (a link read where it leads), read now and kept: while the
    // file's status vouches for it, FileFacts::Names gives it without reading the file again.
    static Of File(const QString& path);

    // A file whose status moves while it is read is read again this many times at most; then it
    // counts as not read whole.
    static constexpr int kReadTries = 3;
};

} // namespace kestrom
