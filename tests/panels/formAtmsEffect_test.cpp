/*
 * Drives the fog dialog on the main window and reads the results back from the engine and the undo
 * stack. The fixture replaces the colour dialog with a responder that notes the colour it was
 * offered and returns a prepared answer. A test sets engine values, opens the dialog, clicks, and
 * then compares engine state. Closing matters as much as clicking, because the undo entry appears
 * only once the dialog is closed.
 */
#include "app/AsyncKeyState.h"
#include "app/ColorDialog.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "panels/formAtmsEffect.h"
#include "tests/mainwindow/WorldDocumentFixture.h"
#include "undo/ActionChngFog.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Key code pressed in the shared key state; while it is held, an arrow step counts double.
constexpr int32_t kShift = 16;

// The fog dialog over the real main window on a new world; the colour dialog is answered by the
// test.
class FogDialog : public WorldDocumentTest {
protected:
    void SetUp() override {
        WorldDocumentTest::SetUp();
        SetColorDialogResponder([this](int32_t initial) {
            asked.push_back(initial);
            return answer;
        });
    }
    // The responder captures this fixture and the key state is a singleton, so both are reset here
    // or they would reach into the next test.
    void TearDown() override {
        dialog.reset();
        AsyncKeyState::Instance().Clear();
        SetColorDialogResponder(nullptr);
        WorldDocumentTest::TearDown();
    }

    void Open() {
        dialog = std::make_unique<formAtmsEffect>(form.get());
        dialog->show();
    }
    void Close() {
        dialog->close();
        dialog.reset();
    }
    UpDownCounter* Intensity() const {
        return dialog->findChild<UpDownCounter*>(QStringLiteral("updwnIntensity"));
    }
    // One click on an arrow, its release putting the control back to rest.
    void Click(QToolButton* arrow) const {
        QTest::mouseClick(arrow, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static std::array<int32_t, 3> Colour() {
        std::array<int32_t, 3> c{};
        QOR_engine_get_atmospheric_effect(&c[0], &c[1], &c[2]);
        return c;
    }
    // Null both when the stack has no entry and when the top entry belongs to another kind of
    // action.
    static ActionChngFog* TopFog() {
        const auto entry = UndoRedoStack->Retrive();
        return entry && entry->ActionType == ActionCode::ChngFog ? entry->Record<ActionChngFog>() : nullptr;
    }

    std::unique_ptr<formAtmsEffect> dialog;
    // -1 plays a cancelled colour dialog; a chosen colour is packed with ColorValue.
    int32_t answer = -1;
    std::vector<int32_t> asked;
};

TEST_F(FogDialog, EachArrowClickMovesTheIntensityOneStepNeverBelowZero) {
    // One step is 0.0006, or 0.0012 with shift: 0.002 - 0.0012 = 0.0008. A step that would pass
    // zero stops there, as 0.0003 - 0.0006 does.
    struct Case {
        double start;
        bool up;
        bool shift;
        double expected;
    } cases[] = {
        {0.0003, false, false, 0.0}, {0.0, false, false, 0.0},     {0.001, true, false, 0.0016},
        {0.001, true, true, 0.0022}, {0.002, false, true, 0.0008}, {0.001, false, true, 0.0},
    };
    for (const Case& c : cases) {
        QOR_engine_set_atmospheric_effect_intensity(c.start);
        Open();
        if (c.shift)
            AsyncKeyState::Instance().Press(kShift);
        Click(c.up ? Intensity()->UpButton() : Intensity()->DownButton());
        AsyncKeyState::Instance().Clear();
        EXPECT_NEAR(c.expected, QOR_engine_get_atmospheric_effect_intensity(), 1e-12)
            << c.start << (c.up ? " up" : " down") << (c.shift ? " shift" : "");
        EXPECT_GE(QOR_engine_get_atmospheric_effect_intensity(), 0.0);
        // The counter holds only the steps of the current press, so it must be back at 0 or the
        // next click would count for more.
        EXPECT_EQ(0, Intensity()->Value());
        Close();
    }
}

TEST_F(FogDialog, TheIntensityStandsBesideTheArrowsAndFollowsThem) {
    QOR_engine_set_atmospheric_effect_intensity(0.0012);
    Open();
    const auto* shown = dialog->findChild<QLabel*>(QStringLiteral("lblIntensity"));
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(shown->isVisible());
    // Four decimals in the user's locale; one click later 0.0012 + 0.0006 shows as 0.0018.
    EXPECT_EQ(QLocale().toString(0.0012, 'f', 4), shown->text());
    Click(Intensity()->UpButton());
    EXPECT_EQ(QLocale().toString(0.0018, 'f', 4), shown->text());
    Close();
}

TEST_F(FogDialog, AHeldArrowAcceleratesUntilTheMouseIsReleased) {
    QOR_engine_set_atmospheric_effect_intensity(0.0);
    Open();
    // Three repeats while held: the value climbs to 3 and each change adds its value in steps.
    for (int i = 0; i < 3; ++i)
        Intensity()->SetValue(Intensity()->Value() + 1);
    // 1 + 2 + 3 = 6 steps of 0.0006, which makes 0.0036.
    EXPECT_NEAR(6 * 0.0006, QOR_engine_get_atmospheric_effect_intensity(), 1e-12);
    // Release sets the counter from 3 to 0, and that change must not be taken as a step: the
    // intensity stays at 0.0036.
    dialog->updwnIntensity_MouseUp();
    EXPECT_EQ(0, Intensity()->Value());
    EXPECT_NEAR(6 * 0.0006, QOR_engine_get_atmospheric_effect_intensity(), 1e-12);
    Close();
}

TEST_F(FogDialog, AChosenColourReachesTheEngineAsItsThreeBytesAndCancelChangesNothing) {
    QOR_engine_set_atmospheric_effect(1, 2, 3);
    Open();
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("cmdColor"));
    answer = -1;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ((std::array<int32_t, 3>{1, 2, 3}), Colour());
    const QString cancelledStyle = button->styleSheet();
    EXPECT_EQ(ColorValue(1, 2, 3), button->property("BackColor").toInt());

    answer = ColorValue(10, 20, 30);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ((std::array<int32_t, 3>{10, 20, 30}), Colour());
    EXPECT_EQ(ColorValue(10, 20, 30), button->property("BackColor").toInt());
    EXPECT_NE(cancelledStyle, button->styleSheet());
    // The cancelled press asked as well, and it was offered the colour the engine held.
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ(ColorValue(1, 2, 3), asked[0]);
    Close();
}

TEST_F(FogDialog, EachVisitPushesOneEntryThatUndoAndRedoReplay) {
    QOR_engine_set_atmospheric_effect(5, 6, 7);
    QOR_engine_set_atmospheric_effect_intensity(0.01);
    // Marks the present state as saved, so that the unsaved state checked below comes from the
    // visit itself.
    UndoRedoStack->SetSaveMarker();

    // A visit without a change: one entry with equal values.
    Open();
    // Nothing is pushed while the dialog is open.
    EXPECT_EQ(nullptr, TopFog());
    Close();
    ActionChngFog* fog = TopFog();
    ASSERT_NE(nullptr, fog);
    EXPECT_EQ(fog->OldColour(), fog->NewColour());
    EXPECT_EQ(fog->OldIntensity(), fog->NewIntensity());
    EXPECT_TRUE(Unsaved());

    // A visit changing both, closed by Esc.
    Open();
    answer = ColorValue(100, 110, 120);
    dialog->cmdColor_Click();
    Click(Intensity()->UpButton());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    dialog.reset();
    // Fetched again, because the pointer from the first visit belongs to the entry below.
    fog = TopFog();
    ASSERT_NE(nullptr, fog);
    EXPECT_EQ((ActionChngFog::Colour{5, 6, 7}), fog->OldColour());
    EXPECT_EQ((ActionChngFog::Colour{100, 110, 120}), fog->NewColour());

    // One undo takes back colour and intensity together, as both sit in a single entry.
    form->mnuUndo_Click();
    EXPECT_EQ((std::array<int32_t, 3>{5, 6, 7}), Colour());
    EXPECT_DOUBLE_EQ(0.01, QOR_engine_get_atmospheric_effect_intensity());
    form->mnuRedo_Click();
    EXPECT_EQ((std::array<int32_t, 3>{100, 110, 120}), Colour());
    EXPECT_NEAR(0.0106, QOR_engine_get_atmospheric_effect_intensity(), 1e-12);
}

TEST_F(FogDialog, WithoutAWorldTheDialogShowsNoValuesAndPushesNothing) {
    form->SetWorldLoaded(false);
    Open();
    Close();
    EXPECT_EQ(nullptr, TopFog());
    // The test switched the flag off on the fixture's own window, so it is put back before
    // teardown.
    form->SetWorldLoaded(true);
}

} // namespace
