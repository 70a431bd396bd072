#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <sys/stat.h>

namespace kestrom {

// What a look at a file tells of its changes: which file it is (device and inode), its size, its
// number of names (a name made in another folder is a way to change it that this folder is not
// told of) and its times of modification and change, to the nanosecond. Two equal statuses of one
// file tell it unchanged, as far as a look can tell; but a disk may keep its times in steps of up
// to two seconds (and a clock may be coarse), so a status taken within that of the file's last
// change may not show the next one (SettledAt).
struct FileStatus {
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    uint64_t links = 0;
    int64_t modified = 0, changed = 0; // nanoseconds since the epoch

    bool operator==(const FileStatus&) const = default;

    static int64_t Ns(const timespec& t) {
        return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }

#if defined(__unix__)
    static FileStatus Of(const struct stat& st) {
        return {static_cast<uint64_t>(st.st_dev),
                static_cast<uint64_t>(st.st_ino),
                static_cast<int64_t>(st.st_size),
                static_cast<uint64_t>(st.st_nlink),
                Ns(st.st_mtim),
                Ns(st.st_ctim)};
    }
#endif

    // The real-time clock, against which the file times are kept.
    static int64_t Now() {
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME, &t);
        return Ns(t);
    }

    // Whether this status, taken at `takenAt` (Now), would show any later change of the file.
    bool SettledAt(int64_t takenAt) const {
        return takenAt - std::max(modified, changed) >= kTimeStep;
    }

    static constexpr int64_t kTimeStep = int64_t{2'000'000'000};
};

} // namespace kestrom
