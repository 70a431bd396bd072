// The engine's thread pool: every task of every run done exactly once, and a run returned from
// only when all its tasks are done, whether the workers are still watching for work or asleep.
#include "base/ThreadPool.h"
#include "support/ChildProgram.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kestrom::ThreadPool;
using namespace std::chrono_literals;

// Runs `runs` runs of `tasks` tasks on `pool`, waiting `gap` between them, and checks after each
// that every task ran once and had finished before ParallelFor returned.
void ExpectEveryTaskOnce(ThreadPool& pool, int32_t tasks, int runs, std::chrono::microseconds gap) {
    std::vector<std::atomic<int32_t>> done(static_cast<size_t>(tasks));
    for (int run = 1; run <= runs; ++run) {
        pool.ParallelFor(tasks, [&](int32_t k) {
            // Some tasks take long enough that the caller has to wait for others.
            if (k % 97 == 3)
                std::this_thread::sleep_for(50us);
            done[static_cast<size_t>(k)].fetch_add(1, std::memory_order_relaxed);
        });
        for (int32_t k = 0; k < tasks; ++k)
            ASSERT_EQ(done[static_cast<size_t>(k)].load(), run) << "task " << k << " of run " << run;
        if (gap.count() > 0)
            std::this_thread::sleep_for(gap);
    }
}

TEST(ThreadPool, EveryTaskRunsOnceAndBeforeTheRunReturns) {
    struct Case {
        int32_t threads, tasks, runs;
        std::chrono::microseconds gap; // 0: back to back; longer than the watch: workers asleep
    };
    const Case cases[] = {
        {1, 100, 5, 0us},   {2, 1, 20, 0us},    {2, 2, 200, 0us},    {4, 7, 200, 0us},
        {8, 1000, 50, 0us}, {16, 333, 50, 0us}, {8, 64, 10, 3000us}, {3, 500, 10, 2000us},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.threads << " threads, " << c.tasks << " tasks, gap " << c.gap.count() << " us");
        ThreadPool pool(c.threads);
        EXPECT_EQ(pool.Size(), c.threads);
        ExpectEveryTaskOnce(pool, c.tasks, c.runs, c.gap);
    }
}

TEST(ThreadPool, WaitsForATaskThatOutlastsTheWatch) {
    ThreadPool pool(4);
    for (int round = 0; round < 3; ++round) {
        std::atomic<int32_t> finished{0};
        pool.ParallelFor(4, [&](int32_t k) {
            if (k == 1)
                std::this_thread::sleep_for(5ms);
            finished.fetch_add(1);
        });
        EXPECT_EQ(finished.load(), 4);
    }
}

TEST(ThreadPool, AwaitZeroReturnsOnceTheCountIsBroughtToZeroLate) {
    std::atomic<int32_t> count{2};
    std::thread other([&] {
        std::this_thread::sleep_for(3ms);
        count.fetch_sub(1);
        count.notify_all();
        std::this_thread::sleep_for(2ms);
        count.fetch_sub(1);
        count.notify_all();
    });
    ThreadPool::AwaitZero(count);
    EXPECT_EQ(count.load(), 0);
    other.join();
}

TEST(ThreadPool, IsDestroyedWithItsWorkersWatchingOrAsleep) {
    for (const auto idle : {0us, 5000us}) {
        auto pool = std::make_unique<ThreadPool>(8);
        std::atomic<int32_t> sum{0};
        pool->ParallelFor(100, [&](int32_t k) { sum.fetch_add(k); });
        EXPECT_EQ(sum.load(), 4950);
        std::this_thread::sleep_for(idle);
        pool.reset(); // must join, not hang
    }
}

// A copy of a program whose engine pool has its workers (a fork, from the main thread or another
// one) has only the thread that forked. The body ends with the copy's status: its exit code (7
// after a run of its own came out whole), 100 plus the signal that ended it, or 99 when it did not
// end within a minute.
int CopyExitsAfterThePool(bool fromAnotherThread) {
    // Registered before the pool, so run after its destruction: a copy ends there. The exit
    // handlers of the test program before it are not the copy's business, and under the address
    // sanitizer its leak check, which comes last, would wait in the copy for a lock that a thread of
    // the program held at the fork.
    ::on_exit(
        [](int status, void* program) {
            if (::getpid() != static_cast<pid_t>(reinterpret_cast<intptr_t>(program)))
                ::_exit(status);
        },
        reinterpret_cast<void*>(static_cast<intptr_t>(::getpid())));
    kestrom::SetEngineThreads(4);
    std::atomic<int32_t> sum{0};
    kestrom::EnginePool().ParallelFor(64, [&](int32_t k) { sum.fetch_add(k); });
    pid_t copy = -1;
    const auto fork = [&] {
        copy = ::fork();
        // The copy's thread does a run alone; the engine's pool is destroyed among the exit
        // handlers, as in any program.
        if (copy == 0) {
            std::atomic<int32_t> own{0};
            kestrom::EnginePool().ParallelFor(64, [&](int32_t k) { own.fetch_add(k); });
            std::exit(own.load() == 2016 ? 7 : 8);
        }
    };
    if (fromAnotherThread)
        std::thread(fork).join();
    else
        fork();
    if (copy < 0)
        return 98;
    for (int waited = 0; waited < 6000; ++waited) {
        int status = 0;
        if (::waitpid(copy, &status, WNOHANG) == copy)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        std::this_thread::sleep_for(10ms);
    }
    ::kill(copy, SIGKILL);
    ::waitpid(copy, nullptr, 0);
    return 99;
}

const ChildProgram kCopyFromTheMainThread("PoolCopyFromTheMainThread",
                                          [](const QStringList&) { return CopyExitsAfterThePool(false); });
const ChildProgram kCopyFromAnotherThread("PoolCopyFromAnotherThread",
                                          [](const QStringList&) { return CopyExitsAfterThePool(true); });

// The workers belong to the process that made the pool: in a copy, which has none of them, the
// calling thread does a run alone, and exit() waits for no worker: the copy ends with the status it
// gave.
TEST(ThreadPool, ACopyOfTheProcessThatCallsExitEndsWithItsStatus) {
    for (const char* body : {"PoolCopyFromTheMainThread", "PoolCopyFromAnotherThread"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(ChildProgram::Run(body, {}, std::chrono::seconds(120)).Code(), 7);
    }
}

} // namespace
