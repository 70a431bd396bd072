// What the editor's edge adds to each call of a plug-in, and to each fork a plug-in makes.
//
// BM_PluginCall: one call that does nothing (as WantsViewPortEvents mostly is, asked of every
// plug-in at every paint and mouse move): `edge_only` is the edge as it was (the states watched,
// the call guarded), `unnoted` the edge now without the plug-ins' note (none loaded), `noted` with
// the note naming the plug-in while the call runs.
//
// BM_ForkAndWait: a fork whose child ends at once, waited for, in a program of some 100 MB of
// mappings beside a library loaded after it became a plug-in loader: `plain` before the program
// is a loader, `guarded` after, when each fork puts the exit guard first and looks for the library
// whose code forks (the worst case: none is found, every frame is looked at). The plain turns run
// first: the fork handler, once there, stays.
#include "plgfrk/PlgFrkGuard.h"
#include "plugins/PluginCall.h"
#include "plugins/PluginCrashNotes.h"
#include "plugins/PluginLoaderExit.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kOperation = QStringLiteral("WantsViewPortEvents");

void BM_PluginCall(benchmark::State& state) {
    const int variant = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    qputenv("ORVANE_SETTINGS_FILE", QFile::encodeName(dir.filePath(QStringLiteral("settings.ini"))));
    if (variant == 2) {
        BeginPluginNotes();
        NotePluginCode(1, dir.filePath(QStringLiteral("plugins/a.so")),
                       reinterpret_cast<const void*>(&BM_PluginCall));
    }
    bool wants = false;
    for (auto _ : state) {
        if (variant == 0) {
            const PluginCallStates before = CurrentPluginCallStates();
            const PlgFrkStatus status = PlgFrkGuarded(kOperation, [&] {
                wants = !wants;
                return PlgFrkStatus::Ok();
            });
            EndStatesLeftByCall(before, kOperation, status.Failed());
        } else {
            CallPlugin(1, kOperation, [&] {
                wants = !wants;
                return PlgFrkStatus::Ok();
            });
        }
        benchmark::DoNotOptimize(wants);
    }
    if (variant == 2)
        EndPluginNotes();
    state.SetLabel(variant == 0 ? "edge_only" : variant == 1 ? "unnoted" : "noted");
}
BENCHMARK(BM_PluginCall)->Arg(0)->Arg(1)->Arg(2);

void BM_ForkAndWait(benchmark::State& state) {
    // Memory that a fork copies the mappings of, as an editor's.
    static std::vector<char> heap(100 << 20, 1);
    benchmark::DoNotOptimize(heap.data());
    if (state.range(0) == 1) {
        GuardPluginLoaderExit();
        // A library loaded after the program became a loader, as a plug-in is: its code is looked
        // for on the forking stack.
        static void* const library = ::dlopen("libanl.so.1", RTLD_NOW);
        if (!library) {
            state.SkipWithError("no library to load");
            return;
        }
    }
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
    }
    state.SetLabel(state.range(0) == 0 ? "plain" : "guarded");
}
BENCHMARK(BM_ForkAndWait)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
