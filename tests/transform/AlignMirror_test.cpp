#include "app/MsgBox.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "support/SelectionSetup.h"
#include "support/WeldedTable.h"
#include "tests/transform/TransformFixture.h"
#include "transform/AlignObjects.h"
#include "transform/formAlign.h"
#include "transform/formMirror.h"
#include "undo/ActionAlign.h"
#include "undo/ActionMirror.h"
#include "undo/ActionUndoRedo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace {

enum Anchor { Min, Center, Pivot, Max };

class AlignTest : public TransformWorld {
protected:
    void SetUp() override {
        TransformWorld::SetUp();
        // A target of edge 4 at (10, 0, 0): its box runs from 8 to 12 on x.
        target = QOR_group_duplicate_tree(world->cube);
        const double at[3] = {10, 0, 0};
        QOR_group_set_location(target, at);
        QOR_group_scale(target, 0, 2, 2, 2);
        SetMsgBoxResponder([this](const MsgBoxRequest& r) {
            messages.push_back(r.title + QStringLiteral(": ") + r.prompt);
            return 1;
        });
    }
    void TearDown() override {
        dialog.reset();
        SetMsgBoxResponder(nullptr);
        formAlign::SetModalRunner(nullptr);
        TransformWorld::TearDown();
    }

    formAlign& Open(int32_t kind, int32_t handle) {
        dialog = std::make_unique<formAlign>();
        dialog->SetTargetEntity(kind, handle);
        dialog->Form_Load();
        return *dialog;
    }
    // Chooses the anchors, then checks the axes as the user clicks them.
    static void Choose(formAlign& d, int current, int targetAnchor, std::initializer_list<int> axes) {
        d.opnCurrObj(current)->click();
        d.opnTargetObj(targetAnchor)->click();
        for (int axis : axes)
            d.chkCoordinate(axis)->click();
    }
    std::shared_ptr<ActionUndoRedo> Newest() const { return UndoRedoStack()->Retrive(); }

    int32_t target = 0;
    std::vector<QString> messages;
    std::unique_ptr<formAlign> dialog;
};

TEST_F(AlignTest, AnchorPairsPlaceTheGroupOnTheTargetAndUncheckingPutsTheAxisBack) {
    const double pivot[3] = {11, 0, 0};
    QOR_group_set_rotate_reference_point(target, pivot);
    struct Case {
        int current, target;
        double x;
    };
    const Case cases[] = {
        {Min, Max, 13},
        {Max, Min, 7},
        {Min, Min, 9},
        {Center, Center, 10},
        // The target's rotate reference point; Pivot Point as the current anchor places like Center.
        {Center, Pivot, 11},
        {Pivot, Pivot, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current * 10 + c.target);
        formAlign& d = Open(EntityGroup, target);
        Choose(d, c.current, c.target, {0});
        ExpectNearVector({c.x, 0, 0}, GroupLocationOf(world->cube));
        d.chkCoordinate(0)->click();
        ExpectNearVector({0, 0, 0}, GroupLocationOf(world->cube));
        d.cmdCancel_Click();
    }
}

TEST_F(AlignTest, AGroupIsItsOwnTargetAndPreviewsDoNotAddUp) {
    formAlign& d = Open(EntityGroup, world->cube);
    Choose(d, Min, Max, {0, 2});
    ExpectNearVector({2, 0, 2}, GroupLocationOf(world->cube));
    d.opnTargetObj(Max)->click();
    d.opnCurrObj(Min)->click();
    ExpectNearVector({2, 0, 2}, GroupLocationOf(world->cube));
}

TEST_F(AlignTest, EachMemberOfASetAlignsOnItsOwnBoxAndCancelRestoresThemExactly) {
    // A second group of edge 6 at (0, 20, 0), a camera and a light.
    const int32_t big = QOR_group_duplicate_tree(world->cube);
    const double at[3] = {0, 20, 0};
    QOR_group_set_location(big, at);
    QOR_group_scale(big, 0, 3, 3, 3);
    const int32_t cam = MakeCamera({5, 5, 5}, {0, 1, 0});
    const int32_t light = MakeLight({-5, 3, 1});
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(world->cube); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(big); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(cam); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(light); });
    Select(EntityMultiple, 0);
    const Vector3D camAt = CameraLocationOf(cam);
    const Vector3D lightAt = LightLocationOf(light);
    formAlign& d = Open(EntityGroup, target);
    // Minimum to Minimum on y: the target's minimum y is -2.
    Choose(d, Min, Min, {1});
    ExpectNearVector({0, -1, 0}, GroupLocationOf(world->cube));
    ExpectNearVector({0, 1, 0}, GroupLocationOf(big));
    BoxExtents marker{};
    QOR_group_get_bounding_box(Doc().CameraMarkers->GetCamGrp(cam), marker.data());
    EXPECT_NEAR(-2, marker[1], 1e-9);
    EXPECT_NEAR(camAt[0], CameraLocationOf(cam)[0], 1e-12);
    QOR_group_get_bounding_box(Doc().LightMarkers->GetLightGrp(light), marker.data());
    EXPECT_NEAR(-2, marker[1], 1e-9);
    // More previews, then Cancel: every member exactly where it was.
    d.chkCoordinate(0)->click();
    d.opnTargetObj(Max)->click();
    d.cmdCancel_Click();
    EXPECT_EQ((Vector3D{0, 0, 0}), GroupLocationOf(world->cube));
    EXPECT_EQ((Vector3D{0, 20, 0}), GroupLocationOf(big));
    ExpectNearVector(camAt, CameraLocationOf(cam), 1e-12);
    ExpectNearVector(lightAt, LightLocationOf(light), 1e-12);
    EXPECT_EQ(nullptr, Newest());
}

TEST_F(AlignTest, OkRecordsTheAlignmentAndUndoAndRedoRoundTripASet) {
    const int32_t light = MakeLight({-5, 3, 1});
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(world->cube); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(light); });
    Select(EntityMultiple, 0);
    formAlign& d = Open(EntityGroup, target);
    Choose(d, Center, Center, {0, 1});
    d.cmdOk_Click();
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Align, entry->ActionType);
    ExpectNearVector({10, 0, 0}, GroupLocationOf(world->cube));
    ExpectNearVector({10, 0, 1}, LightLocationOf(light));
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    entry->Undo();
    ExpectNearVector({0, 0, 0}, GroupLocationOf(world->cube));
    ExpectNearVector({-5, 3, 1}, LightLocationOf(light));
    // The set comes back as the selection.
    EXPECT_EQ(1, Sel().SelObjects().NumOfGrps());
    EXPECT_EQ(1, Sel().SelObjects().NumOfLights());
    entry->Redo();
    ExpectNearVector({10, 0, 0}, GroupLocationOf(world->cube));
    ExpectNearVector({10, 0, 1}, LightLocationOf(light));
}

// Cancel, and the Undo of an alignment, give back what the dialog found, bit for bit: every
// point, and every group's rotate reference point, axes and location, for a group and for a set.
TEST_F(AlignTest, UndoAndCancelGiveBackThePointsAndFramesTheDialogFoundExactly) {
    for (const bool cancel : {false, true})
        for (const bool set : {false, true}) {
            SCOPED_TRACE(set ? "a set" : "a group");
            SCOPED_TRACE(cancel ? "Cancel" : "Undo");
            TearDown();
            SetUp();
            PlaceFramesOffCentre(world->cube);
            if (set) {
                const int32_t light = MakeLight({-5.3, 3.1, 1.7});
                EditTestSelObjects([&](MultipleSelection& members) {
                    members.AddGrpHandles(world->cube);
                    members.AddLightHandles(light);
                });
                Select(EntityMultiple, 0);
            } else {
                Select(EntityGroup, world->cube);
            }
            const Coordinates before = CoordinatesOf();
            formAlign& d = Open(EntityGroup, target);
            Choose(d, Min, Max, {0, 1, 2});
            if (cancel) {
                ASSERT_TRUE(CoordinatesOf().PointsDiffer(before));
                d.cmdCancel_Click();
                EXPECT_TRUE(SameCoordinates(before, CoordinatesOf()));
                continue;
            }
            d.cmdOk_Click();
            const auto entry = Newest();
            ASSERT_NE(nullptr, entry);
            ASSERT_TRUE(CoordinatesOf().PointsDiffer(before));
            entry->Undo();
            EXPECT_TRUE(SameCoordinates(before, CoordinatesOf()));
            entry->Redo();
            entry->Undo();
            EXPECT_TRUE(SameCoordinates(before, CoordinatesOf()));
        }
}

// In polygon or point editing the group moves as a whole: the centres of its selected polygons
// and points follow the alignment, its Undo and its Redo, so a move after them starts there.
TEST_F(AlignTest, TheSelectedPolygonsAndPointsCentresFollowTheGroup) {
    SelectPolygons({world->faces[0]});
    const Vector3D polygons = Sel().SelPolsAvgCenter();
    SelectPointsOf(world->faces[1]);
    const Vector3D points = Sel().SelPtsAvgCenter();
    formAlign& d = Open(EntityGroup, target);
    Choose(d, Center, Center, {0});
    d.cmdOk_Click();
    const auto shifted = [](Vector3D v, double dx) {
        v[0] += dx;
        return v;
    };
    ExpectNearVector(shifted(polygons, 10), Sel().SelPolsAvgCenter());
    ExpectNearVector(shifted(points, 10), Sel().SelPtsAvgCenter());
    const auto entry = Newest();
    entry->Undo();
    ExpectNearVector(polygons, Sel().SelPolsAvgCenter());
    ExpectNearVector(points, Sel().SelPtsAvgCenter());
    entry->Redo();
    ExpectNearVector(shifted(polygons, 10), Sel().SelPolsAvgCenter());
    ExpectNearVector(shifted(points, 10), Sel().SelPtsAvgCenter());
}

// Aligning a selected camera, its Undo and its Redo tell the camera panel and the views through
// it that the camera moved.
TEST_F(AlignTest, AligningACameraAndItsUndoAndRedoTellTheCameraMoved) {
    const int32_t cam = MakeCamera({0, 30, 0}, {0, 1, 0});
    SetTestSelection(EntityCamera, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), cam);
    int told = 0;
    Connection moved = GetSceneHub().CameraChanged.Connect([&](int32_t handle) { told += handle == cam; });
    formAlign& d = Open(EntityGroup, target);
    Choose(d, Min, Max, {0});
    d.cmdOk_Click();
    EXPECT_GT(told, 0);
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Align, entry->ActionType);
    told = 0;
    entry->Undo();
    EXPECT_GT(told, 0);
    told = 0;
    entry->Redo();
    EXPECT_GT(told, 0);
}

TEST_F(AlignTest, OkWithNothingCheckedStillRecordsAndACameraTargetUsesItsMarkerBox) {
    const int32_t cam = MakeCamera({0, 30, 0}, {0, 1, 0});
    BoxExtents marker{};
    QOR_group_get_bounding_box(Doc().CameraMarkers->GetCamGrp(cam), marker.data());
    formAlign& d = Open(EntityCamera, cam);
    Choose(d, Min, Max, {1});
    EXPECT_NEAR(marker[4] + 1, GroupLocationOf(world->cube)[1], 1e-9);
    d.chkCoordinate(1)->click();
    d.cmdOk_Click();
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Align, entry->ActionType);
    entry->Undo();
    entry->Redo();
    EXPECT_EQ((Vector3D{0, 0, 0}), GroupLocationOf(world->cube));
}

TEST_F(AlignTest, TheCloseBoxAndEscActAsCancel) {
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox);
        formAlign& d = Open(EntityGroup, target);
        d.show();
        Choose(d, Center, Center, {2});
        d.chkCoordinate(0)->click();
        ASSERT_EQ(10, GroupLocationOf(world->cube)[0]);
        if (closeBox)
            d.close();
        else
            QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ((Vector3D{0, 0, 0}), GroupLocationOf(world->cube));
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(nullptr, Newest());
}

TEST_F(AlignTest, TheToolAsksForASourceShowsTheTargetCursorAndOpensOnALeftReleaseOverATarget) {
    host.alignPressed = true;
    Select(EntityNone, 0);
    AlignObjects();
    EXPECT_EQ((std::vector<QString>{QStringLiteral("Align: Please select a source object first.")}),
              messages);
    EXPECT_FALSE(host.alignPressed);
    host.alignPressed = true;
    Select(EntityGroup, world->cube);
    AlignObjects();
    EXPECT_EQ(QStringLiteral("Align Mode"), host.cursorName);
    host.picks[{40, 30}] = {EntityGroup, target};
    int16_t button = 0;
    float x = 40.3F, y = 29.8F;
    AlignObjects_MouseMove(button, x, y);
    EXPECT_EQ(QStringLiteral("Align Target"), host.cursorName);
    float far = 100;
    AlignObjects_MouseMove(button, far, far);
    EXPECT_EQ(QStringLiteral("Align Mode"), host.cursorName);
    int opened = 0;
    formAlign::SetModalRunner([&](formAlign& d) {
        ++opened;
        Choose(d, Center, Center, {0});
        d.cmdOk_Click();
    });
    for (int16_t b : {2, 4})
        AlignObjects_MouseUp(b, x, y);
    AlignObjects_MouseUp(button = 1, far, far);
    EXPECT_EQ(0, opened);
    AlignObjects_MouseUp(button = 1, x, y);
    EXPECT_EQ(1, opened);
    ExpectNearVector({10, 0, 0}, GroupLocationOf(world->cube));
}

// ---- Mirror -------------------------------------------------------------------------------

class MirrorTest : public AlignTest {
protected:
    void SetUp() override {
        AlignTest::SetUp();
        // Off the origin, so a mirror moves every point.
        const double at[3] = {3, 4, 5};
        QOR_group_set_location(world->cube, at);
        Doc().RootGroup = world->parent;
    }
    void TearDown() override {
        mirror.reset();
        formMirror::SetModalRunner(nullptr);
        Doc().RootGroup = 0;
        AlignTest::TearDown();
    }
    formMirror& OpenMirror() {
        mirror = std::make_unique<formMirror>();
        return *mirror;
    }
    // Every face of group points away from the group's centre.
    static void ExpectFacesOutward(int32_t group) {
        const Vector3D centre = GroupLocationOf(group);
        for (int32_t pol = QOR_group_get_first_polygon(group); pol != 0;
             pol = QOR_group_get_next_polygon(group, pol)) {
            double plane[4] = {};
            QOR_polygon_get_plane(pol, plane);
            Vector3D mid{};
            const std::vector<int32_t> pts = PolygonPoints(pol);
            for (int32_t p : pts)
                AddToVector(mid, PointXyz(p));
            double outward = 0;
            for (int k = 0; k < 3; ++k)
                outward += plane[k] * (mid[k] / static_cast<double>(pts.size()) - centre[k]);
            EXPECT_GT(outward, 0) << "polygon " << pol;
        }
    }
    std::unique_ptr<formMirror> mirror;
};

TEST_F(MirrorTest, OptionsMirrorInPlaceAndFlipOnlyForAnOddNumberOfAxes) {
    auto cubePoints = [this] {
        std::map<int32_t, Vector3D> out;
        for (int32_t pol : world->faces)
            for (int32_t p : PolygonPoints(pol))
                out[p] = PointXyz(p);
        return out;
    };
    const std::map<int32_t, Vector3D> before = cubePoints();
    // Where the points stand, whichever handle holds which (a flip reverses each polygon).
    auto positions = [](const std::map<int32_t, Vector3D>& points, const Vector3D& f) {
        std::vector<std::array<long long, 3>> out;
        const Vector3D c{3, 4, 5};
        for (const auto& [h, p] : points)
            out.push_back({std::llround(1e6 * (c[0] + f[0] * (p[0] - c[0]))),
                           std::llround(1e6 * (c[1] + f[1] * (p[1] - c[1]))),
                           std::llround(1e6 * (c[2] + f[2] * (p[2] - c[2])))});
        std::sort(out.begin(), out.end());
        return out;
    };
    const Vector3D factors[7] = {{-1, 1, 1},  {1, -1, 1},  {1, 1, -1},  {-1, -1, 1},
                                 {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}};
    formMirror& d = OpenMirror();
    for (int option = 0; option < 7; ++option) {
        SCOPED_TRACE(option);
        d.opnAxis(option)->click();
        EXPECT_EQ(positions(before, factors[option]), positions(cubePoints(), {1, 1, 1}));
        ExpectFacesOutward(world->cube);
    }
    d.cmdCancel_Click();
    ExpectSamePoints(before, cubePoints());
    ExpectFacesOutward(world->cube);
    EXPECT_EQ(nullptr, Newest());
}

// Cancel, and the Undo of a mirror in place, give back what the dialog found, bit for bit:
// every point, and every group's rotate reference point, axes and location.
TEST_F(MirrorTest, UndoAndCancelGiveBackThePointsAndFramesTheDialogFoundExactly) {
    PlaceFramesOffCentre(world->cube);
    Select(EntityGroup, world->cube);
    const Coordinates before = CoordinatesOf();
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "Undo");
        formMirror& d = OpenMirror();
        d.opnAxis(3)->click();
        d.opnAxis(6)->click();
        ASSERT_TRUE(CoordinatesOf().PointsDiffer(before));
        if (cancel) {
            d.cmdCancel_Click();
        } else {
            d.cmdOk_Click();
            const auto entry = Newest();
            ASSERT_EQ(ActionCode::Mirror, entry->ActionType);
            entry->Undo();
            EXPECT_TRUE(SameCoordinates(before, CoordinatesOf()));
            entry->Redo();
            entry->Undo();
        }
        EXPECT_TRUE(SameCoordinates(before, CoordinatesOf()));
    }
}

TEST_F(MirrorTest, OkInPlaceRecordsAndUndoAndRedoMirrorAgain) {
    for (const int option : {0, 5}) { // X flips, XZ does not
        SCOPED_TRACE(option);
        const std::map<int32_t, Vector3D> before = AllPoints();
        formMirror& d = OpenMirror();
        d.opnAxis(option)->click();
        const std::map<int32_t, Vector3D> after = AllPoints();
        d.cmdOk_Click();
        const auto entry = Newest();
        ASSERT_EQ(ActionCode::Mirror, entry->ActionType);
        EXPECT_EQ(world->cube, entry->Record<ActionMirror>()->MirroredGroup());
        entry->Undo();
        ExpectSamePoints(before, AllPoints());
        ExpectFacesOutward(world->cube);
        entry->Redo();
        ExpectSamePoints(after, AllPoints());
        ExpectFacesOutward(world->cube);
        entry->Undo();
    }
}

// The group's welded points stay welded through a mirror in place, its Undo and its Redo: a flip
// hands the handles round within each polygon, and the table follows them; the Undo gives back
// the table the dialog found.
TEST_F(MirrorTest, AMirroredGroupKeepsItsWeldedPointsTogetherThroughOkUndoAndRedo) {
    SetTestSelection(EntityGroup, world->cube);
    Sel().WorldMoved(Selection::Moved::Welds);
    const auto entries = WeldedTableEntries;
    // Eight corners of three points each, every entry's points at one place.
    const auto expectCorners = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(8, NumOfWeldedPts());
        for (const std::vector<int32_t>& entry : entries()) {
            ASSERT_EQ(3u, entry.size());
            for (const int32_t p : entry)
                ExpectNearVector(PointXyz(entry[0]), PointXyz(p), 0);
        }
    };
    const auto found = entries();
    expectCorners("found");
    formMirror& d = OpenMirror();
    d.opnAxis(0)->click();
    d.cmdOk_Click();
    expectCorners("mirrored");
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Mirror, entry->ActionType);
    entry->Undo();
    EXPECT_EQ(found, entries());
    entry->Redo();
    expectCorners("mirrored again");
}

// In polygon or point editing the selected polygons and points are mirrored with their group:
// their centres follow the preview, Ok's Undo and its Redo, so a numeric move after them starts
// where they are (its Undo went back by the wrong offset).
TEST_F(MirrorTest, TheSelectedPolygonsAndPointsCentresFollowTheMirror) {
    SelectPolygons({world->faces[0]});
    const Vector3D polygons = Sel().SelPolsAvgCenter();
    SelectPointsOf(world->faces[1]);
    const Vector3D points = Sel().SelPtsAvgCenter();
    // XYZ mirrors every point through the group's centre.
    const auto mirrored = [](const Vector3D& v) { return Vector3D{6 - v[0], 8 - v[1], 10 - v[2]}; };
    formMirror& d = OpenMirror();
    d.opnAxis(6)->click();
    ExpectNearVector(mirrored(polygons), Sel().SelPolsAvgCenter());
    ExpectNearVector(mirrored(points), Sel().SelPtsAvgCenter());
    d.cmdOk_Click();
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Mirror, entry->ActionType);
    entry->Undo();
    ExpectNearVector(polygons, Sel().SelPolsAvgCenter());
    ExpectNearVector(points, Sel().SelPtsAvgCenter());
    entry->Redo();
    ExpectNearVector(mirrored(polygons), Sel().SelPolsAvgCenter());
    ExpectNearVector(mirrored(points), Sel().SelPtsAvgCenter());
}

// Mirroring in place gives the normals unit length; Undo of the mirror, and Cancel after
// previews of other axes, give back every stored normal exactly. OK without an axis changes
// none.
TEST_F(MirrorTest, UndoAndCancelGiveBackEveryStoredNormalExactly) {
    GiveLongNormals(world->cube);
    const std::map<int32_t, Vector3D> before = AllNormals();
    {
        formMirror& d = OpenMirror();
        d.opnAxis(0)->click();
        d.opnAxis(5)->click();
        ASSERT_NE(before, AllNormals());
        d.cmdCancel_Click();
        ExpectSameNormals(before, AllNormals());
    }
    {
        formMirror& d = OpenMirror();
        d.cmdOk_Click();
        ExpectSameNormals(before, AllNormals());
        Newest()->Undo();
        ExpectSameNormals(before, AllNormals());
    }
    for (const int option : {0, 5}) {
        SCOPED_TRACE(option);
        formMirror& d = OpenMirror();
        d.opnAxis(3)->click();
        d.opnAxis(option)->click();
        d.cmdOk_Click();
        const auto entry = Newest();
        ASSERT_EQ(ActionCode::Mirror, entry->ActionType);
        entry->Undo();
        ExpectSameNormals(before, AllNormals());
        entry->Redo();
        entry->Undo();
        ExpectSameNormals(before, AllNormals());
    }
}

TEST_F(MirrorTest, ACopyIsMadeAndDeletedWithTheBoxAndKeepsItsHandleAcrossUndoAndRedo) {
    const std::map<int32_t, Vector3D> before = AllPoints();
    formMirror& d = OpenMirror();
    d.opnAxis(2)->click();
    d.chkCopy()->click();
    // The group has its own shape again; the copy is mirrored on z below the root group.
    const int32_t copy = d.MirroredGrp();
    ASSERT_NE(world->cube, copy);
    for (const auto& [h, p] : before)
        ExpectNearVector(p, PointXyz(h));
    EXPECT_EQ(QStringLiteral("cube_Mirror"), GetEntityName(copy));
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(copy));
    ExpectFacesOutward(copy);
    // Unchecking deletes it and mirrors the group itself.
    d.chkCopy()->click();
    EXPECT_EQ(world->cube, d.MirroredGrp());
    EXPECT_TRUE(GetEntityName(copy).isEmpty());
    d.chkCopy()->click();
    const int32_t second = d.MirroredGrp();
    std::vector<QString> topNodes = Doc().TreeNodes().TopKeys(NodeTree::Groups);
    d.cmdOk_Click();
    // The group tree lists the kept copy, and only it, at the top level.
    topNodes.push_back(TreeNodeKey(EntityGroup, second));
    EXPECT_EQ(topNodes, Doc().TreeNodes().TopKeys(NodeTree::Groups));
    EXPECT_EQ(second, Sel().SelectedEntity());
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Mirror, entry->ActionType);
    entry->Undo();
    EXPECT_EQ(world->cube, Sel().SelectedEntity());
    // The copy leaves the world and its node the tree; Redo brings both back.
    EXPECT_EQ(0, QOR_group_get_father_group(second));
    EXPECT_FALSE(Doc().TreeNodes().HasNode(TreeNodeKey(EntityGroup, second)));
    entry->Redo();
    EXPECT_EQ(second, Sel().SelectedEntity());
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(second));
    EXPECT_EQ(topNodes, Doc().TreeNodes().TopKeys(NodeTree::Groups));
}

// The group tree's group nodes as "key(picture)[children]", from the document's nodes.
std::string GroupNodes(const std::vector<QString>& keys) {
    const SceneTreeNodes& nodes = Doc().TreeNodes();
    std::string out;
    for (const QString& key : keys) {
        if (TreeNodeKind(key) != EntityGroup)
            continue;
        out += key.toStdString() + "(" + nodes.NodeImage(key).toStdString() + ")";
        const std::string below = GroupNodes(nodes.ChildKeys(key));
        if (!below.empty())
            out += "[" + below + "]";
        out += " ";
    }
    return out;
}

// The group tree as it stands is the one a fill from the world makes.
testing::AssertionResult GroupTreeFollowsTheWorld() {
    const std::string followed = GroupNodes(Doc().TreeNodes().TopKeys(NodeTree::Groups));
    Doc().TreeNodes().PopulateGroups();
    const std::string filled = GroupNodes(Doc().TreeNodes().TopKeys(NodeTree::Groups));
    if (followed == filled)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "tree " << followed << "\nfill " << filled;
}

// Undo takes a kept copy out of the world and Redo brings it back: each time the group tree is
// the one a fill from the world makes.
TEST_F(MirrorTest, UndoAndRedoOfAKeptCopyLeaveTheGroupTreeAsAFillFromTheWorld) {
    Doc().TreeNodes().PopulateGroups();
    formMirror& d = OpenMirror();
    d.opnAxis(0)->click();
    d.chkCopy()->click();
    d.cmdOk_Click();
    EXPECT_TRUE(GroupTreeFollowsTheWorld());
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Mirror, entry->ActionType);
    const int32_t copy = d.MirroredGrp();
    entry->Undo();
    EXPECT_EQ(0, QOR_group_get_father_group(copy)) << "the copy is out of the world";
    EXPECT_FALSE(Doc().TreeNodes().HasNode(TreeNodeKey(EntityGroup, copy)));
    EXPECT_TRUE(GroupTreeFollowsTheWorld()) << "after Undo";
    entry->Redo();
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(copy));
    EXPECT_TRUE(GroupTreeFollowsTheWorld()) << "after Redo";
}

// Keeping a copy selects it, and Undo the group again, through the document, so the trees, panels
// and menus follow; the copy comes into the world through the document too, which the status
// bar's counts follow.
TEST_F(MirrorTest, KeepingACopyAndItsUndoAndRedoTellTheSelectionAndTheCopy) {
    std::vector<std::string> told;
    Connection selection = GetSceneHub().SelectionSet.Connect(
        [&] { told.push_back("selection " + std::to_string(Sel().SelectedEntity())); });
    Connection added =
        GetSceneHub().EntitiesAdded.Connect([&](int32_t kind, std::span<const int32_t> handles) {
            if (kind == EntityGroup && handles.size() == 1)
                told.push_back("added " + std::to_string(handles[0]));
        });
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), world->cube);
    formMirror& d = OpenMirror();
    d.chkCopy()->click();
    const int32_t copy = d.MirroredGrp();
    told.clear();
    d.cmdOk_Click();
    EXPECT_NE(told.end(), std::find(told.begin(), told.end(), "selection " + std::to_string(copy)));
    EXPECT_NE(told.end(), std::find(told.begin(), told.end(), "added " + std::to_string(copy)));
    told.clear();
    Newest()->Undo();
    EXPECT_NE(told.end(), std::find(told.begin(), told.end(), "selection " + std::to_string(world->cube)));
    told.clear();
    Newest()->Redo();
    EXPECT_NE(told.end(), std::find(told.begin(), told.end(), "selection " + std::to_string(copy)));
}

TEST_F(MirrorTest, ACopyOfAHiddenGroupComesOutShown) {
    QOR_group_disable(world->cube, 1);
    formMirror& d = OpenMirror();
    d.chkCopy()->click();
    const int32_t copy = d.MirroredGrp();
    ASSERT_NE(world->cube, copy);
    EXPECT_EQ(0, QOR_group_is_disable(copy));
    d.cmdOk_Click();
    EXPECT_EQ(0, QOR_group_is_disable(copy));
    EXPECT_EQ(1, QOR_group_is_disable(world->cube));
}

TEST_F(MirrorTest, CancelEscAndTheCloseBoxTakeTheMirrorAndTheCopyBack) {
    const std::map<int32_t, Vector3D> before = AllPoints();
    for (int way = 0; way < 3; ++way) {
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(way * 10 + copy);
            formMirror& d = OpenMirror();
            d.show();
            d.opnAxis(6)->click();
            if (copy)
                d.chkCopy()->click();
            const int32_t made = d.MirroredGrp();
            if (way == 0)
                d.cmdCancel_Click();
            else if (way == 1)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
            ExpectSamePoints(before, AllPoints());
            if (copy) {
                EXPECT_TRUE(GetEntityName(made).isEmpty());
            }
        }
    }
    EXPECT_EQ(nullptr, Newest());
}

TEST_F(MirrorTest, OnlyASingleGroupOpensTheDialog) {
    int opened = 0;
    formMirror::SetModalRunner([&](formMirror& d) {
        ++opened;
        d.cmdCancel_Click();
    });
    for (const int32_t kind : {EntityNone, EntityCamera, EntityLight, EntityTrack, EntityMultiple}) {
        Select(kind, 1);
        MirrorObjects();
    }
    EXPECT_EQ(0, opened);
    ASSERT_EQ(5u, messages.size());
    EXPECT_EQ(QStringLiteral("Mirror: Please select a single group first."), messages[0]);
    Select(EntityGroup, world->cube);
    MirrorObjects();
    EXPECT_EQ(1, opened);
}

} // namespace
