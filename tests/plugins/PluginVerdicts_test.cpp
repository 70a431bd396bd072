#include "app/SettingsStore.h"
#include "plugins/PluginVerdicts.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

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

class PluginVerdictsWrite : public ::testing::TestWithParam<Case> {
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

} // namespace
