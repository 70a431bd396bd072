#pragma once

#include "save/FolderFiles.h"
#include "save/PictureLookup.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace kestrom {

class WrittenBitmaps;

// A world's folder as one save sees it, worked out once for the whole save and handed to each of
// its steps: the world file, its folder, and the folders named "bitmaps" beside it in any letter
// case (PictureLookup::BitmapsFoldersIn): the first is where the save writes, takes its turn and
// keeps its journal, the others are read by the lookups of the folder's worlds and meshes. A
// program that saves in steps keeps the view with the turn it holds (QOR_engine_hold_save_folder).
class SaveFolderView {
public:
    // The view of a save of the world file `world`.
    static SaveFolderView Of(const QString& world);

    const QString& World() const { return world_; }
    const QString& WorldFolder() const { return worldFolder_; }
    // Where the save writes (PictureLookup::BitmapsFolderOf).
    const QString& BitmapsFolder() const { return bitmapsFolder_; }

    // The folders whose worlds and meshes may open files of the bitmaps folder: the world's own,
    // those the written list names whose bitmaps folders lead here, and the bitmaps folder itself.
    QStringList NamingFolders(const WrittenBitmaps& written) const;
    // Reads what the worlds and meshes of those folders name into the program's keeping
    // (FileFacts), without the folder's turn: a save does it before it takes its turn, so that
    // while it holds the turn, and other programs wait for it, it reads only what changed meanwhile.
    void ReadAhead() const;

    // What the rule of a save's picture names looks at (WorldFileWriter's BitmapsFolderNames),
    // gathered in one look at the folders: the worlds and meshes of the naming folders with what
    // each names, and the entries of every folder a lookup of their files reads, which are the
    // loader's own folders of each (PictureLookup::FoldersOf).
    struct ForNames {
        // The other worlds and meshes, but the world the save replaces.
        std::vector<PictureLookup::Named> named;
        // Every one of them was read whole.
        bool whole = true;
        // The entries of each folder their lookups read, once each, and whether its folders count
        // as well as its files: they do in a bitmaps folder, not in a file's own folder, where a
        // folder "bitmaps" or one of a world's would otherwise take the names of pictures.
        std::vector<std::pair<std::shared_ptr<const FolderFiles::ByEngineName>, bool>> entries;
        // The bitmaps folder's own entries, among those (empty while it is not there).
        std::shared_ptr<const FolderFiles::ByEngineName> bitmaps;
    };
    ForNames LookForNames(const WrittenBitmaps& written) const;

private:
    QString world_, worldFolder_, bitmapsFolder_;
};

} // namespace kestrom
