/*
 * Checks measuring, moving, turning and scaling a track, as a whole or by chosen points. Each test
 * builds a track in the engine, calls the helpers and reads the points back to compare them with
 * positions worked out by hand. Whole-track turns and scales pivot on the selection's track
 * centre, which must be set before the call. RotateTrackPoints takes its points and pivot from the
 * track-point selection, while ScaleTrackPoints is handed both.
 */
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/TrackHelpers.h"
#include "support/SelectionSetup.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A world holding one track through the given points, and the track-point selection cleared.
class TrackHelpersTest : public ::testing::Test {
protected:
    // The track centre and the chosen points live in the selection, not in the engine, so closing
    // the engine is not relied on to reset them.
    void SetUp() override {
        QOR_engine_close();
        Sel().SetTrackCenter({});
        Sel().SetSelectedTrackPoints({});
    }
    void TearDown() override {
        SetTestSelection(EntityNone, 0);
        QOR_engine_close();
    }

    // Flattens the points to x, y, z triples, the layout the engine reads; the count passed is of
    // points, not of doubles.
    static int32_t MakeTrack(const std::vector<Vector3D>& points) {
        std::vector<double> flat;
        for (const Vector3D& p : points)
            flat.insert(flat.end(), p.begin(), p.end());
        return QOR_track_create("path", 0, flat.data(), static_cast<int32_t>(points.size()));
    }
    static std::vector<Vector3D> Points(int32_t track) {
        std::vector<Vector3D> out(static_cast<size_t>(QOR_track_get_number_of_points(track)));
        for (size_t i = 0; i < out.size(); ++i)
            QOR_track_get_point(track, static_cast<int32_t>(i), out[i].data());
        return out;
    }
    // A tolerance of 0 demands exact equality. The size assertion comes first to keep the indexing
    // in range, but its failure leaves only this helper, and the calling test runs on.
    static void ExpectPoints(const std::vector<Vector3D>& expected, int32_t track, double tol = 1e-12) {
        const std::vector<Vector3D> actual = Points(track);
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(expected[i][k], actual[i][k], tol) << "point " << i << " component " << k;
    }
};

// The extent holds the three minima, then the three maxima. In x the points span -4 to 2, giving
// centre -1 and size 6.
TEST_F(TrackHelpersTest, ExtentCentreAndSizeSpanThePoints) {
    const int32_t track = MakeTrack({{1, -2, 3}, {-4, 5, 0}, {2, 0, -6}});
    BoxExtents box{};
    GetTrackExtent(track, box);
    EXPECT_EQ((BoxExtents{-4, -2, -6, 2, 5, 3}), box);
    Vector3D centre{}, size{};
    GetTrackCenter(track, centre);
    GetTrackSize(track, size);
    EXPECT_EQ((Vector3D{-1, 1.5, -1.5}), centre);
    EXPECT_EQ((Vector3D{6, 7, 9}), size);
}

TEST_F(TrackHelpersTest, OnePointIsItsOwnBoxAndCentre) {
    const int32_t track = MakeTrack({{7, 8, 9}});
    Vector3D centre{}, size{};
    GetTrackCenter(track, centre);
    GetTrackSize(track, size);
    EXPECT_EQ((Vector3D{7, 8, 9}), centre);
    EXPECT_EQ((Vector3D{0, 0, 0}), size);
}

// The empty box is inside out, minimum 1e32 and maximum -1e32, so its centre comes to 0 and its
// size to -2e32. A negative size therefore marks a track without points.
TEST_F(TrackHelpersTest, TrackWithoutPointsHasTheEmptyBoxAndNothingMoves) {
    const int32_t track = MakeTrack({});
    BoxExtents box{};
    GetTrackExtent(track, box);
    EXPECT_EQ((BoxExtents{1e32, 1e32, 1e32, -1e32, -1e32, -1e32}), box);
    Vector3D centre{5, 5, 5}, size{};
    GetTrackCenter(track, centre);
    GetTrackSize(track, size);
    EXPECT_EQ((Vector3D{0, 0, 0}), centre);
    EXPECT_EQ((Vector3D{-2e32, -2e32, -2e32}), size);
    MoveTrackTo(track, {10, 10, 10});
    RotateTrack(track, 90, 2);
    ScaleTrack(track, {2, 2, 2});
    EXPECT_EQ(0, QOR_track_get_number_of_points(track));
}

// The centre starts at (1, 2, 3), so reaching (10, 10, 10) shifts each point by (9, 8, 7).
// MoveTrack takes such an offset, not a location.
TEST_F(TrackHelpersTest, MoveTrackToPutsTheCentreOnTheLocation) {
    const int32_t track = MakeTrack({{0, 0, 0}, {2, 4, 6}});
    MoveTrackTo(track, {10, 10, 10});
    ExpectPoints({{9, 8, 7}, {11, 12, 13}}, track);
    MoveTrack(track, {-9, -8, -7});
    ExpectPoints({{0, 0, 0}, {2, 4, 6}}, track);
}

// Both positions are relative to the pivot, which the test adds to them.
struct TurnCase {
    int32_t axis;
    Vector3D from;
    Vector3D to;
};

class RotateTrackByAxis : public TrackHelpersTest, public ::testing::WithParamInterface<TurnCase> {};

// A positive angle turns +x toward +y about z, +x toward +z about y and +y toward +z about x.
TEST_P(RotateTrackByAxis, TurnsAboutTheAxisThroughTrackCenter) {
    const TurnCase& c = GetParam();
    const Vector3D pivot{1, 2, 3};
    Vector3D from = c.from, to = c.to;
    AddToVector(from, pivot);
    AddToVector(to, pivot);
    // The second point lies on the pivot and must stay put; a turn about the origin would carry it
    // away.
    const int32_t track = MakeTrack({from, pivot});
    Sel().SetTrackCenter(pivot);
    RotateTrack(track, 90, c.axis);
    ExpectPoints({to, pivot}, track, 1e-12);
    RotateTrack(track, -90, c.axis);
    ExpectPoints({from, pivot}, track, 1e-12);
}

// The first case keeps z at 5, as a turn about z must. Axes 3 and -1 name no axis and leave the
// points alone.
INSTANTIATE_TEST_SUITE_P(TrackHelpers, RotateTrackByAxis,
                         ::testing::Values(TurnCase{2, {1, 0, 5}, {0, 1, 5}},
                                           TurnCase{1, {1, 0, 0}, {0, 0, 1}},
                                           TurnCase{0, {0, 1, 0}, {0, 0, 1}},
                                           TurnCase{3, {1, 2, 3}, {1, 2, 3}},
                                           TurnCase{-1, {1, 2, 3}, {1, 2, 3}}));

// Worked for the first point: its offset from the centre is (2, 3, 4), scaled to (4, 3, 2), which
// lands on (5, 4, 3). These values are exact in binary, hence the zero tolerance.
TEST_F(TrackHelpersTest, ScaleTrackScalesOffsetsFromTrackCenter) {
    const int32_t track = MakeTrack({{3, 4, 5}, {1, 1, 1}, {0, -1, 2}});
    Sel().SetTrackCenter({1, 1, 1});
    ScaleTrack(track, {1, 1, 1});
    ExpectPoints({{3, 4, 5}, {1, 1, 1}, {0, -1, 2}}, track, 0);
    ScaleTrack(track, {2, 1, 0.5});
    ExpectPoints({{5, 4, 3}, {1, 1, 1}, {-1, -1, 1.5}}, track, 0);
}

TEST_F(TrackHelpersTest, SelectedPointsTurnAndScaleAboutTheirPivotAndOthersStay) {
    const int32_t track = MakeTrack({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {9, 9, 9}});
    // The track is selected first, since the next call gives only point indices, counted from 0.
    SetTestSelection(EntityTrack, track);
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{1, 2});
    ASSERT_EQ((Vector3D{3, 0, 0}), Sel().SelTrackPtsAvgCenter());
    // Axis comes before angle here, the reverse of RotateTrack. About (3, 0, 0), the offset (-1,
    // 0, 0) turns to (0, -1, 0), so point 1 lands on (3, -1, 0).
    RotateTrackPoints(track, 2, 90);
    ExpectPoints({{0, 0, 0}, {3, -1, 0}, {3, 1, 0}, {9, 9, 9}}, track);

    // Entries are read from slot 1, so a count of 2 takes points 3 and 0, and slot 0 is filler.
    // Points 1 and 2 are still selected but stay, as the list alone decides.
    const std::vector<int32_t> list{0, 3, 0};
    ScaleTrackPoints(track, {2, 2, 2}, list, 2, {1, 1, 1});
    ExpectPoints({{-1, -1, -1}, {3, -1, 0}, {3, 1, 0}, {17, 17, 17}}, track);
}

// With a count of 0 no slot is read, so even a list without slot 0 raises nothing.
TEST_F(TrackHelpersTest, NoSelectedPointsChangeNothing) {
    const int32_t track = MakeTrack({{1, 2, 3}});
    RotateTrackPoints(track, 2, 90);
    ScaleTrackPoints(track, {2, 2, 2}, {}, 0, {0, 0, 0});
    ExpectPoints({{1, 2, 3}}, track, 0);
}

TEST_F(TrackHelpersTest, IndexListShorterThanItsCountRaisesSubscriptError) {
    const int32_t track = MakeTrack({{1, 0, 0}, {2, 0, 0}});
    // A count of 2 needs slots 1 and 2, but this list ends at slot 1. Point 1 is scaled from 2 to
    // 4 before the error and is not put back.
    const std::vector<int32_t> list{0, 1};
    try {
        ScaleTrackPoints(track, {2, 2, 2}, list, 2, {0, 0, 0});
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(errSubscriptOutOfRange, e.Number());
    }
    // The entries before the missing one were done.
    ExpectPoints({{1, 0, 0}, {4, 0, 0}}, track, 0);
}

} // namespace
