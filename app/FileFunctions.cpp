#include "app/FileFunctions.h"

#include "app/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

qsizetype LastSeparator(const QString& p) {
    return std::max(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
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

bool MoveFolderFiles(const QString& src, const QString& dst, FileReplacement* replacement) {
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
        if (!(replacement ? replacement->Move(entry.filePath(), target)
                          : MoveFileReplacing(entry.filePath(), target)))
            failed = true;
    }
    return failed;
}
