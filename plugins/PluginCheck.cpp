#include "plugins/PluginCheck.h"

#include "app/ProgramFolder.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kProgramName = "orvane-plugin-check";
// How often a check is looked at when the system cannot tell the end of its process.
constexpr int kLookMs = 20;
// The descriptor through which a check program learns that it is to stop after the file at hand.
constexpr int kHoldDescriptor = 3;
constexpr const char* kHoldOption = "--hold";
// More than a report needs: the rest is not kept.
constexpr qsizetype kMostReportBytes = 1 << 16;
// How long a program asked to stop may take to end what it started before it and its group are
// killed; the check does not wait for it meanwhile.
constexpr int kStopWaitMs = 10000;

int gLimitSeconds = 0;
int gTimeToReachSeconds = 0;
QString gProgram;
std::function<void(const PluginCheckRuns::Limits&)> gLimitsObserver;

int LimitSeconds() {
    return gLimitSeconds > 0 ? gLimitSeconds : kPluginCheckSeconds;
}

int TimeToReachSeconds() {
    return gTimeToReachSeconds > 0 ? gTimeToReachSeconds : LimitSeconds();
}

// The check program beside the editor's executable.
QString Program() {
    return gProgram.isEmpty() ? QDir(ExecutableFolder()).filePath(QLatin1String(kProgramName)) : gProgram;
}

QString SystemText(int error) {
    return QString::fromLocal8Bit(::strerror(error));
}

// A run's program and what it has reported of the file at hand so far.
struct Process {
    pid_t pid = -1;
    // Readable when the process has ended; -1 where the system has no such descriptor.
    int ended = -1;
    int report = -1;
    // While this end is open, the program goes on from one file to the next.
    int hold = -1;
    QByteArray pending;
    PluginCheckVerdict verdict;
    // The refusal reported is of a kind this editor knows.
    bool known = true;
    // The report said that a signal sent from outside ended the checking process.
    bool killed = false;
    bool running = false;
    // Asked to stop: what it reports counts no more.
    bool stopping = false;
};

void Close(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Starts the check program over files; false when it could not start, with the system's reason.
bool Start(Process& process, const std::vector<QByteArray>& files, const QByteArray& program,
           QString& reason) {
    int fds[2];
    int hold[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        reason = SystemText(errno);
        return false;
    }
    if (::pipe2(hold, O_CLOEXEC) != 0) {
        reason = SystemText(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, hold[0], kHoldDescriptor);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // A group of its own, so that what a library starts there can be ended with it; signals as a
    // new program has them. The editor's environment: the program chooses its platform itself.
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setflags(&attributes,
                               POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    const QByteArray holdOption = QByteArray(kHoldOption) + '=' + QByteArray::number(kHoldDescriptor);
    std::vector<char*> arguments{const_cast<char*>(program.constData()),
                                 const_cast<char*>(holdOption.constData())};
    for (const QByteArray& file : files)
        arguments.push_back(const_cast<char*>(file.constData()));
    arguments.push_back(nullptr);
    const int started =
        ::posix_spawn(&process.pid, program.constData(), &actions, &attributes, arguments.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    ::close(hold[0]);
    if (started != 0) {
        ::close(fds[0]);
        ::close(hold[1]);
        reason = SystemText(started);
        return false;
    }
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    process.report = fds[0];
    process.hold = hold[1];
    process.ended = static_cast<int>(::syscall(SYS_pidfd_open, process.pid, 0));
    process.running = true;
    process.stopping = false;
    process.killed = false;
    process.pending.clear();
    process.verdict = {};
    process.known = true;
    return true;
}

// Reads what the report holds now; false at its end.
bool Read(Process& process) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(process.report, buffer, sizeof buffer);
        if (n > 0) {
            if (process.pending.size() < kMostReportBytes)
                process.pending.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// Whether the check program has ended (it is left unreaped, so that its group cannot be taken
// by another process before it is ended too).
bool Ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// Waits at most ms for the program to end (readable at ended, where the system gives such a
// descriptor), leaving it unreaped; whether it did.
bool AwaitEnd(pid_t pid, int ended, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!Ended(pid)) {
        const qint64 left = ms - waited.elapsed();
        if (left <= 0)
            return false;
        if (ended >= 0) {
            pollfd end{ended, POLLIN, 0};
            ::poll(&end, 1, static_cast<int>(left));
        } else {
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kLookMs)));
        }
    }
    return true;
}

QString HowItEnded(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = ::sigabbrev_np(signal);
        return QStringLiteral("SIG%1, %2")
            .arg(QString::fromLocal8Bit(name ? name : "?"), QString::fromLocal8Bit(::strsignal(signal)));
    }
    return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
}

// Ends what is left of the program's group, then takes its end: its status.
int Reap(Process& process) {
    ::kill(-process.pid, SIGKILL);
    int status = 0;
    while (::waitpid(process.pid, &status, 0) < 0 && errno == EINTR) {
    }
    Close(process.report);
    Close(process.ended);
    Close(process.hold);
    process.running = false;
    process.pending.clear();
    return status;
}

// Asks the program to end every process it started, then itself: it is a keeper that does so when
// told. One that was stopped (SIGSTOP) is let go on first, or it could not hear it.
void AskToStop(Process& process) {
    Close(process.hold);
    ::kill(process.pid, SIGCONT);
    ::kill(process.pid, SIGTERM);
    process.stopping = true;
}

// The programs left behind, until their ends are taken: what the editor's end finds here is killed.
// Plain slots, so that the end can read them whatever the threads do meanwhile.
constexpr size_t kMostLeftBehind = 64;
std::array<std::atomic<pid_t>, kMostLeftBehind> gLeftBehind{};

std::atomic<pid_t>* ListLeftBehind(pid_t pid) {
    static const bool atEnd = std::atexit(KillLeftBehindChecks) == 0;
    (void)atEnd;
    for (std::atomic<pid_t>& slot : gLeftBehind) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, pid))
            return &slot;
    }
    return nullptr;
}

// A program asked to stop that the check waits for no more: it has the rest of kStopWaitMs to end
// what it started (one that cannot, or a keeper stopped again, is killed with its group then), and
// its end is taken in a thread of its own. What the editor's end finds of it meanwhile is killed.
void LeaveBehind(Process& process) {
    const pid_t pid = process.pid;
    const int ended = process.ended;
    process.ended = -1;
    Close(process.report);
    Close(process.hold);
    process.running = false;
    process.pending.clear();
    std::atomic<pid_t>* listed = ListLeftBehind(pid);
    std::thread([pid, ended, listed] {
        (void)AwaitEnd(pid, ended, kStopWaitMs);
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        // Off the list before its end is taken: the number is not another process's while listed.
        if (listed)
            listed->store(0);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (ended >= 0)
            ::close(ended);
    }).detach();
}

using Runs = PluginCheckRuns;

} // namespace

void KillLeftBehindChecks() {
    for (std::atomic<pid_t>& slot : gLeftBehind)
        if (const pid_t pid = slot.exchange(0); pid > 0) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
        }
}

struct PluginChecks::State {
    std::vector<QByteArray> names;
    QByteArray program;
    QDeadlineTimer timeOver;
    // The check's time, as the files it did not come to are told.
    qint64 timeMs = 0;
    QElapsedTimer clock;
    std::unique_ptr<PluginCheckRuns> runs;
    // By run; a deque, so that a process's place stays while runs are added.
    std::deque<Process> processes;

    qint64 Now() const { return clock.elapsed(); }

    void Feed(const Runs::Event& event) { Do(runs->On(event)); }

    void Do(const std::vector<Runs::Action>& actions) {
        for (const Runs::Action& action : actions) {
            processes.resize(runs->RunCount());
            Process& process = processes[action.run];
            switch (action.kind) {
            case Runs::ActionKind::Start: {
                std::vector<QByteArray> files;
                for (const size_t file : runs->FilesToCheck(action.run))
                    files.push_back(names[file]);
                QString reason;
                if (!Start(process, files, program, reason))
                    Feed({Runs::EventKind::ProgramEnded, Now(), action.run, {}, {}, false, reason});
                break;
            }
            case Runs::ActionKind::LetGo:
                Close(process.hold);
                break;
            case Runs::ActionKind::Stop:
                // Its end comes as ProgramStopped, or a LeaveBehind once it took too long.
                AskToStop(process);
                break;
            case Runs::ActionKind::LeaveBehind:
                if (process.running)
                    LeaveBehind(process);
                break;
            }
        }
    }

    // Turns the report's whole lines into events, while the program is the run's.
    void Take(size_t run) {
        Process& process = processes[run];
        qsizetype end = 0;
        while (process.running && !process.stopping && (end = process.pending.indexOf('\n')) >= 0) {
            const QByteArray line = process.pending.left(end);
            process.pending.remove(0, end + 1);
            const qsizetype space = line.indexOf(' ');
            const QByteArray word = space < 0 ? line : line.left(space);
            const QString text = space < 0 ? QString() : QUrl::fromPercentEncoding(line.mid(space + 1));
            if (word == "file") {
                process.verdict = {};
                process.known = true;
                Feed({Runs::EventKind::FileBegun, Now(), run});
            } else if (word == "step") {
                Feed({Runs::EventKind::StepBegun, Now(), run, text});
            } else if (word == "version") {
                process.verdict.version = text.toInt();
            } else if (word == "name") {
                process.verdict.name = text;
            } else if (word == "passed") {
                process.verdict.refusal = {};
            } else if (word == "refused") {
                process.known = PluginRefusal::KindNamed(text, process.verdict.refusal.kind) &&
                                process.verdict.refusal.Refused();
            } else if (word == "detail") {
                process.verdict.refusal.details.append(text);
            } else if (word == "killed") {
                process.killed = true;
            } else if (word == "done" && process.known) {
                // A kind this editor does not know is no verdict: the program ended as it stands.
                Feed({Runs::EventKind::FileDone, Now(), run, {}, process.verdict});
            }
        }
    }
};

PluginChecks::PluginChecks(const QStringList& files, QDeadlineTimer timeOver, const QStringList& again,
                           bool notAllReached)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.clock.start();
    PluginCheckRuns::Limits limits;
    limits.limitMs = LimitSeconds() * 1000LL;
    limits.timeMs = TimeToReachSeconds() * 1000LL;
    if (notAllReached)
        limits.AfterFilesNotReached();
    s.timeMs = limits.timeMs;
    s.timeOver = timeOver.isForever() ? QDeadlineTimer(limits.timeMs) : timeOver;
    for (const QString& f : files)
        s.names.push_back(QFile::encodeName(f));
    s.program = QFile::encodeName(Program());
    std::vector<size_t> checkedAgain;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (again.contains(files[i]))
            checkedAgain.push_back(static_cast<size_t>(i));
    limits.reachMs = std::max<qint64>(0, s.timeOver.remainingTime());
    limits.program = QFile::decodeName(s.program);
    if (gLimitsObserver)
        gLimitsObserver(limits);
    s.runs = std::make_unique<PluginCheckRuns>(s.names.size(), checkedAgain, limits);
    s.Feed({Runs::EventKind::Begun, s.Now()});
}

// What still runs is asked to stop and left behind: the editor does not wait for it.
PluginChecks::~PluginChecks() {
    for (Process& process : state_->processes) {
        if (!process.running)
            continue;
        if (!process.stopping)
            AskToStop(process);
        LeaveBehind(process);
    }
}

QDeadlineTimer PluginChecks::TimeOver() const {
    return state_->timeOver;
}

QDeadlineTimer PluginChecks::LatestEnd() const {
    return QDeadlineTimer(std::max<qint64>(0, state_->runs->LatestEndMs() - state_->Now()));
}

bool PluginChecks::Look(int waitMs) {
    State& s = *state_;
    if (s.runs->Over())
        return true;
    long long wait = std::max(0, waitMs);
    // Woken when time passing changes something: a file at hand has had its moment (what comes
    // after it is handed over) or its limit, or the check's time is over.
    if (const qint64 next = s.runs->NextTimeMs(); next >= 0)
        wait = std::min<long long>(wait, std::max<qint64>(0, next - s.Now()));
    std::vector<pollfd> polled;
    for (const Process& process : s.processes) {
        if (!process.running)
            continue;
        if (process.report >= 0)
            polled.push_back({process.report, POLLIN, 0});
        if (process.ended >= 0)
            polled.push_back({process.ended, POLLIN, 0});
        else
            wait = std::min<long long>(wait, kLookMs);
    }
    if (wait > 0)
        ::poll(polled.data(), polled.size(), static_cast<int>(wait));
    for (size_t run = 0; run < s.processes.size(); ++run) {
        Process& process = s.processes[run];
        if (!process.running)
            continue;
        // The report may end before the program (or stay open after it, held by a child of a
        // library): the program's end decides.
        if (process.report >= 0 && !Read(process))
            Close(process.report);
        s.Take(run);
        if (!process.running || !Ended(process.pid))
            continue;
        if (process.stopping) {
            (void)Reap(process);
            s.Feed({Runs::EventKind::ProgramStopped, s.Now(), run});
            continue;
        }
        if (process.report >= 0)
            Read(process);
        s.Take(run);
        if (!process.running || process.stopping)
            continue;
        const bool whole = process.pending.isEmpty();
        const bool killed = process.killed;
        const int status = Reap(process);
        s.Feed({Runs::EventKind::ProgramEnded,
                s.Now(),
                run,
                {},
                {},
                whole && WIFEXITED(status) && WEXITSTATUS(status) == 0,
                HowItEnded(status),
                killed || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)});
    }
    s.Feed({Runs::EventKind::TimePassed, s.Now()});
    return s.runs->Over();
}

QStringList PluginChecks::FilesAtHand() const {
    QStringList files;
    for (const size_t file : state_->runs->FilesAtHand())
        files.append(QFile::decodeName(state_->names[file]));
    return files;
}

std::vector<PluginCheckVerdict> PluginChecks::Wait(const std::function<void()>& waiting) {
    const auto verdicts = [this] {
        // A file without a verdict must not pass: it is checked at the next start.
        const PluginCheckVerdict none{
            {PluginRefusalKind::NotReached, {QString::number(state_->timeMs / 1000)}}, 0, QString()};
        std::vector<PluginCheckVerdict> all;
        for (const auto& verdict : state_->runs->Verdicts())
            all.push_back(verdict.value_or(none));
        return all;
    };
    if (Look(0))
        return verdicts();
    const auto block = [&] {
        // Each look wakes when time passing changes something, or a program reports or ends.
        constexpr int kLongestLookMs = 1000;
        while (!Look(kLongestLookMs)) {
        }
        return verdicts();
    };
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return block();
    // The events go on meanwhile, so that what is on the screen stays painted and answers.
    QEventLoop loop;
    QTimer look;
    look.setInterval(kLookMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (Look(0))
            loop.quit();
        else if (waiting)
            waiting();
    });
    look.start();
    loop.exec();
    // A loop that could not run (the program is ending) leaves the rest to the blocking wait: a file
    // not yet checked must not pass.
    return block();
}

void SetPluginCheckTimeLimit(int seconds) {
    gLimitSeconds = seconds;
}

void SetPluginCheckTimeToReach(int seconds) {
    gTimeToReachSeconds = seconds;
}

void SetPluginCheckProgram(const QString& program) {
    gProgram = program;
}

void ObservePluginCheckLimits(std::function<void(const PluginCheckRuns::Limits&)> observer) {
    gLimitsObserver = std::move(observer);
}
