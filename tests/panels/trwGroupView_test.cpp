#include "panels/SceneTrees.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/HiddenEntities.h"
#include "scene/SceneTreeNodes.h"
#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"
#include "tests/panels/SceneTreeFixture.h"
#include "undo/ActionRenameEntity.h"
#include "undo/ActionSelect.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The group tree on a world of groups in a known engine order:
//   A (C (D, hidden), C2), B, an unnamed group U (F (G)), "Twin" twice, a polygon in B.
class GroupTree : public SceneTreeTest {
protected:
    void SetUp() override {
        SceneTreeTest::SetUp();
        a = NewGroup("A", Doc().RootGroup);
        b = NewGroup("B", Doc().RootGroup);
        c = NewGroup("C", a);
        d = NewGroup("D", c);
        QOR_group_disable(d, 1);
        u = NewGroup("", Doc().RootGroup);
        f = NewGroup("F", u);
        g = NewGroup("G", f);
        c2 = NewGroup("C2", a);
        twin1 = NewGroup("Twin", Doc().RootGroup);
        twin2 = NewGroup("Twin", Doc().RootGroup);
        pol = QOR_polygon_create();
        QOR_polygon_set_group(pol, b);
        QOR_polygon_set_name(pol, "lid");
        trwGroupView_Populate();
    }

    int32_t a = 0, b = 0, c = 0, d = 0, u = 0, f = 0, g = 0, c2 = 0, twin1 = 0, twin2 = 0, pol = 0;
};

TEST_F(GroupTree, FillNestsGroupsInEngineOrderMarksHiddenOnesAndLiftsChildrenOfUnnamedGroups) {
    // Siblings in the engine's order; the unnamed group has no node, its sub groups go to the
    // top level, and theirs below them again.
    EXPECT_EQ("A[C[D*], C2], B, F[G], Twin, Twin", Dump(Groups()));
    EXPECT_FALSE(Groups().HasNode(Key("Group", u)));
    EXPECT_TRUE(Groups().isEnabled());
    EXPECT_EQ(Key("Group", a), KeyedTree::KeyOf(Groups().topLevelItem(0)));
    EXPECT_TRUE(IsGrpHidden(d));
    EXPECT_FALSE(IsGrpHidden(c));
    // A group without a node is not hidden.
    EXPECT_FALSE(IsGrpHidden(pol));

    // A fill after changes starts afresh: no node is doubled, a group shown again loses its mark.
    QOR_group_disable(d, 0);
    QOR_group_set_father_group(b, c2);
    trwGroupView_Populate();
    EXPECT_EQ("A[C[D], C2[B]], F[G], Twin, Twin", Dump(Groups()));

    // Hiding a group again marks its node; the mark lives in the engine, so a handle without a
    // node is no failure of the tree.
    GroupHide(d);
    EXPECT_TRUE(IsGrpHidden(d));
    EXPECT_EQ("Group Invisible", Groups().ImageOf(Groups().Node(Key("Group", d))).toStdString());
    EXPECT_NO_THROW(GroupHide(pol));
}

// Wherever the tree is made, a group without a name has no node and its sub groups have theirs at
// the top level, as a fill makes them: when it moves, leaves the world and comes back, comes in
// below a new group, or gets a name and loses it again.
TEST_F(GroupTree, AGroupWithoutANameHasNoNodeWhereverTheTreeIsMade) {
    const auto one = [](int32_t group) { return std::vector<int32_t>{group}; };
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* tree;
        bool named;
    };
    const Case cases[] = {
        {"moved below a named group", [&] { Doc().ReparentGroups(one(u), a); },
         "A[C[D*], C2], F[G], B, Twin, Twin", false},
        {"taken out of the world", [&] { Doc().RemoveGroups(one(u)); }, "A[C[D*], C2], B, Twin, Twin", false},
        {"brought back below a named group", [&] { Doc().AddGroups(one(u), b); },
         "A[C[D*], C2], B, F[G], Twin, Twin", false},
        {"coming in below a new group",
         [&] {
             const int32_t n = NewGroup("N", 0);
             const int32_t v = NewGroup("", n);
             NewGroup("W", v);
             Doc().AddGroups(one(n), Doc().RootGroup);
         },
         "A[C[D*], C2], B, F[G], Twin, Twin, N, W", false},
        {"given a name", [&] { Doc().Rename(EntityGroup, u, QStringLiteral("U")); },
         "A[C[D*], C2], B[U[F[G]]], Twin, Twin, N, W", true},
        {"its name taken away", [&] { Doc().Rename(EntityGroup, u, QString()); },
         "A[C[D*], C2], B, F[G], Twin, Twin, N, W", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.run();
        EXPECT_EQ(k.tree, Dump(Groups()));
        EXPECT_EQ(k.named, Groups().HasNode(Key("Group", u)));
        ExpectAsFilled("as a fill makes it");
    }
    EXPECT_EQ(0, reports);
}

// A label of blanks only gives the group the empty name when no other group bears it: the group
// loses its node while its label is being confirmed, its sub groups going to the top level, and
// the Undo of the rename gives it back its name and its node.
TEST_F(GroupTree, ALabelOfBlanksOnlyTakesTheNodeAwayAndItsUndoBringsItBack) {
    Doc().Rename(EntityGroup, u, QStringLiteral("U"));
    const std::string before = Dump(Groups());
    Rename(Groups(), Key("Group", c), QStringLiteral("   "));
    EXPECT_EQ("", Name(c));
    EXPECT_FALSE(Groups().HasNode(Key("Group", c)));
    EXPECT_EQ("A[C2], D*, B, U[F[G]], Twin, Twin", Dump(Groups()));
    ASSERT_NE(nullptr, Newest());
    Newest()->Undo();
    EXPECT_EQ("C", Name(c));
    EXPECT_EQ(before, Dump(Groups()));
    EXPECT_EQ(0, reports);
}

TEST_F(GroupTree, PopulateRecursiveAddsTheSubGroupsOfACommandsNewGroup) {
    struct Case {
        const char* name;
        bool fatherNode; // the command added the father's node first
        const char* givenName;
        int32_t error; // 0 for none
        std::string tree;
    };
    const Case cases[] = {
        {"below its named node", true, "N", 0, "N[K[L*], M]"},
        {"an unnamed father's sub groups at the top level", false, "", 0, "K[L*], M"},
        {"a father without a node", false, "N", errTreeKeyNotFound, ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        trwGroupView_Reset();
        const int32_t n = NewGroup("N", Doc().RootGroup);
        const int32_t k = NewGroup("K", n);
        QOR_group_disable(NewGroup("L", k), 1);
        NewGroup("M", n);
        if (t.fatherNode)
            RequireSceneTreeNodes().AddNode(QString(), Key("Group", n), QStringLiteral("N"),
                                            QStringLiteral("Group"));
        int32_t error = 0;
        try {
            RequireSceneTreeNodes().PopulateGroupsBelow(n, QString::fromLatin1(t.givenName));
        } catch (const AppError& e) {
            error = e.Number();
            EXPECT_TRUE(e.Source().contains(QLatin1String("trwGroupView_PopulateRecursive")));
        }
        EXPECT_EQ(t.error, error);
        EXPECT_EQ(t.tree, Dump(Groups()));
    }

    // A sub group that has its node already fails; the nodes made before it stay.
    trwGroupView_Reset();
    RequireSceneTreeNodes().AddNode(QString(), Key("Group", a), QStringLiteral("A"), QStringLiteral("Group"));
    RequireSceneTreeNodes().AddNode(QString(), Key("Group", c2), QStringLiteral("C2"),
                                    QStringLiteral("Group"));
    try {
        RequireSceneTreeNodes().PopulateGroupsBelow(a, QStringLiteral("A"));
        ADD_FAILURE() << "no failure";
    } catch (const AppError& e) {
        EXPECT_EQ(errTreeKeyNotUnique, e.Number());
    }
    EXPECT_EQ("A[C[D*]], C2", Dump(Groups()));
    // The commands below the panel reach the same contract through the scene's tree nodes.
    trwGroupView_Reset();
    RequireSceneTreeNodes().AddNode(QString(), Key("Group", c), QStringLiteral("C"), QStringLiteral("Group"));
    RequireSceneTreeNodes().PopulateGroupsBelow(c, QStringLiteral("C"));
    EXPECT_EQ("C[D*]", Dump(Groups()));
}

TEST_F(GroupTree, ConfirmedLabelsRenameGroupsToFreeNamesAndPolygonsAsTyped) {
    RequireSceneTreeNodes().AddNode(Key("Group", b), Key("Pol", pol), QStringLiteral("lid"),
                                    QStringLiteral("Pol"));
    const int32_t b01 = NewGroup("B01", Doc().RootGroup);
    struct Case {
        const char* what;
        QString key;
        int32_t handle;
        int32_t kind;
        const char* typed;
        const char* name; // the name the node and the engine end with
        bool recorded;
    };
    const Case cases[] = {
        {"blanks around are dropped", Key("Group", c), c, EntityGroup, "  Roof  ", "Roof", true},
        {"an empty label cancels", Key("Group", c), c, EntityGroup, "", "Roof", false},
        {"the label unchanged takes 01", Key("Group", a), a, EntityGroup, "A", "A01", true},
        {"another group's name takes the next free number", Key("Group", c2), c2, EntityGroup, "B", "B02",
         true},
        {"blanks only are the empty name, which the unnamed group bears", Key("Group", g), g, EntityGroup,
         "   ", "01", true},
        {"a polygon takes the name as typed, trimmed", Key("Pol", pol), pol, EntityPolygon, " Twin ", "Twin",
         true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const std::string before = Name(t.handle);
        const auto newest = Newest();
        Rename(Groups(), t.key, QString::fromLatin1(t.typed));
        EXPECT_EQ(t.name, Groups().Node(t.key)->text(0).toStdString());
        EXPECT_EQ(t.name, Name(t.handle));
        if (!t.recorded) {
            EXPECT_EQ(newest, Newest());
            continue;
        }
        ASSERT_NE(newest, Newest());
        ASSERT_EQ(ActionCode::RenameEntity, Newest()->ActionType);
        const ActionRenameEntity& r = *Newest()->Record<ActionRenameEntity>();
        EXPECT_EQ(t.kind, r.Kind());
        EXPECT_EQ(t.handle, r.Handle());
        EXPECT_EQ(before, r.PrevName().toStdString());
        EXPECT_EQ(t.name, r.NewName().toStdString());
    }
    EXPECT_EQ("B01", Name(b01));
}

// The node's key gives the handle written signed; no group of the engine has this one, so the
// document refuses to rename it (only an entity in the world is renamed): the failure is reported,
// the label stays and nothing is recorded, while a click selects the handle the key names.
TEST_F(GroupTree, AHandleOf2To31OrMoreIsFoundFromItsSignedKey) {
    const int32_t handle = std::numeric_limits<int32_t>::min() + 5;
    const QString key = QStringLiteral("Group-2147483643");
    ASSERT_EQ(key, TreeNodeKey(EntityGroup, handle));
    RequireSceneTreeNodes().AddNode(QString(), key, QStringLiteral("far"), QStringLiteral("Group"));
    const auto newest = Newest();
    Rename(Groups(), key, QStringLiteral("near "));
    EXPECT_EQ("far", Groups().Node(key)->text(0).toStdString());
    EXPECT_EQ(newest, Newest());
    EXPECT_EQ(1, reports) << "the refusal is reported";
    reports = 0;
    Click(Groups(), key);
    EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
    EXPECT_EQ(handle, Sel().SelectedEntity());
}

TEST_F(GroupTree, AClickSelectsTheGroupOfTheNodesKeyEvenWhenOthersBearItsName) {
    RequireSceneTreeNodes().AddNode(Key("Group", b), Key("Pol", pol), QStringLiteral("lid"),
                                    QStringLiteral("Pol"));
    Click(Groups(), Key("Group", twin2));
    EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
    EXPECT_EQ(twin2, Sel().SelectedEntity());
    ASSERT_EQ(ActionCode::SelectObj, Newest()->ActionType);
    EXPECT_EQ(twin2, Newest()->Record<ActionSelect>()->NewHandle());
    EXPECT_EQ(EntityNone, Newest()->Record<ActionSelect>()->OldKind());

    Click(Groups(), Key("Group", twin1));
    EXPECT_EQ(twin1, Sel().SelectedEntity());
    EXPECT_EQ(twin2, Newest()->Record<ActionSelect>()->OldHandle());

    // The selected group's node again: no entry, and the previous selection is the current one.
    const auto newest = Newest();
    Click(Groups(), Key("Group", twin1));
    EXPECT_EQ(newest, Newest());
    EXPECT_EQ(EntityGroup, Sel().PrevSelectedEntityType());
    EXPECT_EQ(twin1, Sel().PrevSelectedEntity());

    // A polygon's node selects nothing.
    Click(Groups(), Key("Pol", pol));
    EXPECT_EQ(twin1, Sel().SelectedEntity());
    EXPECT_EQ(newest, Newest());

    // Undo takes the click back.
    form->mnuUndo_Click();
    EXPECT_EQ(twin2, Sel().SelectedEntity());

    // With no world, a click does nothing.
    form->SetWorldLoaded(false);
    Click(Groups(), Key("Group", a));
    form->SetWorldLoaded(true);
    EXPECT_EQ(twin2, Sel().SelectedEntity());
}

TEST_F(GroupTree, TheSelectionMarksItsNodeAndUnmarksThePreviousOne) {
    const auto bold = [&](int32_t group) { return Groups().Node(Key("Group", group))->font(0).bold(); };
    SetTestSelection(EntityGroup, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), d);
    ThingsToDoOnSelectedEntityChange();
    EXPECT_TRUE(bold(d));
    EXPECT_EQ(Groups().Node(Key("Group", d)), Groups().currentItem());
    EXPECT_TRUE(Groups().Node(Key("Group", c))->isExpanded());

    SetTestPrevSelection(EntityGroup, Sel().PrevSelectedEntity());
    SetTestPrevSelection(Sel().PrevSelectedEntityType(), d);
    SetTestSelection(Sel().SelectedEntityType(), b);
    ThingsToDoOnSelectedEntityChange();
    EXPECT_FALSE(bold(d));
    EXPECT_TRUE(bold(b));
    EXPECT_EQ(Groups().Node(Key("Group", b)), Groups().currentItem());

    // An entity the trees do not list marks nothing and raises nothing.
    SceneTree_HighlightNode(SceneTree::GroupView, Key("Group", 987654));
    SceneTree_ShowAndSelectNode(SceneTree::GroupView, Key("Group", twin1));
    EXPECT_EQ(Groups().Node(Key("Group", twin1)), Groups().currentItem());
}

TEST_F(GroupTree, TheRightButtonOpensTheGroupMenuForTheGroupUnderThePointer) {
    RequireSceneTreeNodes().AddNode(Key("Group", b), Key("Pol", pol), QStringLiteral("lid"),
                                    QStringLiteral("Pol"));
    // The group under the pointer becomes the selection first, with no node selected before
    // and with another group selected.
    std::string items;
    EXPECT_EQ("mnuGroupMenu", RightClick(Groups(), Key("Group", c), &items));
    EXPECT_EQ(Key("Group", c), Groups().SelectedKey());
    EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
    EXPECT_EQ(c, Sel().SelectedEntity());
    EXPECT_EQ("Remove From Group, Ungroup, Remove Light, Remove Light Maps, Delete, Hide, Properties", items);
    Click(Groups(), Key("Group", a));
    EXPECT_EQ("mnuGroupMenu", RightClick(Groups(), Key("Group", b), &items));
    EXPECT_EQ(Key("Group", b), Groups().SelectedKey());
    EXPECT_EQ(b, Sel().SelectedEntity());
    EXPECT_EQ("Remove Light, Remove Light Maps, Delete, Hide, Properties", items);
    // A polygon's node selects nothing and has no menu.
    EXPECT_EQ("", RightClick(Groups(), Key("Pol", pol)));
    EXPECT_EQ(b, Sel().SelectedEntity());
    Groups().setCurrentItem(Groups().Node(Key("Group", a)));
    form->SetWorldLoaded(false);
    EXPECT_EQ("", RightClick(Groups(), Key("Group", a)));
    form->SetWorldLoaded(true);
}

} // namespace

namespace {

TEST_F(GroupTree, DeleteOnTheSelectedGroupsNodeDeletesItUndoably) {
    Click(Groups(), Key("Group", b));
    ASSERT_EQ(b, Sel().SelectedEntity());
    QTest::keyClick(&Groups(), Qt::Key_Delete);
    EXPECT_FALSE(Groups().HasNode(Key("Group", b)));
    EXPECT_EQ(0, QOR_group_get_father_group(b));
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    form->mnuUndo_Click();
    EXPECT_TRUE(Groups().HasNode(Key("Group", b)));
    EXPECT_EQ(Doc().RootGroup, QOR_group_get_father_group(b));

    // Without a selected group, or on a polygon's node, the key deletes nothing.
    RequireSceneTreeNodes().AddNode(Key("Group", a), Key("Pol", pol), QStringLiteral("lid"),
                                    QStringLiteral("Pol"));
    Groups().setCurrentItem(Groups().Node(Key("Pol", pol)));
    QTest::keyClick(&Groups(), Qt::Key_Delete);
    for (const int32_t group : {a, b}) {
        EXPECT_TRUE(Groups().HasNode(Key("Group", group))) << group;
        EXPECT_NE(0, QOR_group_get_father_group(group)) << group;
    }
}

} // namespace
