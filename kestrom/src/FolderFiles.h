#pragma once

#include "NamedPictures.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kestrom {

// The entries of the folders a save looks at and what each file of them names (NamedPictures),
// kept for the program's later saves. A folder kept is watched (FolderWatch): a later look takes
// again only the entries whose names or files changed since, and, every time, those the watch may
// not see change (links, files of more than one name) and those that name pictures or may (worlds,
// meshes, files read in part or refused). Where the watch cannot be trusted, it looks at every
// entry, as the first look at a folder does. Shared by the engine's threads.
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

    // Looks at each of the folders (an empty path is no folder), in their order. `memo`: what the
    // same save read of the files before.
    static std::vector<Folder> Look(const QStringList& folders, NamedPictures::Memo* memo);
    // The same without looking at the files: `files` empty.
    static std::vector<Folder> Entries(const QStringList& folders);
    // The entries of the folder as kept and brought up to date, when it is kept and its watch
    // trusted; else null, and the caller lists the folder itself.
    static std::shared_ptr<const ByEngineName> KeptEntries(const QString& folder);
};

} // namespace kestrom
