// The group part of the Edit Geometry frame on the real main window: Triangulate and Reduce Polys
// replacing a group, the Dynamic box, the colour button with its undo entry, and the chase
// buttons.
#include "app/ColorDialog.h"
#include "entities/EntityDelete.h"
#include "panels/CameraPanel.h"
#include "panels/GroupPanel.h"
#include "panels/PolygonPanel.h"
#include "panels/WorkspacePanel.h"
#include "panels/formSurfaceSimplification.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/HiddenEntities.h"
#include "scene/SelectionArrays.h"
#include "support/SelectionSetup.h"
#include "tests/entities/EntityFixture.h"
#include "tests/scene/EngineReads.h"
#include "undo/ActionApplyTextureToGrp.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int32_t, 3>;

// Both modal dialogs behind the panel's buttons are answered by lambdas, so a click returns
// without anyone at the screen. Each lambda logs its argument and then answers from a member that
// the test may change between clicks.
class GroupPanelTest : public EntityTest {
protected:
    // The responders capture this and are global to the program, so TearDown has to take them out
    // again before the fixture dies.
    void SetUp() override {
        EntityTest::SetUp();
        formSurfaceSimplification::SetResponder([this](int32_t group) {
            asked.push_back(group);
            // With reduce unset the answer is 0, the "no copy was made" result that some tests
            // below rely on.
            return reduce ? reduce(group) : 0;
        });
        SetColorDialogResponder([this](int32_t initial) {
            initials.push_back(initial);
            return colour;
        });
    }
    // The responders and the selected parts go before the base class tears down, so neither still
    // points at this fixture's objects.
    void TearDown() override {
        formSurfaceSimplification::SetResponder(nullptr);
        SetColorDialogResponder(nullptr);
        Sel().ClearSelectedParts(Selection::PartNotice::Quiet);
        EntityTest::TearDown();
    }
    static WorkspacePanel& Panel() { return *CurrentWorkspacePanel(); }

    // Reads the fill back from the engine and not from the panel, so a test sees what the polygon
    // really carries.
    static Rgb Colour(int32_t polygon) {
        Rgb c{};
        QOR_polygon_get_color(polygon, &c[0], &c[1], &c[2]);
        return c;
    }
    static void SelectPols(const std::vector<int32_t>& pols) { Sel().SetSelectedPolygons(pols); }
    // The Edit Geometry sub-mode by its text ("Point" or "Polygon").
    static void SubMode(const QString& text) {
        QComboBox& combo = *Panel().cmbObjEditGeom;
        // The text may not be in the list for the current state of the panel. Without the entry,
        // findText would give -1 and setCurrentIndex(-1) would leave the combo with no choice.
        if (combo.findText(text) < 0)
            combo.addItem(text);
        combo.setCurrentIndex(combo.findText(text));
    }
    // Takes the handle of the group to simplify and returns the handle of the copy, or 0 for no
    // result.
    std::function<int32_t(int32_t)> reduce;
    // The groups handed to the simplification dialog, in order. Empty means that the dialog was
    // not asked.
    std::vector<int32_t> asked;
    // The answer of the colour dialog; -1 stands for Cancel.
    int32_t colour = -1;
    // The colour each colour dialog was opened with; its size also counts the openings.
    std::vector<int32_t> initials;
};

// Car holds Box; Solo sits at the top level. Both have two squares.
struct Scene {
    int32_t car, box, solo;
};

// Runs each command on a top-level and on a nested group, and follows the replacement through Undo
// and Redo. The selection is checked together with the tree, since both have to move between the
// old group and its copy.
TEST_F(GroupPanelTest, TriangulateAndReduceReplaceTopLevelAndNestedGroupsUndoably) {
    struct Case {
        const char* command;
        bool nested;
        const char* tree;     // after the command
        const char* copyName; // the copy's name
    };
    // Triangulate hands the old name on to the copy, so the tree reads as before. The reduced copy
    // gets a numbered name instead: Solo becomes Solo01 and Box becomes Box01, in the place of the
    // old group.
    const Case cases[] = {
        {"Triangulate", false, "Car[Box], Solo", "Solo"},
        {"Triangulate", true, "Car[Box], Solo", "Box"},
        {"Reduce", false, "Car[Box], Solo01", "Solo01"},
        {"Reduce", true, "Car[Box01], Solo", "Box01"},
    };
    reduce = [](int32_t group) {
        // A stand-in for the dialog's copy: disabled and out of the world until it closes.
        const int32_t copy = QOR_group_create("reduced");
        // The copy arrives disabled and without a father, so the In check after the click can pass
        // only if the command itself brought it into the world.
        QOR_group_disable(copy, 1);
        for (const int32_t p : GroupPolygons(group)) {
            (void)p;
            NewSquare(copy, 7);
        }
        return copy;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.nested ? " nested" : " top"));
        // Clears the entries of the case before, so that Newest() can only be this case's command.
        UndoRedoStack()->Reset();
        // Box needs the handle of Car as its father, so 0 holds its place until the next
        // statement.
        Scene s{NewGroup("Car", Doc().RootGroup), 0, NewGroup("Solo", Doc().RootGroup)};
        s.box = NewGroup("Box", s.car);
        for (const int32_t g : {s.box, s.solo}) {
            NewSquare(g, 0);
            NewSquare(g, 2);
        }
        // Makes the group tree list the groups just created; Dump reads that tree and not the
        // engine.
        Refill();
        const int32_t old = c.nested ? s.box : s.solo;
        const int32_t father = c.nested ? s.car : Doc().RootGroup;
        SelectGroup(old);
        const std::vector<int32_t> squares = GroupPolygons(old);
        // Polygons and points are both selected before the click, so the zero counts after it show
        // that the command dropped them and did not merely find none.
        Sel().SetSelectedPolygons(squares);
        const int32_t corner = QOR_polygon_get_first_point(squares[0]);
        const int32_t next = QOR_point_get_next_point(corner);
        // Three successive points of the first square, reached by following the point chain from
        // its first point.
        Sel().SetSelectedPoints(std::vector<int32_t>{corner, next, QOR_point_get_next_point(next)});

        QPushButton* button =
            std::string(c.command) == "Triangulate" ? Panel().cmdTriangulate : Panel().cmdReducePols;
        button->click();

        const int32_t copy = Sel().SelectedEntity();
        // Stops here if nothing was replaced, because the checks below treat copy and old as two
        // different groups.
        ASSERT_NE(old, copy);
        EXPECT_EQ(1, Sel().SelectedEntityType());
        EXPECT_EQ(c.copyName, Name(copy));
        EXPECT_EQ(c.tree, Dump(Groups()));
        EXPECT_TRUE(In(copy, father));
        EXPECT_TRUE(Out(old));
        // The counts cannot be negative, so a sum of 0 means that each of the three is 0. A part
        // left selected would belong to a group that has left the world.
        EXPECT_EQ(0, Sel().NumOfSelPols() + Sel().NumOfSelPts() + Sel().NumOfSelPtsPols());
        // The previous selection is emptied too, so it does not go on naming the replaced group.
        EXPECT_EQ(0, Sel().PrevSelectedEntityType());
        ASSERT_NE(nullptr, Newest());
        EXPECT_EQ(ActionCode::ReplaceGrp, Newest()->ActionType);

        Undo();
        EXPECT_EQ(old, Sel().SelectedEntity());
        EXPECT_TRUE(In(old, father));
        EXPECT_TRUE(Out(copy));
        // Undo gives back the polygon selection along with the group: the two squares selected
        // before the click.
        EXPECT_EQ(2, Sel().NumOfSelPols());
        EXPECT_EQ("Car[Box], Solo", Dump(Groups()));
        // Redo must bring back the same copy under the same handle, not make another one.
        Redo();
        EXPECT_EQ(copy, Sel().SelectedEntity());
        EXPECT_TRUE(In(copy, father));
        EXPECT_TRUE(Out(old));
        EXPECT_EQ(c.tree, Dump(Groups()));
        // The next case starts on an empty world.
        for (const int32_t g : {copy, s.car, s.solo})
            QOR_group_set_father_group(g, 0);
        Refill();
    }
}

// A group can be replaced when it is in the world, whatever the group tree lists: a hidden
// group, one inside an unnamed group and one the tree does not list (a plug-in made it through
// the engine) are replaced under their father; a group the tree still lists after it left the
// world behind the document's back, and the root group, are not, and no copy comes into the world.
// Undo gives a replaced group back under its father, hidden if it was.
TEST_F(GroupPanelTest, BothCommandsReplaceExactlyTheGroupsInTheWorld) {
    // Unlike the copy in the test above, this one is left enabled, and it holds a single square
    // whatever the source group holds.
    reduce = [](int32_t group) {
        const int32_t copy = QOR_group_create("reduced");
        NewSquare(copy, 7);
        (void)group;
        return copy;
    };
    // Each case starts on an empty world and makes the group to select.
    const auto empty = [] {
        // A father of 0 takes a group out of the world.
        for (const int32_t g : ChildGroups(Doc().RootGroup))
            QOR_group_set_father_group(g, 0);
    };
    const auto square = [](int32_t group) {
        NewSquare(group, 0);
        return group;
    };
    // make builds the world and returns the group to select; replaced tells which half of the
    // checks below applies.
    struct Case {
        const char* what;
        std::function<int32_t()> make;
        bool replaced;
    };
    // The place of Refill within make decides what the tree knows: a group created before it is
    // listed, a change made after it goes unnoticed by the tree.
    const Case cases[] = {
        {"a hidden group",
         [&] {
             const int32_t g = square(NewGroup("Hidden", Doc().RootGroup));
             QOR_group_disable(g, 1);
             Refill();
             return g;
         },
         true},
        {"a group inside an unnamed group",
         [&] {
             const int32_t g = square(NewGroup("Inner", NewGroup("", Doc().RootGroup)));
             Refill();
             return g;
         },
         true},
        {"a group in the world the tree does not list",
         [&] {
             // Refill runs before the group exists, so the group is in the world while the tree
             // has no node for it.
             Refill();
             return square(NewGroup("Unlisted", Doc().RootGroup));
         },
         true},
        {"a listed group out of the world",
         [&] {
             const int32_t g = square(NewGroup("Gone", Doc().RootGroup));
             Refill();
             // The group leaves the world after the tree was filled, so its node is still there.
             QOR_group_set_father_group(g, 0);
             return g;
         },
         false},
        {"the root group",
         [&] {
             // The root gets a child with a polygon, so the refusal is not just the result of an
             // empty world.
             square(NewGroup("Some", Doc().RootGroup));
             Refill();
             return Doc().RootGroup;
         },
         false},
    };
    for (const bool triangulate : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(triangulate ? "Triangulate " : "Reduce ") + c.what);
            empty();
            UndoRedoStack()->Reset();
            asked.clear();
            const int32_t old = c.make();
            // Read before the click, because the replacement changes it. For the group out of the
            // world the father is already 0 and has to stay 0.
            const int32_t father = Father(old);
            SelectGroup(old);
            // The world, the tree and the undo stack are recorded here, so the refused cases can
            // be compared with them as a whole.
            const auto before = Newest();
            const std::string tree = Dump(Groups());
            const std::vector<int32_t> top = ChildGroups(Doc().RootGroup);
            const bool hidden = IsGrpHidden(old);
            (triangulate ? Panel().cmdTriangulate : Panel().cmdReducePols)->click();
            if (c.replaced) {
                const int32_t copy = Sel().SelectedEntity();
                EXPECT_NE(old, copy);
                EXPECT_EQ(1, Sel().SelectedEntityType());
                EXPECT_TRUE(In(copy, father));
                EXPECT_TRUE(Out(old));
                EXPECT_NE(before, Newest());
                // Newest() is tested for null first, so a missing entry fails the check and does
                // not crash the test.
                EXPECT_TRUE(Newest() && Newest()->ActionType == ActionCode::ReplaceGrp);
                Undo();
                EXPECT_EQ(father, Father(old));
                // Hiding is part of what Undo restores: the hidden group comes back hidden, the
                // others visible.
                EXPECT_EQ(hidden, IsGrpHidden(old));
                EXPECT_TRUE(Out(copy));
            } else {
                EXPECT_EQ(old, Sel().SelectedEntity());
                EXPECT_EQ(before, Newest());
                EXPECT_EQ(father, Father(old));
                // For Reduce this shows that the refusal comes before the dialog and not after the
                // user has worked in it.
                EXPECT_TRUE(asked.empty()) << "the dialog opened";
                EXPECT_EQ(tree, Dump(Groups()));
                // The tree alone could miss a stray copy, since it can lag behind the engine, so
                // the engine's own list of top-level groups is compared too.
                EXPECT_EQ(top, ChildGroups(Doc().RootGroup));
            }
        }
    }
    // The last case leaves its group in the world, so it is emptied once more and the tree filled
    // to match.
    empty();
    Refill();
}

// One square has four corners and splits into two triangles, hence two polygons of three points
// each.
TEST_F(GroupPanelTest, TriangulatedCopyIsMadeOfTriangles) {
    const int32_t box = NewGroup("Box", Doc().RootGroup);
    NewSquare(box, 0);
    Refill();
    SelectGroup(box);
    Panel().cmdTriangulate->click();
    const std::vector<int32_t> pols = GroupPolygons(Sel().SelectedEntity());
    ASSERT_EQ(2u, pols.size());
    for (const int32_t p : pols)
        EXPECT_EQ(3, QOR_polygon_get_num_of_points(p));
}

// reduce stays unset, so the dialog is asked and answers 0. The group, its name in the tree and
// the undo stack must then be as before the click.
TEST_F(GroupPanelTest, ReduceWithoutAResultChangesNothing) {
    const int32_t box = NewGroup("Box", Doc().RootGroup);
    NewSquare(box, 0);
    Refill();
    SelectGroup(box);
    const auto before = Newest();
    Panel().cmdReducePols->click();
    // Shows that the dialog really was opened, once and for this group, so the unchanged world is
    // not due to a click that did nothing.
    EXPECT_EQ(std::vector<int32_t>{box}, asked);
    EXPECT_EQ(box, Sel().SelectedEntity());
    EXPECT_EQ("Box", Dump(Groups()));
    EXPECT_EQ(before, Newest());
    EXPECT_EQ(0, SimplificationResult());
}

// Takes the pictures of the four views after loading a world and compares them with those after a
// Reduce without result, and again after loading the same file a second time. Any drawing state
// that the command left altered would show as a difference.
TEST_F(GroupPanelTest, AfterReduceTheViewsDrawTheMarkersAndTheNextWorldAsBefore) {
    // A world with a group and a camera, whose marker lies outside the world's root group.
    const int32_t box = NewGroup("Box", Doc().RootGroup);
    const int32_t square = QOR_polygon_create();
    QOR_polygon_set_group(square, box);
    const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& c : corners) {
        // The corner values are stretched to a square of side 200 around the origin, with the
        // plain pair kept behind the position: {0, 1} gives {-100, 100, 0, 0, 1, 0}.
        const double rec[6] = {c[0] * 200 - 100, c[1] * 200 - 100, 0, c[0], c[1], 0};
        QOR_polygon_add_point(square, rec);
    }
    const int32_t eye = NewCamera("eye");
    const double at[3] = {0, -150, 60};
    QOR_camera_set_location1(eye, at);
    const QString file = Path(QStringLiteral("box.wld"));
    // The world goes through a file, so that the reference pictures and the last ones come from
    // the same input.
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(file).constData(), 0, WorldSaveFlags));
    // The cameras are updated first, so that the pictures taken are of the present world.
    const auto pictures = [] {
        ::UpdateCameras();
        std::vector<QImage> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(View(i)->PresentedPicture());
        return shown;
    };
    ASSERT_TRUE(LoadWorld(*form, file));
    const std::vector<QImage> opened = pictures();

    // The world has been loaded anew since box was created, so the group is looked up by name and
    // the old handle is not used.
    SelectGroup(QOR_group_get_using_name("Box"));
    Panel().cmdReducePols->click();
    ASSERT_EQ(1u, asked.size());
    // Deselects the group in the order the panel expects: keep the old selection as the previous
    // one, set the type to 0, then announce the change. The selected group could otherwise look
    // different from the opened world.
    SaveTestSelectionAsPrevious();
    SetTestSelection(0, Sel().SelectedEntity());
    ThingsToDoOnSelectedEntityChange();
    EXPECT_TRUE(opened == pictures()) << "the markers are drawn as before";

    // Puts the saved state at the present point, so the stack does not ask for a save when the
    // next world is loaded.
    UndoRedoStack()->SetSaveMarker();
    ASSERT_TRUE(LoadWorld(*form, file));
    EXPECT_TRUE(opened == pictures()) << "the next world is drawn whole";
}

// Tries no selection, a camera and several groups at once. None of them is a single group, so the
// two commands and the Dynamic box must leave the world alone.
TEST_F(GroupPanelTest, OtherSelectionsLeaveTheButtonsAndTheDynamicBoxIdle) {
    const int32_t a = NewGroup("A", Doc().RootGroup);
    const int32_t b = NewGroup("B", Doc().RootGroup);
    NewSquare(a, 0);
    NewSquare(b, 3);
    // The group starts static, so a Dynamic box that acted on it would show in the last check of
    // the loop.
    QOR_group_set_static(a);
    const int32_t cam = NewCamera("Cam01");
    Refill();
    trwCamTrackBK_Populate();
    // Returns a real group, so that a dialog opened by mistake would not pass unnoticed as a
    // cancelled one.
    reduce = [](int32_t) { return QOR_group_create("never"); };
    // The handle may stay set while the type is 0 or 2, so the first two entries set type and
    // handle in separate calls, each passing the other half unchanged.
    const std::function<void()> selections[] = {
        [] {
            SetTestSelection(0, Sel().SelectedEntity());
            SetTestSelection(Sel().SelectedEntityType(), 0);
        },
        [cam] {
            SetTestSelection(2, Sel().SelectedEntity());
            SetTestSelection(Sel().SelectedEntityType(), cam);
        },
        [&] {
            SelectGroups({a, b});
        },
    };
    for (const auto& select : selections) {
        select();
        const auto before = Newest();
        const std::string tree = Dump(Groups());
        Panel().cmdTriangulate->click();
        Panel().cmdReducePols->click();
        // Setting the opposite of the present state makes the box change whichever way it stood,
        // so its handler has something to react to.
        Panel().chkGrpDyn->setChecked(!Panel().chkGrpDyn->isChecked());
        EXPECT_TRUE(asked.empty()) << "the dialog opened";
        EXPECT_EQ(before, Newest());
        EXPECT_EQ(tree, Dump(Groups()));
        EXPECT_EQ(1, QOR_group_is_static(a));
    }
}

// Checks both directions: selecting a group shows its state without marking the world as changed,
// while changing the box sets the engine's state.
TEST_F(GroupPanelTest, DynamicBoxFollowsTheSelectedGroupAndSetsItsState) {
    const int32_t a = NewGroup("A", Doc().RootGroup);
    NewSquare(a, 0);
    QOR_group_set_dynamic(a);
    Refill();
    // Creating the group may already count as a change, so the saved state is set here and the
    // next check measures the selection alone.
    UndoRedoStack()->SetSaveMarker();
    SelectGroup(a);
    EXPECT_TRUE(Panel().chkGrpDyn->isChecked());
    EXPECT_FALSE(UndoRedoStack()->SaveRequired()) << "showing the state is no change";

    // The box was ticked for the dynamic group, so the first click unticks it and makes the group
    // static; the second click reverses that.
    Panel().chkGrpDyn->click();
    EXPECT_EQ(1, QOR_group_is_static(a));
    EXPECT_TRUE(UndoRedoStack()->SaveRequired());
    Panel().chkGrpDyn->click();
    EXPECT_EQ(0, QOR_group_is_static(a));

    // The dispatcher showing the state sends it again: an engine that disagrees is told.
    QOR_group_set_static(a);
    chkGrpDyn_SetValue(0);
    SelectGroup(a);
    EXPECT_FALSE(Panel().chkGrpDyn->isChecked());
    // A value set by the program reaches the engine as a click does: the static group becomes
    // dynamic.
    chkGrpDyn_SetValue(1);
    EXPECT_EQ(0, QOR_group_is_static(a));
}

// Colours through the button in three situations and compares all five polygons after the command,
// Undo and Redo, so a polygon coloured by mistake is found as well as one left out.
TEST_F(GroupPanelTest, ColourFillsTheGroupOrItsSelectedPolygonsAndUndoGivesEachItsOwnFill) {
    const int32_t g = NewGroup("G", Doc().RootGroup);
    std::vector<int32_t> pols;
    for (int i = 0; i < 5; ++i)
        pols.push_back(NewSquare(g, 2 * i));
    Refill();
    // Five different colours, so an Undo that gave one polygon the fill of another would fail.
    const Rgb former[5] = {{10, 0, 0}, {0, 20, 0}, {0, 0, 30}, {40, 40, 0}, {5, 6, 7}};
    for (int i = 0; i < 5; ++i)
        QOR_polygon_set_color_fill(pols[i], former[i][0], former[i][1], former[i][2]);
    SelectGroup(g);
    const int32_t blue = ColorValue(1, 2, 250);
    colour = blue;

    // coloured has one entry for each polygon of the group, in creation order.
    struct Case {
        const char* subMode;
        std::vector<int32_t> selected;
        std::vector<bool> coloured;
    };
    // The selection leaves gaps at 0 and 3, so neither a run from the start nor a contiguous range
    // would pass.
    const std::vector<int32_t> three{pols[1], pols[2], pols[4]};
    // The button keeps to the selected polygons only in the "Polygon" sub-mode and with at least
    // one selected. With none, or in "Point" even with three selected, it fills the whole group.
    const Case cases[] = {
        {"Polygon", three, {false, true, true, false, true}},
        {"Polygon", {}, {true, true, true, true, true}},
        {"Point", three, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subMode) + " " + std::to_string(c.selected.size()));
        SubMode(QString::fromLatin1(c.subMode));
        SelectPols(c.selected);
        const auto before = Newest();
        Panel().cmdGrpClr->click();
        ASSERT_NE(before, Newest());
        EXPECT_EQ(ActionCode::ApplyTexture, Newest()->ActionType);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.coloured[i] ? (Rgb{1, 2, 250}) : former[i], Colour(pols[i])) << i;
        EXPECT_EQ(blue, GrpClrColor());
        Undo();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(former[i], Colour(pols[i])) << i;
        Redo();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.coloured[i] ? (Rgb{1, 2, 250}) : former[i], Colour(pols[i])) << i;
        // Puts the former colours back, since the next case compares its untouched polygons with
        // them.
        Undo();
    }
    // The next dialog starts from the colour shown last.
    EXPECT_EQ(initials.back(), GrpClrColor());
}

// Covers the three kinds of fill in one group. A colour fill removes the bitmap and the animation,
// so Undo has to restore them as well as the colour beneath.
TEST_F(GroupPanelTest, UndoOfAColourGivesBackAnimationsAndBitmaps) {
    const int32_t g = NewGroup("G", Doc().RootGroup);
    const int32_t plain = NewSquare(g, 0);
    const int32_t mapped = NewSquare(g, 2);
    const int32_t animated = NewSquare(g, 4);
    Refill();
    const int32_t bitmap =
        QOR_bitmap_load(QFile::encodeName(MakePicture(QStringLiteral("red"), Qt::red)).constData(), -1);
    ASSERT_NE(0, bitmap);
    QOR_polygon_set_color_fill(plain, 9, 8, 7);
    // A bitmap or an animation keeps the colour the polygon had under it, which is saved too.
    QOR_polygon_set_color_fill(mapped, 1, 2, 3);
    QOR_polygon_set_bitmap_fill(mapped, bitmap);
    const int32_t animation = QOR_animation_create("anim");
    QOR_animation_add_bitmap(animation, 1, bitmap, 0);
    ASSERT_NE(0, animation);
    QOR_polygon_set_color_fill(animated, 4, 5, 6);
    QOR_polygon_set_animation(animated, animation);
    SelectGroup(g);
    colour = ColorValue(200, 100, 50);
    // The first round runs the command and the second its Redo. Both end with Undo, so the second
    // one starts from the restored fills.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "after the command" : "after Redo");
        if (round == 0)
            Panel().cmdGrpClr->click();
        else
            Redo();
        EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(mapped));
        EXPECT_EQ(0, QOR_polygon_get_animation(animated));
        for (const int32_t p : {plain, mapped, animated})
            EXPECT_EQ((Rgb{200, 100, 50}), Colour(p));
        Undo();
        EXPECT_EQ((Rgb{9, 8, 7}), Colour(plain));
        EXPECT_EQ(bitmap, QOR_polygon_get_bitmap_handle(mapped));
        EXPECT_EQ((Rgb{1, 2, 3}), Colour(mapped));
        EXPECT_EQ(animation, QOR_polygon_get_animation(animated));
        EXPECT_EQ((Rgb{4, 5, 6}), Colour(animated));
        // Of the three polygons, plain alone has neither bitmap nor animation over its colour, so
        // its 9, 8, 7 is what the button shows after Undo.
        EXPECT_EQ(ColorValue(9, 8, 7), GrpClrColor()) << "only a restored colour shows";
    }
}

// What the colour button and, with one polygon selected, the transparency controls show.
struct Shown {
    int32_t groupColour = 0;
    bool ticked = false;
    // Stays -1 unless exactly one polygon is selected and its transparency box is ticked.
    int32_t transparent = -1;
    bool operator==(const Shown&) const = default;
};
// GoogleTest finds this by argument type and uses it in failure messages, so it has to stay in the
// same namespace as Shown.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "colour " << s.groupColour << (s.ticked ? " ticked " : " unticked ") << s.transparent;
}

// A colour fill, its Undo and its Redo leave the panel showing what selecting the group and its
// polygons again shows: the colour of the polygon the button colours first, and the selected
// polygon's transparent colour.
TEST_F(GroupPanelTest, AfterAColourItsUndoAndRedoThePanelShowsWhatSelectingAgainShows) {
    QTemporaryDir dir;
    // An indexed picture of two pixels, red at palette index 0 and green at index 1, because the
    // transparent colour is chosen by index when the bitmap is loaded.
    QImage image(2, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
    image.setPixel(0, 0, 0u);
    image.setPixel(1, 0, 1u);
    ASSERT_TRUE(image.save(dir.filePath("duo.bmp"), "BMP"));
    const QByteArray name = QFile::encodeName(dir.filePath("duo"));
    const int32_t bitmap = QOR_bitmap_load(name.constData(), -1);
    // The same picture with palette index 0 transparent, which is why the panel is expected to
    // show red, 255, 0, 0, as the transparent colour.
    const int32_t redClear = QOR_bitmap_load(name.constData(), 0);
    ASSERT_NE(0, bitmap);
    ASSERT_NE(0, redClear);

    // Only reads the controls. The transparency part is read for exactly one selected polygon,
    // because otherwise those controls describe no particular polygon.
    const auto showing = [] {
        Shown s{GrpClrColor()};
        if (Sel().NumOfSelPols() == 1) {
            s.ticked = Panel().chkEditPolTrans->isChecked();
            const QColor c = Panel().cmdPoltextureTransparentClr->palette().color(QPalette::Button);
            s.transparent = s.ticked ? ColorValue(c.red(), c.green(), c.blue()) : -1;
        }
        return s;
    };
    // Refreshes the panel from the current selection and reads it again. This overwrites what the
    // panel showed before.
    const auto reselected = [&] {
        frmEditGeom_SetGrpNameNColor();
        UpdateEditGeomTabBasedOnPolsSelected();
        return showing();
    };
    // Each polygon's colour, and the bitmap it shows over it (0 none).
    struct Fill {
        Rgb colour;
        int32_t bitmap;
    };
    struct Case {
        const char* name;
        std::vector<Fill> fills;
        // The index of the selected polygon in the "Polygon" sub-mode; -1 colours the group.
        int selected;
    };
    // In each case the polygon that the button colours first has the colour 1, 2, 3: the first of
    // the group, or the selected one. The check on groupColour after Undo depends on that.
    const Case cases[] = {
        {"the first polygon under a bitmap", {{{1, 2, 3}, bitmap}, {{9, 8, 7}, 0}}, -1},
        {"every polygon under a bitmap", {{{1, 2, 3}, bitmap}, {{4, 5, 6}, bitmap}}, -1},
        {"the selected polygon under a transparent colour", {{{9, 8, 7}, 0}, {{1, 2, 3}, redClear}}, 1},
    };
    colour = ColorValue(200, 100, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t g = NewGroup("G", Doc().RootGroup);
        std::vector<int32_t> pols;
        for (const Fill& fill : c.fills) {
            // The size is read before the polygon is added, so the squares are placed at 0 and 2.
            pols.push_back(NewSquare(g, 2.0 * static_cast<double>(pols.size())));
            QOR_polygon_set_color_fill(pols.back(), fill.colour[0], fill.colour[1], fill.colour[2]);
            if (fill.bitmap != 0)
                QOR_polygon_set_bitmap_fill(pols.back(), fill.bitmap);
        }
        Refill();
        SelectGroup(g);
        SubMode(gStr[10]);
        // The index -1 must not reach pols, so it is turned into an empty selection here.
        SelectPols(c.selected < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{pols[c.selected]});
        UpdateEditGeomTabBasedOnPolsSelected();
        // Confirms the starting point: without the ticked box and the red button, the later
        // comparison could not show that the command clears them.
        if (c.selected >= 0) {
            ASSERT_EQ((Shown{ColorValue(1, 2, 3), true, ColorValue(255, 0, 0)}), showing());
        }

        // The second Undo follows a Redo, so it checks that Redo left the entry able to restore
        // the old fills again.
        const std::function<void()> steps[] = {[] { Panel().cmdGrpClr->click(); }, [this] { Undo(); },
                                               [this] { Redo(); }, [this] { Undo(); }};
        const char* const stepNames[] = {"colour", "Undo", "Redo", "Undo again"};
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(stepNames[step]);
            steps[step]();
            // Has to be read before reselected() runs, which refreshes the panel and would hide a
            // stale display.
            const Shown shown = showing();
            EXPECT_EQ(reselected(), shown);
            // Steps 0 and 2 are the command and its Redo and show the new colour; steps 1 and 3
            // are Undo and show 1, 2, 3 again.
            EXPECT_EQ(step % 2 == 0 ? colour : ColorValue(1, 2, 3), shown.groupColour);
        }
        // Drops the polygon selection before the next case makes its own group.
        Sel().SetSelectedPolygons({});
    }
}

// Covers the two ways to end without a change: a colour chosen with no group selected, and a
// cancelled dialog with one selected. The undo stack is compared once at the end, for both.
TEST_F(GroupPanelTest, CancelOrNoGroupRecordsNothing) {
    const int32_t g = NewGroup("G", Doc().RootGroup);
    const int32_t p = NewSquare(g, 0);
    QOR_polygon_set_color_fill(p, 1, 1, 1);
    Refill();
    const auto before = Newest();
    // No group: the dialog opens all the same.
    colour = ColorValue(50, 50, 50);
    Panel().cmdGrpClr->click();
    EXPECT_EQ(1u, initials.size());
    SelectGroup(g);
    // From here on the dialog answers Cancel, so the polygon must keep 1, 1, 1.
    colour = -1;
    Panel().cmdGrpClr->click();
    EXPECT_EQ(2u, initials.size());
    EXPECT_EQ((Rgb{1, 1, 1}), Colour(p));
    EXPECT_EQ(before, Newest());
}

TEST_F(GroupPanelTest, BothChaseButtonsOpenTheChaseDialog) {
    std::vector<std::string> opened;
    QTimer closer;
    // The click does not return while the dialog is open, so the timer does the closing from
    // within the dialog's own event loop. It notes the object name first, since that is how the
    // test knows which dialog came up.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened.push_back(modal->objectName().toStdString());
            modal->close();
        }
    });
    closer.start(10);
    Panel().cameraPanel->cmdCamEditChase->click();
    Panel().cmdEditGeomChase->click();
    // One name for each button, in the order of the clicks.
    EXPECT_EQ((std::vector<std::string>{"formCamChaseParams", "formCamChaseParams"}), opened);
}

TEST_F(GroupPanelTest, ResetControlsShowsNewObjectOnTheGroupsTab) {
    const int32_t g = NewGroup("G", Doc().RootGroup);
    Refill();
    SelectGroup(g);
    // The tab and the object type are moved away from the expected values first, so that passing
    // requires ResetControls to set both.
    form->tabWorkspace()->setCurrentIndex(1);
    cmbObj_SetText(gStr[4]);
    ResetControls();
    EXPECT_EQ(0, form->tabWorkspace()->currentIndex());
    EXPECT_EQ(gStr[3], Panel().cmbObj->currentText());
}

} // namespace
