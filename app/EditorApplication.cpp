/*
 * Turns an exception thrown during event delivery into a log entry and a message box, so that the
 * event loop goes on. The report runs inside the catch block, because it reads the exception still
 * being handled. Two replaceable hooks and a flag, shared by the functions here, decide what the
 * report names and offers and whether it shows a box.
 */
#include "app/EditorApplication.h"

#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"

namespace {

constexpr int32_t kReachedTheEditor = 773;
constexpr int32_t kOfferRescueSave = 774;
constexpr int32_t kCameFromPlugin = 775;

std::function<void()> g_rescueSave;
std::function<QString(const QObject*)> g_originNamer;
// A failure while the report of another one is up is logged only.
bool g_reporting = false;

} // namespace

EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    installNativeEventFilter(&hiddenWindowKeys_);
}

EditorApplication::~EditorApplication() {
    // The filter is a member, destroyed before the QApplication base, so it is taken out while
    // both still exist.
    removeNativeEventFilter(&hiddenWindowKeys_);
}

bool EditorApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportFailureAtEventLoop(receiver);
        return false;
    }
}

void ReportFailureAtEventLoop(const QObject* receiver) noexcept {
    try {
        const AppError e = CurrentError();
        QString origin;
        if (g_originNamer && receiver) {
            try {
                origin = g_originNamer(receiver);
            } catch (...) {
            }
        }
        const QString source =
            BuildErrorSource(e.Source(), QStringLiteral("EditorApplication"), QStringLiteral("notify"));
        // Passing all texts to one arg call fills the markers in a single pass, so a "%1" inside
        // the description stays as it is.
        LogEventQuietly(
            QStringLiteral("Unexpected error found %1\r\n %2\r\n %3%4")
                .arg(QString::number(e.Number()), e.Description(), source,
                     origin.isEmpty() ? QString() : QStringLiteral("\r\n From the plug-in ") + origin),
            ErrLog::vbLogEventTypeError);
        if (g_reporting)
            return;
        g_reporting = true;
        // Clears the flag on every way out, the return without a rescue action and a throwing
        // message box included. It stands after the check above, so a nested report cannot clear
        // the outer one's flag.
        struct Done {
            ~Done() { g_reporting = false; }
        } done;
        QString message =
            GetLocaleString(kReachedTheEditor).arg(e.Description(), QString::number(e.Number()));
        if (!origin.isEmpty())
            message += QLatin1Char('\n') + GetLocaleString(kCameFromPlugin).arg(origin);
        if (!g_rescueSave) {
            MsgBox(message, vbOKOnly | vbExclamation);
            return;
        }
        if (MsgBox(message + QStringLiteral("\n\n") + GetLocaleString(kOfferRescueSave),
                   vbYesNo | vbExclamation) == vbYes) {
            // A failing save gets a report of its own here; the outer catch would only log a fixed
            // line.
            try {
                g_rescueSave();
            } catch (...) {
                TraceAndReportError(QStringLiteral("EditorApplication"), QStringLiteral("RescueSave"));
            }
        }
    } catch (...) {
        LogEventQuietly(QStringLiteral("A failure reached the event loop and could not be reported."),
                        ErrLog::vbLogEventTypeError);
    }
}

void SetRescueSave(std::function<void()> save) {
    g_rescueSave = std::move(save);
}

void SetEventOriginNamer(std::function<QString(const QObject*)> namer) {
    g_originNamer = std::move(namer);
}
