/*
 * Refuses calls that plug-ins make outside the editor's thread, and logs them without a line for
 * each call. The calling thread counts the refusal under a mutex, and the first one for a plug-in
 * and operation queues a log line to the editor's thread. LogRefusedCallCounts later writes the
 * totals; it asks for plug-in labels directly, so it belongs on the editor's thread.
 */
#include "plugins/PluginThread.h"

#include "app/ErrLog.h"
#include "app/LocaleResources.h"
#include "plugins/PluginCrashNotes.h"
#include "plugins/mdlPlugins.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QThread>
#include <utility>

namespace {

constexpr int32_t kCalledFromOtherThread = 792;
constexpr int32_t kCalledFromOtherThreadTimes = 799;

// How often each plug-in (by index) called each operation from another thread. Other threads
// count here, the editor's thread logs.
QMutex gCountsMutex;
QHash<std::pair<int32_t, QString>, qint64> gCounts;

QString LabelOf(int32_t index) {
    const QString label = PluginLabel(index);
    return label.isEmpty() ? QStringLiteral("?") : label;
}

} // namespace

bool OnEditorThread() noexcept {
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object no thread counts as the editor's.
    return app && QThread::currentThread() == app->thread();
}

PlgFrkStatus RefuseCallFromOtherThread(int32_t index, const QString& operation) noexcept {
    // An exception leaving a noexcept function would end the program, so a failure to count or
    // queue is dropped and the refusal is returned all the same.
    try {
        // Looked up here because the queued call runs later, on the editor thread's stack, where
        // the caller can't be found.
        if (index == 0)
            index = PluginOnThisStack();
        qint64 count = 0;
        {
            const QMutexLocker lock(&gCountsMutex);
            // A missing entry starts at 0, so the first refusal gives 1.
            count = ++gCounts[{index, operation}];
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (app && count == 1) {
            // The plug-in's name is asked for on the editor's thread, as every call of it must be.
            QMetaObject::invokeMethod(
                app,
                [index, operation] {
                    LogEventQuietly(GetLocaleString(kCalledFromOtherThread).arg(LabelOf(index), operation),
                                    ErrLog::vbLogEventTypeError);
                },
                Qt::QueuedConnection);
        }
    } catch (...) {
    }
    return PlgFrkStatus::Failure(PlgFrkStatus::kOtherThread,
                                 QStringLiteral("Called from another thread than the editor's"), operation);
}

void LogRefusedCallCounts() {
    QHash<std::pair<int32_t, QString>, qint64> counts;
    {
        const QMutexLocker lock(&gCountsMutex);
        // Taken out under the lock and logged after it, so that a refusal made while labels are
        // fetched does not wait for this mutex. Counting then starts afresh.
        counts.swap(gCounts);
    }
    // A single refusal already has its line from the first call; five calls give that line and one
    // with the total of 5.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > 1)
            LogEventQuietly(GetLocaleString(kCalledFromOtherThreadTimes)
                                .arg(LabelOf(it.key().first), it.key().second, QString::number(it.value())),
                            ErrLog::vbLogEventTypeError);
}
