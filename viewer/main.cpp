// The viewer: opens the world named by its one argument and lets the user look around it.
#include "viewer/ViewerErrorLog.h"
#include "viewer/ViewerWindow.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StartViewerErrorLog();
    const QStringList arguments = QApplication::arguments();
    ViewerWindow window(arguments.size() > 1 ? arguments.at(1) : QString());
    window.show();
    return QApplication::exec();
}
