#pragma once

#include "save/FileFacts.h"
#include "save/FolderFiles.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrom {

// The file names a save written aside chose in the bitmaps folder of the world it is going to,
// with what the folder held under each of them then. A program that saves in steps puts those
// files in place later, through a journal: by then another save may have written a file under a
// name that was free, and the journal would replace it with this world's picture. The journal
// checks that the folder still holds what the names were chosen by, and refuses otherwise.
class ChosenBitmapNames {
public:
    // What `bitmapsFolder` holds now under each of the names (in any letter case), by its entries as
    // the save just looked at them (FolderFiles).
    static ChosenBitmapNames Of(const QString& bitmapsFolder, const FolderFiles::ByEngineName& entries,
                                const std::vector<QString>& names);

    // Whether `bitmapsFolder`, where the files are to go, is the folder the names were chosen in
    // (another may have come up beside it since, in another letter case) and still holds under
    // each of `names` that were chosen what it held when they were; false with `why` saying what
    // changed. Other names are not looked at.
    bool Unchanged(const QString& bitmapsFolder, const std::vector<QString>& names, std::string& why) const;
    // The same for every name chosen: the world names each, whether its file was handed over or
    // left as the folder held it (it held the bytes already).
    bool AllUnchanged(const QString& bitmapsFolder, std::string& why) const;

    // Kept for the world file `world` until the journal that puts its files in place takes it; a
    // later save written aside for the same world replaces it.
    static void Note(const QString& world, ChosenBitmapNames chosen);
    static std::optional<ChosenBitmapNames> Take(const QString& world);

private:
    // A file as the folder holds it under a name (not where a link leads): its status as FileFacts'
    // rule judges it, and, where that status was not settled yet and so may stay the same through a
    // change, a digest of its bytes (a plain file's), which tells then.
    struct Entry {
        QString name;
        bool plain = false;
        FileFacts::Noted noted;
        std::optional<uint32_t> digest;
    };
    // What the folder holds under each of the names, by the name in lower case; with the digests
    // of the plain files whose status tells too little (`digests`), when it is noted for later.
    static std::map<QString, std::vector<Entry>> Holding(const QString& bitmapsFolder,
                                                         const FolderFiles::ByEngineName& entries,
                                                         const std::vector<QString>& names, bool digests);
    // Whether `now` is the file `then` was.
    static bool Same(const QString& folder, const Entry& then, const Entry& now);
    static QString Key(const QString& world);

    QString folder_;
    std::map<QString, std::vector<Entry>> held_; // by the name chosen, in lower case
};

} // namespace kestrom
