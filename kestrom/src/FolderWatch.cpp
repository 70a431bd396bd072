#include "FolderWatch.h"

#include <QFile>
#include <map>
#include <unordered_map>
#if defined(__linux__)
#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace kestrom {

namespace {

#if defined(__linux__)

// An inotify instance, closed with its owner.
class Inotify {
public:
    Inotify() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~Inotify() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Inotify(const Inotify&) = delete;
    Inotify& operator=(const Inotify&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// File systems whose every change, by whichever program of this machine, inotify reports: the
// local ones. A network file system (NFS, SMB), one served by a program (FUSE), a host's folder in
// a virtual machine (9p, virtiofs) or an overlay whose lower folders change beneath it may change
// where no event is made.
bool LocalFileSystem(int folder) {
    struct statfs fs {};
    if (::fstatfs(folder, &fs) != 0)
        return false;
    switch (static_cast<uint64_t>(static_cast<uint32_t>(fs.f_type))) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0x858458F6: // ramfs
    case 0xF2F52010: // f2fs
    case 0x3153464A: // jfs
    case 0x52654973: // reiserfs
        return true;
    default:
        return false;
    }
}

// What a folder's watch reports of changes to the entries and of the folder itself.
constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                             IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// The folder itself went, moved or is no longer watched.
constexpr uint32_t kLost = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

#endif

} // namespace

struct FolderWatch::Watched {
    int wd = -1;
    bool lost = false;
    uint64_t asked = 0;
    std::set<QString> names;
};

struct FolderWatch::State {
#if defined(__linux__)
    Inotify inotify;
#endif
    std::map<Identity, Watched> folders;
    std::unordered_map<int, Identity> byWatch;
    uint64_t asks = 0;

    void Remove(std::map<Identity, Watched>::iterator it) {
#if defined(__linux__)
        if (it->second.wd >= 0 && byWatch.erase(it->second.wd) != 0)
            inotify_rm_watch(inotify.Fd(), it->second.wd);
#endif
        folders.erase(it);
    }
};

FolderWatch::FolderWatch() : state_(std::make_unique<State>()) {}
FolderWatch::~FolderWatch() = default;

FolderWatch& FolderWatch::Process() {
    // Never destroyed: a save on another thread may still use it at exit.
    static auto* const watch = new FolderWatch;
    return *watch;
}

bool FolderWatch::Start(const QString& path, int folder) {
#if defined(__linux__)
    State& s = *state_;
    struct stat open {};
    if (s.inotify.Fd() < 0 || ::fstat(folder, &open) != 0 || !LocalFileSystem(folder))
        return false;
    const Identity id{static_cast<uint64_t>(open.st_dev), static_cast<uint64_t>(open.st_ino)};
    Drain();
    if (const auto it = s.folders.find(id); it != s.folders.end())
        s.Remove(it);
    if (s.folders.size() >= kMostFolders) {
        auto oldest = s.folders.begin();
        for (auto it = s.folders.begin(); it != s.folders.end(); ++it)
            if (it->second.asked < oldest->second.asked)
                oldest = it;
        s.Remove(oldest);
    }
    const int wd = inotify_add_watch(s.inotify.Fd(), QFile::encodeName(path).constData(), kEvents);
    if (wd < 0)
        return false; // ENOSPC: the system's limit of watches reached
    // The path may have been given to another folder between the open and the watch.
    struct stat now {};
    if (::stat(QFile::encodeName(path).constData(), &now) != 0 || now.st_dev != open.st_dev ||
        now.st_ino != open.st_ino) {
        if (s.byWatch.count(wd) == 0)
            inotify_rm_watch(s.inotify.Fd(), wd);
        return false;
    }
    // Another path to a folder watched already gives its watch again.
    if (const auto other = s.byWatch.find(wd); other != s.byWatch.end())
        if (const auto it = s.folders.find(other->second); it != s.folders.end()) {
            it->second.wd = -1;
            s.folders.erase(it);
        }
    s.byWatch[wd] = id;
    Watched& w = s.folders[id];
    w.wd = wd;
    w.asked = ++s.asks;
    return true;
#else
    (void)path;
    (void)folder;
    return false;
#endif
}

FolderWatch::Changes FolderWatch::Take(const QString& path, const Identity& folder) {
    Changes changes;
#if defined(__linux__)
    State& s = *state_;
    const auto it = s.folders.find(folder);
    if (it == s.folders.end())
        return changes;
    Drain();
    // The path names the folder watched still: the one stat a save spends on a watched folder.
    struct stat now {};
    const bool inPlace = ::stat(QFile::encodeName(path).constData(), &now) == 0 &&
                         static_cast<uint64_t>(now.st_dev) == folder.device &&
                         static_cast<uint64_t>(now.st_ino) == folder.inode;
    if (it->second.lost || !inPlace) {
        s.Remove(it);
        return changes;
    }
    changes.known = true;
    changes.names.swap(it->second.names);
    it->second.asked = ++s.asks;
#else
    (void)path;
    (void)folder;
#endif
    return changes;
}

void FolderWatch::Drain() {
#if defined(__linux__)
    State& s = *state_;
    if (s.inotify.Fd() < 0)
        return;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(s.inotify.Fd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                // Events were lost, of any folder: no change is known.
                for (auto& [id, w] : s.folders) {
                    w.lost = true;
                    w.names.clear();
                }
                continue;
            }
            const auto by = s.byWatch.find(e->wd);
            if (by == s.byWatch.end())
                continue;
            const auto it = s.folders.find(by->second);
            if (it == s.folders.end())
                continue;
            Watched& w = it->second;
            if (e->mask & kLost) {
                w.lost = true;
                w.names.clear();
                if (e->mask & IN_IGNORED) {
                    s.byWatch.erase(by);
                    w.wd = -1;
                }
                continue;
            }
            if (w.lost || e->len == 0)
                continue;
            if (w.names.size() >= kMostNames) {
                w.lost = true;
                w.names.clear();
                continue;
            }
            w.names.insert(QFile::decodeName(e->name));
        }
    }
#endif
}

} // namespace kestrom
