/*
 * Checks the tip window from reading its file to choosing, cycling and placing the tips. The
 * fixture writes a tip file into the program folder, then builds a window, which reads the file
 * and the startup preference in its constructor; file, setting and language must therefore be in
 * place first. Later tests cover how the window attaches to the start screen and to its owner, and
 * which language's file is taken.
 */
#include "app/LanguageComponent.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/Preferences.h"
#include "app/ProgramFolder.h"
#include "app/SettingsStore.h"
#include "app/formTip.h"
#include "support/GermanComponent.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

class formTipTest : public ::testing::Test {
protected:
    // Settings, language and tip file outlive a single test, so they are put back to a known state
    // here; a test that writes no file gets the missing-file case.
    void SetUp() override {
        TestEnvironment::ResetSettings();
        SetAppLCID(409);
        QFile::remove(TipFile());
    }
    void TearDown() override {
        QFile::remove(TipFile());
        TestEnvironment::ResetSettings();
    }
    static QString TipFile() { return QDir(ProgramFolder()).filePath(QStringLiteral("TIPOFDAY.TXT")); }
    // The bytes go out without text translation, so a test decides the exact line ends. The file
    // is closed on return, before a window reads it.
    static void WriteTips(const QByteArray& bytes) {
        QFile f(TipFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(bytes.size(), f.write(bytes));
    }
    static QString Shown(formTip& w) { return w.findChild<QLabel*>(QStringLiteral("lblTipText"))->text(); }
    static void Next(formTip& w) {
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdNextTip")), Qt::LeftButton);
    }
};

} // namespace

// A missing file does not unload the window: the message takes the tip's place, and Next has
// nothing to move to.
TEST_F(formTipTest, MissingFileShowsTheFixedMessageAndNextChangesNothing) {
    formTip w;
    const QString missing = QStringLiteral("That the TIPOFDAY.TXT cannot be found ! \r\n\r\n");
    EXPECT_EQ(missing, Shown(w));
    Next(w);
    EXPECT_EQ(missing, Shown(w));
    EXPECT_FALSE(w.Unloaded());
}

// A file that exists but holds no lines is not treated as missing: the tip list is empty and the
// missing-file message does not appear.
TEST_F(formTipTest, EmptyFileKeepsTheDesignedTextAndNextChangesNothing) {
    WriteTips(QByteArray());
    formTip w;
    EXPECT_TRUE(w.Tips().isEmpty());
    EXPECT_EQ(QString(), Shown(w));
    Next(w);
    EXPECT_EQ(QString(), Shown(w));
}

TEST_F(formTipTest, SeveralLinesCycleFromARandomFirstTip) {
    // Mixed line ends, an empty line, and a last line without its line end: all are tips.
    WriteTips("First tip\r\n\nThird tip\nLast tip");
    formTip w;
    ASSERT_EQ((QStringList{QStringLiteral("First tip"), QString(), QStringLiteral("Third tip"),
                           QStringLiteral("Last tip")}),
              w.Tips());
    const QString first = Shown(w);
    // CurrentTip counts from 1, so the tip's text is at index CurrentTip() - 1 in Tips().
    const int32_t firstIndex = w.CurrentTip();
    ASSERT_GE(firstIndex, 1);
    ASSERT_LE(firstIndex, 4);
    EXPECT_EQ(w.Tips()[firstIndex - 1], first);
    // With four tips, the first plus three clicks must give four different numbers, so no tip
    // repeats before all were seen. The fourth click then has to return to the first.
    std::set<int32_t> seen{firstIndex};
    for (int i = 0; i < 3; ++i) {
        Next(w);
        EXPECT_EQ(w.Tips()[w.CurrentTip() - 1], Shown(w));
        seen.insert(w.CurrentTip());
    }
    EXPECT_EQ(4u, seen.size());
    Next(w);
    EXPECT_EQ(firstIndex, w.CurrentTip());
    EXPECT_EQ(first, Shown(w));
}

// The line end after "c" adds no empty fourth tip. The loop stops once all three have come first;
// with an even choice, the chance that 200 windows miss one of them is about 2 in 10^35, so a
// failure means that the choice is skewed.
TEST_F(formTipTest, EveryTipCanComeFirst) {
    WriteTips("a\nb\nc\n");
    std::set<QString> firsts;
    for (int i = 0; i < 200 && firsts.size() < 3; ++i) {
        formTip w;
        ASSERT_EQ(3, w.Tips().size());
        firsts.insert(Shown(w));
    }
    EXPECT_EQ((std::set<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), firsts);
}

TEST_F(formTipTest, StoredZeroKeepsTheWindowFromShowing) {
    WriteTips("a\n");
    // The preference is stored as text. With "0" the constructor marks the window as unloaded, and
    // ShowModeless then returns null instead of a window.
    SaveSetting(kPrefrencesSection, QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
    formTip w;
    EXPECT_TRUE(w.Unloaded());
    QWidget owner;
    EXPECT_EQ(nullptr, formTip::ShowModeless(&owner));
}

TEST_F(formTipTest, CheckBoxWritesThePreferenceAtOnceAndTheWindowStays) {
    WriteTips("a\n");
    QWidget owner;
    // The owner has to be visible, because the tip stays hidden as long as its owner is.
    owner.show();
    // QPointer turns null when the window is deleted, which is how the end of this test sees the
    // deletion.
    QPointer<formTip> w = formTip::ShowModeless(&owner);
    ASSERT_NE(nullptr, w.data());
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("chkLoadTipsAtStartup"));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(QStringLiteral("Did you know..."), w->findChild<QLabel*>(QStringLiteral("Label1"))->text());
    EXPECT_EQ(QStringLiteral("&Show Tips at Startup"), box->text());

    // The first click clears the box and stores "0", the second sets it and stores "1", both
    // without OK being pressed.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("0"), GetSetting(kPrefrencesSection, QStringLiteral("Show Tips at Startup")));
    EXPECT_TRUE(w->isVisible());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("1"), GetSetting(kPrefrencesSection, QStringLiteral("Show Tips at Startup")));

    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    // No event loop runs here, so the deferred deletion after OK would stay pending unless it is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(formTipTest, TheTipFileBesideTheProgramGivesTipsAboutTheEditor) {
    // The build puts the program's tip file beside the programs, as an installation has it.
    const QString shipped =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TIPOFDAY.TXT"));
    ASSERT_TRUE(QFileInfo(shipped).isFile());
    // QFile::copy does not overwrite an existing file; it works here because SetUp removed the old
    // one.
    ASSERT_TRUE(QFile::copy(shipped, TipFile()));
    formTip w;
    // These limits guard the content: at least 20 tips, and more than 20 characters in each, which
    // also rules out blank lines.
    EXPECT_GE(w.Tips().size(), 20);
    for (const QString& tip : w.Tips()) {
        EXPECT_GT(tip.trimmed().size(), 20) << tip.toStdString();
        // The file is read in the system's 8-bit encoding: plain ASCII reads the same everywhere.
        EXPECT_TRUE(std::all_of(tip.begin(), tip.end(), [](QChar c) { return c.unicode() < 128; }))
            << tip.toStdString();
    }
    EXPECT_TRUE(w.Tips().contains(Shown(w)));
}

TEST_F(formTipTest, AtStartItWaitsForItsOwnerAndShowsAboveIt) {
    WriteTips("a\n");
    // The main window's load shows the tip before the main window itself is shown.
    QWidget owner;
    QPointer<formTip> w = formTip::ShowModeless(&owner);
    ASSERT_NE(nullptr, w.data());
    EXPECT_FALSE(w->isVisible());
    owner.show();
    // The tip appears through the event loop after the owner is shown, so the test waits up to 20
    // seconds instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->isVisible(); }, 20000));
    // It belongs to its owner's window, so the window manager keeps it above the owner.
    ASSERT_NE(nullptr, w->windowHandle());
    EXPECT_EQ(owner.windowHandle(), w->windowHandle()->transientParent());
    w->close();
}

// With the start screen up while the main window loads, the tip stands over it at once; once the
// main window is shown it belongs to it.
TEST_F(formTipTest, AtStartItStandsOverTheStartScreenThenAboveItsOwner) {
    WriteTips("a\n");
    QWidget screen(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    screen.setGeometry(300, 200, 480, 300);
    screen.show();
    // The start screen is registered before ShowModeless, since with a hidden owner and no start
    // screen the tip would stay hidden.
    SetStartScreen(&screen);
    QWidget owner;
    QPointer<formTip> w = formTip::ShowModeless(&owner);
    ASSERT_NE(nullptr, w.data());
    EXPECT_TRUE(w->isVisible());
    ASSERT_NE(nullptr, w->windowHandle());
    EXPECT_EQ(screen.windowHandle(), w->windowHandle()->transientParent());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Centred over it, give or take what the window manager adds to the frame.
    EXPECT_LE((screen.frameGeometry().center() - w->frameGeometry().center()).manhattanLength(), 16);
    // The registration is withdrawn before the screen is hidden and later destroyed, so that
    // nothing goes on pointing at it. Showing the owner then moves the tip over to it.
    SetStartScreen(nullptr);
    screen.hide();
    owner.show();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w->windowHandle()->transientParent() == owner.windowHandle(); }, 30000));
    EXPECT_TRUE(w->isVisible());
    // Staying on top was needed to stand above a topmost start screen; above the owner, the
    // transient parent is enough.
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    w->close();
}

TEST_F(formTipTest, TipsComeInTheInterfaceLanguageWhereItBringsThem) {
    ASSERT_NO_FATAL_FAILURE(InstallGermanComponent());
    // The language's file carries the LCID in its name and lies in the component's folder, not
    // beside TIPOFDAY.TXT.
    const QString german = QDir(LanguageComponent::Folder()).filePath(QStringLiteral("TIPOFDAY407.TXT"));
    SetAppLCID(407);
    // Neither file: the message in the interface language.
    const QString missing = formTip().findChild<QLabel*>(QStringLiteral("lblTipText"))->text();
    EXPECT_TRUE(missing.startsWith(QStringLiteral("Die Datei TIPOFDAY.TXT"))) << missing.toStdString();
    // Only the program folder's tips: they are shown.
    WriteTips("english\n");
    EXPECT_EQ(QStringList{QStringLiteral("english")}, formTip().Tips());
    // The language's own tips win.
    {
        // The inner scope closes the file, so its content is on disk before the next window reads
        // it.
        QFile f(german);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("deutsch\n");
    }
    EXPECT_EQ(QStringList{QStringLiteral("deutsch")}, formTip().Tips());
    SetAppLCID(409);
    // The German file is still there: the current LCID decides which file is read, not the mere
    // presence of one.
    EXPECT_EQ(QStringList{QStringLiteral("english")}, formTip().Tips());
    // TearDown removes just the program folder's tip file, so the language folder is removed here.
    QDir(LanguageComponent::Folder()).removeRecursively();
}

// Reads the two shipped files directly, without a window. Blank lines are dropped before counting.
// Equal counts pair the tips by position, and a pair with the same text is taken as untranslated.
// A tip added to one file therefore needs its partner in the other.
TEST(ShippedTips, TheGermanTipsGiveEveryEnglishTipLineForLine) {
    const auto lines = [](const QString& file) {
        QFile f(file);
        // EXPECT is used because the lambda returns a value, and ASSERT needs a function that
        // returns nothing.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const QStringList english = lines(QDir(ExecutableFolder()).filePath(QStringLiteral("TIPOFDAY.TXT")));
    const QStringList german =
        lines(QDir(ExecutableFolder()).filePath(QStringLiteral("Locale Resources/TIPOFDAY407.TXT")));
    ASSERT_FALSE(english.isEmpty());
    ASSERT_EQ(english.size(), german.size());
    for (qsizetype i = 0; i < english.size(); ++i)
        EXPECT_NE(english[i], german[i]) << i;
}
