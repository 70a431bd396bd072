#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#if defined(__unix__)
#include <sys/stat.h>
#endif

namespace kestrom {

// What the files beside a world name of its pictures, as a save asks it of every file of the
// folders that may look into its bitmaps folder: a world file's bitmap files (its chunk BMPS
// alone), a mesh's textures (XTextureNames, its geometry never built). What was read of a file is
// kept for the program's later saves while the file stays the same one (the same file on the disk,
// of the same size and times of change), so a save reads only the files that came or changed since
// the last one. The keeping is bounded and shared by the engine's threads.
class NamedPictures {
public:
    enum class Kind { Other, World, Mesh };
    using Names = std::unordered_set<QString>;
    struct Of {
        // The file could be looked at: a plain file where a link leads. A file that is anything
        // else is never opened and names nothing; one that is missing or that the system refuses
        // says so in `refused` (the names it may hold are not known).
        bool looked = false;
        bool refused = false;
        Kind kind = Kind::Other;
        // The world or mesh was read whole (else what it names is not all known: `names` holds
        // what was read before the damage, or of a file that changed while it was read).
        bool whole = true;
        // The engine names the names it gives take in the folder they are found in: each name
        // once, in lower case, without a picture extension (BitmapFiles::WithoutPictureExtension).
        // Shared by every save that asks while the file is unchanged; null when it names none.
        std::shared_ptr<const Names> names;
    };

    // What one save has read: files changed too lately to be kept for later saves are read once a
    // save all the same, before it takes its folder's turn, and not again while it holds it.
    class Memo {
    public:
        Memo();
        ~Memo();
        Memo(const Memo&) = delete;
        Memo& operator=(const Memo&) = delete;

    private:
        friend class NamedPictures;
        struct Files;
        std::unique_ptr<Files> files_;
    };

    // What the file at `path` names (a link read where it leads), as kept when it is unchanged, or
    // as `memo` (when given) has it from earlier in the same save.
    static Of File(const QString& path, Memo* memo = nullptr);
    // The same when it is known without reading the file (kept, or nothing to read); none when the
    // file is to be read, with its size in `size` when given.
    static std::optional<Of> Known(const QString& path, Memo* memo = nullptr, int64_t* size = nullptr);
#if defined(__unix__)
    // The same for a plain file whose status the caller took (where a link leads).
    static std::optional<Of> Known(const struct stat& seen, Memo* memo = nullptr, int64_t* size = nullptr);
#endif

    // How many files the keeping holds at least; the least recently used go first. It holds twice
    // the files the largest save so far asked about, so that saves beside a folder of more files
    // than this do not read half of them again each time.
    static constexpr size_t kMostFiles = 8192;
    // Notes that a save asks about this many files.
    static void Expect(size_t files);
    // A file whose status moves while it is read is read again this many times at most; then it
    // counts as not read whole.
    static constexpr int kReadTries = 3;
};

} // namespace kestrom
