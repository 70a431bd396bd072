#include "save/SaveFolderLock.h"

#include "kestrom/named_values.h"
#include "save/DiskCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#if defined(__unix__)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

namespace kestrom {

const QString SaveFolderLock::kLockName = QStringLiteral(QOR_BITMAPS_SAVE_LOCK);

namespace {

using Clock = std::chrono::steady_clock;
// How often a waiting save looks whether the other one has ended.
constexpr std::chrono::milliseconds kPoll{20};

struct Entry {
    int count = 0;
    bool made = false;  // the folder was made for the turn
    bool stood = false; // a save stood in it meanwhile
#if defined(__unix__)
    int fd = -1;
#else
    std::unique_ptr<QLockFile> lock;
#endif
};

// Both are never destroyed: a turn still held at exit (a journal left open) is let go by the
// destruction of its own static, which may come after theirs; the system lets go of the lock.
std::mutex& Mutex() {
    static auto* const m = new std::mutex;
    return *m;
}

// The turns this process holds, by the folder's canonical path.
std::map<QString, Entry>& Held() {
    static auto* const held = new std::map<QString, Entry>;
    return *held;
}

QString KeyOf(const QString& folder) {
    return QFileInfo(folder).canonicalFilePath();
}

std::string Native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

#if defined(__unix__)

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the lock file of the folder, making it when missing, only when it is (or becomes) a plain
// file: a FIFO or a device is never opened, a link never followed. `missing`: the folder itself
// is not there.
int OpenLock(const QByteArray& path, bool make, SaveFolderLock::Result& result, std::string& error,
             bool* missing = nullptr) {
    const auto refuse = [&] {
        result = SaveFolderLock::Result::LockRefused;
        error = "the save lock " + Native(QFile::decodeName(path)) + " is not a plain file";
        return -1;
    };
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return refuse();
    std::error_code made;
    const int fd =
        make ? DiskCalls::Create(QFile::decodeName(path), O_RDWR | O_NOFOLLOW | O_NONBLOCK, 0666, made)
             : ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int why = make ? made.value() : errno;
        if (why == ELOOP)
            return refuse();
        if (missing)
            *missing = why == ENOENT;
        result = SaveFolderLock::Result::Failed;
        error = "cannot make the save lock " + Native(QFile::decodeName(path)) + ": " + std::strerror(why);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse();
    }
    return fd;
}

// Whether the name still leads to the file open as fd: the last holder removes it as it lets go,
// and one who waited on the removed file must take the new one.
bool StillNamed(const QByteArray& path, int fd) {
    struct stat named {
    }, open{};
    return ::lstat(path.constData(), &named) == 0 && ::fstat(fd, &open) == 0 && SameFile(named, open);
}

bool Lock(const QString& key, std::chrono::milliseconds wait, Entry& entry, SaveFolderLock::Result& result,
          std::string& error) {
    const QByteArray path = QFile::encodeName(QDir(key).filePath(SaveFolderLock::kLockName));
    const auto until = Clock::now() + wait;
    const auto busy = [&] {
        result = SaveFolderLock::Result::Busy;
        error = "another save into " + Native(key) + " is under way";
        return false;
    };
    for (;;) {
        bool missing = false;
        const int fd = OpenLock(path, true, result, error, &missing);
        if (fd < 0) {
            // The last holder took away a folder it had made, as this one waited.
            if (std::error_code made; missing && DiskCalls::MakePath(key, made)) {
                entry.made = true;
                if (Clock::now() >= until)
                    return busy();
                continue;
            }
            return false;
        }
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                break;
            const int why = errno;
            if (why == EINTR)
                continue;
            if (why != EWOULDBLOCK) {
                ::close(fd);
                result = SaveFolderLock::Result::Failed;
                error = "cannot lock " + Native(QFile::decodeName(path)) + ": " + std::strerror(why);
                return false;
            }
            const auto now = Clock::now();
            if (now >= until) {
                ::close(fd);
                return busy();
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(kPoll, until - now));
        }
        if (StillNamed(path, fd)) {
            entry.fd = fd;
            return true;
        }
        ::close(fd);
    }
}

void Unlock(const QString& key, Entry& entry) {
    const QByteArray path = QFile::encodeName(QDir(key).filePath(SaveFolderLock::kLockName));
    // Removed while still held: whoever waits on it then finds it gone and makes a new one.
    if (std::error_code ignored; StillNamed(path, entry.fd))
        DiskCalls::Remove(QFile::decodeName(path), ignored);
    ::close(entry.fd);
    entry.fd = -1;
}

#else

bool Lock(const QString& key, std::chrono::milliseconds wait, Entry& entry, SaveFolderLock::Result& result,
          std::string& error) {
    const QString path = QDir(key).filePath(SaveFolderLock::kLockName);
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && (!info.isFile() || info.isSymLink())) {
        result = SaveFolderLock::Result::LockRefused;
        error = "the save lock " + Native(path) + " is not a plain file";
        return false;
    }
    entry.lock = std::make_unique<QLockFile>(path);
    entry.lock->setStaleLockTime(0);
    if (entry.lock->tryLock(static_cast<int>(wait.count())))
        return true;
    result = entry.lock->error() == QLockFile::LockFailedError ? SaveFolderLock::Result::Busy
                                                               : SaveFolderLock::Result::Failed;
    error = result == SaveFolderLock::Result::Busy ? "another save into " + Native(key) + " is under way"
                                                   : "cannot make the save lock " + Native(path);
    entry.lock.reset();
    return false;
}

void Unlock(const QString&, Entry& entry) {
    entry.lock.reset();
}

#endif

} // namespace

std::unique_ptr<SaveFolderLock> SaveFolderLock::Take(const QString& bitmapsFolder,
                                                     std::chrono::milliseconds wait, Result& result,
                                                     std::string& error) {
    result = Result::Failed;
    const QFileInfo info(bitmapsFolder);
    if (info.exists() && !info.isDir()) {
        error = "a file named bitmaps is in the way in " + Native(info.absolutePath());
        return nullptr;
    }
    const bool made = !info.exists();
    std::error_code why;
    if (made && !DiskCalls::MakePath(bitmapsFolder, why)) {
        error = "cannot create " + Native(bitmapsFolder) + ": " + why.message();
        return nullptr;
    }
    const QString key = KeyOf(bitmapsFolder);
    {
        const std::lock_guard guard(Mutex());
        if (const auto it = Held().find(key); it != Held().end()) {
            ++it->second.count;
            result = Result::Held;
            return std::unique_ptr<SaveFolderLock>(new SaveFolderLock(key));
        }
    }
    Entry entry;
    entry.made = made;
    entry.count = 1;
    // Waited for outside the table: another thread of this process waits on the file as another
    // process does.
    if (!Lock(key, wait, entry, result, error)) {
        if (made)
            DiskCalls::RemoveFolder(key, why);
        return nullptr;
    }
    const std::lock_guard guard(Mutex());
    Held()[key] = std::move(entry);
    result = Result::Held;
    return std::unique_ptr<SaveFolderLock>(new SaveFolderLock(key));
}

SaveFolderLock::~SaveFolderLock() {
    const std::lock_guard guard(Mutex());
    const auto it = Held().find(key_);
    if (it == Held().end() || --it->second.count > 0)
        return;
    Unlock(key_, it->second);
    // A folder made for a save that did not stand goes again, when nothing else came into it.
    if (std::error_code ignored; it->second.made && !it->second.stood)
        DiskCalls::RemoveFolder(key_, ignored);
    Held().erase(it);
}

void SaveFolderLock::Stood(const QString& bitmapsFolder) {
    const std::lock_guard guard(Mutex());
    if (const auto it = Held().find(KeyOf(bitmapsFolder)); it != Held().end())
        it->second.stood = true;
}

void SaveFolderLock::RemoveAbandoned(const QString& bitmapsFolder) {
#if defined(__unix__)
    const QByteArray path = QFile::encodeName(QDir(bitmapsFolder).filePath(kLockName));
    Result result = Result::Held;
    std::string error;
    const int fd = OpenLock(path, false, result, error);
    if (fd < 0)
        return;
    // Held by a running save (this process's own among them): it stays.
    if (std::error_code ignored; ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(path, fd))
        DiskCalls::Remove(QFile::decodeName(path), ignored);
    ::close(fd);
#else
    (void)bitmapsFolder;
#endif
}

} // namespace kestrom
