#pragma once

// The transform tools' world without windows: a cube of edge 2 at the origin (group "cube" in
// "parent") seen by an engine camera from the front, through a registered window, a stack to
// push on, and hosts that record what the tools ask of the main window. The undo host computes
// the selection's centres for real, as the selection does.
#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/LocaleResources.h"
#include "app/Preferences.h"
#include "app/StatusLine.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/TrackHelpers.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"
#include "support/CubeWorld.h"
#include "support/SelectionSetup.h"
#include "support/TestEnvironment.h"
#include "tests/scene/EngineReads.h"
#include "tests/undo/UndoFixture.h"
#include "transform/TransformHost.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline void ExpectNearVector(const Vector3D& expected, const Vector3D& actual, double tol = 1e-9) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(expected[k], actual[k], tol) << "component " << k;
}

inline Vector3D PointXyz(int32_t point) {
    Vector3D p{};
    QOR_point_get_xyz(point, p.data());
    return p;
}

inline Vector3D TrackPointOf(int32_t track, int32_t index) {
    Vector3D p{};
    QOR_track_get_point(track, index, p.data());
    return p;
}

// The midpoint of track's per-axis extent.
inline Vector3D TrackCenterOf(int32_t track) {
    Vector3D centre{};
    GetTrackCenter(track, centre);
    return centre;
}

inline std::vector<int32_t> PolygonPoints(int32_t polygon) {
    std::vector<int32_t> out;
    for (int32_t p = QOR_polygon_get_first_point(polygon); p != 0; p = QOR_point_get_next_point(p))
        out.push_back(p);
    return out;
}

// Every point of every polygon of the world, by handle.
inline std::map<int32_t, Vector3D> AllPoints() {
    std::map<int32_t, Vector3D> out;
    for (int32_t pol = QOR_group_get_first_polygon(0); pol != 0; pol = QOR_group_get_next_polygon(0, pol))
        for (int32_t p : PolygonPoints(pol))
            out[p] = PointXyz(p);
    return out;
}

// A group's own frame as the engine holds it: its rotate reference point and its axes, and its
// location (the place an empty group keeps).
struct GroupFrame {
    Vector3D reference{};
    Vector3D axes[3]{};
    Vector3D location{};
    bool operator==(const GroupFrame&) const = default;
};

// The frame of every group of the engine, marker models included, by handle.
inline std::map<int32_t, GroupFrame> AllGroupFrames() {
    std::map<int32_t, GroupFrame> out;
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g)) {
        GroupFrame& f = out[g];
        QOR_group_get_rotate_reference_point(g, f.reference.data());
        QOR_group_calculate_axis_system(g, f.axes[0].data(), f.axes[1].data(), f.axes[2].data());
        QOR_group_get_location(g, &f.location[0], &f.location[1], &f.location[2]);
    }
    return out;
}

// Every point of the track, from index 0.
inline std::vector<Vector3D> TrackPoints(int32_t track) {
    std::vector<Vector3D> points;
    for (int32_t i = 0; i < QOR_track_get_number_of_points(track); ++i)
        points.push_back(TrackPointOf(track, i));
    return points;
}

// What an undone or cancelled transform must give back bit for bit: every point of the world,
// every point of one track (none without a track), and every group's frame.
struct Coordinates {
    std::map<int32_t, Vector3D> points;
    std::vector<Vector3D> track;
    std::map<int32_t, GroupFrame> frames;

    // Frames aside: a transform of points can leave every frame as it was.
    bool PointsDiffer(const Coordinates& other) const {
        return points != other.points || track != other.track;
    }
};

inline Coordinates CoordinatesOf(int32_t track = 0) {
    return {AllPoints(), track != 0 ? TrackPoints(track) : std::vector<Vector3D>{}, AllGroupFrames()};
}

// Names every part that was not given back; used in EXPECT_TRUE, a failure keeps the line of
// the comparison that failed.
inline ::testing::AssertionResult SameCoordinates(const Coordinates& expected, const Coordinates& actual) {
    std::string differ;
    if (expected.points != actual.points)
        differ += " the world's points;";
    if (expected.track != actual.track)
        differ += " the track's points;";
    if (expected.frames != actual.frames)
        differ += " the groups' frames;";
    if (differ.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not as before:" << differ;
}

// Gives the group frames that no sum of steps takes back without rounding: the group moved by
// fractions, its rotate reference point off its centre, and an empty group below it, placed and
// turned apart.
inline void PlaceFramesOffCentre(int32_t group) {
    const double away[3] = {0.1, 0.7, 0.3};
    QOR_group_move(group, away, 0);
    const double pivot[3] = {0.3, -1.9, 0.7};
    QOR_group_set_rotate_reference_point(group, pivot);
    const int32_t empty = QOR_group_create("empty");
    QOR_group_set_father_group(empty, group);
    const double place[3] = {-1.3, 2.9, 0.1};
    QOR_group_set_location(empty, place);
    QOR_group_rotate(empty, 27.1, 0, 1);
}

// Every stored normal of every polygon of the world, by point handle.
inline std::map<int32_t, Vector3D> AllNormals() {
    std::map<int32_t, Vector3D> out;
    for (int32_t pol = QOR_group_get_first_polygon(0); pol != 0; pol = QOR_group_get_next_polygon(0, pol))
        for (int32_t p : PolygonPoints(pol))
            QOR_point_get_normal(p, out[p].data());
    return out;
}

// Gives the group's points normals as the primitives store them: of other lengths than 1 (one
// in four is a unit normal, one in four has none).
inline void GiveLongNormals(int32_t group) {
    int n = 0;
    for (int32_t pol = QOR_group_get_first_polygon(group); pol != 0;
         pol = QOR_group_get_next_polygon(group, pol))
        for (int32_t p : PolygonPoints(pol)) {
            const double lengths[4] = {3, 1, 0.25, 0};
            const double length = lengths[n++ % 4];
            const Vector3D normal{0.6 * length, 0, 0.8 * length};
            QOR_point_set_normal(p, normal.data());
        }
}

// A normal of another length than 1 comes back exactly; a unit normal within the engine's single
// precision.
inline void ExpectSameNormals(const std::map<int32_t, Vector3D>& expected,
                              const std::map<int32_t, Vector3D>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (const auto& [handle, normal] : expected) {
        SCOPED_TRACE(handle);
        if (std::abs(std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]) - 1) >
            1e-5)
            EXPECT_EQ(normal, actual.at(handle));
        else
            ExpectNearVector(normal, actual.at(handle), 1e-6);
    }
}

inline void ExpectSamePoints(const std::map<int32_t, Vector3D>& expected,
                             const std::map<int32_t, Vector3D>& actual, double tol = 1e-9) {
    ASSERT_EQ(expected.size(), actual.size());
    for (const auto& [handle, xyz] : expected) {
        SCOPED_TRACE(handle);
        ExpectNearVector(xyz, actual.at(handle), tol);
    }
}

// The transform host: a window whose top-left pixel is at (100, 50) on a 1920 × 1080 screen, a
// cursor the test moves, and the edit mode the test chooses.
class FakeTransformHost : public TransformHost {
public:
    FakeTransformHost() {
        SetTransformHost(this);
        statusTexts_ = GetStatusLine().PanelTextChanged.Connect(
            [this](int number, const QString& text) { status[number] = text; });
        repaints_ = GetSceneHub().ViewsNeedRedraw.Connect([this](int32_t index) {
            if (index != kAllViews) {
                singleRepaints.push_back(index);
                return;
            }
            if (failRepaint)
                RaiseRunTimeError(errInvalidArgument);
            ++allRepaints;
        });
    }
    ~FakeTransformHost() override { SetTransformHost(nullptr); }

    WorkspaceEditMode EditMode() const override { return mode; }
    int32_t FocusedViewport() const override { return 0; }
    QPoint ViewportScreenOrigin(int32_t) const override { return origin; }
    QPoint CursorPos() const override { return cursor; }
    void SetCursorPos(const QPoint& p) override { cursor = p; }
    QRect ScreenGeometry() const override { return screen; }
    bool WorldLoaded() const override { return worldLoaded; }
    QWidget* DialogOwner() override { return nullptr; }
    bool AlignButtonPressed() const override { return alignPressed; }
    void ReleaseAlignButton() override { alignPressed = false; }
    void SetViewportCursor(const QString& name) override { cursorName = name; }
    // The pick finds what the test placed at a pixel.
    void PickEntityAt(int32_t x, int32_t y, int32_t& kind, int32_t& handle) override {
        const auto at = picks.find({x, y});
        kind = at == picks.end() ? 0 : at->second.first;
        handle = at == picks.end() ? 0 : at->second.second;
    }

    WorkspaceEditMode mode;
    QPoint origin{100, 50};
    QPoint cursor;
    QRect screen{0, 0, 1920, 1080};
    int allRepaints = 0;
    std::vector<int32_t> singleRepaints;
    // The status bar's panels as the status line told them.
    std::map<int, QString> status;
    bool worldLoaded = true;
    bool failRepaint = false;
    bool alignPressed = false;
    QString cursorName;
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> picks;

private:
    Connection repaints_;
    Connection statusTexts_;
};

// The edit modes of the workspace panel.
inline WorkspaceEditMode PointMode() {
    return {1, gStr[4], gStr[6], QString()};
}
inline WorkspaceEditMode PolygonMode() {
    return {1, gStr[4], gStr[10], QString()};
}
inline WorkspaceEditMode TextureMode() {
    return {1, gStr[5], QString(), QString()};
}
inline WorkspaceEditMode TrackPointMode() {
    return {2, QString(), QString(), gStr[6]};
}
inline WorkspaceEditMode WholeTrackMode() {
    return {2, QString(), QString(), QStringLiteral("Track")};
}

class TransformWorld : public ::testing::Test {
protected:
    static constexpr int64_t kWindow = 0x7A000001;
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void SetUp() override {
        TestEnvironment::ResetSettings();
        SetAppLCID(409);
        world = std::make_unique<CubeWorld>();
        Doc().WorldSize = 10;
        QOR_engine_set_window_size(kWindow, kWidth, kHeight);
        view = QOR_camera_create("view");
        LookFromFront(10);
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        EditTestPrevSelObjects([](MultipleSelection& set) { set.Reset(); });
        Sel().MakeSelBoundingBox();
        Doc().CameraMarkers = std::make_unique<CameraGrp>();
        Doc().LightMarkers = std::make_unique<LightGrp>();
        UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>();
        AsyncKeyState::Instance().Clear();
        ToolMode = 1;
        TransformGizmoSensitivity = 50;
        SignificantDecimals = 2;
        Select(EntityGroup, world->cube);
        Sel().ClearSelectedParts(Selection::PartNotice::Quiet);
        Sel().SetSelectedTrackPoints({});
        Sel().PlaceSelObjsAvgCenter({});
        Sel().SetTrackCenter({});
    }
    void TearDown() override {
        AsyncKeyState::Instance().Clear();
        UndoRedoStack().reset();
        Doc().CameraMarkers.reset();
        Doc().LightMarkers.reset();
        Sel().ReleaseSelBoundingBox();
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        EditTestPrevSelObjects([](MultipleSelection& set) { set.Reset(); });
        ReleaseWeldedPts();
        Select(EntityNone, 0);
        ToolMode = 0;
        world.reset();
    }

    // The view camera on the -y side of the origin at distance d, looking along +y: x runs to
    // the right of the window and z up.
    void LookFromFront(double d) {
        const double at[3] = {0, -d, 0};
        const double dir[3] = {0, 1, 0};
        QOR_camera_set_location1(view, at);
        QOR_camera_set_direction1(view, dir);
    }

    static void Select(int32_t kind, int32_t handle) {
        SetTestSelection(kind, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), handle);
    }

    // Selects the points of polygon in point mode, with their centre.
    void SelectPointsOf(int32_t polygon) {
        host.mode = PointMode();
        const std::vector<int32_t> pts = PolygonPoints(polygon);
        Sel().SetSelectedPoints(pts);
    }

    // Selects polygons in polygon mode: the welded-points table of the cube, the entries that
    // hold their points, and their centre.
    void SelectPolygons(std::initializer_list<int32_t> polygons) {
        host.mode = PolygonMode();
        BuildGroupWeldedPoints(world->cube);
        Sel().SetSelectedPolygons(std::vector<int32_t>(polygons));
    }

    // A track of four points along x at height z, selected.
    int32_t MakeTrack(double z = 0) {
        const double pts[12] = {0, 0, z, 4, 0, z, 4, 2, z, 0, 2, z + 1};
        return QOR_track_create("track", 0, pts, 4);
    }

    int32_t MakeCamera(const Vector3D& at, const Vector3D& looking) {
        const int32_t cam = QOR_camera_create("scene cam");
        QOR_camera_set_location1(cam, at.data());
        QOR_camera_set_direction1(cam, looking.data());
        Doc().CameraMarkers->Add(cam);
        return cam;
    }

    int32_t MakeLight(const Vector3D& at) {
        const int32_t light = QOR_light_create("lamp", at.data());
        Doc().LightMarkers->Add(light, 0);
        return light;
    }

    std::unique_ptr<CubeWorld> world;
    int32_t view = 0;
    RecordingHost undo;
    FakeTransformHost host;
};
