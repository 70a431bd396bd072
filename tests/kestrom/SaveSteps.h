#pragma once

// A save made in steps, as the editor makes it: the folder held, the world written aside, the
// files written handed over to the save journal and put in place. For the tests of what such a
// save leaves beside the engine's own save.
#include "kestrom/kestrom.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <ostream>

namespace savesteps {

// How a save goes: the engine's own save, or in steps.
enum class Way { Engine, Steps };

inline void PrintTo(Way way, std::ostream* out) {
    *out << (way == Way::Engine ? "Engine" : "Steps");
}

// Hands the files a save aside wrote (the world `written` and the pictures of the aside folder)
// over to the journal of the world `target`: the journal's replace's answer, -1 when a step before
// it failed, 0 when the commit could not be put on the disk.
inline int32_t HandOver(const QByteArray& target, const QTemporaryDir& aside, const QString& written) {
    if (QOR_engine_save_journal_open(target.constData()) != 1)
        return -1;
    bool added = true;
    const QFileInfoList bitmaps = QDir(aside.filePath(QStringLiteral("bitmaps")))
                                      .entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& b : bitmaps)
        added = added && QOR_engine_save_journal_add(QFile::encodeName(b.filePath()).constData(), 1) == 1;
    added = added && QOR_engine_save_journal_add(QFile::encodeName(written).constData(), 0) == 1;
    const int32_t replaced = added ? QOR_engine_save_journal_replace() : -1;
    const int32_t closed = QOR_engine_save_journal_close(replaced == 1 ? 1 : 0);
    return replaced == 1 && closed != 1 ? 0 : replaced;
}

// Writes the world aside and hands it over, the folder held throughout; `named` runs once the file
// names are chosen (the world written aside). False when any step fails.
inline bool InSteps(const QString& world, const std::function<void()>& named = nullptr) {
    const QByteArray target = QFile::encodeName(world);
    const int32_t held = QOR_engine_hold_save_folder(target.constData(), 120000);
    if (held <= 0)
        return false;
    QTemporaryDir aside(QFileInfo(world).absolutePath() + QStringLiteral("/.aside-XXXXXX"));
    const QString written = aside.filePath(QFileInfo(world).fileName());
    bool saved =
        QOR_engine_save_aside(QFile::encodeName(written).constData(), target.constData(), 0, 4611) == 1;
    if (saved && named)
        named();
    saved = saved && HandOver(target, aside, written) == 1;
    QOR_engine_release_save_folder(held);
    return saved;
}

// Saves the world the one way or the other; in steps, `named` runs as InSteps says.
inline bool Save(const QString& world, Way way, const std::function<void()>& named = nullptr) {
    if (way == Way::Engine)
        return QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611) == 1;
    return InSteps(world, named);
}

} // namespace savesteps
