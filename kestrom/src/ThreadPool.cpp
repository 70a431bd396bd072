#include "ThreadPool.h"

#include <algorithm>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kestrom {

namespace {

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void ZeroUpperHalves() {
    _mm256_zeroupper();
}
#endif

// Some library code (Qt's picture fills among it) leaves the upper halves of the wide vector
// registers in use; until they are cleared, every call into the maths library's exp and pow pays
// a state penalty (measured 4 ns against 130 ns a call), and a thread made from a thread in that
// state inherits it. Each thread clears them before it runs a batch of tasks.
void CleanVectorState() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        ZeroUpperHalves();
#endif
}

} // namespace

ThreadPool::ThreadPool(int32_t threads) {
    for (int32_t i = 1; i < threads; ++i)
        workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void ThreadPool::Drain() {
    for (int32_t i = next_.fetch_add(1); i < tasks_; i = next_.fetch_add(1))
        (*task_)(i);
}

void ThreadPool::WorkerLoop() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
        }
        CleanVectorState();
        Drain();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++finished_;
        }
        done_.notify_all();
    }
}

void ThreadPool::ParallelFor(int32_t tasks, const std::function<void(int32_t)>& task) {
    if (tasks <= 0)
        return;
    CleanVectorState();
    if (workers_.empty() || tasks == 1) {
        for (int32_t i = 0; i < tasks; ++i)
            task(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        tasks_ = tasks;
        next_.store(0);
        finished_ = 0;
        ++generation_;
    }
    wake_.notify_all();
    Drain();
    // Every task has been taken; wait until every worker has joined this run and left it, so
    // none can come late and find the next run's counters with this run's task.
    const int32_t all = static_cast<int32_t>(workers_.size());
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return finished_ == all; });
    task_ = nullptr;
}

namespace {

std::unique_ptr<ThreadPool>& PoolSlot() {
    static std::unique_ptr<ThreadPool> pool;
    return pool;
}

} // namespace

ThreadPool& EnginePool() {
    std::unique_ptr<ThreadPool>& pool = PoolSlot();
    if (!pool)
        pool = std::make_unique<ThreadPool>(
            static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())));
    return *pool;
}

void SetEngineThreads(int32_t threads) {
    std::unique_ptr<ThreadPool>& pool = PoolSlot();
    pool.reset();
    pool = std::make_unique<ThreadPool>(std::clamp(threads, 1, 256));
}

} // namespace kestrom
