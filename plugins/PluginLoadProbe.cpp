/*
 * Forks, loads the library in the child and turns the way the child ends into a text for the user.
 * The child answers twice: its exit code picks the message, and the pipe carries the words of the
 * error. The parent reads the pipe to its end before it waits for the child, since a child with
 * more text than the pipe holds would otherwise block for good. A child that outlasts the time
 * limit is killed, then reaped like the others.
 */
#include "plugins/PluginLoadProbe.h"

#include "app/LocaleResources.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int32_t kSystemCouldNotLoad = 764;
constexpr int32_t kThrewWhileLoading = 786;
constexpr int32_t kStoppedWhileLoading = 787;
constexpr int32_t kTookTooLong = 788;

// A library loads in milliseconds; one that takes this long is taken to hang.
constexpr int kProbeSeconds = 10;

// How the copy ends: its exit code, and what it wrote to the pipe before.
// Codes a library's own exit call is unlikely to give.
constexpr int kLoaded = 117;
constexpr int kLoadFailed = 118;
constexpr int kThrew = 119;

// Global because a terminate handler takes no arguments; set only in the copy, where ReportThrow
// reads it.
int gProbePipe = -1;

void WriteAll(int fd, const char* text, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0) {
            text += n;
            size -= static_cast<size_t>(n);
        }
    }
}

// In the copy: an exception that no frame of the system loader lets through ends up here, with
// the exception still current.
[[noreturn]] void ReportThrow() {
    // Stays as it is when the exception does not derive from std::exception, or when terminate was
    // called with none current.
    std::string text = "unknown exception";
    try {
        if (const std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    WriteAll(gProbePipe, text.data(), text.size());
    ::_exit(kThrew);
}

// Each way out is _exit, which skips the exit handlers and static destructors that the copy
// inherited from the editor.
[[noreturn]] void LoadInCopy(const QByteArray& file, int pipe) {
    gProbePipe = pipe;
    std::set_terminate(ReportThrow);
    try {
        // RTLD_NOW resolves the functions too, so a missing one fails here and not at its first
        // call.
        if (::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL))
            ::_exit(kLoaded);
        const char* error = ::dlerror();
        WriteAll(pipe, error ? error : "", error ? std::strlen(error) : 0);
        ::_exit(kLoadFailed);
    } catch (...) {
        ReportThrow();
    }
}

// Reads what the copy writes until it closes its end or the time is up; false when it is up.
bool ReadUntilClosed(int fd, QByteArray& text) {
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long long elapsed =
            (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
        // Worked out anew each round, so neither signals nor a copy that writes bit by bit can
        // stretch the limit: 2500 ms after the start, 10000 - 2500 leaves 7500 ms for the next
        // poll.
        const long long left = kProbeSeconds * 1000LL - elapsed;
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        // 0 from poll means that the time ran out; a negative result is an error and counts as the
        // end of the text.
        if (ready <= 0)
            return ready < 0;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        text.append(buffer, n);
    }
}

} // namespace

QString ProbePluginLoad(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    int fds[2];
    // O_CLOEXEC keeps a program started meanwhile from inheriting the write end, which would hold
    // the pipe open after the copy has ended.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return QString();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return QString();
    }
    if (child == 0) {
        ::close(fds[0]);
        LoadInCopy(file, fds[1]);
    }
    ::close(fds[1]);
    QByteArray text;
    // The parent's own write end has to be closed by now, or the read would never see the end of
    // the pipe.
    const bool ended = ReadUntilClosed(fds[0], text);
    ::close(fds[0]);
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    // Reaps the child whether it ended by itself or was killed, so no zombie stays; a signal to
    // the editor only repeats the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Asked before the status, which could show the SIGKILL sent above as if the library had
    // crashed.
    if (!ended)
        return GetLocaleString(kTookTooLong).arg(kProbeSeconds);
    const QString said = QString::fromLocal8Bit(text);
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case kLoaded:
            return QString();
        case kLoadFailed:
            return GetLocaleString(kSystemCouldNotLoad).arg(said);
        case kThrew:
            return GetLocaleString(kThrewWhileLoading).arg(said);
        // The library ended the copy itself: exit(3) in a static constructor is told as "exit code
        // 3".
        default:
            return GetLocaleString(kStoppedWhileLoading)
                .arg(QStringLiteral("exit code %1").arg(WEXITSTATUS(status)));
        }
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The abbreviation comes without its prefix, so SIGSEGV is "SEGV" here and gets its SIG
        // below; it is null for a number the C library does not know.
        const char* name = ::sigabbrev_np(signal);
        return GetLocaleString(kStoppedWhileLoading)
            .arg(QStringLiteral("SIG%1, %2")
                     .arg(QString::fromLocal8Bit(name ? name : "?"),
                          QString::fromLocal8Bit(::strsignal(signal))));
    }
    return QString();
}
