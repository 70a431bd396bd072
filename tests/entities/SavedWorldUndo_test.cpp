#include "entities/DeleteCommand.h"
#include "mainwindow/WorldSave.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "selection/formSelectionWindow.h"
#include "tests/entities/EntityFixture.h"
#include "textures/TexturesPanel.h"
#include "undo/ActionCreate.h"

#include <QListWidget>
#include <QTreeWidget>

namespace {

// The real main window, its world saved as the user's Save would write it.
class SavedWorldUndoTest : public EntityTest {
protected:
    // A background of the picture, left unused.
    int32_t PicturedBackground(const char* name, const QColor& colour) const {
        const QString picture = MakePicture(QString::fromLatin1(name), colour);
        const int32_t background =
            QOR_background_create(name, QOR_bitmap_load(QFile::encodeName(picture).constData(), -1));
        QOR_background_set_save_flag(background, 1);
        return background;
    }

    // Create > Background from the camera tree's menu, with the picture chosen in the dialog.
    int32_t CreateBackground(const QString& picture) {
        AnswerDialogs({picture});
        Cams().setCurrentItem(Cams().Node(QStringLiteral("BACKGROUND")));
        form->mnuCamTrkBkMenuNew_Click();
        EXPECT_EQ(EntityBackground, Sel().SelectedEntityType());
        return Sel().SelectedEntity();
    }

    // Group > Attach in the selection window: the chosen groups go below the selected group.
    static void Attach(const std::vector<int32_t>& groups) {
        formSelectionWindow::SetSelectionType(-1, 0, 0, -1, 2, 0);
        formSelectionWindow window;
        for (const int32_t g : groups) {
            QListWidgetItem* item = window.ItemOf(EntityGroup, g);
            ASSERT_TRUE(item);
            item->setSelected(true);
        }
        window.cmdOk_Click();
    }
};

// Group > Attach hangs a top-level group that is not the last one below the selected group;
// Undo gives back the world with that group in its former place, Redo the attached world,
// each with its group tree.
TEST_F(SavedWorldUndoTest, AttachUndoneAndRedoneGivesBackEachWorld) {
    const int32_t moved = NewGroup("X", Doc().RootGroup);
    NewSquare(moved, 0);
    const int32_t target = NewGroup("T", Doc().RootGroup);
    NewSquare(NewGroup("I", target), 3);
    NewSquare(NewGroup("Y", Doc().RootGroup), 6);
    Refill();
    SelectGroup(target);
    const SavedWorld start = Saved();
    const std::string startTree = Dump(Groups());

    Attach({moved});
    ASSERT_EQ(target, Father(moved));
    const SavedWorld attached = Saved();
    const std::string attachedTree = Dump(Groups());
    ASSERT_NE(start, attached);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Undo();
        EXPECT_EQ(start, Saved());
        EXPECT_EQ(startTree, Dump(Groups()));
        EXPECT_EQ(target, Sel().SelectedEntity());
        Redo();
        EXPECT_EQ(attached, Saved());
        EXPECT_EQ(attachedTree, Dump(Groups()));
        EXPECT_EQ(target, Sel().SelectedEntity());
    }
    EXPECT_EQ(0, reports);
}

// Remove From Group takes a sub-group that is not its father's last; Undo puts it back in its
// place among its father's groups.
TEST_F(SavedWorldUndoTest, RemoveFromGroupUndoneGivesBackTheOrderOfTheFathersGroups) {
    const int32_t father = NewGroup("F", Doc().RootGroup);
    const int32_t removed = NewGroup("A", father);
    NewSquare(removed, 0);
    NewSquare(NewGroup("B", father), 3);
    Refill();
    SelectGroup(removed);
    const SavedWorld start = Saved();
    const std::string startTree = Dump(Groups());

    Choose("mnuGroupMenuRemoveFrmGrp");
    ASSERT_EQ(Doc().RootGroup, Father(removed));
    const SavedWorld out = Saved();
    Undo();
    EXPECT_EQ(start, Saved());
    EXPECT_EQ(startTree, Dump(Groups()));
    Redo();
    EXPECT_EQ(out, Saved());
    EXPECT_EQ(0, reports);
}

// Two backgrounds made one after the other over a pictured one in use, then each undone and
// redone: every step gives back the saved world it had, and the background in use with it.
TEST_F(SavedWorldUndoTest, CreatedBackgroundsUndoneLeaveTheWorldAndTheBackgroundInUseAsBefore) {
    const int32_t sky = PicturedBackground("sky", Qt::blue);
    QOR_background_use(sky);
    trwCamTrackBK_Populate();
    const SavedWorld start = Saved();
    ASSERT_EQ(1u, start.bitmaps.size());

    const int32_t dawn = CreateBackground(MakePicture(QStringLiteral("dawn"), Qt::yellow));
    const SavedWorld withDawn = Saved();
    const int32_t dusk = CreateBackground(MakePicture(QStringLiteral("dusk"), Qt::red));
    const SavedWorld withDusk = Saved();
    ASSERT_EQ(3u, withDusk.bitmaps.size());
    EXPECT_EQ(dusk, QOR_background_get_used());

    Undo();
    EXPECT_EQ(withDawn, Saved());
    EXPECT_EQ(dawn, QOR_background_get_used());
    Undo();
    EXPECT_EQ(start, Saved());
    EXPECT_EQ(sky, QOR_background_get_used());

    Redo();
    EXPECT_EQ(withDawn, Saved());
    EXPECT_EQ(dawn, QOR_background_get_used());
    EXPECT_NE(0, QOR_bitmap_get_width(QOR_background_get_bitmap(dawn)));
    Redo();
    EXPECT_EQ(withDusk, Saved());
    EXPECT_EQ(dusk, QOR_background_get_used());
}

// Two backgrounds made one after the other of one picture share its bitmap: undoing both gives
// back the world without the picture, redoing both the world with it.
TEST_F(SavedWorldUndoTest, TwoBackgroundsOfOnePictureUndoneLeaveTheWorldWithoutIt) {
    const SavedWorld start = Saved();
    const QString picture = MakePicture(QStringLiteral("dawn"), Qt::yellow);
    CreateBackground(picture);
    const SavedWorld one = Saved();
    CreateBackground(picture);
    const SavedWorld two = Saved();
    ASSERT_EQ(1u, two.bitmaps.size());
    Undo();
    EXPECT_EQ(one, Saved());
    Undo();
    EXPECT_EQ(start, Saved());
    Redo();
    EXPECT_EQ(one, Saved());
    Redo();
    EXPECT_EQ(two, Saved());
    EXPECT_NE(0, QOR_bitmap_get_width(QOR_background_get_bitmap(Sel().SelectedEntity())));
}

// A background made of a picture the world holds already shares its bitmap: undoing it leaves
// the bitmap to the background that shows it.
TEST_F(SavedWorldUndoTest, UndoingABackgroundOfAPictureInUseKeepsThatPicture) {
    const int32_t sky = PicturedBackground("sky", Qt::blue);
    trwCamTrackBK_Populate();
    const SavedWorld start = Saved();
    const int32_t shared = QOR_background_get_bitmap(sky);

    CreateBackground(Path(QStringLiteral("art/sky.bmp")));
    EXPECT_EQ(shared, QOR_background_get_bitmap(Sel().SelectedEntity()));
    Undo();
    EXPECT_EQ(start, Saved());
    EXPECT_EQ(shared, QOR_background_get_bitmap(sky));
    EXPECT_NE(0, QOR_bitmap_get_width(shared));
    EXPECT_EQ(0, QOR_background_get_used());
}

// Deleting the background that is not in use leaves the one in use; so does undoing it.
TEST_F(SavedWorldUndoTest, DeletingABackgroundNotInUseKeepsTheOneInUse) {
    const int32_t sky = PicturedBackground("sky", Qt::blue);
    const int32_t night = PicturedBackground("night", Qt::black);
    QOR_background_use(sky);
    trwCamTrackBK_Populate();
    const SavedWorld start = Saved();

    // Selected again by Undo of the next click, it is not the one in use.
    Click(Cams(), Key("Background", night));
    Click(Cams(), Key("Background", sky));
    Undo();
    ASSERT_EQ(night, Sel().SelectedEntity());
    mnuCamTrkBkMenuDelete_Click();
    EXPECT_EQ(0, QOR_background_get_save_flag(night));
    EXPECT_EQ(sky, QOR_background_get_used());
    const SavedWorld deleted = Saved();
    Undo();
    EXPECT_EQ(sky, QOR_background_get_used());
    EXPECT_EQ(start, Saved());
    Redo();
    EXPECT_EQ(sky, QOR_background_get_used());
    EXPECT_EQ(deleted, Saved());
}

// File > Add World brings a group, a camera, a light, a track and a background; Undo takes every
// one of them out of the saved world and the trees, Redo brings them all back.
TEST_F(SavedWorldUndoTest, AddWorldUndoneTakesOutEverythingTheFileBrought) {
    // The file to add, made from a world of its own.
    const int32_t part = NewGroup("part", Doc().RootGroup);
    NewSquare(part, 0);
    NewCamera("partCam");
    NewLight("partLamp");
    NewTrack("partTrack");
    NewBackground("partSky");
    const QString file = Path(QStringLiteral("part.wld"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(file).constData(), Doc().RootGroup, WorldSaveFlags));
    NewWorld(*form, true);

    const int32_t own = NewGroup("own", Doc().RootGroup);
    NewSquare(own, 5);
    const int32_t sky = NewBackground("sky");
    QOR_background_use(sky);
    trwGroupView_Populate();
    Doc().CameraMarkers->RemoveAll();
    trwCamTrackBK_Populate();
    trwLight_Populate();
    const std::string groups = Dump(Groups()), cams = Dump(Cams()), lights = Dump(Lights());
    const SavedWorld start = Saved();

    AnswerDialogs({file});
    form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();
    ASSERT_NE(0, Doc().AddedWorldGrp);
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Create, entry->ActionType);
    EXPECT_EQ(4u, entry->Record<ActionCreate>()->CreatedWith().size());
    const SavedWorld added = Saved();
    const std::string addedCams = Dump(Cams()), addedLights = Dump(Lights());
    EXPECT_NE(cams, addedCams);
    EXPECT_NE(lights, addedLights);

    Undo();
    EXPECT_EQ(start, Saved());
    EXPECT_EQ(groups, Dump(Groups()));
    EXPECT_EQ(cams, Dump(Cams()));
    EXPECT_EQ(lights, Dump(Lights()));
    EXPECT_EQ(sky, QOR_background_get_used());

    Redo();
    EXPECT_EQ(added, Saved());
    EXPECT_EQ(addedCams, Dump(Cams()));
    EXPECT_EQ(addedLights, Dump(Lights()));
    EXPECT_EQ(sky, QOR_background_get_used());
    EXPECT_EQ(EntityGroup, Sel().SelectedEntityType());
    EXPECT_EQ(Doc().AddedWorldGrp, Sel().SelectedEntity());

    // Undone again and cut off by a new edit: the file's camera and track go for good.
    const std::vector<EntityRef> brought = entry->Record<ActionCreate>()->CreatedWith();
    Undo();
    Edit();
    for (const EntityRef& e : brought)
        EXPECT_EQ(e.kind == EntityCamera || e.kind == EntityTrack, Name(e.handle).empty()) << e.kind;
}

// File > Add World of a file whose groups show pictures, one through a 2D animation: Undo gives
// back the world without the file's pictures and animation, as a save writes it and the textures
// panel lists it; Redo the world with them.
TEST_F(SavedWorldUndoTest, AddWorldUndoneTakesOutTheFilesBitmapsAndAnimations) {
    const int32_t part = AddTexturedGroup("part", MakePicture(QStringLiteral("brick"), Qt::red), 0);
    const int32_t flame =
        QOR_bitmap_load(QFile::encodeName(MakePicture(QStringLiteral("flame"), Qt::yellow)).constData(), -1);
    const int32_t flicker = QOR_animation_create("flicker");
    QOR_animation_add_bitmap(flicker, 1, flame, 0);
    QOR_polygon_set_animation(NewSquare(part, 5), flicker);
    const QString file = Path(QStringLiteral("part.wld"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(file).constData(), Doc().RootGroup, WorldSaveFlags));
    NewWorld(*form, true);
    AddTexturedGroup("own", MakePicture(QStringLiteral("stone"), Qt::gray), 20);
    trwGroupView_Populate();
    const auto listed = [] {
        std::vector<std::string> names;
        const QTreeWidget& tree = *TexturesPanel::Instance()->trwTextures;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            for (int k = 0; k < tree.topLevelItem(i)->childCount(); ++k)
                names.push_back(tree.topLevelItem(i)->child(k)->text(0).toStdString());
        return names;
    };
    TexturesPanel::Instance()->trwTextures_Populate(Path(QStringLiteral("bitmaps")));
    const SavedWorld start = Saved();
    const std::vector<std::string> startListed = listed();

    AnswerDialogs({file});
    form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();
    ASSERT_NE(0, Doc().AddedWorldGrp);
    const SavedWorld added = Saved();
    const std::vector<std::string> addedListed = listed();
    ASSERT_EQ(3u, added.bitmaps.size());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Undo();
        EXPECT_EQ(start, Saved());
        EXPECT_EQ(startListed, listed());
        Redo();
        EXPECT_EQ(added, Saved());
        EXPECT_EQ(addedListed, listed());
    }
    // Undone and cut off by a new edit: the file's pictures leave the engine.
    const int32_t brick = QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(Doc().AddedWorldGrp));
    ASSERT_NE(0, brick);
    Undo();
    Edit();
    EXPECT_EQ(0, QOR_bitmap_is_bitmap(brick, nullptr));
    EXPECT_EQ(start, Saved());
}

// Deleting a picture from the textures panel deletes for good the backgrounds that show it, one
// that File > Add World brought among them, and the undo stack stays. Undo and Redo of that Add
// World pass over the background: nothing is reported, no node comes back for it, and the rest of
// what the file brought leaves the world and comes back.
TEST_F(SavedWorldUndoTest, AddWorldUndoneAndRedonePassesOverABackgroundItsPictureTookAway) {
    const int32_t part = NewGroup("part", Doc().RootGroup);
    NewSquare(part, 0);
    NewCamera("partCam");
    PicturedBackground("partSky", Qt::blue);
    const QString file = Path(QStringLiteral("part.wld"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(file).constData(), Doc().RootGroup, WorldSaveFlags));
    NewWorld(*form, true);
    Doc().CameraMarkers->RemoveAll();
    trwCamTrackBK_Populate();
    const std::string cams = Dump(Cams());

    AnswerDialogs({file});
    form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();
    ASSERT_NE(0, Doc().AddedWorldGrp);
    const auto entry = Newest();
    ASSERT_EQ(ActionCode::Create, entry->ActionType);
    int32_t sky = 0;
    for (const EntityRef& e : entry->Record<ActionCreate>()->CreatedWith())
        if (e.kind == EntityBackground)
            sky = e.handle;
    ASSERT_NE(0, sky);
    ASSERT_TRUE(Cams().HasNode(Key("Background", sky)));
    const std::string addedCams = Dump(Cams());

    TexturesPanel& textures = *TexturesPanel::Instance();
    textures.trwTextures_Populate(Path(QStringLiteral("bitmaps")));
    textures.ClickNode(Key("Map", QOR_background_get_bitmap(sky)));
    answer = vbYes;
    form->MenuItem(QStringLiteral("mnuTextureDelete"))->trigger();
    ASSERT_FALSE(Cams().HasNode(Key("Background", sky)));
    ASSERT_EQ(entry, Newest()) << "the delete keeps the undo stack";
    const std::string withoutSky = Dump(Cams());
    ASSERT_NE(addedCams, withoutSky);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Undo();
        EXPECT_EQ(0, reports);
        EXPECT_EQ(cams, Dump(Cams())) << "the file's camera leaves";
        Redo();
        EXPECT_EQ(0, reports);
        EXPECT_EQ(withoutSky, Dump(Cams())) << "the camera comes back, the background does not";
        EXPECT_EQ(Doc().AddedWorldGrp, Sel().SelectedEntity());
    }
}

} // namespace
