/*
 * Checks what a path names before opening it, then serves reads from the open descriptor. The
 * constructor does the checking and either records a refusal with its reason or keeps the
 * descriptor and the size. Reads carry their own offset and loop until all bytes are in. ReadWhole
 * builds on them and on the size recorded at opening.
 */
#include "base/PlainFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#if defined(__unix__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <io.h>
#endif

namespace kestrom {

PlainFile::PlainFile(const QString& path, Links links, int64_t most) {
#if defined(__unix__)
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a device may itself act (a tape rewinds, a watchdog
    // starts), so nothing but a plain file is ever opened.
    // Why the look or the open failed, from the system's reason.
    const auto failed = [this](int error) {
        // ELOOP is what open gives under O_NOFOLLOW when a link has taken the name since the look.
        refused_ = error == ENOENT  ? Refusal::Missing
                   : error == ELOOP ? Refusal::NotPlain
                                    : Refusal::Unreadable;
        why_ = refused_ == Refusal::NotPlain ? std::string("it is a link") : std::strerror(error);
    };
    struct stat seen {};
    // lstat describes a link itself, which the S_ISLNK test then refuses; stat describes what the
    // link leads to.
    if ((links == Links::Refuse ? ::lstat(name.constData(), &seen) : ::stat(name.constData(), &seen)) != 0) {
        failed(errno);
        return;
    }
    if (S_ISLNK(seen.st_mode)) {
        refused_ = Refusal::NotPlain;
        why_ = "it is a link";
        return;
    }
    if (!S_ISREG(seen.st_mode)) {
        refused_ = Refusal::NotPlain;
        why_ = "it is not a plain file";
        return;
    }
    // O_NONBLOCK keeps the open from waiting should a FIFO have taken the name since the look.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    fd_ = ::open(name.constData(), flags);
    if (fd_ < 0) {
        failed(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        refused_ = Refusal::Unreadable;
        why_ = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode) || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino) {
        // Put in the place of the file looked at in the meantime.
        refused_ = Refusal::NotPlain;
        why_ = "it is not a plain file";
    } else if (most >= 0 && st.st_size > most) {
        refused_ = Refusal::TooLarge;
        why_ = "it is larger than " + std::to_string(most) + " bytes";
    }
    size_ = st.st_size;
    if (refused_ != Refusal::None) {
        ::close(fd_);
        fd_ = -1;
    }
#else
    const QFileInfo info(path);
    // exists() follows links, so a link leading nowhere needs isSymLink to be refused as NotPlain
    // rather than Missing.
    if (!info.exists() && !info.isSymLink()) {
        refused_ = Refusal::Missing;
        why_ = "no such file";
    } else if (!info.isFile() || (links == Links::Refuse && info.isSymLink())) {
        refused_ = Refusal::NotPlain;
        why_ = "it is not a plain file";
    } else if (most >= 0 && info.size() > most) {
        refused_ = Refusal::TooLarge;
        why_ = "it is larger than " + std::to_string(most) + " bytes";
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            refused_ = Refusal::Unreadable;
            why_ = file.errorString().toStdString();
        } else {
            size_ = file.size();
            // The QFile closes its own handle at the end of this block; the duplicate outlives it.
            fd_ = ::_dup(file.handle());
        }
    }
#endif
}

PlainFile::~PlainFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool PlainFile::ReadAt(uint64_t offset, size_t bytes, uint8_t* out) const {
    return ReadAt(fd_, offset, bytes, out);
}

bool PlainFile::ReadAt(int fd, uint64_t offset, size_t bytes, uint8_t* out) {
    if (fd < 0)
        return false;
    // One read may bring less than asked: of 10 bytes at 100, 6 arrive, and the next turn asks for
    // 4 at 106.
    while (bytes > 0) {
#if defined(__unix__)
        const ssize_t got = ::pread(fd, out, bytes, static_cast<off_t>(offset));
#else
        const auto got = ::_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0
                             ? -1
                             : ::_read(fd, out, static_cast<unsigned>(bytes));
#endif
        if (got < 0 && errno == EINTR)
            continue;
        // 0 is the end of the file, so a range reaching past it fails, though `out` may be partly
        // written.
        if (got <= 0)
            return false;
        out += got;
        bytes -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

bool PlainFile::ReadWhole(QByteArray& bytes) {
    bytes.resize(static_cast<qsizetype>(size_));
    uint8_t more = 0;
    // The one-byte read must fail: for a 5-byte file it tries offset 5, and success means the file
    // grew.
    if (!ReadAt(0, static_cast<size_t>(size_), reinterpret_cast<uint8_t*>(bytes.data())) ||
        ReadAt(static_cast<uint64_t>(size_), 1, &more)) {
        why_ = "it changed while it was read";
        bytes.clear();
        return false;
    }
    return true;
}

// With fd_ at -1 the destructor closes nothing and later reads fail; closing is now the caller's
// duty.
int PlainFile::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

} // namespace kestrom
