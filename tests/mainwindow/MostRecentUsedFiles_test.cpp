/*
 * Checks the list of recently opened files through its public calls, the menu it fills and the
 * settings it leaves behind. The fixture supplies a small menu and collects the indexes that the
 * list's callback reports. A list holds the stored entries as soon as it is made and has written
 * them back once it is destroyed, so settings must be in place before Make and are read after the
 * list is gone. The parameterized part needs neither menu nor settings and checks how a long path
 * is cut for display.
 */
#include "app/SettingsStore.h"
#include "mainwindow/MostRecentUsedFiles.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A File menu with element 0 between two separators, as the main window builds it.
class MostRecentUsedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Entries stored by an earlier test would otherwise turn up in the list made by the next
        // one.
        TestEnvironment::ResetSettings();
        menu.addAction(QStringLiteral("Open"));
        menu.addSeparator();
        first = menu.addAction(QString());
        first->setObjectName(QStringLiteral("mnuMru_0"));
        first->setVisible(false);
        closing = menu.addSeparator();
        menu.addAction(QStringLiteral("Exit"));
    }
    std::unique_ptr<MostRecentUsedFiles> Make() {
        return std::make_unique<MostRecentUsedFiles>(menu, *first,
                                                     [this](int16_t i) { chosen.push_back(i); });
    }
    static QString P(int n) { return QStringLiteral("/worlds/w%1.wld").arg(n); }
    static QString Key(int k) {
        // The fallback "none" tells a key that was never written from one that holds an empty
        // text.
        return GetSetting(QStringLiteral("MRUFiles"), QString::number(k), QStringLiteral("none"));
    }

    QMenu menu;
    QAction* first = nullptr;
    QAction* closing = nullptr;
    std::vector<int16_t> chosen;
};

TEST_F(MostRecentUsedFilesTest, KeepsNineNewestFirstNumberedInTheMenu) {
    auto list = Make();
    EXPECT_EQ(-1, list->TopIndex());
    for (int n = 1; n <= 10; ++n)
        list->AddMRUItem(P(n));

    // Ten files were added and nine are kept: w10 is at index 0, w2 at index 8, and w1 has dropped
    // out.
    ASSERT_EQ(8, list->TopIndex());
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(P(10 - i), list->Path(i)) << i;
        EXPECT_EQ(QStringLiteral("&%1 ").arg(i + 1) + P(10 - i), list->MenuElement(i)->text()) << i;
        EXPECT_TRUE(list->MenuElement(i)->isVisible()) << i;
    }
    // The elements sit in order between the separators.
    const QList<QAction*> actions = menu.actions();
    // The first element is action 2, so elements 0 to 8 take actions 2 to 10 and the closing
    // separator ends up at 11.
    EXPECT_EQ(actions.indexOf(first) + 9, actions.indexOf(closing));
    list->MenuElement(3)->trigger();
    EXPECT_EQ(std::vector<int16_t>{3}, chosen);
}

TEST_F(MostRecentUsedFilesTest, PathInOtherCaseIsTheSameFileOnlyWhereFileNamesIgnoreCase) {
    auto list = Make();
    for (int n = 1; n <= 3; ++n)
        list->AddMRUItem(P(n));
    // Before this call the list reads w3, w2, w1, so the entry that may match is the oldest one,
    // at index 2.
    list->AddMRUItem(QStringLiteral("/WORLDS/W1.WLD"));
    EXPECT_EQ(QStringLiteral("/WORLDS/W1.WLD"), list->Path(0));
    if (MostRecentUsedFiles::kFileNameCase == Qt::CaseInsensitive) {
        // The listed entry moves up with the new case.
        ASSERT_EQ(2, list->TopIndex());
        EXPECT_EQ(P(3), list->Path(1));
        EXPECT_EQ(P(2), list->Path(2));
    } else {
        // Another file: both are listed.
        ASSERT_EQ(3, list->TopIndex());
        EXPECT_EQ(P(3), list->Path(1));
        EXPECT_EQ(P(1), list->Path(3));
    }
}

TEST_F(MostRecentUsedFilesTest, RemovingKeepsTheOrderAndEmptyListHidesElementZero) {
    auto list = Make();
    for (int n = 1; n <= 3; ++n)
        list->AddMRUItem(P(n));
    list->RemoveItem(1);
    // Index 7 lies past the top index 1, and such a call must leave the list as it is.
    list->RemoveItem(7);
    ASSERT_EQ(1, list->TopIndex());
    EXPECT_EQ(P(3), list->Path(0));
    EXPECT_EQ(QStringLiteral("&2 ") + P(1), list->MenuElement(1)->text());
    // The element made for the third file still exists after the removal and is only hidden.
    EXPECT_FALSE(list->MenuElement(2)->isVisible());
    list->RemoveItem(0);
    list->RemoveItem(0);
    EXPECT_EQ(-1, list->TopIndex());
    EXPECT_FALSE(first->isVisible());
}

TEST_F(MostRecentUsedFilesTest, StoredOldestFirstAndWrittenBackTheSame) {
    SaveSetting(QStringLiteral("MRUFiles"), QStringLiteral("0"), QStringLiteral("/a.wld"));
    SaveSetting(QStringLiteral("MRUFiles"), QStringLiteral("1"), QStringLiteral(" /b.wld "));
    // The empty text ends the stored list, so the path under key 3 is not read although it is
    // filled in.
    SaveSetting(QStringLiteral("MRUFiles"), QStringLiteral("2"), QString());
    SaveSetting(QStringLiteral("MRUFiles"), QStringLiteral("3"), QStringLiteral("/beyond.wld"));
    {
        auto list = Make();
        ASSERT_EQ(1, list->TopIndex());
        EXPECT_EQ(QStringLiteral("/b.wld"), list->Path(0));
        EXPECT_EQ(QStringLiteral("/a.wld"), list->Path(1));
    }
    EXPECT_EQ(QStringLiteral("/a.wld"), Key(0));
    EXPECT_EQ(QStringLiteral("/b.wld"), Key(1));
    // An empty text is written after the last entry, which is what stops the next reading there.
    EXPECT_EQ(QString(), Key(2));

    TestEnvironment::ResetSettings();
    // A list that never held a file still writes its end mark, here under key 0.
    Make().reset();
    EXPECT_EQ(QString(), Key(0));
}

struct ShortenCase {
    QString path;
    QString shown;
};

class ShortenPathTest : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenPathTest, KeepsTheFileNameWithinSixtyCharacters) {
    EXPECT_EQ(GetParam().shown, MostRecentUsedFiles::ShortenPath(GetParam().path, 60));
}

const QString kHead = QStringLiteral("/home/designer/worlds/") + QString(54, QLatin1Char('x')); // 76
const QString kSixty = QStringLiteral("/w/") + QString(57, QLatin1Char('y'));
const QString kLongName = QString(70, QLatin1Char('n')) + QStringLiteral(".wld");

// The cases cover a path over the limit with either separator, one of exactly 60 characters that
// stays whole, and a name too long by itself. In the first, 47 + 3 + 10 gives 60. In the last, the
// 74 characters of the name are kept in full, so the result has 77 and exceeds the limit.
INSTANTIATE_TEST_SUITE_P(
    Paths, ShortenPathTest,
    ::testing::Values(
        // 80 characters with a file name of 10: its first 47, "../" and the name.
        ShortenCase{kHead.left(69) + QStringLiteral("/level1.wld"),
                    kHead.left(47) + QStringLiteral("../level1.wld")},
        ShortenCase{kSixty, kSixty},
        ShortenCase{QStringLiteral("C:\\") + QString(66, QLatin1Char('z')) + QStringLiteral("\\level1.wld"),
                    QStringLiteral("C:\\") + QString(44, QLatin1Char('z')) +
                        QStringLiteral("..\\level1.wld")},
        ShortenCase{QStringLiteral("/a/") + kLongName, QStringLiteral("../") + kLongName}));

} // namespace
