// The polygon panel on the real main window over the fixture's cube, in polygon editing.
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/UpDownCounter.h"
#include "mainwindow/WorldDocument.h"
#include "panels/DoubleSpinner.h"
#include "panels/GroupPanel.h"
#include "panels/PolygonPanel.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwGroupView.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "selection/SubObjectDelete.h"
#include "support/SelectionSetup.h"
#include "tests/viewport/ViewportWorldFixture.h"
#include "textures/formTrnsClrPcr.h"
#include "textures/formTrnsClrPcrWindow.h"
#include "undo/ActionChngPolTranslucency.h"
#include "undo/ActionRenameEntity.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <array>
#include <string>
#include <vector>

namespace {

// Drives the polygon panel's controls on the cube and checks three things after each action: the
// engine's polygon values, what the panel shows, and the newest undo entry. SetUp gathers the
// cube's polygons and makes the cube the selected entity. A test then sets values straight in the
// engine, calls SelectPols to have the panel read them, and works a control or calls its handler.
// Undo and Redo go through the main window's menu handlers. Engine values must be set before
// SelectPols, as that call is what refreshes the panel.
class PolygonPanelTest : public ViewportWorldFixture {
protected:
    // The base SetUp must come first, since the loop reads world->cube. The second
    // SetTestSelection call reads the type back from the selection that the first one left, and
    // puts the cube in as the entity.
    void SetUp() override {
        ViewportWorldFixture::SetUp();
        for (int32_t p = QOR_group_get_first_polygon(world->cube); p != 0;
             p = QOR_group_get_next_polygon(world->cube, p))
            pols.push_back(p);
        SetTestSelection(1, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), world->cube);
        cmbPolFilter_InitialSetup();
    }
    // Sets the save marker so that nothing counts as unsaved when the base class takes the window
    // down. The stack is tested first and left alone when there is none.
    void TearDown() override {
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        ViewportWorldFixture::TearDown();
    }
    WorkspacePanel& Panel() const { return *CurrentWorkspacePanel(); }
    // Sets the selection and runs the panel's refresh by hand. An engine value changed after this
    // call is not shown until the next SelectPols or an edit that updates the panel.
    void SelectPols(std::vector<int32_t> list) {
        Sel().SetSelectedPolygons(list);
        UpdateEditGeomTabBasedOnPolsSelected();
    }
    // The newest undo entry, or null when none is recorded. Tests compare it by address: the same
    // pointer before and after an action means that the action pushed nothing. The pointer owns
    // nothing, so it is good only while the stack keeps the entry.
    const ActionUndoRedo* Entries() const { return UndoRedoStack()->Retrive().get(); }
    // A two-colour palette bitmap whose second entry, pure green, is the transparent colour when
    // `transparent` is 1, or without transparent colour when it is -1.
    int32_t LoadBitmap(int32_t transparent) {
        // All pixels use entry 0, so green exists only in the palette and a test that finds green
        // has read the transparent colour, not a pixel. Each call writes the same pal.bmp again.
        // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        QImage image(4, 4, QImage::Format_Indexed8);
        image.setColorTable({qRgb(200, 10, 10), qRgb(0, 255, 0)});
        image.fill(0);
        const QString path = dir.filePath(QStringLiteral("pal.bmp"));
        EXPECT_TRUE(image.save(path, "BMP"));
        const int32_t bitmap = QOR_bitmap_load(QFile::encodeName(path).constData(), transparent);
        EXPECT_NE(0, bitmap);
        return bitmap;
    }
    // The button's own colour from its palette. Tests read it before any polygon is shown, to have
    // the plain face to compare with later.
    QColor Back(const QPushButton& b) const { return b.palette().color(QPalette::Button); }
    // The cube's polygons in the engine's order, gathered once in SetUp. The list is not updated,
    // so it still holds the handles of polygons a test has deleted.
    std::vector<int32_t> pols;
    // Holds the bitmap files; the directory goes with the fixture object, and each test has its
    // own.
    QTemporaryDir dir;
};

TEST_F(PolygonPanelTest, TheRefreshShowsOnePolygonCountsSeveralAndNamesNoneWithoutAnEdit) {
    const int32_t p = pols[0];
    QOR_polygon_set_name(p, "front");
    QOR_polygon_set_rotated(p, 1);
    QOR_polygon_set_light_diminution(p, 40.0);
    QOR_polygon_set_translucent(p, 49);
    // Taken before the refresh: filling the controls fires their change signals, and a refresh
    // that let them through as edits would push entries and write values back to the polygon.
    const ActionUndoRedo* before = Entries();
    SelectPols({p});
    EXPECT_TRUE(Panel().txtSelPolName->isEnabled());
    EXPECT_EQ(QStringLiteral("front"), Panel().txtSelPolName->text());
    EXPECT_TRUE(Panel().chkPolRotated->isChecked());
    EXPECT_EQ(40, Panel().spnLightDimu->value());
    // Code 49 is shown as gStr[44]. The steps below lean on this text: code 1 must leave it
    // standing, and code 0 must replace it with gStr[43].
    EXPECT_EQ(gStr[44], Panel().cmbPolFilter->currentText());
    // No bitmap: no transparency.
    EXPECT_FALSE(Panel().chkEditPolTrans->isChecked());
    EXPECT_EQ(before, Entries());
    EXPECT_EQ(1, QOR_polygon_is_rotated(p));
    EXPECT_EQ(40.0, QOR_polygon_get_light_diminution(p));

    // A code outside the table leaves the filter's text; code 0 shows Disable Blending.
    QOR_polygon_set_translucent(pols[1], 1);
    SelectPols({pols[1]});
    EXPECT_EQ(gStr[44], Panel().cmbPolFilter->currentText());
    QOR_polygon_set_translucent(pols[1], 0);
    SelectPols({pols[1]});
    EXPECT_EQ(gStr[43], Panel().cmbPolFilter->currentText());

    // With two selected, the filter keeps the text of the last single polygon, gStr[43], although
    // p has code 49. The name box turns into a count, \"2 \" followed by gStr[71].
    SelectPols({pols[1], p});
    EXPECT_FALSE(Panel().txtSelPolName->isEnabled());
    EXPECT_EQ(QStringLiteral("2 ") + gStr[71], Panel().txtSelPolName->text());
    EXPECT_EQ(gStr[43], Panel().cmbPolFilter->currentText());
    SelectPols({});
    EXPECT_EQ(gStr[30], Panel().txtSelPolName->text());
    EXPECT_FALSE(Panel().txtSelPolName->isEnabled());
    EXPECT_EQ(before, Entries());
}

TEST_F(PolygonPanelTest, ANewWorldShowsNoneOfTheLastWorldsPolygonValues) {
    const QColor face = Back(*Panel().cmdPoltextureTransparentClr);
    const int32_t p = pols[0];
    QOR_polygon_set_rotated(p, 1);
    QOR_polygon_set_light_diminution(p, 40.0);
    QOR_polygon_set_translucent(p, 49);
    QOR_polygon_set_bitmap_fill(p, LoadBitmap(1));
    SelectPols({p});
    // The stored colour and the smoothing angle are moved off their defaults here, so that the
    // checks after NewWorld have something to find reset. The ASSERTs below make sure that the
    // panel really held the old values.
    SetGrpClrColor(0x00FF00);
    Panel().updwnSmoothLight->SetValue(10);
    updwnSmoothLight_Change();
    ASSERT_TRUE(Panel().chkEditPolTrans->isChecked());
    ASSERT_NE(QStringLiteral("45"), Panel().lblSmoothAng->text());
    SelectPols({});

    // The engine edits and the panel work are marked as saved, so closing the file has no unsaved
    // change to ask about.
    UndoRedoStack()->SetSaveMarker();
    form->mnuCloseFile_Click();
    NewWorld(*form, true);
    EXPECT_FALSE(Panel().chkEditPolTrans->isChecked());
    EXPECT_FALSE(Panel().cmdPoltextureTransparentClr->isEnabled());
    EXPECT_EQ(face, Back(*Panel().cmdPoltextureTransparentClr));
    EXPECT_EQ(0, GrpClrColor());
    EXPECT_FALSE(Panel().chkPolRotated->isChecked());
    EXPECT_EQ(0, Panel().spnLightDimu->value());
    EXPECT_EQ(gStr[43], Panel().cmbPolFilter->currentText());
    EXPECT_EQ(QStringLiteral("45"), Panel().lblSmoothAng->text());
    EXPECT_EQ(gStr[30], Panel().txtSelPolName->text());
    // Nothing was recorded or changed in the new world.
    EXPECT_EQ(nullptr, Entries());
    EXPECT_FALSE(UndoRedoStack()->SaveRequired());
}

TEST_F(PolygonPanelTest, TheRefreshTicksTransparencyOnlyForABitmapWithATransparentColour) {
    const QColor face = Back(*Panel().cmdPoltextureTransparentClr);
    const int32_t anim = QOR_animation_create("flame");
    // The animation's frame is a bitmap with a transparent colour. The last case therefore shows
    // that only a bitmap fill counts: pols[2] stays unticked although its frame would qualify.
    QOR_animation_add_bitmap(anim, 1, LoadBitmap(1), 0);
    QOR_polygon_set_bitmap_fill(pols[0], LoadBitmap(1));
    QOR_polygon_set_bitmap_fill(pols[1], LoadBitmap(-1));
    QOR_polygon_set_animation(pols[2], anim);
    struct Case {
        int32_t polygon;
        bool ticked;
    };
    // Each case follows a ticked one, so a refresh that leaves the box alone shows up.
    for (const Case c :
         {Case{pols[0], true}, Case{pols[1], false}, Case{pols[0], true}, Case{pols[2], false}}) {
        SelectPols({c.polygon});
        EXPECT_EQ(c.ticked, Panel().chkEditPolTrans->isChecked()) << c.polygon;
        EXPECT_EQ(c.ticked, Panel().cmdPoltextureTransparentClr->isEnabled()) << c.polygon;
        // The button takes the bitmap's own transparent colour, green from LoadBitmap(1), and
        // falls back to the plain face when the box is not ticked.
        EXPECT_EQ(c.ticked ? QColor(0, 255, 0) : face, Back(*Panel().cmdPoltextureTransparentClr))
            << c.polygon;
    }
    // Goes from a ticked polygon to no selection, so the green has to be cleared by the refresh
    // and cannot simply have been absent.
    SelectPols({pols[0]});
    SelectPols({});
    EXPECT_EQ(face, Back(*Panel().cmdPoltextureTransparentClr));
}

TEST_F(PolygonPanelTest, TheColourButtonOpensThePickerOnlyForOnePolygonWithABitmap) {
    QOR_polygon_set_bitmap_fill(pols[0], LoadBitmap(1));
    formTrnsClrPcr& picker = formTrnsClrPcr::Instance();
    // Set to something other than 0, so that the 0 checked at the end proves that opening the
    // picker from this button sets the mode.
    picker.CurrMode = 1;
    const int32_t shown = picker.TimesShown();
    std::vector<QString> prompts;
    SetMsgBoxResponder([&](const MsgBoxRequest& r) {
        prompts.push_back(r.prompt);
        return 1;
    });
    const ActionUndoRedo* before = Entries();
    // The selections run none, two, and one without a bitmap, and must give gStr[53], gStr[56] and
    // gStr[54] in that order. The picker's show count must not move for any of them.
    for (const std::vector<int32_t>& selection : {std::vector<int32_t>{}, {pols[0], pols[1]}, {pols[1]}}) {
        SelectPols(selection);
        cmdPoltextureTransparentClr_Click();
    }
    EXPECT_EQ((std::vector<QString>{gStr[53], gStr[56], gStr[54]}), prompts);
    EXPECT_EQ(shown, picker.TimesShown());
    SelectPols({pols[0]});
    // The picker opens on the polygon's bitmap; the user cancels it.
    int32_t pickerBitmap = 0;
    // Stands in for the user while the picker is open: it notes the bitmap the window works on,
    // then cancels. It captures a local by reference, so it is removed right after the call.
    formTrnsClrPcr::SetResponder([&](formTrnsClrPcrWindow& window) {
        pickerBitmap = window.MapHandle();
        window.cmdCancel_Click();
    });
    cmdPoltextureTransparentClr_Click();
    formTrnsClrPcr::SetResponder(nullptr);
    EXPECT_NE(0, pickerBitmap);
    EXPECT_EQ(pickerBitmap, QOR_polygon_get_bitmap_handle(pols[0]));
    SetMsgBoxResponder(nullptr);
    EXPECT_EQ(shown + 1, picker.TimesShown());
    EXPECT_EQ(0, picker.CurrMode);
    EXPECT_EQ(before, Entries());
}

TEST_F(PolygonPanelTest, EditsOfThreePolygonsUndoToEachOnesOwnValueAndRedoTheNewOne) {
    // Each polygon starts with its own values: diminution 10, 20, 30, codes 0, 49, 82, and only
    // the second rotated. An Undo that gave all three the first one's value would fail on the
    // second.
    const std::array<int32_t, 3> three{pols[0], pols[1], pols[2]};
    const std::array<double, 3> dimu{10, 20, 30};
    const std::array<uint8_t, 3> codes{0, 49, 82};
    for (int i = 0; i < 3; ++i) {
        QOR_polygon_set_light_diminution(three[i], dimu[i]);
        QOR_polygon_set_translucent(three[i], codes[i]);
        QOR_polygon_set_rotated(three[i], i == 1 ? 1 : 0);
    }
    SelectPols({three[0], three[1], three[2]});
    // Several selected: the controls keep the last single polygon's values (none here).
    Panel().spnLightDimu->setValue(50);
    // Setting the value from code brings no mouse release, so the handler that applies it is
    // called directly. The filter is handled the same way. The rotated box needs no call, because
    // a real change of its state emits its signal; it was unticked, so ticking it is a change.
    spnLightDimu_MouseUp();
    Panel().cmbPolFilter->setCurrentText(gStr[50]);
    cmbPolFilter_Click();
    Panel().chkPolRotated->setChecked(true);
    for (const int32_t p : three) {
        EXPECT_EQ(50.0, QOR_polygon_get_light_diminution(p));
        EXPECT_EQ(34, QOR_polygon_get_translucent(p));
        EXPECT_EQ(1, QOR_polygon_is_rotated(p));
    }
    // Three edits make three entries, whatever the number of polygons, so three Undo steps bring
    // back all nine values.
    for (int n = 0; n < 3; ++n)
        form->mnuUndo_Click();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dimu[i], QOR_polygon_get_light_diminution(three[i])) << i;
        EXPECT_EQ(codes[i], QOR_polygon_get_translucent(three[i])) << i;
        EXPECT_EQ(i == 1 ? 1 : 0, QOR_polygon_is_rotated(three[i])) << i;
    }
    // After the Undo the controls show the first polygon's values, unticked and 10, not the
    // second's ticked and 20.
    EXPECT_FALSE(Panel().chkPolRotated->isChecked());
    EXPECT_EQ(10, Panel().spnLightDimu->value());
    for (int n = 0; n < 3; ++n)
        form->mnuRedo_Click();
    for (const int32_t p : three) {
        EXPECT_EQ(50.0, QOR_polygon_get_light_diminution(p));
        EXPECT_EQ(34, QOR_polygon_get_translucent(p));
        EXPECT_EQ(1, QOR_polygon_is_rotated(p));
    }
    EXPECT_TRUE(Panel().chkPolRotated->isChecked());
}

TEST_F(PolygonPanelTest, TheRotatedBoxWithoutPolygonsRecordsAnEntryThatOnlySetsTheBox) {
    // Nothing is selected, yet ticking the box still pushes an entry. Its Undo has only the box to
    // set back, and no polygon of the cube may end up rotated.
    SelectPols({});
    const ActionUndoRedo* before = Entries();
    Panel().chkPolRotated->setChecked(true);
    EXPECT_NE(before, Entries());
    form->mnuUndo_Click();
    EXPECT_FALSE(Panel().chkPolRotated->isChecked());
    // A Redo without polygons leaves the box as it is.
    form->mnuRedo_Click();
    EXPECT_FALSE(Panel().chkPolRotated->isChecked());
    for (const int32_t p : pols)
        EXPECT_EQ(0, QOR_polygon_is_rotated(p)) << p;
}

TEST_F(PolygonPanelTest, TheSpinnerReleasedUnchangedRecordsNothingButTheSameFilterDoes) {
    // A value finer than the spinner shows is neither rounded nor written back.
    QOR_polygon_set_light_diminution(pols[0], 12.3456789);
    QOR_polygon_set_translucent(pols[0], 82);
    SelectPols({pols[0]});
    const ActionUndoRedo* before = Entries();
    // The click gives the spinner focus and a press without changing its number. It shows
    // 12.3456789 rounded to two decimals, so a release that wrote the shown number back would
    // store 12.35 and push an entry.
    QTest::mouseClick(Panel().spnLightDimu, Qt::LeftButton);
    spnLightDimu_MouseUp();
    EXPECT_EQ(before, Entries());
    EXPECT_EQ(12.3456789, QOR_polygon_get_light_diminution(pols[0]));
    // Choosing the filter that is already set counts as an edit, unlike the spinner's release: the
    // entry is pushed with 82 as both the previous and the new code.
    cmbPolFilter_Click();
    ASSERT_NE(before, Entries());
    EXPECT_EQ(82, Entries()->Record<ActionChngPolTranslucency>()->PrevTranslucency());
    EXPECT_EQ(82, Entries()->Record<ActionChngPolTranslucency>()->NewTranslucency());
}

// The light-diminution spinner of the polygon panel shown in Edit Geometry / Polygon, with the
// text of a number typed into it and taken with Enter or by leaving the box.
class LightDimuTypingTest : public PolygonPanelTest {
protected:
    // The workspace tab and both combo boxes are set so that the spinner is on view, since a
    // hidden widget cannot take the keyboard focus that typing needs. The responder answers each
    // message with OK and collects its text in prompts.
    void SetUp() override {
        PolygonPanelTest::SetUp();
        form->tabWorkspace()->setCurrentIndex(1);
        Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
        Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[10]);
        SetMsgBoxResponder([this](const MsgBoxRequest& r) {
            prompts.push_back(r.prompt);
            return static_cast<int>(vbOK);
        });
    }
    // The responder captures this fixture, so it is removed before the rest is taken down.
    void TearDown() override {
        SetMsgBoxResponder(nullptr);
        PolygonPanelTest::TearDown();
    }
    // Activates the window first, as a widget has focus only in the active window. The events are
    // processed before returning, so focus-in and focus-out handlers have run when the caller goes
    // on.
    static void FocusOn(QWidget* w) {
        w->activateWindow();
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    enum class Take { Enter, Leave };
    // Types over the whole shown text, then takes it with Enter or by moving the focus to the flip
    // button, which is focused but not clicked. The ASSERT leaves only this helper, not the test
    // that called it.
    void TypeAndTake(const QString& text, Take take) const {
        QDoubleSpinBox* spinner = Panel().spnLightDimu;
        FocusOn(spinner);
        ASSERT_TRUE(spinner->hasFocus());
        spinner->selectAll();
        QTest::keyClicks(spinner, text);
        if (take == Take::Enter)
            QTest::keyClick(spinner, Qt::Key_Return);
        else
            FocusOn(Panel().cmdFlipPol);
    }
    // Texts of the messages shown since the test began or since it last cleared the list.
    std::vector<QString> prompts;
};

TEST_F(LightDimuTypingTest, ATypedValueAppliesOnEnterOrOnLeavingAsOneUndoEntry) {
    for (const Take take : {Take::Enter, Take::Leave}) {
        const char* how = take == Take::Enter ? "Enter" : "leaving";
        // Written straight to the engine, because the first round ends with its Redo in force and
        // both polygons at 90. The different values 0 and 5 show that Undo restores each polygon's
        // own.
        QOR_polygon_set_light_diminution(pols[0], 0);
        QOR_polygon_set_light_diminution(pols[1], 5);
        SelectPols({pols[0], pols[1]});
        const ActionUndoRedo* before = Entries();
        TypeAndTake(QStringLiteral("90"), take);
        EXPECT_EQ(90.0, QOR_polygon_get_light_diminution(pols[0])) << how;
        EXPECT_EQ(90.0, QOR_polygon_get_light_diminution(pols[1])) << how;
        ASSERT_NE(before, Entries()) << how;
        EXPECT_EQ(ActionCode::ChngPolLightDimu, Entries()->ActionType) << how;
        // Taking it again, or leaving after Enter, records nothing more.
        FocusOn(Panel().spnLightDimu);
        // Leaves the box once more with nothing typed. Were a second entry pushed here, the single
        // Undo below would not get back to the entry held in before.
        FocusOn(Panel().cmdFlipPol);
        form->mnuUndo_Click();
        EXPECT_EQ(before, Entries()) << how;
        EXPECT_EQ(0.0, QOR_polygon_get_light_diminution(pols[0])) << how;
        EXPECT_EQ(5.0, QOR_polygon_get_light_diminution(pols[1])) << how;
        EXPECT_EQ(0.0, Panel().spnLightDimu->value()) << how;
        form->mnuRedo_Click();
        // Selects the second polygon alone, so the spinner must read 90 from the engine; Undo had
        // left it showing the first polygon's 0.
        SelectPols({pols[1]});
        EXPECT_EQ(90.0, Panel().spnLightDimu->value()) << how;
        EXPECT_TRUE(prompts.empty()) << how;
    }
}

// After an edit the spinner stands for what the polygons now have: typing the value it showed
// before gives the polygons that value as typed, not the finer one they had before the edit.
TEST_F(LightDimuTypingTest, TheValueShownBeforeAnEditTypedAgainIsTakenAsTyped) {
    QOR_polygon_set_light_diminution(pols[0], 12.3456789);
    SelectPols({pols[0]});
    // Makes sure that the text typed again later is exactly the one shown at the start. From
    // 12.3456789 the path is 50, then 12.35: the last step must store 12.35 itself, though the
    // spinner once showed the same text for the finer number.
    ASSERT_EQ(QStringLiteral("12.35"), Panel().spnLightDimu->text());
    TypeAndTake(QStringLiteral("50"), Take::Enter);
    ASSERT_EQ(50.0, QOR_polygon_get_light_diminution(pols[0]));
    TypeAndTake(QStringLiteral("12.35"), Take::Enter);
    EXPECT_EQ(12.35, QOR_polygon_get_light_diminution(pols[0]));
    form->mnuUndo_Click();
    EXPECT_EQ(50.0, QOR_polygon_get_light_diminution(pols[0]));
    EXPECT_EQ(QStringLiteral("50.00"), Panel().spnLightDimu->text());
    form->mnuRedo_Click();
    EXPECT_EQ(12.35, QOR_polygon_get_light_diminution(pols[0]));
    EXPECT_EQ(QStringLiteral("12.35"), Panel().spnLightDimu->text());
}

TEST_F(LightDimuTypingTest, AValueBeyondTheRangeIsRefusedWithAMessageAndChangesNothing) {
    const QString typed[] = {QStringLiteral("150"), QStringLiteral("-5")};
    for (const QString& text : typed)
        for (const Take take : {Take::Enter, Take::Leave}) {
            const std::string what = text.toStdString() + (take == Take::Enter ? " Enter" : " leaving");
            // Each of the four rounds starts from 12.5 and an empty prompt list, so a round cannot
            // pass on what an earlier one left.
            QOR_polygon_set_light_diminution(pols[0], 12.5);
            SelectPols({pols[0]});
            const ActionUndoRedo* before = Entries();
            prompts.clear();
            TypeAndTake(text, take);
            // Compares with a list of exactly one message, so a refusal reported twice, for
            // instance by Enter and again by a loss of focus, would fail.
            EXPECT_EQ(std::vector<QString>{gStr[117]}, prompts) << what;
            EXPECT_EQ(12.5, QOR_polygon_get_light_diminution(pols[0])) << what;
            EXPECT_EQ(before, Entries()) << what;
            EXPECT_EQ(QStringLiteral("12.50"), Panel().spnLightDimu->text()) << what;
        }
}

TEST_F(PolygonPanelTest, FlippingTwiceGivesBackPointsAndUndoFlipsAgain) {
    const int32_t p = pols[0];
    // Lists eight numbers per point, in the polygon's point order: three for position, three for
    // the normal, two for the bitmap. Comparing two lists thus notices a changed order of points
    // as well as a changed value, and compares the numbers exactly.
    auto snapshot = [p] {
        std::vector<double> v;
        for (int32_t pt = QOR_polygon_get_first_point(p); pt != 0; pt = QOR_point_get_next_point(pt)) {
            std::array<double, 3> xyz{}, n{};
            std::array<double, 2> uv{};
            QOR_point_get_xyz(pt, xyz.data());
            QOR_point_get_normal(pt, n.data());
            QOR_point_get_bitmap_xy(pt, uv.data());
            v.insert(v.end(), xyz.begin(), xyz.end());
            v.insert(v.end(), n.begin(), n.end());
            v.insert(v.end(), uv.begin(), uv.end());
        }
        return v;
    };
    const auto start = snapshot();
    SelectPols({p});
    cmdFlipPol_Click();
    EXPECT_NE(start, snapshot());
    form->mnuUndo_Click();
    EXPECT_EQ(start, snapshot());
    // The Undo above has already brought the start back, so these two flips begin from it and must
    // cancel each other without any rounding left over.
    cmdFlipPol_Click();
    cmdFlipPol_Click();
    EXPECT_EQ(start, snapshot());
}

TEST_F(PolygonPanelTest, TransparencyOnAPolygonWithoutBitmapWarnsOnceAndClearsTheBox) {
    SelectPols({pols[0]});
    std::vector<QString> prompts;
    SetMsgBoxResponder([&](const MsgBoxRequest& r) {
        prompts.push_back(r.prompt);
        return 1;
    });
    // Ticking the box runs its handler, which warns and unticks it again. That second change must
    // not warn too, so exactly one prompt is expected.
    Panel().chkEditPolTrans->setChecked(true);
    SetMsgBoxResponder(nullptr);
    EXPECT_EQ(std::vector<QString>{gStr[54]}, prompts);
    EXPECT_FALSE(Panel().chkEditPolTrans->isChecked());
    EXPECT_FALSE(Panel().cmdPoltextureTransparentClr->isEnabled());
}

TEST_F(PolygonPanelTest, DeleteTakesPolygonsOutUndoBringsThemBackSelected) {
    form->tabWorkspace()->setCurrentIndex(1);
    Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
    Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[10]);
    SelectPols({pols[0], pols[1]});
    const int32_t count = QOR_group_get_number_of_polygons(world->cube);
    cmdDeletePol_Click();
    EXPECT_EQ(0, Sel().NumOfSelPols());
    EXPECT_EQ(gStr[30], Panel().txtSelPolName->text());
    EXPECT_EQ(count - 2, QOR_group_get_number_of_polygons(world->cube));
    // A delete only disables the polygon. Its handle stays valid in the engine, which is what lets
    // Undo bring the same polygon back.
    EXPECT_EQ(1, QOR_polygon_is_disabled(pols[0]));
    // The status bar must follow the delete: panel 2 shows the count of the edited group, here two
    // fewer than before, and panel 1 the count of the root group.
    EXPECT_EQ(QString::number(count - 2), form->StatusPanel(2)->text());
    EXPECT_EQ(QString::number(QOR_group_get_number_of_polygons(Doc().RootGroup)),
              form->StatusPanel(1)->text());
    form->mnuUndo_Click();
    EXPECT_EQ(count, QOR_group_get_number_of_polygons(world->cube));
    EXPECT_EQ(2, Sel().NumOfSelPols());
    // The panel shows the polygons selected again, and none once the delete is redone.
    EXPECT_EQ(QStringLiteral("2 ") + gStr[71], Panel().txtSelPolName->text());
    form->mnuRedo_Click();
    EXPECT_EQ(gStr[30], Panel().txtSelPolName->text());
    form->mnuUndo_Click();
    // A new edit after the Undo drops the undone delete: nothing is deleted for good.
    cmdFlipPol_Click();
    EXPECT_EQ(count, QOR_group_get_number_of_polygons(world->cube));
    // Checks that dropping the undone delete from the stack left both polygons enabled and in the
    // cube. Deleting for good belongs to a delete still in force.
    for (const int32_t p : {pols[0], pols[1]}) {
        EXPECT_EQ(0, QOR_polygon_is_disabled(p)) << p;
        EXPECT_EQ(world->cube, QOR_polygon_get_group(p)) << p;
    }
}

TEST_F(PolygonPanelTest, ClosingTheWorldDeletesTheDeletedPolygonsForGoodAndNothingElse) {
    ASSERT_TRUE(form->WorldLoaded());
    SelectPols({pols[0], pols[1]});
    cmdDeletePol_Click();
    // A second delete that was undone is not in force: its polygon stays.
    SelectPols({pols[2]});
    cmdDeletePol_Click();
    form->mnuUndo_Click();
    // The deletes leave unsaved changes, so a question on closing is answered with No.
    SetMsgBoxResponder([](const MsgBoxRequest&) { return static_cast<int>(vbNo); });
    form->mnuCloseFile_Click();
    SetMsgBoxResponder(nullptr);
    ASSERT_FALSE(form->WorldLoaded());
    // The engine still holds the world: only the two deleted polygons are gone from it.
    EXPECT_EQ(-1, QOR_polygon_is_disabled(pols[0]));
    // -1 means that the engine no longer knows the handle, while a polygon that is merely deleted
    // and can still be undone gives 1.
    EXPECT_EQ(-1, QOR_polygon_is_disabled(pols[1]));
    // Starts at 2 to take in pols[2], whose delete was undone: it must be as untouched as the
    // polygons that were never deleted.
    for (size_t i = 2; i < pols.size(); ++i) {
        EXPECT_EQ(0, QOR_polygon_is_disabled(pols[i])) << i;
        EXPECT_EQ(world->cube, QOR_polygon_get_group(pols[i])) << i;
    }
    EXPECT_EQ(static_cast<int32_t>(pols.size()) - 2, QOR_group_get_number_of_polygons(world->cube));
}

TEST_F(PolygonPanelTest, EnterRenamesThePolygonAndLeavingShowsTheEngineName) {
    SelectPols({pols[0]});
    const QString old = Panel().txtSelPolName->text();
    Panel().txtSelPolName->setFocus();
    QTest::keyClicks(Panel().txtSelPolName, "x");
    // Italic marks text that is typed but not yet applied. Leaving the box drops it and shows the
    // engine's name again; only Enter applies it.
    EXPECT_TRUE(Panel().txtSelPolName->font().italic());
    txtSelPolName_LostFocus();
    EXPECT_EQ(old, Panel().txtSelPolName->text());
    // Cleared first, so that the SaveRequired seen at the end can come only from the rename.
    UndoRedoStack()->SetSaveMarker();
    ASSERT_FALSE(UndoRedoStack()->SaveRequired());
    Panel().txtSelPolName->setText(QStringLiteral("roof"));
    QTest::keyClick(Panel().txtSelPolName, Qt::Key_Return);
    EXPECT_FALSE(Panel().txtSelPolName->font().italic());
    // The buffer is zeroed and one byte larger than the length passed, so the text is terminated
    // even for a name that fills it.
    std::array<char, 256> name{};
    QOR_entity_get_name(pols[0], name.data(), 255);
    EXPECT_STREQ("roof", name.data());
    // Not undoable, but the world now differs from its file.
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
}

// Enter names the polygon through the world document: the engine keeps the typed name whole
// (a German one too) and the polygon's node in the group tree shows it.
TEST_F(PolygonPanelTest, EnterNamesThePolygonInTheEngineAndItsTreeNodeAlike) {
    const int32_t p = pols[0];
    QOR_polygon_set_name(p, "front");
    const QString groupKey = QStringLiteral("Group") + QString::number(world->cube);
    // The polygon's node is added under the cube's node, so that parent is created here if the
    // tree does not have it yet.
    if (!RequireSceneTreeNodes().HasNode(groupKey))
        RequireSceneTreeNodes().AddNode(QString(), groupKey, QStringLiteral("cube"), QStringLiteral("Group"));
    const QString key = QStringLiteral("Pol") + QString::number(p);
    RequireSceneTreeNodes().AddNode(groupKey, key, QStringLiteral("front"), QStringLiteral("Pol"));
    SelectPols({p});
    // The second name has a letter outside ASCII, so it comes back whole only if writing to the
    // engine and reading from it use the same encoding.
    for (const QString& name : {QStringLiteral("roof"), QStringLiteral("Dächer")}) {
        Panel().txtSelPolName->setText(name);
        QTest::keyClick(Panel().txtSelPolName, Qt::Key_Return);
        EXPECT_EQ(name, GetEntityName(p));
        EXPECT_EQ(name, RequireSceneTreeNodes().NodeText(key));
        ASSERT_NE(nullptr, trwGroupView::Instance()->FindNode(key));
        // The name is looked up in three places: the engine, the stored tree nodes, and the item
        // that the tree view displays. Each could keep the old one by itself.
        EXPECT_EQ(name, trwGroupView::Instance()->FindNode(key)->text(0));
        EXPECT_EQ(name, Panel().txtSelPolName->text());
    }
}

// The box follows only a rename of the polygon it shows: Enter applies the box's text to the shown
// polygon, so another polygon's name written into it would pass to the shown one with the next Enter.
TEST_F(PolygonPanelTest, TheNameBoxFollowsARenameOfThePolygonItShowsMadeElsewhere) {
    const int32_t p = pols[0];
    QOR_polygon_set_name(p, "front");
    // The polygon's node in the group tree, as the cut tool adds it.
    const QString groupKey = QStringLiteral("Group") + QString::number(world->cube);
    if (!RequireSceneTreeNodes().HasNode(groupKey))
        RequireSceneTreeNodes().AddNode(QString(), groupKey, QStringLiteral("cube"), QStringLiteral("Group"));
    RequireSceneTreeNodes().AddNode(groupKey, QStringLiteral("Pol") + QString::number(p),
                                    QStringLiteral("front"), QStringLiteral("Pol"));
    // The entry is built by hand and the engine is renamed separately below, which together give
    // the state after a rename made elsewhere: the polygon is called roof and Undo leads back to
    // front.
    auto entry = NewUndoEntry(ActionCode::RenameEntity);
    entry->Record<ActionRenameEntity>()->SetPrevName(QStringLiteral("front"));
    entry->Record<ActionRenameEntity>()->SetEntityRenamed(7, p);
    entry->Record<ActionRenameEntity>()->SetNewName(QStringLiteral("roof"));
    PushUndoEntry(std::move(entry));
    QOR_polygon_set_name(p, "roof");
    SelectPols({p});
    ASSERT_EQ(QStringLiteral("roof"), Panel().txtSelPolName->text());
    form->mnuUndo_Click();
    EXPECT_EQ(QStringLiteral("front"), Panel().txtSelPolName->text());
    // Enter applies whatever the box holds. Had the box still shown roof after the Undo, this
    // would rename the polygon back to it.
    QTest::keyClick(Panel().txtSelPolName, Qt::Key_Return);
    std::array<char, 256> name{};
    QOR_entity_get_name(p, name.data(), 255);
    EXPECT_STREQ("front", name.data());
    // Another polygon shown: its box keeps its name.
    SelectPols({pols[1]});
    const QString other = Panel().txtSelPolName->text();
    // Renames pols[0] to roof while pols[1] is the one shown, so the box must not change.
    form->mnuRedo_Click();
    EXPECT_EQ(other, Panel().txtSelPolName->text());
}

} // namespace

namespace {

TEST_F(PolygonPanelTest, TheCutAndInsertToolsAreDrawnAsButtonsNotAsLabels) {
    for (const char* name : {"tlbrCut", "tlbrBtnInsert"}) {
        SCOPED_TRACE(name);
        const auto* bar = form->findChild<QToolBar*>(QLatin1String(name));
        ASSERT_NE(nullptr, bar);
        // Takes the widget the toolbar made for its first action; the list must not be empty, as
        // constFirst needs an element.
        const auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions().constFirst()));
        ASSERT_NE(nullptr, button);
        // A toolbar button with autoRaise is drawn flat until the mouse is over it, and so looks
        // like a label; without it the frame is drawn all the time.
        EXPECT_FALSE(button->autoRaise());
    }
}

} // namespace

namespace {

TEST_F(PolygonPanelTest, TheTransparentColourButtonWhileOffSaysThatTransparencyTurnsItOn) {
    // This bitmap has no transparent colour, so the refresh leaves the box unticked and the button
    // disabled, the state whose tooltip is asked for.
    QOR_polygon_set_bitmap_fill(pols[1], LoadBitmap(-1));
    SelectPols({pols[1]});
    QPushButton& colour = *Panel().cmdPoltextureTransparentClr;
    ASSERT_FALSE(colour.isEnabled());
    // The tooltip is shared by the whole application. One left over from before would satisfy the
    // visibility check, so it is hidden first, and hidden again at the end for later tests.
    QToolTip::hideText();
    QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), colour.mapToGlobal(QPoint(2, 2)));
    // Delivers the tooltip request directly and waits for it to be handled, with no hovering mouse
    // and no delay involved.
    QApplication::sendEvent(&colour, &ask);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(GetLocaleString(725), QToolTip::text());
    QToolTip::hideText();
}

} // namespace
