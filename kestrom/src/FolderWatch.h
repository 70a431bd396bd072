#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <set>

namespace kestrom {

// Tells which entries of a folder changed since the program last looked at it (Linux inotify), so
// that a long-lived program need not look at every file of a big folder again at each save. A
// folder is known by the file it is on the disk (device and inode), whatever path leads there.
//
// The watch is trusted only where it sees every change: a folder on a local file system (a disk
// shared over the network, or served by a program through FUSE, changes where no watch of this
// machine sees it), still in its place (moved away, gone or unmounted, it is watched no more), no
// event lost (the queue overflowed). A file changed through a name in another folder (a hard link)
// or through a link that leads elsewhere is reported on that other folder only, and a file written
// through a shared memory map is not reported at all: the caller looks at those itself.
// Not safe for use by several threads at once: its one caller serialises.
class FolderWatch {
public:
    // One folder on the disk.
    struct Identity {
        uint64_t device = 0, inode = 0;
        bool operator==(const Identity&) const = default;
        bool operator<(const Identity& o) const {
            return device != o.device ? device < o.device : inode < o.inode;
        }
    };
    // What changed in a folder since it was last asked about.
    struct Changes {
        // False: not known (not watched yet, or the watch cannot be trusted): look at every entry.
        bool known = false;
        // The names of the entries that came, went or changed; a name may be one that is gone.
        std::set<QString> names;
    };

    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // The program's watch.
    static FolderWatch& Process();

    // Starts watching the folder at `path`, open as `folder`, before the caller looks at all its
    // entries: what changes from then on is told by the next Take. False where it cannot be watched
    // (no inotify, the system's limit of watches reached, a file system whose changes it may not
    // see, or `path` leading elsewhere than `folder` by now).
    bool Start(const QString& path, int folder);
    // What changed in the folder since Start or the last Take, and whether that is known: not when
    // the folder at `path` is no longer the one watched (moved away, another put in its place),
    // events were lost, or the watch is gone. A folder whose changes are not known is watched no
    // more until the next Start.
    Changes Take(const QString& path, const Identity& folder);

    // The most folders watched at once; the one asked about longest ago goes first.
    static constexpr size_t kMostFolders = 256;
    // The most changed names kept for one folder; past it, its changes are not known.
    static constexpr size_t kMostNames = 65536;

private:
    void Drain();
    struct Watched;
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace kestrom
