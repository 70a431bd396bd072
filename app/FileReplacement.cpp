/*
 * Replaces files in a way that can be undone, with a journal on disk and the old files set aside.
 * Prepare records the planned moves; Move then keeps the old target, renames the new file over it
 * and adds the move to replaced_. Restore and the destructor undo what replaced_ holds, while
 * RollBack rebuilds such records from the journal, so both end in TakeBack. Prepare has to come
 * before the first Move if another process is to undo the set, because a move that was not planned
 * is in no journal.
 */
#include "app/FileReplacement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

const QString kJournalName = QStringLiteral("journal");

qint64 Modified(const QFileInfo& info) {
    return info.lastModified().toMSecsSinceEpoch();
}

// A second name for the file's contents: a hard link costs nothing; where none can be made, a
// copy, which takes its name only when complete.
bool KeepAside(const QString& from, const QString& to, int& error) {
    std::error_code ec;
    std::filesystem::create_hard_link(NativePath(from), NativePath(to), ec);
    if (!ec)
        return true;
    const QString part = to + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a part left by an interrupted copy has to go first.
    QFile::remove(part);
    QFile source(from);
    if (!source.copy(part)) {
        error = errno != 0 ? errno : ec.value();
        return false;
    }
    std::filesystem::rename(NativePath(part), NativePath(to), ec);
    error = ec.value();
    return !ec;
}

} // namespace

bool MoveFileReplacing(const QString& from, const QString& to, std::error_code* error) {
    std::error_code ec;
    const auto fail = [&](std::error_code why) {
        if (error)
            *error = why;
        return false;
    };
    // A folder could be renamed over an empty folder, so a target that is one is refused before
    // the rename is tried.
    if (QFileInfo(to).isDir())
        return fail(std::make_error_code(std::errc::is_a_directory));
    std::filesystem::rename(NativePath(from), NativePath(to), ec);
    if (!ec)
        return true;
    if (ec != std::errc::cross_device_link)
        return fail(ec);
    // Another file system: a full copy beside the target first, then the same one-step rename.
    QTemporaryFile copy(QFileInfo(to).absolutePath() + QStringLiteral("/.orvane-move-XXXXXX"));
    const auto lastError = [] { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); };
    if (!copy.open())
        return fail(lastError());
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fail(lastError());
    while (!source.atEnd()) {
        // Blocks of 1 MiB bound the memory used; an empty one before the end means that reading
        // failed.
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || copy.write(block) != block.size())
            return fail(lastError());
    }
    // The copy keeps the file's time of change, as a rename would, so a journal knows it again.
    if (!copy.flush() || !copy.setPermissions(source.permissions()) ||
        !copy.setFileTime(source.fileTime(QFileDevice::FileModificationTime),
                          QFileDevice::FileModificationTime))
        return fail(lastError());
    std::filesystem::rename(NativePath(copy.fileName()), NativePath(to), ec);
    if (ec)
        return fail(ec);
    // After the rename the temporary name is gone. Until this point an early return leaves it to
    // the destructor to delete the unfinished copy.
    copy.setAutoRemove(false);
    QFile::remove(from);
    return true;
}

FileReplacement::FileReplacement(QString keepFolder) : keepFolder_(std::move(keepFolder)) {}

FileReplacement::~FileReplacement() {
    Restore();
}

QString FileReplacement::JournalPath() const {
    return QDir(keepFolder_).filePath(kJournalName);
}

bool FileReplacement::Prepare(const std::vector<std::pair<QString, QString>>& moves) {
    error_.clear();
    errorNumber_ = 0;
    planned_.clear();
    if (!QDir().mkpath(keepFolder_)) {
        error_ = QStringLiteral("%1 could not be made").arg(QDir::toNativeSeparators(keepFolder_));
        return false;
    }
    const QDir keep(keepFolder_);
    QJsonArray list;
    int n = 0;
    // Kept names count up from 1. Size and time are read now, before the move, since a rename
    // carries both to the target, where TakeBack compares them.
    for (const auto& [from, to] : moves) {
        const QFileInfo info(from);
        Replaced r{QFileInfo(from).absoluteFilePath(), QFileInfo(to).absoluteFilePath(),
                   keep.filePath(QString::number(++n)), info.size(), Modified(info)};
        // Paths are stored relative to the keep folder: with /d/keep, the target /d/a.txt becomes
        // ../a.txt, which RollBack joins and cleans back to /d/a.txt.
        list.append(QJsonObject{{QStringLiteral("from"), keep.relativeFilePath(r.from)},
                                {QStringLiteral("to"), keep.relativeFilePath(r.target)},
                                {QStringLiteral("kept"), keep.relativeFilePath(r.kept)},
                                {QStringLiteral("size"), r.size},
                                {QStringLiteral("modified"), r.modified}});
        planned_.push_back(std::move(r));
    }
    // QSaveFile puts the journal in place only at commit, so RollBack does not meet a half-written
    // one.
    QSaveFile journal(JournalPath());
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("moves"), list}}).toJson();
    if (!journal.open(QIODevice::WriteOnly) || journal.write(bytes) != bytes.size() || !journal.commit()) {
        errorNumber_ = errno;
        error_ = journal.errorString();
        planned_.clear();
        return false;
    }
    // Unplanned moves number on from here: after three planned ones the next kept file is 4, which
    // leaves the planned names alone.
    kept_ = n;
    return true;
}

bool FileReplacement::Move(const QString& from, const QString& to) {
    error_.clear();
    errorNumber_ = 0;
    const QString target = QFileInfo(to).absoluteFilePath();
    const auto plan =
        std::find_if(planned_.begin(), planned_.end(), [&](const Replaced& r) { return r.target == target; });
    const QFileInfo info(from);
    Replaced move{info.absoluteFilePath(), target, QString(), info.size(), Modified(info)};
    // A planned move has to use the kept path the journal names, or RollBack would not find the
    // old file.
    if (plan != planned_.end())
        move.kept = plan->kept;
    if (QFileInfo::exists(to)) {
        if (!QDir().mkpath(keepFolder_)) {
            error_ = QStringLiteral("%1 could not be made").arg(QDir::toNativeSeparators(keepFolder_));
            return false;
        }
        if (move.kept.isEmpty())
            move.kept = QDir(keepFolder_).filePath(QString::number(++kept_));
        if (!KeepAside(to, move.kept, errorNumber_)) {
            error_ = QString::fromLocal8Bit(std::strerror(errorNumber_));
            return false;
        }
    } else {
        // With no old file, an empty kept tells TakeBack to delete the moved file instead of
        // renaming something over it.
        move.kept.clear();
    }
    std::error_code ec;
    if (!MoveFileReplacing(from, to, &ec)) {
        errorNumber_ = ec.value();
        error_ = QString::fromLocal8Bit(ec.message());
        if (!move.kept.isEmpty())
            QFile::remove(move.kept);
        return false;
    }
    replaced_.push_back(std::move(move));
    return true;
}

bool FileReplacement::TakeBack(const std::vector<Replaced>& moves) {
    bool allBack = true;
    // Reverse order matters when one target was replaced twice. If A and then B went there,
    // unplanned and kept as links, undoing B brings back A, which the next step recognises and
    // replaces by the original. Going forward, A's record would not match B and the original would
    // stay aside.
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        if (QFileInfo::exists(it->from)) {
            // Never moved: the target is the old file still, and a kept link of it is spare.
            if (!it->kept.isEmpty())
                QFile::remove(it->kept);
            continue;
        }
        const QFileInfo target(it->target);
        const bool ours = target.isFile() && target.size() == it->size && Modified(target) == it->modified;
        if (target.exists() && !ours)
            continue; // replaced by someone else since: theirs stays
        std::error_code ec;
        // The journal names a kept path even for a move that replaced nothing, so the file's
        // existence decides between putting the old one back and deleting the new one.
        if (!it->kept.isEmpty() && QFileInfo::exists(it->kept))
            std::filesystem::rename(NativePath(it->kept), NativePath(it->target), ec);
        else if (ours)
            std::filesystem::remove(NativePath(it->target), ec);
        allBack = allBack && !ec;
    }
    return allBack;
}

bool FileReplacement::Restore() {
    const bool allBack = TakeBack(replaced_);
    replaced_.clear();
    planned_.clear();
    // Removed last: if the process dies during TakeBack, the journal is still there for RollBack.
    QFile::remove(JournalPath());
    return allBack;
}

void FileReplacement::Commit() {
    // The journal goes first: from then on the moves stand.
    QFile::remove(JournalPath());
    for (const Replaced& r : replaced_)
        if (!r.kept.isEmpty())
            QFile::remove(r.kept);
    // An empty list leaves the destructor nothing to undo.
    replaced_.clear();
    planned_.clear();
}

void FileReplacement::RollBack(const QString& keepFolder) {
    QFile file(QDir(keepFolder).filePath(kJournalName));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QDir keep(keepFolder);
    std::vector<Replaced> moves;
    const QJsonArray list =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("moves")).toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        // A size missing from an entry reads as -1, which no file has, so a target that exists is
        // left alone.
        moves.push_back({QDir::cleanPath(keep.filePath(o.value(QStringLiteral("from")).toString())),
                         QDir::cleanPath(keep.filePath(o.value(QStringLiteral("to")).toString())),
                         QDir::cleanPath(keep.filePath(o.value(QStringLiteral("kept")).toString())),
                         o.value(QStringLiteral("size")).toInteger(-1),
                         o.value(QStringLiteral("modified")).toInteger(-1)});
    }
    file.close();
    // A move the journal lists whose new file is gone was made (it was renamed over its target).
    TakeBack(moves);
    file.remove();
}
