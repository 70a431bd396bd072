#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;
class QTemporaryDir;

// The temporary folder of one save, beside its target: ".orvane-save-" and a unique tail made by
// the system, where the engine writes the world before its save journal puts the files in place.
// The save holds a lock file inside it for as long as it runs, so a folder whose lock nobody holds
// is the leftover of a save that was killed; such folders are removed whenever a world of their
// folder is opened or saved, and nothing lists them as worlds or model folders. What a killed save
// had already put in place is the engine's journal's to take back (TakeBackKilledSaves).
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

    // Whether a file or folder of this name is a save's temporary folder.
    static bool IsSaveFolderName(const QString& name);
    // Removes the temporary folders in folder that no running save owns.
    static void RemoveAbandoned(const QString& folder);
    // Before a world file is opened or saved: takes back the saves of its folder that were killed
    // part-way and removes their temporary folders. A save journal that names anything but plain
    // files of the world's folder is not replayed and stays; the result says so for it, in the
    // interface language.
    static QStringList TakeBackKilledSaves(const QString& worldFile);

private:
    // Declared before the lock: the lock goes first, then the folder.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QLockFile> lock_;
    QString error_;
};
