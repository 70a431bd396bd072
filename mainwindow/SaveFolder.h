#pragma once

#include <QString>
#include <memory>

class QLockFile;
class QTemporaryDir;

// The temporary folder of one save, beside its target: ".orvane-save-" and a unique tail made by
// the system. The save holds a lock file inside it for as long as it runs, so a folder whose lock
// nobody holds is the leftover of a save that was killed; such folders are taken back and removed
// whenever a world of their folder is opened or saved, and nothing lists them as worlds or model
// folders. Taking back: the old files that the save kept aside in KeepFolder go back in place as
// the journal there lists them (FileReplacement::RollBack), so a killed save leaves the old
// world whole and nothing of the user's is lost.
class SaveFolder {
public:
    // Makes and locks a fresh folder in folder; see IsValid.
    explicit SaveFolder(const QString& folder);
    // Unlocks the folder and removes it with everything still in it.
    ~SaveFolder();
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    // False when no folder could be made and locked; ErrorString then says why, in the
    // interface language where the system's cause is a common one (a full disk).
    bool IsValid() const;
    QString Path() const;
    QString ErrorString() const;
    // Where the save keeps the files it replaces, with its journal.
    QString KeepFolder() const;

    // Whether a file or folder of this name is a save's temporary folder.
    static bool IsSaveFolderName(const QString& name);
    // Takes back and removes the temporary folders in folder that no running save owns.
    static void RemoveAbandoned(const QString& folder);

private:
    // Declared before the lock: the lock goes first, then the folder.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QLockFile> lock_;
    QString error_;
};
