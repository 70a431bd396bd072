#pragma once

#include <QString>
#include <vector>

// Moves one file to a new name, replacing a file there in one step (it is never removed first,
// so there is no moment without it); across file systems through a copy beside the target. False
// when it could not, and then both files are as they were.
bool MoveFileReplacing(const QString& from, const QString& to);

// Moves files over others so that the whole set can be taken back. Before a file replaces an old
// one, the old one is kept aside (a hard link, or a copy where links cannot be made) in a folder
// of the caller's, which should lie on the targets' file system; the move itself is one rename,
// so a target is never missing. Restore puts every old file back and removes the moved files
// that replaced none; Commit keeps the new files. Dropped without either, it restores.
class FileReplacement {
public:
    explicit FileReplacement(QString keepFolder);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Moves from over to, keeping the old file at to first. False when it could not: then to is
    // as it was.
    bool Move(const QString& from, const QString& to);
    // Takes back every move in reverse order; true when every old file is in place again.
    bool Restore();
    void Commit();

private:
    struct Replaced {
        QString target;
        QString kept; // empty: the target had no old file
    };

    QString keepFolder_;
    std::vector<Replaced> replaced_;
    int kept_ = 0;
};
