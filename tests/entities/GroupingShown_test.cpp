// What the main window shows of the selection after Group, Ungroup and Ungroup All and after
// each Undo and Redo: the selection, the trees' marks and selected nodes, the name box.
#include "app/LocaleResources.h"
#include "tests/entities/EntityFixture.h"
#include "tests/panels/SelectionShown.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QImage>
#include <array>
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

// The views show, after each command, what they show painted afresh: the boxes of the members
// and the gizmo they draw are those of the selection the command left, not of the one before.
TEST_F(GroupingShown, TheViewsDrawTheSelectionEachStepLeaves) {
    // Squares large enough to be seen in every view, each in its own leaf group.
    const auto square = [](int32_t group, double x) {
        const int32_t polygon = QOR_polygon_create();
        QOR_polygon_set_group(polygon, group);
        const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& c : corners) {
            const double rec[6] = {x + 40 * c[0], 40 * c[1], 40 * c[0], c[0], c[1], 0};
            QOR_polygon_add_point(polygon, rec);
        }
    };
    square(QOR_group_get_using_name("C"), -100);
    square(d, 60);
    square(b, 0);
    const auto pictures = [] {
        std::array<QImage, 4> shown;
        for (int i = 0; i < 4; ++i)
            shown[static_cast<size_t>(i)] = View(i)->grab().toImage();
        return shown;
    };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"ungroup A", [&] { Choose("mnuUngroup"); }},
        {"undo the ungroup", [&] { Undo(); }},
        {"redo the ungroup", [&] { Redo(); }},
        {"undo it again", [&] { Undo(); }},
        {"ungroup all",
         [&] {
             SelectGroup(QOR_group_get_using_name("A"));
             UpdateCameras();
             answer = vbYes;
             Choose("mnuUngroupAll");
         }},
    };
    SelectGroup(a);
    UpdateCameras();
    for (const Step& step : steps) {
        step.run();
        const std::array<QImage, 4> shown = pictures();
        UpdateCameras();
        const std::array<QImage, 4> afresh = pictures();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(shown[i] == afresh[i]) << step.what << ", view " << i;
    }
}

} // namespace
