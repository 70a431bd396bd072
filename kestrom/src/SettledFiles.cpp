#include "SettledFiles.h"

#include "PlainFile.h"

#include <QFile>
#include <cstring>
#include <memory>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrom {

SettledFiles& SettledFiles::Get() {
    static SettledFiles files;
    return files;
}

#if defined(__unix__)

bool SettledFiles::StatusOf(int fd, Status& status) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    status = FileStatus::Of(st);
    return true;
}

bool SettledFiles::StatusOf(const QString& path, Status& status) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    status = FileStatus::Of(st);
    return true;
}

#else

bool SettledFiles::StatusOf(int, Status&) {
    return false;
}

bool SettledFiles::StatusOf(const QString&, Status&) {
    return false;
}

#endif

void SettledFiles::Note(const QString& path) {
    Status status;
    if (StatusOf(path, status))
        Keep(status);
}

void SettledFiles::Keep(const Status& status) {
    const std::lock_guard lock(mutex_);
    const std::pair file{status.device, status.inode};
    if (noted_.size() >= kMostFiles && noted_.count(file) == 0)
        noted_.clear();
    noted_[file] = {status, FileStatus::Now()};
}

bool SettledFiles::Trusted(const Status& now) const {
    const std::lock_guard lock(mutex_);
    const auto it = noted_.find({now.device, now.inode});
    return it != noted_.end() && it->second.status == now && now.SettledAt(it->second.at);
}

bool SettledFiles::Known(const QString& path) const {
    Status now;
    if (!StatusOf(path, now))
        return false;
    const std::lock_guard lock(mutex_);
    const auto it = noted_.find({now.device, now.inode});
    return it != noted_.end() && it->second.status == now;
}

bool SettledFiles::Settled(const QString& path) const {
    Status now;
    return StatusOf(path, now) && Trusted(now);
}

bool SettledFiles::Holds(const QString& path, const QByteArray& bytes) {
#if defined(__unix__)
    // Looked at before it is opened, as every file of a world's folder is (PlainFile): nothing but
    // a plain file is opened, and a link is never taken for the file, for where it leads may be
    // anyone's. A later save asks this of every picture: the fewest calls that tell.
    const QByteArray name = QFile::encodeName(path);
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_size != bytes.size())
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto close = [fd](bool answer) {
        ::close(fd);
        return answer;
    };
    Status before;
    if (!StatusOf(fd, before) || before.device != static_cast<uint64_t>(seen.st_dev) ||
        before.inode != static_cast<uint64_t>(seen.st_ino) || before.size != bytes.size())
        return close(false);
    const auto held = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(bytes.size()));
    if (!PlainFile::ReadAt(fd, 0, static_cast<size_t>(bytes.size()), held.get()) ||
        std::memcmp(held.get(), bytes.constData(), static_cast<size_t>(bytes.size())) != 0)
        return close(false);
    if (Trusted(before))
        return close(true);
    // Written by someone else, or lately: its bytes may still be on their way to the disk. Its
    // status after the sync tells that nothing changed it meanwhile.
    Status after;
    if (::fdatasync(fd) != 0 || !StatusOf(fd, after) || after != before)
        return close(false);
    Keep(after);
    return close(true);
#else
    (void)path;
    (void)bytes;
    return false;
#endif
}

} // namespace kestrom
