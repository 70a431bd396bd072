// The selected track drawn over a picture through the fixture's top-down projection (world (x, y)
// on pixel (100 + 10x, 100 - 10y)), and the track's centre.
#include "entities/TrackOverlays.h"
#include "scene/Document.h"
#include "support/SelectionSetup.h"
#include "tests/entities/TrackFixture.h"

namespace {

// Draws tracks into a recorded picture and reads single pixels back: white for segments, blue for
// point boxes, red for selected points. The drawing calls work on the current selection, so each
// test selects its track, or something else, before calling DrawTrack. DrawSelectedTrackPts comes
// after DrawTrack because its red boxes cover the blue ones. The last test leaves the picture
// aside and checks the centre held by the selection.
const QRgb kWhite = QColor(Qt::white).rgb();
const QRgb kBlue = QColor(Qt::blue).rgb();
const QRgb kRed = QColor(Qt::red).rgb();

class TrackOverlaysTest : public TrackTest {
protected:
    QRgb At(int x, int y) { return recorder.Picture().pixel(x, y); }
    // The outline of the point box around pixel (x, y) is drawn in colour: its left edge.
    bool BoxAt(int x, int y, QRgb colour) { return At(x - 2, y) == colour && At(x - 2, y - 2) == colour; }
};

TEST_F(TrackOverlaysTest, OpenTrackDrawsBoxesAndSegmentsButNoClosingOne) {
    SelectTrack({0, 0, 0, 4, 0, 0, 4, 4, 0}, false);
    DrawTrack(0);
    EXPECT_TRUE(BoxAt(100, 100, kBlue));
    // The white segment 0-1 runs through (138, 100), this box's left edge, so blue there also
    // shows that boxes cover segments.
    EXPECT_TRUE(BoxAt(140, 100, kBlue));
    EXPECT_TRUE(BoxAt(140, 60, kBlue));
    EXPECT_EQ(kWhite, At(120, 100)); // 0-1
    EXPECT_EQ(kWhite, At(140, 80));  // 1-2
    // (120, 80) is halfway between point 2 at (140, 60) and point 0 at (100, 100), so only a
    // closing segment would light it.
    EXPECT_NE(kWhite, At(120, 80));  // no 2-0
}

TEST_F(TrackOverlaysTest, CyclicTrackDrawsTheClosingSegment) {
    SelectTrack({0, 0, 0, 4, 0, 0, 4, 4, 0}, true);
    DrawTrack(0);
    EXPECT_EQ(kWhite, At(120, 80));
    EXPECT_EQ(kWhite, At(120, 100));
}

TEST_F(TrackOverlaysTest, OnePointIsOneBoxAndNoPointDrawsNothing) {
    SelectTrack({2, 2, 0}, true);
    DrawTrack(0);
    OverlayRecorder& r = recorder;
    EXPECT_TRUE(BoxAt(120, 80, kBlue));
    // 16 pixels less the 2 x 2 inside leave 12; anything drawn beyond the box would raise the
    // count, although the track is cyclic.
    EXPECT_EQ(12, r.LitCount()); // the outline of a 4 x 4 box

    // A fresh recorder, as the first picture still holds the box.
    OverlayRecorder empty;
    const int32_t none = QOR_track_create("none", 1, nullptr, 0);
    SetTestSelection(Sel().SelectedEntityType(), none);
    DrawTrack(0);
    EXPECT_EQ(0, empty.LitCount());
}

TEST_F(TrackOverlaysTest, CoincidentPointsDrawTheirBoxesAtOnePlace) {
    SelectTrack({3, 1, 0, 3, 1, 0}, true);
    DrawTrack(0);
    EXPECT_TRUE(BoxAt(130, 90, kBlue));
}

TEST_F(TrackOverlaysTest, NothingWithoutASelectedTrack) {
    QOR_track_create("t", 1, std::vector<double>{0, 0, 0, 4, 0, 0}.data(), 2);
    // A track exists, but the selected type is a group, and that alone must keep both calls from
    // drawing.
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    DrawTrack(0);
    DrawSelectedTrackPts(0);
    EXPECT_EQ(0, recorder.LitCount());
}

TEST_F(TrackOverlaysTest, SelectedPointsAreRedOnlyInPointModeOnTheTrackTab) {
    struct Case {
        bool pointMode;
        int32_t tab;
        bool red;
    };
    for (const Case c : {Case{true, 2, true}, Case{false, 2, false}, Case{true, 1, false}}) {
        OverlayRecorder picture;
        // Points now land in this round's picture. Point 2 has z = 1 and so gets code 2.
        EngineProjection::Replace(nullptr, [&](const Vector3D& p, ScreenPoint& s) {
            s = picture.ToScreen(p);
            return p[2] > 0 ? 2 : 0;
        });
        SelectTrack({0, 0, 0, 4, 0, 0, 4, 4, 1}, false);
        Sel().SetSelectedTrackPoints(std::vector<int32_t>{1, 2});
        UseTrackMode(c.pointMode, c.tab);
        DrawTrack(0);
        DrawSelectedTrackPts(0);
        const QImage& img = picture.Picture();
        EXPECT_EQ(c.red ? kRed : kBlue, img.pixel(138, 100)) << c.pointMode << " " << c.tab;
        // Point 2 does not project usably: it keeps its blue box.
        EXPECT_EQ(kBlue, img.pixel(138, 60));
        // Leaving the point mode or the tab hides the red boxes but does not drop the selection.
        EXPECT_EQ(2, Sel().NumOfSelTrackPts());
    }
}

TEST_F(TrackOverlaysTest, CentreIsTheMidpointOfTheExtentAndKeptWithoutATrack) {
    struct Case {
        std::vector<double> xyz;
        Vector3D centre;
    };
    // The first case tells the extent's midpoint from the average: x runs from 0 to 4 and gives 2,
    // while the mean of 0, 4 and 1 would be 5/3.
    const Case cases[] = {
        {{0, 0, 0, 4, 2, 0, 1, 6, -2}, {2, 3, -1}},
        {{5, 5, 5, 5, 5, 5}, {5, 5, 5}},
        {{}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A value no case expects, so a centre that was not recomputed shows up.
        Sel().SetTrackCenter({9, 9, 9});
        SelectTrack(c.xyz, true);
        Sel().WorldMoved(Selection::Moved::Track);
        EXPECT_EQ(c.centre, Sel().TrackCenter());
    }
    SetTestSelection(EntityCamera, Sel().SelectedEntity());
    Sel().WorldMoved(Selection::Moved::Track);
    // Still the centre of the last case, the empty track, since a camera selection leaves it
    // alone.
    EXPECT_EQ((Vector3D{0, 0, 0}), Sel().TrackCenter());
}

} // namespace
