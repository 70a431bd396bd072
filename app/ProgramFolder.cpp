/*
 * Finds the program's folder from the environment override or, without one, from the running
 * executable.
 */
#include "app/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ExecutableFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Qt gives no path before an application object exists, so the link is resolved and its last
    // part cut: /opt/a/bin/x gives /opt/a/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString ProgramFolder() {
    const QString overridden = qEnvironmentVariable("ORVANE_PROGRAM_FOLDER");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return ExecutableFolder();
}
