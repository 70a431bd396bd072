#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrom {

// A fixed set of worker threads. ParallelFor hands out task numbers one by one to the workers and
// the calling thread, and returns when every task is done. A task must not start a ParallelFor of
// its own.
class ThreadPool {
public:
    explicit ThreadPool(int32_t threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Threads that work on a ParallelFor, the caller included.
    int32_t Size() const { return static_cast<int32_t>(workers_.size()) + 1; }
    void ParallelFor(int32_t tasks, const std::function<void(int32_t)>& task);

private:
    void WorkerLoop();
    void Drain();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int32_t)>* task_ = nullptr;
    int32_t tasks_ = 0;
    std::atomic<int32_t> next_{0};
    int32_t finished_ = 0; // workers done with the current run
    uint64_t generation_ = 0;
    bool stop_ = false;
};

// The engine's one pool, shared by the renderer and the picking tree (one thread per core until
// told otherwise). Every engine call comes from one thread, so runs never overlap.
ThreadPool& EnginePool();
void SetEngineThreads(int32_t threads);

} // namespace kestrom
