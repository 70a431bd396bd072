#pragma once

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <map>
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
    // Every file on the disk but the filler (hidden ones and those of folders too) with its size
    // and a digest of its bytes, and every folder: two listings are equal when no byte changed
    // and nothing was left behind.
    std::map<std::string, std::string> Contents() const;

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string reason_;
};
