/*
 * Runs the group menu's light commands on a selected group and checks the polygons' second bitmaps
 * together with the document's unsaved state. TwoSquares builds the group and each test selects
 * it, sets the save marker, runs the command and then asks Unsaved() whether the command counted
 * as a change.
 */
#include "entities/EntityCommands.h"
#include "scene/Document.h"
#include "support/SelectionSetup.h"
#include "tests/entities/EntityFixture.h"

#include <gtest/gtest.h>

namespace {

class RemoveLightMapsTest : public EntityTest {
protected:
    // A group of two squares under the root group.
    int32_t TwoSquares(const char* name, double x) {
        const QString picture = MakePicture(QString::fromLatin1(name), Qt::red);
        const int32_t group = AddTexturedGroup(name, picture, x);
        const int32_t second = AddTexturedGroup("other", picture, x + 20);
        // Both squares end up in the one group, so a fully mapped group counts 2 light maps.
        QOR_polygon_set_group(QOR_group_get_first_polygon(second), group);
        Refill();
        UndoRedoStack()->SetSaveMarker();
        return group;
    }
    static int32_t LightMapCount(int32_t group) {
        int32_t n = 0;
        for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
            n += QOR_polygon_get_second_bitmap(p) != 0 ? 1 : 0;
        return n;
    }
};

TEST_F(RemoveLightMapsTest, TakesEveryLightMapOffAndCountsAsAnUnsavedChangeWithoutEntry) {
    const int32_t group = TwoSquares("lit", 0);
    const int32_t map =
        QOR_bitmap_load(QFile::encodeName(MakePicture(QStringLiteral("map"), Qt::gray)).constData(), -1);
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
        QOR_polygon_set_second_bitmap(p, map);
    ASSERT_EQ(2, LightMapCount(group));
    SelectGroup(group);
    // Set after SelectGroup, so that nothing the selection did can be what Unsaved() reports
    // below.
    UndoRedoStack()->SetSaveMarker();
    const auto top = UndoRedoStack()->Retrive();
    mnuGroupMenuRemoveLightMaps_Click();
    EXPECT_EQ(0, LightMapCount(group));
    EXPECT_TRUE(Unsaved());
    EXPECT_EQ(top, UndoRedoStack()->Retrive());
}

TEST_F(RemoveLightMapsTest, AGroupWithoutLightMapsStaysAsItWasAndSaved) {
    const int32_t group = TwoSquares("plain", 0);
    SelectGroup(group);
    UndoRedoStack()->SetSaveMarker();
    mnuGroupMenuRemoveLightMaps_Click();
    EXPECT_EQ(0, LightMapCount(group));
    EXPECT_FALSE(Unsaved());
}

TEST_F(RemoveLightMapsTest, RemoveLightMarksTheWorldChangedOnlyForAGroup) {
    const int32_t group = TwoSquares("g", 0);
    // The handle becomes a real group's while the type stays 2, so the type alone has to keep both
    // commands from marking a change.
    SetTestSelection(2, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), group);
    mnuGroupMenuRemoveLight_Click();
    mnuGroupMenuRemoveLightMaps_Click();
    EXPECT_FALSE(Unsaved());
    SelectGroup(group);
    UndoRedoStack()->SetSaveMarker();
    mnuGroupMenuRemoveLight_Click();
    EXPECT_TRUE(Unsaved());
}

} // namespace
