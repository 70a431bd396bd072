/*
 * Builds primitives with the box, plane, sphere, torus, cylinder and cone generators and compares
 * what the engine then holds with expected figures. The geometry is table-driven: Cases() lists
 * the calls with their polygon counts and first polygons, and the parameterized test picks a row
 * by its index. The tests on PrimitiveFrame cover what goes on around the geometry: naming,
 * selection, tree node, colour draws, refusals, failures and progress. PrimitiveTest gives them an
 * empty world and a seeded random source but leaves the progress callback alone, so a test that
 * sets it must clear it itself.
 */
#include "app/MsgBox.h"
#include "math/AppError.h"
#include "modelling/CreateBox.h"
#include "modelling/CreateCone.h"
#include "modelling/CreateCylinder.h"
#include "modelling/CreatePlane.h"
#include "modelling/CreateSphere.h"
#include "modelling/CreateTorus.h"
#include "modelling/PrimitiveFrame.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneTreeNodes.h"
#include "support/SelectionSetup.h"
#include "tests/modelling/PrimitiveFixture.h"
#include "tests/support/TestEnvironment.h"

#include <functional>
#include <string>

namespace {

// The normal is compared as the engine returns it, not normalized: the default sphere's normals
// are 100 long, its radius, and the default torus's 60, while those of boxes and cones have length
// 1.
struct ExpectedPoint {
    Vector3D xyz;
    double u, v;
    Vector3D normal;
};

// create is a deferred call, so listing the cases makes nothing in the engine; the group appears
// when the test runs its own row.
struct PrimitiveCase {
    std::string name;
    std::function<int32_t()> create;
    // The whole count, caps included. A box in 2, 3, 4 segments has 2 × (2×3 + 3×4 + 2×4) = 52, a
    // cylinder of 10 sides and 2 rows 10×2 + 2 = 22, a cone of 4 sides and 2 rows 4×2 + 1 = 9.
    size_t polygons;
    std::vector<ExpectedPoint> first; // the first polygon's points
    double tolerance = 1e-9;          // of the positions
};

// Sines and cosines as the generators round them, to ten places.
constexpr double c18 = 0.9510565163, s18 = 0.3090169944; // 18 degrees
constexpr double c36 = 0.8090169944, s36 = 0.5877852523; // 36 degrees
constexpr double c45 = 0.7071067812;                     // 45 degrees

std::vector<PrimitiveCase> Cases() {
    // Static, so that the lambdas below can name the generators without capturing them and still
    // find them alive after Cases() has returned.
    static CreateBox box;
    static CreatePlane plane;
    static CreateSphere sphere;
    static CreateTorus torus;
    static CreateCylinder cylinder;
    static CreateCone cone;
    // Distance from the torus's y axis to the tube points one eighth of a turn up: 200 + 60 × cos
    // 45° = 242.43, at height 60 × sin 45° = 42.43.
    const double ring = 200 + 60 * c45;
    // Bitmap coordinates advance by one over the segment count. On the first face of the 2, 3, 4
    // box, v grows by 1/2 along x and u by 1/3 along y, so the first quad ends at (0, -2 + 4/3)
    // with u 1/3 and v 1/2.
    return {
        {"box defaults",
         [] { return box.Create(100, 100, 100, 1, 1, 1); },
         6,
         {{{-50, -50, -50}, 0, 0, {0, 0, -1}},
          {{50, -50, -50}, 0, 1, {0, 0, -1}},
          {{50, 50, -50}, 1, 1, {0, 0, -1}},
          {{-50, 50, -50}, 1, 0, {0, 0, -1}}}},
        {"box of 2 by 4 by 6 in 2, 3, 4 segments",
         [] { return box.Create(2, 4, 6, 2, 3, 4); },
         52,
         {{{-1, -2, -3}, 0, 0, {0, 0, -1}},
          {{0, -2, -3}, 0, 0.5, {0, 0, -1}},
          {{0, -2 + 4.0 / 3, -3}, 1.0 / 3, 0.5, {0, 0, -1}},
          {{-1, -2 + 4.0 / 3, -3}, 1.0 / 3, 0, {0, 0, -1}}}},
        {"plane defaults",
         [] { return plane.Create(100, 100, 1, 1); },
         1,
         {{{0, -50, -50}, 1, 1, {1, 0, 0}},
          {{0, -50, 50}, 1, 0, {1, 0, 0}},
          {{0, 50, 50}, 0, 0, {1, 0, 0}},
          {{0, 50, -50}, 0, 1, {1, 0, 0}}}},
        {"plane of 4 by 6 in 2 by 3",
         [] { return plane.Create(4, 6, 2, 3); },
         6,
         {{{0, -2, -3}, 1, 1, {1, 0, 0}},
          {{0, -2, -1}, 1, 1 - 1.0 / 3, {1, 0, 0}},
          {{0, 0, -1}, 0.5, 1 - 1.0 / 3, {1, 0, 0}},
          {{0, 0, -3}, 0.5, 1, {1, 0, 0}}}},
        {"sphere defaults",
         [] { return sphere.Create(100, 9); },
         200,
         {{{0, 0, 100}, 0, 0, {0, 0, 100}},
          {{100 * s18 * c18, 100 * s18 * s18, 100 * c18},
           0.05,
           0.1,
           {100 * s18 * c18, 100 * s18 * s18, 100 * c18}},
          {{100 * s18, 0, 100 * c18}, 0, 0.1, {100 * s18, 0, 100 * c18}}}},
        {"sphere of one segment",
         [] { return sphere.Create(10, 1); },
         8,
         {{{0, 0, 10}, 0, 0, {0, 0, 10}},
          {{0, 10, 0}, 0.25, 0.5, {0, 10, 0}},
          {{10, 0, 0}, 0, 0.5, {10, 0, 0}}}},
        {"torus defaults",
         [] { return torus.Create(200, 60, 10, 8); },
         80,
         {{{260, 0, 0}, 0, 0, {60, 0, 0}},
          {{260 * c36, 0, 260 * s36}, 0.1, 0, {60 * c36, 0, 60 * s36}},
          {{ring * c36, 60 * c45, ring * s36}, 0.1, 0.125, {60 * c45 * c36, 60 * c45, 60 * c45 * s36}},
          {{ring, 60 * c45, 0}, 0, 0.125, {60 * c45, 60 * c45, 0}}}},
        {"cylinder defaults",
         [] { return cylinder.Create(100, 300, 0, 10, 1); },
         12,
         {{{100, 0, 150}, 0, 0, {100, 0, 0}},
          {{100 * c36, 100 * s36, 150}, 0.1, 0, {100 * c36, 100 * s36, 0}},
          {{100 * c36, 100 * s36, -150}, 0.1, 1, {100 * c36, 100 * s36, 0}},
          {{100, 0, -150}, 0, 1, {100, 0, 0}}}},
        {"cylinder of two rows",
         [] { return cylinder.Create(100, 300, 0, 10, 2); },
         22,
         {{{100, 0, 150}, 0, 0, {100, 0, 0}},
          {{100 * c36, 100 * s36, 150}, 0.1, 0, {100 * c36, 100 * s36, 0}},
          {{100 * c36, 100 * s36, 0}, 0.1, 0.5, {100 * c36, 100 * s36, 0}},
          {{100, 0, 0}, 0, 0.5, {100, 0, 0}}}},
        {"cone defaults",
         [] { return cone.Create(100, 200, 0, 10, 1); },
         11,
         {{{100, 0, 0}, 0, 0, {0.894427191, 0, 0.4472135955}},
          {{0, 0, 200}, 0.1, 1, {0, 0, 1}},
          {{100 * c36, 100 * s36, 0}, 0.1, 0, {0.7236067977, 0.5257311121, 0.4472135955}}},
         1e-9},
        {"cone of two rows and four sides",
         [] { return cone.Create(100, 200, 0, 4, 2); },
         9,
         {{{100, 0, 0}, 0, 0, {0.894427191, 0, 0.4472135955}},
          {{50, 0, 100}, 0, 0.5, {0.894427191, 0, 0.4472135955}},
          {{0, 50, 100}, 0.25, 0.5, {0, 0.894427191, 0.4472135955}},
          {{0, 100, 0}, 0.25, 0, {0, 0.894427191, 0.4472135955}}}},
    };
}

// The engine keeps positions as given but bitmap coordinates and normals in single precision.
double Single(double expected) {
    // Relative above 1 and absolute below it: a normal component of 100 may be off by 1e-4, one of
    // 0.3 by 1e-6. A fixed 1e-6 would be finer than single precision can hold near 100.
    return 1e-6 * std::max(1.0, std::abs(expected));
}

class PrimitiveTable : public PrimitiveTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(PrimitiveTable, BuildsThePolygonsFacingOutwards) {
    // A copy, because the vector returned by Cases() is gone at the end of this statement.
    const PrimitiveCase c = Cases()[GetParam()];
    SCOPED_TRACE(c.name);
    const int32_t group = c.create();
    ASSERT_NE(0, group);
    const std::vector<int32_t> pols = PolygonsOf(group);
    ASSERT_EQ(c.polygons, pols.size());

    const std::vector<BuiltPoint> first = PointsOf(pols[0]);
    ASSERT_EQ(c.first.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(c.first[i].xyz[k], first[i].xyz[k], c.tolerance);
            EXPECT_NEAR(c.first[i].normal[k], first[i].normal[k], Single(c.first[i].normal[k]));
        }
        EXPECT_NEAR(c.first[i].u, first[i].u, Single(c.first[i].u));
        EXPECT_NEAR(c.first[i].v, first[i].v, Single(c.first[i].v));
    }

    // Every polygon's front, as the engine finds it from the point order, lies on the side its
    // normals point to.
    for (size_t p = 0; p < pols.size(); ++p) {
        double plane[4] = {};
        // The first box polygon shows the convention: the cross product of its first two edges
        // points to +z while its normals are (0, 0, -1), so the engine's front has to be the side
        // opposite that cross product.
        ASSERT_EQ(1, QOR_polygon_get_plane(pols[p], plane)) << "polygon " << p;
        // Points of a curved surface have differing normals, so their sum stands for the polygon's
        // general direction; a positive dot product with the plane's normal means that both face
        // the same side.
        Vector3D sum{};
        for (const BuiltPoint& b : PointsOf(pols[p]))
            for (size_t k = 0; k < 3; ++k)
                sum[k] += b.normal[k];
        EXPECT_GT(plane[0] * sum[0] + plane[1] * sum[1] + plane[2] * sum[2], 0) << "polygon " << p;
    }
}

// The end of the range has to equal the number of rows in Cases(): a row added without raising it
// is not run, and a larger end would index past the vector.
INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveTable, ::testing::Range<size_t>(0, 11));

using PrimitiveFrame = PrimitiveTest;

TEST_F(PrimitiveFrame, TheNewGroupIsNamedSelectedAndGivenATopLevelNode) {
    // An earlier selection gives PrevSelectedEntity() something definite to hold once the box
    // takes over.
    const int32_t before = QOR_group_create("earlier");
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), before);
    CreateBox box;
    const int32_t group = box.Create(100, 100, 100, 1, 1, 1);

    EXPECT_EQ("Box01", NameOfEntity(group));
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(group));
    // One segment a side gives six faces, so a single digit after "Face00" is enough here.
    const std::vector<int32_t> pols = PolygonsOf(group);
    for (size_t i = 0; i < pols.size(); ++i)
        EXPECT_EQ("Box01_Face00" + std::to_string(i), NameOfEntity(pols[i]));
    const QString key = TreeNodeKey(EntityGroup, group);
    EXPECT_EQ(QStringLiteral("Box01"), nodes.NodeText(key));
    EXPECT_EQ(QStringLiteral("Group"), nodes.NodeImage(key));
    // The engine puts the group under the root group, yet its tree node has no parent node.
    EXPECT_EQ(QString(), nodes.ParentKey(key));
    EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
    EXPECT_EQ(group, Sel().SelectedEntity());
    EXPECT_EQ(before, Sel().PrevSelectedEntity());
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "dispatcher"), host.calls.end());
    // The generator records nothing: the caller pushes the creation.
    EXPECT_FALSE(UndoRedoStack()->HoldsEntries());
}

// The blocking groups are plain ones, not made by a generator. With 01 and 03 taken the first box
// gets 02; that name is then taken as well, so the next gets 04.
TEST_F(PrimitiveFrame, NamesTakeTheLowestFreeNumberWhateverBlocksIt) {
    QOR_group_create("Box01");
    QOR_group_create("Box03");
    CreateBox box;
    EXPECT_EQ("Box02", NameOfEntity(box.Create(1, 1, 1, 1, 1, 1)));
    EXPECT_EQ("Box04", NameOfEntity(box.Create(1, 1, 1, 1, 1, 1)));
    for (int n = 5; n <= 99; ++n)
        QOR_group_create(("Box" + std::string(n < 10 ? "0" : "") + std::to_string(n)).c_str());
    // Two digits are a minimum width: with 01 to 99 all in use the number simply grows to 100.
    EXPECT_EQ("Box100", NameOfEntity(box.Create(1, 1, 1, 1, 1, 1)));
    // A plane named like a box blocks the name all the same.
    CreatePlane plane;
    const int32_t p = plane.Create(1, 1, 1, 1);
    EXPECT_EQ("Plane01", NameOfEntity(p));
    QOR_group_create("Plane02");
    EXPECT_EQ("Plane03", NameOfEntity(plane.Create(1, 1, 1, 1)));
}

// Three digits are likewise a minimum, so the face at index 999 is the last with three and the
// next gets four.
TEST_F(PrimitiveFrame, FaceNumbersGrowPastThreeDigits) {
    CreateSphere sphere;
    const std::vector<int32_t> pols = PolygonsOf(sphere.Create(10, 22)); // 2 × 23² = 1058 polygons
    ASSERT_EQ(1058u, pols.size());
    EXPECT_EQ("Sphere01_Face000", NameOfEntity(pols[0]));
    EXPECT_EQ("Sphere01_Face999", NameOfEntity(pols[999]));
    EXPECT_EQ("Sphere01_Face1000", NameOfEntity(pols[1000]));
}

// Times 255 the draws give 0.5, 1.5 and 254.97, which become red 0, green 2 and blue 255. Rounding
// halves up would make red 1, and another order of draws would swap the channels.
TEST_F(PrimitiveFrame, TheColourTakesThreeDrawsInOrderRoundedHalfToEven) {
    const std::vector<double> draws = {0.5 / 255, 1.5 / 255, 0.9999};
    size_t next = 0;
    // The list holds exactly the three numbers that one plane of one polygon uses; next counts the
    // draws taken.
    SetSharedRandomSource([&] { return draws[next++]; });
    CreatePlane plane;
    const int32_t group = plane.Create(1, 1, 1, 1);
    int32_t r = -1, g = -1, b = -1;
    QOR_polygon_get_color(PolygonsOf(group)[0], &r, &g, &b);
    EXPECT_EQ(0, r);
    EXPECT_EQ(2, g);
    EXPECT_EQ(255, b);
    EXPECT_EQ(3u, next);

    // The shared generator's numbers stay within a byte.
    SetSharedRandomSource(nullptr);
    // A draw from 0 up to but not including 1, times 255, rounds to a whole number from 0 to 255.
    for (int i = 0; i < 200; ++i) {
        const double x = NextSharedRandom();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
}

TEST_F(PrimitiveFrame, MoreThanAHundredSidesIsRefusedBeforeAnythingIsMade) {
    ScopedMsgBoxAnswers answers({vbOK});
    CreateCylinder cylinder;
    CreateCone cone;
    const int32_t before = QOR_group_create("kept");
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), before);
    EXPECT_EQ(0, cylinder.Create(10, 10, 0, 101, 1));
    EXPECT_EQ(0, cone.Create(10, 10, 0, 101, 1));
    ASSERT_EQ(2u, answers.Requests().size());
    EXPECT_EQ(QStringLiteral("Only Cylinders with a max of 100 sides are supported."),
              answers.Requests()[0].prompt);
    // The cone's refusal names cones.
    EXPECT_EQ(QStringLiteral("Only Cones with a max of 100 sides are supported."),
              answers.Requests()[1].prompt);
    EXPECT_EQ(0, QOR_group_get_using_name("Cylinder01"));
    EXPECT_EQ(0, QOR_group_get_using_name("Cone01"));
    EXPECT_EQ(before, Sel().SelectedEntity());

    // A hundred sides is still accepted without a further message: 100 side polygons and 2 caps
    // for the cylinder, 100 and 1 base for the cone.
    EXPECT_EQ(102u, PolygonsOf(cylinder.Create(10, 10, 0, 100, 1)).size());
    EXPECT_EQ(101u, PolygonsOf(cone.Create(10, 10, 0, 100, 1)).size());
    EXPECT_EQ(2u, answers.Requests().size());
}

// The same torus builds in the table above, so the throwing random source is what stops it, at the
// colour draw and not at a check of the arguments.
TEST_F(PrimitiveFrame, ABuildThatFailsPartWayLeavesNothingBehind) {
    SetSharedRandomSource([]() -> double { throw AppError(errInternal, QStringLiteral("no numbers")); });
    CreateTorus torus;
    EXPECT_THROW(torus.Create(200, 60, 10, 8), AppError);
    EXPECT_EQ(0, QOR_group_get_using_name("Torus01"));
    EXPECT_EQ(0, QOR_group_get_number_of_polygons(0));
    EXPECT_FALSE(nodes.HasNode(TreeNodeKey(EntityGroup, 1)));
}

TEST_F(PrimitiveFrame, ALongBuildReportsItsProgressToTheEnd) {
    std::vector<std::pair<int64_t, int64_t>> reports;
    // The callback holds a reference to the local vector, so it must be cleared before the vector
    // goes out of scope.
    SetPrimitiveProgress([&](int64_t built, int64_t total) { reports.emplace_back(built, total); });
    CreateSphere sphere;
    sphere.Create(10, 99); // 2 × 100² polygons
    SetPrimitiveProgress(nullptr);
    // Fifty reports over 20000 polygons means one for every 400 or fewer on average. Equal
    // neighbours are allowed, but the last report must be the full count.
    ASSERT_GE(reports.size(), 50u);
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1].first, reports[i].first);
    EXPECT_EQ(20000, reports.back().first);
    EXPECT_EQ(20000, reports.back().second);

    // A small build says nothing.
    reports.clear();
    SetPrimitiveProgress([&](int64_t built, int64_t total) { reports.emplace_back(built, total); });
    // 2 × 10² = 200 polygons, against 20000 above.
    sphere.Create(10, 9);
    SetPrimitiveProgress(nullptr);
    EXPECT_TRUE(reports.empty());
}

// The cosine of a quarter turn comes out of floating point as a tiny residue, not 0; rounding to
// ten places removes it, which is why these comparisons can be exact.
TEST(PrimitiveRounding, TrigAndColourRoundHalvesToEven) {
    EXPECT_EQ(0.0, RoundTrig(std::cos(kTwoPi15 / 4)));
    EXPECT_EQ(1.0, RoundTrig(std::cos(kTwoPi15)));
    EXPECT_EQ(0.0, RoundTrig(std::sin(kTwoPi15)));
    EXPECT_EQ(0.8090169944, RoundTrig(std::cos(kTwoPi15 / 10)));
    EXPECT_EQ(0, ColourByte(0.0));
    EXPECT_EQ(0, ColourByte(0.5 / 255));
    EXPECT_EQ(2, ColourByte(1.5 / 255));
    EXPECT_EQ(255, ColourByte(0.99999));
}

} // namespace
