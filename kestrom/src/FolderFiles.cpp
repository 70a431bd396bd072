#include "FolderFiles.h"

#include "BitmapFiles.h"
#include "FolderWatch.h"
#include "ThreadPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_set>
#if defined(__unix__)
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrom {

namespace {

// Files to read of at least this many bytes together are read on the engine's threads.
constexpr int64_t kReadSideBySide = int64_t{8} << 20;

struct Entry {
    QString lower;
    bool folder = false;
    NamedPictures::Of of;
};

// One folder's entries as last looked at.
struct Listing {
    std::unordered_map<QString, Entry> entries;
    // Looked at at every look: what the watch may not see change, and what names or may name
    // pictures.
    std::unordered_set<QString> always;
    std::shared_ptr<FolderFiles::ByEngineName> present = std::make_shared<FolderFiles::ByEngineName>();
    uint64_t used = 0;

    // The map of present entries, to change: copied first while a save still holds it.
    FolderFiles::ByEngineName& Present() {
        if (present.use_count() > 1)
            present = std::make_shared<FolderFiles::ByEngineName>(*present);
        return *present;
    }
    void Erase(const QString& name) {
        const auto it = entries.find(name);
        if (it == entries.end())
            return;
        FolderFiles::ByEngineName& p = Present();
        const QString engine = BitmapFiles::WithoutPictureExtension(it->second.lower);
        if (const auto at = p.find(engine); at != p.end()) {
            std::erase_if(at->second,
                          [&](const FolderFiles::Present& e) { return e.lower == it->second.lower; });
            if (at->second.empty())
                p.erase(at);
        }
        always.erase(name);
        entries.erase(it);
    }
    Entry& Add(const QString& name, bool folder) {
        // One looked at again as it was leaves the map as it is: a save may be holding it.
        if (const auto it = entries.find(name); it != entries.end() && it->second.folder == folder)
            return it->second;
        Erase(name);
        Entry& e = entries[name];
        e.lower = name.toLower();
        e.folder = folder;
        Present()[BitmapFiles::WithoutPictureExtension(e.lower)].push_back({name, e.lower, folder});
        return e;
    }
};

// A file to look at: its status taken, or to be taken by its path (a link, where it leads).
struct ToLook {
    Entry* entry = nullptr;
    Listing* listing = nullptr;
    QString name, path;
#if defined(__unix__)
    std::optional<struct stat> status;
#endif
    // Looked at every time, whatever it turns out to be.
    bool always = false;
    std::optional<NamedPictures::Of> of;
};

std::mutex& Mutex() {
    static auto* const m = new std::mutex;
    return *m;
}

// The folders kept, by the folder on the disk; only folders watched are kept.
std::map<FolderWatch::Identity, Listing>& Kept() {
    static auto* const kept = new std::map<FolderWatch::Identity, Listing>;
    return *kept;
}
uint64_t looks = 0;

#if defined(__unix__)

// Takes the entry `name` of the folder at `path` (open as `dir`, or -1) as it is now into the
// listing, and what is to be looked at of it into `toLook`.
void Examine(Listing& listing, const QString& path, int dir, const QString& name,
             std::vector<ToLook>& toLook) {
    listing.always.erase(name);
    const QString file = path + QLatin1Char('/') + name;
    const QByteArray native = QFile::encodeName(file);
    struct stat st {};
    const int got = dir >= 0 ? ::fstatat(dir, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW)
                             : ::lstat(native.constData(), &st);
    if (got != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        listing.Erase(name);
        return;
    }
    if (got == 0 && S_ISDIR(st.st_mode)) {
        listing.Add(name, true);
        return;
    }
    if (got == 0 && S_ISLNK(st.st_mode)) {
        // Where a link leads may change without a word to this folder: looked at every time.
        struct stat target {};
        const bool toFolder = ::stat(native.constData(), &target) == 0 && S_ISDIR(target.st_mode);
        listing.Add(name, toFolder);
        listing.always.insert(name);
        if (!toFolder)
            toLook.push_back(
                {&listing.entries[name], &listing, name, file, std::nullopt, true, std::nullopt});
        return;
    }
    Entry& e = listing.Add(name, false);
    if (got != 0) {
        // Not to be looked at now (the system refuses it): NamedPictures says what it may be.
        listing.always.insert(name);
        toLook.push_back({&e, &listing, name, file, std::nullopt, true, std::nullopt});
        return;
    }
    // A file of another name elsewhere as well changes without a word to this folder.
    if (S_ISREG(st.st_mode) && st.st_nlink > 1)
        listing.always.insert(name);
    toLook.push_back({&e, &listing, name, file, st, false, std::nullopt});
}

// Takes every entry of the folder at `path` into the listing, emptied first. False when the folder
// cannot be opened.
bool ExamineAll(Listing& listing, const QString& path, int dir, std::vector<ToLook>& toLook) {
    listing.entries.clear();
    listing.always.clear();
    listing.present = std::make_shared<FolderFiles::ByEngineName>();
    const int second = ::dup(dir);
    DIR* d = second >= 0 ? ::fdopendir(second) : nullptr;
    if (!d) {
        if (second >= 0)
            ::close(second);
        return false;
    }
    listing.entries.reserve(1024);
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
            continue;
        Examine(listing, path, dir, QFile::decodeName(e->d_name), toLook);
    }
    ::closedir(d);
    return true;
}

#endif

} // namespace

namespace {

// How much of the folders is looked at.
enum class Depth {
    Files,    // every entry, and what each file names
    Entries,  // every entry; the files are looked at by the next look at files
    KeptOnly, // the same, of the folders kept whose watch is trusted; the others left out
};

std::vector<FolderFiles::Folder> LookAt(const QStringList& folders, NamedPictures::Memo* memo, Depth depth) {
    const bool keptOnly = depth == Depth::KeptOnly;
    using Folder = FolderFiles::Folder;
    using ByEngineName = FolderFiles::ByEngineName;
    std::vector<Folder> out(static_cast<size_t>(folders.size()));
    const std::lock_guard guard(Mutex());
    std::vector<ToLook> toLook;
    // The listings of folders that cannot be watched live for this look alone.
    std::vector<std::unique_ptr<Listing>> unkept;
    std::vector<Listing*> listings(out.size(), nullptr);
#if defined(__unix__)
    FolderWatch& watch = FolderWatch::Process();
    // A folder given twice (by two paths) is looked at once.
    std::map<FolderWatch::Identity, Listing*> looked;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString& path = folders[i];
        struct stat st {};
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const FolderWatch::Identity id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
        if (const auto again = looked.find(id); again != looked.end()) {
            listings[static_cast<size_t>(i)] = again->second;
            continue;
        }
        looked[id] = nullptr;
        const auto kept = Kept().find(id);
        // The first look at a folder, or one whose watch cannot be trusted (FolderWatch::Take),
        // takes every entry; a later one what changed since and what the watch may not see change.
        if (const FolderWatch::Changes changes = watch.Take(path, id);
            changes.known && kept != Kept().end()) {
            Listing& listing = kept->second;
            listing.used = ++looks;
            for (const QString& name : changes.names)
                Examine(listing, path, -1, name, toLook);
            // (Left to the next look at files where this one looks at no file.)
            const std::vector<QString> always =
                depth == Depth::Files ? std::vector<QString>(listing.always.begin(), listing.always.end())
                                      : std::vector<QString>();
            for (const QString& name : always)
                if (changes.names.count(name) == 0)
                    Examine(listing, path, -1, name, toLook);
            listings[static_cast<size_t>(i)] = looked[id] = &listing;
            continue;
        }
        if (kept != Kept().end())
            Kept().erase(kept);
        if (keptOnly)
            continue;
        const int dir = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            continue;
        // Watched before its entries are read: what changes meanwhile is told at the next look.
        const bool watched = watch.Start(path, dir);
        Listing* listing = nullptr;
        if (watched) {
            listing = &Kept()[id];
            listing->used = ++looks;
        } else {
            unkept.push_back(std::make_unique<Listing>());
            listing = unkept.back().get();
        }
        if (ExamineAll(*listing, path, dir, toLook))
            listings[static_cast<size_t>(i)] = looked[id] = listing;
        else if (watched)
            Kept().erase(id);
        ::close(dir);
    }
    // Files not looked at now are by the next look at files.
    if (depth != Depth::Files) {
        for (const ToLook& t : toLook)
            t.listing->always.insert(t.name);
        toLook.clear();
    }
    // Those known already take their status; the others are read, side by side where they are
    // many bytes: a folder of big meshes takes a fraction of the time.
    std::vector<ToLook*> toRead;
    int64_t bytes = 0;
    for (ToLook& t : toLook) {
        int64_t size = 0;
        t.of = t.status ? NamedPictures::Known(*t.status, memo, &size)
                        : NamedPictures::Known(t.path, memo, &size);
        if (!t.of) {
            toRead.push_back(&t);
            bytes += size;
        }
    }
#else
    for (qsizetype i = 0; i < folders.size(); ++i) {
        if (folders[i].isEmpty() || !QFileInfo(folders[i]).isDir())
            continue;
        unkept.push_back(std::make_unique<Listing>());
        Listing& listing = *unkept.back();
        const QDir dir(folders[i]);
        for (const QString& name :
             dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const bool folder = QFileInfo(dir.filePath(name)).isDir();
            Entry& e = listing.Add(name, folder);
            if (!folder)
                toLook.push_back({&e, &listing, name, dir.filePath(name), false, std::nullopt});
        }
        listings[static_cast<size_t>(i)] = &listing;
    }
    std::vector<ToLook*> toRead;
    int64_t bytes = 0;
    for (ToLook& t : toLook) {
        int64_t size = 0;
        t.of = NamedPictures::Known(t.path, memo, &size);
        if (!t.of) {
            toRead.push_back(&t);
            bytes += size;
        }
    }
#endif
    const auto read = [&](int32_t i) {
        ToLook& t = *toRead[static_cast<size_t>(i)];
        t.of = NamedPictures::File(t.path, memo);
    };
    // Small files are read on this thread: waking the others would cost more.
    if (toRead.size() > 1 && bytes >= kReadSideBySide)
        EnginePool().ParallelFor(static_cast<int32_t>(toRead.size()), read);
    else
        for (size_t i = 0; i < toRead.size(); ++i)
            read(static_cast<int32_t>(i));
    size_t entries = 0;
    for (const ToLook& t : toLook) {
        t.entry->of = *t.of;
        // What names or may name pictures is looked at every time: a change to it through a shared
        // memory map, of which no watch is told, changes what it names.
        if (t.always || t.of->refused || !t.of->whole || t.of->kind != NamedPictures::Kind::Other)
            t.listing->always.insert(t.name);
    }
    for (size_t i = 0; i < out.size(); ++i) {
        Listing* listing = listings[i];
        if (!listing) {
            if (!keptOnly)
                out[i].present = std::make_shared<ByEngineName>();
            continue;
        }
        for (const QString& name : listing->always) {
            const Entry& e = listing->entries.at(name);
            if (depth == Depth::Files && !e.folder &&
                (e.of.refused || e.of.kind != NamedPictures::Kind::Other))
                out[i].files.push_back({name, QDir(folders[static_cast<qsizetype>(i)]).filePath(name), e.of});
        }
        out[i].present = listing->present;
        out[i].entries = listing->entries.size();
        entries += out[i].entries;
    }
    NamedPictures::Expect(entries);
    // Folders looked at longest ago are forgotten past the most the watch keeps.
    while (Kept().size() > FolderWatch::kMostFolders) {
        auto oldest = Kept().begin();
        for (auto it = Kept().begin(); it != Kept().end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        Kept().erase(oldest);
    }
    return out;
}

} // namespace

std::vector<FolderFiles::Folder> FolderFiles::Look(const QStringList& folders, NamedPictures::Memo* memo) {
    return LookAt(folders, memo, Depth::Files);
}

std::vector<FolderFiles::Folder> FolderFiles::Entries(const QStringList& folders) {
    return LookAt(folders, nullptr, Depth::Entries);
}

std::shared_ptr<const FolderFiles::ByEngineName> FolderFiles::KeptEntries(const QString& folder) {
    return LookAt(QStringList{folder}, nullptr, Depth::KeptOnly).front().present;
}

} // namespace kestrom
