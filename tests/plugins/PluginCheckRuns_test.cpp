// The runs of a plug-in check on scripts of events, without programs or clocks: the files each
// program is given, when files are handed over, and the verdicts that the ends of programs, of the
// files' limits and of the check's time give. A scripted check plays the programs as the check
// program behaves, start after start, with the verdicts kept between starts as the editor keeps
// them.
#include "plugins/PluginCheckRuns.h"
#include "plugins/PluginVerdicts.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

static void PrintTo(const PluginCheckRuns::Action& action, std::ostream* os) {
    *os << (action.kind == PluginCheckRuns::ActionKind::Start   ? "Start "
            : action.kind == PluginCheckRuns::ActionKind::LetGo ? "LetGo "
            : action.kind == PluginCheckRuns::ActionKind::Stop  ? "Stop "
                                                                : "LeaveBehind ")
        << action.run;
}

namespace {

using Runs = PluginCheckRuns;
using Kind = Runs::EventKind;
using Act = Runs::ActionKind;
using Actions = std::vector<Runs::Action>;

constexpr qint64 kLimitMs = 30000;
constexpr qint64 kMomentMs = kLimitMs / 30;

Runs::Limits Limits(int mostAtOnce = 16) {
    Runs::Limits limits;
    limits.limitMs = kLimitMs;
    limits.timeMs = kLimitMs;
    limits.reachMs = kLimitMs;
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

Runs::Event Done(size_t run, const PluginCheckVerdict& verdict, qint64 atMs = 0) {
    Runs::Event event = At(Kind::FileDone, atMs, run);
    event.verdict = verdict;
    return event;
}

Runs::Event Ended(size_t run, qint64 atMs, bool clean, const char* how = "exit code 0", bool killed = false) {
    Runs::Event event = At(Kind::ProgramEnded, atMs, run);
    event.clean = clean;
    event.how = QLatin1String(how);
    event.killed = killed;
    return event;
}

PluginRefusal Refusal(const Runs& runs, size_t file) {
    return runs.Verdicts().at(file).value_or(PluginCheckVerdict{}).refusal;
}

// A file at hand longer than a moment hands the files after it to two new programs (where two are
// free), and its own program goes no further: each of them is checked while it loads.
TEST(PluginCheckRuns, AFileAtHandLongerThanAMomentHandsTheFilesAfterItToNewPrograms) {
    Runs runs(5, {}, Limits());
    EXPECT_EQ(runs.On(At(Kind::Begun, 0)), (Actions{{Act::Start, 0}}));
    EXPECT_EQ(runs.FilesToCheck(0), (std::vector<size_t>{0, 1, 2, 3, 4}));
    runs.On(At(Kind::FileBegun, 100));
    EXPECT_EQ(runs.FilesAtHand(), std::vector<size_t>{0});
    EXPECT_EQ(runs.NextTimeMs(), 100 + kMomentMs);
    EXPECT_TRUE(runs.On(At(Kind::TimePassed, 99 + kMomentMs)).empty());
    EXPECT_EQ(runs.On(At(Kind::TimePassed, 100 + kMomentMs)),
              (Actions{{Act::LetGo, 0}, {Act::Start, 1}, {Act::Start, 2}}));
    EXPECT_EQ(runs.FilesToCheck(1), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(runs.FilesToCheck(2), (std::vector<size_t>{3, 4}));
    // The program at hand goes no further: nothing more is handed over from it.
    runs.On(At(Kind::FileBegun, 1300, 1));
    runs.On(At(Kind::FileBegun, 1350, 2));
    EXPECT_EQ(runs.FilesAtHand(), (std::vector<size_t>{0, 1, 3}));
    runs.On(Done(1, Passed("b"), 1400));
    runs.On(At(Kind::FileBegun, 1400, 1));
    runs.On(Done(1, Passed("c"), 1450));
    EXPECT_EQ(runs.Verdicts()[1], Passed("b"));
    // The last file's verdict counts once its program has ended as it should.
    EXPECT_FALSE(runs.Verdicts()[2].has_value());
    EXPECT_TRUE(runs.On(Ended(1, 1500, true)).empty());
    EXPECT_EQ(runs.Verdicts()[2], Passed("c"));
    runs.On(Done(2, Passed("d"), 1600));
    runs.On(At(Kind::FileBegun, 1600, 2));
    runs.On(Done(2, Passed("e"), 1650));
    runs.On(Ended(2, 1700, true));
    runs.On(Done(0, Passed("a"), 5000));
    EXPECT_FALSE(runs.Over());
    runs.On(Ended(0, 5000, true));
    EXPECT_TRUE(runs.Over());
    EXPECT_EQ(runs.Verdicts()[0], Passed("a"));
    EXPECT_EQ(runs.Verdicts()[4], Passed("e"));
}

// Each file has the whole limit from the moment its own load begins: neither a program's slow start
// nor the end of the check's time takes any of it. The check's time is what the check has to come
// to the files: a file not at hand when it is over is not reached, and its program is ended.
struct LimitCase {
    const char* name;
    // When the file's load begins (-1: its program never comes to it) and how long it takes (-1:
    // it never finishes).
    qint64 beginsMs;
    qint64 takesMs;
    // When its verdict comes, and what it is.
    qint64 verdictMs;
    PluginRefusal refusal;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class PluginCheckRunsLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PluginCheckRunsLimit, AFileHasTheWholeLimitFromItsOwnLoadBegin) {
    const LimitCase& c = GetParam();
    Runs runs(1, {}, Limits());
    runs.On(At(Kind::Begun, 0));
    if (c.beginsMs >= 0) {
        // The program's start took its time; nothing was due meanwhile but the check's time.
        EXPECT_EQ(runs.NextTimeMs(), kLimitMs);
        runs.On(At(Kind::FileBegun, c.beginsMs));
        runs.On(Step(0, "PlgFrkCreatePlugin"));
    }
    // Time passes up to a moment before the verdict is due: nothing is decided.
    std::vector<Actions> stops;
    for (qint64 at = runs.NextTimeMs(); at >= 0 && at < c.verdictMs; at = runs.NextTimeMs())
        stops.push_back(runs.On(At(Kind::TimePassed, at)));
    EXPECT_FALSE(runs.Verdicts()[0].has_value());
    for (const Actions& actions : stops)
        EXPECT_TRUE(actions.empty() || actions == (Actions{{Act::LetGo, 0}}));
    if (c.takesMs >= 0 && c.beginsMs >= 0) {
        runs.On(Done(0, Passed("a"), c.beginsMs + c.takesMs));
        EXPECT_TRUE(runs.On(Ended(0, c.verdictMs, true)).empty());
        EXPECT_EQ(runs.Verdicts()[0], Passed("a"));
    } else {
        EXPECT_EQ(runs.NextTimeMs(), c.verdictMs);
        EXPECT_EQ(runs.On(At(Kind::TimePassed, c.verdictMs)), (Actions{{Act::Stop, 0}}));
        EXPECT_EQ(Refusal(runs, 0), c.refusal);
        // The check waits for no program it stopped: every file has its verdict.
        EXPECT_TRUE(runs.Over());
        runs.On(At(Kind::ProgramStopped, c.verdictMs + 10));
    }
    EXPECT_TRUE(runs.Over());
    EXPECT_EQ(runs.NextTimeMs(), -1);
}

const PluginRefusal kHung{PluginRefusalKind::Hung,
                          {QStringLiteral("PlgFrkCreatePlugin"), QStringLiteral("30")}};

INSTANTIATE_TEST_SUITE_P(
    Table, PluginCheckRunsLimit,
    ::testing::Values(
        LimitCase{"HangsFromTheStart", 100, -1, 30100, kHung},
        LimitCase{"HangsAfterASlowProgramStart", 5000, -1, 35000, kHung},
        LimitCase{"TakesMostOfItsLimitAfterASlowProgramStart", 5000, 27000, 32000, {}},
        LimitCase{"HangsFromJustBeforeTheCheckTimeIsOver", 29900, -1, 59900, kHung},
        LimitCase{"NotReached", -1, -1, kLimitMs, {PluginRefusalKind::NotReached, {QStringLiteral("30")}}}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A check that has no time left when it begins (the check of files found late, once the start's
// check has taken its time) starts no program: its files are not reached.
TEST(PluginCheckRuns, ACheckWithoutTimeLeftStartsNoProgram) {
    Runs::Limits limits = Limits();
    limits.reachMs = 0;
    Runs runs(2, {1}, limits);
    EXPECT_TRUE(runs.On(At(Kind::Begun, 0)).empty());
    EXPECT_TRUE(runs.On(At(Kind::TimePassed, 0)).empty());
    EXPECT_TRUE(runs.Over());
    for (size_t file = 0; file < 2; ++file)
        EXPECT_EQ(Refusal(runs, file),
                  (PluginRefusal{PluginRefusalKind::NotReached, {QStringLiteral("30")}}));
}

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
// it); the files after it go on in another program. A program ended from outside (a signal another
// process sent) says nothing of what the file did: it did not finish, and is checked again at the
// next start.
TEST(PluginCheckRuns, AProgramEndingOnAFileChecksItAloneWhenOthersWereLoadedBeforeIt) {
    Runs runs(5, {}, Limits());
    runs.On(At(Kind::Begun, 0));
    runs.On(At(Kind::FileBegun, 100));
    runs.On(Done(0, Passed("a"), 150));
    runs.On(At(Kind::FileBegun, 200));
    runs.On(Step(0, "load"));
    EXPECT_EQ(runs.On(Ended(0, 300, false, "SIGSEGV, Segmentation fault")),
              (Actions{{Act::Start, 0}, {Act::Start, 1}}));
    EXPECT_EQ(runs.Verdicts()[0], Passed("a"));
    EXPECT_FALSE(runs.Verdicts()[1].has_value());
    EXPECT_EQ(runs.FilesToCheck(0), (std::vector<size_t>{2, 3, 4}));
    EXPECT_EQ(runs.FilesToCheck(1), std::vector<size_t>{1});
    // Alone, the file passes; the first file of the other program stops its program.
    runs.On(At(Kind::FileBegun, 400, 1));
    runs.On(Done(1, Passed("b"), 450));
    runs.On(Ended(1, 500, true));
    EXPECT_EQ(runs.Verdicts()[1], Passed("b"));
    runs.On(At(Kind::FileBegun, 400, 0));
    runs.On(Step(0, "PlgFrkCreatePlugin"));
    EXPECT_EQ(runs.On(Ended(0, 600, false, "exit code 3")), (Actions{{Act::Start, 0}}));
    EXPECT_EQ(Refusal(runs, 2),
              (PluginRefusal{PluginRefusalKind::Stopped,
                             {QStringLiteral("PlgFrkCreatePlugin"), QStringLiteral("exit code 3")}}));
    // A program killed from outside while its first file is at hand.
    runs.On(At(Kind::FileBegun, 700, 0));
    runs.On(Step(0, "load"));
    EXPECT_EQ(runs.On(Ended(0, 800, false, "SIGKILL, Killed", true)), (Actions{{Act::Start, 0}}));
    EXPECT_EQ(Refusal(runs, 3), (PluginRefusal{PluginRefusalKind::Killed,
                                               {QStringLiteral("load"), QStringLiteral("SIGKILL, Killed")}}));
    EXPECT_FALSE(Refusal(runs, 3).FilesOwn());
    // A file that told its verdict but whose program did not end as it should after it: refused.
    runs.On(At(Kind::FileBegun, 900, 0));
    runs.On(Done(0, Passed("e"), 950));
    runs.On(Ended(0, 1000, false, "SIGABRT, Aborted"));
    EXPECT_EQ(Refusal(runs, 4).kind, PluginRefusalKind::Stopped);
    EXPECT_TRUE(runs.Over());
}

// At most mostAtOnce programs run at once. A program that comes free serves first a hand-over that
// is due, then a run of files not checked before, and a file checked again only while those cannot
// need it. A program let go after its file that went on to the next one all the same (it looked at
// its hold before it was let go) is stopped: that file is another run's.
TEST(PluginCheckRuns, FilesNotCheckedBeforeHaveTheProgramsFirst) {
    // Files 0, 1 and 2 share a run; 3 and 4 are checked again, each alone.
    Runs runs(5, {3, 4}, Limits(3));
    // The files after the first of the shared run may need programs of their own.
    EXPECT_EQ(runs.On(At(Kind::Begun, 0)), (Actions{{Act::Start, 0}}));
    runs.On(At(Kind::FileBegun, 100));
    EXPECT_EQ(runs.On(At(Kind::TimePassed, 100 + kMomentMs)),
              (Actions{{Act::LetGo, 0}, {Act::Start, 3}, {Act::Start, 4}}));
    // No program is free for anything more.
    EXPECT_EQ(runs.Running(), 3);
    runs.On(At(Kind::FileBegun, 1300, 3));
    runs.On(Done(3, Passed("b"), 1350));
    // Its program ended: the first file checked again has it.
    EXPECT_EQ(runs.On(Ended(3, 1400, true)), (Actions{{Act::Start, 1}}));
    EXPECT_EQ(runs.FilesToCheck(1), std::vector<size_t>{3});
    runs.On(At(Kind::FileBegun, 1500, 4));
    runs.On(Done(4, Passed("c"), 1550));
    runs.On(Done(0, Passed("a"), 1560));
    EXPECT_EQ(runs.On(At(Kind::FileBegun, 1600, 0)), (Actions{{Act::Stop, 0}}));
    EXPECT_EQ(runs.Verdicts()[0], Passed("a"));
    // Until its program has ended, it counts.
    EXPECT_EQ(runs.Running(), 3);
    EXPECT_EQ(runs.On(At(Kind::ProgramStopped, 1700, 0)), (Actions{{Act::Start, 2}}));
    EXPECT_EQ(runs.FilesToCheck(2), std::vector<size_t>{4});
}

// Files whose last check ran out of time begin at the check's start, each in a program of its own,
// when no file not checked before may need the programs; the others share a run as usual.
TEST(PluginCheckRuns, FilesCheckedAgainHaveProgramsOfTheirOwn) {
    Runs runs(4, {1, 2}, Limits());
    EXPECT_EQ(runs.On(At(Kind::Begun, 0)), (Actions{{Act::Start, 0}, {Act::Start, 1}, {Act::Start, 2}}));
    EXPECT_EQ(runs.FilesToCheck(0), (std::vector<size_t>{0, 3}));
    EXPECT_EQ(runs.FilesToCheck(1), std::vector<size_t>{1});
    EXPECT_EQ(runs.FilesToCheck(2), std::vector<size_t>{2});
    for (size_t run = 0; run < 3; ++run)
        runs.On(At(Kind::FileBegun, 300 + static_cast<qint64>(run), run));
    // Only the shared run hands a file over: nothing comes after a file of a program of its own.
    EXPECT_EQ(runs.On(At(Kind::TimePassed, 2000)), (Actions{{Act::LetGo, 0}, {Act::Start, 3}}));
}

Runs::Limits SpreadIf(bool notAllReached) {
    Runs::Limits limits = Limits();
    if (notAllReached)
        limits.AfterFilesNotReached();
    return limits;
}

// The check program as scripted: each file loads for its time (or never) once its program has
// started, which takes startUpMs (or for ever); a program let go ends after its file. A program may
// stop answering after a file told its verdict (its keeper stopped, or waiting on a child that
// cannot end), and may not end when asked to stop. The runs are driven with the events this gives,
// in the order of their times, and with the time passing between them.
class ScriptedCheck {
public:
    static constexpr qint64 kNever = -1;
    // Tells its verdict after 50 ms; then its program neither goes on nor ends.
    static constexpr qint64 kFreezesAfterItsVerdict = -2;

    ScriptedCheck(const std::vector<qint64>& loadMs, const std::vector<size_t>& again, qint64 startUpMs,
                  bool endsWhenStopped = true, bool notAllReached = false)
        : runs_(loadMs.size(), again, SpreadIf(notAllReached)), loadMs_(loadMs), startUpMs_(startUpMs),
          endsWhenStopped_(endsWhenStopped) {}

    // Plays the check to its end: when it was over, or -1 when it did not come to an end. A check
    // that goes on far past any time or number of events a check can take fails its test instead
    // of holding the test program for ever.
    qint64 Play() {
        Do(runs_.On(At(Kind::Begun, 0)));
        for (int steps = 0; !runs_.Over(); ++steps) {
            if (steps == kMostSteps || now_ > kLatestMs) {
                ADD_FAILURE() << "the check did not come to an end: " << steps << " events played, " << now_
                              << " ms passed";
                return -1;
            }
            const qint64 due = runs_.NextTimeMs();
            if (!events_.empty() && (due < 0 || events_.begin()->first <= due)) {
                const auto next = events_.begin();
                now_ = next->first;
                const std::function<void()> event = next->second;
                events_.erase(next);
                event();
            } else if (due >= 0) {
                now_ = due;
                Do(runs_.On(At(Kind::TimePassed, now_)));
            } else {
                return -1;
            }
        }
        return now_;
    }
    const Runs& runs() const { return runs_; }
    // The runs whose programs were left behind.
    const std::vector<size_t>& LeftBehind() const { return leftBehind_; }

private:
    // Far more than any check here plays: a few events per file and program, each start within
    // the check's time and one file's limit.
    static constexpr int kMostSteps = 100000;
    static constexpr qint64 kLatestMs = 100 * kLimitMs;

    struct Program {
        std::vector<size_t> files;
        size_t next = 0;
        bool letGo = false;
        bool gone = false;
    };

    void Later(qint64 atMs, std::function<void()> event) { events_.emplace(atMs, std::move(event)); }

    void Do(const Actions& actions) {
        for (const Runs::Action& action : actions) {
            switch (action.kind) {
            case Act::Start: {
                programs_[action.run] = std::make_shared<Program>();
                programs_[action.run]->files = runs_.FilesToCheck(action.run);
                if (startUpMs_ != kNever)
                    Later(now_ + startUpMs_,
                          [this, run = action.run, p = programs_[action.run]] { Next(run, p); });
                break;
            }
            case Act::LetGo:
                programs_[action.run]->letGo = true;
                break;
            case Act::Stop:
                programs_[action.run]->gone = true;
                if (endsWhenStopped_)
                    Do(runs_.On(At(Kind::ProgramStopped, now_, action.run)));
                break;
            case Act::LeaveBehind:
                leftBehind_.push_back(action.run);
                break;
            }
        }
    }

    // The program goes on to its next file, or ends.
    void Next(size_t run, const std::shared_ptr<Program>& p) {
        if (p->gone)
            return;
        if (p->next == p->files.size() || (p->next > 0 && p->letGo)) {
            p->gone = true;
            Do(runs_.On(Ended(run, now_, true)));
            return;
        }
        const size_t file = p->files[p->next++];
        Do(runs_.On(At(Kind::FileBegun, now_, run)));
        if (loadMs_[file] == kNever)
            return;
        const bool freezes = loadMs_[file] == kFreezesAfterItsVerdict;
        Later(now_ + (freezes ? 50 : loadMs_[file]), [this, run, p, freezes] {
            if (p->gone)
                return;
            Do(runs_.On(Done(run, Passed("p"), now_)));
            if (!freezes)
                Next(run, p);
        });
    }

    Runs runs_;
    std::vector<qint64> loadMs_;
    qint64 startUpMs_;
    bool endsWhenStopped_;
    std::vector<size_t> leftBehind_;
    qint64 now_ = 0;
    std::multimap<qint64, std::function<void()>> events_;
    std::map<size_t, std::shared_ptr<Program>> programs_;
};

// A program that stops answering at any moment (its keeper stopped, or waiting on a child that
// cannot end) holds the check no longer than the check's time and one file's limit: a file it told
// the verdict of keeps it, the files after it go to other programs after a moment, and the program
// is stopped at the end of its file's limit. One that never comes to its first file is stopped when
// the check's time is over; one that does not end when stopped holds nothing.
struct StopsAnsweringCase {
    const char* name;
    std::vector<qint64> loadMs;
    qint64 startUpMs;
    bool endsWhenStopped;
    // When the check is over, and each file's verdict (None: passed).
    qint64 overMs;
    std::vector<PluginRefusalKind> kinds;
};

void PrintTo(const StopsAnsweringCase& c, std::ostream* os) {
    *os << c.name;
}

class PluginCheckRunsStopAnswering : public ::testing::TestWithParam<StopsAnsweringCase> {};

TEST_P(PluginCheckRunsStopAnswering, NoProgramHoldsTheCheckPastTheCheckTimeAndOneLimit) {
    const StopsAnsweringCase& c = GetParam();
    ScriptedCheck check(c.loadMs, {}, c.startUpMs, c.endsWhenStopped);
    const qint64 overMs = check.Play();
    EXPECT_EQ(overMs, c.overMs);
    ASSERT_EQ(check.runs().Verdicts().size(), c.kinds.size());
    for (size_t file = 0; file < c.kinds.size(); ++file) {
        SCOPED_TRACE("file " + std::to_string(file));
        ASSERT_TRUE(check.runs().Verdicts()[file].has_value());
        EXPECT_EQ(check.runs().Verdicts()[file]->refusal.kind, c.kinds[file]);
    }
}

using RK = PluginRefusalKind;
constexpr qint64 kFreezes = ScriptedCheck::kFreezesAfterItsVerdict;

INSTANTIATE_TEST_SUITE_P(
    Table, PluginCheckRunsStopAnswering,
    ::testing::Values(
        StopsAnsweringCase{"AfterTheLastFileTold", {kFreezes}, 300, true, 300 + kLimitMs, {RK::None}},
        StopsAnsweringCase{"AfterAFileToldWithFilesAfterIt",
                           {kFreezes, 50, 50, 50},
                           300,
                           true,
                           300 + kLimitMs,
                           {RK::None, RK::None, RK::None, RK::None}},
        StopsAnsweringCase{"BeforeItsFirstFile",
                           {50, 50},
                           ScriptedCheck::kNever,
                           true,
                           kLimitMs,
                           {RK::NotReached, RK::NotReached}},
        StopsAnsweringCase{"AfterItsFileToldAndWhenStopped",
                           {kFreezes, 50},
                           300,
                           false,
                           300 + kLimitMs,
                           {RK::None, RK::None}},
        StopsAnsweringCase{"WhileItsFileLoadsAndWhenStopped",
                           {ScriptedCheck::kNever, 50},
                           300,
                           false,
                           300 + kLimitMs,
                           {RK::Hung, RK::None}}),
    [](const ::testing::TestParamInfo<StopsAnsweringCase>& info) { return std::string(info.param.name); });

// A program asked to stop that does not end has a moment, after which it no longer counts among the
// programs running: the files that wait for a program get its place.
TEST(PluginCheckRuns, AProgramThatDoesNotEndWhenStoppedIsLeftBehindAfterAMoment) {
    Runs::Limits limits = Limits(1);
    limits.reachMs = 2 * kLimitMs;
    Runs runs(2, {}, limits);
    runs.On(At(Kind::Begun, 0));
    runs.On(At(Kind::FileBegun, 100));
    runs.On(Done(0, Passed("a"), 150));
    // The program neither goes on nor ends, and no other program may run meanwhile.
    EXPECT_EQ(runs.NextTimeMs(), 100 + kLimitMs);
    EXPECT_EQ(runs.On(At(Kind::TimePassed, 100 + kLimitMs)), (Actions{{Act::Stop, 0}}));
    EXPECT_EQ(runs.Verdicts()[0], Passed("a"));
    EXPECT_EQ(runs.NextTimeMs(), 100 + kLimitMs + kMomentMs);
    EXPECT_EQ(runs.On(At(Kind::TimePassed, 100 + kLimitMs + kMomentMs)),
              (Actions{{Act::LeaveBehind, 0}, {Act::Start, 1}}));
    EXPECT_EQ(runs.FilesToCheck(1), std::vector<size_t>{1});
    // Its end, when it comes, changes nothing.
    EXPECT_TRUE(runs.On(Ended(0, 100 + kLimitMs + 2 * kMomentMs, false, "SIGKILL, Killed", true)).empty());
    runs.On(At(Kind::FileBegun, 31500, 1));
    runs.On(Done(1, Passed("b"), 31550));
    runs.On(Ended(1, 31600, true));
    EXPECT_TRUE(runs.Over());
    EXPECT_EQ(runs.Verdicts()[1], Passed("b"));
}

// Hanging files in a row (never checked before), a file that takes nine tenths of the limit (after
// them, or before them) and good files after them all, or one good file anywhere among them: start
// after start, with the verdicts kept as the editor keeps them. Every good file loads by the second
// start (the second has a round of programs more for the files the first did not come to), the slow
// one is never refused for what it did, each start waits at most the check's time and a file's
// limit (and a limit more after a start that did not come to some files), and once every hanging
// file has had its whole limit at two starts (and is refused for good), no start runs a check.
struct ManyHangingCase {
    const char* name;
    int hanging;
    // The file that takes nine tenths of the limit: before the hanging files, after them, or none.
    enum class Slow { First, After, None } slow;
    // Good files behind them all, or (amongThem) one good file, at each place among the hanging ones
    // in turn (before the first, ..., behind the last).
    int good;
    bool amongThem;
    // How long a check program takes to start: an idle machine's, a busy one's.
    qint64 startUpMs;
    // The starts that wait for a check at most: each hanging file needs its whole limit at two
    // starts, a start has at most so many programs, and a file that passes may take one of them.
    int mostStartsWaiting;
};

void PrintTo(const ManyHangingCase& c, std::ostream* os) {
    *os << c.name;
}

class PluginCheckStarts : public ::testing::TestWithParam<ManyHangingCase> {};

// The starts of one folder, as the test's case and the good file's place among the hanging ones
// make it.
void PlayStarts(const ManyHangingCase& c, int place);

TEST_P(PluginCheckStarts, HangingFilesKeepNoGoodFileOutPastTheSecondStart) {
    const ManyHangingCase& c = GetParam();
    if (!c.amongThem)
        return PlayStarts(c, -1);
    for (int place = 0; place <= c.hanging; ++place) {
        SCOPED_TRACE("the good file at place " + std::to_string(place));
        PlayStarts(c, place);
        if (HasFailure())
            return;
    }
}

void PlayStarts(const ManyHangingCase& c, int place) {
    QStringList files;
    std::vector<qint64> loadMs;
    QStringList hanging;
    QStringList good;
    const auto add = [&](const QString& file, qint64 ms) {
        files.append(file);
        loadMs.push_back(ms);
        (ms == ScriptedCheck::kNever ? hanging : good).append(file);
    };
    using Slow = ManyHangingCase::Slow;
    if (c.slow == Slow::First)
        add(QStringLiteral("/p/a-slow.so"), kLimitMs * 9 / 10);
    for (int i = 0; i < c.hanging; ++i) {
        if (i == place)
            add(QStringLiteral("/p/hangs%1-good.so").arg(i, 2, 10, QLatin1Char('0')), 50);
        add(QStringLiteral("/p/hangs%1.so").arg(i, 2, 10, QLatin1Char('0')), ScriptedCheck::kNever);
    }
    if (c.slow == Slow::After)
        add(QStringLiteral("/p/slow.so"), kLimitMs * 9 / 10);
    for (int i = 1; i <= (place < 0 ? c.good : place == c.hanging ? 1 : 0); ++i)
        add(QStringLiteral("/p/x%1.so").arg(i), 50);
    PluginVerdicts verdicts;
    for (const QString& file : files)
        verdicts.Set(
            file,
            PluginVerdict{QStringLiteral("digest of ") + file, QString(), QString(), {}, PluginStop::None});
    int lastWaiting = 0;
    constexpr int kStarts = 8;
    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        QStringList toCheck;
        std::vector<qint64> toCheckMs;
        for (qsizetype i = 0; i < files.size(); ++i)
            if (!verdicts.Find(files[i])->Holds()) {
                toCheck.append(files[i]);
                toCheckMs.push_back(loadMs[static_cast<size_t>(i)]);
            }
        std::vector<size_t> again;
        for (const QString& file : verdicts.ToCheckAgain(toCheck))
            again.push_back(static_cast<size_t>(toCheck.indexOf(file)));
        const bool notAllReached = verdicts.SomeNotReached(toCheck);
        ScriptedCheck check(toCheckMs, again, c.startUpMs, true, notAllReached);
        const qint64 overMs = check.Play();
        ASSERT_GE(overMs, 0);
        // The check's time and a file's limit; after a start that did not come to some files, a
        // round of programs more.
        EXPECT_LE(overMs, (notAllReached ? 3 : 2) * kLimitMs);
        if (!toCheck.isEmpty())
            lastWaiting = start;
        std::vector<PluginCheckVerdict> checked;
        for (const auto& verdict : check.runs().Verdicts()) {
            ASSERT_TRUE(verdict.has_value());
            checked.push_back(*verdict);
        }
        verdicts.Keep(toCheck, checked);
        for (const QString& file : good) {
            const PluginVerdict& kept = *verdicts.Find(file);
            EXPECT_TRUE(!kept.refusal.Refused() || kept.refusal.kind == PluginRefusalKind::NotReached)
                << file.toStdString() << ": " << PluginRefusal::NameOf(kept.refusal.kind).toStdString();
            if (start >= 2) {
                EXPECT_TRUE(!kept.refusal.Refused() && kept.Holds()) << file.toStdString();
            }
        }
        for (const QString& file : hanging)
            EXPECT_TRUE(verdicts.Find(file)->refusal.Refused()) << file.toStdString();
    }
    // Every hanging file is refused for good, and the starts after that run no check.
    for (const QString& file : hanging)
        EXPECT_EQ(verdicts.Find(file)->refusal.kind, PluginRefusalKind::HungAgain) << file.toStdString();
    EXPECT_LE(lastWaiting, c.mostStartsWaiting);
}

using Slow = ManyHangingCase::Slow;

INSTANTIATE_TEST_SUITE_P(
    Table, PluginCheckStarts,
    ::testing::Values(ManyHangingCase{"OneAfterASlowerFile", 1, Slow::First, 3, false, 300, 2},
                      ManyHangingCase{"SeventeenIdle", 17, Slow::After, 3, false, 300, 3},
                      ManyHangingCase{"SeventeenBusy", 17, Slow::After, 3, false, 4500, 3},
                      ManyHangingCase{"SeventeenAfterASlowerFileBusy", 17, Slow::First, 3, false, 4500, 3},
                      ManyHangingCase{"ThirtyIdle", 30, Slow::After, 3, false, 300, 4},
                      ManyHangingCase{"ThirtyBusy", 30, Slow::After, 3, false, 4500, 4},
                      ManyHangingCase{"FortyThenAGoodFileIdle", 40, Slow::None, 1, false, 300, 5},
                      ManyHangingCase{"FortyThenAGoodFileBusy", 40, Slow::None, 1, false, 4500, 5},
                      ManyHangingCase{"FortyAfterASlowerFileThenAGoodFileBusy", 40, Slow::First, 1, false,
                                      4500, 6},
                      ManyHangingCase{"FortyWithAGoodFileAnywhereIdle", 40, Slow::None, 1, true, 300, 5},
                      ManyHangingCase{"FortyWithAGoodFileAnywhereBusy", 40, Slow::None, 1, true, 4500, 5},
                      ManyHangingCase{"ThirtyAfterASlowerFileWithAGoodFileAnywhereBusy", 30, Slow::First, 1,
                                      true, 4500, 6}),
    [](const ::testing::TestParamInfo<ManyHangingCase>& info) { return std::string(info.param.name); });

} // namespace
