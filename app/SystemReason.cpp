/*
 * Turns failed file operations into words for the user. An error number is mapped to a string id,
 * which the caller's text function looks up. The read check gets its number by trying stat and
 * open; the write probe returns a bare number that the same mapping can put into words.
 */
#include "app/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kDiskFull = 818, kReadOnly = 819, kDenied = 820, kNoSuchFile = 822, kOtherDisk = 823,
              kBusy = 824, kAFolder = 872, kNotPlain = 873, kNameTaken = 951;

} // namespace

QString SystemReason(int error, InterfaceText text) {
    int own = 0;
    switch (error) {
    case ENOENT:
        own = kNoSuchFile;
        break;
    case ENOSPC:
    case EDQUOT:
        own = kDiskFull;
        break;
    case EROFS:
        own = kReadOnly;
        break;
    case EACCES:
    case EPERM:
        own = kDenied;
        break;
    case EXDEV:
        own = kOtherDisk;
        break;
    case EBUSY:
    case ETXTBSY:
        own = kBusy;
        break;
    case EISDIR:
        own = kAFolder;
        break;
    case EEXIST:
        own = kNameTaken;
        break;
    default:
        // The system speaks its own language, which may not be the interface's.
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return text(own);
}

QString ReadReason(const QString& path, InterfaceText text) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder and a dangling link gives
    // ENOENT.
    if (::stat(name.constData(), &info) != 0)
        return SystemReason(errno, text);
    if (S_ISDIR(info.st_mode))
        return SystemReason(EISDIR, text);
    // FIFOs, sockets and devices end here, before an open that could wait or act on a device.
    if (!S_ISREG(info.st_mode))
        return text(kNotPlain);
    // Should the path become a FIFO after the stat, O_NONBLOCK still makes the open return at
    // once.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SystemReason(errno, text);
    ::close(fd);
    return QString();
}

int WriteProbe(const QString& folder) {
    // The file is deleted when probe goes out of scope, on every return.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".orvane-probe-XXXXXX")));
    // Cleared first, or a number left by an earlier call could pass for this failure's reason.
    errno = 0;
    if (!probe.open())
        return errno != 0 ? errno : EIO;
    // A page straight to the file, so that a disk with no block left says so at once.
    const QByteArray page(4096, '\0');
    errno = 0;
    // A short write sets no error number, so 1024 of 4096 bytes written counts as a full disk.
    if (::write(probe.handle(), page.constData(), static_cast<size_t>(page.size())) != page.size())
        return errno != 0 ? errno : ENOSPC;
    return 0;
}
