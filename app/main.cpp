#include "app/EditorApplication.h"
#include "app/mdlSubMain.h"
#include "mainwindow/Form1.h"
#include "plugins/mdlPlugins.h"

int main(int argc, char* argv[]) {
    // New and changed plug-ins are checked in a process of their own while the editor starts.
    BeginPluginChecks();
    EditorApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane 2.0"));
    // The main window is not a child of the start routine: it lives until the routine ends.
    Form1 form1;
    return Main(form1);
}
