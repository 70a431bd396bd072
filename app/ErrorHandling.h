#pragma once

#include "app/ErrorTermination.h"
#include "math/AppError.h"

#include <QString>
#include <functional>

class QWidget;

// Product name that starts every trace line.
inline const QString kProductName = QStringLiteral("Orvane");

extern QString gDefaultErrSource;

// Adds "Orvane.<objectName>.<procName>" below the incoming trace (or alone, when the incoming
// source is the untraced default). Never throws.
QString BuildErrorSource(const QString& incoming, const QString& objectName,
                         const QString& procName) noexcept;

// The exception being handled, as an AppError; other exception types are mapped to the
// run-time error numbers they stand for. Call only inside a catch block.
AppError CurrentError();

// Inside a catch block: raise the current error again with this procedure's trace line.
[[noreturn]] void ReRaiseError(const QString& objectName, const QString& procName);

// Inside a catch block: trace the current error and report it; returns normally.
void TraceAndReportError(const QString& objectName, const QString& procName) noexcept;

// Logs "Unexpected error found <number>" with description and trace as an error entry, then
// shows the error window modally. Every failure inside it is ignored.
void ReportUnexpectedError(int32_t number, const QString& description, const QString& source) noexcept;

// The window that owns the error window and whose unload runs when the user terminates.
void SetErrorWindowOwner(QWidget* owner, std::function<void()> unloadMainWindow);
QWidget* ErrorWindowOwner();

// Runs an entry point's body: a failure is traced with the object's and the procedure's names
// and reported, and the entry point returns normally.
template <class Fn> void ReportFailuresOf(const QString& objectName, const char* procName, Fn&& body) {
    try {
        body();
    } catch (...) {
        TraceAndReportError(objectName, QString::fromLatin1(procName));
    }
}

// Runs a passing procedure's body: a failure is traced and raised again to the caller.
template <class Fn> void TraceFailuresOf(const QString& objectName, const char* procName, Fn&& body) {
    try {
        body();
    } catch (...) {
        ReRaiseError(objectName, QString::fromLatin1(procName));
    }
}

// Shows the error window; tests replace it to observe reports without a modal window.
void SetErrorWindowRunner(std::function<void()> runner);
