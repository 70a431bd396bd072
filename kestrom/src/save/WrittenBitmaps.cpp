/*
 * Keeps a JSON list of bitmap files, giving for each its name, picture, size, CRC-32 and world
 * folder, and tells from it which files are unchanged and which folders' worlds may show them. Of
 * reads the list from the bitmaps folder, Find and Put look up and replace entries in memory, and
 * Bytes turns the result back into JSON for the caller to write. Entries sit in files_, while at_
 * maps each lower-case name to indices there, so the two must change together. A replaced entry
 * stays as a blank name that later passes skip.
 */
#include "save/WrittenBitmaps.h"

#include "base/Crc32.h"
#include "base/FileNames.h"
#include "base/PlainFile.h"
#include "kestrom/named_values.h"
#include "save/PictureLookup.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <set>

namespace kestrom {

const QString WrittenBitmaps::kFileName = QStringLiteral(QOR_BITMAPS_WRITTEN_LIST);

namespace {

// Fractions fail because toInteger gives 0 for them: 1.5 compares with 0. The bound also keeps the
// later narrowing exact, since a CRC of 4294967296 would otherwise become 0.
bool WholeNumber(const QJsonValue& value, double most) {
    return value.isDouble() && value.toDouble() >= 0 && value.toDouble() <= most &&
           value.toDouble() == static_cast<double>(value.toInteger());
}

} // namespace

// Sets state_ to the failure that the next step could meet, so each early return already carries
// the right one. A missing list keeps the initial state, apart from one that is refused or
// damaged.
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
        // The world needs its own isString test, as toString turns a missing value into an empty
        // string. The size limit 9e15 lies below 2^53, where a double still holds each whole
        // number exactly.
        if (!v.isObject() || !FileNames::IsPlainName(f.name.toStdString()) ||
            !FileNames::IsPlainName(f.picture.toStdString() + ".bmp") ||
            !o.value(QStringLiteral("world")).isString() ||
            !WholeNumber(o.value(QStringLiteral("size")), 9e15) ||
            !WholeNumber(o.value(QStringLiteral("crc")), 4294967295.0)) {
            // One bad entry discards the whole list, so a damaged list never comes back half
            // filled.
            list.files_.clear();
            list.at_.clear();
            return list;
        }
        f.size = o.value(QStringLiteral("size")).toInteger();
        f.crc = static_cast<uint32_t>(o.value(QStringLiteral("crc")).toInteger());
        list.at_[f.name.toLower()].push_back(list.files_.size());
        list.files_.push_back(std::move(f));
    }
    list.state_ = State::Read;
    return list;
}

// Ignores case; of duplicates read from the list, the first wins. Don't hold the pointer across a
// Put, which may blank that entry's name.
const WrittenBitmaps::File* WrittenBitmaps::Find(const QString& name) const {
    const auto it = at_.find(name.toLower());
    return it == at_.end() || it->second.empty() ? nullptr : &files_[it->second.front()];
}

void WrittenBitmaps::Put(File file) {
    std::vector<size_t>& at = at_[file.name.toLower()];
    // Blanked, not erased: erasing would shift the indices at_ holds for other names. With
    // duplicates at 0 and 3 among five entries, both are blanked and the name then maps to 5
    // alone.
    for (const size_t i : at)
        files_[i].name.clear();
    at.assign(1, files_.size());
    files_.push_back(std::move(file));
}

QByteArray WrittenBitmaps::Bytes() const {
    QJsonArray list;
    for (const File& f : files_)
        if (!f.name.isEmpty())
            list.append(QJsonObject{{QStringLiteral("file"), f.name},
                                    {QStringLiteral("picture"), f.picture},
                                    {QStringLiteral("size"), f.size},
                                    {QStringLiteral("crc"), static_cast<qint64>(f.crc)},
                                    {QStringLiteral("world"), f.world}});
    return QJsonDocument(QJsonObject{{QStringLiteral("files"), list}}).toJson();
}

// The size is compared before reading, so a file of another length is turned down without
// computing its CRC.
bool WrittenBitmaps::StillWritten(const QString& bitmapsFolder, const File& file) {
    PlainFile bytes(QDir(bitmapsFolder).filePath(file.name), PlainFile::Links::Refuse, file.size);
    QByteArray whole;
    return bytes.Refused() == PlainFile::Refusal::None && bytes.Size() == file.size &&
           bytes.ReadWhole(whole) &&
           Crc32::Of(reinterpret_cast<const uint8_t*>(whole.constData()),
                     static_cast<size_t>(whole.size())) == file.crc;
}

// Both paths are made canonical first, so links don't alter the result; both folders must exist
// for that. For /w/bitmaps and /w it gives "..".
QString WrittenBitmaps::WorldOf(const QString& bitmapsFolder, const QString& worldFolder) {
    return QDir(QFileInfo(bitmapsFolder).canonicalFilePath())
        .relativeFilePath(QFileInfo(worldFolder).canonicalFilePath());
}

QStringList WrittenBitmaps::WorldFolders(const QString& bitmapsFolder, const QString& worldFolder) const {
    QStringList folders{QFileInfo(worldFolder).canonicalFilePath()};
    const QString own = QFileInfo(bitmapsFolder).canonicalFilePath();
    const QDir from(own);
    QStringList looked;
    // Most entries name one folder or few: each is looked up once.
    std::set<QString> named;
    for (const File& f : files_) {
        if (f.name.isEmpty() || !named.insert(f.world).second)
            continue;
        // Undoes WorldOf: ".." from /w/bitmaps leads back to /w. The result is empty when the
        // folder no longer exists.
        const QString folder = QFileInfo(QDir::cleanPath(from.filePath(f.world))).canonicalFilePath();
        if (folder.isEmpty() || folders.contains(folder) || looked.contains(folder) ||
            !QFileInfo(folder).isDir())
            continue;
        looked << folder;
        // The list comes with the folder and may name any folder: only one whose worlds look into
        // this bitmaps folder (its own, or a link leading here) has worlds that may show its files.
        const QStringList bitmaps = PictureLookup::BitmapsFoldersIn(folder);
        if (std::any_of(bitmaps.begin(), bitmaps.end(),
                        [&](const QString& b) { return QFileInfo(b).canonicalFilePath() == own; }))
            folders << folder;
    }
    return folders;
}

} // namespace kestrom
