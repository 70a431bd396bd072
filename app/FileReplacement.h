#pragma once

#include <QString>
#include <system_error>
#include <utility>
#include <vector>

// Moves one file to a new name, replacing a file there in one step (it is never removed first,
// so there is no moment without it); across file systems through a copy beside the target. False
// when it could not, and then both files are as they were and `error`, when given, says why.
bool MoveFileReplacing(const QString& from, const QString& to, std::error_code* error = nullptr);

// Moves files over others so that the whole set can be taken back, even by another process after
// this one died part-way. Before a file replaces an old one, the old one is kept aside (a hard
// link, or a copy where links cannot be made) in a folder of the caller's, which should lie on the
// targets' file system; the move itself is one rename, so a target is never missing. Prepare
// writes a journal of the moves into that folder before any is made: RollBack, run on a folder
// that a dead process left, takes them back by it. Restore puts every old file back and removes
// the moved files that replaced none; Commit keeps the new files (removing the journal is the
// moment the moves stand). Dropped without either, it restores.
class FileReplacement {
public:
    explicit FileReplacement(QString keepFolder);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Writes the journal of these moves (from, to), in the order they will be made. False (with
    // ErrorString) when it could not be written; then nothing may be moved.
    bool Prepare(const std::vector<std::pair<QString, QString>>& moves);
    // Moves from over to, keeping the old file at to first. False when it could not: then to is
    // as it was, and ErrorString says why.
    bool Move(const QString& from, const QString& to);
    // Takes back every move in reverse order; true when every old file is in place again.
    bool Restore();
    void Commit();
    // What went wrong last, with the system's reason: empty when nothing did.
    QString ErrorString() const { return error_; }
    // The errno of the last failure, 0 when the system gave none.
    int ErrorNumber() const { return errorNumber_; }

    // Takes back the moves that a journal in keepFolder lists, as Restore would have, then
    // removes the journal. A new file that replaced none is removed only while it is still the
    // file that was moved there (the same size and time of change); a target replaced since stays.
    static void RollBack(const QString& keepFolder);

private:
    struct Replaced {
        QString from, target;
        QString kept;                  // where the old file is or would be kept
        qint64 size = 0, modified = 0; // the moved file's, to know it again
    };

    static bool TakeBack(const std::vector<Replaced>& moves);
    QString JournalPath() const;

    QString keepFolder_;
    std::vector<Replaced> planned_;
    std::vector<Replaced> replaced_;
    int kept_ = 0;
    QString error_;
    int errorNumber_ = 0;
};
