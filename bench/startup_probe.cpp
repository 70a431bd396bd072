// The editor's start in a fresh process, for plugin_startup_bench: the start routine as the
// program's entry runs it, with settings, program folder and platform from the environment. When
// the main window is shown it prints one line, the number of plug-ins loaded and of message boxes
// shown, then closes the window and ends.
#include "app/EditorApplication.h"
#include "app/MsgBox.h"
#include "app/mdlSubMain.h"
#include "mainwindow/Form1.h"
#include "plugins/mdlPlugins.h"

#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    BeginPluginChecks();
    EditorApplication application(argc, argv);
    int boxes = 0;
    SetMsgBoxResponder([&](const MsgBoxRequest& r) {
        ++boxes;
        return MsgBoxDefaultAnswer(r.style);
    });
    Form1 form;
    form.SetCommandLine(QString());
    QTimer look;
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, &form, [&] {
        if (!form.isVisible())
            return;
        look.stop();
        std::printf("%d %d\n", PluginCount(), boxes);
        std::fflush(stdout);
        SetMsgBoxResponder([](const MsgBoxRequest&) { return static_cast<int>(vbNo); });
        form.close();
    });
    look.start();
    return Main(form);
}
