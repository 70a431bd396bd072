// What the main window shows of the selection after Group, Ungroup and Ungroup All and after
// each Undo and Redo: the selection, the trees' marks and selected nodes, the name box.
#include "app/LocaleResources.h"
#include "tests/entities/EntityFixture.h"
#include "tests/panels/SelectionShown.h"

#include <functional>
#include <string>

namespace {

class GroupingShown : public EntityTest {
protected:
    // A[B[C]], D at the top level.
    void SetUp() override {
        EntityTest::SetUp();
        a = NewGroup("A", Doc().RootGroup);
        b = NewGroup("B", a);
        NewGroup("C", b);
        d = NewGroup("D", Doc().RootGroup);
        Refill();
    }
    static std::string Multiple() { return gStr[29].toStdString() + "(off)"; }
    int32_t a = 0, b = 0, d = 0;
};

// Each step from where the one before left off. A group made or brought back is marked and its
// tree's selected node; the sub groups an ungroup leaves selected, a multiple selection with no
// node of its own, leave no node marked and the tree with no selected node.
TEST_F(GroupingShown, EachStepShowsTheSelectionItLeaves) {
    struct Step {
        const char* what;
        std::function<void()> run;
        SelectionShown shown;
    };
    const SelectionShown box{"group Box", "Box", "Box - -", "Box", ""};
    const SelectionShown aAndD{"multiple: A D", "", "- - -", Multiple(), ""};
    const Step steps[] = {
        {"group A and D",
         [&] {
             SelectGroups({a, d});
             groupName = QStringLiteral("Box");
             Choose("mnuGroup");
         },
         box},
        {"undo the group", [&] { Undo(); }, aAndD},
        {"redo the group", [&] { Redo(); }, box},
        {"ungroup it", [&] { Choose("mnuUngroup"); }, aAndD},
        {"undo the ungroup", [&] { Undo(); }, box},
        {"redo the ungroup", [&] { Redo(); }, aAndD},
        {"ungroup A, a sub group of its own below",
         [&] {
             SelectGroup(a);
             Choose("mnuUngroup");
         },
         {"multiple: B", "", "- - -", Multiple(), ""}},
        {"undo that ungroup", [&] { Undo(); }, {"group A", "A", "A - -", "A", ""}},
        {"redo that ungroup", [&] { Redo(); }, {"multiple: B", "", "- - -", Multiple(), ""}},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(step.shown, ShownOfSelection()) << step.what;
    }
}

// Every group dissolved leaves nothing selected, and nothing shown as selected: no group marked
// (the last sub groups an ungroup selected stayed bold) and the name box empty.
TEST_F(GroupingShown, UngroupAllLeavesNoGroupSelected) {
    SelectGroup(a);
    answer = vbYes;
    Choose("mnuUngroupAll");
    EXPECT_EQ("C, D", Dump(Groups()));
    EXPECT_EQ((SelectionShown{"none", "", "- - -", "(off)", ""}), ShownOfSelection());
}

} // namespace
