#include "app/FileFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

qsizetype LastSeparator(const QString& p) {
    return std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
}

// Moves one file over any existing file of the target name, copying when a rename cannot
// cross file systems.
bool MoveFileReplacing(const QString& from, const QString& to) {
    if (QFileInfo(to).isDir())
        return false;
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    if (QFile::rename(from, to))
        return true;
    if (!QFile::copy(from, to))
        return false;
    if (!QFile::remove(from)) {
        QFile::remove(to);
        return false;
    }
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
        if (!MoveFileReplacing(entry.filePath(), QDir(dst).filePath(entry.fileName())))
            failed = true;
    }
    return failed;
}
