// The plug-ins' load in a process of its own, for the tests whose plug-ins end it: the program
// folder and the settings store are the ones the environment names, the language US English, and
// every message box is answered as Return would answer it (its default button).
//   plugin_load
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "plugins/mdlPlugins.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    SetAppLCID(409);
    SetMsgBoxResponder([](const MsgBoxRequest& r) { return MsgBoxDefaultAnswer(r.style); });
    LoadPlugins();
    UnloadPlugins();
    return 0;
}
