// What the next move of the selected polygons carries after the edits of polygon editing, their
// Undo and their Redo, driven on the real main window: the welded-points table is built when
// polygon editing is entered and after the commands that replace the group's polygons, kept up
// to date by the polygon edits, and given back by Undo and Redo; a move never welds what it
// brings together.
#include "app/AppWideValues.h"
#include "app/MsgBox.h"
#include "entities/ReplaceGroup.h"
#include "panels/DoubleSpinner.h"
#include "panels/PolygonPanel.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "scene/WorkspaceEditMode.h"
#include "selection/PointSelection.h"
#include "selection/SubObjectDelete.h"
#include "selection/WeldSelectedPoints.h"
#include "support/SelectionSetup.h"
#include "support/WeldedTable.h"
#include "tests/modelling/ModellingFixture.h"
#include "tests/panels/SpinnerGesture.h"
#include "transform/SelectionEdits.h"
#include "undo/ActionMoveGrpPoints.h"
#include "undo/ActionMoveGrpPols.h"
#include "undo/ActionSelectPols.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Labels = std::vector<std::string>;

// Two unit squares of the cube's group side by side on the x axis, A from x 5 to 6 and B from 7
// to 8, and a square C far off. A move of A by 1 along x lays A's corners A1 and A2 onto B's
// corners B0 and B3.
class PolygonEditWeldsTest : public ModellingFixture {
protected:
    void SetUp() override {
        ModellingFixture::SetUp();
        SetMsgBoxResponder([](const MsgBoxRequest&) { return static_cast<int>(vbOK); });
        a = AddPolygon({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}});
        b = AddPolygon({{7, 0, 0}, {8, 0, 0}, {8, 1, 0}, {7, 1, 0}});
        c = AddPolygon({{20, 0, 0}, {21, 0, 0}, {21, 1, 0}, {20, 1, 0}});
        names = {{a, "A"}, {b, "B"}, {c, "C"}};
        form->tabWorkspace()->setCurrentIndex(1);
        Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
        PolygonMode();
        SelectPolygons({a});
    }
    void TearDown() override {
        SetMsgBoxResponder(nullptr);
        ModellingFixture::TearDown();
    }
    void PolygonMode() const { Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[10]); }
    void PointMode() const { Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[6]); }

    // A selection of polygons as a pick records it.
    static void SelectPolygons(const std::vector<int32_t>& polygons) {
        auto entry = NewUndoEntry(ActionCode::SelectPols);
        entry->Record<ActionSelectPols>()->SetOldSelPols(Sel().SelPolsArray(), Sel().NumOfSelPols());
        Sel().SetSelectedPolygons(polygons);
        entry->Record<ActionSelectPols>()->SetNewSelPols(Sel().SelPolsArray(), Sel().NumOfSelPols());
        PushUndoEntry(std::move(entry));
    }
    // A move of the selected polygons as the gizmo makes it: its entry pushed as the drag
    // begins, then the welded points of the selected polygons moved, then the end recorded.
    static void MovePolygons(const Vector3D& offset) {
        auto entry = NewUndoEntry(ActionCode::MoveGrpPols);
        entry->Record<ActionMoveGrpPols>()->SetMovedWeldedPtsToCurrWeldedPts();
        entry->Record<ActionMoveGrpPols>()->SetFrmLoc(Sel().SelPolsAvgCenter());
        PushUndoEntry(entry);
        MoveSelectionBy(offset, GeometryEditMode(gStr[10]));
        entry->Record<ActionMoveGrpPols>()->SetToLoc(Sel().SelPolsAvgCenter());
    }
    // The same for the selected points, which part from their welded neighbours once the move
    // is done.
    static void MovePoints(const Vector3D& offset) {
        auto entry = NewUndoEntry(ActionCode::MoveGrpPoints);
        entry->Record<ActionMoveGrpPoints>()->SetMovedPtsToCurrSelPts();
        entry->Record<ActionMoveGrpPoints>()->SetFrmLoc(Sel().SelPtsAvgCenter());
        PushUndoEntry(entry);
        MoveSelectionBy(offset, GeometryEditMode(gStr[6]));
        Sel().WorldMoved(Selection::Moved::GroupParts);
        entry->Record<ActionMoveGrpPoints>()->SetToLoc(Sel().SelPtsAvgCenter());
    }

    // Each point of the cube's group by handle: its polygon's name and its place in the
    // polygon ("A1"), or "other" for a polygon without a name here.
    std::map<int32_t, std::string> PointLabels() const {
        std::map<int32_t, std::string> out;
        for (int32_t p = QOR_group_get_first_polygon(world->cube); p != 0;
             p = QOR_group_get_next_polygon(world->cube, p)) {
            const auto named = names.find(p);
            int k = 0;
            for (int32_t pt = QOR_polygon_get_first_point(p); pt != 0; pt = QOR_point_get_next_point(pt), ++k)
                out[pt] = named == names.end() ? "other" : named->second + std::to_string(k);
        }
        return out;
    }
    static Labels Sorted(Labels labels) {
        std::sort(labels.begin(), labels.end());
        return labels;
    }
    // The points a move of the selected polygons carries as the table stands.
    Labels Carried() const {
        const std::map<int32_t, std::string> labels = PointLabels();
        Labels out;
        for (const int32_t pt : WeldedPointsOfSelectedPolygons(Sel())) {
            const auto found = labels.find(pt);
            out.push_back(found == labels.end() ? "gone" : found->second);
        }
        return Sorted(out);
    }
    // The points the next move of the selected polygons moves, by a unit up.
    Labels NextMoveCarries() const {
        const std::map<int32_t, std::string> labels = PointLabels();
        std::map<int32_t, double> z;
        for (const auto& [pt, label] : labels) {
            Vector3D p{};
            QOR_point_get_xyz(pt, p.data());
            z[pt] = p[2];
        }
        MovePolygons({0, 0, 1});
        Labels out;
        for (const auto& [pt, label] : labels) {
            Vector3D p{};
            QOR_point_get_xyz(pt, p.data());
            if (p[2] != z[pt])
                out.push_back(label);
        }
        return Sorted(out);
    }

    // The steps of a sequence.
    void MoveAOntoB() const { MovePolygons({1, 0, 0}); }
    void Undo() const { form->mnuUndo_Click(); }
    void Redo() const { form->mnuRedo_Click(); }
    // In point editing, A's second corner and B's corner k selected and welded, with a
    // threshold that merges them: they meet half-way.
    void WeldWithB(int k) const {
        PointMode();
        const int32_t points[] = {PointOf(a, 1), PointOf(b, k)};
        Sel().SetSelectedPoints(points);
        cmdWeld_Click(QStringLiteral("20"));
    }
    void Extrude(double by = 0.5) const { SpinnerGesture(*Panel().spnExtBvl[0], {by}); }
    // A cut of the selected polygons across the middle of A where it stands, seen down the z
    // axis.
    void CutA() {
        UseFlatProjection();
        CutButton()->trigger();
        Vector3D centre{};
        QOR_polygon_get_center(a, centre.data());
        const int x = FlatPixel(centre)[0];
        Cut({x, 120}, {x, 60});
        CutButton()->trigger();
    }
    static void Flip() { cmdFlipPol_Click(); }
    static void Smooth() { cmdSmoothLight_Click(); }
    void DeleteC() const {
        SelectPolygons({c});
        cmdDeletePol_Click();
        SelectPolygons({a});
    }
    // A square N on A's left, sharing A's left edge, welded to it as polygon editing is entered
    // again.
    void AddNeighbour() {
        names[AddPolygon({{4, 0, 0}, {5, 0, 0}, {5, 1, 0}, {4, 1, 0}})] = "N";
        PointMode();
        PolygonMode();
    }
    // In point editing, A's first corner alone moved up off the points that lay with it.
    void LiftA0() const {
        PointMode();
        const int32_t points[] = {PointOf(a, 0)};
        Sel().SetSelectedPoints(points);
        MovePoints({0, 0, 2});
    }
    // In point editing, B's first two corners welded: a weld that concerns A in nothing.
    void WeldBsCorners() const {
        PointMode();
        const int32_t points[] = {PointOf(b, 0), PointOf(b, 1)};
        Sel().SetSelectedPoints(points);
        cmdWeld_Click(QStringLiteral("20"));
    }
    static int32_t PointOf(int32_t polygon, int k) {
        int32_t pt = QOR_polygon_get_first_point(polygon);
        for (; k > 0; --k)
            pt = QOR_point_get_next_point(pt);
        return pt;
    }

    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    std::map<int32_t, std::string> names;
};

const Labels kA = {"A0", "A1", "A2", "A3"};
Labels With(Labels base, const Labels& more) {
    base.insert(base.end(), more.begin(), more.end());
    std::sort(base.begin(), base.end());
    return base;
}

enum class Step {
    MoveAOntoB,
    Undo,
    Redo,
    PointMode,
    PolygonMode,
    WeldWithB0,
    WeldWithB1,
    Extrude,
    Cut,
    Flip,
    Smooth,
    DeleteC,
    SelectA,
    AddNeighbour,
    LiftA0,
    WeldBsCorners
};

struct WeldsCase {
    const char* name;
    std::vector<Step> steps;
    Labels carried;
};

void PrintTo(const WeldsCase& c, std::ostream* os) {
    *os << c.name;
}

class PolygonEditWeldsCases : public PolygonEditWeldsTest, public ::testing::WithParamInterface<WeldsCase> {
protected:
    void Run(Step step) {
        switch (step) {
        case Step::MoveAOntoB:
            return MoveAOntoB();
        case Step::Undo:
            return Undo();
        case Step::Redo:
            return Redo();
        case Step::PointMode:
            return PointMode();
        case Step::PolygonMode:
            return PolygonMode();
        case Step::WeldWithB0:
            return WeldWithB(0);
        case Step::WeldWithB1:
            return WeldWithB(1);
        case Step::Extrude:
            return Extrude();
        case Step::Cut:
            return CutA();
        case Step::Flip:
            return Flip();
        case Step::Smooth:
            return Smooth();
        case Step::DeleteC:
            return DeleteC();
        case Step::SelectA:
            return SelectPolygons({a});
        case Step::AddNeighbour:
            return AddNeighbour();
        case Step::LiftA0:
            return LiftA0();
        case Step::WeldBsCorners:
            return WeldBsCorners();
        }
    }
};

TEST_P(PolygonEditWeldsCases, TheNextMoveCarriesWhatIsWeldedNow) {
    const WeldsCase& c = GetParam();
    for (const Step step : c.steps)
        Run(step);
    // The sequences end in polygon editing with polygons selected.
    ASSERT_TRUE(GetWorkspaceEditMode().PolygonMode());
    ASSERT_GT(Sel().NumOfSelPols(), 0);
    EXPECT_EQ(Sorted(c.carried), Carried()) << "what the table says";
    EXPECT_EQ(Sorted(c.carried), NextMoveCarries());
    EXPECT_EQ(0, reports);
}

const Labels kAOnB = With(kA, {"B0", "B3"});
// An extrusion's four sides each have two corners on the lifted polygon.
const Labels kExtruded = With(kA, Labels(8, "other"));
// The two halves of a cut square: four corners each.
const Labels kHalves = Labels(8, "other");

INSTANTIATE_TEST_SUITE_P(
    Sequences, PolygonEditWeldsCases,
    ::testing::Values(
        WeldsCase{"MoveOntoAnotherPolygonsCorners", {Step::MoveAOntoB}, kA},
        WeldsCase{"MoveThenASelection", {Step::MoveAOntoB, Step::SelectA}, kA},
        WeldsCase{"MoveUndone", {Step::MoveAOntoB, Step::Undo}, kA},
        WeldsCase{"MoveUndoneAndRedone", {Step::MoveAOntoB, Step::Undo, Step::Redo}, kA},
        WeldsCase{"MoveThenPolygonEditingEnteredAgain",
                  {Step::MoveAOntoB, Step::PointMode, Step::PolygonMode},
                  kAOnB},
        WeldsCase{"MoveThenPolygonEditingEnteredAgainThenTheMoveUndone",
                  {Step::MoveAOntoB, Step::PointMode, Step::PolygonMode, Step::Undo},
                  kA},
        WeldsCase{"MoveThenPolygonEditingEnteredAgainThenTheMoveUndoneAndRedone",
                  {Step::MoveAOntoB, Step::PointMode, Step::PolygonMode, Step::Undo, Step::Redo},
                  kAOnB},
        WeldsCase{"Weld", {Step::WeldWithB0, Step::PolygonMode}, With(kA, {"B0"})},
        WeldsCase{"WeldUndone", {Step::WeldWithB0, Step::PolygonMode, Step::Undo}, kA},
        WeldsCase{"WeldUndoneAndRedone",
                  {Step::WeldWithB0, Step::PolygonMode, Step::Undo, Step::Redo},
                  With(kA, {"B0"})},
        // After the move A's second corner lies on B0 and its third on B3; welded with B1 it
        // leaves B0, and the weld welds what lies together then, A's third corner and B3 too.
        WeldsCase{"WeldAfterTheMove",
                  {Step::MoveAOntoB, Step::WeldWithB1, Step::PolygonMode},
                  With(kA, {"B1", "B3"})},
        WeldsCase{"WeldAfterTheMoveUndone",
                  {Step::MoveAOntoB, Step::WeldWithB1, Step::PolygonMode, Step::Undo},
                  kA},
        WeldsCase{"WeldAfterTheMoveUndoneAndRedone",
                  {Step::MoveAOntoB, Step::WeldWithB1, Step::PolygonMode, Step::Undo, Step::Redo},
                  With(kA, {"B1", "B3"})},
        WeldsCase{"ANeighbour", {Step::AddNeighbour}, With(kA, {"N1", "N2"})},
        // The extrusion lifts A off its neighbour; its Undo gives back the welds it found.
        WeldsCase{"ANeighbourThenExtrusion", {Step::AddNeighbour, Step::Extrude}, kExtruded},
        WeldsCase{"ANeighbourThenExtrusionUndone",
                  {Step::AddNeighbour, Step::Extrude, Step::Undo},
                  With(kA, {"N1", "N2"})},
        WeldsCase{"ANeighbourThenExtrusionUndoneAndRedone",
                  {Step::AddNeighbour, Step::Extrude, Step::Undo, Step::Redo},
                  kExtruded},
        // A point moved off its neighbours parts from them: what the next entry keeps of the
        // table, and gives back, welds it to them no longer.
        WeldsCase{"APointLiftedOffItsNeighbour",
                  {Step::AddNeighbour, Step::LiftA0, Step::PolygonMode},
                  With(kA, {"N2"})},
        WeldsCase{"APointLiftedOffItsNeighbourThenAWeldUndone",
                  {Step::AddNeighbour, Step::LiftA0, Step::WeldBsCorners, Step::PolygonMode, Step::Undo},
                  With(kA, {"N2"})},
        WeldsCase{"APointLiftedOffItsNeighbourUndone",
                  {Step::AddNeighbour, Step::LiftA0, Step::WeldBsCorners, Step::PolygonMode, Step::Undo,
                   Step::Undo},
                  With(kA, {"N1", "N2"})},
        WeldsCase{"MoveThenExtrusion", {Step::MoveAOntoB, Step::Extrude}, kExtruded},
        WeldsCase{"MoveThenExtrusionUndone", {Step::MoveAOntoB, Step::Extrude, Step::Undo}, kA},
        WeldsCase{"MoveThenExtrusionUndoneAndRedone",
                  {Step::MoveAOntoB, Step::Extrude, Step::Undo, Step::Redo},
                  kExtruded},
        // The halves come into the table polygon by polygon: the corners lying on B's join B's.
        WeldsCase{"MoveThenCut", {Step::MoveAOntoB, Step::Cut}, With(kHalves, {"B0", "B3"})},
        WeldsCase{"MoveThenCutUndone", {Step::MoveAOntoB, Step::Cut, Step::Undo}, kA},
        WeldsCase{"MoveThenCutUndoneAndRedone",
                  {Step::MoveAOntoB, Step::Cut, Step::Undo, Step::Redo},
                  With(kHalves, {"B0", "B3"})},
        WeldsCase{"MoveThenFlip", {Step::MoveAOntoB, Step::Flip}, kA},
        WeldsCase{"MoveThenFlipUndone", {Step::MoveAOntoB, Step::Flip, Step::Undo}, kA},
        WeldsCase{"MoveThenFlipUndoneAndRedone", {Step::MoveAOntoB, Step::Flip, Step::Undo, Step::Redo}, kA},
        WeldsCase{"MoveThenSmoothing", {Step::MoveAOntoB, Step::Smooth}, kA},
        WeldsCase{"MoveThenSmoothingUndone", {Step::MoveAOntoB, Step::Smooth, Step::Undo}, kA},
        // Deleting polygons replaces the group's polygons: the table is built afresh.
        WeldsCase{"MoveThenADelete", {Step::MoveAOntoB, Step::DeleteC}, kAOnB},
        // Back before the delete and the selection of C that came with it.
        WeldsCase{"MoveThenADeleteUndone",
                  {Step::MoveAOntoB, Step::DeleteC, Step::Undo, Step::Undo, Step::Undo},
                  kA}),
    [](const auto& info) { return std::string(info.param.name); });

// Each moment that builds the table, after a move laid A's corners onto B's without welding
// them: after it they are welded, since they lie together.
TEST_F(PolygonEditWeldsTest, EachMomentThatBuildsTheTableWeldsWhatLiesTogether) {
    struct Moment {
        const char* name;
        std::function<void()> run;
        Labels carried;
    };
    const Moment moments[] = {
        {"polygon editing entered",
         [&] {
             PointMode();
             PolygonMode();
         },
         kAOnB},
        {"Edit Geometry entered in polygon editing",
         [&] {
             Panel().ChooseEntry(*Panel().cmbObj, gStr[3]);
             Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
         },
         kAOnB},
        {"texture editing entered", [&] { Panel().ChooseEntry(*Panel().cmbObj, gStr[5]); }, kAOnB},
        // A's second corner and B1 meet half-way; A's third corner still lies on B3.
        {"a weld that merged points", [&] { WeldWithB(1); }, With(kA, {"B1", "B3"})},
        {"polygons deleted", [&] { DeleteC(); }, kAOnB},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
        PolygonMode();
        SelectPolygons({a});
        MoveAOntoB();
        ASSERT_EQ(kA, Carried());
        m.run();
        EXPECT_EQ(Sorted(m.carried), Carried());
        // Back to where the move started, for the next moment.
        while (UndoRedoStack()->Retrive())
            Undo();
    }
    EXPECT_EQ(0, reports);
}

// A command that replaces the group's polygons builds the table for the group that replaces it;
// its Undo and Redo give back the table of the group they select.
TEST_F(PolygonEditWeldsTest, AReplacedGroupsTableIsBuiltAndUndoAndRedoGiveBackEachGroupsOwn) {
    MoveAOntoB();
    const int32_t cube = world->cube;
    const WeldedPtsSnapshot before = SnapshotWeldedPts();
    TriangulateSelectedGroup();
    const int32_t copy = Sel().SelectedEntity();
    ASSERT_NE(cube, copy);
    EXPECT_EQ(copy, WeldedPtsGroup());
    std::vector<WeldedPoints> built;
    BuildGroupWeldedPointsInto(copy, built);
    EXPECT_EQ(static_cast<int32_t>(built.size()), NumOfWeldedPts());
    const WeldedPtsSnapshot copyTable = SnapshotWeldedPts();
    Undo();
    EXPECT_EQ(cube, Sel().SelectedEntity());
    EXPECT_EQ(before, SnapshotWeldedPts());
    EXPECT_EQ(kA, Carried());
    Redo();
    EXPECT_EQ(copy, Sel().SelectedEntity());
    EXPECT_EQ(copyTable, SnapshotWeldedPts());
    EXPECT_EQ(0, reports);
}

// The selected group's box stands around its points after every edit of them and after their
// Undo and Redo, in every view: it is measured again whenever they change.
TEST_F(PolygonEditWeldsTest, TheSelectedGroupsBoxFollowsItsPointsThroughEveryEdit) {
    const auto expectBoxOfGroup = [&](const char* when) {
        SCOPED_TRACE(when);
        ExpectBoxAroundGroup(Sel().SelBoundingBox(), world->cube, 1e-9);
    };
    struct Edit {
        const char* name;
        std::function<void()> run;
    };
    // Each edit moves the group's far end, C's side at x 21, or the group's top or bottom.
    const Edit edits[] = {
        {"a move of polygons",
         [&] {
             MovePolygons({30, 0, 0});
         }},
        {"a move of points",
         [&] {
             PointMode();
             const int32_t points[] = {PointOf(c, 1), PointOf(c, 2)};
             Sel().SetSelectedPoints(points);
             MovePoints({30, 0, 0});
             PolygonMode();
         }},
        {"a weld",
         [&] {
             PointMode();
             const int32_t points[] = {PointOf(c, 0), PointOf(c, 1), PointOf(c, 2), PointOf(c, 3)};
             Sel().SetSelectedPoints(points);
             cmdWeld_Click(QStringLiteral("20"));
             PolygonMode();
         }},
        {"an extrusion", [&] { Extrude(5); }},
        {"a cut", [&] { CutA(); }},
        {"a delete of polygons", [&] { DeleteC(); }},
        {"a delete of points",
         [&] {
             PointMode();
             const int32_t points[] = {PointOf(c, 0)};
             Sel().SetSelectedPoints(points);
             cmdEditPtDelete_Click();
             PolygonMode();
         }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        SelectPolygons({a});
        e.run();
        expectBoxOfGroup("after the edit");
        Undo();
        expectBoxOfGroup("after its Undo");
        Redo();
        expectBoxOfGroup("after its Redo");
        Undo();
    }
    EXPECT_EQ(0, reports);
}

// Right after a weld, before polygon editing is entered again, the polygons still selected
// carry what the weld welded.
TEST_F(PolygonEditWeldsTest, AWeldBuildsTheTableAtOnce) {
    WeldWithB(0);
    EXPECT_EQ(With(kA, {"B0"}), Carried());
    Undo();
    EXPECT_EQ(kA, Carried());
    EXPECT_EQ(0, reports);
}

} // namespace
