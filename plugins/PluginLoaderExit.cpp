#include "plugins/PluginLoaderExit.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace {

// The loader's process id, 0 until a process becomes the loader. A copy keeps the number it had
// when it was made: its own differs.
std::atomic<pid_t> gLoader{0};
// The loader's own exit() ends it at once too: for good, or while a PluginLoaderEndsAtOnce lives,
// after what it gave to run first.
std::atomic<bool> gLoaderEndsAtOnce{false};
std::atomic<void (*)()> gMeanwhileBeforeEnd{nullptr};

void MakeThisTheLoader() {
    pid_t none = 0;
    gLoader.compare_exchange_strong(none, ::getpid());
}

void AtExit(int status, void*) {
    if (IsCopyOfPluginLoader() || gLoaderEndsAtOnce.load())
        ::_exit(status);
    if (void (*const beforeEnd)() = gMeanwhileBeforeEnd.load()) {
        beforeEnd();
        ::_exit(status);
    }
}

} // namespace

void GuardPluginLoaderExit() {
    MakeThisTheLoader();
    // Exit handlers run last registered first: registered again, the guard comes before those
    // registered since the last time. In the loader it does nothing (unless it ends at once).
    ::on_exit(AtExit, nullptr);
}

void EndPluginLoaderAtExit() {
    gLoaderEndsAtOnce = true;
    GuardPluginLoaderExit();
}

bool IsCopyOfPluginLoader() {
    const pid_t loader = gLoader.load();
    return loader != 0 && ::getpid() != loader;
}

PluginLoaderEndsAtOnce::PluginLoaderEndsAtOnce(void (*beforeEnd)()) {
    GuardPluginLoaderExit();
    gMeanwhileBeforeEnd.store(beforeEnd);
}

PluginLoaderEndsAtOnce::~PluginLoaderEndsAtOnce() {
    gMeanwhileBeforeEnd.store(nullptr);
}
