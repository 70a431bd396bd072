#include "save/ReplacedFile.h"

#include "base/FileNames.h"
#include "save/DiskCalls.h"

#include <QFileInfo>
#include <cerrno>
#include <utility>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrom {

namespace {

// Names tried for the new file before giving up: another program's file may hold one.
constexpr int kAttempts = 16;

// A fresh name beside the target.
QString NameBeside(const QString& target) {
    return target + QLatin1Char('.') + FileNames::RandomTail();
}

} // namespace

ReplacedFile::ReplacedFile(const QString& target, Naming naming)
    : target_(QFileInfo(target).absoluteFilePath()), naming_(naming) {
    // A link is written through, as a save of the file it leads to.
    QFileInfo file(target_);
    for (int depth = 0; depth < 128 && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    if (!file.isSymLink())
        target_ = file.absoluteFilePath();
}

ReplacedFile::~ReplacedFile() {
    Drop();
}

#if defined(__unix__)

bool ReplacedFile::Open(std::string& error) {
    Drop();
    struct stat old {};
    const unsigned mode =
        ::stat(QFile::encodeName(target_).constData(), &old) == 0 ? old.st_mode & 07777 : 0666;
    std::error_code why;
    if (naming_ == Naming::UnnamedWherePossible)
        fd_ = DiskCalls::CreateUnnamed(QFileInfo(target_).absolutePath(), mode, why);
    for (int attempt = 0; fd_ < 0 && attempt < kAttempts; ++attempt) {
        const QString name = NameBeside(target_);
        why.clear();
        fd_ = DiskCalls::Create(name, O_WRONLY | O_EXCL, mode, why);
        if (fd_ >= 0)
            temp_ = name;
        else if (why != std::errc::file_exists)
            break;
    }
    if (fd_ < 0 || !file_.open(fd_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        error = fd_ < 0 ? why.message() : file_.errorString().toStdString();
        Drop();
        return false;
    }
    return true;
}

bool ReplacedFile::Commit(bool syncFolder, std::string& error) {
    if (fd_ < 0) {
        error = "the file is not open";
        return false;
    }
    // The file's own error state as well: a flush can succeed after a write that failed.
    if (!file_.flush() || file_.error() != QFileDevice::NoError) {
        error = file_.errorString().toStdString();
        Drop();
        return false;
    }
    file_.close();
    std::error_code why;
    const bool unnamed = temp_.isEmpty();
    // Whole on the disk before it takes the target's name.
    bool done = DiskCalls::SyncFile(fd_, unnamed ? target_ : temp_, why);
    for (int attempt = 0; done && temp_.isEmpty() && attempt < kAttempts; ++attempt) {
        // A name of its own first: a file cannot be given a name that is taken.
        const QString name = NameBeside(target_);
        why.clear();
        if (DiskCalls::Name(fd_, name, why))
            temp_ = name;
        else if (why != std::errc::file_exists)
            done = false;
    }
    if (done && temp_.isEmpty()) {
        why = std::make_error_code(std::errc::file_exists);
        done = false;
    }
    if (!done || !DiskCalls::Rename(temp_, target_, why)) {
        error = why.message();
        Drop();
        return false;
    }
    temp_.clear();
    // A file made without a name had no link when its bytes were synced: its status, which counts
    // its name now, goes on the disk too, or a check after a power cut takes it for a file deleted
    // and drops the name. One made with a name had it when its bytes were synced.
    done = !unnamed || DiskCalls::SyncWholeFile(fd_, target_, why);
    if (::close(std::exchange(fd_, -1)) != 0 && done) {
        why = std::error_code(errno, std::generic_category());
        done = false;
    }
    if (!done) {
        error = why.message();
        return false;
    }
    return !syncFolder || DiskCalls::SyncFolders({QFileInfo(target_).absolutePath()}, error);
}

void ReplacedFile::Drop() {
    if (file_.isOpen())
        file_.close();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    std::error_code ignored;
    if (!temp_.isEmpty())
        DiskCalls::Remove(temp_, ignored);
    temp_.clear();
}

#else

// Elsewhere a file of its own name beside the target, through Qt.
bool ReplacedFile::Open(std::string& error) {
    Drop();
    temp_ = NameBeside(target_);
    file_.setFileName(temp_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = file_.errorString().toStdString();
        temp_.clear();
        return false;
    }
    return true;
}

bool ReplacedFile::Commit(bool, std::string& error) {
    if (!file_.isOpen() || !file_.flush() || file_.error() != QFileDevice::NoError) {
        error = file_.errorString().toStdString();
        Drop();
        return false;
    }
    file_.close();
    std::error_code why;
    if (!DiskCalls::Rename(temp_, target_, why)) {
        error = why.message();
        Drop();
        return false;
    }
    temp_.clear();
    return true;
}

void ReplacedFile::Drop() {
    if (file_.isOpen())
        file_.close();
    if (!temp_.isEmpty())
        QFile::remove(temp_);
    temp_.clear();
}

#endif

} // namespace kestrom
