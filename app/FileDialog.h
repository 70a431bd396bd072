#pragma once

#include <QString>
#include <functional>

class QWidget;

// The shared file dialog of the main window: the world open and save dialogs and the picture
// dialog go through this one service, so tests can answer them without a modal window. Filters
// are written as "description|patterns|description|patterns", patterns joined by ";".
//
// Like one dialog control kept for the program's run, it keeps the values of its last use: the
// name it last held, and the folder where it was last confirmed, in which the next one opens (the
// first one opens in the user's documents folder). It speaks the interface language, dates and
// sizes included, and opens wide enough to show all its columns.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString filter;
    // The name the dialog starts with; the name the dialog last held when empty.
    QString fileName;
    // The folder the dialog starts in, which the service fills in: the folder of the name it
    // starts with when that has one, else the folder of the last confirmed dialog.
    QString folder;
    // An open dialog that lets several files be chosen: their paths come back one per line.
    bool multiple = false;
};

// Shows the dialog; returns the chosen path, or "" when the user cancelled. The save dialog
// asks no overwrite question of its own: its callers ask theirs.
QString ShowFileDialog(QWidget* owner, const FileDialogRequest& request);

// Replaces the modal dialog by a function; an empty function brings the real dialog back. The
// function gets the request with the name and the folder the dialog would start with.
void SetFileDialogResponder(std::function<QString(const FileDialogRequest&)> responder);

// Forgets the name and the folder of the last use, as at the program's start.
void ForgetFileDialogValues();
