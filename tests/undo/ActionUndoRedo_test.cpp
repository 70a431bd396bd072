#include "app/ErrLog.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/EntityType.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"
#include "support/SelectionSetup.h"
#include "support/UnitSquare.h"
#include "support/WeldedTable.h"
#include "tests/undo/UndoFixture.h"
#include "undo/ActionApplyTextureToGrp.h"
#include "undo/ActionCreate.h"
#include "undo/ActionDelete.h"
#include "undo/ActionDeleteGrpPols.h"
#include "undo/ActionMove.h"
#include "undo/ActionRenameEntity.h"
#include "undo/ActionScale.h"
#include "undo/ActionSelect.h"
#include "undo/ActionSelectCoords.h"
#include "undo/ActionSelectPols.h"
#include "undo/ActionSelectPts.h"
#include "undo/ActionSelectTrkPts.h"
#include "undo/ActionWeldSelPts.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <set>

namespace {

// The codes that have a record, and among them those whose record replays its edit.
const std::set<int32_t> kCodesWithRecord = [] {
    std::set<int32_t> codes;
    for (int32_t c = 1; c <= 46; ++c)
        if (c != 9 && c != 25 && c != 45)
            codes.insert(c);
    return codes;
}();
const std::set<int32_t> kReplayingCodes = {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16,
                                           17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31, 32,
                                           33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46};

TEST(ActionUndoRedoTest, EachCodeMakesTheRecordOfItsCodeOnly) {
    for (int32_t code = -1; code <= 48; ++code) {
        SCOPED_TRACE(code);
        ActionUndoRedo entry(static_cast<ActionCode>(code));
        entry.SetActionObjects();
        const bool hasRecord = kCodesWithRecord.count(code) != 0;
        EXPECT_EQ(hasRecord, entry.Record() != nullptr);
        EXPECT_EQ(!hasRecord || kReplayingCodes.count(code) != 0, entry.Replays());
        // The record of another code is not in the same entry.
        if (code == 1)
            EXPECT_EQ(nullptr, entry.Record<ActionMove>());
        else
            EXPECT_EQ(nullptr, entry.Record<ActionSelect>());
    }
}

TEST(ActionUndoRedoTest, CodesHoldTheirRecordClasses) {
    struct Case {
        int32_t code;
        std::function<bool(const ActionUndoRedo&)> holds;
    };
    const Case cases[] = {
        {1, [](const ActionUndoRedo& e) { return e.Record<ActionSelect>() != nullptr; }},
        {19, [](const ActionUndoRedo& e) { return e.Record<ActionSelectPols>() != nullptr; }},
        {5, [](const ActionUndoRedo& e) { return e.Record<ActionDelete>() != nullptr; }},
        {13, [](const ActionUndoRedo& e) { return e.Record<ActionDeleteGrpPols>() != nullptr; }},
        {20, [](const ActionUndoRedo& e) { return e.Record<ActionCreate>() != nullptr; }},
        {21, [](const ActionUndoRedo& e) { return e.Record<ActionSelectPts>() != nullptr; }},
        {23,
         [](const ActionUndoRedo& e) {
             return e.Record<ActionApplyTextureToGrp>() != nullptr &&
                    e.Record<ActionApplyTextureToGrp>()->Replays();
         }},
        {26, [](const ActionUndoRedo& e) { return e.Record<ActionSelectCoords>() != nullptr; }},
        {27, [](const ActionUndoRedo& e) { return e.Record<ActionRenameEntity>() != nullptr; }},
        {38, [](const ActionUndoRedo& e) { return e.Record<ActionSelectTrkPts>() != nullptr; }},
        {46, [](const ActionUndoRedo& e) { return e.Record<ActionPlugin>() != nullptr; }},
        {2,
         [](const ActionUndoRedo& e) {
             return e.Record<ActionMove>() != nullptr &&
                    e.Record<ActionMove>()->ActionType() == ActionCode::Move;
         }},
        {4,
         [](const ActionUndoRedo& e) {
             return e.Record<ActionScale>() != nullptr &&
                    e.Record<ActionScale>()->ActionType() == ActionCode::ScaleObj;
         }},
        {44, [](const ActionUndoRedo& e) { return e.Record<ActionWeldSelPts>() != nullptr; }},
    };
    for (const Case& c : cases) {
        const auto entry = NewUndoEntry(static_cast<ActionCode>(c.code));
        EXPECT_EQ(c.code, static_cast<int32_t>(entry->ActionType));
        EXPECT_TRUE(c.holds(*entry)) << c.code;
    }
}

TEST(ActionUndoRedoTest, ReleaseEmptiesTheEntryAfterTheRecordsOwnReleaseEvenWhenItFails) {
    std::vector<std::string> log;
    for (const bool fails : {false, true}) {
        log.clear();
        const auto entry = RecordingEntry("a", log, fails);
        if (fails)
            EXPECT_THROW(entry->Release(), AppError);
        else
            entry->Release();
        EXPECT_EQ((std::vector<std::string>{"release a"}), log);
        EXPECT_EQ(nullptr, entry->Record());
    }
}

TEST(ActionUndoRedoTest, MakingTheRecordAgainReleasesTheOneHeld) {
    std::vector<std::string> log;
    const auto entry = RecordingEntry("a", log);
    entry->SetActionObjects();
    EXPECT_EQ((std::vector<std::string>{"release a"}), log);
    ASSERT_NE(nullptr, entry->Record<ActionPlugin>());
    EXPECT_EQ(nullptr, dynamic_cast<RecordingRecord*>(entry->Record()));
}

TEST(ActionUndoRedoTest, PlugInRecordCallsItsPlugInBack) {
    RecordingHost host;
    const auto entry = NewUndoEntry(ActionCode::PluginAction);
    entry->Record<ActionPlugin>()->SetPluginIndex(3);
    entry->Undo();
    entry->Redo();
    EXPECT_EQ((std::vector<std::string>{"plug-in undo 3", "plug-in redo 3"}), host.calls);
}

TEST(ActionUndoRedoTest, ARecordWithoutItsMainWindowRaises) {
    const auto entry = NewUndoEntry(ActionCode::PluginAction);
    EXPECT_THROW(entry->Undo(), AppError);
}

// A stack of entries over the engine's world, with the welded-points table, the selection and
// the edit mode put back after each test, whether it passed or not.
class ActionUndoRedoWeldsTest : public ::testing::Test {
protected:
    void SetUp() override { UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>(); }
    void TearDown() override {
        SetWorkspaceEditModeSource(nullptr);
        SetTestSelection(EntityNone, 0);
        UndoRedoStack().reset();
        ReleaseWeldedPts();
        QOR_engine_close();
    }

    RecordingHost host;
};

// The welded points of the edited group as they are part of the world an entry gives back: its
// Undo gives back the table the entry found (which a rebuild from where the points lie would
// not: a move laid two corners on each other without welding them), its Redo the table its Undo
// found, with what was done to it after the command.
TEST_F(ActionUndoRedoWeldsTest, UndoAndRedoGiveBackTheWeldedPointsTableOfEachSide) {
    const int32_t group = QOR_group_create("welded");
    const int32_t other = QOR_group_create("other");
    const auto entries = WeldedTableEntries;
    const int32_t left = UnitSquare(group, 0);
    const int32_t right = UnitSquare(group, 3);
    SetTestSelection(EntityGroup, group);
    BuildGroupWeldedPoints(group);
    // The right square's second corner laid onto the left's third, not welded to it.
    const int32_t laid = QOR_point_get_next_point(QOR_polygon_get_first_point(right));
    QOR_point_set_xyz(laid, std::array<double, 3>{1, 1, 0}.data());
    const auto found = entries();

    const auto entry = NewUndoEntry(ActionCode::WeldSelPts);
    const int32_t moved[] = {0, QOR_polygon_get_first_point(left)};
    entry->Record<ActionWeldSelPts>()->SetSelPtsAndOldLocs(moved, 1);
    QOR_point_set_xyz(moved[1], std::array<double, 3>{-4, 0, 0}.data());
    BuildGroupWeldedPoints(group);
    entry->Record<ActionWeldSelPts>()->SetNewLocs(moved, 1);
    PushUndoEntry(entry);
    // After the command the left square leaves the table, as a delete of it would.
    RemovePolFromWeldedPoints(left);
    const auto after = entries();

    entry->Undo();
    EXPECT_EQ(found, entries());
    entry->Redo();
    EXPECT_EQ(after, entries());
    // With another group selected, outside polygon editing, the table is the one the entry found
    // all the same: the world as it was.
    SetTestSelection(EntityGroup, other);
    entry->Undo();
    EXPECT_EQ(found, entries());
}

// In polygon editing the table is the selected group's: an Undo back to a group of which neither
// side of the entry kept a table builds it, as entering polygon editing does.
TEST_F(ActionUndoRedoWeldsTest, InPolygonEditingAnUndoBuildsTheTableOfAGroupNoSideKept) {
    SetWorkspaceEditModeSource([] { return GeometryEditMode(gStr[10]); });
    const int32_t group = QOR_group_create("edited");
    const int32_t other = QOR_group_create("other");
    for (const int32_t g : {group, other}) {
        const int32_t p = QOR_polygon_create();
        const double corners[3][2] = {{0, 0}, {1, 0}, {1, 1}};
        for (const auto& c : corners) {
            const double point[6] = {c[0], c[1], 0, 0, 0, 0};
            QOR_polygon_add_point(p, point);
        }
        QOR_polygon_set_group(p, g);
    }
    BuildGroupWeldedPoints(other);
    SetTestSelection(EntityGroup, group);
    const auto entry = NewUndoEntry(ActionCode::PluginAction);
    entry->Record<ActionPlugin>()->SetPluginIndex(1);
    PushUndoEntry(entry);
    entry->Undo();
    EXPECT_EQ(group, WeldedPtsGroup());
    EXPECT_EQ(3, NumOfWeldedPts());
}

} // namespace
