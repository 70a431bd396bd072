#include "WorldDocumentFixture.h"
#include "app/ErrLog.h"
#include "app/LocaleResources.h"
#include "entities/TrackPointEdits.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "support/SelectionSetup.h"
#include "textures/frmTextureMapping.h"
#include "undo/ActionPlugin.h"
#include "undo/SelectionUndo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

namespace {

// The Undo and Redo commands of the real main window over selection changes made by code, as
// the viewports and trees make them.
class UndoCommands : public WorldDocumentTest {
protected:
    void SetUp() override {
        WorldDocumentTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            groups[i] = QOR_group_create(("g" + std::to_string(i)).c_str());
            QOR_group_set_father_group(groups[i], Doc().RootGroup);
        }
    }
    void TearDown() override {
        SetTestSelection(EntityNone, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), 0);
        WorldDocumentTest::TearDown();
    }

    static void Select(int32_t kind, int32_t handle) {
        SaveTestSelectionAsPrevious();
        SetTestSelection(kind, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), handle);
        PushSelectionChange();
    }

    // The keys as the user presses them, with the main window active.
    void Press(Qt::Key key) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), key, Qt::ControlModifier);
    }

    bool Marked() const { return form->windowTitle().endsWith(QStringLiteral("*]")); }
    bool Enabled(const char* item) const { return form->MenuItem(QString::fromLatin1(item))->isEnabled(); }

    int32_t groups[3] = {};
};

TEST_F(UndoCommands, CtrlZAndCtrlAStepBackAndForthThroughSelections) {
    EXPECT_FALSE(Enabled("mnuUndo"));
    Select(EntityGroup, groups[0]);
    Select(EntityGroup, groups[1]);
    Select(EntityNone, 0);
    EXPECT_TRUE(Enabled("mnuUndo"));
    EXPECT_FALSE(Enabled("mnuRedo"));

    struct Step {
        Qt::Key key;
        int32_t kind;
        int32_t group; // index into groups, -1 for none
        bool marked;
    };
    const Step steps[] = {
        {Qt::Key_Z, EntityGroup, 1, true},  {Qt::Key_Z, EntityGroup, 0, true},
        {Qt::Key_Z, EntityNone, -1, false}, {Qt::Key_Z, EntityNone, -1, false},
        {Qt::Key_A, EntityGroup, 0, true},  {Qt::Key_A, EntityGroup, 1, true},
        {Qt::Key_A, EntityNone, -1, true},  {Qt::Key_A, EntityNone, -1, true},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        Press(s.key);
        EXPECT_EQ(s.kind, Sel().SelectedEntityType());
        EXPECT_EQ(s.group < 0 ? 0 : groups[s.group], Sel().SelectedEntity());
        EXPECT_EQ(s.marked, Marked());
        EXPECT_EQ(s.marked, Unsaved());
        EXPECT_FALSE(form->IsBusy());
    }
    // Everything is redone: Redo is off, Undo on.
    EXPECT_TRUE(Enabled("mnuUndo"));
    EXPECT_FALSE(Enabled("mnuRedo"));
}

// Undo and Redo of a selection give the workspace the edit mode of what they give back: a group
// its "Edit Geometry", or "Edit Texture" while the texture-map editor is open, anything else "New
// Object"; a group given back by Redo only on the Edit Group tab, another tab keeping its own.
TEST_F(UndoCommands, UndoAndRedoOfASelectionGiveTheWorkspaceTheEditModeOfWhatTheyGiveBack) {
    QComboBox& mode = *CurrentWorkspacePanel()->cmbObj;
    struct Case {
        int tab;
        bool textureEditorOpen;
        QString afterUndo;
        QString afterRedo;
    };
    const Case cases[] = {
        {1, false, gStr[4], gStr[3]},
        {1, true, gStr[5], gStr[3]},
    };
    Select(EntityGroup, groups[0]);
    Select(EntityNone, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textureEditorOpen);
        form->tabWorkspace()->setCurrentIndex(c.tab);
        frmTextureMapping::Instance().Loaded = c.textureEditorOpen;
        form->mnuUndo_Click();
        EXPECT_EQ(c.afterUndo, mode.currentText());
        form->mnuRedo_Click();
        EXPECT_EQ(c.afterRedo, mode.currentText());
        frmTextureMapping::Instance().Loaded = false;
    }

    // Nothing, then a group again: Redo gives the group its mode on the Edit Group tab alone.
    Select(EntityGroup, groups[1]);
    for (const int tab : {1, 0}) {
        SCOPED_TRACE(tab);
        form->tabWorkspace()->setCurrentIndex(tab);
        form->mnuUndo_Click();
        EXPECT_EQ(gStr[3], mode.currentText());
        form->mnuRedo_Click();
        EXPECT_EQ(tab == 1 ? gStr[4] : gStr[3], mode.currentText());
    }
}

TEST_F(UndoCommands, UndoWithNothingToUndoChangesNothing) {
    const QString title = form->windowTitle();
    form->MenuItem(QStringLiteral("mnuUndo"))->setEnabled(true);
    form->mnuUndo_Click();
    form->mnuRedo_Click();
    EXPECT_EQ(title, form->windowTitle());
    EXPECT_FALSE(Enabled("mnuUndo"));
    EXPECT_FALSE(Enabled("mnuRedo"));
    EXPECT_FALSE(form->IsBusy());
}

TEST_F(UndoCommands, AFailingRecordIsReportedAndTheWorldCountsAsChanged) {
    // A replacement's record that holds no groups: replacing them fails, in Undo as in Redo.
    PushUndoEntry(NewUndoEntry(ActionCode::ReplaceGrp));
    UndoRedoStack()->Pop();
    UndoRedoStack()->GetRedoObj();
    UndoRedoStack()->SetSaveMarker();
    SetCaption(*form);
    ASSERT_FALSE(Marked());

    form->mnuUndo_Click();
    EXPECT_EQ(1, reports);
    EXPECT_FALSE(form->IsBusy());
    EXPECT_TRUE(Unsaved());
    EXPECT_TRUE(Marked());
    form->mnuRedo_Click();
    EXPECT_EQ(2, reports);
    EXPECT_FALSE(form->IsBusy());
    EXPECT_TRUE(Unsaved());
    reports = 0;
}

// A plug-in's entry is the plug-in's to take back: while calling it back fails (here no plug-in
// is loaded), the entry stays where it is and the world is as it was.
TEST_F(UndoCommands, APluginEntryThatCannotBeCalledBackStaysWhereItIs) {
    auto entry = NewUndoEntry(ActionCode::PluginAction);
    entry->Record<ActionPlugin>()->SetPluginIndex(1);
    PushUndoEntry(entry);
    UndoRedoStack()->SetSaveMarker();
    SetCaption(*form);
    form->mnuUndo_Click();
    EXPECT_EQ(1, reports);
    EXPECT_TRUE(Enabled("mnuUndo"));
    EXPECT_FALSE(Enabled("mnuRedo"));
    EXPECT_FALSE(Unsaved());
    EXPECT_FALSE(Marked());
    EXPECT_FALSE(form->IsBusy());
    reports = 0;
}

// The commands that empty the undo list take Undo and Redo away with it at once, not at the
// next click on them; so does closing the world, after which nothing is there to take back.
TEST_F(UndoCommands, CommandsThatEmptyTheUndoListTakeUndoAndRedoAway) {
    const double points[] = {0, 0, 0, 4, 0, 0, 4, 4, 0};
    const int32_t track = QOR_track_create("track", 0, points, 3);
    const struct {
        const char* name;
        int answer; // to the warning that the list is emptied, or to saving the world
        std::function<void()> command;
    } cases[] = {
        {"Ungroup All", vbYes, [&] { form->MenuItem(QStringLiteral("mnuUngroupAll"))->trigger(); }},
        {"a track point's Delete", vbYes,
         [&] {
             SetTestSelection(EntityTrack, track);
             Sel().SetSelectedTrackPoints(std::vector<int32_t>{1});
             cmdTrkPtDelete_Click();
             EXPECT_EQ(2, QOR_track_get_number_of_points(track));
         }},
        {"Close", vbNo, [&] { form->MenuItem(QStringLiteral("mnuCloseFile"))->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(form->WorldLoaded());
        // A step to undo and one to redo, the group selected as Ungroup All wants it.
        Select(EntityGroup, groups[1]);
        Select(EntityGroup, groups[0]);
        Select(EntityGroup, groups[2]);
        form->mnuUndo_Click();
        ASSERT_EQ(groups[0], Sel().SelectedEntity());
        ASSERT_TRUE(Enabled("mnuUndo"));
        ASSERT_TRUE(Enabled("mnuRedo"));
        const ScopedMsgBoxAnswers answers({c.answer});
        c.command();
        EXPECT_EQ(1u, answers.Requests().size());
        EXPECT_FALSE(UndoRedoStack() && UndoRedoStack()->HoldsEntries());
        EXPECT_FALSE(Enabled("mnuUndo"));
        EXPECT_FALSE(Enabled("mnuRedo"));
    }
    EXPECT_FALSE(form->WorldLoaded());
}

TEST_F(UndoCommands, ThePreferencesShowTheLimitInForce) {
    SaveSetting(QStringLiteral("Prefrences"), QStringLiteral("MaxUndoRedo"), QStringLiteral("7"));
    EXPECT_EQ(20, form->UndoStackSize());
}

// Closing after a few changes and undos asks exactly when something is unsaved.
struct CloseScript {
    const char* name;
    const char* steps; // s: select another group, u: undo, r: redo
    bool asks;
};

class ClosingAfterUndo : public UndoCommands, public ::testing::WithParamInterface<CloseScript> {};

TEST_P(ClosingAfterUndo, AsksExactlyWhenUnsaved) {
    int next = 0;
    for (const char* c = GetParam().steps; *c; ++c) {
        if (*c == 's')
            Select(EntityGroup, groups[next++ % 3]);
        else if (*c == 'u')
            form->mnuUndo_Click();
        else
            form->mnuRedo_Click();
    }
    EXPECT_EQ(GetParam().asks, Marked());
    ScopedMsgBoxAnswers answers({vbCancel});
    form->close();
    ASSERT_EQ(GetParam().asks ? 1u : 0u, answers.Requests().size());
    if (GetParam().asks) {
        EXPECT_EQ(gStr[13], answers.Requests()[0].prompt);
        EXPECT_FALSE(form->Terminate());
    } else {
        EXPECT_TRUE(form->Terminate());
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ClosingAfterUndo,
                         ::testing::Values(CloseScript{"NothingDone", "", false},
                                           CloseScript{"OneSelection", "s", true},
                                           CloseScript{"SelectedAndUndone", "su", false},
                                           CloseScript{"TwoUndoneOneRedone", "ssuur", true},
                                           CloseScript{"UndoneThenAnotherSelection", "sus", true},
                                           CloseScript{"UndoneRedoneUndone", "ssuuruu", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
