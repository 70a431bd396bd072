#include "PluginRuns.h"
#include "TestPluginState.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"
#include "plgfrk/PlgFrk.h"
#include "plgfrk/PlgFrkGuard.h"
#include "plugins/PluginCheck.h"
#include "plugins/PluginCheckProgress.h"
#include "plugins/PluginVerdicts.h"
#include "plugins/PluginWindowHost.h"
#include "plugins/mdlPlugins.h"
#include "scene/Document.h"
#include "support/ChildProgram.h"
#include "support/FileBytes.h"
#include "support/GermanComponent.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The host interface with nothing of its own: every service answers "not available".
class EmptyHost final : public IZULtoPlgFrk {};

// The main window's side, recorded.
class RecordingWindow final : public PluginWindowHost {
public:
    std::vector<std::pair<QString, int32_t>> imports, exports, bandEntries;
    std::vector<QString> toolbars;
    void AddImportEntry(const QString& caption, int32_t plugin) override {
        imports.emplace_back(caption, plugin);
    }
    void AddExportEntry(const QString& caption, int32_t plugin) override {
        exports.emplace_back(caption, plugin);
    }
    PluginToolbarPlace PlacePluginToolbar(QWidget&, const QString& name) override {
        toolbars.push_back(name);
        return {static_cast<int32_t>(toolbars.size()), 8 + static_cast<int32_t>(toolbars.size())};
    }
    void AddToolbarBandsEntry(int32_t frameIndex, const QString& caption, int32_t plugin) override {
        bandEntries.emplace_back(caption + QStringLiteral(" @") + QString::number(frameIndex), plugin);
    }
    // The services' side: the states only.
    bool busy = false;
    int64_t FocusedViewportWindow() const override { return 0; }
    void SetMousePtrToHourGlass(bool restore) override { busy = !restore; }
    bool IsBusy() const override { return busy; }
};

// A program folder of the test's own with a plugins folder that the test fills from the test
// plug-ins; the loader finds them there.
class PluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = qgetenv("ORVANE_PROGRAM_FOLDER");
        qputenv("ORVANE_PROGRAM_FOLDER", dir_.path().toLocal8Bit());
        QDir(dir_.path()).mkpath(QStringLiteral("plugins"));
        SetAppLCID(409);
        savedLog_ = std::move(gErrLog);
        gErrLog = std::make_unique<ErrLog>();
        gErrLog->SetLogFile(QDir(dir_.path()).filePath(QStringLiteral("log.txt")));
        SetErrorWindowRunner([this] { ++reports; });
    }
    void TearDown() override {
        UnloadPlugins();
        // What a test changed of the check, also when it ended early.
        SetPluginCheckTimeLimit(0);
        SetPluginCheckTimeToReach(0);
        SetPluginCheckProgram(QString());
        ObservePluginCheckLimits(nullptr);
        SetErrorWindowRunner(nullptr);
        gErrLog = std::move(savedLog_);
        qputenv("ORVANE_PROGRAM_FOLDER", saved_);
        for (const char* name : {"ORVANE_TEST_GATE", "ORVANE_TEST_WAIT_IN", "ORVANE_TEST_RUNS"})
            qunsetenv(name);
    }

    // A file's limit at its check is short, and the check comes to every file however slowly its
    // programs start on a busy machine.
    static void ShortLimit(int seconds) {
        SetPluginCheckTimeLimit(seconds);
        SetPluginCheckTimeToReach(kTimeToReachSeconds);
    }
    static constexpr int kTimeToReachSeconds = 120;

    // The messages of the one box a load shows for the files it refused: one message as it is,
    // several under the line that counts them.
    static QStringList Refusals(const ScopedMsgBoxAnswers& told) {
        if (told.Requests().empty())
            return {};
        const QString prompt = told.Requests().back().prompt;
        const QRegularExpression counted(QStringLiteral("^(\\d+) plug-in files are not loaded:\n\n"));
        const QRegularExpressionMatch m = counted.match(prompt);
        if (!m.hasMatch())
            return {prompt};
        QStringList each = prompt.mid(m.capturedLength()).split(QStringLiteral("\n\n"));
        EXPECT_EQ(each.size(), m.captured(1).toInt());
        return each;
    }

    // Until the test ends, every check program waits at its start while the file gate is there.
    static void GateChecks(const QString& gate) {
        qputenv("ORVANE_TEST_GATE", QFile::encodeName(gate));
        qputenv("ORVANE_TEST_WAIT_IN", "orvane-plugin-check");
    }
    // The gate, made and shut: the check programs wait at it until it is removed.
    QString ShutGate() const {
        const QString gate = QDir(dir_.path()).filePath(QStringLiteral("gate"));
        Write(gate, "");
        GateChecks(gate);
        return gate;
    }
    // The file the test plug-ins write their static constructors' runs into (RunsBy).
    QString CountRuns() const {
        const QString runs = QDir(dir_.path()).filePath(QStringLiteral("runs.txt"));
        qputenv("ORVANE_TEST_RUNS", QFile::encodeName(runs));
        return runs;
    }

    // Copies test plug-in lib into the plugins folder as name; its full path.
    QString Install(const char* lib, const QString& name) {
        const QString to = QDir(dir_.path()).filePath(QStringLiteral("plugins/") + name);
        EXPECT_TRUE(QFile::copy(
            QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/") + QLatin1String(lib) + QStringLiteral(".so"), to));
        return to;
    }
    QString InstallText(const QString& name) {
        const QString to = QDir(dir_.path()).filePath(QStringLiteral("plugins/") + name);
        QFile f(to);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a library\n");
        return to;
    }
    // The state of the plug-in installed at path (the loader shares the loaded library).
    static TestPluginState& State(const QString& path) {
        auto fn = reinterpret_cast<TestPluginStateFn>(QLibrary(path).resolve("TestPluginStateOf"));
        EXPECT_NE(fn, nullptr);
        return *fn();
    }
    void LoadAndInit() {
        LoadPlugins();
        InitPlugins([](int32_t) { return std::make_shared<EmptyHost>(); }, window);
    }
    // Loads the plug-ins in a program of its own (fakes/PluginLoad.cpp), another editor's start
    // with this program folder and settings store, where the test plug-in CrashAtLoadHere crashes
    // unless told not to: whether it crashed.
    static bool LoadCrashes(bool crashing = true) {
        QProcess load;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVANE_TEST_CRASH_ONLY_IN"),
                           crashing ? QStringLiteral("plugin_load") : QString());
        load.setProcessEnvironment(environment);
        load.setStandardOutputFile(QProcess::nullDevice());
        load.setStandardErrorFile(QProcess::nullDevice());
        load.start(QStringLiteral(ORVANE_PLUGIN_LOAD), QStringList());
        constexpr int kCeilingMs = 90000;
        if (!load.waitForFinished(kCeilingMs)) {
            load.kill();
            load.waitForFinished();
            return false;
        }
        // Ended by a signal, or by the sanitizers' report of one.
        return load.exitStatus() == QProcess::CrashExit || load.exitCode() != 0;
    }
    QString Log() const {
        QFile f(gErrLog->LogFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static Calls Matching(const Calls& calls, const std::string& prefix) {
        Calls out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }

    QTemporaryDir dir_;
    RecordingWindow window;
    ScopedMsgBoxAnswers boxes;
    int reports = 0;

private:
    QByteArray saved_;
    std::unique_ptr<ErrLog> savedLog_;
};

struct VersionCase {
    const char* lib;
    bool loads;
};

class PluginVersions : public PluginsTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(PluginVersions, AcceptedOrRefusedWithTheMessageNamingTheFile) {
    const QString file = Install(GetParam().lib, QStringLiteral("p.so"));
    LoadPlugins();
    EXPECT_EQ(PluginCount(), GetParam().loads ? 1 : 0);
    if (GetParam().loads) {
        EXPECT_TRUE(boxes.Requests().empty());
    } else {
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].prompt,
                  QStringLiteral("Failed Loading Plugin: ") + file + QStringLiteral("\nPlugin '") +
                      QLatin1String(GetParam().lib) +
                      QStringLiteral("' is not compatible with Orvane version 2"));
        EXPECT_EQ(boxes.Requests()[0].style, vbOKOnly | vbInformation);
        EXPECT_TRUE(Log().contains(file) &&
                    Log().contains(QStringLiteral("' is not compatible with Orvane version 2")));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PluginVersions,
                         ::testing::Values(VersionCase{"Version0", true}, VersionCase{"Version12", true},
                                           VersionCase{"Versionm2", true}, VersionCase{"Version2", false},
                                           VersionCase{"Version20", false}, VersionCase{"Version13", false}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                             return std::string(info.param.lib);
                         });

TEST(PluginVersionRule, SecondCharacterTwoOrZero) {
    for (const int32_t v : {0, 12, 120, 1250, 22, -2})
        EXPECT_TRUE(PluginVersionAccepted(v)) << v;
    for (const int32_t v : {2, 20, 200, 13, 1, -12})
        EXPECT_FALSE(PluginVersionAccepted(v)) << v;
}

// The guide for plug-in authors (the README's part, installed beside the headers) and the
// framework's header state the check's time limit and how many check programs run at once as the
// editor keeps them.
TEST(PluginCheckGuide, StatesTheTimeLimitAndTheChecksAtOnceTheEditorKeeps) {
    for (const char* file : {"README.md", "plgfrk/PlgFrk.h"}) {
        SCOPED_TRACE(file);
        const QString text =
            QString::fromUtf8(FileBytes(QStringLiteral(ORVANE_SOURCE_DIR "/") + QLatin1String(file)))
                .simplified()
                .remove(QStringLiteral("// "));
        EXPECT_TRUE(text.contains(QStringLiteral("within %1 seconds").arg(kPluginCheckSeconds)));
        EXPECT_TRUE(
            text.contains(QStringLiteral("at most %1 check processes at once").arg(kMostPluginChecksAtOnce)));
    }
}

TEST(PluginFileTitle, LastExtensionGoes) {
    EXPECT_EQ(GetFileTitle(QStringLiteral("/a/b/Exporter.new.so")), QStringLiteral("Exporter.new"));
    EXPECT_EQ(GetFileTitle(QStringLiteral("Exporter")), QStringLiteral("Exporter"));
}

TEST_F(PluginsTest, BadFilesAreSkippedWithTheirPathAndTheRestAreNumberedInOrder) {
    const QString first = Install("Recorder", QStringLiteral("1.so"));
    const QString bad = InstallText(QStringLiteral("2.so"));
    // Each plug-in has a name of its own.
    const QString third = Install("Third", QStringLiteral("3.so"));
    Doc().RootGroup = 7;
    LoadAndInit();
    Doc().RootGroup = 0;
    ASSERT_EQ(PluginCount(), 2);
    EXPECT_EQ(PluginFile(1), first);
    EXPECT_EQ(PluginFile(2), third);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    // The message and the log have the path and the reason.
    EXPECT_EQ(boxes.Requests()[0].prompt,
              QStringLiteral("Failed Loading Plugin: ") + bad +
                  QStringLiteral("\nThe file is no library at all: it is not an ELF file."));
    // The log writes each line of it.
    EXPECT_TRUE(Log().contains(
        QString(boxes.Requests()[0].prompt).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
    EXPECT_EQ(State(first).calls, (Calls{"SetHost", "RootGroupHandle 7", "PluginIndex 1", "PluginType"}));
    EXPECT_EQ(State(third).calls, (Calls{"SetHost", "RootGroupHandle 7", "PluginIndex 2", "PluginType"}));
}

TEST_F(PluginsTest, ALibraryWithoutTheFactoryIsRefusedAndHiddenFilesAreFound) {
    const QString hidden = Install("Recorder", QStringLiteral(".hidden.so"));
    const QString none = Install("NotAPlugin", QStringLiteral("none.so"));
    InstallText(QStringLiteral("readme.txt"));
    LoadAndInit();
    ASSERT_EQ(PluginCount(), 1);
    EXPECT_EQ(PluginFile(1), hidden);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(
        boxes.Requests()[0].prompt,
        QStringLiteral("Failed Loading Plugin: ") + none +
            QStringLiteral("\nThe file exports no plug-in (PlgFrkLayoutVersion and PlgFrkCreatePlugin are "
                           "required)."));
    EXPECT_TRUE(Log().contains(QStringLiteral("PlgFrkCreatePlugin")));
}

// A plug-in file cut short by an interrupted copy: the system loader would map segments past its
// end and kill the editor at every start. It is refused with its path and the reason, and the
// plug-ins after it load.
TEST_F(PluginsTest, AFileCutShortIsRefusedBeforeTheSystemLoadsIt) {
    const QString cut = QDir(dir_.path()).filePath(QStringLiteral("plugins/1.so"));
    {
        QFile from(QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/Recorder.so"));
        ASSERT_TRUE(from.open(QIODevice::ReadOnly));
        QFile to(cut);
        ASSERT_TRUE(to.open(QIODevice::WriteOnly));
        to.write(from.read(3000));
    }
    const QString good = Install("Recorder", QStringLiteral("2.so"));
    LoadAndInit();
    ASSERT_EQ(PluginCount(), 1);
    EXPECT_EQ(PluginFile(1), good);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_TRUE(boxes.Requests()[0].prompt.startsWith(
        QStringLiteral("Failed Loading Plugin: ") + cut +
        QStringLiteral("\nThe file is incomplete: it is 3000 bytes long, but its contents reach to byte ")))
        << boxes.Requests()[0].prompt.toStdString();
    // The log writes each line of it.
    EXPECT_TRUE(Log().contains(
        QString(boxes.Requests()[0].prompt).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
}

// Files that would stop or hang the editor while the system loads them or while their plug-in is
// made, or that are no library at all: each is refused with its path and what it is or did, and
// the plug-in after it loads. A folder is no file: it is passed over without a word.
TEST_F(PluginsTest, AHostileFileIsRefusedWithWhatItDidAndTheNextOneLoads) {
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
        QString reason; // the start of it; none for a file passed over
    };
    const auto copyOf = [](const char* lib) {
        return [lib](const QString& path) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/") + QLatin1String(lib) +
                                        QStringLiteral(".so"),
                                    path));
        };
    };
    const Case cases[] = {
        {"static constructor throws", copyOf("StaticThrow"),
         QStringLiteral("The library threw an exception while the system loaded it: the licence server "
                        "cannot be reached")},
        {"static constructor crashes", copyOf("StaticCrash"),
         QStringLiteral("The library stopped the program while the system loaded it (")},
        {"static constructor calls exit()", copyOf("StaticExit"),
         QStringLiteral("The library stopped the program while the system loaded it (exit code 3).")},
        {"the plug-in's constructor crashes", copyOf("CrashInConstructor"),
         QStringLiteral("The plug-in stopped the program in PlgFrkCreatePlugin (")},
        {"function nobody defines", copyOf("MissingFunction"),
         QStringLiteral("The system could not load the file: ")},
        {"tail of zeros",
         [](const QString& path) {
             QFile from(QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/Recorder.so"));
             ASSERT_TRUE(from.open(QIODevice::ReadOnly));
             QByteArray bytes = from.readAll();
             const qsizetype half = bytes.size() / 2;
             bytes.replace(half, bytes.size() - half, QByteArray(bytes.size() - half, '\0'));
             QFile to(path);
             ASSERT_TRUE(to.open(QIODevice::WriteOnly));
             to.write(bytes);
         },
         QStringLiteral("The file's headers are damaged.")},
        {"text", [](const QString& path) { Write(path, "not a library\n"); },
         QStringLiteral("The file is no library at all: it is not an ELF file.")},
        {"named pipe",
         [](const QString& path) { ASSERT_EQ(0, ::mkfifo(QFile::encodeName(path).constData(), 0600)); },
         QStringLiteral("The file is a named pipe, not a shared library.")},
        {"device", [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path)); },
         QStringLiteral("The file is a device or socket, not a shared library.")},
        {"folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, QString()},
        {"link to a folder",
         [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/tmp"), path)); }, QString()},
    };
    const QString good = Install("Recorder", QStringLiteral("b.so"));
    const QString hostile = QDir(dir_.path()).filePath(QStringLiteral("plugins/a.so"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(hostile);
        const size_t before = boxes.Requests().size();
        LoadPlugins();
        ASSERT_EQ(PluginCount(), 1);
        EXPECT_EQ(PluginFile(1), good);
        if (c.reason.isNull()) {
            EXPECT_EQ(boxes.Requests().size(), before);
        } else {
            ASSERT_EQ(boxes.Requests().size(), before + 1);
            const QString prefix = QStringLiteral("Failed Loading Plugin: ") + hostile + QLatin1Char('\n');
            EXPECT_TRUE(boxes.Requests().back().prompt.startsWith(prefix + c.reason))
                << boxes.Requests().back().prompt.toStdString();
        }
        UnloadPlugins();
        if (QFileInfo(hostile).isDir() && !QFileInfo(hostile).isSymLink())
            QDir(hostile).removeRecursively();
        else
            QFile::remove(hostile);
    }
    // The missing function is named.
    EXPECT_TRUE(Log().contains(QStringLiteral("OrvaneTestFunctionNobodyDefines")));
}

// Hostile files side by side, checked together: each gets its own reason, whatever the one before
// it did to the check, and the good ones between them load.
TEST_F(PluginsTest, HostileFilesSideBySideEachGetTheirOwnReason) {
    struct File {
        const char* lib;
        const char* name;
        const char* reason; // none: loaded
    };
    const File files[] = {
        {"StaticCrash", "a.so", "The library stopped the program while the system loaded it ("},
        {"StaticExit", "b.so", "The library stopped the program while the system loaded it (exit code 3)."},
        {"Recorder", "c.so", nullptr},
        {"StaticThrow", "e.so", "The library threw an exception while the system loaded it: the licence"},
        {"CrashInConstructor", "f.so", "The plug-in stopped the program in PlgFrkCreatePlugin ("},
        {"FailWorld", "g.so", nullptr},
    };
    QStringList loaded;
    for (const File& f : files) {
        const QString path = Install(f.lib, QLatin1String(f.name));
        if (!f.reason)
            loaded.append(path);
    }
    LoadPlugins();
    ASSERT_EQ(PluginCount(), 2);
    EXPECT_EQ(QStringList({PluginFile(1), PluginFile(2)}), loaded);
    // One box tells them all, in order.
    ASSERT_EQ(boxes.Requests().size(), 1u);
    const QStringList refusals = Refusals(boxes);
    qsizetype k = 0;
    for (const File& f : files) {
        if (!f.reason)
            continue;
        SCOPED_TRACE(f.name);
        ASSERT_LT(k, refusals.size());
        EXPECT_TRUE(refusals[k++].startsWith(QStringLiteral("Failed Loading Plugin: ") +
                                             QDir(dir_.path()).filePath(QStringLiteral("plugins/")) +
                                             QLatin1String(f.name) + QLatin1Char('\n') +
                                             QLatin1String(f.reason)))
            << refusals[k - 1].toStdString();
    }
    EXPECT_EQ(k, refusals.size());
}

// However many files a load refuses, it tells them in one box, in the interface language: each with
// its path and reason, as many as a box shows under a line that counts them all, and how many more
// there are; the error log names every one.
TEST_F(PluginsTest, ManyRefusedFilesAreToldInOneBox) {
    QStringList refused;
    for (int i = 1; i <= 12; ++i)
        refused.append(InstallText(QStringLiteral("x%1.so").arg(i, 2, 10, QLatin1Char('0'))));
    Install("Recorder", QStringLiteral("y.so"));
    ASSERT_NO_FATAL_FAILURE(InstallGermanComponent());
    struct Case {
        int language;
        QString counted;
        QString more;
    };
    const Case cases[] = {
        {409, QStringLiteral("12 plug-in files are not loaded:"),
         QStringLiteral("And 2 more; the error log names each one.")},
        {407, QStringLiteral("12 Plug-in-Dateien werden nicht geladen:"),
         QStringLiteral("Und 2 weitere; das Fehlerprotokoll nennt jede.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetAppLCID(c.language);
        const qsizetype logged = Log().size();
        ScopedMsgBoxAnswers told;
        LoadPlugins();
        EXPECT_EQ(PluginCount(), 1);
        ASSERT_EQ(told.Requests().size(), 1u);
        const QStringList parts = told.Requests()[0].prompt.split(QStringLiteral("\n\n"));
        ASSERT_EQ(parts.size(), 12) << told.Requests()[0].prompt.toStdString();
        EXPECT_EQ(parts.first(), c.counted);
        EXPECT_EQ(parts.last(), c.more);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(parts[i + 1], gStr[157] + QStringLiteral(": ") + refused[i] + QLatin1Char('\n') +
                                        GetLocaleString(794));
        const QString log = Log().mid(logged);
        for (const QString& file : refused)
            EXPECT_TRUE(log.contains(file + QStringLiteral("\r\n"))) << file.toStdString();
        UnloadPlugins();
    }
    SetAppLCID(409);
}

// Every refusal of the box names its file, also one for a version this editor does not accept
// (copies of one plug-in are told apart), and the line that counts them counts the files the check
// did not come to too, which are listed as many as a box shows, and how many more there are.
TEST_F(PluginsTest, EveryRefusalNamesItsFileAndTheBoxCountsAndCapsEveryList) {
    const QStringList versions = {Install("Version2", QStringLiteral("v1.so")),
                                  Install("Version2", QStringLiteral("v2.so")),
                                  Install("Version2", QStringLiteral("v3.so"))};
    {
        ScopedMsgBoxAnswers checked;
        LoadPlugins();
        UnloadPlugins();
    }
    QStringList unchecked;
    for (int i = 1; i <= 12; ++i)
        unchecked.append(Install("Recorder", QStringLiteral("w%1.so").arg(i, 2, 10, QLatin1Char('0'))));
    const QString missing = QDir(dir_.path()).filePath(QStringLiteral("missing"));
    SetPluginCheckProgram(missing);
    ScopedMsgBoxAnswers told;
    LoadPlugins();
    EXPECT_EQ(PluginCount(), 0);
    ASSERT_EQ(told.Requests().size(), 1u);
    QStringList expected{QStringLiteral("15 plug-in files are not loaded:")};
    for (const QString& file : versions)
        expected.append(QStringLiteral("Failed Loading Plugin: ") + file +
                        QStringLiteral("\nPlugin 'Version2' is not compatible with Orvane version 2"));
    expected.append(QStringLiteral("The plug-in check could not be run: ") + missing +
                    QStringLiteral(": No such file or directory\nThese plug-ins are not loaded; they are "
                                   "checked at the next start:\n") +
                    unchecked.mid(0, 10).join(QLatin1Char('\n')) +
                    QStringLiteral("\nAnd 2 more; the error log names each one."));
    EXPECT_EQ(told.Requests()[0].prompt, expected.join(QStringLiteral("\n\n")));
    // The log names every file.
    for (const QString& file : unchecked + versions)
        EXPECT_TRUE(Log().contains(file)) << file.toStdString();
}

// Shows a box of the text in the file named as the editor shows it, on the platform's screen, and
// answers it: 0 when the screen is 1,280 x 800 pixels and the whole box, its OK button too, stands
// on it. The test starts it with the platform's option for that screen.
//   ShowsABox <text file>
const ChildProgram gShowsABox("ShowsABox", [](const QStringList& arguments) {
    const QString prompt = QString::fromUtf8(FileBytes(arguments.value(0)));
    int result = 3;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        look.stop();
        const QRect screen = box->screen()->availableGeometry();
        QAbstractButton* ok = nullptr;
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
                ok = button;
        if (!ok) {
            result = 2;
            box->close();
            return;
        }
        const QRect okAt(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        const QRect frame = box->frameGeometry();
        std::printf("screen %dx%d, box at %d,%d %dx%d, OK at %d,%d\n", screen.width(), screen.height(),
                    frame.x(), frame.y(), frame.width(), frame.height(), okAt.x(), okAt.y());
        result = screen.size() == QSize(1280, 800) && screen.contains(frame) && screen.contains(okAt) ? 0 : 1;
        ok->click();
    });
    look.start();
    MsgBox(prompt, vbOKOnly | vbInformation);
    return result;
});

// The one box of a start that refused forty files, sixteen that did not finish at two checks and
// twenty-four the check did not come to, stands whole on a screen of 1,280 x 800 pixels with its OK
// button, in either language.
TEST_F(PluginsTest, TheBoxOfFortyRefusedFilesStandsWholeOnASmallScreen) {
    PluginVerdicts kept = PluginVerdicts::Read();
    for (int i = 1; i <= 16; ++i) {
        const QString file =
            Install("Recorder",
                    QStringLiteral("a-plug-in-that-takes-its-time-%1.so").arg(i, 2, 10, QLatin1Char('0')));
        PluginVerdict hung{
            PluginFileDigest(file),
            QString(),
            QString(),
            {PluginRefusalKind::HungAgain, {QLatin1String(kPluginStepLoad), QStringLiteral("30")}},
            PluginStop::None};
        hung.unfinished = 2;
        kept.Set(file, hung);
    }
    ASSERT_TRUE(kept.Write());
    for (int i = 1; i <= 24; ++i)
        Install("Recorder", QStringLiteral("b-plug-in-behind-them-%1.so").arg(i, 2, 10, QLatin1Char('0')));
    SetPluginCheckProgram(QDir(dir_.path()).filePath(QStringLiteral("missing")));
    const QString screen = QDir(dir_.path()).filePath(QStringLiteral("screen.json"));
    Write(screen, R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0,)"
                  R"( "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    ASSERT_NO_FATAL_FAILURE(InstallGermanComponent());
    for (const int language : {409, 407}) {
        SCOPED_TRACE(language);
        SetAppLCID(language);
        ScopedMsgBoxAnswers told;
        LoadPlugins();
        UnloadPlugins();
        ASSERT_EQ(told.Requests().size(), 1u);
        const QString text = QDir(dir_.path()).filePath(QStringLiteral("box.txt"));
        Write(text, told.Requests()[0].prompt.toUtf8());
        const ChildProgram::Outcome shown = ChildProgram::Run(
            "ShowsABox",
            {QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + screen, text},
            std::chrono::seconds(120));
        EXPECT_TRUE(shown.ExitedWith(0)) << shown.Code();
    }
    SetAppLCID(409);
}

// A file that is no whole library of this machine (a text named like one) the load refuses itself:
// no check is run for it, at this start or the next, until it changes into a library, which is
// then checked and loaded.
TEST_F(PluginsTest, AFileThatIsNoLibraryIsRefusedWithoutACheckUntilItChanges) {
    const QString text = InstallText(QStringLiteral("x.so"));
    // A check program that notes each start of its own.
    const QString started = QDir(dir_.path()).filePath(QStringLiteral("started"));
    const QString program = QDir(dir_.path()).filePath(QStringLiteral("check"));
    Write(program, "#!/bin/sh\necho started >> '" + QFile::encodeName(started) + "'\nexit 3\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetPluginCheckProgram(program);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ScopedMsgBoxAnswers told;
        BeginPluginChecks();
        LoadPlugins();
        ASSERT_EQ(told.Requests().size(), 1u);
        EXPECT_EQ(told.Requests()[0].prompt, QStringLiteral("Failed Loading Plugin: ") + text +
                                                 QStringLiteral("\nThe file is no library at all: it is not "
                                                                "an ELF file."));
        UnloadPlugins();
    }
    EXPECT_FALSE(QFile::exists(started));
    SetPluginCheckProgram(QString());
    ASSERT_TRUE(QFile::remove(text));
    Install("Recorder", QStringLiteral("x.so"));
    ScopedMsgBoxAnswers told;
    BeginPluginChecks();
    LoadPlugins();
    EXPECT_EQ(PluginCount(), 1);
    EXPECT_TRUE(told.Requests().empty());
}

// The processes that parent started running the check program, by their numbers.
QList<pid_t> CheckProgramsOf(pid_t parent) {
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = static_cast<pid_t>(entry.toLongLong(&number));
        if (!number)
            continue;
        const QByteArray stat = FileBytes(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        const QByteArray program =
            FileBytes(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0').value(0);
        if (fields.size() > 1 && fields[1].toLongLong() == parent && program.endsWith("/orvane-plugin-check"))
            found.append(pid);
    }
    return found;
}

// The check programs this process started (the keepers).
QList<pid_t> CheckPrograms() {
    return CheckProgramsOf(::getpid());
}

// A check ended from outside while a file is at hand, by a signal the library did not raise (a user,
// the system's out-of-memory killer), tells nothing of the file: it is refused at this start only,
// and loads at the next. Whether the signal ends the checking process or the keeper that runs it.
struct KilledCase {
    const char* name;
    bool checkingProcess;
    int signal;
    const char* how;
};

void PrintTo(const KilledCase& c, std::ostream* os) {
    *os << c.name;
}

class KilledFromOutside : public PluginsTest, public ::testing::WithParamInterface<KilledCase> {};

TEST_P(KilledFromOutside, AFileWhoseCheckWasEndedFromOutsideIsCheckedAgain) {
    const KilledCase& c = GetParam();
    const QString gate = ShutGate();
    const QString runs = CountRuns();
    const QString slow = Install("WaitsAtTheGate", QStringLiteral("a.so"));
    // Once its check has loaded the library, the signal is sent.
    int sent = 0;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (RunsBy(runs, "orvane-plugin-check") == 0)
            return;
        for (const pid_t keeper : CheckPrograms())
            for (const pid_t pid : c.checkingProcess ? CheckProgramsOf(keeper) : QList<pid_t>{keeper})
                sent += ::kill(pid, c.signal) == 0 ? 1 : 0;
        look.stop();
    });
    look.start();
    {
        ScopedMsgBoxAnswers told;
        LoadPlugins();
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(PluginCount(), 0);
        ASSERT_EQ(told.Requests().size(), 1u);
        const QString prompt = told.Requests()[0].prompt;
        EXPECT_TRUE(prompt.startsWith(QStringLiteral("Failed Loading Plugin: ") + slow +
                                      QStringLiteral("\nThe check was ended from outside (") +
                                      QLatin1String(c.how) + QStringLiteral(") while ")))
            << prompt.toStdString();
        EXPECT_TRUE(prompt.endsWith(QStringLiteral(" It is checked again at the next start.")))
            << prompt.toStdString();
        UnloadPlugins();
    }
    QFile::remove(gate);
    ScopedMsgBoxAnswers next;
    LoadPlugins();
    EXPECT_EQ(PluginCount(), 1);
    EXPECT_TRUE(next.Requests().empty()) << next.Requests()[0].prompt.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, KilledFromOutside,
    ::testing::Values(KilledCase{"KeeperKilled", false, SIGKILL, "SIGKILL, Killed"},
                      KilledCase{"KeeperInterrupted", false, SIGINT, "SIGKILL, Killed"},
                      KilledCase{"CheckingProcessTerminated", true, SIGTERM, "SIGTERM, Terminated"}),
    [](const ::testing::TestParamInfo<KilledCase>& info) { return std::string(info.param.name); });

// A file kept as refused for not finishing at two checks stays refused when the editor's check
// changes (its version, the interface layout or Qt): no start runs its check again, and none waits
// for it. Other kept verdicts are made again by the new check.
TEST_F(PluginsTest, ARefusalForNotFinishingTwiceOutlivesAChangeOfTheCheck) {
    const QString hangs = Install("StaticHang", QStringLiteral("a.so"));
    const QString thrower = Install("StaticThrow", QStringLiteral("b.so"));
    const QString before = QStringLiteral("check 1, layout 1, Qt 6.0.0");
    {
        PluginVerdicts kept = PluginVerdicts::Read();
        PluginVerdict hung{PluginFileDigest(hangs),
                           QString(),
                           before,
                           {PluginRefusalKind::HungAgain, {QStringLiteral("load"), QStringLiteral("30")}},
                           PluginStop::None};
        hung.unfinished = 2;
        kept.Set(hangs, hung);
        kept.Set(thrower, PluginVerdict{PluginFileDigest(thrower),
                                        QString(),
                                        before,
                                        {PluginRefusalKind::Threw, {QStringLiteral("old")}},
                                        PluginStop::None});
        ASSERT_TRUE(kept.Write());
    }
    // No check can run: a file that needs one is told so.
    const QString missing = QDir(dir_.path()).filePath(QStringLiteral("missing"));
    SetPluginCheckProgram(missing);
    LoadPlugins();
    EXPECT_EQ(PluginCount(), 0);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(
        boxes.Requests()[0].prompt,
        QStringLiteral("2 plug-in files are not loaded:\n\nFailed Loading Plugin: ") + hangs +
            QStringLiteral("\nThe library did not finish loading within 30 seconds. It did not finish at its "
                           "check before either, so it is not checked again until the file changes.\n\n"
                           "The plug-in check could not be run: ") +
            missing +
            QStringLiteral(": No such file or directory\nThese plug-ins are not loaded; they are "
                           "checked at the next start:\n") +
            thrower);
}

// No file waits for another: beside files that never finish loading, the good files after them are
// checked and load at the first start. Each hanging file has the whole limit from the moment its
// own load begins, the one handed over by the first as well: it is refused with those seconds, and
// checked again at the next start; one that did not finish at two starts in a row is refused from
// its kept verdict until it changes, so from then on no check runs for it (at the third start none
// could run at all); once it changes it is checked again. All of a start's refusals are told in one
// box.
TEST_F(PluginsTest, AFileThatDidNotFinishAtTwoStartsIsNotCheckedAgainUntilItChanges) {
    const QString good = Install("Recorder", QStringLiteral("c.so"));
    LoadPlugins();
    ASSERT_EQ(PluginCount(), 1);
    UnloadPlugins();
    const QString hangs = Install("StaticHang", QStringLiteral("a.so"));
    const QString after = Install("StaticHang", QStringLiteral("b.so"));
    const QString late = Install("FailWorld", QStringLiteral("d.so"));
    constexpr int kSeconds = 3;
    ShortLimit(kSeconds);
    const QString again = QStringLiteral(" It is checked again at the next start.");
    const QString kept = QStringLiteral(
        " It did not finish at its check before either, so it is not checked again until the file changes.");
    struct Start {
        const char* what;
        std::function<void()> before;
        QString hangsTail, afterTail;
    };
    const Start starts[] = {
        {"first", [] {}, again, again},
        {"second", [] {}, kept, kept},
        {"third, no check program", [&] { SetPluginCheckProgram(QStringLiteral("/nonexistent/check")); },
         kept, kept},
        {"fourth, the first hanging file changed",
         [&] {
             SetPluginCheckProgram(QString());
             QFile file(hangs);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("\0", 1);
         },
         again, kept},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        start.before();
        ScopedMsgBoxAnswers told;
        LoadPlugins();
        ASSERT_EQ(PluginCount(), 2);
        EXPECT_EQ(PluginFile(1), good);
        EXPECT_EQ(PluginFile(2), late);
        ASSERT_EQ(told.Requests().size(), 1u) << told.Requests().back().prompt.toStdString();
        const QStringList refusals = Refusals(told);
        ASSERT_EQ(refusals.size(), 2) << told.Requests()[0].prompt.toStdString();
        const QString said =
            QStringLiteral("\nThe library did not finish loading within %1 seconds.").arg(kSeconds);
        EXPECT_EQ(refusals[0], QStringLiteral("Failed Loading Plugin: ") + hangs + said + start.hangsTail);
        EXPECT_EQ(refusals[1], QStringLiteral("Failed Loading Plugin: ") + after + said + start.afterTail);
        UnloadPlugins();
    }
}

// Files placed after files that hang are handed over to programs of their own and have the whole
// limit from the moment their own load begins, however late that is: a file gated there (as a slow
// file would be) is refused with the whole limit, the good file after it loads at the first start,
// and at the second start, once the slow file finishes in time, it loads while each hanging file is
// refused for good.
TEST_F(PluginsTest, FilesAfterHangingFilesHaveTheWholeLimitFromTheirOwnLoad) {
    const QString gate = ShutGate();
    QStringList hanging;
    for (const char* name : {"a.so", "b.so", "c.so", "d.so", "e.so"})
        hanging.append(Install("StaticHang", QLatin1String(name)));
    const QString slow = Install("WaitsAtTheGate", QStringLiteral("f.so"));
    const QString good = Install("Recorder", QStringLiteral("g.so"));
    constexpr int kSeconds = 3;
    ShortLimit(kSeconds);
    const QString said = QStringLiteral(" within %1 seconds.").arg(kSeconds);
    const QString again = QStringLiteral(" It is checked again at the next start.");
    const QString kept = QStringLiteral(
        " It did not finish at its check before either, so it is not checked again until the file changes.");
    const auto toldOf = [](const QStringList& refusals, const QString& file) {
        for (const QString& r : refusals)
            if (r.startsWith(QStringLiteral("Failed Loading Plugin: ") + file + QLatin1Char('\n')))
                return r;
        return QString();
    };
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        if (start == 2)
            QFile::remove(gate);
        ScopedMsgBoxAnswers told;
        LoadPlugins();
        ASSERT_EQ(told.Requests().size(), 1u);
        const QStringList refusals = Refusals(told);
        if (start == 1) {
            ASSERT_EQ(PluginCount(), 1);
            EXPECT_EQ(PluginFile(1), good);
            EXPECT_EQ(toldOf(refusals, slow), QStringLiteral("Failed Loading Plugin: ") + slow +
                                                  QStringLiteral("\nThe plug-in did not return from "
                                                                 "PlgFrkCreatePlugin") +
                                                  said + again);
        } else {
            ASSERT_EQ(PluginCount(), 2);
            EXPECT_EQ(PluginFile(1), slow);
            EXPECT_EQ(PluginFile(2), good);
        }
        EXPECT_EQ(refusals.size(), hanging.size() + (start == 1 ? 1 : 0));
        for (const QString& file : hanging)
            EXPECT_EQ(toldOf(refusals, file), QStringLiteral("Failed Loading Plugin: ") + file +
                                                  QStringLiteral("\nThe library did not finish loading") +
                                                  said + (start == 1 ? again : kept));
        UnloadPlugins();
    }
}

// While the start waits for a check, the window names every file being checked at the moment and
// the seconds the start may still wait, counting down.
TEST_F(PluginsTest, TheCheckWindowNamesEveryFileBeingCheckedAndCountsDown) {
    const QString gate = ShutGate();
    Install("WaitsAtTheGate", QStringLiteral("a.so"));
    Install("WaitsAtTheGateToo", QStringLiteral("b.so"));
    const QRegularExpression both(QStringLiteral("^Checking 2 plug-ins at once:\na\\.so\nb\\.so\nThe start "
                                                 "waits at most (\\d+) seconds for the check\\.$"));
    std::vector<int> seconds;
    QStringList texts;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("PluginCheckProgress") || !w->isVisible())
                continue;
            const QString text = static_cast<PluginCheckProgress*>(w)->Text();
            if (texts.isEmpty() || texts.back() != text)
                texts.append(text);
            const QRegularExpressionMatch m = both.match(text);
            if (m.hasMatch() && (seconds.empty() || seconds.back() != m.captured(1).toInt()))
                seconds.push_back(m.captured(1).toInt());
            // Both named, and the time left went down: the check may go on now.
            if (seconds.size() >= 2) {
                QFile::remove(gate);
                look.stop();
            }
        }
    });
    look.start();
    LoadPlugins();
    ASSERT_GE(seconds.size(), 2u) << texts.join(QStringLiteral("\n--\n")).toStdString();
    EXPECT_LT(seconds[1], seconds[0]);
    EXPECT_LE(seconds[0], kPluginCheckSeconds);
    EXPECT_EQ(PluginCount(), 2);
}

// A slow file holds up no file after it: they are checked beside it while it loads, and it is
// checked to its end, each file once.
TEST_F(PluginsTest, TheFilesAfterASlowOneAreCheckedWhileItLoads) {
    const QString gate = ShutGate();
    const QString runs = CountRuns();
    const QString slow = Install("WaitsAtTheGate", QStringLiteral("a.so"));
    const QString next = Install("AsksTheDisplay", QStringLiteral("b.so"));
    const auto checks = [&] { return RunsBy(runs, "orvane-plugin-check"); };
    // The slow file goes on once the one after it has been loaded into a check.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (checks() == 2) {
            QFile::remove(gate);
            look.stop();
        }
    });
    look.start();
    LoadPlugins();
    EXPECT_TRUE(boxes.Requests().empty()) << boxes.Requests()[0].prompt.toStdString();
    ASSERT_EQ(PluginCount(), 2);
    EXPECT_EQ(PluginFile(1), slow);
    EXPECT_EQ(PluginFile(2), next);
    EXPECT_EQ(checks(), 2);
}

// A refusal whose cause may lie outside the file (a library it needs was missing, the check took
// longer than its limit) is not kept: the message says that the file is checked again, and at the
// first start after the cause is gone it loads.
TEST_F(PluginsTest, ARefusalForACauseOutsideTheFileHoldsUntilTheCauseIsGone) {
    const QString gate = QDir(dir_.path()).filePath(QStringLiteral("gate"));
    struct Case {
        const char* what;
        const char* lib;
        std::function<void()> cause;
        QString reason;
        std::function<void()> mend;
    };
    const Case cases[] = {
        {"a library it needs is missing", "NeedsALibrary", [] {},
         QStringLiteral("The system could not load the file: "),
         [&] {
             ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("plugins/needs")));
             ASSERT_TRUE(QFile::copy(
                 QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/needs/libOrvaneTestNeeded.so"),
                 QDir(dir_.path()).filePath(QStringLiteral("plugins/needs/libOrvaneTestNeeded.so"))));
         }},
        {"its check took too long", "WaitsAtTheGate",
         [&] {
             ShutGate();
             ShortLimit(2);
         },
         QStringLiteral("The plug-in did not return from PlgFrkCreatePlugin within 2 seconds."),
         [&] { QFile::remove(gate); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = Install(c.lib, QStringLiteral("a.so"));
        c.cause();
        {
            ScopedMsgBoxAnswers told;
            LoadPlugins();
            EXPECT_EQ(PluginCount(), 0);
            ASSERT_EQ(told.Requests().size(), 1u);
            const QString prompt = told.Requests()[0].prompt;
            EXPECT_TRUE(prompt.startsWith(QStringLiteral("Failed Loading Plugin: ") + file +
                                          QLatin1Char('\n') + c.reason))
                << prompt.toStdString();
            EXPECT_TRUE(prompt.endsWith(QStringLiteral(" It is checked again at the next start.")))
                << prompt.toStdString();
            UnloadPlugins();
        }
        c.mend();
        ScopedMsgBoxAnswers after;
        LoadPlugins();
        EXPECT_EQ(PluginCount(), 1);
        EXPECT_TRUE(after.Requests().empty()) << after.Requests()[0].prompt.toStdString();
        UnloadPlugins();
        QFile::remove(file);
    }
}

// One check process checks the files one after the other: a thread of an earlier plug-in that
// crashes while a later one loads does not put its crash on the later file, which is checked again
// alone and loads.
TEST_F(PluginsTest, AFileIsNotBlamedForACrashThatIsNotItsOwn) {
    const QString earlier = Install("CrashesWhenAnotherLoads", QStringLiteral("a.so"));
    // It takes its time while another plug-in is loaded beside it, so the crash comes during its
    // check; alone it is quick.
    const QString later = Install("WaitsBesideAnother", QStringLiteral("b.so"));
    LoadPlugins();
    EXPECT_EQ(PluginCount(), 2);
    EXPECT_TRUE(boxes.Requests().empty()) << boxes.Requests()[0].prompt.toStdString();
    EXPECT_EQ(PluginFile(2), later);
    EXPECT_EQ(PluginFile(1), earlier);
}

// A check program that cannot check (left out of a package, not executable, ending at once, never
// coming to the files) is told once, naming the program or the time limit, not once a file; the
// files are not loaded now and are checked at the next start.
TEST_F(PluginsTest, ACheckThatCannotRunIsToldOnceForAllItsFiles) {
    const QString scripts = QDir(dir_.path()).filePath(QStringLiteral("scripts"));
    ASSERT_TRUE(QDir().mkpath(scripts));
    const auto script = [&](const char* name, const QByteArray& text, QFile::Permissions permissions) {
        const QString path = QDir(scripts).filePath(QLatin1String(name));
        Write(path, text);
        QFile::setPermissions(path, permissions);
        return path;
    };
    const QFile::Permissions runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    struct Case {
        const char* what;
        QString program;
        int seconds;
        QString opening;
        // At the next start, when it differs: a check after one that did not come to the files has
        // a limit more to come to them.
        QString openingNext = QString();
    };
    const QString missing = QDir(scripts).filePath(QStringLiteral("missing"));
    const QString plain = script("plain", "#!/bin/sh\nexit 0\n", QFile::ReadOwner | QFile::WriteOwner);
    const QString ends = script("ends", "#!/bin/sh\nexit 3\n", runnable);
    const QString hangs = script("hangs", "#!/bin/sh\nexec sleep 600\n", runnable);
    const Case cases[] = {
        {"missing", missing, 0,
         QStringLiteral("The plug-in check could not be run: ") + missing + QStringLiteral(": No such file")},
        {"not executable", plain, 0,
         QStringLiteral("The plug-in check could not be run: ") + plain +
             QStringLiteral(": Permission denied")},
        {"ends at once", ends, 0,
         QStringLiteral("The plug-in check could not be run: ") + ends + QStringLiteral(": exit code 3")},
        {"never comes to the files", hangs, 2,
         QStringLiteral("The plug-in check did not finish within 2 seconds."),
         QStringLiteral("The plug-in check did not finish within 4 seconds.")},
    };
    const QStringList files = {Install("Recorder", QStringLiteral("1.so")),
                               Install("Recorder", QStringLiteral("2.so")),
                               Install("Recorder", QStringLiteral("3.so"))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPluginCheckProgram(c.program);
        SetPluginCheckTimeLimit(c.seconds);
        for (int start = 0; start < 2; ++start) {
            ScopedMsgBoxAnswers told;
            LoadPlugins();
            EXPECT_EQ(PluginCount(), 0);
            ASSERT_EQ(told.Requests().size(), 1u);
            EXPECT_TRUE(told.Requests()[0].prompt.startsWith(
                start == 1 && !c.openingNext.isEmpty() ? c.openingNext : c.opening))
                << told.Requests()[0].prompt.toStdString();
            EXPECT_TRUE(told.Requests()[0].prompt.endsWith(
                QStringLiteral("\nThese plug-ins are not loaded; they are checked at the next start:\n") +
                files.join(QLatin1Char('\n'))))
                << told.Requests()[0].prompt.toStdString();
            UnloadPlugins();
        }
    }
    SetPluginCheckProgram(QString());
    SetPluginCheckTimeLimit(0);
    // With the program back, the files are checked and load (the first of the name).
    ScopedMsgBoxAnswers after;
    LoadPlugins();
    EXPECT_EQ(PluginCount(), 1);
}

// A start whose check did not come to every file gives the next start's check a round of programs
// more to come to them, and its files all along the row at once: the limits the check runs under,
// not only the seconds its message names. The start after one that came to every file has its
// usual time again.
TEST_F(PluginsTest, TheStartAfterOneThatDidNotComeToEveryFileChecksWithALimitMore) {
    std::vector<PluginCheckRuns::Limits> begun;
    ObservePluginCheckLimits([&](const PluginCheckRuns::Limits& limits) { begun.push_back(limits); });
    const QString hangs = QDir(dir_.path()).filePath(QStringLiteral("hangs"));
    Write(hangs, "#!/bin/sh\nexec sleep 600\n");
    QFile::setPermissions(hangs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Install("Recorder", QStringLiteral("1.so"));
    Install("Second", QStringLiteral("2.so"));
    struct Start {
        const char* what;
        QString program;
        int limitSeconds;
        int timeToReachSeconds;
        // The check's time to come to the files, and whether it begins at files all along the row.
        qint64 timeMs;
        bool spread;
        int loaded;
    };
    // The first start's program never comes to the files; then the check's own program, with a
    // limit so long that it comes to them however busy the machine.
    const Start starts[] = {
        {"not every file reached", hangs, 2, 0, 2000, false, 0},
        {"after it: a limit more", QString(), 60, 120, 180000, true, 2},
        {"after one that came to every file", QString(), 60, 120, 120000, false, 2},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        SetPluginCheckProgram(start.program);
        SetPluginCheckTimeLimit(start.limitSeconds);
        SetPluginCheckTimeToReach(start.timeToReachSeconds);
        begun.clear();
        {
            ScopedMsgBoxAnswers told;
            LoadPlugins();
            EXPECT_EQ(PluginCount(), start.loaded);
        }
        UnloadPlugins();
        ASSERT_EQ(begun.size(), 1u);
        const PluginCheckRuns::Limits& limits = begun[0];
        EXPECT_EQ(limits.limitMs, start.limitSeconds * 1000LL);
        EXPECT_EQ(limits.timeMs, start.timeMs);
        EXPECT_EQ(limits.spreadAtFirst, start.spread);
        // The time it has from its beginning, less the moment since then (far less than a minute).
        EXPECT_LE(limits.reachMs, start.timeMs);
        EXPECT_GT(limits.reachMs, start.timeMs - 60000);
    }
}

// While the start waits for a check, the events go on (what is on the screen stays painted and
// answers), and once that takes more than a moment a window names the file being checked.
TEST_F(PluginsTest, WhileACheckWaitsTheEventsGoOnAndAWindowNamesTheFile) {
    const QString gate = ShutGate();
    const QString file = Install("WaitsAtTheGate", QStringLiteral("slow.so"));
    QString named;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("PluginCheckProgress") && w->isVisible()) {
                named = static_cast<PluginCheckProgress*>(w)->Text();
                // The check may go on now.
                QFile::remove(gate);
                look.stop();
            }
    });
    look.start();
    LoadPlugins();
    EXPECT_TRUE(
        named.startsWith(QStringLiteral("Checking the plug-in slow.so ...\nThe start waits at most ")))
        << named.toStdString();
    EXPECT_EQ(PluginCount(), 1);
    EXPECT_TRUE(boxes.Requests().empty()) << boxes.Requests()[0].prompt.toStdString();
    // The window goes with the wait.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("PluginCheckProgress") && w->isVisible());
}

// The check's verdict is kept for the file's contents: an unchanged library is checked once, one
// whose contents change is checked again, even at the same size and time of change. A refused one
// is refused from the kept verdict, with its reason, until it changes.
TEST_F(PluginsTest, AFileIsCheckedOnceUntilItsContentsChange) {
    const QString runs = CountRuns();
    const QString plugin = Install("AsksTheDisplay", QStringLiteral("a.so"));
    const QString thrower = Install("StaticThrow", QStringLiteral("b.so"));
    const auto starts = [&](int n) {
        for (int i = 0; i < n; ++i) {
            LoadPlugins();
            ASSERT_EQ(PluginCount(), 1);
            UnloadPlugins();
        }
    };
    const auto checks = [&] { return RunsBy(runs, "orvane-plugin-check"); };
    // Files a few seconds old, as the system's clock sees them: they are known again without being
    // read.
    QThread::msleep(2100);
    starts(3);
    EXPECT_EQ(checks(), 1);
    ASSERT_EQ(boxes.Requests().size(), 3u);
    for (const MsgBoxRequest& r : boxes.Requests())
        EXPECT_TRUE(r.prompt.startsWith(QStringLiteral("Failed Loading Plugin: ") + thrower +
                                        QStringLiteral("\nThe library threw an exception")));

    // One byte of its contents changes; its size and time of change stay.
    const QDateTime changed = QFileInfo(plugin).lastModified();
    QByteArray bytes = FileBytes(plugin);
    const qsizetype at = bytes.indexOf("GCC: ");
    ASSERT_GE(at, 0);
    bytes[at] = 'g';
    {
        QFile file(plugin);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(plugin).lastModified(), changed);
    starts(2);
    EXPECT_EQ(checks(), 2);
    // A new time of change with the same contents is the same library.
    {
        QFile file(plugin);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(changed.addSecs(60), QFileDevice::FileModificationTime));
    }
    starts(1);
    EXPECT_EQ(checks(), 2);
}

// A library that stops the editor itself while it is loaded (here only in a load of its own, not in
// the check nor in this process): at the next start it is passed over, named as the file that stopped the
// editor, until the user asks to try it again or the file changes. No is what Return answers.
TEST_F(PluginsTest, AFileThatStoppedTheEditorIsPassedOverUntilItChangesOrTheUserTriesIt) {
    const QString crasher = Install("CrashAtLoadHere", QStringLiteral("a.so"));
    const QString good = Install("Recorder", QStringLiteral("b.so"));
    EXPECT_TRUE(LoadCrashes());
    const QString stopped = QStringLiteral("Failed Loading Plugin: ") + crasher +
                            QStringLiteral("\nThe file stopped the editor when it was last loaded, so it is "
                                           "not loaded. It is tried again when the file changes.");
    // The next starts: passed over, the others load; the user is asked and says no.
    for (int start = 0; start < 2; ++start) {
        LoadPlugins();
        ASSERT_EQ(PluginCount(), 1);
        EXPECT_EQ(PluginFile(1), good);
        ASSERT_EQ(boxes.Requests().size(), static_cast<size_t>(start + 1));
        EXPECT_EQ(boxes.Requests().back().prompt, stopped + QStringLiteral("\nTry to load it now anyway?"));
        EXPECT_EQ(boxes.Requests().back().style, vbYesNo | vbExclamation | vbDefaultButton2);
        EXPECT_EQ(MsgBoxDefaultAnswer(boxes.Requests().back().style), vbNo);
        UnloadPlugins();
    }
    EXPECT_TRUE(Log().contains(QString(stopped).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
    // The user tries it again: it is loaded (here it does no harm), and at the next start too.
    {
        ScopedMsgBoxAnswers yes({vbYes});
        LoadPlugins();
        EXPECT_EQ(PluginCount(), 2);
        EXPECT_EQ(yes.Requests().size(), 1u);
        UnloadPlugins();
        LoadPlugins();
        EXPECT_EQ(PluginCount(), 2);
        EXPECT_EQ(yes.Requests().size(), 1u);
        UnloadPlugins();
    }
    // Another copy in its place stops the editor; once it has changed it is loaded without a
    // question.
    ASSERT_TRUE(QFile::remove(crasher));
    const QString other = Install("CrashAtLoadHere", QStringLiteral("c.so"));
    EXPECT_TRUE(LoadCrashes());
    {
        ScopedMsgBoxAnswers no;
        LoadPlugins();
        EXPECT_EQ(PluginCount(), 1);
        ASSERT_EQ(no.Requests().size(), 1u);
        EXPECT_TRUE(no.Requests()[0].prompt.startsWith(QStringLiteral("Failed Loading Plugin: ") + other +
                                                       QStringLiteral("\nThe file stopped the editor")));
        UnloadPlugins();
    }
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\0", 1);
    }
    ScopedMsgBoxAnswers after;
    LoadPlugins();
    EXPECT_EQ(PluginCount(), 2);
    EXPECT_TRUE(after.Requests().empty());
}

// The stop a note names outlives the start that reads it: one that ends while it waits for the
// check (or another started at the same time) leaves it for the next, which asks again.
TEST_F(PluginsTest, AStopIsKeptWhenTheStartThatReadItEndsDuringTheCheck) {
    const QString crasher = Install("CrashAtLoadHere", QStringLiteral("a.so"));
    Install("Recorder", QStringLiteral("b.so"));
    EXPECT_TRUE(LoadCrashes());
    // A start reads the note and begins its check; it ends there, and the next start begins.
    BeginPluginChecks();
    BeginPluginChecks();
    LoadPlugins();
    EXPECT_EQ(PluginCount(), 1);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_TRUE(boxes.Requests()[0].prompt.startsWith(QStringLiteral("Failed Loading Plugin: ") + crasher +
                                                      QStringLiteral("\nThe file stopped the editor")))
        << boxes.Requests()[0].prompt.toStdString();
}

// An editor that started before another one crashed keeps the verdicts it makes (here of a file
// new to it) without taking back the stop that a start after the crash kept meanwhile, and it takes
// that stop itself as it keeps its verdicts: it asks about the file that stopped the editor, and so
// does the next start. Whether the file's own record changed meanwhile (its signature settles once
// the file is a few seconds old, which a busy machine reaches sooner) makes no difference.
TEST_F(PluginsTest, AStopKeptMeanwhileOutlivesTheVerdictsOfAnEditorStartedBefore) {
    // The check this editor begins runs on its clock while two other editors start whole: it must
    // still come to the new file however busy the machine is.
    SetPluginCheckTimeToReach(kTimeToReachSeconds);
    const QString crasher = QDir(dir_.path()).filePath(QStringLiteral("plugins/a.so"));
    const QString added = QDir(dir_.path()).filePath(QStringLiteral("plugins/c.so"));
    const QString stopped =
        QStringLiteral("Failed Loading Plugin: ") + crasher + QStringLiteral("\nThe file stopped the editor");
    enum class Settles { BeforeTheFirstStart, BeforeThisStart };
    for (const Settles settles : {Settles::BeforeTheFirstStart, Settles::BeforeThisStart}) {
        SCOPED_TRACE(settles == Settles::BeforeTheFirstStart ? "settled before the first start"
                                                             : "settled before this start");
        DeleteSetting(QStringLiteral("Plugin Checks"));
        for (const char* name : {"a.so", "b.so", "c.so"})
            QFile::remove(QDir(dir_.path()).filePath(QStringLiteral("plugins/") + QLatin1String(name)));
        Install("CrashAtLoadHere", QStringLiteral("a.so"));
        Install("Recorder", QStringLiteral("b.so"));
        constexpr unsigned long kSettledMs = 2100;
        if (settles == Settles::BeforeTheFirstStart)
            QThread::msleep(kSettledMs);
        {
            ScopedMsgBoxAnswers first;
            LoadPlugins();
            ASSERT_EQ(PluginCount(), 2);
            UnloadPlugins();
        }
        if (settles == Settles::BeforeThisStart)
            QThread::msleep(kSettledMs);
        Install("FailWorld", QStringLiteral("c.so"));
        // This editor begins its start; another crashes on the file, and a third keeps the stop.
        BeginPluginChecks();
        EXPECT_TRUE(LoadCrashes());
        EXPECT_FALSE(LoadCrashes(false));
        for (const char* start : {"this start", "the next"}) {
            SCOPED_TRACE(start);
            ScopedMsgBoxAnswers told;
            LoadPlugins();
            EXPECT_EQ(PluginCount(), 2);
            EXPECT_EQ(PluginFile(2), added);
            ASSERT_EQ(told.Requests().size(), 1u);
            EXPECT_TRUE(told.Requests()[0].prompt.startsWith(stopped))
                << told.Requests()[0].prompt.toStdString();
            UnloadPlugins();
        }
    }
}

// The name is a plug-in's identity: a second file with a name taken is refused naming both files.
TEST_F(PluginsTest, ASecondPluginOfTheSameNameIsRefusedNamingBothFiles) {
    const QString first = Install("Recorder", QStringLiteral("1.so"));
    const QString second = Install("Recorder", QStringLiteral("2.so"));
    const QString other = Install("FailWorld", QStringLiteral("3.so"));
    LoadAndInit();
    ASSERT_EQ(PluginCount(), 2);
    EXPECT_EQ(PluginFile(1), first);
    EXPECT_EQ(PluginFile(2), other);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].prompt,
              QStringLiteral("Failed Loading Plugin: ") + second +
                  QStringLiteral("\nAnother plug-in is named 'Recorder' already: ") + first +
                  QLatin1Char('.'));
    EXPECT_EQ(window.bandEntries.size() + window.imports.size(), 0u);
}

// What a library says of its build is checked before its factory runs: another interface layout,
// another Qt major version or a newer Qt 6 than the editor's is refused with the message and the
// reason in the log. A library that tells no Qt version (built before plug-ins told it) gets as
// far as its factory.
TEST_F(PluginsTest, ALibraryBuiltForAnotherLayoutOrQtIsRefusedBeforeItsFactory) {
    struct Case {
        const char* lib;
        QString reason;
    };
    const Case cases[] = {
        {"OtherLayout",
         QStringLiteral("The plug-in was built for interface layout 2; this editor has layout 1.")},
        {"Qt5Build", QStringLiteral("The plug-in was built against Qt 5.15.2; this editor runs with Qt ") +
                         QString::fromLatin1(qVersion()) + QLatin1Char('.')},
        {"NewerQtBuild",
         QStringLiteral("The plug-in was built against Qt 6.254.0; this editor runs with Qt ") +
             QString::fromLatin1(qVersion()) + QLatin1Char('.')},
        {"NoQtStamp", QStringLiteral("The plug-in could not be created.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lib);
        const QString path = Install(c.lib, QLatin1String(c.lib) + QStringLiteral(".so"));
        const size_t boxesBefore = boxes.Requests().size();
        const qsizetype logBefore = Log().size();
        LoadPlugins();
        EXPECT_EQ(PluginCount(), 0);
        ASSERT_EQ(boxes.Requests().size(), boxesBefore + 1);
        // The message and the log give the reason.
        EXPECT_EQ(boxes.Requests().back().prompt,
                  QStringLiteral("Failed Loading Plugin: ") + path + QLatin1Char('\n') + c.reason);
        const QString log = Log().mid(logBefore);
        EXPECT_TRUE(log.contains(c.reason)) << log.toStdString();
        // Only the library that tells no Qt version gets as far as its factory.
        EXPECT_EQ(log.contains(QStringLiteral("could not be created")), QLatin1String(c.lib) == "NoQtStamp");
        UnloadPlugins();
        QFile::remove(path);
    }
}

// Plug-ins that write only their name and kind start up on the base class's answers: accepted,
// without menu entries or band, and every later call of the editor succeeds.
TEST_F(PluginsTest, PlugInsOfTheBaseClassesDefaultsStartUpAndAnswerEveryCall) {
    Install("Defaults0", QStringLiteral("a.so"));
    Install("Defaults2", QStringLiteral("b.so"));
    LoadAndInit();
    ASSERT_EQ(PluginCount(), 2);
    EXPECT_TRUE(boxes.Requests().empty());
    EXPECT_TRUE(window.imports.empty());
    EXPECT_TRUE(window.exports.empty());
    EXPECT_TRUE(window.toolbars.empty());
    EXPECT_TRUE(window.bandEntries.empty());
    EXPECT_EQ(GetPluginIndexByName(QStringLiteral("Defaults 0")), 1);

    InformPluginsOfWorldChange();
    InformPluginsOfSelectedEntityChange();
    InformPluginsOfChangeInRootGrpHandle();
    int16_t key = 65, shift = 0, view = 0, button = 1;
    float x = 3, y = 4;
    InformPluginsOfKeyPress(key, shift);
    EXPECT_FALSE(Plugin_MouseUp(view, button, shift, x, y));
    EXPECT_FALSE(Plugin_MouseMove(view, button, shift, x, y));
    Plugin_Paint(view, 0);
    for (int32_t k = 1; k <= 2; ++k) {
        PluginUndo(k);
        PluginRedo(k);
    }
    // What the editor tells a tool bar plug-in comes back when it asks.
    IPlgFrktoZUL& toolbar = PluginTable(2);
    ASSERT_TRUE(toolbar.ToolbarBandIndex(9).Succeeded());
    ASSERT_TRUE(toolbar.ToolbarFrameIndex(3).Succeeded());
    int32_t band = 0, frame = 0;
    ASSERT_TRUE(toolbar.ToolbarBandIndex(&band).Succeeded());
    ASSERT_TRUE(toolbar.ToolbarFrameIndex(&frame).Succeeded());
    EXPECT_EQ(band, 9);
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(reports, 0);
}

// The README's example plug-in does what the README says: File > Export > Hello puts the world's
// polygon count into the status bar.
TEST_F(PluginsTest, TheReadmesExampleExportsTheCountToTheStatusBar) {
    class CountingHost final : public IZULtoPlgFrk {
    public:
        QString status;
        int32_t askedGroup = -1;
        PlgFrkStatus IZULtoPlgFrk_QorGroupGetNumberOfPolygons(int32_t group, int32_t* result) override {
            askedGroup = group;
            *result = 42;
            return PlgFrkStatus::Ok();
        }
        PlgFrkStatus IZULtoPlgFrk_SetStatusString(const QString& text) override {
            status = text;
            return PlgFrkStatus::Ok();
        }
    } host;
    const QString to = QDir(dir_.path()).filePath(QStringLiteral("plugins/Hello.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_HELLO_PLUGIN), to));
    Doc().RootGroup = 7;
    LoadPlugins();
    // The host lives here, not in the table: the factory hands it out without ownership.
    InitPlugins([&](int32_t) { return std::shared_ptr<IZULtoPlgFrk>(&host, [](IZULtoPlgFrk*) {}); }, window);
    Doc().RootGroup = 0;
    ASSERT_EQ(PluginCount(), 1);
    EXPECT_EQ(window.exports, (std::vector<std::pair<QString, int32_t>>{{QStringLiteral("Hello"), 1}}));
    EXPECT_TRUE(window.imports.empty());
    PluginExport(1);
    EXPECT_EQ(host.askedGroup, 7);
    EXPECT_EQ(host.status, QStringLiteral("Hello: the world has 42 polygons."));
    EXPECT_EQ(reports, 0);
}

TEST_F(PluginsTest, NoPluginsFolderMeansNoPluginsAndNoMessage) {
    QDir(dir_.path()).rmdir(QStringLiteral("plugins"));
    LoadAndInit();
    EXPECT_EQ(PluginCount(), 0);
    EXPECT_TRUE(boxes.Requests().empty());
    int16_t i = 0, b = 1, s = 0;
    float x = 1, y = 2;
    EXPECT_FALSE(Plugin_MouseUp(i, b, s, x, y));
    EXPECT_FALSE(Plugin_MouseMove(i, b, s, x, y));
}

TEST_F(PluginsTest, MenuEntriesAndBandsByKind) {
    const QString import = Install("ImportOnly", QStringLiteral("a.so"));
    const QString toolbar = Install("Toolbar", QStringLiteral("b.so"));
    const QString bare = Install("ToolbarNoFrame", QStringLiteral("c.so"));
    Install("Version12", QStringLiteral("d.so"));
    LoadAndInit();
    ASSERT_EQ(PluginCount(), 4);
    EXPECT_EQ(window.imports, (std::vector<std::pair<QString, int32_t>>{{QStringLiteral("ImportOnly"), 1}}));
    EXPECT_TRUE(window.exports.empty());
    EXPECT_EQ(window.toolbars, std::vector<QString>{QStringLiteral("Toolbar")});
    EXPECT_EQ(window.bandEntries,
              (std::vector<std::pair<QString, int32_t>>{{QStringLiteral("Toolbar bar @1"), 2}}));
    EXPECT_EQ(Matching(State(toolbar).calls, "Toolbar"),
              (Calls{"ToolbarFrameIndex 1", "ToolbarFlag29 0", "ToolbarBandIndex 9"}));
    // A tool bar plug-in without a tool bar gets nothing and is told nothing of bands.
    EXPECT_TRUE(Matching(State(bare).calls, "Toolbar").empty());
    EXPECT_TRUE(boxes.Requests().empty());

    PluginImport(1);
    EXPECT_EQ(Matching(State(import).calls, "Import"), Calls{"Import"});
    EXPECT_THROW(PluginImport(5), AppError);
}

TEST_F(PluginsTest, OnlyPluginsThatWantViewportEventsNowGetThem) {
    const QString path = Install("Recorder", QStringLiteral("r.so"));
    LoadAndInit();
    TestPluginState& state = State(path);
    int16_t i = 2, b = 1, s = 0;
    float x = 10, y = 20;
    state.wantsViewportEvents = false;
    Plugin_MouseMove(i, b, s, x, y);
    Plugin_Paint(2, 7);
    EXPECT_TRUE(Matching(state.calls, "Mouse").empty());
    state.wantsViewportEvents = true;
    Plugin_MouseMove(i, b, s, x, y);
    Plugin_Paint(2, 7);
    EXPECT_EQ(Matching(state.calls, "Mouse"), Calls{"MouseMove 2 1 0 10 20"});
    EXPECT_EQ(Matching(state.calls, "Paint"), Calls{"Paint 2"});
    // Notices reach it whatever it answers.
    state.wantsViewportEvents = false;
    int16_t key = 65, shift = 1;
    InformPluginsOfKeyPress(key, shift);
    InformPluginsOfSelectedEntityChange();
    EXPECT_EQ(Matching(state.calls, "KeyPress"), Calls{"KeyPress 65 1"});
    EXPECT_EQ(Matching(state.calls, "Selected"), Calls{"SelectedEntityChanged"});
}

TEST_F(PluginsTest, OneTrueAnswerHandlesTheMouseUpAndEachSeesTheOneBefore) {
    const QString first = Install("Recorder", QStringLiteral("1.so"));
    const QString second = Install("Second", QStringLiteral("2.so"));
    LoadAndInit();
    State(first).mouseUpAnswer = true;
    State(first).addToX = 5;
    int16_t i = 0, b = 1, s = 0;
    float x = 10, y = 20;
    EXPECT_TRUE(Plugin_MouseUp(i, b, s, x, y));
    EXPECT_EQ(Matching(State(first).calls, "Mouse"), Calls{"MouseUp 0 1 0 10 20"});
    EXPECT_EQ(Matching(State(second).calls, "Mouse"), Calls{"MouseUp 0 1 0 15 20"});
    EXPECT_EQ(x, 15.0f);
    State(first).mouseUpAnswer = false;
    EXPECT_FALSE(Plugin_MouseUp(i, b, s, x, y));
}

// A failing notice is the plug-in's failure, not the editor's: it is reported once, naming the
// plug-in, with its trace in the log; the plug-ins after it are told all the same, and the failing
// one gets no more of that notice.
TEST_F(PluginsTest, AFailingNoticeIsReportedOnceByNameAndTheWalkGoesOn) {
    const QString first = Install("Recorder", QStringLiteral("1.so"));
    const QString failing = Install("FailWorld", QStringLiteral("2.so"));
    const QString third = Install("Third", QStringLiteral("3.so"));
    LoadAndInit();
    ASSERT_NO_THROW(InformPluginsOfWorldChange());
    ASSERT_NO_THROW(InformPluginsOfWorldChange());
    EXPECT_EQ(Matching(State(first).calls, "World"), (Calls{"WorldChanged", "WorldChanged"}));
    EXPECT_EQ(Matching(State(failing).calls, "World"), Calls{"WorldChanged"});
    EXPECT_EQ(Matching(State(third).calls, "World"), (Calls{"WorldChanged", "WorldChanged"}));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].prompt,
              QStringLiteral("The plug-in 'FailWorld' (2.so) failed in WorldChanged.\nError 1234: World "
                             "refused\nIt gets no more of these calls in this session."));
    EXPECT_EQ(reports, 0);
    const QString log = Log();
    EXPECT_TRUE(log.contains(failing));
    EXPECT_TRUE(log.contains(QStringLiteral("mdlPlugins.InformPluginsOfWorldChange"))) << log.toStdString();
    // Other notices still reach it.
    InformPluginsOfSelectedEntityChange();
    EXPECT_EQ(Matching(State(failing).calls, "Selected"), Calls{"SelectedEntityChanged"});
}

TEST_F(PluginsTest, LookupByNameIsExactAndTakesTheLowestIndex) {
    const QString a = Install("Recorder", QStringLiteral("1.so"));
    const QString b = Install("Recorder", QStringLiteral("2.so"));
    const QString c = Install("Recorder", QStringLiteral("3.so"));
    State(a).name = "Other";
    State(b).name = "Same";
    State(c).name = "Same";
    LoadAndInit();
    EXPECT_EQ(GetPluginIndexByName(QStringLiteral("Same")), 2);
    EXPECT_EQ(GetPluginIndexByName(QStringLiteral("Other")), 1);
    EXPECT_EQ(GetPluginIndexByName(QStringLiteral("same")), 0);
    EXPECT_EQ(GetPluginIndexByName(QStringLiteral("Missing")), 0);
}

TEST_F(PluginsTest, AThrowInMouseMoveIsReportedOnceAndTheOthersGoOn) {
    const QString thrower = Install("Thrower", QStringLiteral("1.so"));
    const QString other = Install("Recorder", QStringLiteral("2.so"));
    LoadAndInit();
    int16_t i = 1, b = 0, s = 0;
    float x = 3, y = 4;
    EXPECT_FALSE(Plugin_MouseMove(i, b, s, x, y));
    EXPECT_FALSE(Plugin_MouseMove(i, b, s, x, y));
    // Reported once, by name, with the plug-in's own description.
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(
        boxes.Requests()[0].prompt,
        QStringLiteral("The plug-in 'Thrower' (1.so) failed in ViewPortMouseMove.\nError 440: mouse-move "
                       "exploded\nIt gets no more of these calls in this session."));
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(Matching(State(thrower).calls, "Mouse").size(), 1u);
    EXPECT_EQ(Matching(State(other).calls, "Mouse").size(), 2u);
    const QString log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("mouse-move exploded")));
    EXPECT_TRUE(log.contains(QStringLiteral("Thrower")));
    EXPECT_TRUE(log.contains(thrower));
    EXPECT_TRUE(log.contains(QStringLiteral("Plugin_MouseMove")));
    // Its notices still come.
    InformPluginsOfSelectedEntityChange();
    EXPECT_EQ(Matching(State(thrower).calls, "Selected").size(), 1u);
}

TEST_F(PluginsTest, UnloadReleasesEveryPluginAndKeepsTheCount) {
    const QString path = Install("Recorder", QStringLiteral("1.so"));
    LoadAndInit();
    UnloadPlugins();
    EXPECT_EQ(PluginCount(), 1);
    EXPECT_EQ(Matching(State(path).calls, "destroyed"), Calls{"destroyed"});
    EXPECT_THROW(PluginTable(1), AppError);
    // Released plug-ins hear nothing more.
    InformPluginsOfWorldChange();
}

TEST(PlgFrkGuard, AnExceptionBecomesAFailureStatus) {
    const PlgFrkStatus thrown =
        PlgFrkGuarded(QStringLiteral("Op"), []() -> PlgFrkStatus { throw std::runtime_error("boom"); });
    EXPECT_EQ(thrown.Number, PlgFrkStatus::kException);
    EXPECT_EQ(thrown.Description, QStringLiteral("boom"));
    EXPECT_EQ(thrown.Source, QStringLiteral("Op"));
    const PlgFrkStatus other = PlgFrkGuarded(QStringLiteral("Op"), []() -> PlgFrkStatus { throw 3; });
    EXPECT_EQ(other.Number, PlgFrkStatus::kException);
    EXPECT_TRUE(PlgFrkGuarded(QStringLiteral("Op"), [] { return PlgFrkStatus::Ok(); }).Succeeded());
}

TEST(PlgFrkHost, ServicesAndPassThroughsNotProvidedAnswerNotAvailable) {
    EmptyHost host;
    IZULtoPlgFrk& h = host;
    int32_t camera = 0;
    EXPECT_EQ(h.IZULtoPlgFrk_GetCurrentCamera(&camera).Number, PlgFrkStatus::kNotAvailable);
    EXPECT_EQ(h.IZULtoPlgFrk_QORgroupgetfirstgroup(&camera).Number, PlgFrkStatus::kNotAvailable);
    EXPECT_EQ(h.IZULtoPlgFrk_QorEngineSetCoordinatesAutoCorrectMode(0).Description,
              QStringLiteral("Not available"));
    int32_t flag = 0;
    EXPECT_EQ(h.IZULtoPlgFrk_UnDeleteTrack(1, &flag).Number, PlgFrkStatus::kNotAvailable);
}

} // namespace
