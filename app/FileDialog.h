#pragma once

#include <QString>
#include <functional>

class QWidget;

// The shared file dialog of the main window: the world open and save dialogs go through this
// one service, so tests can answer them without a modal window. Filters are written as
// "description|patterns|description|patterns", patterns joined by ";".
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString filter;
    // The name the dialog starts with; the name the dialog last held when empty.
    QString fileName;
    // An open dialog that lets several files be chosen: their paths come back one per line.
    bool multiple = false;
};

// Shows the dialog; returns the chosen path, or "" when the user cancelled. The save dialog
// asks no overwrite question of its own: its callers ask theirs.
QString ShowFileDialog(QWidget* owner, const FileDialogRequest& request);

// Replaces the modal dialog by a function; an empty function brings the real dialog back.
void SetFileDialogResponder(std::function<QString(const FileDialogRequest&)> responder);
