#include "RecorderMainWindow.h"
#include "entities/CreateEntities.h"
#include "entities/DeleteCommand.h"
#include "entities/Grouping.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "selection/SelectionDispatcher.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>

namespace {

// What a plug-in reads of the previous selection after the editor's own commands: a command
// that takes the selection out of the world, dissolves it or undoes it leaves no previous
// selection (kind 0), so a plug-in is never handed an entity that is gone.
class PreviousSelectionTest : public RecorderMainWindow {
public:
    // The previous selection's kind as the plug-in reads it.
    int32_t PrevKindRead() const {
        int32_t kind = -1;
        int32_t handle = -1;
        EXPECT_TRUE(host->IZULtoPlgFrk_GetPrevSelectedEntity(kind, handle).Succeeded());
        return kind;
    }
    // Selects the entity as a plug-in does and asks the editor to follow.
    void SelectAsPlugin(int32_t kind, int32_t handle) const {
        ASSERT_TRUE(host->IZULtoPlgFrk_SetSelectedEntity(kind, handle).Succeeded());
        ASSERT_TRUE(host->IZULtoPlgFrk_SelectedEntityChangedPostProcessing().Succeeded());
    }
    // A group with a polygon, listed under the root group.
    int32_t GroupWithPolygon(const char* name) {
        const int32_t g = QOR_group_create(name);
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, g);
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}})
            QOR_polygon_add_point(polygon, std::array<double, 6>{x, y, 0, 0, 0, 100}.data());
        QOR_engine_add_polygon(polygon);
        int32_t flag = 1;
        EXPECT_TRUE(host->IZULtoPlgFrk_AddGroup(g, 0, &flag).Succeeded());
        return g;
    }
};

// How each kind comes into the world selected, ready for the Delete command.
struct DeleteCase {
    const char* name;
    std::function<int32_t(PreviousSelectionTest&)> make;
    int32_t kind;
};

class DeleteOfEachKind : public PreviousSelectionTest, public ::testing::WithParamInterface<DeleteCase> {};

const DeleteCase kDeleteCases[] = {
    {"Group", [](PreviousSelectionTest& t) { return t.GroupWithPolygon("deleted"); }, EntityGroup},
    {"Camera",
     [](PreviousSelectionTest&) {
         CreateNewCam();
         return Doc().SelectedEntity();
     },
     EntityCamera},
    {"Track",
     [](PreviousSelectionTest&) {
         const double points[9] = {0, 0, 0, 10, 0, 0, 10, 10, 0};
         const int32_t track = QOR_track_create("deleted", 0, points, 3);
         QOR_track_set_save_flag(track, 1);
         const int32_t tracks[] = {track};
         Doc().AddEntities(EntityTrack, tracks);
         return track;
     },
     EntityTrack},
    {"Light",
     [](PreviousSelectionTest&) {
         int32_t kind = 0;
         CreateLight(kind);
         return Doc().SelectedEntity();
     },
     EntityLight},
    {"Background",
     [](PreviousSelectionTest&) {
         const int32_t background = QOR_background_create("deleted", 0);
         const int32_t backgrounds[] = {background};
         Doc().AddEntities(EntityBackground, backgrounds);
         return background;
     },
     EntityBackground},
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(DeleteOfEachKind, LeavesNoPreviousSelectionForAPluginToRead) {
    const DeleteCase& c = GetParam();
    const int32_t other = GroupWithPolygon("other");
    const int32_t deleted = c.make(*this);
    SelectAsPlugin(EntityGroup, other);
    SelectAsPlugin(c.kind, deleted);
    ASSERT_EQ(c.kind, Doc().SelectedEntityType());

    DeleteSelected();

    EXPECT_EQ(EntityNone, Doc().SelectedEntityType());
    EXPECT_EQ(EntityNone, PrevKindRead());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeleteOfEachKind, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviousSelectionTest, UngroupLeavesNoPreviousSelection) {
    const int32_t other = GroupWithPolygon("other");
    const int32_t outer = GroupWithPolygon("outer");
    const int32_t inner = GroupWithPolygon("inner");
    const int32_t children[] = {inner};
    Doc().ReparentGroups(children, outer);
    SelectAsPlugin(EntityGroup, other);
    SelectAsPlugin(EntityGroup, outer);

    mnuGroupMenuUngroup_Click();

    ASSERT_EQ(EntityMultiple, Doc().SelectedEntityType());
    EXPECT_EQ(EntityNone, PrevKindRead());
}

TEST_F(PreviousSelectionTest, UndoOfASelectionLeavesNoPreviousSelection) {
    const int32_t first = GroupWithPolygon("first");
    const int32_t second = GroupWithPolygon("second");
    for (const int32_t g : {first, second}) {
        Doc().SetSelection(EntityGroup, g);
        RecordSelectionChange();
    }
    ASSERT_EQ(EntityGroup, PrevKindRead());

    form->mnuUndo_Click();

    EXPECT_EQ(first, Doc().SelectedEntity());
    EXPECT_EQ(EntityNone, PrevKindRead());
    // Redo sets the newer selection, the one undone becoming the previous one again.
    form->mnuRedo_Click();
    EXPECT_EQ(second, Doc().SelectedEntity());
    EXPECT_EQ(EntityGroup, PrevKindRead());
}

} // namespace
