/*
 * Runs the program's start routine, Main, against a main window that records what it finds. Show
 * notes the globals, language, splash and elapsed time, then a timer sets terminate, which the
 * idle loop reads to let Main return; the tests then compare the notes with what Main left behind.
 * Settings are reset around each test because the splash choice is read from the store. The
 * window's clock has to be started before Main where a test checks the time.
 */
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MainWindowHost.h"
#include "app/MsgBox.h"
#include "app/ProgramFolder.h"
#include "app/SettingsStore.h"
#include "app/mdlSubMain.h"
#include "engine/QorEngine.h"
#include "math/MathReports.h"
#include "math/Maths.h"
#include "math/mdlMatrixFunctions.h"
#include "plgfrk/PlgFrkUtil.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Records what the start routine had done when the main window was shown, then closes the
// window after a few idle turns.
class RecordingMainWindow : public MainWindowHost {
public:
    // Like the real window, only the first call loads; later calls change nothing.
    void Show() override {
        // Counted ahead of the guard on loads, which returns early on a second call and would hide
        // a Show made after the window had ended.
        if (terminate)
            ++showsAfterUnload;
        if (loads > 0)
            return;
        ++loads;
        sinceStart = clock.elapsed();
        utilityObjectExisted = gPlgFrkUtil != nullptr;
        logFileAtShow = gErrLog ? gErrLog->LogFile() : QString();
        languageAtShow = APP_LCID;
        languagesListed = !SupportedLCIDs.empty();
        splashVisibleAtShow = SplashVisible();
        // Runs after the state is noted, so nothing the load does, such as opening a box, can
        // alter the recorded values.
        if (onShow)
            onShow();
        // The timer needs a running event loop to fire, so the window ends while Main is handling
        // events. It holds a bare pointer to the window, which must therefore outlive the 30 ms.
        QTimer::singleShot(30, [this] { terminate = true; });
    }
    bool WorldLoaded() const override { return worldLoaded; }
    bool Terminate() const override { return terminate; }
    // Searches the top-level widgets by object name, so it needs no pointer to the splash and
    // counts a hidden one as absent. Being static, it can also be called from the message box and
    // error window callbacks.
    static bool SplashVisible() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("formSplash") && w->isVisible())
                return true;
        return false;
    }
    // The idle loop calls this once per turn, so the count doubles as a count of turns.
    void ScrollCheck() override { ++scrollChecks; }

    QElapsedTimer clock;
    int loads = 0;
    // Milliseconds from clock.start() to the first Show; -1 means that Show has not run.
    qint64 sinceStart = -1;
    bool utilityObjectExisted = false;
    QString logFileAtShow;
    int32_t languageAtShow = 0;
    bool languagesListed = false;
    bool splashVisibleAtShow = false;
    bool worldLoaded = false;
    bool terminate = false;
    int scrollChecks = 0;
    int showsAfterUnload = 0;
    // What the window's load does beyond recording.
    std::function<void()> onShow;
};

// The 50 ms hand-over is longer than the recording window's 30 ms life, so with the splash on the
// window ends in the middle of the hand-over.
StartupTimings FastTimings() {
    StartupTimings t;
    t.splashMinimum = 200;
    t.splashPoll = 10;
    t.splashHandOver = 50;
    t.idlePause = 1;
    return t;
}

QString LogPath() {
    return QDir(ProgramFolder()).filePath(QStringLiteral("ZUL_Error.log"));
}

class StartRoutine : public ::testing::Test {
protected:
    void SetUp() override { TestEnvironment::ResetSettings(); }
    void TearDown() override { TestEnvironment::ResetSettings(); }
    // Null removes the setting, while "" stores an empty value; the two are separate cases for the
    // reader.
    void SetSplash(const char* value) {
        if (value)
            SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("ShowSplashScreen"),
                        QString::fromLatin1(value));
        else
            DeleteSetting(QStringLiteral("Prefrences"), QStringLiteral("ShowSplashScreen"));
    }
};

} // namespace

TEST_F(StartRoutine, ShowSplashScreenValues) {
    struct Case {
        const char* stored;
        int32_t expected;
    };
    // Missing, empty, non-numeric and too large values (99999999999 exceeds 32 bits) give 1.
    // Fractions round to the nearest whole number and halves to the even one: 1.2 gives 1, 1.5
    // gives 2, 0.5 gives 0.
    const Case cases[] = {{nullptr, 1}, {"", 1},  {"abc", 1}, {"0", 0},   {"1", 1},
                          {"1.2", 1},   {"2", 2}, {"1.5", 2}, {"0.5", 0}, {"99999999999", 1}};
    for (const Case& c : cases) {
        SetSplash(c.stored);
        EXPECT_EQ(c.expected, ReadShowSplashScreen()) << (c.stored ? c.stored : "<missing>");
    }
}

TEST_F(StartRoutine, SetsUpEverythingBeforeTheMainWindowAndReleasesAfter) {
    {
        // Old text makes the later check for size 0 meaningful, as Main must have emptied the
        // file. The block closes the file before Main starts.
        QFile old(LogPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("Error:\r\nleft over from the last run\r\n\r\n");
    }
    SetSplash("0");
    RecordingMainWindow form1;
    form1.clock.start();
    EXPECT_EQ(0, Main(form1, FastTimings()));

    EXPECT_EQ(1, form1.loads);
    EXPECT_TRUE(form1.utilityObjectExisted);
    EXPECT_EQ(LogPath(), form1.logFileAtShow);
    EXPECT_EQ(409, form1.languageAtShow);
    EXPECT_TRUE(form1.languagesListed);
    EXPECT_FALSE(form1.splashVisibleAtShow);
    EXPECT_GT(form1.scrollChecks, 0);
    // Both globals existed during Show, as recorded above, so null here means that Main released
    // them on its way out.
    EXPECT_EQ(nullptr, gPlgFrkUtil);
    EXPECT_EQ(nullptr, gErrLog);
    QFile log(LogPath());
    ASSERT_TRUE(log.exists());
    EXPECT_EQ(0, log.size());
}

TEST_F(StartRoutine, SplashHandsOverToTheMainWindowAfterItsTimer) {
    SetSplash("1");
    RecordingMainWindow form1;
    form1.clock.start();
    const StartupTimings t = FastTimings();
    Main(form1, t);

    EXPECT_EQ(1, form1.loads);
    EXPECT_TRUE(form1.splashVisibleAtShow);
    EXPECT_GE(form1.sinceStart, t.splashMinimum);
    // The window closed during the hand-over (after 30 of its 50 ms) is not shown again.
    EXPECT_TRUE(form1.terminate);
    EXPECT_EQ(0, form1.showsAfterUnload);
    // Passes whether the splash widget has been deleted or merely hidden; a visible one fails.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("formSplash")) {
            EXPECT_FALSE(w->isVisible());
        }
    }
}

// The splash stays on top of everything while the main window's load runs: a box the load shows (a
// plug-in refused, the engine's version) belongs to the splash and stands over it, the splash
// staying where it is; the error window, which belongs to no window, has it step aside.
TEST_F(StartRoutine, MessagesOfTheMainWindowsLoadStandOverTheSplash) {
    SetSplash("1");
    RecordingMainWindow form1;
    form1.clock.start();
    std::vector<bool> splashAtMessage;
    QString ownerOfTheBox;
    // Answers the box in code, so the test does not wait for a user, and notes the splash at that
    // moment.
    SetMsgBoxResponder([&](const MsgBoxRequest& request) {
        splashAtMessage.push_back(RecordingMainWindow::SplashVisible());
        ownerOfTheBox = request.owner ? request.owner->objectName() : QString();
        return static_cast<int>(vbOK);
    });
    SetErrorWindowRunner([&] { splashAtMessage.push_back(RecordingMainWindow::SplashVisible()); });
    form1.onShow = [] {
        MsgBox(QStringLiteral("Failed Loading Plugin"), vbOKOnly | vbInformation);
        ReportUnexpectedError(1001, QStringLiteral("refused"), QStringLiteral("Test"));
    };
    Main(form1, FastTimings());
    // Both callbacks refer to local variables of this test, so they are removed before those go
    // out of scope.
    SetMsgBoxResponder(nullptr);
    SetErrorWindowRunner(nullptr);
    EXPECT_TRUE(form1.splashVisibleAtShow);
    EXPECT_EQ((std::vector<bool>{true, false}), splashAtMessage);
    EXPECT_EQ(QStringLiteral("formSplash"), ownerOfTheBox);
}

TEST_F(StartRoutine, IdleLoopSetsPictureQualityOnlyWhileAWorldIsLoaded) {
    QOR_engine_close();
    // A known value, so that a turn without a world can be seen to leave it alone.
    QOR_engine_set_picture_quality(2);
    RecordingMainWindow form1;
    EXPECT_TRUE(IdleLoopTurn(form1));
    EXPECT_EQ(2, QOR_engine_get_picture_quality());

    form1.worldLoaded = true;
    EXPECT_TRUE(IdleLoopTurn(form1));
    EXPECT_EQ(1111111111, QOR_engine_get_picture_quality());

    QOR_engine_set_picture_quality(5);
    form1.terminate = true;
    EXPECT_FALSE(IdleLoopTurn(form1)); // the turn that sees the unload ends before the engine call
    EXPECT_EQ(5, QOR_engine_get_picture_quality());
    // The turn that returned false made its scroll check too, so three turns give three.
    EXPECT_EQ(3, form1.scrollChecks);
}

TEST_F(StartRoutine, IdleLoopWaitsWhileAModalDialogIsOpen) {
    // A window whose load opens a modal dialog for 100 ms once the loop runs, then closes.
    class DialogWindow : public RecordingMainWindow {
    public:
        // Replaces the recording Show and with it the 30 ms timer, which would set terminate while
        // the dialog was still open.
        void Show() override {
            ++loads;
            QTimer::singleShot(20, [this] {
                QDialog dialog;
                QTimer::singleShot(100, &dialog, &QDialog::accept);
                const int before = scrollChecks;
                dialog.exec();
                // Turns made while the dialog's own event loop ran; the starting value -1 tells a
                // dialog that never ran from one with no turns.
                turnsInDialog = scrollChecks - before;
                terminate = true;
            });
        }
        int turnsInDialog = -1;
    };
    SetSplash("0");
    DialogWindow form1;
    EXPECT_EQ(0, Main(form1, FastTimings()));
    EXPECT_EQ(0, form1.turnsInDialog);
    EXPECT_GT(form1.scrollChecks, 0);
}

TEST_F(StartRoutine, UnwritableLogDoesNotStopTheStart) {
    SetSplash("0");
    const QByteArray saved = qgetenv("ORVANE_PROGRAM_FOLDER");
    qputenv("ORVANE_PROGRAM_FOLDER",
            QDir(ProgramFolder()).filePath(QStringLiteral("no/such/folder")).toLocal8Bit());
    RecordingMainWindow form1;
    EXPECT_EQ(0, Main(form1, FastTimings()));
    // Restored before the test ends so that later tests find their program folder. The check on
    // Main above is an EXPECT, which lets a failure still reach this line.
    qputenv("ORVANE_PROGRAM_FOLDER", saved);
    EXPECT_EQ(1, form1.loads);
}

TEST_F(StartRoutine, ConnectsTheMathsToTheLogAndTheMessageBoxes) {
    // With both sinks cleared, the warning and the box below can arrive only through what Main
    // connects.
    SetMathWarningSink(nullptr);
    SetMathMessageSink(nullptr);
    SetSplash("0");
    RecordingMainWindow form1;
    Main(form1, FastTimings());

    // Main has released its log by now, so a new one is put in the global; the warning must reach
    // the log that is current when it is raised.
    gErrLog = std::make_unique<ErrLog>();
    gErrLog->SetLogFile(LogPath());
    gErrLog->ClearLogFile();
    angleBetVectors(Vector3D{0, 0, 0}, Vector3D{1, 0, 0});
    gErrLog.reset();
    QFile log(LogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("Warning:\r\nangleBetVectors: invalid vector\r\n\r\n"), log.readAll());

    ScopedMsgBoxAnswers answers({vbOK});
    // The bounds of a and c run to 2 and those of b to 3, so the sum is refused with -1 and one
    // box.
    Matrix a(1, 2, 1, 2);
    Matrix b(1, 3, 1, 3);
    Matrix c(1, 2, 1, 2);
    EXPECT_EQ(-1, MatrixADD(a, b, c));
    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(QStringLiteral("MatrixADD"), answers.Requests()[0].title);
}
