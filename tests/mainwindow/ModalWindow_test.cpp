// The window watch every test runs under (support/ModalWindow.h): a modal window that nothing in
// a test answers fails the test and is closed, instead of hanging the test program, whatever way
// the window waits.
#include "app/MsgBox.h"
#include "support/HangGuard.h"
#include "support/ModalWindow.h"
#include "support/ReportedFailures.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Short, for the tests of the watch alone: nothing answers their windows on purpose.
constexpr std::chrono::seconds kShortCeiling{1};

// A dialog nothing answers, named name, waiting in its own loop.
void WaitInDialog(const char* name) {
    QDialog dialog;
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setWindowTitle(QStringLiteral("Nobody answers"));
    dialog.exec();
}

// The failures statement reports under a watch of the short ceiling, and that no modal window is
// left afterwards. A watch that lets a window wait for ever ends the test program with a message
// instead of holding the suite up.
std::vector<std::string> FailuresWatched(const std::function<void()>& statement) {
    const HangGuard guard(std::chrono::seconds(90), "a window the watch should have closed");
    const ModalWindowWatch watch(kShortCeiling);
    std::vector<std::string> failures = ReportedFailures(statement);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    return failures;
}

void ExpectEachNamesItsWindow(const std::vector<std::string>& failures,
                              const std::vector<std::string>& names) {
    ASSERT_EQ(failures.size(), names.size()) << ::testing::PrintToString(failures);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_NE(failures[i].find(names[i]), std::string::npos) << failures[i];
}

struct WaitingWindowCase {
    const char* name;
    std::function<void()> open;
    // What each failure names, in order.
    std::vector<std::string> named;
};

void PrintTo(const WaitingWindowCase& c, std::ostream* os) {
    *os << c.name;
}

class UnansweredWindow : public ::testing::TestWithParam<WaitingWindowCase> {};

TEST_P(UnansweredWindow, FailsTheTestNamingItAndIsClosed) {
    const WaitingWindowCase& c = GetParam();
    ExpectEachNamesItsWindow(FailuresWatched(c.open), c.named);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UnansweredWindow,
    ::testing::Values(
        WaitingWindowCase{"Dialog", [] { WaitInDialog("frmNobodyAnswers"); }, {"frmNobodyAnswers"}},
        // Through the message service with no answers given: the real box.
        WaitingWindowCase{"MessageBox",
                          [] { MsgBox(QStringLiteral("Nothing answers this box."), vbYesNo); },
                          {"saying \"Nothing answers this box.\""}},
        WaitingWindowCase{"PopUpMenu",
                          [] {
                              QMenu menu;
                              menu.setObjectName(QStringLiteral("mnuNobodyChooses"));
                              menu.addAction(QStringLiteral("Nothing"));
                              menu.exec(QPoint(20, 20));
                          },
                          {"mnuNobodyChooses"}},
        // The top one waits its ceiling; the one under it is closed at once after it.
        WaitingWindowCase{"WindowOverAWindow",
                          [] {
                              QTimer::singleShot(0, [] { WaitInDialog("frmOnTop"); });
                              WaitInDialog("frmUnder");
                          },
                          {"frmOnTop", "frmUnder"}},
        // A fault that opens the window again as soon as it goes: each time it is closed at once.
        WaitingWindowCase{"WindowOpenedAgainAndAgain",
                          [] {
                              for (int i = 0; i < 5; ++i)
                                  WaitInDialog("frmAgain");
                          },
                          {"frmAgain", "frmAgain", "frmAgain", "frmAgain", "frmAgain"}}),
    [](const ::testing::TestParamInfo<WaitingWindowCase>& info) { return std::string(info.param.name); });

TEST(ModalWindowWatch, AWindowAnsweredBeforeTheCeilingFailsNothing) {
    const std::vector<std::string> failures = FailuresWatched([] {
        WhileOpen<QDialog>([] { WaitInDialog("frmAnswered"); }, [](QDialog&) {},
                           [](QDialog& d) { d.reject(); });
    });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

// A modal window the test shows and works in itself waits on no loop of its own: however long the
// test takes with it, the watch leaves it up.
TEST(ModalWindowWatch, AModalWindowTheTestDrivesItselfIsLeftUp) {
    QDialog dialog;
    dialog.setModal(true);
    const std::vector<std::string> failures = FailuresWatched([&] {
        dialog.show();
        QTest::qWait(static_cast<int>(std::chrono::milliseconds(kShortCeiling).count() * 2));
        EXPECT_TRUE(dialog.isVisible());
        dialog.hide();
    });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

// Work that runs in a modal window's loop (a light map computed after OK, which lets events run
// while it works) is no waiting for an answer: however long it takes, the window stays up.
TEST(ModalWindowWatch, WorkRunningInAModalWindowsLoopIsLeftAlone) {
    bool upAfterTheWork = false;
    const std::vector<std::string> failures = FailuresWatched([&] {
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&] {
            QElapsedTimer working;
            working.start();
            while (working.elapsed() < 2 * std::chrono::milliseconds(kShortCeiling).count()) {
                QThread::msleep(5);
                QCoreApplication::processEvents();
            }
            upAfterTheWork = dialog.isVisible();
            dialog.accept();
        });
        dialog.exec();
    });
    EXPECT_TRUE(upAfterTheWork);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

TEST(ModalWindowWatch, WhileOpenMeetingAnotherWindowFirstFailsNamingItAndGoesOn) {
    const std::vector<std::string> failures = FailuresWatched([] {
        WhileOpen<QMessageBox>([] { WaitInDialog("frmUnlookedFor"); }, [](QMessageBox&) {},
                               [](QMessageBox& box) { box.reject(); });
    });
    ExpectEachNamesItsWindow(failures, {"frmUnlookedFor", "no window of class QMessageBox came up"});
}

TEST(ModalWindowWatch, WhileOpenWhoseAnswerLeavesTheWindowUpFailsNamingIt) {
    const std::vector<std::string> failures = FailuresWatched(
        [] { WhileOpen<QDialog>([] { WaitInDialog("frmStaysUp"); }, [](QDialog&) {}, [](QDialog&) {}); });
    ExpectEachNamesItsWindow(failures, {"frmStaysUp"});
}

} // namespace
