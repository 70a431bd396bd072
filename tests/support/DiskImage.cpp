#include "support/DiskImage.h"

#include <QFile>
#include <QProcess>

namespace {

// Runs the program; its exit code, or -1 when it could not be started or did not end.
int Run(const QString& program, const QStringList& arguments, std::string* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return -1;
    if (output)
        *output = process.readAll().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

DiskImage::DiskImage(const QString& type, int megabytes) {
    if (!files_.isValid() || !mount_.isValid()) {
        reason_ = "no temporary folder";
        return;
    }
    image_ = files_.filePath(QStringLiteral("disk.img"));
    QFile image(image_);
    if (!image.open(QIODevice::WriteOnly) || !image.resize(qint64{megabytes} << 20)) {
        reason_ = "no image file: " + image.errorString().toStdString();
        return;
    }
    image.close();
    std::string output;
    if (Run(QStringLiteral("mkfs.") + type, {QStringLiteral("-q"), QStringLiteral("-F"), image_}, &output) !=
        0) {
        reason_ = "no " + type.toStdString() + " could be made here: " + output;
        return;
    }
    mounted_ = Mount();
}

DiskImage::DiskImage(const QString& image) : image_(image) {
    if (!mount_.isValid()) {
        reason_ = "no temporary folder";
        return;
    }
    std::string output;
    // 0: clean, 1 and 2: repaired; more: errors left.
    const int checked =
        Run(QStringLiteral("e2fsck"), {QStringLiteral("-f"), QStringLiteral("-y"), image_}, &output);
    if (checked < 0 || checked > 2) {
        reason_ = "e2fsck left errors (" + std::to_string(checked) + "): " + output;
        return;
    }
    mounted_ = Mount();
}

DiskImage::~DiskImage() {
    // Detached, so that a file a failed test left open does not keep the mount.
    if (mounted_)
        Run(QStringLiteral("umount"), {QStringLiteral("-l"), mount_.path()});
}

bool DiskImage::Mount() {
    std::string output;
    if (Run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image_, mount_.path()},
            &output) != 0) {
        reason_ = "the image cannot be mounted here: " + output;
        return false;
    }
    return true;
}

bool DiskImage::CopyImage(const QString& to) const {
    return CopyImageOf(image_, to);
}

bool DiskImage::CopyImageOf(const QString& image, const QString& to) {
    // Read through the image file: the loop device's writes are there, the file system's
    // unwritten changes are not.
    QFile::remove(to);
    return QFile::copy(image, to);
}
