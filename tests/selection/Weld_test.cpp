// The Weld command on selected points along the x axis: each selected point is the first point of
// its own triangle, whose two other points lie far away and stay unselected.
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "scene/Document.h"
#include "scene/WeldedPoints.h"
#include "selection/WeldSelectedPoints.h"
#include "support/SelectionSetup.h"
#include "tests/selection/SelectionTestWorld.h"
#include "tests/undo/UndoFixture.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionWeldSelPts.h"

#include <algorithm>
#include <cmath>

namespace {

class WeldTest : public SelectionTestWorld {
protected:
    void SetUp() override {
        SelectionTestWorld::SetUp();
        SetUndoHost(&undoHost);
        SetAppLCID(409);
        group = QOR_group_create("edited");
        QOR_group_set_father_group(group, Doc().RootGroup);
        SetTestSelection(1, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), group);
        SetMsgBoxResponder([this](const MsgBoxRequest& r) {
            messages.push_back(r.prompt.toStdString());
            return vbOK;
        });
        SetErrorWindowRunner([this] { ++errorWindows; });
    }
    void TearDown() override {
        SetUndoHost(nullptr);
        SetMsgBoxResponder(nullptr);
        SetErrorWindowRunner(nullptr);
        ReleaseWeldedPts();
        SelectionTestWorld::TearDown();
    }
    // A selected point at (x, y, z).
    int32_t Selected(double x, double y = 0, double z = 0) {
        const int32_t q = Point(x, y, z);
        std::vector<int32_t> points = Sel().SelPtsArray().Entries(Sel().NumOfSelPts());
        points.push_back(q);
        Sel().SetSelectedPoints(points);
        return q;
    }
    // An unselected point at (x, y, z), first of its triangle.
    int32_t Point(double x, double y = 0, double z = 0) {
        const int32_t pol = QOR_polygon_create();
        QOR_polygon_set_group(pol, group);
        const double recs[3][6] = {{x, y, z, 0, 0, 0}, {500, 500, 1, 0, 0, 0}, {500, 501, 1, 0, 0, 0}};
        for (const auto& rec : recs)
            QOR_polygon_add_point(pol, rec);
        return QOR_polygon_get_first_point(pol);
    }
    static std::array<double, 3> Xyz(int32_t q) {
        std::array<double, 3> p{};
        QOR_point_get_xyz(q, p.data());
        return p;
    }
    // The weld pushes one entry at most.
    int32_t Entries() const { return UndoRedoStack()->Retrive() ? 1 : 0; }
    bool ProgressShown() const { return host.Called("progress on"); }

    int32_t group = 0;
    std::vector<std::string> messages;
    int errorWindows = 0;
    RecordingHost undoHost;
};

struct WeldCase {
    const char* name;
    const char* threshold;
    std::vector<double> xs;       // selected points on the x axis
    std::vector<double> expected; // their x afterwards
    const char* message;          // "" for none
};

void PrintTo(const WeldCase& c, std::ostream* os) {
    *os << c.name;
}

class WeldCases : public WeldTest, public ::testing::WithParamInterface<WeldCase> {};

TEST_P(WeldCases, PointsMoveAsTheirCellsSay) {
    const WeldCase& c = GetParam();
    std::vector<int32_t> points;
    for (const double x : c.xs)
        points.push_back(Selected(x, 2, -3));
    const bool merges = std::string(c.message).empty() && std::stod(c.threshold) != 0;

    cmdWeld_Click(QString::fromLatin1(c.threshold));

    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::array<double, 3> p = Xyz(points[i]);
        EXPECT_DOUBLE_EQ(p[0], c.expected[i]) << "point " << i;
        EXPECT_DOUBLE_EQ(p[1], 2);
        EXPECT_DOUBLE_EQ(p[2], -3);
    }
    if (std::string(c.message).empty())
        EXPECT_TRUE(messages.empty());
    else
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_EQ(Entries(), merges ? 1 : 0);
    if (merges) {
        const auto entry = UndoRedoStack()->Retrive();
        ASSERT_EQ(entry->ActionType, ActionCode::WeldSelPts);
        // The entry's record takes the weld back and does it again.
        entry->Record<ActionWeldSelPts>()->Undo();
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_DOUBLE_EQ(Xyz(points[i])[0], c.xs[i]) << "undone point " << i;
        entry->Record<ActionWeldSelPts>()->Redo();
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_DOUBLE_EQ(Xyz(points[i])[0], c.expected[i]) << "redone point " << i;
    }
    EXPECT_EQ(host.Called("repaint all"), merges);
    // Progress shows for every weld that ran, and is always left.
    EXPECT_EQ(ProgressShown(), std::stod(c.threshold) != 0);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "progress on"),
              std::count(host.calls.begin(), host.calls.end(), "progress off"));
    EXPECT_EQ(errorWindows, 0);
}

// The numeric move and the gizmo start from the selection's centre: it follows the weld, its Undo
// and its Redo.
TEST_F(WeldTest, TheSelectionsCentreFollowsTheWeldAndItsUndoAndRedo) {
    // Three points at 0 and one at 0.2 meet at 0.1: the centre moves from 0.05 to 0.1.
    for (const double x : {0.0, 0.0, 0.0, 0.2})
        Selected(x);
    Sel().WorldMoved(Selection::Moved::Points);
    EXPECT_DOUBLE_EQ(0.05, Sel().SelPtsAvgCenter()[0]);
    cmdWeld_Click(QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(0.1, Sel().SelPtsAvgCenter()[0]);
    const auto entry = UndoRedoStack()->Retrive();
    ASSERT_NE(nullptr, entry);
    entry->Undo();
    EXPECT_DOUBLE_EQ(0.05, Sel().SelPtsAvgCenter()[0]);
    entry->Redo();
    EXPECT_DOUBLE_EQ(0.1, Sel().SelPtsAvgCenter()[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Weld, WeldCases,
    ::testing::Values(
        WeldCase{"Zero", "0", {0.1, 0.1000001}, {0.1, 0.1000001}, ""},
        WeldCase{"ZeroWithDecimals", "0.0", {0.1, 0.1000001}, {0.1, 0.1000001}, ""},
        WeldCase{"MinusZero", "-0", {0.1, 0.1000001}, {0.1, 0.1000001}, ""},
        WeldCase{"NegativeActsAsItsAbsoluteValue", "-1", {0.51, 1.49}, {1, 1}, ""},
        // Keys 0 and 1: close points stay apart, and nothing is rounded when nothing merges.
        WeldCase{"CloseButInTwoCells",
                 "1",
                 {0.49, 0.5100000123},
                 {0.49, 0.5100000123},
                 "No points within weld threshold."},
        WeldCase{"FarButInOneCell", "1", {0.51, 1.49}, {1, 1}, ""},
        // 0.5 goes to cell 0 with 0, 1.5 to cell 2 with 2.4; halves go to the even neighbour.
        WeldCase{"HalvesGoToTheEvenCell", "1", {0.5, 0, 1.5, 2.4}, {0.25, 0.25, 1.95, 1.95}, ""},
        // The average of the two distinct positions, not of the four points.
        WeldCase{"DistinctPositionsCountOnce", "1", {0, 0, 0, 0.2}, {0.1, 0.1, 0.1, 0.1}, ""},
        WeldCase{"ACoincidentPairAlone",
                 "1",
                 {3.3000001, 3.3000001},
                 {3.3000001, 3.3000001},
                 "No points within weld threshold."},
        WeldCase{"OverflowingKeyMovesNothing",
                 "1E-07",
                 {1000, 1000.00000001},
                 {1000, 1000.00000001},
                 "Threshold too small."},
        // Merged positions and the points that merge with nothing land on 6 decimals.
        WeldCase{
            "RoundedToSixDecimals", "1", {0.1234567, 0.1234568, 10.0000004}, {0.123457, 0.123457, 10}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A weld empties the welded-points table, whose positions no longer hold: the welded points of
// the selected polygons, which a move of them carries, are worked out again from the world after
// the weld, whether it merged anything or not, and after its Undo and Redo, never naming an entry
// the table no longer has.
TEST_F(WeldTest, TheSelectedPolygonsWeldedPointsAreWorkedOutAgainAfterTheWeldItsUndoAndRedo) {
    struct Case {
        const char* name;
        std::vector<double> xs;
        bool merges;
    };
    const Case cases[] = {{"merging", {0.51, 1.49}, true}, {"merging nothing", {0.49, 0.5100000123}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sel().SetSelectedPoints({});
        for (const double x : c.xs)
            Selected(x);
        // The polygon of the first selected point.
        int32_t polygon = 0;
        for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
            if (QOR_polygon_get_first_point(p) == Sel().SelPtsArray()[1])
                polygon = p;
        ASSERT_NE(0, polygon);
        BuildGroupWeldedPoints(group);
        const int32_t polygons[] = {polygon};
        Sel().SetSelectedPolygons(polygons);
        const auto workedOut = [&](const char* when) {
            SCOPED_TRACE(when);
            std::vector<int32_t> points;
            for (int32_t q = QOR_polygon_get_first_point(polygon); q != 0; q = QOR_point_get_next_point(q))
                points.push_back(q);
            ASSERT_EQ(static_cast<int32_t>(points.size()), Sel().NumOfSelPolsRelatedPts());
            for (int32_t i = 1; i <= Sel().NumOfSelPolsRelatedPts(); ++i) {
                const int32_t k = Sel().SelPolsRelatedPtsArray()[static_cast<size_t>(i)];
                ASSERT_GE(k, 1);
                ASSERT_LE(k, NumOfWeldedPts());
                EXPECT_EQ(k, FindWeldedPointsEntry(points[static_cast<size_t>(i - 1)]));
            }
        };
        UndoRedoStack()->Reset();
        cmdWeld_Click(QStringLiteral("1"));
        workedOut("after the weld");
        const auto entry = UndoRedoStack()->Retrive();
        ASSERT_EQ(c.merges, entry != nullptr);
        if (!entry)
            continue;
        entry->Undo();
        workedOut("after its Undo");
        entry->Redo();
        workedOut("after its Redo");
    }
}

TEST_F(WeldTest, WithoutPointsTheUserIsToldAndNothingElseHappens) {
    cmdWeld_Click(QStringLiteral("0.1"));
    EXPECT_EQ(messages, std::vector<std::string>{"No Points selected."});
    EXPECT_EQ(Entries(), 0);
    EXPECT_FALSE(ProgressShown());
}

TEST_F(WeldTest, UnselectedPointsAtAWeldedPositionStay) {
    const int32_t a = Selected(0.51), b = Selected(1.49), other = Point(0.51);
    cmdWeld_Click(QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(Xyz(a)[0], 1);
    EXPECT_DOUBLE_EQ(Xyz(b)[0], 1);
    EXPECT_DOUBLE_EQ(Xyz(other)[0], 0.51);
}

TEST_F(WeldTest, WeldingAcrossAxesNeedsTheSameCellOnAll) {
    const int32_t a = Selected(0, 0, 0), b = Selected(0.2, 0.2, 0.2), c = Selected(0.2, 0.2, 0.6);
    cmdWeld_Click(QStringLiteral("1"));
    EXPECT_EQ(Xyz(a), (std::array<double, 3>{0.1, 0.1, 0.1}));
    EXPECT_EQ(Xyz(b), Xyz(a));
    EXPECT_EQ(Xyz(c), (std::array<double, 3>{0.2, 0.2, 0.6}));
    EXPECT_EQ(host.progressMax, 2); // the cells
    EXPECT_EQ(host.progressValue, 2);
}

TEST_F(WeldTest, ATextThatIsNoNumberIsAnUnexpectedErrorAndRecordsNothing) {
    Selected(0.51);
    Selected(1.49);
    cmdWeld_Click(QString());
    EXPECT_EQ(errorWindows, 1);
    EXPECT_EQ(Entries(), 0);
    EXPECT_DOUBLE_EQ(Xyz(Sel().SelPtsArray()[1])[0], 0.51);
}

TEST_F(WeldTest, TheThresholdBoxKeepsItsLastNumber) {
    struct Case {
        const char* typed;
        const char* last;
        const char* kept;
    };
    for (const Case& c : {Case{"abc", "0.1", "0.1"}, Case{"", "0.1", "0.1"}, Case{"0.5", "0.1", "0.5"},
                          Case{"abc", "0.5", "0.5"}, Case{"-2", "0.5", "-2"}, Case{"0", "0.5", "0"}})
        EXPECT_EQ(WeldThresholdTextToKeep(QString::fromLatin1(c.typed), QString::fromLatin1(c.last)),
                  QString::fromLatin1(c.kept))
            << c.typed << " after " << c.last;
    EXPECT_EQ(kWeldThresholdDesignText, QStringLiteral("0.1"));
}

} // namespace
