#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdint>

// The bitmaps folder of the world file `world` as the engine names it: where its saves write and
// the first its load looks in after the folder its opener names (a picture missing there is looked
// for in the other folders named "bitmaps" in another letter case beside it). That is "bitmaps"
// beside it, or the one folder of that name in another letter case ("Bitmaps") where only such a
// one is there; a program that named "bitmaps" itself there would make saves create a second
// folder. While the program holds the folder for a save of `world`, the folder that save found.
QString WorldBitmapsFolder(const QString& world);

// The same through `get`, the engine's QOR_engine_get_bitmaps_folder as a program declares it (the
// viewer calls the engine library itself).
template <class Get> QString WorldBitmapsFolderThrough(Get get, const QString& world) {
    // Room for any path the system opens.
    char folder[4096] = {};
    if (get(QFile::encodeName(world).constData(), folder, static_cast<int32_t>(sizeof folder)) != 1)
        return QDir(QFileInfo(world).absolutePath()).filePath(QStringLiteral("bitmaps"));
    return QFile::decodeName(folder);
}
