// The selection of the world document. Its ways of selecting leave the previous selection each as
// it says, apply a change (the part selection emptied on an entity change, the track's points let
// go) and tell it once or not at all; a hold keeps the applying until it is followed. Its part
// operations leave the lists and what follows from them (the welded points and centre of the
// polygons, the polygons and centre of the points, the centre of the track points) in agreement,
// and tell the polygon selection once or not at all.
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/WeldedPoints.h"
#include "support/SelectionSetup.h"
#include "support/UnitSquare.h"
#include "support/WeldedTable.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// A current document over a group of two unit squares side by side that share an edge (welded
// into one position each), another square in a second group, and a track of three points.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        before_ = SetCurrentDocument(&doc);
        group = QOR_group_create("quads");
        other = QOR_group_create("other");
        left = UnitSquare(group, 0);
        right = UnitSquare(group, 1);
        away = UnitSquare(other, 5);
        const double points[9] = {0, 0, 0, 2, 0, 0, 2, 4, 0};
        track = QOR_track_create("path", 0, points, 3);
        SelectEntity(EntityGroup, group);
        BuildGroupWeldedPoints(group);
        notices = 0;
        held = GetSceneHub().SelectedPolygonsChanged.Connect([this] { ++notices; });
        told = 0;
        heldSet = GetSceneHub().SelectionSet.Connect([this] { ++told; });
    }
    void TearDown() override {
        held = {};
        heldSet = {};
        ReleaseWeldedPts();
        SetCurrentDocument(before_);
        QOR_engine_close();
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
        EXPECT_EQ(using_, Entries(doc.Sel().SelPtsPolArray(), doc.Sel().NumOfSelPtsPols()))
            << "polygons of the points";
        Vector3D mean{};
        for (const int32_t q : pts) {
            Vector3D xyz{};
            QOR_point_get_xyz(q, xyz.data());
            AddToVector(mean, xyz);
        }
        for (int k = 0; k < 3 && !pts.empty(); ++k)
            EXPECT_NEAR(mean[k] / static_cast<double>(pts.size()), doc.Sel().SelPtsAvgCenter()[k], 1e-12);

        ASSERT_EQ(static_cast<std::size_t>(doc.Sel().NumOfSelTrackPts()) + 1,
                  doc.Sel().SelTrackPtsArray().size())
            << "the track-point list holds exactly its selection";
    }

    Document doc;
    int32_t group = 0, other = 0, left = 0, right = 0, away = 0, track = 0;
    int notices = 0;
    int told = 0;
    Connection held;
    Connection heldSet;

private:
    Document* before_ = nullptr;
};

// Every kind of change, from a selection of both squares and the corners of the right one: what
// follows agrees with the lists afterwards, and the polygon selection is told once when the
// operation tells it and never otherwise.
TEST_F(SelectionTest, EachChangeLeavesWhatFollowsInAgreementAndTellsOnceOrNot) {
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
        {"polygons, quietly",
         [&] { doc.Sel().SetSelectedPolygons(std::vector<int32_t>{right}, Quiet::value); }, 0},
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

// What moved under the selection is followed: the welds build the table afresh (the left square
// then carries the right one's corners on their shared edge), the group's parts keep of the table
// what still holds (a corner moved off its neighbour parts from it, none joins), and whatever of
// the group moved, its box stands around its points again.
TEST_F(SelectionTest, WhatMovedUnderTheSelectionIsFollowedAndTheBoxStandsAroundTheGroup) {
    struct Case {
        const char* name;
        Selection::Moved moved;
        // The table before the change, and what changes.
        std::function<void()> change;
        // Entries of the welded points of the left square afterwards, and their points.
        int32_t related;
        int32_t carried;
    };
    const Case cases[] = {
        {"points", Selection::Moved::Points, [] {}, 4, 6},
        {"polygons", Selection::Moved::Polygons, [] {}, 4, 6},
        {"the group's parts, the right square's corner moved off the shared edge",
         Selection::Moved::GroupParts,
         [&] {
             QOR_point_set_xyz(PointsOf(right)[0], Vector3D{1, -3, 0}.data());
         },
         4, 5},
        {"the group's parts, the right square's corner moved onto the left's free corner",
         Selection::Moved::GroupParts,
         [&] {
             QOR_point_set_xyz(PointsOf(right)[0], Vector3D{0, 0, 0}.data());
         },
         4, 5},
        {"the welds, the table empty before", Selection::Moved::Welds, [] { ReleaseWeldedPts(); }, 4, 6},
        {"the welds, the right square's corner moved onto the left's free corner", Selection::Moved::Welds,
         [&] {
             QOR_point_set_xyz(PointsOf(right)[0], Vector3D{0, 0, 0}.data());
         },
         4, 6},
    };
    doc.Sel().MakeSelBoundingBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The squares as made, their table built.
        for (const int32_t square : {left, right}) {
            const double x = square == left ? 0 : 1;
            const std::vector<int32_t> points = PointsOf(square);
            for (size_t i = 0; i < 4; ++i)
                QOR_point_set_xyz(points[i],
                                  Vector3D{x + kUnitSquareCorners[i][0], kUnitSquareCorners[i][1], 0}.data());
        }
        SelectEntity(EntityGroup, group);
        BuildGroupWeldedPoints(group);
        doc.Sel().SetSelectedPolygons(std::vector<int32_t>{left});
        doc.Sel().MeasureSelBoundingBox(group);
        c.change();
        // The group grows: its box must follow.
        QOR_point_set_xyz(PointsOf(right)[2], Vector3D{7, 5, 2}.data());
        doc.Sel().WorldMoved(c.moved);
        ExpectAgreement();
        EXPECT_EQ(c.related, doc.Sel().NumOfSelPolsRelatedPts());
        EXPECT_EQ(static_cast<size_t>(c.carried), WeldedPointsOfSelectedPolygons(doc.Sel()).size());
        ExpectBoxAroundGroup(doc.Sel().SelBoundingBox(), group, 1e-12);
    }
}

// The centres stay where they were while nothing is selected: the next move starts from them.
TEST_F(SelectionTest, EmptyingASelectionKeepsItsCentre) {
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
TEST_F(SelectionTest, ThePolygonsOfThePointsAreTheSelectedGroupsOnly) {
    doc.Sel().SetSelectedPoints(PointsOf(away));
    EXPECT_EQ(0, doc.Sel().NumOfSelPtsPols());
    SelectEntity(EntityNone, 0);
    doc.Sel().SetSelectedPoints(PointsOf(left));
    EXPECT_EQ(0, doc.Sel().NumOfSelPtsPols());
}

// A selection past the list's limit raises error 9 and leaves the selection and its notice as
// they were.
TEST_F(SelectionTest, TooManyPolygonsChangeNothingAndTellNothing) {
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
TEST_F(SelectionTest, ADocumentNotCurrentWorksOutItsOwnSelection) {
    Document second;
    SelectEntity(second, EntityGroup, group);
    second.Sel().SetSelectedPoints(PointsOf(right));
    EXPECT_EQ(0, doc.Sel().NumOfSelPtsPols());
    ASSERT_EQ(1, second.Sel().NumOfSelPtsPols());
    EXPECT_EQ(right, second.Sel().SelPtsPolArray()[1]);
    EXPECT_EQ((Vector3D{1.5, 0.5, 0}), second.Sel().SelPtsAvgCenter());
}

} // namespace

namespace {

// From the group selected with the track before it, its left square and the track's first point
// selected: each way of selecting leaves the previous selection and the one the dispatcher
// follows from as it says, and a told change is applied (parts emptied, the track's points let go)
// and told once, a quiet one neither.
TEST_F(SelectionTest, EachWayOfSelectingLeavesThePreviousSelectionAsItSaysAndTellsOnceOrNot) {
    struct Case {
        const char* what;
        std::function<void(Selection&)> select;
        int32_t prevKind, prevHandle, leftKind, leftHandle;
        bool another;
        int told;
    };
    const Case cases[] = {
        {"select", [&](Selection& s) { s.Select(EntityGroup, other); }, EntityGroup, group, EntityGroup,
         group, true, 1},
        {"select the same", [&](Selection& s) { s.Select(EntityGroup, group); }, EntityGroup, group,
         EntityGroup, group, false, 1},
        {"select again, the same", [&](Selection& s) { s.SelectAgain(EntityGroup, group); }, EntityNone,
         group, EntityNone, group, true, 1},
        {"keeping the previous", [&](Selection& s) { s.SelectKeepingPrevious(EntityGroup, other); },
         EntityTrack, track, EntityGroup, group, true, 1},
        {"put back, the same", [&](Selection& s) { s.PutBack(EntityGroup, group); }, EntityTrack, track,
         EntityNone, group, true, 1},
        {"forgetting the previous", [&](Selection& s) { s.SelectForgettingPrevious(EntityNone, group); },
         EntityNone, track, EntityGroup, group, true, 1},
        {"after a removal", [&](Selection& s) { s.SelectAfterRemoval(EntityGroup, other); }, EntityNone,
         group, EntityNone, group, true, 1},
        {"followed again", [&](Selection& s) { s.Refollow(); }, EntityTrack, track, EntityTrack, track, true,
         1},
        {"quietly", [&](Selection& s) { s.SelectQuietly(EntityGroup, other); }, EntityGroup, group,
         EntityGroup, group, true, 0},
        {"quietly keeping the previous",
         [&](Selection& s) { s.SelectQuietlyKeepingPrevious(EntityGroup, other); }, EntityTrack, track,
         EntityTrack, track, true, 0},
        {"quietly forgetting the previous",
         [&](Selection& s) { s.SelectQuietlyForgettingPrevious(EntityNone, group); }, EntityNone, track,
         EntityGroup, group, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selection& s = doc.Sel();
        s.SelectQuietlyKeepingPrevious(EntityTrack, track);
        s.SetSelectedTrackPoints(std::vector<int32_t>{1});
        s.SelectQuietlyKeepingPrevious(EntityGroup, group);
        s.SetPreviousQuietly(EntityTrack, track);
        s.SetSelectedPolygons(std::vector<int32_t>{left}, Selection::PartNotice::Quiet);
        told = 0;

        c.select(s);
        EXPECT_EQ(c.prevKind, s.PrevSelectedEntityType());
        EXPECT_EQ(c.prevHandle, s.PrevSelectedEntity());
        EXPECT_EQ(c.leftKind, s.LeftEntityType());
        EXPECT_EQ(c.leftHandle, s.LeftEntity());
        EXPECT_EQ(c.another, s.SelectionNamesAnother());
        EXPECT_EQ(c.told, told);
        // Applied: the parts go with an entity left; another track's points go with any change.
        EXPECT_EQ(c.told == 1 && c.another ? 0 : 1, s.NumOfSelPols());
        EXPECT_EQ(c.told == 1 ? 0 : 1, s.NumOfSelTrackPts());
        EXPECT_EQ(0, notices) << "the parts emptied by a change are told by what follows it";
    }
}

// Work that must come between a change and what follows it: the change is applied and told once,
// when the hold is followed, and not at all when the hold goes without it (its work failed).
TEST_F(SelectionTest, AHoldKeepsAChangeUntilItIsFollowedAndDropsItWhenLetGo) {
    Selection& s = doc.Sel();
    s.SetSelectedPolygons(std::vector<int32_t>{left}, Selection::PartNotice::Quiet);
    told = 0;
    {
        Selection::Hold hold(s);
        s.Select(EntityGroup, other);
        EXPECT_EQ(other, s.SelectedEntity());
        EXPECT_EQ(0, told);
        EXPECT_EQ(1, s.NumOfSelPols()) << "the parts held until the change is followed";
        hold.Follow();
        EXPECT_EQ(1, told);
        EXPECT_EQ(0, s.NumOfSelPols());
        s.Select(EntityGroup, group);
        EXPECT_EQ(2, told) << "after its follow, changes are told at once";
    }
    EXPECT_EQ(2, told);
    s.SetSelectedPolygons(std::vector<int32_t>{left}, Selection::PartNotice::Quiet);
    {
        Selection::Hold hold(s);
        s.Select(EntityGroup, other);
    }
    EXPECT_EQ(2, told);
    EXPECT_EQ(1, s.NumOfSelPols()) << "a change whose work failed is not followed";
    s.Select(EntityGroup, group);
    EXPECT_EQ(3, told) << "the next change is told as ever";
}

// A set of members given, or selected anew, has its centre worked out as it is applied.
TEST_F(SelectionTest, MembersGivenHaveTheirCentreWhenTheChangeIsApplied) {
    QOR_group_set_rotate_reference_point(group, std::vector<double>{2, 0, 0}.data());
    QOR_group_set_rotate_reference_point(other, std::vector<double>{4, 6, 0}.data());
    MultipleSelection both;
    both.AddGrpHandles(group);
    both.AddGrpHandles(other);
    doc.Sel().Select(EntityMultiple, 0, &both);
    EXPECT_EQ((Vector3D{3, 3, 0}), doc.Sel().SelObjsAvgCenter());
    QOR_group_set_rotate_reference_point(other, std::vector<double>{8, 6, 0}.data());
    doc.Sel().Select(EntityMultiple, 0, &both);
    EXPECT_EQ((Vector3D{5, 3, 0}), doc.Sel().SelObjsAvgCenter()) << "the same members given again";
    doc.Sel().PlaceSelObjsAvgCenter(Vector3D{1, 1, 1});
    doc.Sel().Refollow();
    EXPECT_EQ((Vector3D{1, 1, 1}), doc.Sel().SelObjsAvgCenter())
        << "a placed centre stays while the set does";
}

} // namespace
