#include "support/HangGuard.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A body that reads a device for ever stops at this much memory instead of taking the machine's.
constexpr rlim_t kChildMemory = rlim_t{4} << 30;

} // namespace

HangGuard::HangGuard(std::chrono::seconds limit, std::string what) {
    done_.lock();
    watcher_ = std::thread([this, limit, what = std::move(what)] {
        if (done_.try_lock_for(limit)) {
            done_.unlock();
            return;
        }
        std::fprintf(stderr, "HUNG: %s did not end within %lld s\n", what.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(3);
    });
}

HangGuard::~HangGuard() {
    done_.unlock();
    watcher_.join();
}

int HangGuard::RunInChild(const std::function<int()>& body, std::chrono::seconds limit) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizer's shadow memory lies far beyond any such bound.
        const rlimit memory{kChildMemory, kChildMemory};
        setrlimit(RLIMIT_AS, &memory);
#endif
        std::_Exit(body());
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}
