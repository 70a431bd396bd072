#include "plugins/PluginThread.h"

#include "app/ErrLog.h"
#include "app/LocaleResources.h"
#include "plugins/mdlPlugins.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace {
constexpr int32_t kCalledFromOtherThread = 792;
} // namespace

bool OnEditorThread() noexcept {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

PlgFrkStatus RefuseCallFromOtherThread(int32_t index, const QString& operation) noexcept {
    try {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // The plug-in's name is asked for on the editor's thread, as every call of it must be.
            QMetaObject::invokeMethod(
                app,
                [index, operation] {
                    const QString label = PluginLabel(index);
                    LogEventQuietly(GetLocaleString(kCalledFromOtherThread)
                                        .arg(label.isEmpty() ? QStringLiteral("?") : label, operation),
                                    ErrLog::vbLogEventTypeError);
                },
                Qt::QueuedConnection);
        }
    } catch (...) {
    }
    return PlgFrkStatus::Failure(PlgFrkStatus::kOtherThread,
                                 QStringLiteral("Called from another thread than the editor's"), operation);
}
