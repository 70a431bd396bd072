#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/SettingsStore.h"
#include "entities/TrackLaying.h"
#include "entities/formCreateTrack.h"
#include "mainwindow/Form1.h"
#include "mainwindow/ViewportKeys.h"
#include "mainwindow/WorldDocument.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "support/HangGuard.h"
#include "support/ModalWindow.h"
#include "support/ReportedFailures.h"
#include "support/SelectionSetup.h"
#include "support/TestEnvironment.h"
#include "viewport/Grid.h"

#include <QAction>
#include <QDialog>
#include <QFocusEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The real main window, with keys typed into its viewports.
class ViewportKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::ResetForMainWindow();
        SetErrorWindowRunner([this] { ++reports; });
        AsyncKeyState::Instance().Clear();
        formCreateTrack::CustomMode = false;
        form1 = std::make_unique<Form1>();
        form1->SetCommandLine(QString());
        form1->Show();
        // A click gives the viewport the focus, as the user would.
        QTest::mouseClick(View(0), Qt::LeftButton);
        ASSERT_TRUE(form1->ViewportHasFocus);
    }
    void TearDown() override {
        form1->close();
        form1.reset();
        formCreateTrack::CustomMode = false;
        SetErrorWindowRunner(nullptr);
        EXPECT_EQ(0, reports);
    }
    QWidget* View(int k) const { return form1->picWindow(k); }
    void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int view = 0) {
        QTest::keyClick(View(view), key, modifiers);
    }
    void LoseFocus() {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(View(0), &out);
        ASSERT_FALSE(form1->ViewportHasFocus);
    }
    QAction* Button(int bar, const char* key) const {
        return form1->Toolbar1(bar)->findChild<QAction*>(QString::fromLatin1(key));
    }
    // The polygon-cut tool's tool bar, pressed.
    QAction* PressedCutButton() {
        auto* cut = new QToolBar(form1.get());
        cut->setObjectName(QStringLiteral("tlbrCut"));
        QAction* button = cut->addAction(QStringLiteral("Cut"));
        button->setCheckable(true);
        button->setChecked(true);
        return button;
    }

    std::unique_ptr<Form1> form1;
    int reports = 0;
};

TEST_F(ViewportKeysTest, KeypadPlusAndMinusScaleTheNavigationSpeed) {
    NavigationSpeed = 1.0;
    for (int i = 0; i < 3; ++i)
        Type(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(8.0, NavigationSpeed);
    Type(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(4.0, NavigationSpeed);
}

TEST_F(ViewportKeysTest, WithoutViewportFocusOnlyCutReleaseAndEscAct) {
    LoseFocus();
    NavigationSpeed = 1.0;
    QAction* cut = PressedCutButton();
    formCreateTrack::CustomMode = true;
    Type(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(1.0, NavigationSpeed);
    EXPECT_FALSE(cut->isChecked());
    Type(Qt::Key_Escape);
    EXPECT_FALSE(formCreateTrack::CustomMode);
}

TEST_F(ViewportKeysTest, AnyKeyEndsTheCutModeEvenShiftAlone) {
    QAction* cut = PressedCutButton();
    Type(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(cut->isChecked());
}

TEST_F(ViewportKeysTest, CtrlAltVFlipsThe3DCardButton) {
    QAction* card = Button(7, "3D Card Toggle");
    ASSERT_FALSE(card->isChecked());
    Type(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(card->isChecked());
    Type(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(card->isChecked());
}

TEST_F(ViewportKeysTest, AltLPressesAlignAndKeepsTheToolMode) {
    QTest::mouseClick(form1->Toolbar1(2)->widgetForAction(Button(2, "Move")), Qt::LeftButton);
    ASSERT_EQ(1, ToolMode);
    QTest::mouseClick(View(0), Qt::LeftButton);
    // With something selected: without a source the tool explains and lets the button go.
    SetTestSelection(1, Sel().SelectedEntity());
    Type(Qt::Key_L, Qt::AltModifier);
    SetTestSelection(0, Sel().SelectedEntity());
    EXPECT_TRUE(Button(2, "Align")->isChecked());
    EXPECT_FALSE(Button(2, "Move")->isChecked());
    EXPECT_EQ(1, ToolMode);
}

TEST_F(ViewportKeysTest, GTogglesTheFocusedViewportsGridOnly) {
    QTest::mouseClick(View(2), Qt::LeftButton);
    std::array<bool, 4> before{};
    for (size_t k = 0; k < 4; ++k)
        before[k] = ViewportGrids[k]->GridOff;
    Type(Qt::Key_G, Qt::NoModifier, 2);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(k == 2 ? !before[k] : before[k], ViewportGrids[k]->GridOff) << k;
}

TEST_F(ViewportKeysTest, BackspaceTakesBackLaidPointsButNeverBelowNone) {
    StartCustomTrk();
    CreateCustomTrack(1, 10, 10);
    CreateCustomTrack(1, 20, 10);
    ASSERT_EQ(2u, CustomTrkPoints().size());
    for (int i = 0; i < 3; ++i)
        Type(Qt::Key_Backspace);
    EXPECT_TRUE(CustomTrkPoints().empty());
    ResetCustomTrk();
}

// A custom track laid with clicks in a view, from the Create menu, as the help tells: Backspace,
// typed where the keyboard's keys go, takes back the last point laid.
TEST_F(ViewportKeysTest, BackspaceTypedAfterPointsClickedInAViewTakesTheLastOneBack) {
    form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
    form1->MenuItem(QStringLiteral("mnuCustom"))->trigger();
    ASSERT_TRUE(formCreateTrack::CustomMode);
    for (const QPoint& at : {QPoint(30, 30), QPoint(60, 30), QPoint(60, 60)})
        QTest::mouseClick(View(1), Qt::LeftButton, {}, at);
    ASSERT_EQ(3u, CustomTrkPoints().size());
    const Vector3D second = CustomTrkPoints()[1];
    QTest::keyClick(form1->windowHandle(), Qt::Key_Backspace);
    ASSERT_EQ(2u, CustomTrkPoints().size());
    EXPECT_EQ(second, CustomTrkPoints()[1]);
    // Laying goes on after it.
    QTest::mouseClick(View(1), Qt::LeftButton, {}, QPoint(30, 60));
    EXPECT_EQ(3u, CustomTrkPoints().size());
    QTest::keyClick(form1->windowHandle(), Qt::Key_Backspace);
    QTest::keyClick(form1->windowHandle(), Qt::Key_Backspace);
    EXPECT_EQ(1u, CustomTrkPoints().size());
    EXPECT_TRUE(formCreateTrack::CustomMode);
    ResetCustomTrk();
}

TEST_F(ViewportKeysTest, HeldPanKeyStartsThePanOnceUntilItComesUp) {
    QTest::keyPress(View(0), Qt::Key_I);
    EXPECT_TRUE(form1->Keys().PanKeyDown());
    // An auto-repeat arrives as a release and a press; the pan goes on.
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_I, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(View(0), &repeatUp);
    EXPECT_TRUE(form1->Keys().PanKeyDown());
    QTest::keyRelease(View(0), Qt::Key_I);
    EXPECT_FALSE(form1->Keys().PanKeyDown());
    // Another key while I is down ends the pan key's state too.
    QTest::keyPress(View(0), Qt::Key_I);
    QTest::keyClick(View(0), Qt::Key_K);
    EXPECT_FALSE(form1->Keys().PanKeyDown());
    QTest::keyRelease(View(0), Qt::Key_I);
}

// A key as the window system hands it to a window: through the menus' accelerators, and kept from
// a window that a modal window blocks. `held` are the modifiers held once the key has gone down or
// up, which the platform's keyboard state tells from then on.
void WindowKey(QWindow* window, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held) {
    // Names the key in a failure it meets, such as a window it opened that nothing answers.
    SCOPED_TRACE(QKeySequence(key).toString().toStdString() +
                 (type == QEvent::KeyPress ? " going down" : " coming up"));
    qt_handleKeyEvent(window, type, key, held);
    QCoreApplication::processEvents();
}

struct Chord {
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
};

constexpr std::pair<Qt::KeyboardModifier, Qt::Key> kModifierKeys[] = {{Qt::ControlModifier, Qt::Key_Control},
                                                                      {Qt::AltModifier, Qt::Key_Alt},
                                                                      {Qt::ShiftModifier, Qt::Key_Shift}};

// The modifiers going down one after another, then the key.
void PressChord(QWindow* window, Chord chord) {
    Qt::KeyboardModifiers held;
    for (const auto& [modifier, key] : kModifierKeys) {
        if (chord.modifiers.testFlag(modifier)) {
            held |= modifier;
            WindowKey(window, QEvent::KeyPress, key, held);
        }
    }
    WindowKey(window, QEvent::KeyPress, chord.key, held);
}

// The key coming up, then the modifiers.
void ReleaseChord(QWindow* window, Chord chord) {
    Qt::KeyboardModifiers held = chord.modifiers;
    WindowKey(window, QEvent::KeyRelease, chord.key, held);
    for (const auto& [modifier, key] : kModifierKeys) {
        if (chord.modifiers.testFlag(modifier)) {
            held &= ~Qt::KeyboardModifiers(modifier);
            WindowKey(window, QEvent::KeyRelease, key, held);
        }
    }
}

// A window that a shortcut opens, and how the user leaves it.
struct ShortcutWindowCase {
    const char* name;
    Chord chord;
    bool needsWorld;
    // The button the window is left by; none: the window is cancelled.
    const char* leaveBy;
};

void PrintTo(const ShortcutWindowCase& c, std::ostream* os) {
    *os << c.name;
}

// Where the keys of the chord that opened a window come up: in the main window under the window
// (the window manager has not given the new window the keyboard yet, or the keys were sent to the
// main window), which hands them to no one while the window is up; or in the window itself.
enum class ReleasedIn { MainWindowUnderIt, TheWindow };

// The main window, active, with a viewport holding the keyboard focus, as a user who has clicked
// into a view has it.
class ViewportKeysAfterWindow : public ViewportKeysTest {
protected:
    void SetUp() override {
        ViewportKeysTest::SetUp();
        form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
        QTest::mouseClick(View(focused), Qt::LeftButton);
        ASSERT_TRUE(form1->ViewportHasFocus);
    }
    void TearDown() override {
        ResetCustomTrk();
        // A visit to the fog window is a change to save: the closing main window asks.
        const ScopedMsgBoxAnswers keepNothing({vbNo});
        ViewportKeysTest::TearDown();
    }
    QWindow* Window() const { return form1->windowHandle(); }

    // The chord typed into the main window opens a modal window; the chord comes up while that
    // window is up; then the window is left with `leave`, and the main window gets the keyboard
    // back, as the window manager gives it.
    void OpenAndLeave(Chord chord, ReleasedIn releasedIn, const std::function<void(QDialog&)>& leave) {
        WhileOpen<QDialog>(
            [&] { PressChord(Window(), chord); },
            [&](QDialog& window) {
                ReleaseChord(releasedIn == ReleasedIn::TheWindow ? window.windowHandle() : Window(), chord);
            },
            leave);
        form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
        ASSERT_TRUE(form1->ViewportHasFocus);
    }
    void Tap(Qt::Key key) {
        WindowKey(Window(), QEvent::KeyPress, key, Qt::NoModifier);
        WindowKey(Window(), QEvent::KeyRelease, key, Qt::NoModifier);
    }
    // G shows or hides the focused view's grid.
    void ExpectGTogglesTheGrid() {
        const bool before = ViewportGrids[focused]->GridOff;
        Tap(Qt::Key_G);
        EXPECT_NE(before, ViewportGrids[focused]->GridOff) << "G";
    }
    // Backspace takes back the last point of a custom track being laid.
    void ExpectBackspaceTakesBackAPoint() {
        StartCustomTrk();
        CreateCustomTrack(1, 10, 10);
        CreateCustomTrack(1, 20, 10);
        ASSERT_EQ(2u, CustomTrkPoints().size());
        Tap(Qt::Key_Backspace);
        EXPECT_EQ(1u, CustomTrkPoints().size()) << "Backspace";
        ResetCustomTrk();
    }

    static constexpr size_t focused = 2; // "Top"
};

class ViewportKeysAfterShortcutWindow
    : public ViewportKeysAfterWindow,
      public ::testing::WithParamInterface<std::tuple<ShortcutWindowCase, ReleasedIn>> {};

TEST_P(ViewportKeysAfterShortcutWindow, GAndBackspaceWorkOnceTheWindowIsLeft) {
    const auto& [c, releasedIn] = GetParam();
    if (c.needsWorld)
        NewWorld(*form1, true);
    const auto leave = [leaveBy = c.leaveBy](QDialog& window) {
        if (auto* button = leaveBy ? window.findChild<QPushButton*>(leaveBy) : nullptr)
            button->click();
        else
            window.reject();
    };
    // Twice: the same keys open the window again.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        OpenAndLeave(c.chord, releasedIn, leave);
        ExpectGTogglesTheGrid();
        ExpectBackspaceTakesBackAPoint();
    }
}

// Every modal window a key opens: the menus' accelerators and the viewport shortcuts; the messages
// shown where a command has nothing to work on are modal windows too.
INSTANTIATE_TEST_SUITE_P(
    Windows, ViewportKeysAfterShortcutWindow,
    ::testing::Combine(
        ::testing::Values(
            ShortcutWindowCase{"CtrlN_Templates", {Qt::ControlModifier, Qt::Key_N}, false, "cmdOk"},
            ShortcutWindowCase{"CtrlO_OpenDialog", {Qt::ControlModifier, Qt::Key_O}, true, nullptr},
            ShortcutWindowCase{
                "CtrlS_SaveDialogOfANewWorld", {Qt::ControlModifier, Qt::Key_S}, true, nullptr},
            ShortcutWindowCase{"AltA_Fog", {Qt::AltModifier, Qt::Key_A}, false, nullptr},
            ShortcutWindowCase{"AltS_SelectionWindow", {Qt::AltModifier, Qt::Key_S}, true, nullptr},
            ShortcutWindowCase{"AltD_NothingToDuplicate", {Qt::AltModifier, Qt::Key_D}, true, nullptr},
            ShortcutWindowCase{"AltL_NothingToAlign", {Qt::AltModifier, Qt::Key_L}, true, nullptr},
            ShortcutWindowCase{"AltQ_NothingToDisplace", {Qt::AltModifier, Qt::Key_Q}, true, nullptr},
            ShortcutWindowCase{"CtrlAltM_NothingToMirror",
                               {Qt::ControlModifier | Qt::AltModifier, Qt::Key_M},
                               true,
                               nullptr}),
        ::testing::Values(ReleasedIn::MainWindowUnderIt, ReleasedIn::TheWindow)),
    [](const ::testing::TestParamInfo<std::tuple<ShortcutWindowCase, ReleasedIn>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == ReleasedIn::TheWindow ? "_ReleasedInIt" : "_ReleasedUnderIt");
    });

// Alt+S opens the selection window, and Esc leaves it: a tap of Alt alone afterwards opens
// nothing, wherever Alt and S came up.
TEST_F(ViewportKeysAfterWindow, AltTappedAfterTheSelectionWindowOpensNothing) {
    NewWorld(*form1, true);
    for (const ReleasedIn releasedIn : {ReleasedIn::MainWindowUnderIt, ReleasedIn::TheWindow}) {
        SCOPED_TRACE(releasedIn == ReleasedIn::TheWindow ? "released in it" : "released under it");
        OpenAndLeave({Qt::AltModifier, Qt::Key_S}, releasedIn, [](QDialog& window) {
            WindowKey(window.windowHandle(), QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            WindowKey(window.windowHandle(), QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        });
        int opened = 0;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++opened;
                window->reject();
            }
        });
        watch.start();
        WindowKey(Window(), QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        WindowKey(Window(), QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        watch.stop();
        EXPECT_EQ(0, opened);
    }
}

// The fault that once hung the suite here: a key record that still holds Alt and A after the fog
// window they opened has gone (as one that missed their releases under the window did) chooses
// Alt+A again at the next key, and the fog window comes up where nothing answers it. The test
// fails naming the window once the ceiling has passed, and goes on with the window closed.
TEST_F(ViewportKeysAfterWindow, AWindowAKeyOpensUnlookedForFailsTheTestNamingItInsteadOfHanging) {
    const HangGuard guard(std::chrono::seconds(90), "a window the watch should have closed");
    AsyncKeyState::Instance().Press(vkMenu);
    AsyncKeyState::Instance().Press('A');
    const std::vector<std::string> failures = ReportedFailures([&] {
        const ModalWindowWatch watch(std::chrono::seconds(1));
        Tap(Qt::Key_G);
    });
    ASSERT_EQ(failures.size(), 1u) << ::testing::PrintToString(failures);
    EXPECT_NE(failures[0].find("formAtmsEffect"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("G going down"), std::string::npos) << failures[0];
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
    ExpectGTogglesTheGrid();
}

} // namespace
