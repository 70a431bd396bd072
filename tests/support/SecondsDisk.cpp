#include "support/SecondsDisk.h"

#include <QFile>
#include <QProcess>
#include <chrono>
#include <sys/mount.h>
#include <thread>

namespace {

// Runs the program; its output when it failed, empty when it succeeded.
std::string Failure(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted() || !p.waitForFinished(60000))
        return program.toStdString() + " could not be run";
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return (program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()).trimmed()).toStdString();
    return {};
}

} // namespace

SecondsDisk::SecondsDisk() {
    if (!image_.isValid() || !mountPoint_.isValid()) {
        reason_ = "no temporary folder";
        return;
    }
    const QString image = image_.filePath(QStringLiteral("disk.img"));
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64{16} << 20)) {
        reason_ = "the disk's image cannot be made";
        return;
    }
    file.close();
    // Inodes of 128 bytes have no room for the nanoseconds: times are kept in whole seconds.
    if (std::string why =
            Failure(QStringLiteral("mkfs.ext2"), {QStringLiteral("-q"), QStringLiteral("-F"),
                                                  QStringLiteral("-I"), QStringLiteral("128"), image});
        !why.empty()) {
        reason_ = "a disk of whole seconds cannot be made: " + why;
        return;
    }
    if (std::string why = Failure(QStringLiteral("mount"),
                                  {QStringLiteral("-o"), QStringLiteral("loop"), image, mountPoint_.path()});
        !why.empty()) {
        reason_ = "a disk of whole seconds cannot be mounted here: " + why;
        return;
    }
    mounted_ = true;
}

SecondsDisk::~SecondsDisk() {
    // Detached, so that a file a failed test left open does not keep the mount; the loop device
    // goes with the last use of the mount.
    if (mounted_)
        umount2(QFile::encodeName(mountPoint_.path()).constData(), MNT_DETACH);
}

void SecondsDisk::ToTheNextSecond() {
    const auto now = std::chrono::system_clock::now();
    std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(now) +
                                  std::chrono::milliseconds(5));
}
