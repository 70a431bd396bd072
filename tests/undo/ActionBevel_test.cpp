#include "engine/Qor.h"
#include "math/AppError.h"
#include "tests/undo/UndoFixture.h"
#include "undo/ActionBevel.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using State = std::array<double, 6>;

// A square of one group whose normals are three units long, as primitives store them.
class BevelRecord : public ::testing::Test {
protected:
    void SetUp() override {
        QOR_engine_close();
        group = QOR_group_create("bevelled");
        polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, group);
        const double corners[4][2] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
        for (const auto& c : corners) {
            const double rec[6] = {c[0], c[1], 0, 0, 0, 100};
            const int32_t point = QOR_polygon_add_point(polygon, rec);
            const double normal[3] = {0, 0, 3};
            QOR_point_set_normal(point, normal);
            points.push_back(point);
        }
    }
    void TearDown() override { QOR_engine_close(); }

    std::vector<State> States() const {
        std::vector<State> out;
        for (const int32_t p : points) {
            State s{};
            QOR_point_get_xyz(p, s.data());
            QOR_point_get_normal(p, s.data() + 3);
            out.push_back(s);
        }
        return out;
    }
    // Moves every point towards (1, 1, 0) by the factor and gives it a unit normal, as a bevel of
    // the square and its side polygons does.
    void Bevel(double factor) const {
        for (const int32_t p : points) {
            double xyz[3] = {};
            QOR_point_get_xyz(p, xyz);
            const double moved[3] = {1 + (xyz[0] - 1) * factor, 1 + (xyz[1] - 1) * factor, 0};
            QOR_point_set_xyz(p, moved);
            const double unit[3] = {0, 0, 1};
            QOR_point_set_normal(p, unit);
        }
    }

    RecordingHost host;
    int32_t group = 0;
    int32_t polygon = 0;
    std::vector<int32_t> points;
};

// Undo and Redo write back the points they recorded, exactly, with nothing selected and whatever
// the selection: they never scale by the amount again.
TEST_F(BevelRecord, UndoAndRedoWriteBackThePointsAsTheyWereBeforeAndAfter) {
    const std::vector<State> before = States();
    ActionBevel record;
    record.SetPointsBefore(group, points);
    Bevel(0.3);
    record.SetBevelAmount(0.3);
    record.SetPointsAfter();
    const std::vector<State> after = States();
    EXPECT_TRUE(record.Changed());
    for (int round = 0; round < 2; ++round) {
        record.Undo();
        EXPECT_EQ(before, States());
        record.Redo();
        EXPECT_EQ(after, States());
    }
}

// A point deleted from the engine since is passed over; the others still come back.
TEST_F(BevelRecord, APolygonDeletedSinceIsPassedOver) {
    const int32_t other = QOR_polygon_create();
    QOR_polygon_set_group(other, group);
    const double rec[6] = {5, 5, 5, 0, 0, 100};
    std::vector<int32_t> recorded = {QOR_polygon_add_point(other, rec)};
    recorded.insert(recorded.end(), points.begin(), points.end());
    const std::vector<State> before = States();
    ActionBevel record;
    record.SetPointsBefore(group, recorded);
    Bevel(2);
    record.SetPointsAfter();
    QOR_polygon_delete(other);
    record.Undo();
    EXPECT_EQ(before, States());
}

TEST_F(BevelRecord, AGestureThatMovedNothingHasNotChanged) {
    ActionBevel record;
    record.SetPointsBefore(group, points);
    record.SetPointsAfter();
    EXPECT_FALSE(record.Changed());
}

} // namespace
