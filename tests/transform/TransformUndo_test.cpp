#include "math/AppError.h"
#include "scene/Document.h"
#include "support/SelectionSetup.h"
#include "tests/transform/GizmoFixture.h"
#include "undo/ActionMove.h"
#include "undo/ActionMoveGrpPoints.h"
#include "undo/ActionMoveGrpPols.h"
#include "undo/ActionRotate.h"
#include "undo/ActionRotateGrpPoints.h"
#include "undo/ActionScale.h"
#include "undo/ActionScaleGrpPoints.h"
#include "undo/ActionScaleTrkPts.h"
#include "undo/ActionWeldSelPts.h"

#include <functional>

namespace {

// Everything a transform can change: every point, every group's location, the cameras', lights'
// and track points' places and the cameras' directions.
struct WorldState {
    std::map<int32_t, Vector3D> points;
    std::vector<Vector3D> places;
};

class TransformUndoTest : public GizmoTest {
protected:
    void SetUp() override {
        GizmoTest::SetUp();
        track = MakeTrack();
        cam = MakeCamera({0, -5, 0}, {0, 1, 0});
        light = MakeLight({0, 0, 5});
    }

    WorldState Snapshot() const {
        WorldState s{AllPoints(), {}};
        s.places.push_back(GroupLocationOf(world->cube));
        s.places.push_back(CameraLocationOf(cam));
        Vector3D dir{};
        QOR_camera_get_direction1(cam, dir.data());
        s.places.push_back(dir);
        s.places.push_back(GroupLocationOf(Doc().CameraMarkers->GetCamGrp(cam)));
        s.places.push_back(LightLocationOf(light));
        for (int32_t i = 1; i <= 4; ++i)
            s.places.push_back(TrackPointOf(track, i));
        return s;
    }

    static void ExpectSameState(const WorldState& expected, const WorldState& actual) {
        ExpectSamePoints(expected.points, actual.points);
        ASSERT_EQ(expected.places.size(), actual.places.size());
        for (size_t i = 0; i < expected.places.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectNearVector(expected.places[i], actual.places[i]);
        }
    }

    void SelectTrackPoints(std::vector<int32_t> indexes) {
        Select(EntityTrack, track);
        host.mode = TrackPointMode();
        Sel().SetSelectedTrackPoints(indexes);
    }

    void SelectSet() {
        EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(world->cube); });
        EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(cam); });
        EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(light); });
        EditTestSelObjects([&](MultipleSelection& set) { set.AddTrackHandles(track); });
        Select(EntityMultiple, 0);
        Sel().WorldMoved(Selection::Moved::MembersAndCentre);
    }

    int32_t track = 0;
    int32_t cam = 0;
    int32_t light = 0;
};

// Each drag through the gizmo, undone and redone: the world comes back to the state before the
// drag, then to the state after it.
TEST_F(TransformUndoTest, EveryGizmoDragIsUndoneAndRedoneExactly) {
    struct Case {
        const char* name;
        int32_t code;
        int32_t tool;
        std::function<void()> select;
        int32_t axis;
    };
    const Case cases[] = {
        {"group move", 2, 1, [this] { Select(EntityGroup, world->cube); }, 0},
        {"group rotate", 3, 2, [this] { Select(EntityGroup, world->cube); }, 0},
        {"group scale", 4, 3, [this] { Select(EntityGroup, world->cube); }, 2},
        {"camera move", 2, 1, [this] { Select(EntityCamera, cam); }, 0},
        {"camera rotate", 3, 2, [this] { Select(EntityCamera, cam); }, 2},
        {"light move", 2, 1, [this] { Select(EntityLight, light); }, 2},
        {"light rotate", 3, 2, [this] { Select(EntityLight, light); }, 0},
        {"whole track move", 2, 1,
         [this] {
             Select(EntityTrack, track), host.mode = WholeTrackMode();
             Sel().SetTrackCenter(TrackCenterOf(track));
         },
         0},
        {"whole track rotate", 3, 2,
         [this] {
             Select(EntityTrack, track), host.mode = WholeTrackMode();
             Sel().SetTrackCenter(TrackCenterOf(track));
         },
         2},
        {"whole track scale", 4, 3,
         [this] {
             Select(EntityTrack, track), host.mode = WholeTrackMode();
             Sel().SetTrackCenter(TrackCenterOf(track));
         },
         0},
        {"set move, its track stays", 2, 1, [this] { SelectSet(); }, 0},
        {"set rotate", 3, 2, [this] { SelectSet(); }, 2},
        {"set scale", 4, 3, [this] { SelectSet(); }, 0},
        {"points move", 6, 1, [this] { SelectPointsOf(world->faces[0]); }, 2},
        {"points rotate", 7, 2, [this] { SelectPointsOf(world->faces[0]); }, 0},
        {"points scale", 8, 3, [this] { SelectPointsOf(world->faces[0]); }, 0},
        {"polygons move", 10, 1, [this] { SelectPolygons({world->faces[0]}); }, 2},
        {"polygons rotate", 11, 2, [this] { SelectPolygons({world->faces[0]}); }, 0},
        {"polygons scale", 12, 3, [this] { SelectPolygons({world->faces[0]}); }, 0},
        {"track points move", 39, 1,
         [this] {
             SelectTrackPoints({1, 2});
         },
         0},
        {"track points rotate", 40, 2,
         [this] {
             SelectTrackPoints({1, 2, 3});
         },
         2},
        {"track points scale", 41, 3,
         [this] {
             SelectTrackPoints({1, 3});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.select();
        ToolMode = c.tool;
        const WorldState before = Snapshot();
        DragHandle(c.axis, c.axis == 2 ? 0 : 7, c.axis == 2 ? -7 : 0, 3);
        const WorldState after = Snapshot();
        const auto entry = Newest();
        ASSERT_TRUE(entry);
        ASSERT_EQ(c.code, static_cast<int32_t>(entry->ActionType));
        ASSERT_TRUE(entry->Replays());
        // The drag changed something the snapshot sees.
        bool changed = false;
        for (const auto& [h, p] : before.points)
            changed = changed || p != after.points.at(h);
        changed = changed || before.places != after.places;
        EXPECT_TRUE(changed);
        entry->Undo();
        ExpectSameState(before, Snapshot());
        entry->Redo();
        ExpectSameState(after, Snapshot());
    }
}

// Undo writes back the very coordinates the drag started from, not ones the inverse transform
// rounds: every point of the world and every track point, bit for bit, for each kind of drag,
// and every group's rotate reference point, axes and location (an empty group's too).
TEST_F(TransformUndoTest, AnUndoneDragLeavesEveryPointWhereItWasToTheLastBit) {
    struct Case {
        const char* name;
        int32_t tool;
        std::function<void()> select;
        int32_t axis;
    };
    const auto wholeTrack = [this] {
        Select(EntityTrack, track), host.mode = WholeTrackMode();
        Sel().SetTrackCenter(TrackCenterOf(track));
    };
    const Case cases[] = {
        {"group move", 1, [this] { Select(EntityGroup, world->cube); }, 0},
        {"group rotate", 2, [this] { Select(EntityGroup, world->cube); }, 0},
        {"group scale", 3, [this] { Select(EntityGroup, world->cube); }, 2},
        {"whole track move", 1, wholeTrack, 0},
        {"whole track rotate", 2, wholeTrack, 2},
        {"whole track scale", 3, wholeTrack, 0},
        {"set move", 1, [this] { SelectSet(); }, 0},
        {"set rotate", 2, [this] { SelectSet(); }, 2},
        {"set scale", 3, [this] { SelectSet(); }, 0},
        {"camera move", 1, [this] { Select(EntityCamera, cam); }, 0},
        {"camera rotate", 2, [this] { Select(EntityCamera, cam); }, 2},
        {"light move", 1, [this] { Select(EntityLight, light); }, 2},
        {"points move", 1, [this] { SelectPointsOf(world->faces[0]); }, 2},
        {"points rotate", 2, [this] { SelectPointsOf(world->faces[0]); }, 0},
        {"points scale", 3, [this] { SelectPointsOf(world->faces[0]); }, 0},
        {"polygons move", 1, [this] { SelectPolygons({world->faces[0]}); }, 2},
        {"polygons rotate", 2, [this] { SelectPolygons({world->faces[0]}); }, 0},
        {"polygons scale", 3, [this] { SelectPolygons({world->faces[0]}); }, 0},
        {"track points move", 1,
         [this] {
             SelectTrackPoints({1, 2});
         },
         0},
        {"track points rotate", 2,
         [this] {
             SelectTrackPoints({1, 2, 3});
         },
         2},
        {"track points scale", 3,
         [this] {
             SelectTrackPoints({1, 3});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PlaceFramesOffCentre(world->cube);
        MoveTrack(track, {0.1, 0.7, 0.3});
        c.select();
        ToolMode = c.tool;
        const Coordinates before = CoordinatesOf(track);
        DragHandle(c.axis, c.axis == 2 ? 0 : 7, c.axis == 2 ? -7 : 0, 4);
        const auto entry = Newest();
        ASSERT_TRUE(entry);
        ASSERT_TRUE(CoordinatesOf(track).PointsDiffer(before));
        entry->Undo();
        EXPECT_TRUE(SameCoordinates(before, CoordinatesOf(track)));
        // Redone and undone again, it is back there once more.
        entry->Redo();
        entry->Undo();
        EXPECT_TRUE(SameCoordinates(before, CoordinatesOf(track)));
    }
}

// A scaling through the gizmo of a group and of a set, undone: every stored normal comes back as
// it was, whatever its length, though the scaling gave it unit length.
TEST_F(TransformUndoTest, AScalingUndoneGivesBackEveryStoredNormalExactly) {
    struct Case {
        const char* name;
        std::function<void()> select;
    };
    const Case cases[] = {
        {"group", [this] { Select(EntityGroup, world->cube); }},
        {"set", [this] { SelectSet(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GiveLongNormals(world->cube);
        c.select();
        ToolMode = 3;
        const std::map<int32_t, Vector3D> before = AllNormals();
        DragHandle(0, 7, 0, 3);
        const auto entry = Newest();
        ASSERT_EQ(ActionCode::ScaleObj, entry->ActionType);
        ASSERT_NE(before, AllNormals());
        entry->Undo();
        ExpectSameNormals(before, AllNormals());
        entry->Redo();
        entry->Undo();
        ExpectSameNormals(before, AllNormals());
    }
}

void ExpectSameTrack(const std::vector<Vector3D>& expected, const std::vector<Vector3D>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNearVector(expected[i], actual[i]);
    }
}

// The record turns the points it turned, about the centre they turned about, whatever the
// track-point selection became since (a click on the track's node empties it without a record).
TEST_F(TransformUndoTest, ATrackPointRotationTurnsItsOwnPointsWhateverIsSelectedSince) {
    const struct {
        const char* name;
        std::vector<int32_t> since;
    } cases[] = {
        {"nothing selected", {}},
        {"another point selected", {0}},
        {"every point selected", {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SelectTrackPoints({1, 2});
        ToolMode = 2;
        const std::vector<Vector3D> before = TrackPoints(track);
        DragHandle(2, 0, -7, 3);
        const std::vector<Vector3D> after = TrackPoints(track);
        const auto entry = Newest();
        ASSERT_TRUE(entry);
        ASSERT_EQ(ActionCode::RotateTrkPts, entry->ActionType);
        ASSERT_NE(before, after);
        SelectTrackPoints(c.since);
        entry->Undo();
        ExpectSameTrack(before, TrackPoints(track));
        entry->Redo();
        ExpectSameTrack(after, TrackPoints(track));
    }
}

// The whole track is scaled back about the centre it was scaled about, though a later edit of
// its points moved the track's centre and a click on its node took the new one.
TEST_F(TransformUndoTest, AWholeTrackScalingIsTakenBackAboutItsOwnCentreAfterOtherTrackEdits) {
    Select(EntityTrack, track);
    host.mode = WholeTrackMode();
    Sel().SetTrackCenter(TrackCenterOf(track));
    ToolMode = 3;
    const std::vector<Vector3D> before = TrackPoints(track);
    DragHandle(0, 7, 0, 3);
    const std::vector<Vector3D> scaled = TrackPoints(track);
    const auto scaling = Newest();
    ASSERT_TRUE(scaling);
    ASSERT_EQ(ActionCode::ScaleObj, scaling->ActionType);
    ASSERT_NE(before, scaled);

    // A corner of the track's box moves out along x: the box's middle moves with it.
    SelectTrackPoints({1});
    ToolMode = 1;
    DragHandle(0, 7, 0, 3);
    const auto move = Newest();
    ASSERT_EQ(ActionCode::MoveTrkPts, move->ActionType);
    const std::vector<Vector3D> moved = TrackPoints(track);
    host.mode = WholeTrackMode();
    Sel().SetTrackCenter(TrackCenterOf(track));

    move->Undo();
    ExpectSameTrack(scaled, TrackPoints(track));
    scaling->Undo();
    ExpectSameTrack(before, TrackPoints(track));
    scaling->Redo();
    ExpectSameTrack(scaled, TrackPoints(track));
    move->Redo();
    ExpectSameTrack(moved, TrackPoints(track));
}

// A set turned, points of its group moved and the group scaled along the world's axes, then
// every step undone, newest first: the world is back as it was, and Redo replays the three.
TEST_F(TransformUndoTest, AGroupTurnedWithASetReshapedAndScaledIsUndoneExactly) {
    for (const bool scaleTheSet : {false, true}) {
        SCOPED_TRACE(scaleTheSet ? "the set scaled" : "the group scaled");
        TearDown();
        SetUp();
        const WorldState before = Snapshot();
        std::vector<std::shared_ptr<ActionUndoRedo>> entries;
        SelectSet();
        ToolMode = 2;
        DragHandle(2, 0, -7, 8);
        entries.push_back(Newest());
        // The group's own axes are turned now, and one corner pulled out makes it uneven.
        SelectPointsOf(world->faces[0]);
        Sel().SetSelectedPoints(std::vector<int32_t>{Sel().SelPtsArray()[1]});
        ToolMode = 1;
        DragHandle(0, 7, 0, 8);
        entries.push_back(Newest());
        host.mode = WorkspaceEditMode{};
        if (scaleTheSet) {
            EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
            SelectSet();
        } else {
            Select(EntityGroup, world->cube);
        }
        ToolMode = 3;
        DragHandle(0, 7, 0, 8);
        entries.push_back(Newest());
        const std::vector<ActionCode> codes = {entries[0]->ActionType, entries[1]->ActionType,
                                               entries[2]->ActionType};
        ASSERT_EQ(
            (std::vector<ActionCode>{ActionCode::Rotate, ActionCode::MoveGrpPoints, ActionCode::ScaleObj}),
            codes);
        const WorldState after = Snapshot();
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            (*entry)->Undo();
        ExpectSameState(before, Snapshot());
        for (const auto& entry : entries)
            entry->Redo();
        ExpectSameState(after, Snapshot());
    }
}

TEST_F(TransformUndoTest, ARotationLogIsUndoneBackwardsWithNegatedAngles) {
    SelectPointsOf(world->faces[0]);
    const WorldState before = Snapshot();
    gizmo.RotatePts(0, 30);
    gizmo.RotatePts(2, 45);
    const WorldState after = Snapshot();
    ActionRotateGrpPoints record;
    // The log is recorded as the pivot stood before the turns: the corners' centre stays put.
    record.SetRotatedPtsParentGrp(world->cube);
    record.SetRotatedPtsToCurrSelPts();
    record.AddRotation(30, 0);
    record.AddRotation(45, 2);
    record.Undo();
    ExpectSameState(before, Snapshot());
    record.Redo();
    ExpectSameState(after, Snapshot());
    // An axis beyond z turns nothing.
    record.AddRotation(90, 3);
    record.Undo();
    ExpectSameState(before, Snapshot());
    record.Redo();
    ExpectSameState(after, Snapshot());
}

TEST_F(TransformUndoTest, ScaleFactorsComeFromTheSizesOrFromTheSignedFactorsApplied) {
    struct Case {
        Vector3D ini, fnl;
        bool applied;
        Vector3D change;
        Vector3D factors;
    };
    const Case cases[] = {
        {{2, 4, 0}, {4, 2, 5}, false, {}, {2, 0.5, 1}},
        {{0, 0, 0}, {3, 3, 3}, false, {}, {1, 1, 1}},
        // A mirror-like scaling measures the same sizes; its signed factors take it back.
        {{2, 2, 2}, {2, 2, 2}, true, {-1, 1, 1}, {-1, 1, 1}},
    };
    for (const Case& c : cases) {
        ActionScale record;
        record.SetScaledEntity(EntityGroup, world->cube);
        record.SetIniDim(c.ini);
        record.SetFnlDim(c.fnl);
        if (c.applied)
            record.SetScaleChng(c.change);
        EXPECT_EQ(c.factors, record.ScaleFactors());
    }
    // The mirror round trip on the cube: x flipped, then back.
    const std::map<int32_t, Vector3D> before = AllPoints();
    QOR_group_scale(world->cube, 0, -1, 1, 1);
    const std::map<int32_t, Vector3D> mirrored = AllPoints();
    ActionScale record;
    record.SetScaledEntity(EntityGroup, world->cube);
    record.SetScaleChng({-1, 1, 1});
    record.Undo();
    ExpectSamePoints(before, AllPoints());
    record.Redo();
    ExpectSamePoints(mirrored, AllPoints());
}

TEST_F(TransformUndoTest, AScaleToZeroIsLeftAsItIsRatherThanBlownUp) {
    SelectTrackPoints({1, 2});
    const Vector3D p1 = TrackPointOf(track, 1);
    ActionScaleTrkPts record;
    record.SetScaledTrkPtsToCurrSelPts();
    record.SetScaleChng({0, 2, 1});
    record.Undo();
    const Vector3D undone = TrackPointOf(track, 1);
    for (double v : undone)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(p1[0], undone[0]);
}

TEST_F(TransformUndoTest, ASharedVertexOfAnUnselectedPolygonMovesBackWithTheSelectedOne) {
    SelectPolygons({world->faces[0]});
    const int32_t sideCorner = PolygonPoints(world->faces[3])[3];
    const Vector3D was = PointXyz(sideCorner);
    ToolMode = 1;
    DragHandle(2, 0, -10, 2);
    ASSERT_NE(was, PointXyz(sideCorner));
    Newest()->Undo();
    ExpectNearVector(was, PointXyz(sideCorner));
}

TEST_F(TransformUndoTest, UndoingASetMovePutsItsCentreBackAndMovesMembersFromWhereTheyAre) {
    SelectSet();
    DragHandle(0, 10, 0, 2);
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Move, entry->ActionType);
    const Vector3D to = entry->Record<ActionMove>()->ToLoc();
    const Vector3D from = entry->Record<ActionMove>()->FrmLoc();
    // Moved by other means since.
    const double nudge[3] = {0, 0, 3};
    QOR_group_move(world->cube, nudge, 0);
    const Vector3D movedSince = GroupLocationOf(world->cube);
    entry->Undo();
    ExpectNearVector(from, Sel().SelObjsAvgCenter());
    ExpectNearVector({movedSince[0] - (to[0] - from[0]), movedSince[1], movedSince[2]},
                     GroupLocationOf(world->cube));
    entry->Redo();
    ExpectNearVector(to, Sel().SelObjsAvgCenter());
}

// The weld itself joins the selected points at one place; its record only needs each point's
// place before and after.
TEST_F(TransformUndoTest, AWeldIsUndoneEveryPointBackToItsOwnPlaceAlsoThoseItDidNotMove) {
    SelectPointsOf(world->faces[0]);
    const std::map<int32_t, Vector3D> before = AllPoints();
    ActionWeldSelPts record;
    record.SetSelPtsAndOldLocs(Sel().SelPtsArray(), Sel().NumOfSelPts());
    ASSERT_EQ(4, record.Count());
    // Three corners join the fourth, which stays where it was.
    const Vector3D joined = PointXyz(Sel().SelPtsArray()[1]);
    for (int32_t i = 2; i <= Sel().NumOfSelPts(); ++i)
        QOR_point_set_xyz(Sel().SelPtsArray()[static_cast<size_t>(i)], joined.data());
    record.SetNewLocs(Sel().SelPtsArray(), Sel().NumOfSelPts());
    const std::map<int32_t, Vector3D> after = AllPoints();
    // Moved since by other means, the unmoved corner included.
    const double away[3] = {7, 7, 7};
    QOR_point_set_xyz(Sel().SelPtsArray()[1], away);
    record.Undo();
    ExpectSamePoints(before, AllPoints());
    record.Redo();
    ExpectSamePoints(after, AllPoints());
    // A count beyond the list is refused.
    ActionWeldSelPts bad;
    EXPECT_THROW(bad.SetSelPtsAndOldLocs(std::span<const int32_t>(Sel().SelPtsArray()).first(3), 3),
                 AppError);
}

} // namespace
