/*
 * Accepts a candidate folder when its device number from stat differs from the given folder's. The
 * accepted candidate's owner stays alive as a member, and path_ stays empty when both candidates
 * fail.
 */
#include "support/OtherFileSystem.h"

#include <QFile>
#include <sys/stat.h>

namespace {

bool OnOtherFileSystem(const QString& folder, const QString& besides) {
    struct stat a {
    }, b{};
    // A path that stat cannot read counts as not other, so a failed call does not pass for a
    // second file system.
    return stat(QFile::encodeName(folder).constData(), &a) == 0 &&
           stat(QFile::encodeName(besides).constData(), &b) == 0 && a.st_dev != b.st_dev;
}

} // namespace

OtherFileSystem::OtherFileSystem(const QString& besides) {
    shared_ = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/orvane-XXXXXX"));
    if (shared_->isValid() && OnOtherFileSystem(shared_->path(), besides)) {
        path_ = shared_->path();
        return;
    }
    shared_.reset();
    disk_ = std::make_unique<SmallDisk>(uint64_t{64} << 20);
    if (disk_->Mounted() && OnOtherFileSystem(disk_->Path(), besides)) {
        path_ = disk_->Path();
        return;
    }
    // Built before disk_ is reset, since it reads the disk's own reason.
    reason_ = "no second file system beside " + besides.toStdString() +
              ": /dev/shm is missing or on the same one, and " +
              (disk_->Mounted() ? std::string("a mounted one is too") : disk_->Reason());
    disk_.reset();
}
