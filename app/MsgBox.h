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
// of the program, else its main window, also while the program is not the active one (a long load
// the user turned away from) or has not been activated yet (the start-up's messages).
QWidget* MessageOwner();
// The program's main window; null when it is gone.
void SetMainWindowForMessages(QWidget* window);

// The text shown on boxes without a title of their own.
void SetMsgBoxDefaultTitle(const QString& title);

// A window that would cover the boxes while it is up (the stay-on-top splash screen); null when
// there is none. Before any box or error window shows, it steps aside: it is hidden, so that
// every message is seen.
void SetWindowInTheWayOfMessages(QWidget* window);
void StepAsideForMessages();
