// The replace and detach records, which later commands push, on fixtures built here.
#include "app/StatusLine.h"
#include "entities/EntityDelete.h"
#include "entities/Grouping.h"
#include "scene/Document.h"
#include "scene/HiddenEntities.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/WeldedPoints.h"
#include "selection/formSelectionWindow.h"
#include "tests/entities/EntityFixture.h"
#include "undo/ActionChangeFatherGrp.h"
#include "undo/ActionDetachPols.h"
#include "undo/ActionReplaceGrp.h"
#include "undo/GroupReplacement.h"

#include <QListWidgetItem>

namespace {

// The points of polygon, in its order.
std::vector<int32_t> PointsOf(int32_t polygon) {
    // Empty when the polygon has no first point: the walk ends at handle 0, which stands for no
    // further point.
    std::vector<int32_t> points;
    for (int32_t q = QOR_polygon_get_first_point(polygon); q != 0; q = QOR_point_get_next_point(q))
        points.push_back(q);
    return points;
}

// Each test builds its own groups and fills or makes an undo entry, then checks the world, the
// selection and the group tree after Undo and Redo.
class HierarchyRecordsTest : public EntityTest {
protected:
    void TearDown() override {
        // The selected polygons and points are dropped before the base fixture tears down, so none
        // of their handles stays in the selection past the test that made them.
        Sel().ClearSelectedParts(Selection::PartNotice::Quiet);
        EntityTest::TearDown();
    }
};

// The replacement is done by hand: the record gets both groups, R is taken out, and only then is
// the entry pushed. Undo must swap R2 for R below the same father and bring back the polygon and
// points that were selected in R; Redo swaps them again with nothing selected inside R2.
TEST_F(HierarchyRecordsTest, ReplaceSwapsTheGroupsAndTheSubObjectCounts) {
    const int32_t a = NewGroup("A", Doc().RootGroup);
    const int32_t replaced = NewGroup("R", a);
    const int32_t square = NewSquare(replaced, 0);
    const int32_t replacing = NewGroup("R2", a);
    const int32_t replacingSquare = NewSquare(replacing, 0);
    Refill();
    SelectGroup(replaced);
    // Its welded points, as editing its polygons built them.
    Sel().WorldMoved(Selection::Moved::Welds);
    const int32_t corner = QOR_polygon_get_first_point(square);
    Sel().SetSelectedPolygons(std::vector<int32_t>{square});
    // Two corners of the same square, so that the count of points (2) and the count of polygons
    // those points belong to (1) differ and cannot be mistaken for each other.
    Sel().SetSelectedPoints(std::vector<int32_t>{corner, QOR_point_get_next_point(corner)});
    auto entry = NewUndoEntry(ActionCode::ReplaceGrp);
    entry->Record<ActionReplaceGrp>()->SetGrpThatWasReplaced(replaced, a);
    entry->Record<ActionReplaceGrp>()->SetGrpReplacedWith(replacing);
    const int32_t out[] = {replaced};
    // R leaves the world but its handle stays in use: Undo is expected to put this very group back
    // below A.
    Doc().RemoveGroups(out);
    UndoRedoStack()->Push(entry);

    Undo();
    EXPECT_TRUE(In(replaced, a));
    EXPECT_TRUE(Out(replacing));
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(replaced, Sel().SelectedEntity());
    EXPECT_EQ(1, Sel().NumOfSelPols());
    // The selection arrays count from 1, so the first selected polygon is at index 1.
    EXPECT_EQ(square, Sel().SelPolsArray()[1]);
    EXPECT_EQ(2, Sel().NumOfSelPts());
    EXPECT_EQ(1, Sel().NumOfSelPtsPols());
    // Dump writes the children of a group in brackets after its name, so R2 being absent here
    // shows that its node is gone as well.
    EXPECT_EQ("A[R]", Dump(Groups()));

    Redo();
    EXPECT_TRUE(In(replacing, a));
    EXPECT_TRUE(Out(replaced));
    EXPECT_EQ(replacing, Sel().SelectedEntity());
    // One check for three counts: none of them is negative, so the sum is 0 just when each of them
    // is.
    EXPECT_EQ(0, Sel().NumOfSelPols() + Sel().NumOfSelPts() + Sel().NumOfSelPtsPols());
    EXPECT_EQ("A[R2]", Dump(Groups()));

    // The new group's polygon selected and let go again, as a selection undone leaves it: Undo
    // gives the replaced group the polygons and points it had, not what the lists hold now.
    Sel().SetSelectedPolygons(std::vector<int32_t>{replacingSquare});
    Sel().SetSelectedPoints(PointsOf(replacingSquare));
    Sel().ClearSelectedParts();
    Undo();
    // An assertion that stops the test, since the next line reads the first element and needs it
    // to be there.
    ASSERT_EQ(1, Sel().NumOfSelPols());
    EXPECT_EQ(square, Sel().SelPolsArray()[1]);
    ASSERT_EQ(2, Sel().NumOfSelPts());
    EXPECT_EQ(corner, Sel().SelPtsArray()[1]);
    EXPECT_EQ(4, Sel().NumOfSelPolsRelatedPts()) << "the welded corners of the square";
    Redo();
    UndoRedoStack()->Reset();
    EXPECT_EQ(0, QOR_group_is_disable(replacing)) << "the record deletes nothing";
}

// The group a replacement's Undo or Redo puts back is the selected one on the screen too: its
// node is the tree's highlighted one.
TEST_F(HierarchyRecordsTest, ReplaceHighlightsTheGroupItSelects) {
    const int32_t replaced = NewGroup("R", Doc().RootGroup);
    NewSquare(replaced, 0);
    const int32_t replacing = NewGroup("R2", Doc().RootGroup);
    NewSquare(replacing, 0);
    Refill();
    SelectGroup(replaced);
    auto entry = NewUndoEntry(ActionCode::ReplaceGrp);
    entry->Record<ActionReplaceGrp>()->SetGrpThatWasReplaced(replaced, Doc().RootGroup);
    entry->Record<ActionReplaceGrp>()->SetGrpReplacedWith(replacing);
    const int32_t out[] = {replaced};
    Doc().RemoveGroups(out);
    // The new group is selected before the push, so the first Undo has to move the highlight from
    // R2 back to R.
    SelectGroup(replacing);
    UndoRedoStack()->Push(entry);
    const auto highlighted = [](int32_t group) {
        const QTreeWidgetItem* node = Groups().Node(TreeNodeKey(EntityGroup, group));
        // The highlight is the bold font of the node's first column. A group without a node counts
        // as not highlighted, so a node that Undo failed to put back fails the test instead of
        // crashing it.
        return node && node->font(0).bold();
    };

    Undo();
    EXPECT_TRUE(highlighted(replaced));
    Redo();
    EXPECT_TRUE(highlighted(replacing));
    UndoRedoStack()->Reset();
}

// The moves of the polygon selection take the welded positions of its polygons: they follow the
// polygon selection through a replacement, its Undo and its Redo.
TEST_F(HierarchyRecordsTest, ReplacingKeepsTheSelectedPolygonsWeldedPositionsInStep) {
    const int32_t replaced = NewGroup("R", Doc().RootGroup);
    const int32_t chosen = NewSquare(replaced, 0);
    // This square stays unselected: the 4 positions expected below are the corners of the chosen
    // square alone, where the whole group would give 8.
    NewSquare(replaced, 5);
    const int32_t replacing = NewGroup("R2", Doc().RootGroup);
    NewSquare(replacing, 0);
    Refill();
    SelectGroup(replaced);
    BuildGroupWeldedPoints(replaced);
    Sel().SetSelectedPolygons(std::vector<int32_t>{chosen});
    Sel().WorldMoved(Selection::Moved::GroupParts);
    ASSERT_EQ(4, Sel().NumOfSelPolsRelatedPts());
    // Here the replacement goes through the shared commit function, which also leaves the entry
    // that the Undo below takes back.
    CommitGroupReplacement({replaced, Doc().RootGroup, false}, replacing);
    EXPECT_EQ(0, Sel().NumOfSelPols());
    EXPECT_EQ(0, Sel().NumOfSelPolsRelatedPts());
    Undo();
    EXPECT_EQ(1, Sel().NumOfSelPols());
    EXPECT_EQ(4, Sel().NumOfSelPolsRelatedPts());
    Redo();
    EXPECT_EQ(0, Sel().NumOfSelPolsRelatedPts());
    ReleaseWeldedPts();
}

// Only the recorded polygon may change groups: the other square stays in O through Undo and Redo,
// and N itself leaves the world with Undo and returns with Redo.
TEST_F(HierarchyRecordsTest, DetachMovesThePolygonsBetweenTheSameTwoGroups) {
    const int32_t old = NewGroup("O", Doc().RootGroup);
    const int32_t kept = NewSquare(old, 0);
    const int32_t moved = NewSquare(old, 5);
    Refill();
    SelectGroup(old);
    Sel().SetSelectedPolygons(std::vector<int32_t>{moved});
    auto entry = NewUndoEntry(ActionCode::DetachPols);
    // Takes no list, so it has to run while the polygon to move is the selected one, before the
    // new group is selected further down.
    entry->Record<ActionDetachPols>()->SetDetachedPolsToCurrSel();
    entry->Record<ActionDetachPols>()->SetOldGrp(old);
    const int32_t made = NewGroup("N", Doc().RootGroup);
    QOR_polygon_set_group(moved, made);
    // Refill ran before N existed, so its node is added here by hand.
    RequireSceneTreeNodes().AddNode(QString(), Key("Group", made), QStringLiteral("N"),
                                    QStringLiteral("Group"));
    SelectGroup(made);
    entry->Record<ActionDetachPols>()->SetNewGrp(made);
    UndoRedoStack()->Push(entry);

    Undo();
    EXPECT_EQ(old, QOR_polygon_get_group(moved));
    EXPECT_EQ(old, QOR_polygon_get_group(kept));
    EXPECT_TRUE(Out(made));
    EXPECT_EQ(old, Sel().SelectedEntity());

    Redo();
    EXPECT_EQ(made, QOR_polygon_get_group(moved));
    EXPECT_EQ(old, QOR_polygon_get_group(kept));
    EXPECT_TRUE(In(made, Doc().RootGroup));
    EXPECT_EQ(made, Sel().SelectedEntity());
    EXPECT_EQ("O, N", Dump(Groups()));
}

TEST_F(HierarchyRecordsTest, AttachUndoPutsTheGroupsBackAtTheTopAndKeepsTheTargetSelected) {
    const int32_t target = NewGroup("T", Doc().RootGroup);
    const int32_t x = NewGroup("X", Doc().RootGroup);
    const int32_t y = NewGroup("Y", Doc().RootGroup);
    Refill();
    SelectGroup(target);
    // What the selection window's attach leaves behind.
    QOR_group_set_father_group(x, target);
    // Both groups change father directly in the engine, which the tree does not show until the
    // Refill that follows.
    QOR_group_set_father_group(y, target);
    Refill();
    auto entry = NewUndoEntry(ActionCode::ChngFatherGrp);
    entry->Record<ActionChangeFatherGrp>()->SetParentGrps(Doc().RootGroup, target, 0);
    const int32_t children[] = {x, y};
    // One record holds both children, so a single Undo moves X and Y back together.
    entry->Record<ActionChangeFatherGrp>()->SetChildGrps(children, 2);
    UndoRedoStack()->Push(entry);

    Undo();
    EXPECT_EQ(Doc().RootGroup, Father(x));
    EXPECT_EQ(Doc().RootGroup, Father(y));
    EXPECT_EQ("T, X, Y", Dump(Groups()));
    EXPECT_EQ(target, Sel().SelectedEntity());
    // The tree keeps a selected key of its own, checked apart from the selected entity.
    EXPECT_EQ(Key("Group", target), Groups().SelectedKey());
    Redo();
    EXPECT_EQ(target, Father(x));
    EXPECT_EQ("T[X, Y]", Dump(Groups()));
    EXPECT_EQ(target, Sel().SelectedEntity());
}

TEST_F(HierarchyRecordsTest, MovingAGroupKeepsTheHiddenMarksOfTheGroupAndOfItsFather) {
    const int32_t a = NewGroup("A", Doc().RootGroup);
    const int32_t b = NewGroup("B", a);
    NewGroup("C", b);
    Refill();
    HideUnhideGroup(a, true);
    HideUnhideGroup(b, true);
    SelectGroup(b);
    mnuGroupMenuRemoveFrmGrp_Click();
    // A star marks a hidden group. B comes out to the top level with its mark and its child C, and
    // A keeps its own mark; C was never hidden itself and has none.
    EXPECT_EQ("A*, B*[C]", Dump(Groups()));
    Undo();
    EXPECT_EQ("A*[B*[C]]", Dump(Groups()));
    EXPECT_TRUE(IsGrpHidden(a));
    // Hiding shows in two places, the editor's hidden mark and the engine's disabled flag, and
    // both must survive the move.
    EXPECT_EQ(1, QOR_group_is_disable(a));
    Redo();
    EXPECT_EQ("A*, B*[C]", Dump(Groups()));
    EXPECT_EQ(1, QOR_group_is_disable(b));
}

// The status bar counts the selected group's polygons as the group holds them after every turn
// of Group > Attach, its Undo and its Redo.
TEST_F(HierarchyRecordsTest, AttachItsUndoAndRedoShowTheSelectedGroupsPolygonCount) {
    const int32_t target = NewGroup("T", Doc().RootGroup);
    NewSquare(target, 0);
    const int32_t x = NewGroup("X", Doc().RootGroup);
    NewSquare(x, 2);
    NewSquare(x, 4);
    Refill();
    SelectGroup(target);
    ASSERT_EQ(QStringLiteral("1"), GetStatusLine().PanelText(2));
    // Set before the window is constructed, with the values for Group > Attach.
    formSelectionWindow::SetSelectionType(-1, 0, 0, -1, 2, 0);
    {
        formSelectionWindow window;
        window.ItemOf(EntityGroup, x)->setSelected(true);
        window.cmdOk_Click();
    }
    ASSERT_EQ(target, Father(x));
    // The count takes in sub-groups: 1 square in T and 2 in the attached X make 3, and Undo brings
    // it back to 1.
    EXPECT_EQ(QStringLiteral("3"), GetStatusLine().PanelText(2));
    Undo();
    ASSERT_EQ(Doc().RootGroup, Father(x));
    EXPECT_EQ(QStringLiteral("1"), GetStatusLine().PanelText(2));
    Redo();
    ASSERT_EQ(target, Father(x));
    EXPECT_EQ(QStringLiteral("3"), GetStatusLine().PanelText(2));
}

} // namespace
