#pragma once

#include <QString>
#include <QTemporaryDir>
#include <string>

// A small disk that keeps its files' times in whole seconds (ext2 of 128-byte inodes, as older and
// smaller disks are made), mounted on a fresh temporary folder for the life of the object: a file
// written twice within one second shows the same times both times. Making and mounting it needs
// mkfs.ext2, a loop device and the right to mount (root, as in CI); where one is missing, Mounted()
// is false and Reason() says why, for the test's skip message.
class SecondsDisk {
public:
    SecondsDisk();
    ~SecondsDisk();
    SecondsDisk(const SecondsDisk&) = delete;
    SecondsDisk& operator=(const SecondsDisk&) = delete;

    // Waits until the clock's second turns, so that what a test does soon after falls within one
    // second of the disk's times.
    static void ToTheNextSecond();

    bool Mounted() const { return mounted_; }
    const std::string& Reason() const { return reason_; }
    QString Path() const { return mountPoint_.path(); }

private:
    QTemporaryDir image_, mountPoint_;
    bool mounted_ = false;
    std::string reason_;
};
