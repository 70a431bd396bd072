#pragma once

#include <QByteArray>
#include <QString>

namespace kestrom {

// Picture files this program knows to be whole on the disk, a fact kept of each file as of any
// other (FileFacts): the status the file had when the program made sure of it (it synced the file,
// or renamed it into place after syncing it), trusted while the file's status is that one and was
// settled then. A later save of an unchanged world finds each of its picture files already holding
// the bytes it would write: it leaves such a file as it is rather than write, sync and rename a
// copy over it and take the old one away, which for thousands of pictures costs seconds of the
// file system's work. The file must be on the disk for the new world to stand after a power cut;
// one whose status moved since (another program wrote it, even with the same bytes), or was not
// settled when noted, is synced again.
class SettledFiles {
public:
    // Notes `path` as whole on the disk as it is now: a file the program has just synced, or
    // renamed into place after syncing it. Nothing for anything but a plain file.
    static void Note(const QString& path);
    // Whether `path` is known whole on the disk as it is now.
    static bool Known(const QString& path);
    // Whether `path` is a plain file (not a link) holding exactly `bytes`, and on the disk: one
    // not known to be is synced first, and false when that fails.
    static bool Holds(const QString& path, const QByteArray& bytes);
};

} // namespace kestrom
