#include "PictureLookup.h"

#include "FileNames.h"
#include "PlainFile.h"
#include "WorldFileReader.h"
#include "WorldImage.h"
#include "XFileReader.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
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

// A mesh larger than this is not read to learn the pictures it names.
constexpr int64_t kMostMeshBytes = int64_t{256} << 20;

// Whether a file of this name is opened as a world or a mesh: the extensions programs offer them
// by (the engine itself goes by a file's first bytes).
bool NamedAsWorld(const QString& fileName) {
    static const QStringList kExtensions = {QStringLiteral("wld"), QStringLiteral("plomex"),
                                            QStringLiteral("qor"), QStringLiteral("kestrom"),
                                            QStringLiteral("x")};
    return kExtensions.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

// The pictures the world file or mesh names; false when it is one that cannot be read whole,
// and for a file that is neither (`isWorld` false then).
bool NamesOf(const PlainFile& file, const QString& path, std::vector<std::string>& names, bool& isWorld) {
    uint8_t head[16] = {};
    const size_t n = static_cast<size_t>(std::min<int64_t>(file.Size(), sizeof head));
    isWorld = false;
    if (!file.ReadAt(0, n, head))
        return false;
    if (WorldFileReader::Recognises(head, n)) {
        isWorld = true;
        return WorldFileReader::BitmapFileNames(
            [&file](uint64_t at, size_t count, uint8_t* out) { return file.ReadAt(at, count, out); },
            static_cast<uint64_t>(file.Size()), names);
    }
    if (!XFileReader::Recognises(head, n))
        return false;
    isWorld = true;
    PlainFile mesh(path, PlainFile::Links::Follow, kMostMeshBytes);
    QByteArray bytes;
    WorldImage image;
    std::string error;
    if (!mesh.IsOpen() || !mesh.ReadWhole(bytes) ||
        !XFileReader::Read(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           static_cast<size_t>(bytes.size()), image, error))
        return false;
    for (const ImageBitmap& b : image.bitmaps)
        names.push_back(b.fileName);
    return true;
}

} // namespace

PictureLookup::PictureLookup(const QString& path, const QString& given) {
    const QString named = FileNames::ExistingFolder(given);
    if (!named.isEmpty())
        folders_.push_back(named);
    folders_.push_back(BitmapsFolderOf(path));
    folders_.push_back(QFileInfo(path).absolutePath());
}

QString PictureLookup::BitmapsFolderOf(const QString& path) {
    const QDir dir(QFileInfo(path).absolutePath());
    const QString exact = dir.filePath(QStringLiteral("bitmaps"));
    if (QFileInfo(exact).isDir())
        return exact;
    // Sorted by name with case, so that every process picks the same one of several.
    const QStringList folders =
        dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : folders)
        if (name.compare(QStringLiteral("bitmaps"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return exact;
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

bool PictureLookup::NamedIn(const QStringList& folders, const QString& except, std::vector<Named>& named) {
    const QString skip = except.isEmpty() ? QString() : QFileInfo(except).canonicalFilePath();
    bool whole = true;
    for (const QString& folder : folders) {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (!skip.isEmpty() && entry.canonicalFilePath() == skip)
                continue;
            // Anything but a plain file (where a link leads) is no world and never opened.
            const PlainFile file(entry.absoluteFilePath(), PlainFile::Links::Follow);
            if (!file.IsOpen()) {
                if ((file.Refused() == PlainFile::Refusal::Missing ||
                     file.Refused() == PlainFile::Refusal::Unreadable) &&
                    NamedAsWorld(entry.fileName()))
                    whole = false;
                continue;
            }
            std::vector<std::string> names;
            bool isWorld = false;
            if (!NamesOf(file, entry.absoluteFilePath(), names, isWorld)) {
                whole = whole && !isWorld;
                continue;
            }
            Named world{entry.absoluteFilePath(), {}};
            for (const std::string& name : names) {
                const QString n = QString::fromStdString(name);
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
