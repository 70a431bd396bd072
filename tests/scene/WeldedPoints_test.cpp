#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/WeldedPoints.h"
#include "support/CubeWorld.h"
#include "support/WeldedTable.h"
#include "tests/scene/EngineReads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

using Entries = std::vector<std::vector<int32_t>>;

Entries ListEntries(const std::vector<WeldedPoints>& list) {
    Entries out;
    for (const WeldedPoints& e : list) {
        std::vector<int32_t> pts;
        for (int32_t i = 1; i <= e.NumOfPts(); ++i)
            pts.push_back(e.Point(i));
        out.push_back(pts);
    }
    return out;
}

// The welding as first designed: eight octant buckets about a reference point, then every
// free record compared with every later one for exact equality.
Entries ReferenceWeld(const std::vector<int32_t>& points, const Vector3D& r) {
    struct Rec {
        int32_t pt;
        Vector3D p;
        bool welded = false;
    };
    std::vector<Rec> buckets[8];
    for (const int32_t pt : points) {
        Vector3D p{};
        QOR_point_get_xyz(pt, p.data());
        const bool gx = p[0] > r[0], gy = p[1] > r[1], gz = p[2] > r[2];
        int b = 0;
        if (gz)
            b = gx && gy ? 0 : !gx && gy ? 1 : !gx && !gy ? 2 : 3;
        else
            b = gx && gy ? 4 : !gx && gy ? 5 : !gx && !gy ? 6 : 7;
        buckets[b].push_back({pt, p});
    }
    Entries out;
    for (auto& bucket : buckets)
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            if (bucket[i].welded)
                continue;
            out.push_back({bucket[i].pt});
            for (std::size_t j = i + 1; j < bucket.size(); ++j)
                if (!bucket[j].welded && bucket[j].p[0] == bucket[i].p[0] &&
                    bucket[j].p[1] == bucket[i].p[1] && bucket[j].p[2] == bucket[i].p[2]) {
                    out.back().push_back(bucket[j].pt);
                    bucket[j].welded = true;
                }
        }
    return out;
}

// The same welding for groups too big to compare pairwise: within each octant, the first point
// at an exact position (-0 as +0) opens its entry, found again through an ordered map.
Entries MapWeld(const std::vector<int32_t>& points, const Vector3D& r) {
    std::vector<std::pair<int32_t, Vector3D>> buckets[8];
    for (const int32_t pt : points) {
        Vector3D p{};
        QOR_point_get_xyz(pt, p.data());
        const bool gx = p[0] > r[0], gy = p[1] > r[1], gz = p[2] > r[2];
        const int quadrant = gx && gy ? 0 : !gx && gy ? 1 : !gx && !gy ? 2 : 3;
        buckets[quadrant + (gz ? 0 : 4)].emplace_back(pt, p);
    }
    Entries out;
    for (const auto& bucket : buckets) {
        std::map<std::array<double, 3>, std::size_t> entryAt;
        for (const auto& [pt, p] : bucket) {
            const std::array<double, 3> key{p[0] + 0.0, p[1] + 0.0, p[2] + 0.0};
            const auto [at, added] = entryAt.try_emplace(key, out.size());
            if (added)
                out.push_back({pt});
            else
                out[at->second].push_back(pt);
        }
    }
    return out;
}

std::vector<int32_t> WalkPoints(int32_t group) {
    std::vector<int32_t> out;
    for (const int32_t pol : GroupPolygons(group))
        for (int32_t pt = QOR_polygon_get_first_point(pol); pt != 0; pt = QOR_point_get_next_point(pt))
            out.push_back(pt);
    return out;
}

Entries ReferenceBucketWeld(int32_t group) {
    return ReferenceWeld(WalkPoints(group), GroupLocationOf(group));
}

int32_t PolygonAt(int32_t group, std::initializer_list<Vector3D> points) {
    const int32_t pol = QOR_polygon_create();
    QOR_polygon_set_group(pol, group);
    for (const Vector3D& p : points) {
        const double rec[6] = {p[0], p[1], p[2], 0, 0, 0};
        QOR_polygon_add_point(pol, rec);
    }
    return pol;
}

std::vector<int32_t> PointsOf(int32_t pol) {
    std::vector<int32_t> out;
    for (int32_t pt = QOR_polygon_get_first_point(pol); pt != 0; pt = QOR_point_get_next_point(pt))
        out.push_back(pt);
    return out;
}

class WeldedPointsTableTest : public ::testing::Test {
protected:
    void SetUp() override { ReleaseWeldedPts(); }
    void TearDown() override {
        ReleaseWeldedPts();
        SetWeldBusyCursor(nullptr);
        QOR_engine_close();
    }
};

TEST(WeldedPoints, PairsGrowPastTheFirstCapacityAndCloseGapsOnRemoval) {
    WeldedPoints e;
    for (int32_t p = 1; p <= 6; ++p)
        e.AddPt(100 + p, 200 + p);
    EXPECT_EQ(6, e.NumOfPts());
    EXPECT_EQ(106, e.Point(6));
    EXPECT_EQ(206, e.CorrsPol(6));
    EXPECT_EQ(0, e.Point(8)) << "capacity 8 after one growth step";
    EXPECT_THROW(e.Point(9), AppError);

    EXPECT_TRUE(e.RemovePt(999));
    EXPECT_EQ(6, e.NumOfPts());
    EXPECT_TRUE(e.RemovePt(103));
    ASSERT_EQ(5, e.NumOfPts());
    EXPECT_EQ(102, e.Point(2));
    EXPECT_EQ(104, e.Point(3));
    EXPECT_EQ(204, e.CorrsPol(3));
}

TEST_F(WeldedPointsTableTest, CubeCornersGiveEightEntriesOfThreePairs) {
    CubeWorld world;
    BuildGroupWeldedPoints(world.cube);
    ASSERT_EQ(8, NumOfWeldedPts());
    std::set<int32_t> seen;
    for (int32_t k = 1; k <= 8; ++k) {
        const WeldedPoints& e = WeldedPts(k);
        ASSERT_EQ(3, e.NumOfPts());
        Vector3D first{};
        QOR_point_get_xyz(e.Point(1), first.data());
        for (int32_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(0, e.CorrsPol(i));
            Vector3D p{};
            QOR_point_get_xyz(e.Point(i), p.data());
            EXPECT_EQ(first, p);
            EXPECT_TRUE(seen.insert(e.Point(i)).second) << "a point in two entries";
        }
    }
    EXPECT_EQ(24u, seen.size());
    EXPECT_EQ(ReferenceBucketWeld(world.cube), WeldedTableEntries());
}

TEST_F(WeldedPointsTableTest, UnsharedCornersEachHaveTheirOwnEntry) {
    QOR_engine_close();
    const int32_t group = QOR_group_create("apart");
    PolygonAt(group, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    PolygonAt(group, {{5, 0, 0}, {5, 1, 0}, {6, 1, 0}});
    BuildGroupWeldedPoints(group);
    EXPECT_EQ(6, NumOfWeldedPts());
    EXPECT_EQ(ReferenceBucketWeld(group), WeldedTableEntries());
}

TEST_F(WeldedPointsTableTest, SameEntriesInTheSameOrderAsComparingWithinOctants) {
    QOR_engine_close();
    const int32_t group = QOR_group_create("random");
    std::mt19937 rng(1234);
    // Few distinct coordinates, so many points coincide, some on the group's location, and
    // -0 beside +0, which compare equal.
    const double values[] = {-1, -0.0, 0.0, 0.5, 1, 1e-10};
    std::uniform_int_distribution<int> pick(0, 5);
    for (int p = 0; p < 400; ++p) {
        const int32_t pol = QOR_polygon_create();
        QOR_polygon_set_group(pol, group);
        for (int k = 0; k < 3 + p % 3; ++k) {
            const double rec[6] = {values[pick(rng)], values[pick(rng)], values[pick(rng)], 0, 0, 0};
            QOR_polygon_add_point(pol, rec);
        }
    }
    BuildGroupWeldedPoints(group);
    const Entries expected = ReferenceBucketWeld(group);
    EXPECT_EQ(expected, WeldedTableEntries());
    EXPECT_LT(expected.size(), 400u) << "the mesh should share positions";
}

// Big enough that the octants are welded side by side, with points moved in the pool and polygons
// deleted along the way, so that the walk order and the pool order differ.
TEST_F(WeldedPointsTableTest, BigGroupsAndChosenPointsWeldAsComparingWithinOctants) {
    QOR_engine_close();
    const int32_t group = QOR_group_create("big");
    std::mt19937 rng(99);
    const double values[] = {-2, -1, -0.0, 0.0, 1e-10, 0.5, 1, 2, 3};
    std::uniform_int_distribution<int> pick(0, 8);
    std::vector<int32_t> pols;
    for (int p = 0; p < 24000; ++p) {
        const int32_t pol = QOR_polygon_create();
        QOR_polygon_set_group(pol, group);
        for (int k = 0; k < 3 + p % 3; ++k) {
            const double rec[6] = {values[pick(rng)], values[pick(rng)], values[pick(rng)], 0, 0, 0};
            QOR_polygon_add_point(pol, rec);
        }
        pols.push_back(pol);
    }
    for (std::size_t i = 0; i < pols.size(); i += 97) {
        const double rec[6] = {values[pick(rng)], 2, values[pick(rng)], 0, 0, 0};
        QOR_polygon_add_point(pols[i], rec);
        QOR_polygon_delete(pols[i + 1]);
    }
    BuildGroupWeldedPoints(group);
    const Entries expected = ReferenceBucketWeld(group);
    EXPECT_EQ(expected, WeldedTableEntries());
    EXPECT_LT(expected.size(), 1000u);

    // Chosen points in another order about another centre.
    std::vector<int32_t> chosen = WalkPoints(group);
    std::shuffle(chosen.begin(), chosen.end(), rng);
    chosen.resize(chosen.size() * 3 / 4);
    ASSERT_GE(chosen.size(), std::size_t{65536}) << "enough points to weld the octants side by side";
    const Vector3D centre{0.5, -1, 1e-10};
    std::vector<WeldedPoints> list(1);
    list[0].AddPt(42, 7);
    BuildPtsWeldedPoints(chosen, list, centre);
    Entries got = ListEntries(list);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(std::vector<int32_t>{42}, got.front()) << "the list is appended to";
    got.erase(got.begin());
    EXPECT_EQ(ReferenceWeld(chosen, centre), got);
}

// A bucket's free records, NaNs among them, against the pairwise comparison; records already
// welded stay out and are not marked again. Half the positions are distinct, so the
// table grows while it welds.
TEST_F(WeldedPointsTableTest, ABigBucketWeldsItsFreeRecordsAsComparingPairwise) {
    std::mt19937 rng(7);
    const double values[] = {-1, -0.0, 0.0, 1, std::nan("")};
    std::uniform_int_distribution<int> pick(0, 4);
    std::vector<WeldPtRecord> bucket(16000);
    for (std::size_t i = 0; i < bucket.size(); ++i) {
        WeldPtRecord& r = bucket[i];
        r.PtHandle = static_cast<int32_t>(i + 1);
        r.X = values[pick(rng)];
        r.Y = values[pick(rng)];
        r.Z =
            i % 2 == 0 ? 0.001 * static_cast<double>(i) : values[pick(rng) % 4] + static_cast<double>(i % 5);
        r.Welded = i % 11 == 0 ? -1 : 0;
    }
    std::vector<WeldPtRecord> reference = bucket;
    Entries expected;
    const auto same = [](const WeldPtRecord& a, const WeldPtRecord& b) {
        return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
    };
    for (std::size_t i = 0; i < reference.size(); ++i) {
        if (reference[i].Welded != 0)
            continue;
        expected.push_back({reference[i].PtHandle});
        for (std::size_t j = i + 1; j < reference.size(); ++j)
            if (reference[j].Welded == 0 && same(reference[i], reference[j])) {
                expected.back().push_back(reference[j].PtHandle);
                reference[j].Welded = -1;
            }
    }
    std::vector<WeldedPoints> list;
    WeldBucketPointsInto(bucket, list);
    EXPECT_EQ(expected, ListEntries(list));
    for (std::size_t i = 0; i < bucket.size(); ++i)
        ASSERT_EQ(reference[i].Welded, bucket[i].Welded) << "record " << i;
}

// Buckets at and past the most positions the compact table slots number (2^20 - 1): record i
// lies at position i % positions, so entry j holds records j, j + positions, ... in order.
TEST_F(WeldedPointsTableTest, BucketsOfAMillionPositionsAndMoreWeldEveryRecordAtItsPosition) {
    struct Case {
        std::size_t records, positions;
    };
    for (const Case c : {Case{1048575, 1048575}, Case{1048576 + 4000, 1048576}, Case{1100000, 700}}) {
        SCOPED_TRACE(c.records);
        std::vector<WeldPtRecord> bucket(c.records);
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            const std::size_t j = i % c.positions;
            bucket[i].PtHandle = static_cast<int32_t>(i + 1);
            bucket[i].X = static_cast<double>(j % 1024);
            bucket[i].Y = static_cast<double>(j / 1024) * 0.25;
            bucket[i].Z = j % 3 == 0 ? -0.0 : 0.0;
        }
        std::vector<WeldedPoints> list;
        WeldBucketPointsInto(bucket, list);
        ASSERT_EQ(c.positions, list.size());
        for (std::size_t j = 0; j < list.size(); ++j) {
            const WeldedPoints& e = list[j];
            const auto expectedPts = static_cast<int32_t>((c.records - j + c.positions - 1) / c.positions);
            ASSERT_EQ(expectedPts, e.NumOfPts()) << "entry " << j;
            for (int32_t i = 1; i <= e.NumOfPts(); ++i)
                ASSERT_EQ(static_cast<int32_t>(j + 1 + static_cast<std::size_t>(i - 1) * c.positions),
                          e.Point(i))
                    << "entry " << j;
        }
        for (std::size_t i = 0; i < bucket.size(); ++i)
            ASSERT_EQ(i < c.positions ? 0 : -1, bucket[i].Welded) << "record " << i;
    }
}

// A grid of quads with a point of their own at every corner, as a loaded mesh holds them, big
// enough that each octant's table is asked for its slots ahead (the benchmark's shape); some
// corners at -0 beside +0, a few quads bent to a corner far away, a few deleted.
TEST_F(WeldedPointsTableTest, AGridBigEnoughForLargeTablesWeldsAsMatchingExactPositions) {
    QOR_engine_close();
    const int32_t group = QOR_group_create("grid");
    constexpr int kSide = 330;
    std::vector<int32_t> pols;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int32_t pol = QOR_polygon_create();
            QOR_polygon_set_group(pol, group);
            const int corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (const auto& c : corners) {
                const double cx = x + c[0], cy = y + c[1];
                const double z = (x + y) % 7 == 0 ? -0.0 : 0.0;
                const double rec[6] = {cx == 0 ? -0.0 : cx, cy, (x * 31 + y) % 97 == 0 ? 5.0 : z, 0, 0, 0};
                QOR_polygon_add_point(pol, rec);
            }
            pols.push_back(pol);
        }
    for (std::size_t i = 5; i < pols.size(); i += 1013)
        QOR_polygon_delete(pols[i]);
    BuildGroupWeldedPoints(group);
    const Entries expected = MapWeld(WalkPoints(group), GroupLocationOf(group));
    ASSERT_GT(WalkPoints(group).size() / 4, std::size_t{65536}) << "an octant should fill a big table";
    EXPECT_EQ(expected, WeldedTableEntries());
}

TEST_F(WeldedPointsTableTest, ANearbyPointStaysApartInABuildButJoinsWhenItsPolygonIsAddedAgain) {
    QOR_engine_close();
    const int32_t group = QOR_group_create("near");
    const int32_t p1 = PolygonAt(group, {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}});
    const int32_t p2 = PolygonAt(group, {{1 + 1e-10, 1, 1}, {3, 5, 1}, {3, 6, 1}});
    BuildGroupWeldedPoints(group);
    const int32_t moved = PointsOf(p2)[0];
    const int32_t target = PointsOf(p1)[0];
    EXPECT_NE(FindWeldedPointsEntry(target), FindWeldedPointsEntry(moved));
    EXPECT_EQ(6, NumOfWeldedPts());

    RemovePolFromWeldedPoints(p2);
    EXPECT_EQ(3, NumOfWeldedPts()) << "entries left empty are dropped";
    EXPECT_EQ(0, FindWeldedPointsEntry(moved));
    AddPolToWeldedPoints(p2);
    EXPECT_EQ(FindWeldedPointsEntry(target), FindWeldedPointsEntry(moved));
    EXPECT_EQ(5, NumOfWeldedPts()) << "the two unmatched points appended";
    EXPECT_EQ(PointsOf(p2)[2], WeldedPts(5).Point(1));
}

TEST_F(WeldedPointsTableTest, RemovingAPolygonKeepsTheOrderOfTheOtherEntries) {
    CubeWorld world;
    BuildGroupWeldedPoints(world.cube);
    Entries before = WeldedTableEntries();
    RemovePolFromWeldedPoints(world.faces[0]); // top: one pair from each of four entries
    Entries expected;
    const std::vector<int32_t> top = PointsOf(world.faces[0]);
    for (auto e : before) {
        std::erase_if(e, [&](int32_t p) { return std::find(top.begin(), top.end(), p) != top.end(); });
        expected.push_back(e);
    }
    EXPECT_EQ(expected, WeldedTableEntries());

    const int32_t lone = QOR_group_create("lone");
    const int32_t pol = PolygonAt(lone, {{9, 9, 9}, {9, 8, 9}, {8, 8, 9}});
    AddPolToWeldedPoints(pol);
    ASSERT_EQ(11, NumOfWeldedPts());
    RemovePolFromWeldedPoints(pol);
    EXPECT_EQ(expected, WeldedTableEntries());
}

// The weld command decides what becomes of the table: it is left as it is here.
TEST_F(WeldedPointsTableTest, WeldingChosenPointsFillsTheCallersListAndLeavesTheTable) {
    CubeWorld world;
    BuildGroupWeldedPoints(world.cube);
    const Entries table = WeldedTableEntries();
    std::vector<int32_t> chosen = PointsOf(world.faces[0]);
    const std::vector<int32_t> side = PointsOf(world.faces[2]); // +x: shares two top corners
    chosen.insert(chosen.end(), side.begin(), side.end());
    std::vector<WeldedPoints> list;
    BuildPtsWeldedPoints(chosen, list, Vector3D{0, 0, 0});
    EXPECT_EQ(table, WeldedTableEntries());
    const Entries got = ListEntries(list);
    ASSERT_EQ(6u, got.size());
    std::size_t pairs = 0;
    for (const auto& e : got)
        pairs += e.size();
    EXPECT_EQ(8u, pairs);
}

TEST_F(WeldedPointsTableTest, BuildersShowTheBusyCursorWhileTheyWork) {
    std::vector<bool> calls;
    SetWeldBusyCursor([&](bool restore) { calls.push_back(restore); });
    CubeWorld world;
    BuildGroupWeldedPoints(world.cube);
    std::vector<WeldedPoints> list;
    BuildPtsWeldedPoints(PointsOf(world.faces[0]), list, Vector3D{});
    EXPECT_EQ((std::vector<bool>{false, true, false, true}), calls);
}

TEST_F(WeldedPointsTableTest, EntryIndexesOutsideTheTableFail) {
    EXPECT_THROW(WeldedPts(1), AppError);
    EXPECT_THROW(RemoveWeldedPointsEntry(0), AppError);
}

// What the undo entries keep of the table stays as it was, whatever the table does afterwards,
// and comes back as it was, with the group it names.
TEST_F(WeldedPointsTableTest, ASnapshotStaysAsTakenAndComesBackWithItsGroup) {
    CubeWorld world;
    BuildGroupWeldedPoints(world.cube);
    EXPECT_EQ(world.cube, WeldedPtsGroup());
    const Entries built = WeldedTableEntries();
    const WeldedPtsSnapshot snapshot = SnapshotWeldedPts();
    RemovePolFromWeldedPoints(world.faces[0]);
    EditWeldedPts(1).RemovePt(WeldedPts(1).Point(1));
    ASSERT_NE(built, WeldedTableEntries());
    EXPECT_TRUE(RestoreWeldedPts(snapshot));
    EXPECT_EQ(built, WeldedTableEntries());
    // Put back, it is shared again: an edit leaves the snapshot as it was.
    RemovePolFromWeldedPoints(world.faces[1]);
    EXPECT_TRUE(RestoreWeldedPts(snapshot));
    EXPECT_EQ(built, WeldedTableEntries());
    // A build for another group leaves it as it was too, and it names its own group again.
    BuildGroupWeldedPoints(world.parent);
    EXPECT_EQ(world.parent, WeldedPtsGroup());
    EXPECT_TRUE(RestoreWeldedPts(snapshot));
    EXPECT_EQ(world.cube, WeldedPtsGroup());
    EXPECT_EQ(built, WeldedTableEntries());
    const Entries now = WeldedTableEntries();
    EXPECT_FALSE(RestoreWeldedPts(nullptr));
    EXPECT_EQ(now, WeldedTableEntries());
}

// Parting takes out of the table what no longer holds, and never joins: the cube's corner
// where faces 0, 2 and 4 meet (entry e) is taken apart in the ways points leave it.
TEST_F(WeldedPointsTableTest, PartingSplitsWhatLeftItsPlaceAndJoinsNothing) {
    const auto move = [](int32_t point, const Vector3D& by) {
        Vector3D p{};
        QOR_point_get_xyz(point, p.data());
        for (int k = 0; k < 3; ++k)
            p[k] += by[k];
        QOR_point_set_xyz(point, p.data());
    };
    struct Case {
        const char* name;
        // What happens to the points of the corner, given the corner's points and the cube.
        std::function<void(const std::vector<int32_t>&, const CubeWorld&)> change;
        // The corner's points (by their index in the corner) in the entries that hold them
        // afterwards, the corner's own entry first; -1 for a point out of the table.
        std::vector<std::vector<int>> expected;
    };
    const Case cases[] = {
        {"a point moved off parts into an entry of its own at the end",
         [&](const std::vector<int32_t>& corner, const CubeWorld&) {
             move(corner[1], {0.5, 0, 0});
         },
         {{0, 2}, {1}}},
        {"a move within the tolerance keeps it",
         [&](const std::vector<int32_t>& corner, const CubeWorld&) {
             move(corner[1], {1e-10, 0, 0});
         },
         {{0, 1, 2}}},
        {"points of the entry moved together stay together",
         [&](const std::vector<int32_t>& corner, const CubeWorld&) {
             move(corner[1], {0, 0, 3});
             move(corner[2], {0, 0, 3});
         },
         {{0}, {1, 2}}},
        {"the first point moved: the others keep the entry, it parts",
         [&](const std::vector<int32_t>& corner, const CubeWorld&) {
             move(corner[0], {0, 0, 3});
         },
         {{0}, {1, 2}}},
        {"a point gone from the group leaves the table",
         [&](const std::vector<int32_t>& corner, const CubeWorld& world) {
             for (const int32_t face : world.faces) {
                 const std::vector<int32_t> points = PointsOf(face);
                 if (std::find(points.begin(), points.end(), corner[2]) != points.end())
                     QOR_polygon_set_group(face, 0);
             }
         },
         {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CubeWorld world;
        BuildGroupWeldedPoints(world.cube);
        const int32_t e = FindWeldedPointsEntry(QOR_polygon_get_first_point(world.faces[0]));
        ASSERT_GT(e, 0);
        const std::vector<int32_t> corner = WeldedTableEntries()[static_cast<size_t>(e - 1)];
        ASSERT_EQ(3u, corner.size());
        const int32_t entries = NumOfWeldedPts();
        c.change(corner, world);
        const bool changed = c.expected.size() != 1 || c.expected[0].size() != 3;
        EXPECT_EQ(changed, PartWeldedPoints(world.cube));
        // The corner's entry keeps its place; a parted one opens at the end.
        std::vector<std::vector<int>> got;
        for (const int32_t k : {e, NumOfWeldedPts()}) {
            std::vector<int> held;
            for (int32_t i = 1; i <= WeldedPts(k).NumOfPts(); ++i) {
                const auto at = std::find(corner.begin(), corner.end(), WeldedPts(k).Point(i));
                if (at != corner.end())
                    held.push_back(static_cast<int>(at - corner.begin()));
            }
            if (!held.empty() && (got.empty() || k != e))
                got.push_back(held);
        }
        EXPECT_EQ(c.expected, got);
        EXPECT_EQ(entries + static_cast<int32_t>(c.expected.size()) - 1, NumOfWeldedPts());
        QOR_engine_close();
    }
}

// Two points of different entries brought onto one place stay in their entries: only a build
// welds them.
TEST_F(WeldedPointsTableTest, PartingNeverJoinsPointsBroughtTogether) {
    CubeWorld world;
    BuildGroupWeldedPoints(world.cube);
    const int32_t p = QOR_polygon_get_first_point(world.faces[0]);
    const int32_t q = QOR_point_get_next_point(p);
    ASSERT_NE(FindWeldedPointsEntry(p), FindWeldedPointsEntry(q));
    // Every point of q's entry moved onto p's place.
    const int32_t qEntry = FindWeldedPointsEntry(q);
    Vector3D at{};
    QOR_point_get_xyz(p, at.data());
    for (int32_t i = 1; i <= WeldedPts(qEntry).NumOfPts(); ++i)
        QOR_point_set_xyz(WeldedPts(qEntry).Point(i), at.data());
    const Entries before = WeldedTableEntries();
    EXPECT_FALSE(PartWeldedPoints(world.cube));
    EXPECT_EQ(before, WeldedTableEntries());
    EXPECT_NE(FindWeldedPointsEntry(p), FindWeldedPointsEntry(q));
    // Nor is another group's table touched.
    QOR_point_set_xyz(p, Vector3D{9, 9, 9}.data());
    EXPECT_FALSE(PartWeldedPoints(world.parent));
    EXPECT_EQ(before, WeldedTableEntries());
}

} // namespace
