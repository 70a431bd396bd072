/*
 * Keeps one table, by device and inode, of what was learned of files, and gives a fact back only
 * if its noted status vouches for the status asked with. The Note methods go through
 * Store::Noting, which may first drop old files; the lookups mostly go through Store::Find, which
 * marks a file as used. Every public method holds the store's mutex throughout, and the Store's
 * own methods rely on that.
 */
#include "save/FileFacts.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kestrom {

namespace {

struct Identity {
    uint64_t device = 0, inode = 0;
    bool operator==(const Identity&) const = default;
};

struct IdentityHash {
    size_t operator()(const Identity& i) const {
        // Multiplying first keeps swapped pairs apart: with a plain xor, inode 1 on device 2 and
        // inode 2 on device 1 would both give 3.
        return std::hash<uint64_t>()(i.inode * 0x9e3779b97f4a7c15ull ^ i.device);
    }
};

// What is known of one file; each fact with the status it was noted with.
struct Facts {
    std::optional<std::pair<FileFacts::Noted, NamedPictures::Of>> names;
    std::optional<FileFacts::Noted> onDisk;
    std::optional<FileFacts::Noted> listed;
    std::shared_ptr<FolderListing> listing;
    // The value of Store::uses at the last touch; no two files share one, which MakeRoom relies
    // on.
    uint64_t used = 0;
};

struct Store {
    std::mutex mutex;
    std::unordered_map<Identity, Facts, IdentityHash> files;
    uint64_t uses = 0;
    size_t expected = 0; // the most files one save asked about

    // Counts as a use even if no fact turns out to hold. The pointer is good only under the lock,
    // as a later MakeRoom may erase the file.
    Facts* Find(const FileStatus& status) {
        const auto it = files.find({status.device, status.inode});
        if (it == files.end())
            return nullptr;
        it->second.used = ++uses;
        return &it->second;
    }
    Facts& Noting(const FileStatus& status) {
        // Before the entry is looked up, or the reference returned could be to a file just erased.
        MakeRoom();
        Facts& f = files[{status.device, status.inode}];
        f.used = ++uses;
        return f;
    }
    // Makes room by forgetting the quarter of the files used longest ago.
    void MakeRoom() {
        // The limit is 8192 files while `expected` is at most 4096; at 10000 it is 20000.
        if (files.size() < std::max(FileFacts::kMostFiles, 2 * expected))
            return;
        std::vector<uint64_t> used;
        used.reserve(files.size());
        for (const auto& [identity, facts] : files)
            used.push_back(facts.used);
        // With 8192 files the cut is at index 2048, and the stamps up to and including it go: 2049
        // files.
        const auto cut = used.begin() + static_cast<std::ptrdiff_t>(used.size() / 4);
        std::nth_element(used.begin(), cut, used.end());
        const uint64_t oldest = *cut;
        std::erase_if(files, [&](const auto& entry) { return entry.second.used <= oldest; });
    }
};

Store& TheStore() {
    static auto* const store = new Store;
    return *store;
}

} // namespace

std::optional<NamedPictures::Of> FileFacts::Names(const FileStatus& now) {
    Store& s = TheStore();
    const std::lock_guard guard(s.mutex);
    if (const Facts* f = s.Find(now); f && f->names && f->names->first.Vouches(now))
        return f->names->second;
    return std::nullopt;
}

std::vector<std::optional<NamedPictures::Of>> FileFacts::Names(const std::vector<FileStatus>& now) {
    std::vector<std::optional<NamedPictures::Of>> known(now.size());
    Store& s = TheStore();
    const std::lock_guard guard(s.mutex);
    for (size_t i = 0; i < now.size(); ++i)
        if (const Facts* f = s.Find(now[i]); f && f->names && f->names->first.Vouches(now[i]))
            known[i] = f->names->second;
    return known;
}

void FileFacts::NoteNames(const Noted& noted, const NamedPictures::Of& of) {
    Store& s = TheStore();
    const std::lock_guard guard(s.mutex);
    s.Noting(noted.status).names.emplace(noted, of);
}

bool FileFacts::NamesKept(uint64_t device, uint64_t inode) {
    Store& s = TheStore();
    const std::lock_guard guard(s.mutex);
    // Looked up directly, not by Find, so that asking does not make the file count as recently
    // used.
    const auto it = s.files.find({device, inode});
    return it != s.files.end() && it->second.names;
}

bool FileFacts::OnDisk(const FileStatus& now) {
    Store& s = TheStore();
    const std::lock_guard guard(s.mutex);
    const Facts* f = s.Find(now);
    return f && f->onDisk && f->onDisk->Vouches(now);
}

void FileFacts::NoteOnDisk(const Noted& noted) {
    Store& s = TheStore();
    const std::lock_guard guard(s.mutex);
    // Replaces the earlier fact even when the new status is unsettled and so vouches for nothing.
    s.Noting(noted.status).onDisk = noted;
}

std::shared_ptr<FolderListing> FileFacts::Listing(const FileStatus& now, bool& vouched) {
    Store& s = TheStore();
    const std::lock_guard guard(s.mutex);
    const Facts* f = s.Find(now);
    vouched = f && f->listing && f->listed && f->listed->Vouches(now);
    // The listing itself is shared, not copied: this mutex guards the pointer only, and
    // FolderFiles guards the contents with its own.
    return f ? f->listing : nullptr;
}

void FileFacts::NoteListing(const Noted& noted, std::shared_ptr<FolderListing> listing) {
    Store& s = TheStore();
    const std::lock_guard guard(s.mutex);
    Facts& f = s.Noting(noted.status);
    f.listed = noted;
    f.listing = std::move(listing);
}

void FileFacts::Expect(size_t files) {
    Store& s = TheStore();
    const std::lock_guard guard(s.mutex);
    // Only grows, and takes effect at the next Noting.
    s.expected = std::max(s.expected, files);
}

} // namespace kestrom
