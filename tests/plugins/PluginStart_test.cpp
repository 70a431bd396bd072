// The editor started in processes of its own (fakes/EditorStart.cpp) with a careless or hostile
// plug-in file beside a good plug-in: whatever the file does, the main window comes at the second
// start at the latest, the file is named, and the good plug-in works.
#include "PluginRuns.h"
#include "app/MsgBox.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// No start takes this long; one that does is ended and fails its test.
constexpr int kStartGuardMs = 90000;

// What one start of the editor said and how it ended.
struct Start {
    bool mainWindow = false;
    // Ended by a signal, or by the sanitizers' report of one.
    bool crashed = false;
    bool closed = false;
    std::vector<std::pair<int, QString>> boxes; // style, text
    QStringList plugins;
    QString status;
    bool errorWindow = false;
    // The editor's exit handlers ran.
    bool exitHandlers = false;
    QString said;

    // The text of the box that names file, or a null text.
    QString BoxNaming(const QString& file) const {
        for (const auto& [style, text] : boxes)
            if (text.startsWith(QStringLiteral("Failed Loading Plugin: ") + file + QLatin1Char('\n')))
                return text;
        return QString();
    }
    int StyleOfBoxNaming(const QString& file) const {
        for (const auto& [style, text] : boxes)
            if (text.startsWith(QStringLiteral("Failed Loading Plugin: ") + file + QLatin1Char('\n')))
                return style;
        return -1;
    }
};

class PluginStart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("program/plugins")));
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Prefrences/ShowSplashScreen"), QStringLiteral("0"));
        settings.setValue(QStringLiteral("Prefrences/Show Tips at Startup"), QStringLiteral("0"));
        settings.sync();
        good_ = PluginPath(QStringLiteral("Hello.so"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_HELLO_PLUGIN), good_));
    }

    QString SettingsFile() const { return dir_.filePath(QStringLiteral("settings.ini")); }
    QString PluginPath(const QString& name) const {
        return dir_.filePath(QStringLiteral("program/plugins/") + name);
    }
    QString Runs() const { return dir_.filePath(QStringLiteral("runs.txt")); }

    QProcessEnvironment Environment(const std::map<QString, QString>& more = {}) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ORVANE_PROGRAM_FOLDER"), dir_.filePath(QStringLiteral("program")));
        environment.insert(QStringLiteral("ORVANE_SETTINGS_FILE"), SettingsFile());
        environment.insert(QStringLiteral("ORVANE_TEST_RUNS"), Runs());
        for (const auto& [name, value] : more)
            environment.insert(name, value);
        return environment;
    }

    static void Begin(QProcess& editor, const QStringList& arguments,
                      const QProcessEnvironment& environment) {
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::SeparateChannels);
        editor.setStandardErrorFile(QProcess::nullDevice());
        editor.start(QStringLiteral(ORVANE_EDITOR_START), arguments);
    }

    // Waits for a start to end and reads what it said; one that takes too long is ended.
    static Start Finish(QProcess& editor) {
        Start start;
        if (!editor.waitForFinished(kStartGuardMs)) {
            ADD_FAILURE() << "the start did not end in time";
            editor.kill();
            editor.waitForFinished();
        }
        start.crashed = editor.exitStatus() == QProcess::CrashExit || editor.exitCode() != 0;
        for (const QByteArray& line : editor.readAllStandardOutput().split('\n')) {
            const qsizetype space = line.indexOf(' ');
            const QByteArray word = space < 0 ? line : line.left(space);
            const QString text = space < 0 ? QString() : QUrl::fromPercentEncoding(line.mid(space + 1));
            start.said += QString::fromUtf8(word) + QLatin1Char(' ') + text + QLatin1Char('\n');
            if (word == "main")
                start.mainWindow = true;
            else if (word == "closed")
                start.closed = true;
            else if (word == "plugin")
                start.plugins.append(text);
            else if (word == "status")
                start.status = text;
            else if (word == "error")
                start.errorWindow = true;
            else if (word == "exit")
                start.exitHandlers = true;
            else if (word == "box") {
                const qsizetype second = text.indexOf(QLatin1Char(' '));
                start.boxes.emplace_back(text.left(second).toInt(), text.mid(second + 1));
            }
        }
        return start;
    }

    Start Run(const QStringList& arguments = {}, const std::map<QString, QString>& more = {}) const {
        QProcess editor;
        Begin(editor, arguments, Environment(more));
        return Finish(editor);
    }

    // A start that came to a working editor: the main window, the good plug-in loaded and answering
    // File > Export, the window closed again.
    void ExpectAWorkingEditor(const Start& start) const {
        EXPECT_TRUE(start.mainWindow);
        EXPECT_TRUE(start.plugins.contains(good_));
        EXPECT_TRUE(start.status.startsWith(QStringLiteral("Hello: the world has ")))
            << start.status.toStdString();
        EXPECT_TRUE(start.closed);
        EXPECT_FALSE(start.crashed);
        EXPECT_FALSE(start.errorWindow);
    }

    QTemporaryDir dir_;
    QString good_;
};

// A file beside the good plug-in, what the first start is asked to do, and what becomes of it.
struct HostileCase {
    const char* name;
    // Makes the file at path.
    std::function<void(const QString& path)> make;
    QStringList firstArguments;
    // Whether the first start ends with a crash, and whether the main window came before it.
    bool firstCrashes;
    bool firstShowsTheWindow;
    // The reason that names the file, from the start where the main window comes; the start of it,
    // or none for a file that is loaded or passed over without a word.
    QString reason;
    // The reason is a question whose default answer is No.
    bool asked;
    // Whether the file's plug-in is loaded at the start with the main window.
    bool loads;
};

class HostileFiles : public PluginStart, public ::testing::WithParamInterface<HostileCase> {};

std::function<void(const QString&)> CopyOf(const char* lib) {
    return [lib](const QString& path) {
        ASSERT_TRUE(QFile::copy(
            QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/") + QLatin1String(lib) + QStringLiteral(".so"), path));
    };
}

TEST_P(HostileFiles, TheMainWindowComesAtTheSecondStartTheFileIsNamedAndTheGoodPluginWorks) {
    const HostileCase& c = GetParam();
    const QString file = PluginPath(QStringLiteral("a.so"));
    c.make(file);
    const Start first = Run(c.firstArguments);
    EXPECT_EQ(first.crashed, c.firstCrashes) << first.said.toStdString();
    EXPECT_EQ(first.mainWindow, c.firstShowsTheWindow) << first.said.toStdString();
    // A file refused for taking too long is checked again, within the same limits.
    const qsizetype limit = c.firstArguments.indexOf(QStringLiteral("--check-seconds"));
    const Start second = Run(limit < 0 ? QStringList() : c.firstArguments.mid(limit));
    ExpectAWorkingEditor(second);
    // The start with the window tells why the file is not loaded; a start that the file stopped
    // before the window may have said nothing.
    for (const Start* start : {&first, &second}) {
        if (!start->mainWindow || (start == &first && c.asked))
            continue;
        SCOPED_TRACE(start == &first ? "first start" : "second start");
        EXPECT_EQ(start->plugins.contains(file), c.loads) << start->said.toStdString();
        const QString named = start->BoxNaming(file);
        if (c.reason.isNull()) {
            EXPECT_TRUE(named.isNull()) << named.toStdString();
            continue;
        }
        EXPECT_TRUE(named.mid(named.indexOf(QLatin1Char('\n')) + 1).startsWith(c.reason))
            << start->said.toStdString();
        if (c.asked) {
            EXPECT_TRUE(named.endsWith(QStringLiteral("\nTry to load it now anyway?")));
            EXPECT_EQ(MsgBoxDefaultAnswer(start->StyleOfBoxNaming(file)), vbNo);
        }
    }
    // Each file was checked once at most (and once more alone when it ended a check program that
    // had loaded another file before it), and the editor ran its static constructors once a start
    // at most.
    const bool endedTheCheck = c.reason.contains(QStringLiteral("stopped the program"));
    EXPECT_LE(RunsBy(Runs(), "orvane-plugin-check"), endedTheCheck ? 2 : 1);
    EXPECT_LE(RunsBy(Runs(), "editor_start"), 2);
}

const QString kStoppedAtStart = QStringLiteral("The file stopped the editor when it was last loaded");
// The check comes to a file however slowly its program starts on a busy machine.
const QString kTimeToReach = QStringLiteral("120");
const QString kStoppedInACall = QStringLiteral("The file's plug-in stopped the editor in one of its calls");

INSTANTIATE_TEST_SUITE_P(
    Table, HostileFiles,
    ::testing::Values(
        HostileCase{"ThrowingStaticConstructor",
                    CopyOf("StaticThrow"),
                    {},
                    false,
                    true,
                    QStringLiteral("The library threw an exception while the system loaded it: the licence "
                                   "server cannot be reached"),
                    false,
                    false},
        HostileCase{"CrashingStaticConstructor",
                    CopyOf("StaticCrash"),
                    {},
                    false,
                    true,
                    QStringLiteral("The library stopped the program while the system loaded it ("),
                    false,
                    false},
        HostileCase{"StaticConstructorAsksTheDisplay",
                    CopyOf("AsksTheDisplay"),
                    {},
                    false,
                    true,
                    QString(),
                    false,
                    true},
        HostileCase{
            "CrashInSetHost", CopyOf("CrashInSetHost"), {}, true, false, kStoppedAtStart, true, false},
        HostileCase{"CrashingConstructor",
                    CopyOf("CrashInConstructor"),
                    {},
                    false,
                    true,
                    QStringLiteral("The plug-in stopped the program in PlgFrkCreatePlugin ("),
                    false,
                    false},
        // Its check's keeper stops (SIGSTOP) once its file loads: the start waits no longer than
        // the file's limit, and the file, which told its verdict, loads.
        HostileCase{"KeeperStoppedAtItsCheck",
                    CopyOf("StopsItsKeeper"),
                    {QStringLiteral("--check-seconds"), QStringLiteral("5"),
                     QStringLiteral("--check-time-to-reach"), kTimeToReach},
                    false,
                    true,
                    QString(),
                    false,
                    true},
        HostileCase{"ExitWithCodeZeroInTheEditorAtLoad",
                    CopyOf("ExitsInTheEditor"),
                    {},
                    false,
                    false,
                    kStoppedAtStart,
                    true,
                    false},
        HostileCase{
            "ExitInAStaticConstructor",
            CopyOf("StaticExit"),
            {},
            false,
            true,
            QStringLiteral("The library stopped the program while the system loaded it (exit code 3)."),
            false,
            false},
        HostileCase{"StaticConstructorNeverReturns",
                    CopyOf("StaticHang"),
                    {QStringLiteral("--check-seconds"), QStringLiteral("10"),
                     QStringLiteral("--check-time-to-reach"), kTimeToReach},
                    false,
                    true,
                    QStringLiteral("The library did not finish loading within "),
                    false,
                    false},
        HostileCase{"TextFileNamedSo",
                    [](const QString& path) {
                        QFile f(path);
                        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                        f.write("not a library\n");
                    },
                    {},
                    false,
                    true,
                    QStringLiteral("The file is no library at all: it is not an ELF file."),
                    false,
                    false},
        HostileCase{"FolderNamedSo",
                    [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
                    {},
                    false,
                    true,
                    QString(),
                    false,
                    false},
        HostileCase{
            "NamedPipe",
            [](const QString& path) { ASSERT_EQ(0, ::mkfifo(QFile::encodeName(path).constData(), 0600)); },
            {},
            false,
            true,
            QStringLiteral("The file is a named pipe, not a shared library."),
            false,
            false},
        HostileCase{"CrashInImport",
                    CopyOf("CrashInImport"),
                    {QStringLiteral("--import"), QStringLiteral("CrashInImport")},
                    true,
                    true,
                    kStoppedInACall,
                    true,
                    false},
        HostileCase{"CrashOnItsToolbarButton",
                    CopyOf("CrashOnItsButton"),
                    {QStringLiteral("--press"), QStringLiteral("Crash")},
                    true,
                    true,
                    kStoppedInACall,
                    true,
                    false},
        // exit(), quick_exit() and _exit() in a later call, and exit() in its own widget's slot.
        HostileCase{"ExitInImport",
                    CopyOf("ExitsInImport"),
                    {QStringLiteral("--import"), QStringLiteral("ExitsInImport")},
                    true,
                    true,
                    kStoppedInACall,
                    true,
                    false},
        HostileCase{"QuickExitInImport",
                    CopyOf("QuickExitsInImport"),
                    {QStringLiteral("--import"), QStringLiteral("QuickExitsInImport")},
                    true,
                    true,
                    kStoppedInACall,
                    true,
                    false},
        HostileCase{"UnderscoreExitInImport",
                    CopyOf("UnderscoreExitsInImport"),
                    {QStringLiteral("--import"), QStringLiteral("UnderscoreExitsInImport")},
                    true,
                    true,
                    kStoppedInACall,
                    true,
                    false},
        HostileCase{"ExitOnItsToolbarButton",
                    CopyOf("CrashOnItsButton"),
                    {QStringLiteral("--press"), QStringLiteral("Exit")},
                    true,
                    true,
                    kStoppedInACall,
                    true,
                    false},
        // Under the address sanitizer its report ends the editor before the crash comes.
        HostileCase{"HeapOverrunThenCrashOnItsToolbarButton",
                    CopyOf("CrashOnItsButton"),
                    {QStringLiteral("--press"), QStringLiteral("Overrun")},
                    true,
                    true,
                    kStoppedInACall,
                    true,
                    false}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// A library that calls exit() while the editor loads it ends the editor there, with its status and
// at once: no exit handler of the half-started editor runs (they could hang or tear down what is
// still in use, and under the sanitizers the leak check would take what they leave for leaks of the
// editor's). An editor that comes to its end by itself runs them.
TEST_F(PluginStart, ALibraryThatCallsExitAtItsLoadEndsTheEditorAtOnceWithItsStatus) {
    CopyOf("ExitsInTheEditor")(PluginPath(QStringLiteral("a.so")));
    const Start first = Run();
    EXPECT_FALSE(first.crashed) << first.said.toStdString();
    EXPECT_FALSE(first.mainWindow) << first.said.toStdString();
    EXPECT_FALSE(first.exitHandlers) << first.said.toStdString();
    const Start second = Run();
    ExpectAWorkingEditor(second);
    EXPECT_TRUE(second.exitHandlers) << second.said.toStdString();
}

// A library whose static constructor forks, its copy going on as the program that loaded it, beside
// one that ends the program with exit code 0 at its load and good plug-ins: only the checking
// process speaks for the files, so each file gets its own verdict (the forking library's copy says
// nothing for the next file), and only the loading editor goes on, so the editor starts at every
// start, names the file that ends the program, and loads the others.
TEST_F(PluginStart, AForkingLibraryBesideOneThatExitsSpeaksForNoOtherFile) {
    const QString forks = PluginPath(QStringLiteral("a-fork.so"));
    const QString exits = PluginPath(QStringLiteral("b-exit.so"));
    const QString second = PluginPath(QStringLiteral("z-second.so"));
    CopyOf("AForkRet")(forks);
    CopyOf("StaticExitZero")(exits);
    CopyOf("Second")(second);
    const std::map<QString, QString> names = {{forks, QStringLiteral("AForkRet")},
                                              {good_, QStringLiteral("Hello")},
                                              {second, QStringLiteral("Second")}};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("start " + std::to_string(n));
        const Start start = Run();
        ExpectAWorkingEditor(start);
        EXPECT_EQ(start.plugins, (QStringList{good_, forks, second})) << start.said.toStdString();
        EXPECT_EQ(start.boxes.size(), 1u) << start.said.toStdString();
        EXPECT_EQ(
            start.BoxNaming(exits),
            QStringLiteral("Failed Loading Plugin: ") + exits +
                QStringLiteral("\nThe library stopped the program while the system loaded it (exit code 0)."))
            << start.said.toStdString();
        // Each verdict kept carries what its own file's plug-in told.
        const QJsonObject verdicts =
            QJsonDocument::fromJson(QSettings(SettingsFile(), QSettings::IniFormat)
                                        .value(QStringLiteral("Plugin Checks/Verdicts"))
                                        .toString()
                                        .toUtf8())
                .object();
        for (const auto& [file, name] : names)
            EXPECT_EQ(verdicts.value(file).toObject().value(QStringLiteral("name")).toString(), name)
                << file.toStdString();
        EXPECT_FALSE(verdicts.value(exits).toObject().contains(QStringLiteral("name")));
    }
}

// A library whose static constructor forks and whose copy calls exit(), at once or after the load
// is over, makes a copy of the check program and of the editor: each copy ends at once, running
// none of its program's exit handlers, so none is left, at any start, and the file loads. Here the
// program has a connection to the session bus before the load, as the editor has on a desktop (a
// plug-in before it makes it): Qt's exit handler for it would wait in the copy for a thread that
// only the program has.
class CopiesThatExit : public PluginStart, public ::testing::WithParamInterface<const char*> {};

// The copies named in the file a ForkExits library writes, that still run.
QStringList CopiesRunning(const QString& pidsFile) {
    QStringList running;
    QFile file(pidsFile);
    if (!file.open(QIODevice::ReadOnly))
        return running;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(words[1])));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ...": the name is cut at 15 bytes; a copy ended is no longer running.
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        const QByteArray name = text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1);
        const char state = close >= 0 && close + 2 < text.size() ? text[close + 2] : 'X';
        if (words[0].startsWith(name) && state != 'Z' && state != 'X')
            running.append(QString::fromLatin1(line));
    }
    return running;
}

TEST_P(CopiesThatExit, EndAtOnceAndNoneIsLeft) {
    const QString bus = PluginPath(QStringLiteral("a-bus.so"));
    const QString file = PluginPath(QStringLiteral("b-fork.so"));
    CopyOf("MakesABusConnection")(bus);
    CopyOf(GetParam())(file);
    const QString pids = dir_.filePath(QStringLiteral("pids.txt"));
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("start " + std::to_string(n));
        const Start start = Run({}, {{QStringLiteral("ORVANE_TEST_PIDS"), pids}});
        ExpectAWorkingEditor(start);
        EXPECT_EQ(start.plugins, (QStringList{good_, bus, file})) << start.said.toStdString();
        // The editor's copy tells its number once it runs; then every copy ends soon.
        const auto editorCopies = [&] {
            QFile f(pids);
            return f.open(QIODevice::ReadOnly) ? f.readAll().count("editor_start ") : 0;
        };
        constexpr int kCeilingMs = 30000;
        for (int waited = 0; waited < kCeilingMs && editorCopies() < n; waited += 20)
            QThread::msleep(20);
        EXPECT_EQ(editorCopies(), n);
        for (int waited = 0; waited < kCeilingMs && !CopiesRunning(pids).isEmpty(); waited += 20)
            QThread::msleep(20);
        const QStringList left = CopiesRunning(pids);
        EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(", ")).toStdString();
        // What a failure leaves is ended here, not left to the machine.
        for (const QString& copy : left)
            ::kill(copy.section(QLatin1Char(' '), 1).toInt(), SIGKILL);
    }
}

INSTANTIATE_TEST_SUITE_P(Library, CopiesThatExit, ::testing::Values("ForkExits", "ForkExitsLater"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "ForkExits" ? std::string("AtOnce")
                                                                           : std::string("AfterTheLoad");
                         });

// A copy of the editor that a plug-in forks after start-up, from its menu command or from a thread
// of its own, is a process of its own: it ends with its own status (exit(0), exit(127) after an
// exec that failed, quick_exit(0), abort(), a crash, after a copy of its own), whatever the editor's exit
// handlers (its engine's threads) would do in it; one that comes back from the call into the editor ends
// there. Nothing it does speaks in the editor's name: a later kill of the editor, while it is idle,
// refuses nothing at the next start.
struct CopyCase {
    const char* name;
    const char* lib;
    // How the copy ends (fakes/HostilePlugin.cpp, ORVANE_TEST_COPY_ENDS).
    const char* ends;
    QString status;
};

// Under the address sanitizer, its report of a crash ends the process with exit code 1.
#if defined(__SANITIZE_ADDRESS__)
const QString kCrashed = QStringLiteral("exit 1");
#else
const QString kCrashed = QStringLiteral("signal 11");
#endif

void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class CopiesAfterStartUp : public PluginStart, public ::testing::WithParamInterface<CopyCase> {};

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits (at most 10 seconds) until no copy named in the file runs; the copies still running.
QStringList CopiesLeftAfterTenSeconds(const QString& pids) {
    for (int waited = 0; waited < 10000 && !CopiesRunning(pids).isEmpty(); waited += 20)
        QThread::msleep(20);
    const QStringList left = CopiesRunning(pids);
    // What a failure leaves is ended here, not left to the machine.
    for (const QString& copy : left)
        ::kill(copy.section(QLatin1Char(' '), 1).toInt(), SIGKILL);
    return left;
}

TEST_P(CopiesAfterStartUp, EndWithTheirOwnStatusAndSpeakInNoEditorsName) {
    const CopyCase& c = GetParam();
    const QString file = PluginPath(QStringLiteral("a-fork.so"));
    CopyOf(c.lib)(file);
    const QString pids = dir_.filePath(QStringLiteral("pids.txt"));
    const QString statuses = dir_.filePath(QStringLiteral("statuses.txt"));
    std::map<QString, QString> environment = {{QStringLiteral("ORVANE_TEST_PIDS"), pids},
                                              {QStringLiteral("ORVANE_TEST_STATUSES"), statuses}};
    environment[QStringLiteral("ORVANE_TEST_COPY_ENDS")] = QLatin1String(c.ends);
    environment[QStringLiteral("ORVANE_TEST_COPY_RUNS")] = dir_.filePath(QStringLiteral("missing"));
    // A menu command forks in the plug-in's call; a thread forks once the call is over, while the
    // editor is idle and waits for the copy's end.
    const Start first = Run({QStringLiteral("--import"), QLatin1String(c.lib), QStringLiteral("--wait-for"),
                             statuses, QStringLiteral("--end"), QStringLiteral("kill")},
                            environment);
    EXPECT_TRUE(first.mainWindow) << first.said.toStdString();
    EXPECT_TRUE(first.crashed) << first.said.toStdString();
    EXPECT_TRUE(first.plugins.contains(file)) << first.said.toStdString();
    EXPECT_EQ(Contents(statuses), c.status.toUtf8() + '\n');
    EXPECT_EQ(Contents(pids).count("editor_start "), 1);
    const QStringList left = CopiesLeftAfterTenSeconds(pids);
    EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(", ")).toStdString();
    const Start second = Run();
    ExpectAWorkingEditor(second);
    EXPECT_TRUE(second.plugins.contains(file)) << second.said.toStdString();
    EXPECT_TRUE(second.boxes.empty()) << second.said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopiesAfterStartUp,
    ::testing::Values(
        CopyCase{"MenuCommandExitZero", "ForksInImport", "exit", QStringLiteral("exit 0")},
        CopyCase{"MenuCommandExecFails", "ForksInImport", "exec", QStringLiteral("exit 127")},
        CopyCase{"ThreadExitZero", "ForksInAThread", "exit", QStringLiteral("exit 0")},
        CopyCase{"ThreadExecFails", "ForksInAThread", "exec", QStringLiteral("exit 127")},
        CopyCase{"MenuCommandCopyComesBack", "ForksInImport", "return", QStringLiteral("exit 0")},
        CopyCase{"ThreadCopyQuickExits", "ForksInAThread", "quick_exit", QStringLiteral("exit 0")},
        CopyCase{"ThreadCopyAborts", "ForksInAThread", "abort", QStringLiteral("signal 6")},
        CopyCase{"MenuCommandCopyCrashes", "ForksInImport", "crash", kCrashed},
        CopyCase{"ThreadCopyCrashes", "ForksInAThread", "crash", kCrashed},
        CopyCase{"MenuCommandCopyForksAgain", "ForksInImport", "fork", QStringLiteral("exit 40")}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// A worker that a plug-in starts in SetHost (a fork) and that ends with exit() writes all its
// buffered output, and runs the exit handlers its library registered, before the fork (at its
// load, in SetHost) and after it, and the library's static destructors; none of the editor's run in
// it. It ends with its own status.
TEST_F(PluginStart, AWorkerStartedInSetHostWritesAllItsOutputAndRunsItsLibrarysExitHandlers) {
    const QString file = PluginPath(QStringLiteral("a-worker.so"));
    CopyOf("WorkerFromSetHost")(file);
    const QString out = dir_.filePath(QStringLiteral("worker.txt"));
    const QString pids = dir_.filePath(QStringLiteral("pids.txt"));
    const QString statuses = dir_.filePath(QStringLiteral("statuses.txt"));
    const Start start = Run({}, {{QStringLiteral("ORVANE_TEST_WORKER_OUT"), out},
                                 {QStringLiteral("ORVANE_TEST_PIDS"), pids},
                                 {QStringLiteral("ORVANE_TEST_STATUSES"), statuses}});
    ExpectAWorkingEditor(start);
    EXPECT_TRUE(start.plugins.contains(file)) << start.said.toStdString();
    EXPECT_EQ(Contents(statuses), QByteArray("exit 0\n"));
    EXPECT_EQ(start.said.count(QStringLiteral("exit handlers")), 1) << start.said.toStdString();
    QList<QByteArray> lines = Contents(out).split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.takeLast().isEmpty());
    ASSERT_GE(lines.size(), 32);
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(lines[n - 1], "line " + QByteArray::number(n));
    // The handlers run last registered first; the static destructor's place among the load's
    // handlers is the compiler's.
    const QList<QByteArray> handlers = lines.mid(32);
    EXPECT_EQ(handlers.size(), 4) << Contents(out).toStdString();
    EXPECT_EQ(handlers.value(0), "exit handler registered in the worker ran");
    EXPECT_EQ(handlers.value(1), "exit handler registered in SetHost ran");
    for (const char* ran : {"exit handler registered at load ran", "static destructor ran"})
        EXPECT_EQ(handlers.count(ran), 1) << ran;
    const QStringList left = CopiesLeftAfterTenSeconds(pids);
    EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(", ")).toStdString();
}

// A file that never finishes loading keeps no good plug-in out: the one after it in name order
// loads at every start. The hanging file is checked at the first two starts and refused for it from
// then on, so the third start runs no check (none could run) and waits for nothing.
TEST_F(PluginStart, AFileThatHangsAtLoadKeepsNoGoodPluginOut) {
    const QString file = PluginPath(QStringLiteral("AHang.so"));
    CopyOf("StaticHang")(file);
    const QStringList limit = {QStringLiteral("--check-seconds"), QStringLiteral("5"),
                               QStringLiteral("--check-time-to-reach"), kTimeToReach};
    const QString checkedAgain = QStringLiteral(" It is checked again at the next start.");
    const QString notAgain = QStringLiteral(" It did not finish at its check before either, so it is not "
                                            "checked again until the file changes.");
    struct Case {
        const char* what;
        QStringList arguments;
        QString tail;
    };
    const Case starts[] = {
        {"first start", limit, checkedAgain},
        {"second start", limit, notAgain},
        {"third start", limit + QStringList{QStringLiteral("--check-program"), dir_.filePath("missing")},
         notAgain},
    };
    for (const Case& c : starts) {
        SCOPED_TRACE(c.what);
        const Start start = Run(c.arguments);
        ExpectAWorkingEditor(start);
        EXPECT_FALSE(start.plugins.contains(file));
        const QString named = start.BoxNaming(file);
        EXPECT_TRUE(named.contains(QStringLiteral("\nThe library did not finish loading within ")))
            << start.said.toStdString();
        EXPECT_TRUE(named.endsWith(c.tail)) << start.said.toStdString();
        // The file is the only one named.
        EXPECT_EQ(start.boxes.size(), 1u) << start.said.toStdString();
    }
}

// A file the editor refuses, whose library starts a thread that crashes once the editor's events
// run, never stops it unnamed. What the check found the plug-in to answer (a version this editor
// does not accept, a name the plug-in of a file before it has) refuses the file before the editor
// loads it, at every start; one that answers otherwise in the editor than at its check is loaded,
// refused, and its crash names it at the next start, which passes it over as any file that stopped
// the editor. Either way the third start comes to the main window.
struct RefusedCase {
    const char* name;
    const char* lib;
    const char* file;
    std::map<QString, QString> environment;
    bool firstCrashes;
    // The start of the box that names the file at the starts with the main window.
    QString box;
    // The editor never loads the file.
    bool neverLoaded;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedFiles : public PluginStart, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFiles, NeverStopTheEditorUnnamedAndTheThirdStartComesToTheMainWindow) {
    const RefusedCase& c = GetParam();
    const QString file = PluginPath(QLatin1String(c.file));
    CopyOf(c.lib)(file);
    const QString box =
        QString(c.box).replace(QStringLiteral("<file>"), file).replace(QStringLiteral("<good>"), good_);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("start " + std::to_string(n));
        const Start start = Run({}, c.environment);
        if (n == 1 && c.firstCrashes) {
            EXPECT_TRUE(start.crashed) << start.said.toStdString();
            continue;
        }
        ExpectAWorkingEditor(start);
        EXPECT_FALSE(start.plugins.contains(file)) << start.said.toStdString();
        EXPECT_TRUE(std::any_of(start.boxes.begin(), start.boxes.end(), [&](const auto& b) {
            return b.second.startsWith(box);
        })) << start.said.toStdString();
    }
    EXPECT_EQ(RunsBy(Runs(), "editor_start"), c.neverLoaded ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFiles,
    ::testing::Values(
        RefusedCase{"AnotherVersion",
                    "OtherVersionCrashes",
                    "a.so",
                    {},
                    false,
                    QStringLiteral("Failed Loading Plugin: <file>\nPlugin 'OtherVersionCrashes' is not "
                                   "compatible with Orvane version 2"),
                    true},
        RefusedCase{"ANameTakenByAFileBeforeIt",
                    "SecondHelloCrashes",
                    "z.so",
                    {},
                    false,
                    QStringLiteral(
                        "Failed Loading Plugin: <file>\nAnother plug-in is named 'Hello' already: <good>."),
                    true},
        RefusedCase{
            "AnotherVersionInTheEditorThanAtItsCheck",
            "CrashesOnceRefused",
            "a.so",
            {{QStringLiteral("ORVANE_TEST_OTHER_VERSION_IN"), QStringLiteral("editor_start")}},
            true,
            QStringLiteral("Failed Loading Plugin: <file>\nThe file stopped the editor when it was last "
                           "loaded"),
            false}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// A thread of a loaded plug-in that crashes while another file is loaded or started up stops the
// editor in its own plug-in's code: the next start names that file, and the file being loaded
// then loads. Here the crash comes when the other file, in the step the case names, signals it.
class ThreadCrashes : public PluginStart, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThreadCrashes, TheFileWhoseCodeCrashedIsNamedNotTheOneBeingLoaded) {
    const QString crashes = PluginPath(QStringLiteral("a.so"));
    const QString loading = PluginPath(QStringLiteral("b.so"));
    CopyOf("CrashesOnSignal")(crashes);
    CopyOf("SignalsWhileStarting")(loading);
    const Start first =
        Run({}, {{QStringLiteral("ORVANE_TEST_CRASH_IN"), QStringLiteral("editor_start")},
                 {QStringLiteral("ORVANE_TEST_CRASH_WHEN"), dir_.filePath(QStringLiteral("now"))},
                 {QStringLiteral("ORVANE_TEST_SIGNAL_IN"), QLatin1String(GetParam())}});
    EXPECT_TRUE(first.crashed) << first.said.toStdString();
    EXPECT_FALSE(first.mainWindow) << first.said.toStdString();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "second start" : "third start");
        const Start next = Run();
        ExpectAWorkingEditor(next);
        EXPECT_TRUE(next.plugins.contains(loading)) << next.said.toStdString();
        EXPECT_FALSE(next.plugins.contains(crashes)) << next.said.toStdString();
        EXPECT_TRUE(next.BoxNaming(loading).isNull()) << next.said.toStdString();
        const QString named = next.BoxNaming(crashes);
        EXPECT_TRUE(named.mid(named.indexOf(QLatin1Char('\n')) + 1).startsWith(kStoppedInACall))
            << next.said.toStdString();
        EXPECT_EQ(MsgBoxDefaultAnswer(next.StyleOfBoxNaming(crashes)), vbNo);
    }
}

INSTANTIATE_TEST_SUITE_P(WhileAnotherFile, ThreadCrashes, ::testing::Values("PlgFrkCreatePlugin", "SetHost"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "SetHost" ? std::string("StartsUp")
                                                                         : std::string("IsLoaded");
                         });

// Two editors started together: while one loads a plug-in that takes its time, the other loads it
// too, and neither takes the other's note for a plug-in that stopped the editor.
TEST_F(PluginStart, AnotherEditorLoadingAPluginAtTheSameTimeIsNoStop) {
    const QString file = PluginPath(QStringLiteral("a.so"));
    CopyOf("WaitsAtTheGate")(file);
    const QString gate = dir_.filePath(QStringLiteral("gate"));
    {
        QFile f(gate);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QProcess first;
    Begin(first, {},
          Environment({{QStringLiteral("ORVANE_TEST_GATE"), gate},
                       {QStringLiteral("ORVANE_TEST_WAIT_IN"), QStringLiteral("editor_start")}}));
    // The first editor is inside the plug-in's constructor once it has run its static constructors.
    for (int i = 0; i < 3000 && RunsBy(Runs(), "editor_start") == 0; ++i)
        QThread::msleep(10);
    ASSERT_EQ(RunsBy(Runs(), "editor_start"), 1);
    const Start second = Run();
    QFile::remove(gate);
    const Start firstStart = Finish(first);
    for (const Start* start : {&firstStart, &second}) {
        SCOPED_TRACE(start == &second ? "second editor" : "first editor");
        ExpectAWorkingEditor(*start);
        EXPECT_TRUE(start->plugins.contains(file)) << start->said.toStdString();
        EXPECT_TRUE(start->boxes.empty()) << start->said.toStdString();
    }
    // And the next start finds no stop either.
    const Start third = Run();
    ExpectAWorkingEditor(third);
    EXPECT_TRUE(third.boxes.empty()) << third.said.toStdString();
}

} // namespace
