#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/SettingsStore.h"
#include "entities/TrackLaying.h"
#include "entities/formCreateTrack.h"
#include "mainwindow/Form1.h"
#include "mainwindow/ViewportKeys.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "support/SelectionSetup.h"
#include "support/TestEnvironment.h"
#include "viewport/Grid.h"

#include <QAction>
#include <QFocusEvent>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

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

} // namespace
