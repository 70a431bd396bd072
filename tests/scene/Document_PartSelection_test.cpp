// The document's part selection: each operation leaves the lists and what follows from them
// (the welded points and centre of the polygons, the polygons and centre of the points, the
// centre of the track points) in agreement, and tells the polygon selection once or not at all.
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/WeldedPoints.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// A current document over a group of two unit squares side by side that share an edge (welded
// into one position each), another square in a second group, and a track of three points.
class PartSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        before_ = SetCurrentDocument(&doc);
        group = QOR_group_create("quads");
        other = QOR_group_create("other");
        left = Square(group, 0);
        right = Square(group, 1);
        away = Square(other, 5);
        const double points[9] = {0, 0, 0, 2, 0, 0, 2, 4, 0};
        track = QOR_track_create("path", 0, points, 3);
        SelectEntity(EntityGroup, group);
        BuildGroupWeldedPoints(group);
        notices = 0;
        held = GetSceneHub().SelectedPolygonsChanged.Connect([this] { ++notices; });
    }
    void TearDown() override {
        held = {};
        ReleaseWeldedPts();
        SetCurrentDocument(before_);
        QOR_engine_close();
    }

    static int32_t Square(int32_t g, double x) {
        const int32_t p = QOR_polygon_create();
        const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            double point[6] = {x + c[0], c[1], 0, 0, 0, 0};
            QOR_polygon_add_point(p, point);
        }
        QOR_polygon_set_group(p, g);
        return p;
    }
    // The entity selection as a starting state: nothing told, the previous selection kept.
    static void SelectEntity(Document& d, int32_t kind, int32_t handle) {
        d.Sel().SelectQuietlyKeepingPrevious(kind, handle);
    }
    void SelectEntity(int32_t kind, int32_t handle) { SelectEntity(doc, kind, handle); }
    static std::vector<int32_t> PointsOf(int32_t polygon) {
        std::vector<int32_t> points;
        for (int32_t q = QOR_polygon_get_first_point(polygon); q != 0; q = QOR_point_get_next_point(q))
            points.push_back(q);
        return points;
    }
    static std::vector<int32_t> Entries(const SelectionArray& list, int32_t count) {
        return list.Entries(count);
    }

    // What must follow from the lists, worked out from the engine afresh.
    void ExpectAgreement() const {
        const std::vector<int32_t> pols = Entries(doc.Sel().SelPolsArray(), doc.Sel().NumOfSelPols());
        std::set<int32_t> welded;
        Vector3D sum{};
        for (const int32_t p : pols) {
            Vector3D c{};
            QOR_polygon_get_center(p, c.data());
            AddToVector(sum, c);
            for (const int32_t q : PointsOf(p))
                for (int32_t k = 1; k <= NumOfWeldedPts(); ++k)
                    for (int32_t j = 1; j <= WeldedPts(k).NumOfPts(); ++j)
                        if (WeldedPts(k).Point(j) == q)
                            welded.insert(k);
        }
        const std::vector<int32_t> related =
            Entries(doc.Sel().SelPolsRelatedPtsArray(), doc.Sel().NumOfSelPolsRelatedPts());
        EXPECT_EQ(welded, std::set<int32_t>(related.begin(), related.end()))
            << "welded points of the polygons";
        EXPECT_EQ(welded.size(), related.size()) << "each welded position once";
        for (int k = 0; k < 3 && !pols.empty(); ++k)
            EXPECT_NEAR(sum[k] / static_cast<double>(pols.size()), doc.Sel().SelPolsAvgCenter()[k], 1e-12);

        const std::vector<int32_t> pts = Entries(doc.Sel().SelPtsArray(), doc.Sel().NumOfSelPts());
        const std::set<int32_t> chosen(pts.begin(), pts.end());
        // Worked out while the group is selected.
        std::vector<int32_t> using_;
        for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
            for (const int32_t q : PointsOf(p))
                if (chosen.contains(q)) {
                    using_.push_back(p);
                    break;
                }
        EXPECT_EQ(using_, Entries(doc.Sel().SelPtsPolArray(), doc.Sel().NumOfSelPtsPols())) << "polygons of the points";
        Vector3D mean{};
        for (const int32_t q : pts) {
            Vector3D xyz{};
            QOR_point_get_xyz(q, xyz.data());
            AddToVector(mean, xyz);
        }
        for (int k = 0; k < 3 && !pts.empty(); ++k)
            EXPECT_NEAR(mean[k] / static_cast<double>(pts.size()), doc.Sel().SelPtsAvgCenter()[k], 1e-12);

        ASSERT_EQ(static_cast<std::size_t>(doc.Sel().NumOfSelTrackPts()) + 1, doc.Sel().SelTrackPtsArray().size())
            << "the track-point list holds exactly its selection";
    }

    Document doc;
    int32_t group = 0, other = 0, left = 0, right = 0, away = 0, track = 0;
    int notices = 0;
    Connection held;

private:
    Document* before_ = nullptr;
};

// Every kind of change, from a selection of both squares and the corners of the right one: what
// follows agrees with the lists afterwards, and the polygon selection is told once when the
// operation tells it and never otherwise.
TEST_F(PartSelectionTest, EachChangeLeavesWhatFollowsInAgreementAndTellsOnceOrNot) {
    using Quiet = std::integral_constant<Selection::PartNotice, Selection::PartNotice::Quiet>;
    struct Case {
        const char* name;
        std::function<void()> change;
        int notices;
    };
    const std::vector<int32_t> corners = PointsOf(right);
    const Case cases[] = {
        {"one polygon", [&] { doc.Sel().SetSelectedPolygons(std::vector<int32_t>{left}); }, 1},
        {"polygons in another order",
         [&] {
             doc.Sel().SetSelectedPolygons(std::vector<int32_t>{right, left});
         },
         1},
        {"no polygon", [&] { doc.Sel().SetSelectedPolygons({}); }, 1},
        {"polygons, quietly", [&] { doc.Sel().SetSelectedPolygons(std::vector<int32_t>{right}, Quiet::value); }, 0},
        {"one point of the shared edge",
         [&] { doc.Sel().SetSelectedPoints(std::vector<int32_t>{PointsOf(left)[1]}); }, 0},
        {"points of both squares",
         [&] {
             doc.Sel().SetSelectedPoints(std::vector<int32_t>{corners[3], PointsOf(left)[0]});
         },
         0},
        {"no point", [&] { doc.Sel().SetSelectedPoints({}); }, 0},
        {"parts cleared", [&] { doc.Sel().ClearSelectedParts(); }, 1},
        {"parts cleared quietly", [&] { doc.Sel().ClearSelectedParts(Quiet::value); }, 0},
        {"track points",
         [&] {
             SelectEntity(EntityTrack, track);
             doc.Sel().SetSelectedTrackPoints(std::vector<int32_t>{2, 0});
             EXPECT_EQ((Vector3D{1, 2, 0}), doc.Sel().SelTrackPtsAvgCenter());
         },
         0},
        {"no track point",
         [&] {
             SelectEntity(EntityTrack, track);
             doc.Sel().SetSelectedTrackPoints({});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectEntity(EntityGroup, group);
        doc.Sel().SetSelectedPolygons(std::vector<int32_t>{left, right});
        doc.Sel().SetSelectedPoints(corners);
        doc.Sel().SetSelectedTrackPoints(std::vector<int32_t>{1});
        notices = 0;
        c.change();
        EXPECT_EQ(c.notices, notices);
        ExpectAgreement();
    }
}

// The centres stay where they were while nothing is selected: the next move starts from them.
TEST_F(PartSelectionTest, EmptyingASelectionKeepsItsCentre) {
    doc.Sel().SetSelectedPolygons(std::vector<int32_t>{right});
    doc.Sel().SetSelectedPoints(PointsOf(left));
    doc.Sel().ClearSelectedParts();
    EXPECT_EQ((Vector3D{1.5, 0.5, 0}), doc.Sel().SelPolsAvgCenter());
    EXPECT_EQ((Vector3D{0.5, 0.5, 0}), doc.Sel().SelPtsAvgCenter());
    EXPECT_EQ(0, doc.Sel().NumOfSelPolsRelatedPts());
    EXPECT_EQ(0, doc.Sel().NumOfSelPtsPols());
}

// Points of another group use no polygon of the selected one; without a selected group no
// polygon uses the points.
TEST_F(PartSelectionTest, ThePolygonsOfThePointsAreTheSelectedGroupsOnly) {
    doc.Sel().SetSelectedPoints(PointsOf(away));
    EXPECT_EQ(0, doc.Sel().NumOfSelPtsPols());
    SelectEntity(EntityNone, 0);
    doc.Sel().SetSelectedPoints(PointsOf(left));
    EXPECT_EQ(0, doc.Sel().NumOfSelPtsPols());
}

// A selection past the list's limit raises error 9 and leaves the selection and its notice as
// they were.
TEST_F(PartSelectionTest, TooManyPolygonsChangeNothingAndTellNothing) {
    doc.Sel().SetSelectedPolygons(std::vector<int32_t>{left});
    notices = 0;
    const std::vector<int32_t> many(static_cast<std::size_t>(MaxSelPols) + 1, right);
    EXPECT_THROW(doc.Sel().SetSelectedPolygons(many), AppError);
    EXPECT_EQ(0, notices);
    ASSERT_EQ(1, doc.Sel().NumOfSelPols());
    EXPECT_EQ(left, doc.Sel().SelPolsArray()[1]);
    ExpectAgreement();
}

// The document works out what follows from its own lists, also while another is current.
TEST_F(PartSelectionTest, ADocumentNotCurrentWorksOutItsOwnSelection) {
    Document second;
    SelectEntity(second, EntityGroup, group);
    second.Sel().SetSelectedPoints(PointsOf(right));
    EXPECT_EQ(0, doc.Sel().NumOfSelPtsPols());
    ASSERT_EQ(1, second.Sel().NumOfSelPtsPols());
    EXPECT_EQ(right, second.Sel().SelPtsPolArray()[1]);
    EXPECT_EQ((Vector3D{1.5, 0.5, 0}), second.Sel().SelPtsAvgCenter());
}

} // namespace
