/*
 * Drives the error window through its buttons and checks what reaches the outside world. SetUp
 * writes one known log entry and puts recorders in place of opening a URL, unloading the main
 * window and ending the program. ScopedMsgBoxAnswers supplies the answers to message boxes and
 * records the requests, so a test can go through the mail report and the terminate question
 * without a person at the screen.
 */
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LanguageComponent.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/ShellService.h"
#include "app/formError.h"
#include "support/GermanComponent.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

class formErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppLCID(409);
        gErrLog = std::make_unique<ErrLog>();
        gErrLog->SetLogFile(dir.filePath(QStringLiteral("ZUL_Error.log")));
        gErrLog->SetErrLogBeepVal(0);
        gErrLog->LogEvent(QStringLiteral("Unexpected error found 9\r\n Subscript & more\r\n Orvane.Form1.X"),
                          1);
        gLastErrorMessage = QStringLiteral("Unexpected error found 9");
        gTerminatingOnError = false;
        // Returning true reports the mail as opened; the URL is kept so that a test can take the
        // body apart.
        SetShellOpenAction([this](const QUrl& u) {
            opened.push_back(u);
            return true;
        });
        SetErrorWindowOwner(nullptr, [this] { ++unloads; });
        SetEndProgramAction([this](int) { ++ends; });
    }
    // The actions capture this, so they are cleared before the fixture goes. The log goes while
    // its temporary folder still exists.
    void TearDown() override {
        SetShellOpenAction(nullptr);
        SetEndProgramAction(nullptr);
        SetErrorWindowOwner(nullptr, nullptr);
        gErrLog.reset();
        gTerminatingOnError = false;
    }
    QPushButton* Button(formError& w, const char* name) {
        return w.findChild<QPushButton*>(QLatin1String(name));
    }

    QTemporaryDir dir;
    std::vector<QUrl> opened;
    int unloads = 0;
    int ends = 0;
};

} // namespace

// OK to the prompt does not send an empty report: the window stays open for a description.
TEST_F(formErrorTest, EmptyDescriptionAsksFirstAndOkSendsNothing) {
    ScopedMsgBoxAnswers answers({vbOK});
    formError w;
    w.show();
    QTest::mouseClick(Button(w, "cmdEmailReport"), Qt::LeftButton);
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(vbOKCancel | vbInformation, answers.Requests()[0].style);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(formErrorTest, ReportOpensMailWithTheLogThenAsksToTerminate) {
    ScopedMsgBoxAnswers answers({vbNo});
    formError w;
    w.show();
    w.Text1()->setPlainText(QStringLiteral("I pressed Save & Quit?"));
    QTest::mouseClick(Button(w, "cmdEmailReport"), Qt::LeftButton);

    ASSERT_EQ(1u, opened.size());
    // The query is split at & before decoding, so a bare & in the description or the log would cut
    // the body short. Finding "Save & Quit?" whole shows that it was percent-encoded.
    const QString body = QUrlQuery(opened[0]).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.contains(QStringLiteral("I pressed Save & Quit?")));
    EXPECT_TRUE(body.contains(QStringLiteral("\r\n Subscript & more")));
    // Closing asks the terminate question, titled "Error"; No lets the program go on.
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(QStringLiteral("Error"), answers.Requests()[0].title);
    EXPECT_EQ(vbYesNo | vbCritical, answers.Requests()[0].style);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(0, unloads);
    EXPECT_EQ(0, ends);
    EXPECT_FALSE(gTerminatingOnError);
}

// Quitting skips the mail and goes straight to the question; Yes unloads and ends exactly once.
TEST_F(formErrorTest, YesToTerminateUnloadsTheMainWindowAndEnds) {
    ScopedMsgBoxAnswers answers({vbYes});
    formError w;
    w.show();
    QTest::mouseClick(Button(w, "cmdQuit"), Qt::LeftButton);
    EXPECT_TRUE(gTerminatingOnError);
    EXPECT_EQ(1, unloads);
    EXPECT_EQ(1, ends);
    EXPECT_TRUE(opened.empty());
}

TEST_F(formErrorTest, TheTerminateQuestionIsTitledInTheInterfaceLanguage) {
    // A fatal failure inside a helper returns from the helper alone; this macro makes it stop the
    // test too.
    ASSERT_NO_FATAL_FAILURE(InstallGermanComponent());
    SetAppLCID(407);
    {
        ScopedMsgBoxAnswers answers({vbNo});
        formError w;
        w.show();
        QTest::mouseClick(Button(w, "cmdQuit"), Qt::LeftButton);
        ASSERT_EQ(1u, answers.Requests().size());
        EXPECT_EQ(QStringLiteral("Fehler"), answers.Requests()[0].title);
    }
    SetAppLCID(409);
    QDir(LanguageComponent::Folder()).removeRecursively();
}
