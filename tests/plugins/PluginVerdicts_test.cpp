#include "app/SettingsStore.h"
#include "plugins/PluginVerdicts.h"
#include "support/ChildProgram.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <thread>

namespace {

const QString kX = QStringLiteral("/plugins/x.so");
const QString kY = QStringLiteral("/plugins/y.so");
const QString kZ = QStringLiteral("/plugins/z.so");

PluginVerdict Passed(const char* digest, PluginStop stop = PluginStop::None) {
    return PluginVerdict{QLatin1String(digest), QString(), QStringLiteral("stamp"), {}, stop};
}

// The verdicts as the store holds them now.
PluginVerdicts Stored() {
    return PluginVerdicts::Read();
}

// Another editor's start writes while this one holds the verdicts it read at its start; then this
// one writes what it changed. A write changes only the files it is about, over what the store
// holds then: what the other kept stays, above all a stop it kept for the same contents.
struct Case {
    const char* name;
    // What the other editor does with the verdicts it reads.
    std::function<void(PluginVerdicts&)> other;
    // What this editor does with the verdicts it read before.
    std::function<void(PluginVerdicts&)> mine;
    // What the store holds at the end.
    std::function<void(PluginVerdicts&)> expect;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The store holds the verdicts of two files, x and y, for the test.
class PluginVerdictsStore : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteSetting(QStringLiteral("Plugin Checks"));
        PluginVerdicts start = PluginVerdicts::Read();
        start.Set(kX, Passed("x1"));
        start.Set(kY, Passed("y1"));
        ASSERT_TRUE(start.Write());
    }
    void TearDown() override { DeleteSetting(QStringLiteral("Plugin Checks")); }
};

class PluginVerdictsWrite : public PluginVerdictsStore, public ::testing::WithParamInterface<Case> {};

TEST_P(PluginVerdictsWrite, OnlyTheFilesItIsAboutOverWhatTheStoreHoldsThen) {
    PluginVerdicts mine = PluginVerdicts::Read();
    PluginVerdicts other = PluginVerdicts::Read();
    GetParam().other(other);
    ASSERT_TRUE(other.Write());
    GetParam().mine(mine);
    ASSERT_TRUE(mine.Write());
    PluginVerdicts stored = Stored();
    GetParam().expect(stored);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PluginVerdictsWrite,
    ::testing::Values(Case{"AStopKeptForAnotherFileStays",
                           [](PluginVerdicts& v) { v.Find(kX)->stop = PluginStop::InCall; },
                           [](PluginVerdicts& v) {
                               v.Find(kY)->refusal = {PluginRefusalKind::Threw, {QStringLiteral("t")}};
                           },
                           [](PluginVerdicts& v) {
                               ASSERT_NE(v.Find(kX), nullptr);
                               EXPECT_EQ(v.Find(kX)->stop, PluginStop::InCall);
                               EXPECT_EQ(v.Find(kY)->refusal.kind, PluginRefusalKind::Threw);
                           }},
                      Case{"AStopKeptForTheSameContentsStaysWhenThisCopyChangedTheFileOtherwise",
                           [](PluginVerdicts& v) { v.Find(kX)->stop = PluginStop::AtStart; },
                           [](PluginVerdicts& v) { v.Find(kX)->signature = QStringLiteral("1:2:3"); },
                           [](PluginVerdicts& v) {
                               ASSERT_NE(v.Find(kX), nullptr);
                               EXPECT_EQ(v.Find(kX)->stop, PluginStop::AtStart);
                               EXPECT_EQ(v.Find(kX)->signature, QStringLiteral("1:2:3"));
                           }},
                      Case{"AStopThisCopyClearedIsCleared",
                           [](PluginVerdicts& v) { v.Find(kY)->stop = PluginStop::InCall; },
                           [](PluginVerdicts& v) {
                               v.Find(kX)->stop = PluginStop::InCall;
                               ASSERT_TRUE(v.Write());
                               v.Find(kX)->stop = PluginStop::None;
                           },
                           [](PluginVerdicts& v) {
                               EXPECT_EQ(v.Find(kX)->stop, PluginStop::None);
                               EXPECT_EQ(v.Find(kY)->stop, PluginStop::InCall);
                           }},
                      Case{"AStopOfOtherContentsGoesWithThem",
                           [](PluginVerdicts& v) { v.Find(kX)->stop = PluginStop::AtStart; },
                           [](PluginVerdicts& v) { v.Set(kX, Passed("x2")); },
                           [](PluginVerdicts& v) {
                               ASSERT_NE(v.Find(kX), nullptr);
                               EXPECT_EQ(v.Find(kX)->digest, QStringLiteral("x2"));
                               EXPECT_EQ(v.Find(kX)->stop, PluginStop::None);
                           }},
                      Case{"AFileTheOtherAddedStaysAndOneThisCopyRemovedGoes",
                           [](PluginVerdicts& v) { v.Set(kZ, Passed("z1", PluginStop::InCall)); },
                           [](PluginVerdicts& v) { v.KeepOnly(QStringLiteral("/plugins"), {kY}); },
                           [](PluginVerdicts& v) {
                               EXPECT_EQ(v.Find(kX), nullptr);
                               ASSERT_NE(v.Find(kY), nullptr);
                               ASSERT_NE(v.Find(kZ), nullptr);
                               EXPECT_EQ(v.Find(kZ)->stop, PluginStop::InCall);
                           }},
                      Case{"AFileThisCopyLeftAloneKeepsWhatTheOtherWrote",
                           [](PluginVerdicts& v) {
                               v.Find(kY)->refusal = {PluginRefusalKind::Stopped, {QStringLiteral("s")}};
                           },
                           [](PluginVerdicts& v) { v.Find(kX)->unfinished = 1; },
                           [](PluginVerdicts& v) {
                               EXPECT_EQ(v.Find(kX)->unfinished, 1);
                               EXPECT_EQ(v.Find(kY)->refusal.kind, PluginRefusalKind::Stopped);
                           }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// After a write, the copy holds the stop the store holds for each file of the same contents, also
// for the files it did not write: what a load decides does not hang on whether a file's record
// changed for another reason meanwhile. A stop taken back elsewhere is not kept again by the copy's
// next write.
TEST_F(PluginVerdictsStore, AfterAWriteTheCopyHoldsTheStopsTheStoreHolds) {
    PluginVerdicts mine = PluginVerdicts::Read();
    {
        PluginVerdicts other = PluginVerdicts::Read();
        other.Find(kX)->stop = PluginStop::AtStart;
        other.Set(kZ, Passed("z1", PluginStop::InCall));
        ASSERT_TRUE(other.Write());
    }
    mine.Set(kZ, Passed("z2"));
    ASSERT_TRUE(mine.Write());
    EXPECT_EQ(mine.Find(kX)->stop, PluginStop::AtStart);
    EXPECT_EQ(mine.Find(kY)->stop, PluginStop::None);
    // Other contents: the stop is not this file's.
    EXPECT_EQ(mine.Find(kZ)->stop, PluginStop::None);
    {
        PluginVerdicts other = PluginVerdicts::Read();
        other.Find(kX)->stop = PluginStop::None;
        ASSERT_TRUE(other.Write());
    }
    mine.Find(kY)->unfinished = 1;
    ASSERT_TRUE(mine.Write());
    EXPECT_EQ(Stored().Find(kX)->stop, PluginStop::None);
    EXPECT_EQ(mine.Find(kX)->stop, PluginStop::None);
}

// Start after start, what the check found is kept as the next start needs it: a file whose check
// ran out of time, or was ended from outside, is checked again in a program of its own until a
// verdict of its own comes, also past a start that did not come to it; one that did not finish at
// two checks, each with the whole limit or ended from outside, is refused for that until it
// changes, and that refusal holds when the check, the layout or Qt changes, which others do not.
TEST_F(PluginVerdictsStore, KeptChecksTellWhatTheNextStartChecksAndHow) {
    PluginVerdicts verdicts = PluginVerdicts::Read();
    const auto keep = [&](const QString& file, PluginRefusalKind kind) {
        verdicts.Keep({file}, {PluginCheckVerdict{
                                  {kind, {QStringLiteral("load"), QStringLiteral("30")}}, 0, QString()}});
    };
    const auto checkedAgain = [&](const QString& file) {
        return verdicts.ToCheckAgain({kX, kY}).contains(file);
    };
    struct Step {
        PluginRefusalKind kind;
        bool again;
        bool holds;
    };
    const std::pair<const char*, std::vector<Step>> sequences[] = {
        {"killed, not reached, passed",
         {{PluginRefusalKind::Killed, true, false},
          {PluginRefusalKind::NotReached, true, false},
          {PluginRefusalKind::None, false, true}}},
        {"hung, not reached, hung",
         {{PluginRefusalKind::Hung, true, false},
          {PluginRefusalKind::NotReached, true, false},
          {PluginRefusalKind::Hung, true, true}}},
        {"hung, passed, hung",
         {{PluginRefusalKind::Hung, true, false},
          {PluginRefusalKind::None, false, true},
          {PluginRefusalKind::Hung, true, false}}},
        {"killed, not reached, killed",
         {{PluginRefusalKind::Killed, true, false},
          {PluginRefusalKind::NotReached, true, false},
          {PluginRefusalKind::Killed, true, true}}},
        {"hung, killed", {{PluginRefusalKind::Hung, true, false}, {PluginRefusalKind::Killed, true, true}}},
    };
    for (const auto& [what, steps] : sequences) {
        SCOPED_TRACE(what);
        verdicts.Set(kX, Passed("x1"));
        for (const Step& step : steps) {
            keep(kX, step.kind);
            EXPECT_EQ(checkedAgain(kX), step.again) << PluginRefusal::NameOf(step.kind).toStdString();
            EXPECT_EQ(verdicts.Find(kX)->Holds(), step.holds)
                << PluginRefusal::NameOf(step.kind).toStdString();
        }
        // The editor's check changed since: only a refusal for not finishing twice holds.
        const PluginRefusalKind kind = verdicts.Find(kX)->refusal.kind;
        const bool twice = kind == PluginRefusalKind::HungAgain || kind == PluginRefusalKind::KilledAgain;
        verdicts.Find(kX)->stamp = QStringLiteral("check 1, layout 1, Qt 6.0.0");
        EXPECT_EQ(verdicts.Find(kX)->Holds(), twice);
    }
    // The kept form carries it from one start to the next.
    keep(kX, PluginRefusalKind::Killed);
    ASSERT_TRUE(verdicts.Write());
    EXPECT_TRUE(Stored().ToCheckAgain({kX, kY}).contains(kX));
    EXPECT_FALSE(Stored().ToCheckAgain({kX, kY}).contains(kY));
}

// A check that files before it shortened, as earlier editors kept it ("cut short"), counted for
// nothing: it is read as one to check again, in a program of its own, with the checks in a row that
// did not finish as they were.
TEST_F(PluginVerdictsStore, ACheckCutShortAsEarlierEditorsKeptItIsCheckedAgainAlone) {
    SaveSetting(QStringLiteral("Plugin Checks"), QStringLiteral("Verdicts"),
                QStringLiteral(R"({"/plugins/x.so":{"digest":"x1","stamp":"check 2, layout 1, Qt 6.4.2",)"
                               R"("refusal":["cut short","load","30"],"unfinished":1}})"));
    PluginVerdicts verdicts = Stored();
    ASSERT_NE(verdicts.Find(kX), nullptr);
    EXPECT_FALSE(verdicts.Find(kX)->Holds());
    EXPECT_TRUE(verdicts.ToCheckAgain({kX}).contains(kX));
    EXPECT_EQ(verdicts.Find(kX)->unfinished, 1);
    // Its next check that runs out of time is its second in a row.
    verdicts.Keep(
        {kX}, {PluginCheckVerdict{
                  {PluginRefusalKind::Hung, {QStringLiteral("load"), QStringLiteral("30")}}, 0, QString()}});
    EXPECT_EQ(verdicts.Find(kX)->refusal.kind, PluginRefusalKind::HungAgain);
}

// A failed comparison of refusals and verdicts prints their kinds and details.
TEST(PluginRefusalPrinter, PrintsTheKindAndTheDetails) {
    EXPECT_EQ(::testing::PrintToString(
                  PluginRefusal{PluginRefusalKind::Hung, {QStringLiteral("load"), QStringLiteral("30")}}),
              "hung, \"load\", \"30\"");
    EXPECT_EQ(::testing::PrintToString(PluginRefusalKind::Killed), "killed");
    EXPECT_EQ(::testing::PrintToString(PluginCheckVerdict{{}, 12, QStringLiteral("Hello")}),
              "passed, version 12, name \"Hello\"");
}

// Another editor's start in a process of its own, writing verdicts while this one does: once the
// gate is gone, it keeps one verdict after another of files of its own, each in a write of its own.
//   VerdictWriter <settings file> <ready file> <gate file> <folder> <count>
constexpr int kVerdictsAWriter = 60;

const ChildProgram gVerdictWriter("VerdictWriter", [](const QStringList& arguments) {
    qputenv("ORVANE_SETTINGS_FILE", QFile::encodeName(arguments.value(0)));
    QFile ready(arguments.value(1));
    if (!ready.open(QIODevice::WriteOnly))
        return 2;
    ready.close();
    for (int i = 0; i < 6000 && QFile::exists(arguments.value(2)); ++i)
        QThread::msleep(10);
    for (int i = 0; i < arguments.value(4).toInt(); ++i) {
        PluginVerdicts verdicts = PluginVerdicts::Read();
        verdicts.Set(QDir(arguments.value(3)).filePath(QStringLiteral("%1.so").arg(i)), Passed("d"));
        if (!verdicts.Write())
            return 3;
    }
    return 0;
});

// Two editors that write their verdicts at the same time lose none of each other's: each write
// reads and writes the store under the verdicts' lock.
TEST(PluginVerdictsWriters, TwoEditorsWritingAtOnceLoseNoVerdict) {
    DeleteSetting(QStringLiteral("Plugin Checks"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gate = dir.filePath(QStringLiteral("gate"));
    {
        QFile file(gate);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList folders = {QStringLiteral("/one"), QStringLiteral("/two")};
    std::vector<ChildProgram::Outcome> outcomes(folders.size());
    std::vector<std::thread> writers;
    for (qsizetype w = 0; w < folders.size(); ++w)
        writers.emplace_back([&, w] {
            outcomes[static_cast<size_t>(w)] =
                ChildProgram::Run("VerdictWriter",
                                  {SettingsStoreFile(), dir.filePath(QStringLiteral("ready%1").arg(w)), gate,
                                   folders[w], QString::number(kVerdictsAWriter)},
                                  std::chrono::seconds(120));
        });
    // Both go at once.
    for (int i = 0; i < 6000 && !(QFile::exists(dir.filePath(QStringLiteral("ready0"))) &&
                                  QFile::exists(dir.filePath(QStringLiteral("ready1"))));
         ++i)
        QThread::msleep(10);
    QFile::remove(gate);
    for (std::thread& writer : writers)
        writer.join();
    for (const ChildProgram::Outcome& outcome : outcomes)
        EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Code();
    PluginVerdicts stored = Stored();
    int lost = 0;
    for (const QString& folder : folders)
        for (int i = 0; i < kVerdictsAWriter; ++i)
            lost += stored.Find(QDir(folder).filePath(QStringLiteral("%1.so").arg(i))) ? 0 : 1;
    EXPECT_EQ(lost, 0);
    DeleteSetting(QStringLiteral("Plugin Checks"));
}

} // namespace
