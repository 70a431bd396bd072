#pragma once

#include "FileStatus.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace kestrom {

// Picture files this program knows to be whole on the disk, each by its status when it made sure
// (device, inode, size, times of change to the nanosecond), kept by the file (its device and
// inode) rather than by a path, which links may spell many ways. A later save of an unchanged world
// finds each of its picture files already holding the bytes it would write: it leaves such a file
// as it is rather than write, sync and rename a copy over it and take the old one away, which for
// thousands of pictures costs seconds of the file system's work. The file must be on the disk for
// the new world to stand after a power cut; one whose status moved since this program made sure
// (another program wrote it, even with the same bytes) is synced again.
class SettledFiles {
public:
    // The program's own, which its saves share.
    static SettledFiles& Get();

    // Notes `path` as whole on the disk as it is now: a file the program has just synced, or
    // renamed into place after syncing it. Nothing for anything but a plain file.
    void Note(const QString& path);
    // Whether `path` is as it was noted, however lately: a file the program synced, unchanged.
    bool Known(const QString& path) const;
    // Whether `path` is a plain file (not a link) holding exactly `bytes`, and on the disk: one
    // not known to be (Settled) is synced first, and false when that fails.
    bool Holds(const QString& path, const QByteArray& bytes);
    // Whether `path` is as it was noted, noted two seconds or more after its last change: on a
    // disk whose times step by whole seconds, a change soon after the note may not show.
    bool Settled(const QString& path) const;

    // The files noted at most; past it the notes start afresh (their files are synced again).
    static constexpr size_t kMostFiles = size_t{1} << 20;

private:
    using Status = FileStatus;
    struct Noted {
        Status status;
        int64_t at = 0; // when noted, in nanoseconds since the epoch
    };
    // The status of an open file, or of the path without following a link.
    static bool StatusOf(int fd, Status& status);
    static bool StatusOf(const QString& path, Status& status);
    bool Trusted(const Status& now) const;
    void Keep(const Status& status);
    struct FileKey {
        size_t operator()(const std::pair<uint64_t, uint64_t>& file) const {
            return std::hash<uint64_t>()(file.first * 0x9e3779b97f4a7c15ull ^ file.second);
        }
    };

    mutable std::mutex mutex_;
    std::unordered_map<std::pair<uint64_t, uint64_t>, Noted, FileKey> noted_; // by device and inode
};

} // namespace kestrom
