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
// then, for a plug-in that could be created, "version <number>" and "name <text>", then "passed" or
// "refused <kind>" followed by one line "detail <text>" per detail, then "done" (texts
// percent-encoded). A process that ends before a library's verdict stopped in the last step it
// named, and the libraries after it are not opened. One ended by a signal another process sent it
// says "killed" first. What the libraries themselves print goes nowhere. Only the checking process
// writes the report: a copy of it that a library made by forking ends at once, saying nothing.
//
// The process the editor starts is a keeper that runs no library code: it forks the process that
// checks, and takes in every process that one starts, also one that leaves its process group or
// session (it is their subreaper). When the check ends, or the keeper is told to stop (SIGTERM, the
// editor's end, or another signal sent to end it), it ends them all, then ends as the checking
// process did.
#include "plgfrk/PlgFrk.h"
#include "plugins/PluginLibrary.h"
#include "plugins/PluginLoaderExit.h"

#include <QApplication>
#include <QByteArray>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int gReport = -1;
// The editor's hold on the program, or -1.
int gHold = -1;

void Write(const QByteArray& line) {
    // A copy a library made by forking (it came back from the library into this code) would speak
    // for the libraries the checking process opens: it ends instead.
    if (IsCopyOfPluginLoader())
        ::_exit(0);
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
    Line("done");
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

// The signals that end a process and that someone else sends (a user, a system's service): a
// library that raises one itself ends the check as its own doing, one that another process sends
// is no doing of the library's, and the report says so before the process ends by it.
constexpr int kSentSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};

void OnSentSignal(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    const bool sent = info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL;
    if (sent && info->si_pid != ::getpid() && !IsCopyOfPluginLoader()) {
        static const char kKilled[] = "killed\n";
        (void)!::write(gReport, kKilled, sizeof kKilled - 1);
    }
    // The default action ends the process once the handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    errno = savedErrno;
}

void TellSentSignals() {
    struct sigaction action {};
    action.sa_sigaction = OnSentSignal;
    action.sa_flags = SA_SIGINFO;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : kSentSignals)
        ::sigaction(signal, &action, nullptr);
}

// Opens one library: its verdict. The plug-in and the library are left as they are: tearing them
// down is no part of the check.
void CheckOne(const QString& path) {
    Line("file", path);
    PluginRefusal refusal;
    OpenedPluginLibrary opened =
        OpenPluginLibrary(path, refusal, [](const char* step) { Line("step", QString::fromLatin1(step)); });
    (void)opened.plugin.release();
    if (refusal.Refused())
        return Refused(refusal);
    // What the plug-in answers is the editor's to judge (the version rule, a name another file
    // took), before it loads the library.
    Line("version", QString::number(opened.version));
    if (!opened.name.isEmpty())
        Line("name", opened.name);
    Line("passed");
    Line("done");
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

// The checking process: opens the libraries one after the other and reports.
int CheckAll(int argc, char* argv[]) {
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
    // exit() called by a library: its status is what the editor sees, and no exit handler of this
    // program runs (they could hang, with the application object still alive).
    EndPluginLoaderAtExit();
    TellSentSignals();
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i > 0 && LetGo())
            break;
        CheckOne(paths[i]);
    }
    ::_exit(0);
}

// The keeper's side. What it does between its fork and its end is plain system calls: it runs no
// library code and holds no lock a library could hold.

// The parent of process pid (a name in /proc), or -1.
pid_t ParentOf(const char* pid) {
    char path[300];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    // The second field, the program's name, is in parentheses and may hold anything.
    const char* close = std::strrchr(text, ')');
    char state = 0;
    int parent = -1;
    return close && std::sscanf(close + 1, " %c %d", &state, &parent) == 2 ? parent : -1;
}

// Ends every process that is a child of this one now: its own, and those whose parents ended
// before them (they come to it as to their subreaper).
void KillChildren() {
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(processes)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        // A child is not gone until this process has taken its end, so its number is not another's.
        if (ParentOf(entry->d_name) == self)
            ::kill(static_cast<pid_t>(std::atol(entry->d_name)), SIGKILL);
    }
    ::closedir(processes);
}

// Ends every process the check started, however far down, and takes their ends: each one ended
// hands its children to this one, which ends them in turn, until none is left.
void EndAll() {
    for (;;) {
        KillChildren();
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(-1, &status, 0)) < 0 && errno == EINTR) {
        }
        if (ended < 0)
            return;
        while (::waitpid(-1, &status, WNOHANG) > 0) {
        }
    }
}

// Ends this process as the checking one ended: its exit code, or its signal (without a second
// core dump).
[[noreturn]] void EndAs(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        ::prctl(PR_SET_DUMPABLE, 0);
        ::signal(signal, SIG_DFL);
        sigset_t only;
        ::sigemptyset(&only);
        ::sigaddset(&only, signal);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::kill(::getpid(), signal);
        ::_exit(128 + signal);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// Waits for the checking process (taking the ends of whatever else ends meanwhile) or for the word
// to stop, which ends it; then ends everything left.
[[noreturn]] void Keep(pid_t checking, const sigset_t& awaited) {
    int status = 0;
    for (bool checked = false; !checked;) {
        siginfo_t info{};
        if (::sigwaitinfo(&awaited, &info) < 0)
            continue;
        // The word to stop, or a signal sent to end the check from outside: the checking process
        // is ended, and with it (SIGKILL) the editor hears of an end that is no library's doing.
        if (info.si_signo != SIGCHLD)
            ::kill(checking, SIGKILL);
        int s = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(-1, &s, WNOHANG)) > 0)
            if (ended == checking) {
                status = s;
                checked = true;
            }
        if (ended < 0 && errno == ECHILD)
            break;
    }
    EndAll();
    EndAs(status);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2)
        return 2;
    // What the keeper waits for comes as pending signals: none is missed between two looks.
    sigset_t awaited;
    ::sigemptyset(&awaited);
    ::sigaddset(&awaited, SIGCHLD);
    for (const int signal : kSentSignals)
        ::sigaddset(&awaited, signal);
    ::sigprocmask(SIG_BLOCK, &awaited, nullptr);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // The check ends with the editor that runs it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const pid_t keeper = ::getpid();
    const pid_t checking = ::fork();
    if (checking < 0)
        return 3;
    if (checking > 0) {
        // The report and the hold are the checking process's.
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere >= 0)
            ::dup2(nowhere, STDOUT_FILENO);
        Keep(checking, awaited);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != keeper)
        ::_exit(3);
    return CheckAll(argc, argv);
}
