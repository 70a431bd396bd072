// Selecting track points with clicks and rectangles through the fixture's top-down projection:
// point i of the test track lies at world (2i, 0), pixel (100 + 20i, 100); point 4 lies above the
// plane and does not project usably.
#include "entities/TrackPointSelection.h"
#include "scene/Document.h"
#include "support/SelectionSetup.h"
#include "tests/entities/TrackFixture.h"
#include "undo/ActionSelectTrkPts.h"
#include "undo/ActionUndoRedo.h"

namespace {

class TrackPointSelectionTest : public TrackTest {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        track = SelectTrack({0, 0, 0, 2, 0, 0, 4, 0, 0, 6, 0, 0, 8, 0, 1}, false);
    }
    // A rectangle over the pixels of points first to last.
    static SelectionCorners Over(int first, int last) {
        return {100 + 20 * first - 1, 99, 100 + 20 * last + 1, 101};
    }
    static SelectionCorners Click(int x, int y) { return {x, y, x, y}; }
    void Select(const SelectionCorners& r, bool ctrl = false, bool shift = false) {
        AsyncKeyState& keys = AsyncKeyState::Instance();
        if (ctrl)
            keys.Press(vkControl);
        if (shift)
            keys.Press(vkShift);
        SelectMultipleTrackPts(r);
        keys.Clear();
    }
    int32_t track = 0;
};

TEST_F(TrackPointSelectionTest, AClickCatchesAPointWithinTwoPixelsOnBothAxes) {
    struct Case {
        int dx, dy;
        bool caught;
    };
    for (const Case c :
         {Case{0, 0, true}, Case{2, -2, true}, Case{-2, 2, true}, Case{3, 0, false}, Case{0, -3, false}}) {
        Select(Click(140 + c.dx, 100 + c.dy));
        EXPECT_EQ(c.caught ? std::vector<int32_t>{2} : std::vector<int32_t>{}, SelectedIndexes())
            << c.dx << "," << c.dy;
    }
}

TEST_F(TrackPointSelectionTest, ModifiersReplaceAddAndRemoveKeepingTheOrderOfAdding) {
    struct Step {
        SelectionCorners r;
        bool ctrl, shift;
        std::vector<int32_t> after;
    };
    const Step steps[] = {
        {Over(2, 3), false, false, {2, 3}},       {Over(0, 0), true, false, {2, 3, 0}},
        {Over(0, 3), true, false, {2, 3, 0, 1}},  // already selected points change nothing
        {Over(2, 2), false, true, {3, 0, 1}},     // the gap closes, the rest keeps its order
        {Over(2, 2), false, true, {3, 0, 1}},     // nothing selected inside: no change
        {Over(2, 2), true, true, {3, 0, 1, 2}},   // Ctrl wins over Shift
        {Over(0, 4), false, false, {0, 1, 2, 3}}, // point 4 is not projectable
        {Over(4, 4), true, false, {0, 1, 2, 3}},  {Click(180, 50), false, false, {}}, // empty space clears
    };
    int pushed = 0;
    for (const Step& s : steps) {
        Select(s.r, s.ctrl, s.shift);
        EXPECT_EQ(s.after, SelectedIndexes());
        EXPECT_LE(static_cast<std::size_t>(Sel().NumOfSelTrackPts()) + 1, Sel().SelTrackPtsArray().size());
        ++pushed;
        ASSERT_TRUE(UndoRedoStack()->Retrive());
        EXPECT_EQ(ActionCode::SelectTrkPts, UndoRedoStack()->Retrive()->ActionType);
    }
    EXPECT_EQ(9, pushed);
}

TEST_F(TrackPointSelectionTest, ShiftCannotRemoveAPointThatDoesNotProject) {
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{4, 1});
    Select(Over(0, 4), false, true);
    EXPECT_EQ((std::vector<int32_t>{4}), SelectedIndexes());
}

TEST_F(TrackPointSelectionTest, AverageCentreFollowsTheSelectionAndIsKeptWithoutOne) {
    Select(Over(1, 3));
    EXPECT_EQ((Vector3D{4, 0, 0}), Sel().SelTrackPtsAvgCenter());
    Select(Click(180, 50));
    EXPECT_EQ((Vector3D{4, 0, 0}), Sel().SelTrackPtsAvgCenter());
}

TEST_F(TrackPointSelectionTest, UndoAndRedoRestoreTheSelectionsWithTheirOrder) {
    Select(Over(3, 3));
    Select(Over(0, 1), true);
    const std::vector<int32_t> newer = SelectedIndexes();
    ASSERT_EQ((std::vector<int32_t>{3, 0, 1}), newer);
    std::shared_ptr<ActionUndoRedo> entry = UndoRedoStack()->Pop();
    entry->Undo();
    EXPECT_EQ((std::vector<int32_t>{3}), SelectedIndexes());
    UndoRedoStack()->GetRedoObj()->Redo();
    EXPECT_EQ(newer, SelectedIndexes());
}

TEST_F(TrackPointSelectionTest, AnotherTrackSelectedEmptiesTheSelection) {
    Select(Over(0, 1));
    ASSERT_EQ(2, Sel().NumOfSelTrackPts());
    // The same track selected again keeps the points.
    Sel().Select(EntityTrack, Sel().SelectedEntity());
    EXPECT_EQ(2, Sel().NumOfSelTrackPts());
    // A quiet change lets them go at the next pick, before it reads them.
    const int32_t track = Sel().SelectedEntity();
    SetTestSelection(EntityTrack, QOR_track_create("other", 0, std::vector<double>{0, 0, 0}.data(), 1));
    EXPECT_EQ(2, Sel().NumOfSelTrackPts());
    Sel().FollowSelectedTrack();
    EXPECT_EQ(0, Sel().NumOfSelTrackPts());
    SetTestSelection(EntityTrack, track);
    Select(Over(0, 1));
    ASSERT_EQ(2, Sel().NumOfSelTrackPts());
    Sel().Select(EntityTrack, QOR_track_create("third", 0, std::vector<double>{0, 0, 0}.data(), 1));
    EXPECT_EQ(0, Sel().NumOfSelTrackPts());
}

} // namespace
