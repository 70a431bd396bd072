#include "FolderFiles.h"

#include "BitmapFiles.h"
#include "FileFacts.h"
#include "FileStatus.h"
#include "ThreadPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        uint64_t seen = 0;      // the listing it was last seen by
        size_t at = 0;          // its place in that listing
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    using Entries = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;

    Entries entries;
    // The entries in the order the folder listed them last: listed again unchanged, a folder gives
    // them in that order, each then told the same by its bytes alone.
    std::vector<Entries::value_type*> order;
    std::shared_ptr<FolderFiles::ByEngineName> present = std::make_shared<FolderFiles::ByEngineName>();
    uint64_t listings = 0;
    // The folder's status once this program's own save changed it after its last listing
    // (FolderFiles::Left): while it stays so, nothing came that is to be read ahead.
    std::optional<FileStatus> left;

    // The map of present entries, to change: copied first while a save still holds it.
    FolderFiles::ByEngineName& Present() {
        if (present.use_count() > 1)
            present = std::make_shared<FolderFiles::ByEngineName>(*present);
        return *present;
    }
    Entries::iterator Erase(Entries::iterator it) {
        if (it->second.at < order.size() && order[it->second.at] == &*it)
            order[it->second.at] = nullptr;
        FolderFiles::ByEngineName& p = Present();
        if (const auto at = p.find(BitmapFiles::WithoutPictureExtension(it->second.lower)); at != p.end()) {
            std::erase_if(at->second,
                          [&](const FolderFiles::Present& e) { return e.name == it->second.name; });
            if (at->second.empty())
                p.erase(at);
        }
        return entries.erase(it);
    }
    Entries::value_type& Add(std::string name, uint64_t inode, unsigned char type, bool folder) {
        Entries::value_type& added = *entries.try_emplace(std::move(name)).first;
        Entry& e = added.second;
        e.name = QFile::decodeName(QByteArray::fromStdString(added.first));
        e.lower = e.name.toLower();
        e.inode = inode;
        e.type = type;
        e.folder = folder;
        Present()[BitmapFiles::WithoutPictureExtension(e.lower)].push_back({e.name, e.lower, folder});
        return added;
    }
    // An entry found a folder where it was not, or no more.
    void SetFolder(Entry& e, bool folder) {
        if (e.folder == folder)
            return;
        e.folder = folder;
        for (FolderFiles::Present& p : Present()[BitmapFiles::WithoutPictureExtension(e.lower)])
            if (p.name == e.name)
                p.folder = folder;
    }
};

namespace {

// Files to read of at least this many bytes together are read on the engine's threads.
constexpr int64_t kReadSideBySide = int64_t{8} << 20;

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
    using Node = FolderListing::Entries::value_type;
    const uint64_t now = ++listing.listings;
    listing.left.reset();
    std::vector<Node*> order;
    order.reserve(listing.order.size());
    const auto take = [&](Node& node) {
        node.second.seen = now;
        node.second.at = order.size();
        order.push_back(&node);
    };
    // Where the last listing goes on from, in its order.
    size_t next = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name(e->d_name);
        if (name == "." || name == "..")
            continue;
        while (next < listing.order.size() && !listing.order[next])
            ++next;
        if (next < listing.order.size()) {
            Node& node = *listing.order[next];
            if (node.second.inode == e->d_ino && node.second.type == e->d_type && node.first == name) {
                ++next;
                take(node);
                continue;
            }
        }
        const auto it = listing.entries.find(name);
        if (it != listing.entries.end() && it->second.seen != now && it->second.inode == e->d_ino &&
            it->second.type == e->d_type) {
            next = it->second.at + 1;
            take(*it);
            continue;
        }
        if (it != listing.entries.end())
            listing.Erase(it);
        take(listing.Add(std::string(name), e->d_ino, e->d_type, IsFolder(dir, e->d_name, e->d_type)));
    }
    ::closedir(d);
    listing.order.clear();
    for (auto it = listing.entries.begin(); it != listing.entries.end();)
        it = it->second.seen == now ? std::next(it) : listing.Erase(it);
    listing.order = std::move(order);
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
        std::vector<std::string> gone;
        // The plain files' statuses, asked of the store together once every one is taken.
        std::vector<FolderListing::Entry*> plain;
        std::vector<FileStatus> statuses;
        std::vector<int64_t> sizes;
        for (FolderListing::Entries::value_type* node : listing->order) {
            if (!node)
                continue;
            const std::string& name = node->first;
            FolderListing::Entry& e = node->second;
            if (depth == Depth::Entries) {
                // Where a link leads may change without a word to its folder.
                if (e.type == DT_LNK || e.type == DT_UNKNOWN)
                    listing->SetFolder(e, IsFolder(dir, name.c_str(), e.type));
                continue;
            }
            if (depth == Depth::Ahead) {
                if (e.folder && e.type != DT_LNK)
                    continue;
                if (e.type == DT_REG && FileFacts::NamesKept(status.device, e.inode))
                    continue;
            }
            struct stat file {};
            if (::fstatat(dir, name.c_str(), &file, 0) != 0) {
                struct stat own {};
                if (::fstatat(dir, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
                    gone.push_back(name);
                    continue;
                }
                // A link whose file is away, or one the system will not show: it may be a world.
                listing->SetFolder(e, false);
                if (depth == Depth::Files) {
                    NamedPictures::Of of;
                    of.refused = true;
                    of.whole = false;
                    folder.files.push_back({e.name, prefix + e.name, of});
                }
                continue;
            }
            listing->SetFolder(e, S_ISDIR(file.st_mode));
            // Anything but a plain file (where a link leads) is no world and never opened.
            if (!S_ISREG(file.st_mode))
                continue;
            if (depth == Depth::Ahead) {
                // Read ahead only what the look under the turn will not read again: a file not
                // known, and changed long enough ago for its status to vouch.
                if (!FileFacts::NamesKept(file.st_dev, file.st_ino) &&
                    FileStatus::Of(file).SettledAt(FileStatus::Now()))
                    toRead.push_back({e.name, prefix + e.name, nullptr, file.st_size, {}});
                continue;
            }
            plain.push_back(&e);
            statuses.push_back(FileStatus::Of(file));
            sizes.push_back(file.st_size);
        }
        const std::vector<std::optional<NamedPictures::Of>> known = FileFacts::Names(statuses);
        for (size_t k = 0; k < plain.size(); ++k) {
            const FolderListing::Entry& e = *plain[k];
            if (!known[k])
                toRead.push_back({e.name, prefix + e.name, &folder, sizes[k], {}});
            else if (NamesOrMay(*known[k]))
                folder.files.push_back({e.name, prefix + e.name, *known[k]});
        }
        for (const std::string& name : gone)
            if (const auto it = listing->entries.find(name); it != listing->entries.end())
                listing->Erase(it);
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
