#include "CarelessPluginState.h"
#include "TestPluginState.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/FileDialog.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/StatusLine.h"
#include "engine/Qor.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldDocument.h"
#include "plgfrk/PlgFrk.h"
#include "plugins/mdlPlugins.h"
#include "scene/Document.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"
#include "support/TestEnvironment.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLibrary>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using Misdeeds = std::map<std::string, Misdeed>;

// The main window's 3D-animation operations, in the order the careless plug-in's thread calls them.
const char* const kAnimationOperations[] = {"IZULtoPlgFrk_Qor3DAnimationCreateForEditing",
                                            "IZULtoPlgFrk_Qor3DAnimationFinishedEditing",
                                            "IZULtoPlgFrk_Qor3DAnimationGetFrameName",
                                            "IZULtoPlgFrk_Qor3DAnimationSetFrameName",
                                            "IZULtoPlgFrk_Qor3DAnimationGetNumberOfTriangles",
                                            "IZULtoPlgFrk_Qor3DAnimationGetNumberOfFrames",
                                            "IZULtoPlgFrk_Qor3DAnimationGetTrianglePoint",
                                            "IZULtoPlgFrk_Qor3DAnimationGetTriangleXyz",
                                            "IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz",
                                            "IZULtoPlgFrk_Qor3DAnimationSetTriangleBmpUv",
                                            "IZULtoPlgFrk_Qor3DAnimationSave"};

// The real main window with two tool bar plug-ins in its plugins folder: the careless one first,
// told what to do wrong before the window loads it, and a well-behaved one after it, whose band
// must come whatever the careless one does. The error log goes to the test's own folder; the
// unexpected-error window must never show.
class CarelessPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::ResetForMainWindow();
        SetErrorWindowRunner([this] { ++reports; });
        savedLog_ = std::move(gErrLog);
        gErrLog = std::make_unique<ErrLog>();
        gErrLog->SetLogFile(dir.filePath(QStringLiteral("log.txt")));
        const QDir plugins(QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("plugins")));
        plugins.mkpath(QStringLiteral("."));
        careless_ = plugins.filePath(QStringLiteral("Careless.so"));
        other_ = plugins.filePath(QStringLiteral("Toolbar.so"));
        for (const auto& [from, to] : {std::pair{"Careless", careless_}, std::pair{"Toolbar", other_}}) {
            QFile::remove(to);
            ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_TEST_PLUGIN_DIR "/") + QLatin1String(from) +
                                        QStringLiteral(".so"),
                                    to));
        }
        // Loaded here first, so that its switches are set before the editor creates it; the
        // editor's load finds the same library.
        library_.setFileName(careless_);
        ASSERT_TRUE(library_.load()) << library_.errorString().toStdString();
        auto fn = reinterpret_cast<CarelessPluginStateFn>(library_.resolve("CarelessPluginStateOf"));
        ASSERT_NE(fn, nullptr);
        state = fn();
        *state = CarelessPluginState();
    }
    void TearDown() override {
        if (form) {
            form->close();
            form.reset();
        }
        *state = CarelessPluginState();
        QFile::remove(careless_);
        QFile::remove(other_);
        SetFileDialogResponder(nullptr);
        SetErrorWindowRunner(nullptr);
        gErrLog = std::move(savedLog_);
        EXPECT_EQ(0, reports) << "the unexpected-error window was shown";
    }

    // Starts the editor with the careless plug-in doing misdeeds.
    void Start(const Misdeeds& misdeeds) {
        state->misdeeds = misdeeds;
        form = std::make_unique<Form1>();
        form->SetCommandLine(QString());
        form->resize(1200, 800);
        form->Show();
    }

    // The messages that named the careless plug-in.
    std::vector<QString> CarelessMessages() const {
        std::vector<QString> out;
        for (const MsgBoxRequest& r : boxes->Requests())
            if (r.prompt.contains(QStringLiteral("Careless")))
                out.push_back(r.prompt);
        return out;
    }
    // The band, shown in the cool bar, that holds the plug-in tool bar with a button of that text;
    // null when none. The careless plug-in's button is "Careless", the other's "Test".
    QToolBar* ShownBandOf(const QString& button) const {
        for (QAction* a : form->findChildren<QAction*>()) {
            auto* bar = qobject_cast<QToolBar*>(a->parent());
            if (a->text() != button || !bar || !bar->parentWidget() ||
                !bar->parentWidget()->objectName().startsWith(QLatin1String("frmTlbrPlug")))
                continue;
            auto* band = qobject_cast<QToolBar*>(bar->parentWidget()->parentWidget());
            if (band && !band->isHidden() && form->CoolBar1()->DisplayedOrder().contains(band))
                return band;
        }
        return nullptr;
    }
    // An editor with a world, its workspace, the Select tool and the other plug-in's band.
    void ExpectAWorkingEditor() const {
        EXPECT_TRUE(form->WorldLoaded());
        EXPECT_NE(0, Doc().RootGroup);
        EXPECT_EQ(1, QOR_group_is_group(Doc().RootGroup, nullptr));
        EXPECT_TRUE(form->tabWorkspace()->isEnabled());
        EXPECT_TRUE(form->MenuItem(QStringLiteral("mnuAddWorld"))->isEnabled());
        QAction* select = form->Toolbar1(2)->findChild<QAction*>(QStringLiteral("Select"));
        ASSERT_NE(nullptr, select);
        EXPECT_TRUE(select->isChecked());
        EXPECT_NE(nullptr, ShownBandOf(QStringLiteral("Test")));
    }
    QString Log() const {
        QFile f(gErrLog->LogFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A group in the world, with its node, made through the careless plug-in's host.
    int32_t AddedGroup(const char* name) const {
        const int32_t g = QOR_group_create(name);
        int32_t flag = 1;
        EXPECT_TRUE(state->host->IZULtoPlgFrk_AddGroup(g, 0, &flag).Succeeded());
        EXPECT_EQ(0, flag);
        return g;
    }
    TestPluginState& Other() const {
        auto fn = reinterpret_cast<TestPluginStateFn>(QLibrary(other_).resolve("TestPluginStateOf"));
        EXPECT_NE(fn, nullptr);
        return *fn();
    }
    QWidget* View(int k) const { return form->picWindow(k); }

    // The message boxes, answered; from now on with answers.
    void Answer(std::vector<int> answers) {
        boxes.reset();
        boxes.emplace(std::move(answers));
    }

    // Closing a changed world asks to save, and the rescue offers to: the tests answer No.
    std::optional<ScopedMsgBoxAnswers> boxes{std::in_place, std::vector<int>{vbNo}};
    std::unique_ptr<Form1> form;
    CarelessPluginState* state = nullptr;
    int reports = 0;
    QTemporaryDir dir;

private:
    QString careless_;
    QString other_;
    QLibrary library_;
    std::unique_ptr<ErrLog> savedLog_;
};

// A plug-in that fails in one step of its start-up, or in a notice of the first world: the editor
// finishes its own work (a world, the workspace, the Select tool, the other plug-in's band), and
// the user hears of it once, by the plug-in's name, with the plug-in's own description.
struct StartCase {
    const char* name;
    Misdeeds misdeeds;
    // The start of the message that names the plug-in.
    const char* message;
    // Whether the careless plug-in's own band is shown.
    bool band;
};

class CarelessStart : public CarelessPlugin, public ::testing::WithParamInterface<StartCase> {};

TEST_P(CarelessStart, TheEditorStartsWholeAndNamesThePluginOnce) {
    Start(GetParam().misdeeds);
    ExpectAWorkingEditor();
    const std::vector<QString> messages = CarelessMessages();
    QString all;
    for (const QString& m : messages)
        all += m + QStringLiteral("\n--\n");
    ASSERT_EQ(1u, messages.size()) << all.toStdString();
    EXPECT_TRUE(messages[0].startsWith(QLatin1String(GetParam().message))) << all.toStdString();
    EXPECT_EQ(GetParam().band, ShownBandOf(QStringLiteral("Careless")) != nullptr);
    // A new world goes through the same notices: a world again, and no second message.
    NewWorld(*form, true);
    ExpectAWorkingEditor();
    EXPECT_EQ(1u, CarelessMessages().size());
}

const QString kProblem = QStringLiteral("Problem Initializing Plugin: 'Careless' (Careless.so)\n");

INSTANTIATE_TEST_SUITE_P(
    Table, CarelessStart,
    ::testing::Values(
        StartCase{
            "RootGroupHandleFails",
            {{"RootGroupHandle", Misdeed::Fail}},
            "Problem Initializing Plugin: 'Careless' (Careless.so)\nError 1001: RootGroupHandle refused",
            true},
        StartCase{
            "RootGroupHandleThrows",
            {{"RootGroupHandle", Misdeed::Throw}},
            "Problem Initializing Plugin: 'Careless' (Careless.so)\nError 440: RootGroupHandle exploded",
            true},
        StartCase{"WorldChangedThrows",
                  {{"WorldChanged", Misdeed::Throw}},
                  "The plug-in 'Careless' (Careless.so) failed in WorldChanged.\nError 440: WorldChanged "
                  "exploded\nIt gets no more of these calls in this session.",
                  true},
        StartCase{"PluginNameThrows",
                  {{"PluginName", Misdeed::Throw}},
                  "Problem Initializing Plugin: 'Careless.so'\n",
                  true},
        StartCase{"PluginTypeFails",
                  {{"PluginType", Misdeed::Fail}},
                  "Problem Initializing Plugin: 'Careless'",
                  false},
        StartCase{"ToolbarFrameThrows",
                  {{"ToolbarFrame", Misdeed::Throw}},
                  "Problem Initializing Plugin: 'Careless'",
                  false},
        StartCase{"ResetToolbarFrameFails",
                  {{"ResetToolbarFrame", Misdeed::Fail}},
                  "The plug-in 'Careless' (Careless.so) failed in ResetToolbarFrame.",
                  false},
        StartCase{"ToolbarFrameIndexFails",
                  {{"ToolbarFrameIndex", Misdeed::Fail}},
                  "Problem Initializing Plugin: 'Careless'",
                  true},
        StartCase{"ToolbarMenuCaptionThrows",
                  {{"ToolbarMenuCaption", Misdeed::Throw}},
                  "Problem Initializing Plugin: 'Careless'",
                  true},
        StartCase{
            "SetHostFails",
            {{"SetHost", Misdeed::Fail}},
            "Problem Initializing Plugin: 'Careless' (Careless.so)\nError 1001: SetHost refused\nThe plug-in "
            "has been unloaded for this session.",
            false},
        StartCase{
            "PluginVersionThrows", {{"PluginVersion", Misdeed::Throw}}, "Failed Loading Plugin: ", false},
        StartCase{"ConstructorThrows", {{"Constructor", Misdeed::Throw}}, "Failed Loading Plugin: ", false}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// A tool bar plug-in's band set-up goes on step by step: after a failing step the plug-in is still
// told the rest of its place, and its View > Toolbar Bands entry comes, named after the plug-in
// when its caption cannot be read.
TEST_F(CarelessPlugin, ABandStepThatFailsLeavesTheFollowingStepsToRun) {
    Start({{"ToolbarFrameIndex", Misdeed::Fail}, {"ToolbarMenuCaption", Misdeed::Fail}});
    const std::vector<std::string> expected{"ToolbarFrameIndex", "ToolbarFlag29", "ToolbarBandIndex",
                                            "ToolbarMenuCaption"};
    std::vector<std::string> band;
    for (const std::string& call : state->calls)
        if (call.rfind("Toolbar", 0) == 0 && call.back() != '?' && call != "ToolbarFrame")
            band.push_back(call);
    ASSERT_GE(band.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(band.begin(), band.begin() + 4));
    QToolBar* shown = ShownBandOf(QStringLiteral("Careless"));
    ASSERT_NE(nullptr, shown);
    bool entry = false;
    for (QAction* a : form->Menu(QStringLiteral("mnuToolbarBands_"))->actions())
        entry =
            entry || (a->text() == QStringLiteral("Careless") && a->data().toString() == QStringLiteral("1"));
    EXPECT_TRUE(entry);
    // Two steps failed: two messages, each naming the plug-in and the step's error.
    const std::vector<QString> messages = CarelessMessages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(kProblem + QStringLiteral("Error 1001: ToolbarFrameIndex refused"), messages[0]);
    EXPECT_EQ(kProblem + QStringLiteral("Error 1001: ToolbarMenuCaption refused"), messages[1]);
    EXPECT_TRUE(Log().contains(QStringLiteral("ToolbarMenuCaption refused")));
}

TEST_F(CarelessPlugin, APluginThatCannotStartIsRefusedWithItsFileAndItsOwnReason) {
    struct Case {
        Misdeed version, constructor;
        const char* reason;
    };
    for (const Case& c :
         {Case{Misdeed::Throw, Misdeed::None,
               "The plug-in could not tell its version: PluginVersion exploded"},
          Case{Misdeed::Fail, Misdeed::None, "The plug-in could not tell its version: PluginVersion refused"},
          Case{Misdeed::None, Misdeed::Throw, "The plug-in could not be created: no licence file found"}}) {
        Start({{"PluginVersion", c.version}, {"Constructor", c.constructor}});
        const QString expected =
            QStringLiteral("Failed Loading Plugin: ") +
            QDir(TestEnvironment::ProgramFolder()).filePath(QStringLiteral("plugins/Careless.so")) +
            QLatin1Char('\n') + QLatin1String(c.reason);
        ASSERT_EQ(std::vector<QString>{expected}, CarelessMessages());
        EXPECT_TRUE(Log().contains(QString(expected).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
        EXPECT_EQ(1, PluginCount());
        ExpectAWorkingEditor();
        form->close();
        form.reset();
        Answer({vbNo});
        *state = CarelessPluginState();
    }
}

// Without its host the plug-in can do nothing the editor knows of: it is unloaded with its band,
// and hears nothing more.
TEST_F(CarelessPlugin, APluginWhoseSetHostFailsIsUnloaded) {
    Start({{"SetHost", Misdeed::Throw}});
    EXPECT_FALSE(PluginLoaded(1));
    EXPECT_TRUE(PluginLoaded(2));
    EXPECT_EQ(nullptr, ShownBandOf(QStringLiteral("Careless")));
    EXPECT_EQ(nullptr, form->findChild<QAction*>(QStringLiteral("CarelessButton")));
    const std::vector<std::string> calls = state->calls;
    NewWorld(*form, true);
    QTest::mouseClick(View(0), Qt::LeftButton);
    EXPECT_EQ(calls, state->calls);
    ExpectAWorkingEditor();
}

// The events a plug-in gets again and again: a failure is shown once, naming the plug-in, and the
// plug-in gets no more of that event; the editor's own follow-up (here the Group menu after a
// selection) is done all the same.
TEST_F(CarelessPlugin, AFailingEventIsShownOnceAndTheEditorsFollowUpIsDone) {
    Start({{"KeyPress", Misdeed::Throw}, {"SelectedEntityChanged", Misdeed::Fail}});
    ASSERT_TRUE(CarelessMessages().empty());
    const int32_t a = AddedGroup("First");
    const int32_t b = AddedGroup("Second");
    for (const int32_t g : {a, b}) {
        Sel().Select(1, g);
        RecordSelectionChange();
        EXPECT_TRUE(form->MenuItem(QStringLiteral("mnuGrpDelete"))->isVisible());
        EXPECT_TRUE(form->MenuItem(QStringLiteral("mnuProperties"))->isVisible());
    }
    EXPECT_EQ(1, state->Count("SelectedEntityChanged"));

    QTest::mouseClick(View(0), Qt::LeftButton);
    ASSERT_TRUE(form->ViewportHasFocus);
    QTest::keyClick(View(0), Qt::Key_J);
    QTest::keyClick(View(0), Qt::Key_J);
    EXPECT_EQ(1, state->Count("KeyPress"));
    EXPECT_EQ(
        (std::vector<QString>{
            QStringLiteral(
                "The plug-in 'Careless' (Careless.so) failed in SelectedEntityChanged.\nError 1001: "
                "SelectedEntityChanged refused\nIt gets no more of these calls in this session."),
            QStringLiteral("The plug-in 'Careless' (Careless.so) failed in KeyPress.\nError 440: KeyPress "
                           "exploded\nIt gets no more of these calls in this session.")}),
        CarelessMessages());
    // The other plug-in heard every key.
    EXPECT_EQ(
        2, static_cast<int>(std::count_if(Other().calls.begin(), Other().calls.end(),
                                          [](const std::string& c) { return c.rfind("KeyPress", 0) == 0; })));
    EXPECT_TRUE(Log().contains(QStringLiteral("KeyPress exploded")));
}

// A plug-in's undo entry stays where it is while its Undo or Redo fails; each failure is shown
// naming the plug-in.
TEST_F(CarelessPlugin, AFailedUndoOrRedoLeavesTheStackAsItWas) {
    Start({});
    QAction* undo = form->MenuItem(QStringLiteral("mnuUndo"));
    QAction* redo = form->MenuItem(QStringLiteral("mnuRedo"));
    ASSERT_TRUE(state->host->IZULtoPlgFrk_AddPluginAction(state->index).Succeeded());
    UndoRedoStack()->SetSaveMarker();
    state->misdeeds["Undo"] = Misdeed::Throw;
    form->mnuUndo_Click();
    form->mnuUndo_Click();
    EXPECT_EQ(2, state->Count("Undo"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_FALSE(UndoRedoStack()->SaveRequired());
    ASSERT_EQ(2u, CarelessMessages().size());
    EXPECT_EQ(
        QStringLiteral("The plug-in 'Careless' (Careless.so) failed in Undo.\nError 440: Undo exploded"),
        CarelessMessages()[0]);

    state->misdeeds["Undo"] = Misdeed::None;
    form->mnuUndo_Click();
    EXPECT_EQ(3, state->Count("Undo"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    state->misdeeds["Redo"] = Misdeed::Fail;
    form->mnuRedo_Click();
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    state->misdeeds["Redo"] = Misdeed::None;
    form->mnuRedo_Click();
    EXPECT_EQ(2, state->Count("Redo"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(3u, CarelessMessages().size());
}

// An import or export the user chose that fails is shown naming the plug-in, with its own
// description, each time; the editor goes on.
TEST_F(CarelessPlugin, AFailingImportOrExportIsShownByThePluginsName) {
    state->fileFormat = true;
    Start({{"Import", Misdeed::Fail}, {"Export", Misdeed::Throw}});
    const auto entry = [&](const char* menu) {
        const QList<QAction*> items = form->Menu(QLatin1String(menu))->actions();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i]->text() == QStringLiteral("Careless"))
                return static_cast<int16_t>(i);
        ADD_FAILURE() << "no entry in " << menu;
        return int16_t{0};
    };
    form->mnuImport_Click(entry("mnuImportFile"));
    form->mnuImport_Click(entry("mnuImportFile"));
    form->mnuExport_Click(entry("mnuExportFile"));
    const QString imported =
        QStringLiteral("The plug-in 'Careless' (Careless.so) failed in Import.\nError 1001: Import refused");
    EXPECT_EQ(
        (std::vector<QString>{imported, imported,
                              QStringLiteral("The plug-in 'Careless' (Careless.so) failed in Export.\nError "
                                             "440: Export exploded")}),
        CarelessMessages());
    ExpectAWorkingEditor();
}

// The host records the plug-in that calls it: another plug-in's index, or none, still gives an
// entry whose Undo calls the caller.
TEST_F(CarelessPlugin, APluginActionIsAlwaysTheCallersWhateverIndexItPasses) {
    Start({});
    ASSERT_EQ(1, state->index);
    for (const int32_t passed : {2, -1, 0, 99}) {
        ASSERT_TRUE(state->host->IZULtoPlgFrk_AddPluginAction(passed).Succeeded()) << passed;
        form->mnuUndo_Click();
    }
    EXPECT_EQ(4, state->Count("Undo"));
    EXPECT_EQ(0, static_cast<int>(std::count(Other().calls.begin(), Other().calls.end(), "Undo")));
    EXPECT_TRUE(CarelessMessages().empty());
}

// Busy state and progress mode belong to the call that turned them on: when the editor's call into
// the plug-in returns, whether it succeeded or failed, what it left on is turned off, and logged.
TEST_F(CarelessPlugin, BusyStateAndProgressLeftOnEndWithTheCall) {
    Start({});
    QTest::mouseClick(View(0), Qt::LeftButton);
    struct Case {
        const char* operation;
        Misdeed misdeed;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"KeyPress", Misdeed::LeaveBusy, [&] { QTest::keyClick(View(0), Qt::Key_J); }},
        {"KeyPress", Misdeed::LeaveProgress, [&] { QTest::keyClick(View(0), Qt::Key_J); }},
        {"WorldChanged", Misdeed::LeaveBusy, [&] { NewWorld(*form, true); }},
        {"Undo", Misdeed::LeaveProgress,
         [&] {
             state->host->IZULtoPlgFrk_AddPluginAction(1);
             form->mnuUndo_Click();
         }},
    };
    for (const Case& c : cases) {
        state->misdeeds = {{c.operation, c.misdeed}};
        c.call();
        EXPECT_FALSE(form->IsBusy()) << c.operation;
        EXPECT_FALSE(form->ProgressBar1()->isVisible()) << c.operation;
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("The plug-in's KeyPress returned and left busy state on")));
    EXPECT_TRUE(Log().contains(QStringLiteral("The plug-in's KeyPress returned and left progress mode on")));
    EXPECT_TRUE(CarelessMessages().empty());
    ExpectAWorkingEditor();
}

// An exception out of a plug-in's own slot reaches the event loop: the editor reports it, naming
// the plug-in, offers to save the world to a new file, and goes on.
TEST_F(CarelessPlugin, AnExceptionOutOfAPluginsSlotIsSurvivedAndTheWorldCanBeSaved) {
    Start({{"Button", Misdeed::Throw}});
    QToolBar* band = ShownBandOf(QStringLiteral("Careless"));
    ASSERT_NE(nullptr, band);
    auto* bar = band->findChild<QToolBar*>();
    ASSERT_NE(nullptr, bar);
    QAction* button = bar->findChild<QAction*>(QStringLiteral("CarelessButton"));
    ASSERT_NE(nullptr, button);
    const QString rescue = dir.filePath(QStringLiteral("rescue.wld"));
    const QString world = Doc().CurrentWorldFile;
    SetFileDialogResponder([&](const FileDialogRequest&) { return rescue; });
    Answer({vbYes});
    {
#if defined(__SANITIZE_ADDRESS__)
        // The failure unwinds through Qt's frames, which never free what they hold (the event's
        // copies, a guard of the button): the cost of the event loop's last catch.
        const __lsan::ScopedDisabler unwoundThroughQt;
#endif
        QTest::mouseClick(bar->widgetForAction(button), Qt::LeftButton);
    }
    EXPECT_EQ(1, state->Count("Button"));
    const std::vector<QString> messages = CarelessMessages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("An unexpected error reached the editor: Button exploded "
                                              "(error 51).\nIt came from the plug-in 'Careless' "
                                              "(Careless.so).\n\nThe editor goes on")))
        << messages[0].toStdString();
    EXPECT_TRUE(QFile::exists(rescue));
    EXPECT_EQ(world, Doc().CurrentWorldFile);
    Answer({vbNo});
    ExpectAWorkingEditor();
}

// A plug-in that calls the host, and the main window's 3D-animation operations, from a thread of its
// own while the editor's thread waits for it: every service, pass-through and operation answers the
// failure, writes nothing back, changes nothing of the editor's or the engine's, and the log names
// the plug-in and the call.
TEST_F(CarelessPlugin, CallsFromAnotherThreadAreRefusedAndTouchNothing) {
    Start({{"KeyPress", Misdeed::CallFromThread}});
    ASSERT_TRUE(state->host->IZULtoPlgFrk_AddPluginAction(state->index).Succeeded());
    // An animation being edited, which the thread names.
    QObject* window = form.get();
    const auto call = [&](const char* name, auto... args) {
        PlgFrkStatus status;
        EXPECT_TRUE(QMetaObject::invokeMethod(window, name, Qt::DirectConnection,
                                              Q_RETURN_ARG(PlgFrkStatus, status), args...));
        return status;
    };
    int animation = 0, done = 0;
    ASSERT_TRUE(call("IZULtoPlgFrk_Qor3DAnimationCreateForEditing", Q_ARG(QString, QStringLiteral("Walker")),
                     Q_ARG(int, 1), Q_ARG(int, 1), Q_ARG(int*, &animation))
                    .Succeeded());
    ASSERT_TRUE(call("IZULtoPlgFrk_Qor3DAnimationSetFrameName", Q_ARG(int, animation), Q_ARG(int, 0),
                     Q_ARG(QString, QStringLiteral("first")))
                    .Succeeded());
    std::array<double, 3> corner{1, 2, 3};
    ASSERT_TRUE(call("IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz", Q_ARG(int, animation), Q_ARG(int, 0),
                     Q_ARG(int, 0), Q_ARG(PlgFrkDoubleArray, PlgFrkDoubleArray::Of(corner)),
                     Q_ARG(int*, &done))
                    .Succeeded());
    state->threadAnimation = animation;
    const QString status = GetStatusLine().PanelText(6);
    const std::shared_ptr<ActionUndoRedo> newest = UndoRedoStack()->Retrive();
    const int32_t polygons = QOR_group_get_number_of_polygons(Doc().RootGroup);
    int16_t key = 65, shift = 0;
    InformPluginsOfKeyPress(key, shift);
    std::vector<std::pair<std::string, int>> refused = {
        {"SetStatusString", 1100},    {"GetSelectedEntity", 1100},   {"SelObjectsReset", 1100},
        {"AddPluginAction", 1100},    {"ClearUndoRedoObject", 1100}, {"UpdateCameras", 1100},
        {"RemoveGroup flag 7", 1100}, {"QORgroupcreate", 1100},      {"QorGroupGetNumberOfPolygons", 1100}};
    for (const char* operation : kAnimationOperations)
        refused.emplace_back(operation, 1100);
    EXPECT_EQ(refused, state->threadCalls);
    EXPECT_EQ(status, GetStatusLine().PanelText(6));
    EXPECT_EQ(newest, UndoRedoStack()->Retrive());
    EXPECT_EQ(polygons, QOR_group_get_number_of_polygons(Doc().RootGroup));
    EXPECT_TRUE(CarelessMessages().empty());
    // The animation is still being edited, as it was; no other was made.
    QString frame;
    ASSERT_TRUE(call("IZULtoPlgFrk_Qor3DAnimationGetFrameName", Q_ARG(int, animation), Q_ARG(int, 0),
                     Q_ARG(QString*, &frame))
                    .Succeeded());
    EXPECT_EQ(frame, QStringLiteral("first"));
    std::array<double, 3> read{};
    ASSERT_TRUE(call("IZULtoPlgFrk_Qor3DAnimationGetTriangleXyz", Q_ARG(int, animation), Q_ARG(int, 0),
                     Q_ARG(int, 0), Q_ARG(int, 0), Q_ARG(PlgFrkDoubleArray, PlgFrkDoubleArray::Of(read)),
                     Q_ARG(int*, &done))
                    .Succeeded());
    EXPECT_EQ(read, corner);
    int next = 0;
    ASSERT_TRUE(call("IZULtoPlgFrk_Qor3DAnimationCreateForEditing", Q_ARG(QString, QStringLiteral("Next")),
                     Q_ARG(int, 1), Q_ARG(int, 1), Q_ARG(int*, &next))
                    .Succeeded());
    EXPECT_EQ(next, animation + 1);
    for (const int a : {animation, next})
        call("IZULtoPlgFrk_Qor3DAnimationFinishedEditing", Q_ARG(int, a), Q_ARG(int*, &done));
    // The log lines are written by the editor's thread; the main window's operations, which do not
    // know their caller, name the plug-in whose code called them too.
    QCoreApplication::processEvents();
    const QString log = Log();
    for (const char* call : {"IZULtoPlgFrk_SetStatusString", "IZULtoPlgFrk_QORgroupcreate",
                             "IZULtoPlgFrk_QorGroupGetNumberOfPolygons", "IZULtoPlgFrk_Qor3DAnimationSave",
                             "IZULtoPlgFrk_Qor3DAnimationCreateForEditing"})
        EXPECT_TRUE(log.contains(QStringLiteral("The plug-in 'Careless' (Careless.so) called %1 from another "
                                                "thread than the editor's: the call was refused.")
                                     .arg(QLatin1String(call))))
            << call << "\n"
            << log.toStdString();
}

// Calls refused from another thread, over and over: the log has the first of each plug-in's
// operation and, when the plug-ins are unloaded, how many there were, not a line each.
TEST_F(CarelessPlugin, CallsRefusedFromAnotherThreadAreLoggedOnceEachWithTheirCount) {
    Start({{"KeyPress", Misdeed::CallFromThread}});
    state->threadRounds = 500;
    int16_t key = 65, shift = 0;
    InformPluginsOfKeyPress(key, shift);
    QCoreApplication::processEvents();
    form->close();
    form.reset();
    const QString log = Log();
    for (const char* call : {"IZULtoPlgFrk_SetStatusString", "IZULtoPlgFrk_QORgroupcreate",
                             "IZULtoPlgFrk_Qor3DAnimationSetTriangleXyz"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(1,
                  log.count(QStringLiteral("'Careless' (Careless.so) called %1 from another thread than the "
                                           "editor's: the call was refused.")
                                .arg(QLatin1String(call))));
        EXPECT_EQ(
            1, log.count(QStringLiteral("The plug-in 'Careless' (Careless.so) called %1 from another thread "
                                        "than the editor's 500 times in this session: every call was "
                                        "refused.")
                             .arg(QLatin1String(call))));
    }
    EXPECT_LT(log.count(QStringLiteral("from another thread")), 100) << log.size();
}

// Inside a plug-in's own Undo or Redo, Edit > Undo and Redo, File > New, Open and Close do nothing,
// and recording or emptying the stack fails: the stack moves by the one entry replayed, and the
// menu follows it.
class CarelessReplay : public CarelessPlugin, public ::testing::WithParamInterface<const char*> {};

TEST_P(CarelessReplay, WhileItsUndoOrRedoRunsThePluginCannotMoveOrReplaceTheStack) {
    Start({});
    QAction* undo = form->MenuItem(QStringLiteral("mnuUndo"));
    QAction* redo = form->MenuItem(QStringLiteral("mnuRedo"));
    ASSERT_TRUE(state->host->IZULtoPlgFrk_AddPluginAction(state->index).Succeeded());
    ASSERT_TRUE(state->host->IZULtoPlgFrk_AddPluginAction(state->index).Succeeded());
    const int32_t root = Doc().RootGroup;
    state->menuItems = {GetParam()};
    state->misdeeds["Undo"] = Misdeed::TriggerMenuItems;
    state->misdeeds["Redo"] = Misdeed::TriggerMenuItems;
    SetFileDialogResponder([](const FileDialogRequest&) { return QString(); });
    form->mnuUndo_Click();
    EXPECT_EQ(1, state->Count("Undo"));
    EXPECT_EQ(0, state->Count("Redo"));
    EXPECT_EQ(root, Doc().RootGroup);
    EXPECT_TRUE(form->WorldLoaded());
    // One entry left to undo, one to redo.
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    form->mnuRedo_Click();
    EXPECT_EQ(1, state->Count("Redo"));
    EXPECT_EQ(1, state->Count("Undo"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(root, Doc().RootGroup);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"AddPluginAction", 1101},
                                                        {"ClearUndoRedoObject", 1101},
                                                        {"AddPluginAction", 1101},
                                                        {"ClearUndoRedoObject", 1101}}),
              state->hostCalls);
    EXPECT_TRUE(Log().contains(QStringLiteral(" was refused: an Undo or Redo is being carried out.")));
}

INSTANTIATE_TEST_SUITE_P(MenuItems, CarelessReplay,
                         ::testing::Values("mnuUndo", "mnuRedo", "mnuNew", "mnuOpenFile", "mnuCloseFile"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// An import that fails leaves the world as it was: no unsaved mark, the undo stack untouched.
TEST_F(CarelessPlugin, AFailedImportLeavesTheStackAndTheUnsavedMarkAsTheyWere) {
    state->fileFormat = true;
    Start({{"Import", Misdeed::Fail}});
    ASSERT_TRUE(state->host->IZULtoPlgFrk_AddPluginAction(state->index).Succeeded());
    UndoRedoStack()->SetSaveMarker();
    const std::shared_ptr<ActionUndoRedo> newest = UndoRedoStack()->Retrive();
    const QList<QAction*> items = form->Menu(QStringLiteral("mnuImportFile"))->actions();
    int16_t entry = 0;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->text() == QStringLiteral("Careless"))
            entry = static_cast<int16_t>(i);
    ASSERT_NE(0, entry);
    form->mnuImport_Click(entry);
    EXPECT_EQ(1, state->Count("Import"));
    EXPECT_FALSE(UndoRedoStack()->SaveRequired());
    EXPECT_EQ(newest, UndoRedoStack()->Retrive());
    EXPECT_TRUE(form->MenuItem(QStringLiteral("mnuUndo"))->isEnabled());
    // A successful one counts as a change.
    state->misdeeds["Import"] = Misdeed::None;
    form->mnuImport_Click(entry);
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
}

} // namespace
