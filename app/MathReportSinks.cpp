/*
 * Routes maths warnings and messages to the program's outlets; gErrLog is tested at each warning,
 * so connecting may come first.
 */
#include "app/MathReportSinks.h"

#include "app/ErrLog.h"
#include "app/MsgBox.h"
#include "math/MathReports.h"

void ConnectMathReports() {
    SetMathWarningSink([](const QString& message) {
        if (gErrLog)
            gErrLog->LogEvent(message, ErrLog::vbLogEventTypeWarning);
    });
    SetMathMessageSink([](const QString& prompt, const QString& title) { MsgBox(prompt, vbOKOnly, title); });
}
