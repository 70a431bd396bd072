#pragma once

#include "save/NamedPictures.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kestrom {

// The entries of the folders a save looks at, and what each file of them names (NamedPictures).
// Every look takes the status of each entry where it leads (fstatat on the open folder): only a
// file's own status tells it unchanged, whatever its folder was told, so what was read of a file is
// used again only while FileFacts' rule vouches for it by that status, and the file is read again
// otherwise. A folder's list of names is kept too, as a fact of the folder by its own status: it is
// listed again (readdir) where its status does not vouch for it, each name looked up in the list
// kept. Shared by the engine's threads.
class FolderFiles {
public:
    // An entry by its name in lower case, and whether it is a folder (or a link to one).
    struct Present {
        QString name, lower;
        bool folder = false;
    };
    // A folder's entries by the engine name each takes (in lower case, without a picture
    // extension: BitmapFiles::WithoutPictureExtension).
    using ByEngineName = std::unordered_map<QString, std::vector<Present>>;
    // A file of the folder that is a world or mesh, or may be one (refused, read in part).
    struct File {
        QString name, path;
        NamedPictures::Of of;
    };
    struct Folder {
        std::vector<File> files;
        // Never null; empty for a folder that is not there.
        std::shared_ptr<const ByEngineName> present;
        // Entries of any kind.
        size_t entries = 0;
    };

    // Looks at each of the folders (an empty path is no folder), in their order: every entry's
    // status, and what each file names, read where it is not known by that status.
    static std::vector<Folder> Look(const QStringList& folders);
    // The same without looking at the files: `files` empty.
    static std::vector<Folder> Entries(const QStringList& folders);
    // Reads what the files of the folders that are not known yet name (a file that came since the
    // last look): a save does it before it takes its folder's turn, so that under the turn, while
    // other programs wait for it, it reads only what changed meanwhile. A file changed within two
    // seconds is left to the look under the turn, which would read it again.
    static void ReadAhead(const QStringList& folders);
    // Notes that this program's save has just changed the folders (put its files in place) after
    // it looked at them: the next save's read-ahead passes over a folder still as it was left, which
    // holds nothing new but the save's own files; its look under the turn lists it all the same.
    static void Left(const QStringList& folders);
};

} // namespace kestrom
