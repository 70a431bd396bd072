#pragma once

// The real main window over the cube world, with the cube as the edited group and helpers to
// add quads to it and to select polygons, as polygon editing leaves the selection state.
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "support/SelectionSetup.h"
#include "tests/viewport/ViewportWorldFixture.h"

#include <array>
#include <vector>

class ModellingFixture : public ViewportWorldFixture {
protected:
    void SetUp() override {
        ViewportWorldFixture::SetUp();
        SetTestSelection(1, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), world->cube);
    }
    void TearDown() override {
        Sel().SetSelectedPolygons({});
        ReleaseWeldedPts();
        ViewportWorldFixture::TearDown();
    }
    // A polygon of the cube's group through the given corners, in their order.
    int32_t AddPolygon(const std::vector<Vector3D>& corners) const {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, world->cube);
        for (const Vector3D& c : corners) {
            const double rec[6] = {c[0], c[1], c[2], 0, 0, 100};
            QOR_polygon_add_point(p, rec);
        }
        QOR_engine_add_polygon(p);
        return p;
    }
    // Selects the polygons and prepares the welded sets and centre, as picking them does.
    void Select(const std::vector<int32_t>& pols) const {
        Sel().SetSelectedPolygons(pols);
        BuildGroupWeldedPoints(world->cube);
        Sel().WorldMoved(Selection::Moved::GroupParts);
    }
    static std::vector<Vector3D> Points(int32_t polygon) {
        std::vector<Vector3D> out;
        for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
            Vector3D p{};
            QOR_point_get_xyz(pt, p.data());
            out.push_back(p);
        }
        return out;
    }
    static Vector3D Normal(int32_t point) {
        Vector3D n{};
        QOR_point_get_normal(point, n.data());
        return n;
    }
    int32_t PolygonCount() const { return QOR_group_get_number_of_polygons(world->cube); }
};

// The engine keeps point normals in single precision.
inline constexpr double kNormalTolerance = 1e-6;

inline void ExpectNear(const Vector3D& expected, const Vector3D& actual, double tolerance = 1e-9) {
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(expected[k], actual[k], tolerance) << "axis " << k;
}
