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
        EXPECT_FALSE(runs.Over());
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
// it); the files after it go on in another program. A program killed from outside (SIGKILL) says
// nothing of the file: it is checked again at the next start, as one whose check was cut short.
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

// The check program as scripted: each file loads for its time (or never) once its program has
// started, which takes startUpMs; a program let go ends after its file. The runs are driven with
// the events this gives, in the order of their times, and with the time passing between them.
class ScriptedCheck {
public:
    static constexpr qint64 kNever = -1;

    ScriptedCheck(const std::vector<qint64>& loadMs, const std::vector<size_t>& again, qint64 startUpMs)
        : runs_(loadMs.size(), again, Limits()), loadMs_(loadMs), startUpMs_(startUpMs) {}

    // Plays the check to its end: when it was over, or -1 when it did not come to an end.
    qint64 Play() {
        Do(runs_.On(At(Kind::Begun, 0)));
        while (!runs_.Over()) {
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

private:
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
                Later(now_ + startUpMs_,
                      [this, run = action.run, p = programs_[action.run]] { Next(run, p); });
                break;
            }
            case Act::LetGo:
                programs_[action.run]->letGo = true;
                break;
            case Act::Stop:
                programs_[action.run]->gone = true;
                Do(runs_.On(At(Kind::ProgramStopped, now_, action.run)));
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
        Later(now_ + loadMs_[file], [this, run, p] {
            if (p->gone)
                return;
            Do(runs_.On(Done(run, Passed("p"), now_)));
            Next(run, p);
        });
    }

    Runs runs_;
    std::vector<qint64> loadMs_;
    qint64 startUpMs_;
    qint64 now_ = 0;
    std::multimap<qint64, std::function<void()>> events_;
    std::map<size_t, std::shared_ptr<Program>> programs_;
};

// Hanging files in a row (never checked before), a file that takes nine tenths of the limit (after
// them, or before them) and good files after them all: start after start, with the verdicts kept as
// the editor keeps them. Every good file loads by the second start, the slow one is never refused
// for what it did, each start waits at most the check's time and a file's limit, and once every
// hanging file has had its whole limit at two starts (and is refused for good), no start runs a
// check.
struct ManyHangingCase {
    const char* name;
    int hanging;
    bool slowFirst;
    // How long a check program takes to start: an idle machine's, a busy one's.
    qint64 startUpMs;
};

void PrintTo(const ManyHangingCase& c, std::ostream* os) {
    *os << c.name;
}

class PluginCheckStarts : public ::testing::TestWithParam<ManyHangingCase> {};

TEST_P(PluginCheckStarts, HangingFilesKeepNoGoodFileOutPastTheSecondStart) {
    const ManyHangingCase& c = GetParam();
    QStringList files;
    std::vector<qint64> loadMs;
    QStringList hanging;
    QStringList good;
    const auto add = [&](const QString& file, qint64 ms) {
        files.append(file);
        loadMs.push_back(ms);
        (ms == ScriptedCheck::kNever ? hanging : good).append(file);
    };
    if (c.slowFirst)
        add(QStringLiteral("/p/a-slow.so"), kLimitMs * 9 / 10);
    for (int i = 0; i < c.hanging; ++i)
        add(QStringLiteral("/p/hangs%1.so").arg(i, 2, 10, QLatin1Char('0')), ScriptedCheck::kNever);
    if (!c.slowFirst)
        add(QStringLiteral("/p/slow.so"), kLimitMs * 9 / 10);
    for (const char* name : {"/p/x1.so", "/p/x2.so", "/p/x3.so"})
        add(QLatin1String(name), 50);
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
        ScriptedCheck check(toCheckMs, again, c.startUpMs);
        const qint64 overMs = check.Play();
        ASSERT_GE(overMs, 0);
        EXPECT_LE(overMs, 2 * kLimitMs);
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
    // Each hanging file needs its whole limit at two starts, and a start has at most mostAtOnce
    // programs: no more starts wait than that takes.
    EXPECT_LE(lastWaiting,
              std::max(2, (2 * c.hanging + kMostPluginChecksAtOnce - 1) / kMostPluginChecksAtOnce));
}

INSTANTIATE_TEST_SUITE_P(Table, PluginCheckStarts,
                         ::testing::Values(ManyHangingCase{"OneAfterASlowerFile", 1, true, 300},
                                           ManyHangingCase{"SeventeenIdle", 17, false, 300},
                                           ManyHangingCase{"SeventeenBusy", 17, false, 4500},
                                           ManyHangingCase{"SeventeenAfterASlowerFileBusy", 17, true, 4500},
                                           ManyHangingCase{"ThirtyIdle", 30, false, 300},
                                           ManyHangingCase{"ThirtyBusy", 30, false, 4500}),
                         [](const ::testing::TestParamInfo<ManyHangingCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
