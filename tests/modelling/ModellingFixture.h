#pragma once

// The real main window over the cube world, with the cube as the edited group and helpers to
// add quads to it and to select polygons, as polygon editing leaves the selection state, and to
// cut them with the Cut button under a flat look down the z axis.
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "scene/EngineProjection.h"
#include "scene/EntityHelpers.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "support/SelectionSetup.h"
#include "tests/viewport/ViewportWorldFixture.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QToolBar>
#include <array>
#include <cmath>
#include <vector>

class ModellingFixture : public ViewportWorldFixture {
protected:
    void SetUp() override {
        ViewportWorldFixture::SetUp();
        SetTestSelection(1, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), world->cube);
    }
    void TearDown() override {
        // The test's edits are not kept: the window closes without asking to save them.
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        EngineProjection::Replace({}, {});
        Sel().SetSelectedPolygons({});
        ReleaseWeldedPts();
        ViewportWorldFixture::TearDown();
    }
    WorkspacePanel& Panel() const { return *CurrentWorkspacePanel(); }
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

    // Looks straight down the z axis: x to the right, y up, 20 pixels a unit, the origin at
    // pixel (100, 100); every point is on the view.
    static ScreenPoint FlatPixel(const Vector3D& p) {
        return {static_cast<int32_t>(std::lround(100 + 20 * p[0])),
                static_cast<int32_t>(std::lround(100 - 20 * p[1]))};
    }
    static void UseFlatProjection() {
        EngineProjection::Replace(
            [](const Vector3D& a, const Vector3D& b, ScreenPoint& s1, ScreenPoint& s2) {
                s1 = FlatPixel(a);
                s2 = FlatPixel(b);
                return 0;
            },
            [](const Vector3D& p, ScreenPoint& s) {
                s = FlatPixel(p);
                return 0;
            });
    }
    QAction* CutButton() const {
        return form->findChild<QToolBar*>(QStringLiteral("tlbrCut"))->actions().first();
    }
    // The cut line dragged from a to b in the Top view, through a move halfway.
    void Cut(QPoint a, QPoint b) {
        Press(0, a);
        MoveTo(0, (a + b) / 2);
        MoveTo(0, b);
        Release(0, b);
    }
};

// The engine keeps point normals in single precision.
inline constexpr double kNormalTolerance = 1e-6;

inline void ExpectNear(const Vector3D& expected, const Vector3D& actual, double tolerance = 1e-9) {
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(expected[k], actual[k], tolerance) << "axis " << k;
}
