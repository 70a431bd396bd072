#include "NamedPictures.h"

#include "BitmapFiles.h"
#include "FileStatus.h"
#include "PlainFile.h"
#include "WorldFileReader.h"
#include "XFileReader.h"
#include "XTextureNames.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>
#if defined(__unix__)
#include <cerrno>
#include <sys/stat.h>
#endif

namespace kestrom {

namespace {

// What a world file or mesh names, read from the open file.
NamedPictures::Of Read(const PlainFile& file) {
    NamedPictures::Of of;
    of.looked = true;
    uint8_t head[16] = {};
    const size_t n = static_cast<size_t>(std::min<int64_t>(file.Size(), sizeof head));
    if (!file.ReadAt(0, n, head)) {
        // A file that cannot be read may be anything, a world among them.
        of.refused = true;
        of.whole = false;
        return of;
    }
    const auto read = [&file](uint64_t at, size_t count, uint8_t* out) {
        return file.ReadAt(at, count, out);
    };
    // A file cut short or damaged keeps the names read before the damage: once whole again it
    // opens them, and a save must not write where they would be found.
    std::vector<std::string> names;
    if (WorldFileReader::Recognises(head, n)) {
        of.kind = NamedPictures::Kind::World;
        of.whole = WorldFileReader::BitmapFileNames(read, static_cast<uint64_t>(file.Size()), names);
    } else if (XFileReader::Recognises(head, n)) {
        of.kind = NamedPictures::Kind::Mesh;
        of.whole = XTextureNames::Of(read, static_cast<uint64_t>(file.Size()), names);
    }
    if (!names.empty()) {
        // Worked out once for every later save, each once: a save's cost grows with the names,
        // not with their square.
        auto engineNames = std::make_shared<NamedPictures::Names>();
        engineNames->reserve(names.size());
        for (const std::string& name : names)
            engineNames->insert(BitmapFiles::WithoutPictureExtension(QString::fromStdString(name).toLower()));
        of.names = std::move(engineNames);
    }
    return of;
}

#if defined(__unix__)

// One file on the disk, whatever its names.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

struct IdentityHash {
    size_t operator()(const Identity& i) const {
        return std::hash<uint64_t>()(static_cast<uint64_t>(i.inode) * 1000003u ^
                                     static_cast<uint64_t>(i.device));
    }
};

// The file as it was when it was read: the same status tells it is unchanged.
struct Kept {
    FileStatus status;
    uint64_t used = 0;
    NamedPictures::Of of;

    bool Same(const struct stat& st) const { return status == FileStatus::Of(st); }
};

// Never destroyed: a save on another thread may still use them at exit.
std::mutex& Mutex() {
    static auto* const m = new std::mutex;
    return *m;
}

std::unordered_map<Identity, Kept, IdentityHash>& KeptFiles() {
    static auto* const kept = new std::unordered_map<Identity, Kept, IdentityHash>;
    return *kept;
}

uint64_t useCount = 0;
// The most files one save asked about.
size_t expected = 0;

using KeptMap = std::unordered_map<Identity, Kept, IdentityHash>;

// Makes room by forgetting the quarter of the files used longest ago.
void MakeRoom(std::unordered_map<Identity, Kept, IdentityHash>& kept) {
    if (kept.size() < std::max(NamedPictures::kMostFiles, 2 * expected))
        return;
    std::vector<uint64_t> used;
    used.reserve(kept.size());
    for (const auto& [identity, file] : kept)
        used.push_back(file.used);
    const auto cut = used.begin() + static_cast<std::ptrdiff_t>(used.size() / 4);
    std::nth_element(used.begin(), cut, used.end());
    const uint64_t oldest = *cut;
    std::erase_if(kept, [&](const auto& entry) { return entry.second.used <= oldest; });
}

#endif

} // namespace

#if defined(__unix__)
struct NamedPictures::Memo::Files {
    std::mutex mutex; // a save reads its files on several threads
    KeptMap files;
};
#else
struct NamedPictures::Memo::Files {};
#endif

void NamedPictures::Expect(size_t files) {
#if defined(__unix__)
    const std::lock_guard guard(Mutex());
    expected = std::max(expected, files);
#else
    (void)files;
#endif
}

NamedPictures::Memo::Memo() : files_(std::make_unique<Files>()) {}
NamedPictures::Memo::~Memo() = default;

std::optional<NamedPictures::Of> NamedPictures::Known(const QString& path, Memo* memo, int64_t* size) {
#if defined(__unix__)
    const QByteArray name = QFile::encodeName(path);
    struct stat seen {};
    if (::stat(name.constData(), &seen) != 0) {
        // A link whose file is away, or one the system will not show: it may be a world.
        Of of;
        of.refused = true;
        of.whole = false;
        return of;
    }
    return Known(seen, memo, size);
#else
    (void)path;
    (void)memo;
    if (size)
        *size = QFileInfo(path).size();
    return std::nullopt;
#endif
}

#if defined(__unix__)
std::optional<NamedPictures::Of> NamedPictures::Known(const struct stat& seen, Memo* memo, int64_t* size) {
    if (!S_ISREG(seen.st_mode))
        return Of{};
    {
        const std::lock_guard guard(Mutex());
        if (const auto it = KeptFiles().find({seen.st_dev, seen.st_ino});
            it != KeptFiles().end() && it->second.Same(seen)) {
            it->second.used = ++useCount;
            return it->second.of;
        }
    }
    if (memo) {
        const std::lock_guard guard(memo->files_->mutex);
        if (const auto it = memo->files_->files.find({seen.st_dev, seen.st_ino});
            it != memo->files_->files.end() && it->second.Same(seen))
            return it->second.of;
    }
    if (size)
        *size = seen.st_size;
    return std::nullopt;
}
#endif

namespace {

// What a file that could not be opened names: nothing, and it counts as read whole unless it was
// there and could not be read.
NamedPictures::Of NotOpened(const PlainFile& file) {
    NamedPictures::Of of;
    of.refused =
        file.Refused() == PlainFile::Refusal::Missing || file.Refused() == PlainFile::Refusal::Unreadable;
    of.whole = !of.refused;
    return of;
}

} // namespace

NamedPictures::Of NamedPictures::File(const QString& path, Memo* memo) {
    if (std::optional<Of> known = Known(path, memo))
        return *std::move(known);
#if defined(__unix__)
    // Read outside the lock: another thread's save goes on meanwhile.
    const PlainFile file(path, PlainFile::Links::Follow);
    if (!file.IsOpen())
        return NotOpened(file);
    // Kept under what the open file is (which may have been put in the place of the one looked
    // at) and under its status before the read: a file whose status moved while it was read (a
    // copy still coming in, a program writing it in place) is read again, and after a few tries
    // counts as not read whole, what it names not known.
    for (int tries = 1;; ++tries) {
        const int64_t now = FileStatus::Now();
        struct stat before {};
        if (::fstat(file.Handle(), &before) != 0)
            return Read(file);
        Of of = Read(file);
        struct stat after {};
        if (::fstat(file.Handle(), &after) != 0 || FileStatus::Of(before) != FileStatus::Of(after)) {
            if (tries < kReadTries)
                continue;
            of.whole = false;
            // A file that may be becoming a world: what it is is not known either.
            if (of.kind == Kind::Other)
                of.refused = true;
            return of;
        }
        if (!of.looked || of.refused)
            return of;
        const Kept read{FileStatus::Of(before), 0, of};
        // Changed lately, it may change again under the same status: kept for this save alone.
        if (!read.status.SettledAt(now)) {
            if (memo) {
                const std::lock_guard guard(memo->files_->mutex);
                memo->files_->files[{before.st_dev, before.st_ino}] = read;
            }
            return of;
        }
        const std::lock_guard guard(Mutex());
        auto& kept = KeptFiles();
        MakeRoom(kept);
        Kept& entry = kept[{before.st_dev, before.st_ino}];
        entry = read;
        entry.used = ++useCount;
        return of;
    }
#else
    (void)memo;
    const PlainFile file(path, PlainFile::Links::Follow);
    if (!file.IsOpen())
        return NotOpened(file);
    return Read(file);
#endif
}

} // namespace kestrom
