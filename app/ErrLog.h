#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// The error log: a text file of entries, each a header line, the message lines and an empty
// line, every line ended by CR LF. File failures are raised to the caller.
class ErrLog {
public:
    enum EventType : int32_t {
        vbLogEventTypeError = 1,
        vbLogEventTypeWarning = 2,
        vbLogEventTypeInformation = 4,
    };

    uint8_t ErrLogBeepVal() const { return beepVal_; }
    void SetErrLogBeepVal(uint8_t v) { beepVal_ = v; }
    const QString& LogFile() const { return logFile_; }
    void SetLogFile(const QString& path) { logFile_ = path; }

    void LogEvent(const QString& message, int32_t type);
    // Creates the log file or cuts it to length 0.
    void ClearLogFile();

    // The platform's default beep; tests count calls instead.
    static void SetBeepAction(std::function<void()> beep);

private:
    QString logFile_ = QStringLiteral("Error.txt");
    uint8_t beepVal_ = 16;
};

extern std::unique_ptr<ErrLog> gErrLog;

// Writes an entry to gErrLog when there is one, and never raises: callers log from inside their
// own failure handling, where a log that cannot be written must not stop them. Such an entry is
// lost, with a line on stderr.
void LogEventQuietly(const QString& message, int32_t type) noexcept;
