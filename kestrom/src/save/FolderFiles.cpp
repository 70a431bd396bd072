#include "save/FolderFiles.h"

#include "base/FileStatus.h"
#include "base/ThreadPool.h"
#include "pictures/BitmapFiles.h"
#include "save/FileFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#if defined(__unix__)
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrom {

// A folder's entries as last listed, by each name's bytes, with what the listing told of each.
struct FolderListing {
    struct Entry {
        QString name, lower;
        uint64_t inode = 0;     // as listed
        unsigned char type = 0; // as listed (DT_...)
        bool folder = false;    // a folder, or a link to one
        uint64_t seen = 0;      // the listing it was last seen by, where its place changed
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    using Entries = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;
    // An entry in the order the folder listed it last, its bytes in `names`: listed again
    // unchanged, a folder gives its entries in that order, each then told the same by its bytes
    // alone, and a look passes over them side by side without visiting each entry's record.
    struct Listed {
        uint64_t inode = 0;
        uint32_t name = 0, length = 0; // in `names`, ended by a zero
        unsigned char type = 0;
        bool folder = false;
        bool gone = false; // found gone since the listing
    };

    Entries entries;
    std::vector<Listed> order;
    std::string names;
    std::shared_ptr<FolderFiles::ByEngineName> present = std::make_shared<FolderFiles::ByEngineName>();
    uint64_t listings = 0;
    // The folder's status once this program's own save changed it after its last listing
    // (FolderFiles::Left): while it stays so, nothing came that is to be read ahead.
    std::optional<FileStatus> left;

    const char* Name(const Listed& l) const { return names.data() + l.name; }
    std::string_view View(const Listed& l) const { return {names.data() + l.name, l.length}; }
    // The map of present entries, to change: copied first while a save still holds it.
    FolderFiles::ByEngineName& Present() {
        if (present.use_count() > 1)
            present = std::make_shared<FolderFiles::ByEngineName>(*present);
        return *present;
    }
    void Erase(Entries::iterator it) {
        FolderFiles::ByEngineName& p = Present();
        if (const auto at = p.find(BitmapFiles::WithoutPictureExtension(it->second.lower)); at != p.end()) {
            std::erase_if(at->second,
                          [&](const FolderFiles::Present& e) { return e.name == it->second.name; });
            if (at->second.empty())
                p.erase(at);
        }
        entries.erase(it);
    }
    Entry& Add(std::string_view name, uint64_t inode, unsigned char type, bool folder) {
        Entries::value_type& added = *entries.try_emplace(std::string(name)).first;
        Entry& e = added.second;
        e.name = QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        e.lower = e.name.toLower();
        e.inode = inode;
        e.type = type;
        e.folder = folder;
        Present()[BitmapFiles::WithoutPictureExtension(e.lower)].push_back({e.name, e.lower, folder});
        return e;
    }
    // The entry listed at `at` found a folder where it was not, or no more.
    void SetFolder(size_t at, bool folder) {
        Listed& l = order[at];
        if (l.folder == folder)
            return;
        l.folder = folder;
        const auto it = entries.find(View(l));
        if (it == entries.end())
            return;
        Entry& e = it->second;
        e.folder = folder;
        for (FolderFiles::Present& p : Present()[BitmapFiles::WithoutPictureExtension(e.lower)])
            if (p.name == e.name)
                p.folder = folder;
    }
    // The entry listed at `at` found gone since.
    void Gone(size_t at) {
        order[at].gone = true;
        if (const auto it = entries.find(View(order[at])); it != entries.end())
            Erase(it);
    }
};

namespace {

// Files to read of at least this many bytes together are read on the engine's threads.
constexpr int64_t kReadSideBySide = int64_t{8} << 20;
// The statuses of at least this many entries are taken on the engine's threads, in parts of
// kLookPart: fewer cost less on this thread than waking the others.
constexpr size_t kLookSideBySide = 2048;
constexpr size_t kLookPart = 256;

std::mutex& Mutex() {
    static auto* const m = new std::mutex;
    return *m;
}

// What is looked at of a folder.
enum class Depth {
    Files,   // every entry's status, and what each file names
    Entries, // the entries alone
    Ahead,   // what the files not known yet name
};

bool NamesOrMay(const NamedPictures::Of& of) {
    return of.refused || of.kind != NamedPictures::Kind::Other;
}

// A file to read, and where what it names goes.
struct ToRead {
    QString name, path;
    FolderFiles::Folder* folder = nullptr;
    int64_t size = 0;
    NamedPictures::Of of;
};

// Reads the files, side by side where they are many bytes: a folder of big meshes takes a fraction
// of the time.
void ReadAll(std::vector<ToRead>& toRead) {
    int64_t bytes = 0;
    for (const ToRead& t : toRead)
        bytes += t.size;
    const auto read = [&](int32_t i) {
        ToRead& t = toRead[static_cast<size_t>(i)];
        t.of = NamedPictures::File(t.path);
    };
    // Small files are read on this thread: waking the others would cost more.
    if (toRead.size() > 1 && bytes >= kReadSideBySide)
        EnginePool().ParallelFor(static_cast<int32_t>(toRead.size()), read);
    else
        for (size_t i = 0; i < toRead.size(); ++i)
            read(static_cast<int32_t>(i));
}

#if defined(__unix__)

// Whether the entry listed as `type` is a folder, or a link to one.
bool IsFolder(int dir, const char* name, unsigned char type) {
    if (type == DT_DIR)
        return true;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return ::fstatat(dir, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// Lists the folder open as `dir` into the listing: a name listed again as the same entry (its
// inode and kind) keeps what was worked out of it, the others come and go. False when the folder
// cannot be read.
bool Relist(FolderListing& listing, int dir) {
    const int second = ::dup(dir);
    DIR* d = second >= 0 ? ::fdopendir(second) : nullptr;
    if (!d) {
        if (second >= 0)
            ::close(second);
        return false;
    }
    using Listed = FolderListing::Listed;
    const uint64_t now = ++listing.listings;
    listing.left.reset();
    std::vector<Listed> order;
    std::string names;
    order.reserve(listing.order.size());
    names.reserve(listing.names.size());
    // The last listing's entries listed again in their place.
    std::vector<bool> taken(listing.order.size(), false);
    const auto take = [&](std::string_view name, uint64_t inode, unsigned char type, bool folder) {
        order.push_back({inode, static_cast<uint32_t>(names.size()), static_cast<uint32_t>(name.size()), type,
                         folder, false});
        names.append(name).push_back('\0');
    };
    size_t next = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name(e->d_name);
        if (name == "." || name == "..")
            continue;
        while (next < listing.order.size() && listing.order[next].gone)
            ++next;
        if (next < listing.order.size()) {
            const Listed& was = listing.order[next];
            if (was.inode == e->d_ino && was.type == e->d_type && listing.View(was) == name) {
                taken[next++] = true;
                take(name, was.inode, was.type, was.folder);
                continue;
            }
        }
        const auto it = listing.entries.find(name);
        if (it != listing.entries.end() && it->second.seen != now && it->second.inode == e->d_ino &&
            it->second.type == e->d_type) {
            it->second.seen = now;
            take(name, e->d_ino, e->d_type, it->second.folder);
            // Entries gone just before it: the last listing goes on after it.
            for (size_t ahead = next + 1; ahead < std::min(next + 16, listing.order.size()); ++ahead)
                if (listing.View(listing.order[ahead]) == name) {
                    next = ahead + 1;
                    break;
                }
            continue;
        }
        if (it != listing.entries.end())
            listing.Erase(it);
        const bool folder = IsFolder(dir, e->d_name, e->d_type);
        listing.Add(name, e->d_ino, e->d_type, folder).seen = now;
        take(name, e->d_ino, e->d_type, folder);
    }
    ::closedir(d);
    // The entries of the last listing not listed again are gone.
    for (size_t i = 0; i < listing.order.size(); ++i)
        if (!taken[i] && !listing.order[i].gone)
            if (const auto it = listing.entries.find(listing.View(listing.order[i]));
                it != listing.entries.end() && it->second.seen != now)
                listing.Erase(it);
    listing.order = std::move(order);
    listing.names = std::move(names);
    return true;
}

#endif

std::vector<FolderFiles::Folder> LookAt(const QStringList& folders, Depth depth) {
    using Folder = FolderFiles::Folder;
    // Made whole first: what is read is handed to its folder once every folder is looked at.
    std::vector<Folder> out(static_cast<size_t>(folders.size()));
    for (Folder& f : out)
        f.present = std::make_shared<FolderFiles::ByEngineName>();
    const std::lock_guard guard(Mutex());
    std::vector<ToRead> toRead;
    size_t entries = 0;
#if defined(__unix__)
    // A folder given twice (by two paths) is looked at once.
    std::map<std::pair<uint64_t, uint64_t>, size_t> looked;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString& path = folders[i];
        Folder& folder = out[static_cast<size_t>(i)];
        if (path.isEmpty())
            continue;
        const int dir = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            continue;
        // The folder's status before it is listed: what changes after shows by the next look.
        const int64_t takenAt = FileStatus::Now();
        struct stat st {};
        if (::fstat(dir, &st) != 0) {
            ::close(dir);
            continue;
        }
        const FileStatus status = FileStatus::Of(st);
        if (const auto again = looked.find({status.device, status.inode}); again != looked.end()) {
            folder.present = out[again->second].present;
            folder.entries = out[again->second].entries;
            ::close(dir);
            continue;
        }
        looked[{status.device, status.inode}] = static_cast<size_t>(i);
        bool vouched = false;
        std::shared_ptr<FolderListing> listing = FileFacts::Listing(status, vouched);
        if (depth == Depth::Ahead && listing && listing->left == status) {
            // As this program's save left it: nothing came since that was not there then.
            ::close(dir);
            continue;
        }
        if (!listing)
            listing = std::make_shared<FolderListing>();
        if (!vouched) {
            if (!Relist(*listing, dir)) {
                ::close(dir);
                continue;
            }
            FileFacts::NoteListing(FileFacts::Noted::At(status, takenAt), listing);
        }
        const QString prefix = path + QLatin1Char('/');
        // The entry's record, for the few that are read or named.
        const auto entry = [&](size_t at) -> const FolderListing::Entry& {
            return listing->entries.find(listing->View(listing->order[at]))->second;
        };
        // The plain files' statuses, asked of the store together once every one is taken.
        std::vector<size_t> plain;
        std::vector<FileStatus> statuses;
        std::vector<int64_t> sizes;
        if (depth == Depth::Files) {
            plain.reserve(listing->order.size());
            statuses.reserve(listing->order.size());
            sizes.reserve(listing->order.size());
        }
        // The entries whose status is to be taken, and then their statuses: many are taken side
        // by side on the engine's threads, a folder of thousands of files in a fraction of the time.
        std::vector<size_t> ask;
        ask.reserve(listing->order.size());
        for (size_t at = 0; at < listing->order.size(); ++at) {
            const FolderListing::Listed& l = listing->order[at];
            if (l.gone)
                continue;
            if (depth == Depth::Entries) {
                // Where a link leads may change without a word to its folder.
                if (l.type == DT_LNK || l.type == DT_UNKNOWN)
                    listing->SetFolder(at, IsFolder(dir, listing->Name(l), l.type));
                continue;
            }
            if (depth == Depth::Ahead && ((l.folder && l.type != DT_LNK) ||
                                          (l.type == DT_REG && FileFacts::NamesKept(status.device, l.inode))))
                continue;
            ask.push_back(at);
        }
        struct Seen {
            struct stat file;
            bool found = false; // where a link leads
            bool there = false; // the entry itself
        };
        std::vector<Seen> seen(ask.size());
        const auto look = [&](size_t from, size_t to) {
            for (size_t k = from; k < to; ++k) {
                const char* name = listing->Name(listing->order[ask[k]]);
                Seen& s = seen[k];
                s.found = ::fstatat(dir, name, &s.file, 0) == 0;
                struct stat own {};
                s.there = s.found || ::fstatat(dir, name, &own, AT_SYMLINK_NOFOLLOW) == 0;
            }
        };
        if (ask.size() >= kLookSideBySide) {
            const auto parts = static_cast<int32_t>((ask.size() + kLookPart - 1) / kLookPart);
            EnginePool().ParallelFor(parts, [&](int32_t part) {
                const size_t from = static_cast<size_t>(part) * kLookPart;
                look(from, std::min(from + kLookPart, ask.size()));
            });
        } else {
            look(0, ask.size());
        }
        for (size_t k = 0; k < ask.size(); ++k) {
            const size_t at = ask[k];
            const struct stat& file = seen[k].file;
            if (!seen[k].found) {
                if (!seen[k].there) {
                    listing->Gone(at);
                    continue;
                }
                // A link whose file is away, or one the system will not show: it may be a world.
                listing->SetFolder(at, false);
                if (depth == Depth::Files) {
                    NamedPictures::Of of;
                    of.refused = true;
                    of.whole = false;
                    const FolderListing::Entry& e = entry(at);
                    folder.files.push_back({e.name, prefix + e.name, of});
                }
                continue;
            }
            listing->SetFolder(at, S_ISDIR(file.st_mode));
            // Anything but a plain file (where a link leads) is no world and never opened.
            if (!S_ISREG(file.st_mode))
                continue;
            if (depth == Depth::Ahead) {
                // Read ahead only what the look under the turn will not read again: a file not
                // known, and changed long enough ago for its status to vouch.
                if (!FileFacts::NamesKept(file.st_dev, file.st_ino) &&
                    FileStatus::Of(file).SettledAt(FileStatus::Now())) {
                    const FolderListing::Entry& e = entry(at);
                    toRead.push_back({e.name, prefix + e.name, nullptr, file.st_size, {}});
                }
                continue;
            }
            plain.push_back(at);
            statuses.push_back(FileStatus::Of(file));
            sizes.push_back(file.st_size);
        }
        const std::vector<std::optional<NamedPictures::Of>> known = FileFacts::Names(statuses);
        for (size_t k = 0; k < plain.size(); ++k) {
            if (known[k] && !NamesOrMay(*known[k]))
                continue;
            const FolderListing::Entry& e = entry(plain[k]);
            if (!known[k])
                toRead.push_back({e.name, prefix + e.name, &folder, sizes[k], {}});
            else
                folder.files.push_back({e.name, prefix + e.name, *known[k]});
        }
        folder.present = listing->present;
        folder.entries = listing->entries.size();
        entries += folder.entries;
        ::close(dir);
    }
#else
    for (qsizetype i = 0; i < folders.size(); ++i) {
        if (folders[i].isEmpty() || !QFileInfo(folders[i]).isDir())
            continue;
        Folder& folder = out[static_cast<size_t>(i)];
        auto present = std::make_shared<FolderFiles::ByEngineName>();
        const QDir dir(folders[i]);
        for (const QString& name :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const bool isFolder = QFileInfo(dir.filePath(name)).isDir();
            (*present)[BitmapFiles::WithoutPictureExtension(name.toLower())].push_back(
                {name, name.toLower(), isFolder});
            if (!isFolder && depth == Depth::Files)
                toRead.push_back(
                    {name, dir.filePath(name), &folder, QFileInfo(dir.filePath(name)).size(), {}});
            ++folder.entries;
        }
        folder.present = std::move(present);
        entries += folder.entries;
    }
#endif
    ReadAll(toRead);
    for (ToRead& t : toRead)
        if (t.folder && NamesOrMay(t.of))
            t.folder->files.push_back({std::move(t.name), std::move(t.path), std::move(t.of)});
    FileFacts::Expect(entries);
    return out;
}

} // namespace

std::vector<FolderFiles::Folder> FolderFiles::Look(const QStringList& folders) {
    return LookAt(folders, Depth::Files);
}

std::vector<FolderFiles::Folder> FolderFiles::Entries(const QStringList& folders) {
    return LookAt(folders, Depth::Entries);
}

void FolderFiles::ReadAhead(const QStringList& folders) {
    LookAt(folders, Depth::Ahead);
}

void FolderFiles::Left(const QStringList& folders) {
#if defined(__unix__)
    const std::lock_guard guard(Mutex());
    for (const QString& path : folders) {
        struct stat st {};
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const FileStatus status = FileStatus::Of(st);
        bool vouched = false;
        if (const std::shared_ptr<FolderListing> listing = FileFacts::Listing(status, vouched))
            listing->left = status;
    }
#else
    (void)folders;
#endif
}

} // namespace kestrom
