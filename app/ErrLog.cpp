/*
 * Appends entries to a text file that is opened and closed for each one, so no handle is held
 * between calls. LogEvent writes the header, beeps if the type's bit is set, then writes the
 * message line by line and a closing empty line. File failures leave it as AppError, and
 * LogEventQuietly is the wrapper that stops them.
 */
#include "app/ErrLog.h"

#include "math/AppError.h"

#include <QApplication>
#include <QFile>
#include <cstdio>

std::unique_ptr<ErrLog> gErrLog;

namespace {

std::function<void()> g_beep;

void Beep() {
    // Without an action set, the beep needs a QApplication; under a plain core application, or
    // none, nothing sounds.
    if (g_beep)
        g_beep();
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

// The bit is twice the type's value: a warning, 2, is tested against 4. The default beepVal_ of 16
// has none of these bits, so no entry beeps until it is changed.
int32_t BeepBitOf(int32_t type) {
    switch (type) {
    case ErrLog::vbLogEventTypeError:
        return 2;
    case ErrLog::vbLogEventTypeWarning:
        return 4;
    case ErrLog::vbLogEventTypeInformation:
        return 8;
    default:
        return 0;
    }
}

const char* HeaderOf(int32_t type) {
    switch (type) {
    case ErrLog::vbLogEventTypeError:
        return "Error:";
    case ErrLog::vbLogEventTypeWarning:
        return "Warning:";
    case ErrLog::vbLogEventTypeInformation:
        return "Information:";
    default:
        return nullptr;
    }
}

[[noreturn]] void RaiseFileError(const QFile& f) {
    throw AppError(errPathFileAccess,
                   QStringLiteral("Path/File access error: ") + f.fileName() + " (" + f.errorString() + ')');
}

void WriteLine(QFile& f, const QByteArray& line) {
    if (f.write(line) != line.size() || f.write("\r\n", 2) != 2)
        RaiseFileError(f);
}

} // namespace

void ErrLog::SetBeepAction(std::function<void()> beep) {
    g_beep = std::move(beep);
}

void ErrLog::LogEvent(const QString& message, int32_t type) {
    QFile f(logFile_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        RaiseFileError(f);
    if (const char* header = HeaderOf(type))
        WriteLine(f, header);
    if (const int32_t bit = BeepBitOf(type); bit != 0 && (beepVal_ & bit) != 0)
        Beep();
    if (!message.isEmpty()) {
        // A line ends at LF or CR LF; the text after the last break is written even when empty.
        const QByteArray bytes = message.toLocal8Bit();
        // For example, "a\r\nb\n" is written as the lines "a", "b" and an empty one, before the
        // empty line that ends the entry.
        qsizetype start = 0;
        while (true) {
            const qsizetype lf = bytes.indexOf('\n', start);
            if (lf < 0) {
                WriteLine(f, bytes.mid(start));
                break;
            }
            qsizetype end = lf;
            if (end > start && bytes[end - 1] == '\r')
                --end;
            WriteLine(f, bytes.mid(start, end - start));
            start = lf + 1;
        }
    }
    WriteLine(f, QByteArray());
    f.close();
    // Writes are buffered, so a failure may show only when close flushes them.
    if (f.error() != QFile::NoError)
        RaiseFileError(f);
}

void LogEventQuietly(const QString& message, int32_t type) noexcept {
    try {
        if (gErrLog)
            gErrLog->LogEvent(message, type);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Orvane: %s\n", e.what());
    } catch (...) {
    }
}

void ErrLog::ClearLogFile() {
    QFile f(logFile_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseFileError(f);
    f.close();
}
