#pragma once

#include <QString>
#include <functional>

class QWidget;

// Message boxes in the editor's styles. All of them go through one service so that tests can
// answer them without a modal window.
enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    // Which button Return presses (the first one unless one of these is given).
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum VbMsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

struct MsgBoxRequest {
    QString prompt;
    int style = vbOKOnly;
    QString title; // the application title when the caller gives none
    // The window the box stands over (MessageOwner), null for none.
    QWidget* owner = nullptr;
};

// Shows a message box and returns the button pressed. An empty title shows the application
// title.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

// The answer Return gives on a box of style: its first button, or the second or third when the
// style names it (vbDefaultButton2, vbDefaultButton3).
int MsgBoxDefaultAnswer(int style);

// Replaces the modal box by a function; an empty function brings the real box back.
void SetMsgBoxResponder(std::function<int(const MsgBoxRequest&)> responder);

// The window a box belongs to and stands over: the modal dialog that is up, else the active window
// of the program, else the start screen while it is up, else the main window, also while the
// program is not the active one (a long load the user turned away from) or the main window is not
// shown yet (the start-up's messages without a start screen stand where it will stand).
QWidget* MessageOwner();
// The program's main window; null when it is gone.
void SetMainWindowForMessages(QWidget* window);

// The text shown on boxes without a title of their own.
void SetMsgBoxDefaultTitle(const QString& title);

// The start screen while it is up (the stay-on-top splash screen); null when there is none. The
// start-up's boxes and windows stand over it (StandOverStartScreen); the error window, which
// belongs to no window, has it step aside (hidden) before it shows.
void SetStartScreen(QWidget* screen);
// The start screen when it is up and shown, else null.
QWidget* StartScreen();
void StepAsideForMessages();
// Puts window, a top-level window of the program not yet shown, over the start screen when it is
// up (centred over it, and kept above it while it stays); true then. False, and nothing done, when
// no start screen is up.
bool StandOverStartScreen(QWidget& window);
// Places window, a top-level window of the program not yet shown and owned by none, as a box is
// placed: over the start screen while it is up, else centred over MessageOwner (where the main
// window stands or will stand) and kept above it.
void PlaceLikeAMessage(QWidget& window);
