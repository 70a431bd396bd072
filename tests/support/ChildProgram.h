#pragma once

#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

// Work a test must see end in a process of its own (killed at a chosen step, or perhaps waiting for
// ever on what a hostile folder holds), run as a program of its own: the test program started
// again, by name, with arguments. A forked copy of a test program would go on running the
// project's code beside locks that threads of the parent (the engine's workers, Qt's, a hang
// guard's) held at the fork, and could wait on them for ever.
//
// A body is registered under a name by a ChildProgram object at namespace scope in the test's own
// file; Run starts the test program with that name and waits for it, at most the limit.
class ChildProgram {
public:
    using Body = std::function<int(const QStringList& arguments)>;

    // memoryBounded: outside the sanitizers the body's process gets at most 4 GB of address space,
    // so that a body that reads a device for ever stops instead of taking the machine's.
    ChildProgram(const char* name, Body body, bool memoryBounded = false);

    struct Outcome {
        enum class Kind { Exited, Signalled, TimedOut, NotStarted };
        Kind kind = Kind::NotStarted;
        int value = 0; // the exit code, or the signal that ended it

        bool ExitedWith(int code) const { return kind == Kind::Exited && value == code; }
        bool KilledBy(int signal) const { return kind == Kind::Signalled && value == signal; }
        // The exit code; -1 when it did not end within the limit (it was then killed), -2 when a
        // signal ended it (out of memory among them), -3 when it could not be started.
        int Code() const;
    };

    // A body started and not yet waited for: a test that must act while it runs (it stops at a
    // step until told to go on) starts it, acts and then waits. One never waited for is killed.
    class Started {
    public:
        explicit Started(int pid) : pid_(pid) {}
        Started(Started&& other) noexcept;
        Started(const Started&) = delete;
        Started& operator=(const Started&) = delete;
        Started& operator=(Started&&) = delete;
        ~Started();

        // Waits for it to end; one that outlives the limit is killed.
        Outcome Wait(std::chrono::seconds limit);
        // Whether it has ended, without waiting (Wait then answers at once).
        bool Ended();

    private:
        int pid_ = -1; // -1 when it could not be started
        std::optional<Outcome> outcome_;
    };

    // Starts the body named with the arguments in a process of its own and waits for it; one
    // that outlives the limit is killed.
    static Outcome Run(const char* name, const QStringList& arguments, std::chrono::seconds limit);
    // Starts it without waiting.
    static Started Start(const char* name, const QStringList& arguments);

    // For the test program's entry: when its arguments name a body, runs it and gives its exit
    // code; nothing otherwise.
    static std::optional<int> RunIfAsked(int argc, char** argv);
};
