// Work run in a process of its own is not held up by what the test program's other threads hold:
// a lock held by a thread (one of the engine's workers, a hang guard's watcher, one of Qt's) at
// the moment the process is copied would stay held for ever in the copy. The child is a program
// started anew, with every lock free.
#include "kestrom/kestrom.h"
#include "support/ChildProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <condition_variable>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

std::mutex gHeld;

// Takes the lock another thread of the test program holds, then saves a world of one group into
// the folder given (argument 1).
const ChildProgram kTakesTheLock("TakesTheLock", [](const QStringList& arguments) {
    const std::lock_guard<std::mutex> lock(gHeld);
    QOR_engine_close();
    QOR_group_create("yard");
    const QByteArray world = QFile::encodeName(QDir(arguments.value(0)).filePath(QStringLiteral("w.wld")));
    return QOR_engine_save(world.constData(), 0, 4611) == 1 ? 0 : 1;
});

const ChildProgram kKillsItself("KillsItself", [](const QStringList&) { return raise(SIGKILL); });
const ChildProgram kWaits("Waits", [](const QStringList&) {
    std::this_thread::sleep_for(std::chrono::hours(1));
    return 0;
});

} // namespace

TEST(ChildProgram, RunsWholeWhileAnotherThreadOfTheTestProgramHoldsALockItTakes) {
    std::mutex m;
    std::condition_variable cv;
    bool holding = false, release = false;
    std::thread holder([&] {
        const std::lock_guard<std::mutex> held(gHeld);
        std::unique_lock<std::mutex> lock(m);
        holding = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return holding; });
    }
    const QTemporaryDir dir;
    const ChildProgram::Outcome outcome =
        ChildProgram::Run("TakesTheLock", {dir.path()}, std::chrono::seconds(60));
    {
        const std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    holder.join();
    EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Code();
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("w.wld"))));
}

TEST(ChildProgram, TellsAKilledOneAWaitingOneAndAnUnknownOne) {
    EXPECT_TRUE(ChildProgram::Run("KillsItself", {}, std::chrono::seconds(60)).KilledBy(SIGKILL));
    EXPECT_EQ(-1, ChildProgram::Run("Waits", {}, std::chrono::seconds(1)).Code());
    EXPECT_EQ(127, ChildProgram::Run("NoSuchBody", {}, std::chrono::seconds(60)).Code());
}
