// The polygon panel's extrude and bevel spinners, Detach and smoothing controls, driven on the
// real main window over the cube world.
#include "app/AsyncKeyState.h"
#include "app/InputBox.h"
#include "app/MsgBox.h"
#include "app/UpDownCounter.h"
#include "modelling/mdlExtrude.h"
#include "panels/DoubleSpinner.h"
#include "panels/PolygonPanel.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneTreeNodes.h"
#include "selection/WeldSelectedPoints.h"
#include "support/GroupLayout.h"
#include "tests/modelling/ModellingFixture.h"
#include "tests/panels/SpinnerGesture.h"
#include "undo/ActionBevel.h"
#include "undo/ActionDetachPols.h"
#include "undo/ActionExtrude.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class PolygonModellingTest : public ModellingFixture {
protected:
    void TearDown() override {
        SetInputBoxResponder(nullptr);
        AsyncKeyState::Instance().Clear();
        ModellingFixture::TearDown();
    }
    DoubleSpinner& Spinner(int i) const { return *Panel().spnExtBvl[i]; }
    void Press(int i) const { PressSpinner(Spinner(i)); }
    void Release(int i) const { ReleaseSpinner(Spinner(i)); }
    void Drag(int i, std::initializer_list<double> values) const { SpinnerGesture(Spinner(i), values); }
    std::shared_ptr<ActionUndoRedo> Newest() const { return UndoRedoStack()->Retrive(); }
    int32_t quad = 0;
    void SelectSquare() {
        quad = AddPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        Select({quad});
    }
    double QuadZ() const { return Points(quad)[0][2]; }
};

TEST_F(PolygonModellingTest, AReleaseWithoutAChangeRecordsSidesOfSeedHeight) {
    SelectSquare();
    const int32_t before = PolygonCount();
    Press(0);
    Release(0);
    EXPECT_EQ(before + 4, PolygonCount());
    ASSERT_NE(nullptr, Newest());
    EXPECT_EQ(ActionCode::Extrude, Newest()->ActionType);
    EXPECT_NEAR(1e-6 * ExtrudeNormal()[2], QuadZ(), 1e-12);
}

TEST_F(PolygonModellingTest, ADragEndsAtItsLastValueAsOneEntryAndTheSpinnerRests) {
    SelectSquare();
    const auto before = Newest();
    Drag(0, {50, 20});
    const double nz = ExtrudeNormal()[2];
    EXPECT_NEAR(1e-6 * nz + 20 * nz, QuadZ(), 1e-9);
    EXPECT_EQ(0.0, Spinner(0).Value());
    ASSERT_NE(before, Newest());
    EXPECT_EQ(ActionCode::Extrude, Newest()->ActionType);
    UndoRedoStack()->Pop();
    EXPECT_EQ(before, UndoRedoStack()->Retrive());
}

TEST_F(PolygonModellingTest, TheExtrudeArrowsStepInASizeThatFitsTheGroup) {
    // The cube's group is 2 units across: a fiftieth of it, 0.04, reads as 0.05.
    SelectSquare();
    Press(0);
    EXPECT_DOUBLE_EQ(0.05, Spinner(0).singleStep());
    Release(0);
    // Grown to 200 units across, the group steps 5 at a time.
    AddPolygon({{0, 0, 0}, {200, 0, 0}, {200, 1, 0}, {0, 1, 0}});
    Select({quad});
    Press(0);
    EXPECT_DOUBLE_EQ(5.0, Spinner(0).singleStep());
    Release(0);
}

TEST_F(PolygonModellingTest, BackToZeroWithinADragReturnsToTheLiftedPlace) {
    SelectSquare();
    Drag(0, {5, 0});
    EXPECT_NEAR(1e-6 * ExtrudeNormal()[2], QuadZ(), 1e-12);
}

TEST_F(PolygonModellingTest, ExtrusionUndoRedoAndAReleasedUndoneEntryDeletesItsSidesForGood) {
    SelectSquare();
    Drag(0, {5});
    const std::vector<int32_t> sides(ExtrudedSidePols().begin() + 1, ExtrudedSidePols().end());
    ASSERT_EQ(4u, sides.size());
    const double extruded = QuadZ();
    form->mnuUndo_Click();
    EXPECT_NEAR(0, QuadZ(), 1e-9);
    for (const int32_t s : sides)
        EXPECT_EQ(0, QOR_polygon_get_group(s));
    form->mnuRedo_Click();
    EXPECT_NEAR(extruded, QuadZ(), 1e-9);
    for (const int32_t s : sides)
        EXPECT_EQ(world->cube, QOR_polygon_get_group(s));
    form->mnuUndo_Click();
    // A new edit cuts the undone extrusion off the stack.
    Drag(1, {1.5});
    for (const int32_t s : sides)
        EXPECT_EQ(0, QOR_polygon_is_polygon(s, nullptr));
    EXPECT_EQ(1.5, Newest()->Record<ActionBevel>()->BevelAmount());
}

// Undo and Redo of an extrusion put the moved points exactly where they were, not moved by the
// difference of the centres, which rounds: points that lay on their neighbours' lie on them
// again, so the welded points a move carries are the same.
TEST_F(PolygonModellingTest, ExtrusionUndoAndRedoPutThePointsBackExactly) {
    const std::initializer_list<double> drags[] = {{0.3}, {0.7, 0.1}, {1.0 / 3, 2.9}};
    for (const std::initializer_list<double>& values : drags) {
        quad = AddPolygon({{0.1, 0.7, 0.3}, {1.3, 0.2, 0.7}, {1.1, 1.9, 0.1}, {0.3, 1.7, 1.0 / 3}});
        Select({quad});
        const std::vector<Vector3D> start = Points(quad);
        Drag(0, values);
        const std::vector<Vector3D> extruded = Points(quad);
        form->mnuUndo_Click();
        EXPECT_EQ(start, Points(quad));
        form->mnuRedo_Click();
        EXPECT_EQ(extruded, Points(quad));
    }
}

TEST_F(PolygonModellingTest, BevelHalfThenWholeEndsWhereItStartedAndUndoRedoReplay) {
    SelectSquare();
    const std::vector<Vector3D> start = Points(quad);
    Drag(1, {0.5, 1.0});
    for (size_t i = 0; i < start.size(); ++i)
        ExpectNear(start[i], Points(quad)[i]);
    EXPECT_EQ(1.0, Spinner(1).Value());

    Drag(1, {2.0});
    ASSERT_EQ(ActionCode::Bevel, Newest()->ActionType);
    ExpectNear({-0.5, -0.5, 0}, Points(quad)[0]);
    form->mnuUndo_Click();
    ExpectNear(start[0], Points(quad)[0]);
    form->mnuRedo_Click();
    ExpectNear({-0.5, -0.5, 0}, Points(quad)[0]);
}

// Every point of the edited group, its position and stored normal.
std::vector<std::array<double, 6>> PointStatesOf(int32_t group) {
    std::vector<std::array<double, 6>> out;
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
        for (int32_t pt = QOR_polygon_get_first_point(p); pt != 0; pt = QOR_point_get_next_point(pt)) {
            std::array<double, 6> s{};
            QOR_point_get_xyz(pt, s.data());
            QOR_point_get_normal(pt, s.data() + 3);
            out.push_back(s);
        }
    return out;
}

// A bevel of an extruded square whose normals are three units long, then something else before
// Undo: another selection, none, or a weld of the square's points. Undoing back to the start
// gives every point its position and stored normal exactly, and redoing gives back the bevel.
TEST_F(PolygonModellingTest, BevelUndoneGivesBackWhatItChangedWhateverCameBetween) {
    struct Case {
        const char* what;
        std::function<void()> between;
        int entries; // pushed by it
    };
    const Case cases[] = {
        {"another selection", [this] { Select({world->faces[0]}); }, 0},
        {"no selection", [this] { Select({}); }, 0},
        {"a weld",
         [this] {
             std::vector<int32_t> pts;
             for (int32_t pt = QOR_polygon_get_first_point(quad); pt != 0; pt = QOR_point_get_next_point(pt))
                 pts.push_back(pt);
             Sel().SetSelectedPoints(pts);
             cmdWeld_Click(QStringLiteral("100"));
             Sel().SetSelectedPoints({});
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectSquare();
        for (int32_t pt = QOR_polygon_get_first_point(quad); pt != 0; pt = QOR_point_get_next_point(pt)) {
            const double longNormal[3] = {0, 0, 3};
            QOR_point_set_normal(pt, longNormal);
        }
        Drag(0, {1});
        const auto start = PointStatesOf(world->cube);
        Drag(1, {0.5});
        ASSERT_EQ(ActionCode::Bevel, Newest()->ActionType);
        c.between();
        const auto end = PointStatesOf(world->cube);
        for (int i = 0; i <= c.entries; ++i)
            form->mnuUndo_Click();
        EXPECT_EQ(start, PointStatesOf(world->cube));
        for (int i = 0; i <= c.entries; ++i)
            form->mnuRedo_Click();
        EXPECT_EQ(end, PointStatesOf(world->cube));
    }
    EXPECT_EQ(0, reports);
}

// Polygons stay selected through point editing; back in polygon editing their welded sets are
// those of the table built then, whatever a weld changed meanwhile, and a bevel works on them.
TEST_F(PolygonModellingTest, BackInPolygonEditingTheSelectedPolygonsSetsFollowAWeldDoneBetween) {
    WorkspacePanel& panel = Panel();
    panel.ChooseEntry(*panel.cmbObj, gStr[4]);
    panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[10]);
    SelectSquare();
    const int32_t face = world->faces[0];
    Select({quad, face});
    panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[6]);
    std::vector<int32_t> pts;
    for (int32_t pt = QOR_polygon_get_first_point(quad); pt != 0; pt = QOR_point_get_next_point(pt))
        pts.push_back(pt);
    Sel().SetSelectedPoints(pts);
    cmdWeld_Click(QStringLiteral("100"));
    Sel().SetSelectedPoints({});
    panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[10]);
    const auto sets = [] {
        std::vector<int32_t> out;
        for (int32_t i = 1; i <= Sel().NumOfSelPolsRelatedPts(); ++i)
            out.push_back(Sel().SelPolsRelatedPtsArray()[static_cast<size_t>(i)]);
        return out;
    };
    const std::vector<int32_t> shown = sets();
    const Vector3D centre = Sel().SelPolsAvgCenter();
    Sel().WorldMoved(Selection::Moved::GroupParts);
    EXPECT_EQ(sets(), shown);
    ExpectNear(Sel().SelPolsAvgCenter(), centre);
    Drag(1, {0.5});
    EXPECT_EQ(0, reports);
}

TEST_F(PolygonModellingTest, NothingSelectedSaysSoAndChangesNothing) {
    ScopedMsgBoxAnswers answers({vbOK});
    Sel().SetSelectedPolygons({});
    const auto before = Newest();
    const int32_t count = PolygonCount();
    // The presses say so and do not reach the spinners; a key's change says so too.
    Drag(0, {});
    Drag(1, {});
    Spinner(0).SetValue(3);
    Panel().cmdDetachPols->click();
    Panel().cmdSmoothLight->click();
    Panel().cmdSmoothClearAll->click();
    EXPECT_EQ(6u, answers.Requests().size());
    for (const MsgBoxRequest& r : answers.Requests())
        EXPECT_EQ(QStringLiteral("No polygon/s selected"), r.prompt);
    EXPECT_EQ(before, Newest());
    EXPECT_EQ(count, PolygonCount());
    EXPECT_EQ(0.0, Spinner(0).Value());
    EXPECT_EQ(1.0, Spinner(1).Value());
}

// Two polygons nearly back to back: their average normal is short, and the lift off their
// neighbour must still part them, or the extrusion drags the neighbour's welded points along and
// its Undo, which moves the selected polygons alone, leaves them moved.
TEST_F(PolygonModellingTest, NearlyCancellingNormalsLiftOffTheNeighbourWhichStaysInPlace) {
    const int32_t top = AddPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const int32_t under = AddPolygon({{0, 0, 0}, {0, 1, 0}, {1, 1, 0.001}, {1, 0, 0.001}});
    const int32_t neighbour = AddPolygon({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
    const auto before = Points(neighbour);
    Select({top, under});
    Drag(0, {5});
    const auto expectNeighbourInPlace = [&](const char* when) {
        const auto now = Points(neighbour);
        ASSERT_EQ(before.size(), now.size());
        for (size_t i = 0; i < now.size(); ++i)
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(before[i][k], now[i][k], 1e-12) << when << " point " << i;
    };
    expectNeighbourInPlace("extruded");
    form->mnuUndo_Click();
    expectNeighbourInPlace("undone");
    form->mnuRedo_Click();
    expectNeighbourInPlace("redone");
}

TEST_F(PolygonModellingTest, CancellingNormalsBuildNothingAndTheReleaseRecordsNothing) {
    // An earlier extrusion's sides are not recorded again.
    SelectSquare();
    Drag(0, {});
    ScopedMsgBoxAnswers answers({vbOK});
    Select({world->faces[0], world->faces[1]});
    const auto before = Newest();
    const int32_t count = PolygonCount();
    Drag(0, {});
    EXPECT_EQ(1u, answers.Requests().size());
    EXPECT_EQ(before, Newest());
    EXPECT_EQ(count, PolygonCount());
}

TEST_F(PolygonModellingTest, AChangeWithoutAPressIsAGestureOfItsOwn) {
    SelectSquare();
    const auto before = Newest();
    Spinner(0).SetValue(3);
    EXPECT_NEAR(1e-6 * ExtrudeNormal()[2] + 3 * ExtrudeNormal()[2], QuadZ(), 1e-9);
    EXPECT_EQ(0.0, Spinner(0).Value());
    ASSERT_NE(before, Newest());
    EXPECT_EQ(ActionCode::Extrude, Newest()->ActionType);
}

TEST_F(PolygonModellingTest, DetachWithAnExistingNameMakesANewGroupUndoably) {
    QString asked;
    SetInputBoxResponder([&](const InputBoxRequest& r) {
        asked = r.prompt;
        return QStringLiteral("cube");
    });
    Select({world->faces[0], world->faces[1]});
    Panel().cmdDetachPols->click();
    EXPECT_EQ(QStringLiteral("New Group Name:"), asked);
    const int32_t group = Sel().SelectedEntity();
    ASSERT_NE(world->cube, group);
    EXPECT_EQ(QStringLiteral("cube"), GetEntityName(group));
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(group));
    EXPECT_EQ(group, QOR_polygon_get_group(world->faces[0]));
    EXPECT_EQ(4, QOR_group_get_number_of_polygons(world->cube));
    ASSERT_EQ(ActionCode::DetachPols, Newest()->ActionType);
    form->mnuUndo_Click();
    EXPECT_EQ(world->cube, QOR_polygon_get_group(world->faces[1]));
    EXPECT_EQ(world->cube, Sel().SelectedEntity());
    form->mnuRedo_Click();
    EXPECT_EQ(group, QOR_polygon_get_group(world->faces[1]));
    EXPECT_EQ(group, Sel().SelectedEntity());
}

// Polygons detached from the edited group and from its sub-group of the same name, picked out of
// their order: Undo puts each back into its own group at its own place, the sub-group where it
// stood; Redo detaches them again.
TEST_F(PolygonModellingTest, DetachUndonePutsEachPolygonBackInItsOwnGroupAtItsPlace) {
    SetInputBoxResponder([](const InputBoxRequest&) { return QStringLiteral("apart"); });
    const int32_t sub = QOR_group_create("cube");
    QOR_group_set_father_group(sub, world->cube);
    for (const int32_t f : {world->faces[1], world->faces[3], world->faces[4]})
        QOR_polygon_set_group(f, sub);
    const std::string start = GroupLayout(Doc().RootGroup);
    Select({world->faces[4], world->faces[0], world->faces[3], world->faces[2]});
    Panel().cmdDetachPols->click();
    ASSERT_EQ(ActionCode::DetachPols, Newest()->ActionType);
    const std::string detached = GroupLayout(Doc().RootGroup);
    ASSERT_NE(start, detached);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form->mnuUndo_Click();
        EXPECT_EQ(start, GroupLayout(Doc().RootGroup));
        EXPECT_EQ(world->cube, Sel().SelectedEntity());
        form->mnuRedo_Click();
        EXPECT_EQ(detached, GroupLayout(Doc().RootGroup));
    }
}

// Detach of a middle polygon, its Undo and its Redo each change the selection, so the group panel
// shows the group that holds the polygon then, also when that group was selected again just
// before (the previous selection naming it too); the cube's polygon nodes stand in the cube's
// order after each.
TEST_F(PolygonModellingTest, DetachItsUndoAndRedoShowTheGroupSelectedThenAndThePolygonsInOrder) {
    SetInputBoxResponder([](const InputBoxRequest&) { return QStringLiteral("apart"); });
    Doc().TreeNodes().PopulateGroups();
    Doc().AddPolygons(world->cube, world->faces);
    Sel().Select(EntityGroup, world->cube);
    Sel().Select(EntityGroup, world->cube);
    const QString cubeKey = TreeNodeKey(EntityGroup, world->cube);
    // The polygons of the cube's nodes, and the cube's own polygons in the engine's order.
    const auto nodes = [&] {
        std::vector<int32_t> out;
        for (const QString& key : Doc().TreeNodes().ChildKeys(cubeKey))
            out.push_back(TreeNodeHandle(key));
        return out;
    };
    const auto own = [&] {
        std::vector<int32_t> out;
        for (int32_t p = QOR_group_get_first_polygon(world->cube); p != 0;
             p = QOR_group_get_next_polygon(world->cube, p))
            out.push_back(p);
        return out;
    };
    const std::vector<int32_t> start = own();
    ASSERT_EQ(start, nodes());
    const int32_t middle = start[2];
    Select({middle});
    Panel().cmdDetachPols->click();
    ASSERT_EQ(ActionCode::DetachPols, Newest()->ActionType);
    const int32_t apart = Sel().SelectedEntity();
    EXPECT_EQ(QStringLiteral("apart"), Panel().txtSelectedGrpName->text());
    EXPECT_EQ(own(), nodes());
    EXPECT_EQ(std::vector<QString>{TreeNodeKey(EntityPolygon, middle)},
              Doc().TreeNodes().ChildKeys(TreeNodeKey(EntityGroup, apart)));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form->mnuUndo_Click();
        EXPECT_EQ(world->cube, Sel().SelectedEntity());
        EXPECT_EQ(QStringLiteral("cube"), Panel().txtSelectedGrpName->text());
        EXPECT_EQ(start, own());
        EXPECT_EQ(start, nodes());
        form->mnuRedo_Click();
        EXPECT_EQ(apart, Sel().SelectedEntity());
        EXPECT_EQ(QStringLiteral("apart"), Panel().txtSelectedGrpName->text());
        EXPECT_EQ(own(), nodes());
    }
}

TEST_F(PolygonModellingTest, ACancelledDetachChangesNothing) {
    SetInputBoxResponder([](const InputBoxRequest&) { return QString(); });
    Select({world->faces[0]});
    const auto before = Newest();
    Panel().cmdDetachPols->click();
    EXPECT_EQ(before, Newest());
    EXPECT_EQ(world->cube, QOR_polygon_get_group(world->faces[0]));
}

TEST_F(PolygonModellingTest, TheThresholdAngleStepsWithShiftAndAltWithinItsRange) {
    struct Case {
        const char* start;
        int32_t key;
        int step;
        const char* result;
    };
    const Case cases[] = {
        {"179", vkShift, 1, "180"}, {"45", vkMenu, 1, "45.5"}, {"0", 0, -1, "0"},
        {"45", 0, 1, "46"},         {"10", vkShift, -1, "8"},
    };
    UpDownCounter& updown = *Panel().updwnSmoothLight;
    EXPECT_EQ(QStringLiteral("45"), Panel().lblSmoothAng->text());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        updown.SetTag(QString::fromLatin1(c.start));
        AsyncKeyState::Instance().Clear();
        if (c.key != 0)
            AsyncKeyState::Instance().Press(c.key);
        QTest::mouseClick(c.step > 0 ? updown.UpButton() : updown.DownButton(), Qt::LeftButton);
        EXPECT_EQ(QString::fromLatin1(c.result), Panel().lblSmoothAng->text());
        EXPECT_EQ(QString::fromLatin1(c.result), updown.Tag());
        EXPECT_EQ(0, updown.Value());
    }
}

TEST_F(PolygonModellingTest, SmoothAndClearAllChangeTheShadingAndMarkTheWorldWithoutAnEntry) {
    Select({world->faces[0], world->faces[2]});
    UndoRedoStack()->SetSaveMarker();
    const auto before = Newest();
    Panel().lblSmoothAng->setText(QStringLiteral("90"));
    Panel().cmdSmoothLight->click();
    Vector3D n{};
    int32_t shared = 0;
    for (int32_t pt = QOR_polygon_get_first_point(world->faces[0]); pt != 0;
         pt = QOR_point_get_next_point(pt)) {
        Vector3D p{};
        QOR_point_get_xyz(pt, p.data());
        if (p == Vector3D{1, 1, 1})
            shared = pt;
    }
    ASSERT_NE(0, shared);
    QOR_point_get_normal(shared, n.data());
    ExpectNear({0.5, 0, 0.5}, n);
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
    EXPECT_EQ(before, Newest());
    UndoRedoStack()->SetSaveMarker();
    Panel().cmdSmoothClearAll->click();
    QOR_point_get_normal(shared, n.data());
    ExpectNear({0, 0, 1}, n);
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
}

} // namespace
