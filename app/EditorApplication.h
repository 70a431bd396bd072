#pragma once

#include "app/HiddenWindowKeyFilter.h"

#include <QApplication>
#include <QString>
#include <functional>

// The editor's application object. A failure that reaches the event loop (thrown out of a slot or
// an event handler, the editor's own or a plug-in's widget's) ends the event it came with, not the
// program: it is logged and shown, the user is offered to save the world to a new file, and the
// editor goes on. Keys addressed to a window of the editor that is not shown go nowhere
// (HiddenWindowKeyFilter).
class EditorApplication : public QApplication {
    Q_OBJECT
public:
    EditorApplication(int& argc, char** argv);
    ~EditorApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

private:
    HiddenWindowKeyFilter hiddenWindowKeys_;
};

// Inside a catch block: reports the failure that reached the event loop with receiver's event, as
// EditorApplication does. Never raises.
void ReportFailureAtEventLoop(const QObject* receiver) noexcept;

// What the report offers: saving the world to a file the user picks, other than the one open.
// Set by the main window while it is loaded; empty for none.
void SetRescueSave(std::function<void()> save);
// Who an object belongs to, for the report ("" when it is the editor's own): a plug-in's widgets
// name the plug-in. Set by the main window; empty for none.
void SetEventOriginNamer(std::function<QString(const QObject*)> namer);
