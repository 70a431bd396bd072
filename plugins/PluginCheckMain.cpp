// The plug-in check program, beside the editor: it opens plug-in libraries in a process of its own
// and reports on its standard output what became of each, so that nothing a library does while it
// loads can harm the editor (PluginCheck.h). It has no display connection and none of the editor's
// state or exit handlers: its application object runs on Qt's offscreen platform.
//
//   orvane-plugin-check [--hold=FD] LIBRARY...
//
// The libraries are opened one after the other. With --hold, the program goes on to the next one
// only while the pipe at descriptor FD is open at the editor's end: the editor closes it when it
// has given the libraries after a slow one to another program, and this one ends after the library
// at hand. The report is lines: "file <path>" before each library, "step <name>" before each step,
// then "passed" or "refused <kind>" followed by one line "detail <text>" per detail (texts
// percent-encoded). A process that ends before a library's verdict stopped in the last step it
// named, and the libraries after it are not opened. What the libraries themselves print goes
// nowhere.
#include "plgfrk/PlgFrk.h"
#include "plugins/PluginLibrary.h"

#include <QApplication>
#include <QByteArray>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

int gReport = -1;
// The editor's hold on the program, or -1.
int gHold = -1;

void Write(const QByteArray& line) {
    const char* data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(gReport, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}

void Line(const QByteArray& word, const QString& text = QString()) {
    Write(text.isNull() ? word + '\n' : word + ' ' + QUrl::toPercentEncoding(text) + '\n');
}

void Refused(const PluginRefusal& refusal) {
    Line("refused", PluginRefusal::NameOf(refusal.kind));
    for (const QString& detail : refusal.details)
        Line("detail", detail);
}

// A static constructor's exception that no frame of the system loader lets through ends here,
// with the exception still current: the library at hand is refused, and the program ends.
[[noreturn]] void ReportThrow() {
    QString text = QStringLiteral("unknown exception");
    try {
        if (const std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    Refused({PluginRefusalKind::Threw, {text}});
    ::_exit(0);
}

// exit() called by a library: its status is what the editor sees, and no exit handler of this
// program runs (they could hang, with the application object still alive).
void EndAtExit(int status, void*) {
    ::_exit(status);
}

// Opens one library: its verdict. The plug-in and the library are left as they are: tearing them
// down is no part of the check.
void Check(const QString& path) {
    Line("file", path);
    PluginRefusal refusal;
    OpenedPluginLibrary opened =
        OpenPluginLibrary(path, refusal, [](const char* step) { Line("step", QString::fromLatin1(step)); });
    (void)opened.plugin.release();
    if (refusal.Refused())
        return Refused(refusal);
    Line("passed");
}

// Whether the editor has let go of the program (closed its end of the hold): the libraries still
// to come are another program's.
bool LetGo() {
    if (gHold < 0)
        return false;
    pollfd hold{gHold, POLLIN, 0};
    while (::poll(&hold, 1, 0) < 0 && errno == EINTR) {
    }
    return (hold.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2)
        return 2;
    // The check ends with the editor that runs it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    gReport = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (gReport < 0 || nowhere < 0 || ::dup2(nowhere, STDOUT_FILENO) < 0)
        return 3;
    // Widgets a plug-in makes when it is created need an application object; it shows nothing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<QString> paths;
    const QByteArray holdOption = "--hold=";
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (i == 1 && argument.startsWith(holdOption)) {
            bool number = false;
            const int fd = argument.mid(holdOption.size()).toInt(&number);
            // Never one of the standard three. What the libraries start leaves it alone.
            if (number && fd > STDERR_FILENO && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0)
                gHold = fd;
        } else {
            paths.push_back(QString::fromLocal8Bit(argv[i]));
        }
    }
    std::set_terminate(ReportThrow);
    ::on_exit(EndAtExit, nullptr);
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i > 0 && LetGo())
            break;
        Check(paths[i]);
    }
    ::_exit(0);
}
