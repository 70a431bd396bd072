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
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kProgramName = "orvane-plugin-check";
// How often a check is looked at when the system cannot tell the end of its process.
constexpr int kLookMs = 20;
// The descriptor through which a check program learns that it is to stop after the file at hand.
constexpr int kHoldDescriptor = 3;
constexpr const char* kHoldOption = "--hold";
constexpr int kMostAtOnce = 4;
constexpr size_t kFilesARun = 24;
// More than a report needs: the rest is not kept.
constexpr qsizetype kMostReportBytes = 1 << 16;

int gLimitSeconds = 0;
QString gProgram;

int LimitSeconds() {
    return gLimitSeconds > 0 ? gLimitSeconds : kPluginCheckSeconds;
}

// The check program beside the editor's executable.
QString Program() {
    return gProgram.isEmpty() ? QDir(ExecutableFolder()).filePath(QLatin1String(kProgramName)) : gProgram;
}

QString SystemText(int error) {
    return QString::fromLocal8Bit(::strerror(error));
}

// One run of the check program over a part of the files, in order; a run that ends before the last
// of them is followed by another over the rest.
struct Run {
    std::vector<size_t> files;
    // The files announced so far; the last of them is the one at hand. Those before startedAt were
    // announced by an earlier program of the run.
    size_t announced = 0;
    size_t startedAt = 0;
    QString step;
    PluginRefusal refusal;
    bool reported = false;
    // The check's time left when the file at hand could begin (its program's start, or the end of
    // the file before it): what it had when the time is over.
    qint64 timeLeftMs = 0;
    // Since the file at hand was announced.
    QElapsedTimer atHand;
    // The program went on to a file that another run took over, after its last file's verdict.
    bool overran = false;

    pid_t pid = -1;
    // Readable when the process has ended; -1 where the system has no such descriptor.
    int ended = -1;
    int report = -1;
    // While this end is open, the program goes on from one file to the next.
    int hold = -1;
    QByteArray pending;
    int status = 0;
    bool running = false;
};

void Close(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Starts the check program over the run's files not yet announced; false when it could not start,
// with the reason.
bool Start(Run& run, const std::vector<QByteArray>& files, const QByteArray& program, QString& reason) {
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
    // A group of its own, so that what a library starts ends with the check; signals as a new
    // program has them. The editor's environment: the program chooses its platform itself.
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
    for (size_t i = run.announced; i < run.files.size(); ++i)
        arguments.push_back(const_cast<char*>(files[run.files[i]].constData()));
    arguments.push_back(nullptr);
    const int started =
        ::posix_spawn(&run.pid, program.constData(), &actions, &attributes, arguments.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    ::close(hold[0]);
    if (started != 0) {
        ::close(fds[0]);
        ::close(hold[1]);
        reason = QFile::decodeName(program) + QStringLiteral(": ") + SystemText(started);
        return false;
    }
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    run.report = fds[0];
    run.hold = hold[1];
    run.ended = static_cast<int>(::syscall(SYS_pidfd_open, run.pid, 0));
    run.running = true;
    run.startedAt = run.announced;
    run.reported = false;
    run.overran = false;
    run.pending.clear();
    return true;
}

// Reads what the report holds now; false at its end.
bool Read(Run& run) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(run.report, buffer, sizeof buffer);
        if (n > 0) {
            if (run.pending.size() < kMostReportBytes)
                run.pending.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// Whether the check program has ended (it is left unreaped, so that its group cannot be taken
// by another process before it is ended too).
bool Ended(const Run& run) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == run.pid;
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

// Whether the files after the one at hand could still go to a program of their own: the program
// is held, a file is at hand, and files come after it.
bool MayHandOver(const Run& run) {
    return run.hold >= 0 && run.announced > run.startedAt && run.announced < run.files.size();
}

// The seconds a file had, as its refusal tells them: at least one.
QString SecondsOf(qint64 ms) {
    return QString::number(std::max<qint64>(1, (ms + 500) / 1000));
}

// Reads the report's whole lines: a file's verdict is taken when the next file is announced (its
// details have all come by then); the last one's when the program ends, or when it goes on to a
// file that another run took over.
void Take(Run& run, std::vector<PluginRefusal>& verdicts, const QDeadlineTimer& deadline) {
    qsizetype end = 0;
    while (!run.overran && (end = run.pending.indexOf('\n')) >= 0) {
        const QByteArray line = run.pending.left(end);
        run.pending.remove(0, end + 1);
        const qsizetype space = line.indexOf(' ');
        const QByteArray word = space < 0 ? line : line.left(space);
        const QString text = space < 0 ? QString() : QUrl::fromPercentEncoding(line.mid(space + 1));
        if (word == "file") {
            if (run.announced > 0 && run.reported)
                verdicts[run.files[run.announced - 1]] = run.refusal;
            if (run.announced == run.files.size()) {
                run.overran = true;
                run.pending.clear();
                break;
            }
            // The file before it ended now: the time left is this one's.
            if (run.announced > run.startedAt)
                run.timeLeftMs = deadline.remainingTime();
            ++run.announced;
            run.atHand.start();
            run.reported = false;
            run.step.clear();
            run.refusal = {};
        } else if (word == "step") {
            run.step = text;
        } else if (word == "passed") {
            run.reported = true;
        } else if (word == "refused") {
            // A kind this editor does not know is no verdict: the program ended as it stands.
            run.reported = PluginRefusal::KindNamed(text, run.refusal.kind) && run.refusal.Refused();
        } else if (word == "detail") {
            run.refusal.details.append(text);
        }
    }
}

} // namespace

struct PluginChecks::State {
    std::vector<QByteArray> names;
    QByteArray program;
    std::vector<std::unique_ptr<Run>> runs;
    std::vector<PluginRefusal> verdicts;
    QDeadlineTimer deadline;
    int limit = 0;

    // How long a file may be at hand before the files after it go to a program of their own: a
    // second of the usual thirty.
    qint64 MomentMs() const { return limit * 1000LL / kPluginCheckSeconds; }

    // Starts a run's program; one that cannot start refuses what is left of its files with the
    // reason.
    void Begin(Run& run) {
        QString reason;
        run.timeLeftMs = deadline.remainingTime();
        if (!Start(run, names, program, reason))
            RefuseRest(run, {PluginRefusalKind::CheckNotRun, {reason}});
    }

    // The run's files not yet announced get refusal.
    void RefuseRest(Run& run, const PluginRefusal& refusal) {
        for (size_t i = run.announced; i < run.files.size(); ++i)
            verdicts[run.files[i]] = refusal;
        run.announced = run.files.size();
    }

    // The files after the one at hand go to a program of their own, so that none of them waits for
    // a file that is slow or never finishes; the program at hand ends after its file.
    void HandOver(Run& run) {
        auto rest = std::make_unique<Run>();
        rest->files.assign(run.files.begin() + static_cast<std::ptrdiff_t>(run.announced), run.files.end());
        run.files.resize(run.announced);
        Close(run.hold);
        runs.push_back(std::move(rest));
        Begin(*runs.back());
    }

    // Ends what is left of the run's group and takes its status, the rest of its report and the
    // verdict of the file at hand: its own, when the program ended as it should after giving it, or
    // what the end of the program or of the check's time says. A file whose library ended a program
    // that had loaded others before it is checked again alone: the end may have come from one of
    // them (a thread it started), and only an end that is the file's own is kept against it.
    void Finish(Run& run, bool timedOut) {
        ::kill(-run.pid, SIGKILL);
        while (::waitpid(run.pid, &run.status, 0) < 0 && errno == EINTR) {
        }
        if (run.report >= 0 && !timedOut)
            Read(run);
        Close(run.report);
        Close(run.ended);
        Close(run.hold);
        run.running = false;
        Take(run, verdicts, deadline);
        // It gave its last file's verdict whole before it went on to another run's file.
        if (run.overran)
            return;
        if (run.announced == run.startedAt) {
            // A program that ended before it announced a file cannot check them: the rest is
            // refused with how it ended (or that the time was over), not tried again and again.
            if (timedOut)
                RefuseRest(run, {PluginRefusalKind::NotReached, {QString::number(limit)}});
            else
                RefuseRest(run,
                           {PluginRefusalKind::CheckNotRun,
                            {QFile::decodeName(program) + QStringLiteral(": ") + HowItEnded(run.status)}});
            return;
        }
        const bool whole =
            !timedOut && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0 && run.pending.isEmpty();
        const size_t file = run.files[run.announced - 1];
        if (run.reported && whole) {
            verdicts[file] = run.refusal;
        } else if (timedOut) {
            verdicts[file] = {PluginRefusalKind::Hung, {run.step, SecondsOf(run.timeLeftMs)}};
        } else if (run.announced - 1 > run.startedAt) {
            verdicts[file] = {};
            auto alone = std::make_unique<Run>();
            alone->files = {file};
            runs.push_back(std::move(alone));
            Begin(*runs.back());
        } else {
            verdicts[file] = {PluginRefusalKind::Stopped, {run.step, HowItEnded(run.status)}};
        }
        if (timedOut)
            RefuseRest(run, {PluginRefusalKind::NotReached, {QString::number(limit)}});
    }
};

PluginChecks::PluginChecks(const QStringList& files, QDeadlineTimer deadline)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.limit = LimitSeconds();
    s.deadline = deadline.isForever() ? QDeadlineTimer(s.limit * 1000LL) : deadline;
    s.verdicts.resize(static_cast<size_t>(files.size()));
    if (files.isEmpty())
        return;
    for (const QString& f : files)
        s.names.push_back(QFile::encodeName(f));
    s.program = QFile::encodeName(Program());
    // Most of a check is the program's own start (the toolkit's libraries), which a run makes once
    // for all its files: one run for a folder of the usual size, a few side by side for a larger.
    const size_t parts =
        std::min(static_cast<size_t>(kMostAtOnce), (s.names.size() + kFilesARun - 1) / kFilesARun);
    for (size_t i = 0; i < parts; ++i)
        s.runs.push_back(std::make_unique<Run>());
    for (size_t i = 0; i < s.names.size(); ++i)
        s.runs[i * parts / s.names.size()]->files.push_back(i);
    for (size_t i = 0; i < parts; ++i)
        s.Begin(*s.runs[i]);
}

PluginChecks::~PluginChecks() {
    for (size_t i = 0; i < state_->runs.size(); ++i)
        if (state_->runs[i]->running)
            state_->Finish(*state_->runs[i], true);
}

QDeadlineTimer PluginChecks::Deadline() const {
    return state_->deadline;
}

bool PluginChecks::Look(int waitMs) {
    State& s = *state_;
    std::vector<Run*> running;
    for (const auto& run : s.runs)
        if (run->running)
            running.push_back(run.get());
    if (running.empty())
        return true;
    long long wait =
        std::min<long long>(std::max(0, waitMs), std::max<qint64>(0, s.deadline.remainingTime()));
    std::vector<pollfd> polled;
    for (const Run* run : running) {
        if (run->report >= 0)
            polled.push_back({run->report, POLLIN, 0});
        if (run->ended >= 0)
            polled.push_back({run->ended, POLLIN, 0});
        else
            wait = std::min<long long>(wait, kLookMs);
        // Woken when the file at hand has had its moment, to hand over what comes after it.
        if (MayHandOver(*run))
            wait = std::min<long long>(wait, std::max<qint64>(0, s.MomentMs() - run->atHand.elapsed()));
    }
    if (wait > 0)
        ::poll(polled.data(), polled.size(), static_cast<int>(wait));
    const bool over = s.deadline.hasExpired();
    for (Run* run : running) {
        // The report may end before the program (or stay open after it, held by a child of a
        // library): the program's end decides.
        if (run->report >= 0 && !Read(*run))
            Close(run->report);
        Take(*run, s.verdicts, s.deadline);
        const bool ended = Ended(*run);
        if (ended || run->overran || over) {
            s.Finish(*run, over && !ended && !run->overran);
            if (run->announced < run->files.size())
                s.Begin(*run);
        } else if (MayHandOver(*run) && run->atHand.elapsed() >= s.MomentMs()) {
            s.HandOver(*run);
        }
    }
    return std::none_of(s.runs.begin(), s.runs.end(), [](const auto& run) { return run->running; });
}

QString PluginChecks::FileAtHand() const {
    for (const auto& run : state_->runs)
        if (run->running && run->announced > run->startedAt)
            return QFile::decodeName(state_->names[run->files[run->announced - 1]]);
    return QString();
}

std::vector<PluginRefusal> PluginChecks::Wait(const std::function<void()>& waiting) {
    if (Look(0))
        return state_->verdicts;
    const auto block = [this] {
        while (!Look(static_cast<int>(std::max<qint64>(0, state_->deadline.remainingTime())))) {
        }
        return state_->verdicts;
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

void SetPluginCheckProgram(const QString& program) {
    gProgram = program;
}
