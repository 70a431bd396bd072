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
    view.bitmapsFolders_ = PictureLookup::BitmapsFoldersIn(view.worldFolder_);
    return view;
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
    std::vector<PictureLookup::Named> named;
    PictureLookup::NamedIn(NamingFolders(WrittenBitmaps::Of(BitmapsFolder())), world_, named, Read());
}

} // namespace kestrom
