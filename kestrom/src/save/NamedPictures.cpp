#include "save/NamedPictures.h"

#include "base/FileStatus.h"
#include "base/PlainFile.h"
#include "formats/WorldFileReader.h"
#include "formats/XFileReader.h"
#include "formats/XTextureNames.h"
#include "pictures/BitmapFiles.h"
#include "save/FileFacts.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <vector>
#if defined(__unix__)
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

NamedPictures::Of NamedPictures::File(const QString& path) {
    const PlainFile file(path, PlainFile::Links::Follow);
    if (!file.IsOpen())
        return NotOpened(file);
#if defined(__unix__)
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
        if (of.looked && !of.refused)
            FileFacts::NoteNames(FileFacts::Noted::At(FileStatus::Of(before), now), of);
        return of;
    }
#else
    return Read(file);
#endif
}

} // namespace kestrom
