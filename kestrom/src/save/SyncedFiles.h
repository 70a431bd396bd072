#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace kestrom {

// New files written into a folder that holds nothing of theirs yet (a save's own staging folder),
// each made whole on the disk before Finish answers. A save of a light-mapped world writes
// thousands of small pictures: synced one by one, each sync waits for a commit of the file
// system's journal of its own. Here a run of files is written and sent to the disk together, and
// their syncs then find the journal committed by the first: one wait a run instead of one a file.
// No file is replaced, so none needs a temporary name: what a killed save leaves in the folder
// goes with the folder. Their names are on the disk once the folder is synced, which is the
// caller's to do with the other names it changes (SaveJournal syncs its folder before it relies
// on them).
class SyncedFiles {
public:
    SyncedFiles() = default;
    // Closes what is still open; a file not finished may not be whole on the disk.
    ~SyncedFiles();
    SyncedFiles(const SyncedFiles&) = delete;
    SyncedFiles& operator=(const SyncedFiles&) = delete;

    // Writes `bytes` as the new file `path`. False (with `error` saying why) when the file was
    // there already or could not be written whole.
    bool Write(const QString& path, const QByteArray& bytes, std::string& error);
    // Waits until the bytes of every file written are on the disk.
    bool Finish(std::string& error);

private:
    struct Open {
        int fd;
        QString path;
    };
    bool SyncRun(std::string& error);

    std::vector<Open> run_;
};

} // namespace kestrom
