#pragma once

#include "world/BitmapStore.h"

#include <QHash>
#include <QString>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kestrom {

// The names picture files take in the engine, the one rule for every way a file comes in (a
// load, a world load or add, a .x file). A bitmap is named by its file's path without the
// extension, so "stone.jpg" and "stone.bmp" of one folder would take one name and one would be
// shown for the other. Where a bitmap read from another file holds that name, a file is named by
// its whole path instead ("…/stone.bmp", numbered past that where even that is held) and its
// picture keeps the file's own name ("stone"), which a save names its file after: each file shows,
// and is saved and reopened, as itself. A file already read is the picture it was read as.
class PictureNames {
public:
    // With `loadedCount`, the names the loaded bitmaps hold count, and a file one of them was read
    // from is that bitmap's picture (a load or an add into the world); without, only the names
    // this naming gives (a world load, which replaces every bitmap).
    explicit PictureNames(bool loadedCount) : loadedCount_(loadedCount) {}

    struct Named {
        std::string name;
        // The picture's own name where the engine name is not its file's ("stone" for
        // "…/stone.bmp"); empty otherwise.
        std::string picture;
    };
    // The name a picture not loaded yet, read from `file` (as a lookup found it), takes; the same
    // file the same name each time. A file a loaded bitmap was read from is that bitmap's picture
    // (LoadedFrom), which the caller asks first.
    const Named& For(const QString& file);

    // A loaded bitmap read from `file` (its path spelt any way, or a link to it), null when none.
    static const Bitmap* LoadedFrom(const QString& file);
    // The loaded picture a reference names: the file it was read from, or its engine name (a
    // reference with a picture extension that names an existing file is that file, never a name);
    // null when none is loaded.
    static const Bitmap* LoadedPicture(const QString& reference);

private:
    bool Held(const std::string& name) const;

    bool loadedCount_;
    std::unordered_map<QString, Named> given_; // by file as found
    std::unordered_set<std::string> taken_;    // the names given
};

} // namespace kestrom
