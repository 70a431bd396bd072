#include "base/ThreadPool.h"

#include <algorithm>
#include <memory>
#include <unistd.h>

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

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// Watches for `done` for up to `watch`, pausing between looks: true once it holds.
template <class Done> bool Watch(std::chrono::microseconds watch, Done&& done) {
    const auto until = std::chrono::steady_clock::now() + watch;
    for (;;) {
        for (int look = 0; look < 32; ++look) {
            if (done())
                return true;
            Pause();
        }
        if (std::chrono::steady_clock::now() >= until)
            return done();
    }
}

// Holds a spin lock for a scope.
class SpinGuard {
public:
    explicit SpinGuard(std::atomic_flag& flag) : flag_(flag) {
        while (flag_.test_and_set(std::memory_order_acquire))
            Pause();
    }
    ~SpinGuard() { flag_.clear(std::memory_order_release); }
    SpinGuard(const SpinGuard&) = delete;
    SpinGuard& operator=(const SpinGuard&) = delete;

private:
    std::atomic_flag& flag_;
};

} // namespace

ThreadPool::ThreadPool(int32_t threads) : owner_(::getpid()) {
    for (int32_t i = 1; i < threads; ++i)
        workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
    // A copy of the process (a fork) has the workers' handles but none of the workers, and perhaps
    // the lock as one of them held it: there is nothing to stop or wait for. The handles are kept
    // where no one destroys them, as a handle of a running thread may not be.
    if (::getpid() != owner_) {
        static auto* const copied = new std::vector<std::thread>;
        for (std::thread& t : workers_)
            copied->push_back(std::move(t));
        return;
    }
    {
        SpinGuard guard(busy_);
        stop_ = true;
        // A value no run has had, so that every worker looks.
        published_.store(run_ + 1, std::memory_order_release);
    }
    published_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void ThreadPool::Work(uint32_t run, const std::function<void(int32_t)>& task, int32_t tasks) {
    for (;;) {
        uint64_t word = next_.load(std::memory_order_acquire);
        do {
            if (static_cast<uint32_t>(word >> 32) != run || static_cast<int32_t>(word & 0xFFFFFFFFu) >= tasks)
                return;
        } while (!next_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel));
        // Taken while the run still had it, so the caller is still waiting and `task` lives.
        task(static_cast<int32_t>(word & 0xFFFFFFFFu));
        if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            left_.notify_all();
    }
}

void ThreadPool::WorkerLoop() {
    uint32_t seen = 0;
    for (;;) {
        if (!Watch(kWatch, [&] { return published_.load(std::memory_order_acquire) != seen; }))
            while (published_.load(std::memory_order_acquire) == seen)
                published_.wait(seen, std::memory_order_acquire);
        const std::function<void(int32_t)>* task = nullptr;
        int32_t tasks = 0;
        uint32_t run = 0;
        {
            SpinGuard guard(busy_);
            if (stop_)
                return;
            // Read with the run it names: a later run may have been published since the change
            // was seen, and then that one is taken.
            seen = published_.load(std::memory_order_relaxed);
            run = run_;
            task = task_;
            tasks = tasks_;
        }
        CleanVectorState();
        Work(run, *task, tasks);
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
    uint32_t run = 0;
    {
        SpinGuard guard(busy_);
        run = ++run_;
        task_ = &task;
        tasks_ = tasks;
        left_.store(tasks, std::memory_order_relaxed);
        next_.store(static_cast<uint64_t>(run) << 32, std::memory_order_release);
        published_.store(run, std::memory_order_release);
    }
    published_.notify_all();
    Work(run, task, tasks);
    // Every task has been taken; wait for the ones still running elsewhere.
    AwaitZero(left_);
}

void ThreadPool::AwaitZero(const std::atomic<int32_t>& count) {
    if (Watch(kWatch, [&] { return count.load(std::memory_order_acquire) == 0; }))
        return;
    for (int32_t left = count.load(std::memory_order_acquire); left != 0;
         left = count.load(std::memory_order_acquire))
        count.wait(left, std::memory_order_acquire);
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
