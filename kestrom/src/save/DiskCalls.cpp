/*
 * Makes the system calls a save needs for names, permissions and syncing, and turns a failure into
 * a std::error_code. On Unix a call is first put to the seam (Refused), then made, and errno is
 * read at once if it fails; Made joins these steps for calls that answer 0. Elsewhere
 * std::filesystem does the work on names, and what needs a descriptor is either not supported or
 * has nothing to do. MakePath, RemoveTree and SyncFolders are built on the single calls and are
 * the same on both sides. The seam is the only state shared between calls.
 */
#include "save/DiskCalls.h"

#include "base/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <vector>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrom {

namespace {

// Atomic because one thread may set it while another makes a call; the release store pairs with
// the acquire load in Refused.
std::atomic<DiskCalls::Seam> seam{nullptr};

// The seam's answer for the call: true (with `error` set) when it is to fail without being made.
bool Refused(DiskCalls::Call call, const QString& path, const QString& to, std::error_code& error) {
    // Loaded once, so that the pointer tested for null is the one called even if SetSeam runs in
    // between.
    const DiskCalls::Seam ask = seam.load(std::memory_order_acquire);
    const int why = ask ? ask(call, path, to) : 0;
    if (why == 0)
        return false;
    // The generic category lets a made-up failure compare equal to std::errc values, just as a
    // real one from LastError does.
    error = std::error_code(why, std::generic_category());
    return true;
}

#if defined(__unix__)

// To be called straight after the failed call, since any later call may overwrite errno.
std::error_code LastError() {
    return std::error_code(errno, std::generic_category());
}

// The call's answer, tried again while a signal interrupts it.
template <typename F> auto Retried(F call) {
    for (;;) {
        // errno means something only after a negative result; a success leaves an old value there,
        // so the result is tested first.
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// The call made unless the seam refuses it: true when the system did it (`make` gave 0), else
// `error` says why.
template <typename F>
bool Made(DiskCalls::Call call, const QString& path, const QString& to, std::error_code& error, F make) {
    // The seam is asked once for each call, however often `make` then retries inside.
    if (Refused(call, path, to, error))
        return false;
    // On success `error` keeps what it held before, so callers go by the returned bool.
    if (make() == 0)
        return true;
    error = LastError();
    return false;
}

#endif

} // namespace

void DiskCalls::SetSeam(Seam s) {
    seam.store(s, std::memory_order_release);
}

#if defined(__unix__)

// Whether an existing file is opened, emptied or refused is up to `flags`: only with O_EXCL among
// them is the file sure to be new.
int DiskCalls::Create(const QString& path, int flags, unsigned mode, std::error_code& error) {
    if (Refused(Call::Create, path, QString(), error))
        return -1;
    // Held in a variable because the pointer from constData must last through every retry.
    const QByteArray name = QFile::encodeName(path);
    const int fd = Retried([&] { return ::open(name.constData(), flags | O_CREAT | O_CLOEXEC, mode); });
    if (fd < 0)
        error = LastError();
    return fd;
}

int DiskCalls::CreateUnnamed(const QString& folder, unsigned mode, std::error_code& error) {
#if defined(O_TMPFILE)
    // It is named through its entry in /proc: without /proc it could not be named at all.
    if (::access("/proc/self/fd", X_OK) != 0) {
        // Answered before the seam is asked, as no call would be made.
        error = std::make_error_code(std::errc::not_supported);
        return -1;
    }
    if (Refused(Call::CreateUnnamed, folder, QString(), error))
        return -1;
    const QByteArray name = QFile::encodeName(folder);
    // O_TMPFILE takes the folder's path, not a file's, and needs write access. O_EXCL is left out,
    // since it would forbid naming the file later.
    const int fd = Retried([&] { return ::open(name.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode); });
    if (fd < 0)
        error = LastError();
    return fd;
#else
    (void)folder;
    (void)mode;
    error = std::make_error_code(std::errc::not_supported);
    return -1;
#endif
}

// The entry /proc/self/fd/N is a link to the open file, and AT_SYMLINK_FOLLOW makes linkat name
// that file rather than the entry. A path already taken fails with EEXIST; nothing is replaced.
bool DiskCalls::Name(int fd, const QString& path, std::error_code& error) {
    const std::string open = "/proc/self/fd/" + std::to_string(fd);
    const QByteArray name = QFile::encodeName(path);
    return Made(Call::Name, path, QString(), error, [&] {
        return ::linkat(AT_FDCWD, open.c_str(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW);
    });
}

bool DiskCalls::Rename(const QString& from, const QString& to, std::error_code& error) {
    return Made(Call::Rename, from, to, error, [&] {
        // The encoded names are temporaries that live until the call has returned.
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
    });
}

bool DiskCalls::Link(const QString& from, const QString& to, std::error_code& error) {
    return Made(Call::Link, from, to, error, [&] {
        return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
    });
}

// unlink takes away a symbolic link itself, not the file it leads to.
bool DiskCalls::Remove(const QString& path, std::error_code& error) {
    return Made(Call::Remove, path, QString(), error,
                [&] { return ::unlink(QFile::encodeName(path).constData()); });
}

// The umask still takes bits away: 0777 under a umask of 022 gives 0755.
bool DiskCalls::MakeFolder(const QString& path, unsigned mode, std::error_code& error) {
    return Made(Call::MakeFolder, path, QString(), error,
                [&] { return ::mkdir(QFile::encodeName(path).constData(), mode); });
}

bool DiskCalls::RemoveFolder(const QString& path, std::error_code& error) {
    return Made(Call::RemoveFolder, path, QString(), error,
                [&] { return ::rmdir(QFile::encodeName(path).constData()); });
}

// Unlike the mode given when a file is created, fchmod's is not cut down by the umask.
bool DiskCalls::SetMode(int fd, const QString& path, unsigned mode, std::error_code& error) {
    return Made(Call::SetMode, path, QString(), error,
                [&] { return Retried([&] { return ::fchmod(fd, mode); }); });
}

bool DiskCalls::SyncFile(int fd, const QString& path, std::error_code& error) {
    return Made(Call::SyncFile, path, QString(), error,
                [&] { return Retried([&] { return ::fdatasync(fd); }); });
}

bool DiskCalls::SyncWholeFile(int fd, const QString& path, std::error_code& error) {
    return Made(Call::SyncWholeFile, path, QString(), error,
                [&] { return Retried([&] { return ::fsync(fd); }); });
}

bool DiskCalls::SyncFolder(const QString& folder, std::error_code& error) {
    if (Refused(Call::SyncFolder, folder, QString(), error))
        return false;
    const QByteArray name = QFile::encodeName(folder);
    const int fd = Retried([&] { return ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) {
        error = LastError();
        return false;
    }
    const int synced = Retried([&] { return ::fsync(fd); });
    // Kept before close, which may change errno. It counts only when `synced` is not 0, which the
    // test below checks first.
    const int why = errno;
    ::close(fd);
    // Some file systems have no sync of a folder and say so; their names are as much on the disk
    // as they can be.
    if (synced == 0 || why == EINVAL || why == ENOTSUP || why == EOPNOTSUPP || why == ENOSYS)
        return true;
    error = std::error_code(why, std::generic_category());
    return false;
}

#else

// Elsewhere the calls of the standard library; no folder is synced.

int DiskCalls::Create(const QString&, int, unsigned, std::error_code& error) {
    error = std::make_error_code(std::errc::not_supported);
    return -1;
}

int DiskCalls::CreateUnnamed(const QString&, unsigned, std::error_code& error) {
    error = std::make_error_code(std::errc::not_supported);
    return -1;
}

bool DiskCalls::Name(int, const QString&, std::error_code& error) {
    error = std::make_error_code(std::errc::not_supported);
    return false;
}

bool DiskCalls::Rename(const QString& from, const QString& to, std::error_code& error) {
    if (Refused(Call::Rename, from, to, error))
        return false;
    // This overload clears `error` on success, so `!error` is the whole answer.
    std::filesystem::rename(FileNames::Native(from), FileNames::Native(to), error);
    return !error;
}

bool DiskCalls::Link(const QString& from, const QString& to, std::error_code& error) {
    if (Refused(Call::Link, from, to, error))
        return false;
    std::filesystem::create_hard_link(FileNames::Native(from), FileNames::Native(to), error);
    return !error;
}

bool DiskCalls::Remove(const QString& path, std::error_code& error) {
    if (Refused(Call::Remove, path, QString(), error))
        return false;
    // remove gives false without an error when nothing had the name; it is made a failure here, as
    // unlink does with ENOENT.
    if (!std::filesystem::remove(FileNames::Native(path), error) && !error)
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    return !error;
}

bool DiskCalls::MakeFolder(const QString& path, unsigned, std::error_code& error) {
    if (Refused(Call::MakeFolder, path, QString(), error))
        return false;
    // A folder already there gives false without an error. MakePath counts on file_exists to tell
    // this case from a real failure.
    if (!std::filesystem::create_directory(FileNames::Native(path), error) && !error)
        error = std::make_error_code(std::errc::file_exists);
    return !error;
}

bool DiskCalls::RemoveFolder(const QString& path, std::error_code& error) {
    // std::filesystem::remove takes an empty folder as well as a file, and fails on a folder that
    // is not empty.
    return Remove(path, error);
}

bool DiskCalls::SetMode(int, const QString&, unsigned, std::error_code& error) {
    error = std::make_error_code(std::errc::not_supported);
    return false;
}

bool DiskCalls::SyncFile(int, const QString&, std::error_code&) {
    return true;
}

bool DiskCalls::SyncWholeFile(int, const QString&, std::error_code&) {
    return true;
}

bool DiskCalls::SyncFolder(const QString&, std::error_code&) {
    return true;
}

#endif

// With only /a there, a path of /a/b/c makes /a/b, syncs /a, makes /a/b/c and syncs /a/b, so no
// folder is made before the name of the one above it is synced.
bool DiskCalls::MakePath(const QString& path, std::error_code& error) {
    // The missing folders, the outermost first.
    std::vector<QString> missing;
    // exists() follows links and is false for a link that leads nowhere. The climb stops there as
    // well, since mkdir cannot make a folder where the link's name stands.
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
         !QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink();) {
        missing.insert(missing.begin(), folder);
        const QString up = QFileInfo(folder).absolutePath();
        // The root is its own parent; without this the loop would never end if even the root
        // seemed missing.
        if (up == folder)
            break;
        folder = up;
    }
    for (const QString& folder : missing) {
        // A code of its own, so that an accepted file_exists does not reach the caller's `error`.
        std::error_code made;
        // Another process may make it meanwhile; a folder is all that is asked.
        if (!MakeFolder(folder, 0777, made) &&
            !(made == std::errc::file_exists && QFileInfo(folder).isDir())) {
            error = made;
            return false;
        }
        // Done also when another process made the folder, as its name may not be on the disk yet.
        if (!SyncFolder(QFileInfo(folder).absolutePath(), error))
            return false;
    }
    // Reached with nothing missing too: the path may be a plain file or a link leading nowhere.
    if (!QFileInfo(path).isDir()) {
        error = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

void DiskCalls::RemoveTree(const QString& path) {
    std::error_code ignored;
    const QFileInfo info(path);
    // isDir follows links, so without the second test the contents of a linked folder would be
    // removed.
    if (info.isDir() && !info.isSymLink()) {
        // Hidden and system entries are asked for too, since one left behind would keep the folder
        // from being removed.
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries)
            RemoveTree(entry.filePath());
        // Fails, and is ignored, when something inside could not be removed.
        RemoveFolder(path, ignored);
        return;
    }
    Remove(path, ignored);
}

bool DiskCalls::SyncFolders(const QStringList& folders, std::string& error) {
    QStringList done;
    for (const QString& folder : folders) {
        // Paths are compared as text, so one folder spelled two ways is synced twice, which costs
        // time only.
        if (folder.isEmpty() || done.contains(folder))
            continue;
        done << folder;
        std::error_code why;
        if (!SyncFolder(folder, why)) {
            error = "cannot put the names in " + QDir::toNativeSeparators(folder).toStdString() +
                    " on the disk: " + why.message();
            return false;
        }
    }
    return true;
}

bool DiskCalls::NotSupported(const std::error_code& error) {
    if (error.category() != std::generic_category() && error.category() != std::system_category())
        return false;
    const int why = error.value();
    // EPERM is what link(2) gives on a file system without hard links. Others, such as EIO or
    // ENOSPC, remain real failures.
    return why == EPERM || why == ENOSYS || why == ENOTSUP || why == EOPNOTSUPP;
}

} // namespace kestrom
