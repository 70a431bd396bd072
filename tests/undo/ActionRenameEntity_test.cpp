/*
 * Checks that a rename record changes the tree node's text and the engine's name together, and
 * announces each change through the scene hub. The main test runs one Undo and two Redos over a
 * table of entity kinds; the others cover an entity without a tree node and kinds that have
 * nothing to rename.
 */
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "tests/scene/RecordedTreeNodes.h"
#include "undo/ActionRenameEntity.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string EngineName(int32_t handle) {
    // Zero-filled, so the result is an empty string if the engine writes nothing.
    char buffer[255] = {};
    QOR_entity_get_name(handle, buffer, static_cast<int32_t>(sizeof buffer));
    return buffer;
}

class RenameRecordTest : public ::testing::Test {
protected:
    void SetUp() override { QOR_engine_close(); }
    void TearDown() override { QOR_engine_close(); }
    RecordedTreeNodes nodes;
};

TEST_F(RenameRecordTest, UndoAndRedoNameTheNodeAndTheEntityOfEachKindAndTellTheHub) {
    const double at[3] = {0, 0, 0};
    const double points[6] = {0, 0, 0, 1, 0, 0};
    // A group in the world hangs below another.
    const int32_t group = QOR_group_create("old");
    QOR_group_set_father_group(group, QOR_group_create("the_world"));
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_group(polygon, group);
    const struct {
        int32_t kind;
        int32_t handle;
    } cases[] = {
        {EntityGroup, group},
        {EntityCamera, QOR_camera_create("old")},
        {EntityTrack, QOR_track_create("old", 0, points, 2)},
        {EntityLight, QOR_light_create("old", at)},
        {EntityBackground, QOR_background_create("old", 0)},
        {EntityPolygon, polygon},
    };
    std::vector<int32_t> told;
    const Connection listening = GetSceneHub().EntityRenamed.Connect([&](int32_t h) { told.push_back(h); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString key = TreeNodeKey(c.kind, c.handle);
        // The node starts as "new", so Undo has to change its text for the first check to pass.
        nodes.AddNode(QString(), key, QStringLiteral("new"), QStringLiteral("Group"));
        ActionRenameEntity record;
        // The padding must be gone when the names are read back, and they may be set before the
        // entity is.
        record.SetPrevName(QStringLiteral("  old "));
        record.SetNewName(QStringLiteral("new  "));
        record.SetEntityRenamed(c.kind, c.handle);
        EXPECT_EQ("old", record.PrevName().toStdString());
        EXPECT_EQ("new", record.NewName().toStdString());
        told.clear();
        record.Undo();
        EXPECT_EQ("old", nodes.Text(key).toStdString());
        EXPECT_EQ("old", EngineName(c.handle));
        record.Redo();
        // The second Redo finds the name already in place and must still announce it: one Undo and
        // two Redos make the three entries expected in told.
        record.Redo();
        EXPECT_EQ("new", nodes.Text(key).toStdString());
        EXPECT_EQ("new", EngineName(c.handle));
        EXPECT_EQ(std::vector<int32_t>(3, c.handle), told);
    }
}

TEST_F(RenameRecordTest, AnEntityThatLeftTheWorldFailsBeforeTheEngineIsTouched) {
    const int32_t camera = QOR_camera_create("now");
    // Out of the world as a delete leaves it.
    QOR_camera_set_save_flag(camera, 0);
    ActionRenameEntity record;
    record.SetEntityRenamed(EntityCamera, camera);
    record.SetPrevName(QStringLiteral("before"));
    try {
        // No node was added for this camera, so the key lookup fails. The engine name must still
        // be "now" afterwards, which holds only if the tree is handled first.
        record.Undo();
        ADD_FAILURE() << "no failure";
    } catch (const AppError& e) {
        EXPECT_EQ(errTreeKeyNotFound, e.Number());
    }
    EXPECT_EQ("now", EngineName(camera));
}

TEST_F(RenameRecordTest, AMultipleSelectionOrNoKindRenamesNothing) {
    // Kind 6 is the multiple selection. Handle 5 belongs to nothing created here, so the record
    // must return quietly on the kind alone.
    for (const int32_t kind : {0, 6, 9}) {
        ActionRenameEntity record;
        record.SetEntityRenamed(kind, 5);
        record.SetNewName(QStringLiteral("x"));
        EXPECT_NO_THROW(record.Undo());
        EXPECT_NO_THROW(record.Redo());
    }
    EXPECT_TRUE(nodes.IsEmpty());
}

} // namespace
