#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Keeps a test that could hang from holding up the suite: a test of code that opens what a hostile
// folder holds (a FIFO waits for a writer, a link to /dev/zero reads for ever) must fail when the
// code under test blocks, not wait with it.
//
// RunInChild runs the body in a child process of a test program without windows, with a deadline
// and a bound on its memory; HangGuard, for tests that drive windows (whose process must not be
// forked), ends the whole test program with a message once the deadline passes.
class HangGuard {
public:
    HangGuard(std::chrono::seconds limit, std::string what);
    // Called before the deadline: the guard stands down.
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

    // The body's exit code (its result), or -1 when it did not end within the limit (it is then
    // killed) and -2 when it died of a signal (out of memory among them).
    static int RunInChild(const std::function<int()>& body, std::chrono::seconds limit);

private:
    std::timed_mutex done_;
    std::thread watcher_;
};
