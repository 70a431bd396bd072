#include "mainwindow/SaveFolder.h"

#include "app/EditorSaveFolders.h"
#include "app/LocaleResources.h"
#include "app/SystemReason.h"
#include "engine/Qor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

const QByteArray kPrefix(kEditorSaveFolderPrefix);
constexpr int kTakenByAnother = 821;

// The folders the engine's last recovery or sweep left, as messages; a save not taken back (its
// journal not replayed, its folder never opened) is told at every save, a folder that nothing
// takes back or never opens once a run.
void CollectLeftFolders(QStringList& messages) {
    static QSet<QString> told;
    const int32_t count = QOR_engine_get_number_of_left_save_folders();
    for (int32_t i = 0; i < count; ++i) {
        char folder[4096] = {};
        const int32_t kind = QOR_engine_get_left_save_folder(i, folder, static_cast<int32_t>(sizeof folder));
        const QString path = QString::fromLocal8Bit(folder);
        const int32_t text = LeftSaveFolderText(kind);
        if (text == 0)
            continue;
        const bool everySave = kind == QOR_LEFT_SAVE_JOURNAL_REFUSED || kind == QOR_LEFT_SAVE_LOCK_REFUSED;
        if (!everySave) {
            if (told.contains(path))
                continue;
            told.insert(path);
        }
        messages << GetLocaleString(text).arg(path);
    }
}

} // namespace

SaveFolder::SaveFolder(const QString& folder) {
    char path[4096] = {};
    handle_ = QOR_engine_make_work_folder(QFile::encodeName(folder).constData(), kPrefix.constData(), path,
                                          static_cast<int32_t>(sizeof path));
    if (handle_ != 0) {
        path_ = QFile::decodeName(path);
        return;
    }
    // The folder itself says why (a full disk takes a new folder's entry but not a file's bytes);
    // where it can be written, other saves kept taking the fresh folders.
    const int why = WriteProbe(folder);
    error_ = why != 0 ? SystemReason(why) : GetLocaleString(kTakenByAnother);
}

SaveFolder::~SaveFolder() {
    if (handle_ != 0)
        QOR_engine_release_work_folder(handle_);
}

bool SaveFolder::IsValid() const {
    return handle_ != 0;
}

QString SaveFolder::Path() const {
    return path_;
}

QString SaveFolder::ErrorString() const {
    return error_;
}

bool SaveFolder::IsSaveFolderName(const QString& name) {
    return name.startsWith(QLatin1String(kPrefix));
}

QStringList SaveFolder::TakeBackKilledSaves(const QString& worldFile) {
    QStringList messages;
    QOR_engine_remove_abandoned_work_folders(
        QFile::encodeName(QFileInfo(worldFile).absolutePath()).constData(), kPrefix.constData());
    CollectLeftFolders(messages);
    QOR_engine_recover_saves(QFile::encodeName(worldFile).constData(), nullptr, 0);
    CollectLeftFolders(messages);
    return messages;
}
