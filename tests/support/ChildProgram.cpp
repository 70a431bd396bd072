/*
 * Runs registered functions in a fresh process of the same executable. Constructors fill a map
 * from name to body; Start spawns the program with a flag argument carrying the name, and in the
 * child RunIfAsked looks that name up in the map its own constructors filled. The parent follows
 * the child through Started, which keeps the outcome once the process is reaped.
 */
#include "support/ChildProgram.h"

#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr char kFlag[] = "--orvane-child=";
constexpr rlim_t kChildMemory = rlim_t{4} << 30;

struct Registered {
    ChildProgram::Body body;
    bool memoryBounded = false;
};

std::map<std::string, Registered>& Bodies() {
    // Local to the function, so the map exists at first use whatever order the registering objects
    // of different files are constructed in.
    static std::map<std::string, Registered> bodies;
    return bodies;
}

} // namespace

ChildProgram::ChildProgram(const char* name, Body body, bool memoryBounded) {
    Bodies()[name] = {std::move(body), memoryBounded};
}

int ChildProgram::Outcome::Code() const {
    switch (kind) {
    case Kind::Exited:
        return value;
    case Kind::TimedOut:
        return -1;
    case Kind::Signalled:
        return -2;
    case Kind::NotStarted:
        break;
    }
    return -3;
}

ChildProgram::Started ChildProgram::Start(const char* name, const QStringList& arguments) {
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    std::vector<QByteArray> texts{program, QByteArray(kFlag) + name};
    for (const QString& a : arguments)
        texts.push_back(a.toUtf8());
    // These pointers only borrow the bytes in texts, so they are taken once it is complete, and it
    // must outlive the spawn.
    std::vector<char*> argv;
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.constData(), nullptr, nullptr, argv.data(), environ) != 0)
        return Started(-1);
    return Started(child);
}

ChildProgram::Outcome ChildProgram::Run(const char* name, const QStringList& arguments,
                                        std::chrono::seconds limit) {
    return Start(name, arguments).Wait(limit);
}

ChildProgram::Started::Started(Started&& other) noexcept : pid_(other.pid_), outcome_(other.outcome_) {
    // Keeps the moved-from object's destructor from killing the child.
    other.pid_ = -1;
}

ChildProgram::Started::~Started() {
    // A zero limit still asks Ended first: a finished child is just reaped, a running one is
    // killed.
    if (pid_ > 0 && !outcome_)
        Wait(std::chrono::seconds(0));
}

bool ChildProgram::Started::Ended() {
    if (outcome_ || pid_ <= 0)
        return true;
    int status = 0;
    // A successful waitpid frees the pid for reuse, so the stored outcome must stop any later wait
    // or kill on it.
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
        outcome_ = WIFEXITED(status)
                       ? Outcome{Outcome::Kind::Exited, WEXITSTATUS(status)}
                       : Outcome{Outcome::Kind::Signalled, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
        return true;
    }
    if (ended < 0) {
        // The default outcome is NotStarted, which Code gives as -3.
        outcome_ = Outcome{};
        return true;
    }
    return false;
}

ChildProgram::Outcome ChildProgram::Started::Wait(std::chrono::seconds limit) {
    if (pid_ <= 0)
        return {};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Ended is asked before the clock, so a child that has finished keeps its own result even at
    // the deadline.
    while (!Ended()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            int status = 0;
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            outcome_ = Outcome{Outcome::Kind::TimedOut, 0};
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return *outcome_;
}

std::optional<int> ChildProgram::RunIfAsked(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]).rfind(kFlag, 0) != 0)
        return std::nullopt;
    // sizeof counts the closing null, hence the minus one: "--orvane-child=abc" leaves "abc".
    const std::string name = std::string(argv[1]).substr(sizeof kFlag - 1);
    const auto body = Bodies().find(name);
    if (body == Bodies().end()) {
        std::fprintf(stderr, "no child program named %s\n", name.c_str());
        return 127;
    }
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory lies far beyond any such bound.
    if (body->second.memoryBounded) {
        // Set in the child just before its body runs, so the parent's own limit is untouched.
        const rlimit memory{kChildMemory, kChildMemory};
        setrlimit(RLIMIT_AS, &memory);
    }
#endif
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    return body->second.body(arguments);
}
