#pragma once

#include <QFileInfoList>
#include <QString>
#include <memory>
#include <string>

class QLockFile;

namespace kestrom {

// A scratch folder that a running process holds locked (the file ".lock" inside it) for as long
// as it works there, so that a folder whose lock nobody holds is known to be what a killed process
// left. The engine's save folders and the editor's temporary save folders are both made, claimed
// and removed here.
//
// Such folders lie in world folders, which may come from anyone: a folder is claimed only when it
// is a folder of its own (not a link) and its lock is absent or a plain file of a lock's size. A
// FIFO would hold the lock's open until a writer came, and a link to a device could be read for
// ever, so neither is ever opened.
//
// A folder is made a moment before it is locked, and its lock file a moment before the owner's
// name is written into it: an empty folder without a lock, or a lock that is empty, may be a
// running process's between those steps. Either is left to its maker for a while (minutes); older,
// and held by no process, it is what a process killed between them left, and is taken.
class LockedFolder {
public:
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    // Makes a fresh folder in `parent`, named `prefix` and a unique tail, and locks it. Null (and
    // `error` set) when no folder could be made and locked.
    static std::unique_ptr<LockedFolder> Make(const QString& parent, const QString& prefix,
                                              std::string& error);
    // The folders of `parent` whose names begin with `prefix`, links included.
    static QFileInfoList Named(const QString& parent, const QString& prefix);
    // Why Claim found no folder to take.
    enum class Refusal {
        None,
        InUse,        // a running process holds its lock, or may be making the folder
        Link,         // the folder is a link
        NotAFolder,   // a file or anything else but a folder
        LockNotPlain, // its lock is a link, a FIFO, a device or a folder: never opened
        LockTooLarge, // its lock is larger than any lock a process writes
    };
    // Takes the lock of a folder that a killed process left; null, with `refused` saying why, when
    // a running process holds it or the folder or its lock is not what a process of ours makes.
    static std::unique_ptr<LockedFolder> Claim(const QString& folder, Refusal& refused);
    // The reason in words, for the log: "it is a link", "its lock is not a plain file".
    static std::string Reason(Refusal refused);

    const QString& Path() const { return path_; }
    // Removes everything in the folder, its lock last, then the folder.
    void Remove();

private:
    LockedFolder(QString path, std::unique_ptr<QLockFile> lock);
    // Removes everything in the folder but its lock.
    void Empty() const;

    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace kestrom
