#include "entities/EntityDelete.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/GroupNames.h"
#include "tests/entities/EntityFixture.h"
#include "undo/ActionGroupTogather.h"
#include "undo/ActionUnGroup.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class GroupingTest : public EntityTest {
protected:
    // root, A, B, C: A a top group holding B, which holds C; D a second top group.
    void SetUp() override {
        EntityTest::SetUp();
        a = NewGroup("A", Doc().RootGroup);
        b = NewGroup("B", a);
        c = NewGroup("C", b);
        d = NewGroup("D", Doc().RootGroup);
        Refill();
    }
    int32_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(GroupingTest, GroupUndoRedoKeepOneGroupUnderTheNameItGot) {
    const int32_t box = NewGroup("Box", Doc().RootGroup);
    Refill();
    SelectGroups({a, d});
    groupName = QStringLiteral("  Box ");
    Choose("mnuGroup");
    ASSERT_EQ(std::vector<std::string>{"New Group Name =  "}, prompts);
    const int32_t made = Sel().SelectedEntity();
    EXPECT_NE(box, made);
    EXPECT_EQ("Box01", Name(made));
    EXPECT_EQ(Doc().RootGroup, Father(made));
    EXPECT_EQ(made, Father(a));
    EXPECT_EQ(made, Father(d));
    EXPECT_EQ(b, Father(c));
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ("Box, Box01[A[B[C]], D]", Dump(Groups()));
    ASSERT_EQ(ActionCode::GroupGrps, Newest()->ActionType);
    EXPECT_EQ(QStringLiteral("Box01"), Newest()->Record<ActionGroupTogather>()->NewFatherName());

    Undo();
    EXPECT_EQ(Doc().RootGroup, Father(a));
    EXPECT_EQ(Doc().RootGroup, Father(d));
    EXPECT_EQ(0, Father(made)) << "the group is out of the world, not deleted";
    EXPECT_EQ(1, QOR_group_is_disable(made));
    EXPECT_FALSE(HasGroupNode(made));
    EXPECT_EQ(6, Sel().SelectedEntityType());
    EXPECT_EQ((std::vector<int32_t>{a, d}), SelectedGroups());

    Redo();
    EXPECT_EQ(made, Sel().SelectedEntity()) << "Redo brings back the same group";
    EXPECT_EQ(Doc().RootGroup, Father(made));
    EXPECT_EQ(0, QOR_group_is_disable(made));
    EXPECT_EQ(made, Father(a));
    EXPECT_EQ(made, Father(d));
    EXPECT_EQ("Box, Box01[A[B[C]], D]", Dump(Groups()));
}

// A command that moves groups, brings one into the world or takes one out, its Undo and its Redo
// each leave the group tree as a fill from the world makes it, siblings in the fill's order: a
// group going back among its siblings takes its place there, not the last one.
TEST_F(GroupingTest, GroupingUngroupingAndDeletingTheirUndoAndRedoLeaveTheTreeAsAFillMakesIt) {
    // Made in this order: A[B[C], E, H], D, F. E stands between siblings, F after D.
    const int32_t e = NewGroup("E", a);
    const int32_t f = NewGroup("F", Doc().RootGroup);
    NewGroup("H", a);
    Refill();
    ASSERT_EQ("A[B[C], E, H], D, F", Dump(Groups()));
    struct Step {
        const char* what;
        std::function<void()> run;
        bool undoable;
    };
    const Step steps[] = {
        {"group a first and a last top group",
         [&] {
             SelectGroups({a, f});
             groupName = QStringLiteral("G");
             Choose("mnuGroup");
         },
         true},
        {"ungroup a top group",
         [&] {
             SelectGroup(a);
             Choose("mnuUngroup");
         },
         true},
        {"ungroup a group below another",
         [&] {
             SelectGroup(b);
             Choose("mnuUngroup");
         },
         true},
        {"delete a middle sibling", [&] { DeleteGroup(e); }, true},
        {"detach a middle sibling",
         [&] {
             SelectGroup(e);
             Choose("mnuDetach");
         },
         true},
        {"ungroup all",
         [&] {
             SelectGroup(a);
             answer = vbYes;
             Choose("mnuUngroupAll");
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::string before = Dump(Groups());
        step.run();
        ExpectAsFilled("done");
        if (!step.undoable)
            continue;
        Undo();
        ExpectAsFilled("undone");
        EXPECT_EQ(before, Dump(Groups()));
        Redo();
        ExpectAsFilled("redone");
        Undo();
        EXPECT_EQ(before, Dump(Groups()));
    }
}

// The nodes the user opened stay open when their groups move: grouping makes A's node again
// below the new group's, and its Undo at the top level. (A itself, selected, closes as it is
// deselected.)
TEST_F(GroupingTest, MovedGroupsKeepTheNodesTheUserOpened) {
    Groups().Node(Key("Group", b))->setExpanded(true);
    SelectGroups({a, d});
    groupName = QStringLiteral("G");
    Choose("mnuGroup");
    ASSERT_EQ("G[A[B[C]], D]", Dump(Groups()));
    EXPECT_TRUE(Groups().Node(Key("Group", b))->isExpanded());
    Undo();
    ASSERT_EQ("A[B[C]], D", Dump(Groups()));
    EXPECT_TRUE(Groups().Node(Key("Group", b))->isExpanded());
    EXPECT_FALSE(Groups().Node(Key("Group", c))->isExpanded());
}

TEST_F(GroupingTest, BlankNameOrCancelChangesNothing) {
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        SelectGroups({a, d});
        const auto before = Newest();
        groupName = typed;
        Choose("mnuGroup");
        EXPECT_EQ(before, Newest());
        EXPECT_EQ(Doc().RootGroup, Father(a));
        EXPECT_EQ(6, Sel().SelectedEntityType());
        EXPECT_EQ("A[B[C]], D", Dump(Groups()));
    }
}

TEST_F(GroupingTest, GroupingAGroupWithItsDescendantMovesOnlyTheUpperOne) {
    SelectGroups({a, c, d});
    groupName = QStringLiteral("N");
    Choose("mnuGroup");
    const int32_t made = Sel().SelectedEntity();
    EXPECT_EQ(made, Father(a));
    EXPECT_EQ(b, Father(c));
    EXPECT_EQ("N[A[B[C]], D]", Dump(Groups()));
    EXPECT_EQ((std::vector<int32_t>{a, d}), Newest()->Record<ActionGroupTogather>()->Children());
    Undo();
    EXPECT_EQ(b, Father(c));
    EXPECT_EQ("A[B[C]], D", Dump(Groups()));
}

TEST_F(GroupingTest, UngroupUndoRedoBringBackTheSameGroupUnderItsFather) {
    const int32_t e = NewGroup("E", b);
    Refill();
    SelectGroup(b);
    Choose("mnuUngroup");
    EXPECT_EQ(a, Father(c));
    EXPECT_EQ(a, Father(e));
    EXPECT_EQ(0, Father(b));
    EXPECT_EQ(1, QOR_group_is_disable(b));
    EXPECT_EQ(6, Sel().SelectedEntityType());
    EXPECT_EQ((std::vector<int32_t>{c, e}), SelectedGroups());
    EXPECT_EQ("A[C, E], D", Dump(Groups()));
    ASSERT_EQ(ActionCode::Ungroup, Newest()->ActionType);

    Undo();
    EXPECT_EQ(a, Father(b)) << "back under its former father, not the root group";
    EXPECT_EQ(b, Father(c));
    EXPECT_EQ(b, Father(e));
    EXPECT_EQ(0, QOR_group_is_disable(b));
    EXPECT_EQ(1, Sel().SelectedEntityType());
    EXPECT_EQ(b, Sel().SelectedEntity());
    EXPECT_EQ("A[B[C, E]], D", Dump(Groups()));

    Redo();
    EXPECT_EQ(a, Father(c));
    EXPECT_EQ(0, Father(b));
    EXPECT_EQ("A[C, E], D", Dump(Groups()));
}

TEST_F(GroupingTest, GroupsOfTheSameNameAreNeverMistakenForEachOther) {
    // Two groups named Hull, each holding one group.
    const int32_t hull1 = NewGroup("Hull", Doc().RootGroup);
    const int32_t p = NewGroup("P", hull1);
    const int32_t hull2 = NewGroup("Hull", Doc().RootGroup);
    const int32_t q = NewGroup("Q", hull2);
    Refill();
    SelectGroup(hull2);
    Choose("mnuUngroup");
    Undo();
    Redo();
    Undo();
    EXPECT_EQ(hull1, Father(p));
    EXPECT_EQ(hull2, Father(q));
    EXPECT_EQ(Doc().RootGroup, Father(hull1));
    EXPECT_EQ(Doc().RootGroup, Father(hull2));

    SelectGroups({a, d});
    groupName = QStringLiteral("Hull");
    Choose("mnuGroup");
    const int32_t made = Sel().SelectedEntity();
    EXPECT_EQ("Hull01", Name(made));
    Undo();
    EXPECT_EQ(hull1, Father(p));
    EXPECT_EQ(hull2, Father(q));
    EXPECT_EQ(Doc().RootGroup, Father(a));
    Redo();
    EXPECT_EQ(made, Father(a));
    EXPECT_EQ(hull2, Father(q));
}

TEST_F(GroupingTest, ReleasedRecordsDeleteTheGroupsTheyHoldOutOfTheWorld) {
    SelectGroup(b);
    Choose("mnuUngroup");
    // A new edit after an undone grouping drops the grouping's record with its group.
    SelectGroups({a, d});
    groupName = QStringLiteral("G");
    Choose("mnuGroup");
    const int32_t made = Sel().SelectedEntity();
    Undo();
    UndoRedoStack()->Reset();
    EXPECT_EQ(0, QOR_group_get_using_name("G")) << "the undone grouping's group is deleted";
    EXPECT_EQ(0, QOR_group_get_using_name("B")) << "the ungrouped group is deleted";
    EXPECT_NE(0, made);
    EXPECT_EQ(Doc().RootGroup, Father(a));
}

TEST_F(GroupingTest, UngroupAllLeavesTheLeavesUnderTheFatherAndClearsTheStack) {
    // G below A holds C2 and F; C2 holds D2 and E2.
    const int32_t g = NewGroup("G", a);
    const int32_t c2 = NewGroup("C2", g);
    const int32_t f = NewGroup("F", g);
    const int32_t d2 = NewGroup("D2", c2);
    const int32_t e2 = NewGroup("E2", c2);
    Refill();
    SelectGroup(g);
    Edit();
    answer = vbNo;
    Choose("mnuUngroupAll");
    EXPECT_EQ(g, Father(c2));
    EXPECT_NE(nullptr, Newest());

    answer = vbYes;
    UndoRedoStack()->SetSaveMarker();
    Choose("mnuUngroupAll");
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("This action cannot be undone. All previous undo's will be cleared!. Do you wish to continue?",
              messages.back());
    for (const int32_t leaf : {f, d2, e2})
        EXPECT_EQ(a, Father(leaf)) << Name(leaf);
    EXPECT_EQ(0, QOR_group_get_using_name("G"));
    EXPECT_EQ(0, QOR_group_get_using_name("C2"));
    EXPECT_EQ(nullptr, Newest());
    EXPECT_EQ(0, Sel().SelectedEntityType());
    EXPECT_TRUE(form->windowTitle().endsWith(QLatin1String("*]"))) << form->windowTitle().toStdString();
    EXPECT_EQ("A[B[C], F, D2, E2], D", Dump(Groups()));
}

// Ungroup All dissolves on down what the group tree shows below the group. A sub group without a
// name has no node there (the nodes of its own sub groups lie at the top level): it moves to the
// father with what it holds, and the groups below it stay as they are, none of them deleted.
TEST_F(GroupingTest, UngroupAllMovesAnUnnamedSubGroupWithWhatItHolds) {
    const int32_t unnamed = NewGroup("", a);
    const int32_t k = NewGroup("K", unnamed);
    const int32_t l = NewGroup("L", k);
    NewSquare(l, 0);
    Refill();
    const std::string shown = Dump(Groups());
    ASSERT_EQ("A[B[C]], K[L], D", shown);
    SelectGroup(a);
    answer = vbYes;
    Choose("mnuUngroupAll");
    EXPECT_EQ(Doc().RootGroup, Father(c)) << "B, shown below A, is dissolved";
    EXPECT_EQ(0, QOR_group_get_using_name("B"));
    EXPECT_EQ(Doc().RootGroup, Father(unnamed));
    EXPECT_EQ(unnamed, Father(k));
    EXPECT_EQ(k, Father(l));
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(l));
    EXPECT_EQ("C, D, K[L]", Dump(Groups()));
    ExpectAsFilled("after Ungroup All");
}

// A sub group without a name has no node in the group tree, before and after: dissolving its
// father moves it to the grandfather, but the selection left is what the tree shows, so it is no
// member of it; the undo of an ungroup puts it back below the group all the same.
TEST_F(GroupingTest, AnUnnamedSubGroupMovesButIsNoMemberOfTheSelectionLeft) {
    const int32_t unnamed = NewGroup("", b);
    Refill();
    struct Case {
        const char* name;
        // Dissolves group, the selected group.
        std::function<void(int32_t group)> dissolve;
    };
    const Case cases[] = {
        {"Ungroup", [this](int32_t) { Choose("mnuUngroup"); }},
        {"Redo of the ungroup",
         [this, unnamed](int32_t group) {
             Choose("mnuUngroup");
             Undo();
             EXPECT_EQ(group, Father(unnamed)) << "Undo puts the unnamed group back too";
             EXPECT_EQ(group, Father(c));
             Redo();
         }},
        {"Ungroup All",
         [this](int32_t) {
             answer = vbYes;
             Choose("mnuUngroupAll");
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int32_t group = NewGroup("B2", a);
        QOR_group_set_father_group(c, group);
        QOR_group_set_father_group(unnamed, group);
        Refill();
        EXPECT_FALSE(HasGroupNode(unnamed));
        SelectGroup(group);
        k.dissolve(group);
        EXPECT_EQ(a, Father(unnamed));
        EXPECT_EQ(a, Father(c));
        EXPECT_EQ((std::vector<int32_t>{c}), SelectedGroups());
        EXPECT_FALSE(HasGroupNode(unnamed));
    }
}

// A group may hold polygons of its own beside its sub groups (a world file, a plug-in or the
// engine's interface make such groups). Dissolving it moves its sub groups up and keeps it, with
// its polygons, as a group without sub groups: no command loses a polygon or a point, whether
// its entry is undone, redone or released, and the world saved at each step is the one a reopen
// shows in the tree.
TEST_F(GroupingTest, DissolvingAGroupKeepsThePolygonsItHoldsItself) {
    const auto polygons = [] { return QOR_group_get_number_of_polygons(Doc().RootGroup); };
    const auto points = [] { return QOR_group_get_points(Doc().RootGroup, nullptr, nullptr, 0); };
    struct Case {
        const char* name;
        // Below the root group: O[T[N]], or O[T[U[N]]] with nested; T (and U) hold a square of
        // their own, N one, O none. Ungroup All or Ungroup on the group selected.
        bool nested;
        const char* selected;
        bool ungroupAll;
        const char* after;
    };
    const Case cases[] = {
        {"Ungroup of the group holding a polygon", false, "T", false, "A[B[C]], D, O[T, N]"},
        {"Ungroup of a group whose sub group holds one", false, "O", false, "A[B[C]], D, T[N]"},
        {"Ungroup All from the outer group", false, "O", true, "A[B[C]], D, T, N"},
        {"Ungroup All over two nested groups holding polygons", true, "O", true, "A[B[C]], D, T, U, N"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        UndoRedoStack()->Reset();
        for (const char* old : {"O", "T", "U", "N"})
            if (const int32_t g = QOR_group_get_using_name(old); g != 0)
                QOR_group_delete_members(g);
        const int32_t o = NewGroup("O", Doc().RootGroup);
        const int32_t t = NewGroup("T", o);
        NewSquare(t, 0);
        int32_t inner = t;
        if (k.nested) {
            inner = NewGroup("U", t);
            NewSquare(inner, 2);
        }
        const int32_t n = NewGroup("N", inner);
        NewSquare(n, 4);
        Refill();
        const int32_t count = polygons();
        const int32_t pointCount = points();
        const SavedWorld start = Saved();
        const std::string startTree = Dump(Groups());
        SelectGroup(QOR_group_get_using_name(k.selected));

        answer = vbYes;
        Choose(k.ungroupAll ? "mnuUngroupAll" : "mnuUngroup");
        EXPECT_EQ(count, polygons());
        EXPECT_EQ(pointCount, points());
        EXPECT_EQ(k.after, Dump(Groups()));
        ExpectAsFilled("done");
        EXPECT_NE(0, Father(t));
        EXPECT_TRUE(In(t, Father(t))) << "T stays in the world";
        if (k.ungroupAll || std::string(k.selected) == "T") {
            EXPECT_EQ(0, QOR_group_get_first_included_group(t)) << "without sub groups";
        }
        const SavedWorld done = Saved();
        if (k.ungroupAll) {
            EXPECT_EQ(nullptr, Newest());
            continue;
        }
        EXPECT_EQ((std::vector<int32_t>{QOR_group_get_using_name(k.selected) == t ? n : t}),
                  SelectedGroups());

        Undo();
        EXPECT_EQ(start, Saved());
        EXPECT_EQ(startTree, Dump(Groups()));
        Redo();
        EXPECT_EQ(done, Saved());
        ExpectAsFilled("redone");
        // The entry released while the ungroup is in force: what stayed in the world stays.
        UndoRedoStack()->Reset();
        EXPECT_EQ(count, polygons());
        EXPECT_EQ(pointCount, points());
        EXPECT_EQ(done, Saved());
    }
    EXPECT_EQ(0, reports);
}

// The group a Group command made may be given polygons of its own through the engine before its
// Undo: the Undo moves the grouped groups out and leaves it, with its polygons, in the world;
// the Redo puts them below it again, and a release deletes nothing.
TEST_F(GroupingTest, UndoingAGroupingKeepsThePolygonsTheNewGroupWasGiven) {
    SelectGroups({a, d});
    groupName = QStringLiteral("G");
    Choose("mnuGroup");
    const int32_t made = Sel().SelectedEntity();
    NewSquare(made, 0);
    const std::string grouped = Dump(Groups());
    Undo();
    EXPECT_TRUE(In(made, Doc().RootGroup));
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(Doc().RootGroup));
    EXPECT_EQ("A[B[C]], D, G", Dump(Groups()));
    Redo();
    EXPECT_EQ(grouped, Dump(Groups()));
    EXPECT_EQ(made, Father(a));
    Undo();
    UndoRedoStack()->Reset();
    EXPECT_TRUE(In(made, Doc().RootGroup));
    EXPECT_EQ(1, QOR_group_get_number_of_polygons(Doc().RootGroup));
    EXPECT_EQ(0, reports);
}

TEST_F(GroupingTest, DetachMakesATopGroupAndUndoPutsItBackBelowItsFather) {
    SelectGroup(c);
    Choose("mnuDetach");
    EXPECT_EQ(Doc().RootGroup, Father(c));
    // C takes its place among the top groups as a fill lists them.
    EXPECT_EQ("A[B], C, D", Dump(Groups()));
    EXPECT_EQ(c, Sel().SelectedEntity());
    ASSERT_EQ(ActionCode::ChngFatherGrp, Newest()->ActionType);
    Undo();
    EXPECT_EQ(b, Father(c));
    EXPECT_EQ("A[B[C]], D", Dump(Groups()));
    EXPECT_EQ(c, Sel().SelectedEntity());
    EXPECT_EQ(Key("Group", c), Groups().SelectedKey());
    Redo();
    EXPECT_EQ(Doc().RootGroup, Father(c));
    EXPECT_EQ("A[B], C, D", Dump(Groups()));
    EXPECT_EQ(c, Sel().SelectedEntity());
}

TEST_F(GroupingTest, NewGroupNamesCountFromTheGivenText) {
    EXPECT_EQ(QStringLiteral("Hull"), GetNewGrpNameFrmGivenStr(QStringLiteral("Hull")));
    NewGroup("Hull", Doc().RootGroup);
    EXPECT_EQ(QStringLiteral("Hull01"), GetNewGrpNameFrmGivenStr(QStringLiteral("Hull")));
    for (int n = 1; n <= 99; ++n)
        NewGroup(QStringLiteral("Hull%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1().constData(),
                 Doc().RootGroup);
    EXPECT_EQ(QStringLiteral("Hull100"), GetNewGrpNameFrmGivenStr(QStringLiteral("Hull")));
}

TEST_F(GroupingTest, GrpSetNameReturnsWhatTheEngineHolds) {
    EXPECT_EQ(QStringLiteral("D"), GrpSetName(a, QStringLiteral("D")));
    EXPECT_EQ("D", Name(a));
    EXPECT_EQ(QStringLiteral("D"), Groups().Node(Key("Group", a))->text(0));
    const QString longName(300, QLatin1Char('x'));
    const QString kept = GrpSetName(a, longName);
    EXPECT_EQ(GetEntityName(a), kept);
    EXPECT_EQ(kept, Groups().Node(Key("Group", a))->text(0));
}

} // namespace
