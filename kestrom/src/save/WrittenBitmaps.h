#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kestrom {

// The files of a bitmaps folder that world saves wrote, listed in the folder's file
// ".kestrom-written": nothing else on the disk tells a file a save wrote for a world from one the
// user put there. A save may write a picture again over a listed file that was written for a
// picture of that name, still holds the bytes written and that no other world or mesh of the
// folder opens; a file the list does not name, or one that no longer holds the bytes a save wrote
// (the user put another picture there under its name), is the user's and is never touched. No
// save takes a file away: a world it cannot see (moved out for a while, behind a link whose disk is
// away, of a folder that shares this one through a link) may still show it.
//
// The list also keeps each picture's own name: a picture whose name another file of the folder
// held was written under a free one ("wall_2.bmp" for "wall"), and is loaded under that one; saved
// again, it is named from "wall" once more instead of "wall_2_2".
//
// The list comes with the folder, from whoever made it: it names only plain files of the folder,
// is read only when it is a plain file of a list's size and read whole, and anything else is not
// trusted (nothing is written over by it).
class WrittenBitmaps {
public:
    struct File {
        QString name;    // in the folder
        QString picture; // the picture's own name, which the file name was made from
        qint64 size = 0;
        uint32_t crc = 0;
        QString world; // the folder of the world whose save wrote it, relative to the bitmaps folder
    };
    enum class State { Missing, Read, Damaged, Refused };

    static const QString kFileName;
    // A list larger than this was not written by a save.
    static constexpr qint64 kMostBytes = qint64{16} << 20;

    // The list of the folder as it is now.
    static WrittenBitmaps Of(const QString& bitmapsFolder);

    State Status() const { return state_; }
    // The entry of that file name, without regard to case; null when there is none.
    const File* Find(const QString& name) const;
    // Adds the file, or replaces the entry of its name.
    void Put(File file);
    QByteArray Bytes() const;

    // Whether the file of the folder is still the one a save wrote: a plain file of its size and
    // checksum.
    static bool StillWritten(const QString& bitmapsFolder, const File& file);
    // The world folder's name for an entry's `world`, as seen from the bitmaps folder (where it
    // leads, when it is a link).
    static QString WorldOf(const QString& bitmapsFolder, const QString& worldFolder);
    // The folders whose worlds may name files of the bitmaps folder: the world's own and those of
    // the worlds whose saves wrote into it (when the folder is shared through links), each only
    // where one of its bitmaps folders is this one.
    QStringList WorldFolders(const QString& bitmapsFolder, const QString& worldFolder) const;

private:
    State state_ = State::Missing;
    // Entries put over are left in place with no name, so that a save putting every file of a large
    // folder costs in proportion to them; `at_` holds where each name's entries are, by the name in
    // lower case.
    std::vector<File> files_;
    std::unordered_map<QString, std::vector<size_t>> at_;
};

} // namespace kestrom
