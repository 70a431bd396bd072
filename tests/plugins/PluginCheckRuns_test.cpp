// The runs of a plug-in check on scripts of events, without programs or clocks: the files each
// program is given, when files are handed over, and the verdicts that the ends of programs and of
// the check's time give.
#include "plugins/PluginCheckRuns.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

static void PrintTo(const PluginCheckRuns::Action& action, std::ostream* os) {
    *os << (action.kind == PluginCheckRuns::ActionKind::Start   ? "Start "
            : action.kind == PluginCheckRuns::ActionKind::LetGo ? "LetGo "
                                                                : "Stop ")
        << action.run;
}

namespace {

using Runs = PluginCheckRuns;
using Kind = Runs::EventKind;
using Act = Runs::ActionKind;
using Actions = std::vector<Runs::Action>;

constexpr qint64 kLimitMs = 30000;
constexpr qint64 kMomentMs = kLimitMs / 30;

Runs::Limits Limits(int mostAtOnce = 16, qint64 deadlineMs = kLimitMs) {
    Runs::Limits limits;
    limits.limitMs = kLimitMs;
    limits.deadlineMs = deadlineMs;
    limits.mostAtOnce = mostAtOnce;
    limits.program = QStringLiteral("check");
    return limits;
}

Runs::Event At(Kind kind, qint64 atMs, size_t run = 0) {
    Runs::Event event;
    event.kind = kind;
    event.atMs = atMs;
    event.run = run;
    return event;
}

Runs::Event Step(size_t run, const char* step) {
    Runs::Event event = At(Kind::StepBegun, 0, run);
    event.step = QLatin1String(step);
    return event;
}

PluginCheckVerdict Passed(const char* name) {
    return {{}, 12, QLatin1String(name)};
}

Runs::Event Done(size_t run, const PluginCheckVerdict& verdict) {
    Runs::Event event = At(Kind::FileDone, 0, run);
    event.verdict = verdict;
    return event;
}

Runs::Event Ended(size_t run, qint64 atMs, bool clean, const char* how = "exit code 0") {
    Runs::Event event = At(Kind::ProgramEnded, atMs, run);
    event.clean = clean;
    event.how = QLatin1String(how);
    return event;
}

PluginRefusal Refusal(const Runs& runs, size_t file) {
    return runs.Verdicts().at(file).value_or(PluginCheckVerdict{}).refusal;
}

TEST(PluginCheckRuns, AFileAtHandLongerThanAMomentHandsTheFilesAfterItToAProgramOfTheirOwn) {
    Runs runs(3, {}, Limits());
    EXPECT_EQ(runs.On(At(Kind::Begun, 0)), (Actions{{Act::Start, 0}}));
    EXPECT_EQ(runs.FilesToCheck(0), (std::vector<size_t>{0, 1, 2}));
    runs.On(At(Kind::FileBegun, 100));
    EXPECT_EQ(runs.FilesAtHand(), std::vector<size_t>{0});
    EXPECT_EQ(runs.NextMomentMs(), 100 + kMomentMs);
    EXPECT_TRUE(runs.On(At(Kind::MomentPassed, 99 + kMomentMs)).empty());
    EXPECT_EQ(runs.On(At(Kind::MomentPassed, 100 + kMomentMs)), (Actions{{Act::LetGo, 0}, {Act::Start, 1}}));
    EXPECT_EQ(runs.FilesToCheck(1), (std::vector<size_t>{1, 2}));
    // The program at hand goes no further: nothing more is handed over from it.
    runs.On(At(Kind::FileBegun, 1300, 1));
    EXPECT_EQ(runs.FilesAtHand(), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(runs.NextMomentMs(), 1300 + kMomentMs);
    runs.On(Done(1, Passed("b")));
    runs.On(At(Kind::FileBegun, 1400, 1));
    runs.On(Done(1, Passed("c")));
    EXPECT_EQ(runs.Verdicts()[1], Passed("b"));
    // The last file's verdict counts once its program has ended as it should.
    EXPECT_FALSE(runs.Verdicts()[2].has_value());
    EXPECT_TRUE(runs.On(Ended(1, 1500, true)).empty());
    EXPECT_EQ(runs.Verdicts()[2], Passed("c"));
    runs.On(Done(0, Passed("a")));
    EXPECT_FALSE(runs.Over());
    runs.On(Ended(0, 5000, true));
    EXPECT_TRUE(runs.Over());
    EXPECT_EQ(runs.Verdicts()[0], Passed("a"));
}

// When the time is over, the file at hand did not finish within the seconds it had: that counts
// against it only when it had the whole limit, give or take a moment (the program's start, files
// before it that took less). The files the check did not come to are not reached.
struct DeadlineCase {
    const char* name;
    qint64 deadlineMs;
    // When the files before the one that hangs took (0: it is the first), and whether the file
    // before it was at hand long enough to hand it over.
    qint64 hangsFromMs;
    bool handedOver;
    PluginRefusalKind kind;
    const char* seconds;
};

void PrintTo(const DeadlineCase& c, std::ostream* os) {
    *os << c.name;
}

class PluginCheckRunsDeadline : public ::testing::TestWithParam<DeadlineCase> {};

TEST_P(PluginCheckRunsDeadline, TheFileAtHandRanOutOfTheSecondsItHadAndTheRestWereNotReached) {
    const DeadlineCase& c = GetParam();
    Runs runs(3, {}, Limits(16, c.deadlineMs));
    runs.On(At(Kind::Begun, 0));
    size_t run = 0;
    if (c.hangsFromMs > 0) {
        runs.On(At(Kind::FileBegun, 200));
        if (c.handedOver) {
            // The first file hangs too: what it had is the whole limit.
            runs.On(At(Kind::MomentPassed, c.hangsFromMs));
            run = 1;
        } else {
            runs.On(Done(0, Passed("a")));
        }
    }
    runs.On(At(Kind::FileBegun, c.hangsFromMs, run));
    runs.On(Step(run, "PlgFrkCreatePlugin"));
    const Actions stops = runs.On(At(Kind::Deadline, c.deadlineMs));
    const size_t hung = c.hangsFromMs > 0 ? 1 : 0;
    EXPECT_EQ(Refusal(runs, hung),
              (PluginRefusal{c.kind, {QStringLiteral("PlgFrkCreatePlugin"), QLatin1String(c.seconds)}}));
    if (c.handedOver) {
        EXPECT_EQ(Refusal(runs, 0),
                  (PluginRefusal{PluginRefusalKind::Hung, {QString(), QStringLiteral("30")}}));
    } else if (hung == 1) {
        EXPECT_EQ(runs.Verdicts()[0], Passed("a"));
    }
    EXPECT_EQ(Refusal(runs, 2), (PluginRefusal{PluginRefusalKind::NotReached, {QStringLiteral("30")}}));
    // Every program still running is stopped, and the check is over once they are.
    ASSERT_EQ(stops.size(), run + 1);
    for (const Runs::Action& stop : stops) {
        EXPECT_EQ(stop.kind, Act::Stop);
        EXPECT_FALSE(runs.Over());
        runs.On(At(Kind::ProgramStopped, c.deadlineMs + 10, stop.run));
    }
    EXPECT_TRUE(runs.Over());
    EXPECT_TRUE(runs.On(At(Kind::MomentPassed, c.deadlineMs + 20)).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PluginCheckRunsDeadline,
    ::testing::Values(
        DeadlineCase{"FirstFile", kLimitMs, 0, false, PluginRefusalKind::Hung, "30"},
        DeadlineCase{"AfterAQuickFile", kLimitMs, 800, false, PluginRefusalKind::Hung, "29"},
        DeadlineCase{"HandedOverAfterASlowFile", kLimitMs, 1300, true, PluginRefusalKind::CutShort, "29"},
        DeadlineCase{"AfterFilesThatTookLonger", kLimitMs, 5000, false, PluginRefusalKind::CutShort, "25"},
        // The check of files that changed while another ran has what is left of its time.
        DeadlineCase{"InACheckWithLessTime", 3000, 0, false, PluginRefusalKind::CutShort, "3"}),
    [](const ::testing::TestParamInfo<DeadlineCase>& info) { return std::string(info.param.name); });

// A program that cannot be started, or ends before it announces a file, cannot check: its files
// are refused with how it ended, and not tried again by another program of the run.
TEST(PluginCheckRuns, ARunEndingBeforeItsFirstFileRefusesItsFilesWithHowItEnded) {
    Runs runs(2, {}, Limits());
    runs.On(At(Kind::Begun, 0));
    EXPECT_TRUE(runs.On(Ended(0, 50, false, "exit code 3")).empty());
    EXPECT_TRUE(runs.Over());
    for (size_t file = 0; file < 2; ++file)
        EXPECT_EQ(Refusal(runs, file),
                  (PluginRefusal{PluginRefusalKind::CheckNotRun, {QStringLiteral("check: exit code 3")}}));
}

// A program that ends while a file is at hand: the file is refused for it when it was the first the
// program loaded, and checked again alone otherwise (a thread of a file before it may have ended
// it); the files after it go on in another program.
TEST(PluginCheckRuns, AProgramEndingOnAFileChecksItAloneWhenOthersWereLoadedBeforeIt) {
    Runs runs(4, {}, Limits());
    runs.On(At(Kind::Begun, 0));
    runs.On(At(Kind::FileBegun, 100));
    runs.On(Done(0, Passed("a")));
    runs.On(At(Kind::FileBegun, 200));
    runs.On(Step(0, "load"));
    EXPECT_EQ(runs.On(Ended(0, 300, false, "SIGSEGV, Segmentation fault")),
              (Actions{{Act::Start, 0}, {Act::Start, 1}}));
    EXPECT_EQ(runs.Verdicts()[0], Passed("a"));
    EXPECT_FALSE(runs.Verdicts()[1].has_value());
    EXPECT_EQ(runs.FilesToCheck(0), (std::vector<size_t>{2, 3}));
    EXPECT_EQ(runs.FilesToCheck(1), std::vector<size_t>{1});
    // Alone, the file passes; the first file of the other program stops its program.
    runs.On(At(Kind::FileBegun, 400, 1));
    runs.On(Done(1, Passed("b")));
    runs.On(Ended(1, 500, true));
    EXPECT_EQ(runs.Verdicts()[1], Passed("b"));
    runs.On(At(Kind::FileBegun, 400, 0));
    runs.On(Step(0, "PlgFrkCreatePlugin"));
    EXPECT_EQ(runs.On(Ended(0, 600, false, "exit code 3")), (Actions{{Act::Start, 0}}));
    EXPECT_EQ(Refusal(runs, 2),
              (PluginRefusal{PluginRefusalKind::Stopped,
                             {QStringLiteral("PlgFrkCreatePlugin"), QStringLiteral("exit code 3")}}));
    // A file that told its verdict but whose program did not end as it should after it: the same.
    runs.On(At(Kind::FileBegun, 700, 0));
    runs.On(Done(0, Passed("d")));
    runs.On(Ended(0, 800, false, "SIGABRT, Aborted"));
    EXPECT_EQ(Refusal(runs, 3).kind, PluginRefusalKind::Stopped);
    EXPECT_TRUE(runs.Over());
}

// At most mostAtOnce programs run at once. A program that comes free serves first a hand-over that
// is due, then a run that waited for one. A program let go after its file that went on to the next
// one all the same (it looked at its hold before it was let go) is stopped: that file is another
// run's.
TEST(PluginCheckRuns, NoMoreProgramsRunThanMostAtOnceAndAFreedOneServesHandOversFirst) {
    // Files 0 and 1 share a run; 2 and 3 have runs of their own, of which only one can start.
    Runs runs(4, {2, 3}, Limits(2));
    EXPECT_EQ(runs.On(At(Kind::Begun, 0)), (Actions{{Act::Start, 0}, {Act::Start, 1}}));
    runs.On(At(Kind::FileBegun, 100));
    // No program is free for a hand-over: no moment is due.
    EXPECT_EQ(runs.NextMomentMs(), -1);
    EXPECT_TRUE(runs.On(At(Kind::MomentPassed, 100 + kMomentMs)).empty());
    runs.On(At(Kind::FileBegun, 150, 1));
    runs.On(Done(1, Passed("c")));
    EXPECT_EQ(runs.On(Ended(1, 1200, true)), (Actions{{Act::LetGo, 0}, {Act::Start, 3}}));
    EXPECT_EQ(runs.FilesToCheck(3), std::vector<size_t>{1});
    EXPECT_EQ(runs.Running(), 2);
    runs.On(Done(0, Passed("a")));
    EXPECT_EQ(runs.On(At(Kind::FileBegun, 1300, 0)), (Actions{{Act::Stop, 0}}));
    EXPECT_EQ(runs.Verdicts()[0], Passed("a"));
    EXPECT_EQ(runs.FilesAtHand(), std::vector<size_t>{});
    // Until its program has ended, it counts.
    EXPECT_EQ(runs.Running(), 2);
    EXPECT_EQ(runs.On(At(Kind::ProgramStopped, 1400, 0)), (Actions{{Act::Start, 2}}));
    EXPECT_EQ(runs.FilesToCheck(2), std::vector<size_t>{3});
}

// Files whose last check ran out of time begin at the check's start, each in a program of its own,
// so that each has the whole limit whatever hangs before it; the others share a run as usual.
TEST(PluginCheckRuns, FilesThatRanOutOfTimeBeforeHaveProgramsOfTheirOwnFromTheStart) {
    Runs runs(4, {1, 2}, Limits());
    EXPECT_EQ(runs.On(At(Kind::Begun, 0)), (Actions{{Act::Start, 0}, {Act::Start, 1}, {Act::Start, 2}}));
    EXPECT_EQ(runs.FilesToCheck(0), (std::vector<size_t>{0, 3}));
    EXPECT_EQ(runs.FilesToCheck(1), std::vector<size_t>{1});
    EXPECT_EQ(runs.FilesToCheck(2), std::vector<size_t>{2});
    for (size_t run = 0; run < 3; ++run)
        runs.On(At(Kind::FileBegun, 300 + static_cast<qint64>(run), run));
    // Only the shared run hands a file over: nothing comes after a file of a program of its own.
    EXPECT_EQ(runs.On(At(Kind::MomentPassed, 2000)), (Actions{{Act::LetGo, 0}, {Act::Start, 3}}));
    runs.On(At(Kind::FileBegun, 2100, 3));
    runs.On(At(Kind::Deadline, kLimitMs));
    for (const size_t file : {1, 2})
        EXPECT_EQ(Refusal(runs, file).kind, PluginRefusalKind::Hung) << file;
    EXPECT_EQ(Refusal(runs, 0).kind, PluginRefusalKind::Hung);
    EXPECT_EQ(Refusal(runs, 3).kind, PluginRefusalKind::CutShort);
}

} // namespace
