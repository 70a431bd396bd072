#include "app/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// A second name for the file's contents: a hard link costs nothing; where none can be made, a
// copy.
bool KeepAside(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::create_hard_link(NativePath(from), NativePath(to), ec);
    return !ec || QFile::copy(from, to);
}

} // namespace

bool MoveFileReplacing(const QString& from, const QString& to) {
    if (QFileInfo(to).isDir())
        return false;
    std::error_code ec;
    std::filesystem::rename(NativePath(from), NativePath(to), ec);
    if (!ec)
        return true;
    if (ec != std::errc::cross_device_link)
        return false;
    // Another file system: a full copy beside the target first, then the same one-step rename.
    QTemporaryFile copy(QFileInfo(to).absolutePath() + QStringLiteral("/.orvane-move-XXXXXX"));
    if (!copy.open())
        return false;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || copy.write(block) != block.size())
            return false;
    }
    if (!copy.flush() || !copy.setPermissions(source.permissions()))
        return false;
    std::filesystem::rename(NativePath(copy.fileName()), NativePath(to), ec);
    if (ec)
        return false;
    copy.setAutoRemove(false);
    QFile::remove(from);
    return true;
}

FileReplacement::FileReplacement(QString keepFolder) : keepFolder_(std::move(keepFolder)) {}

FileReplacement::~FileReplacement() {
    Restore();
}

bool FileReplacement::Move(const QString& from, const QString& to) {
    QString kept;
    if (QFileInfo::exists(to)) {
        if (!QDir().mkpath(keepFolder_))
            return false;
        kept = QDir(keepFolder_).filePath(QString::number(++kept_));
        if (!KeepAside(to, kept))
            return false;
    }
    if (!MoveFileReplacing(from, to)) {
        if (!kept.isEmpty())
            QFile::remove(kept);
        return false;
    }
    replaced_.push_back({to, kept});
    return true;
}

bool FileReplacement::Restore() {
    bool allBack = true;
    for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
        std::error_code ec;
        if (it->kept.isEmpty())
            std::filesystem::remove(NativePath(it->target), ec);
        else
            std::filesystem::rename(NativePath(it->kept), NativePath(it->target), ec);
        allBack = allBack && !ec;
    }
    replaced_.clear();
    return allBack;
}

void FileReplacement::Commit() {
    for (const Replaced& r : replaced_)
        if (!r.kept.isEmpty())
            QFile::remove(r.kept);
    replaced_.clear();
}
