#pragma once

#include <QString>
#include <QTemporaryDir>
#include <string>

// A file system of its own in an image file (ext2, ext4), mounted through a loop device on a fresh
// temporary folder for the life of the object: a disk whose state at any moment can be copied, as
// a power cut would leave it (what is only in the system's memory is not in the copy). A copy is
// then checked and repaired as a start after a power cut does (e2fsck) and mounted in turn.
// Mounting needs the right to (root, as in CI), loop devices and e2fsprogs; where any is missing,
// Mounted() is false and Reason() says why, for the test's skip message.
class DiskImage {
public:
    // A new image of that file system and size.
    DiskImage(const QString& type, int megabytes);
    // An image copied at some moment, checked and repaired first.
    explicit DiskImage(const QString& image);
    ~DiskImage();
    DiskImage(const DiskImage&) = delete;
    DiskImage& operator=(const DiskImage&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Reason() const { return reason_; }
    // Where it is mounted.
    QString Path() const { return mount_.path(); }
    // Copies the image as its disk holds it now to `to`.
    bool CopyImage(const QString& to) const;
    // The same for the image file `image` of such an object: for a program of its own that knows
    // only its path.
    static bool CopyImageOf(const QString& image, const QString& to);
    QString Image() const { return image_; }

private:
    bool Mount();

    QTemporaryDir files_;
    QTemporaryDir mount_;
    QString image_;
    bool mounted_ = false;
    std::string reason_;
};
