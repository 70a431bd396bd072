#include "mainwindow/SaveFolder.h"

#include "app/LocaleResources.h"
#include "app/SystemReason.h"
#include "engine/Qor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <cerrno>

namespace {

const QString kPrefix = QStringLiteral(".orvane-save-");
const QString kLockName = QStringLiteral(".lock");
constexpr int kTakenByAnother = 821, kJournalRefused = 830;
// A sweep of another editor may take a folder in the moment between its making and its locking;
// a fresh name is then tried.
constexpr int kAttempts = 4;

std::unique_ptr<QLockFile> LockOf(const QString& folder) {
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kLockName));
    // Only a dead owner makes a lock stale, never its age: a save may run for long.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

SaveFolder::SaveFolder(const QString& folder) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        auto dir = std::make_unique<QTemporaryDir>(QDir(folder).filePath(kPrefix + QStringLiteral("XXXXXX")));
        if (!dir->isValid()) {
            const int why = WriteProbe(folder);
            error_ = why != 0 ? SystemReason(why) : dir->errorString();
            return;
        }
        auto lock = LockOf(dir->path());
        if (lock->tryLock(0)) {
            dir_ = std::move(dir);
            lock_ = std::move(lock);
            error_.clear();
            return;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            // The lock file could not be written; the folder itself says why (a full disk takes
            // a new folder's entry but not a file's bytes).
            const int why = WriteProbe(dir->path());
            error_ = SystemReason(why != 0 ? why : EIO);
            return;
        }
        error_ = GetLocaleString(kTakenByAnother);
    }
}

SaveFolder::~SaveFolder() = default;

bool SaveFolder::IsValid() const {
    return dir_ && lock_;
}

QString SaveFolder::Path() const {
    return dir_ ? dir_->path() : QString();
}

QString SaveFolder::ErrorString() const {
    return error_;
}

bool SaveFolder::IsSaveFolderName(const QString& name) {
    return name.startsWith(kPrefix);
}

void SaveFolder::RemoveAbandoned(const QString& folder) {
    const QFileInfoList found = QDir(folder).entryInfoList({kPrefix + QLatin1Char('*')},
                                                           QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& dir : found) {
        // A lock that can be taken belongs to nobody: its save was killed, or died before it locked.
        // It is held until only the lock file is left, so no save can take the folder meanwhile.
        const QString path = dir.absoluteFilePath();
        const auto lock = LockOf(path);
        if (!lock->tryLock(0))
            continue;
        // Old files kept aside by an earlier editor's save, with its journal: never thrown away.
        if (QFileInfo::exists(QDir(path).filePath(QStringLiteral("replaced/journal"))))
            continue;
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (entry.fileName() == kLockName)
                continue;
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        lock->unlock();
        QDir().rmdir(path);
    }
}

QStringList SaveFolder::TakeBackKilledSaves(const QString& worldFile) {
    RemoveAbandoned(QFileInfo(worldFile).absolutePath());
    QStringList refused;
    char journal[4096] = {};
    if (QOR_engine_recover_saves(QFile::encodeName(worldFile).constData(), journal, sizeof journal) != 1)
        refused << GetLocaleString(kJournalRefused).arg(QFile::decodeName(journal));
    return refused;
}
