#include "LockedFolder.h"

#include "FileNames.h"
#include "PlainFile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

namespace kestrom {

namespace {

const QString kLockName = QStringLiteral(".lock");
// A lock file holds a process id, an application and a host name: far below this.
constexpr int64_t kMostLockBytes = 4096;
// Another process's sweep may take a folder in the moment between its making and its locking; a
// fresh name is then tried.
constexpr int kAttempts = 4;

std::unique_ptr<QLockFile> LockOf(const QString& folder) {
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kLockName));
    // Only a dead owner makes a lock stale, never its age: a save may run for long.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

LockedFolder::LockedFolder(QString path, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path)), lock_(std::move(lock)) {}

LockedFolder::~LockedFolder() = default;

std::unique_ptr<LockedFolder> LockedFolder::Make(const QString& parent, const QString& prefix,
                                                 std::string& error) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        QTemporaryDir dir(QDir(parent).filePath(prefix + QStringLiteral("XXXXXX")));
        if (!dir.isValid()) {
            error = "cannot create a temporary folder in " + parent.toStdString() + ": " +
                    dir.errorString().toStdString();
            return nullptr;
        }
        auto lock = LockOf(dir.path());
        if (lock->tryLock(0)) {
            // The folder is removed by Remove, its lock last, so that no sweep takes it while it empties.
            dir.setAutoRemove(false);
            return std::unique_ptr<LockedFolder>(new LockedFolder(dir.path(), std::move(lock)));
        }
        if (lock->error() != QLockFile::LockFailedError) {
            // The lock file could not be written: the disk's own reason says why (a full disk
            // takes a new folder's entry but not a file's bytes).
            QFile probe(QDir(dir.path()).filePath(kLockName));
            const bool written =
                probe.open(QIODevice::WriteOnly) && probe.write("x", 1) == 1 && probe.flush();
            error =
                "cannot lock a temporary folder in " + parent.toStdString() + ": " +
                (written ? std::string("the lock could not be written") : probe.errorString().toStdString());
            probe.close();
            return nullptr;
        }
        error = "cannot lock a temporary folder in " + parent.toStdString() + ": another process took it";
    }
    return nullptr;
}

QFileInfoList LockedFolder::Named(const QString& parent, const QString& prefix) {
    return QDir(parent).entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::System);
}

std::unique_ptr<LockedFolder> LockedFolder::Claim(const QString& folder, Refusal& refused) {
    refused = Refusal::None;
    std::error_code ec;
    const auto kind = std::filesystem::symlink_status(FileNames::Native(folder), ec).type();
    if (kind == std::filesystem::file_type::symlink) {
        refused = Refusal::Link;
        return nullptr;
    }
    if (kind != std::filesystem::file_type::directory) {
        refused = Refusal::NotAFolder;
        return nullptr;
    }
    // Look before QLockFile opens the lock: it reads an existing one whole to find its owner.
    const PlainFile lock(QDir(folder).filePath(kLockName), PlainFile::Links::Refuse, kMostLockBytes);
    if (lock.Refused() == PlainFile::Refusal::TooLarge) {
        refused = Refusal::LockTooLarge;
        return nullptr;
    }
    if (lock.Refused() != PlainFile::Refusal::None && lock.Refused() != PlainFile::Refusal::Missing) {
        refused = Refusal::LockNotPlain;
        return nullptr;
    }
    auto held = LockOf(folder);
    // A lock that can be taken belongs to nobody: its process was killed, or died before it locked.
    if (!held->tryLock(0)) {
        refused = Refusal::InUse;
        return nullptr;
    }
    return std::unique_ptr<LockedFolder>(new LockedFolder(folder, std::move(held)));
}

std::string LockedFolder::Reason(Refusal refused) {
    switch (refused) {
    case Refusal::None:
        break;
    case Refusal::InUse:
        return "a running process holds it";
    case Refusal::Link:
        return "it is a link";
    case Refusal::NotAFolder:
        return "it is not a folder";
    case Refusal::LockNotPlain:
        return "its lock is not a plain file";
    case Refusal::LockTooLarge:
        return "its lock is too large to be one";
    }
    return std::string();
}

void LockedFolder::Empty() const {
    const QFileInfoList entries =
        QDir(path_).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName() == kLockName)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

void LockedFolder::Remove() {
    Empty();
    if (lock_)
        lock_->unlock();
    lock_.reset();
    QDir().rmdir(path_);
}

} // namespace kestrom
