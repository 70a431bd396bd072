#pragma once

#include "base/FileStatus.h"
#include "save/NamedPictures.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kestrom {

// A folder's entries as FolderFiles last listed them.
struct FolderListing;

// Everything this program's saves know of files, kept for its later saves, each fact by the file on
// the disk (device and inode) whatever name or link leads there: what a world or mesh names
// (NamedPictures), that a picture file is whole on the disk (SettledFiles), and which names a
// folder holds (FolderFiles). One rule decides whether any of it is trusted (Noted::Vouches): the
// file's own status, taken at the save that asks, must be the one the fact was noted with, and that
// status must have been settled when noted. Nothing else tells that a file is unchanged: a folder is
// told nothing of a file written through its name in another folder or of a file mounted over one
// of its entries, and a change soon after a status was taken may leave it as it was. (Nor can any
// status tell a write through a memory map of the file that moves none of its times.)
//
// Bounded, shared by the engine's threads, and never destroyed: a save on another thread may still
// use it at exit.
class FileFacts {
public:
    // The status of the file a fact was noted with.
    struct Noted {
        FileStatus status;
        // Taken two seconds or more after the file's last change (FileStatus::SettledAt): a disk
        // may keep its times in steps of up to two seconds, so a status taken sooner may stay the
        // same through the next change, and the fact noted with it may not hold a moment later.
        bool settled = false;

        // The status as taken at `takenAt` (FileStatus::Now, read before the status).
        static Noted At(const FileStatus& status, int64_t takenAt) {
            return {status, status.SettledAt(takenAt)};
        }

        // The rule: a fact noted with this status holds of the file whose status, taken now, is
        // `now` only while nothing of it moved, and only when it was settled when noted.
        bool Vouches(const FileStatus& now) const { return settled && status == now; }
    };

    // What the file of status `now` names, when a fact the rule vouches for is kept; none when it
    // is to be read.
    static std::optional<NamedPictures::Of> Names(const FileStatus& now);
    // The same for many files at once, in their order: a look at a folder asks of every file.
    static std::vector<std::optional<NamedPictures::Of>> Names(const std::vector<FileStatus>& now);
    static void NoteNames(const Noted& noted, const NamedPictures::Of& of);
    // Whether what the file names was ever noted, whatever its status now: a save reading ahead of
    // its turn reads only the files it knows nothing of, and leaves the others to its look under
    // the turn.
    static bool NamesKept(uint64_t device, uint64_t inode);

    // Whether the file of status `now` is known whole on the disk.
    static bool OnDisk(const FileStatus& now);
    static void NoteOnDisk(const Noted& noted);

    // The folder's entries as last listed, null when never; `vouched` tells whether the folder's
    // status `now` vouches for them (else they are only where to start from, to be listed again).
    static std::shared_ptr<FolderListing> Listing(const FileStatus& now, bool& vouched);
    static void NoteListing(const Noted& noted, std::shared_ptr<FolderListing> listing);

    // How many files are kept at least; the least recently used go first. It keeps twice the files
    // the largest save so far asked about, so that saves beside a folder of more files than this do
    // not read half of them again each time.
    static constexpr size_t kMostFiles = 8192;
    // Notes that a save asks about this many files.
    static void Expect(size_t files);
};

} // namespace kestrom
