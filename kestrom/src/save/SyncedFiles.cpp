#include "save/SyncedFiles.h"

#include "save/DiskCalls.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kestrom {

namespace {

// Files held open between their writing and their sync: enough that a run's syncs share a
// journal commit, far below any limit of open files.
constexpr size_t kRun = 128;

std::string Reason(const QString& path, int error) {
    return "cannot write " + path.toStdString() + ": " + std::strerror(error);
}

std::string Reason(const QString& path, const std::error_code& error) {
    return "cannot write " + path.toStdString() + ": " + error.message();
}

} // namespace

SyncedFiles::~SyncedFiles() {
#if defined(__linux__)
    for (const Open& o : run_)
        ::close(o.fd);
#endif
}

#if defined(__linux__)

bool SyncedFiles::Write(const QString& path, const QByteArray& bytes, std::string& error) {
    std::error_code why;
    const int fd = DiskCalls::Create(path, O_WRONLY | O_EXCL, 0666, why);
    if (fd < 0) {
        error = Reason(path, why);
        return false;
    }
    run_.push_back({fd, path});
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = Reason(path, n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    // Sent to the disk now, while the next files are made; the sync below then mostly waits for
    // nothing.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return run_.size() < kRun || SyncRun(error);
}

bool SyncedFiles::SyncRun(std::string& error) {
    bool ok = true;
    for (const Open& o : run_) {
        std::error_code why;
        if (ok && !DiskCalls::SyncFile(o.fd, o.path, why)) {
            error = Reason(o.path, why);
            ok = false;
        }
        if (::close(o.fd) != 0 && ok) {
            error = Reason(o.path, errno);
            ok = false;
        }
    }
    run_.clear();
    return ok;
}

bool SyncedFiles::Finish(std::string& error) {
    return SyncRun(error);
}

#else

// Elsewhere each file is written and synced alone.
bool SyncedFiles::Write(const QString& path, const QByteArray& bytes, std::string& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = "cannot write " + path.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    return true;
}

bool SyncedFiles::SyncRun(std::string&) {
    return true;
}

bool SyncedFiles::Finish(std::string&) {
    return true;
}

#endif

} // namespace kestrom
