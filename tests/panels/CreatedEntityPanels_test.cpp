// The panel of an entity made through the Create menu or a scene tree's New item shows the new
// entity's own values at once, not those of the entity shown before nor the panel's design values.
#include "panels/BackgroundPanel.h"
#include "panels/CameraPanel.h"
#include "panels/DoubleSpinner.h"
#include "panels/LightPanel.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "tests/entities/EntityFixture.h"
#include "tests/scene/EngineReads.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QLineEdit>
#include <functional>

namespace {

class CreatedEntityPanelsTest : public EntityTest {
protected:
    static WorkspacePanel& Panel() { return *CurrentWorkspacePanel(); }
    static CameraPanel& Cam() { return *Panel().cameraPanel; }
    static LightPanel& Light() { return *CurrentLightPanel(); }

    // The camera panel shows the camera as the engine holds it.
    static void ExpectCameraShown(int32_t camera, const char* how) {
        EXPECT_FALSE(Panel().frmCam->isHidden()) << how;
        EXPECT_EQ(QOR_camera_get_zoom(camera), Cam().spnFOV->Value()) << how;
        EXPECT_EQ(QOR_camera_get_distance_from_eye(camera), Cam().spnCamDistFrmEye->Value()) << how;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(CameraLocationOf(camera)[i], Cam().spnCamLoc[i]->Value()) << how << i;
            EXPECT_EQ(CameraDirectionOf(camera)[i], Cam().spnCamDir[i]->Value()) << how << i;
        }
    }
};

// Edit > Delete of the camera shown takes its panel down with the selection, and so does the
// Redo of the delete; the Undo brings it back.
TEST_F(CreatedEntityPanelsTest, DeletingTheCameraShownTakesItsPanelDown) {
    Choose("mnuCamera");
    ASSERT_FALSE(Panel().frmCam->isHidden());
    Choose("mnuDelete");
    EXPECT_TRUE(Panel().frmCam->isHidden()) << "deleted";
    form->mnuUndo_Click();
    EXPECT_FALSE(Panel().frmCam->isHidden()) << "undone";
    form->mnuRedo_Click();
    EXPECT_TRUE(Panel().frmCam->isHidden()) << "redone";
}

TEST_F(CreatedEntityPanelsTest, ANewCameraShowsItsOwnValuesAtOnce) {
    // A camera shown before with other values, so that a panel left as it was shows up.
    const int32_t other = NewCamera("other");
    QOR_camera_set_zoom(other, 30);
    QOR_camera_set_direction(other, 0, 0, -1);
    trwCamTrackBK_Populate();
    struct Case {
        const char* how;
        std::function<void()> create;
    };
    const Case cases[] = {
        {"Create menu", [this] { Choose("mnuCamera"); }},
        {"tree's New item",
         [this] {
             Cams().setCurrentItem(Cams().Node(QStringLiteral("CAMERA")));
             form->mnuCamTrkBkMenuNew_Click();
         }},
    };
    for (const Case& c : cases) {
        for (const bool otherShown : {false, true}) {
            form->tabWorkspace()->setCurrentIndex(kGroupsTab);
            if (otherShown)
                Click(Cams(), Key("Camera", other));
            c.create();
            const int32_t made = Sel().SelectedEntity();
            ASSERT_EQ(2, Sel().SelectedEntityType()) << c.how;
            ASSERT_NE(other, made) << c.how;
            // The engine's own values, which the design values of the panel are not.
            ASSERT_NE(1.0, QOR_camera_get_zoom(made));
            form->tabWorkspace()->setCurrentIndex(kCamerasTab);
            ExpectCameraShown(made, c.how);
        }
    }
}

TEST_F(CreatedEntityPanelsTest, ANewBackgroundShowsItsFrameWithItsValuesAtOnce) {
    const int32_t other = NewBackground("other");
    QOR_background_set_distance(other, 500);
    trwCamTrackBK_Populate();
    // The tree and its New item are on the camera, track and background tab.
    form->tabWorkspace()->setCurrentIndex(kCamerasTab);
    for (const bool otherShown : {false, true}) {
        if (otherShown)
            Click(Cams(), Key("Background", other));
        AnswerDialogs({MakePicture(QStringLiteral("sky"), Qt::blue)});
        Cams().setCurrentItem(Cams().Node(QStringLiteral("BACKGROUND")));
        form->mnuCamTrkBkMenuNew_Click();
        ASSERT_EQ(5, Sel().SelectedEntityType());
        const int32_t made = Sel().SelectedEntity();
        EXPECT_FALSE(Panel().frmBackground->isHidden()) << otherShown;
        EXPECT_TRUE(Panel().frmCam->isHidden()) << otherShown;
        EXPECT_EQ(QString::fromStdString(Name(made)), Panel().backgroundPanel->txtBkgName->text())
            << otherShown;
        EXPECT_EQ(QStringLiteral("30000"), Panel().backgroundPanel->txtBkgDist->text()) << otherShown;
    }
}

TEST_F(CreatedEntityPanelsTest, ANewLightShowsItsOwnValuesAtOnce) {
    const int32_t other = NewLight("other");
    QOR_light_set_ambient(other, 0.75);
    trwLight_Populate();
    for (const char* item : {"mnuOmnidirectional", "mnuDirectional"}) {
        Click(Lights(), Key("Light", other));
        ASSERT_EQ(0.75, Light().spnAmbient->value());
        Choose(item);
        const int32_t made = Sel().SelectedEntity();
        ASSERT_EQ(4, Sel().SelectedEntityType()) << item;
        EXPECT_FALSE(Light().frmLight->isHidden()) << item;
        EXPECT_EQ(QOR_light_get_ambient(made), Light().spnAmbient->value()) << item;
        double at[3] = {}, along[3] = {};
        QOR_light_get_location(made, at);
        QOR_light_get_direction(made, along);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(at[i], Light().spnLightLoc[i]->value()) << item << i;
            EXPECT_NEAR(along[i], Light().spnLightDir[i]->value(), 0.005) << item << i;
        }
    }
}

// Undo of a creation leaves the new entity's panel: nothing of the entity gone is offered for
// editing, whatever was shown before it.
TEST_F(CreatedEntityPanelsTest, UndoOfACreationTakesTheNewEntitysPanelDown) {
    const int32_t other = NewGroup("box", Doc().RootGroup);
    Refill();
    struct Case {
        const char* item;
        int tab;
        std::function<QWidget*()> frame;
    };
    const Case cases[] = {
        {"mnuCamera", kCamerasTab, [] { return Panel().frmCam; }},
        {"mnuOmnidirectional", kLightsTab, [] { return static_cast<QWidget*>(Light().frmLight); }},
    };
    for (const Case& c : cases) {
        for (const bool groupBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.item) + (groupBefore ? " after a group" : " after nothing"));
            if (groupBefore)
                SelectGroup(other);
            Choose(c.item);
            form->tabWorkspace()->setCurrentIndex(c.tab);
            ASSERT_FALSE(c.frame()->isHidden());
            Undo();
            EXPECT_TRUE(c.frame()->isHidden());
            // Redo shows it again.
            Redo();
            EXPECT_FALSE(c.frame()->isHidden());
            Undo();
        }
    }
}

} // namespace
