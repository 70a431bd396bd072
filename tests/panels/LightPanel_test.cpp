// The light panel on the real main window over the fixture's cube, lit by one light.
#include "app/AppWideValues.h"
#include "app/ColorDialog.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "panels/LightPanel.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "scene/LightGrp.h"
#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"
#include "tests/viewport/ViewportWorldFixture.h"
#include "transform/frmTransformParameters.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

class LightPanelTest : public ViewportWorldFixture {
protected:
    void SetUp() override {
        ViewportWorldFixture::SetUp();
        const double at[3] = {6, -8, 5};
        light = QOR_light_create("lamp", at);
        QOR_light_set_type_of_light(light, LightTypeDefault);
        QOR_light_set_diffuse(light, 1.0);
        QOR_light_set_entity_to_light(light, Doc().RootGroup);
        Doc().LightMarkers->Add(light, 0);
        SetTestSelection(4, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), light);
        SetColorDialogResponder([this](int32_t initial) {
            asked.push_back(initial);
            return answer;
        });
        UndoRedoStack()->SetSaveMarker();
        UpdateCameras();
    }
    void TearDown() override {
        frmTransformParameters::SetModalRunner(nullptr);
        if (savedTool)
            ToolMode = *savedTool;
        SetColorDialogResponder(nullptr);
        SetTestPrevSelection(0, Sel().PrevSelectedEntity());
        SetTestPrevSelection(Sel().PrevSelectedEntityType(), 0);
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        ViewportWorldFixture::TearDown();
    }

    static LightPanel& Panel() { return *CurrentLightPanel(); }
    // The move dialog, when it opens, moves the selection to x = 2 and closes.
    static void AnswerTheMoveDialogWithX2() {
        frmTransformParameters::SetModalRunner([](frmTransformParameters& dialog) {
            dialog.show();
            QLineEdit* box = dialog.txtAbsolute(0);
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("2"));
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
    }
    // The light panel up on the light tab for the selected light, the move tool chosen and the
    // move dialog answered with x = 2; the tool and the dialog come back in TearDown.
    LightPanel& LightTabReadyForTheMoveDialog() {
        form->tabWorkspace()->setCurrentIndex(5);
        ThingsToDoOnSelectedEntityChange();
        savedTool = ToolMode;
        ToolMode = 1;
        AnswerTheMoveDialogWithX2();
        return Panel();
    }
    void MoveWithTheDialog() const { frmTransformParameters::ShowModal(form.get(), 0, QString()); }

    std::vector<QImage> Pictures() const {
        std::vector<QImage> pictures;
        for (int i = 0; i < 4; ++i)
            pictures.push_back(View(i)->PresentedPicture());
        return pictures;
    }
    // Moves the cube behind the views' backs, so that any later repaint shows in the pictures.
    void MoveCubeUnseen() const {
        const double by[3] = {0.25, 0.25, 0};
        QOR_group_move(world->cube, by, 0);
    }
    // The omni marker is an octahedron of triangles; the directional one a prism.
    bool MarkerIsOmni() const {
        return QOR_polygon_get_num_of_points(
                   QOR_group_get_first_polygon(Doc().LightMarkers->GetLightGrp(light))) == 3;
    }
    void Fill() const { frmLight_SetParameters(light); }
    int32_t Type() const { return QOR_light_get_type_of_light(light); }
    std::array<bool, 4> Rows() const {
        std::array<bool, 4> rows{};
        for (int r = 0; r < 4; ++r)
            rows[static_cast<size_t>(r)] = Panel().lstLightType->item(r)->isSelected();
        return rows;
    }
    bool Changed() const { return UndoRedoStack()->SaveRequired(); }

    int32_t light = 0;
    std::vector<int32_t> asked;
    int32_t answer = -1;
    std::optional<int32_t> savedTool;
};

TEST_F(LightPanelTest, AFillShowsTheLightAndWritesAndRepaintsNothing) {
    const double at[3] = {1.23456789, -2, 3};
    QOR_light_set_location(light, at);
    const double towards[3] = {0, 0, -1};
    QOR_light_set_direction(light, towards);
    const uint8_t rgb[3] = {10, 20, 30};
    QOR_light_set_color(light, rgb);
    QOR_light_set_type_of_light(light, 59);
    QOR_light_set_ambient(light, 0.25);
    QOR_light_set_diffuse(light, 0.5);
    QOR_light_set_specular(light, 0.75);
    QOR_light_set_specular_shining(light, 12);
    QOR_light_set_distance_reach(light, 40);
    QOR_light_set_ray_tracing(light, 1);
    QOR_light_disable(light, 1);
    QOR_light_activate_before_each_render(light, 1, 0);
    QOR_light_set_entity_to_light(light, world->cube);
    MoveCubeUnseen();
    const std::vector<QImage> before = Pictures();

    Fill();
    EXPECT_FALSE(LightFrameUpdating);
    EXPECT_EQ(before, Pictures());
    EXPECT_FALSE(Changed());
    EXPECT_EQ(59, Type());
    EXPECT_EQ(world->cube, QOR_light_get_entity_to_light(light));
    EXPECT_EQ(1, QOR_light_is_disabled(light));
    EXPECT_EQ(1, QOR_light_is_activated_before_render(light, nullptr));

    LightPanel& p = Panel();
    EXPECT_EQ(QStringLiteral("cube"), p.cmbLightTraget->currentText());
    EXPECT_EQ(gStr[26], p.cmbLightTraget->itemText(0));
    EXPECT_EQ((std::array<bool, 4>{true, true, true, true}), Rows());
    EXPECT_TRUE(p.opnDecalLinearly->isChecked());
    EXPECT_TRUE(p.opnLightTypeCustom->isChecked());
    EXPECT_TRUE(p.lstLightType->isEnabled());
    // Shown to the decimals the preferences ask for.
    EXPECT_NEAR(1.2346, p.spnLightLoc[0]->value(), 0.01);
    EXPECT_EQ(-1.0, p.spnLightDir[2]->value());
    EXPECT_EQ(ColorValue(10, 20, 30), p.LightColor());
    EXPECT_EQ(0.25, p.spnAmbient->value());
    EXPECT_EQ(0.5, p.spnDiffuse->value());
    EXPECT_EQ(0.75, p.spnSpecular->value());
    EXPECT_EQ(12.0, p.spnShine->value());
    EXPECT_EQ(40.0, p.spnDistanceReach->value());
    EXPECT_TRUE(p.chkAutoUpdate->isChecked());
    EXPECT_FALSE(p.chkLightOn->isChecked());
    EXPECT_TRUE(p.chkLightRaytracing->isChecked());

    // An edit of X writes the other two spinners' values unrounded.
    p.spnLightLoc[1]->setValue(5);
    double now[3] = {};
    QOR_light_get_location(light, now);
    EXPECT_EQ(1.23456789, now[0]);
    EXPECT_EQ(5.0, now[1]);
}

// A light made by the Create menu gets no type from the editor: the engine's own must be the one
// the panel calls "Default", or a fresh light shows as Custom with no part ticked.
TEST_F(LightPanelTest, ANewLightIsOfTheDefaultTypeAndShowsAsDefault) {
    const double at[3] = {0, 0, 0};
    const int32_t fresh = QOR_light_create("fresh", at);
    EXPECT_EQ(LightTypeDefault, QOR_light_get_type_of_light(fresh));
    frmLight_SetParameters(fresh);
    EXPECT_TRUE(Panel().opnLightTypeDefault->isChecked());
    EXPECT_EQ((std::array<bool, 4>{true, true, true, false}), Rows());
    EXPECT_TRUE(Panel().opnDecalLinearly->isChecked());
    QOR_light_delete(fresh);
}

TEST_F(LightPanelTest, TheTargetBoxOffersTheWorldsGroupsAndShowsWholeWorldForAnyOtherTarget) {
    const int32_t loose = QOR_group_create("loose"); // no father: not in the world
    const int32_t unnamed = QOR_group_create("");
    QOR_group_set_father_group(unnamed, world->parent);
    const int32_t root = Doc().RootGroup;
    for (const int32_t target : {root, loose, unnamed, 0}) {
        QOR_light_set_entity_to_light(light, target);
        Fill();
        EXPECT_EQ(gStr[26], Panel().cmbLightTraget->currentText()) << target;
        EXPECT_EQ(-1, Panel().cmbLightTraget->findText(QStringLiteral("loose")));
        EXPECT_NE(-1, Panel().cmbLightTraget->findText(QStringLiteral("cube")));
    }

    // Choosing a group targets it; "Whole World" targets the root group and takes the lights'
    // light off every top group.
    QComboBox& box = *Panel().cmbLightTraget;
    box.setCurrentIndex(box.findText(QStringLiteral("cube")));
    emit box.activated(box.currentIndex());
    EXPECT_EQ(world->cube, QOR_light_get_entity_to_light(light));
    EXPECT_TRUE(Changed());
    // The cube's own light shows in place of the lights' until it is taken off.
    const uint8_t own[3] = {1, 2, 3};
    QOR_group_set_light(world->cube, own);
    UpdateCameras();
    const std::vector<QImage> before = Pictures();
    box.setCurrentIndex(0);
    emit box.activated(0);
    EXPECT_EQ(Doc().RootGroup, QOR_light_get_entity_to_light(light));
    EXPECT_NE(before, Pictures());
}

// The type bits the fill shows, and what each type control writes.
TEST_F(LightPanelTest, TypeControlsWriteTheTypeBitsAndTheMarkerFollowsTheDirectionalBit) {
    struct Shown {
        int32_t type;
        std::array<bool, 4> rows;
        bool square, isDefault;
    };
    for (const Shown& c : {Shown{59, {true, true, true, true}, false, false},
                           Shown{58, {true, true, true, false}, false, true},
                           Shown{62, {true, true, true, false}, true, false},
                           Shown{1 | 4 | 16, {false, true, false, true}, true, false}}) {
        QOR_light_set_type_of_light(light, c.type);
        Fill();
        EXPECT_EQ(c.rows, Rows()) << c.type;
        EXPECT_EQ(c.square, Panel().opnDecayAsSquare->isChecked()) << c.type;
        EXPECT_EQ(c.isDefault, Panel().opnLightTypeDefault->isChecked()) << c.type;
        EXPECT_EQ(!c.isDefault, Panel().lstLightType->isEnabled()) << c.type;
        EXPECT_EQ(c.type, Type());
    }

    // Both decay bits: any edit writes the square bit alone.
    QOR_light_set_type_of_light(light, 62);
    Fill();
    Panel().lstLightType->item(1)->setSelected(false);
    EXPECT_EQ(8 | 32 | 4, Type());

    // Default on a directional light writes 58, rebuilds the marker as omni and repaints.
    QOR_light_set_type_of_light(light, 59);
    Doc().LightMarkers->SwitchToDirectional(light);
    Fill();
    ASSERT_FALSE(MarkerIsOmni());
    UndoRedoStack()->SetSaveMarker();
    MoveCubeUnseen();
    std::vector<QImage> before = Pictures();
    Panel().opnLightTypeDefault->click();
    EXPECT_EQ(58, Type());
    EXPECT_TRUE(MarkerIsOmni());
    EXPECT_FALSE(Panel().lstLightType->isEnabled());
    EXPECT_NE(before, Pictures());
    EXPECT_TRUE(Changed());

    // As Square from Default writes 60 and makes the list usable.
    Panel().opnDecayAsSquare->click();
    EXPECT_EQ(60, Type());
    EXPECT_TRUE(Panel().opnLightTypeCustom->isChecked());
    EXPECT_TRUE(Panel().lstLightType->isEnabled());
    // Linearly leaves Custom chosen.
    Panel().opnDecalLinearly->click();
    EXPECT_EQ(58, Type());
    EXPECT_TRUE(Panel().opnLightTypeCustom->isChecked());

    // The Directional row makes the light and its marker directional.
    Panel().lstLightType->item(3)->setSelected(true);
    EXPECT_EQ(59, Type());
    EXPECT_FALSE(MarkerIsOmni());
}

TEST_F(LightPanelTest, EachFieldIsWrittenOnceEditedAndShowsInTheViews) {
    Fill();
    LightPanel& p = Panel();
    auto edits = [&](const char* what, auto edit, auto check) {
        UndoRedoStack()->SetSaveMarker();
        MoveCubeUnseen();
        const std::vector<QImage> before = Pictures();
        edit();
        check();
        EXPECT_NE(before, Pictures()) << what;
        EXPECT_TRUE(Changed()) << what;
    };
    edits(
        "location", [&] { p.spnLightLoc[2]->setValue(7.5); },
        [&] {
            double at[3] = {};
            QOR_light_get_location(light, at);
            EXPECT_EQ(7.5, at[2]);
            double x = 0, y = 0, z = 0;
            QOR_group_get_location(Doc().LightMarkers->GetLightGrp(light), &x, &y, &z);
            EXPECT_NEAR(7.5, z, 1e-9);
        });
    edits(
        "direction", [&] { p.spnLightDir[2]->setValue(-1); },
        [&] {
            double d[3] = {};
            QOR_light_get_direction(light, d);
            const double k = 1 / std::sqrt(2.0);
            EXPECT_NEAR(k, d[0], 1e-9);
            EXPECT_NEAR(-k, d[2], 1e-9);
            // The spinners show the unit direction the engine keeps.
            EXPECT_NEAR(k, p.spnLightDir[0]->value(), 0.01);
            EXPECT_NEAR(-k, p.spnLightDir[2]->value(), 0.01);
        });
    edits(
        "ambient", [&] { p.spnAmbient->setValue(0.5); },
        [&] { EXPECT_EQ(0.5, QOR_light_get_ambient(light)); });
    edits(
        "diffuse", [&] { p.spnDiffuse->setValue(0.3); },
        [&] { EXPECT_EQ(0.3, QOR_light_get_diffuse(light)); });
    edits(
        "off", [&] { p.chkLightOn->click(); }, [&] { EXPECT_EQ(1, QOR_light_is_disabled(light)); });
    edits(
        "on", [&] { p.chkLightOn->click(); }, [&] { EXPECT_EQ(0, QOR_light_is_disabled(light)); });
    answer = ColorValue(255, 0, 0);
    edits(
        "colour", [&] { p.cmdLightColor->click(); },
        [&] {
            uint8_t rgb[3] = {};
            QOR_light_get_color(light, rgb);
            EXPECT_EQ((std::array<uint8_t, 3>{255, 0, 0}), (std::array<uint8_t, 3>{rgb[0], rgb[1], rgb[2]}));
            EXPECT_EQ(answer, p.LightColor());
        });
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(ColorValue(255, 255, 255), asked[0]);

    // Values the picture does not show here are written all the same.
    p.spnSpecular->setValue(0.4);
    p.spnShine->setValue(8);
    p.spnDistanceReach->setValue(30);
    p.chkLightRaytracing->click();
    EXPECT_EQ(0.4, QOR_light_get_specular(light));
    EXPECT_EQ(8.0, QOR_light_get_specular_shining(light));
    EXPECT_EQ(30.0, QOR_light_get_distance_reach(light));
    EXPECT_EQ(1, QOR_light_is_ray_tracing(light));

    // The automatic update is written but repaints nothing.
    MoveCubeUnseen();
    const std::vector<QImage> before = Pictures();
    p.chkAutoUpdate->click();
    EXPECT_EQ(1, QOR_light_is_activated_before_render(light, nullptr));
    EXPECT_EQ(before, Pictures());
}

// A light activated by a panel edit still shines from where its marker moves it.
TEST_F(LightPanelTest, ALightMovedWithItsMarkerAfterAnEditShinesFromItsNewPlace) {
    Fill();
    Panel().spnAmbient->setValue(0.1);
    Doc().LightMarkers->HideUnhide(light, 1);
    UpdateCameras();
    const std::vector<QImage> before = Pictures();
    Doc().LightMarkers->SetLocation(light, Vector3D{-6, 8, -5});
    UpdateCameras();
    EXPECT_NE(before, Pictures());
}

// The move dialog moves the selected light: the panel, up on the light tab, shows its new place.
TEST_F(LightPanelTest, ALightMovedWithTheMoveDialogShowsItsNewPlaceInThePanel) {
    LightPanel& p = LightTabReadyForTheMoveDialog();
    ASSERT_EQ(6.0, p.spnLightLoc[0]->value());
    MoveWithTheDialog();
    double at[3] = {};
    QOR_light_get_location(light, at);
    ASSERT_NEAR(2, at[0], 1e-9);
    EXPECT_NEAR(2, p.spnLightLoc[0]->value(), 0.01);
    EXPECT_NEAR(-8, p.spnLightLoc[1]->value(), 0.01);
}

// Undo and Redo of the move dialog's move put the light back and forth: the panel, up on the
// light tab, shows each place.
TEST_F(LightPanelTest, UndoAndRedoOfAMoveDialogsMoveShowTheLightsPlaceInThePanel) {
    LightPanel& p = LightTabReadyForTheMoveDialog();
    MoveWithTheDialog();
    ASSERT_NEAR(2, p.spnLightLoc[0]->value(), 0.01);
    for (const auto& [undo, x] : {std::pair{true, 6.0}, std::pair{false, 2.0}}) {
        SCOPED_TRACE(undo ? "undo" : "redo");
        undo ? form->mnuUndo_Click() : form->mnuRedo_Click();
        double at[3] = {};
        QOR_light_get_location(light, at);
        ASSERT_NEAR(x, at[0], 1e-9);
        EXPECT_NEAR(x, p.spnLightLoc[0]->value(), 0.01);
        EXPECT_NEAR(-8, p.spnLightLoc[1]->value(), 0.01);
        EXPECT_FALSE(p.frmLight->isHidden());
    }
}

// A light moved, or put back by Undo and Redo, while another tab is up: the light tab shows its
// place as soon as it comes up again.
TEST_F(LightPanelTest, TheLightTabShowsAPlaceChangedWhileItWasNotUp) {
    LightPanel& p = LightTabReadyForTheMoveDialog();
    ASSERT_EQ(6.0, p.spnLightLoc[0]->value());
    struct Case {
        const char* what;
        std::function<void()> change;
        double x;
    };
    const std::vector<Case> cases = {
        {"move", [this] { MoveWithTheDialog(); }, 2.0},
        {"undo", [this] { form->mnuUndo_Click(); }, 6.0},
        {"redo", [this] { form->mnuRedo_Click(); }, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->tabWorkspace()->setCurrentIndex(0);
        c.change();
        double at[3] = {};
        QOR_light_get_location(light, at);
        ASSERT_NEAR(c.x, at[0], 1e-9);
        form->tabWorkspace()->setCurrentIndex(5);
        EXPECT_NEAR(c.x, p.spnLightLoc[0]->value(), 0.01);
        EXPECT_NEAR(-8, p.spnLightLoc[1]->value(), 0.01);
    }
}

TEST_F(LightPanelTest, SpinnersKeepTheirLowerBounds) {
    Fill();
    LightPanel& p = Panel();
    p.spnShine->setValue(-3);
    p.spnAmbient->setValue(-3);
    p.spnDistanceReach->setValue(-3);
    p.spnDiffuse->setValue(-3);
    EXPECT_EQ(0.0, QOR_light_get_specular_shining(light));
    EXPECT_EQ(0.0, QOR_light_get_ambient(light));
    EXPECT_EQ(-1.0, QOR_light_get_distance_reach(light));
    EXPECT_EQ(-3.0, QOR_light_get_diffuse(light));
    EXPECT_EQ(0.01, p.spnLightDir[0]->singleStep());
}

TEST_F(LightPanelTest, ADirectionTheEngineRefusesIsReportedAndThePanelKeepsShowingTheLight) {
    std::vector<std::string> messages;
    SetMsgBoxResponder([&](const MsgBoxRequest& request) {
        messages.push_back(request.prompt.toStdString());
        return static_cast<int>(vbOK);
    });
    const double along[3] = {0, 0, -1};
    QOR_light_set_direction(light, along);
    Fill();
    UndoRedoStack()->SetSaveMarker();
    MoveCubeUnseen();
    const std::vector<QImage> before = Pictures();
    // With z set to 0 the direction has no length.
    Panel().spnLightDir[2]->setValue(0);
    SetMsgBoxResponder(nullptr);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ((gStr[116] + QStringLiteral("Direction")).toStdString(), messages[0]);
    double kept[3] = {};
    QOR_light_get_direction(light, kept);
    EXPECT_EQ(-1.0, kept[2]);
    EXPECT_EQ(-1.0, Panel().spnLightDir[2]->value());
    EXPECT_FALSE(Changed());
    EXPECT_EQ(before, Pictures());
}

TEST_F(LightPanelTest, CancellingTheColourDialogChangesNothingAndWithoutALightOnlyTheButtonChanges) {
    const uint8_t rgb[3] = {10, 20, 30};
    QOR_light_set_color(light, rgb);
    Fill();
    MoveCubeUnseen();
    const std::vector<QImage> before = Pictures();
    answer = -1;
    Panel().cmdLightColor->click();
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(ColorValue(10, 20, 30), asked[0]);
    EXPECT_EQ(ColorValue(10, 20, 30), Panel().LightColor());
    uint8_t now[3] = {};
    QOR_light_get_color(light, now);
    EXPECT_EQ(10, now[0]);
    EXPECT_EQ(before, Pictures());
    EXPECT_FALSE(Changed());

    SetTestSelection(1, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), world->cube);
    answer = ColorValue(0, 0, 255);
    Panel().cmdLightColor->click();
    EXPECT_EQ(answer, Panel().LightColor());
    QOR_light_get_color(light, now);
    EXPECT_EQ(10, now[0]);
    EXPECT_EQ(before, Pictures());
}

TEST_F(LightPanelTest, TheContentScrollsOnlyWhenItDoesNotFitAndThenToItsEndExactly) {
    form->tabWorkspace()->setCurrentIndex(5);
    Fill();
    frmLight_SetVisible(true);
    SetLightScrollBar();
    QScrollArea& area = *Panel().frmLightDummy;
    QScrollBar& bar = *area.verticalScrollBar();
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };

    form->resize(1100, 2000);
    settle();
    ASSERT_GE(area.viewport()->height(), Panel().frmLightContainer->minimumSizeHint().height());
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(0, area.widget()->y());

    form->resize(1100, 500);
    settle();
    ASSERT_LT(area.viewport()->height(), Panel().frmLightContainer->minimumSizeHint().height());
    EXPECT_TRUE(bar.isVisible());
    bar.setValue(bar.maximum() + 1000);
    settle();
    // At its end the content's bottom meets the window's bottom.
    EXPECT_EQ(area.viewport()->height(), area.widget()->y() + area.widget()->height());

    // Hiding the bar leaves the content where it is; a layout puts it back at its top.
    const int scrolled = area.widget()->y();
    LightScrollBarVisibility(false);
    settle();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(scrolled, area.widget()->y());
    SetLightScrollBar();
    settle();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(0, area.widget()->y());

    // One light after another through the selection dispatcher keeps the bar.
    const double at[3] = {0, 0, 9};
    const int32_t other = QOR_light_create("other", at);
    Doc().LightMarkers->Add(other, 0);
    SetTestPrevSelection(4, Sel().PrevSelectedEntity());
    SetTestPrevSelection(Sel().PrevSelectedEntityType(), light);
    SetTestSelection(Sel().SelectedEntityType(), other);
    ThingsToDoOnSelectedEntityChange();
    settle();
    EXPECT_TRUE(Panel().frmLight->isVisible());
    EXPECT_TRUE(bar.isVisible());
}

} // namespace
