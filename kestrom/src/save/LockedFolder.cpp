#include "save/LockedFolder.h"

#include "base/FileNames.h"
#include "base/PlainFile.h"
#include "save/DiskCalls.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#if defined(__unix__)
#include <sys/file.h>
#include <sys/stat.h>
#endif

namespace kestrom {

namespace {

const QString kLockName = QStringLiteral(".lock");
// A lock file holds a process id, an application and a host name: far below this.
constexpr int64_t kMostLockBytes = 4096;
// Another process's sweep may take a folder in the moment between its making and its locking; a
// fresh name is then tried.
constexpr int kAttempts = 4;
// A folder is made a moment before its lock, and a lock file a moment before its owner is written
// into it (and locked): until then nothing tells a folder being made from one whose maker was
// killed in that moment. One younger than this is its maker's still; one older, that no process
// holds, was left.
constexpr qint64 kMakingMs = qint64{10} * 60 * 1000;

bool Young(const QString& path) {
    const QDateTime changed = QFileInfo(path).lastModified();
    return changed.isValid() && std::llabs(changed.msecsTo(QDateTime::currentDateTime())) < kMakingMs;
}

bool HoldsNothing(const QString& folder) {
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Takes away an empty lock file that no process holds: its owner was killed before it wrote its
// name into it, and QLockFile, which cannot read an owner from it, would wait on it for ever.
// False while a process holds it (a lock's maker locks it before it writes its name) or it may be
// being made still.
bool TakeAwayEmptyLock(const QString& path, const PlainFile& lock) {
    if (Young(path))
        return false;
#if defined(__unix__)
    if (::flock(lock.Handle(), LOCK_EX | LOCK_NB) != 0)
        return false;
    // Still the file looked at, and still empty: a claim beside this one may have replaced it.
    struct stat named {};
    struct stat open {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &named) != 0 || ::fstat(lock.Handle(), &open) != 0 ||
        named.st_dev != open.st_dev || named.st_ino != open.st_ino || open.st_size != 0)
        return false;
    std::error_code removed;
    return DiskCalls::Remove(path, removed);
#else
    (void)lock;
    return QFile::remove(path);
#endif
}

// A folder of a fresh name in `parent`, open to this user alone: "" with `error` set when none could
// be made.
QString MakeFresh(const QString& parent, const QString& prefix, std::string& error) {
    std::error_code why;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = QDir(parent).filePath(prefix + FileNames::RandomTail());
        why.clear();
        if (DiskCalls::MakeFolder(path, 0700, why))
            return path;
        if (why != std::errc::file_exists)
            break;
    }
    error = "cannot create a temporary folder in " + parent.toStdString() + ": " + why.message();
    return QString();
}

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
        const QString path = MakeFresh(parent, prefix, error);
        if (path.isEmpty())
            return nullptr;
        auto lock = LockOf(path);
        if (lock->tryLock(0)) {
            // The folder is removed by Remove, its lock last, so that no sweep takes it while it empties.
            return std::unique_ptr<LockedFolder>(new LockedFolder(path, std::move(lock)));
        }
        if (lock->error() != QLockFile::LockFailedError) {
            // The lock file could not be written: the disk's own reason says why (a full disk
            // takes a new folder's entry but not a file's bytes).
            QFile probe(QDir(path).filePath(kLockName));
            const bool written =
                probe.open(QIODevice::WriteOnly) && probe.write("x", 1) == 1 && probe.flush();
            error =
                "cannot lock a temporary folder in " + parent.toStdString() + ": " +
                (written ? std::string("the lock could not be written") : probe.errorString().toStdString());
            probe.close();
            DiskCalls::RemoveTree(path);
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
    const QString lockPath = QDir(folder).filePath(kLockName);
    const bool making = lock.Refused() == PlainFile::Refusal::Missing
                            ? HoldsNothing(folder) && Young(folder)
                            : lock.Size() == 0 && !TakeAwayEmptyLock(lockPath, lock);
    if (making) {
        refused = Refusal::InUse;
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
        DiskCalls::RemoveTree(entry.filePath());
    }
}

void LockedFolder::Remove() {
    Empty();
    if (lock_)
        lock_->unlock();
    lock_.reset();
    std::error_code ignored;
    DiskCalls::RemoveFolder(path_, ignored);
}

} // namespace kestrom
