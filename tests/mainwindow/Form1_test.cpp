/*
 * Runs the real main window through load, placement, menus, closing and display modes, and checks
 * what it leaves in its widgets, the settings store, the open document and the engine. Test hooks
 * stand in for what would stop an unattended run: message boxes, file dialogs, the error window,
 * the shell and the end of the program are answered or counted. Much of the state is global (undo
 * stack, viewport cameras, grids, pens, selection, status line), so a window is closed before it
 * is destroyed and the hooks are taken down after each test. Engine behaviour is varied by
 * pointing the library loader at substitute libraries before a window is shown. A world left
 * marked as changed raises a question at close, so tests that change one set the save marker
 * before they end.
 */
#include "WorldDocumentFixture.h"
#include "app/ErrorHandling.h"
#include "app/FileDialog.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/Preferences.h"
#include "app/ProgramFolder.h"
#include "app/SettingsStore.h"
#include "app/ShellService.h"
#include "app/StatusLine.h"
#include "app/formHelp.h"
#include "engine/KestromLibrary.h"
#include "engine/Qor.h"
#include "entities/EntityCommands.h"
#include "mainwindow/BusyCursor.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldDocument.h"
#include "panels/NewObjectPanel.h"
#include "panels/trwCamTrackBK.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/OverlayPens.h"
#include "scene/SelectionState.h"
#include "support/SelectionSetup.h"
#include "support/TestEnvironment.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/Grid.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLibrary>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Builds the path from the folder of the test executable, not from the current folder, so the
// substitute libraries have to lie beside that executable.
QString Fake(const char* name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name));
}

// Every test starts from an empty settings store with the tip window switched off, so no
// window of its own appears, and with the engine's default library.
class Form1Test : public ::testing::Test {
protected:
    // The reset comes first, then the hooks. Both hooks only count, so a refused start or a
    // reported error leaves the test process running and can be checked afterwards.
    void SetUp() override {
        TestEnvironment::ResetForMainWindow();
        SetEndProgramAction([this](int) { ++ends; });
        SetErrorWindowRunner([this] { ++reports; });
    }
    // The counting hooks capture this fixture and some tests install hooks that capture their own
    // locals, so all are cleared here before a later test could call into a destroyed object. The
    // empty path brings back the default library.
    void TearDown() override {
        KestromLibrary::SetLibraryPath(QString());
        SetEndProgramAction(nullptr);
        SetErrorWindowRunner(nullptr);
        SetFileDialogResponder(nullptr);
        SetShellOpenAction(nullptr);
    }

    // How often the window asked for the program to be ended; the version check is expected to
    // raise it to 1.
    int ends = 0;
    // How often the error window would have opened. A test that expects a smooth run checks that
    // it is still 0.
    int reports = 0;
};

// ---------------------------------------------------------------------------------------------
// Engine set-up and version check

using Form1Load = Form1Test;

TEST_F(Form1Load, SetsUpTheEngineAndOpensAnEmptyWorld) {
    // Starts from a closed engine, so that the modes read back below come from this window's own
    // load and not from what an earlier step left set.
    QOR_engine_close();
    Form1 form1;
    form1.SetCommandLine(QString());
    form1.Show();
    EXPECT_TRUE(form1.isVisible());
    EXPECT_TRUE(form1.windowTitle().startsWith(gAppTitle));
    EXPECT_FALSE(gAppTitle.isEmpty());
    EXPECT_EQ(0, QOR_engine_get_speaker_mode());
    EXPECT_EQ(0, QOR_engine_get_coordinates_auto_correct_mode());
    EXPECT_EQ(1002, QOR_light_get_vertices_normals_mode());
    EXPECT_TRUE(form1.WorldLoaded());
    EXPECT_EQ(QStringLiteral("Untitled.wld"), Doc().CurrentWorldFile);
    EXPECT_EQ(0, reports);

    // Closing runs the unload while the window object is still alive, so its end state can still
    // be read: Terminate is set and the world is gone.
    form1.close();
    EXPECT_TRUE(form1.Terminate());
    EXPECT_FALSE(form1.WorldLoaded());
}

TEST_F(Form1Load, WrongEngineVersionIsRefusedWithItsMessage) {
    KestromLibrary::SetLibraryPath(Fake("libkestrom_old.so"));
    // Declared before the window so that it is already recording when Show brings up the message.
    // No answers are queued because only the request itself is examined.
    ScopedMsgBoxAnswers answers;
    Form1 form1;
    form1.Show();

    ASSERT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(gStr[11], answers.Requests()[0].prompt);
    EXPECT_EQ(vbOKOnly | vbCritical, answers.Requests()[0].style);
    EXPECT_TRUE(form1.Terminate());
    // A refused version takes the planned way out: one message, one request to end the program and
    // no error report. The missing entry point in the next test takes the other way.
    EXPECT_EQ(1, ends);
    EXPECT_EQ(0, reports);
    EXPECT_FALSE(form1.isVisible());
    // No world was opened with the wrong engine.
    EXPECT_FALSE(form1.WorldLoaded());
}

TEST_F(Form1Load, OtherMissingEntryPointIsAnUnexpectedError) {
    KestromLibrary::SetLibraryPath(Fake("libkestrom_broken.so"));
    Form1 form1;
    form1.Show();
    // The failure reaches the error window once, and the message names both the entry point and
    // the routine in which it happened. Unlike a refused version it does not end the program, so
    // Terminate stays false and the end action is not called.
    EXPECT_EQ(1, reports);
    EXPECT_TRUE(gLastErrorMessage.contains(
        QStringLiteral("Can't find DLL entry point QOR_engine_hide_log_window in kestrom")));
    EXPECT_TRUE(gLastErrorMessage.contains(QStringLiteral("Orvane.Form1.Form_Load")));
    EXPECT_FALSE(form1.Terminate());
    EXPECT_EQ(0, ends);
    // The steps after the failing one did not run.
    EXPECT_FALSE(form1.WorldLoaded());
}

TEST_F(Form1Load, MissingEngineLibraryIsAnUnexpectedError) {
    KestromLibrary::SetLibraryPath(Fake("libkestrom_missing.so"));
    Form1 form1;
    form1.Show();
    EXPECT_EQ(1, reports);
    // The message gives the library by its short name, kestrom, right after the colon, and not by
    // the full path that was set above.
    EXPECT_TRUE(gLastErrorMessage.contains(QStringLiteral("File not found: kestrom")));
}

// ---------------------------------------------------------------------------------------------
// Order of the load and the unload, seen from the engine's side

struct Moment {
    // Name of the engine entry point that was called. The fields below are a snapshot of the
    // editor's state at that instant, which is how the tests prove what had already been done and
    // what had not.
    std::string call;
    bool captioned = false;
    bool undoStack = false;
    // Number of overlay pens in existence; 0 before they are created and 12 once they are.
    size_t pens = 0;
    bool cameras = false;
    // True only if the fourth grid exists and is switched off, so it also tells that the grids
    // have been created.
    bool gridHidden = false;
    bool worldLoaded = false;
    // Whether the store holds a MainLeft value. The store starts empty, so a value means that the
    // window has written its placement.
    bool placementSaved = false;
};

// Watches the load and the unload through a library that reports its engine calls. The fixture
// opens the same library file as the editor does; the loader gives both the same image, so the
// observer set through this handle also sees the calls the editor makes.
class Form1Order : public Form1Test {
protected:
    void SetUp() override {
        Form1Test::SetUp();
        KestromLibrary::SetLibraryPath(Fake("libkestrom_recording.so"));
        library.setFileName(Fake("libkestrom_recording.so"));
        ASSERT_TRUE(library.load());
        // A resolved symbol has no type, so the cast has to match the signature of the library's
        // function exactly; a mismatch would not be noticed by the compiler.
        setObserver = reinterpret_cast<void (*)(void (*)(const char*))>(
            library.resolve("RecordingKestrom_SetObserver"));
        setEmpty = reinterpret_cast<void (*)(int32_t)>(library.resolve("RecordingKestrom_SetEmpty"));
        ASSERT_TRUE(setObserver && setEmpty);
        // Has to be set before the observer is installed, because Observe uses the pointer without
        // testing it.
        current = this;
        setObserver(&Form1Order::Observe);
        // The start-up grid setting is a global that a test may change, so its value is kept here
        // and put back in TearDown.
        savedStartUpGrid = StartUpGrid;
    }
    // Undoes SetUp from the inside out. The observer goes before the current pointer it relies on,
    // and the library is unloaded last because both hook pointers lead into it.
    void TearDown() override {
        setObserver(nullptr);
        setEmpty(0);
        current = nullptr;
        StartUpGrid = savedStartUpGrid;
        Form1Test::TearDown();
        library.unload();
    }

    // Static because the library takes a plain function pointer that carries no object; the
    // running fixture is found through current.
    static void Observe(const char* call) {
        Moment m;
        m.call = call;
        // Null until the test has stored its window, so a call arriving earlier is still recorded,
        // with the window's own fields left false.
        Form1* f = current->form;
        m.captioned = f && f->windowTitle().startsWith(gAppTitle) && !gAppTitle.isEmpty();
        m.undoStack = UndoRedoStack() != nullptr;
        m.pens = OverlayPens.size();
        m.cameras = ViewportCameras[0] != nullptr;
        m.gridHidden = ViewportGrids[3] && ViewportGrids[3]->GridOff;
        m.worldLoaded = f && f->WorldLoaded();
        m.placementSaved = HasSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"));
        current->moments.push_back(m);
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const Moment& m : moments)
            calls.push_back(m.call);
        return calls;
    }
    // Finds the first call of that name. A missing one throws, which fails the test with the name
    // in its message. The reference points into moments and is valid only until that vector is
    // changed.
    const Moment& At(const std::string& call) const {
        for (const Moment& m : moments)
            if (m.call == call)
                return m;
        throw std::runtime_error("not called: " + call);
    }

    // The fixture whose test is running, or null between tests.
    static inline Form1Order* current = nullptr;
    QLibrary library;
    void (*setObserver)(void (*)(const char*)) = nullptr;
    void (*setEmpty)(int32_t) = nullptr;
    // Not owned: it points at a window that is a local of the test. The tests set it right after
    // construction and before Show.
    Form1* form = nullptr;
    std::vector<Moment> moments;
    int32_t savedStartUpGrid = 1;
};

TEST_F(Form1Order, LoadRunsCaptionsEngineObjectsGridsThenTheWorld) {
    // Hidden grids are asked for, so that gridHidden below shows the start state being applied and
    // not just the grids being created.
    StartUpGrid = 0;
    Form1 form1;
    form = &form1;
    form1.SetCommandLine(QString());
    form1.Show();

    // Compared as a whole, so a call that is added, dropped or moved fails the test. The last name
    // is spelled as the entry point itself is and must not be corrected here.
    const std::vector<std::string> loadCalls = {
        "QOR_engine_set_speaker_mode", "QOR_engine_set_coordinates_auto_correct_mode",
        "QOR_engine_hide_log_window", "QOR_light_calcualte_vertices_normals_automatically"};
    EXPECT_EQ(loadCalls, Calls());
    EXPECT_EQ(0, reports);

    // Captions come before the engine is touched; the shared objects after its check.
    EXPECT_TRUE(At("QOR_engine_set_speaker_mode").captioned);
    // The undo stack and the pens are still missing at the second call and present at the third,
    // which places their creation between the two.
    EXPECT_FALSE(At("QOR_engine_set_coordinates_auto_correct_mode").undoStack);
    EXPECT_EQ(0u, At("QOR_engine_set_coordinates_auto_correct_mode").pens);
    // Undo stack and the twelve pens exist before the engine's log window is hidden; the
    // viewport cameras only after it.
    EXPECT_TRUE(At("QOR_engine_hide_log_window").undoStack);
    EXPECT_EQ(12u, At("QOR_engine_hide_log_window").pens);
    EXPECT_FALSE(At("QOR_engine_hide_log_window").cameras);
    // Cameras and grids, with the grids' start state, before the vertex normals are set.
    EXPECT_TRUE(At("QOR_light_calcualte_vertices_normals_automatically").cameras);
    EXPECT_TRUE(At("QOR_light_calcualte_vertices_normals_automatically").gridHidden);
    // The world comes last.
    for (const Moment& m : moments)
        EXPECT_FALSE(m.worldLoaded) << m.call;
    EXPECT_TRUE(form1.WorldLoaded());
    form1.close();
}

TEST_F(Form1Order, UnloadSavesPlacementUnloadsWorldThenClosesEngineThenReleases) {
    Form1 form1;
    form = &form1;
    form1.Show();
    // Drops the calls made by the load, so that what is compared below belongs to the unload
    // alone.
    moments.clear();

    form1.close();

    // The engine is asked first and closed second. The snapshot taken at the question falls in the
    // middle of the unload: placement written and world gone, but the shared objects not yet
    // released.
    ASSERT_EQ((std::vector<std::string>{"QOR_engine_is_engine_empty", "QOR_engine_close"}), Calls());
    const Moment& asked = At("QOR_engine_is_engine_empty");
    EXPECT_TRUE(asked.placementSaved);
    EXPECT_FALSE(asked.worldLoaded);
    // The world's undo records are released while the engine is open; the stack goes after.
    EXPECT_TRUE(asked.undoStack);
    EXPECT_TRUE(asked.cameras);
    EXPECT_EQ(12u, asked.pens);

    // After the close has returned, the objects that were still there at the question are gone.
    // Together with the snapshot this proves they outlive the world and not the window.
    EXPECT_EQ(nullptr, UndoRedoStack());
    EXPECT_EQ(nullptr, ViewportCameras[0]);
    EXPECT_EQ(nullptr, ViewportGrids[0]);
    EXPECT_TRUE(OverlayPens.empty());
    EXPECT_TRUE(form1.Terminate());
}

TEST_F(Form1Order, EngineThatIsNotEmptyIsLeftUnclosed) {
    // With 1 the library gives the answer that makes the unload stop after the question, so
    // QOR_engine_close must not appear among the calls. The window still finishes its own unload
    // and sets Terminate.
    setEmpty(1);
    Form1 form1;
    form = &form1;
    form1.Show();
    moments.clear();
    form1.close();
    EXPECT_EQ(std::vector<std::string>{"QOR_engine_is_engine_empty"}, Calls());
    EXPECT_TRUE(form1.Terminate());
}

// ---------------------------------------------------------------------------------------------
// Command line

struct CommandCase {
    const char* line;
    const char* path;
};

class ParseCommandTest : public ::testing::TestWithParam<CommandCase> {};

// Blanks are trimmed before the quotes are looked at: two blanks, a quoted path and two blanks
// give the bare path with its inner blank kept. At most one quote goes from each end, so a doubled
// pair leaves one pair behind.
TEST_P(ParseCommandTest, TrimsAndDropsOneQuoteAtEachEnd) {
    EXPECT_EQ(QString::fromUtf8(GetParam().path), Form1::ParseCommand(QString::fromUtf8(GetParam().line)));
}

// The edge cases are a lone quote, which must give an empty text and not be cut twice, and a quote
// at one end only, which is dropped without its partner. Two quoted paths are not split: only the
// outermost quotes go, and the inner ones stay in the result.
INSTANTIATE_TEST_SUITE_P(Lines, ParseCommandTest,
                         ::testing::Values(CommandCase{"", ""}, CommandCase{"   ", ""}, CommandCase{"\"", ""},
                                           CommandCase{"C:\\Worlds\\a.wld", "C:\\Worlds\\a.wld"},
                                           CommandCase{"  \"C:\\My Worlds\\a.wld\"  ",
                                                       "C:\\My Worlds\\a.wld"},
                                           CommandCase{"a.wld\"", "a.wld"}, CommandCase{"\"a.wld", "a.wld"},
                                           CommandCase{"\"\"a.wld\"\"", "\"a.wld\""},
                                           CommandCase{"\"a.wld\" \"b.wld\"", "a.wld\" \"b.wld"}));

TEST_F(Form1Load, AClosedWindowIsNotShownAgain) {
    Form1 form1;
    form1.SetCommandLine(QString());
    form1.Show();
    ASSERT_TRUE(form1.isVisible());
    form1.close();
    ASSERT_TRUE(form1.Terminate());
    // The start routine shows the window once the splash has gone.
    form1.Show();
    EXPECT_FALSE(form1.isVisible());
}

// The window is on the screen while it loads the plug-ins and the first world: a close asked then
// comes once the load is done, not in the middle of it.
TEST_F(Form1Load, ACloseAskedWhileTheWindowLoadsComesAfterTheLoad) {
    Form1 form1;
    form1.SetCommandLine(QString());
    bool loadingAtTheClose = false;
    // Starts as the opposite of the expected value, so the check below cannot pass unless the
    // timer's function has really run.
    bool worldAtTheClose = true;
    // A timer of zero fires as soon as events are handled, and the load handles events while it
    // runs. The function therefore runs inside Show, and IsLoading records that it did.
    QTimer::singleShot(0, &form1, [&] {
        loadingAtTheClose = form1.IsLoading();
        form1.close();
        // Read straight after close has returned: the world is not open yet, so the request came
        // before the load's last step.
        worldAtTheClose = form1.WorldLoaded();
    });
    // When Show returns, both the load and the postponed close are over, which is why the checks
    // below need no further event handling.
    form1.Show();
    // Guards the point of the test. A close that came only after the load would meet the later
    // expectations too, and prove nothing about the order.
    ASSERT_TRUE(loadingAtTheClose) << "the close was not asked during the load";
    EXPECT_FALSE(worldAtTheClose);
    EXPECT_FALSE(form1.isVisible());
    EXPECT_TRUE(form1.Terminate());
    EXPECT_FALSE(form1.WorldLoaded());
    EXPECT_EQ(0, reports);
}

TEST_F(Form1Load, CommandLinePathIsOpenedAndQuotesOnlyMakeANewWorld) {
    QTemporaryDir folder;
    // The blank in the name is deliberate: such a path arrives in quotes, and here with blanks
    // outside them as well.
    const QString world = folder.filePath(QStringLiteral("my world.wld"));
    // Closing first empties the engine, so the file saved here holds just the one group created on
    // the next line.
    QOR_engine_close();
    QOR_group_create("box");
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, 4611));
    {
        Form1 form1;
        form1.SetCommandLine(QStringLiteral(" \"") + world + QStringLiteral("\" "));
        form1.Show();
        EXPECT_EQ(world, Doc().CurrentWorldFile);
        EXPECT_TRUE(form1.WorldLoaded());
        form1.close();
    }
    {
        Form1 form1;
        // A lone quote is reduced to an empty path, so the load treats it like no command line at
        // all and opens a new world under the default name.
        form1.SetCommandLine(QStringLiteral("\""));
        form1.Show();
        EXPECT_EQ(QStringLiteral("Untitled.wld"), Doc().CurrentWorldFile);
        EXPECT_TRUE(form1.WorldLoaded());
        form1.close();
    }
}

// The main window is shown once its load is over. The load's messages (a refused plug-in, and of
// the world named on the command line a killed save's journal that is not replayed and a picture
// that cannot be read) come before: without a start screen they belong to the main window, and
// stand where it will stand.
using Form1StartUp = WorldDocumentTest;

TEST_F(Form1StartUp, ItsMessagesComeBeforeTheWindowIsShownWhereItWillStand) {
    // The group's picture matters more than the group: it is saved along with the world and then
    // deleted, which gives the load a picture it cannot read.
    AddTexturedGroup("crate", MakePicture(QStringLiteral("wood"), Qt::red), 0);
    const QString folder = Path(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString world = QDir(folder).filePath(QStringLiteral("level.wld"));
    AnswerDialogs({world});
    mnuSaveAs_Click(*form);
    ASSERT_EQ(world, Doc().CurrentWorldFile);
    // Save As has put a copy of the picture in the bitmaps folder beside the world. The assertion
    // on the removal also confirms that the copy was there.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("bitmaps/wood.bmp"))));
    const QString killed = QDir(folder).filePath(QStringLiteral("bitmaps/.kestrom-save-Ab12Cd"));
    ASSERT_TRUE(QDir().mkpath(killed + QStringLiteral("/old")));
    Write(killed + QStringLiteral("/old/1"), "the folder's bytes");
    // The entry is consistent in itself: the kept bytes written above are 18 characters long, the
    // size given here. Its target climbs three folders up and so leaves the world's own folder.
    Write(killed + QStringLiteral("/journal"),
          "{\"moves\": [{\"from\": \"gone.bmp\", \"to\": \"../../../outside.txt\", \"kept\": \"old/1\", "
          "\"size\": 18, \"modified\": 0}]}");
    const QString plugins = QDir(ProgramFolder()).filePath(QStringLiteral("plugins"));
    ASSERT_TRUE(QDir().mkpath(plugins));
    // A plain text under a library's name, so the plug-in loader finds a candidate and then has to
    // refuse it.
    Write(QDir(plugins).filePath(QStringLiteral("broken.so")), "not a library");
    // The fixture's first window must be gone before the second is built, since the two would
    // share the global document and viewports.
    form->close();
    form.reset();

    // Visibility is noted when the message is asked for. Read after Show it would be true in any
    // case and say nothing about the order.
    struct Told {
        QString prompt;
        QWidget* owner;
        bool ownerShown;
    };
    std::vector<Told> told;
    SetMsgBoxResponder([&](const MsgBoxRequest& request) {
        told.push_back({request.prompt, request.owner, request.owner && request.owner->isVisible()});
        return static_cast<int>(vbOK);
    });
    form = std::make_unique<Form1>();
    form->SetCommandLine(world);
    form->Show();
    // The responder refers to the local list, so it is removed as soon as the load that needs it
    // is over.
    SetMsgBoxResponder(nullptr);
    // The plug-in folder lies in the program folder, which outlasts this test; left there, the
    // broken file would be reported by other windows as well.
    QDir(plugins).removeRecursively();

    // The expected order: the refused plug-in, the journal, the picture. The second text is cut at
    // its first percent sign, because the message shown has a value in place of the marker that
    // follows.
    const QString openings[] = {gStr[157], GetLocaleString(830).section(QLatin1Char('%'), 0, 0),
                                GetLocaleString(840)};
    // Has to stop the test on a mismatch, since the loop below uses the position of each message
    // as an index into the expected texts.
    ASSERT_EQ(std::size(openings), told.size());
    for (size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE(told[i].prompt.toStdString());
        EXPECT_TRUE(told[i].prompt.startsWith(openings[i]));
        EXPECT_EQ(form.get(), told[i].owner);
        EXPECT_FALSE(told[i].ownerShown);
    }
    EXPECT_EQ(world, Doc().CurrentWorldFile);
    EXPECT_TRUE(form->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Placement

using Form1Placement = Form1Test;

TEST_F(Form1Placement, StoredPlacementIsRestoredAndWrittenBackAtClose) {
    const QString s = QStringLiteral("Settings");
    // The store holds twips, 15 to a pixel: 3000 becomes x 200, 1500 becomes y 100, and 12000 by
    // 9000 becomes 800 by 600.
    SaveSetting(s, QStringLiteral("MainLeft"), QStringLiteral("3000"));
    SaveSetting(s, QStringLiteral("MainTop"), QStringLiteral("1500"));
    SaveSetting(s, QStringLiteral("MainWidth"), QStringLiteral("12000"));
    SaveSetting(s, QStringLiteral("MainHeight"), QStringLiteral("9000"));
    {
        Form1 form1;
        // Checked before Show, so the placement has to be restored by the constructor.
        EXPECT_EQ(200, form1.x());
        EXPECT_EQ(100, form1.y());
        EXPECT_EQ(800, form1.width());
        EXPECT_EQ(600, form1.height());
        form1.Show();
        form1.move(300, 150);
        form1.resize(900, 700);
        form1.close();
    }
    // The same factor on the way back: 300 and 150 pixels are stored as 4500 and 2250, and 900 by
    // 700 as 13500 by 10500.
    EXPECT_EQ(4500.0, GetSetting(s, QStringLiteral("MainLeft")).toDouble());
    EXPECT_EQ(2250.0, GetSetting(s, QStringLiteral("MainTop")).toDouble());
    EXPECT_EQ(13500.0, GetSetting(s, QStringLiteral("MainWidth")).toDouble());
    EXPECT_EQ(10500.0, GetSetting(s, QStringLiteral("MainHeight")).toDouble());

    // A second window reads what the first one wrote, which closes the circle: no pixel is lost in
    // converting to twips and back.
    Form1 again;
    EXPECT_EQ(300, again.x());
    EXPECT_EQ(150, again.y());
    EXPECT_EQ(900, again.width());
    EXPECT_EQ(700, again.height());
}

TEST_F(Form1Placement, MissingSectionGivesTheDefaults) {
    Form1 form1;
    EXPECT_EQ(67, form1.x());
    EXPECT_EQ(67, form1.y());
    // 6500 by 6500 twips, widened to the window's least size.
    EXPECT_EQ(QSize(433, 433).expandedTo(form1.minimumSize()), form1.size());
    EXPECT_EQ(0, reports);
}

TEST_F(Form1Placement, BadValueIsReportedAndTheRestKeepsTheDesign) {
    // This text cannot be turned into a number. The error is reported once and ends the restoring,
    // so the valid width of 12000 twips, which would give 800 pixels, is not applied.
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("high"));
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("12000"));
    Form1 form1;
    EXPECT_EQ(1, reports);
    EXPECT_TRUE(gLastErrorMessage.contains(QStringLiteral("Form_Initialize")));
    EXPECT_EQ(67, form1.x());
    EXPECT_NE(800, form1.width());
}

TEST_F(Form1Placement, MinimisedWindowLeavesTheStoredPlacement) {
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("3000"));
    Form1 form1;
    form1.Show();
    // Would be stored as 6000 if the placement were written. Finding 3000 after the close shows
    // that a minimised window writes nothing.
    form1.move(400, 400);
    form1.showMinimized();
    form1.close();
    EXPECT_EQ(QStringLiteral("3000"), GetSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft")));
}

TEST_F(Form1Placement, ShrunkWindowKeepsItsLeastSizeAndTheSplitComesBack) {
    Form1 form1;
    form1.SetCommandLine(QString());
    form1.Show();
    form1.resize(1280, 800);
    // Layouts are settled while events are handled; without this the viewport rectangles below
    // would be read before the new size had reached them.
    QCoreApplication::processEvents();
    std::array<QRect, 4> views;
    for (size_t k = 0; k < 4; ++k)
        views[k] = form1.picWindow(static_cast<int>(k))->geometry();

    // Asks for far less than the window allows, to force the least sizes of the window, the
    // workspace and the viewports into play at once.
    form1.resize(200, 150);
    // Calls the resize handling directly, so that the test does not depend on a resize event
    // having been delivered by now.
    form1.MDIForm_Resize();
    QCoreApplication::processEvents();
    // 10300 twips wide at least, and 6400 twips of height for the workspace and the viewports.
    EXPECT_GE(form1.width(), 687);
    // At 15 twips to a pixel, 10300 gives 686.7 and 6400 gives 426.7, which are rounded up to the
    // 687 and 427 pixels used here.
    EXPECT_GE(form1.Picture2()->height(), 427);
    EXPECT_GE(form1.tabWorkspace()->height(), 400);
    for (int k = 0; k < 4; ++k) {
        EXPECT_GT(form1.picWindow(k)->width(), 50) << k;
        EXPECT_GT(form1.picWindow(k)->height(), 50) << k;
    }

    form1.resize(1280, 800);
    QCoreApplication::processEvents();
    // The viewports have to return to exactly their former rectangles. A split worked out again
    // from the squeezed sizes would end up somewhere else.
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(views[k], form1.picWindow(static_cast<int>(k))->geometry()) << k;
    form1.close();
}

TEST_F(Form1Placement, EveryToolbarButtonStaysReachableAtAnyWidth) {
    Form1 form1;
    form1.SetCommandLine(QString());
    form1.Show();
    const CoolBar& cool = *form1.CoolBar1();
    // Begins at the window's least width of 687, where the bands have the least room, and goes up
    // to widths where they have space to spare.
    for (const int width : {687, 800, 1024, 1280, 1600, 1920}) {
        form1.resize(width, 900);
        QCoreApplication::processEvents();
        ASSERT_GE(form1.width(), width);
        for (int i = 0; i < 8; ++i) {
            const QToolBar* bar = form1.Toolbar1(i);
            ASSERT_TRUE(bar->isVisible()) << i;
            // The whole band lies inside the strip, and each of its buttons is shown in it.
            EXPECT_TRUE(cool.rect().contains(bar->geometry())) << width << " band " << i;
            for (QAction* a : bar->actions()) {
                const QWidget* button = bar->widgetForAction(a);
                ASSERT_NE(nullptr, button);
                // The button's position is relative to its own tool bar, so it is converted to the
                // strip's coordinates before being compared with the strip's rectangle.
                const QRect at(button->mapTo(&cool, QPoint(0, 0)), button->size());
                EXPECT_TRUE(button->isVisible()) << width << " " << a->objectName().toStdString();
                EXPECT_TRUE(cool.rect().contains(at)) << width << " " << a->objectName().toStdString();
            }
        }
    }
    form1.close();
}

// The formats depend on the image plug-ins installed on the machine. The tests that rely on the
// icons ask here and skip themselves, because missing pictures would change the result without any
// fault in the window.
bool SvgSupported() {
    return QImageReader::supportedImageFormats().contains("svg");
}

TEST_F(Form1Placement, EveryToolbarButtonShowsItsPictureAndKeepsItsToolTip) {
    if (!SvgSupported())
        GTEST_SKIP() << "Qt's SVG image plug-in (Debian package libqt6svg6) is not installed";
    Form1 form1;
    form1.SetCommandLine(QString());
    form1.Show();
    for (int i = 0; i < 8; ++i) {
        const QToolBar* bar = form1.Toolbar1(i);
        EXPECT_EQ(Qt::ToolButtonIconOnly, bar->toolButtonStyle()) << i;
        for (QAction* a : bar->actions()) {
            const std::string key = a->objectName().toStdString();
            ASSERT_FALSE(a->icon().isNull()) << key;
            // An icon can be set and still have nothing to draw, so it is rendered at the size the
            // bar uses.
            EXPECT_FALSE(a->icon().pixmap(bar->iconSize()).isNull()) << key;
            // The key is the English caption: the tool tip still names the button.
            EXPECT_EQ(a->objectName(), a->toolTip()) << key;
            EXPECT_EQ(a->toolTip(), bar->widgetForAction(a)->toolTip()) << key;
        }
    }
    form1.close();
}

TEST_F(Form1Placement, BandsTakeOneRowFrom1280PixelsAndTwoBelow) {
    if (!SvgSupported())
        GTEST_SKIP() << "Qt's SVG image plug-in (Debian package libqt6svg6) is not installed";
    Form1 form1;
    form1.SetCommandLine(QString());
    form1.Show();
    // Each pair is a window width and the highest number of rows allowed at it.
    for (const auto& [width, most] :
         {std::pair{687, 2}, std::pair{1024, 2}, std::pair{1280, 1}, std::pair{1920, 1}}) {
        form1.resize(width, 800);
        QCoreApplication::processEvents();
        // Collects the different top positions of the eight bands, so its size is the number of
        // rows: bands at y 0 and y 30 would count as two.
        std::set<int> rows;
        for (int i = 0; i < 8; ++i)
            rows.insert(form1.Toolbar1(i)->y());
        // An upper limit only: a single row at a narrow width passes as well.
        EXPECT_LE(static_cast<int>(rows.size()), most) << width;
    }
    form1.close();
}

TEST_F(Form1Placement, EveryWorkspaceTabIsInSightAtTheDefaultWidth) {
    if (!SvgSupported())
        GTEST_SKIP() << "Qt's SVG image plug-in (Debian package libqt6svg6) is not installed";
    Form1 form1;
    form1.SetCommandLine(QString());
    form1.Show();
    for (const int width : {687, 1280}) {
        form1.resize(width, 800);
        QCoreApplication::processEvents();
        const QTabBar* tabs = form1.tabWorkspace()->tabBar();
        // Fixes the number of tabs, so that a missing tab cannot pass simply by not being looked
        // at.
        ASSERT_EQ(6, tabs->count());
        for (int i = 0; i < tabs->count(); ++i) {
            EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << width << " tab " << i;
            EXPECT_FALSE(tabs->tabToolTip(i).isEmpty()) << i;
        }
        // No scroll arrows: nothing lies behind them.
        for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
            EXPECT_FALSE(arrow->isVisible()) << width;
    }
    form1.close();
}

// ---------------------------------------------------------------------------------------------
// Menu states

class Form1Menus : public Form1Test {
protected:
    void SetUp() override {
        Form1Test::SetUp();
        // Built only after the base has reset the settings, since the constructor already reads
        // the stored placement.
        form1 = std::make_unique<Form1>();
        form1->SetCommandLine(QString());
        form1->Show();
    }
    // The window is closed before it is destroyed so that its unload runs, and the hooks stay in
    // place until that is over. No answer is queued for this close, so a test that changes the
    // world has to set the save marker first.
    void TearDown() override {
        form1->close();
        form1.reset();
        Form1Test::TearDown();
    }
    // Takes the name of a menu item or of a whole menu: items are tried first, and a name that is
    // not an item is looked up as a menu.
    bool Enabled(const char* name) const {
        if (QAction* a = form1->MenuItem(QString::fromLatin1(name))) {
            // The toolkit reports a hidden action as disabled; its own state shows once visible.
            const bool visible = a->isVisible();
            a->setVisible(true);
            const bool enabled = a->isEnabled();
            // Puts the visibility back, so that asking for the state leaves the menu as it was
            // found.
            a->setVisible(visible);
            return enabled;
        }
        return form1->Menu(QString::fromLatin1(name))->menuAction()->isEnabled();
    }

    // Items that need an open world; they are expected to change together when one is opened or
    // closed.
    static inline const char* const kWorldItems[] = {
        "mnuCloseFile",      "mnuSave",       "mnuSaveAs",       "mnuSelectAll",      "mnuSelectInvert",
        "mnuHold",           "mnuFetch",      "mnuHideSelected", "mnuHideUnSelected", "mnuUnhideAll",
        "mnuRedrawAllViews", "mnuViewerMode", "mnuCreate",       "mnuImportFile",     "mnuExportFile"};
    // Items that stay enabled with and without a world.
    static inline const char* const kAlwaysItems[] = {
        "mnuNew", "mnuOpenFile", "mnuExit", "mnuDelete", "mnuPreference", "mnuResetViews", "mnuHelpSubMnu_0"};
    std::unique_ptr<Form1> form1;
};

TEST_F(Form1Menus, WorldItemsAreEnabledWithAWorldAndTheGroupMenuIsNot) {
    for (const char* name : kWorldItems)
        EXPECT_TRUE(Enabled(name)) << name;
    for (const char* name : kAlwaysItems)
        EXPECT_TRUE(Enabled(name)) << name;
    // An open world is not enough for the Group menu: it is enabled by a selection, and nothing is
    // selected yet.
    EXPECT_FALSE(Enabled("mnuGrp"));
}

TEST_F(Form1Menus, CloseDisablesTheWorldItemsAndKeepsNewAndOpen) {
    // The new world has no unsaved changes, so the close goes through without a question.
    form1->MenuItem(QStringLiteral("mnuCloseFile"))->trigger();
    EXPECT_FALSE(form1->WorldLoaded());
    for (const char* name : kWorldItems)
        EXPECT_FALSE(Enabled(name)) << name;
    for (const char* name : kAlwaysItems)
        EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_FALSE(Enabled("mnuGrp"));
}

TEST_F(Form1Menus, RefreshTakesBackTheGroupMenuASelectionEnabled) {
    // The selection dispatcher enables the Group menu; a world change disables it again.
    form1->Menu(QStringLiteral("mnuGrp"))->menuAction()->setEnabled(true);
    form1->mnu_Update();
    EXPECT_FALSE(Enabled("mnuGrp"));
}

TEST_F(Form1Menus, DesignStatesShortcutsAndPopUpsAreInPlace) {
    // Undo and Redo are shown but disabled until the undo stack enables them.
    for (const char* name : {"mnuUndo", "mnuRedo"}) {
        EXPECT_TRUE(form1->MenuItem(QString::fromLatin1(name))->isVisible()) << name;
        EXPECT_FALSE(form1->MenuItem(QString::fromLatin1(name))->isEnabled()) << name;
    }
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Z), form1->MenuItem(QStringLiteral("mnuUndo"))->shortcut());
    EXPECT_FALSE(form1->MenuItem(QStringLiteral("mnuMru_0"))->isVisible());
    // The new world of the start is open: Add World and the workspace work on it.
    EXPECT_TRUE(form1->MenuItem(QStringLiteral("mnuAddWorld"))->isEnabled());
    // Ctrl+A belongs to Redo here and Ctrl+X, checked below, to Expert Mode, so neither has its
    // customary meaning. Check both before giving either key to another command.
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_A), form1->MenuItem(QStringLiteral("mnuRedo"))->shortcut());
    EXPECT_EQ(QKeySequence(Qt::Key_F12), form1->MenuItem(QStringLiteral("mnuRedrawAllViews"))->shortcut());
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_X),
              form1->MenuItem(QStringLiteral("mnuExpertMode"))->shortcut());
    EXPECT_EQ(QKeySequence(Qt::Key_F1), form1->MenuItem(QStringLiteral("mnuHelpSubMnu_0"))->shortcut());
    for (const char* name :
         {"mnuModelGallery", "mnuTexture", "mnuWinView", "mnuGroupMenu", "mnuLightMenu", "mnuCamTrkBkMenu"})
        EXPECT_FALSE(form1->Menu(QString::fromLatin1(name))->menuAction()->isVisible()) << name;
    EXPECT_TRUE(form1->MenuItem(QStringLiteral("mnuHelpSubMnu_2"))->isSeparator());
    EXPECT_TRUE(form1->tabWorkspace()->isEnabled());
}

TEST_F(Form1Menus, HelpOpensTheHelpFileBesideTheProgram) {
    std::vector<QUrl> opened;
    // Records a request to the desktop instead of opening anything. The list has to stay empty.
    SetShellOpenAction([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const QString path = QDir(TestEnvironment::ProgramFolder()).filePath(gStr[14]);
    // Opening a file for writing does not create its folder, so the folder is made first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        // The inner block closes the file before the command looks for it. Its content does not
        // matter, only that it exists.
        QFile help(path);
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    }
    form1->MenuItem(QStringLiteral("mnuHelpSubMnu_0"))->trigger();
    QFile::remove(path);
    // The editor's own help window shows it; the desktop is not asked.
    const auto* help = form1->findChild<formHelp*>(QStringLiteral("formHelp"));
    ASSERT_NE(nullptr, help);
    EXPECT_EQ(QUrl::fromLocalFile(path), help->CurrentPage());
    EXPECT_TRUE(opened.empty());
}

TEST_F(Form1Menus, MissingHelpFileShowsNothing) {
    int opened = 0;
    SetShellOpenAction([&](const QUrl&) {
        ++opened;
        return true;
    });
    ScopedMsgBoxAnswers answers;
    for (const char* item : {"mnuHelpSubMnu_0", "mnuHelpSubMnu_1"})
        form1->MenuItem(QString::fromLatin1(item))->trigger();
    // Both items stay silent when the file is missing: no message, no request to the desktop, no
    // help window and no error report.
    EXPECT_TRUE(answers.Requests().empty());
    EXPECT_EQ(0, opened);
    EXPECT_EQ(nullptr, form1->findChild<formHelp*>());
    EXPECT_EQ(0, reports);
}

TEST_F(Form1Menus, StandardGroupsChooseTheirKindInTheNewObjectFrame) {
    // Positions in the text table of the kinds, in menu order: item 0 must choose text 32, item 1
    // text 84, item 2 text 33.
    const int entries[] = {32, 84, 33, 34, 85, 35};
    for (int i = 0; i < 6; ++i) {
        // Leaves the new-object tab before each round, so that finding tab 1 in front afterwards
        // shows that the command switched to it.
        form1->tabWorkspace()->setCurrentIndex(4);
        form1->MenuItem(QStringLiteral("mnuStdGroup_") + QString::number(i))->trigger();
        EXPECT_EQ(1, form1->tabWorkspace()->currentIndex()) << i;
        EXPECT_EQ(gStr[static_cast<size_t>(entries[i])], cmbNewObjType_Text()) << i;
    }
    // Kinds match the entries without regard to case; an unknown one chooses nothing.
    form1->CreateNewObject(QStringLiteral("sphere"));
    // Text 33 is the sphere, the same entry that menu item 2 chose. It must still be chosen after
    // the unknown kind has been refused.
    EXPECT_EQ(gStr[33], cmbNewObjType_Text());
    EXPECT_FALSE(cmbNewObjType_SetKind(QStringLiteral("Teapot")));
    EXPECT_EQ(gStr[33], cmbNewObjType_Text());
    // Each item built its kind, and the world is changed.
    for (const char* name : {"Plane01", "Box01", "Sphere01", "Cylinder01", "Cone01", "Torus01", "Sphere02"})
        EXPECT_NE(0, QOR_group_get_using_name(name)) << name;
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
    // The seven new groups count as unsaved changes; without the marker, closing the window in
    // TearDown would ask a question.
    UndoRedoStack()->SetSaveMarker();
}

TEST_F(Form1Menus, SaveCurrentCopiesTheFocusedViewIntoTheSelectedCamera) {
    const Vector3D at{1, 2, 3};
    const int32_t scene = QOR_camera_create("scene");
    QOR_camera_set_location1(scene, at.data());
    // Gives the camera its marker in the scene, which must later be found at the camera's new
    // place.
    Doc().CameraMarkers->Add(scene);
    const int32_t view = ViewportCameras[static_cast<size_t>(PicBoxFocused)]->lngSceneCamera;
    // Gathers location, direction, zoom and eye distance in one value, so that a single comparison
    // covers the whole view.
    const auto read = [](int32_t cam) {
        Vector3D l{}, d{};
        QOR_camera_get_location1(cam, l.data());
        QOR_camera_get_direction1(cam, d.data());
        return std::tuple(l, d, QOR_camera_get_zoom(cam), QOR_camera_get_distance_from_eye(cam));
    };
    // The two views have to differ beforehand, or finding them equal after the command would prove
    // nothing.
    ASSERT_NE(read(view), read(scene));
    QAction* saveCurrent = form1->MenuItem(QStringLiteral("mnuCamTrkBkMenuSaveCurrent"));

    // A track's node has no camera to take the view.
    trwCamTrackBK& tree = *trwCamTrackBK::Instance();
    tree.setCurrentItem(
        tree.AddNode(QStringLiteral("TRACK"), QStringLiteral("Track7"), QString(), QStringLiteral("Track")));
    // Cleared just before the command, so that a required save could only come from the command
    // itself.
    UndoRedoStack()->SetSaveMarker();
    saveCurrent->trigger();
    EXPECT_NE(read(view), read(scene));
    EXPECT_FALSE(UndoRedoStack()->SaveRequired());

    // The second text is the node's key, made of the word Camera and the camera's engine number:
    // number 5 would give Camera5.
    tree.setCurrentItem(tree.AddNode(QStringLiteral("CAMERA"),
                                     QStringLiteral("Camera") + QString::number(scene),
                                     QStringLiteral("scene"), QStringLiteral("Cam")));
    saveCurrent->trigger();
    tree.setCurrentItem(nullptr);
    EXPECT_EQ(read(view), read(scene));
    // Nothing takes it back, but the camera is saved with the world: closing asks to save it.
    EXPECT_FALSE(UndoRedoStack()->HoldsEntries());
    // No undo entry exists, yet a save is required, so the change is recorded apart from the
    // entries. The marker is then set so that TearDown closes without a question.
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
    UndoRedoStack()->SetSaveMarker();
    // The command also selects the camera: kind 2 is the camera kind and the entity is its engine
    // number.
    EXPECT_EQ(2, Sel().SelectedEntityType());
    EXPECT_EQ(scene, Sel().SelectedEntity());
    // The marker went with its camera.
    Vector3D marker{};
    QOR_group_get_location(Doc().CameraMarkers->GetCamGrp(scene), &marker[0], &marker[1], &marker[2]);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(std::get<0>(read(view))[k], marker[k], 1e-6) << k;
    EXPECT_EQ(0, reports);
    // Clears the selection in two steps, first the kind and then the entity, each time passing the
    // other value on as it stands. The selection is global and would otherwise reach the next
    // test.
    SetTestSelection(0, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
}

// A viewport already looking through the camera takes the view saved into it, as it follows a
// move of the camera made on the camera panel; one looking elsewhere keeps its view.
TEST_F(Form1Menus, SaveCurrentGivesTheViewsLookingThroughTheCameraTheSavedView) {
    const Vector3D at{1, 2, 3};
    const int32_t scene = QOR_camera_create("scene");
    QOR_camera_set_location1(scene, at.data());
    Doc().CameraMarkers->Add(scene);
    const auto location = [](int32_t view) {
        Vector3D l{};
        QOR_camera_get_location1(ViewportCameras[static_cast<size_t>(view)]->lngSceneCamera, l.data());
        return l;
    };
    const auto direction = [](int32_t view) {
        Vector3D d{};
        QOR_camera_get_direction1(ViewportCameras[static_cast<size_t>(view)]->lngSceneCamera, d.data());
        return d;
    };
    // The perspective view saves its view into the camera the right-hand view looks through.
    const int32_t saving = 2, through = 1, other = 0;
    // The focused viewport is a global, so it is remembered here and put back at the end of the
    // test.
    const int32_t focused = PicBoxFocused;
    PicBoxFocused = saving;
    // Viewport 1 takes over the camera's view, which makes it the one that has to follow when
    // viewport 2 is saved into that camera.
    form1->LookThroughCamera(through, scene, QStringLiteral("scene"));
    // Demands a clear distance between the two views first, so that their agreement afterwards
    // must come from the command.
    ASSERT_GT(Distance(location(saving), location(through)), 1.0);
    const Vector3D otherBefore = location(other);

    trwCamTrackBK& tree = *trwCamTrackBK::Instance();
    tree.setCurrentItem(tree.AddNode(QStringLiteral("CAMERA"),
                                     QStringLiteral("Camera") + QString::number(scene),
                                     QStringLiteral("scene"), QStringLiteral("Cam")));
    form1->MenuItem(QStringLiteral("mnuCamTrkBkMenuSaveCurrent"))->trigger();
    tree.setCurrentItem(nullptr);
    // The tolerance for locations grows with the world: a size of 1000 would allow 0.001.
    // Directions do not depend on the world's size and keep a fixed one.
    const double reach = Doc().WorldSize * 1e-6;
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(location(saving)[k], location(through)[k], reach) << k;
        EXPECT_NEAR(direction(saving)[k], direction(through)[k], 1e-6) << k;
        // Compared without a tolerance, because a viewport that looks elsewhere must not be
        // written at all.
        EXPECT_EQ(otherBefore[k], location(other)[k]) << k;
    }
    PicBoxFocused = focused;
    UndoRedoStack()->SetSaveMarker();
    EXPECT_EQ(0, reports);
    SetTestSelection(0, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), 0);
}

// ---------------------------------------------------------------------------------------------
// Closing with unsaved changes

struct CloseCase {
    const char* name;
    // The button pressed in answer to the question about unsaved changes.
    int answer;
    // Whether the Save As dialog gives a file name. It matters only after Yes, since the other
    // answers do not open the dialog.
    bool saveCompletes;
    // Whether the world is expected to be gone afterwards.
    bool closes;
};

// Each way of closing is tried with each answer. The parameter comes in through a separate
// interface because the base class is already a test fixture.
class Form1Closing : public Form1Test, public ::testing::WithParamInterface<CloseCase> {
protected:
    void SetUp() override {
        Form1Test::SetUp();
        form1 = std::make_unique<Form1>();
        form1->SetCommandLine(QString());
        form1->Show();
        // An empty undo entry is enough to make the world count as changed, without touching
        // anything in the engine.
        UndoRedoStack()->Push(std::make_shared<ActionUndoRedo>(ActionCode{}));
        // The new world saves through Save As: its dialog chooses a file, or is cancelled.
        SetFileDialogResponder([this](const FileDialogRequest&) {
            ++saves;
            // An empty name is how a cancelled dialog reports itself.
            return GetParam().saveCompletes ? folder.filePath(QStringLiteral("closing.wld")) : QString();
        });
    }
    void TearDown() override {
        SetFileDialogResponder(nullptr);
        // The stack no longer exists if the test's own close went through. If it was refused, the
        // marker keeps the close below from asking again when no answer is left.
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        form1->close();
        form1.reset();
        Form1Test::TearDown();
    }
    void ExpectOneQuestion(const ScopedMsgBoxAnswers& answers) const {
        ASSERT_EQ(1u, answers.Requests().size());
        EXPECT_EQ(gStr[13], answers.Requests()[0].prompt);
        EXPECT_EQ(vbYesNoCancel | vbInformation, answers.Requests()[0].style);
        // Only Yes may lead to the file dialog, and only once. No and Cancel must not start a
        // save.
        EXPECT_EQ(GetParam().answer == vbYes ? 1 : 0, saves);
    }

    QTemporaryDir folder;
    std::unique_ptr<Form1> form1;
    int saves = 0;
};

TEST_P(Form1Closing, CloseBoxAsksFirst) {
    ScopedMsgBoxAnswers answers({GetParam().answer});
    form1->close();
    ExpectOneQuestion(answers);
    EXPECT_EQ(GetParam().closes, form1->Terminate());
    // The world stays open exactly when the close was refused, so a cancelled close must not leave
    // the window half unloaded.
    EXPECT_EQ(!GetParam().closes, form1->WorldLoaded());
}

TEST_P(Form1Closing, ExitAsksFirst) {
    ScopedMsgBoxAnswers answers({GetParam().answer});
    form1->MenuItem(QStringLiteral("mnuExit"))->trigger();
    ExpectOneQuestion(answers);
    EXPECT_EQ(GetParam().closes, form1->Terminate());
    EXPECT_EQ(!GetParam().closes, form1->WorldLoaded());
}

TEST_P(Form1Closing, CloseFileAsksFirst) {
    ScopedMsgBoxAnswers answers({GetParam().answer});
    form1->MenuItem(QStringLiteral("mnuCloseFile"))->trigger();
    ExpectOneQuestion(answers);
    // Closing the file is not leaving the program: whatever the answer, Terminate stays false.
    EXPECT_FALSE(form1->Terminate());
    EXPECT_EQ(!GetParam().closes, form1->WorldLoaded());
}

// The second case is the subtle one: Yes followed by a cancelled dialog has to keep the world open
// like Cancel, or the changes would be lost.
INSTANTIATE_TEST_SUITE_P(Answers, Form1Closing,
                         ::testing::Values(CloseCase{"YesSaved", vbYes, true, true},
                                           CloseCase{"YesSaveCancelled", vbYes, false, false},
                                           CloseCase{"No", vbNo, false, true},
                                           CloseCase{"Cancel", vbCancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form1Test, NothingIsAskedWithoutChangesOrWithoutAWorld) {
    // The queued answer is the one that would stop the close, so an unexpected question would also
    // show in Terminate.
    ScopedMsgBoxAnswers answers({vbCancel});
    {
        Form1 form1;
        form1.Show();
        form1.close();
        EXPECT_TRUE(form1.Terminate());
    }
    {
        Form1 form1;
        form1.Show();
        UndoRedoStack()->Push(std::make_shared<ActionUndoRedo>(ActionCode{}));
        // The pushed entry makes a save due, but with no world there is nothing to save, so that
        // alone must keep the question away.
        form1.SetWorldLoaded(false);
        form1.close();
        EXPECT_TRUE(form1.Terminate());
    }
    EXPECT_TRUE(answers.Requests().empty());
}

// ---------------------------------------------------------------------------------------------
// Status bar and busy cursor

class Form1Busy : public Form1Test {
protected:
    void SetUp() override {
        Form1Test::SetUp();
        form1 = std::make_unique<Form1>();
        form1->Show();
    }
    void TearDown() override {
        form1->close();
        form1.reset();
        Form1Test::TearDown();
    }
    // The panel that carries the busy text; it is empty while the window is not busy.
    QString Panel6() const { return form1->StatusPanel(6)->text(); }
    std::unique_ptr<Form1> form1;
};

TEST_F(Form1Busy, StatusBarHasItsSixPanels) {
    for (int n = 1; n <= 6; ++n)
        EXPECT_NE(nullptr, form1->StatusPanel(n)) << n;
    // Panels are counted from 1, and a number past the last gives null.
    EXPECT_EQ(nullptr, form1->StatusPanel(7));
}

TEST_F(Form1Busy, PolygonCountsFollowTheSelectionKind) {
    struct Case {
        int32_t kind;
        const char* panel2;
    };
    // Kinds 1 and 6 show a count for the selection, here 0 because no entity is set. The other
    // kinds leave the panel blank.
    for (const Case c : {Case{0, ""}, Case{2, ""}, Case{5, ""}, Case{1, "0"}, Case{6, "0"}}) {
        SetTestSelection(c.kind, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        // A text that no update would write, so a blank panel afterwards has really been cleared.
        form1->StatusPanel(2)->setText(QStringLiteral("stale"));
        form1->UpdateStatusBar();
        EXPECT_EQ(QStringLiteral("0"), form1->StatusPanel(1)->text()) << c.kind;
        EXPECT_EQ(QString::fromLatin1(c.panel2), form1->StatusPanel(2)->text()) << c.kind;
    }
    SetTestSelection(0, Sel().SelectedEntity());
}

// The status line outlives a window: the next window's status bar starts empty and out of
// progress mode, so a plug-in's progress calls are judged by what that window shows.
TEST_F(Form1Busy, ANewWindowsStatusBarStartsEmptyWhateverTheLastOneShowed) {
    StatusLine& line = GetStatusLine();
    line.SetPanelText(5, QStringLiteral("Deg's Rotated: 6"));
    line.SetProgressMode(true);
    line.SetProgressMax(8);
    // Confirms that the shared line did reach the first window, so that the hidden bar of the
    // second one means something.
    ASSERT_FALSE(form1->ProgressBar1()->isHidden());
    form1->close();
    form1.reset();
    form1 = std::make_unique<Form1>();
    form1->Show();
    EXPECT_EQ(QString(), form1->StatusPanel(5)->text());
    EXPECT_TRUE(form1->ProgressBar1()->isHidden());
    EXPECT_FALSE(line.InProgressMode());
    // The line's limit has to agree with the new window's bar, whatever the first window had been
    // told.
    EXPECT_EQ(form1->ProgressBar1()->maximum(), line.ProgressMax());
    EXPECT_EQ(QString(), line.PanelText(5));
}

TEST_F(Form1Busy, BusyTwiceThenOneRestoreIsNormalAgain) {
    // A cursor that is neither the default nor the busy one, so that bringing it back can be told
    // from a plain reset.
    form1->picWindow(0)->setCursor(Qt::CrossCursor);
    // The argument reads the other way round from what one might expect: false makes the window
    // busy and true ends it.
    form1->SetMousePtrToHourGlass(false);
    EXPECT_EQ(gStr[62], Panel6());
    EXPECT_FALSE(gStr[62].isEmpty());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Qt::WaitCursor, form1->picWindow(k)->cursor().shape()) << k;
    ASSERT_NE(nullptr, QApplication::overrideCursor());
    EXPECT_EQ(Qt::WaitCursor, QApplication::overrideCursor()->shape());

    // The second busy call must not save the wait cursor as the one to bring back. Calls are not
    // counted either, so one restore ends both.
    form1->SetMousePtrToHourGlass(false);
    form1->SetMousePtrToHourGlass(true);

    EXPECT_FALSE(form1->IsBusy());
    EXPECT_TRUE(Panel6().isEmpty());
    // Every viewport gets back the cursor viewport 0 had before the first busy call.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Qt::CrossCursor, form1->picWindow(k)->cursor().shape()) << k;
    // Qt keeps override cursors on a stack, so a second one pushed by the repeated call would
    // still be here after a single restore.
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST_F(Form1Busy, RestoreWithoutBusyGivesDefaultCursors) {
    form1->SetMousePtrToHourGlass(true);
    EXPECT_TRUE(Panel6().isEmpty());
    // The attribute is set while a widget has a cursor of its own, so its absence shows that the
    // viewport is back to the inherited one.
    EXPECT_FALSE(form1->picWindow(2)->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST_F(Form1Busy, GuardRestoresWhenTheOperationFails) {
    try {
        // The guard is destroyed while the exception leaves the block, so the busy state must
        // already be over when the handler is reached.
        BusyCursor busy(*form1);
        EXPECT_TRUE(form1->IsBusy());
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(form1->IsBusy());
    EXPECT_TRUE(Panel6().isEmpty());
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

// ---------------------------------------------------------------------------------------------
// Display modes

class Form1Display : public Form1Busy {
protected:
    QAction* Item(const char* name) const { return form1->MenuItem(QString::fromLatin1(name)); }
    // Asks whether the widget would be seen if the window were, so the answer does not depend on
    // the window itself being on the screen.
    bool Shown(QWidget* w) const { return w->isVisibleTo(form1.get()); }
};

TEST_F(Form1Display, StatusBarToolbarAndWorkspaceToggleWithTheirMarks) {
    struct Toggle {
        const char* item;
        QWidget* element;
    };
    for (const Toggle& t :
         {Toggle{"mnuStatusBar", form1->StatusBar1()}, Toggle{"mnuToolbar", form1->CoolBar1()},
          Toggle{"mnuWorkspace", form1->Picture1()}}) {
        // The first trigger hides the element and the second brings it back. The check mark has to
        // follow both times.
        Item(t.item)->trigger();
        EXPECT_FALSE(Shown(t.element)) << t.item;
        EXPECT_FALSE(Item(t.item)->isChecked()) << t.item;
        Item(t.item)->trigger();
        EXPECT_TRUE(Shown(t.element)) << t.item;
        EXPECT_TRUE(Item(t.item)->isChecked()) << t.item;
    }
}

TEST_F(Form1Display, LeavingFullScreenBringsBackOnlyWhatItHid) {
    // Hidden before full screen begins, so full screen does not hide it and must not bring it
    // back.
    form1->mnuToolbar_Click(); // tool bars already hidden
    form1->mnuFullScreenMode_Click();
    EXPECT_FALSE(Shown(form1->Picture1()));
    EXPECT_FALSE(Item("mnuWorkspace")->isChecked());
    // The user shows the workspace and hides it again meanwhile.
    form1->mnuWorkspace_Click();
    // The workspace is hidden again at this point by the user's own hand. Leaving still shows it,
    // because what counts is that full screen hid it on entering.
    form1->mnuWorkspace_Click();
    form1->mnuFullScreenMode_Click();
    EXPECT_TRUE(Shown(form1->Picture1()));
    EXPECT_TRUE(Item("mnuWorkspace")->isChecked());
    EXPECT_FALSE(Shown(form1->CoolBar1()));
    EXPECT_FALSE(Item("mnuToolbar")->isChecked());
    EXPECT_TRUE(Shown(form1->StatusBar1()));
    EXPECT_FALSE(Item("mnuFullScreenMode")->isChecked());
}

TEST_F(Form1Display, ExpertModeOffHidesAdvancedBandsButtonsAndTabs) {
    // The window starts in expert mode: "Expert Mode Startup" is missing.
    ASSERT_TRUE(Item("mnuExpertMode")->isChecked());
    QToolBar* placement = form1->Toolbar1(2);
    // Buttons are found by their object name, which is the English caption.
    QAction* moveCamera = placement->findChild<QAction*>(QStringLiteral("Move Camera"));
    CoolBar& cool = *form1->CoolBar1();
    // Measured with all buttons in place, to compare with the width the band needs once its
    // advanced buttons are hidden.
    const int fullWidth = cool.BandMinWidth(cool.IndexOf(placement));

    Item("mnuExpertMode")->trigger();
    EXPECT_FALSE(Item("mnuExpertMode")->isChecked());
    EXPECT_FALSE(Shown(form1->Toolbar1(3)));
    EXPECT_FALSE(Shown(form1->Toolbar1(7)));
    EXPECT_FALSE(Item("mnuToolbarBands_3")->isChecked());
    EXPECT_FALSE(Item("mnuToolbarBands_7")->isChecked());
    EXPECT_FALSE(moveCamera->isVisible());
    for (int tab : {2, 3, 5})
        EXPECT_FALSE(form1->tabWorkspace()->isTabVisible(tab)) << tab;
    // The band must ask for less room with fewer buttons, so its least width has to be worked out
    // again when the mode changes.
    EXPECT_LT(cool.BandMinWidth(cool.IndexOf(placement)), fullWidth);

    Item("mnuExpertMode")->trigger();
    EXPECT_TRUE(Shown(form1->Toolbar1(3)));
    EXPECT_TRUE(moveCamera->isVisible());
    EXPECT_TRUE(form1->tabWorkspace()->isTabVisible(5));
}

TEST_F(Form1Display, BandHiddenBeforeExpertModeOffStaysHidden) {
    Item("mnuToolbarBands_3")->trigger();
    ASSERT_FALSE(Shown(form1->Toolbar1(3)));
    // Off and on again. Switching back on may show only the bands that switching off had hidden:
    // band 7 returns, while band 3, hidden by the user before, does not.
    form1->mnuExpertMode_Click();
    form1->mnuExpertMode_Click();
    EXPECT_FALSE(Shown(form1->Toolbar1(3)));
    EXPECT_FALSE(Item("mnuToolbarBands_3")->isChecked());
    EXPECT_TRUE(Shown(form1->Toolbar1(7)));
}

TEST_F(Form1Test, ExpertModeStartupFalseOpensWithoutTheAdvancedParts) {
    // The section name is spelled this way on purpose of matching: a corrected spelling here would
    // store the value where the window does not look, and it would open in expert mode.
    SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("Expert Mode Startup"), QStringLiteral("False"));
    Form1 form1;
    form1.Show();
    EXPECT_FALSE(form1.MenuItem(QStringLiteral("mnuExpertMode"))->isChecked());
    EXPECT_FALSE(form1.Toolbar1(3)->isVisibleTo(&form1));
    EXPECT_FALSE(form1.Toolbar1(2)->findChild<QAction*>(QStringLiteral("Roll Camera"))->isVisible());
    EXPECT_FALSE(form1.tabWorkspace()->isTabVisible(2));
    // The advanced buttons of this band are hidden, but the band keeps its starting tool chosen.
    EXPECT_TRUE(form1.Toolbar1(2)->findChild<QAction*>(QStringLiteral("Select"))->isChecked());
    // A later activation changes nothing.
    form1.MDIForm_Activate();
    EXPECT_FALSE(form1.MenuItem(QStringLiteral("mnuExpertMode"))->isChecked());
    form1.close();
}

} // namespace
