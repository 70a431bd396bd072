#include "save/SettledFiles.h"

#include "base/FileStatus.h"
#include "base/PlainFile.h"
#include "save/DiskCalls.h"
#include "save/FileFacts.h"

#include <QFile>
#include <cstring>
#include <memory>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrom {

#if defined(__unix__)

namespace {

// The status of an open file, or of the path without following a link; false for anything but a
// plain file.
bool StatusOf(int fd, FileStatus& status) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    status = FileStatus::Of(st);
    return true;
}

bool StatusOf(const QString& path, FileStatus& status) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    status = FileStatus::Of(st);
    return true;
}

} // namespace

void SettledFiles::Note(const QString& path) {
    const int64_t now = FileStatus::Now();
    if (FileStatus status; StatusOf(path, status))
        FileFacts::NoteOnDisk(FileFacts::Noted::At(status, now));
}

bool SettledFiles::Known(const QString& path) {
    FileStatus now;
    return StatusOf(path, now) && FileFacts::OnDisk(now);
}

bool SettledFiles::Holds(const QString& path, const QByteArray& bytes) {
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
    FileStatus before;
    if (!StatusOf(fd, before) || before.device != static_cast<uint64_t>(seen.st_dev) ||
        before.inode != static_cast<uint64_t>(seen.st_ino) || before.size != bytes.size())
        return close(false);
    const auto held = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(bytes.size()));
    if (!PlainFile::ReadAt(fd, 0, static_cast<size_t>(bytes.size()), held.get()) ||
        std::memcmp(held.get(), bytes.constData(), static_cast<size_t>(bytes.size())) != 0)
        return close(false);
    if (FileFacts::OnDisk(before))
        return close(true);
    // Written by someone else, or lately: its bytes may still be on their way to the disk. Its
    // status after the sync tells that nothing changed it meanwhile.
    FileStatus after;
    std::error_code why;
    if (!DiskCalls::SyncFile(fd, path, why))
        return close(false);
    const int64_t now = FileStatus::Now();
    if (!StatusOf(fd, after) || after != before)
        return close(false);
    FileFacts::NoteOnDisk(FileFacts::Noted::At(after, now));
    return close(true);
}

#else

void SettledFiles::Note(const QString&) {}

bool SettledFiles::Known(const QString&) {
    return false;
}

bool SettledFiles::Holds(const QString&, const QByteArray&) {
    return false;
}

#endif

} // namespace kestrom
