/*
 * Builds each of the three marker models in an empty engine, reads its polygons back and compares
 * them with numbers and rules written out here. The parameterised tests run over every row of
 * Models() and check what the models share: names, point counts, extents, outward faces and
 * separate groups. The tests after them check one model each, down to the colours, normals and
 * bitmap coordinates of its points. They rely on the order in which a builder adds its polygons
 * and points, so reordering a builder's faces breaks them even if the shape stays the same.
 */
#include "math/AppError.h"
#include "math/mdlMatrixFunctions.h"
#include "scene/MarkerModels.h"
#include "tests/scene/EngineReads.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// Half a unit in the twelfth decimal place; the lengths below are written to twelve decimals or
// more.
constexpr double kPosTol = 5e-13;
// The engine keeps bitmap coordinates in single precision.
constexpr double kBitmapTol = 1e-6;

// Camera: L and S are the half-widths of the lens at its wide and narrow ends, B that of the body.
constexpr double L = 72.189946921663, S = 32.5344625046923, B = 48.073805995102;
// Omni: the corners lie at A from the origin on the x and y axes and at C on the z axis.
constexpr double A = 77.037652822156, C = 76.2313789280073;
// Directional: H is half the prism's length along x, R the distance of the hexagon's corners from
// that axis.
constexpr double H = 102.332284555199, R = 56.136443209233;
// The hexagon has corners straight up and down in z, so it reaches R there but only R cos 30,
// about 48.616, in y.
const double Q = R * std::sqrt(3.0) / 2;

class MarkerModels : public ::testing::Test {
protected:
    void SetUp() override { QOR_engine_close(); }
    void TearDown() override { QOR_engine_close(); }
};

// One row for each builder. The point counts stand in the order the polygons are built, and the
// box holds the three minima followed by the three maxima.
struct ModelCase {
    const char* name;
    int32_t (*build)();
    const char* groupName;
    const char* faceName;
    std::vector<int> pointsPerFace;
    BoxExtents box;
};

// GoogleTest finds this by its name and argument type, so it must stay in the namespace of
// ModelCase; without it a failure would show the row as raw bytes.
void PrintTo(const ModelCase& m, std::ostream* os) {
    *os << m.name;
}

// The camera has 11 four-sided faces, the omni model 8 triangles, and the directional one 6 sides
// between two six-sided caps, which come first and last.
std::vector<ModelCase> Models() {
    return {
        {"Camera",
         &CreateCameraModel,
         "CameraGrp",
         "CameraGrp_Face",
         std::vector<int>(11, 4),
         {-123, -L, -L, 123, L, L}},
        {"Omni",
         &BuildOmniLightGrp,
         "LightGrp",
         "LightGrp_Face",
         std::vector<int>(8, 3),
         {-A, -A, -C, A, A, C}},
        {"Directional",
         &BuildDirectionalLightGrp,
         "LightGrp",
         "LightGrp_Face",
         {6, 4, 4, 4, 4, 4, 4, 6},
         {-H, -Q, -R, H, Q, R}},
    };
}

class EachMarkerModel : public MarkerModels, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(EachMarkerModel, IsANewFatherlessGroupOfNamedFacesWithinItsExtents) {
    const ModelCase& m = GetParam();
    const int32_t group = m.build();
    ASSERT_NE(0, QOR_group_is_group(group, nullptr));
    EXPECT_EQ(0, QOR_group_get_father_group(group));
    EXPECT_EQ(m.groupName, EntityName(group));
    const std::vector<int32_t> polygons = GroupPolygons(group);
    ASSERT_EQ(m.pointsPerFace.size(), polygons.size());
    // Starts inside out, so the first point read replaces all six bounds.
    BoxExtents seen{1e9, 1e9, 1e9, -1e9, -1e9, -1e9};
    for (size_t f = 0; f < polygons.size(); ++f) {
        EXPECT_EQ(m.faceName, EntityName(polygons[f]));
        const auto points = ReadPolygonPoints(polygons[f]);
        EXPECT_EQ(m.pointsPerFace[f], static_cast<int>(points.size())) << "face " << f + 1;
        for (const PointRead& p : points) {
            EXPECT_EQ(100, p.brightness);
            EXPECT_TRUE(p.rgb[0] == p.rgb[1] && p.rgb[1] == p.rgb[2]) << "face " << f + 1;
            for (int k = 0; k < 3; ++k) {
                seen[k] = std::min(seen[k], p.xyz[k]);
                seen[k + 3] = std::max(seen[k + 3], p.xyz[k]);
            }
        }
    }
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(m.box[k], seen[k], kPosTol) << "extent " << k;
}

TEST_P(EachMarkerModel, EveryFaceIsPlanarAndFacesOutwards) {
    const ModelCase& m = GetParam();
    const int32_t group = m.build();
    const std::vector<int32_t> polygons = GroupPolygons(group);
    for (size_t f = 0; f < polygons.size(); ++f) {
        const auto points = ReadPolygonPoints(polygons[f]);
        PlaneEquation plane{};
        ASSERT_EQ(1, QOR_polygon_get_plane(polygons[f], plane.data())) << "face " << f + 1;
        // The first three points turn so that (p2 - p1) x (p3 - p1) points into the model, so
        // the front, seen clockwise, is outside.
        Vector3D e1{}, e2{}, inward{};
        VectorFromTo(points[0].xyz, points[1].xyz, e1);
        VectorFromTo(points[0].xyz, points[2].xyz, e2);
        CrossProduct(e1, e2, inward);
        const Vector3D in = Unit(inward);
        // The engine's plane normal has to be the opposite of the inward one, component by
        // component.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(-in[k], plane[k], 1e-12) << "face " << f + 1;
        // The plane's fourth value is its offset: a face at x = 123 with the normal (1, 0, 0)
        // needs -123 there.
        for (const PointRead& p : points)
            EXPECT_NEAR(0, DotProduct(plane, p.xyz) + plane[3], 1e-9) << "face " << f + 1;
        // The camera's lens and body are two solids; the lights are one around the origin.
        Vector3D inside{0, 0, 0};
        // The points lie midway along each solid: 73 between 23 and 123 for the lens, whose faces
        // are the first five, and -50 between -123 and 23 for the body.
        if (std::string(m.name) == "Camera")
            inside = f < 5 ? Vector3D{73, 0, 0} : Vector3D{-50, 0, 0};
        // With the normal pointing outwards, a point within the solid must lie behind each face,
        // which the engine reports as 2.
        EXPECT_EQ(2, QOR_math_get_plane_point_relations(plane.data(), inside.data(), 0)) << "face " << f + 1;
    }
}

TEST_P(EachMarkerModel, EachBuildIsItsOwnGroup) {
    const ModelCase& m = GetParam();
    const int32_t first = m.build();
    const int32_t second = m.build();
    EXPECT_NE(first, second);
    const size_t faces = GroupPolygons(second).size();
    // Emptying the first group would also take faces from the second if the two builds shared any.
    QOR_group_delete_members(first);
    EXPECT_EQ(faces, GroupPolygons(second).size());
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(MarkerModels, EachMarkerModel, ::testing::ValuesIn(Models()),
                         [](const auto& info) { return std::string(info.param.name); });

using Fill = std::array<int32_t, 3>;
// Reads the colour of the polygon itself, which is separate from the colours its points carry.
Fill FillOf(int32_t polygon) {
    Fill f{};
    QOR_polygon_get_color(polygon, &f[0], &f[1], &f[2]);
    return f;
}

TEST_F(MarkerModels, CameraIsABlueLensOnAGreyBodyWithOneAxisNormalPerFace) {
    const auto polygons = GroupPolygons(CreateCameraModel());
    ASSERT_EQ(11u, polygons.size());
    // Which coordinate each face holds fixed, and its value: lens end, lens sides, body faces.
    struct Fixed {
        int axis;
        double value;
    };
    // An axis of -1 marks the four sloping sides of the lens, which hold no coordinate fixed and
    // skip that check.
    const Fixed fixed[11] = {{0, 123},  {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {0, 23},
                             {0, -123}, {1, -B}, {1, B},  {2, B},  {2, -B}};
    for (size_t f = 0; f < polygons.size(); ++f) {
        EXPECT_EQ(f < 5 ? (Fill{0, 0, 255}) : (Fill{192, 192, 192}), FillOf(polygons[f])) << "face " << f + 1;
        const auto points = ReadPolygonPoints(polygons[f]);
        const Vector3D normal = points[0].normal;
        EXPECT_EQ(127, VectorLength(normal)) << "face " << f + 1;
        for (const PointRead& p : points) {
            EXPECT_EQ(normal, p.normal) << "face " << f + 1;
            if (fixed[f].axis >= 0) {
                EXPECT_NEAR(fixed[f].value, p.xyz[fixed[f].axis], kPosTol) << "face " << f + 1;
            }
            // Lens points: half-width S at the narrow end, L at the wide end.
            if (f < 5) {
                // An exact comparison: a coordinate even slightly off 23 would be taken for the
                // wide end and fail against L.
                const double half = p.xyz[0] == 23 ? S : L;
                EXPECT_NEAR(half, std::abs(p.xyz[1]), kPosTol) << "face " << f + 1;
                EXPECT_NEAR(half, std::abs(p.xyz[2]), kPosTol) << "face " << f + 1;
            }
        }
    }
}

TEST_F(MarkerModels, OmniCornersCarryTheirAxisNormalAndGreyAndFacesAlternateByOctant) {
    const auto polygons = GroupPolygons(BuildOmniLightGrp());
    for (size_t f = 0; f < polygons.size(); ++f) {
        // Multiplies the signs of the face's three corners. Faces that share an edge differ in one
        // sign, so their products, and with them the two yellows, alternate.
        double signProduct = 1;
        for (const PointRead& p : ReadPolygonPoints(polygons[f])) {
            // Exactly one coordinate is non-zero: the corner's axis.
            int axis = -1;
            for (int k = 0; k < 3; ++k)
                if (p.xyz[k] != 0)
                    axis = k;
            // Stops before -1 is used as an index, should a point lie at the origin.
            ASSERT_GE(axis, 0);
            const double sign = p.xyz[axis] > 0 ? 1 : -1;
            signProduct *= sign;
            EXPECT_NEAR(sign * (axis == 2 ? C : A), p.xyz[axis], kPosTol);
            Vector3D normal{};
            normal[axis] = 127 * sign;
            EXPECT_EQ(normal, p.normal);
            // A corner on the negative side is 86 on any axis; only the positive corners differ by
            // axis.
            const int grey = sign < 0 ? 86 : axis == 0 ? 136 : axis == 1 ? 133 : 251;
            EXPECT_EQ(grey, p.rgb[0]);
            const double bitmapY = axis != 2 ? 0.5 : sign > 0 ? 0 : 1;
            EXPECT_NEAR(bitmapY, p.bitmapXy[1], kBitmapTol);
        }
        // Corners on +x, +y and -z, for example, give -1 and so the full yellow.
        EXPECT_EQ(signProduct < 0 ? (Fill{255, 255, 0}) : (Fill{255, 255, 128}), FillOf(polygons[f]))
            << "face " << f + 1;
    }
}

TEST_F(MarkerModels, DirectionalPrismFollowsItsHexagonRule) {
    const auto polygons = GroupPolygons(BuildDirectionalLightGrp());
    ASSERT_EQ(8u, polygons.size());
    // Gives y and z of hexagon corner k, counted in steps of 60 degrees from straight down: H0 is
    // (0, -R), H1 is (Q, -R/2) and H3 is (0, R).
    const auto corner = [](int k) {
        const double theta = (-90.0 + 60.0 * k) * std::numbers::pi / 180;
        return std::array<double, 2>{R * std::cos(theta), R * std::sin(theta)};
    };
    // Corner k's normal is 127 long at 60k degrees in the xy plane, in whole numbers. The halves
    // do not round alike: 63.5 stands as 64 at H1 and H4 but as 63 at H2 and H5, so a single
    // rounding rule would not reproduce the table.
    const Vector3D sideNormals[6] = {{127, 0, 0},  {64, 110, 0},   {-63, 110, 0},
                                     {-127, 0, 0}, {-64, -110, 0}, {63, -110, 0}};
    const auto expectAt = [&](const PointRead& p, double x, int k, const char* what) {
        const auto yz = corner(k);
        EXPECT_NEAR(x, p.xyz[0], kPosTol) << what << " H" << k;
        EXPECT_NEAR(yz[0], p.xyz[1], kPosTol) << what << " H" << k;
        EXPECT_NEAR(yz[1], p.xyz[2], kPosTol) << what << " H" << k;
    };
    // Caps: white at -H through H0..H5, black at +H through H0, H5..H1.
    const int capOrder[2][6] = {{0, 1, 2, 3, 4, 5}, {0, 5, 4, 3, 2, 1}};
    // The caps run through the corners in opposite directions, because each must face outwards at
    // its own end of the prism.
    for (int cap = 0; cap < 2; ++cap) {
        const int32_t polygon = polygons[cap == 0 ? 0 : 7];
        EXPECT_EQ(cap == 0 ? (Fill{255, 255, 255}) : (Fill{0, 0, 0}), FillOf(polygon));
        const auto points = ReadPolygonPoints(polygon);
        for (int i = 0; i < 6; ++i) {
            const PointRead& p = points[static_cast<size_t>(i)];
            expectAt(p, cap == 0 ? -H : H, capOrder[cap][i], "cap");
            EXPECT_EQ((Vector3D{0, 0, cap == 0 ? -127.0 : 127.0}), p.normal);
            EXPECT_EQ(cap == 0 ? 86 : 255, p.rgb[0]);
            // The cap's picture is laid over the hexagon's circle: H0, at z = -R, gets (1, 0.5)
            // and H3 gets (0, 0.5).
            EXPECT_NEAR((1 - p.xyz[2] / R) / 2, p.bitmapXy[0], kBitmapTol);
            EXPECT_NEAR((1 + p.xyz[1] / R) / 2, p.bitmapXy[1], kBitmapTol);
        }
    }
    // Side 2 + j joins a = H(5 - j) and b = H((6 - j) mod 6) through (H, a), (H, b), (-H, b), (-H, a).
    for (int j = 0; j < 6; ++j) {
        const int32_t polygon = polygons[static_cast<size_t>(1 + j)];
        EXPECT_EQ(j % 2 == 0 ? (Fill{255, 255, 0}) : (Fill{255, 255, 128}), FillOf(polygon)) << "side " << j;
        // Side 0 joins H5 and H0, the remainder turning 6 into 0, and side 5 joins H0 and H1, so
        // the six sides close the ring.
        const int a = 5 - j, b = (6 - j) % 6;
        const auto points = ReadPolygonPoints(polygon);
        ASSERT_EQ(4u, points.size());
        const int corners[4] = {a, b, b, a};
        const double xs[4] = {H, H, -H, -H};
        for (int i = 0; i < 4; ++i) {
            expectAt(points[static_cast<size_t>(i)], xs[i], corners[i], "side");
            EXPECT_EQ(sideNormals[corners[i]], points[static_cast<size_t>(i)].normal);
        }
        // Each side spans a sixth of the bitmap's width, from 5/6 to 1 for side 0 down to 1/6 to
        // 2/6 for side 4. The last side starts at 1, not 0, and so ends at 7/6.
        const double bx = j < 5 ? (5.0 - j) / 6 : 1;
        EXPECT_NEAR(bx, points[0].bitmapXy[0], kBitmapTol) << "side " << j;
        EXPECT_NEAR(bx + 1.0 / 6, points[1].bitmapXy[0], kBitmapTol) << "side " << j;
    }
}

TEST_F(MarkerModels, PointWithAColourOutsideAByteRaisesOverflowAndAddsNothing) {
    const int32_t polygon = QOR_polygon_create();
    // One valid point goes in first, so the final count of 1 shows both that it was kept and that
    // none of the three failing calls added another.
    AddModelPoint(polygon, 1, 2, 3, 0, 0, 100, 10, 10, 10, 0, 0, 127);
    // Each row puts one channel out of the range 0 to 255, so red, green and blue are each tested
    // alone.
    for (const auto& rgb : {std::array<int32_t, 3>{256, 0, 0}, {0, -1, 0}, {0, 0, 300}}) {
        try {
            AddModelPoint(polygon, 0, 0, 0, 0, 0, 100, rgb[0], rgb[1], rgb[2], 0, 0, 0);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(errOverflow, e.Number());
        }
    }
    EXPECT_EQ(1, QOR_polygon_get_num_of_points(polygon));
}

} // namespace
