#pragma once

#include "kestrom/kestrom.h"
#include "save/ChosenBitmapNames.h"
#include "save/DiskCalls.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kestrom {

class LockedFolder;

// A world save that replaces its bitmaps and its world file as one: all of them or none, even
// when the process dies part-way.
//
// The new bitmaps are written into a locked folder of the bitmaps folder (".kestrom-save-" and a
// unique tail), the new world file beside its target under that folder's name with ".world"
// added. A journal in the folder names the world file the save is for from the moment the folder
// is made, and before the first old file is replaced it lists every move (new file, target, where
// the old file is kept aside, and the new file's size and time), all by the real paths of the
// folders: the bitmaps folder may be shared through links, and a recovery from any world folder
// sharing it must find the same files. Each old file is kept aside on its own file system (a hard
// link, or a copy where the file system has no links), so that it can be renamed back, and the new
// one renamed over it, the world file last; a journal that lists no move any more then commits the
// save. A name is on the disk only once its folder is synced, so each step waits for the folders
// whose names the one before changed: the old files are kept and the journal written, then they
// and the save's folder are synced, then the moves are made and the folders they went into synced,
// then the commit is written and its folder synced. At a power cut at any moment the disk holds a
// journal that takes back whatever of the moves reached it, or the whole new world; the save that
// returned is on the disk. A kept file is removed only once it is back in place or the save
// stands. A folder whose lock nobody holds is what a killed save left: Recover rolls back what its
// journal lists, putting every old file back and taking away new files that replaced none (only
// while they are still the files the save put there), syncs the folders it put them back in, then
// removes the folder. Every save of that folder and every load of a world from it
// recovers first, so a world always opens as it was before the save or as the save made it. A
// journal that cannot be read whole, or whose old files are not all kept, is never replayed:
// "nothing to undo" would throw the kept files away with the folder.
class SaveJournal {
public:
    // A save folder that recovery left as it was.
    struct Left {
        enum Kind : int32_t {
            Refused = QOR_LEFT_SAVE_JOURNAL_REFUSED,
            NotTakenBack = QOR_LEFT_SAVE_NOT_TAKEN_BACK,
            LockRefused = QOR_LEFT_WORK_FOLDER_LOCK_REFUSED,
            SaveLockRefused = QOR_LEFT_SAVE_LOCK_REFUSED,
        };
        QString folder; // in native separators
        Kind kind = Refused;
    };

    // Whether the save must be on the disk when it returns: Scratch for one into a program's own
    // temporary folder, whose files another journal then puts in place (their bytes are synced
    // all the same; no folder is).
    enum class Lasting { Durable, Scratch };

    // bitmapsFolder: the world's "bitmaps" folder; world: the world file's place in its folder (a
    // link there is written through, and named by its place in the journal).
    SaveJournal(QString bitmapsFolder, QString world, Lasting lasting = Lasting::Durable);
    // Rolls back if not committed.
    ~SaveJournal();
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;

    // Makes (and locks) this save's folder, making the bitmaps folder when missing. What killed
    // saves left in the bitmaps folder is to be recovered (Recover) before: the save names its
    // bitmap files by the folder as recovery leaves it.
    bool Open(std::string& error);
    // Where the new bitmap of that file name is written.
    QString StagePath(const std::string& name);
    // The new bitmaps written at StagePath so far are on the disk: once the save stands, a later
    // save that finds one unchanged leaves it as it is (SettledFiles).
    void Synced();
    // The folder those are written in.
    QString StageFolder() const;
    // Where the new world file is written.
    QString WorldStagePath() const;
    // The world file's place in its folder, as the save was asked for it.
    const QString& World() const { return world_; }
    // The bitmaps folder the save replaces files in, where its journal lives.
    const QString& BitmapsFolder() const { return folder_; }
    // Takes over a file written elsewhere as the new bitmap `name`, or with an empty name as the
    // new world file: it is moved beside the file it replaces (copied there from another file
    // system) and is gone from where it was. False (with the file left as it was) when it could
    // not be.
    bool Adopt(const QString& file, const std::string& name, std::string& error);
    // The names a save written aside chose for the bitmaps handed over: Replace refuses when the
    // bitmaps folder no longer holds under them what they were chosen by.
    void SetChosenNames(std::optional<ChosenBitmapNames> chosen) { chosen_ = std::move(chosen); }
    // Writes the journal, then puts every new file in place. False (and every old file back) when
    // one could not be.
    bool Replace(std::string& error);
    // The save is done: the journal lists no move any more, then the old files kept aside go. False
    // (with `error` saying why) when the commit could not be put on the disk: the new files stand
    // all the same, but a power cut may still take them back.
    bool Commit(std::string& error);
    // Puts back every old file this save replaced and removes its folder.
    void Restore();

    // Rolls back and removes the folders of saves that were killed, in a bitmaps folder, for the
    // world each journal names: of this folder or of another whose bitmaps folder leads here. A
    // journal naming another world, anything but the save's own files and plain files of the
    // world's folder and its bitmaps folder, one that cannot be read whole, and one whose old file
    // is not kept where a
    // new file of the save stands, is not replayed and stays; so does a save folder that is a
    // link or whose lock is not a plain file. Why is logged, and each such folder returned.
    static std::vector<Left> Recover(const QString& bitmapsFolder);
    // The world file that a save folder of the bitmaps folder writes beside the file it replaces,
    // in `filesFolder`: the world's folder, or the folder its link leads to.
    static QString WorldStagePathOf(const QString& stageFolder, const QString& filesFolder);
    // Where that save keeps the old world file aside: beside it, on its file system.
    static QString KeptWorldPathOf(const QString& stageFolder, const QString& filesFolder);
    // A journal larger than this was not written by a save, which fails instead.
    static constexpr qint64 kMostJournalBytes = qint64{64} << 20;

    // Tests step in at each point where a kill would leave a different state: `step` counts the
    // points of one save from 1 (its folder is made, the files are written, the journal is
    // written, each file is in place, the journal is gone).
    using StepHook = void (*)(int step);
    KESTROM_API static void SetStepHook(StepHook hook);
    // Tests see, and may fail, each call of the engine's saves that changes a folder's names or
    // waits for the disk (DiskCalls::SetSeam, in the engine's own copy).
    KESTROM_API static void SetDiskSeam(DiskCalls::Seam seam);

private:
    struct Move {
        QString from, to, kept;
        qint64 size = 0, modified = 0;
        // Whether the target held an old file when the save replaced it; unknown in the journals
        // of earlier saves.
        std::optional<bool> existed;
        // The world file: `to` is its place in the world's folder, and the file replaced is where
        // that place leads.
        bool world = false;
    };
    enum class Journal { None, Read, Refused };
    // Removes a save folder with the world file it wrote and the old one it kept beside it, in
    // the world's folder or one of `filesFolders`; for a save that lasts, those are gone on the
    // disk before the folder goes.
    static void Discard(LockedFolder& stage, QStringList filesFolders, Lasting lasting);
    // The files a save folder's save writes beside the file it replaces, in `filesFolder`: the new
    // world file, the old one kept, and their copies being made.
    static QStringList OwnFilesBeside(const QString& stageFolder, const QString& filesFolder);
    // The file a save of the world file `place` replaces: where it leads when it is a link.
    static QString RealTarget(const QString& place);
    // The folder of that file.
    static QString FilesFolderOf(const QString& place);
    // The world's folder of a save folder in its bitmaps folder.
    static QString WorldFolderOf(const QString& stageFolder);
    // The folders other than the world's that its links to files lead into.
    static QStringList LinkedFilesFolders(const QString& worldFolder);

    void Step();
    void Clear();
    bool WriteJournal(std::string& error) const;
    // Syncs the folders of a save that must last; one into a temporary folder syncs none.
    bool SyncFolders(const QStringList& folders, std::string& error) const;
    // The bitmaps folder where Open made it, after a failure.
    void RemoveMadeFolder();
    // The file a move replaces.
    static QString Target(const Move& m);
    // Whether the target is still the new file the move put there.
    static bool Ours(const Move& m, const QString& target);
    // False when an old file could not be put back: it then stays kept, and the log says where.
    // `changed`: the folders whose names it changed.
    static bool RollBack(const std::vector<Move>& moves, const QString& worldFolder, QStringList& changed);
    // A new world file a journal's save put in place, in the world's folder or where its link
    // leads, with no old file kept to put back: "" when there is none.
    static QString Standing(const std::vector<Move>& moves);
    // Whether every move can be undone without losing a file: false (with `refused` saying why)
    // when a new file stands where an old one was and that old one is not kept.
    static bool Replayable(const std::vector<Move>& moves, std::string& refused);
    // None when there is no journal; Refused (with `refused` saying why) for one that may not be
    // replayed or cannot be read whole. `world`: the world file the journal was written for, in
    // the folder of the save or in another whose bitmaps folder leads here ("" where a journal of
    // an earlier version names none).
    static Journal ReadJournal(const QString& stage, std::vector<Move>& moves, QString& world,
                               std::string& refused);

    QString folder_, world_;
    Lasting lasting_ = Lasting::Durable;
    // The world file's place by the real path of its folder, as the journal names it.
    QString place_;
    // Where the world file's new and old files lie: beside the file it replaces.
    QString filesFolder_;
    bool createdFolder_ = false;
    bool done_ = true;
    int step_ = 0;
    std::unique_ptr<LockedFolder> stage_;
    std::vector<QString> names_;
    std::unordered_set<QString> synced_; // names of new bitmaps known to be on the disk
    std::vector<Move> moves_;
    std::optional<ChosenBitmapNames> chosen_;
};

} // namespace kestrom
