#include "mainwindow/WorldSave.h"

#include "app/ErrorHandling.h"
#include "app/FileDialog.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/ProgramFolder.h"
#include "app/ProgramStarter.h"
#include "app/StatusLine.h"
#include "app/SystemReason.h"
#include "engine/EngineLogLine.h"
#include "engine/Qor.h"
#include "engine/WorldBitmapsFolder.h"
#include "mainwindow/BusyCursor.h"
#include "mainwindow/Form1.h"
#include "mainwindow/HiddenGroupsForSave.h"
#include "mainwindow/MostRecentUsedFiles.h"
#include "mainwindow/SaveFolder.h"
#include "mainwindow/WorldDocument.h"
#include "scene/Document.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <utility>
#include <vector>

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr int32_t kPickANewFile = 777;
const QString kSaveWorldFilter =
    QStringLiteral("*.wld|*.wld|*.plomex|*.plomex|*.qor|*.qor|*.kestrom|*.kestrom");
constexpr int32_t kStrViewerNotStarted = 716;

std::function<void(SaveStage, const QString&)>& StageHook() {
    static std::function<void(SaveStage, const QString&)> hook;
    return hook;
}

void AtStage(SaveStage stage, const QString& tempFolder) {
    if (StageHook())
        StageHook()(stage, tempFolder);
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Texts of the save's messages.
constexpr int kNotSaved = 810, kNotAFile = 811, kNoFolder = 812, kNoTemporaryFolder = 813, kNotWritten = 814,
              kNoBitmapsFolder = 815, kBitmapsNotMoved = 816, kWorldNotMoved = 817;
// Texts of a save that waits for another save into its folder.
constexpr int kWaiting = 920, kWaitLonger = 921, kOtherSaveUnderWay = 922, kLockNotPlain = 923, kNoLock = 924;
// How long one look for the other save's end waits before the status line and the window are
// served again.
constexpr int32_t kWaitStepMs = 200;

std::chrono::milliseconds& Patience() {
    static std::chrono::milliseconds patience = std::chrono::seconds(20);
    return patience;
}

// Why files could not be put in place in folder: the system's reason, in the interface language
// where it can be, else the engine's.
QString ReasonIn(const QString& folder) {
    const int why = WriteProbe(folder);
    if (why != 0)
        return SystemReason(why);
    const QString engine = LastEngineLogLine();
    return engine.isEmpty() ? GetLocaleString(kNotWritten) : engine;
}

// The folder the world file is written in: where it leads when it is a link (onto another disk,
// say), as the engine writes it there.
QString FolderWrittenIn(const QFileInfo& world) {
    QFileInfo file = world;
    for (int depth = 0; depth < 16 && file.isSymLink(); ++depth)
        file = QFileInfo(file.symLinkTarget());
    return file.absolutePath();
}

// The turn of the target's bitmaps folder, held for the whole save so that no other save, of this
// editor, another one or any program on the engine, chooses its file names or puts its files in
// place between this save's.
class SaveFolderTurn {
public:
    SaveFolderTurn() = default;
    SaveFolderTurn(const SaveFolderTurn&) = delete;
    SaveFolderTurn& operator=(const SaveFolderTurn&) = delete;
    ~SaveFolderTurn() {
        if (handle_ > 0)
            QOR_engine_release_save_folder(handle_);
    }

    // Takes it, waiting for another save into the folder while the status line says so; after a
    // while the user is asked whether to wait on. False, with `error` saying why, when it cannot
    // be had. The engine works out the folder's view for the whole save as it takes the turn
    // (which bitmaps folder, what the folder's other files name, read before the turn); the save's
    // later steps ask it there.
    bool Take(const QString& world, QString& error) {
        const QByteArray file = QFile::encodeName(world);
        handle_ = QOR_engine_hold_save_folder(file.constData(), 0);
        if (handle_ > 0)
            return true;
        // Only said when the turn is not had at once.
        const QString bitmaps = WorldBitmapsFolder(world);
        if (handle_ == QOR_SAVE_FOLDER_BUSY) {
            GetStatusLine().SetMessageWithPath(GetLocaleString(kWaiting).arg(Native(bitmaps)),
                                               Native(bitmaps));
            auto since = std::chrono::steady_clock::now();
            while (handle_ == QOR_SAVE_FOLDER_BUSY) {
                // The busy window shows the status line; the user's input waits.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                handle_ = QOR_engine_hold_save_folder(file.constData(), kWaitStepMs);
                if (handle_ != QOR_SAVE_FOLDER_BUSY || std::chrono::steady_clock::now() - since < Patience())
                    continue;
                if (MsgBox(GetLocaleString(kWaitLonger).arg(Native(bitmaps)), vbYesNo | vbInformation) !=
                    vbYes)
                    break;
                since = std::chrono::steady_clock::now();
            }
            GetStatusLine().SetPanelText(6, gStr[90]);
        }
        if (handle_ > 0)
            return true;
        // The world's bitmaps folder is made by every save, as the loader looks there; one of
        // another letter case is the one there already.
        if (QFileInfo::exists(bitmaps) && !QFileInfo(bitmaps).isDir()) {
            error = GetLocaleString(kNoBitmapsFolder).arg(Native(bitmaps));
            return false;
        }
        error = handle_ == QOR_SAVE_FOLDER_BUSY ? GetLocaleString(kOtherSaveUnderWay).arg(Native(bitmaps))
                : handle_ == QOR_SAVE_FOLDER_LOCK_REFUSED
                    ? GetLocaleString(kLockNotPlain)
                          .arg(Native(QDir(bitmaps).filePath(QStringLiteral(QOR_BITMAPS_SAVE_LOCK))))
                    : GetLocaleString(kNoLock).arg(Native(bitmaps), ReasonIn(bitmaps));
        return false;
    }

private:
    int32_t handle_ = 0;
};

// The writing half of a save. The engine writes everything into a fresh folder beside the target
// first; the bitmaps and the world file then go into place through the engine's save journal,
// the same one its own saves keep: a save that fails part-way puts back every old file, and one
// killed part-way is taken back by the next program on the engine that opens or saves a world of
// the folder, so the folder holds the old world or the new one, never a mix.
bool WriteWorld(const QString& file, int32_t group, int32_t flags, QString& error) {
    const QFileInfo target(AbsoluteWorldPath(file));
    const QString folder = target.absolutePath();
    const QString name = target.fileName();
    if (name.isEmpty() || target.isDir()) {
        error = GetLocaleString(kNotAFile).arg(Native(target.filePath()));
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        error = GetLocaleString(kNoFolder).arg(Native(folder));
        return false;
    }
    const QStringList refused = SaveFolder::TakeBackKilledSaves(target.absoluteFilePath());
    if (!refused.isEmpty())
        MsgBox(refused.join(QLatin1Char('\n')), vbOKOnly | vbExclamation);
    SaveFolderTurn turn;
    if (!turn.Take(target.absoluteFilePath(), error))
        return false;
    // As the turn's view has it.
    const QString bitmaps = WorldBitmapsFolder(target.absoluteFilePath());
    const SaveFolder temp(folder);
    if (!temp.IsValid()) {
        error = GetLocaleString(kNoTemporaryFolder).arg(Native(folder), temp.ErrorString());
        return false;
    }
    const HiddenGroupsForSave hidden(Doc().RootGroup);
    AtStage(SaveStage::BeforeEngineSave, temp.Path());
    const QString written = QDir(temp.Path()).filePath(name);
    // Written aside, its bitmap files named by what they would replace in the target's folder.
    if (QOR_engine_save_aside(QFile::encodeName(written).constData(),
                              QFile::encodeName(target.absoluteFilePath()).constData(), group, flags) != 1 ||
        !QFileInfo(written).isFile()) {
        error = LastEngineLogLine();
        if (error.isEmpty())
            error = GetLocaleString(kNotWritten);
        return false;
    }
    AtStage(SaveStage::BeforeMovingIntoPlace, temp.Path());
    if (QOR_engine_save_journal_open(QFile::encodeName(target.absoluteFilePath()).constData()) != 1) {
        error = GetLocaleString(kBitmapsNotMoved).arg(Native(bitmaps), ReasonIn(bitmaps));
        return false;
    }
    // Closed without a commit, the journal puts every old file back.
    struct OpenJournal {
        bool open = true;
        ~OpenJournal() {
            if (open)
                QOR_engine_save_journal_close(0);
        }
    } journal;
    const QFileInfoList writtenBitmaps =
        QDir(WorldBitmapsFolder(written)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& bitmap : writtenBitmaps)
        if (QOR_engine_save_journal_add(QFile::encodeName(bitmap.filePath()).constData(), 1) != 1) {
            error = GetLocaleString(kBitmapsNotMoved).arg(Native(bitmaps), ReasonIn(bitmaps));
            return false;
        }
    if (QOR_engine_save_journal_add(QFile::encodeName(written).constData(), 0) != 1) {
        error = GetLocaleString(kWorldNotMoved)
                    .arg(Native(target.absoluteFilePath()), ReasonIn(FolderWrittenIn(target)));
        return false;
    }
    AtStage(SaveStage::HandedOver, temp.Path());
    if (QOR_engine_save_journal_replace() != 1) {
        const QString reason = LastEngineLogLine();
        error = GetLocaleString(kWorldNotMoved)
                    .arg(Native(target.absoluteFilePath()),
                         reason.isEmpty() ? ReasonIn(FolderWrittenIn(target)) : reason);
        return false;
    }
    journal.open = false;
    // The commit is on the disk when the close answers 1; otherwise the new files stand, but a
    // power cut could still take them back, and the user is told.
    if (QOR_engine_save_journal_close(1) != 1) {
        const QString reason = LastEngineLogLine();
        error = GetLocaleString(kWorldNotMoved)
                    .arg(Native(target.absoluteFilePath()),
                         reason.isEmpty() ? ReasonIn(FolderWrittenIn(target)) : reason);
        return false;
    }
    AtStage(SaveStage::Committed, temp.Path());
    return true;
}

} // namespace

bool QorEngineSave(Form1& form, const QString& File, int32_t Group, int32_t Flags, SaveMarking marking) {
    QString error;
    bool written = false;
    {
        const BusyCursor busy(form);
        GetStatusLine().SetPanelText(6, gStr[90]);
        try {
            written = WriteWorld(File, Group, Flags, error);
        } catch (...) {
            GetStatusLine().SetPanelText(6, QString());
            ReRaiseError(kForm, QStringLiteral("QorEngineSave"));
        }
        GetStatusLine().SetPanelText(6, QString());
    }
    if (!written) {
        MsgBox(GetLocaleString(kNotSaved).arg(Native(AbsoluteWorldPath(File))) + QLatin1Char('\n') + error,
               vbOKOnly | vbCritical);
        SetCaption(form);
        return false;
    }
    if (marking == SaveMarking::MarkSaved && UndoRedoStack())
        UndoRedoStack()->SetSaveMarker();
    SetCaption(form);
    return true;
}

void SetCaption(Form1& form) {
    const bool unsaved = UndoRedoStack() && UndoRedoStack()->SaveRequired();
    form.setWindowTitle(gAppTitle + QStringLiteral(" [") + Doc().CurrentWorldFile +
                        (unsaved ? QStringLiteral("*]") : QStringLiteral("]")));
}

QString GetSaveAsFile(Form1& form) {
    try {
        FileDialogRequest request;
        request.kind = FileDialogRequest::Kind::Save;
        request.filter = kSaveWorldFilter;
        request.fileName = ProposedWorldFile();
        return ShowFileDialog(&form, request);
    } catch (...) {
        return QString();
    }
}

QString HoldFile() {
    return QDir(ProgramFolder()).filePath(QStringLiteral("Hold.wld"));
}

QString ViewerWorldFile() {
    return QDir(ProgramFolder()).filePath(QStringLiteral("Viewer Mode/Viewer.wld"));
}

QString ViewerProgram() {
    return QDir(ProgramFolder()).filePath(QStringLiteral("Viewer Mode/") + kViewerProgramName);
}

void mnuSave_Click(Form1& form) {
    ReportFailuresOf(kForm, "mnuSave_Click", [&] {
        if (!form.WorldLoaded())
            return;
        // A world made new, fetched or opened from a mesh has no world file to write yet.
        if (!CurrentWorldHasWorldFile()) {
            mnuSaveAs_Click(form);
            return;
        }
        QorEngineSave(form, Doc().CurrentWorldFile, Doc().RootGroup, WorldSaveFlags);
    });
}

void mnuSaveAs_Click(Form1& form) {
    ReportFailuresOf(kForm, "mnuSaveAs_Click", [&] {
        QString path;
        for (;;) {
            path = GetSaveAsFile(form);
            if (path.isEmpty())
                return;
            path = AbsoluteWorldPath(path);
            const QFileInfo existing(path);
            if (!existing.exists() || existing.isDir())
                break;
            const int answer = MsgBox(gStr[15], vbYesNoCancel | vbInformation);
            if (answer == vbYes)
                break;
            if (answer != vbNo)
                return;
        }
        // A failed save was reported; the document keeps its old name.
        if (!QorEngineSave(form, path, Doc().RootGroup, WorldSaveFlags))
            return;
        Doc().CurrentWorldFile = path;
        form.setWindowTitle(gAppTitle + QStringLiteral(" - ") + Doc().CurrentWorldFile);
        if (MostRecentUsedFiles* recent = form.RecentFilesList())
            recent->AddMRUItem(Doc().CurrentWorldFile);
    });
}

void SaveWorldToNewFile(Form1& form) {
    ReportFailuresOf(kForm, "SaveWorldToNewFile", [&] {
        if (!form.WorldLoaded())
            return;
        for (;;) {
            QString path = GetSaveAsFile(form);
            if (path.isEmpty())
                return;
            path = AbsoluteWorldPath(path);
            if (QFileInfo::exists(path)) {
                MsgBox(GetLocaleString(kPickANewFile), vbOKOnly | vbInformation);
                continue;
            }
            QorEngineSave(form, path, Doc().RootGroup, WorldSaveFlags, SaveMarking::KeepUnsaved);
            return;
        }
    });
}

void mnuHold_Click(Form1& form) {
    ReportFailuresOf(kForm, "mnuHold_Click", [&] {
        if (form.WorldLoaded())
            QorEngineSave(form, HoldFile(), Doc().RootGroup, WorldSaveFlags, SaveMarking::KeepUnsaved);
    });
}

void mnuFetch_Click(Form1& form) {
    ReportFailuresOf(kForm, "mnuFetch_Click", [&] {
        if (!QFileInfo(HoldFile()).isFile()) {
            MsgBox(gStr[60], vbOKOnly | vbInformation);
            return;
        }
        if (MsgBox(gStr[59], vbOKCancel | vbInformation) != vbOK)
            return;
        if (!AskToSaveChanges(form))
            return;
        // FetchHeldWorld: a held world that does not load leaves the document as it was.
        if (!LoadWorld(form, HoldFile()))
            return;
        Doc().CurrentWorldFile = kUntitledWorld;
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        form.setWindowTitle(gAppTitle + QStringLiteral(" - ") + Doc().CurrentWorldFile);
    });
}

void mnuViewerMode_Click(Form1& form) {
    ReportFailuresOf(kForm, "mnuViewerMode_Click", [&] {
        if (!form.WorldLoaded())
            return;
        QDir().mkpath(QFileInfo(ViewerWorldFile()).absolutePath());
        if (!QorEngineSave(form, ViewerWorldFile(), Doc().RootGroup, WorldSaveFlags,
                           SaveMarking::KeepUnsaved))
            return;
        if (!StartProgram(ViewerProgram(), {ViewerWorldFile()}))
            MsgBox(GetLocaleString(kStrViewerNotStarted).arg(Native(ViewerProgram())),
                   vbOKOnly | vbInformation);
    });
}

void SetSaveStageHook(std::function<void(SaveStage, const QString&)> hook) {
    StageHook() = std::move(hook);
}

void SetSaveWaitPatience(std::chrono::milliseconds patience) {
    Patience() = patience;
}
