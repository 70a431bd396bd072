/*
 * Checks the preferences window against a fake main window: values flow from globals and the host
 * into the fields when the window is built, and from the fields into globals, host and settings on
 * Apply or OK. Default changes fields alone, Cancel drops them, and the toolbar buttons act
 * without Apply. The globals outlive a test, so the fixture sets them before each one and a test
 * changes them before building its window. The last part covers the language list and the change
 * of captions in open windows.
 */
#include "app/Captions.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/Preferences.h"
#include "app/PreferencesHost.h"
#include "app/ProgramFolder.h"
#include "app/SettingsStore.h"
#include "app/frmPrefrences.h"
#include "app/mdlSubMain.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// The main window as the preferences window sees it, with one tool bar to show its captions.
class FakeMainWindow : public PreferencesHost {
public:
    // Counts how often the preferences are announced as applied. The bar's three actions start
    // with placeholder texts; once SetCaptions_Form1 has run, the first one carries the tool tip
    // "New", which the language tests watch.
    FakeMainWindow() {
        repaintWatch_ = PreferencesApplied().Connect([this] { ++repaints; });
        window.setObjectName(QStringLiteral("Form1"));
        auto* bar = new QToolBar(&window);
        bar->setObjectName(QStringLiteral("Toolbar1_0"));
        for (int i = 0; i < 3; ++i)
            bar->addAction(QStringLiteral("b%1").arg(i));
    }
    QWidget* MainWindow() override { return &window; }
    void LanguageChanging() override { ++languageChanges; }
    // Runs the real caption code instead of counting, so a language switch can be seen on the tool
    // bar.
    void LanguageChanged() override { SetCaptions_Form1(&window); }
    int32_t UndoStackSize() const override { return undoLimit; }
    int32_t GridLineDensity() const override { return density; }
    void SetGridLineDensity(int32_t d) override {
        density = d;
        ++densityCalls;
    }
    void SaveToolbars() override { ++saves; }
    void RestoreToolbars() override { ++restores; }
    void ResetToolbar() override { ++resets; }

    QWidget window;
    // Apply does not change this value. It stands for the undo limit of the running session, which
    // the window loads and compares with the slider to decide on the restart notice.
    int32_t undoLimit = 20;
    int32_t density = 40;
    int densityCalls = 0;
    int repaints = 0;
    int saves = 0;
    int restores = 0;
    int resets = 0;
    int languageChanges = 0;

private:
    Connection repaintWatch_;
};

class frmPrefrencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::ResetSettings();
        SetAppLCID(409);
        SupportedLCIDs = {409};
        SupportedLanguageFiles.clear();
        // The log in place before the test is parked here and put back by TearDown, so events
        // logged by a test go to the temporary folder.
        savedLog_ = std::move(gErrLog);
        gErrLog = std::make_unique<ErrLog>();
        gErrLog->SetLogFile(dir_.filePath(QStringLiteral("ZUL_Error.log")));
        gErrLog->ClearLogFile();
        // The tests start with all beep bits set, so without this empty action a logged event
        // could sound.
        ErrLog::SetBeepAction([] {});
        // Error reports are counted instead of opening a window; tests that expect a clean run
        // check that the count is 0.
        SetErrorWindowRunner([this] { ++reports; });
        // These are the values that the Default buttons give as well. A test of Default or of
        // loading must therefore first move the fields or globals away from them, or it would
        // prove nothing.
        CamLightObjRelativeSize = 35;
        TransformGizmoSensitivity = 50;
        MoveStep = 100;
        rotateStep = 45;
        scaleStep = 2;
        SignificantDecimals = 2;
        StartUpGrid = 1;
        StartUpGridSnap = 1;
        ErrLogBeepVal = 255;
        // The mask exists twice, as the global and inside the log, and both must agree at the
        // start.
        gErrLog->SetErrLogBeepVal(255);
        ShowSplashScreen = 1;
        ExpertModeStartup = true;
    }
    void TearDown() override {
        // The runner captures this, so it must go before the fixture does.
        SetErrorWindowRunner(nullptr);
        ErrLog::SetBeepAction(nullptr);
        // Destroys the test's log while its temporary folder still exists, and puts the parked one
        // back.
        gErrLog = std::move(savedLog_);
        SetAppLCID(409);
        SupportedLCIDs = {409};
        SupportedLanguageFiles.clear();
        QDir(LanguageFolder()).removeRecursively();
        TestEnvironment::ResetSettings();
    }

    static QString LanguageFolder() {
        return QDir(ProgramFolder()).filePath(QStringLiteral("Locale Resources"));
    }
    static QString Stored(const char* key) { return GetSetting(kPrefrencesSection, QLatin1String(key)); }
    // Opens the settings file itself and looks for any key at all, so a write to another section
    // is noticed too.
    static bool NothingStored() {
        QSettings s(TestEnvironment::SettingsFile(), QSettings::IniFormat);
        return s.allKeys().isEmpty();
    }
    // A wrong object name is reported by name at the point of the search. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    template <typename W> static W* Find(QWidget& w, const char* name) {
        W* found = w.findChild<W*>(QLatin1String(name));
        EXPECT_NE(nullptr, found) << name;
        return found;
    }
    static void Click(QWidget& w, const char* name) {
        QTest::mouseClick(Find<QPushButton>(w, name), Qt::LeftButton);
    }
    static void ShowTab(QWidget& w, int tab) { Find<QTabWidget>(w, "tabOptions")->setCurrentIndex(tab); }
    // Replaces the selection. The rows stand for bits of the beep mask: row 1 is 2, row 2 is 4 and
    // row 3 is 8, while row 0 means no beep and overrides the others.
    static void Select(QWidget& w, std::initializer_list<int> rows) {
        auto* list = Find<QListWidget>(w, "lstErrLogBeep");
        list->clearSelection();
        for (const int r : rows)
            list->item(r)->setSelected(true);
    }
    // Rows come back in ascending order, so they can be compared with a plain list.
    static std::vector<int> SelectedBeepRows(QWidget& w) {
        std::vector<int> rows;
        auto* list = Find<QListWidget>(w, "lstErrLogBeep");
        for (int r = 0; r < list->count(); ++r)
            if (list->item(r)->isSelected())
                rows.push_back(r);
        return rows;
    }

    FakeMainWindow host;
    QTemporaryDir dir_;
    std::unique_ptr<ErrLog> savedLog_;
    int reports = 0;
};

} // namespace

TEST_F(frmPrefrencesTest, LoadShowsTheLiveValues) {
    // The window takes its values while it is built, so all of them are set before that. Most
    // differ from the fixture's values, so a field left unfilled shows up.
    host.undoLimit = 33;
    host.density = 55;
    // 12.5 lies midway between 12 and 13 and goes to the even 12; 7.6 simply rounds up to 8.
    TransformGizmoSensitivity = 12.5; // whole numbers, halves to even
    CamLightObjRelativeSize = 7.6;
    MoveStep = 12.25;
    rotateStep = 30;
    scaleStep = 4;
    SignificantDecimals = 3;
    StartUpGrid = 0;
    StartUpGridSnap = 1;
    ShowSplashScreen = 0;
    // 6 is 2 + 4, so rows 1 and 2 must be selected.
    ErrLogBeepVal = 6;
    frmPrefrences w(host);
    EXPECT_EQ(33, Find<QSlider>(w, "UpDown1_0")->value());
    EXPECT_EQ(12, Find<QSlider>(w, "UpDown1_1")->value());
    EXPECT_EQ(8, Find<QSlider>(w, "UpDown1_2")->value());
    EXPECT_EQ(QStringLiteral("33"), Find<QLabel>(w, "Label4_0")->text());
    EXPECT_EQ(QStringLiteral("12"), Find<QLabel>(w, "Label4_1")->text());
    EXPECT_EQ(QStringLiteral("8"), Find<QLabel>(w, "Label4_2")->text());
    EXPECT_EQ(55, Find<QSpinBox>(w, "spnGridDensity")->value());
    EXPECT_EQ(3, Find<QSpinBox>(w, "spnSignificantDecs")->value());
    EXPECT_DOUBLE_EQ(12.25, Find<QDoubleSpinBox>(w, "spnMoveStep")->value());
    EXPECT_DOUBLE_EQ(30, Find<QDoubleSpinBox>(w, "spnRotateStep")->value());
    EXPECT_DOUBLE_EQ(4, Find<QDoubleSpinBox>(w, "spnScaleStep")->value());
    EXPECT_FALSE(Find<QCheckBox>(w, "chkShowSplash")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(w, "chkGrid")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(w, "chkGridSnap")->isChecked());
    EXPECT_EQ((std::vector<int>{1, 2}), SelectedBeepRows(w));
    EXPECT_EQ(0, Find<QTabWidget>(w, "tabOptions")->currentIndex());
    EXPECT_EQ(0, reports);
}

TEST_F(frmPrefrencesTest, CaptionsComeFromTheStringTableAndTheCurrentTabStays) {
    frmPrefrences w(host);
    auto* tabs = Find<QTabWidget>(w, "tabOptions");
    EXPECT_EQ(QStringLiteral("Preferences"), w.windowTitle());
    EXPECT_EQ(QStringLiteral("&Apply"), Find<QPushButton>(w, "cmdApply")->text());
    EXPECT_EQ(QStringLiteral("Maximum Undo Redo's"), Find<QLabel>(w, "Label2")->text());
    // Setting the captions again must not throw the user back to the first tab.
    tabs->setCurrentIndex(3);
    SetCaptions_frmPrefrences(&w);
    EXPECT_EQ(3, tabs->currentIndex());
    EXPECT_EQ(QStringLiteral("General"), tabs->tabText(0));
    EXPECT_EQ(QStringLiteral("Viewports"), tabs->tabText(1));
    EXPECT_EQ(QStringLiteral("Start Up"), tabs->tabText(2));
    EXPECT_EQ(QStringLiteral("Misc"), tabs->tabText(3));
}

TEST_F(frmPrefrencesTest, ApplyWritesEveryPreferenceAndARestartReadsThemBack) {
    // No answers are supplied because no box is expected: neither the undo limit nor the decimals
    // change here.
    ScopedMsgBoxAnswers answers;
    frmPrefrences w(host);
    w.show();
    Find<QSlider>(w, "UpDown1_1")->setValue(70);
    Find<QSlider>(w, "UpDown1_2")->setValue(20);
    Find<QCheckBox>(w, "chkShowSplash")->setChecked(false);
    Find<QSpinBox>(w, "spnGridDensity")->setValue(60);
    Find<QDoubleSpinBox>(w, "spnMoveStep")->setValue(12.5);
    Find<QDoubleSpinBox>(w, "spnRotateStep")->setValue(90);
    Find<QDoubleSpinBox>(w, "spnScaleStep")->setValue(7);
    Find<QCheckBox>(w, "chkGrid")->setChecked(false);
    // Rows 1 and 3 give 2 + 8 = 10, the mask expected in the settings, the global and the log.
    Select(w, {1, 3});
    Click(w, "cmdApply");

    EXPECT_TRUE(answers.Requests().empty());
    EXPECT_TRUE(w.isVisible());
    // The undo slider and the decimals were not touched, yet Apply writes them as well, with the
    // values loaded.
    EXPECT_EQ(QStringLiteral("20"), Stored("MaxUndoRedo"));
    EXPECT_EQ(QStringLiteral("70"), Stored("TransformGizmoSensitivity"));
    EXPECT_EQ(QStringLiteral("20"), Stored("CamLightObjRelativeSize"));
    EXPECT_EQ(QStringLiteral("0"), Stored("ShowSplashScreen"));
    EXPECT_EQ(QStringLiteral("60"), Stored("GridDensity"));
    EXPECT_EQ(QStringLiteral("2"), Stored("SignificantDecimals"));
    EXPECT_EQ(QStringLiteral("12.5"), Stored("MoveStep"));
    EXPECT_EQ(QStringLiteral("90"), Stored("RotateStep"));
    EXPECT_EQ(QStringLiteral("7"), Stored("ScaleStep"));
    EXPECT_EQ(QStringLiteral("0"), Stored("StartUpGrid"));
    EXPECT_EQ(QStringLiteral("1"), Stored("StartUpGridSnap"));
    EXPECT_EQ(QStringLiteral("10"), Stored("ErrLogBeepVal"));
    // This preference is stored as a word, while the other switches are stored as 0 or 1.
    EXPECT_EQ(QStringLiteral("True"), Stored("Expert Mode Startup"));
    // The language is written just when it changes, so an Apply without a switch leaves no key
    // behind.
    EXPECT_FALSE(HasSetting(kPrefrencesSection, QStringLiteral("APP_LCID")));

    EXPECT_EQ(70, TransformGizmoSensitivity);
    EXPECT_EQ(20, CamLightObjRelativeSize);
    EXPECT_EQ(0, ShowSplashScreen);
    EXPECT_EQ(60, host.density);
    EXPECT_EQ(1, host.repaints);
    EXPECT_EQ(10, ErrLogBeepVal);
    EXPECT_EQ(10, gErrLog->ErrLogBeepVal());

    // A restart reads what Apply wrote.
    MoveStep = rotateStep = scaleStep = 0;
    // The live values are first set to something other than what was stored; otherwise
    // LoadPreferences could do nothing and the checks would still pass.
    StartUpGrid = 1;
    LoadPreferences();
    EXPECT_EQ(12.5, MoveStep);
    EXPECT_EQ(90, rotateStep);
    EXPECT_EQ(7, scaleStep);
    EXPECT_EQ(0, StartUpGrid);
    EXPECT_EQ(60, ReadGridDensity());
    EXPECT_EQ(0, ReadShowSplashScreen());
    EXPECT_EQ(0, reports);
}

// The undo limit and the decimals bring up the restart notice; the grid density does not. Each
// case alters at most one value from 20, 2 and 40.
TEST_F(frmPrefrencesTest, OnlyChangesThatNeedARestartSaySo) {
    struct Case {
        const char* what;
        int undoLimit;
        int decimals;
        int density;
        bool notice;
    };
    const Case cases[] = {
        {"undo limit", 30, 2, 40, true},
        {"decimals", 20, 4, 40, true},
        {"grid density", 20, 2, 70, false},
        {"nothing", 20, 2, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedMsgBoxAnswers answers;
        // An earlier case's Apply has changed the decimals and the density, so both go back before
        // the next window loads them. The host's undo limit needs no reset, because Apply leaves
        // it at 20.
        SignificantDecimals = 2;
        host.density = 40;
        frmPrefrences w(host);
        Find<QSlider>(w, "UpDown1_0")->setValue(c.undoLimit);
        Find<QSpinBox>(w, "spnSignificantDecs")->setValue(c.decimals);
        Find<QSpinBox>(w, "spnGridDensity")->setValue(c.density);
        Click(w, "cmdApply");
        ASSERT_EQ(c.notice ? 1u : 0u, answers.Requests().size());
        if (c.notice) {
            EXPECT_EQ(QStringLiteral("Some settings will take effect only after restarting the application."),
                      answers.Requests()[0].prompt);
            EXPECT_EQ(vbOKOnly | vbInformation, answers.Requests()[0].style);
        }
        // The grids take the density at once either way.
        EXPECT_EQ(c.density, host.density);
        // The global takes the new decimals at once, even in the case that shows the notice.
        EXPECT_EQ(c.decimals, SignificantDecimals);
    }
}

// Row 0 wins over other rows, so {0, 1} gives 0, as does an empty selection; {2, 3} gives 4 + 8 =
// 12. Apply must bring the same mask to the global, the log and the settings.
TEST_F(frmPrefrencesTest, BeepListGivesTheMaskAndItGovernsTheLogAtOnce) {
    struct Case {
        std::initializer_list<int> rows;
        uint8_t mask;
    };
    const Case cases[] = {{{0, 1}, 0}, {{2, 3}, 12}, {{1}, 2}, {{1, 2, 3}, 14}, {{}, 0}};
    for (const Case& c : cases) {
        // The cast makes the trace show a number; a uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.mask));
        frmPrefrences w(host);
        Select(w, c.rows);
        Click(w, "cmdApply");
        EXPECT_EQ(c.mask, ErrLogBeepVal);
        EXPECT_EQ(c.mask, gErrLog->ErrLogBeepVal());
        EXPECT_EQ(QString::number(c.mask), Stored("ErrLogBeepVal"));
    }
    int beeps = 0;
    // Replaces the silent action from SetUp with a counter; TearDown clears it.
    ErrLog::SetBeepAction([&beeps] { ++beeps; });
    frmPrefrences w(host);
    // Row 2 alone gives mask 4, so the error event stays silent and the warning beeps once.
    Select(w, {2});
    Click(w, "cmdApply");
    gErrLog->LogEvent(QStringLiteral("e"), ErrLog::vbLogEventTypeError);
    EXPECT_EQ(0, beeps);
    gErrLog->LogEvent(QStringLiteral("w"), ErrLog::vbLogEventTypeWarning);
    EXPECT_EQ(1, beeps);
}

// All fields are first moved away from their defaults, on all tabs. Each Default button must then
// restore its own tab, and the settings file must stay empty, since nothing is written before
// Apply.
TEST_F(frmPrefrencesTest, DefaultSetsTheShowingTabsFieldsOnly) {
    frmPrefrences w(host);
    w.show();
    Find<QSlider>(w, "UpDown1_0")->setValue(5);
    Find<QCheckBox>(w, "chkShowSplash")->setChecked(false);
    Find<QDoubleSpinBox>(w, "spnMoveStep")->setValue(1);
    Find<QDoubleSpinBox>(w, "spnRotateStep")->setValue(1);
    Find<QDoubleSpinBox>(w, "spnScaleStep")->setValue(1);
    Find<QSpinBox>(w, "spnSignificantDecs")->setValue(5);
    Find<QSlider>(w, "UpDown1_1")->setValue(5);
    Find<QSlider>(w, "UpDown1_2")->setValue(5);
    Find<QSpinBox>(w, "spnGridDensity")->setValue(20);
    Find<QCheckBox>(w, "chkGrid")->setChecked(false);
    Find<QCheckBox>(w, "chkGridSnap")->setChecked(false);
    Find<QCheckBox>(w, "chkExpertMode")->setChecked(false);
    Select(w, {0});

    // The second tab goes first, so that the others can still be seen holding their changed values
    // afterwards.
    ShowTab(w, 1);
    Click(w, "cmdDefault_1");
    EXPECT_EQ(50, Find<QSlider>(w, "UpDown1_1")->value());
    EXPECT_EQ(35, Find<QSlider>(w, "UpDown1_2")->value());
    EXPECT_EQ(QStringLiteral("35"), Find<QLabel>(w, "Label4_2")->text());
    EXPECT_EQ(40, Find<QSpinBox>(w, "spnGridDensity")->value());
    // Other tabs keep their fields.
    EXPECT_EQ(5, Find<QSlider>(w, "UpDown1_0")->value());
    EXPECT_FALSE(Find<QCheckBox>(w, "chkGrid")->isChecked());

    ShowTab(w, 0);
    Click(w, "cmdDefault_0");
    EXPECT_EQ(20, Find<QSlider>(w, "UpDown1_0")->value());
    EXPECT_TRUE(Find<QCheckBox>(w, "chkShowSplash")->isChecked());
    EXPECT_DOUBLE_EQ(100, Find<QDoubleSpinBox>(w, "spnMoveStep")->value());
    EXPECT_DOUBLE_EQ(45, Find<QDoubleSpinBox>(w, "spnRotateStep")->value());
    EXPECT_DOUBLE_EQ(2, Find<QDoubleSpinBox>(w, "spnScaleStep")->value());
    EXPECT_EQ(2, Find<QSpinBox>(w, "spnSignificantDecs")->value());

    ShowTab(w, 2);
    Click(w, "cmdDefault_2");
    EXPECT_TRUE(Find<QCheckBox>(w, "chkGrid")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(w, "chkGridSnap")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(w, "chkExpertMode")->isChecked());

    ShowTab(w, 3);
    Click(w, "cmdDefault_3");
    EXPECT_EQ((std::vector<int>{1, 2, 3}), SelectedBeepRows(w));

    EXPECT_TRUE(NothingStored());
}

TEST_F(frmPrefrencesTest, CancelAfterDefaultLeavesEveryLiveValueAndWritesNothing) {
    // Chosen to differ from the defaults: had Default reached the live values, 4 would become 14,
    // 9 would become 50 and the density 25 would become 40.
    ErrLogBeepVal = 4;
    gErrLog->SetErrLogBeepVal(4);
    TransformGizmoSensitivity = 9;
    host.density = 25;
    {
        frmPrefrences w(host);
        w.show();
        for (int tab = 0; tab < 4; ++tab) {
            ShowTab(w, tab);
            // The temporary byte array lives until the whole statement ends, so the pointer stays
            // valid during the click.
            Click(w, QStringLiteral("cmdDefault_%1").arg(tab).toLatin1().constData());
        }
        Click(w, "cmdCancel");
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(QDialog::Rejected, w.result());
    }
    EXPECT_EQ(4, ErrLogBeepVal);
    EXPECT_EQ(4, gErrLog->ErrLogBeepVal());
    EXPECT_EQ(9, TransformGizmoSensitivity);
    EXPECT_EQ(25, host.density);
    EXPECT_EQ(0, host.repaints);
    EXPECT_TRUE(NothingStored());
    // The next opening shows the mask still in force.
    frmPrefrences again(host);
    // The new window is filled from the live mask 4, which is row 2, and not from the defaults
    // picked before Cancel.
    EXPECT_EQ((std::vector<int>{2}), SelectedBeepRows(again));
}

// OK does the work of Apply and then closes with Accepted, whereas Cancel ends with Rejected.
TEST_F(frmPrefrencesTest, OkAppliesAndCloses) {
    frmPrefrences w(host);
    w.show();
    Find<QDoubleSpinBox>(w, "spnScaleStep")->setValue(9);
    Click(w, "cmdOk");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(QDialog::Accepted, w.result());
    EXPECT_EQ(9, scaleStep);
    EXPECT_EQ(QStringLiteral("9"), Stored("ScaleStep"));
}

// Apply stores the choice but leaves the global alone. The next window must therefore read the
// stored value; taking the global would show the box checked again, and the second Apply would
// undo the user's choice.
TEST_F(frmPrefrencesTest, ExpertModeKeepsTheAppliedChoiceAcrossOpenings) {
    {
        frmPrefrences w(host);
        Find<QCheckBox>(w, "chkExpertMode")->setChecked(false);
        Click(w, "cmdApply");
    }
    EXPECT_EQ(QStringLiteral("False"), Stored("Expert Mode Startup"));
    EXPECT_TRUE(ExpertModeStartup); // the running session keeps its start-up value
    frmPrefrences again(host);
    EXPECT_FALSE(Find<QCheckBox>(again, "chkExpertMode")->isChecked());
    Click(again, "cmdApply");
    EXPECT_EQ(QStringLiteral("False"), Stored("Expert Mode Startup"));
}

// The buttons call the host directly, so no Apply is needed and no setting is written.
TEST_F(frmPrefrencesTest, ToolbarButtonsActAtOnce) {
    frmPrefrences w(host);
    Click(w, "cmdSaveToolbar");
    Click(w, "cmdRestoreToolbar");
    Click(w, "Command1");
    EXPECT_EQ(1, host.saves);
    EXPECT_EQ(1, host.restores);
    EXPECT_EQ(1, host.resets);
    EXPECT_TRUE(NothingStored());
}

TEST_F(frmPrefrencesTest, LanguageListNamesEachLanguageAndChoosesTheCurrentOne) {
    ASSERT_TRUE(QDir().mkpath(LanguageFolder()));
    // The same component is copied under two names, giving two entries for 407 that differ just in
    // the file name in brackets.
    for (const char* name : {"Sat407.so", "xyz407.so"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_GERMAN_COMPONENT),
                                QDir(LanguageFolder()).filePath(QLatin1String(name))));
    GetAllSupportedLanguages();
    // With no component to ask for a name, the list falls back to a file name made from the LCID.
    SupportedLCIDs.push_back(408); // listed without a component behind it
    frmPrefrences w(host);
    auto* list = Find<QComboBox>(w, "cmbLang");
    ASSERT_EQ(4, list->count());
    EXPECT_EQ(QStringLiteral("English (United States)"), list->itemText(0));
    EXPECT_EQ(QStringLiteral("Deutsch (Deutschland) - German (Germany) [Sat407.so]"), list->itemText(1));
    EXPECT_EQ(QStringLiteral("Deutsch (Deutschland) - German (Germany) [xyz407.so]"), list->itemText(2));
    EXPECT_EQ(QStringLiteral("Sat408.so"), list->itemText(3));
    EXPECT_EQ(0, list->currentIndex());
    EXPECT_EQ(409, w.SelectedLCID());
    // Every entry can be chosen, the second of one language too.
    for (const int i : {2, 1, 3}) {
        list->setCurrentIndex(i);
        // Entries 1 and 2 share LCID 407, so the LCID alone could not show which was chosen. List
        // positions match positions in SupportedLCIDs, which is how the choice is turned back into
        // an LCID.
        EXPECT_EQ(i, list->currentIndex());
        EXPECT_EQ(SupportedLCIDs[static_cast<size_t>(i)], w.SelectedLCID());
    }
}

TEST_F(frmPrefrencesTest, StepsComeBackAsStoredOrEntered) {
    // QDoubleSpinBox rounds to its number of decimals, so a step read back from an untouched field
    // could lose digits. These values must pass through Apply unchanged, in the settings and in
    // the globals.
    MoveStep = 12.3456789;
    rotateStep = 0.0625;
    scaleStep = 1.0005;
    {
        frmPrefrences w(host);
        Click(w, "cmdApply");
    }
    EXPECT_EQ(QStringLiteral("12.3456789"), Stored("MoveStep"));
    EXPECT_EQ(QStringLiteral("0.0625"), Stored("RotateStep"));
    EXPECT_EQ(QStringLiteral("1.0005"), Stored("ScaleStep"));
    EXPECT_EQ(12.3456789, MoveStep);
    EXPECT_EQ(0.0625, rotateStep);
    EXPECT_EQ(1.0005, scaleStep);

    // A value the user sets is written as the spinner took it; Default gives the factory values.
    frmPrefrences w(host);
    // Changing one step must not make the others come from their fields: RotateStep stays 0.0625.
    Find<QDoubleSpinBox>(w, "spnMoveStep")->setValue(7.25);
    Click(w, "cmdApply");
    EXPECT_EQ(QStringLiteral("7.25"), Stored("MoveStep"));
    EXPECT_EQ(QStringLiteral("0.0625"), Stored("RotateStep"));
    ShowTab(w, 0);
    // After Default the steps count as changed, so Apply writes 100, 45 and 2 instead of the
    // values kept from loading.
    Find<QPushButton>(w, "cmdDefault_0")->click();
    Click(w, "cmdApply");
    EXPECT_EQ(QStringLiteral("100"), Stored("MoveStep"));
    EXPECT_EQ(QStringLiteral("45"), Stored("RotateStep"));
    EXPECT_EQ(QStringLiteral("2"), Stored("ScaleStep"));
}

TEST_F(frmPrefrencesTest, ALanguageMissingFromTheListIsNotChangedByApply) {
    // The current language 409 is not in the list, so no entry is chosen and SelectedLCID gives 0.
    // Apply must take that as no choice, neither switching to 0 nor storing it.
    SupportedLCIDs = {407};
    frmPrefrences w(host);
    EXPECT_EQ(-1, Find<QComboBox>(w, "cmbLang")->currentIndex());
    EXPECT_EQ(0, w.SelectedLCID());
    Click(w, "cmdApply");
    EXPECT_EQ(409, APP_LCID);
    EXPECT_FALSE(HasSetting(kPrefrencesSection, QStringLiteral("APP_LCID")));
}

TEST_F(frmPrefrencesTest, UnchangedLanguageRefreshesNoCaption) {
    frmPrefrences w(host);
    // Marks one caption in each window. Any refresh would overwrite the mark, so finding it after
    // Apply shows that the caption code did not run.
    Find<QPushButton>(w, "cmdApply")->setText(QStringLiteral("stale"));
    host.window.findChild<QToolBar*>()->actions()[0]->setToolTip(QStringLiteral("stale"));
    Click(w, "cmdApply");
    EXPECT_EQ(QStringLiteral("stale"), Find<QPushButton>(w, "cmdApply")->text());
    EXPECT_EQ(QStringLiteral("stale"), host.window.findChild<QToolBar*>()->actions()[0]->toolTip());
}

// Needs a component given at build time and is skipped without one. The current language is index
// 0 of the list, so choosing index 1 switches from 409 to 407 on Apply.
TEST_F(frmPrefrencesTest, LanguageSwitchRecaptionsTheOpenWindows) {
#ifndef ORVANE_TEST_SAT407
    GTEST_SKIP() << "no test language component";
#else
    ASSERT_TRUE(QDir().mkpath(LanguageFolder()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_TEST_SAT407),
                            QDir(LanguageFolder()).filePath(QStringLiteral("Sat407.so"))));
    SupportedLCIDs = {409, 407};
    ScopedMsgBoxAnswers answers;
    frmPrefrences w(host);
    w.show();
    // Gives the tool bar its English texts first, so the later "Neu" is a real change from "New"
    // and not from a placeholder.
    SetCaptions_Form1(&host.window);
    QAction* newButton = host.window.findChild<QToolBar*>()->actions()[0];
    EXPECT_EQ(QStringLiteral("New"), newButton->toolTip());
    EXPECT_EQ(QStringLiteral("&Apply"), Find<QPushButton>(w, "cmdApply")->text());

    Find<QComboBox>(w, "cmbLang")->setCurrentIndex(1);
    Click(w, "cmdApply");

    // A change of language takes effect at once and must not bring up the restart notice.
    EXPECT_TRUE(answers.Requests().empty());
    EXPECT_EQ(407, APP_LCID);
    EXPECT_EQ(QStringLiteral("407"), Stored("APP_LCID"));
    // Both windows show the new language's texts at once.
    EXPECT_EQ(QStringLiteral("Neu"), newButton->toolTip());
    // GetLocaleString now answers for 407. The next check is needed as well, because a fallback to
    // the English text would satisfy this one.
    EXPECT_EQ(GetLocaleString(456), Find<QPushButton>(w, "cmdApply")->text());
    EXPECT_NE(QStringLiteral("&Apply"), Find<QPushButton>(w, "cmdApply")->text());
    // The rest of Apply still ran.
    EXPECT_EQ(QStringLiteral("14"), Stored("ErrLogBeepVal"));
    // Apply announces the change once, with the language switch included.
    EXPECT_EQ(1, host.repaints);
#endif
}

namespace {

// Every text the window shows the user, by where it stands: the title, the labels, buttons and
// frames, the tab captions and the beep list's entries. The up-down values and the language
// names are not captions.
std::map<QString, QString> ShownTexts(const frmPrefrences& w) {
    // Texts are keyed by object name, so the same control can be found again in another window,
    // whatever the language.
    std::map<QString, QString> texts{{QStringLiteral("title"), w.windowTitle()}};
    // Labels without a name have no key of their own and are left out; the Label4_ ones show
    // numbers, which read the same in both languages.
    for (const QLabel* label : w.findChildren<QLabel*>())
        if (!label->objectName().isEmpty() && !label->objectName().startsWith(QLatin1String("Label4_")))
            texts[label->objectName()] = label->text();
    for (const QPushButton* button : w.findChildren<QPushButton*>())
        texts[button->objectName()] = button->text();
    for (const QCheckBox* box : w.findChildren<QCheckBox*>())
        texts[box->objectName()] = box->text();
    for (const QGroupBox* frame : w.findChildren<QGroupBox*>())
        texts[frame->objectName()] = frame->title();
    const auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("tabOptions"));
    for (int i = 0; i < tabs->count(); ++i)
        texts[QStringLiteral("tab %1").arg(i)] = tabs->tabText(i);
    const auto* beeps = w.findChild<QListWidget*>(QStringLiteral("lstErrLogBeep"));
    for (int i = 0; i < beeps->count(); ++i)
        texts[QStringLiteral("beep entry %1").arg(i)] = beeps->item(i)->text();
    return texts;
}

} // namespace

TEST_F(frmPrefrencesTest, InGermanNoTextKeepsItsEnglishWording) {
    ASSERT_TRUE(QDir().mkpath(LanguageFolder()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_GERMAN_COMPONENT),
                            QDir(LanguageFolder()).filePath(QStringLiteral("Sat407.so"))));
    SupportedLCIDs = {409, 407};
    // Kept outside the block so that the English texts outlive the window they were read from.
    std::map<QString, QString> english;
    {
        const frmPrefrences w(host);
        english = ShownTexts(w);
    }
    // Opened in German, and switched to German while open.
    SetAppLCID(407);
    // Built while 407 is current, so its captions are German from the start.
    const frmPrefrences opened(host);
    // Back to English, so the second window is built in English and turns German through its own
    // Apply.
    SetAppLCID(409);
    ScopedMsgBoxAnswers answers;
    frmPrefrences switched(host);
    Find<QComboBox>(switched, "cmbLang")->setCurrentIndex(1);
    Click(switched, "cmdApply");
    ASSERT_EQ(407, APP_LCID);

    // The cast gives both pointers the same type, which the braced list needs.
    for (const frmPrefrences* w : {&opened, static_cast<const frmPrefrences*>(&switched)}) {
        const std::map<QString, QString> german = ShownTexts(*w);
        // The same number of texts, together with the lookup of each German key among the English
        // ones, shows that both sets cover the same controls.
        ASSERT_EQ(english.size(), german.size());
        for (const auto& [where, text] : german) {
            SCOPED_TRACE(where.toStdString());
            ASSERT_TRUE(english.count(where));
            EXPECT_FALSE(text.trimmed().isEmpty());
            // A text that is rightly the same in both languages fails here too, so a new control
            // needs a German wording that differs or has to be left out in ShownTexts.
            EXPECT_NE(english.at(where), text);
        }
    }
    // Two texts are checked word for word, because differing from the English alone would also
    // accept a wrong text.
    EXPECT_EQ(QStringLiteral("Sonstiges"), Find<QTabWidget>(switched, "tabOptions")->tabText(3));
    EXPECT_EQ(QStringLiteral("Fehler"), Find<QListWidget>(switched, "lstErrLogBeep")->item(1)->text());
}
