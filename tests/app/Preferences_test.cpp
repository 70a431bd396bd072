/*
 * Stores texts under preference keys in a freshly reset settings store, loads them, and compares
 * the resulting globals with the expected values. LoadPreferences fills the global variables and
 * also hands the beep value to the global error log, while the Read functions fetch their key from
 * the store when called. A text that cannot be used leads to the factory value, and for the keys
 * LoadPreferences reads, to a warning in the log file. The fixture therefore swaps in a log of its
 * own, written to a temporary folder, and puts the earlier log back afterwards.
 */
#include "app/ErrLog.h"
#include "app/LocaleResources.h"
#include "app/Preferences.h"
#include "app/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    // Settings, global log and preference variables outlive a single test, so all are brought to a
    // known state here. The earlier log is moved aside before the new one takes its place.
    void SetUp() override {
        TestEnvironment::ResetSettings();
        savedLog_ = std::move(gErrLog);
        gErrLog = std::make_unique<ErrLog>();
        gErrLog->SetLogFile(dir_.filePath(QStringLiteral("ZUL_Error.log")));
        gErrLog->ClearLogFile();
        gErrLog->SetErrLogBeepVal(0);
        ErrLog::SetBeepAction([] {});
        // Values no key's factory value equals, so a value left unread shows.
        CamLightObjRelativeSize = TransformGizmoSensitivity = MoveStep = rotateStep = scaleStep = -1;
        SignificantDecimals = StartUpGrid = StartUpGridSnap = -1;
        ErrLogBeepVal = 7;
    }
    void TearDown() override {
        // The move assignment destroys the test's log while dir_, which holds its file, still
        // exists.
        gErrLog = std::move(savedLog_);
        ErrLog::SetBeepAction(nullptr);
        TestEnvironment::ResetSettings();
    }
    // A failed ASSERT returns from this helper only; the calling test goes on with the value not
    // stored.
    static void Store(const QString& key, const QString& value) {
        ASSERT_TRUE(SaveSetting(kPrefrencesSection, key, value));
    }
    // A log file that cannot be opened gives an empty text, the same as a log without entries.
    QString LogText() const {
        QFile f(gErrLog->LogFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    QTemporaryDir dir_;
    std::unique_ptr<ErrLog> savedLog_;
};

} // namespace

TEST_F(PreferencesTest, EmptyStoreGivesEveryFactoryValue) {
    LoadPreferences();
    EXPECT_EQ(35, CamLightObjRelativeSize);
    EXPECT_EQ(50, TransformGizmoSensitivity);
    EXPECT_EQ(100, MoveStep);
    EXPECT_EQ(45, rotateStep);
    EXPECT_EQ(2, scaleStep);
    EXPECT_EQ(2, SignificantDecimals);
    EXPECT_EQ(1, StartUpGrid);
    EXPECT_EQ(1, StartUpGridSnap);
    EXPECT_EQ(409, APP_LCID);
    EXPECT_EQ(255, ErrLogBeepVal);
    // The log keeps its own copy of the beep value, so loading has to set both this and the
    // global.
    EXPECT_EQ(255, gErrLog->ErrLogBeepVal());
    EXPECT_EQ(20, ReadMaxUndoRedo());
    EXPECT_EQ(40, ReadGridDensity());
    EXPECT_TRUE(ReadExpertModeStartup());
    EXPECT_EQ(1, ReadShowTipsAtStartup());
    // A key that is absent gives its default silently; a warning is for a text that is there but
    // unusable.
    EXPECT_EQ(QString(), LogText());
}

TEST_F(PreferencesTest, StoredTextsAreParsedAndBadOnesFallBackWithAWarning) {
    struct Case {
        const char* key;
        const char* stored;
        // Returns double so that whole-number and fractional preferences fit one table.
        std::function<double()> value;
        double expected;
        bool warns;
    };
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, both without a warning.
    // Blanks around a number are accepted, but a stored empty text is a bad value and warns,
    // unlike a missing key. 1e12 is a valid number but too large for the setting, so it falls back
    // to 2. The beep value takes 12 but refuses -1 and 256, falling back to 255.
    const Case cases[] = {
        {"CamLightObjRelativeSize", "12", [] { return CamLightObjRelativeSize; }, 12, false},
        {"TransformGizmoSensitivity", "7.5", [] { return TransformGizmoSensitivity; }, 7.5, false},
        {"MoveStep", " 250 ", [] { return MoveStep; }, 250, false},
        {"MoveStep", "", [] { return MoveStep; }, 100, true},
        {"rotateStep", "30", [] { return rotateStep; }, 30, false},
        {"RotateStep", "15", [] { return rotateStep; }, 15, false},
        {"ScaleStep", "abc", [] { return scaleStep; }, 2, true},
        {"SignificantDecimals", "2.5", [] { return SignificantDecimals; }, 2, false},
        {"SignificantDecimals", "3.5", [] { return SignificantDecimals; }, 4, false},
        {"SignificantDecimals", "1e12", [] { return SignificantDecimals; }, 2, true},
        {"StartUpGrid", "0", [] { return StartUpGrid; }, 0, false},
        {"StartUpGridSnap", "on", [] { return StartUpGridSnap; }, 1, true},
        {"ErrLogBeepVal", "12", [] { return ErrLogBeepVal; }, 12, false},
        {"ErrLogBeepVal", "256", [] { return ErrLogBeepVal; }, 255, true},
        {"ErrLogBeepVal", "-1", [] { return ErrLogBeepVal; }, 255, true},
        {"APP_LCID", "40c", [] { return APP_LCID; }, 409, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.stored + "\"");
        // Without the reset, a key stored by the case before would still be loaded, such as
        // "rotateStep" beside "RotateStep", or add its own warning to the log.
        TestEnvironment::ResetSettings();
        gErrLog->ClearLogFile();
        Store(QLatin1String(c.key), QLatin1String(c.stored));
        LoadPreferences();
        EXPECT_EQ(c.expected, c.value());
        const QString log = LogText();
        // Checked in both directions: a case that should not warn fails if a warning turns up.
        EXPECT_EQ(c.warns, log.startsWith(QLatin1String("Warning:"))) << log.toStdString();
        EXPECT_EQ(c.warns, log.contains(QLatin1String(c.key)));
    }
}

// The bad text belongs to the first key and good ones follow, so a load that gave up at the first
// error would leave scaleStep and the beep value wrong.
TEST_F(PreferencesTest, ABadValueDoesNotStopTheKeysAfterIt) {
    Store(QStringLiteral("CamLightObjRelativeSize"), QStringLiteral("huge"));
    Store(QStringLiteral("ScaleStep"), QStringLiteral("8"));
    Store(QStringLiteral("ErrLogBeepVal"), QStringLiteral("4"));
    LoadPreferences();
    EXPECT_EQ(35, CamLightObjRelativeSize);
    EXPECT_EQ(8, scaleStep);
    EXPECT_EQ(4, ErrLogBeepVal);
    EXPECT_EQ(4, gErrLog->ErrLogBeepVal());
}

TEST_F(PreferencesTest, TheWrittenSpellingOfTheRotateStepWins) {
    // Apply writes "RotateStep"; an older "rotateStep" beside it must not hide the newer value.
    Store(QStringLiteral("rotateStep"), QStringLiteral("30"));
    Store(QStringLiteral("RotateStep"), QStringLiteral("90"));
    LoadPreferences();
    EXPECT_EQ(90, rotateStep);
}

// For MaxUndoRedo a stored 0 gives the default 20, while -3 and 0.4 are raised to 1, so 0.4 is not
// treated as 0 even though it would round to it. The switches fall back to on: "maybe" and "no"
// are not understood and give 1.
TEST_F(PreferencesTest, KeysReadByTheirOwnUsersFallBackToTheirDefaults) {
    struct Case {
        const char* key;
        const char* stored;
        // Returns int so that the switches, compared as 0 or 1, share the table with the counts.
        std::function<int()> read;
        int expected;
    };
    const Case cases[] = {
        {"MaxUndoRedo", "35", ReadMaxUndoRedo, 35},
        {"MaxUndoRedo", "0", ReadMaxUndoRedo, 20},
        {"MaxUndoRedo", "-3", ReadMaxUndoRedo, 1},
        {"MaxUndoRedo", "0.4", ReadMaxUndoRedo, 1},
        {"MaxUndoRedo", "2.5", ReadMaxUndoRedo, 2},
        {"MaxUndoRedo", "5", ReadMaxUndoRedo, 5},
        {"MaxUndoRedo", "many", ReadMaxUndoRedo, 20},
        {"GridDensity", "60", ReadGridDensity, 60},
        {"GridDensity", "x", ReadGridDensity, 40},
        {"Expert Mode Startup", "False", ReadExpertModeStartup, 0},
        {"Expert Mode Startup", "true", ReadExpertModeStartup, 1},
        {"Expert Mode Startup", "0", ReadExpertModeStartup, 0},
        {"Expert Mode Startup", "maybe", ReadExpertModeStartup, 1},
        {"Show Tips at Startup", "0", ReadShowTipsAtStartup, 0},
        {"Show Tips at Startup", "no", ReadShowTipsAtStartup, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.stored + "\"");
        TestEnvironment::ResetSettings();
        Store(QLatin1String(c.key), QLatin1String(c.stored));
        EXPECT_EQ(c.expected, c.read());
    }
}
