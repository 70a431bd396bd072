/*
 * Follows an error from where it is thrown up to the handler that reports it. The fake window's
 * procedures each catch it, add their own name to its source and pass it on, until the click
 * handler writes the trace to the log and shows the error window. The log, the window runner and
 * the last message are shared by the whole program, so the fixture sets up the first two anew for
 * each test.
 */
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A window-like object whose procedures pass errors up, as the editor's windows do.
struct FakeWindow {
    struct Helper {
        // Class methods trap nothing: the error passes unchanged.
        static void Fail() { throw AppError(11, QStringLiteral("Division by zero")); }
    };

    // ReRaiseError is given the place but not the error, which it takes from the exception being
    // handled, so it has to be called inside the catch block.
    void Innermost() {
        try {
            Helper::Fail();
        } catch (...) {
            ReRaiseError(QStringLiteral("formTest"), QStringLiteral("Innermost"));
        }
    }
    void Middle() {
        try {
            Innermost();
        } catch (...) {
            ReRaiseError(QStringLiteral("formTest"), QStringLiteral("Middle"));
        }
    }
    void Outer() {
        try {
            Middle();
        } catch (...) {
            ReRaiseError(QStringLiteral("formTest"), QStringLiteral("Outer"));
        }
    }
    // The top of the chain: the error ends here instead of being thrown on, as an event handler
    // has no caller that could trap it.
    void cmdGo_Click() {
        try {
            Outer();
        } catch (...) {
            TraceAndReportError(QStringLiteral("formTest"), QStringLiteral("cmdGo_Click"));
        }
    }
};

class ErrorHandlingTest : public ::testing::Test {
protected:
    // The runner counts instead of opening a window, which would wait for a user. It holds the
    // fixture's address and is therefore removed in TearDown.
    void SetUp() override {
        gErrLog = std::make_unique<ErrLog>();
        gErrLog->SetLogFile(dir.filePath(QStringLiteral("ZUL_Error.log")));
        gErrLog->SetErrLogBeepVal(0);
        SetErrorWindowRunner([this] { ++windowsShown; });
    }
    void TearDown() override {
        SetErrorWindowRunner(nullptr);
        gErrLog.reset();
    }
    QString LogText() const {
        QFile f(gErrLog->LogFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    int windowsShown = 0;
};

} // namespace

TEST_F(ErrorHandlingTest, TraceListsProceduresInnermostFirstAndTheReporterLast) {
    FakeWindow w;
    w.cmdGo_Click();

    ASSERT_EQ(1, windowsShown);
    const QString expectedTrace = QStringLiteral("Orvane.formTest.Innermost\r\n"
                                                 "Orvane.formTest.Middle\r\n"
                                                 "Orvane.formTest.Outer\r\n"
                                                 "Orvane.formTest.cmdGo_Click");
    EXPECT_EQ(QStringLiteral("Unexpected error found 11\r\n Division by zero\r\n ") + expectedTrace, gLastErrorMessage);
    // The log entry is the window's message under the heading of type 1, closed by a blank line.
    EXPECT_EQ(QStringLiteral("Error:\r\nUnexpected error found 11\r\n Division by zero\r\n") +
                  QStringLiteral(" Orvane.formTest.Innermost\r\nOrvane.formTest.Middle\r\nOrvane.formTest.Outer\r\n"
                                 "Orvane.formTest.cmdGo_Click\r\n\r\n"),
              LogText());
}

// The default source gives way to the place itself, while any other source stays as the first line
// of the trace.
TEST_F(ErrorHandlingTest, BuildErrorSourceKeepsAForeignSourceInFront) {
    EXPECT_EQ(QStringLiteral("Orvane.Form1.ScrollCheck"),
              BuildErrorSource(kDefaultErrSource, QStringLiteral("Form1"), QStringLiteral("ScrollCheck")));
    EXPECT_EQ(QStringLiteral("SomePlugin\r\nOrvane.Form1.Load"),
              BuildErrorSource(QStringLiteral("SomePlugin"), QStringLiteral("Form1"), QStringLiteral("Load")));
}

TEST_F(ErrorHandlingTest, ForeignExceptionsBecomeNumberedErrors) {
    struct Case {
        std::function<void()> raise;
        int32_t number;
    };
    // std::overflow_error is itself a std::runtime_error, so the narrower type has to be
    // recognised first to get errOverflow rather than errInternal. The thrown 42 has no
    // std::exception base at all.
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, errOutOfMemory},
        {[] { throw std::out_of_range("x"); }, errSubscriptOutOfRange},
        {[] { throw std::overflow_error("x"); }, errOverflow},
        {[] { throw std::runtime_error("x"); }, errInternal},
        {[] { throw 42; }, errInternal},
    };
    for (const Case& c : cases) {
        try {
            c.raise();
        } catch (...) {
            const AppError e = CurrentError();
            EXPECT_EQ(c.number, e.Number());
            EXPECT_EQ(kDefaultErrSource, e.Source());
        }
    }
}

TEST_F(ErrorHandlingTest, ReportStillShowsTheWindowWhenTheLogCannotBeWritten) {
    // The folder does not exist, so writing the entry fails; that failure must not keep the user
    // from seeing the first error.
    gErrLog->SetLogFile(dir.filePath(QStringLiteral("missing-folder/ZUL_Error.log")));
    ReportUnexpectedError(5, QStringLiteral("Invalid procedure call"), QStringLiteral("Orvane.X.Y"));
    EXPECT_EQ(1, windowsShown);
    EXPECT_TRUE(gLastErrorMessage.startsWith(QStringLiteral("Unexpected error found 5")));
}
