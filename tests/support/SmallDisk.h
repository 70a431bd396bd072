#pragma once

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <string>

// A small file system of its own (a tmpfs) mounted on a fresh temporary folder for the life of
// the object, for tests of a disk that fills up while a file is written. Mounting needs the right
// to (root, as in CI); where it is missing, Mounted() is false and Reason() says why, for the
// test's skip message.
class SmallDisk {
public:
    explicit SmallDisk(uint64_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Reason() const { return reason_; }
    QString Path() const { return dir_.path(); }
    uint64_t Free() const;
    // Fills the disk with a file of its own until `bytes` (whole blocks) are left free. False when
    // less than that is free already or the filler cannot be written.
    bool LeaveFree(uint64_t bytes);

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string reason_;
};
