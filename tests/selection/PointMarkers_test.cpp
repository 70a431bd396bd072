// The point markers of the edited group and the selected-point and polygon overlays, drawn on the
// test world's picture.
#include "app/LocaleResources.h"
#include "scene/Document.h"
#include "scene/WorkspaceEditMode.h"
#include "selection/SelectionOverlays.h"
#include "support/SelectionSetup.h"
#include "tests/selection/SelectionTestWorld.h"
#include "viewport/PointMarkers.h"

namespace {

int32_t Quad(int32_t group, double x, double y, bool flipped = false) {
    const int32_t pol = QOR_polygon_create();
    QOR_polygon_set_group(pol, group);
    double corners[4][2] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    if (flipped)
        std::swap(corners[1], corners[3]);
    for (const auto& c : corners) {
        const double rec[6] = {x + c[0], y + c[1], 0, 0, 0, 0};
        QOR_polygon_add_point(pol, rec);
    }
    return pol;
}

class PointMarkersTest : public SelectionTestWorld {
protected:
    void SetUp() override {
        SelectionTestWorld::SetUp();
        SetAppLCID(409);
        group = QOR_group_create("edited");
        SetTestSelection(1, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), group);
        const int32_t eye = QOR_camera_create("eye");
        QOR_camera_set_location(eye, 0, 0, 10);
        QOR_engine_set_window_size(77, 200, 200);
        QOR_camera_set_current(eye, 77);
        mode = GeometryEditMode(gStr[6]);
        SetWorkspaceEditModeSource([this] { return mode; });
    }
    void TearDown() override {
        SetWorkspaceEditModeSource(nullptr);
        SelectionTestWorld::TearDown();
    }
    // The colour at the upper-left corner of the square around pixel (x, y).
    QColor MarkAt(int x, int y) { return projection.Picture().pixelColor(x - 2, y - 2); }

    WorkspaceEditMode mode;
    int32_t group = 0;
};

TEST_F(PointMarkersTest, FrontFacesAreMarkedBackFacesNotAndASharedPointThroughItsFrontFace) {
    Quad(group, 0, 0);       // facing the eye: pixels x 100..120, y 80..100
    Quad(group, 6, 0, true); // facing away: pixels x 160..180
    Quad(group, 2, 0, true); // facing away, sharing the edge x = 2 (pixel 120) with the first
    DrawPoints(0);
    const QColor blue(0, 0, 255);
    EXPECT_EQ(blue, MarkAt(100, 100));
    EXPECT_EQ(blue, MarkAt(100, 80));
    EXPECT_EQ(blue, MarkAt(120, 80));
    EXPECT_EQ(blue, MarkAt(120, 100));
    EXPECT_NE(blue, MarkAt(160, 100));
    EXPECT_NE(blue, MarkAt(140, 100));
    // The square is four pixels wide: from x - 2 to x + 1.
    EXPECT_EQ(blue, projection.Picture().pixelColor(101, 101));
    EXPECT_NE(blue, projection.Picture().pixelColor(102, 100));
}

TEST_F(PointMarkersTest, NothingIsDrawnWithoutPolygonsOutsideThePointModeOrWithoutAGroup) {
    DrawPoints(0);
    EXPECT_EQ(QColor(Qt::white), projection.DC().SelectPen(QPen()).color());

    Quad(group, 0, 0);
    mode.cmbObjEditGeom = gStr[10];
    DrawPoints(0);
    mode.cmbObjEditGeom = gStr[6];
    mode.WorkspaceTab = 0;
    DrawPoints(0);
    mode.WorkspaceTab = 1;
    SetTestSelection(6, Sel().SelectedEntity());
    DrawPoints(0);
    EXPECT_EQ(0, projection.LitCount());
}

TEST_F(PointMarkersTest, SelectedPointsAreRedSquaresAndSelectedPolygonsRedOutlines) {
    const int32_t pol = Quad(group, 0, 0);
    Sel().SetSelectedPoints(std::vector<int32_t>{QOR_polygon_get_first_point(pol)});
    DrawSelectedPts(0);
    EXPECT_EQ(QColor(255, 0, 0), MarkAt(100, 100));

    OverlayRecorder outlines;
    mode.cmbObjEditGeom = gStr[10];
    Sel().SetSelectedPolygons(std::vector<int32_t>{pol});
    DrawSelectedPols(0);
    // Four edges, the last back to the first point.
    ASSERT_EQ(4u, outlines.edges.size());
    EXPECT_EQ(outlines.edges[0].first, outlines.edges[3].second);
    // On the Groups tab only the texture mode shows them; on the textures tab every mode does.
    outlines.edges.clear();
    mode.WorkspaceTab = 0;
    DrawSelectedPols(0);
    EXPECT_TRUE(outlines.edges.empty());
    mode.WorkspaceTab = 3;
    DrawSelectedPols(0);
    EXPECT_EQ(4u, outlines.edges.size());
    Sel().SetSelectedPoints({});
    Sel().SetSelectedPolygons({});
}

} // namespace
