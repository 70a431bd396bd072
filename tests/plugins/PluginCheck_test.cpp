#include "plugins/PluginCheck.h"
#include "support/ChildProgram.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The check comes to the file however long its program takes to start on a busy machine: the
// check's time is far above that here, while the file's own limit is short.
constexpr int kTimeToReachSeconds = 120;

class PluginCheck : public ::testing::Test {
protected:
    void SetUp() override {
        SetPluginCheckTimeLimit(kLimitSeconds);
        SetPluginCheckTimeToReach(kTimeToReachSeconds);
    }
    void TearDown() override {
        SetPluginCheckTimeLimit(0);
        SetPluginCheckTimeToReach(0);
    }
    static constexpr int kLimitSeconds = 2;
};

// A file that never finishes loading is refused once it has had the whole limit from the moment its
// load began, with those seconds, and its program is ended.
TEST_F(PluginCheck, AFileThatNeverFinishesIsRefusedWithTheWholeLimit) {
    PluginChecks checks({QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/StaticHang.so")});
    const std::vector<PluginCheckVerdict> verdicts = checks.Wait();
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].refusal,
              (PluginRefusal{PluginRefusalKind::Hung,
                             {QLatin1String(kPluginStepLoad), QString::number(kLimitSeconds)}}));
}

// A look that may wait waits for something to happen: while the last file of a check is slow,
// with nothing after it to hand over, a look does not come back at once, over and over.
TEST_F(PluginCheck, ALookWaitsWhileTheLastFileLoads) {
    PluginChecks checks({QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/StaticHang.so")});
    int looks = 1;
    while (!checks.Look(kTimeToReachSeconds * 1000))
        ++looks;
    // One look per line of the report, one for the end of the file's limit and one for the
    // program's, or one every 20 ms where the system cannot tell a process's end (100 in these
    // seconds, more while the program starts on a busy machine); a look that came back at once
    // would run tens of thousands of times.
    EXPECT_LT(looks, 1000);
}

// Every process a check started ends with the check, also one that a library started the way a
// daemon does (in a session of its own, its parent gone): when the check passes the file, when its
// time runs out, and when the editor that runs it ends meanwhile.
bool Runs(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    // A zombie (Z) or a process being reaped (X) runs no more.
    const QByteArray state = text.mid(close + 2, 1);
    return close >= 0 && state != "Z" && state != "X";
}

// Waits for pid to be gone, at most a generous while. The first look that finds it gone decides:
// it ends as a zombie, is then reaped, and its pid may be taken by another process.
bool Gone(pid_t pid, std::chrono::seconds ceiling = std::chrono::seconds(30)) {
    const QDeadlineTimer until(ceiling);
    for (;;) {
        if (!Runs(pid))
            return true;
        if (until.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

QList<pid_t> PidsIn(const QString& file) {
    QFile f(file);
    QList<pid_t> pids;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                pids.append(static_cast<pid_t>(line.toLongLong()));
    return pids;
}

const QString kDaemonLibrary = QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/StartsADaemon.so");

// The editor's side: begins the check, waits for the daemon to be started, then ends at once.
const ChildProgram gEndsWhileChecking("EndsWhileChecking", [](const QStringList& arguments) {
    PluginChecks checks({kDaemonLibrary});
    for (int i = 0; i < 3000 && PidsIn(arguments.value(0)).isEmpty(); ++i)
        checks.Look(10);
    ::kill(::getpid(), SIGKILL);
    return 1;
});

enum class CheckEnd { Passes, RunsOutOfTime, EditorEnds };

void PrintTo(CheckEnd end, std::ostream* os) {
    *os << static_cast<int>(end);
}

class PluginCheckEnds : public ::testing::TestWithParam<CheckEnd> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("ORVANE_TEST_PIDS", QFile::encodeName(Pids()));
    }
    void TearDown() override {
        qunsetenv("ORVANE_TEST_PIDS");
        qunsetenv("ORVANE_TEST_GATE");
        SetPluginCheckTimeLimit(0);
        SetPluginCheckTimeToReach(0);
        SetPluginCheckProgram(QString());
    }
    QString Pids() const { return dir_.filePath(QStringLiteral("pids")); }
    QString Gate() const { return dir_.filePath(QStringLiteral("gate")); }

    QTemporaryDir dir_;
};

TEST_P(PluginCheckEnds, EveryProcessTheCheckStartedEndsWithIt) {
    const CheckEnd end = GetParam();
    if (end != CheckEnd::Passes) {
        // The library waits at its gate: the check does not end by itself.
        QFile gate(Gate());
        ASSERT_TRUE(gate.open(QIODevice::WriteOnly));
        qputenv("ORVANE_TEST_GATE", QFile::encodeName(Gate()));
    }
    if (end == CheckEnd::EditorEnds) {
        const ChildProgram::Outcome ended =
            ChildProgram::Run("EndsWhileChecking", {Pids()}, std::chrono::seconds(60));
        EXPECT_TRUE(ended.KilledBy(SIGKILL)) << ended.Code();
    } else {
        SetPluginCheckTimeLimit(end == CheckEnd::Passes ? 0 : 2);
        // The file is reached (and its daemon started) however slowly the program starts.
        SetPluginCheckTimeToReach(kTimeToReachSeconds);
        PluginChecks checks({kDaemonLibrary});
        const std::vector<PluginCheckVerdict> verdicts = checks.Wait();
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0].refusal.Refused(), end != CheckEnd::Passes);
    }
    const QList<pid_t> pids = PidsIn(Pids());
    ASSERT_EQ(pids.size(), 1);
    EXPECT_TRUE(Gone(pids[0]));
    ::kill(pids[0], SIGKILL);
}

// A check program whose keeper is stopped (SIGSTOP) while its file loads neither goes on nor ends
// once the file told its verdict: the verdict stands, the check is over by the end of the file's
// limit however long the check's time, and the stopped keeper is ended with what it started.
TEST_F(PluginCheckEnds, AKeeperStoppedWhileItsFileLoadsHoldsTheCheckNoLongerThanTheFilesLimit) {
    SetPluginCheckTimeLimit(2);
    SetPluginCheckTimeToReach(kTimeToReachSeconds);
    std::vector<PluginCheckVerdict> verdicts;
    {
        PluginChecks checks({QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/StopsItsKeeper.so")});
        // Far more than the file's limit, far less than the check's time.
        const QDeadlineTimer ceiling(std::chrono::seconds(kTimeToReachSeconds / 2));
        while (!checks.Look(100) && !ceiling.hasExpired()) {
        }
        ASSERT_TRUE(checks.Look(0)) << "the check waited for its stopped program";
        verdicts = checks.Wait();
    }
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0], (PluginCheckVerdict{{}, 12, QStringLiteral("StopsItsKeeper")}));
    const QList<pid_t> keepers = PidsIn(Pids());
    ASSERT_EQ(keepers.size(), 1);
    EXPECT_TRUE(Gone(keepers[0]));
    ::kill(keepers[0], SIGKILL);
}

// A program asked to stop that takes no notice (it ignores SIGTERM, as does what it started) is not
// waited for, yet it does not live on until the editor ends: once its while to end what it started
// is over, it is killed with its whole group.
TEST_F(PluginCheckEnds, AStoppedProgramThatIgnoresTheRequestIsKilledWithItsGroup) {
    const QString program = dir_.filePath(QStringLiteral("check"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        const QByteArray pids = QFile::encodeName(Pids());
        script.write("#!/bin/sh\ntrap '' TERM\nsleep 600 &\necho $! >> '" + pids + "'\necho $$ >> '" + pids +
                     "'\nexec sleep 600\n");
    }
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    SetPluginCheckProgram(program);
    SetPluginCheckTimeToReach(kTimeToReachSeconds);
    {
        PluginChecks checks({kDaemonLibrary});
        const QDeadlineTimer started(std::chrono::seconds(60));
        while (PidsIn(Pids()).size() < 2 && !started.hasExpired())
            checks.Look(10);
        // Going, the check asks its program to stop and leaves it behind.
    }
    const QList<pid_t> pids = PidsIn(Pids());
    ASSERT_EQ(pids.size(), 2);
    // Its while is 10 s.
    for (const pid_t pid : pids)
        if (!Gone(pid, std::chrono::seconds(90))) {
            ADD_FAILURE() << "process " << pid << " of the stopped program still runs";
            ::kill(pid, SIGKILL);
        }
}

INSTANTIATE_TEST_SUITE_P(When, PluginCheckEnds,
                         ::testing::Values(CheckEnd::Passes, CheckEnd::RunsOutOfTime, CheckEnd::EditorEnds),
                         [](const ::testing::TestParamInfo<CheckEnd>& info) {
                             return std::string(info.param == CheckEnd::Passes          ? "ItPasses"
                                                : info.param == CheckEnd::RunsOutOfTime ? "ItRunsOutOfTime"
                                                                                        : "TheEditorEnds");
                         });

} // namespace
