/*
 * Drives the real main window and checks what its four viewports show and how they react to
 * repaints, maximising, clicks on captions and standard views. The fixture shows the window, puts
 * the cube world in place, gives the viewports engine cameras and resets them, so a test begins
 * from the four reset views. Some tests grab a viewport and count or compare its pixels. Others
 * record an engine camera's place and axes as twelve numbers, change the view by way of a scene
 * camera or the menu, and compare the new numbers with the recorded ones.
 */
#include "app/LocaleResources.h"
#include "app/SettingsStore.h"
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "scene/Document.h"
#include "scene/LightGrp.h"
#include "support/CubeWorld.h"
#include "support/TestEnvironment.h"
#include "viewport/Grid.h"
#include "viewport/StandardViews.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportCameraHelpers.h"
#include "viewport/ViewportServices.h"
#include "viewport/ViewportViews.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The real main window, with a cube of edge 2 at the origin in place of its empty world, seen
// through the four reset views.
class ViewportAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::ResetForMainWindow();
        form = std::make_unique<Form1>();
        form->SetCommandLine(QString());
        form->resize(1100, 800);
        form->Show();
        // The tests grab pictures and compare widget sizes, so the window has to be on screen
        // before anything else is set up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        world = std::make_unique<CubeWorld>();
        // The cameras are created after the cube world, so the views look into it. The number in a
        // name is not the viewport's index: viewport 1 gets camera3 and viewport 2 gets camera1.
        const char* names[] = {"camera0", "camera3", "camera1", "camera2"};
        for (size_t i = 0; i < 4; ++i)
            ViewportCameras[i]->lngSceneCamera = QOR_camera_create(names[i]);
        Doc().WorldSize = 10;
        ResetCameras();
        UpdateCameras();
    }
    void TearDown() override {
        form->close();
        // The window is destroyed before the world that its viewports draw.
        form.reset();
        world.reset();
    }
    ViewportArea& Area() { return *CurrentViewportArea(); }
    QImage Picture(int i) { return Area().View(i)->grab().toImage(); }

    std::unique_ptr<Form1> form;
    std::unique_ptr<CubeWorld> world;
};

int CountPixels(const QImage& image, const std::function<bool(QRgb)>& test) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

bool IsGridGrey(QRgb c) {
    // Only the exact grey counts; a pixel blended with its surroundings is not taken for a grid
    // line.
    return qRed(c) == 122 && qGreen(c) == 122 && qBlue(c) == 122;
}

TEST_F(ViewportAreaTest, FourViewsShowTheWorldTheGridAndTheirCaptions) {
    // Captions by viewport index: clockwise from the top left, with the perspective view at the
    // bottom right.
    const QString captions[] = {"Top", "Front", "Perspective", "Right"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(captions[i], Area().lblPicView(i)->text());
        const QImage picture = Picture(i);
        picture.save(QStringLiteral("/tmp/viewport_%1.png").arg(i));
        // The cube covers the middle of every view; the grid's grey lines run around it.
        const QRgb centre = picture.pixel(picture.width() / 2 + 8, picture.height() / 2 + 8);
        // The middle is sampled on the cube and the corner away from it. Only their difference
        // matters, so the test does not depend on the colours of either.
        const QRgb corner = picture.pixel(picture.width() - 3, picture.height() - 3);
        EXPECT_NE(centre, corner) << i;
        EXPECT_GT(CountPixels(picture, IsGridGrey), 100) << i;
    }
    // Viewport 2 is the active one after a reset, framed in yellow.
    EXPECT_EQ(2, PicBoxFocused);
    const QImage area = Area().grab().toImage();
    area.save(QStringLiteral("/tmp/viewport_area.png"));
    const QRect frame = Area().FocusFrameGeometry();
    EXPECT_TRUE(frame.contains(Area().View(2)->geometry()));
    // The frame surrounds the viewport, so its left and right columns at half height must be pure
    // yellow.
    EXPECT_EQ(qRgb(255, 255, 0), area.pixel(frame.left(), frame.center().y()));
    EXPECT_EQ(qRgb(255, 255, 0), area.pixel(frame.right(), frame.center().y()));
}

TEST_F(ViewportAreaTest, RepaintingAllViewportsShowsWhatEachShowsPaintedAlone) {
    // A light's marker is sized for each viewport's camera before that viewport renders.
    const double at[3] = {3, 2, 1};
    // The cube reaches 1 from the origin along each axis, so a light at 3, 2, 1 stands clear of
    // it.
    const int32_t light = QOR_light_create("lamp", at);
    Doc().LightMarkers->Add(light, 1);
    UpdateCameras();
    QImage together[4];
    for (int i = 0; i < 4; ++i)
        together[i] = Picture(i);
    for (int i = 0; i < 4; ++i) {
        // The pictures above come from one repaint of all four viewports, these from single ones.
        // A marker still sized for another viewport's camera would make the two differ.
        UpdateCamerasSingle(i);
        EXPECT_EQ(together[i], Picture(i)) << i;
    }
    // The last viewport painted is 3 while 2 has the focus, so painting a single viewport must
    // make the focused one's camera current again.
    EXPECT_EQ(ViewportCameras[static_cast<size_t>(PicBoxFocused)]->lngSceneCamera, QOR_camera_get_current());
}

TEST_F(ViewportAreaTest, HiddenGridLeavesNoGridLines) {
    // Setting the flag does not repaint by itself, hence the explicit update that follows.
    ViewportGrids[0]->GridOff = true;
    UpdateCamerasSingle(0);
    EXPECT_EQ(0, CountPixels(Picture(0), IsGridGrey));
    // Toggling turns the flag from true back to false, and no separate update is called after it.
    ViewportGrids[0]->ToggleVisibility();
    EXPECT_GT(CountPixels(Picture(0), IsGridGrey), 100);
}

TEST_F(ViewportAreaTest, MaximiseAndRestoreTheFocusedViewport) {
    const QSize before = Area().View(2)->size();
    // The toggle takes no index: it acts on the focused viewport, which is 2 after a reset.
    ToggleWindowMinMax();
    EXPECT_TRUE(IsViewportMaximised());
    EXPECT_GT(Area().View(2)->width(), Area().width() * 95 / 100);
    EXPECT_GT(Area().View(2)->height(), Area().height() * 95 / 100);
    EXPECT_LT(Area().View(0)->width(), Area().width() / 20);
    ToggleWindowMinMax();
    EXPECT_FALSE(IsViewportMaximised());
    EXPECT_NEAR(before.width(), Area().View(2)->width(), 12);
    EXPECT_NEAR(before.height(), Area().View(2)->height(), 12);
}

TEST_F(ViewportAreaTest, LeftClickOnACaptionActivatesItsViewportOnly) {
    // The azimuth is kept to show that the click only moves the focus and does not turn the view.
    const double azimuth = ViewportCameras[0]->Azimuth();
    QTest::mouseClick(Area().lblPicView(0), Qt::LeftButton);
    EXPECT_EQ(0, PicBoxFocused);
    EXPECT_TRUE(Area().FocusFrameGeometry().contains(Area().View(0)->geometry()));
    EXPECT_DOUBLE_EQ(azimuth, ViewportCameras[0]->Azimuth());
}

// Counts the mouse presses, drags and releases that reach a widget.
class MouseCounter : public QObject {
public:
    int presses = 0, drags = 0, releases = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt reports the second press of a double click as its own event type, so both types count
        // as presses.
        case QEvent::MouseButtonDblClick:
            ++presses;
            break;
        case QEvent::MouseMove:
            // Moves without a held button are mere hovering and are not counted.
            drags += static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton ? 1 : 0;
            break;
        case QEvent::MouseButtonRelease:
            ++releases;
            break;
        default:
            break;
        }
        // False lets the event go on to the widget, so counting does not change what is being
        // tested.
        return false;
    }
};

TEST_F(ViewportAreaTest, APressDragAndReleaseOnACaptionStayWithTheCaption) {
    MouseCounter counter;
    // The filter sits on the viewport and not on the caption, so it counts just what gets past the
    // caption.
    Area().View(1)->installEventFilter(&counter);
    QLabel* caption = Area().lblPicView(1);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        QTest::mousePress(caption, button, Qt::NoModifier, QPoint(5, 5));
        // The move is built by hand so that it carries the held button. The first button argument
        // is NoButton because a move changes none; the second holds the buttons that are down.
        QMouseEvent drag(QEvent::MouseMove, QPointF(9, 7), caption->mapToGlobal(QPointF(9, 7)), Qt::NoButton,
                         button, Qt::NoModifier);
        QCoreApplication::sendEvent(caption, &drag);
        QTest::mouseRelease(caption, button, Qt::NoModifier, QPoint(9, 7));
    }
    QTest::mouseDClick(caption, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(0, counter.presses);
    EXPECT_EQ(0, counter.drags);
    EXPECT_EQ(0, counter.releases);
    // The release was the caption's: it made its viewport the active one.
    EXPECT_EQ(1, PicBoxFocused);
}

TEST_F(ViewportAreaTest, StandardViewFromTheMenuSetsOrbitZoomAndCaption) {
    // The first argument is the viewport, the second the standard view. View 0 turns viewport 2
    // into Top with a zoom of 1, while view 6 below gives viewport 1 a zoom of 45.
    ApplyStandardView(2, 0);
    EXPECT_EQ(QStringLiteral("Top"), Area().lblPicView(2)->text());
    EXPECT_DOUBLE_EQ(1000, ViewportCameras[2]->dblViewingDistance);
    EXPECT_DOUBLE_EQ(1, QOR_camera_get_zoom(ViewportCameras[2]->lngSceneCamera));
    EXPECT_DOUBLE_EQ(10, QOR_camera_get_distance_from_eye(ViewportCameras[2]->lngSceneCamera));
    ApplyStandardView(1, 6);
    EXPECT_EQ(gStr[16], Area().lblPicView(1)->text());
    EXPECT_DOUBLE_EQ(45, QOR_camera_get_zoom(ViewportCameras[1]->lngSceneCamera));
    EXPECT_DOUBLE_EQ(0.1, QOR_camera_get_distance_from_eye(ViewportCameras[1]->lngSceneCamera));
}

// Where a view's engine camera stands and how it is turned: its place and its three axes.
struct Pose {
    // Values 0 to 2 are the place and 3 to 11 the three axes. The axes are needed because two
    // cameras can share place and direction and still differ in roll.
    std::array<double, 12> values{};

    static Pose Of(int view) {
        Pose p;
        const int32_t cam = ViewportCameras[static_cast<size_t>(view)]->lngSceneCamera;
        QOR_camera_get_location1(cam, p.values.data());
        QOR_camera_get_axis_system(cam, p.values.data() + 3, p.values.data() + 6, p.values.data() + 9);
        return p;
    }
};

void ExpectSamePose(const Pose& expected, const Pose& actual, const std::string& what) {
    // The index in the message tells which part is off: below 3 it is the place, otherwise an
    // axis.
    for (size_t k = 0; k < expected.values.size(); ++k)
        EXPECT_NEAR(expected.values[k], actual.values[k], 1e-6) << what << ", value " << k;
}

// A scene camera at a place, looking along a direction, rolled about its view by some degrees.
struct SceneCameraCase {
    const char* name;
    // The direction need not have length one, as the entries of the table show.
    Vector3D location, direction;
    double roll;
};

// Each entry leaves a camera with a roll, or with a view straight along the z axis, which a reset
// or a standard view must not carry over.
const SceneCameraCase kSceneCameras[] = {
    {"rolled, looking down at a slant", {30, -20, 25}, {-1, 0.5, -0.8}, 40},
    {"rolled upside down, looking down", {5, 5, 40}, {0.01, 0, -1}, 180},
    {"looking straight up", {0, 0, -30}, {0, 0, 1}, 0},
    {"looking straight down, rolled", {0, 0, 30}, {0, 0, -1}, 135},
    {"upside down, looking ahead", {0, -40, 5}, {0, 1, 0}, 170},
};

int32_t MakeSceneCamera(const SceneCameraCase& c) {
    const int32_t cam = QOR_camera_create("Camera01");
    QOR_camera_set_location1(cam, c.location.data());
    // The direction is set before the roll, since the roll turns the camera about the view it
    // already has. The caller deletes the camera.
    QOR_camera_set_direction1(cam, c.direction.data());
    QOR_camera_rotate_x(cam, c.roll, 2);
    return cam;
}

TEST_F(ViewportAreaTest, ResetViewsGiveEveryViewItsFirstLookWhateverItShowedBefore) {
    std::array<Pose, 4> first;
    // Recorded straight after the fixture's reset, before a scene camera has touched a view.
    for (int v = 0; v < 4; ++v)
        first[static_cast<size_t>(v)] = Pose::Of(v);
    for (const SceneCameraCase& c : kSceneCameras) {
        const int32_t scene = MakeSceneCamera(c);
        for (int16_t v = 0; v < 4; ++v)
            CopyCameraToViewport(scene, v);
        // A single reset has to bring back all four views after each of them took over the scene
        // camera.
        ResetCameras();
        for (int v = 0; v < 4; ++v)
            ExpectSamePose(first[static_cast<size_t>(v)], Pose::Of(v),
                           std::string(c.name) + ", view " + std::to_string(v));
        QOR_camera_delete(scene);
    }
}

// Chooses the view menu's entry of that name for the viewport, as a right click on its caption
// and a click in the menu do.
void ChooseView(ViewportArea& area, int view, const char* entry) {
    // The menu may hold up the click that opens it, so the choice is made from a timer started
    // beforehand.
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        // Until the menu is open there is no popup, and the timer simply tries again 10 ms later.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the key is sent, so the entry is chosen once even if events run while the
        // menu closes.
        chooser.stop();
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(entry))
                menu->setActiveAction(a);
        // Return triggers the entry made active above, the way a choice from the keyboard would.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    chooser.start(10);
    QTest::mouseClick(area.lblPicView(view), Qt::RightButton);
}

TEST_F(ViewportAreaTest, AStandardViewChosenFromTheMenuLooksTheSameWhateverTheViewShowedBefore) {
    form->SetWorldLoaded(true);
    // Kept before viewport 0 is changed, to compare with Top when it is chosen again after Bottom.
    const Pose top = Pose::Of(0);
    // Bottom looks straight up: chosen where Top was and where Front was, it looks the same.
    ChooseView(Area(), 0, "mnuWinViewsBottom");
    EXPECT_EQ(gStr[27], Area().lblPicView(0)->text());
    ChooseView(Area(), 1, "mnuWinViewsBottom");
    // The poses of two different viewports are compared, so neither the earlier view nor the
    // viewport itself may influence a standard view.
    ExpectSamePose(Pose::Of(1), Pose::Of(0), "Bottom after Top and after Front");
    ChooseView(Area(), 0, "mnuWinViewTop");
    EXPECT_EQ(QStringLiteral("Top"), Area().lblPicView(0)->text());
    ExpectSamePose(top, Pose::Of(0), "Top after Bottom");
    // Each view's own standard view chosen after it looked through a scene camera.
    const char* const own[] = {"mnuWinViewTop", "mnuWinViewFront", "mnuWinViewPerspective",
                               "mnuWinViewRight"};
    std::array<Pose, 4> first;
    // Viewports 0 and 1 were changed above, so the reference poses are taken from a fresh reset.
    ResetCameras();
    for (int v = 0; v < 4; ++v)
        first[static_cast<size_t>(v)] = Pose::Of(v);
    for (const SceneCameraCase& c : kSceneCameras) {
        const int32_t scene = MakeSceneCamera(c);
        for (int16_t v = 0; v < 4; ++v) {
            CopyCameraToViewport(scene, v);
            // Unlike the reset test, each viewport is brought back alone, through its own menu
            // entry.
            ChooseView(Area(), v, own[v]);
            ExpectSamePose(first[static_cast<size_t>(v)], Pose::Of(v),
                           std::string(c.name) + ", view " + std::to_string(v));
        }
        QOR_camera_delete(scene);
    }
    form->SetWorldLoaded(false);
}

} // namespace
