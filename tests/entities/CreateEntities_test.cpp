/*
 * Creates lights, cameras and backgrounds through the editor's menus and checks that the parts of
 * the program agree on the result. A menu choice leaves the new entity selected; its handle then
 * leads to the engine's properties, the marker group, the tree node and the newest undo record.
 * Most expectations therefore depend on reading the selection straight after the creation. The
 * last test adds Undo and Redo by keyboard and compares the workspace as a line of text.
 */
#include "app/LocaleResources.h"
#include "entities/NewEntityNames.h"
#include "panels/NewObjectPanel.h"
#include "panels/WorkspacePanel.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/LightGrp.h"
#include "scene/SceneTreeNodes.h"
#include "support/WeldedTable.h"
#include "tests/entities/EntityFixture.h"
#include "undo/ActionCreate.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <string>

namespace {

using CreateEntitiesTest = EntityTest;

// The gap is filled first: with 01 and 03 taken the new light gets 02, and the next one skips 03
// and gets 04.
TEST_F(CreateEntitiesTest, NewNamesTakeTheFirstFreeCounter) {
    NewLight("Light01");
    NewLight("Light03");
    Choose("mnuOmnidirectional");
    EXPECT_EQ("Light02", Name(Sel().SelectedEntity()));
    Choose("mnuOmnidirectional");
    EXPECT_EQ("Light04", Name(Sel().SelectedEntity()));
    // Fills Camera01 to Camera99. Two digits are a minimum width and not a limit, so the next name
    // is Camera100.
    for (int n = 1; n <= 99; ++n)
        NewCamera(QStringLiteral("Camera%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1().constData());
    EXPECT_EQ(QStringLiteral("Camera100"), GetNewCamName());
    // Counters are separate for each kind: the 99 cameras do not move the first background on from
    // 01.
    EXPECT_EQ(QStringLiteral("Background01"), GetNewBkName());
    NewTrack("Track01");
    EXPECT_EQ(QStringLiteral("Track02"), GetNewTrkName());
}

TEST_F(CreateEntitiesTest, LightsFromTheCreateMenuGetTheirTypeMarkerNodeAndEntry) {
    const double at[3] = {0, 0, 0};
    // Reads the type from a freshly created light, so the omnidirectional one can be compared with
    // the engine's default without writing down its number.
    const int32_t engineDefault = QOR_light_get_type_of_light(QOR_light_create("probe", at));

    Choose("mnuOmnidirectional");
    const int32_t omni = Sel().SelectedEntity();
    Choose("mnuDirectional");
    const int32_t directional = Sel().SelectedEntity();
    EXPECT_EQ(kLightsTab, form->tabWorkspace()->currentIndex());

    EXPECT_EQ(engineDefault, QOR_light_get_type_of_light(omni));
    EXPECT_EQ(59, QOR_light_get_type_of_light(directional));
    // Both lights must carry the save flag, own a marker group and hang under the LIGHT folder of
    // the tree.
    for (const int32_t light : {omni, directional}) {
        EXPECT_EQ(1, QOR_light_get_save_flag(light));
        EXPECT_NE(0, Doc().LightMarkers->GetLightGrp(light));
        EXPECT_EQ(QStringLiteral("LIGHT"), KeyedTree::KeyOf(Lights().Node(Key("Light", light))->parent()));
    }
    // The omnidirectional model's faces are triangles, the directional arrow's are not.
    const auto firstFacePoints = [](int32_t light) {
        // Goes from the light to its marker group and on to that group's first polygon, whose
        // point count tells the two models apart.
        return QOR_polygon_get_num_of_points(
            QOR_group_get_first_polygon(Doc().LightMarkers->GetLightGrp(light)));
    };
    EXPECT_EQ(3, firstFacePoints(omni));
    EXPECT_EQ(6, firstFacePoints(directional));
    // 4 is the type code of a light, here and in the undo record; cameras have 2 and backgrounds
    // 5.
    EXPECT_EQ(4, Sel().SelectedEntityType());
    EXPECT_EQ(Key("Light", directional), Lights().SelectedKey());
    ASSERT_EQ(ActionCode::Create, Newest()->ActionType);
    EXPECT_EQ(4, Newest()->Record<ActionCreate>()->Kind());
    EXPECT_EQ(directional, Newest()->Record<ActionCreate>()->Handle());
    // Creating the second light moved the first into the previous selection.
    EXPECT_EQ(4, Sel().PrevSelectedEntityType());
    EXPECT_EQ(omni, Sel().PrevSelectedEntity());
}

TEST_F(CreateEntitiesTest, CameraFromTheCreateMenu) {
    Choose("mnuCamera");
    // The handle is kept because the name, flag, marker and tree checks below all look the camera
    // up by it.
    const int32_t cam = Sel().SelectedEntity();
    EXPECT_EQ(2, Sel().SelectedEntityType());
    EXPECT_EQ("Camera01", Name(cam));
    EXPECT_EQ(1, QOR_camera_get_save_flag(cam));
    EXPECT_NE(0, Doc().CameraMarkers->GetCamGrp(cam));
    EXPECT_TRUE(Cams().HasNode(Key("Camera", cam)));
    EXPECT_EQ(kCamerasTab, form->tabWorkspace()->currentIndex());
    EXPECT_EQ(ActionCode::Create, Newest()->ActionType);
}

// Create > Light leaves the keyboard with the light tree, on its tab, the new light's node
// current (the tutorial tells the user to click into a view before the view keys); Create >
// Camera leaves it with the view.
TEST_F(CreateEntitiesTest, CreateMenuLeavesTheKeyboardWithTheLightTreeOrTheView) {
    // Keyboard focus is given only inside an active window, so the form is shown and activated
    // before any focus is checked.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* view = form->picWindow(0);
    const struct {
        const char* item;
        KeyedTree& tree;
        QWidget* focus;
    } cases[] = {{"mnuOmnidirectional", Lights(), &Lights()},
                 {"mnuCamera", Cams(), view},
                 {"mnuDirectional", Lights(), &Lights()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Each round starts with the focus in the view, so the light cases prove that it moves to
        // the tree and the camera case that it ends in the view.
        view->setFocus();
        Choose(c.item);
        // Lets pending events run, so that a focus change still queued has taken effect before it
        // is checked.
        QApplication::processEvents();
        EXPECT_EQ(c.focus, QApplication::focusWidget());
        EXPECT_EQ(c.tree.Node(TreeNodeKey(Sel().SelectedEntityType(), Sel().SelectedEntity())),
                  c.tree.currentItem());
    }
}

TEST_F(CreateEntitiesTest, BackgroundUsesTheChosenBitmapAndCancelChangesNothing) {
    Choose("mnuCamera");
    // The newest undo record and the node count serve as the state that a cancelled creation must
    // leave untouched.
    const auto before = Newest();
    const int32_t nodes = Cams().NodeCount();
    // An empty path is what a cancelled file dialog gives back. It is meant for the second click,
    // made with the BACKGROUND folder current.
    AnswerDialogs({QString()});
    form->mnuCamTrkBkMenuNew_Click(); // no folder selected: nothing
    Cams().setCurrentItem(Cams().Node(QStringLiteral("BACKGROUND")));
    form->mnuCamTrkBkMenuNew_Click();
    EXPECT_EQ(before, Newest());
    EXPECT_EQ(nodes, Cams().NodeCount());
    EXPECT_EQ(2, Sel().SelectedEntityType());
    // Looking up the name gives 0 while no such background exists, which shows that cancelling
    // left nothing in the engine.
    EXPECT_EQ(0, QOR_background_get_handle("Background01"));

    AnswerDialogs({MakePicture(QStringLiteral("sky"), Qt::blue)});
    // The menu handler works on the tree's current node, so the folder has to be made current
    // before the click.
    Cams().setCurrentItem(Cams().Node(QStringLiteral("BACKGROUND")));
    form->mnuCamTrkBkMenuNew_Click();
    const int32_t background = QOR_background_get_handle("Background01");
    ASSERT_NE(0, background);
    EXPECT_EQ(5, Sel().SelectedEntityType());
    EXPECT_EQ(background, Sel().SelectedEntity());
    EXPECT_EQ(1, QOR_background_get_save_flag(background));
    EXPECT_TRUE(Cams().HasNode(Key("Background", background)));
    EXPECT_EQ(ActionCode::Create, Newest()->ActionType);
    EXPECT_EQ(QStringLiteral("All Supported files|*.bmp;*.jpg;*.jpeg|Bitmaps|*.bmp|JPEG Images|*.jpg;*.jpeg"),
              dialogs.back().filter);
}

// The workspace as the user sees it after a creation: the tab shown, the Edit Group tab's modes
// with the one chosen and the frame it shows, and the sub-mode chosen for geometry editing.
std::string EditTabShown(const Form1& form) {
    // Builds one line such as "tab 1, modes A B, chosen A, frame NewObject, sub-mode C". Two
    // states can then be compared in one check, and a failure prints both in readable form.
    const WorkspacePanel& panel = *CurrentWorkspacePanel();
    std::string shown = "tab " + std::to_string(form.tabWorkspace()->currentIndex()) + ", modes";
    for (int i = 0; i < panel.cmbObj->count(); ++i)
        shown += " " + panel.cmbObj->itemText(i).toStdString();
    shown += ", chosen " + panel.cmbObj->currentText().toStdString() + ", frame";
    const std::pair<const QFrame*, const char*> frames[] = {{panel.frmNewObj, "NewObject"},
                                                            {panel.frmEditGeom, "EditGeometry"},
                                                            {panel.frmEditTexture, "EditTexture"}};
    // isHidden looks at the frame's own state, whereas isVisible would also be false for a frame
    // on a tab that is not in front. The chosen frame is thus recorded even when a creation has
    // switched to the lights or cameras.
    for (const auto& [frame, name] : frames)
        if (!frame->isHidden())
            shown += std::string(" ") + name;
    return shown + ", sub-mode " + panel.cmbObjEditGeom->currentText().toStdString();
}

// A creation made while a group was selected in polygon editing: Undo gives that group back in
// its geometry mode (its welded points built again), and Redo leaves the workspace as the
// creation left it, a new group in "New Object" with its gizmo, not in the polygon editing used
// before, and builds no welded points.
TEST_F(CreateEntitiesTest, RedoOfACreationLeavesTheWorkspaceAsTheCreationLeftIt) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    WorkspacePanel& panel = *CurrentWorkspacePanel();
    Choose("mnuStdGroup_1");
    // Every case starts from this group, and each Undo must bring it back as the selection.
    const int32_t first = Sel().SelectedEntity();
    ASSERT_EQ(EntityGroup, Sel().SelectedEntityType());
    // The keys as the user presses them, wherever the focus is.
    const auto press = [](Qt::Key key) {
        // No widget may have the focus, in which case the key goes to the active window instead of
        // a null pointer.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), key, Qt::ControlModifier);
    };
    struct Case {
        const char* name;
        std::function<void()> create;
    };
    const Case cases[] = {
        {"Create on the New Object panel",
         [&] {
             panel.ChooseEntry(*panel.cmbObj, gStr[3]);
             QTest::mouseClick(CurrentNewObjectPanel()->cmdCreate, Qt::LeftButton);
         }},
        {"Create > Standard Groups > Sphere", [&] { Choose("mnuStdGroup_2"); }},
        {"Create > Camera", [&] { Choose("mnuCamera"); }},
        {"Create > Omnidirectional light", [&] { Choose("mnuOmnidirectional"); }},
        {"New background from the camera tree's menu",
         [&] {
             // The answer is queued when the case runs, just before the click that opens the file
             // dialog.
             AnswerDialogs({MakePicture(QStringLiteral("sky"), Qt::blue)});
             Cams().setCurrentItem(Cams().Node(QStringLiteral("BACKGROUND")));
             form->mnuCamTrkBkMenuNew_Click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left its own creation selected, so the group, the tab, the geometry mode
        // and the sub-mode are set again for the same starting point.
        Click(Groups(), Key("Group", first));
        form->tabWorkspace()->setCurrentIndex(1);
        panel.ChooseEntry(*panel.cmbObj, gStr[4]);
        panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[10]);
        const auto before = Newest();
        c.create();
        // Without a new record, the Undo below would take back some older action and the
        // comparison would mean nothing.
        ASSERT_NE(before, Newest());
        ASSERT_EQ(ActionCode::Create, Newest()->ActionType);
        const int32_t kind = Sel().SelectedEntityType();
        const int32_t made = Sel().SelectedEntity();
        // Taken before Undo touches the workspace; this is the text that Redo has to reproduce.
        const std::string created = EditTabShown(*form);

        // Ctrl+Z is Undo here, and Ctrl+A further down is Redo.
        press(Qt::Key_Z);
        EXPECT_EQ(first, Sel().SelectedEntity());
        EXPECT_EQ(gStr[4], panel.cmbObj->currentText()) << "Undo gives the group back in its geometry mode";
        // Taken after Undo has built the group's welded points again, so any that Redo built would
        // show as a difference.
        const auto welded = WeldedTableEntries();
        press(Qt::Key_A);
        EXPECT_EQ(kind, Sel().SelectedEntityType());
        // Redo must bring the entity back under its old handle, not merely make a similar one.
        EXPECT_EQ(made, Sel().SelectedEntity());
        EXPECT_EQ(created, EditTabShown(*form));
        EXPECT_EQ(welded, WeldedTableEntries()) << "Redo builds no welded points";
    }
    EXPECT_EQ(0, reports);
}

} // namespace
