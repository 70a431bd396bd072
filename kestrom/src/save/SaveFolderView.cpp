#include "save/SaveFolderView.h"

#include "save/WrittenBitmaps.h"

#include <QFileInfo>
#include <map>

namespace kestrom {

SaveFolderView SaveFolderView::Of(const QString& world) {
    SaveFolderView view;
    const QFileInfo file(world);
    view.world_ = file.absoluteFilePath();
    view.worldFolder_ = file.absolutePath();
    view.bitmapsFolder_ = PictureLookup::BitmapsFolderOf(view.world_);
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
    FolderFiles::ReadAhead(NamingFolders(WrittenBitmaps::Of(BitmapsFolder())));
}

SaveFolderView::ForNames SaveFolderView::LookForNames(const WrittenBitmaps& written) const {
    ForNames inputs;
    const QStringList naming = NamingFolders(written);
    const std::vector<FolderFiles::Folder> looked = FolderFiles::Look(naming);
    inputs.whole = PictureLookup::NamedIn(looked, world_, inputs.named);
    // Every folder the naming folders' files look in, by where it is on the disk, each once; the
    // naming folders' own entries are those just looked at.
    struct Looked {
        std::shared_ptr<const FolderFiles::ByEngineName> entries;
        bool folders = false;
    };
    std::map<QString, Looked> byPlace;
    QStringList order;
    const auto add = [&](const QString& folder, bool folders) {
        const QString place = QFileInfo(folder).canonicalFilePath();
        if (place.isEmpty())
            return; // not there: it holds nothing
        auto [it, added] = byPlace.try_emplace(place);
        it->second.folders = it->second.folders || folders;
        if (added)
            order << place;
    };
    std::map<QString, std::shared_ptr<const FolderFiles::ByEngineName>> listed;
    for (qsizetype i = 0; i < naming.size(); ++i) {
        const FolderFiles::ByEngineName* entries = looked[static_cast<size_t>(i)].present.get();
        // The world's own folder looks into the bitmaps folder this save writes, as the view
        // found it, first.
        QStringList folders = PictureLookup::FoldersOf(naming[i], entries);
        if (QFileInfo(naming[i]) == QFileInfo(worldFolder_))
            folders.prepend(bitmapsFolder_);
        for (qsizetype k = 0; k < folders.size(); ++k)
            add(folders[k], k + 1 < folders.size());
        listed[QFileInfo(naming[i]).canonicalFilePath()] = looked[static_cast<size_t>(i)].present;
    }
    // The others' entries, of every kind.
    QStringList others;
    for (const QString& place : order)
        if (listed.count(place) == 0)
            others << place;
    const std::vector<FolderFiles::Folder> more = FolderFiles::Entries(others);
    for (qsizetype i = 0; i < others.size(); ++i)
        listed[others[i]] = more[static_cast<size_t>(i)].present;
    for (const QString& place : order)
        inputs.entries.emplace_back(listed[place], byPlace[place].folders);
    const QString bitmaps = QFileInfo(bitmapsFolder_).canonicalFilePath();
    inputs.bitmaps =
        listed.count(bitmaps) != 0 ? listed[bitmaps] : std::make_shared<FolderFiles::ByEngineName>();
    return inputs;
}

} // namespace kestrom
