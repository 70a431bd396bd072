#include "app/LocaleResources.h"
#include "mainwindow/WorldDocument.h"
#include "panels/WorkspacePanel.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SceneTreeNodes.h"
#include "tests/panels/SceneTreeFixture.h"
#include "undo/ActionSelect.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportServices.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The camera tree on a world with two cameras of one name and one left out of the saved world,
// tracks and backgrounds in and out of it.
class CamTree : public SceneTreeTest {
protected:
    void SetUp() override {
        SceneTreeTest::SetUp();
        front1 = NewCamera("front");
        camOff = NewCamera("draft", 0);
        front2 = NewCamera("front");
        loop = NewTrack("loop");
        trackOff = NewTrack("old", 0);
        sky = NewBackground("sky");
        night = NewBackground("night", 0);
        Fill();
    }
    // As the world documents do: the marker table is emptied before the fill.
    static void Fill(const std::vector<int32_t>& outOfWorld = {}) {
        Doc().CameraMarkers->RemoveAll();
        trwCamTrackBK_Populate(outOfWorld);
    }
    static bool MarkerHidden(int32_t camera) {
        return QOR_group_is_disable(Doc().CameraMarkers->GetCamGrp(camera)) == 1;
    }

    int32_t front1 = 0, camOff = 0, front2 = 0, loop = 0, trackOff = 0, sky = 0, night = 0;
};

TEST_F(CamTree, FillListsSavedCamerasAndEveryTrackAndBackgroundWhichItPutsInTheWorld) {
    EXPECT_EQ("CAMERA[front, front], TRACK[loop, old], BACKGROUND[sky, night]", Dump(Cams()));
    EXPECT_EQ(2, form->SceneCameraCount());
    EXPECT_EQ(1, QOR_track_get_save_flag(trackOff));
    EXPECT_EQ(1, QOR_background_get_save_flag(night));
    // Every camera has a marker; those left out of the world (the viewports' own among them)
    // keep it hidden.
    EXPECT_FALSE(MarkerHidden(front1));
    EXPECT_TRUE(MarkerHidden(camOff));
    EXPECT_TRUE(MarkerHidden(SceneCameraOf(0)));
    EXPECT_EQ(7, Doc().CameraMarkers->TotalCamGrps());

    // Tracks and backgrounds named as out of the world stay out, with their save flag.
    QOR_track_set_save_flag(trackOff, 0);
    QOR_background_set_save_flag(night, 0);
    Fill({trackOff, night});
    EXPECT_EQ("CAMERA[front, front], TRACK[loop], BACKGROUND[sky]", Dump(Cams()));
    EXPECT_EQ(0, QOR_track_get_save_flag(trackOff));
    EXPECT_EQ(0, QOR_background_get_save_flag(night));

    trwCamTrackBK_Reset();
    EXPECT_EQ("CAMERA, BACKGROUND, TRACK", Dump(Cams()));
}

TEST_F(CamTree, AddWorldListsTheAddedWorldsEntitiesButNotTheDeletedOnesOfTheOpenWorld) {
    // The world file to add holds a track and a background; the open world then loses its own
    // to a delete that an undo record still holds (save flag 0).
    const QString file = Path(QStringLiteral("part.wld"));
    QOR_track_set_save_flag(trackOff, 0);
    QOR_background_set_save_flag(night, 0);
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(file).constData(), 0, 4611));
    QOR_track_set_save_flag(loop, 0);
    QOR_background_set_save_flag(sky, 0);

    AddWorld(*form, file, Vector3D{0, 0, 0});
    ASSERT_NE(0, Doc().AddedWorldGrp);
    EXPECT_EQ("CAMERA[front, front, front, front], TRACK[loop], BACKGROUND[sky]", Dump(Cams()));
    EXPECT_EQ(0, QOR_track_get_save_flag(loop));
    EXPECT_EQ(0, QOR_background_get_save_flag(sky));
    EXPECT_FALSE(Cams().HasNode(Key("Track", loop)));
    EXPECT_FALSE(Cams().HasNode(Key("Background", sky)));
    const auto handleOf = [](const char* folder) {
        return TreeNodeHandle(KeyedTree::KeyOf(Cams().Node(QLatin1String(folder))->child(0)));
    };
    EXPECT_EQ(1, QOR_track_get_save_flag(handleOf("TRACK")));
    EXPECT_EQ(1, QOR_background_get_save_flag(handleOf("BACKGROUND")));
}

TEST_F(CamTree, ALeftClickSelectsByKeyAndTheFocusedViewportLooksThroughACamera) {
    // No click selects before the first mouse-down in the tree, nor after a right-button press.
    Cams().NodeClick(Cams().Node(Key("Camera", front1)));
    Cams().MouseDown(2);
    Cams().NodeClick(Cams().Node(Key("Camera", front1)));
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    EXPECT_EQ(nullptr, Newest());

    PicBoxFocused = 1;
    Click(Cams(), Key("Camera", front2));
    EXPECT_EQ(EntityCamera, Sel().SelectedEntityType());
    EXPECT_EQ(front2, Sel().SelectedEntity());
    const QLabel* caption = CurrentViewportArea()->lblPicView(1);
    EXPECT_EQ(gStr[17], caption->text());
    EXPECT_EQ("front", caption->toolTip().toStdString());
    ASSERT_NE(nullptr, Newest());
    EXPECT_EQ(front2, Newest()->Record<ActionSelect>()->NewHandle());
    // The other viewports keep their views.
    EXPECT_TRUE(CurrentViewportArea()->lblPicView(2)->toolTip().isEmpty());

    // A folder selects nothing and records nothing; a later undo goes back past it.
    const auto cameraEntry = Newest();
    Click(Cams(), QStringLiteral("TRACK"));
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
    EXPECT_EQ(-1, ShownCamWorkspaceFrame());
    EXPECT_EQ(cameraEntry, Newest());
}

TEST_F(CamTree, ABackgroundOrTrackClickShowsItsFrameAndSelectsItOnce) {
    Click(Cams(), Key("Background", night));
    EXPECT_EQ(EntityBackground, Sel().SelectedEntityType());
    EXPECT_EQ(night, Sel().SelectedEntity());
    EXPECT_EQ(frmBackground, ShownCamWorkspaceFrame());
    const auto background = Newest();
    ASSERT_NE(nullptr, background);
    // The selected background again: its frame shows, nothing is recorded.
    ResetCamWorkSpaceFrame();
    Click(Cams(), Key("Background", night));
    EXPECT_EQ(frmBackground, ShownCamWorkspaceFrame());
    EXPECT_EQ(background, Newest());

    const int32_t loop2 = NewTrack("loop");
    Fill();
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{0, 0, 0});
    Click(Cams(), Key("Track", loop2));
    EXPECT_EQ(loop2, Sel().SelectedEntity());
    EXPECT_EQ(frmTrack, ShownCamWorkspaceFrame());
    EXPECT_EQ(0, Sel().NumOfSelTrackPts());
    EXPECT_EQ((Vector3D{5, 5, 0}), Sel().TrackCenter());
    EXPECT_EQ(night, Newest()->Record<ActionSelect>()->OldHandle());
    // The selected track keeps its selected points; another track empties them.
    Sel().SetSelectedTrackPoints(std::vector<int32_t>{0, 0});
    Click(Cams(), Key("Track", loop2));
    EXPECT_EQ(2, Sel().NumOfSelTrackPts());
    Click(Cams(), Key("Track", loop));
    EXPECT_EQ(0, Sel().NumOfSelTrackPts());
    EXPECT_EQ(loop, Sel().SelectedEntity());

    form->mnuUndo_Click();
    EXPECT_EQ(loop2, Sel().SelectedEntity());
}

TEST_F(CamTree, FoldersChangePictureAndCollapsingOneActsAsAClickAfterALeftPress) {
    Click(Cams(), Key("Camera", front1));
    QTreeWidgetItem* cameras = Cams().Node(QStringLiteral("CAMERA"));
    EXPECT_EQ("FolderOpen", KeyedTree::ImageOf(cameras).toStdString());
    // After a right-button press the collapse only folds the folder.
    Cams().MouseDown(2);
    cameras->setExpanded(false);
    EXPECT_EQ("Folder", KeyedTree::ImageOf(cameras).toStdString());
    EXPECT_EQ(front1, Sel().SelectedEntity());
    Cams().MouseDown(1);
    cameras->setExpanded(true);
    cameras->setExpanded(false);
    EXPECT_EQ(EntityNone, Sel().SelectedEntityType());
}

TEST_F(CamTree, AFolderLabelKeepsItsKeyWordAndAnEmptyLabelChangesNothing) {
    // As in another interface language, where the folder shows another word.
    Cams().Node(QStringLiteral("CAMERA"))->setText(0, QStringLiteral("KAMERA"));
    Rename(Cams(), QStringLiteral("CAMERA"), QStringLiteral("Lenses"));
    EXPECT_EQ("CAMERA", Cams().Node(QStringLiteral("CAMERA"))->text(0).toStdString());
    Rename(Cams(), Key("Track", loop), QString());
    EXPECT_EQ("loop", Cams().Node(Key("Track", loop))->text(0).toStdString());
    EXPECT_EQ("loop", Name(loop));
    EXPECT_EQ(nullptr, Newest());
}

TEST_F(CamTree, TheRightButtonSelectsTheNodeUnderThePointerAndOffersWhatAppliesToIt) {
    const struct {
        QString before;  // left-clicked first
        QString pointed; // then right-clicked
        const char* items;
        int32_t kind;
        int32_t entity; // checked when kind is not 0
    } cases[] = {
        {Key("Track", loop), QStringLiteral("BACKGROUND"), "New", EntityNone, 0},
        {Key("Camera", front1), QStringLiteral("TRACK"), "New", EntityNone, 0},
        {Key("Background", sky), QStringLiteral("CAMERA"), "New, Hide All, Show All", EntityNone, 0},
        {Key("Track", loop), Key("Camera", front2), "Delete, Save Current, Hide", EntityCamera, front2},
        {QStringLiteral("CAMERA"), Key("Background", sky), "Delete", EntityBackground, sky},
        {Key("Camera", front2), Key("Track", loop), "Delete", EntityTrack, loop},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.before.toStdString() + " then " + k.pointed.toStdString());
        Click(Cams(), k.before);
        std::string items;
        EXPECT_EQ("mnuCamTrkBkMenu", RightClick(Cams(), k.pointed, &items));
        EXPECT_EQ(k.items, items);
        EXPECT_EQ(k.pointed, Cams().SelectedKey());
        EXPECT_EQ(k.kind, Sel().SelectedEntityType());
        if (k.kind != EntityNone) {
            EXPECT_EQ(k.entity, Sel().SelectedEntity());
        }
    }

    // Away from every node nothing is selected and no menu opens.
    for (const char* folder : {"CAMERA", "BACKGROUND"})
        Cams().Node(QLatin1String(folder))->setExpanded(false);
    Click(Cams(), Key("Track", loop));
    const QPoint below(4, Cams().viewport()->height() - 3);
    ASSERT_EQ(nullptr, Cams().itemAt(below)) << Cams().viewport()->height();
    EXPECT_EQ("", RightClickAt(Cams(), below));
    EXPECT_EQ(Key("Track", loop), Cams().SelectedKey());
    EXPECT_EQ(EntityTrack, Sel().SelectedEntityType());
    EXPECT_EQ(0, reports);
}

TEST_F(CamTree, TheRightButtonOpensTheMenuEvenWithoutAWorld) {
    Click(Cams(), Key("Track", loop));
    EXPECT_EQ("mnuCamTrkBkMenu", RightClick(Cams(), Key("Track", loop)));
    form->SetWorldLoaded(false);
    EXPECT_EQ("mnuCamTrkBkMenu", RightClick(Cams(), QStringLiteral("CAMERA")));
    form->SetWorldLoaded(true);
}

} // namespace
