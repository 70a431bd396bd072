#include "app/FileFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

qsizetype LastSeparator(const QString& p) {
    return std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
}

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Moves one file to a new name, replacing a file there in one step (it is never removed first,
// so there is no moment without it); across file systems through a copy beside the target. False
// when it could not, and then both files are as they were and `error`, when given, says why.
bool MoveFileReplacing(const QString& from, const QString& to, std::error_code* error = nullptr) {
    std::error_code ec;
    const auto fail = [&](std::error_code why) {
        if (error)
            *error = why;
        return false;
    };
    if (QFileInfo(to).isDir())
        return fail(std::make_error_code(std::errc::is_a_directory));
    std::filesystem::rename(NativePath(from), NativePath(to), ec);
    if (!ec)
        return true;
    if (ec != std::errc::cross_device_link)
        return fail(ec);
    // Another file system: a full copy beside the target first, then the same one-step rename.
    QTemporaryFile copy(QFileInfo(to).absolutePath() + QStringLiteral("/.orvane-move-XXXXXX"));
    const auto lastError = [] { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); };
    if (!copy.open())
        return fail(lastError());
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fail(lastError());
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || copy.write(block) != block.size())
            return fail(lastError());
    }
    // The copy keeps the file's time of change, as a rename would, so a journal knows it again.
    if (!copy.flush() || !copy.setPermissions(source.permissions()) ||
        !copy.setFileTime(source.fileTime(QFileDevice::FileModificationTime),
                          QFileDevice::FileModificationTime))
        return fail(lastError());
    std::filesystem::rename(NativePath(copy.fileName()), NativePath(to), ec);
    if (ec)
        return fail(ec);
    copy.setAutoRemove(false);
    QFile::remove(from);
    return true;
}

} // namespace

QString GetFileName(const QString& p) {
    const qsizetype sep = LastSeparator(p);
    return sep < 0 ? p : p.mid(sep + 1);
}

std::optional<QString> GetFolderName(const QString& p) {
    const qsizetype sep = LastSeparator(p);
    if (sep < 0)
        return std::nullopt;
    return p.left(sep);
}

bool MoveFolderFiles(const QString& src, const QString& dst) {
    const QDir dir(src);
    if (!dir.exists())
        return false;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool failed = false;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            continue;
        const QString target = QDir(dst).filePath(entry.fileName());
        if (!MoveFileReplacing(entry.filePath(), target))
            failed = true;
    }
    return failed;
}
