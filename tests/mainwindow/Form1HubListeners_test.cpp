// The main window's listeners on the scene hub, on the real main window over the cube world.
#include "app/InputBox.h"
#include "entities/DeleteCommand.h"
#include "entities/DetachPols.h"
#include "entities/Grouping.h"
#include "panels/DoubleSpinner.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwGroupView.h"
#include "scene/MultipleSelection.h"
#include "scene/Selection.h"
#include "selection/PointSelection.h"
#include "selection/SubObjectDelete.h"
#include "selection/formSelectionWindow.h"
#include "tests/modelling/DuplicateThroughDialog.h"
#include "tests/modelling/ModellingFixture.h"
#include "tests/panels/SpinnerGesture.h"
#include "transform/formMirror.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace {

// Checks that the main window's status bar keeps agreeing with the engine while groups are moved
// and while editing commands run, are undone and are redone. The fixture adds a second small group
// to the cube world and offers helpers that drive selections, panels and dialogs. Two strings
// carry the comparison: one is read from the status panels, the other is counted afresh from the
// engine under the current selection. One test moves groups with the selection untouched. The
// parameterized test runs each command of a table on this fixture, then undoes and redoes it,
// comparing the strings after each stage.
class Form1HubListenersTest : public ModellingFixture {
public:
    // The cases of the command table below reach the world and the polygon selection.
    using ModellingFixture::Select;
    using ModellingFixture::world;

protected:
    // The base fixture goes first, since the new group is hung below the document's root group.
    // The group tree is filled only after both squares are in the engine. The input box responder
    // gives every question the same answer, so a command that asks for a name gets "made" without
    // waiting for a user.
    void SetUp() override {
        ModellingFixture::SetUp();
        other = QOR_group_create("other");
        QOR_group_set_father_group(other, Doc().RootGroup);
        AddSquare(other, 5);
        AddSquare(other, 7);
        trwGroupView_Populate();
        SetInputBoxResponder([](const InputBoxRequest&) { return QStringLiteral("made"); });
    }
    // The responder and the selected points are cleared before the base fixture takes its world
    // down, so neither is carried into the next test.
    void TearDown() override {
        SetInputBoxResponder(nullptr);
        Sel().SetSelectedPoints({});
        ModellingFixture::TearDown();
    }

    // Adds a unit square in the plane z = 0 to the group: x = 5 gives the corners (5,0), (6,0),
    // (6,1) and (5,1), in order round the edge. The polygon gets its group and points first and is
    // handed to the engine last.
    static void AddSquare(int32_t group, double x) {
        const int32_t p = QOR_polygon_create();
        QOR_polygon_set_group(p, group);
        for (const auto& [cx, cy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            const double rec[6] = {x + cx, double(cy), 0, 0, 0, 100};
            QOR_polygon_add_point(p, rec);
        }
        QOR_engine_add_polygon(p);
    }

public:
    // Selections made through the document, so the dispatcher follows them.
    static void SelectGroup(int32_t group) { Sel().Select(EntityGroup, group); }
    // A multiple selection has no handle of its own, so 0 is passed and the groups travel in the
    // member list, which Counted reads back through SelObjects().
    static void SelectGroups(std::initializer_list<int32_t> groups) {
        MultipleSelection members;
        for (const int32_t g : groups)
            members.AddGrpHandles(g);
        Sel().Select(EntityMultiple, 0, &members);
    }

    // What the status bar's first two panels show, and what they show counted afresh from the
    // engine: the world's polygons, and the selected group's or the selected groups' polygons.
    std::string Shown() const {
        // The wording must match Counted's to the letter, because the tests compare the two as
        // whole strings. With only the second group selected, both end in "selected 2".
        return "world " + form->StatusPanel(1)->text().toStdString() + ", selected " +
               form->StatusPanel(2)->text().toStdString();
    }
    static std::string Counted() {
        // Stays empty when neither a group nor a multiple selection is current; the second panel
        // must then be empty too for the strings to match.
        std::string selected;
        if (Sel().SelectedEntityType() == EntityGroup) {
            selected = std::to_string(QOR_group_get_number_of_polygons(Sel().SelectedEntity()));
        } else if (Sel().SelectedEntityType() == EntityMultiple) {
            int64_t total = 0;
            // Members are numbered from 1, so the loop runs up to and including NumOfGrps(). Each
            // member's count is added whole, which suits groups that do not lie below one another.
            for (int32_t i = 1; i <= Sel().SelObjects().NumOfGrps(); ++i)
                total += QOR_group_get_number_of_polygons(Sel().SelObjects().GetGrp(i));
            selected = std::to_string(total);
        }
        return "world " + std::to_string(QOR_group_get_number_of_polygons(Doc().RootGroup)) + ", selected " +
               selected;
    }

    void Extrude() const { SpinnerGesture(*CurrentWorkspacePanel()->spnExtBvl[0], {5}); }
    // The selection type is static state, so it is set before the window is constructed. The OK
    // handler is called directly, without running the window modally.
    void Attach(int32_t group) const {
        formSelectionWindow::SetSelectionType(-1, 0, 0, -1, 2, 0);
        formSelectionWindow window;
        window.ItemOf(EntityGroup, group)->setSelected(true);
        window.cmdOk_Click();
    }
    void Duplicate(int copies) const { DuplicateThroughDialog(form.get(), copies); }
    // A click toggles the box, so this relies on a new dialog starting with the copy option clear.
    static void MirrorCopy() {
        formMirror dialog;
        dialog.chkCopy()->click();
        dialog.cmdOk_Click();
    }

    int32_t other = 0;
};

// Groups the document moves while the selection stays (every command that moves groups selects
// too, so only here the notice of groups moved comes alone): the selected group's count takes in
// a group moved below it and lets it go when it moves away.
TEST_F(Form1HubListenersTest, TheCountsFollowGroupsMovedWhileTheSelectionStays) {
    SelectGroup(world->cube);
    const std::string before = Shown();
    const int32_t moved[] = {other};
    const struct Step {
        const char* what;
        int32_t father;
        bool asBefore;
    } steps[] = {{"below the selected group", world->cube, false},
                 {"back below the root group", Doc().RootGroup, true}};
    // The order matters: the second step takes back the first. The cube's count rises by the
    // second group's two squares, then returns to its old value.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Doc().ReparentGroups(moved, s.father);
        EXPECT_EQ(Counted(), Shown());
        // Agreement with Counted alone would also hold if the move changed nothing, so the text
        // must differ from the start after the first step and equal it after the second.
        EXPECT_EQ(s.asBefore, before == Shown());
    }
}

struct CountsCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(Form1HubListenersTest&)> command;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CountsCase.
void PrintTo(const CountsCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes WithParamInterface rather than TestWithParam because the fixture already derives from the
// GoogleTest base class.
class PolygonCountsTest : public Form1HubListenersTest, public ::testing::WithParamInterface<CountsCase> {};

// After a command that adds, takes away or moves polygons or groups, and after its Undo and its
// Redo, the status bar counts what the engine holds: the world's polygons and the selection's.
TEST_P(PolygonCountsTest, FollowTheCommandItsUndoAndItsRedo) {
    const auto before = UndoRedoStack()->Retrive();
    GetParam().command(*this);
    // Stops the test here if the undo stack still returns the same entry; otherwise Undo would not
    // be acting on this command, and matching counts would prove nothing.
    ASSERT_NE(before, UndoRedoStack()->Retrive()) << "the command recorded nothing";
    EXPECT_EQ(Counted(), Shown()) << "after the command";
    form->mnuUndo_Click();
    EXPECT_EQ(Counted(), Shown()) << "after Undo";
    form->mnuRedo_Click();
    EXPECT_EQ(Counted(), Shown()) << "after Redo";
}

using T = Form1HubListenersTest;

INSTANTIATE_TEST_SUITE_P(
    Edits, PolygonCountsTest,
    ::testing::Values(CountsCase{"DeletePolygons",
                                 [](T& t) {
                                     T::SelectGroup(t.world->cube);
                                     t.Select({t.world->faces[0], t.world->faces[1]});
                                     cmdDeletePol_Click();
                                 }},
                      CountsCase{"DeletePoints",
                                 [](T& t) {
                                     T::SelectGroup(t.world->cube);
                                     // Selects a single point, the first of one face; this is the
                                     // point selection that TearDown clears.
                                     Sel().SetSelectedPoints(std::vector<int32_t>{
                                         QOR_polygon_get_first_point(t.world->faces[2])});
                                     cmdEditPtDelete_Click();
                                 }},
                      CountsCase{"Extrude",
                                 [](T& t) {
                                     T::SelectGroup(t.world->cube);
                                     t.Select({t.world->faces[0]});
                                     t.Extrude();
                                 }},
                      CountsCase{"Detach",
                                 [](T& t) {
                                     T::SelectGroup(t.world->cube);
                                     t.Select({t.world->faces[0], t.world->faces[3]});
                                     DetachSelPols();
                                 }},
                      CountsCase{"DeleteAGroup",
                                 [](T& t) {
                                     // The selected group itself is deleted, so what Counted reads
                                     // next depends on the selection the command leaves behind.
                                     T::SelectGroup(t.other);
                                     mnuGroupMenuDelete_Click();
                                 }},
                      CountsCase{"DeleteTwoGroups",
                                 [](T& t) {
                                     T::SelectGroups({t.world->cube, t.other});
                                     DeleteSelected();
                                 }},
                      CountsCase{"Attach",
                                 [](T& t) {
                                     T::SelectGroup(t.other);
                                     t.Attach(t.world->cube);
                                 }},
                      CountsCase{"Group",
                                 [](T& t) {
                                     T::SelectGroups({t.world->cube, t.other});
                                     mnuGroup_Click();
                                 }},
                      CountsCase{"DuplicateTwice",
                                 [](T& t) {
                                     T::SelectGroup(t.other);
                                     t.Duplicate(2);
                                 }},
                      CountsCase{"MirrorACopy",
                                 [](T& t) {
                                     T::SelectGroup(t.world->cube);
                                     T::MirrorCopy();
                                 }}),
    [](const ::testing::TestParamInfo<CountsCase>& info) { return std::string(info.param.name); });

} // namespace
