#pragma once

// The test plug-ins that count their static constructors write the running program's name into
// the file ORVANE_TEST_RUNS names, a line each time.
#include <QByteArray>
#include <QFile>
#include <QString>

// How often program ran them, by runsFile.
inline int RunsBy(const QString& runsFile, const char* program) {
    QFile file(runsFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n').count(QByteArray(program)) : 0;
}
