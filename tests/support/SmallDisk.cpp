/*
 * Mounts a tmpfs of a given size over a temporary folder, lets a test use up its space to a chosen
 * remainder and lists what lies on it. The constructor stops at the first failure with a reason,
 * and the destructor unmounts only what was mounted. LeaveFree measures with Free and writes one
 * hidden file, which Contents passes over, so that listings from before and after the filling can
 * be compared.
 */
#include "support/SmallDisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <vector>

namespace {
const QString kFiller = QStringLiteral(".filler");
}

SmallDisk::SmallDisk(uint64_t bytes) {
    if (!dir_.isValid()) {
        reason_ = "no temporary folder: " + dir_.errorString().toStdString();
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.c_str()) != 0) {
        reason_ = std::string("a small file system cannot be mounted here: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    // Detached, so that a file a failed test left open does not keep the mount.
    if (mounted_)
        umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

uint64_t SmallDisk::Free() const {
    struct statvfs s {};
    if (statvfs(QFile::encodeName(dir_.path()).constData(), &s) != 0)
        return 0;
    // f_bavail counts blocks of f_frsize bytes, so the product is in bytes.
    return static_cast<uint64_t>(s.f_bavail) * s.f_frsize;
}

bool SmallDisk::LeaveFree(uint64_t bytes) {
    const uint64_t free = Free();
    // Without the mount, Free() would measure the disk that holds the temporary folder, and the
    // filler would go there.
    if (!mounted_ || free < bytes)
        return false;
    QFile filler(QDir(dir_.path()).filePath(kFiller));
    // Appended, since truncating a filler from an earlier call would give back space that was just
    // measured as used.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const std::vector<char> zeros(65536, 0);
    // With 204800 bytes free and 4096 to leave, 200704 are written: three full chunks of 65536,
    // then one of 4096.
    for (uint64_t left = free - bytes; left > 0;) {
        const qint64 n =
            filler.write(zeros.data(), static_cast<qint64>(std::min<uint64_t>(left, zeros.size())));
        if (n <= 0)
            return false;
        left -= static_cast<uint64_t>(n);
    }
    // QFile buffers its writes, so they are flushed before the space is measured again.
    return filler.flush() && Free() <= bytes;
}

std::map<std::string, std::string> SmallDisk::Contents() const {
    std::map<std::string, std::string> out;
    const QDir root(dir_.path());
    QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = root.relativeFilePath(path);
        if (name == kFiller)
            continue;
        QFile f(path);
        if (it.fileInfo().isDir() || !f.open(QIODevice::ReadOnly)) {
            out[name.toStdString()] = "folder";
            continue;
        }
        const QByteArray bytes = f.readAll();
        out[name.toStdString()] =
            std::to_string(bytes.size()) + " bytes, sha256 " +
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
    }
    return out;
}
