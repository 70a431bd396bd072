#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

// Keeps a test that could hang from holding up the suite: a test of code that opens what a hostile
// folder holds (a FIFO waits for a writer, a link to /dev/zero reads for ever) must fail when the
// code under test blocks, not wait with it. For tests that drive windows: it ends the whole test
// program with a message once the deadline passes. (Work that can run without windows runs as a
// program of its own with a deadline: ChildProgram.)
class HangGuard {
public:
    HangGuard(std::chrono::seconds limit, std::string what);
    // Called before the deadline: the guard stands down.
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::timed_mutex done_;
    std::thread watcher_;
};
