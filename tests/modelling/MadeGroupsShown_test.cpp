// What the main window shows of the selection after the commands that make groups and select
// them: a primitive from the Create menu and the duplicate dialog, with Undo and Redo.
#include "app/LocaleResources.h"
#include "tests/modelling/DuplicateThroughDialog.h"
#include "tests/modelling/ModellingDialogFixture.h"
#include "tests/panels/SelectionShown.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

class MadeGroupsShown : public ModellingTest {
protected:
    void SetUp() override {
        ModellingTest::SetUp();
        a = NewSquareGroup("A", Doc().RootGroup, 0);
        d = NewSquareGroup("D", Doc().RootGroup, 5);
        Refill();
    }
    void Duplicate(int copies) { DuplicateThroughDialog(form.get(), copies); }
    static std::string Multiple() { return gStr[29].toStdString() + "(off)"; }
    int32_t a = 0, d = 0;
};

// One group made is marked and its tree's selected node; several made, a multiple selection with no
// node of its own, mark none and leave no selected node. Undo gives back the selection before, Redo
// the one made.
TEST_F(MadeGroupsShown, MadeGroupsAreShownSelected) {
    const SelectionShown groupA{"group A", "A", "A - -", "A", ""};
    const SelectionShown aAndD{"multiple: A D", "", "- - -", Multiple(), ""};
    struct Case {
        const char* what;
        std::function<void()> select;
        std::function<void()> make;
        SelectionShown before;
        SelectionShown made;
    };
    const Case cases[] = {
        {"a box from A",
         [&] { SelectGroup(a); },
         [&] { form->MenuItem(QStringLiteral("mnuStdGroup_1"))->trigger(); },
         groupA,
         {"group Box01", "Box01", "Box01 - -", "Box01", ""}},
        // Box01 stays in the engine for the record undone before.
        {"a box from A and D",
         [&] {
             SelectGroups({a, d});
         },
         [&] { form->MenuItem(QStringLiteral("mnuStdGroup_1"))->trigger(); },
         aAndD,
         {"group Box02", "Box02", "Box02 - -", "Box02", ""}},
        {"one copy of A",
         [&] { SelectGroup(a); },
         [&] { Duplicate(1); },
         groupA,
         {"group A01", "A01", "A01 - -", "A01", ""}},
        {"two copies of A and D",
         [&] {
             SelectGroups({a, d});
         },
         [&] { Duplicate(2); },
         aAndD,
         {"multiple: A02 D01 A03 D02", "", "- - -", Multiple(), ""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.select();
        ASSERT_EQ(k.before, ShownOfSelection());
        k.make();
        EXPECT_EQ(k.made, ShownOfSelection()) << "made";
        Undo();
        EXPECT_EQ(k.before, ShownOfSelection()) << "undone";
        Redo();
        EXPECT_EQ(k.made, ShownOfSelection()) << "redone";
        // Out of the way of the next case's names.
        Undo();
    }
}

} // namespace
