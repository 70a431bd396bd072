// The engine's log file and the progress of its long operations.
#include "base/EngineLog.h"
#include "base/FileNames.h"
#include "base/LogWindow.h"
#include "kestrom/kestrom.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace kestrom;

namespace {

QString LogFilePath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("kestrom/kestrom.log"));
}

} // namespace

extern "C" {

int32_t QOR_engine_write_to_log_file(const char* text) {
    const QString line = FileNames::FromEngine(text);
    EngineLog::Get().Add(line.toStdString());
    const QString path = LogFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return 0;
    // A log grows by appending: each line goes out in one write at the end of the file, so lines
    // of earlier calls are never rewritten and a failed write cannot touch them.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return 0;
    QByteArray bytes = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
    bytes += ' ';
    bytes += line.toLocal8Bit().replace('\n', ' ').replace('\r', ' ');
    bytes += '\n';
    return file.write(bytes) == bytes.size() && file.flush() ? 1 : 0;
}

int32_t QOR_engine_get_log_window_target(void) {
    return LogWindow::Get().Target();
}

int32_t QOR_engine_get_log_window_progress(void) {
    return LogWindow::Get().Progress();
}

} // extern "C"
