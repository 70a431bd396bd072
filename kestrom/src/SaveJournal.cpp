#include "SaveJournal.h"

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
    auto plan = [&](const QString& from, const QString& to) {
        const QFileInfo info(from);
        moves_.push_back({from, to, stage.filePath(kOldFolder + QLatin1Char('/') + QString::number(++n)),
                          info.size(), Modified(info)});
    };
    for (const QString& name : names_)
        plan(stage.filePath(name), QDir(folder_).filePath(name));
    plan(WorldStagePath(), world_);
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
    if (stage_)
        RollBack(moves_);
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
    RemoveStage(stage_->path());
    if (lock_)
        lock_->unlock();
    QDir().rmdir(stage_->path());
    lock_.reset();
    stage_.reset();
}

void SaveJournal::RollBack(const std::vector<Move>& moves) {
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
        if (QFileInfo::exists(it->kept))
            std::filesystem::rename(Native(it->kept), Native(it->to), ec);
        else if (ours)
            std::filesystem::remove(Native(it->to), ec);
    }
}

bool SaveJournal::ReadJournal(const QString& stage, std::vector<Move>& moves) {
    QFile file(QDir(stage).filePath(kJournalName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonArray list =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("moves")).toArray();
    const QDir dir(stage);
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        moves.push_back({QDir::cleanPath(dir.filePath(o.value(QStringLiteral("from")).toString())),
                         QDir::cleanPath(dir.filePath(o.value(QStringLiteral("to")).toString())),
                         QDir::cleanPath(dir.filePath(o.value(QStringLiteral("kept")).toString())),
                         o.value(QStringLiteral("size")).toInteger(-1),
                         o.value(QStringLiteral("modified")).toInteger(-1)});
    }
    return true;
}

void SaveJournal::Recover(const QString& bitmapsFolder) {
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
        if (ReadJournal(stage, moves))
            RollBack(moves);
        QFile::remove(WorldStagePathOf(stage));
        RemoveStage(stage);
        lock->unlock();
        QDir().rmdir(stage);
    }
}

} // namespace kestrom
