#include "RecorderMainWindow.h"
#include "app/InputBox.h"
#include "entities/CreateEntities.h"
#include "entities/DeleteCommand.h"
#include "entities/DetachPols.h"
#include "entities/Grouping.h"
#include "modelling/formBend.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "selection/SelectionDispatcher.h"

#include <QTest>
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
    int32_t PrevKindRead() const { return PrevRead().first; }
    // The previous selection's kind and handle as the plug-in reads them.
    std::pair<int32_t, int32_t> PrevRead() const {
        int32_t kind = -1;
        int32_t handle = -1;
        EXPECT_TRUE(host->IZULtoPlgFrk_GetPrevSelectedEntity(kind, handle).Succeeded());
        return {kind, handle};
    }
    // Selects the entity as a plug-in does and asks the editor to follow.
    void SelectAsPlugin(int32_t kind, int32_t handle) const {
        ASSERT_TRUE(host->IZULtoPlgFrk_SetSelectedEntity(kind, handle).Succeeded());
        ASSERT_TRUE(host->IZULtoPlgFrk_SelectedEntityChangedPostProcessing().Succeeded());
    }
    // Names the previous selection as a plug-in does.
    void SetPrevAsPlugin(int32_t kind, int32_t handle) const {
        ASSERT_TRUE(host->IZULtoPlgFrk_SetPrevSelectedEntity(kind, handle).Succeeded());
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
         return Sel().SelectedEntity();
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
         return Sel().SelectedEntity();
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
    ASSERT_EQ(c.kind, Sel().SelectedEntityType());

    DeleteSelected();

    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    EXPECT_EQ(EntityNone, PrevKindRead());
}

// The delete record's Undo and Redo set the selection and leave the previous one as it is: a
// plug-in reads what it read before the step, never the entity that came back or went.
TEST_P(DeleteOfEachKind, UndoAndRedoLeaveThePreviousSelectionAsItWas) {
    const DeleteCase& c = GetParam();
    const int32_t other = GroupWithPolygon("other");
    const int32_t second = GroupWithPolygon("second");
    const int32_t deleted = c.make(*this);
    SelectAsPlugin(EntityGroup, other);
    SelectAsPlugin(c.kind, deleted);
    DeleteSelected();
    SelectAsPlugin(EntityGroup, second);
    SetPrevAsPlugin(EntityGroup, other);
    const std::pair<int32_t, int32_t> beforeUndo = PrevRead();
    ASSERT_EQ((std::pair<int32_t, int32_t>{EntityGroup, other}), beforeUndo);

    form->mnuUndo_Click();
    ASSERT_EQ(c.kind, Sel().SelectedEntityType());
    EXPECT_EQ(beforeUndo, PrevRead());

    const std::pair<int32_t, int32_t> beforeRedo = PrevRead();
    form->mnuRedo_Click();
    ASSERT_EQ(EntityNone, Sel().SelectedEntityType());
    const std::pair<int32_t, int32_t> afterRedo = PrevRead();
    // A track or background leaving forgets the previous selection; nothing else touches it.
    if (c.kind == EntityTrack || c.kind == EntityBackground)
        EXPECT_EQ(EntityNone, afterRedo.first);
    else
        EXPECT_EQ(beforeRedo, afterRedo);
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

    ASSERT_EQ(EntityMultiple, Sel().SelectedEntityType());
    EXPECT_EQ(EntityNone, PrevKindRead());
}

TEST_F(PreviousSelectionTest, UndoOfASelectionLeavesNoPreviousSelection) {
    const int32_t first = GroupWithPolygon("first");
    const int32_t second = GroupWithPolygon("second");
    for (const int32_t g : {first, second}) {
        Sel().Select(EntityGroup, g);
        RecordSelectionChange();
    }
    ASSERT_EQ(EntityGroup, PrevKindRead());

    form->mnuUndo_Click();

    EXPECT_EQ(first, Sel().SelectedEntity());
    EXPECT_EQ(EntityNone, PrevKindRead());
    // Redo sets the newer selection, the one undone becoming the previous one again.
    form->mnuRedo_Click();
    EXPECT_EQ(second, Sel().SelectedEntity());
    EXPECT_EQ(EntityGroup, PrevKindRead());
}

// The steps that set the selection without touching the previous one: a plug-in reads after the
// step exactly what it read before, never the entity the step put back, took out or deleted.
class StepsThatKeepThePrevious;
struct UntouchedCase {
    const char* name;
    // Makes the world and the selection; leaves the step to take.
    std::function<void(StepsThatKeepThePrevious&)> setUp;
    std::function<void(StepsThatKeepThePrevious&)> step;
};

class StepsThatKeepThePrevious : public PreviousSelectionTest,
                                 public ::testing::WithParamInterface<UntouchedCase> {
public:
    using PreviousSelectionTest::form;
    using PreviousSelectionTest::host;
    // A group with two polygons, selected after other, the first polygon selected.
    int32_t TwoPolygonsSelected() {
        const int32_t other = GroupWithPolygon("other");
        const int32_t g = GroupWithPolygon("two");
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, g);
        for (const auto& [x, y] : {std::pair{5.0, 0.0}, {6.0, 0.0}, {6.0, 1.0}})
            QOR_polygon_add_point(polygon, std::array<double, 6>{x, y, 0, 0, 0, 100}.data());
        QOR_engine_add_polygon(polygon);
        SelectAsPlugin(EntityGroup, g);
        SetPrevAsPlugin(EntityGroup, other);
        const int32_t first[] = {QOR_group_get_first_polygon(g)};
        Sel().SetSelectedPolygons(first);
        return g;
    }
    void Detach() {
        SetInputBoxResponder([](const InputBoxRequest&) { return QStringLiteral("piece"); });
        DetachSelPols();
        SetInputBoxResponder(nullptr);
        ASSERT_NE(0, QOR_group_get_using_name("piece"));
    }
    std::unique_ptr<formBend> bend;
};

void PrintTo(const UntouchedCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(StepsThatKeepThePrevious, AndAPluginReadsNoOtherEntity) {
    const UntouchedCase& c = GetParam();
    c.setUp(*this);
    const std::pair<int32_t, int32_t> before = PrevRead();
    ASSERT_NE(EntityNone, before.first) << "a previous selection that the step could overwrite";
    c.step(*this);
    const std::pair<int32_t, int32_t> after = PrevRead();
    EXPECT_EQ(before, after);
    EXPECT_TRUE(IsInWorld(Doc(), after.first, after.second));
}

const UntouchedCase kUntouchedCases[] = {
    {"UndoOfADetach",
     [](StepsThatKeepThePrevious& t) {
         t.TwoPolygonsSelected();
         t.Detach();
     },
     [](StepsThatKeepThePrevious& t) { t.form->mnuUndo_Click(); }},
    {"RedoOfADetach",
     [](StepsThatKeepThePrevious& t) {
         t.TwoPolygonsSelected();
         t.Detach();
         t.form->mnuUndo_Click();
     },
     [](StepsThatKeepThePrevious& t) { t.form->mnuRedo_Click(); }},
    {"CancelOfABend",
     [](StepsThatKeepThePrevious& t) {
         t.TwoPolygonsSelected();
         t.bend = std::make_unique<formBend>(t.form.get());
         t.bend->show();
     },
     [](StepsThatKeepThePrevious& t) {
         QTest::keyClick(t.bend.get(), Qt::Key_Escape);
         t.bend.reset();
     }},
    {"APluginsUnDeleteOfATrack",
     [](StepsThatKeepThePrevious& t) {
         const double points[9] = {0, 0, 0, 10, 0, 0, 10, 10, 0};
         const int32_t track = QOR_track_create("back", 0, points, 3);
         const int32_t tracks[] = {track};
         Doc().AddEntities(EntityTrack, tracks);
         int32_t flag = -1;
         ASSERT_TRUE(t.host->IZULtoPlgFrk_FakeDeleteTrack(track, &flag).Succeeded());
         const int32_t first = t.GroupWithPolygon("first");
         t.SelectAsPlugin(EntityGroup, t.GroupWithPolygon("second"));
         t.SetPrevAsPlugin(EntityGroup, first);
     },
     [](StepsThatKeepThePrevious& t) {
         int32_t flag = -1;
         ASSERT_TRUE(t.host->IZULtoPlgFrk_UnDeleteTrack(QOR_track_get_using_name("back"), &flag).Succeeded());
     }},
    {"UndoOfRemoveFromGroup",
     [](StepsThatKeepThePrevious& t) {
         const int32_t other = t.GroupWithPolygon("other");
         const int32_t outer = t.GroupWithPolygon("outer");
         const int32_t inner = t.GroupWithPolygon("inner");
         const int32_t children[] = {inner};
         Doc().ReparentGroups(children, outer);
         t.SelectAsPlugin(EntityGroup, inner);
         mnuGroupMenuRemoveFrmGrp_Click();
         t.SetPrevAsPlugin(EntityGroup, other);
     },
     [](StepsThatKeepThePrevious& t) { t.form->mnuUndo_Click(); }},
};

INSTANTIATE_TEST_SUITE_P(Steps, StepsThatKeepThePrevious, ::testing::ValuesIn(kUntouchedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
