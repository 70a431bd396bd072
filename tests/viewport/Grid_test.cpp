/*
 * Checks how the grid chooses its spacing and plane from the camera, which lines it draws, and
 * when a pixel snaps to a lattice point. The fixture puts a host and a camera into program-wide
 * variables, and a test then moves that camera and calls Draw, which settles the spacing and the
 * lattice that a later Snap works with. Results are read back from the grid itself, from the
 * recorded overlay edges and from the status texts the host collects. Because the host, the camera
 * slot and the focused viewport are shared state, TearDown has to put them back for the next test.
 */
#include "app/LocaleResources.h"
#include "app/StatusLine.h"
#include "engine/Qor.h"
#include "support/CubeWorld.h"
#include "tests/scene/OverlayRecorder.h"
#include "viewport/Grid.h"
#include "viewport/ViewportHost.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <gtest/gtest.h>
#include <map>

namespace {

class StatusHost : public ViewportHost {
public:
    StatusHost() {
        statusTexts_ = GetStatusLine().PanelTextChanged.Connect(
            [this](int number, const QString& text) { panels[number] = text; });
    }
    // The one query answered with yes; the others give null, false, zero or an empty value.
    bool WorldLoaded() const override { return true; }
    TransformGizmo* ViewportGizmo(int) const override { return nullptr; }
    // The status bar's panels as the status line told them.
    std::map<int, QString> panels;

    // Nothing else of the main window is asked for.
    QWidget* MainWindow() override { return nullptr; }
    QWidget* picWindow(int) const override { return nullptr; }
    QMenu* Menu(const QString&) const override { return nullptr; }
    bool Terminate() const override { return false; }
    void Form_KeyDown(int16_t&, int16_t&) override {}
    void Form_KeyUp(int16_t&, int16_t&) override {}
    int32_t SceneCameraCount() const override { return 0; }
    QString DraggedGalleryModel() const override { return {}; }
    void EndGalleryModelDrag() override {}
    void OpenDroppedWorld(const QString&) override {}
    int32_t AddDroppedModel(const QString&, const Vector3D&) override { return 0; }
    void Plugin_Paint(int16_t, int32_t) override {}
    bool Plugin_MouseMove(int16_t&, int16_t&, int16_t&, float&, float&) override { return false; }
    bool Plugin_MouseUp(int16_t&, int16_t&, int16_t&, float&, float&) override { return false; }

private:
    // Declared after panels, so it is destroyed before the map its handler writes to.
    Connection statusTexts_;
};

// Viewport 0's camera looks straight down on the origin from a height, with zoom 45, through a
// 400 x 400 window.
class GridTest : public ::testing::Test {
protected:
    // The line density set here is part of the expected numbers: with 40, a height of 100 gives a
    // spacing of 10.
    void SetUp() override {
        SetViewportHost(&host);
        ViewportCameras[0] = std::make_unique<camera>();
        ViewportCameras[0]->lngSceneCamera = QOR_camera_create("view");
        QOR_engine_set_window_size(kWindow, 400, 400);
        LookDownFrom(100);
        PicBoxFocused = 0;
        grid.LineDensity = 40;
    }
    // Runs before the fixture's members are destroyed, so the camera goes while the world and the
    // host still exist.
    void TearDown() override {
        ViewportCameras[0].reset();
        SetViewportHost(nullptr);
        PicBoxFocused = 2;
    }
    // Sets position, direction and zoom afresh, so a test can call it again to undo a view it has
    // turned.
    void LookDownFrom(double height) {
        const int32_t c = ViewportCameras[0]->lngSceneCamera;
        QOR_camera_set_location(c, 0, 0, height);
        QOR_camera_set_direction(c, 0, 0, -1);
        QOR_camera_set_zoom(c, 45);
        QOR_camera_set_distance_from_eye(c, 0.01);
        QOR_camera_set_current(c, kWindow);
    }
    // The pixel where world point p shows.
    QPoint PixelOf(const Vector3D& p) {
        int32_t xy[2] = {};
        QOR_engine_3D_point_to_2D(p.data(), xy);
        return {xy[0], xy[1]};
    }

    // The window size and the current camera must be set for this same handle.
    static constexpr int64_t kWindow = 0x5151;
    CubeWorld world;
    StatusHost host;
    Grid grid;
};

// The result is strictly above the size, so an exact power moves up: 1 gives 10 and 10 gives 100.
// It stays within 1 and 1e10, which is why -3 gives 1 and 5e12 gives 1e10.
TEST(GridSpacing, RoundsUpToThePowerOfTenAbove) {
    const std::pair<double, double> cases[] = {{0.5, 1},    {1, 10}, {2.356, 10}, {10, 100},
                                               {99.9, 100}, {-3, 1}, {5e12, 1e10}};
    for (const auto& [size, spacing] : cases)
        EXPECT_DOUBLE_EQ(spacing, Grid::RoundUpToPowerOf10(size)) << size;
}

TEST(GridSpacing, SnapTextDropsTrailingZeros) {
    EXPECT_EQ(QStringLiteral("[ 10, 0, 2.5 ]"), Grid::SnapCoordinatesText({10, 0, 2.5}, 2));
    // With two decimals -0.0001 rounds to zero and must read "0", without a minus sign.
    EXPECT_EQ(QStringLiteral("[ 1.23, -4, 0 ]"), Grid::SnapCoordinatesText({1.2345, -4, -0.0001}, 2));
}

TEST_F(GridTest, SpacingFollowsTheHeightAndTheStatusShowsIt) {
    const std::pair<double, double> cases[] = {{100, 10}, {1000, 100}, {10, 1}, {0.5, 1}};
    for (const auto& [height, spacing] : cases) {
        LookDownFrom(height);
        grid.Draw(0, false);
        EXPECT_DOUBLE_EQ(spacing, grid.GridSize()) << height;
        EXPECT_EQ(0, grid.GridPlane());
    }
    // The loop ended at height 0.5 with spacing 1, so the view is drawn again from 100 before the
    // text is compared.
    LookDownFrom(100);
    grid.Draw(0, false);
    EXPECT_EQ(gStr[168] + QStringLiteral(" = 10"), host.panels[3]);
}

TEST_F(GridTest, DrawsElevenLinesEachWayAndTheTwoAxes) {
    OverlayRecorder recorder;
    grid.Draw(0, false);
    // Eleven lines each way, from -50 to 50 in steps of 10, make 22; the axes follow at indexes 22
    // and 23.
    ASSERT_EQ(24u, recorder.edges.size());
    // The first lattice line runs along y at x = -50, the last two are the axes.
    EXPECT_DOUBLE_EQ(-50, recorder.edges.front().first[0]);
    EXPECT_DOUBLE_EQ(-50, recorder.edges.front().first[1]);
    EXPECT_DOUBLE_EQ(50, recorder.edges.front().second[1]);
    EXPECT_DOUBLE_EQ(0, recorder.edges[22].first[1]);
    EXPECT_DOUBLE_EQ(0, recorder.edges[23].first[0]);

    // Emptied so that the check below sees only what the second draw adds.
    recorder.edges.clear();
    grid.GridOff = true;
    grid.Draw(0, false);
    EXPECT_TRUE(recorder.edges.empty());
    EXPECT_DOUBLE_EQ(10, grid.GridSize());
}

TEST_F(GridTest, ZeroDensityDrawsTheCoarsestGridInsteadOfFailing) {
    // The height is still 100, where a density of 40 gives 10.
    grid.LineDensity = 0;
    ASSERT_NO_THROW(grid.Draw(0, false));
    EXPECT_DOUBLE_EQ(100, grid.GridSize());
}

TEST_F(GridTest, SnapsNearLatticePointsOnly) {
    Vector3D before{};
    // Before the first draw there is no lattice: the raw point, not snapped.
    const QPoint p0 = PixelOf({12, 1, 0});
    ASSERT_NO_THROW(grid.Snap(p0.x(), p0.y(), before));
    EXPECT_FALSE(grid.SnapValid());
    EXPECT_NEAR(12, before[0], 0.5);

    grid.Draw(0, false);
    struct Case {
        Vector3D over;
        bool snapped;
        Vector3D result;
    };
    // With a spacing of 10, a point 2 and 1 off the lattice point snaps, while one 3 and 2 off
    // stays where it is.
    const Case cases[] = {
        {{12, 1, 0}, true, {10, 0, 0}}, {{13, 2, 0}, false, {13, 2, 0}}, {{-21, 29, 0}, true, {-20, 30, 0}}};
    for (const Case& c : cases) {
        Vector3D result{};
        const QPoint p = PixelOf(c.over);
        grid.Snap(p.x(), p.y(), result);
        EXPECT_EQ(c.snapped, grid.SnapValid());
        // A snapped result is the lattice point itself and must match closely; a raw one comes
        // from whole pixels, hence the tolerance of 0.5.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.result[k], result[k], c.snapped ? 1e-9 : 0.5);
    }
    EXPECT_EQ(QStringLiteral("[ -20, 30, 0 ]"), host.panels[4]);

    // The same point snapped to (10, 0, 0) above, so only the switch can make the difference.
    grid.SnapOff = true;
    Vector3D result{};
    const QPoint p = PixelOf({12, 1, 0});
    grid.Snap(p.x(), p.y(), result);
    EXPECT_FALSE(grid.SnapValid());
}

TEST_F(GridTest, ViewAlongXUsesThePlaneXEqualsZero) {
    const int32_t c = ViewportCameras[0]->lngSceneCamera;
    QOR_camera_set_location(c, 100, 0, 0);
    QOR_camera_set_direction(c, -1, 0, 0);
    grid.Draw(0, false);
    EXPECT_EQ(1, grid.GridPlane());
    LookDownFrom(100);
    // A tilted view whose largest part is still along z keeps plane 0.
    QOR_camera_set_direction(c, 0.3, 0.2, -1);
    grid.Draw(0, false);
    EXPECT_EQ(0, grid.GridPlane());
}

} // namespace
