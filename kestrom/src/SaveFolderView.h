#pragma once

#include "NamedPictures.h"

#include <QString>
#include <QStringList>
#include <memory>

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
    // It and the other folders named "bitmaps" beside the world, in the order the lookups read
    // them; worked out when first asked, as only a save that writes pictures asks.
    const QStringList& BitmapsFolders() const;

    // The folders whose worlds and meshes may open files of the bitmaps folder: the world's own,
    // those the written list names whose bitmaps folders lead here, and the bitmaps folder itself.
    QStringList NamingFolders(const WrittenBitmaps& written) const;
    // Reads what the worlds and meshes of those folders name into the program's keeping
    // (NamedPictures), without the folder's turn: a save does it before it takes its turn, so that
    // while it holds the turn, and other programs wait for it, it reads only what changed meanwhile.
    void ReadAhead() const;
    // What this save has read of the files so far.
    NamedPictures::Memo* Read() const { return read_.get(); }

private:
    QString world_, worldFolder_, bitmapsFolder_;
    std::shared_ptr<QStringList> bitmapsFolders_ = std::make_shared<QStringList>();
    std::shared_ptr<NamedPictures::Memo> read_ = std::make_shared<NamedPictures::Memo>();
};

} // namespace kestrom
