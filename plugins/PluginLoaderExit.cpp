#include "plugins/PluginLoaderExit.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// The loader's process id, 0 until a process becomes the loader. A copy keeps the number it had
// when it was made: its own differs.
std::atomic<pid_t> gLoader{0};
// The loader's own exit() ends it at once too: for good, or while a PluginLoaderEndsAtOnce lives,
// after what it gave to run first.
std::atomic<bool> gLoaderEndsAtOnce{false};
std::atomic<void (*)()> gMeanwhileBeforeEnd{nullptr};
std::atomic<void (*)()> gExitNote{nullptr};

// The objects the loader had when it became the loader (the program and the libraries it was
// built with), known by the place of their program headers. Objects loaded since came with the
// plug-in libraries.
constexpr int kMostProgramObjects = 1024;
std::array<const void*, kMostProgramObjects> gProgramObjects{};
int gProgramObjectCount = 0;

// The object whose code made the last fork, null when it was the program's own: a copy reads it as
// it was at its fork. Forks that run the fork handlers do so one at a time.
std::atomic<const void*> gForkingObject{nullptr};
// The process id of the last child of a fork as that child sees it: set there by the fork's child
// handler alone, so that only a copy with memory of its own runs what follows in it. A child of
// vfork() (which shares its parent's memory until it runs another program or ends) runs no fork
// handler: it ends at once, changing nothing.
volatile pid_t gForkChild = 0;
// A copy ends once, however many of its guards run, and whatever a finaliser calls.
std::atomic<bool> gCopyEnding{false};

bool IsProgramObject(const void* object) {
    for (int i = 0; i < gProgramObjectCount; ++i)
        if (gProgramObjects[static_cast<size_t>(i)] == object)
            return true;
    return false;
}

// The place of address in object's loaded segments, or 0: a dynamic entry's address is kept
// relative to where the object was loaded, and some systems relocate it in place.
uintptr_t PlaceIn(const dl_phdr_info& object, uintptr_t address) {
    const auto holds = [&](uintptr_t at) {
        for (ElfW(Half) i = 0; i < object.dlpi_phnum; ++i) {
            const ElfW(Phdr)& p = object.dlpi_phdr[i];
            const uintptr_t begin = object.dlpi_addr + p.p_vaddr;
            if (p.p_type == PT_LOAD && at >= begin && at < begin + p.p_memsz)
                return true;
        }
        return false;
    };
    if (holds(object.dlpi_addr + address))
        return object.dlpi_addr + address;
    return holds(address) ? address : 0;
}

// Runs what the system runs when it unloads the object: its finalisers, last first, then its old
// style one. Among them, the C++ runtime's runs the exit handlers that the object registered with
// atexit() and its static destructors, which ends with the object's own exit handlers run once.
void RunFinalisersOf(const void* object) {
    struct Finalisers {
        const void* object;
        uintptr_t array = 0;
        size_t count = 0;
        uintptr_t fini = 0;
    } found{object};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& f = *static_cast<Finalisers*>(data);
            if (info->dlpi_phdr != f.object)
                return 0;
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& p = info->dlpi_phdr[i];
                if (p.p_type != PT_DYNAMIC)
                    continue;
                for (auto* d = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + p.p_vaddr);
                     d->d_tag != DT_NULL; ++d) {
                    if (d->d_tag == DT_FINI_ARRAY)
                        f.array = PlaceIn(*info, d->d_un.d_ptr);
                    else if (d->d_tag == DT_FINI_ARRAYSZ)
                        f.count = d->d_un.d_val / sizeof(void (*)());
                    else if (d->d_tag == DT_FINI)
                        f.fini = PlaceIn(*info, d->d_un.d_ptr);
                }
            }
            return 1;
        },
        &found);
    // Outside the walk, which holds the system loader's lock: a finaliser may load or unload.
    const auto* array = reinterpret_cast<void (*const*)()>(found.array);
    for (size_t i = found.array ? found.count : 0; i-- > 0;)
        if (array[i] && reinterpret_cast<uintptr_t>(array[i]) != UINTPTR_MAX)
            array[i]();
    if (found.fini)
        reinterpret_cast<void (*)()>(found.fini)();
}

// A copy's end by exit(): the handlers registered in it since its fork have run; the forking
// library's own run now, then the buffered output is written and the copy ends with its status.
[[noreturn]] void EndCopy(int status) {
    if (gForkChild == ::getpid() && !gCopyEnding.exchange(true)) {
        if (const void* library = gForkingObject.load())
            RunFinalisersOf(library);
        std::fflush(nullptr);
    }
    ::_exit(status);
}

void AtExit(int status, void*) {
    if (IsCopyOfPluginLoader())
        EndCopy(status);
    if (void (*const note)() = gExitNote.load())
        note();
    if (gLoaderEndsAtOnce.load())
        ::_exit(status);
    if (void (*const beforeEnd)() = gMeanwhileBeforeEnd.load()) {
        beforeEnd();
        ::_exit(status);
    }
}

// The object whose executable code holds the innermost frame of this thread's stack that lies in
// no object of the program: the library whose code forks. Null when the program's own code does.
const void* ForkingObject() {
    struct Range {
        uintptr_t begin;
        uintptr_t end;
        const void* object;
    };
    struct Ranges {
        std::array<Range, 512> at;
        size_t count = 0;
    } ranges;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& r = *static_cast<Ranges*>(data);
            if (IsProgramObject(info->dlpi_phdr))
                return 0;
            for (ElfW(Half) i = 0; i < info->dlpi_phnum && r.count < r.at.size(); ++i) {
                const ElfW(Phdr)& p = info->dlpi_phdr[i];
                if (p.p_type == PT_LOAD && (p.p_flags & PF_X))
                    r.at[r.count++] = {info->dlpi_addr + p.p_vaddr, info->dlpi_addr + p.p_vaddr + p.p_memsz,
                                       info->dlpi_phdr};
            }
            return 0;
        },
        &ranges);
    if (ranges.count == 0)
        return nullptr;
    std::array<void*, 128> frames;
    const int n = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    for (int i = 0; i < n; ++i) {
        // A return address points just past its call.
        const uintptr_t at = reinterpret_cast<uintptr_t>(frames[static_cast<size_t>(i)]) - 1;
        for (size_t k = 0; k < ranges.count; ++k)
            if (at >= ranges.at[k].begin && at < ranges.at[k].end)
                return ranges.at[k].object;
    }
    return nullptr;
}

// Before every fork, in the process that forks (the loader, or a copy that forks again), in the
// ordinary course of its thread: the guard goes before every exit handler registered so far, in
// the copy to be, and the library that forks is noted for it. Registering in the copy instead
// would take the C library's lock of the exit handlers, which another thread may hold at the fork.
void BeforeFork() {
    gForkingObject.store(ForkingObject());
    ::on_exit(AtExit, nullptr);
}

// In the child of a fork: only a value is set, as anything more may wait for a lock that another
// thread of the parent held at the fork.
void InForkChild() {
    gForkChild = ::getpid();
}

void MakeThisTheLoader() {
    pid_t none = 0;
    if (!gLoader.compare_exchange_strong(none, ::getpid()))
        return;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (gProgramObjectCount < kMostProgramObjects)
                gProgramObjects[static_cast<size_t>(gProgramObjectCount++)] = info->dlpi_phdr;
            return 0;
        },
        nullptr);
    ::pthread_atfork(BeforeFork, nullptr, InForkChild);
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

bool IsMarkedCopyOfPluginLoader() noexcept {
    return gForkChild != 0;
}

void SetPluginLoaderExitNote(void (*note)()) {
    gExitNote.store(note);
}

PluginLoaderEndsAtOnce::PluginLoaderEndsAtOnce(void (*beforeEnd)()) {
    GuardPluginLoaderExit();
    gMeanwhileBeforeEnd.store(beforeEnd);
}

PluginLoaderEndsAtOnce::~PluginLoaderEndsAtOnce() {
    gMeanwhileBeforeEnd.store(nullptr);
}
