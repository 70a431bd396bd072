// The group name box of the Edit Group tab on the real main window: Enter renames the selected
// group in the tree and the engine, Esc and leaving show the engine's name again.
#include "app/LocaleResources.h"
#include "panels/GroupNameBox.h"
#include "scene/Document.h"
#include "tests/panels/PanelFixture.h"

#include <QComboBox>
#include <functional>

namespace {

class GroupNameBoxTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        table = NewGroup("table", Doc().RootGroup);
        chair = NewGroup("chair", Doc().RootGroup);
        trwGroupView_Populate();
        Click(Groups(), Key("Group", table));
    }
    // The box in sight: the Edit Group tab in Edit Geometry.
    void ShowBox() const {
        form->tabWorkspace()->setCurrentIndex(1);
        Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
        UndoRedoStack()->SetSaveMarker();
    }
    static QLineEdit* Box() { return Panel().txtSelectedGrpName; }
    static std::string Node(int32_t group) {
        return Groups().Node(QStringLiteral("Group") + QString::number(group))->text(0).toStdString();
    }

    int32_t table = 0, chair = 0;
};

TEST_F(GroupNameBoxTest, AFillOnTheGroupsTabMarksTheBoxAndEnterOrEscOnTheEditTabClearsIt) {
    EXPECT_EQ(QStringLiteral("table"), Box()->text());
    EXPECT_TRUE(Italic(Box()));
    ShowBox();
    FocusOn(Box());
    QTest::keyClick(Box(), Qt::Key_Escape);
    EXPECT_FALSE(Italic(Box()));
    EXPECT_EQ(QStringLiteral("table"), Box()->text());
    // Typing on the Edit Group tab leaves the style as it is.
    QTest::keyClicks(Box(), QStringLiteral("s"));
    EXPECT_FALSE(Italic(Box()));
    // Esc drops the typed text without leaving the box.
    QTest::keyClick(Box(), Qt::Key_Escape);
    EXPECT_EQ(QStringLiteral("table"), Box()->text());
    EXPECT_TRUE(Box()->hasFocus());
    EXPECT_EQ("table", Name(table));
}

TEST_F(GroupNameBoxTest, EnterRenamesTheGroupAndItsNodeWithoutAnUndoEntryButAsAnUnsavedChange) {
    ShowBox();
    const auto newest = Newest();
    for (const char* name : {"desk", "chair"}) {
        Type(Box(), QString::fromLatin1(name));
        QTest::keyClick(Box(), Qt::Key_Return);
        // Another group's name is taken all the same.
        EXPECT_EQ(name, Name(table));
        EXPECT_EQ(name, Node(table));
        EXPECT_EQ(QString::fromLatin1(name), Box()->text());
    }
    EXPECT_EQ(newest, Newest());
    EXPECT_TRUE(Unsaved());
    EXPECT_TRUE(form->windowTitle().contains(QLatin1String("*]")));
}

TEST_F(GroupNameBoxTest, AnEmptyNameKeepsTheOldOneAndLeavingDropsWhatWasTyped) {
    ShowBox();
    FocusOn(Box());
    Box()->clear();
    QTest::keyClick(Box(), Qt::Key_Return);
    EXPECT_EQ("table", Name(table));
    EXPECT_EQ("table", Node(table));
    EXPECT_EQ(QStringLiteral("table"), Box()->text());
    EXPECT_FALSE(Unsaved());

    Type(Box(), QStringLiteral("lamp"));
    QTest::keyClick(Box(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(Box()->hasFocus());
    EXPECT_EQ(QStringLiteral("table"), Box()->text());
    EXPECT_EQ("table", Name(table));
    EXPECT_FALSE(Unsaved());
}

// The box follows only a rename of the group it shows. Writing every renamed group's name into it,
// whatever it shows, would make the next Enter (which applies the box's text to the shown group)
// give the shown group another group's name, and the box would show a name that is not its group's.
TEST_F(GroupNameBoxTest, TheBoxFollowsRenamesMadeElsewhereSoEnterKeepsTheNewName) {
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* name; // the table's name afterwards
    };
    const Step steps[] = {
        {"F2 in the tree", [&] { Rename(Groups(), Key("Group", table), QStringLiteral("desk")); }, "desk"},
        {"Undo", [&] { form->mnuUndo_Click(); }, "table"},
        {"Redo", [&] { form->mnuRedo_Click(); }, "desk"},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(step.name, Name(table)) << step.what;
        EXPECT_EQ(QString::fromLatin1(step.name), Box()->text()) << step.what;
        EXPECT_FALSE(Italic(Box())) << step.what;
        // Enter in the box applies what it shows: the name stays.
        ShowBox();
        FocusOn(Box());
        QTest::keyClick(Box(), Qt::Key_Return);
        EXPECT_EQ(step.name, Name(table)) << step.what;
        EXPECT_EQ(step.name, Node(table)) << step.what;
    }
    // The rename of a group that is not the one shown leaves the box alone.
    Click(Groups(), Key("Group", chair));
    ASSERT_EQ(QStringLiteral("chair"), Box()->text());
    Rename(Groups(), Key("Group", table), QStringLiteral("bench"));
    EXPECT_EQ("bench", Name(table));
    EXPECT_EQ(QStringLiteral("chair"), Box()->text());
}

} // namespace
