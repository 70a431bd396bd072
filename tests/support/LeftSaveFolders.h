#pragma once

// Save folders left beside a world by a killed save, an earlier editor or someone else's archive,
// made bad afterwards: the editor and the viewer must open such a world without waiting on them.
// Each maker returns the folder made, or "" when this system cannot make it.
#include <QDir>
#include <QFile>
#include <QString>
#include <sys/stat.h>

// The folder of a killed engine save whose journal (and lock, unless null) is made bad, with an
// old bitmap it keeps.
inline QString EngineSaveWith(const QString& folder, bool (*journal)(const QString&),
                              bool (*lock)(const QString&)) {
    const QString stage = QDir(folder).filePath(QStringLiteral("bitmaps/.kestrom-save-Ab12Cd"));
    if (!QDir().mkpath(stage + QStringLiteral("/old")))
        return QString();
    QFile kept(stage + QStringLiteral("/old/1"));
    if (!kept.open(QIODevice::WriteOnly) || kept.write("the old wood") != 12)
        return QString();
    kept.close();
    const bool made =
        journal(stage + QStringLiteral("/journal")) && (!lock || lock(stage + QStringLiteral("/.lock")));
    return made ? stage : QString();
}

// An editor's save folder whose lock is made by `lock`.
inline QString EditorSaveWith(const QString& folder, bool (*lock)(const QString&)) {
    const QString save = QDir(folder).filePath(QStringLiteral(".orvane-save-Ab12Cd"));
    return QDir().mkpath(save) && lock(save + QStringLiteral("/.lock")) ? save : QString();
}

// An earlier editor kept the old files its save replaced in its own folder, with a journal.
inline QString EarlierEditorSave(const QString& folder) {
    const QString save = QDir(folder).filePath(QStringLiteral(".orvane-save-Ab12Cd"));
    if (!QDir().mkpath(save + QStringLiteral("/replaced")))
        return QString();
    QFile journal(save + QStringLiteral("/replaced/journal"));
    QFile old(save + QStringLiteral("/replaced/wood.bmp"));
    return journal.open(QIODevice::WriteOnly) && journal.write("wood.bmp\n") == 9 &&
                   old.open(QIODevice::WriteOnly) && old.write("old wood") == 8
               ? save
               : QString();
}

// What a journal or a lock is made as: empty, a FIFO, or a link to /dev/zero or to a small file.
inline bool EmptyFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

inline bool MakeFifo(const QString& path) {
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool LinkToDevZero(const QString& path) {
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

// A link to a small plain file beside it, which a lock could be.
inline bool LinkToSmallFile(const QString& path) {
    const QString file = path + QStringLiteral("-elsewhere");
    QFile small(file);
    return small.open(QIODevice::WriteOnly) && small.write("12345\n") == 6 && QFile::link(file, path);
}
