/*
 * Checks, finds and makes file names, keeping no state between calls. ExistingFolder tries a path
 * in two spellings, and for each falls back on FindNoCase, which goes through the parent folder's
 * entries.
 */
#include "base/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace kestrom {

bool FileNames::IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    // Without the cast, a byte above 127 would be negative where char is signed, and be refused as
    // a control character.
    for (const char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32)
            return false;
    return true;
}

QString FileNames::FindNoCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    // Hidden has to be asked for, or a name such as .Maps would not be listed; of several matches
    // the first listed wins.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

QString FileNames::ExistingFolder(const QString& path) {
    if (path.isEmpty())
        return {};
    // As given comes first, since a backslash can be part of a name on some systems. Only the last
    // part is matched loosely: Data\maps can find Data/Maps, but not data/Maps.
    for (const QString& p : {path, QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))}) {
        if (QFileInfo(p).isDir())
            return p;
        const QFileInfo info(p);
        const QString parent = info.path().isEmpty() ? QStringLiteral(".") : info.path();
        const QString found = FindNoCase(parent, info.fileName());
        if (!found.isEmpty() && QFileInfo(found).isDir())
            return found;
    }
    return {};
}

QString FileNames::FromEngine(const char* text) {
    return text ? QString::fromLocal8Bit(text) : QString();
}

std::filesystem::path FileNames::Native(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString FileNames::RandomTail() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tail;
    // sizeof counts the closing NUL, so the bound is 62 and the index runs from 0 to 61.
    for (int i = 0; i < 6; ++i)
        tail += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return tail;
}

} // namespace kestrom
