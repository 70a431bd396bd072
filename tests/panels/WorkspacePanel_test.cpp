// The workspace tabs and edit modes on the real main window over the fixture's cube.
#include "app/Captions.h"
#include "app/StatusLine.h"
#include "panels/WorkspacePanel.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionArrays.h"
#include "scene/WeldedPoints.h"
#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"
#include "tests/panels/SceneTreeFixture.h"
#include "tests/viewport/ViewportWorldFixture.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/PointMarkers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <utility>

namespace {

// Tests act through Select and ShowTab, then read the panel's widgets directly. Combo entries are
// compared with the same gStr texts used to choose them, so no wording is fixed here.
class WorkspacePanelTest : public ViewportWorldFixture {
protected:
    // The save marker is set before the base fixture tears down, and the null check lets a test
    // end without an undo stack.
    void TearDown() override {
        if (UndoRedoStack())
            UndoRedoStack()->SetSaveMarker();
        ViewportWorldFixture::TearDown();
    }
    WorkspacePanel& Panel() const { return *CurrentWorkspacePanel(); }
    // The selection changes first and is recorded second, so the record is made with the new
    // selection in place. Callers pass the kind as a bare number or an Entity constant: 1 goes
    // with a group handle, 2 with a camera, 0 with nothing.
    void Select(int32_t kind, int32_t handle) {
        Sel().Select(kind, handle);
        RecordSelectionChange();
    }
    void ShowTab(int tab) {
        // The click of a tab already shown is the same as of another.
        Panel().tabWorkspace().setCurrentIndex(tab == 0 ? 1 : 0);
        // QTabWidget signals currentChanged only when the index really changes, hence the detour.
        // With tab 1 already up, ShowTab(1) goes 1, 0, 1. The detour tab's own handling may run
        // too, so a test sees the state after both steps.
        Panel().tabWorkspace().setCurrentIndex(tab);
    }
    // The texts keep the combo's order, so comparing two lists also catches a wrong order, a
    // duplicate or an extra entry.
    QStringList Entries(const QComboBox& combo) const {
        QStringList list;
        for (int i = 0; i < combo.count(); ++i)
            list << combo.itemText(i);
        return list;
    }
};

TEST_F(WorkspacePanelTest, TheEditGroupTabOffersTheEditModesOnlyForAGroupAndStartsInNewObject) {
    const int32_t cam = QOR_camera_create("scene camera");
    Select(2, cam);
    ShowTab(1);
    // With a camera selected the list must hold this single entry, not the group modes greyed out
    // beside it.
    EXPECT_EQ(QStringList{gStr[3]}, Entries(*Panel().cmbObj));
    EXPECT_FALSE(Panel().frmNewObj->isHidden());
    EXPECT_TRUE(Panel().frmEditGeom->isHidden());

    Select(1, world->cube);
    ShowTab(1);
    EXPECT_EQ((QStringList{gStr[3], gStr[4], gStr[5]}), Entries(*Panel().cmbObj));
    Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
    EXPECT_FALSE(Panel().frmEditGeom->isHidden());
    EXPECT_TRUE(Panel().frmNewObj->isHidden());
    // Clicking the tab again starts in New Object even after Edit Geometry.
    ShowTab(1);
    EXPECT_EQ(gStr[3], Panel().cmbObj->currentText());

    // Another group: the modes are offered afresh, starting in New Object.
    Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
    const int32_t other = QOR_group_create("other");
    QOR_group_set_father_group(other, world->parent);
    // No ShowTab follows here, so the reset to the first mode has to come from the selection
    // change itself.
    Select(1, other);
    EXPECT_EQ((QStringList{gStr[3], gStr[4], gStr[5]}), Entries(*Panel().cmbObj));
    EXPECT_EQ(gStr[3], Panel().cmbObj->currentText());
    EXPECT_FALSE(Panel().frmNewObj->isHidden());
    // Leaving the group leaves New Object alone.
    Select(2, cam);
    EXPECT_EQ(QStringList{gStr[3]}, Entries(*Panel().cmbObj));
    // The count reported by the free function must agree with the widget's own single entry.
    EXPECT_EQ(1, cmbObj_ListCount());
}

TEST_F(WorkspacePanelTest, WeldedPointsAreRebuiltForPolygonsAndTexturesButNotForPoints) {
    Select(1, world->cube);
    ShowTab(1);
    // Emptying the welded points first makes the counts below telling: zero means nothing was
    // rebuilt, and any other number can only come from a rebuild after this line.
    ReleaseWeldedPts();
    // The sub-mode is picked before the mode, so Edit Geometry opens straight on points. Entering
    // with the polygon sub-mode chosen could rebuild the welded points and spoil the zero expected
    // next.
    Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[6]);
    Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
    EXPECT_EQ(0, NumOfWeldedPts());
    EXPECT_FALSE(Panel().frmEditGeomPt->isHidden());
    EXPECT_TRUE(Panel().frmEditGeomPol->isHidden());
    Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[10]);
    // The cube has 6 faces of 4 points, 24 in all. Three faces meet at each corner, so welding
    // leaves 24 / 3 = 8.
    EXPECT_EQ(8, NumOfWeldedPts());
    EXPECT_TRUE(Panel().frmEditGeomPt->isHidden());
    // Released once more, so that the 8 expected for the texture mode cannot be left over from the
    // polygon step.
    ReleaseWeldedPts();
    Panel().ChooseEntry(*Panel().cmbObj, gStr[5]);
    EXPECT_EQ(8, NumOfWeldedPts());
    EXPECT_FALSE(Panel().frmEditTexture->isHidden());
    EXPECT_TRUE(Panel().frmEditGeom->isHidden());
}

TEST_F(WorkspacePanelTest, EditGeometryShowsTheFrameOfTheChosenSubModeAndNoneWhileNoneIsChosen) {
    Select(1, world->cube);
    ShowTab(1);
    // An index of -1 is how QComboBox says that no entry is current. The test has no meaning from
    // any other start, so it stops here if a sub-mode is already chosen.
    ASSERT_EQ(-1, Panel().cmbObjEditGeom->currentIndex());
    Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
    ASSERT_FALSE(Panel().frmEditGeom->isHidden());
    // The pair is the point frame, then the polygon frame. isHidden tells whether the widget
    // itself was hidden, while isVisible would also turn false when only a parent is not showing.
    const auto shown = [this] {
        return std::pair{!Panel().frmEditGeomPt->isHidden(), !Panel().frmEditGeomPol->isHidden()};
    };
    EXPECT_EQ(std::pair(false, false), shown());
    Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[6]);
    EXPECT_EQ(std::pair(true, false), shown());
    Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[10]);
    EXPECT_EQ(std::pair(false, true), shown());
    // The window's captions, as a language change applies them, keep the sub-mode and its frame.
    SetCaptions_Form1(form.get());
    // The expected text is read after the captions were applied, so it matches whatever the entry
    // is called now. If the choice were lost, the frame check after it would say nothing, hence
    // the assert.
    ASSERT_EQ(gStr[10], Panel().cmbObjEditGeom->currentText());
    EXPECT_EQ(std::pair(false, true), shown());
}

// Which entity frame is up follows the selection alone: a tab change or a selection that names
// what was selected already (a view's click on it) takes none away, so an undo that gives the
// selection back finds the frames as they were.
TEST_F(WorkspacePanelTest, TheFrameOfTheSelectedEntityAloneIsUpWhateverTabIsClickedOrSelectedAgain) {
    const double at[3] = {0, 0, 0};
    const double points[6] = {0, 0, 0, 10, 0, 0};
    // The frame is the object name of the one frame expected up, or an empty text when the
    // selected kind has none of the four.
    struct Case {
        int32_t kind;
        int32_t handle;
        const char* frame;
    };
    // All the entities are created while the table is built, before the first selection. Each
    // round therefore shows that a frame follows what is selected, not what merely exists in the
    // world.
    const Case cases[] = {{EntityCamera, QOR_camera_create("scene camera"), "frmCam"},
                          {EntityTrack, QOR_track_create("path", 0, points, 2), "frmTrack"},
                          {EntityBackground, QOR_background_create("sky", 0), "frmBackground"},
                          {EntityLight, QOR_light_create("lamp", at), "frmLight"},
                          {EntityGroup, world->cube, ""},
                          {EntityNone, 0, ""}};
    // Names are joined in a fixed order, so a frame left up from an earlier round shows as a
    // mismatch: "frmCam frmLight" instead of "frmLight".
    const auto framesUp = [this] {
        std::string up;
        for (const QFrame* f : {Panel().frmCam, Panel().frmTrack, Panel().frmBackground, Panel().frmLight})
            if (!f->isHidden())
                up += (up.empty() ? "" : " ") + f->objectName().toStdString();
        return up;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Select(c.kind, c.handle);
        EXPECT_EQ(c.frame, framesUp());
        for (int tab : {2, 5, 1, 0}) {
            ShowTab(tab);
            EXPECT_EQ(c.frame, framesUp()) << "tab " << tab;
        }
        // The kind is read back from the selection and the handle is the same, so this call names
        // exactly what is already selected. Frames must neither vanish nor double up.
        Sel().Select(Sel().SelectedEntityType(), c.handle);
        RecordSelectionChange();
        EXPECT_EQ(c.frame, framesUp()) << "selected again";
    }
}

// The second entry carries the same text, gStr[6], as the point sub-mode of Edit Geometry, but in
// a different combo. The test selects no track, so the frame here depends on the combo alone.
TEST_F(WorkspacePanelTest, TheTrackModeShowsItsPointFrame) {
    EXPECT_EQ((QStringList{QStringLiteral("Track"), gStr[6]}), Entries(*Panel().cmbTrackPoint));
    Panel().ChooseEntry(*Panel().cmbTrackPoint, gStr[6]);
    EXPECT_FALSE(Panel().frmTrackPoint->isHidden());
    Panel().ChooseEntry(*Panel().cmbTrackPoint, QStringLiteral("Track"));
    EXPECT_TRUE(Panel().frmTrackPoint->isHidden());
}

TEST_F(WorkspacePanelTest, TheTexturesAndGalleryTabsDisableTheOthersControls) {
    ShowTab(1);
    EXPECT_TRUE(Panel().frmObj->isEnabled());
    ShowTab(3);
    // isEnabled is false also when a parent is disabled, so the check holds whether the frames are
    // switched off one by one or through a container.
    for (QFrame* f : {Panel().frmObj, Panel().frmEditGeom, Panel().frmCam, Panel().frmLight})
        EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
    // ShowTab passes through tab 0 on the way from 3 to 5, so this checks the end state at tab 5:
    // the light frame usable and the object frame not.
    ShowTab(5);
    EXPECT_TRUE(Panel().frmLight->isEnabled());
    EXPECT_FALSE(Panel().frmObj->isEnabled());
}

TEST_F(WorkspacePanelTest, TheDispatcherFillsTheGroupPanelAndNamesMultipleAndNone) {
    QOR_group_set_static(world->cube);
    Select(1, world->cube);
    EXPECT_EQ(QStringLiteral("cube"), Panel().txtSelectedGrpName->text());
    EXPECT_TRUE(Panel().txtSelectedGrpName->isEnabled());
    EXPECT_EQ(gStr[30], Panel().txtSelPolName->text());
    EXPECT_FALSE(Panel().chkGrpDyn->isChecked());
    int32_t r = 0, g = 0, b = 0;
    QOR_polygon_get_color(world->faces[0], &r, &g, &b);
    // The button shows its colour through its style sheet, so the text must match to the blank: a
    // face of colour 10, 20, 30 needs "rgb(10, 20, 30)". The first face stands for the group.
    EXPECT_TRUE(
        Panel().cmdGrpClr->styleSheet().contains(QStringLiteral("rgb(%1, %2, %3)").arg(r).arg(g).arg(b)));

    // The flag is changed in the engine, behind the panel's back. Selecting the other group and
    // then the cube again makes the panel read it afresh.
    QOR_group_set_dynamic(world->cube);
    const int32_t other = QOR_group_create("other");
    QOR_group_set_father_group(other, world->parent);
    Select(1, other);
    Select(1, world->cube);
    EXPECT_TRUE(Panel().chkGrpDyn->isChecked());

    MultipleSelection both;
    both.AddGrpHandles(world->cube);
    both.AddGrpHandles(other);
    // The handle passed along is still that of the cube selected before; the set supplies the two
    // groups.
    Sel().Select(EntityMultiple, Sel().SelectedEntity(), &both);
    RecordSelectionChange();
    EXPECT_EQ(gStr[29], Panel().txtSelectedGrpName->text());
    EXPECT_FALSE(Panel().txtSelectedGrpName->isEnabled());
    Select(0, 0);
    // A null QString equals an empty one, so this only asks for an empty box.
    EXPECT_EQ(QString(), Panel().txtSelectedGrpName->text());
}

TEST_F(WorkspacePanelTest, TwoWireframeTogglesInARowRestoreBothSwitchesAndTheButton) {
    const QAction* button = form->Toolbar1(7)->findChild<QAction*>(QStringLiteral("Wireframe"));
    ASSERT_TRUE(button);
    // The start values are kept for comparison and for putting the box switch back at the end.
    const bool box = ShowBoundingBox, wire = ShowWireframe, pressed = button->isChecked();
    ToggleWireframe();
    EXPECT_NE(box, ShowBoundingBox);
    // The wireframe switch ends up opposite to the box switch, and the button follows it. From box
    // on and wire off, one toggle gives off and on, the second on and off. Had both started equal,
    // two toggles would not restore the wireframe switch.
    EXPECT_EQ(!ShowBoundingBox, ShowWireframe);
    EXPECT_EQ(ShowWireframe, button->isChecked());
    ToggleWireframe();
    EXPECT_EQ(box, ShowBoundingBox);
    EXPECT_EQ(wire, ShowWireframe);
    EXPECT_EQ(pressed, button->isChecked());

    // Without a world only the box switch flips.
    form->SetWorldLoaded(false);
    ToggleWireframe();
    form->SetWorldLoaded(true);
    EXPECT_NE(box, ShowBoundingBox);
    EXPECT_EQ(wire, ShowWireframe);
    EXPECT_EQ(pressed, button->isChecked());
    // The third toggle flipped only the box switch, so resetting it alone brings back the start
    // state. The expectations above do not end the test when they fail, so this line is still
    // reached.
    ShowBoundingBox = box;
}

TEST_F(WorkspacePanelTest, WeldFromThePointFrameMergesTheCubesCornersWithProgressInTheStatusBar) {
    Select(1, world->cube);
    ShowTab(1);
    Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
    Panel().ChooseEntry(*Panel().cmbObjEditGeom, gStr[6]);
    form->MenuItem(QStringLiteral("mnuSelectAll"))->trigger();
    // Each of the 6 faces has its own 4 points, which makes 24, three at every corner. The loop
    // below relies on a filled selection.
    ASSERT_EQ(24, Sel().NumOfSelPts());

    // Junk never empties the threshold box.
    QLineEdit& box = *Panel().txtWeldTh;
    // Selecting the old text makes the typed letters replace it rather than land beside it. Return
    // then ends the entry, and the box must hold a number again.
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("junk"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(QStringLiteral("0.1"), box.text());
    // A threshold this large is meant to take in the whole cube, so that all corners merge into
    // one point instead of only the coinciding ones.
    box.setText(QStringLiteral("1000"));
    QTest::keyClick(&box, Qt::Key_Return);

    QTest::mouseClick(Panel().cmdWeld, Qt::LeftButton);
    double first[3], other[3];
    QOR_point_get_xyz(Sel().SelPtsArray()[1], first);
    // The selected points are read from index 1, so the first is the reference and the loop runs
    // from 2 up to and including the count.
    for (int32_t i = 2; i <= Sel().NumOfSelPts(); ++i) {
        QOR_point_get_xyz(Sel().SelPtsArray()[static_cast<size_t>(i)], other);
        // The coordinates are compared exactly, with no tolerance: merged points must share one
        // position, not just lie close together.
        EXPECT_EQ(std::vector(first, first + 3), std::vector(other, other + 3)) << i;
    }
    EXPECT_EQ(ActionCode::WeldSelPts, UndoRedoStack()->Retrive()->ActionType);
    EXPECT_TRUE(form->ProgressBar1()->isHidden());
    EXPECT_EQ(form->StatusBar1(), form->ProgressBar1()->parentWidget());
    EXPECT_EQ(0, reports);
}

TEST_F(WorkspacePanelTest, TheProgressBarShowsInTheStatusBarOnlyInProgressMode) {
    GetStatusLine().SetProgressMode(true);
    // isVisible is true only if every parent is showing too, so this also needs the status bar and
    // the main window on screen.
    EXPECT_TRUE(form->ProgressBar1()->isVisible());
    EXPECT_EQ(0, form->ProgressBar1()->value());
    GetStatusLine().SetProgressMax(8);
    GetStatusLine().SetProgressCurrent(3);
    EXPECT_EQ(8, form->ProgressBar1()->maximum());
    EXPECT_EQ(3, form->ProgressBar1()->value());
    GetStatusLine().SetProgressMode(true); // again: starts over
    EXPECT_EQ(0, form->ProgressBar1()->value());
    GetStatusLine().SetProgressMode(false);
    EXPECT_TRUE(form->ProgressBar1()->isHidden());
}

// The workspace trees and panel following the world document's operations alone, on a world of
// groups "box" and "crate", a camera, a track and a background, all in the trees.
class WorkspacePanelWorldTest : public SceneTreeTest {
protected:
    // The base set-up comes first because the groups need the document's root group. The entities
    // are made directly in the engine, so both trees are filled from the world afterwards.
    void SetUp() override {
        SceneTreeTest::SetUp();
        box = NewGroup("box", Doc().RootGroup);
        crate = NewGroup("crate", Doc().RootGroup);
        cam = NewCamera("cam");
        loop = NewTrack("loop");
        sky = NewBackground("sky");
        trwGroupView_Populate();
        Doc().CameraMarkers->RemoveAll();
        trwCamTrackBK_Populate();
    }
    static WorkspacePanel& Panel() { return *CurrentWorkspacePanel(); }
    // The entity selected through the dispatcher, as a click selects it.
    static void Select(int32_t kind, int32_t handle) { Sel().Select(kind, handle); }
    // The selection set without the dispatcher seeing a previous one to leave, as a delete or an
    // undo sets it, and the dispatcher run.
    static void SetSelectionAfterLeave(int32_t kind, int32_t handle) {
        // Each call sets one half of the pair and passes the other through unchanged: first the
        // new kind with the old handle, then that kind, read back, with the new handle. The
        // current selection gets the same treatment, leaving previous and current equal.
        SetTestPrevSelection(kind, Sel().PrevSelectedEntity());
        SetTestPrevSelection(Sel().PrevSelectedEntityType(), handle);
        SetTestSelection(kind, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), handle);
        GetSceneHub().SelectionSet.Emit();
    }
    // The frames come in a fixed order, so comparing with a one-element list proves both that the
    // wanted frame is up and that the other two are not.
    static std::vector<QFrame*> CamFramesShown() {
        std::vector<QFrame*> shown;
        for (QFrame* f : {Panel().frmCam, Panel().frmTrack, Panel().frmBackground})
            if (!f->isHidden())
                shown.push_back(f);
        return shown;
    }

public:
    // These are public because the tests take pointers to them through this class's name. TEST_F
    // derives a new class for each test, and C++ does not let a derived class form such a pointer
    // to a protected member of its base.
    int32_t box = 0, crate = 0, cam = 0, loop = 0, sky = 0;
};

// A track or background leaving the world while it is shown leaves its folder the current node,
// and the camera tab's frames go once nothing is selected through the document; brought back, it
// is current, and selected again it shows.
TEST_F(WorkspacePanelWorldTest, TheCameraTabAndTreeFollowAShownTrackOrBackgroundLeavingAndComingBack) {
    // Pointers to members let one table row name the handle and the frame, which the loop then
    // applies to the running test and the current panel.
    struct Case {
        const char* what;
        int32_t kind;
        int32_t WorkspacePanelWorldTest::*handle;
        QFrame* WorkspacePanel::*frame;
        const char* folder;
    };
    const Case cases[] = {
        {"track", EntityTrack, &WorkspacePanelWorldTest::loop, &WorkspacePanel::frmTrack, "TRACK"},
        {"background", EntityBackground, &WorkspacePanelWorldTest::sky, &WorkspacePanel::frmBackground,
         "BACKGROUND"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Removing and adding both take a list of handles, so the single one is wrapped in an
        // array used for both.
        const int32_t handles[] = {this->*k.handle};
        // The key is worked out while the entity is still in the world and used again after its
        // return, so the node must come back under the same key.
        const QString key = TreeNodeKey(k.kind, handles[0]);
        Select(k.kind, handles[0]);
        ASSERT_EQ(std::vector<QFrame*>{Panel().*k.frame}, CamFramesShown());
        Doc().RemoveEntities(k.kind, handles);
        EXPECT_EQ(Cams().Node(QLatin1String(k.folder)), Cams().currentItem());
        // The kind says nothing is selected although the handle of the removed entity is still
        // passed; the frames must go by the kind.
        Sel().Select(EntityNone, handles[0]);
        EXPECT_TRUE(CamFramesShown().empty());
        EXPECT_EQ(-1, ShownCamWorkspaceFrame());
        EXPECT_EQ(Cams().Node(QLatin1String(k.folder)), Cams().currentItem());
        Doc().AddEntities(k.kind, handles);
        // The node is current again right after the adding, before the selection names the entity.
        EXPECT_EQ(Cams().Node(key), Cams().currentItem());
        Sel().Select(k.kind, handles[0]);
        EXPECT_EQ(std::vector<QFrame*>{Panel().*k.frame}, CamFramesShown());
        EXPECT_EQ(Cams().Node(key), Cams().currentItem());
    }
}

// A background that leaves unseen, its picture deleted while a camera is shown, leaves the camera
// tab as it is.
TEST_F(WorkspacePanelWorldTest, ABackgroundLeavingUnseenLeavesTheShownCameraFrame) {
    Select(EntityCamera, cam);
    ASSERT_EQ(std::vector<QFrame*>{Panel().frmCam}, CamFramesShown());
    // The background is never selected in this test, so its removal must not touch a frame that
    // belongs to the camera.
    const int32_t gone[] = {sky};
    Doc().RemoveEntities(EntityBackground, gone);
    EXPECT_EQ(std::vector<QFrame*>{Panel().frmCam}, CamFramesShown());
    EXPECT_EQ(frmCam, ShownCamWorkspaceFrame());
}

// The selected group taken out of the world leaves the Edit Group tab offering New Object alone
// once the selection is no group; a group put in its place keeps the tab's mode.
TEST_F(WorkspacePanelWorldTest, TheEditGroupTabLetsGoOfTheSelectedGroupLeavingTheWorld) {
    struct Case {
        const char* what;
        int32_t kindAfter;
        int32_t WorkspacePanelWorldTest::*handleAfter;
        QStringList entries;
        QString mode;
    };
    // A null member pointer means handle 0 after the removal. Only the last row ends on a group,
    // so only there do all three modes and the chosen gStr[4] remain.
    const Case cases[] = {
        {"nothing selected after", EntityNone, nullptr, QStringList{gStr[3]}, gStr[3]},
        {"its sub groups selected after", EntityMultiple, nullptr, QStringList{gStr[3]}, gStr[3]},
        {"another group selected after", EntityGroup, &WorkspacePanelWorldTest::crate,
         QStringList{gStr[3], gStr[4], gStr[5]}, gStr[4]},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int32_t groups[] = {box};
        // The round before took the group out, so it is put back under the root before it can be
        // selected again.
        Doc().AddGroups(groups, Doc().RootGroup);
        Select(EntityGroup, box);
        // Moving off the starting mode makes the outcome visible: a reset shows as gStr[3], a kept
        // mode as gStr[4].
        Panel().ChooseEntry(*Panel().cmbObj, gStr[4]);
        Doc().RemoveGroups(groups);
        // The pointer is tested first, since applying a null member pointer is undefined
        // behaviour.
        SetSelectionAfterLeave(k.kindAfter, k.handleAfter ? this->*k.handleAfter : 0);
        QStringList entries;
        for (int i = 0; i < Panel().cmbObj->count(); ++i)
            entries << Panel().cmbObj->itemText(i);
        EXPECT_EQ(k.entries, entries);
        EXPECT_EQ(k.mode, Panel().cmbObj->currentText());
        // The New Object frame must be up exactly when that mode is expected. In the last row both
        // sides are false, so a frame wrongly shown fails there too.
        EXPECT_EQ(k.mode == gStr[3], !Panel().frmNewObj->isHidden());
    }
}

} // namespace
