/*
 * Drives the light tree panel and checks what it shows and what it changes elsewhere. The fixture
 * makes four lights and fills the tree once, so its tests start from the same nodes. Clicks go in
 * through tree nodes, found by light handle, and their effect is read back from the selection
 * state, the undo entries, the menu text and the folder image. The last test stands apart from the
 * fixture: it loads another engine library and puts its own error log in place of the global one,
 * which it hands back at the end.
 */
#include "app/ErrLog.h"
#include "app/LocaleResources.h"
#include "engine/KestromLibrary.h"
#include "panels/LightPanel.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "tests/panels/SceneTreeFixture.h"
#include "undo/ActionSelect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The light tree on a world with two lights of one name, a directional light and a light left
// out of the saved world.
class LightTree : public SceneTreeTest {
protected:
    void SetUp() override {
        SceneTreeTest::SetUp();
        lamp = NewLight("lamp");
        gone = NewLight("gone", 0);
        sun = NewLight("sun");
        // Changed before the fill below, so the fill meets a light whose type was set by hand.
        QOR_light_set_type_of_light(sun, 59);
        // Shares its name with the first light, so only the handle in the node key can tell the
        // two nodes apart.
        twin = NewLight("lamp");
        trwLight_Populate();
    }
    // Counts the points of the first polygon in the light's marker group; equal counts stand for
    // equal marker shapes.
    static int32_t MarkerPoints(int32_t light) {
        return QOR_polygon_get_num_of_points(
            QOR_group_get_first_polygon(Doc().LightMarkers->GetLightGrp(light)));
    }

    int32_t lamp = 0, gone = 0, sun = 0, twin = 0;
};

TEST_F(LightTree, FillRebuildsEveryMarkerOmnidirectionalAndListsTheSavedLights) {
    // The fill empties the marker table itself.
    Doc().LightMarkers->Add(lamp, 1);
    trwLight_Populate();
    // The children come in the order the lights were made, with the twin last.
    EXPECT_EQ("LIGHT[lamp, sun, lamp]", Dump(Lights()));
    // One more marker than there are nodes: the light left out of the tree still gets a marker,
    // but a disabled one.
    EXPECT_EQ(4, Doc().LightMarkers->TotalLightGrps());
    EXPECT_EQ(MarkerPoints(lamp), MarkerPoints(sun));
    EXPECT_EQ(1, QOR_group_is_disable(Doc().LightMarkers->GetLightGrp(gone)));
    EXPECT_EQ(0, QOR_group_is_disable(Doc().LightMarkers->GetLightGrp(sun)));
    EXPECT_FALSE(Lights().HasNode(Key("Light", gone)));
}

TEST_F(LightTree, AClickSelectsTheLightOfTheNodesKeyAndTheFolderSelectsNothing) {
    Click(Lights(), Key("Light", twin));
    EXPECT_EQ(EntityLight, Sel().SelectedEntityType());
    EXPECT_EQ(twin, Sel().SelectedEntity());
    EXPECT_FALSE(LightFrameUpdating);
    const auto entry = Newest();
    ASSERT_NE(nullptr, entry);
    // The name would not prove which light was recorded, since two are called lamp; the handle
    // does.
    EXPECT_EQ(twin, entry->Record<ActionSelect>()->NewHandle());
    // The selected light again changes nothing.
    Click(Lights(), Key("Light", twin));
    // The same entry object is still the newest, so no second one was pushed.
    EXPECT_EQ(entry, Newest());

    Click(Lights(), Key("Light", lamp));
    EXPECT_EQ(lamp, Sel().SelectedEntity());
    // The folder: nothing selected, nothing recorded; so is collapsing it.
    Click(Lights(), QStringLiteral("LIGHT"));
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    // One undo takes back the step from twin to lamp. Had the folder click been recorded, this
    // undo would have led to lamp instead.
    form->mnuUndo_Click();
    EXPECT_EQ(twin, Sel().SelectedEntity());
    EXPECT_EQ(EntityLight, Sel().SelectedEntityType());
    QTreeWidgetItem* folder = Lights().Node(QStringLiteral("LIGHT"));
    EXPECT_EQ("FolderOpen", KeyedTree::ImageOf(folder).toStdString());
    folder->setExpanded(false);
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    EXPECT_EQ("Folder", KeyedTree::ImageOf(folder).toStdString());
}

TEST_F(LightTree, TheRightButtonSelectsTheNodeUnderThePointerBeforeItsMenuOpens) {
    Click(Lights(), Key("Light", lamp));
    std::string items;
    EXPECT_EQ("mnuLightMenu", RightClick(Lights(), QStringLiteral("LIGHT"), &items));
    EXPECT_EQ("New, Hide All, Show All", items);
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    // The menu is the same one as for the folder; its visible items depend on the node that was
    // hit.
    EXPECT_EQ("mnuLightMenu", RightClick(Lights(), Key("Light", sun), &items));
    EXPECT_EQ("Delete, Hide", items);
    EXPECT_EQ(Key("Light", sun), Lights().SelectedKey());
    EXPECT_EQ(EntityLight, Sel().SelectedEntityType());
    EXPECT_EQ(sun, Sel().SelectedEntity());
}

TEST_F(LightTree, TheRightButtonShowsTheLightMenuOnlyWithAWorldAndUnloadingEmptiesTheTree) {
    Click(Lights(), Key("Light", sun));
    EXPECT_EQ("mnuLightMenu", RightClick(Lights(), Key("Light", sun)));
    form->SetWorldLoaded(false);
    // The node is still in the tree here, so the empty menu name comes from the world flag alone.
    EXPECT_EQ("", RightClick(Lights(), Key("Light", sun)));
    form->SetWorldLoaded(true);
    // The closed world's lights do not stay in the tree.
    const ScopedMsgBoxAnswers answers({vbNo});
    form->mnuCloseFile_Click();
    EXPECT_EQ("LIGHT", Dump(Lights()));
}

TEST(LightTreeEngine, AnEngineWithoutTheSaveFlagFunctionLeavesAWarningAndTheFolder) {
    SetAppLCID(409);
    QTemporaryDir dir;
    std::unique_ptr<ErrLog> savedLog = std::move(gErrLog);
    gErrLog = std::make_unique<ErrLog>();
    gErrLog->SetLogFile(dir.filePath(QStringLiteral("ZUL_Error.log")));
    gErrLog->ClearLogFile();
    gErrLog->SetErrLogBeepVal(0);
    KestromLibrary::SetLibraryPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libkestrom_nolightflag.so")));
    trwLight tree;
    EXPECT_NO_THROW(trwLight_Populate());
    KestromLibrary::SetLibraryPath(QString());

    ASSERT_EQ(1, tree.topLevelItemCount());
    EXPECT_EQ("LIGHT", tree.topLevelItem(0)->text(0).toStdString());
    EXPECT_EQ(0, tree.topLevelItem(0)->childCount());
    QFile log(gErrLog->LogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The file was opened without text mode, so the line ends stay as \r\n and can be compared as
    // written.
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Warning:\r\nWrong version of KESTROM.dll found.\r\n"
                                             "Failed extracting information of light objects.\r\n")))
        << text.toStdString();
    gErrLog = std::move(savedLog);
}

} // namespace
