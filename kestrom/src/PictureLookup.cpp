#include "PictureLookup.h"

#include "FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <string>

namespace kestrom {

namespace {

// A folder's path with its links resolved; for one not made yet, its parent's and its name.
QString Resolved(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    return parent.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : QDir(parent).filePath(info.fileName());
}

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

} // namespace

PictureLookup::PictureLookup(const QString& path, const QString& given) {
    const QString named = FileNames::ExistingFolder(given);
    if (!named.isEmpty())
        folders_.push_back(named);
    const QString folder = QFileInfo(path).absolutePath();
    for (const QString& bitmaps : BitmapsFoldersIn(folder))
        folders_.push_back(bitmaps);
    folders_.push_back(folder);
}

PictureLookup::PictureLookup(const QString& folder, const QStringList& bitmapsFolders)
    : folders_(bitmapsFolders.begin(), bitmapsFolders.end()) {
    folders_.push_back(folder);
}

QString PictureLookup::BitmapsFolderOf(const QString& path) {
    const QDir dir(QFileInfo(path).absolutePath());
    const QString exact = dir.filePath(QStringLiteral("bitmaps"));
    if (QFileInfo(exact).isDir())
        return exact;
    return BitmapsFoldersIn(dir.path()).front();
}

QStringList PictureLookup::BitmapsFoldersIn(const QString& folder) {
    const QDir dir(folder);
    const QString exact = dir.filePath(QStringLiteral("bitmaps"));
    QStringList found;
    if (QFileInfo(exact).isDir())
        found << exact;
    // Sorted by name with case, so that every process picks the same one of several.
    const QStringList entries =
        dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : entries)
        if (name.compare(QStringLiteral("bitmaps"), Qt::CaseInsensitive) == 0 &&
            !found.contains(dir.filePath(name)))
            found << dir.filePath(name);
    if (found.isEmpty())
        found << exact;
    return found;
}

QString PictureLookup::Find(const QString& name) const {
    for (const QString& folder : folders_)
        if (const QString file = FileIn(folder, name); !file.isEmpty())
            return file;
    return {};
}

bool PictureLookup::WouldOpen(const QString& folder, const QString& name) const {
    const QString target = Resolved(folder);
    for (const QString& f : folders_) {
        if (Resolved(f) == target)
            return true;
        if (!FileIn(f, name).isEmpty())
            return false;
    }
    return false;
}

bool PictureLookup::NamedIn(const QStringList& folders, const QString& except, std::vector<Named>& named,
                            NamedPictures::Memo* memo) {
    const QString skip = except.isEmpty() ? QString() : QFileInfo(except).canonicalFilePath();
    bool whole = true;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QStringList entries =
            QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : entries) {
            const QString path = QDir(folder).filePath(name);
            // Anything but a plain file (where a link leads) is no world and never opened.
            const NamedPictures::Of of = NamedPictures::File(path, memo);
            const auto replaced = [&] {
                return !skip.isEmpty() && QFileInfo(path).canonicalFilePath() == skip;
            };
            if (of.refused) {
                if (NamedAsWorld(name) && !replaced())
                    whole = false;
                continue;
            }
            if (of.kind == NamedPictures::Kind::Other || replaced())
                continue;
            if (!of.whole) {
                whole = false;
                continue;
            }
            Named world{path, {}};
            for (const std::string& picture : of.names) {
                const QString n = QString::fromStdString(picture);
                if (std::none_of(world.names.begin(), world.names.end(),
                                 [&](const QString& m) { return m.compare(n, Qt::CaseInsensitive) == 0; }))
                    world.names.push_back(n);
            }
            named.push_back(std::move(world));
        }
    }
    return whole;
}

} // namespace kestrom
