// The selection window opened from the real main window with a sub group selected: the top-level
// group that takes its place as the selection is what the trees, the name box and the views'
// selection box show, while the window is up and after it closes.
#include "scene/BoundingBox.h"
#include "scene/Selection.h"
#include "selection/formSelectionWindow.h"
#include "tests/panels/SceneTreeFixture.h"
#include "tests/panels/SelectionShown.h"

#include <QListWidget>
#include <QTimer>
#include <functional>

namespace {

class SelectionWindowShown : public SceneTreeTest {
protected:
    // A[B[C]], D at the top level.
    void SetUp() override {
        SceneTreeTest::SetUp();
        a = NewGroup("A", Doc().RootGroup);
        b = NewGroup("B", a);
        c = NewGroup("C", b);
        d = NewGroup("D", Doc().RootGroup);
        trwGroupView_Populate();
    }

    // Opens the window the way open does and, once it is up, notes what the main window shows
    // and hands it to drive, which closes it.
    void WithWindow(const std::function<void()>& open,
                    const std::function<void(formSelectionWindow&)>& drive) {
        bool came = false;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* window = qobject_cast<formSelectionWindow*>(QApplication::activeModalWidget());
            if (came || !window)
                return;
            came = true;
            timer.stop();
            whileOpen = ShownOfSelection();
            boxWhileOpen = Sel().SelBoundingBox()->Group();
            drive(*window);
            if (QApplication::activeModalWidget() == window)
                window->reject();
        });
        timer.start();
        open();
        ASSERT_TRUE(came) << "no selection window came up";
    }
    static void Choose(formSelectionWindow& window, int32_t group) {
        window.cmdNone_Click();
        QListWidgetItem* item = window.ItemOf(EntityGroup, group);
        ASSERT_NE(nullptr, item);
        item->setSelected(true);
    }

    SelectionShown whileOpen;
    int32_t boxWhileOpen = 0;
    int32_t a = 0, b = 0, c = 0, d = 0;
};

TEST_F(SelectionWindowShown, ASubGroupGivesWayToItsTopGroupOnTheScreenToo) {
    const SelectionShown groupA{"group A", "A", "A - -", "A", ""};
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<void(formSelectionWindow&)> drive;
        SelectionShown after;
    };
    const Case cases[] = {
        {"Attach, cancelled", [&] { form->MenuItem(QStringLiteral("mnuAttach"))->trigger(); },
         [](formSelectionWindow& w) { w.cmdCancel_Click(); }, groupA},
        {"Attach D", [&] { form->MenuItem(QStringLiteral("mnuAttach"))->trigger(); },
         [&](formSelectionWindow& w) {
             Choose(w, d);
             w.cmdOk_Click();
         },
         groupA},
        {"Select, cancelled", [&] { form->ShowSelectionWindow(); },
         [](formSelectionWindow& w) { w.cmdCancel_Click(); }, groupA},
        {"Select D",
         [&] { form->ShowSelectionWindow(); },
         [&](formSelectionWindow& w) {
             Choose(w, d);
             w.cmdOk_Click();
         },
         {"group D", "D", "D - -", "D", ""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        trwGroupView_Populate();
        Click(Groups(), Key("Group", c));
        ASSERT_EQ(c, Sel().SelectedEntity());
        WithWindow(k.open, k.drive);
        EXPECT_EQ(groupA, whileOpen);
        EXPECT_EQ(a, boxWhileOpen) << "the views draw the selected group's box";
        EXPECT_EQ(k.after, ShownOfSelection());
        // Put back for the next case.
        QOR_group_set_father_group(d, Doc().RootGroup);
    }
}

} // namespace
