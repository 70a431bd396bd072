#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <string>

namespace kestrom {

// Saves into one bitmaps folder take turns, across processes, from the moment they choose their
// bitmap file names until they commit: a save names its files by what the folder holds, and a
// second save that wrote meanwhile would have its file replaced by the first one's.
//
// The turn is an exclusive flock(2) on the file ".kestrom-lock" in the bitmaps folder (where the
// folder leads when it is a link, so that worlds sharing it through links share the turn too). The
// system lets go of it when its process ends, however it ends, so a killed save holds up no one.
// The file is there only while a save holds it: the last holder removes it, and a file left by a
// killed save goes with the next save or recovery of the folder. A holder that finds the file it
// locked gone or replaced takes the new one instead. The folder comes from anyone: a lock file
// that is anything but a plain file is never opened, and the save that meets it fails.
//
// Within one process the turn is counted: a program that holds the folder for a save it runs in
// steps (the editor writes aside, then hands the files over to the save journal) holds it once,
// and the engine's own steps find it held.
class SaveFolderLock {
public:
    enum class Result {
        Held,
        Busy,        // another process's save still held it when the wait ran out
        LockRefused, // the lock file is not a plain file
        Failed,      // the folder or its lock could not be made (error says why)
    };

    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    // Takes the turn of `bitmapsFolder`, making the folder when it is missing, waiting at most
    // `wait` for another process's save to end. Null, with `result` and `error` saying why, when
    // it could not be taken.
    static std::unique_ptr<SaveFolderLock> Take(const QString& bitmapsFolder, std::chrono::milliseconds wait,
                                                Result& result, std::string& error);
    // A save stood in the folder: a folder made for the turn stays when the turn ends. Otherwise
    // the last holder takes away a folder it made, when nothing else is in it.
    static void Stood(const QString& bitmapsFolder);
    // Removes the lock file of a folder that no process holds: what a killed save left.
    static void RemoveAbandoned(const QString& bitmapsFolder);

    // How long a save of the engine waits for another save of its folder when its program does
    // not hold the folder itself.
    static constexpr std::chrono::milliseconds kSaveWait{std::chrono::seconds(120)};
    static const QString kLockName;

private:
    explicit SaveFolderLock(QString key) : key_(std::move(key)) {}
    QString key_;
};

} // namespace kestrom
