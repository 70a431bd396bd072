// The editor's start, as the program's entry runs it, for the tests that start the editor in a
// process of their own (a plug-in may end it). Settings, program folder and platform come from
// the environment the test gives. It writes what happens on its standard output, one line each:
//   box <style> <text>     a message box, answered as Return would (its default button)
//   error window           the unexpected-error window
//   main window            the main window was shown
//   plugin <file>          a plug-in of the table, in order
//   status <text>          the status bar's text after File > Export > Hello
//   closed                 the main window closed again
//   exit handlers          the program's exit handlers run (an end by exit() or main's return)
// (texts percent-encoded). After the main window it picks File > Import > NAME (--import NAME)
// or the tool bar button of text TEXT (--press TEXT), when asked, then waits with its events going
// on until the file FILE exists (--wait-for FILE, at most 120 seconds), when asked, then closes the
// window, or with --end kill ends by SIGKILL instead, outside any call of a plug-in, as an editor
// killed while idle.
// --check-seconds, --check-time-to-reach and --check-program set a file's time limit at the plug-in
// check, the check's time to come to the files, and its program.
//   editor_start [--import NAME] [--press TEXT] [--wait-for FILE] [--end close|kill]
//                [--check-seconds N] [--check-time-to-reach N] [--check-program PATH]
#include "app/EditorApplication.h"
#include "app/ErrorHandling.h"
#include "app/MsgBox.h"
#include "app/StatusLine.h"
#include "app/mdlSubMain.h"
#include "mainwindow/Form1.h"
#include "plugins/PluginCheck.h"
#include "plugins/mdlPlugins.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

void Say(const char* what, const QString& text = QString()) {
    std::printf("%s%s%s\n", what, text.isNull() ? "" : " ", QUrl::toPercentEncoding(text).constData());
    std::fflush(stdout);
}

// The entry of a plug-in format menu with that caption, or null.
QAction* Entry(Form1& form, const char* menu, const QString& caption) {
    for (QAction* a : form.Menu(QLatin1String(menu))->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

} // namespace

int main(int argc, char* argv[]) {
    std::atexit([] { Say("exit handlers"); });
    QString import;
    QString press;
    QString waitFor;
    bool kill = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray name(argv[i]);
        if (name == "--import")
            import = QString::fromLocal8Bit(argv[i + 1]);
        else if (name == "--press")
            press = QString::fromLocal8Bit(argv[i + 1]);
        else if (name == "--wait-for")
            waitFor = QString::fromLocal8Bit(argv[i + 1]);
        else if (name == "--end")
            kill = QByteArray(argv[i + 1]) == "kill";
        else if (name == "--check-seconds")
            SetPluginCheckTimeLimit(QByteArray(argv[i + 1]).toInt());
        else if (name == "--check-time-to-reach")
            SetPluginCheckTimeToReach(QByteArray(argv[i + 1]).toInt());
        else if (name == "--check-program")
            SetPluginCheckProgram(QString::fromLocal8Bit(argv[i + 1]));
    }
    BeginPluginChecks();
    EditorApplication application(argc, argv);
    bool closing = false;
    SetMsgBoxResponder([&](const MsgBoxRequest& r) {
        Say(QByteArray("box " + QByteArray::number(r.style)).constData(), r.prompt);
        // Closing asks whether to save what the plug-ins did: no.
        return closing ? static_cast<int>(vbNo) : MsgBoxDefaultAnswer(r.style);
    });
    SetErrorWindowRunner([] { Say("error window"); });
    Form1 form;
    form.SetCommandLine(QString());
    // Looks for the main window from the start routine's first turns on; it is shown before the
    // plug-ins load, so what the start did is read once its load is over.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, &form, [&] {
        if (!form.isVisible() || form.IsLoading())
            return;
        look.stop();
        Say("main window");
        for (int32_t k = 1; k <= PluginCount(); ++k)
            Say("plugin", PluginFile(k));
        if (QAction* hello = Entry(form, "mnuExportFile", QStringLiteral("Hello"))) {
            hello->trigger();
            Say("status", GetStatusLine().PanelText(6));
        }
        if (!import.isEmpty())
            if (QAction* entry = Entry(form, "mnuImportFile", import))
                entry->trigger();
        if (!press.isEmpty())
            for (QAction* a : form.findChildren<QAction*>())
                if (a->text() == press)
                    a->trigger();
        QElapsedTimer waited;
        waited.start();
        while (!waitFor.isEmpty() && !QFile::exists(waitFor) && waited.elapsed() < 120000) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        if (kill)
            ::raise(SIGKILL);
        closing = true;
        form.close();
        Say("closed");
    });
    look.start();
    return Main(form);
}
