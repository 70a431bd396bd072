// Creating circular and custom tracks: their points, their tree nodes, the selection and the one
// undo entry each, and the ways custom laying ends.
#include "app/UpDownCounter.h"
#include "entities/TrackCreation.h"
#include "entities/TrackLaying.h"
#include "scene/Document.h"
#include "tests/entities/TrackFixture.h"
#include "undo/ActionCreate.h"
#include "undo/ActionUndoRedo.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

// Runs the track creation commands against the fixture's recording host, then reads the engine,
// the tree nodes, the selection and the undo stack to see what they left. A circular track takes
// one call. A custom one needs StartCustomTrk first, then button 1 clicks that gather points in
// CustomTrkPoints, and a button 2 click that turns them into a track or gives up. CustomMode stays
// set until that click or ResetCustomTrk ends the laying. ExpectCreated judges whatever is
// selected, so it has to run before anything else is created or selected.
class TrackLayingTest : public TrackTest {
protected:
    // The created track is the selection, has its node and one creation entry.
    void ExpectCreated(const QString& name) {
        // The handle read next is a track only if the type is. ASSERT leaves just this helper, so
        // the calling test still goes on after a failure.
        ASSERT_EQ(EntityTrack, Sel().SelectedEntityType());
        const int32_t track = Sel().SelectedEntity();
        EXPECT_EQ(track, QOR_track_get_using_name(name.toLatin1().constData()));
        EXPECT_EQ(1, QOR_track_get_save_flag(track));
        const QString key = TreeNodeKey(EntityTrack, track);
        EXPECT_EQ(name, nodes.Text(key));
        EXPECT_EQ(QStringLiteral("TRACK"), nodes.Parent(key));
        EXPECT_EQ(QStringLiteral("Track"), nodes.Image(key));
        const auto entry = UndoRedoStack()->Retrive();
        // Stops here when there is no entry or it carries another kind of record, as the lines
        // below dereference both.
        ASSERT_TRUE(entry && entry->Record<ActionCreate>());
        EXPECT_EQ(ActionCode::Create, entry->ActionType);
        EXPECT_EQ(EntityTrack, entry->Record<ActionCreate>()->Kind());
        EXPECT_EQ(track, entry->Record<ActionCreate>()->Handle());
    }
    // The default position is arbitrary: the point laid comes from host.gridPoint, not from x and
    // y.
    void Click(int16_t button, float x = 10, float y = 20) { CreateCustomTrack(button, x, y); }
};

TEST_F(TrackLayingTest, CircularTrackIsACyclicRingInTheXYPlane) {
    Doc().WorldSize = 50;
    CreateCircularTrack(8);
    ExpectCreated(QStringLiteral("Track01"));
    const std::vector<Vector3D> points = PointsOf(Sel().SelectedEntity());
    ASSERT_EQ(8u, points.size());
    EXPECT_EQ(1, QOR_track_is_cyclic(Sel().SelectedEntity()));
    for (std::size_t k = 0; k < points.size(); ++k) {
        // The ring has a radius of 5 for a world of 50. With 8 points the step is 45 degrees, so k
        // = 1 expects about (3.54, 3.54) and k = 2 expects (0, 5).
        const double angle = 2.0 * static_cast<double>(k) * 3.14159265358979 / 8;
        EXPECT_NEAR(5 * std::cos(angle), points[k][0], 1e-12) << k;
        EXPECT_NEAR(5 * std::sin(angle), points[k][1], 1e-12) << k;
        EXPECT_EQ(0, points[k][2]);
    }
    EXPECT_NEAR(5, points[0][0], 1e-12);
    EXPECT_GT(points[1][1], 0); // counter-clockwise
    // Searched for rather than expected at a fixed place, because repaints and other host calls
    // land in the same list.
    EXPECT_TRUE(std::find(host.calls.begin(), host.calls.end(), "dispatcher") != host.calls.end());
}

TEST_F(TrackLayingTest, EmptyWorldPutsEveryPointAtTheOriginAndNamesCount) {
    // The radius follows the world size, so a size of 0 collapses the ring onto the origin.
    Doc().WorldSize = 0;
    CreateCircularTrack(3);
    CreateCircularTrack(3);
    ExpectCreated(QStringLiteral("Track02"));
    for (const Vector3D& p : PointsOf(Sel().SelectedEntity()))
        EXPECT_EQ((Vector3D{0, 0, 0}), p);
}

TEST_F(TrackLayingTest, DialogStartsAtEightPointsAndNeverGoesBelowThree) {
    formCreateTrack form(nullptr);
    EXPECT_EQ(8, form.updwnNumOfPts->Value());
    EXPECT_EQ(QStringLiteral("8"), form.lblNumOfPts->text());
    // A value below the minimum is raised to 3, and the label has to follow the corrected value,
    // not the requested one.
    form.updwnNumOfPts->SetValue(1);
    EXPECT_EQ(3, form.updwnNumOfPts->Value());
    EXPECT_EQ(QStringLiteral("3"), form.lblNumOfPts->text());
    form.cmdCustom_Click();
    EXPECT_TRUE(formCreateTrack::CustomMode);
    EXPECT_EQ(0, Sel().SelectedEntityType());
}

TEST_F(TrackLayingTest, LeftClicksLaySurfaceOrGridPointsAndARightClickMakesTheTrack) {
    StartCustomTrk();
    EXPECT_EQ("Cross hair", host.cursor);
    // No geometry in this world: every point comes from the focused viewport's grid.
    host.gridPoint = {1, 2, 0};
    // The position is rounded, not cut off: 10.4 becomes 10 and 20.6 becomes 21. One more call is
    // recorded after the snap, hence the second to last place.
    Click(1, 10.4f, 20.6f);
    EXPECT_EQ("snap 10,21", host.calls.at(host.calls.size() - 2));
    host.gridPoint = {3, 4, 0};
    Click(1);
    ASSERT_EQ(2u, CustomTrkPoints().size());
    // Set before the click, since the question is asked and answered inside it.
    answer = vbNo;
    Click(2);
    EXPECT_EQ((std::vector<std::string>{"Should the track be cyclic?"}), questions);
    ExpectCreated(QStringLiteral("Track01"));
    EXPECT_EQ(0, QOR_track_is_cyclic(Sel().SelectedEntity()));
    EXPECT_EQ((std::vector<Vector3D>{{1, 2, 0}, {3, 4, 0}}), PointsOf(Sel().SelectedEntity()));
    // Midpoint of the two points: (1 + 3) / 2 = 2 and (2 + 4) / 2 = 3.
    EXPECT_EQ((Vector3D{2, 3, 0}), Sel().TrackCenter());
    EXPECT_FALSE(formCreateTrack::CustomMode);
    EXPECT_TRUE(CustomTrkPoints().empty());
    EXPECT_EQ("Select", host.cursor);
}

TEST_F(TrackLayingTest, FewerThanTwoPointsCreateNothingAndEndLaying) {
    for (const int laid : {0, 1}) {
        StartCustomTrk();
        for (int i = 0; i < laid; ++i)
            Click(1);
        // Each round must produce exactly one message of its own.
        questions.clear();
        Click(2);
        EXPECT_EQ((std::vector<std::string>{"We need to have atleast 2 points. No track has been created."}),
                  questions);
        EXPECT_FALSE(formCreateTrack::CustomMode);
        EXPECT_TRUE(CustomTrkPoints().empty());
        EXPECT_EQ(0, QOR_track_get_first_track());
        EXPECT_TRUE(nodes.ChildKeys(QStringLiteral("TRACK")).empty());
        EXPECT_FALSE(UndoRedoStack()->Retrive());
    }
}

TEST_F(TrackLayingTest, ResetDiscardsThePointsAndRestoresTheSelectCursor) {
    StartCustomTrk();
    Click(1);
    ResetCustomTrk();
    EXPECT_FALSE(formCreateTrack::CustomMode);
    EXPECT_TRUE(CustomTrkPoints().empty());
    EXPECT_EQ("Select", host.cursor);
    EXPECT_EQ(0, QOR_track_get_first_track());
}

TEST_F(TrackLayingTest, OnlyTheSelectToolLaysOrEnds) {
    StartCustomTrk();
    Click(1);
    Click(1);
    // Two points are already laid, so the button 2 click below would have enough for a track if
    // the tool were not checked.
    ToolMode = 4;
    Click(1);
    Click(2);
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(formCreateTrack::CustomMode);
    EXPECT_EQ(2u, CustomTrkPoints().size());
    EXPECT_EQ(0, QOR_track_get_first_track());
}

TEST_F(TrackLayingTest, TakingBackStopsAtNone) {
    StartCustomTrk();
    Click(1);
    // The result tells whether there was a point to remove: the only one goes here, and the next
    // call finds none.
    EXPECT_TRUE(TakeBackCustomTrkPt());
    EXPECT_FALSE(TakeBackCustomTrkPt());
}

} // namespace
