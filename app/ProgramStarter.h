#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts another program beside the editor, without a shell and without waiting for it; each
// argument reaches it whole. Returns false when it could not be started. Tests replace the
// action to see what would have been started.
bool StartProgram(const QString& program, const QStringList& arguments);
void SetStartProgramAction(std::function<bool(const QString&, const QStringList&)> action);
