/*
 * Drives the undo records of selection changes through Undo and Redo and compares the resulting
 * selection with the recorded one. A change of entity is recorded from the previous and the
 * current selection, so the previous one must be saved before the change. A change of polygons,
 * points or track points is bracketed instead: a Begin call takes the old list, an End call takes
 * the new one and pushes the entry. Selection, stack, welded points and engine world are shared
 * state, so the fixture clears them before and after. The host collects the requests made to the
 * main window as strings, and their order is checked too.
 */
#include "app/LocaleResources.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "scene/WorkspaceEditMode.h"
#include "support/SelectionSetup.h"
#include "tests/scene/SelectionFixture.h"
#include "tests/undo/UndoFixture.h"
#include "undo/ActionSelect.h"
#include "undo/ActionSelectCoords.h"
#include "undo/ActionSelectPols.h"
#include "undo/ActionSelectPts.h"
#include "undo/ActionSelectTrkPts.h"
#include "undo/SelectionUndo.h"
#include "undo/UndoHost.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The selection state of the editor with an empty world, and a stack to push on.
class SelectionRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppLCID(409);
        QOR_engine_close();
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        EditTestPrevSelObjects([](MultipleSelection& set) { set.Reset(); });
        Sel().MakeSelBoundingBox();
        UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>();
        // The first call moves whatever was selected into the previous selection; the second moves
        // the now empty selection there. With a single call an old entity would remain as the
        // previous one and could end up in a record.
        Select(EntityNone, 0);
        Select(EntityNone, 0);
        Sel().ClearSelectedParts(Selection::PartNotice::Quiet);
        Sel().SetSelectedTrackPoints({});
    }
    void TearDown() override {
        // The stack goes first and the engine is closed last, so the entries are released while
        // the world they were recorded in still exists.
        UndoRedoStack().reset();
        Select(EntityNone, 0);
        Select(EntityNone, 0);
        Sel().ReleaseSelBoundingBox();
        EditTestPrevSelObjects([](MultipleSelection& set) { set.Reset(); });
        EditTestSelObjects([](MultipleSelection& set) { set.Reset(); });
        ReleaseWeldedPts();
        QOR_engine_close();
    }

    // A command's change of the selected entity: the selection becomes the previous one first.
    static void Select(int32_t kind, int32_t handle) {
        // Has to run before the two sets below, which overwrite the current selection. After
        // selecting a group and then a light, the previous selection is the group and the current
        // one the light, the pair that PushSelectionChange records.
        SaveTestSelectionAsPrevious();
        // Each set changes one half of the pair and passes the other through as it stands: first
        // the new kind with the old handle, then the new handle with the kind just set.
        SetTestSelection(kind, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), handle);
    }

    // A command's change of the selected entity, as the trees and views make it: the selection so
    // far becomes the previous one, the change is recorded while the part selection is still
    // held, then the selection's own apply step follows it (and empties the part selection).
    static void Choose(int32_t kind, int32_t handle) {
        Selection::Hold hold(Sel());
        Sel().Select(kind, handle);
        PushSelectionChange();
        hold.Follow();
    }

    // Retrive does not move the stack's position, so a test can call Undo and Redo on the same
    // entry as often as it likes and still find it here. The stack's own Pop and GetRedoObj take
    // no part in these tests.
    static std::shared_ptr<ActionUndoRedo> Entry() { return UndoRedoStack()->Retrive(); }

    // Hands the calls over and leaves the list empty, so an expectation covers just what happened
    // since the last take. Some tests call it for that effect alone, to drop the calls of their
    // preparation.
    Calls TakeCalls() { return std::exchange(host.calls, {}); }

    // Stands in for the main window. Tests set its fields, such as textureEditorLoaded and
    // editModeCount, to choose the conditions under which a record is undone or redone.
    RecordingHost host;
};

TEST_F(SelectionRecordTest, GroupThenLightUndoesToTheGroupAndRedoesToTheLight) {
    const int32_t group = SquareGroupAt(30, "square");
    const double at[3] = {0, 0, 5};
    const int32_t light = QOR_light_create("lamp", at);
    Select(EntityGroup, group);
    // The group's welded points, as editing its polygons built them.
    BuildGroupWeldedPoints(group);
    // From here the group is the previous selection and the light the current one, so the record's
    // old side is the group and its new side the light. The push must come before the welded
    // points are released, as the record is expected to bring back the table that exists now.
    Select(EntityLight, light);
    PushSelectionChange();
    Sel().MakeSelBoundingBox();
    // Without this the four positions checked after Undo could be the ones built above, and the
    // test would pass even if Undo restored nothing.
    ReleaseWeldedPts();
    TakeCalls();

    // The conditions an Undo back to the group runs under. A null editMode means that no edit mode
    // call is expected at all, only the dispatcher's.
    struct Case {
        bool textureEditorOpen;
        int32_t editModes;
        const char* editMode;
    };
    // With three edit modes the open texture editor decides between Edit Texture and Edit
    // Geometry; with one mode neither is asked for. The three passes share one entry, and each
    // ends with a Redo, so each starts with the light selected.
    for (const Case c : {Case{false, 3, "edit mode Edit Geometry"}, Case{true, 3, "edit mode Edit Texture"},
                         Case{false, 1, nullptr}}) {
        SCOPED_TRACE(c.editModes);
        host.textureEditorLoaded = c.textureEditorOpen;
        host.editModeCount = c.editModes;
        Entry()->Undo();
        EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
        EXPECT_EQ(group, Sel().SelectedEntity());
        // The light shown until now is the selection the dispatcher leaves, so that its panel
        // goes; the previous selection is forgotten, its handle staying the group's.
        EXPECT_EQ(EntityLight, Sel().LeftEntityType());
        EXPECT_EQ(light, Sel().LeftEntity());
        EXPECT_EQ(EntityNone, Sel().PrevSelectedEntityType());
        EXPECT_EQ(group, Sel().PrevSelectedEntity());
        // The group's box is measured, and its welded points come back as the change found
        // them: four corners, four positions.
        EXPECT_EQ(group, Sel().SelBoundingBox()->Group());
        EXPECT_EQ(group, WeldedPtsGroup());
        EXPECT_EQ(4, NumOfWeldedPts());
        Calls expected = {"dispatcher"};
        if (c.editMode)
            expected.push_back(c.editMode);
        EXPECT_EQ(expected, TakeCalls());

        // Redo makes the group the previous selection again, both kind and handle, where Undo had
        // left the previous kind at EntityNone. New Object is asked for in all three passes, also
        // in the one with a single edit mode, where Undo asked for nothing.
        Entry()->Redo();
        EXPECT_EQ(EntityLight, Sel().SelectedEntityType());
        EXPECT_EQ(light, Sel().SelectedEntity());
        EXPECT_EQ(EntityGroup, Sel().PrevSelectedEntityType());
        EXPECT_EQ(group, Sel().PrevSelectedEntity());
        EXPECT_EQ((Calls{"dispatcher", "edit mode New Object"}), TakeCalls());
    }
}

TEST_F(SelectionRecordTest, MultipleSelectionAndCameraComeBackWithTheirMembers) {
    const int32_t a = SquareGroupAt(0, "a");
    const int32_t b = SquareGroupAt(10, "b");
    const int32_t camera = QOR_camera_create("view");
    Select(EntityCamera, camera);
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(a); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
    // No light is made in this test, so the 9 found after Redo is the handle as it was recorded,
    // not one looked up in the world.
    EditTestSelObjects([&](MultipleSelection& set) { set.AddLightHandles(9); });
    Select(EntityMultiple, 0);
    PushSelectionChange();
    // The members are removed after the push, so that Redo has to bring them back from the record.
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    Select(EntityNone, 0);
    TakeCalls();

    Entry()->Undo();
    EXPECT_EQ(EntityCamera, Sel().SelectedEntityType());
    EXPECT_EQ(camera, Sel().SelectedEntity());
    EXPECT_EQ((Calls{"dispatcher", "edit mode New Object"}), TakeCalls());

    Entry()->Redo();
    EXPECT_EQ(EntityMultiple, Sel().SelectedEntityType());
    // Members count from 1. The count is asserted first, so that the GetGrp calls below do not ask
    // for members that are missing.
    ASSERT_EQ(2, Sel().SelObjects().NumOfGrps());
    EXPECT_EQ(a, Sel().SelObjects().GetGrp(1));
    EXPECT_EQ(b, Sel().SelObjects().GetGrp(2));
    EXPECT_EQ(9, Sel().SelObjects().GetLight(1));
    EXPECT_EQ((Calls{"dispatcher", "edit mode New Object"}), TakeCalls());

    // Back to the camera and forward again: the members come from the record, not from what
    // SelObjects held meanwhile.
    Entry()->Undo();
    // Leaves b as the only group. If Redo added the recorded members to the set the count would be
    // 3, and if it left the set alone it would be 1; the 2 expected below shows that the set is
    // replaced.
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(b); });
    Entry()->Redo();
    ASSERT_EQ(2, Sel().SelObjects().NumOfGrps());
    EXPECT_EQ(a, Sel().SelObjects().GetGrp(1));
}

// The parts go with the entity they belong to: the selection's apply step empties them on the
// command's change of entity, the record brings them back with the group and empties them again.
TEST_F(SelectionRecordTest, NestedPolygonAndPointSelectionsComeBackAfterTheDispatcher) {
    const int32_t group = SquareGroupAt(0, "square");
    Select(EntityGroup, group);
    Sel().SetSelectedPolygons(std::vector<int32_t>{101, 102, 103});
    Sel().SetSelectedPoints(std::vector<int32_t>{201});
    TakeCalls();
    // Unlike Select, this also runs the selection's own apply step, which empties the polygons and
    // points. The record was pushed before that step, so its old side still has all three polygons
    // and the point.
    Choose(EntityNone, 0);
    EXPECT_EQ(0, Sel().NumOfSelPols());
    EXPECT_EQ(0, Sel().NumOfSelPts());
    EXPECT_EQ(0, Sel().NumOfSelPtsPols());
    EXPECT_EQ((Calls{"dispatcher"}), TakeCalls());

    Entry()->Undo();
    EXPECT_EQ(3, Sel().NumOfSelPols());
    // Slot 0 of the selection arrays is not a member: 101, 102 and 103 lie in slots 1 to 3, so
    // slot 2 holds 102.
    EXPECT_EQ(102, Sel().SelPolsArray()[2]);
    EXPECT_EQ(1, Sel().NumOfSelPts());
    EXPECT_EQ(201, Sel().SelPtsArray()[1]);
    // The dispatcher comes first and the geometry tab last. The tab is asked for once, although
    // both a polygon and a point selection came back.
    EXPECT_EQ((Calls{"dispatcher", "edit mode Edit Geometry", "edit geometry tab"}), TakeCalls());

    Entry()->Redo();
    EXPECT_EQ(0, Sel().NumOfSelPols());
    EXPECT_EQ(0, Sel().NumOfSelPts());
    EXPECT_EQ((Calls{"dispatcher", "edit mode New Object", "edit geometry tab"}), TakeCalls());
}

TEST_F(SelectionRecordTest, AChangeRecordedWithoutSubSelectionsHasNoNestedRecords) {
    // The handles 3 and 4 belong to nothing in the empty world. That is enough here, since the
    // test looks at what the record holds and never undoes it.
    Select(EntityCamera, 3);
    Select(EntityLight, 4);
    PushSelectionChange();
    EXPECT_EQ(nullptr, Entry()->Record<ActionSelect>()->NestedPols());
    EXPECT_EQ(nullptr, Entry()->Record<ActionSelect>()->NestedPts());
    // Recording the old selection again replaces the nested records.
    Sel().SetSelectedPolygons(std::vector<int32_t>{7});
    // Reads the old side anew, including the parts selected at this moment. The one polygon set
    // above gives a nested record with a count of 1; after the selection is emptied, the same call
    // gives no nested record rather than one with a count of 0.
    Entry()->Record<ActionSelect>()->SetOldSelToPrevSel();
    ASSERT_NE(nullptr, Entry()->Record<ActionSelect>()->NestedPols());
    EXPECT_EQ(1, Entry()->Record<ActionSelect>()->NestedPols()->OldSelPols().Count());
    Sel().SetSelectedPolygons({});
    Entry()->Record<ActionSelect>()->SetOldSelToPrevSel();
    EXPECT_EQ(nullptr, Entry()->Record<ActionSelect>()->NestedPols());
}

TEST_F(SelectionRecordTest, RedoOfAGroupOnAnotherTabLeavesTheEditModeAlone) {
    const int32_t group = SquareGroupAt(0, "square");
    Select(EntityGroup, group);
    PushSelectionChange();
    // Only tab 1 may bring the Edit Geometry call. The tab is changed between passes over the same
    // entry, so the decision has to be made when Redo runs, not when the change was recorded.
    for (const int32_t tab : {1, 0, 2, 5}) {
        SCOPED_TRACE(tab);
        SetWorkspaceEditModeSource([tab] {
            WorkspaceEditMode mode;
            mode.WorkspaceTab = tab;
            return mode;
        });
        Entry()->Undo();
        TakeCalls();
        Entry()->Redo();
        const Calls calls = TakeCalls();
        // Checks both directions: for tab 1 the call must be there, and for 0, 2 and 5 it must be
        // absent. The other calls are left unchecked.
        EXPECT_EQ(tab == 1, std::find(calls.begin(), calls.end(), "edit mode Edit Geometry") != calls.end());
    }
    // The source is set through a free function and the fixture does not touch it, so it is
    // cleared here for the tests that follow.
    SetWorkspaceEditModeSource({});
}

TEST_F(SelectionRecordTest, PolygonSelectionRoundTripRefreshesTheOpenTextureEditor) {
    Sel().SetSelectedPolygons(std::vector<int32_t>{11});
    // Takes the polygons selected now, here 11, as the old side. It has to run before the
    // selection changes, and the returned entry is not on the stack until EndSelectionChange has
    // taken the new side, 21 and 22.
    auto entry = BeginPolsSelectionChange();
    Sel().SetSelectedPolygons(std::vector<int32_t>{21, 22});
    EndSelectionChange(entry);
    TakeCalls();
    ASSERT_EQ(entry, Entry());
    // Set after recording and changed again before Redo: the record goes by whether the texture
    // editor is open at the time it is undone or redone. When it is open it is reset and redrawn
    // before the tab call; when it is closed only the tab call remains.
    host.textureEditorLoaded = true;

    Entry()->Undo();
    EXPECT_EQ(1, Sel().NumOfSelPols());
    EXPECT_EQ(11, Sel().SelPolsArray()[1]);
    EXPECT_EQ((Calls{"texture editor reset", "texture editor redraw", "edit geometry tab"}), TakeCalls());
    host.textureEditorLoaded = false;
    Entry()->Redo();
    EXPECT_EQ(2, Sel().NumOfSelPols());
    EXPECT_EQ(22, Sel().SelPolsArray()[2]);
    EXPECT_EQ((Calls{"edit geometry tab"}), TakeCalls());
}

TEST_F(SelectionRecordTest, PointSelectionRoundTrip) {
    Sel().SetSelectedPoints(std::vector<int32_t>{5, 6});
    auto entry = BeginPtsSelectionChange();
    Sel().SetSelectedPoints({});
    EndSelectionChange(entry);
    Entry()->Undo();
    EXPECT_EQ(2, Sel().NumOfSelPts());
    EXPECT_EQ(6, Sel().SelPtsArray()[2]);
    Entry()->Redo();
    EXPECT_EQ(0, Sel().NumOfSelPts());
}

// The selection's centres are the world document's: the records work them out themselves, with
// no main window to ask.
TEST_F(SelectionRecordTest, SubSelectionsComeBackWithTheirCentresWithoutAHost) {
    // The square is centred on x = 30 with corners one unit away, so its corners have x = 29 or 31
    // and y = -1 or 1.
    const int32_t group = SquareGroupAt(30, "square");
    Select(EntityGroup, group);
    BuildGroupWeldedPoints(group);
    const int32_t polygon = QOR_group_get_first_polygon(group);
    Vector3D polygonCentre{};
    QOR_polygon_get_center(polygon, polygonCentre.data());
    // All three parts follow one pattern: select, begin, empty the selection, end. The centres and
    // counts checked at the end can therefore only be there because the Undo calls worked them
    // out.
    Sel().SetSelectedPolygons(std::vector<int32_t>{polygon});
    auto pols = BeginPolsSelectionChange();
    Sel().SetSelectedPolygons({});
    EndSelectionChange(pols);

    // Two corners of the square: (29, -1, 0) and (29, 1, 0).
    const int32_t first = QOR_polygon_get_first_point(polygon);
    const int32_t second = QOR_point_get_next_point(first);
    Sel().SetSelectedPoints(std::vector<int32_t>{first, second});
    auto pts = BeginPtsSelectionChange();
    Sel().SetSelectedPoints({});
    EndSelectionChange(pts);

    // Two track points, (0, 0, 0) and (4, 2, 6); their average is the (2, 1, 3) expected below.
    // The track's points are numbered from 0, hence the selection of 0 and 1.
    const double points[6] = {0, 0, 0, 4, 2, 6};
    const int32_t track = QOR_track_create("path", 0, points, 2);
    Select(EntityTrack, track);
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{0, 1});
    auto trackPts = BeginTrkPtsSelectionChange();
    Sel().SetSelectedTrackPoints({});
    EndSelectionChange(trackPts);

    // The entries are undone through the pointers kept from the Begin calls, newest first, because
    // Entry() would keep returning the track point entry.
    SetUndoHost(nullptr);
    EXPECT_NO_THROW(trackPts->Undo());
    // The points and the polygon belong to the group, so it is made the selected entity again
    // before their records are undone.
    Select(EntityGroup, group);
    EXPECT_NO_THROW(pts->Undo());
    EXPECT_NO_THROW(pols->Undo());
    SetUndoHost(&host);
    EXPECT_EQ((Vector3D{2, 1, 3}), Sel().SelTrackPtsAvgCenter());
    EXPECT_EQ(polygonCentre, Sel().SelPolsAvgCenter());
    // The selected polygon's four corners, each welded position once.
    EXPECT_EQ(4, Sel().NumOfSelPolsRelatedPts());
    // The average of (29, -1, 0) and (29, 1, 0). It is read after the polygon record was undone as
    // well, so restoring polygons must leave the restored points alone.
    EXPECT_EQ((Vector3D{29, 0, 0}), Sel().SelPtsAvgCenter());
}

// The polygons that use the points come back with them, so the point Delete after an Undo
// deletes the polygons of the points selected then.
TEST_F(SelectionRecordTest, PointSelectionComesBackWithThePolygonsOfThePoints) {
    const int32_t group = SquareGroupAt(0, "square");
    Select(EntityGroup, group);
    const int32_t square = QOR_group_get_first_polygon(group);
    // One corner of a group with a single square, so exactly one polygon uses the selected point.
    // The polygon itself is never selected; Undo has to find it from the point.
    Sel().SetSelectedPoints(std::vector<int32_t>{QOR_polygon_get_first_point(square)});
    auto entry = BeginPtsSelectionChange();
    Sel().SetSelectedPoints({});
    EndSelectionChange(entry);
    Entry()->Undo();
    ASSERT_EQ(1, Sel().NumOfSelPtsPols());
    EXPECT_EQ(square, Sel().SelPtsPolArray()[1]);
    Entry()->Redo();
    EXPECT_EQ(0, Sel().NumOfSelPtsPols());
}

TEST_F(SelectionRecordTest, TrackPointsFiveToTwoGrowBackToFive) {
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{1, 2, 3, 4, 5});
    auto entry = BeginTrkPtsSelectionChange();
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{8, 9});
    EndSelectionChange(entry);

    Entry()->Undo();
    EXPECT_EQ(5, Sel().NumOfSelTrackPts());
    // The whole array is compared, so its size must follow the count in both directions: six slots
    // for five points, three slots for two. Slot 0 holds 0 and is not a member.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5}), Sel().SelTrackPtsArray());
    Entry()->Redo();
    EXPECT_EQ(2, Sel().NumOfSelTrackPts());
    EXPECT_EQ((std::vector<int32_t>{0, 8, 9}), Sel().SelTrackPtsArray());
}

TEST_F(SelectionRecordTest, AnEmptyTrackPointListIsRecordedAndRestored) {
    Sel().SetSelectedTrackPoints({});
    auto entry = BeginTrkPtsSelectionChange();
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{4});
    EndSelectionChange(entry);
    Entry()->Undo();
    EXPECT_EQ(0, Sel().NumOfSelTrackPts());
    // An empty selection still has slot 0, so the array comes back with one element rather than
    // none.
    EXPECT_EQ((std::vector<int32_t>{0}), Sel().SelTrackPtsArray());
}

TEST_F(SelectionRecordTest, TextureCoordinateSelectionGoesBackToTheListItCameFrom) {
    // Points and owners run in parallel, with slot 0 unused: point 31 belongs to polygon 41 and
    // point 32 to 42. The counts given to the record, 2 and 1, leave slot 0 out.
    const std::vector<int32_t> oldPts = {0, 31, 32};
    const std::vector<int32_t> oldOwners = {0, 41, 42};
    const std::vector<int32_t> newPts = {0, 33};
    const std::vector<int32_t> newOwners = {0, 43};
    struct Case {
        int32_t oldList;
        int32_t newList;
        bool open;
        Calls undo;
        Calls redo;
    };
    // Undo writes to the list the old selection came from and Redo to the list of the new one, so
    // {1, 0} writes list 1 and then list 0. For an old list of 2 Undo writes nothing, while Redo
    // still fills list 1. The redraw follows only when the texture editor is open.
    const Case cases[] = {
        {0,
         0,
         true,
         {"texture list 0: 31/41 32/42", "texture editor redraw"},
         {"texture list 0: 33/43", "texture editor redraw"}},
        {1, 0, false, {"texture list 1: 31/41 32/42"}, {"texture list 0: 33/43"}},
        {2, 1, false, {}, {"texture list 1: 33/43"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldList);
        host.textureEditorLoaded = c.open;
        // The entry is never pushed; Undo and Redo are called on it directly, so the stack has no
        // part in this test.
        auto entry = NewUndoEntry(ActionCode::SelectCoords);
        entry->Record<ActionSelectCoords>()->SetOldSelPts(oldPts, oldOwners, 2, c.oldList);
        entry->Record<ActionSelectCoords>()->SetNewSelPts(newPts, newOwners, 1, c.newList);
        entry->Undo();
        EXPECT_EQ(c.undo, TakeCalls());
        entry->Redo();
        EXPECT_EQ(c.redo, TakeCalls());
    }
}

TEST_F(SelectionRecordTest, RecordersRefuseCountsBeyondTheListAndKeepWhatTheyHad) {
    // Four elements, but only three members after slot 0. A count of 3 uses slots 1 to 3 and fits;
    // a count of 4 would need a slot 4.
    const std::vector<int32_t> three = {0, 1, 2, 3};
    ActionSelectPols pols;
    pols.SetOldSelPols(three, 3);
    // Written out instead of EXPECT_THROW because the number of the error is checked too.
    try {
        pols.SetOldSelPols(three, 4);
        ADD_FAILURE() << "a count beyond the list was taken";
    } catch (const AppError& e) {
        EXPECT_EQ(errSubscriptOutOfRange, e.Number());
    }
    EXPECT_THROW(pols.SetNewSelPols(three, -1), AppError);
    EXPECT_EQ(3, pols.OldSelPols().Count());
    EXPECT_EQ(0, pols.NewSelPols().Count());

    ActionSelectCoords coords;
    coords.SetOldSelPts(three, three, 3, 1);
    const std::vector<int32_t> shortOwners = {0, 1};
    // The points alone would be long enough for a count of 3, but the owners end at slot 1. The
    // call must be refused before anything is stored: the list selector still being 1, and not the
    // 0 passed here, shows that.
    EXPECT_THROW(coords.SetOldSelPts(three, shortOwners, 3, 0), AppError);
    EXPECT_EQ(3, coords.OldSelPts().points.Count());
    EXPECT_EQ(3, coords.OldSelPts().ownerPols.Count());
    EXPECT_EQ(1, coords.OldSelPts().listSelector);
}

TEST_F(SelectionRecordTest, RestoringWritesOnlyTheRecordedSlots) {
    // Selecting two points and then one leaves a record with a count of 1. The change to 7 and 8
    // fills slots 1 and 2, and Undo writes the recorded 1 into slot 1 only, so slot 2 still reads
    // 8.
    Sel().SetSelectedPoints(std::vector<int32_t>{1, 2});
    Sel().SetSelectedPoints(std::vector<int32_t>{1});
    auto entry = BeginPtsSelectionChange();
    Sel().SetSelectedPoints(std::vector<int32_t>{7, 8});
    EndSelectionChange(entry);
    Entry()->Undo();
    EXPECT_EQ(1, Sel().NumOfSelPts());
    EXPECT_EQ(1, Sel().SelPtsArray()[1]);
    // Slot 2 lies beyond the recorded selection and keeps what it held.
    EXPECT_EQ(8, Sel().SelPtsArray()[2]);
}

} // namespace
