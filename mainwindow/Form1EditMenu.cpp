// The Edit menu's state and commands. Hold and Fetch are the world document's.
#include "app/ErrorHandling.h"
#include "app/frmPrefrences.h"
#include "entities/DeleteCommand.h"
#include "mainwindow/BusyCursor.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldSave.h"
#include "plugins/mdlPlugins.h"
#include "scene/SceneHub.h"
#include "selection/SelectAllInvert.h"
#include "undo/ActionPlugin.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/UndoReplay.h"
#include "viewport/ViewportServices.h"

#include <QAction>

void Form1::ConnectEditMenu() {
    connect(MenuItem(QStringLiteral("mnuUndo")), &QAction::triggered, this, [this] { mnuUndo_Click(); });
    connect(MenuItem(QStringLiteral("mnuRedo")), &QAction::triggered, this, [this] { mnuRedo_Click(); });
    connect(MenuItem(QStringLiteral("mnuDelete")), &QAction::triggered, this, [this] { mnuDelete_Click(); });
    connect(MenuItem(QStringLiteral("mnuPreference")), &QAction::triggered, this,
            [this] { mnuPreference_Click(); });
    connect(MenuItem(QStringLiteral("mnuSelectAll")), &QAction::triggered, this,
            [] { mnuSelectAll_Click(); });
    connect(MenuItem(QStringLiteral("mnuSelectInvert")), &QAction::triggered, this,
            [] { mnuSelectInvert_Click(); });
}

// Undo and Redo follow the stack alone.
void Form1::mnuEdit_Update() {
    for (const char* n : {"mnuSelectAll", "mnuSelectInvert", "mnuHold", "mnuFetch"})
        MenuItem(QString::fromLatin1(n))->setEnabled(worldLoaded_);
}

void Form1::mnuUndo_Click() {
    ReplayUndoEntry(true, "mnuUndo_Click");
}

void Form1::mnuRedo_Click() {
    ReplayUndoEntry(false, "mnuRedo_Click");
}

void Form1::ReplayUndoEntry(bool undo, const char* handler) {
    // An Undo or Redo asked for from inside the one being replayed would replay the same entry.
    if (RefuseWhileReplayingUndo(undo ? QStringLiteral("Undo") : QStringLiteral("Redo")))
        return;
    const UndoReplay replaying;
    try {
        if (!UndoRedoStack())
            return;
        if (const std::shared_ptr<ActionUndoRedo> next =
                undo ? UndoRedoStack()->Retrive() : UndoRedoStack()->PeekRedo();
            next && next->ActionType == ActionCode::PluginAction) {
            ReplayPluginAction(undo, next);
            return;
        }
        // With nothing to replay the stack has already disabled the item; nothing else changes.
        const std::shared_ptr<ActionUndoRedo> entry =
            undo ? UndoRedoStack()->Pop() : UndoRedoStack()->GetRedoObj();
        if (!entry)
            return;
        {
            const BusyCursor busy(*this);
            if (undo)
                entry->Undo();
            else
                entry->Redo();
            // A record whose edit is not recorded yet changed nothing: the world no longer
            // matches the stack's count.
            if (!entry->Replays())
                UndoRedoStack()->MarkSavedStateUnreachable();
            ::UpdateCameras();
        }
        SetCaption(*this);
    } catch (...) {
        // The stack has moved, but the record may have stopped part-way: the world matches
        // neither side of the entry, so it counts as changed. The busy cursor is back already.
        try {
            if (UndoRedoStack())
                UndoRedoStack()->MarkSavedStateUnreachable();
        } catch (...) {
        }
        TraceAndReportError(kForm, QString::fromLatin1(handler));
    }
}

void Form1::ReplayPluginAction(bool undo, const std::shared_ptr<ActionUndoRedo>& entry) {
    const ActionPlugin* record = entry->Record<ActionPlugin>();
    const int32_t k = record ? record->PluginIndex() : 0;
    bool done = false;
    {
        const BusyCursor busy(*this);
        done = GuardPluginStep(
            k, undo ? QStringLiteral("Undo") : QStringLiteral("Redo"),
            [&] {
                if (undo)
                    entry->Undo();
                else
                    entry->Redo();
            },
            false);
    }
    // A plug-in whose Undo or Redo failed has not taken its action back or done it again: the
    // entry stays where it is, to be tried again.
    if (!done)
        return;
    // The plug-in may have changed the stack during the call; the stack moves over this entry only.
    if ((undo ? UndoRedoStack()->Retrive() : UndoRedoStack()->PeekRedo()) == entry) {
        if (undo)
            UndoRedoStack()->Pop();
        else
            UndoRedoStack()->GetRedoObj();
    }
    // Edit > Undo and Redo follow the stack as it is now, whatever the plug-in did to it.
    GetSceneHub().UndoAvailable.Emit(UndoRedoStack()->Retrive() != nullptr);
    GetSceneHub().RedoAvailable.Emit(UndoRedoStack()->PeekRedo() != nullptr);
    ::UpdateCameras();
    SetCaption(*this);
}

void Form1::mnuDelete_Click() {
    ReportFailuresOf(kForm, "mnuDelete_Click", [] { DeleteSelected(); });
}

void Form1::mnuPreference_Click() {
    ReportFailuresOf(kForm, "mnuPreference_Click", [&] {
        frmPrefrences preferences(*this, this);
        preferences.exec();
    });
}
