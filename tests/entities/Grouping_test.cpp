#include "entities/EntityDelete.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/GroupNames.h"
#include "tests/entities/EntityFixture.h"
#include "undo/ActionGroupTogather.h"
#include "undo/ActionUnGroup.h"

#include <QTreeWidgetItem>
#include <algorithm>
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
    const int32_t made = Doc().SelectedEntity;
    EXPECT_NE(box, made);
    EXPECT_EQ("Box01", Name(made));
    EXPECT_EQ(Doc().RootGroup, Father(made));
    EXPECT_EQ(made, Father(a));
    EXPECT_EQ(made, Father(d));
    EXPECT_EQ(b, Father(c));
    EXPECT_EQ(1, Doc().SelectedEntityType);
    EXPECT_EQ("Box, Box01[A[B[C]], D]", Dump(Groups()));
    ASSERT_EQ(ActionCode::GroupGrps, Newest()->ActionType);
    EXPECT_EQ(QStringLiteral("Box01"), Newest()->Record<ActionGroupTogather>()->NewFatherName());

    Undo();
    EXPECT_EQ(Doc().RootGroup, Father(a));
    EXPECT_EQ(Doc().RootGroup, Father(d));
    EXPECT_EQ(0, Father(made)) << "the group is out of the world, not deleted";
    EXPECT_EQ(1, QOR_group_is_disable(made));
    EXPECT_FALSE(HasGroupNode(made));
    EXPECT_EQ(6, Doc().SelectedEntityType);
    EXPECT_EQ((std::vector<int32_t>{a, d}), SelectedGroups());

    Redo();
    EXPECT_EQ(made, Doc().SelectedEntity) << "Redo brings back the same group";
    EXPECT_EQ(Doc().RootGroup, Father(made));
    EXPECT_EQ(0, QOR_group_is_disable(made));
    EXPECT_EQ(made, Father(a));
    EXPECT_EQ(made, Father(d));
    EXPECT_EQ("Box, Box01[A[B[C]], D]", Dump(Groups()));
}

// The group tree's nodes as "text[children]", siblings in the order of their texts: the nesting
// and the pictures, whatever order siblings are listed in.
std::string Nesting(const QTreeWidgetItem* node) {
    std::vector<std::string> children;
    for (int i = 0; i < node->childCount(); ++i)
        children.push_back(Nesting(node->child(i)));
    std::sort(children.begin(), children.end());
    std::string text = node->text(0).toStdString();
    if (KeyedTree::ImageOf(node).endsWith(QLatin1String(" Invisible")))
        text += "*";
    if (!children.empty()) {
        text += "[";
        for (const std::string& child : children)
            text += child + " ";
        text += "]";
    }
    return text;
}

std::string Nesting(const KeyedTree& tree) {
    std::string text;
    std::vector<std::string> top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top.push_back(Nesting(tree.topLevelItem(i)));
    std::sort(top.begin(), top.end());
    for (const std::string& node : top)
        text += node + " ";
    return text;
}

// A command that brings a group into the world or takes one out, its Undo and its Redo each
// leave the group tree nested as a fill from the world nests it. (Siblings a group went back
// among may be listed in another order than a fill lists them.)
TEST_F(GroupingTest, GroupingUngroupingAndDeletingTheirUndoAndRedoLeaveTheTreeAsAFillMakesIt) {
    const auto asFilled = [this](const char* when) {
        const std::string shown = Nesting(Groups());
        Refill();
        EXPECT_EQ(Nesting(Groups()), shown) << when;
    };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"group",
         [this] {
             SelectGroups({a, d});
             groupName = QStringLiteral("G");
             Choose("mnuGroup");
         }},
        {"ungroup",
         [this] {
             SelectGroup(a);
             Choose("mnuUngroup");
         }},
        {"delete", [this] { DeleteGroup(b); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::string before = Nesting(Groups());
        step.run();
        asFilled("done");
        Undo();
        asFilled("undone");
        Redo();
        asFilled("redone");
        Undo();
        EXPECT_EQ(before, Nesting(Groups()));
    }
}

TEST_F(GroupingTest, BlankNameOrCancelChangesNothing) {
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        SelectGroups({a, d});
        const auto before = Newest();
        groupName = typed;
        Choose("mnuGroup");
        EXPECT_EQ(before, Newest());
        EXPECT_EQ(Doc().RootGroup, Father(a));
        EXPECT_EQ(6, Doc().SelectedEntityType);
        EXPECT_EQ("A[B[C]], D", Dump(Groups()));
    }
}

TEST_F(GroupingTest, GroupingAGroupWithItsDescendantMovesOnlyTheUpperOne) {
    SelectGroups({a, c, d});
    groupName = QStringLiteral("N");
    Choose("mnuGroup");
    const int32_t made = Doc().SelectedEntity;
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
    EXPECT_EQ(6, Doc().SelectedEntityType);
    EXPECT_EQ((std::vector<int32_t>{c, e}), SelectedGroups());
    EXPECT_EQ("A[C, E], D", Dump(Groups()));
    ASSERT_EQ(ActionCode::Ungroup, Newest()->ActionType);

    Undo();
    EXPECT_EQ(a, Father(b)) << "back under its former father, not the root group";
    EXPECT_EQ(b, Father(c));
    EXPECT_EQ(b, Father(e));
    EXPECT_EQ(0, QOR_group_is_disable(b));
    EXPECT_EQ(1, Doc().SelectedEntityType);
    EXPECT_EQ(b, Doc().SelectedEntity);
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
    const int32_t made = Doc().SelectedEntity;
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
    const int32_t made = Doc().SelectedEntity;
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
    EXPECT_EQ(0, Doc().SelectedEntityType);
    EXPECT_TRUE(form->windowTitle().endsWith(QLatin1String("*]"))) << form->windowTitle().toStdString();
    EXPECT_EQ("A[B[C], F, D2, E2], D", Dump(Groups()));
}

TEST_F(GroupingTest, DetachMakesATopGroupAndUndoPutsItBackBelowItsFather) {
    SelectGroup(c);
    Choose("mnuDetach");
    EXPECT_EQ(Doc().RootGroup, Father(c));
    EXPECT_EQ("A[B], D, C", Dump(Groups()));
    EXPECT_EQ(c, Doc().SelectedEntity);
    ASSERT_EQ(ActionCode::ChngFatherGrp, Newest()->ActionType);
    Undo();
    EXPECT_EQ(b, Father(c));
    EXPECT_EQ("A[B[C]], D", Dump(Groups()));
    EXPECT_EQ(c, Doc().SelectedEntity);
    EXPECT_EQ(Key("Group", c), Groups().SelectedKey());
    Redo();
    EXPECT_EQ(Doc().RootGroup, Father(c));
    EXPECT_EQ("A[B], D, C", Dump(Groups()));
    EXPECT_EQ(c, Doc().SelectedEntity);
}

TEST_F(GroupingTest, NewGroupNamesCountFromTheGivenText) {
    EXPECT_EQ(QStringLiteral("Hull"), GetNewGrpNameFrmGivenStr(QStringLiteral("Hull")));
    NewGroup("Hull", Doc().RootGroup);
    EXPECT_EQ(QStringLiteral("Hull01"), GetNewGrpNameFrmGivenStr(QStringLiteral("Hull")));
    for (int n = 1; n <= 99; ++n)
        NewGroup(QStringLiteral("Hull%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1().constData(), Doc().RootGroup);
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
