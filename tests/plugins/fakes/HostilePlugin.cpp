// A plug-in that does one thing a careless plug-in may do, chosen by its build (HOSTILE_DOES):
//   1 asks the display server (the keyboard's modifiers, the clipboard) in a static constructor;
//   2 crashes in SetHost;
//   3 crashes in Import (File > Import > its name), inside the C library;
//   4 crashes in its constructor;
//   5 crashes in a static constructor, but only in the program ORVANE_TEST_CRASH_ONLY_IN names;
//   6 waits in its constructor while the file ORVANE_TEST_GATE exists, but only in a program of the
//     name ORVANE_TEST_WAIT_IN gives (at most 30 seconds);
//   7 has a tool bar whose button "Crash" crashes, whose button "Overrun" first writes past the end
//     of a block on the heap (a fault that only the address sanitizer sees), and whose button
//     "Exit" calls exit(3);
//   8 in the check program only, starts a thread at load that crashes once another library of its
//     folder is loaded into the process (at most 30 seconds later);
//   9 in the check program only, waits in its constructor while another library of its folder is
//     loaded in the process (at most 30 seconds);
//  10 in the program ORVANE_TEST_CRASH_IN names, starts a thread at load that crashes, in this
//     library's code, once the file ORVANE_TEST_CRASH_WHEN names exists (at most 60 seconds later);
//  11 in the program ORVANE_TEST_CRASH_IN names, makes the file ORVANE_TEST_CRASH_WHEN names and
//     then waits (at most 60 seconds), in its constructor or in SetHost, as ORVANE_TEST_SIGNAL_IN
//     says ("PlgFrkCreatePlugin" or "SetHost");
//  12 starts a thread in its constructor that crashes, in this library's code, once the program
//     runs the application's events (the check program runs none), and the event waits for the
//     crash; it answers PluginVersion HOSTILE_VERSION (12 unless the build says otherwise), but 2 in
//     the program ORVANE_TEST_OTHER_VERSION_IN names, and PluginName HOSTILE_TOLD_NAME when the
//     build gives one;
//  13 in the check program, its constructor starts a process the way a daemon does (a child that
//     starts a session of its own, forks again and ends), which appends its process id to the file
//     ORVANE_TEST_PIDS names and then lives for 60 seconds; then the constructor waits while the
//     file ORVANE_TEST_GATE exists (at most 30 seconds);
//  14 in the check program, a static constructor appends its keeper's process id (its parent's) to
//     the file ORVANE_TEST_PIDS names, when it is set, and stops the keeper (SIGSTOP);
//  15 a static constructor forks, and the copy goes on as the program that loaded the library,
//     while the program waits for the copy to end before it goes on itself;
//  16 in the editor's start program (editor_start), a static constructor ends it with exit code 0;
//  17 a static constructor forks, and the copy appends its program's name and its process id to the
//     file ORVANE_TEST_PIDS names ("<program> <pid>"), waits HOSTILE_COPY_WAITS_MS (0 unless the
//     build says otherwise: the load is over by then) and calls exit(0); the program goes on
//     without waiting for it;
//  18 a static constructor makes the program's connection to the session bus (whether or not there
//     is one), as the editor's display connection makes it on a desktop: Qt's exit handler for it
//     waits for a thread of the program.
//  19 Import forks, and the copy ends as ORVANE_TEST_COPY_ENDS says: "exec" runs the program
//     ORVANE_TEST_COPY_RUNS names and calls exit(127) when that fails, as fork and exec are commonly
//     written; "return" returns from Import as the plug-in does; "quick_exit" calls quick_exit(0);
//     "abort" calls abort(); "crash" crashes; "fork" forks again, waits for its own copy, which
//     calls exit(0), and calls exit(40 + that one's status); anything else calls exit(0). The
//     plug-in appends "<program> <pid>" of the copy to the file ORVANE_TEST_PIDS names, waits for
//     the copy (at most 60 seconds) and appends how it ended ("exit <code>", "signal <number>" or
//     "running") to the file ORVANE_TEST_STATUSES names;
//  20 the same from a thread that SetHost starts, which forks once Import has asked it to and the
//     program has come back to its events after the call: Import returns at once;
//  21 SetHost starts a worker, a fork that writes 32 lines "line <n>" through the C library's
//     buffered output into the file ORVANE_TEST_WORKER_OUT names and calls exit(0); the exit handlers
//     the library registered at its load and in SetHost, one the worker registers and a static
//     destructor each add a line "<which> ran" through the same output. The plug-in appends the
//     worker's "<program> <pid>" to ORVANE_TEST_PIDS, and its destructor waits for the worker (at
//     most 60 seconds) and appends how it ended to ORVANE_TEST_STATUSES;
//  22 Import ends the program with status 3, by exit() (HOSTILE_END 1), quick_exit() (2) or _exit()
//     (3).
// Each static constructor run appends the program's name to the file ORVANE_TEST_RUNS names, when
// it is set. Otherwise a file-format plug-in named HOSTILE_NAME that offers an import.
#include "plgfrk/PlgFrkPlugin.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if HOSTILE_DOES == 18
#include <QDBusConnection>
#endif

#ifndef HOSTILE_TOLD_NAME
#define HOSTILE_TOLD_NAME HOSTILE_NAME
#endif
#ifndef HOSTILE_VERSION
#define HOSTILE_VERSION 12
#endif
#ifndef HOSTILE_COPY_WAITS_MS
#define HOSTILE_COPY_WAITS_MS 0
#endif
#ifndef HOSTILE_END
#define HOSTILE_END 1
#endif

namespace {

[[noreturn]] void Crash() {
    // A real fault at an address nothing maps, in this library's code.
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    std::abort();
}

// The same in a function of the C library that this library calls.
[[noreturn]] void CrashInTheCLibrary() {
    size_t (*volatile length)(const char*) = &std::strlen;
    const char* volatile nowhere = nullptr;
    std::printf("%zu\n", length(nowhere));
    std::abort();
}

// One byte past a block that the allocator rounds up, so that without the address sanitizer it
// harms nothing and the crash follows.
[[maybe_unused]] [[noreturn]] void OverrunThenCrash() {
    const auto block = std::make_unique<char[]>(13);
    volatile size_t past = 13;
    block[past] = 1;
    Crash();
}

[[maybe_unused]] bool InThisProgram(const char* variable) {
    const char* name = std::getenv(variable);
    return name && std::string(name) == program_invocation_short_name;
}

#if HOSTILE_DOES == 10 || HOSTILE_DOES == 11
// The file ORVANE_TEST_CRASH_WHEN names, when this is the program ORVANE_TEST_CRASH_IN names; else
// empty.
QString CrashSignal() {
    const char* when = std::getenv("ORVANE_TEST_CRASH_WHEN");
    return when && InThisProgram("ORVANE_TEST_CRASH_IN") ? QString::fromLocal8Bit(when) : QString();
}
#endif

#if HOSTILE_DOES == 11
// Gives the signal in step, and waits for the crash.
void SignalIn(const char* step) {
    const QString signal = CrashSignal();
    const char* in = std::getenv("ORVANE_TEST_SIGNAL_IN");
    if (signal.isEmpty() || !in || std::string(in) != step)
        return;
    QFile file(signal);
    (void)file.open(QIODevice::WriteOnly);
    file.close();
    for (int i = 0; i < 6000; ++i)
        QThread::msleep(10);
}
#endif

#if HOSTILE_DOES == 8 || HOSTILE_DOES == 9
// Whether another library of this library's folder is loaded.
bool AnotherPluginLoaded() {
    Dl_info own{};
    ::dladdr(reinterpret_cast<void*>(&AnotherPluginLoaded), &own);
    const std::string path = own.dli_fname ? own.dli_fname : "";
    struct Look {
        std::string own;
        std::string folder;
        bool found;
    } look{path, path.substr(0, path.rfind('/') + 1), false};
    ::dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            auto& l = *static_cast<Look*>(data);
            const std::string name = object->dlpi_name ? object->dlpi_name : "";
            if (!l.folder.empty() && name != l.own && name.rfind(l.folder, 0) == 0 &&
                name.find('/', l.folder.size()) == std::string::npos)
                l.found = true;
            return 0;
        },
        &look);
    return look.found;
}
#endif

#if HOSTILE_DOES == 12
// A thread that crashes once the program runs its events; the event waits for the crash.
void CrashOnceTheEventsRun() {
    static std::atomic<bool> go{false};
    std::thread([] {
        for (int i = 0; i < 6000 && !go.load(); ++i)
            QThread::msleep(10);
        if (go.load())
            Crash();
    }).detach();
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        go = true;
        for (int i = 0; i < 6000; ++i)
            QThread::msleep(10);
    });
}
#endif

#if HOSTILE_DOES == 13
// A daemon's start: the process that stays is in a session of its own, and its parent is gone.
void StartADaemon() {
    int told[2];
    if (::pipe(told) != 0)
        return;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (::fork() == 0) {
            const pid_t self = ::getpid();
            (void)!::write(told[1], &self, sizeof self);
            for (int i = 0; i < 6000; ++i)
                ::usleep(10000);
        }
        ::_exit(0);
    }
    ::close(told[1]);
    pid_t daemon = 0;
    const bool read = child > 0 && ::read(told[0], &daemon, sizeof daemon) == sizeof daemon;
    ::close(told[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    if (const char* pids = std::getenv("ORVANE_TEST_PIDS"); pids && read) {
        QFile file(QString::fromLocal8Bit(pids));
        if (file.open(QIODevice::Append))
            file.write(QByteArray::number(daemon) + '\n');
    }
}
#endif

#if HOSTILE_DOES >= 19 && HOSTILE_DOES <= 21
// Appends a line to the file the variable names, when it is set.
void AppendTo(const char* variable, const QByteArray& line) {
    if (const char* path = std::getenv(variable)) {
        QFile file(QString::fromLocal8Bit(path));
        if (file.open(QIODevice::Append))
            file.write(line + '\n');
    }
}

// Notes a copy of the program this library made.
void NoteCopy(pid_t copy) {
    AppendTo("ORVANE_TEST_PIDS", QByteArray(program_invocation_short_name) + ' ' + QByteArray::number(copy));
}

// Waits for the copy (at most the given seconds) and notes how it ended.
void NoteHowItEnded(pid_t copy, int seconds) {
    QByteArray how = "running";
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (::waitpid(copy, &status, WNOHANG) == copy) {
            how = WIFEXITED(status) ? "exit " + QByteArray::number(WEXITSTATUS(status))
                                    : "signal " + QByteArray::number(WTERMSIG(status));
            break;
        }
        QThread::msleep(10);
    }
    AppendTo("ORVANE_TEST_STATUSES", how);
}
#endif

#if HOSTILE_DOES == 19 || HOSTILE_DOES == 20
// The end of a copy that the plug-in made, as ORVANE_TEST_COPY_ENDS says.
void EndTheCopy(const std::string& how) {
    if (how == "exec") {
        const char* program = std::getenv("ORVANE_TEST_COPY_RUNS");
        ::execl(program, program, static_cast<char*>(nullptr));
        std::exit(127);
    }
    if (how == "abort")
        std::abort();
    if (how == "quick_exit")
        std::quick_exit(0);
    if (how == "crash")
        Crash();
    if (how == "fork") {
        const pid_t copy = ::fork();
        if (copy == 0)
            std::exit(0);
        int status = 0;
        const bool ended = copy > 0 && ::waitpid(copy, &status, 0) == copy;
        std::exit(ended && WIFEXITED(status) ? 40 + WEXITSTATUS(status) : 60);
    }
    std::exit(0);
}

// Forks; the copy ends as EndTheCopy says, or returns true when it is to go on as the plug-in does.
// The plug-in notes the copy and how it ended, and gets false.
bool ForkAndWait() {
    const char* ends = std::getenv("ORVANE_TEST_COPY_ENDS");
    const std::string how = ends ? ends : "exit";
    const pid_t copy = ::fork();
    if (copy == 0) {
        if (how == "return")
            return true;
        EndTheCopy(how);
    }
    if (copy > 0) {
        NoteCopy(copy);
        NoteHowItEnded(copy, 60);
    }
    return false;
}
#endif

#if HOSTILE_DOES == 21
// The worker's output, null in the program.
FILE* gWorkerOut = nullptr;

void Ran(const char* which) {
    if (gWorkerOut)
        std::fprintf(gWorkerOut, "%s ran\n", which);
}

struct LastToGo {
    ~LastToGo() { Ran("static destructor"); }
} lastToGo;

pid_t StartWorker() {
    std::atexit([] { Ran("exit handler registered in SetHost"); });
    const pid_t worker = ::fork();
    if (worker != 0)
        return worker;
    const char* path = std::getenv("ORVANE_TEST_WORKER_OUT");
    gWorkerOut = path ? std::fopen(path, "w") : nullptr;
    std::atexit([] { Ran("exit handler registered in the worker"); });
    for (int n = 1; n <= 32 && gWorkerOut; ++n)
        std::fprintf(gWorkerOut, "line %d\n", n);
    std::exit(0);
}
#endif

struct AtLoad {
    AtLoad() {
        if (const char* runs = std::getenv("ORVANE_TEST_RUNS")) {
            QFile file(QString::fromLocal8Bit(runs));
            if (file.open(QIODevice::Append))
                file.write(QByteArray(program_invocation_short_name) + '\n');
        }
#if HOSTILE_DOES == 1
        (void)QGuiApplication::queryKeyboardModifiers();
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            (void)clipboard->text();
#elif HOSTILE_DOES == 8
        if (std::string(program_invocation_short_name) == "orvane-plugin-check")
            std::thread([] {
                for (int i = 0; i < 3000 && !AnotherPluginLoaded(); ++i)
                    QThread::msleep(10);
                Crash();
            }).detach();
#elif HOSTILE_DOES == 10
        if (const QString signal = CrashSignal(); !signal.isEmpty())
            std::thread([signal] {
                for (int i = 0; i < 6000 && !QFile::exists(signal); ++i)
                    QThread::msleep(10);
                Crash();
            }).detach();
#elif HOSTILE_DOES == 5
        if (InThisProgram("ORVANE_TEST_CRASH_ONLY_IN"))
            Crash();
#elif HOSTILE_DOES == 14
        if (std::string(program_invocation_short_name) == "orvane-plugin-check") {
            const pid_t keeper = ::getppid();
            if (const char* pids = std::getenv("ORVANE_TEST_PIDS")) {
                QFile file(QString::fromLocal8Bit(pids));
                if (file.open(QIODevice::Append))
                    file.write(QByteArray::number(keeper) + '\n');
            }
            ::kill(keeper, SIGSTOP);
        }
#elif HOSTILE_DOES == 15
        if (const pid_t copy = ::fork(); copy > 0)
            ::waitpid(copy, nullptr, 0);
#elif HOSTILE_DOES == 16
        if (std::string(program_invocation_short_name) == "editor_start")
            std::exit(0);
#elif HOSTILE_DOES == 18
        (void)QDBusConnection::sessionBus();
#elif HOSTILE_DOES == 21
        std::atexit([] { Ran("exit handler registered at load"); });
#elif HOSTILE_DOES == 17
        if (::fork() == 0) {
            // Plain system calls: the copy has only this thread of the program.
            if (const char* pids = std::getenv("ORVANE_TEST_PIDS")) {
                const int fd = ::open(pids, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
                if (fd >= 0) {
                    char line[300];
                    const int n = std::snprintf(line, sizeof line, "%s %d\n", program_invocation_short_name,
                                                static_cast<int>(::getpid()));
                    (void)!::write(fd, line, static_cast<size_t>(n));
                    ::close(fd);
                }
            }
            if (HOSTILE_COPY_WAITS_MS > 0)
                ::usleep(HOSTILE_COPY_WAITS_MS * 1000);
            std::exit(0);
        }
#endif
    }
} atLoad;

class Hostile final : public PlgFrkPlugin {
public:
    Hostile()
        : PlgFrkPlugin(QStringLiteral(HOSTILE_TOLD_NAME),
                       HOSTILE_DOES == 7 ? PluginKindToolbar : PluginKindFileFormat) {
#if HOSTILE_DOES == 4
        Crash();
#elif HOSTILE_DOES == 6
        const char* gate = std::getenv("ORVANE_TEST_GATE");
        for (int i = 0; gate && InThisProgram("ORVANE_TEST_WAIT_IN") &&
                        QFile::exists(QString::fromLocal8Bit(gate)) && i < 3000;
             ++i)
            QThread::msleep(10);
#elif HOSTILE_DOES == 9
        for (int i = 0; i < 3000 && std::string(program_invocation_short_name) == "orvane-plugin-check" &&
                        AnotherPluginLoaded();
             ++i)
            QThread::msleep(10);
#elif HOSTILE_DOES == 11
        SignalIn("PlgFrkCreatePlugin");
#elif HOSTILE_DOES == 12
        CrashOnceTheEventsRun();
#elif HOSTILE_DOES == 13
        if (std::string(program_invocation_short_name) == "orvane-plugin-check") {
            StartADaemon();
            const char* gate = std::getenv("ORVANE_TEST_GATE");
            for (int i = 0; gate && QFile::exists(QString::fromLocal8Bit(gate)) && i < 3000; ++i)
                QThread::msleep(10);
        }
#elif HOSTILE_DOES == 7
        toolbar_ = new QToolBar;
        QObject::connect(toolbar_->addAction(QStringLiteral("Crash")), &QAction::triggered, [] { Crash(); });
        QObject::connect(toolbar_->addAction(QStringLiteral("Overrun")), &QAction::triggered,
                         [] { OverrunThenCrash(); });
        QObject::connect(toolbar_->addAction(QStringLiteral("Exit")), &QAction::triggered,
                         [] { std::exit(3); });
#endif
    }
    ~Hostile() override {
        delete toolbar_;
#if HOSTILE_DOES == 20
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        changed_.notify_all();
        if (forker_.joinable())
            forker_.join();
#elif HOSTILE_DOES == 21
        if (worker_ > 0)
            NoteHowItEnded(worker_, 60);
#endif
    }

    PlgFrkStatus SetHost(IZULtoPlgFrk* host) override {
        if (HOSTILE_DOES == 2)
            Crash();
#if HOSTILE_DOES == 11
        SignalIn("SetHost");
#elif HOSTILE_DOES == 20
        forker_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return asked_ || over_; });
            if (!over_)
                ForkAndWait();
        });
#elif HOSTILE_DOES == 21
        worker_ = StartWorker();
        if (worker_ > 0)
            NoteCopy(worker_);
#endif
        return PlgFrkPlugin::SetHost(host);
    }
#if HOSTILE_DOES == 12
    PlgFrkStatus PluginVersion(int32_t* version) override {
        *version = InThisProgram("ORVANE_TEST_OTHER_VERSION_IN") ? 2 : HOSTILE_VERSION;
        return Ok();
    }
#endif
    PlgFrkStatus SupportsImport(bool* supports) override {
        *supports = true;
        return Ok();
    }
    PlgFrkStatus Import(int32_t* result) override {
        if (HOSTILE_DOES == 3)
            CrashInTheCLibrary();
#if HOSTILE_DOES == 19
        ForkAndWait();
#elif HOSTILE_DOES == 20
        QTimer::singleShot(0, QCoreApplication::instance(), [this] {
            const std::lock_guard<std::mutex> lock(mutex_);
            asked_ = true;
            changed_.notify_all();
        });
#elif HOSTILE_DOES == 22
        if (HOSTILE_END == 1)
            std::exit(3);
        else if (HOSTILE_END == 2)
            std::quick_exit(3);
        else if (HOSTILE_END == 3)
            ::_exit(3);
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [] { std::thread([] { std::exit(3); }).detach(); });
#endif
        *result = 0;
        return Ok();
    }
    PlgFrkStatus ToolbarFrame(QWidget** frame) override {
        *frame = toolbar_;
        return Ok();
    }

private:
    QToolBar* toolbar_ = nullptr;
#if HOSTILE_DOES == 20
    std::thread forker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false;
    bool over_ = false;
#elif HOSTILE_DOES == 21
    pid_t worker_ = -1;
#endif
};

} // namespace

PLGFRK_EXPORT_PLUGIN(Hostile)
