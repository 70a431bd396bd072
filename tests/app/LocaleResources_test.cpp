/*
 * Checks how the application changes its language and lists the ones installed. SetAppLCID binds a
 * string source, either the built-in English or a component from the language folder, then fills
 * the title and the message table from it and tells the listeners. These results live in globals,
 * so the fixture resets them around each test, together with the folder and the error log. Message
 * boxes are captured, which lets a test tell a fallback that informs the user from a quiet one.
 */
#include "app/ErrLog.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/ProgramFolder.h"
#include "math/AppError.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

using ::testing::ElementsAreArray;

namespace {

// %1 takes the language id. The tests compare the whole prompt, so a change of wording in the
// program has to be made here too.
const QString kMissingComponentMessage =
    QStringLiteral("User specific language resource \"/Locale Resources/Sat%1.so\" is either missing, "
                   "unregistered or corrupt. Using default language settings!");

// Each case starts with nothing bound, an empty language folder and a log of its own.
class LocaleResourcesTest : public ::testing::Test {
protected:
    // The language is reset first, so that the string source is let go before the folder with its
    // file is removed. The program's own log is set aside and must come back in TearDown, since
    // later tests in the same process share it.
    void SetUp() override {
        ResetLanguage();
        QDir(LanguageFolder()).removeRecursively();
        savedLog_ = std::move(gErrLog);
        gErrLog = std::make_unique<ErrLog>();
        gErrLog->SetLogFile(QDir(ProgramFolder()).filePath(QStringLiteral("language_test.log")));
        gErrLog->ClearLogFile();
        // Entries are logged on purpose here, and this keeps them from making a sound.
        ErrLog::SetBeepAction([] {});
    }

    void TearDown() override {
        ResetLanguage();
        QDir(LanguageFolder()).removeRecursively();
        gErrLog = std::move(savedLog_);
        ErrLog::SetBeepAction(nullptr);
    }

    // An id of 0 stands for no language in force, so the next SetAppLCID loads afresh even when it
    // asks for the language the previous test ended with.
    static void ResetLanguage() {
        gResources.reset();
        APP_LCID = 0;
        gStr = {};
        gAppTitle.clear();
        SupportedLCIDs.clear();
        SupportedLanguageFiles.clear();
    }

    static QString LanguageFolder() {
        return QDir(ProgramFolder()).filePath(QStringLiteral("Locale Resources"));
    }

    // Without bytes the file is empty, which is enough where only its name counts. A failed ASSERT
    // leaves just this helper, and the calling test runs on.
    static void PutFile(const QString& name, const QByteArray& bytes = QByteArray()) {
        ASSERT_TRUE(QDir().mkpath(LanguageFolder()));
        QFile f(QDir(LanguageFolder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static void InstallTestComponent() {
        ASSERT_TRUE(QDir().mkpath(LanguageFolder()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_TEST_SAT407),
                                QDir(LanguageFolder()).filePath(QStringLiteral("Sat407.so"))));
    }

    // A log file that cannot be opened, for instance because nothing was written yet, reads as
    // empty text.
    static QString LogText() {
        QFile f(gErrLog->LogFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

    // Takes one entry from each end of the table as a sample; the full mapping is checked once, in
    // the test of the built-in language.
    static void ExpectEnglishInForce() {
        EXPECT_EQ(APP_LCID, 409);
        EXPECT_EQ(gAppTitle, QStringLiteral("Orvane 2.0 c"));
        EXPECT_EQ(gStr[1], QStringLiteral("All Supported files"));
        EXPECT_EQ(gStr[169], QStringLiteral("Saved state of Toolbar is corrupt. Resetting Toolbar!"));
    }

    // Answers every box, so that a fault shows as a failure rather than a modal window.
    ScopedMsgBoxAnswers boxes_;

private:
    std::unique_ptr<ErrLog> savedLog_;
};

TEST_F(LocaleResourcesTest, BuiltInLanguageFillsTitleAndMessageTable) {
    SetAppLCID(409);
    ExpectEnglishInForce();
    // Called without a title, the box takes the application's title, which SetAppLCID has just
    // set.
    MsgBox(QStringLiteral("x"));
    ASSERT_EQ(boxes_.Requests().size(), 1u);
    EXPECT_EQ(boxes_.Requests()[0].title, QStringLiteral("Orvane 2.0 c"));

    // The first and last entry of every run of the mapping.
    const std::pair<int, const char*> mapped[] = {
        {1, "All Supported files"},
        {11, "Incorrect KESTORM DLL version encountered. Terminating..."},
        {13, "Save changes?"},
        {85, "CONE"},
        {86, "Duplicate"},
        {87, "Mirror"},
        {88, "Displace"},
        {89, "Bend"},
        {90, "Saving........"},
        {95, "FRONT"},
        {100, "Unsupported bitmap."},
        {101, "NO_CHASE"},
        {107, "CHASE_PHYSICS"},
        {108, "NO_TRACK"},
        {109, "Failed Loading Bitmap."},
        {110,
         "Listing out the events that led to the error can simplify our debugging process greatly, so please "
         "take some time to mention the last few actions that led to the error."},
        {112, "Do you wish to terminate the application?"},
        {113, "Depth"},
        {115, "Height"},
        {116, "Invalid Parameter - "},
        {134, "Min Map Size has to be a number"},
        {135, "Press Back Space to invert sign"},
        {141, "Depth Segs"},
        {143, "Height Segs"},
        {144, "Radius"},
        {150, "File not found!"},
        {154, "Average normal for the selected polygons cannot be defined. Extrusion not possible!"},
        {168, "Grid Size"},
        {169, "Saved state of Toolbar is corrupt. Resetting Toolbar!"},
    };
    for (const auto& [entry, text] : mapped)
        EXPECT_EQ(gStr[entry], QString::fromUtf8(text)) << entry;
    // Entries 136 to 140 repeat 130 to 134, so entry 140 holds the same text as 134, "Min Map Size
    // has to be a number".
    for (int k = 136; k <= 140; ++k)
        EXPECT_EQ(gStr[k], gStr[k - 6]) << k;

    const std::set<int> empty = {0,   12,  91,  92,  93,  94,  151, 152, 153, 170,
                                 171, 172, 173, 174, 175, 176, 177, 178, 179, 180};
    // Works both ways: it fails for a gap that has gained a text and for an entry outside the gaps
    // that has lost its own.
    for (int k = 0; k < static_cast<int>(gStr.size()); ++k)
        EXPECT_EQ(gStr[k].isEmpty(), empty.count(k) == 1) << k;
    EXPECT_EQ(LogText(), QString());
}

TEST_F(LocaleResourcesTest, IdThatIsNoLanguageFallsBackToBuiltInQuietly) {
    // The reset leaves APP_LCID at 0, so the stored 0 equals the current id and must still lead to
    // a load.
    for (const int32_t stored : {0, -409}) {
        ResetLanguage();
        SetAppLCID(stored);
        ExpectEnglishInForce();
    }
    EXPECT_TRUE(boxes_.Requests().empty());
    EXPECT_EQ(LogText(), QString());
}

TEST_F(LocaleResourcesTest, SameLanguageAgainReloadsNothing) {
    SetAppLCID(409);
    // A reload would write the English text over this marker.
    gStr[1] = QStringLiteral("marker");
    SetAppLCID(409);
    // 0 falls back to 409, which is already in force, so this too must leave the table alone.
    SetAppLCID(0);
    EXPECT_EQ(gStr[1], QStringLiteral("marker"));
    EXPECT_TRUE(boxes_.Requests().empty());
}

TEST_F(LocaleResourcesTest, ListenersHearOfEachChangeWithTheNewTextsInPlace) {
    std::vector<QString> heard;
    {
        // The connection lasts as long as this object. The listener records the title, which shows
        // that the new texts were in place when it was called.
        const Connection listening = LanguageChanged().Connect([&] { heard.push_back(gAppTitle); });
        SetAppLCID(409);
        SetAppLCID(409);
        // Two calls but one notice, because the second asks for the language already in force.
        EXPECT_EQ(heard, std::vector<QString>{QStringLiteral("Orvane 2.0 c")});
    }
    ResetLanguage();
    SetAppLCID(409);
    EXPECT_EQ(heard.size(), 1u) << "no longer listening";

    // A listener's failure reaches the caller, the new language being in force already.
    ResetLanguage();
    // The exception passes through SetAppLCID to the caller, but the texts were switched before
    // the listeners were told, so nothing is rolled back.
    const Connection failing = LanguageChanged().Connect([] { throw AppError(errInternal, QStringLiteral("no")); });
    EXPECT_THROW(SetAppLCID(409), AppError);
    ExpectEnglishInForce();
}

TEST_F(LocaleResourcesTest, SwitchesToComponentAndBack) {
    InstallTestComponent();
    SetAppLCID(409);

    SetAppLCID(407);
    EXPECT_EQ(APP_LCID, 407);
    EXPECT_EQ(gAppTitle, QStringLiteral("Orvane 2.0 c (Deutsch)"));
    // The 100 here is the component's own string id, not an index into gStr, whose entry 100 is
    // the text about an unsupported bitmap.
    EXPECT_EQ(GetLocaleString(100), QStringLiteral("Neu"));
    EXPECT_EQ(gStr[1], QStringLiteral("Alle unterstützten Dateien"));
    EXPECT_EQ(gStr[13], QStringLiteral("Änderungen speichern?"));
    // Longer than the first buffer the host offers.
    EXPECT_TRUE(gStr[110].startsWith(QStringLiteral("Wenn Sie die Schritte")));
    EXPECT_TRUE(gStr[110].endsWith(QStringLiteral("zu finden und zu beheben.")));
    // The length is counted in UTF-8 bytes, where an umlaut takes two, so it is not the number of
    // characters.
    EXPECT_EQ(gStr[110].toUtf8().size(), 292);

    // Texts the component lacks are empty and logged once per lookup, without a message.
    EXPECT_EQ(gStr[2], QString());
    const QString entry = QStringLiteral(
        "Error:\r\nError while loading LocaleStringResource: String resource 321 not found\r\n");
    // This one entry stems from filling the table; the direct lookup below adds the second.
    EXPECT_EQ(LogText().count(entry), 1);
    EXPECT_EQ(GetLocaleString(321), QString());
    EXPECT_EQ(LogText().count(entry), 2);
    EXPECT_TRUE(boxes_.Requests().empty());

    SetAppLCID(409);
    ExpectEnglishInForce();
    EXPECT_EQ(gStr[2], QStringLiteral("Error Loading World"));
}

TEST_F(LocaleResourcesTest, UnbindableComponentFallsBackToBuiltInWithMessage) {
    struct Case {
        int32_t id;
        const char* fileContent; // null: no file at all
    };
    // One id has no file, the other a file that cannot be loaded as a library. Both must end in
    // the same message and in English.
    for (const Case& c : {Case{408, nullptr}, Case{406, "not a shared library"}}) {
        SCOPED_TRACE(c.id);
        ResetLanguage();
        if (c.fileContent)
            PutFile(QStringLiteral("Sat%1.so").arg(c.id), c.fileContent);
        // English is put in force and its table then emptied, so the fallback has to fill the
        // table again. If it stopped because 409 is already the current id, the check for English
        // below would fail.
        SetAppLCID(409);
        gStr = {};

        // The captured requests pile up over both cases, so the test looks for one more than
        // before.
        const std::size_t before = boxes_.Requests().size();
        SetAppLCID(c.id);
        ASSERT_EQ(boxes_.Requests().size(), before + 1);
        EXPECT_EQ(boxes_.Requests().back().prompt, kMissingComponentMessage.arg(c.id));
        EXPECT_EQ(boxes_.Requests().back().style, vbOKOnly | vbInformation);
        ExpectEnglishInForce();
        EXPECT_EQ(gStr[2], QStringLiteral("Error Loading World"));
    }
}

TEST_F(LocaleResourcesTest, LookupWithNothingBoundIsEmptyAndLogged) {
    EXPECT_EQ(GetLocaleString(100), QString());
    EXPECT_EQ(LogText(),
              QStringLiteral(
                  "Error:\r\nError while loading LocaleStringResource: No string source is bound\r\n\r\n"));

    // A lookup must also cope with having no log at all. TearDown puts the program's log back
    // afterwards.
    gErrLog.reset();
    EXPECT_EQ(GetLocaleString(100), QString());
}

TEST_F(LocaleResourcesTest, ListsInstalledComponentsByTheirDigits) {
    struct Case {
        std::vector<const char*> files;
        std::vector<int32_t> expected;
        const char* logged;
    };
    // 409 comes first as the built-in language, with or without a folder, and the files follow in
    // an order that puts capitals before small letters, so abc123 comes after Sat409. Sat409.so
    // adds a second 409, and Sat408.SO is passed over for its ending. 99999999999 does not fit an
    // int32_t, so it is logged and left out while 407 stays.
    const Case cases[] = {
        {{}, {409}, ""},
        {{"Sat407.so"}, {409, 407}, ""},
        // The prefix is not checked, duplicates stay, names with a letter or no digits are skipped.
        {{"Sat407.so", "Sat409.so", "Sat40c.so", "abc123.so", "Sat405.txt", "Sat.so", "Sat408.SO"},
         {409, 407, 409, 123},
         ""},
        {{"Sat407.so", "Sat99999999999.so"},
         {409, 407},
         "Error:\r\nGetAllSupportedLanguages: Overflow\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.size());
        QDir(LanguageFolder()).removeRecursively();
        gErrLog->ClearLogFile();
        // The files are empty, yet their ids are listed, so the list is made from the names
        // without loading anything.
        for (const char* name : c.files)
            PutFile(QString::fromUtf8(name));
        GetAllSupportedLanguages();
        EXPECT_THAT(SupportedLCIDs, ElementsAreArray(c.expected));
        EXPECT_EQ(LogText(), QString::fromUtf8(c.logged));
    }
}

TEST_F(LocaleResourcesTest, LanguageListNamesEveryFileAndTellsOneLanguagesFilesApart) {
    // Copies a real component under a chosen name, so that the id in the file name and the
    // language the component reports can be set apart.
    const auto put = [](const char* from, const char* name) {
        ASSERT_TRUE(QDir().mkpath(LanguageFolder()));
        ASSERT_TRUE(
            QFile::copy(QString::fromUtf8(from), QDir(LanguageFolder()).filePath(QString::fromUtf8(name))));
    };
    const QString german = QStringLiteral("Deutsch (Deutschland) - German (Germany)");

    GetAllSupportedLanguages();
    EXPECT_EQ(SupportedLanguageNames(), QStringList{QStringLiteral("English (United States)")});

    // The shipped component says which language it is; one that does not, or a file that is no
    // component at all, is named by its file: never " ()".
    put(ORVANE_GERMAN_COMPONENT, "Sat407.so");
    // This component reports no locale, so its file name has to stand in for the language.
    put(ORVANE_TEST_SAT407, "Sat410.so");
    PutFile(QStringLiteral("Sat412.so"), "not a library");
    GetAllSupportedLanguages();
    EXPECT_EQ(SupportedLanguageNames(),
              (QStringList{QStringLiteral("English (United States)"), german, QStringLiteral("Sat410.so"),
                           QStringLiteral("Sat412.so")}));

    // Two files of one language are both listed, each with its file's name.
    put(ORVANE_GERMAN_COMPONENT, "abc407.so");
    GetAllSupportedLanguages();
    // The names run parallel to these ids, and abc407.so sorts last, so the two German files stand
    // at places 1 and 4.
    EXPECT_THAT(SupportedLCIDs, ElementsAreArray({409, 407, 410, 412, 407}));
    const QStringList names = SupportedLanguageNames();
    // With one German file the name stood alone; the file name is added now that two entries would
    // read the same.
    EXPECT_EQ(names.value(1), german + QStringLiteral(" [Sat407.so]"));
    EXPECT_EQ(names.value(4), german + QStringLiteral(" [abc407.so]"));

    // An id listed without its file (set by hand) stands for the component it would bind.
    SupportedLCIDs = {409, 999};
    // With no file recorded for 999 and none in the folder, the name is built from the id.
    SupportedLanguageFiles.clear();
    EXPECT_EQ(SupportedLanguageNames(),
              (QStringList{QStringLiteral("English (United States)"), QStringLiteral("Sat999.so")}));
}

} // namespace
