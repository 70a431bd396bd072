/*
 * Checks the vertex normals that smoothing and clearing write, first by reading them from the
 * points and finally by rendering a cube face and counting its shades. Smoothing gives a point the
 * mean normal of the listed polygons that meet at its position within the threshold angle;
 * clearing gives it the normal of its own polygon. Both take a list whose entries start at index
 * 1, with the count passed separately. They work on that list, so most tests here make no
 * selection.
 */
#include "modelling/mdlSmoothLight.h"
#include "tests/modelling/ModellingFixture.h"

#include <set>

namespace {

class SmoothLightTest : public ModellingFixture {
protected:
    // The first three plane coefficients are the normal; the fourth is not needed here.
    static Vector3D PlaneNormal(int32_t polygon) {
        double plane[4] = {};
        QOR_polygon_get_plane(polygon, plane);
        return {plane[0], plane[1], plane[2]};
    }
    // The normal of the polygon's point at the position.
    static Vector3D NormalAt(int32_t polygon, const Vector3D& at) {
        for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
            Vector3D p{};
            QOR_point_get_xyz(pt, p.data());
            // An exact comparison: the position must be given with the very numbers the point was
            // made with.
            if (p == at)
                return Normal(pt);
        }
        // ADD_FAILURE does not end the test, so the zero vector returned here goes on into the
        // caller's comparison, which then fails too.
        ADD_FAILURE() << "no point there";
        return {};
    }
    // The result is not scaled to unit length: (0, 0, 1) and (1, 0, 0) give (0.5, 0, 0.5).
    static Vector3D Mean(const Vector3D& a, const Vector3D& b) {
        return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    }
};

TEST_F(SmoothLightTest, ThresholdDecidesWhichNeighboursCount) {
    const int32_t top = world->faces[0];
    const int32_t side = world->faces[2]; // +x, meets the top at 90 degrees along x = 1
    // This corner also belongs to the cube's +y face, which is never listed and so must not enter
    // the mean.
    const Vector3D shared{1, 1, 1};
    // This corner of the top does not touch the +x face, so it keeps the top's own normal at any
    // threshold.
    const Vector3D topOnly{-1, 1, 1};
    struct Case {
        const char* name;
        std::vector<int32_t> selected;
        double angle;
        bool mean; // the shared point of the top gets the mean of both normals
    };
    const Case cases[] = {
        {"90 degrees counts a right angle", {top, side}, 90, true},
        {"45 degrees keeps the edge flat", {top, side}, 45, false},
        {"0 degrees counts only the same facing", {top, side}, 0, false},
        {"an unselected neighbour never counts", {top}, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> list{0};
        list.insert(list.end(), c.selected.begin(), c.selected.end());
        // Makes the points flat first, so that normals smoothed in one case cannot pass for the
        // result of the next.
        ClearSmoothLightSelPols(list, static_cast<int32_t>(c.selected.size()));
        SmoothLightSelPols(list, static_cast<int32_t>(c.selected.size()), c.angle);
        const Vector3D own = PlaneNormal(top);
        ExpectNear(c.mean ? Mean(own, PlaneNormal(side)) : own, NormalAt(top, shared), kNormalTolerance);
        ExpectNear(own, NormalAt(top, topOnly), kNormalTolerance);
    }
}

TEST_F(SmoothLightTest, CoplanarQuadsAtOnePointShareTheirNormalAndClearAllMakesThemFlat) {
    std::vector<int32_t> list{0};
    // Four unit quads around the origin, each with one corner exactly at (0, 0, 0).
    for (const double x : {-1.0, 0.0})
        for (const double y : {-1.0, 0.0})
            list.push_back(AddPolygon({{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}}));
    const Vector3D common = PlaneNormal(list[1]);
    // A point slightly off is never welded with the others.
    const int32_t off = AddPolygon({{1e-12, 0, 0}, {0, -1, 1}, {-1, -1, 1}});
    list.push_back(off);
    // Angle 0 still counts neighbours that face the same way. The polygon that is 1e-12 off is
    // listed too, yet it must neither change the common normal nor take it over.
    SmoothLightSelPols(list, 5, 0);
    for (size_t i = 1; i <= 4; ++i)
        ExpectNear(common, NormalAt(list[i], {0, 0, 0}), kNormalTolerance);
    ExpectNear(PlaneNormal(off), NormalAt(off, {1e-12, 0, 0}), kNormalTolerance);

    // Smoothing at the widest angle first gives the clearing something to undo.
    SmoothLightSelPols(list, 5, 180);
    ClearSmoothLightSelPols(list, 5);
    for (size_t i = 1; i <= 5; ++i)
        for (int32_t pt = QOR_polygon_get_first_point(list[i]); pt != 0; pt = QOR_point_get_next_point(pt))
            ExpectNear(PlaneNormal(list[i]), Normal(pt), kNormalTolerance);
}

TEST_F(SmoothLightTest, SmoothingLeavesTheWeldedTableOfTheGroupAlone) {
    Select({world->faces[0], world->faces[2]});
    const int32_t entries = NumOfWeldedPts();
    // With an empty table the comparison at the end would prove nothing.
    ASSERT_GT(entries, 0);
    const std::array<int32_t, 3> list{0, world->faces[0], world->faces[2]};
    SmoothLightSelPols(list, 2, 90);
    EXPECT_EQ(entries, NumOfWeldedPts());
}

TEST_F(SmoothLightTest, APointWhosePolygonHasNoNormalKeepsItsOwn) {
    // Three points on a line: no plane.
    const int32_t flat = AddPolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    const int32_t pt = QOR_polygon_get_first_point(flat);
    const double before[3] = {0, 1, 0};
    // Gives the point a known normal that cannot come from its polygon, which has no plane.
    QOR_point_set_normal(pt, before);
    // Shares the point (0, 0, 0) with the flat polygon, so at 180 degrees there is a neighbour
    // whose normal could be taken over by mistake.
    const int32_t quad = AddPolygon({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}});
    const std::array<int32_t, 3> list{0, flat, quad};
    SmoothLightSelPols(list, 2, 180);
    ExpectNear({0, 1, 0}, Normal(pt));
}

// The editor finds vertex normals automatically; the normals these commands give show all the
// same. The +x face of the cube, filling a view straight on, under a sun at a slant: flat normals
// light it evenly, normals averaged with the neighbouring faces in a gradient.
TEST_F(SmoothLightTest, TheNormalsTheCommandsGiveShowUnderTheAutomaticNormals) {
    // As the main window sets it (the cube world was made after it, on a fresh engine).
    QOR_light_calcualte_vertices_normals_automatically(1002);
    const int32_t sun = QOR_light_create("sun", std::array<double, 3>{0, 0, 0}.data());
    QOR_light_set_type_of_light(sun, 1 | 8 | 16);
    QOR_light_set_direction(sun, std::array<double, 3>{-1, 0.4, -0.6}.data());
    QOR_light_set_ambient(sun, 0.2);
    constexpr int64_t kWindow = 0x5EED;
    constexpr int32_t kSide = 24;
    ASSERT_EQ(1, QOR_engine_set_window_size(kWindow, kSide, kSide));
    const int32_t probe = QOR_camera_create("probe");
    // On the +x axis looking back along it, so the camera meets the +x face straight on.
    QOR_camera_set_location(probe, 10, 0, 0);
    QOR_camera_set_direction(probe, -1, 0, 0);
    QOR_camera_set_zoom(probe, 8);
    QOR_camera_set_distance_from_eye(probe, 0.5);
    // How many shades the face shows.
    const auto shades = [&] {
        // Makes the probe current, renders, then reads the picture back, so the count reflects the
        // normals as they are at the time of the call.
        QOR_camera_set_current(probe, kWindow);
        const int32_t dc = QOR_engine_render_on_dc(kWindow, probe);
        uint8_t* bits = nullptr;
        int32_t w = 0, h = 0, stride = 0;
        // A failed read does not stop the lambda; the test of bits in the loop below keeps it from
        // reading through a null pointer.
        EXPECT_EQ(1, QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride));
        std::set<uint32_t> seen;
        // The stride is in bytes, so the row is found on the byte pointer before the cast to
        // 32-bit pixels. The mask drops the top byte, so pixels that differ only there count as
        // one shade.
        for (int32_t y = 0; y < h && bits; ++y)
            for (int32_t x = 0; x < w; ++x)
                seen.insert(reinterpret_cast<const uint32_t*>(bits + static_cast<size_t>(y) * stride)[x] &
                            0xFFFFFF);
        return seen.size();
    };
    // The starting point has to be uneven, or the even results below could come from a light that
    // never varies.
    ASSERT_GT(shades(), 1u) << "the automatic normals bend the light across the face";
    // The leading 0 is the unused entry; the count passed with this list is 6.
    const std::array<int32_t, 7> all{0,
                                     world->faces[0],
                                     world->faces[1],
                                     world->faces[2],
                                     world->faces[3],
                                     world->faces[4],
                                     world->faces[5]};
    struct Case {
        const char* name;
        double angle; // < 0: Clear All
        bool even;
    };
    const Case cases[] = {
        {"Clear All", -1, true},
        {"Smooth at 45 degrees keeps the cube's edges", 45, true},
        {"Smooth at 90 degrees rounds them", 90, false},
        {"Clear All again", -1, true},
    };
    // The cases build on one another: the last clearing has to remove the rounding the 90 degree
    // case left. At 45 degrees the right angles between the cube's faces are too wide to count, so
    // the face stays at one shade.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.angle < 0)
            ClearSmoothLightSelPols(all, 6);
        else
            SmoothLightSelPols(all, 6, c.angle);
        if (c.even)
            EXPECT_EQ(1u, shades());
        else
            EXPECT_GT(shades(), 1u);
    }
    QOR_engine_release_window(kWindow);
}

} // namespace
