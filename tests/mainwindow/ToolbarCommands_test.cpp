/*
 * Drives the main window's tool bars with simulated mouse clicks and checks the tool mode, the
 * pressed buttons and the transform dialog that a right-click can open. The fixture builds a real
 * Form1 for each test and replaces two runners: one counts error windows, the other notes the mode
 * and caption of a transform dialog and rejects it at once. Tool mode, selection and held keys
 * live outside the window, so they are set through shared objects and put back around each test.
 */
#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/SettingsStore.h"
#include "entities/formCreateTrack.h"
#include "mainwindow/Form1.h"
#include "mainwindow/ToolbarCommands.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "support/SelectionSetup.h"
#include "support/TestEnvironment.h"
#include "transform/frmTransformParameters.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Owns the window under test and the values its replaced runners record. Buttons are looked up by
// object name within one tool bar, so the key passed to the helpers must match that name exactly.
class ToolbarCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::ResetForMainWindow();
        // Both runners are in place before the window is made, so whatever comes up during its
        // start is recorded too.
        SetErrorWindowRunner([this] { ++reports; });
        formCreateTrack::CustomMode = false;
        frmTransformParameters::SetModalRunner([this](frmTransformParameters& dialog) {
            openedMode = dialog.TransformType();
            openedCaption = dialog.windowTitle();
            // Rejecting here ends the dialog without user input; the test would otherwise wait in
            // it.
            dialog.reject();
        });
        form1 = std::make_unique<Form1>();
        form1->SetCommandLine(QString());
        form1->Show();
    }
    void TearDown() override {
        form1->close();
        form1.reset();
        // The selection is shared state that outlasts the window, so it is emptied for the next
        // test.
        SetTestSelection(0, Sel().SelectedEntity());
        // Both runners capture this fixture, so they are taken out before it is destroyed, but
        // only after the window has closed.
        SetErrorWindowRunner(nullptr);
        frmTransformParameters::SetModalRunner(nullptr);
        AsyncKeyState::Instance().Clear();
        // Checked last, so an error raised while the window closes also fails the test.
        EXPECT_EQ(0, reports);
    }
    QAction* Button(int bar, const QString& key) const {
        return form1->Toolbar1(bar)->findChild<QAction*>(key);
    }
    QWidget* ButtonWidget(int bar, const QString& key) const {
        return form1->Toolbar1(bar)->widgetForAction(Button(bar, key));
    }
    void Click(int bar, const QString& key, Qt::MouseButton mouse = Qt::LeftButton) {
        QTest::mouseClick(ButtonWidget(bar, key), mouse);
    }

    std::unique_ptr<Form1> form1;
    int reports = 0;
    int32_t openedMode = -1;
    QString openedCaption;
};

TEST_F(ToolbarCommandsTest, ModeButtonsAreExclusiveAndSetTheToolMode) {
    // The position in this list is the expected ToolMode: "Select" is 0, "Scale" is 3 and "Roll
    // Camera" is 8.
    const QStringList tools = {
        QStringLiteral("Select"),      QStringLiteral("Move"),        QStringLiteral("Rotate"),
        QStringLiteral("Scale"),       QStringLiteral("Pan"),         QStringLiteral("Revolve"),
        QStringLiteral("Zoom Camera"), QStringLiteral("Move Camera"), QStringLiteral("Roll Camera")};
    // The order is shuffled so every click moves the press from a different button.
    for (const int mode : {3, 0, 8, 1, 6, 2, 7, 4, 5}) {
        Click(2, tools[mode]);
        EXPECT_EQ(mode, ToolMode) << tools[mode].toStdString();
        // All nine buttons are examined after each click, which catches an old button that stays
        // pressed as well as a new one that does not go down.
        for (int other = 0; other < tools.size(); ++other)
            EXPECT_EQ(other == mode, Button(2, tools[other])->isChecked())
                << tools[mode].toStdString() << " / " << tools[other].toStdString();
        EXPECT_FALSE(Button(2, QStringLiteral("Align"))->isChecked());
    }
}

TEST_F(ToolbarCommandsTest, AlignIsPressedByTheGroupButLeavesTheToolMode) {
    Click(2, QStringLiteral("Move"));
    // With something selected: without a source the tool explains and lets the button go.
    SetTestSelection(1, Sel().SelectedEntity());
    Click(2, QStringLiteral("Align"));
    // The mode is still the 1 set by "Move", although that button is no longer the pressed one.
    EXPECT_EQ(1, ToolMode);
    EXPECT_TRUE(Button(2, QStringLiteral("Align"))->isChecked());
    EXPECT_FALSE(Button(2, QStringLiteral("Move"))->isChecked());
}

TEST_F(ToolbarCommandsTest, ToolKeysIgnoreLetterCaseAndSelectShowsTheTrackCursor) {
    EXPECT_EQ(1, ToolbarCommands::ToolForKey(QStringLiteral("MOVE"), false)->mode);
    EXPECT_EQ(QStringLiteral("Pointer"), ToolbarCommands::ToolForKey(QStringLiteral("Move"), false)->cursor);
    EXPECT_EQ(QStringLiteral("Move Camera"),
              ToolbarCommands::ToolForKey(QStringLiteral("move camera"), false)->cursor);
    EXPECT_EQ(QStringLiteral("Select"), ToolbarCommands::ToolForKey(QStringLiteral("Select"), false)->cursor);
    EXPECT_EQ(QStringLiteral("Cross hair"),
              ToolbarCommands::ToolForKey(QStringLiteral("Select"), true)->cursor);
    // A key that stands for no tool mode gives a result that tests false, so callers must check it
    // before reading the mode or cursor.
    EXPECT_FALSE(ToolbarCommands::ToolForKey(QStringLiteral("Align"), false));
    EXPECT_FALSE(ToolbarCommands::ToolForKey(QStringLiteral("Grid"), false));
}

TEST_F(ToolbarCommandsTest, AnyMainButtonEndsTheCutMode) {
    // This bar stands in for the cut tool bar and is tied to the window only by its parent and its
    // object name. The window owns it and deletes it.
    auto* cut = new QToolBar(form1.get());
    cut->setObjectName(QStringLiteral("tlbrCut"));
    QAction* cutButton = cut->addAction(QStringLiteral("Cut"));
    cutButton->setCheckable(true);
    for (const auto& [bar, key] :
         {std::pair{5, "Grid Snap"}, std::pair{2, "Select"}, std::pair{7, "Wireframe"}}) {
        // Pressed again in each round, because the click before has released it.
        cutButton->setChecked(true);
        Click(bar, QString::fromLatin1(key));
        EXPECT_FALSE(cutButton->isChecked()) << key;
    }
}

TEST_F(ToolbarCommandsTest, CheckButtonsToggleOnEachClick) {
    QAction* card = Button(7, QStringLiteral("3D Card Toggle"));
    Click(7, QStringLiteral("3D Card Toggle"));
    EXPECT_TRUE(card->isChecked());
    Click(7, QStringLiteral("3D Card Toggle"));
    EXPECT_FALSE(card->isChecked());
}

// A right-click on the tool bar while a tool is active, with a selection of one kind.
struct RightClickCase {
    const char* name;
    const char* activeTool;
    const char* clicked;
    int32_t selection;
    Qt::MouseButton mouse;
    // 0 is move, 1 rotate and 2 scale, compared with openedMode, which starts at -1 and so keeps
    // that value when no dialog runs.
    int32_t dialogMode; // -1: the dialog stays shut
    const char* caption;
    // Keys held down during the tested click. The default lets most cases leave the field out.
    std::vector<int32_t> held = {};
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// case.
void PrintTo(const RightClickCase& c, std::ostream* os) {
    *os << c.name;
}

class TransformDialogTest : public ToolbarCommandsTest,
                            public ::testing::WithParamInterface<RightClickCase> {};

TEST_P(TransformDialogTest, OpensOnlyOverTheActiveToolForASelectionItTakes) {
    const RightClickCase& c = GetParam();
    Click(2, QString::fromLatin1(c.activeTool));
    SetTestSelection(c.selection, Sel().SelectedEntity());
    // The keys go down after the tool is chosen, so only the tested click sees them; TearDown
    // releases them.
    for (int32_t key : c.held)
        AsyncKeyState::Instance().Press(key);
    Click(2, QString::fromLatin1(c.clicked), c.mouse);
    EXPECT_EQ(c.dialogMode, openedMode);
    EXPECT_EQ(QString::fromLatin1(c.caption), openedCaption);
}

// A multiple selection (6) opens the dialog with Ctrl alone: without it, or with Shift added, the
// dialog stays shut. Scale takes a group of tracks (3) or a multiple selection but neither a
// camera (2) nor a light (4), while Rotate does take a light.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformDialogTest,
    ::testing::Values(
        RightClickCase{"MoveGroup", "Move", "Move", 1, Qt::RightButton, 0, "Move Transform"},
        RightClickCase{"RotateLight", "Rotate", "Rotate", 4, Qt::RightButton, 1, "Rotate Transform"},
        RightClickCase{"ScaleTrack", "Scale", "Scale", 3, Qt::RightButton, 2, "Scale Transform"},
        RightClickCase{
            "ScaleMultipleWithCtrl", "Scale", "Scale", 6, Qt::RightButton, 2, "Scale Transform", {vkControl}},
        RightClickCase{
            "MoveMultipleWithCtrl", "Move", "Move", 6, Qt::RightButton, 0, "Move Transform", {vkControl}},
        RightClickCase{"MultipleWithoutCtrl", "Move", "Move", 6, Qt::RightButton, -1, ""},
        RightClickCase{
            "MultipleWithCtrlAndShift", "Rotate", "Rotate", 6, Qt::RightButton, -1, "", {vkControl, vkShift}},
        RightClickCase{"ScaleCamera", "Scale", "Scale", 2, Qt::RightButton, -1, ""},
        RightClickCase{"ScaleLight", "Scale", "Scale", 4, Qt::RightButton, -1, ""},
        RightClickCase{"MoveNothing", "Move", "Move", 0, Qt::RightButton, -1, ""},
        RightClickCase{"MoveBackground", "Move", "Move", 5, Qt::RightButton, -1, ""},
        // Only the active tool's own button counts.
        RightClickCase{"RotateButtonWhileMoving", "Move", "Rotate", 1, Qt::RightButton, -1, ""},
        RightClickCase{"SelectTool", "Select", "Select", 1, Qt::RightButton, -1, ""},
        // A left click only chooses the tool again.
        RightClickCase{"LeftClick", "Move", "Move", 1, Qt::LeftButton, -1, ""}),
    [](const ::testing::TestParamInfo<RightClickCase>& info) { return std::string(info.param.name); });

TEST_F(ToolbarCommandsTest, ReleaseOnTheButtonsEdgeOpensNothing) {
    Click(2, QStringLiteral("Move"));
    SetTestSelection(1, Sel().SelectedEntity());
    // The geometry is relative to the tool bar, the same coordinates the handler is given below.
    const QRect r = ButtonWidget(2, QStringLiteral("Move"))->geometry();
    const float midY = static_cast<float>(r.top() + r.height() / 2);
    // Both borders count as outside. For a button at left 10 with width 20, x = 10 and x = 30 open
    // nothing, while x = 11 opens the dialog.
    form1->Toolbar1_MouseUp(2, 2, 0, static_cast<float>(r.left()), midY);
    form1->Toolbar1_MouseUp(2, 2, 0, static_cast<float>(r.left() + r.width()), midY);
    EXPECT_TRUE(openedCaption.isEmpty());
    form1->Toolbar1_MouseUp(2, 2, 0, static_cast<float>(r.left() + 1), midY);
    EXPECT_EQ(QStringLiteral("Move Transform"), openedCaption);
}

} // namespace
