// Inserting points on the edge under the mouse and deleting the selected points, through the
// fixture's top-down projection (world (x, y) on pixel (100 + 10x, 100 - 10y)).
#include "entities/TrackPointEdits.h"
#include "scene/Document.h"
#include "tests/entities/TrackFixture.h"
#include "undo/ActionUndoRedo.h"

namespace {

// Exercises the two edits on a selected track's points. Hovering stores in TrackInsert whether an
// edge is under the mouse, which point it follows and the place on it; InsertTrackPt works from
// that stored result, so a hover has to come before it. Deleting works from the selected point
// indexes instead. An edit that goes through empties the point selection and the undo stack and
// marks the document as needing a save, while a refused one leaves points and entries as they
// were.
class TrackPointEditsTest : public TrackTest {
protected:
    // Points 0 (0, 0), 1 (4, 0), 2 (4, 4): pixels (100, 100), (140, 100), (140, 60).
    int32_t Corner(bool cyclic) { return SelectTrack({0, 0, 0, 4, 0, 0, 4, 4, 0}, cyclic); }
    void Hover(float x, float y) { MonitorInsertTrackPoint(0, x, y); }
    // The tests only care that the stack holds an entry, not which action it stands for.
    void PushEntry() { PushUndoEntry(NewUndoEntry(ActionCode{9})); }
    const std::string& LastQuestion() const { return questions.back(); }
};

TEST_F(TrackPointEditsTest, TheInsertButtonGoingDownSelectsTheSelectTool) {
    ToolMode = 5;
    // The button coming up must leave the current tool alone.
    tlbrBtnInsert_ButtonClick(false);
    EXPECT_EQ(5, ToolMode);
    tlbrBtnInsert_ButtonClick(true);
    EXPECT_EQ(0, ToolMode);
}

TEST_F(TrackPointEditsTest, HoverFindsTheFirstEdgeWithinTheMarginOfItsEnds) {
    struct Case {
        bool cyclic;
        float x, y;
        bool hit;
        int32_t after;
    };
    // On screen, edge 0 runs from (100, 100) to (140, 100), edge 1 from there up to (140, 60), and
    // the closing edge back to (100, 100) through (120, 80).
    const Case cases[] = {
        {false, 120, 101, true, 0},  // on edge 0, a pixel off
        {false, 120, 103, false, 0}, // three pixels off
        {false, 140, 100, true, 0},  // exactly on point 1: the earlier edge wins
        {false, 140, 59, true, 1},   // a pixel beyond the last point
        {false, 140, 55, false, 0},  // further beyond the last point
        {false, 120, 80, false, 0},  // no closing edge on an open track
        {true, 120, 80, true, 2},    // the closing edge of a cyclic track
    };
    for (const Case& c : cases) {
        Corner(c.cyclic);
        Hover(c.x, c.y);
        EXPECT_EQ(c.hit, TrackInsert().InsertTrkPtValid) << c.x << "," << c.y;
        EXPECT_EQ(c.hit ? "Cross hair" : "Pointer", host.cursor) << c.x << "," << c.y;
        // After a miss the index has no meaning, so it is compared only for hits.
        if (c.hit) {
            EXPECT_EQ(c.after, TrackInsert().InsertAfterTrkPt) << c.x << "," << c.y;
        }
    }
}

TEST_F(TrackPointEditsTest, EdgesThatDoNotProjectAreSkipped) {
    Corner(false);
    // The mouse is in the middle of edge 0, so only the projection's answer can rule it out. Any
    // nonzero answer counts, positive here and negative below.
    edgeAnswer = 1;
    Hover(120, 100);
    EXPECT_FALSE(TrackInsert().InsertTrkPtValid);
    edgeAnswer = -1;
    Hover(120, 100);
    EXPECT_FALSE(TrackInsert().InsertTrkPtValid);
}

TEST_F(TrackPointEditsTest, CoincidentPointsGiveNoEdgeAndNoError) {
    SelectTrack({0, 0, 0, 0, 0, 0, 4, 0, 0}, false);
    Hover(100, 100);
    EXPECT_TRUE(TrackInsert().InsertTrkPtValid);
    // Edge 0 has no length and is passed over, though the mouse is right on it; edge 1 starts at
    // the same pixel and is hit at its beginning.
    EXPECT_EQ(1, TrackInsert().InsertAfterTrkPt);
    EXPECT_EQ((Vector3D{0, 0, 0}), TrackInsert().InsertTrkPtLoc);
    // A circular track of an empty world: every point at the origin.
    SelectTrack(std::vector<double>(24, 0.0), true);
    Hover(100, 100);
    // The 24 zeros make 8 points, so all 8 edges, the closing one included, have no length.
    EXPECT_FALSE(TrackInsert().InsertTrkPtValid);
    EXPECT_EQ("Pointer", host.cursor);
}

TEST_F(TrackPointEditsTest, InsertingOnPointKGivesTheNewPointIndexK) {
    const int32_t track = Corner(false);
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{2});
    // Point 1 ends edge 0 and starts edge 1. Edge 0 wins, so the new point goes in after point 0
    // as index 1, and the old point 1 moves to index 2.
    Hover(140, 100);
    InsertTrackPt();
    EXPECT_EQ((std::vector<Vector3D>{{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 4, 0}}), PointsOf(track));
    // Indexes behind the new point shift by one, so the kept index 2 would now mean a different
    // point.
    EXPECT_EQ(0, Sel().NumOfSelTrackPts());
    // A second click without moving inserts again at the same place and index.
    InsertTrackPt();
    EXPECT_EQ(5u, PointsOf(track).size());
    EXPECT_EQ((Vector3D{4, 0, 0}), PointsOf(track)[1]);
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
}

TEST_F(TrackPointEditsTest, InsertingOnTheClosingEdgeAddsTheLastPoint) {
    const int32_t track = Corner(true);
    // Halfway along the edge from point 2 back to point 0. Inserting after point 2 gives index 3,
    // the end of the list, at world (2, 2).
    Hover(120, 80);
    InsertTrackPt();
    const std::vector<Vector3D> points = PointsOf(track);
    ASSERT_EQ(4u, points.size());
    EXPECT_NEAR(2, points[3][0], 1e-12);
    EXPECT_NEAR(2, points[3][1], 1e-12);
    EXPECT_EQ(0, points[3][2]);
}

TEST_F(TrackPointEditsTest, InsertingAsksWhenTheStackHoldsEntriesToUndoOrRedo) {
    struct Case {
        bool undone;
        int answer;
        bool inserted;
    };
    for (const Case c : {Case{false, vbNo, false}, Case{false, vbCancel, false}, Case{false, vbYes, true},
                         Case{true, vbYes, true}}) {
        // A refused round leaves its entry behind, so each round starts with a new stack.
        UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>();
        const int32_t track = Corner(false);
        // Popping this entry in the last case leaves it only to be redone, which must raise the
        // question as well.
        PushEntry();
        if (c.undone)
            UndoRedoStack()->Pop();
        questions.clear();
        answer = c.answer;
        Hover(120, 100);
        InsertTrackPt();
        EXPECT_EQ(1u, questions.size());
        EXPECT_EQ(gStr[42].toStdString(), LastQuestion());
        EXPECT_EQ(c.inserted ? 4u : 3u, PointsOf(track).size());
        // Agreeing empties the stack; both No and Cancel keep the entry.
        EXPECT_EQ(!c.inserted, UndoRedoStack()->HoldsEntries());
    }
}

TEST_F(TrackPointEditsTest, DeletingRemovesTheSelectedPointsAfterTheQuestion) {
    const int32_t track = SelectTrack({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, false);
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{0, 2});
    answer = vbNo;
    cmdTrkPtDelete_Click();
    EXPECT_EQ(4u, PointsOf(track).size());
    EXPECT_EQ(2, Sel().NumOfSelTrackPts());

    PushEntry();
    // Marks the state as saved after the push, so the need to save found below can only come from
    // the deletion.
    UndoRedoStack()->SetSaveMarker();
    answer = vbYes;
    cmdTrkPtDelete_Click();
    // Points 0 and 2 go. Removing 0 first would shift the rest down, and index 2 would then take
    // the point at x = 3, so the higher index has to go first.
    EXPECT_EQ((std::vector<Vector3D>{{1, 0, 0}, {3, 0, 0}}), PointsOf(track));
    EXPECT_EQ(0, Sel().NumOfSelTrackPts());
    EXPECT_FALSE(UndoRedoStack()->HoldsEntries());
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
    EXPECT_EQ("repaint", host.calls.back());
    // One question for each click: the held entry does not add a second one.
    EXPECT_EQ(2u, questions.size());
}

TEST_F(TrackPointEditsTest, DeletingEveryPointLeavesAnEmptyTrackAndNothingSelectedAsksNothing) {
    const int32_t track = Corner(true);
    cmdTrkPtDelete_Click();
    EXPECT_TRUE(questions.empty());
    // Selected out of order on purpose, since the deletion may not rely on the order of selecting.
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{1, 0, 2});
    cmdTrkPtDelete_Click();
    EXPECT_EQ(0, QOR_track_get_number_of_points(track));
    EXPECT_EQ(1u, questions.size());
}

TEST_F(TrackPointEditsTest, IndexesComeHighestFirstAndTheSelectionStays) {
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{3, 7, 1, 5});
    // Slot 0 is a filler and the indexes start at slot 1, so sorting has to leave the first
    // element in place.
    EXPECT_EQ((std::vector<int32_t>{0, 7, 5, 3, 1}), GetTrkPtSelIndxesInDescendingOrder());
    EXPECT_EQ((std::vector<int32_t>{0, 3, 7, 1, 5}), Sel().SelTrackPtsArray());
}

TEST_F(TrackPointEditsTest, DeletingAnIndexOutsideTheTrackChangesNothing) {
    const int32_t track = Corner(false);
    // The valid indexes are 0 to 2, so 3 is the first one past the end.
    DeleteTrackPt(track, 3);
    DeleteTrackPt(track, -1);
    EXPECT_EQ(3u, PointsOf(track).size());
}

} // namespace
