// The camera panel on the real main window: a camera chosen in the camera tree fills the panel,
// and each spinner writes to the camera, its marker and the viewports that look through it.
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "panels/CameraPanel.h"
#include "panels/DoubleSpinner.h"
#include "panels/trwCamTrackBK.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "tests/panels/PanelFixture.h"
#include "tests/scene/EngineReads.h"
#include "undo/ActionRotate.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <QAbstractSpinBox>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <string>
#include <vector>

namespace {

class CameraPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        cam = NewCamera("eye");
        const double at[3] = {1.23456, -2.5, 3.75};
        QOR_camera_set_location1(cam, at);
        QOR_camera_set_direction(cam, 0.0, 1.0, 0.0);
        QOR_camera_set_zoom(cam, 61.5);
        QOR_camera_set_distance_from_eye(cam, 0.25);
        Doc().CameraMarkers->RemoveAll();
        trwCamTrackBK_Populate();
        // Viewport 1 looks through the camera, as the tree's click with it focused makes it.
        PicBoxFocused = 1;
        Click(Cams(), Key("Camera", cam));
        UndoRedoStack()->SetSaveMarker();
        SetMsgBoxResponder([this](const MsgBoxRequest& request) {
            messages.push_back(request.prompt.toStdString());
            return static_cast<int>(vbOK);
        });
    }
    void TearDown() override {
        SetMsgBoxResponder(nullptr);
        PanelTest::TearDown();
    }
    CameraPanel& Cam() const { return *Panel().cameraPanel; }
    static Vector3D MarkerLocation(int32_t camera) {
        Vector3D l{};
        QOR_group_get_location(Doc().CameraMarkers->GetCamGrp(camera), &l[0], &l[1], &l[2]);
        return l;
    }
    static int32_t ViewCamera(int view) { return SceneCameraOf(view); }
    // A number typed into the spinner and taken with Enter.
    static void Enter(DoubleSpinner* spinner, const QString& text) {
        FocusOn(spinner);
        spinner->selectAll();
        QTest::keyClicks(spinner, text);
        QTest::keyClick(spinner, Qt::Key_Return);
    }

    int32_t cam = 0;
    std::vector<std::string> messages;
};

TEST_F(CameraPanelTest, SelectingACameraFillsTheEightSpinnersWithoutWritingOrRepainting) {
    EXPECT_FALSE(Panel().frmCam->isHidden());
    EXPECT_EQ(61.5, Cam().spnFOV->Value());
    EXPECT_EQ(0.25, Cam().spnCamDistFrmEye->Value());
    EXPECT_EQ(1.23456, Cam().spnCamLoc[0]->Value());
    EXPECT_EQ(-2.5, Cam().spnCamLoc[1]->Value());
    EXPECT_EQ(3.75, Cam().spnCamLoc[2]->Value());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(CameraDirectionOf(cam)[i], Cam().spnCamDir[i]->Value());

    // Filling again after the camera changed elsewhere writes nothing back and repaints nothing.
    const double elsewhere[3] = {7, 8, 9};
    QOR_camera_set_location1(cam, elsewhere);
    const Vector3D marker = MarkerLocation(cam);
    RepaintCounter repaints;
    SetCamWorkspaceFrame_Params();
    EXPECT_EQ(7.0, Cam().spnCamLoc[0]->Value());
    EXPECT_EQ(0, repaints.Total());
    EXPECT_EQ(marker, MarkerLocation(cam));
    EXPECT_EQ(61.5, QOR_camera_get_zoom(cam));
    EXPECT_FALSE(Unsaved());
    EXPECT_FALSE(CamFrameUpdating);
}

TEST_F(CameraPanelTest, ALocationSpinnerSendsAllThreeUnroundedAndTheMarkerAndViewsFollow) {
    ASSERT_EQ(2, Cam().spnCamLoc[0]->decimals());
    const Vector3D viewBefore = CameraLocationOf(ViewCamera(1));
    RepaintCounter repaints;
    Enter(Cam().spnCamLoc[1], QStringLiteral("4"));
    EXPECT_EQ((Vector3D{1.23456, 4, 3.75}), CameraLocationOf(cam));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(CameraLocationOf(cam)[i], MarkerLocation(cam)[i], 1e-9) << i;
    // The view through the camera moved with it; the other views repainted to show the marker.
    EXPECT_NE(viewBefore, CameraLocationOf(ViewCamera(1)));
    for (int v = 0; v < 4; ++v)
        EXPECT_GE(repaints.paints[static_cast<size_t>(v)], 1) << v;
    EXPECT_TRUE(Unsaved());
    EXPECT_TRUE(form->windowTitle().contains(QLatin1String("*]")));
}

TEST_F(CameraPanelTest, ADirectionChangeShowsTheDirectionTheEngineKeptAndTurnsTheMarker) {
    Enter(Cam().spnCamDir[2], QStringLiteral("1"));
    // The engine keeps a unit direction: (0, 1, 1) comes back as its half-root parts.
    const Vector3D kept = CameraDirectionOf(cam);
    EXPECT_NEAR(std::sqrt(0.5), kept[1], 1e-9);
    EXPECT_NEAR(std::sqrt(0.5), kept[2], 1e-9);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(kept[i], Cam().spnCamDir[i]->Value()) << i;
    // The marker's first axis lies on the camera's view direction.
    Vector3D x{}, y{}, z{};
    QOR_group_calculate_axis_system(Doc().CameraMarkers->GetCamGrp(cam), x.data(), y.data(), z.data());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(kept[i], x[i], 1e-6) << i;
    EXPECT_NEAR(kept[2], CameraDirectionOf(ViewCamera(1))[2], 0.05);
    EXPECT_TRUE(Unsaved());
    EXPECT_FALSE(CamFrameUpdating);
}

// An undone or redone turn, like a move, shows the direction the camera has now, and the view
// through it follows.
TEST_F(CameraPanelTest, AnUndoneTurnShowsTheDirectionTheCameraHasNow) {
    Panel().tabWorkspace().setCurrentIndex(2);
    const Vector3D before = CameraDirectionOf(cam);
    ActionRotate turn;
    turn.SetRotatedEntity(EntityCamera, cam);
    turn.AddRotation(90, 2);
    turn.Undo();
    const Vector3D now = CameraDirectionOf(cam);
    ASSERT_GT(std::abs(now[0] - before[0]) + std::abs(now[1] - before[1]), 0.5);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(now[i], Cam().spnCamDir[i]->Value()) << i;
        EXPECT_NEAR(now[i], CameraDirectionOf(ViewCamera(1))[i], 0.05) << i;
    }
}

TEST_F(CameraPanelTest, TheLensSpinnersKeepTheirBoundsAndRepaintOnlyTheViewsThroughTheCamera) {
    struct Case {
        DoubleSpinner* spinner;
        double min;
        double max;
    };
    // The engine takes only a distance above 0: the smallest the box shows at its two decimals.
    const Case cases[] = {{Cam().spnFOV, 1.0, 179.0}, {Cam().spnCamDistFrmEye, 0.01, 1e12}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.min, c.spinner->minimum());
        EXPECT_EQ(c.max, c.spinner->maximum());
    }
    RepaintCounter repaints;
    Enter(Cam().spnFOV, QStringLiteral("90"));
    EXPECT_EQ(90.0, QOR_camera_get_zoom(cam));
    EXPECT_EQ(90.0, QOR_camera_get_zoom(ViewCamera(1)));
    EXPECT_GE(repaints.paints[1], 1);
    EXPECT_EQ(0, repaints.paints[0] + repaints.paints[2] + repaints.paints[3]);
    EXPECT_TRUE(Unsaved());

    // At the bound the arrow does nothing.
    Cam().spnFOV->SetValue(179);
    repaints.Clear();
    Cam().spnFOV->stepBy(1);
    EXPECT_EQ(179.0, QOR_camera_get_zoom(cam));
    Cam().spnCamDistFrmEye->SetValue(0);
    Cam().spnCamDistFrmEye->stepBy(-1);
    EXPECT_EQ(0.01, Cam().spnCamDistFrmEye->Value());
    EXPECT_EQ(0.01, QOR_camera_get_distance_from_eye(cam));
    Enter(Cam().spnCamDistFrmEye, QStringLiteral("2.5"));
    EXPECT_EQ(2.5, QOR_camera_get_distance_from_eye(cam));
    EXPECT_EQ(0, repaints.paints[0] + repaints.paints[2] + repaints.paints[3]);
}

TEST_F(CameraPanelTest, ANumberTypedBeyondTheBoundsIsRefusedWithAMessageAndTheCameraKeepsItsValues) {
    struct Case {
        const char* what;
        DoubleSpinner* spinner;
        QString typed;
        QString caption;
    };
    const Case cases[] = {
        {"distance 0", Cam().spnCamDistFrmEye, QStringLiteral("0"), QStringLiteral("Distance from eye")},
        {"negative distance", Cam().spnCamDistFrmEye, QStringLiteral("-3"),
         QStringLiteral("Distance from eye")},
        {"field of view", Cam().spnFOV, QStringLiteral("200"), QStringLiteral("FOV")},
        {"location", Cam().spnCamLoc[2], QStringLiteral("2000000000000"), QStringLiteral("Location")},
    };
    for (const Case& c : cases) {
        messages.clear();
        RepaintCounter repaints;
        Enter(c.spinner, c.typed);
        ASSERT_EQ(1u, messages.size()) << c.what;
        EXPECT_EQ((gStr[116] + c.caption).toStdString(), messages[0]) << c.what;
        EXPECT_EQ(0.25, QOR_camera_get_distance_from_eye(cam)) << c.what;
        EXPECT_EQ(61.5, QOR_camera_get_zoom(cam)) << c.what;
        EXPECT_EQ(3.75, CameraLocationOf(cam)[2]) << c.what;
        // The box shows the camera's value again, and nothing is changed or repainted.
        EXPECT_EQ(c.spinner->textFromValue(c.spinner->Value()), c.spinner->text()) << c.what;
        EXPECT_EQ(0.25, Cam().spnCamDistFrmEye->Value()) << c.what;
        EXPECT_EQ(61.5, Cam().spnFOV->Value()) << c.what;
        EXPECT_EQ(0, repaints.Total()) << c.what;
        EXPECT_FALSE(Unsaved()) << c.what;
    }
    // Leaving the box takes a typed number as Enter does.
    messages.clear();
    FocusOn(Cam().spnCamDistFrmEye);
    Cam().spnCamDistFrmEye->selectAll();
    QTest::keyClicks(Cam().spnCamDistFrmEye, QStringLiteral("0"));
    FocusOn(Cam().spnFOV);
    EXPECT_EQ(1u, messages.size());
    EXPECT_EQ(QStringLiteral("0.25"), Cam().spnCamDistFrmEye->text());
    EXPECT_EQ(0.25, QOR_camera_get_distance_from_eye(cam));
}

TEST_F(CameraPanelTest, ADirectionTheEngineRefusesIsReportedAndThePanelKeepsShowingTheCamera) {
    // The camera looks along y; with y set to 0 the direction has no length.
    Enter(Cam().spnCamDir[1], QStringLiteral("0"));
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ((gStr[116] + QStringLiteral("Direction")).toStdString(), messages[0]);
    const Vector3D kept = CameraDirectionOf(cam);
    EXPECT_NEAR(1.0, kept[1], 1e-12);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(kept[i], Cam().spnCamDir[i]->Value()) << i;
    EXPECT_EQ(QStringLiteral("1.00"), Cam().spnCamDir[1]->text());
    EXPECT_FALSE(Unsaved());
}

TEST_F(CameraPanelTest, EditChaseOpensTheChaseDialog) {
    QString shown;
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = dialog->objectName();
            dialog->close();
        }
    });
    Cam().cmdCamEditChase->click();
    EXPECT_EQ(QStringLiteral("formCamChaseParams"), shown);
}

} // namespace
