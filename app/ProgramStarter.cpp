/*
 * Hands a program start to a replaceable action or, while none is set, to a detached Qt process.
 */
#include "app/ProgramStarter.h"

#include <QFileInfo>
#include <QProcess>

namespace {
std::function<bool(const QString&, const QStringList&)>& Action() {
    static std::function<bool(const QString&, const QStringList&)> action;
    return action;
}
} // namespace

bool StartProgram(const QString& program, const QStringList& arguments) {
    if (Action())
        return Action()(program, arguments);
    // The program's own folder becomes its working directory; a bare name gives the current one.
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
}

void SetStartProgramAction(std::function<bool(const QString&, const QStringList&)> action) {
    Action() = std::move(action);
}
