#include "scene/EntityHelpers.h"
#include "scene/GroupNames.h"
#include "tests/entities/EntityFixture.h"
#include "undo/ActionGroupTogather.h"
#include "undo/ActionUnGroup.h"

namespace {

class GroupingTest : public EntityTest {
protected:
    // root, A, B, C: A a top group holding B, which holds C; D a second top group.
    void SetUp() override {
        EntityTest::SetUp();
        a = NewGroup("A", RootGroup);
        b = NewGroup("B", a);
        c = NewGroup("C", b);
        d = NewGroup("D", RootGroup);
        Refill();
    }
    int32_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(GroupingTest, GroupUndoRedoKeepOneGroupUnderTheNameItGot) {
    const int32_t box = NewGroup("Box", RootGroup);
    Refill();
    SelectGroups({a, d});
    groupName = QStringLiteral("  Box ");
    Choose("mnuGroup");
    ASSERT_EQ(std::vector<std::string>{"New Group Name =  "}, prompts);
    const int32_t made = SelectedEntity;
    EXPECT_NE(box, made);
    EXPECT_EQ("Box01", Name(made));
    EXPECT_EQ(RootGroup, Father(made));
    EXPECT_EQ(made, Father(a));
    EXPECT_EQ(made, Father(d));
    EXPECT_EQ(b, Father(c));
    EXPECT_EQ(1, SelectedEntityType);
    EXPECT_EQ("Box, Box01[A[B[C]], D]", Dump(Groups()));
    ASSERT_EQ(ActionCode::GroupGrps, Newest()->ActionType);
    EXPECT_EQ(QStringLiteral("Box01"), Newest()->Record<ActionGroupTogather>()->NewFatherName());

    Undo();
    EXPECT_EQ(RootGroup, Father(a));
    EXPECT_EQ(RootGroup, Father(d));
    EXPECT_EQ(0, Father(made)) << "the group is out of the world, not deleted";
    EXPECT_EQ(1, QOR_group_is_disable(made));
    EXPECT_FALSE(HasGroupNode(made));
    EXPECT_EQ(6, SelectedEntityType);
    EXPECT_EQ((std::vector<int32_t>{a, d}), SelectedGroups());

    Redo();
    EXPECT_EQ(made, SelectedEntity) << "Redo brings back the same group";
    EXPECT_EQ(RootGroup, Father(made));
    EXPECT_EQ(0, QOR_group_is_disable(made));
    EXPECT_EQ(made, Father(a));
    EXPECT_EQ(made, Father(d));
    EXPECT_EQ("Box, Box01[A[B[C]], D]", Dump(Groups()));
}

TEST_F(GroupingTest, BlankNameOrCancelChangesNothing) {
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        SelectGroups({a, d});
        const auto before = Newest();
        groupName = typed;
        Choose("mnuGroup");
        EXPECT_EQ(before, Newest());
        EXPECT_EQ(RootGroup, Father(a));
        EXPECT_EQ(6, SelectedEntityType);
        EXPECT_EQ("A[B[C]], D", Dump(Groups()));
    }
}

TEST_F(GroupingTest, GroupingAGroupWithItsDescendantMovesOnlyTheUpperOne) {
    SelectGroups({a, c, d});
    groupName = QStringLiteral("N");
    Choose("mnuGroup");
    const int32_t made = SelectedEntity;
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
    EXPECT_EQ(6, SelectedEntityType);
    EXPECT_EQ((std::vector<int32_t>{c, e}), SelectedGroups());
    EXPECT_EQ("A[C, E], D", Dump(Groups()));
    ASSERT_EQ(ActionCode::Ungroup, Newest()->ActionType);

    Undo();
    EXPECT_EQ(a, Father(b)) << "back under its former father, not the root group";
    EXPECT_EQ(b, Father(c));
    EXPECT_EQ(b, Father(e));
    EXPECT_EQ(0, QOR_group_is_disable(b));
    EXPECT_EQ(1, SelectedEntityType);
    EXPECT_EQ(b, SelectedEntity);
    EXPECT_EQ("A[B[C, E]], D", Dump(Groups()));

    Redo();
    EXPECT_EQ(a, Father(c));
    EXPECT_EQ(0, Father(b));
    EXPECT_EQ("A[C, E], D", Dump(Groups()));
}

TEST_F(GroupingTest, GroupsOfTheSameNameAreNeverMistakenForEachOther) {
    // Two groups named Hull, each holding one group.
    const int32_t hull1 = NewGroup("Hull", RootGroup);
    const int32_t p = NewGroup("P", hull1);
    const int32_t hull2 = NewGroup("Hull", RootGroup);
    const int32_t q = NewGroup("Q", hull2);
    Refill();
    SelectGroup(hull2);
    Choose("mnuUngroup");
    Undo();
    Redo();
    Undo();
    EXPECT_EQ(hull1, Father(p));
    EXPECT_EQ(hull2, Father(q));
    EXPECT_EQ(RootGroup, Father(hull1));
    EXPECT_EQ(RootGroup, Father(hull2));

    SelectGroups({a, d});
    groupName = QStringLiteral("Hull");
    Choose("mnuGroup");
    const int32_t made = SelectedEntity;
    EXPECT_EQ("Hull01", Name(made));
    Undo();
    EXPECT_EQ(hull1, Father(p));
    EXPECT_EQ(hull2, Father(q));
    EXPECT_EQ(RootGroup, Father(a));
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
    const int32_t made = SelectedEntity;
    Undo();
    UndoRedoStack->Reset();
    EXPECT_EQ(0, QOR_group_get_using_name("G")) << "the undone grouping's group is deleted";
    EXPECT_EQ(0, QOR_group_get_using_name("B")) << "the ungrouped group is deleted";
    EXPECT_NE(0, made);
    EXPECT_EQ(RootGroup, Father(a));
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
    UndoRedoStack->SetSaveMarker();
    Choose("mnuUngroupAll");
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("This action cannot be undone. All previous undo's will be cleared!. Do you wish to continue?",
              messages.back());
    for (const int32_t leaf : {f, d2, e2})
        EXPECT_EQ(a, Father(leaf)) << Name(leaf);
    EXPECT_EQ(0, QOR_group_get_using_name("G"));
    EXPECT_EQ(0, QOR_group_get_using_name("C2"));
    EXPECT_EQ(nullptr, Newest());
    EXPECT_EQ(0, SelectedEntityType);
    EXPECT_TRUE(form->windowTitle().endsWith(QLatin1String("*]"))) << form->windowTitle().toStdString();
    EXPECT_EQ("A[B[C], F, D2, E2], D", Dump(Groups()));
}

TEST_F(GroupingTest, DetachMakesATopGroupAndUndoPutsItBackBelowItsFather) {
    SelectGroup(c);
    Choose("mnuDetach");
    EXPECT_EQ(RootGroup, Father(c));
    EXPECT_EQ("A[B], D, C", Dump(Groups()));
    EXPECT_EQ(c, SelectedEntity);
    ASSERT_EQ(ActionCode::ChngFatherGrp, Newest()->ActionType);
    Undo();
    EXPECT_EQ(b, Father(c));
    EXPECT_EQ("A[B[C]], D", Dump(Groups()));
    EXPECT_EQ(c, SelectedEntity);
    EXPECT_EQ(Key("Group", c), Groups().SelectedKey());
    Redo();
    EXPECT_EQ(RootGroup, Father(c));
    EXPECT_EQ("A[B], D, C", Dump(Groups()));
    EXPECT_EQ(c, SelectedEntity);
}

TEST_F(GroupingTest, NewGroupNamesCountFromTheGivenText) {
    EXPECT_EQ(QStringLiteral("Hull"), GetNewGrpNameFrmGivenStr(QStringLiteral("Hull")));
    NewGroup("Hull", RootGroup);
    EXPECT_EQ(QStringLiteral("Hull01"), GetNewGrpNameFrmGivenStr(QStringLiteral("Hull")));
    for (int n = 1; n <= 99; ++n)
        NewGroup(QStringLiteral("Hull%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1().constData(), RootGroup);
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
