/*
 * Turns the exception being handled into an AppError, adds trace lines to its source, and either
 * raises it again or reports it. Passing procedures go through ReRaiseError, which adds one line
 * per level; an entry point ends the chain with TraceAndReportError, which leads to the log and
 * the error window. The functions that read the current exception work only while a catch block is
 * active.
 */
#include "app/ErrorHandling.h"

#include "app/ErrLog.h"
#include "app/Globals.h"
#include "app/MsgBox.h"
#include "app/formError.h"

#include <QCoreApplication>
#include <new>
#include <stdexcept>

QString gDefaultErrSource;

namespace {

QWidget* g_owner = nullptr;
std::function<void()> g_errorWindowRunner;

void ShowErrorWindowModally() {
    formError dlg(g_owner);
    dlg.exec();
}

} // namespace

// The innermost procedure comes first: an empty source gives "Orvane.A.b", and a caller C.d then
// adds "Orvane.C.d" on the next line. If building the text fails, the incoming trace is returned
// unchanged.
QString BuildErrorSource(const QString& incoming, const QString& objectName,
                         const QString& procName) noexcept {
    try {
        if (gDefaultErrSource.isEmpty())
            gDefaultErrSource = kDefaultErrSource;
        const QString line = kProductName + '.' + objectName + '.' + procName;
        if (incoming == gDefaultErrSource || incoming.isEmpty())
            return line;
        return incoming + QStringLiteral("\r\n") + line;
    } catch (...) {
        return incoming;
    }
}

AppError CurrentError() {
    try {
        // Rethrowing lets the handlers below sort the exception by type; with none active, this
        // would end the program. The first match wins, so the specific types must stay above
        // std::exception.
        throw;
    } catch (const AppError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return AppError(errOutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::out_of_range& e) {
        return AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    } catch (const std::overflow_error& e) {
        return AppError(errOverflow, QStringLiteral("Overflow"));
    } catch (const std::invalid_argument& e) {
        return AppError(errInvalidArgument, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        return AppError(errInternal, QString::fromUtf8(e.what()));
    } catch (...) {
        return AppError(errInternal, QStringLiteral("Internal error"));
    }
}

void ReRaiseError(const QString& objectName, const QString& procName) {
    const AppError e = CurrentError();
    // The original type is lost here: a std::bad_alloc travels on as an AppError with
    // errOutOfMemory, which outer handlers then keep as it is.
    throw AppError(e.Number(), e.Description(), BuildErrorSource(e.Source(), objectName, procName));
}

void TraceAndReportError(const QString& objectName, const QString& procName) noexcept {
    try {
        const AppError e = CurrentError();
        ReportUnexpectedError(e.Number(), e.Description(),
                              BuildErrorSource(e.Source(), objectName, procName));
    } catch (...) {
    }
}

void ReportUnexpectedError(int32_t number, const QString& description, const QString& source) noexcept {
    QString message;
    try {
        message = QStringLiteral("Unexpected error found ") + QString::number(number) +
                  QStringLiteral("\r\n ") + description + QStringLiteral("\r\n ") + source;
    } catch (...) {
        return;
    }
    // A log that cannot be written loses the entry; the user still sees the window.
    LogEventQuietly(message, ErrLog::vbLogEventTypeError);
    try {
        // Set before the window opens, since the bug report quotes it.
        gLastErrorMessage = message;
        StepAsideForMessages();
        if (g_errorWindowRunner)
            g_errorWindowRunner();
        else
            ShowErrorWindowModally();
    } catch (...) {
    }
}

void SetErrorWindowOwner(QWidget* owner, std::function<void()> unloadMainWindow) {
    g_owner = owner;
    SetUnloadForTermination(std::move(unloadMainWindow));
}

QWidget* ErrorWindowOwner() {
    return g_owner;
}

void SetErrorWindowRunner(std::function<void()> runner) {
    // An empty runner brings the modal formError back.
    g_errorWindowRunner = std::move(runner);
}
