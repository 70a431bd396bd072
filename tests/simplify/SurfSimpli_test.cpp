/*
 * Takes a polygon group through the whole reduction: it is read into a working mesh, edges are
 * contracted one at a time until the triangle count reaches the target, and the triangles left
 * become a new group. Reduce covers that path, while ReduceMesh runs the contraction loop alone on
 * a mesh built by hand, after TakeMeshAsRead and FreshSimplification = true. The SurfSimpli object
 * keeps the mesh, its copy as read, and the next candidate with its cost between calls, so a later
 * call can go on or start again.
 */
#include "SimpEngineFixture.h"
#include "math/AppError.h"

namespace {

// The waves make neighbouring cells differ in slope, so contractions have real costs; without a
// height function the grid is flat.
double Bumps(double i, double j) {
    return 0.3 * std::sin(1.7 * i + 0.3) * std::cos(1.1 * j - 0.2);
}

int32_t PolygonCount(int32_t group) {
    return QOR_group_get_number_of_polygons(group);
}

} // namespace

using SurfSimpliReduce = SimpEngineTest;

TEST_F(SurfSimpliReduce, AFreshReductionReadsTheGroupAndWritesTheResult) {
    const int32_t group = GridGroup(4, Bumps);
    SurfSimpli s;
    RecordingBar bar;
    RecordingLabel label;
    s.FreshSimplification = true;
    int32_t out = 0;
    s.Reduce(20, group, false, &bar, &label, false, false, false, out);
    ASSERT_NE(0, out);
    EXPECT_EQ(group, s.CurGroup());
    EXPECT_FALSE(s.FreshSimplification);
    EXPECT_LE(s.CurTriCount(), 20);
    EXPECT_EQ(s.CurTriCount(), PolygonCount(out));
    // Contracted triangles stay in the table, marked invalid, so NumTris remains 4 · 4 · 2 = 32
    // while CurTriCount falls.
    EXPECT_EQ(32, s.Mesh().NumTris());
    EXPECT_EQ((std::vector<QString>{"Extracting Triangles", "Simplyfing", "Building Output", ""}),
              label.captions);
    EXPECT_EQ(13, bar.max); // 32 - 20 + 1
    EXPECT_EQ(0, bar.min);
    EXPECT_EQ(0, bar.value);
    char name[255] = {};
    QOR_entity_get_name(out, name, sizeof name);
    EXPECT_STREQ("Simplified_version", name);
}

TEST_F(SurfSimpliReduce, ALowerTargetContinuesAndAHigherOneStartsAgainFromTheCopy) {
    const int32_t group = GridGroup(4, Bumps);
    // Straight runs to 10 and to 25 for comparison.
    SurfSimpli to10, to25;
    for (auto [s, target] : {std::pair{&to10, 10}, std::pair{&to25, 25}}) {
        s->FreshSimplification = true;
        int32_t out = 0;
        s->Reduce(target, group, false, nullptr, nullptr, false, false, false, out);
    }
    SurfSimpli s;
    RecordingBar bar;
    s.FreshSimplification = true;
    int32_t out = 0;
    s.Reduce(20, group, false, nullptr, nullptr, false, false, false, out);
    const int32_t after20 = s.CurTriCount();
    // Going on from 20 to 10 must end in the same mesh as a straight run to 10, which needs the
    // mesh and the next candidate kept between calls. Contractions only take triangles away, so
    // the later target of 25 has to be reached from the copy.
    s.Reduce(10, group, false, &bar, nullptr, false, false, false, out);
    EXPECT_TRUE(s.ResumeReduction());
    ExpectSameMesh(to10.Mesh(), s.Mesh(), "resumed to 10");
    // The progress counts the triangles removed since the full count.
    ASSERT_FALSE(bar.values.empty());
    EXPECT_EQ(23, bar.max);
    EXPECT_GT(bar.values.front(), static_cast<float>(32 - after20));
    s.Reduce(25, group, false, nullptr, nullptr, false, false, false, out);
    EXPECT_FALSE(s.ResumeReduction());
    ExpectSameMesh(to25.Mesh(), s.Mesh(), "restarted to 25");
    EXPECT_EQ(s.CurTriCount(), PolygonCount(out));
    // A changed option asks for a fresh start too.
    s.FreshSimplification = true;
    // 10 is below the present count, so without the flag this call would go on from the mesh made
    // under the old option.
    s.Reduce(10, group, false, nullptr, nullptr, true, false, false, out);
    EXPECT_FALSE(s.ResumeReduction());
}

TEST_F(SurfSimpliReduce, ATargetAtOrAboveTheCountWritesTheGroupUnreduced) {
    const int32_t group = GridGroup(2);
    SurfSimpli s;
    s.FreshSimplification = true;
    int32_t out = 0;
    s.Reduce(8, group, false, nullptr, nullptr, false, false, false, out);
    EXPECT_EQ(8, PolygonCount(out));
    EXPECT_GT(s.CandEdge(), 0); // the next contraction is already chosen
    int32_t p = QOR_group_get_first_polygon(out);
    int32_t q = QOR_group_get_first_polygon(group);
    // With equal counts both lists run out together, so no polygon goes uncompared. Coordinates
    // are compared exactly, since no contraction has moved a point.
    for (; p && q; p = QOR_group_get_next_polygon(out, p), q = QOR_group_get_next_polygon(group, q)) {
        double a[3], b[3];
        QOR_point_get_xyz(QOR_polygon_get_first_point(p), a);
        QOR_point_get_xyz(QOR_polygon_get_first_point(q), b);
        EXPECT_EQ(b[0], a[0]);
        EXPECT_EQ(b[1], a[1]);
        EXPECT_EQ(b[2], a[2]);
    }
}

TEST(SurfSimpliLoop, ZeroErrorModeStopsBeforeACandidateRoundingAboveZero) {
    struct Case {
        double cost;
        bool contracts;
    } const cases[] = {{0.004, true}, {0.005, true}, {0.006, false}, {0.0151, false}};
    // The mode looks at the cost times 100, rounded with halves to even. 0.004 gives 0.4 and 0.005
    // gives 0.5, both rounding to 0, so the edge is contracted; 0.006 gives 0.6 and 0.0151 gives
    // 1.51, which round to 1 and 2 and stop the run.
    for (const Case& c : cases) {
        SurfSimpli s;
        AddGrid(s, {.n = 4}); // flat: the inner edges cost nothing
        s.TakeMeshAsRead();
        s.FreshSimplification = true;
        // With the target at the present count, this chooses a candidate and contracts nothing.
        // The cost written over it below is then what the next, resuming call tests first.
        s.ReduceMesh(32, {});
        ASSERT_GT(s.CandEdge(), 0);
        s.Search().CandCost = c.cost;
        s.UptoZeroErr = true;
        s.ReduceMesh(0, {});
        EXPECT_EQ(c.contracts, s.CurTriCount() < 32) << c.cost;
        // It stops on the first candidate that costs something.
        EXPECT_TRUE(s.CurTriCount() == 32 || std::nearbyint(s.CandCost() * 100) > 0 || s.CandEdge() == -1)
            << c.cost;
    }
}

TEST(SurfSimpliLoop, NoContractibleEdgeIsReportedAndAResumeStopsAgain) {
    SurfSimpli s;
    RecordingHost host;
    RecordingBar bar;
    s.SetHost(&host);
    // Planes that are not numbers make every cost not a number: no edge is ever a candidate.
    const double nan = std::nan("");
    s.AddTriangle(CornerAt({0, 0, 0}), CornerAt({1, 0, 0}), CornerAt({0, 1, 0}), {nan, nan, nan, nan}, 0, 0,
                  {});
    s.TakeMeshAsRead();
    s.FreshSimplification = true;
    // A comparison with NaN is false, so such a cost never beats the best so far and the search
    // ends without an edge, leaving CandEdge at -1.
    s.ReduceMesh(0, {}, &bar);
    EXPECT_EQ(std::vector<QString>{"Can't simplify further!"}, host.messages);
    EXPECT_EQ(-1, s.CandEdge());
    EXPECT_TRUE(bar.values.empty());
    EXPECT_EQ(0, bar.max);
    // A resumed run with no candidate says so again instead of contracting edge -1.
    s.ReduceMesh(0, {}, &bar);
    EXPECT_EQ(2u, host.messages.size());
    EXPECT_EQ(1, s.CurTriCount());
}

TEST(SurfSimpliLoop, AReductionRunsToTheEndWithoutProgressObjectsAndLetsEventsRun) {
    SurfSimpli s;
    RecordingHost host;
    s.SetHost(&host);
    AddGrid(s, {.n = 3});
    s.TakeMeshAsRead();
    s.FreshSimplification = true;
    s.ReduceMesh(0, {});
    EXPECT_LT(s.CurTriCount(), 18);
    EXPECT_GT(host.pumps, 0);
    // Either every triangle went or the run ended on the message.
    EXPECT_EQ(s.CurTriCount() == 0 ? 0u : 1u, host.messages.size());
    ExpectConsistent(s.Mesh());
}

TEST(SurfSimpliLoop, EventsLetThroughCannotStartASecondReduction) {
    SurfSimpli s;
    RecordingHost host;
    s.SetHost(&host);
    AddGrid(s, {.n = 3});
    s.TakeMeshAsRead();
    int refused = 0;
    host.onPump = [&] {
        // Events run in the middle of the loop, so a handler can call back into the same object.
        // Each of these three calls would change the mesh the outer run is still working on, so
        // each must throw, and the outer run then goes on to its own target.
        for (const auto& call : std::initializer_list<std::function<void()>>{
                 [&] { s.ReduceMesh(0, {}); }, [&] { s.Reset(); }, [&] { s.RestoreGeomFromCopy(); }}) {
            try {
                call();
            } catch (const AppError&) {
                ++refused;
            }
        }
        host.onPump = nullptr;
    };
    s.FreshSimplification = true;
    s.ReduceMesh(6, {});
    EXPECT_EQ(3, refused);
    EXPECT_LE(s.CurTriCount(), 6);
    ExpectConsistent(s.Mesh());
}

TEST(SurfSimpliLoop, GivenTextsReplaceTheBuiltInOnesExceptWhereEmpty) {
    SurfSimpli s;
    EXPECT_EQ("Simplyfing", s.LocaleMsg(1));
    const QString msgs[7] = {"", "Simplifying", "", "c", "d", "e", "f"};
    s.SetLocaleMessages(msgs);
    EXPECT_EQ("Simplifying", s.LocaleMsg(1));
    // Entry 2 was given empty and keeps its built-in text. The list has to bring all seven
    // entries, which is why three throw.
    EXPECT_EQ("Can't simplify further!", s.LocaleMsg(2));
    EXPECT_EQ("f", s.LocaleMsg(6));
    const QString tooFew[3];
    EXPECT_THROW(s.SetLocaleMessages(tooFew), AppError);
}

TEST_F(SurfSimpliReduce, ZeroErrorModeOnAGroupWithoutTrianglesStopsAtOnce) {
    const int32_t empty = QOR_group_create("empty");
    SurfSimpli s;
    RecordingHost host;
    s.SetHost(&host);
    s.UptoZeroErr = true;
    s.FreshSimplification = true;
    // Starts at -1 so that the 0 expected below shows that Reduce wrote it. Without triangles
    // there is no candidate either, yet this mode ends without the message a stuck reduction
    // gives.
    int32_t out = -1;
    s.Reduce(0, empty, false, nullptr, nullptr, false, false, false, out);
    EXPECT_EQ(0, out);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(0, QOR_group_get_using_name("Simplified_version")); // nothing left behind
}

using SurfSimpliEngine = SimpEngineTest;

TEST_F(SurfSimpliEngine, ExtractionReadsTheFirstThreePointsOfEachPolygonInOrder) {
    const int32_t g = QOR_group_create("g");
    Polygon(g, {{10, 0, 0}, {10, 1, 0}, {10, 1, 1}}, {1, 2, 3}, 40, 0, 0.5);
    Polygon(g, {{10, 0, 0}, {10, 1, 1}, {10, 0, 1}, {10, -1, 0.5}}, {4, 5, 6}, 60);
    SurfSimpli s;
    s.ExtractTrisFromGrp(g);
    const SimpMesh& m = s.Mesh();
    ASSERT_EQ(2, m.NumTris());
    // Corners at the same position become one point, numbered in order of first appearance: the
    // six corners read give 4 points, and the second polygon's are 1, 3 and 4.
    EXPECT_EQ(4, m.NumPts()); // the quad's fourth point is not read
    EXPECT_EQ(2, m.NumTrisCopy());
    EXPECT_EQ(4, m.NumPtsCopy());
    EXPECT_EQ((TriColor{4, 5, 6}), m.Tri(2).Color);
    EXPECT_EQ(60, m.Tri(2).Brightness);
    EXPECT_EQ(0.5, m.Pt(2).Brightness);
    EXPECT_EQ(0, m.Pt(1).Brightness); // the last corner written wins
    EXPECT_EQ(1, m.Tri(2).Pt1);
    EXPECT_EQ(3, m.Tri(2).Pt2);
    EXPECT_EQ(4, m.Tri(2).Pt3);
    EXPECT_EQ(0.25, m.Tri(1).U2);
    EXPECT_EQ(0.5, m.Tri(2).V3);
    // The plane is the engine's, facing the camera.
    EXPECT_NEAR(-1, m.Tri(1).Plane[0], 1e-12);
    double centre[3];
    QOR_group_get_center_of_mass(g, centre);
    EXPECT_EQ(centre[1], m.GroupCentre[1]);
}

TEST_F(SurfSimpliEngine, TheOutputFillsEachTriangleAndRoundsItsBrightnessHalvesToEven) {
    const int32_t bitmap = Bitmap();
    ASSERT_NE(0, bitmap);
    const int32_t source = QOR_group_create("source");
    // The output takes its pivot from the source group but its polygons from the mesh, so this
    // triangle must not turn up among the three below.
    Polygon(source, {{1, 2, 3}, {2, 2, 3}, {1, 3, 3}});
    SurfSimpli s;
    struct Case {
        double brightness;
        int32_t bitmap;
        int32_t sent;
    } const cases[] = {{2.5, 0, 2}, {3.5, bitmap, 4}, {-0.5, 0, 0}};
    // Each triangle has its own x, so no two share a point. An engine polygon's brightness is a
    // whole number: 2.5 goes down to 2 and 3.5 up to 4, the even neighbour each time.
    for (size_t k = 0; k < std::size(cases); ++k)
        s.AddTriangle(CornerAt({double(k), 0, 0}, {0.5, 0.75}, 7), CornerAt({double(k), 1, 0}),
                      CornerAt({double(k), 0, 1}), {}, cases[k].bitmap, cases[k].brightness, {7, 8, 9});
    const int32_t out = s.BuildOutputGrp(source);
    ASSERT_NE(0, out);
    ASSERT_EQ(3, PolygonCount(out));
    int32_t p = QOR_group_get_first_polygon(out);
    for (const Case& c : cases) {
        EXPECT_EQ(c.sent, QOR_polygon_get_brightness(p)) << c.brightness;
        EXPECT_EQ(c.bitmap, QOR_polygon_get_bitmap_handle(p)) << c.brightness;
        int32_t r = 0, g = 0, b = 0;
        QOR_polygon_get_color(p, &r, &g, &b);
        EXPECT_EQ(8, g);
        const int32_t first = QOR_polygon_get_first_point(p);
        double uv[2];
        QOR_point_get_bitmap_xy(first, uv);
        EXPECT_EQ(0.75, uv[1]);
        EXPECT_EQ(7, QOR_point_get_brightness(first));
        p = QOR_group_get_next_polygon(out, p);
    }
    double location[3], pivot[3];
    QOR_group_get_location(source, &location[0], &location[1], &location[2]);
    QOR_group_get_rotate_reference_point(out, pivot);
    EXPECT_EQ(location[0], pivot[0]);
    EXPECT_EQ(location[2], pivot[2]);
}

TEST_F(SurfSimpliEngine, AnOutputTheEngineRefusesIsDeletedAndReported) {
    const int32_t source = QOR_group_create("source");
    SurfSimpli s;
    AddFace(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // A brightness beyond 32 bits, met after the first polygon is in.
    s.AddTriangle(CornerAt({0, 0, 0}), CornerAt({1, 0, 0}), CornerAt({0, 1, 0}), {}, 0, 1e12, {});
    // 1e12 is beyond the 32-bit limit of 2147483647, so the failure comes with one polygon already
    // in the new group, and that half-built group must be deleted before the error leaves. The
    // error is caught by hand because its number is checked too.
    try {
        s.BuildOutputGrp(source);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(6, e.Number());
    }
    EXPECT_EQ(0, QOR_group_get_using_name("Simplified_version"));
    EXPECT_EQ(0, QOR_group_get_number_of_polygons(0));
    // A source group that is gone.
    EXPECT_THROW(s.BuildOutputGrp(source + 1000), AppError);
    EXPECT_EQ(0, QOR_group_get_using_name("Simplified_version"));
    // And without any valid triangle: no group to hand on, and none left behind.
    SurfSimpli none;
    // An empty mesh is answered with 0 and no error, unlike the missing source above, so a caller
    // has to check the handle before using it.
    EXPECT_EQ(0, none.BuildOutputGrp(source));
    EXPECT_EQ(0, QOR_group_get_using_name("Simplified_version"));
}
