/*
 * Drives Delete and Update of the textures panel through the main window and checks the outcome in
 * the engine, the trees, the selection and the undo stack. A test usually makes its pictures and
 * whatever shows them, calls Fill so that the list holds them, clicks a node, and then runs a menu
 * item, button or handler. That order matters, because the command acts on the selected node.
 * Message boxes are recorded in `messages` and answered from `answer`. The undo stack is shared by
 * the rounds of a looping test, so such tests reset it between rounds when they count on its
 * entries.
 */
#include "app/LocaleResources.h"
#include "entities/DeleteCommand.h"
#include "mainwindow/Form1.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/Selection.h"
#include "tests/panels/SelectionShown.h"
#include "tests/textures/TexturesFixture.h"
#include "textures/TextureNodeKeys.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <array>
#include <functional>
#include <ostream>

namespace {

// The textures panel's Delete and Update on the real main window; the warning is answered with
// `answer`.
class TextureDeleteUpdate : public TexturesTest {
protected:
    // Installed after the base set-up, so this responder is the one in force when a test starts.
    // It captures `this` and reads `answer` at each box, so a test can change the reply between
    // two deletes.
    void SetUp() override {
        TexturesTest::SetUp();
        SetMsgBoxResponder([this](const MsgBoxRequest& r) {
            messages.push_back(r.prompt.toStdString());
            return answer;
        });
    }

    // A background showing the bitmap, in the world (saved with it) with its node in the
    // cameras/tracks/backgrounds tree, or out of it.
    static int32_t Background(const char* name, int32_t bitmap, bool inWorld = true) {
        // The save flag and the tree node are set separately. The flag is what Delete goes by, and
        // the node is only its display, so a test can make the two disagree.
        const int32_t bk = QOR_background_create(name, bitmap);
        QOR_background_set_save_flag(bk, inWorld ? 1 : 0);
        if (inWorld)
            RequireSceneTreeNodes().AddNode(QStringLiteral("BACKGROUND"), Key("Background", bk),
                                            QString::fromLatin1(name), QStringLiteral("Background"));
        return bk;
    }
    static bool HasNode(const QString& key) { return RequireSceneTreeNodes().HasNode(key); }
    // Walks the engine's list and only compares handles, so the handle of a deleted background is
    // not itself passed to the engine.
    static bool BackgroundExists(int32_t bk) {
        for (int32_t b = QOR_background_get_first_background(); b != 0; b = QOR_background_get_next(b))
            if (b == bk)
                return true;
        return false;
    }
    // The folder is found by the key in its UserRole data; its image name is in the next role. A
    // missing folder gives an empty string, which fails a comparison with "Folder".
    static QString Image(const char* folderKey) {
        const QTreeWidget& tree = *Panel().trwTextures;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            if (tree.topLevelItem(i)->data(0, Qt::UserRole).toString() == QLatin1String(folderKey))
                return tree.topLevelItem(i)->data(0, Qt::UserRole + 1).toString();
        return {};
    }
    // Goes through the menu's action, so the link from the action to the handler is tested too.
    // Calls to the panel's _Click methods skip that link.
    void Menu(const char* item) const { form->MenuItem(QString::fromLatin1(item))->trigger(); }
    static bool Changed() { return UndoRedoStack()->SaveRequired(); }

    // Writes art/<name>.bmp again as a w x h picture of one colour.
    void Rewrite(const QString& name, int w, int h, const QColor& colour) const {
        // A fatal assertion returns from this helper only, and the calling test runs on with the
        // old file still in place.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(Path(QStringLiteral("art/") + name + QStringLiteral(".bmp")), "BMP"));
    }
    // The index is narrowed to a byte, so callers must stay within 0 to 255. The tests ask for 0,
    // which holds the colour of a one-colour picture.
    static std::array<int, 3> Rgb(int32_t bitmap, int index) {
        uint8_t r = 0, g = 0, b = 0;
        QOR_bitmap_index_to_rgb(bitmap, static_cast<uint8_t>(index), &r, &g, &b);
        return {r, g, b};
    }

    // Yes by default, so a delete goes ahead unless the test sets another reply.
    int answer = vbYes;
};

// The picture is the only one in the list and the polygon the only one showing it, so one delete
// empties the folder, the preview and the polygon at once.
TEST_F(TextureDeleteUpdate, DeletingTheLastBitmapLeavesAnEmptyFolderAndNoPreview) {
    const int32_t wall = Bitmap(QStringLiteral("wall"), 8, 8);
    const int32_t group = SquaresGroup("box", 1);
    const int32_t polygon = Polygons(group)[0];
    QOR_polygon_set_bitmap_fill(polygon, wall);
    Fill();
    Panel().trwTextures->expandAll();
    Panel().ClickNode(Key("Map", wall));
    // Without a size on show here, the empty label after the delete would prove nothing.
    ASSERT_FALSE(Panel().lblTextureDim->text().isEmpty());

    Menu("mnuTextureDelete");
    ASSERT_EQ(1u, messages.size());
    // The warning also names what the 2D animations lose.
    EXPECT_NE(std::string::npos, messages[0].find("2D animations"));
    // The folder itself stays when its last entry goes, and it has the plain folder image again.
    EXPECT_EQ("MAP[] ANIMATION[]", Dump());
    EXPECT_EQ(QStringLiteral("Folder"), Image("MAP"));
    EXPECT_TRUE(Panel().imgTexture->pixmap().isNull());
    EXPECT_TRUE(Panel().lblTextureDim->text().isEmpty());
    EXPECT_FALSE(Panel().cmdTextureUpdate->isEnabled());
    // The engine answers 0 for the width of a deleted handle; it was 8 before.
    EXPECT_EQ(0, QOR_bitmap_get_width(wall));
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(polygon));
    // Not undoable, but the world has to be saved again.
    EXPECT_EQ(nullptr, Newest());
    // With no undo entry, the need to save has to be recorded apart from the entries, or closing
    // the world could lose the delete unasked.
    EXPECT_TRUE(Changed());
    EXPECT_EQ(0, reports);
}

// Two backgrounds in the world share the deleted picture, a third shows another one, and a fourth
// is out of the world. Only the first two may go.
TEST_F(TextureDeleteUpdate, DeletingABitmapDeletesTheBackgroundsThatShowItWithTheirNodes) {
    const int32_t sky = Bitmap(QStringLiteral("sky"));
    const int32_t sea = Bitmap(QStringLiteral("sea"));
    const int32_t day = Background("day", sky);
    const int32_t night = Background("night", sky);
    const int32_t water = Background("water", sea);
    // Deleted by the user before, held by its undo record: it stays for the record.
    const int32_t held = Background("held", sky, false);
    Fill();
    Panel().ClickNode(Key("Map", sky));
    Panel().mnuTextureDelete_Click();
    for (const int32_t gone : {day, night}) {
        EXPECT_FALSE(BackgroundExists(gone)) << gone;
        EXPECT_FALSE(HasNode(Key("Background", gone))) << gone;
    }
    EXPECT_TRUE(BackgroundExists(water));
    EXPECT_TRUE(HasNode(Key("Background", water)));
    EXPECT_EQ(sea, QOR_background_get_bitmap(water));
    EXPECT_TRUE(BackgroundExists(held));
    // The background that stays must let go of the deleted picture, or its undo record would bring
    // back a handle to nothing.
    EXPECT_EQ(0, QOR_background_get_bitmap(held));
    EXPECT_EQ("MAP[sea] ANIMATION[]", Dump());
    const QTreeWidgetItem* seaEntry = Entry(0, 0);
    ASSERT_NE(nullptr, seaEntry);
    EXPECT_EQ(QStringLiteral("Texture"), seaEntry->data(0, Qt::UserRole + 1));
    EXPECT_EQ(0, reports);
}

// Whether a background is in the world is the world's to say, not its node's.
TEST_F(TextureDeleteUpdate, ABackgroundInTheWorldGoesWithItsBitmapWhateverTheTreeShows) {
    // Flag and node contradict each other on purpose: `day` is in the world without a node, `held`
    // is out of it with one. A delete that went by the nodes would keep `day` and remove `held`.
    const int32_t sky = Bitmap(QStringLiteral("sky"));
    const int32_t day = Background("day", sky);
    RequireSceneTreeNodes().RemoveNode(Key("Background", day));
    const int32_t held = Background("held", sky, false);
    RequireSceneTreeNodes().AddNode(QStringLiteral("BACKGROUND"), Key("Background", held),
                                    QStringLiteral("held"), QStringLiteral("Background"));
    Fill();
    Panel().ClickNode(Key("Map", sky));
    Panel().mnuTextureDelete_Click();
    EXPECT_FALSE(BackgroundExists(day));
    EXPECT_TRUE(BackgroundExists(held)) << "out of the world, it stays for its undo record";
}

// The animation has two frames, `first` and `second`, and loses one. The animation itself must
// stay in the list.
TEST_F(TextureDeleteUpdate, DeletingAnAnimationsFrameTakesTheFrameOutOfTheAnimation) {
    const int32_t first = Bitmap(QStringLiteral("first"));
    const int32_t second = Bitmap(QStringLiteral("second"));
    const int32_t walk = QOR_animation_create("walk");
    QOR_animation_add_bitmap(walk, 1, first, 0);
    QOR_animation_add_bitmap(walk, 1, second, 1);
    Fill();
    // A frame picture added from a file again gets a node of its own.
    Panel().AddTexture(Path(QStringLiteral("art/first.bmp")));
    // Adding the file again must lead to the handle the animation already uses. With a new handle,
    // the delete would not touch the frame.
    ASSERT_EQ(Key("Map", first), Panel().SelectedKey());
    Panel().mnuTextureDelete_Click();
    // The frame count is read after the delete, so both a shorter animation and an emptied frame
    // would pass. What fails is a remaining frame that still names the deleted picture.
    for (int32_t f = 0; f < QOR_animation_get_number_of_frames(walk); ++f)
        EXPECT_NE(first, QOR_animation_get_bitmap(walk, 1, f)) << f;
    // `second` is still loaded, but it is shown only as part of the animation, so the list of maps
    // is empty.
    EXPECT_EQ("MAP[] ANIMATION[walk]", Dump());
    EXPECT_EQ(0, reports);
}

// Two of three squares show the animation and the third a bitmap, so the test sees both who gets
// the fallback colour and who must be left alone.
TEST_F(TextureDeleteUpdate, DeletingAnAnimationGivesItsPolygonsTheFallbackColourWithoutAQuestion) {
    const int32_t wall = Bitmap(QStringLiteral("wall"));
    const int32_t spin = QOR_animation_create("spin");
    QOR_animation_add_bitmap(spin, 1, Bitmap(QStringLiteral("frame")), 0);
    const int32_t group = SquaresGroup("row", 3);
    const std::vector<int32_t> pols = Polygons(group);
    QOR_polygon_set_animation(pols[0], spin);
    QOR_polygon_set_animation(pols[1], spin);
    QOR_polygon_set_bitmap_fill(pols[2], wall);
    Fill();
    Panel().ClickNode(Key("Animation", spin));
    // The preview has to be running first, so that a stopped timer later shows that the delete
    // stopped it.
    ASSERT_TRUE(Panel().tmrAnimPreview->isActive());
    Menu("mnuTextureDelete");
    // A bitmap's delete asks first; an animation's goes straight ahead.
    EXPECT_TRUE(messages.empty());
    for (int i = 0; i < 2; ++i) {
        int32_t r = 0, g = 0, b = 0;
        QOR_polygon_get_color(pols[i], &r, &g, &b);
        EXPECT_EQ((std::array<int32_t, 3>{100, 100, 255}), (std::array<int32_t, 3>{r, g, b})) << i;
        EXPECT_EQ(0, QOR_polygon_get_animation(pols[i])) << i;
    }
    EXPECT_EQ(wall, QOR_polygon_get_bitmap_handle(pols[2]));
    EXPECT_FALSE(Panel().tmrAnimPreview->isActive());
    // The picture that was the animation's frame does not turn up among the maps once the
    // animation is gone.
    EXPECT_EQ("MAP[wall] ANIMATION[]", Dump());
    EXPECT_EQ(QStringLiteral("Folder"), Image("ANIMATION"));
    EXPECT_TRUE(Changed());
    EXPECT_EQ(0, reports);
}

// Both refusals run on the same picture in turn, so the second round also needs the first to have
// left everything in place.
TEST_F(TextureDeleteUpdate, NoOrCancelToTheWarningChangesNothing) {
    const int32_t wall = Bitmap(QStringLiteral("wall"));
    const int32_t bk = Background("day", wall);
    Fill();
    for (const int reply : {vbNo, vbCancel}) {
        answer = reply;
        Panel().ClickNode(Key("Map", wall));
        Panel().mnuTextureDelete_Click();
        EXPECT_EQ("MAP[wall] ANIMATION[]", Dump()) << reply;
        EXPECT_EQ(4, QOR_bitmap_get_width(wall)) << reply;
        EXPECT_TRUE(BackgroundExists(bk)) << reply;
        EXPECT_TRUE(HasNode(Key("Background", bk))) << reply;
        EXPECT_EQ(Key("Map", wall), Panel().SelectedKey()) << reply;
    }
    // One warning per reply shows that both rounds did ask, and were not skipped for some other
    // reason.
    EXPECT_EQ(2u, messages.size());
    EXPECT_FALSE(Changed());
}

// The selected background going with its picture leaves nothing selected, whatever was selected
// before it: the trees, the workspace panel and the plug-ins (told of another selected entity)
// all follow.
TEST_F(TextureDeleteUpdate, TheSelectedBackgroundGoingWithItsPictureLeavesNothingSelected) {
    int told = 0;
    const Connection plugins = GetSceneHub().SelectedEntityChanged.Connect([&] { ++told; });
    // The second round selects a light before the background. If the delete fell back to the
    // earlier selection, the light would show up as selected.
    for (const bool lightFirst : {false, true}) {
        SCOPED_TRACE(lightFirst ? "a light selected before" : "nothing selected before");
        const int32_t wall = Bitmap(QStringLiteral("wall"));
        const int32_t bk = Background("day", wall);
        const double at[3] = {1, 2, 3};
        const int32_t light = QOR_light_create("lamp", at);
        QOR_light_set_save_flag(light, 1);
        RequireSceneTreeNodes().AddNode(QStringLiteral("LIGHT"), Key("Light", light), QStringLiteral("lamp"),
                                        QStringLiteral("Light"));
        if (lightFirst)
            Click(*trwLight::Instance(), Key("Light", light));
        Click(*trwCamTrackBK::Instance(), Key("Background", bk));
        ASSERT_EQ(bk, Sel().SelectedEntity());
        // The panel must really show the background first, or the empty frames checked after the
        // delete would mean nothing.
        ASSERT_EQ("background", ShownOfSelection().frames);
        form->tabWorkspace()->setCurrentIndex(TexturesPanel::kTab);
        Fill();
        Panel().ClickNode(Key("Map", wall));
        // The clicks above also change the selected entity, so the count starts again here and
        // covers the delete alone.
        told = 0;
        Panel().mnuTextureDelete_Click();
        ASSERT_FALSE(BackgroundExists(bk));
        const SelectionShown shown = ShownOfSelection();
        EXPECT_EQ("none", shown.selection);
        EXPECT_EQ("", shown.marked);
        EXPECT_EQ("(off)", shown.nameBox);
        EXPECT_EQ("", shown.frames);
        // Exactly one notice: zero would leave the plug-ins with a deleted background, and two
        // would mean that an intermediate selection was announced.
        EXPECT_EQ(1, told) << "the plug-ins hear that the background is no longer selected";
        // The next round makes a light of its own, so this one's node is taken out of the tree.
        RequireSceneTreeNodes().RemoveNode(Key("Light", light));
    }
    EXPECT_EQ(0, reports);
}

// The apply of a bitmap or of a 2D animation, its texture deleted since (the animation's polygons
// given a colour): Undo and Redo pass over the texture, which no polygon shows again.
TEST_F(TextureDeleteUpdate, UndoOfAnEntryThatNamesADeletedBitmapPassesOverIt) {
    for (const bool animation : {false, true}) {
        SCOPED_TRACE(animation ? "a 2D animation" : "a bitmap");
        const int32_t wall = Bitmap(QStringLiteral("wall"));
        int32_t texture = wall;
        QString key = Key("Map", wall);
        if (animation) {
            texture = QOR_animation_create("spin");
            QOR_animation_add_bitmap(texture, 1, Bitmap(QStringLiteral("frame")), 0);
            key = Key("Animation", texture);
        }
        const int32_t group = SquaresGroup("box", 2);
        const std::vector<int32_t> pols = Polygons(group);
        Fill();
        SelectGroup(group, pols);
        Panel().ClickNode(key);
        Panel().cmdTextureApplyToSel_Click(animation ? 0 : 1);
        // An entry on the stack and the texture on the polygon are both needed, or the Undo below
        // would have nothing to pass over.
        ASSERT_NE(nullptr, Newest());
        ASSERT_EQ(texture,
                  animation ? QOR_polygon_get_animation(pols[0]) : QOR_polygon_get_bitmap_handle(pols[0]));
        Panel().ClickNode(key);
        Panel().mnuTextureDelete_Click();
        form->mnuUndo_Click();
        form->mnuRedo_Click();
        EXPECT_EQ(0, reports);
        EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(pols[0]));
        EXPECT_EQ(0, QOR_polygon_get_animation(pols[0]));
        // Clears this round's entries, so that the check of the newest entry in the next round
        // cannot be met by an old one.
        UndoRedoStack()->Reset();
    }
}

// What a polygon shows: its plain colour and, over it, its bitmap or 2D animation (0 none).
struct Shown {
    std::array<int32_t, 3> colour{};
    int32_t bitmap = 0;
    int32_t animation = 0;
    // Compares all three members, so a wrong plain colour fails a test even when neither side has
    // a texture.
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shown.
// Without it a failure would print raw bytes.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "colour " << s.colour[0] << "," << s.colour[1] << "," << s.colour[2] << " bitmap " << s.bitmap
        << " animation " << s.animation;
}

Shown ShownOn(int32_t polygon) {
    Shown s;
    QOR_polygon_get_color(polygon, &s.colour[0], &s.colour[1], &s.colour[2]);
    s.bitmap = QOR_polygon_get_bitmap_handle(polygon);
    s.animation = QOR_polygon_get_animation(polygon);
    return s;
}

// A face shows an earlier picture; a texture is applied to it, then deleted, which leaves the
// face its plain colour (a bitmap's face its own, an animation's the fallback one). Ctrl+Z gives
// the earlier picture back, and Ctrl+A gives back what that Undo took: the plain colour, however
// often the two alternate, and also when the world was saved before them.
TEST_F(TextureDeleteUpdate, RedoOfAnApplyWhoseTextureWasDeletedGivesBackWhatTheUndoTook) {
    // Key presses reach the shortcuts only in the active window, and activation can arrive late,
    // so the test waits for it.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTreeWidget& tree = *Panel().trwTextures;
    // A real mouse click at the middle of the node's row. The tree is expanded and scrolled first,
    // because an item that is hidden or out of view has no usable place to click.
    const auto clickNode = [&](const QString& key) {
        tree.expandAll();
        QTreeWidgetItem* node = nullptr;
        for (QTreeWidgetItemIterator it(&tree); *it && !node; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                node = *it;
        ASSERT_NE(nullptr, node) << key.toStdString();
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree.visualItemRect(node).center());
        ASSERT_EQ(node, tree.currentItem());
    };
    // The keys as the user presses them, wherever the focus is in the main window.
    const auto press = [](Qt::Key key) {
        // With no widget in focus, the key goes to the active window, where the shortcut is still
        // heard.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), key, Qt::ControlModifier);
    };
    struct Case {
        const char* name;
        bool animation;
        bool saved;
    };
    const Case cases[] = {
        {"a bitmap", false, false},
        {"a 2D animation", true, false},
        {"a bitmap, the world saved after the delete", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoRedoStack()->Reset();
        const int32_t earlier = Bitmap(QStringLiteral("stone"));
        int32_t texture = Bitmap(QStringLiteral("tile"));
        QString key = Key("Map", texture);
        if (c.animation) {
            texture = QOR_animation_create("spin");
            QOR_animation_add_bitmap(texture, 1, Bitmap(QStringLiteral("frame")), 0);
            key = Key("Animation", texture);
        }
        const int32_t group = SquaresGroup("box", 2);
        const std::vector<int32_t> pols = Polygons(group);
        // The face starts with `stone`, so Undo has an earlier picture to return to. Only this
        // face is selected, and the second one serves as the unchanged neighbour.
        QOR_polygon_set_bitmap_fill(pols[0], earlier);
        const Shown before = ShownOn(pols[0]);
        const Shown other = ShownOn(pols[1]);
        Fill();
        SelectGroup(group, {pols[0]});

        clickNode(key);
        QTest::mouseClick(Panel().cmdTextureApplyToSel[1], Qt::LeftButton);
        ASSERT_EQ(texture, c.animation ? ShownOn(pols[0]).animation : ShownOn(pols[0]).bitmap);
        clickNode(key);
        Menu("mnuTextureDelete");
        // Taken as found and not as a fixed colour, because the two kinds of texture leave
        // different colours behind.
        const Shown deleted = ShownOn(pols[0]);
        ASSERT_EQ(0, deleted.bitmap);
        ASSERT_EQ(0, deleted.animation);
        if (c.saved) {
            AnswerDialogs({Path(QStringLiteral("level.wld"))});
            form->MenuItem(QStringLiteral("mnuSave"))->trigger();
            // Proves that the save went through; otherwise the third case would only repeat the
            // first.
            ASSERT_EQ(Path(QStringLiteral("level.wld")), Doc().CurrentWorldFile);
        }
        // For the bitmap case the face goes from stone to tile, then to plain by the delete. Each
        // round must then give stone on Undo and plain on Redo, never tile. The second round shows
        // that the first left the entry usable.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            press(Qt::Key_Z);
            EXPECT_EQ(before, ShownOn(pols[0])) << "Undo gives the earlier picture back";
            press(Qt::Key_A);
            EXPECT_EQ(deleted, ShownOn(pols[0])) << "Redo gives back what the Undo took";
        }
        EXPECT_EQ(other, ShownOn(pols[1]));
        EXPECT_EQ(0, reports);
        // The stack is emptied before the polygons are deleted, so that no entry is left naming
        // them.
        UndoRedoStack()->Reset();
        QOR_group_delete_members(group);
    }
}

// Entries made before a picture's delete may name a background it took away with it: Undo and
// Redo pass over that background, whatever the entry (its rename, its creation, its delete undone
// before, its selection), and the entries around it still undo and redo.
TEST_F(TextureDeleteUpdate, UndoAndRedoPassOverTheBackgroundsThePictureTookAway) {
    KeyedTree& cams = *trwCamTrackBK::Instance();
    KeyedTree& groups = *trwGroupView::Instance();
    // The node clicked first, as a user selects it before F2: its selection is an entry too.
    const auto rename = [&](KeyedTree& tree, const QString& key, const char* name) {
        Click(tree, key);
        Rename(tree, key, QString::fromLatin1(name));
    };
    struct Case {
        const char* name;
        // Makes the entries that name a background showing the picture; returns the background.
        std::function<int32_t(int32_t picture, int32_t group)> entries;
    };
    const Case cases[] = {
        {"renamed",
         [&](int32_t picture, int32_t) {
             // Made directly in the engine and the tree, which leaves no entry for its creation;
             // the click and the rename make the entries.
             const int32_t bk = Background("day", picture);
             rename(cams, Key("Background", bk), "dusk");
             return bk;
         }},
        {"created",
         [&](int32_t, int32_t) {
             // The dialog is answered with the file of the picture to be deleted, so the new
             // background shows that picture and goes with it. That is asserted after the delete.
             AnswerDialogs({Path(QStringLiteral("art/wall.bmp"))});
             form->tabWorkspace()->setCurrentIndex(kCamerasTab);
             cams.setCurrentItem(cams.Node(QStringLiteral("BACKGROUND")));
             form->mnuCamTrkBkMenuNew_Click();
             // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not
             // compile in a lambda that returns a handle.
             EXPECT_EQ(EntityBackground, Sel().SelectedEntityType());
             return Sel().SelectedEntity();
         }},
        {"selected, then a group",
         [&](int32_t picture, int32_t group) {
             const int32_t bk = Background("day", picture);
             Click(cams, Key("Background", bk));
             Click(groups, Key("Group", group));
             return bk;
         }},
        {"deleted and the delete undone",
         [&](int32_t picture, int32_t) {
             const int32_t bk = Background("day", picture);
             Click(cams, Key("Background", bk));
             mnuCamTrkBkMenuDelete_Click();
             // The background must be back in the world before the picture goes, or the delete
             // would leave it to its undo record.
             form->mnuUndo_Click();
             return bk;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoRedoStack()->Reset();
        const int32_t wall = Bitmap(QStringLiteral("wall"));
        const int32_t group = QOR_group_create("g");
        const int32_t made[] = {group};
        Doc().AddGroups(made, Doc().RootGroup);
        // The two renames enclose the entries of the case: "g" to "g1" before them and "g1" to
        // "g2" after. The group's name then tells whether undo and redo got all the way through.
        rename(groups, Key("Group", group), "g1");
        const int32_t bk = c.entries(wall, group);
        rename(groups, Key("Group", group), "g2");
        ASSERT_EQ("g2", Name(group));

        form->tabWorkspace()->setCurrentIndex(TexturesPanel::kTab);
        Fill();
        Panel().ClickNode(Key("Map", wall));
        Panel().mnuTextureDelete_Click();
        ASSERT_NE(0, bk);
        ASSERT_FALSE(BackgroundExists(bk));
        // Run after each step and not just at the end, since a background that came back for one
        // step could vanish again in the next.
        const auto passedOver = [&](const char* when) {
            EXPECT_FALSE(HasNode(Key("Background", bk))) << when;
            EXPECT_FALSE(Sel().SelectedEntityType() == EntityBackground && Sel().SelectedEntity() == bk)
                << when;
            EXPECT_EQ(0, reports) << when;
        };
        // Taking each click and each rename as one entry, the "renamed" case makes six: two for
        // "g1", two for the background and two for "g2". Eight presses go past the end, where the
        // surplus ones must do no harm either.
        for (int i = 0; i < 8; ++i) {
            form->mnuUndo_Click();
            passedOver("undone");
        }
        EXPECT_EQ("g", Name(group)) << "the entries around it undo";
        for (int i = 0; i < 8; ++i) {
            form->mnuRedo_Click();
            passedOver("redone");
        }
        EXPECT_EQ("g2", Name(group)) << "and redo";
        const int32_t gone[] = {group};
        // The group leaves the document and the stack is emptied before its members are deleted,
        // so neither still refers to them.
        Doc().RemoveGroups(gone);
        UndoRedoStack()->Reset();
        QOR_group_delete_members(group);
    }
}

TEST_F(TextureDeleteUpdate, UpdateAndDeleteActOnThePictureWithEveryTransparentColourItIsHeldWith) {
    // One polygon shows the picture as it is, the other with a transparent colour; the list
    // shows the picture once.
    const int32_t plain = Bitmap(QStringLiteral("wall"));
    // The last argument is the transparent index. Loading the same file with index 0 gives a
    // second handle, which the next assertion requires, or the test would have one bitmap only.
    const int32_t keyed = QOR_bitmap_load(QFile::encodeName(Path(QStringLiteral("art/wall"))).constData(), 0);
    ASSERT_NE(plain, keyed);
    const std::vector<int32_t> pols = Polygons(SquaresGroup("box", 2));
    QOR_polygon_set_bitmap_fill(pols[0], plain);
    QOR_polygon_set_bitmap_fill(pols[1], keyed);
    Fill();
    ASSERT_EQ("MAP[wall] ANIMATION[]", Dump());
    Panel().ClickNode(Key("Map", plain));

    Rewrite(QStringLiteral("wall"), 16, 8, QColor(0, 0, 255));
    Menu("mnuTextureUpdate");
    // Only the node of `plain` was clicked, yet both handles must have the new size, and the
    // second must keep its transparent index.
    EXPECT_EQ(16, QOR_bitmap_get_width(plain));
    EXPECT_EQ(16, QOR_bitmap_get_width(keyed));
    EXPECT_EQ(0, QOR_bitmap_get_transparent_index(keyed));

    Panel().ClickNode(Key("Map", plain));
    Panel().mnuTextureDelete_Click();
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(pols[0]));
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(pols[1]));
    EXPECT_EQ(0, QOR_bitmap_is_bitmap(keyed, "test"));
    EXPECT_EQ(0, reports);
}

TEST_F(TextureDeleteUpdate, UpdateReadsTheChangedFileUnderTheSameHandleAndIndex) {
    Bitmap(QStringLiteral("wall"));
    // The call above writes the file and loads it without this index. The test works on the handle
    // with transparent index 0, so that the update has an index to preserve.
    const int32_t wall = QOR_bitmap_load(QFile::encodeName(Path(QStringLiteral("art/wall"))).constData(), 0);
    const int32_t polygon = Polygons(SquaresGroup("box", 1))[0];
    QOR_polygon_set_bitmap_fill(polygon, wall);
    const int32_t bk = Background("day", wall);
    Fill();
    Panel().ClickNode(Key("Map", wall));
    Rewrite(QStringLiteral("wall"), 16, 8, QColor(0, 0, 255));

    // The button, as the menu item, runs the update.
    QTest::mouseClick(Panel().cmdTextureUpdate, Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(16, QOR_bitmap_get_width(wall));
    EXPECT_EQ((std::array<int, 3>{0, 0, 255}), Rgb(wall, 0));
    EXPECT_EQ(0, QOR_bitmap_get_transparent_index(wall));
    // Polygon and background refer to the picture by handle. As the handle stays the same, they
    // show the new content without being changed themselves.
    EXPECT_EQ(wall, QOR_polygon_get_bitmap_handle(polygon));
    EXPECT_EQ(wall, QOR_background_get_bitmap(bk));
    EXPECT_EQ(Key("Map", wall), Panel().SelectedKey());
    EXPECT_EQ(QStringLiteral("16 x 8"), Panel().lblTextureDim->text());
    EXPECT_EQ(nullptr, Newest());
    EXPECT_TRUE(Changed());

    // The first update made the picture larger, 4 to 16 wide; this one makes it smaller, 16 to 2,
    // and comes through the menu.
    Rewrite(QStringLiteral("wall"), 2, 2, QColor(0, 255, 0));
    Menu("mnuTextureUpdate");
    EXPECT_EQ(2, QOR_bitmap_get_width(wall));
    EXPECT_EQ(0, reports);
}

// A picture read from "wall.jpg" is read again from there, never from a "wall.bmp" beside it.
TEST_F(TextureDeleteUpdate, UpdateReadsThePicturesOwnFileNotAnotherOfItsName) {
    QDir().mkpath(Path(QStringLiteral("art")));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString jpg = Path(QStringLiteral("art/wall.jpg"));
    ASSERT_TRUE(image.save(jpg));
    Fill();
    Panel().AddTexture(jpg);
    const int32_t wall = TextureNodeKeys::HandleOf(Panel().trwTextures->currentItem());
    ASSERT_NE(0, wall);
    // The colour tells which file was read: red means nothing was read again, blue the bitmap
    // beside it, green the picture's own file.
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(Path(QStringLiteral("art/wall.bmp"))));
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(jpg));
    Menu("mnuTextureUpdate");
    EXPECT_TRUE(messages.empty());
    // JPEG is lossy, so pure green (0, 255, 0) may come back slightly off. The limits allow for
    // that and still rule out red and blue.
    const std::array<int, 3> rgb = Rgb(wall, 0);
    EXPECT_TRUE(rgb[0] < 32 && rgb[1] > 200 && rgb[2] < 32) << rgb[0] << " " << rgb[1] << " " << rgb[2];
    EXPECT_EQ(0, reports);
}

// A file that is gone says so; one that cannot be read is named with the reason, as Textures >
// New names it; either way the picture stays as the world held it.
TEST_F(TextureDeleteUpdate, UpdateOfAMissingOrUnreadableFileChangesNothingAndSaysWhy) {
    const int32_t wall = Bitmap(QStringLiteral("wall"));
    Fill();
    struct Case {
        const char* what;
        int reason; // the text of why, or 0: the missing file's message alone
        void (*spoil)(const QString& file);
    };
    const Case cases[] = {
        {"not a picture", 802,
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("not a picture at all");
         }},
        {"cut short", 805,
         [](const QString& file) {
             // A BMP header takes 14 + 40 bytes and fits into the 100 that are kept, but 16 x 16
             // pixels at three bytes each need 768. The header can be read and the pixels run out.
             // The size differs from the held 4 x 4, so a half-done update would show.
             QImage image(16, 16, QImage::Format_RGB32);
             image.fill(Qt::blue);
             ASSERT_TRUE(image.save(file, "BMP"));
             QFile f(file);
             ASSERT_TRUE(f.resize(100));
         }},
        {"missing", 0, [](const QString& file) { QFile::remove(file); }},
    };
    const QString file = Path(QStringLiteral("art/wall.bmp"));
    // Clicked once for all cases, so a failed update must also leave the node selected for the
    // next one.
    Panel().ClickNode(Key("Map", wall));
    for (const Case& c : cases) {
        // Each case must bring exactly one message of its own.
        messages.clear();
        c.spoil(file);
        Panel().mnuTextureUpdate_Click();
        ASSERT_EQ(1u, messages.size()) << c.what;
        const QString shown = QString::fromStdString(messages[0]);
        if (c.reason == 0) {
            EXPECT_EQ(gStr[40], shown) << c.what;
        } else {
            // The path is compared in the platform's own notation, with backslashes on Windows, as
            // the message shows it.
            EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(file))) << c.what << ": " << messages[0];
            EXPECT_TRUE(shown.contains(GetLocaleString(c.reason))) << c.what << ": " << messages[0];
        }
        EXPECT_EQ(4, QOR_bitmap_get_width(wall)) << c.what;
        // Red is what the picture was made with. The spoiled files hold no red picture, so the
        // colour must come from what was already loaded.
        EXPECT_EQ((std::array<int, 3>{255, 0, 0}), Rgb(wall, 0)) << c.what;
        EXPECT_EQ("MAP[wall] ANIMATION[]", Dump()) << c.what;
    }
    // Pins the wording itself, since the check above would also pass if the table entry and the
    // message were both empty.
    EXPECT_EQ(gStr[40].toStdString(), "The file has been moved or deleted. Updating failed!");
    // Three failed updates must not leave the world asking to be saved.
    EXPECT_FALSE(Changed());
}

} // namespace
