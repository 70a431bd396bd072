/*
 * Turns a world's path into the folders one save works with. Paths are fixed at creation, while
 * the bitmaps folder list waits for its first request. Copies of a view share that list and the
 * read memo through their pointers.
 */
#include "SaveFolderView.h"

#include "PictureLookup.h"
#include "WrittenBitmaps.h"

#include <QFileInfo>
#include <vector>

namespace kestrom {

SaveFolderView SaveFolderView::Of(const QString& world) {
    SaveFolderView view;
    const QFileInfo file(world);
    view.world_ = file.absoluteFilePath();
    view.worldFolder_ = file.absolutePath();
    view.bitmapsFolder_ = PictureLookup::BitmapsFolderOf(view.world_);
    return view;
}

const QStringList& SaveFolderView::BitmapsFolders() const {
    // Empty means not worked out yet: the save's own folder always goes in first, so a filled list
    // is never empty.
    if (bitmapsFolders_->isEmpty()) {
        *bitmapsFolders_ << bitmapsFolder_;
        for (const QString& other : PictureLookup::BitmapsFoldersIn(worldFolder_))
            if (other != bitmapsFolder_)
                *bitmapsFolders_ << other;
    }
    return *bitmapsFolders_;
}

QStringList SaveFolderView::NamingFolders(const WrittenBitmaps& written) const {
    QStringList folders = written.WorldFolders(BitmapsFolder(), worldFolder_);
    // A folder not made yet holds nothing.
    folders.removeAll(QString());
    // Meshes and worlds kept in the bitmaps folder itself look into it as their own folder.
    if (const QString own = QFileInfo(BitmapsFolder()).canonicalFilePath();
        !own.isEmpty() && !folders.contains(own))
        folders << own;
    return folders;
}

void SaveFolderView::ReadAhead() const {
    // The list is dropped on return; the call serves to fill what Read() points to.
    std::vector<PictureLookup::Named> named;
    PictureLookup::NamedIn(NamingFolders(WrittenBitmaps::Of(BitmapsFolder())), world_, named, Read());
}

} // namespace kestrom
