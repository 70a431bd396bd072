#include "SaveJournal.h"

#include "EngineLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kestrom {

namespace {

const QString kPrefix = QStringLiteral(".kestrom-save-");
const QString kLockName = QStringLiteral(".lock");
const QString kJournalName = QStringLiteral("journal");
const QString kOldFolder = QStringLiteral("old");

SaveJournal::StepHook stepHook = nullptr;

std::filesystem::path Native(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

std::unique_ptr<QLockFile> LockOf(const QString& stage) {
    auto lock = std::make_unique<QLockFile>(QDir(stage).filePath(kLockName));
    // Only a dead owner makes a lock stale, never its age: a save may run for long.
    lock->setStaleLockTime(0);
    return lock;
}

qint64 Modified(const QFileInfo& info) {
    return info.lastModified().toMSecsSinceEpoch();
}

// A second name for the old file's contents: a hard link costs nothing; where none can be made, a
// copy, which takes its name only when complete.
bool KeepAside(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::create_hard_link(Native(from), Native(to), ec);
    if (!ec)
        return true;
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    std::filesystem::rename(Native(part), Native(to), ec);
    return !ec;
}

// Everything in a save's folder, then the folder; its lock (held by the caller) last.
void RemoveStage(const QString& stage) {
    const QFileInfoList entries =
        QDir(stage).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == kLockName)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// Whether a path a journal names may be acted on: a plain name in one of the folders given, and
// there either nothing yet, a regular file, or a link to one of those folders. Anything else (a
// folder, a device, a FIFO, a link leading out) is refused with the reason.
bool Acceptable(const QString& path, const QStringList& folders, std::string& why) {
    const QFileInfo info(path);
    if (!folders.contains(info.absolutePath())) {
        why = "lies outside the world's folder and its bitmaps folder";
        return false;
    }
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(Native(path), ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    if (ec) {
        why = "cannot be examined: " + ec.message();
        return false;
    }
    if (std::filesystem::is_symlink(status)) {
        const QString real = info.canonicalFilePath();
        bool inside = false;
        for (const QString& folder : folders) {
            const QString realFolder = QFileInfo(folder).canonicalFilePath();
            inside = inside || (!real.isEmpty() && !realFolder.isEmpty() &&
                                QFileInfo(real).absolutePath() == realFolder && QFileInfo(real).isFile());
        }
        if (!inside)
            why = "is a link that leads out of the world's folder";
        return inside;
    }
    if (!std::filesystem::is_regular_file(status)) {
        why = "is not a regular file";
        return false;
    }
    return true;
}

} // namespace

SaveJournal::SaveJournal(QString bitmapsFolder, QString world)
    : folder_(std::move(bitmapsFolder)), world_(std::move(world)) {}

SaveJournal::~SaveJournal() {
    if (!done_)
        Restore();
    Clear();
}

void SaveJournal::SetStepHook(StepHook hook) {
    stepHook = hook;
}

void SaveJournal::Step() {
    ++step_;
    if (stepHook)
        stepHook(step_);
}

QString SaveJournal::WorldStagePathOf(const QString& stageFolder) {
    const QFileInfo stage(stageFolder);
    // The bitmaps folder lies in the world's folder.
    return QFileInfo(stage.absolutePath()).absolutePath() + QLatin1Char('/') + stage.fileName() +
           QStringLiteral(".world");
}

QString SaveJournal::KeptWorldPathOf(const QString& stageFolder) {
    const QFileInfo stage(stageFolder);
    return QFileInfo(stage.absolutePath()).absolutePath() + QLatin1Char('/') + stage.fileName() +
           QStringLiteral(".old");
}

bool SaveJournal::Open(std::string& error) {
    const QFileInfo info(folder_);
    if (info.exists() && !info.isDir()) {
        error = "a file named bitmaps is in the way in " + info.absolutePath().toStdString();
        return false;
    }
    createdFolder_ = !info.exists();
    if (!QDir().mkpath(folder_)) {
        error = "cannot create " + folder_.toStdString();
        return false;
    }
    Recover(folder_);
    stage_ = std::make_unique<QTemporaryDir>(QDir(folder_).filePath(kPrefix + QStringLiteral("XXXXXX")));
    if (!stage_->isValid()) {
        error = "cannot create a temporary folder in " + folder_.toStdString() + ": " +
                stage_->errorString().toStdString();
        stage_.reset();
        if (createdFolder_)
            QDir().rmdir(folder_);
        return false;
    }
    lock_ = LockOf(stage_->path());
    if (!lock_->tryLock(0)) {
        // The lock file could not be written: the disk's own reason says why.
        QFile probe(QDir(stage_->path()).filePath(kLockName));
        const bool written = probe.open(QIODevice::WriteOnly) && probe.write("x", 1) == 1 && probe.flush();
        error = "cannot lock a temporary folder in " + folder_.toStdString() + ": " +
                (written ? std::string("it is locked") : probe.errorString().toStdString());
        probe.close();
        lock_.reset();
        Clear();
        if (createdFolder_)
            QDir().rmdir(folder_);
        return false;
    }
    // Clear removes the folder, its lock last, so that no sweep takes it while it empties.
    stage_->setAutoRemove(false);
    QDir(stage_->path()).mkdir(kOldFolder);
    done_ = false;
    Step();
    return true;
}

QString SaveJournal::StagePath(const std::string& name) {
    names_.push_back(QString::fromStdString(name));
    return QDir(stage_->path()).filePath(names_.back());
}

QString SaveJournal::WorldStagePath() const {
    return stage_ ? WorldStagePathOf(stage_->path()) : QString();
}

bool SaveJournal::Adopt(const QString& file, const std::string& name, std::string& error) {
    const QString plain = QString::fromStdString(name);
    if (!stage_ ||
        (!plain.isEmpty() && (plain.contains(QLatin1Char('/')) || plain.contains(QLatin1Char('\\')) ||
                              plain == QStringLiteral(".") || plain == QStringLiteral("..")))) {
        error = "\"" + name + "\" is not a plain file name";
        return false;
    }
    if (!QFileInfo(file).isFile()) {
        error = "cannot read " + file.toStdString() + ": not a file";
        return false;
    }
    if (!plain.isEmpty() && std::find(names_.begin(), names_.end(), plain) != names_.end()) {
        error = "\"" + name + "\" was handed over twice";
        return false;
    }
    const QString to = plain.isEmpty() ? WorldStagePath() : QDir(stage_->path()).filePath(plain);
    std::error_code ec;
    std::filesystem::rename(Native(file), Native(to), ec);
    if (ec == std::errc::cross_device_link) {
        // The new file goes onto the file system of the one it replaces, where a rename puts it
        // in place in one step; a copy there first.
        const QString part = to + QStringLiteral(".part");
        QFile::remove(part);
        if (!QFile::copy(file, part)) {
            error = "cannot copy " + file.toStdString() + " to " + to.toStdString();
            QFile::remove(part);
            return false;
        }
        std::filesystem::rename(Native(part), Native(to), ec);
        if (!ec)
            QFile::remove(file);
    }
    if (ec) {
        error = "cannot move " + file.toStdString() + " to " + to.toStdString() + ": " + ec.message();
        return false;
    }
    if (!plain.isEmpty())
        names_.push_back(plain);
    return true;
}

bool SaveJournal::WriteJournal(std::string& error) const {
    const QDir stage(stage_->path());
    QJsonArray list;
    for (const Move& m : moves_)
        list.append(QJsonObject{{QStringLiteral("from"), stage.relativeFilePath(m.from)},
                                {QStringLiteral("to"), stage.relativeFilePath(m.to)},
                                {QStringLiteral("kept"), stage.relativeFilePath(m.kept)},
                                {QStringLiteral("size"), m.size},
                                {QStringLiteral("modified"), m.modified}});
    QSaveFile file(stage.filePath(kJournalName));
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("moves"), list}}).toJson();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = "cannot write the save's journal in " + folder_.toStdString() + ": " +
                file.errorString().toStdString();
        return false;
    }
    return true;
}

bool SaveJournal::Replace(std::string& error) {
    const QDir stage(stage_->path());
    moves_.clear();
    int n = 0;
    // Each old file is kept aside on its own file system, where it can be renamed back: a
    // bitmap's in this save's folder of the bitmaps folder, the world file's beside it.
    auto plan = [&](const QString& from, const QString& to, const QString& kept) {
        const QFileInfo info(from);
        moves_.push_back({from, to, kept, info.size(), Modified(info)});
    };
    for (const QString& name : names_)
        plan(stage.filePath(name), QDir(folder_).filePath(name),
             stage.filePath(kOldFolder + QLatin1Char('/') + QString::number(++n)));
    plan(WorldStagePath(), world_, KeptWorldPathOf(stage_->path()));
    Step();
    if (!WriteJournal(error)) {
        Restore();
        return false;
    }
    Step();
    for (const Move& m : moves_) {
        if (QFileInfo::exists(m.to) && !KeepAside(m.to, m.kept)) {
            error = "cannot keep the old " + m.to.toStdString() + " aside";
            Restore();
            return false;
        }
        // rename(2) replaces the target in one step: there is no moment without a file.
        std::error_code ec;
        std::filesystem::rename(Native(m.from), Native(m.to), ec);
        if (ec) {
            error = "cannot write " + m.to.toStdString() + ": " + ec.message();
            Restore();
            return false;
        }
        Step();
    }
    return true;
}

void SaveJournal::Commit() {
    if (done_)
        return;
    QFile::remove(QDir(stage_->path()).filePath(kJournalName));
    done_ = true;
    Step();
    Clear();
}

void SaveJournal::Restore() {
    if (stage_ && !RollBack(moves_)) {
        // An old file that could not be put back stays where it is kept, with the journal, and
        // the next load or save of the folder tries again.
        QFile::remove(WorldStagePath());
        lock_.reset();
        stage_.reset();
    }
    moves_.clear();
    done_ = true;
    Clear();
    if (createdFolder_)
        QDir().rmdir(folder_);
}

void SaveJournal::Clear() {
    if (!stage_)
        return;
    QFile::remove(WorldStagePath());
    QFile::remove(KeptWorldPathOf(stage_->path()));
    RemoveStage(stage_->path());
    if (lock_)
        lock_->unlock();
    QDir().rmdir(stage_->path());
    lock_.reset();
    stage_.reset();
}

bool SaveJournal::RollBack(const std::vector<Move>& moves) {
    bool allBack = true;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        std::error_code ec;
        if (QFileInfo::exists(it->from)) {
            // Never moved: the target is the old file still.
            QFile::remove(it->from);
            continue;
        }
        const QFileInfo target(it->to);
        const bool ours = target.isFile() && target.size() == it->size && Modified(target) == it->modified;
        if (target.exists() && !ours)
            continue; // replaced by someone else since: theirs stays
        if (QFileInfo::exists(it->kept)) {
            std::filesystem::rename(Native(it->kept), Native(it->to), ec);
            if (ec) {
                allBack = false;
                EngineLog::Get().Add("the old " + QDir::toNativeSeparators(it->to).toStdString() +
                                     " could not be put back (" + ec.message() + "); it is kept as " +
                                     QDir::toNativeSeparators(it->kept).toStdString());
            }
        } else if (ours) {
            std::filesystem::remove(Native(it->to), ec);
        }
    }
    return allBack;
}

bool SaveJournal::ReadJournal(const QString& stage, std::vector<Move>& moves, std::string& refused) {
    QFile file(QDir(stage).filePath(kJournalName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonArray list =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("moves")).toArray();
    const QDir dir(stage);
    // A journal comes from the folder, which may have come from anyone: it may name nothing but
    // the save's own files and plain files of the world's folder and its bitmaps folder.
    const QString bitmaps = QFileInfo(stage).absolutePath();
    const QString worldFolder = QFileInfo(bitmaps).absolutePath();
    const QString old = dir.filePath(kOldFolder);
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(Native(old), ec))) {
        refused = QDir::toNativeSeparators(old).toStdString() + " is a link";
        return false;
    }
    const auto place = [&](const QJsonObject& o, const char* key, const QStringList& folders, QString& path) {
        const QString named = o.value(QLatin1String(key)).toString();
        std::string why;
        if (named.isEmpty() || QDir::isAbsolutePath(named))
            why = "is not a name relative to the journal";
        path = QDir::cleanPath(dir.filePath(named));
        if (why.empty() && Acceptable(path, folders, why))
            return true;
        refused = QStringLiteral("\"%1\" ").arg(named).toStdString() + why;
        return false;
    };
    const QString worldStage = WorldStagePathOf(stage);
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        Move m;
        if (!place(o, "from", {dir.path(), worldFolder}, m.from) ||
            !place(o, "to", {bitmaps, worldFolder}, m.to) || !place(o, "kept", {old, worldFolder}, m.kept))
            return false;
        if (QFileInfo(m.kept).absolutePath() == worldFolder && m.kept != KeptWorldPathOf(stage)) {
            refused = QStringLiteral("\"%1\" is not a file of the save")
                          .arg(o.value(QStringLiteral("kept")).toString())
                          .toStdString();
            return false;
        }
        // In the world's folder the save writes one file of its own: the new world file.
        if (QFileInfo(m.from).absolutePath() == worldFolder && m.from != worldStage) {
            refused = QStringLiteral("\"%1\" is not a file of the save")
                          .arg(o.value(QStringLiteral("from")).toString())
                          .toStdString();
            return false;
        }
        m.size = o.value(QStringLiteral("size")).toInteger(-1);
        m.modified = o.value(QStringLiteral("modified")).toInteger(-1);
        moves.push_back(std::move(m));
    }
    return true;
}

std::vector<QString> SaveJournal::Recover(const QString& bitmapsFolder) {
    std::vector<QString> refusals;
    const QFileInfoList found =
        QDir(bitmapsFolder)
            .entryInfoList({kPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& dir : found) {
        // A lock that can be taken belongs to nobody: its save was killed, or died before it
        // locked. It is held until only the lock file is left, so no save can take the folder
        // meanwhile.
        const QString stage = dir.absoluteFilePath();
        const auto lock = LockOf(stage);
        if (!lock->tryLock(0))
            continue;
        std::vector<Move> moves;
        std::string refused;
        if (ReadJournal(stage, moves, refused)) {
            if (!RollBack(moves))
                continue; // what could not be put back stays kept, and its journal with it
        } else if (!refused.empty()) {
            // Not replayed, and left as it is for the user to look at.
            refusals.push_back(QDir::toNativeSeparators(stage));
            EngineLog::Get().Add("the save journal in " + refusals.back().toStdString() +
                                 " was not replayed: " + refused);
            continue;
        }
        QFile::remove(WorldStagePathOf(stage));
        QFile::remove(KeptWorldPathOf(stage));
        RemoveStage(stage);
        lock->unlock();
        QDir().rmdir(stage);
    }
    return refusals;
}

} // namespace kestrom
