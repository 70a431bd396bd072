#pragma once

#include "save/FolderFiles.h"
#include "save/NamedPictures.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kestrom {

// Where a world file or a DirectX mesh finds the pictures it names: the folder its opener names,
// then the folders "bitmaps" beside it (of any letter case: "bitmaps" itself first, then the others
// by name), then its own folder; in each, a file of the picture's name without regard to case. The
// loader opens pictures by it; a save writes no picture where a lookup of another file of the
// folder could find it, whatever it finds now (WorldFileWriter).
class PictureLookup {
public:
    // The folders the file at `path` looks in; `given` is the folder its opener names (none when
    // empty), left out when it does not exist.
    explicit PictureLookup(const QString& path, const QString& given = QString());
    // The bitmaps folder of the world file or mesh at `path`, where it looks after the folder its
    // opener names and where every save of a world there writes: the folder "bitmaps" beside it;
    // where that is no folder, one of that name in another letter case (of several, the first by
    // name), as a world copied from a disk blind to case keeps it; else "bitmaps", for a save to
    // make. A save that made a second "bitmaps" beside a "Bitmaps" would change what every other
    // world and mesh of the folder opens.
    static QString BitmapsFolderOf(const QString& path);
    // Every folder of `folder` named "bitmaps" in some letter case, in the order a lookup reads
    // them: the bitmaps folder of its files first (BitmapsFolderOf), then the others by name. Never
    // empty: without any, the "bitmaps" a save would make. `listed`: the folder's entries when the
    // caller has just looked at them (FolderFiles), else they are looked at now.
    static QStringList BitmapsFoldersIn(const QString& folder,
                                        const FolderFiles::ByEngineName* listed = nullptr);
    // The folders a file of `folder` finds its pictures in after the one its opener names, in
    // looking order: its bitmaps folders (BitmapsFoldersIn), then `folder` itself, the last. The
    // one list of them: the load reads them, and a save's rule of names counts every file of them
    // (SaveFolderView::LookForNames).
    static QStringList FoldersOf(const QString& folder, const FolderFiles::ByEngineName* listed = nullptr);

    // The picture file `name` opens, empty when none of the folders holds it.
    QString Find(const QString& name) const;
    // A world file or mesh and the engine names of the picture files it names (NamedPictures::Of),
    // null when none.
    struct Named {
        QString file;
        std::shared_ptr<const NamedPictures::Names> names;
    };
    // The world files and meshes among the files of the folders looked at (FolderFiles::Look; a
    // link is read where it leads), with what each names, but the file `except` (none when empty)
    // under its own name or a link to it: the world a save replaces (a hard link is another name
    // of the old world, which the save does not change: another world). A world's names come from
    // its picture chunks alone, a mesh's from its texture objects (its geometry is never built),
    // and what was read of a file is kept for the program's later saves while its status vouches
    // for it (FileFacts). False when a file that may be a world cannot be read whole: a world or
    // mesh cut short or damaged (it is listed with the names read before the damage), or a file
    // named as one (".wld", ".x", ...) that cannot be read at all, the system refusing it or its
    // link leading to a disk that is away. What it names is then not all known.
    static bool NamedIn(const std::vector<FolderFiles::Folder>& looked, const QString& except,
                        std::vector<Named>& named);

private:
    // The folders in looking order; the bitmaps folder is there even while it does not exist, as a
    // save may make it.
    std::vector<QString> folders_;
};

} // namespace kestrom
