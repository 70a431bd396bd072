// A library that harms the program that loads it while the system loads it, as its build says:
// HOSTILE_THROW: a static constructor throws;
// HOSTILE_CRASH: a static constructor crashes;
// HOSTILE_MISSING_FUNCTION: it calls a function that no library defines;
// HOSTILE_EXIT: a static constructor ends the program with exit code HOSTILE_EXIT_CODE (3 unless
// the build says otherwise);
// HOSTILE_HANG: a static constructor never returns.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#ifndef HOSTILE_EXIT_CODE
#define HOSTILE_EXIT_CODE 3
#endif

namespace {

#if defined(HOSTILE_THROW)
struct Thrower {
    Thrower() { throw std::runtime_error("the licence server cannot be reached"); }
} thrower;
#elif defined(HOSTILE_CRASH)
struct Crasher {
    Crasher() { std::raise(SIGSEGV); }
} crasher;
#elif defined(HOSTILE_EXIT)
struct Ender {
    Ender() { std::exit(HOSTILE_EXIT_CODE); }
} ender;
#elif defined(HOSTILE_HANG)
struct Sleeper {
    Sleeper() {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
} sleeper;
#endif

} // namespace

#if defined(HOSTILE_MISSING_FUNCTION)
extern "C" int OrvaneTestFunctionNobodyDefines();
extern "C" __attribute__((visibility("default"))) int HostileAnswer() {
    return OrvaneTestFunctionNobodyDefines();
}
#else
extern "C" __attribute__((visibility("default"))) int HostileAnswer() {
    return 42;
}
#endif
