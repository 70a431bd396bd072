#pragma once

// An empty world with a root group, the selection, an undo stack, trees that remember their
// nodes and a host that writes down the dispatcher's calls: enough for a primitive generator.
#include "app/LocaleResources.h"
#include "app/SharedRandom.h"
#include "engine/Qor.h"
#include "math/Maths.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "support/SelectionSetup.h"
#include "tests/scene/RecordedTreeNodes.h"
#include "tests/undo/UndoFixture.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// One point of a built polygon as the engine keeps it.
struct BuiltPoint {
    Vector3D xyz{};
    double u = 0;
    double v = 0;
    Vector3D normal{};
};

inline std::vector<BuiltPoint> PointsOf(int32_t polygon) {
    std::vector<BuiltPoint> points;
    for (int32_t p = QOR_polygon_get_first_point(polygon); p != 0; p = QOR_point_get_next_point(p)) {
        BuiltPoint b;
        QOR_point_get_xyz(p, b.xyz.data());
        double uv[2] = {};
        QOR_point_get_bitmap_xy(p, uv);
        b.u = uv[0];
        b.v = uv[1];
        QOR_point_get_normal(p, b.normal.data());
        points.push_back(b);
    }
    return points;
}

inline std::vector<int32_t> PolygonsOf(int32_t group) {
    std::vector<int32_t> pols;
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
        pols.push_back(p);
    return pols;
}

inline std::string NameOfEntity(int32_t handle) {
    char buffer[256] = {};
    QOR_entity_get_name(handle, buffer, sizeof buffer);
    return buffer;
}

class PrimitiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        SetAppLCID(409);
        Doc().RootGroup = QOR_group_create("the_world");
        UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>();
        SetUndoHost(&host);
        SetTestSelection(0, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        SeedSharedRandom(7);
    }
    void TearDown() override {
        UndoRedoStack().reset();
        SetUndoHost(nullptr);
        SetSharedRandomSource(nullptr);
        QOR_engine_close();
        Doc().RootGroup = 0;
    }

    RecordingHost host;
    RecordedTreeNodes nodes;
};
