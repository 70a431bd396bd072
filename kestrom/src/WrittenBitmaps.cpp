/*
 * Keeps a JSON list, inside a bitmaps folder, of the picture files that saves wrote there, and
 * deletes those that no world or mesh names any more. Of reads the list, Find and Put look up and
 * change it in memory, and Bytes turns it back into the form Of accepts. For the cleaning,
 * WorldFolders says where to look, NamedByWorlds gathers the names in use, and StillWritten
 * compares a file with its recorded size and checksum before it may go. Names are compared without
 * regard to case throughout.
 */
#include "WrittenBitmaps.h"

#include "BitmapFiles.h"
#include "Crc32.h"
#include "FileNames.h"
#include "PlainFile.h"
#include "WorldFileReader.h"
#include "WorldImage.h"
#include "XFileReader.h"
#include "kestrom/named_values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <string>

namespace kestrom {

const QString WrittenBitmaps::kFileName = QStringLiteral(QOR_BITMAPS_WRITTEN_LIST);

namespace {

// A mesh larger than this is not read to learn the pictures it names.
constexpr int64_t kMostMeshBytes = int64_t{256} << 20;

// toInteger gives 0 for a number with a fraction, so 2.5 fails the last comparison. Callers keep
// `most` below 2^53, where a double still holds each whole number exactly.
bool WholeNumber(const QJsonValue& value, double most) {
    return value.isDouble() && value.toDouble() >= 0 && value.toDouble() <= most &&
           value.toDouble() == static_cast<double>(value.toInteger());
}

} // namespace

// The state is set ahead of each stage, so an early return tells how far the reading got. A
// missing list keeps the state a new object has, which sets it apart from one that could not be
// read or understood.
WrittenBitmaps WrittenBitmaps::Of(const QString& bitmapsFolder) {
    WrittenBitmaps list;
    PlainFile file(QDir(bitmapsFolder).filePath(kFileName), PlainFile::Links::Refuse, kMostBytes);
    if (file.Refused() == PlainFile::Refusal::Missing)
        return list;
    list.state_ = State::Refused;
    QByteArray bytes;
    if (file.Refused() != PlainFile::Refusal::None || !file.ReadWhole(bytes))
        return list;
    list.state_ = State::Damaged;
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    const QJsonValue files = document.object().value(QStringLiteral("files"));
    if (parsed.error != QJsonParseError::NoError || !document.isObject() || !files.isArray())
        return list;
    for (const QJsonValue& v : files.toArray()) {
        const QJsonObject o = v.toObject();
        File f;
        f.name = o.value(QStringLiteral("file")).toString();
        f.picture = o.value(QStringLiteral("picture")).toString();
        f.world = o.value(QStringLiteral("world")).toString();
        // The names are later joined to the folder's path and may be deleted there, so only plain
        // names pass. toString gives an empty string for a value of another type, hence the
        // separate check that `world` is a string.
        if (!v.isObject() || !FileNames::IsPlainName(f.name.toStdString()) ||
            !FileNames::IsPlainName(f.picture.toStdString() + ".bmp") ||
            !o.value(QStringLiteral("world")).isString() ||
            !WholeNumber(o.value(QStringLiteral("size")), 9e15) ||
            !WholeNumber(o.value(QStringLiteral("crc")), 4294967295.0)) {
            // One bad entry discards the whole list and leaves the state Damaged, so no caller
            // works from part of it.
            list.files_.clear();
            return list;
        }
        f.size = o.value(QStringLiteral("size")).toInteger();
        f.crc = static_cast<uint32_t>(o.value(QStringLiteral("crc")).toInteger());
        list.files_.push_back(std::move(f));
    }
    list.state_ = State::Read;
    return list;
}

// The pointer leads into files_ and holds only until the next Put. Null when no entry has the
// name.
const WrittenBitmaps::File* WrittenBitmaps::Find(const QString& name) const {
    for (const File& f : files_)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Replaces an entry whose name differs only in case, so a name is held once: putting "Wall.bmp"
// drops "wall.bmp" and adds the new entry at the end.
void WrittenBitmaps::Put(File file) {
    std::erase_if(files_, [&](const File& f) { return f.name.compare(file.name, Qt::CaseInsensitive) == 0; });
    files_.push_back(std::move(file));
}

QByteArray WrittenBitmaps::Bytes() const {
    QJsonArray list;
    for (const File& f : files_)
        list.append(QJsonObject{{QStringLiteral("file"), f.name},
                                {QStringLiteral("picture"), f.picture},
                                {QStringLiteral("size"), f.size},
                                {QStringLiteral("crc"), static_cast<qint64>(f.crc)},
                                {QStringLiteral("world"), f.world}});
    return QJsonDocument(QJsonObject{{QStringLiteral("files"), list}}).toJson();
}

// The size is compared before the bytes are read, so a file of another length is ruled out without
// a checksum. False also when the file is gone, is a link or cannot be read.
bool WrittenBitmaps::StillWritten(const QString& bitmapsFolder, const File& file) {
    PlainFile bytes(QDir(bitmapsFolder).filePath(file.name), PlainFile::Links::Refuse, file.size);
    QByteArray whole;
    return bytes.Refused() == PlainFile::Refusal::None && bytes.Size() == file.size &&
           bytes.ReadWhole(whole) &&
           Crc32::Of(reinterpret_cast<const uint8_t*>(whole.constData()),
                     static_cast<size_t>(whole.size())) == file.crc;
}

// The path is relative, so the entry still holds when both folders move together: for
// /a/maps/bitmaps and /a/maps it is "..". Links are resolved on both sides first, or the two paths
// might not share a root.
QString WrittenBitmaps::WorldOf(const QString& bitmapsFolder, const QString& worldFolder) {
    return QDir(QFileInfo(bitmapsFolder).canonicalFilePath())
        .relativeFilePath(QFileInfo(worldFolder).canonicalFilePath());
}

// Undoes WorldOf: each recorded path is joined to the resolved bitmaps folder. canonicalFilePath
// is empty for a folder that does not exist, which is then left out, and its resolved form lets
// contains catch one folder reached by two spellings.
QStringList WrittenBitmaps::WorldFolders(const QString& bitmapsFolder, const QString& worldFolder) const {
    QStringList folders{QFileInfo(worldFolder).canonicalFilePath()};
    const QDir from(QFileInfo(bitmapsFolder).canonicalFilePath());
    for (const File& f : files_) {
        const QString folder = QFileInfo(QDir::cleanPath(from.filePath(f.world))).canonicalFilePath();
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

// Adds to `names`, in lower case, what the worlds and meshes of the folders name, and leaves what
// is already there, so two passes can share one set. False means that a recognised file could not
// be read and the set may lack names; a caller must then not treat a name's absence as proof that
// it is unused.
bool WrittenBitmaps::NamedByWorlds(const QStringList& folders, const QString& except,
                                   std::set<QString>& names, Reading reading) {
    const QString skip = except.isEmpty() ? QString() : QFileInfo(except).canonicalFilePath();
    for (const QString& folder : folders) {
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (!skip.isEmpty() && entry.canonicalFilePath() == skip)
                continue;
            // Anything but a plain file (where a link leads) is no world and never opened.
            const PlainFile file(entry.absoluteFilePath(), PlainFile::Links::Follow);
            uint8_t head[16] = {};
            // A file shorter than 16 bytes gives just the bytes it has, and the recognisers are
            // told that count.
            const size_t n = static_cast<size_t>(std::min<int64_t>(file.Size(), sizeof head));
            if (!file.IsOpen() || !file.ReadAt(0, n, head))
                continue;
            std::vector<std::string> named;
            if (WorldFileReader::Recognises(head, n)) {
                if (reading == Reading::Meshes)
                    continue;
                if (!WorldFileReader::BitmapFileNames(
                        [&file](uint64_t at, size_t count, uint8_t* out) {
                            return file.ReadAt(at, count, out);
                        },
                        static_cast<uint64_t>(file.Size()), named))
                    return false;
            } else if (reading != Reading::WorldFiles && XFileReader::Recognises(head, n)) {
                // A mesh of the folder opens with the pictures of its bitmaps folder too.
                PlainFile mesh(entry.absoluteFilePath(), PlainFile::Links::Follow, kMostMeshBytes);
                QByteArray bytes;
                WorldImage image;
                std::string error;
                // A broken or oversized mesh fails the whole search rather than being passed over,
                // since its pictures would otherwise seem unused.
                if (!mesh.IsOpen() || !mesh.ReadWhole(bytes) ||
                    !XFileReader::Read(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                       static_cast<size_t>(bytes.size()), image, error))
                    return false;
                for (const ImageBitmap& b : image.bitmaps)
                    named.push_back(b.fileName);
            }
            for (const std::string& name : named)
                names.insert(QString::fromStdString(name).toLower());
        }
    }
    return true;
}

// Does nothing unless the list was read in full and every search for names succeeded, because a
// gap in either could cost a picture still in use.
void WrittenBitmaps::TakeAwayOrphans(const QString& bitmapsFolder, const QString& worldFolder) {
    WrittenBitmaps list = Of(bitmapsFolder);
    if (list.state_ != State::Read || list.files_.empty())
        return;
    // The world files first: a mesh, which may be large, is read only when they leave a file
    // unnamed, and then only the meshes.
    const QStringList folders = list.WorldFolders(bitmapsFolder, worldFolder);
    std::set<QString> named;
    if (!NamedByWorlds(folders, QString(), named, Reading::WorldFiles))
        return;
    if (std::all_of(list.files_.begin(), list.files_.end(),
                    [&](const File& f) { return named.count(f.name.toLower()) != 0; }))
        return;
    if (!NamedByWorlds(folders, QString(), named, Reading::Meshes))
        return;
    std::vector<File> kept;
    for (const File& f : list.files_) {
        if (named.count(f.name.toLower()) != 0) {
            kept.push_back(f);
            continue;
        }
        // Named by no world: taken away while it is what a save wrote; gone or the user's now, it
        // is forgotten.
        if (StillWritten(bitmapsFolder, f) && !QFile::remove(QDir(bitmapsFolder).filePath(f.name)))
            kept.push_back(f);
    }
    // `kept` holds only entries of the list, so an equal count means nothing changed and the list
    // need not be written.
    if (kept.size() == list.files_.size())
        return;
    list.files_ = std::move(kept);
    const QString path = QDir(bitmapsFolder).filePath(kFileName);
    std::string error;
    // An emptied list is removed rather than written with no entries; Of treats a missing list as
    // an empty one.
    if (list.files_.empty())
        QFile::remove(path);
    else
        BitmapFiles::WriteWhole(list.Bytes(), path, error);
}

} // namespace kestrom
