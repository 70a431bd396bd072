#pragma once

#include <QFile>
#include <QString>
#include <string>

namespace kestrom {

// A file written beside the one it replaces and put in its place by one rename once it is whole
// and on the disk, so that at any moment the name holds the old file or the new one. Every call
// that makes, names or renames it goes through DiskCalls. A target that is a link is replaced where it leads,
// the link staying; a new file takes the permissions of the one it replaces.
class ReplacedFile {
public:
    // Written with no name where the file system allows, so that a program killed while writing
    // leaves nothing; or under a name of its own from the start (a file of a folder that goes with
    // the program's work anyway, which then needs one sync less).
    enum class Naming { UnnamedWherePossible, Named };

    explicit ReplacedFile(const QString& target, Naming naming = Naming::UnnamedWherePossible);
    // Drops the new file unless it was committed.
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // Opens the new file for writing through File(); false with `error` saying why.
    bool Open(std::string& error);
    QFile& File() { return file_; }
    // Syncs the new file and renames it over the target; with `syncFolder`, the folder is synced
    // after, so that the new name stands after a power cut. False with `error` saying why: the
    // target is then the old file still, or the new one when only the folder's sync failed.
    bool Commit(bool syncFolder, std::string& error);

private:
    void Drop();

    QString target_; // where the file is replaced: where a link leads
    Naming naming_;
    QString temp_;   // the new file's own name, once it has one
    int fd_ = -1;
    QFile file_;
};

} // namespace kestrom
