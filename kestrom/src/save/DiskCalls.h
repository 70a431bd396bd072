#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <system_error>

namespace kestrom {

// Every call by which a save changes the names in a folder (a file made, named, renamed, linked or
// removed; a folder made or removed), sets a file's permissions or waits for the disk goes through
// here. A file's sync does not carry its name: a name made, changed or taken away is on the disk
// only once the folder holding it is synced too, so the save syncs each folder whose names it
// changed before anything comes that relies on them (see SaveJournal). Tests see the calls here in
// their order, and make one fail as a file system without it does (FAT has no links and no
// permissions).
class DiskCalls {
public:
    enum class Call {
        Create,        // a new file by its name (path)
        CreateUnnamed, // a file with no name yet in the folder `path`
        Name,          // that file given the name `path`
        Rename,        // path to `to`, replacing a file there
        Link,          // a second name `to` for the file `path`
        Remove,        // the name `path`
        MakeFolder,    // the folder `path`
        RemoveFolder,  // the empty folder `path`
        SetMode,       // the permissions of the file `path`
        SyncFile,      // the bytes of the file `path`
        SyncWholeFile, // the bytes and the status of the file `path`, its count of names among it
        SyncFolder,    // the names in the folder `path`
    };
    // Sees each call before it is made; an answer other than 0 is taken as the system's reason
    // (an errno) for the call's failure, and the call is not made. Null: calls are made as asked.
    using Seam = int (*)(Call call, const QString& path, const QString& to);
    static void SetSeam(Seam seam);

    // A new file opened with `flags` (O_CREAT added) and, when made, `mode`: its descriptor, or -1.
    static int Create(const QString& path, int flags, unsigned mode, std::error_code& error);
    // A file with no name in `folder`, open for writing, that a killed program leaves nothing of:
    // -1 where the file system or the system has none (the caller then names its file at once).
    static int CreateUnnamed(const QString& folder, unsigned mode, std::error_code& error);
    // Gives the file of CreateUnnamed the free name `path`.
    static bool Name(int fd, const QString& path, std::error_code& error);
    static bool Rename(const QString& from, const QString& to, std::error_code& error);
    static bool Link(const QString& from, const QString& to, std::error_code& error);
    static bool Remove(const QString& path, std::error_code& error);
    static bool MakeFolder(const QString& path, unsigned mode, std::error_code& error);
    // Makes the folder and each missing folder above it, each one's name on the disk (the folder
    // that holds it synced) before the call returns.
    static bool MakePath(const QString& path, std::error_code& error);
    static bool RemoveFolder(const QString& path, std::error_code& error);
    // Removes a folder and everything in it, following no link; what cannot be removed stays.
    static void RemoveTree(const QString& path);
    // Sets the permissions of the file open as fd (`path` names it).
    static bool SetMode(int fd, const QString& path, unsigned mode, std::error_code& error);
    // Waits until the bytes of the file open as fd (`path` names it) are on the disk.
    static bool SyncFile(int fd, const QString& path, std::error_code& error);
    // The same with all of the file's status, its count of names among it (fsync(2)).
    static bool SyncWholeFile(int fd, const QString& path, std::error_code& error);
    // Waits until the names in the folder are on the disk. A file system that cannot sync a folder
    // (it says so: no such call for folders) counts as done, as nothing more can be done there.
    static bool SyncFolder(const QString& folder, std::error_code& error);
    // Syncs each folder once, in the order given; false at the first that fails, `error` saying
    // which and why.
    static bool SyncFolders(const QStringList& folders, std::string& error);
    // Whether a failed Link or SetMode says no more than that the file system has no such thing
    // (FAT, exFAT, many shares and FUSE file systems), rather than that the disk failed.
    static bool NotSupported(const std::error_code& error);
};

} // namespace kestrom
