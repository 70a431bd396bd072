/*
 * The constructing thread holds a timed mutex that a watcher thread waits for; getting it within
 * the limit means the guard was destroyed.
 */
#include "support/HangGuard.h"

#include <cstdio>
#include <cstdlib>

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
    // Must run on the constructing thread: only a mutex's owner may unlock it.
    done_.unlock();
    watcher_.join();
}
