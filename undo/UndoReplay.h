#pragma once

#include <QString>

// Whether the editor is replaying an Undo or Redo right now. A record's Undo or Redo may call out
// (a plug-in's own Undo does), and what it calls must not move or replace the stack the entry
// belongs to: Undo, Redo, New, Open and Close asked for meanwhile are refused.
bool ReplayingUndo();

// Marks the replay of one entry for as long as it lives.
class UndoReplay {
public:
    UndoReplay();
    ~UndoReplay();
    UndoReplay(const UndoReplay&) = delete;
    UndoReplay& operator=(const UndoReplay&) = delete;

private:
    bool outer_;
};

// True, with a warning in the log naming command, when command must be refused now because an
// Undo or Redo is being replayed; false otherwise.
bool RefuseWhileReplayingUndo(const QString& command) noexcept;
