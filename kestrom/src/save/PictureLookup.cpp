#include "save/PictureLookup.h"

#include "base/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#if defined(__unix__)
#include <sys/stat.h>
#endif

namespace kestrom {

namespace {

// The file of that name in the folder, without regard to case; empty when there is none.
QString FileIn(const QString& folder, const QString& name) {
    const QString file = FileNames::FindNoCase(folder, name);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

// Whether a file of this name is opened as a world or a mesh: the extensions programs offer them
// by (the engine itself goes by a file's first bytes).
bool NamedAsWorld(const QString& fileName) {
    static const QStringList kExtensions = {QStringLiteral("wld"), QStringLiteral("plomex"),
                                            QStringLiteral("qor"), QStringLiteral("kestrom"),
                                            QStringLiteral("x")};
    return kExtensions.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

// The file a path leads to on the disk; 0, 0 when it cannot be looked at.
std::pair<uint64_t, uint64_t> IdentityOf(const QString& path) {
#if defined(__unix__)
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {0, 0};
    return {st.st_dev, st.st_ino};
#else
    return {qHash(QFileInfo(path).canonicalFilePath()), 1};
#endif
}

} // namespace

PictureLookup::PictureLookup(const QString& path, const QString& given) {
    const QString named = FileNames::ExistingFolder(given);
    if (!named.isEmpty())
        folders_.push_back(named);
    for (const QString& folder : FoldersOf(QFileInfo(path).absolutePath()))
        folders_.push_back(folder);
}

QString PictureLookup::BitmapsFolderOf(const QString& path) {
    const QDir dir(QFileInfo(path).absolutePath());
    const QString exact = dir.filePath(QStringLiteral("bitmaps"));
    if (QFileInfo(exact).isDir())
        return exact;
    return BitmapsFoldersIn(dir.path()).front();
}

QStringList PictureLookup::BitmapsFoldersIn(const QString& folder, const FolderFiles::ByEngineName* listed) {
    const QDir dir(folder);
    const QString exact = dir.filePath(QStringLiteral("bitmaps"));
    QStringList found;
    if (QFileInfo(exact).isDir())
        found << exact;
    std::shared_ptr<const FolderFiles::ByEngineName> looked;
    if (!listed) {
        looked = FolderFiles::Entries({dir.absolutePath()}).front().present;
        listed = looked.get();
    }
    // Sorted by name with case, so that every process picks the same one of several.
    QStringList entries;
    if (const auto it = listed->find(QStringLiteral("bitmaps")); it != listed->end())
        for (const FolderFiles::Present& e : it->second)
            if (e.folder && e.lower == QLatin1String("bitmaps"))
                entries << e.name;
    entries.sort();
    for (const QString& name : entries)
        if (name.compare(QStringLiteral("bitmaps"), Qt::CaseInsensitive) == 0 &&
            !found.contains(dir.filePath(name)))
            found << dir.filePath(name);
    if (found.isEmpty())
        found << exact;
    return found;
}

QStringList PictureLookup::FoldersOf(const QString& folder, const FolderFiles::ByEngineName* listed) {
    QStringList folders = BitmapsFoldersIn(folder, listed);
    folders << folder;
    return folders;
}

QString PictureLookup::Find(const QString& name) const {
    for (const QString& folder : folders_)
        if (const QString file = FileIn(folder, name); !file.isEmpty())
            return file;
    return {};
}

bool PictureLookup::NamedIn(const std::vector<FolderFiles::Folder>& looked, const QString& except,
                            std::vector<Named>& named) {
    const QString skip = except.isEmpty() ? QString() : QFileInfo(except).canonicalFilePath();
    const std::pair<uint64_t, uint64_t> skipped =
        skip.isEmpty() ? std::pair<uint64_t, uint64_t>() : IdentityOf(skip);
    bool whole = true;
    for (const FolderFiles::Folder& folder : looked)
        for (const FolderFiles::File& f : folder.files) {
            // The file itself (a link to it among its names), not a second name made as a hard link:
            // looked at by its path only when it is the same file.
            const auto replaced = [&] {
                return skipped != std::pair<uint64_t, uint64_t>() && IdentityOf(f.path) == skipped &&
                       QFileInfo(f.path).canonicalFilePath() == skip;
            };
            if (f.of.refused) {
                if (NamedAsWorld(f.name) && !replaced())
                    whole = false;
                continue;
            }
            if (f.of.kind == NamedPictures::Kind::Other || replaced())
                continue;
            // A file read in part names what was read before the damage; the rest is not known.
            if (!f.of.whole)
                whole = false;
            named.push_back({f.path, f.of.names});
        }
    return whole;
}

} // namespace kestrom
