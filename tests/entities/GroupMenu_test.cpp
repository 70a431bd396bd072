/*
 * Checks how the selection decides which group menu items are visible and whether the menu itself
 * is enabled. The fixture packs both facts into one string, so a case needs a single comparison
 * and a failure shows the whole menu. The test builds one small world, fills the tree from it and
 * then runs the selections of a table through it one after another.
 */
#include "scene/Document.h"
#include "support/SelectionSetup.h"
#include "tests/entities/EntityFixture.h"

#include <QMenu>

namespace {

class GroupMenuTest : public EntityTest {
protected:
    // The menu's enabled state and the names of its shown items, in menu order.
    std::string State() const {
        std::string text =
            form->Menu(QStringLiteral("mnuGrp"))->menuAction()->isEnabled() ? "enabled:" : "disabled:";
        for (const char* item : {"mnuGroup", "mnuUngroup", "mnuAttach", "mnuDetach", "mnuUngroupAll",
                                 "mnuGrpDelete", "mnuProperties"})
            if (form->MenuItem(QLatin1String(item))->isVisible())
                text += std::string(" ") + item;
        return text;
    }
};

TEST_F(GroupMenuTest, TheSelectionDecidesTheItemsShown) {
    const int32_t a = NewGroup("A", Doc().RootGroup);
    const int32_t b = NewGroup("B", a);
    const int32_t c = NewGroup("C", b);
    const int32_t d = NewGroup("D", Doc().RootGroup);
    const int32_t cam = NewCamera("Cam");
    Refill();
    // The first nine characters are exactly "disabled:", so this compares the menu's own state
    // alone, whatever items are visible.
    EXPECT_EQ("disabled:", State().substr(0, 9)) << "a new world disables the menu";

    struct Case {
        const char* what;
        std::function<void()> select;
        std::string state;
    };
    const Case cases[] = {
        {"a camera", [&] { Sel().Select(2, cam); }, "disabled: mnuGrpDelete"},
        {"three groups",
         [&] {
             // C lies below A, so this set mixes a group with its own descendant, and Group is
             // offered all the same.
             SelectGroups({a, c, d});
         },
         "enabled: mnuGroup"},
        {"one group in a multiple selection", [&] { SelectGroups({d}); }, "disabled: mnuGrpDelete"},
        {"a top group without sub groups", [&] { SelectGroup(d); }, "enabled: mnuGrpDelete mnuProperties"},
        {"a leaf below another group", [&] { SelectGroup(c); },
         "enabled: mnuDetach mnuGrpDelete mnuProperties"},
        {"a top group with sub groups", [&] { SelectGroup(a); },
         "enabled: mnuUngroup mnuAttach mnuUngroupAll mnuGrpDelete mnuProperties"},
        {"a group with a father and sub groups", [&] { SelectGroup(b); },
         "enabled: mnuUngroup mnuAttach mnuDetach mnuUngroupAll mnuGrpDelete mnuProperties"},
    };
    for (const Case& k : cases) {
        // Nothing is reset between the cases; each selection has to replace the one before it.
        k.select();
        EXPECT_EQ(k.state, State()) << k.what;
    }
}

} // namespace
