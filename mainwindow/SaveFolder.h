#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The temporary folder of one save, beside its target: ".orvane-save-" and a unique tail, where
// the engine writes the world before its save journal puts the files in place. The engine makes it
// and holds a lock file inside it for as long as the save runs (its work folders), so a folder whose
// lock nobody holds is the leftover of a save that was killed; such folders are removed whenever a
// world of their folder is opened or saved, and nothing lists them as worlds or model folders. What
// a killed save had already put in place is the engine's journal's to take back (TakeBackKilledSaves).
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
    // Before a world file is opened or saved: removes the temporary folders of its folder that no
    // running save owns and takes back the saves of its folder that were killed part-way. What is
    // left as it was is said in the result, in the interface language: a save journal that is not
    // replayed (it names anything but plain files of the world's folder, or cannot be read whole),
    // at every open and save; a folder of an earlier format or a link, which nothing takes back,
    // and a temporary folder whose lock is no plain file, which is never opened, once a run.
    static QStringList TakeBackKilledSaves(const QString& worldFile);

private:
    int32_t handle_ = 0;
    QString path_;
    QString error_;
};
