#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace kestrom {

// A fixed set of worker threads. ParallelFor hands out task numbers one by one to the workers and
// the calling thread, and returns when every task is done. A task must not start a ParallelFor of
// its own.
//
// A run ends when its tasks are done, not when every worker has come and gone: on a busy machine
// a worker may get no time slice for a while, and the caller need not wait for it. The run's
// number travels with the next task number in one word, so a worker that comes late for a run
// takes nothing from the next.
//
// The workers belong to the process that made the pool: in a copy of it (a fork), which has none
// of them, the calling thread takes every task of a run itself, and the pool's destruction (by
// exit(), as the engine's is) waits for no worker.
class ThreadPool {
public:
    explicit ThreadPool(int32_t threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Threads that work on a ParallelFor, the caller included.
    int32_t Size() const { return static_cast<int32_t>(workers_.size()) + 1; }
    void ParallelFor(int32_t tasks, const std::function<void(int32_t)>& task);
    // Returns once `count` is 0: watches it as long as an idle worker watches for the next run,
    // then sleeps on it. Whoever brings it to 0 must notify_all.
    static void AwaitZero(const std::atomic<int32_t>& count);

private:
    // How long a thread watches for a change before it sleeps. The runs of a frame follow each
    // other with up to a few tenths of a millisecond of serial work between them; a thread that
    // slept through such a gap is woken where the kernel chooses, and a kernel that packs threads
    // onto few cores may leave it waiting behind another for a whole time slice (measured 3 to 10
    // ms on a virtual machine, several times in a frame). Watching through the gap keeps every
    // thread on its core; an idle editor draws no frames, so its threads are soon asleep.
    static constexpr std::chrono::microseconds kWatch{300};

    void WorkerLoop();
    // Takes and runs tasks of run `run` while it has some left.
    void Work(uint32_t run, const std::function<void(int32_t)>& task, int32_t tasks);

    // The process whose threads the workers are.
    const pid_t owner_;
    std::vector<std::thread> workers_;
    // Guards the run's description below for the few stores or loads that set or read it. A
    // spin lock: a worker that found a mutex held would sleep, and then wake wherever the kernel
    // chooses (see kWatch).
    std::atomic_flag busy_;
    const std::function<void(int32_t)>* task_ = nullptr;
    int32_t tasks_ = 0;
    uint32_t run_ = 0;
    bool stop_ = false;
    std::atomic<uint32_t> published_{0}; // run_ (or a change to stop_), waited on by idle workers
    std::atomic<uint64_t> next_{0};      // run number << 32 | next task number
    std::atomic<int32_t> left_{0};       // tasks of the current run not yet finished
};

// The engine's one pool, shared by the renderer and the picking tree (one thread per core until
// told otherwise). Every engine call comes from one thread, so runs never overlap.
ThreadPool& EnginePool();
void SetEngineThreads(int32_t threads);

} // namespace kestrom
