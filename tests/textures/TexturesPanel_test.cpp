#include "app/LocaleResources.h"
#include "entities/CreateEntities.h"
#include "mainwindow/Form1PluginHost.h"
#include "mainwindow/WorldDocument.h"
#include "mainwindow/WorldSave.h"
#include "panels/BackgroundPanel.h"
#include "panels/PolygonPanel.h"
#include "panels/WorkspacePanel.h"
#include "scene/BitmapHelpers.h"
#include "scene/Document.h"
#include "scene/EngineBitmaps.h"
#include "scene/MultipleSelection.h"
#include "support/SelectionSetup.h"
#include "tests/textures/TexturesFixture.h"
#include "textures/FrameTag.h"
#include "textures/TextureNodeKeys.h"
#include "textures/formAnimation.h"
#include "textures/formTrnsClrPcr.h"
#include "textures/formTrnsClrPcrWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <set>
#include <utility>

namespace {

TEST_F(TexturesTest, FillListsPicturesByFileNameLeavingLightMapsAndFramesOut) {
    Fill();
    EXPECT_EQ("MAP[] ANIMATION[]", Dump());

    // Pictures read by their bare names, so the engine's names are those names: one that holds
    // "LIGHTMAP_" after its first character is a light map.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("art"))));
    ASSERT_TRUE(QDir::setCurrent(Path(QStringLiteral("art"))));
    for (const char* name : {"LIGHTMAP_0", "floor_LIGHTMAP_0", "lightmap_x"}) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString file = QString::fromLatin1(name) + QStringLiteral(".bmp");
        EXPECT_TRUE(picture.save(file, "BMP"));
        EXPECT_NE(0, QOR_bitmap_load(QFile::encodeName(file).constData(), -1)) << name;
    }
    ASSERT_TRUE(QDir::setCurrent(before));
    Fill();
    EXPECT_EQ("MAP[LIGHTMAP_0, lightmap_x] ANIMATION[]", Dump());

    // Read from a folder, the engine's name is the path: the rule reads that whole name, so a
    // picture whose own name starts with "LIGHTMAP_" is left out there too.
    Bitmap(QStringLiteral("LIGHTMAP_1"));
    Bitmap(QStringLiteral("wall"));
    Fill();
    EXPECT_EQ("MAP[LIGHTMAP_0, lightmap_x, wall] ANIMATION[]", Dump());
}

TEST_F(TexturesTest, FramesLeaveTheMapFolderEvenWhenTwoAnimationsShareOne) {
    const int32_t a = Bitmap(QStringLiteral("a"));
    const int32_t b = Bitmap(QStringLiteral("b"));
    Bitmap(QStringLiteral("c"));
    const int32_t walk = QOR_animation_create("walk");
    QOR_animation_add_bitmap(walk, 1, a, 0);
    QOR_animation_add_bitmap(walk, 1, b, 1);
    // The same frame in a second view and in a second animation: no node to take away twice.
    QOR_animation_add_bitmap(walk, 2, a, 0);
    const int32_t run = QOR_animation_create("run");
    QOR_animation_add_bitmap(run, 1, b, 0);
    Fill();
    EXPECT_EQ("MAP[c] ANIMATION[walk, run]", Dump());
    EXPECT_EQ(0, reports);
}

// A picture an animation takes as a frame is listed with the animation only, unless a polygon or a
// background of the world shows it too: there the user chooses, updates or deletes it, also once
// the world is read back from its file, where the animation and the polygons share the picture.
TEST_F(TexturesTest, AFrameThatPolygonsOrABackgroundShowStaysListedAlsoAfterReopening) {
    const int32_t wall = AddTexturedGroup("wall", MakePicture(QStringLiteral("Brick"), Qt::red), 0);
    const int32_t brick = QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(wall));
    const int32_t sky =
        QOR_bitmap_load(QFile::encodeName(MakePicture(QStringLiteral("Sky"), Qt::blue)).constData(), -1);
    QOR_background_set_save_flag(QOR_background_create("dusk", sky), 1);
    const int32_t flame =
        QOR_bitmap_load(QFile::encodeName(MakePicture(QStringLiteral("Flame"), Qt::yellow)).constData(), -1);
    const int32_t flicker = QOR_animation_create("flicker");
    QOR_animation_add_bitmap(flicker, 1, brick, 0);
    QOR_animation_add_bitmap(flicker, 1, sky, 1);
    QOR_animation_add_bitmap(flicker, 1, flame, 2);
    // A polygon that shows the animation shows none of its frames as a picture of its own.
    const int32_t torch = AddTexturedGroup("torch", MakePicture(QStringLiteral("Brick"), Qt::red), 20);
    ASSERT_EQ(1, QOR_polygon_set_animation(QOR_group_get_first_polygon(torch), flicker));
    Fill();
    EXPECT_EQ("MAP[Brick, Sky] ANIMATION[flicker]", Dump());

    const QString file = Path(QStringLiteral("room/room.wld"));
    QDir().mkpath(Path(QStringLiteral("room")));
    AnswerDialogs({file});
    mnuSaveAs_Click(*form);
    ASSERT_TRUE(LoadWorld(*form, file));
    EXPECT_EQ("MAP[Brick, Sky] ANIMATION[flicker]", Dump());
    EXPECT_EQ(0, reports);
}

// Two entries never read the same: where pictures share a name, each shows its file's name, or as
// much of its path as tells them apart, whatever order the engine holds them in; animations of one
// name are numbered in the world's order; an entry whose name clashes no more shows it alone again.
TEST_F(TexturesTest, EntriesOfOneNameAreToldApartAfterAddWorldAndAfterItsSave) {
    // Two worlds, each with its own "wall" and its own animation "walk", saved into their own
    // folders.
    const auto worldWithAWall = [this](const QString& folder, const QColor& colour) {
        NewWorld(*form, true);
        QDir().mkpath(Path(QStringLiteral("art/") + folder));
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(colour);
        const QString file = Path(QStringLiteral("art/%1/wall.bmp").arg(folder));
        EXPECT_TRUE(picture.save(file, "BMP"));
        const int32_t group = AddTexturedGroup(folder.toLatin1().constData(), file, 0);
        QOR_animation_add_bitmap(QOR_animation_create("walk"), 1,
                                 QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(group)), 0);
        const QString world = Path(QStringLiteral("%1/%1.wld").arg(folder));
        QDir().mkpath(Path(folder));
        AnswerDialogs({world});
        mnuSaveAs_Click(*form);
        return world;
    };
    // The pictures' texts, in no particular order.
    const auto listed = [] {
        std::multiset<QString> texts;
        const QTreeWidgetItem* maps = Panel().trwTextures->topLevelItem(0);
        for (int k = 0; maps && k < maps->childCount(); ++k)
            texts.insert(maps->child(k)->text(0));
        return texts;
    };
    const auto animations = [] {
        std::vector<std::string> texts;
        const QTreeWidgetItem* folder = Panel().trwTextures->topLevelItem(1);
        for (int k = 0; folder && k < folder->childCount(); ++k)
            texts.push_back(folder->child(k)->text(0).toStdString());
        return texts;
    };
    const auto nativePath = [](const char* path) { return QDir::toNativeSeparators(QLatin1String(path)); };
    const QString added = worldWithAWall(QStringLiteral("north"), Qt::blue);
    const QString own = worldWithAWall(QStringLiteral("south"), Qt::red);
    ASSERT_TRUE(LoadWorld(*form, own));
    EXPECT_EQ(std::multiset<QString>{QStringLiteral("wall")}, listed());
    AnswerDialogs({added});
    form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();
    ASSERT_NE(0, Doc().AddedWorldGrp);
    EXPECT_EQ((std::vector<std::string>{"walk (1)", "walk (2)"}), animations());
    EXPECT_EQ((std::multiset<QString>{
                  QStringLiteral("wall (") + nativePath("south/bitmaps/wall.bmp") + QLatin1Char(')'),
                  QStringLiteral("wall (") + nativePath("north/bitmaps/wall.bmp") + QLatin1Char(')')}),
              listed());

    // Saved together, the added picture is written under a free file name and keeps its name.
    mnuSave_Click(*form);
    ASSERT_TRUE(LoadWorld(*form, own));
    EXPECT_EQ(
        (std::multiset<QString>{QStringLiteral("wall (wall.bmp)"), QStringLiteral("wall (wall_2.bmp)")}),
        listed());
    EXPECT_EQ((std::vector<std::string>{"walk (1)", "walk (2)"}), animations());
    const QTreeWidgetItem* walk = Entry(1, 0);
    ASSERT_NE(nullptr, walk);
    Panel().ClickNode(Key("Animation", TextureNodeKeys::HandleOf(walk)));
    Panel().mnuTextureDelete_Click();
    EXPECT_EQ(std::vector<std::string>{"walk"}, animations());

    // With one of them gone, the other is "wall" again; a picture of that name in another letter
    // case, loaded anew, is told apart at once.
    const QTreeWidgetItem* first = Entry(0, 0);
    ASSERT_NE(nullptr, first);
    const bool firstIsWall = first->text(0) == QStringLiteral("wall (wall.bmp)");
    Panel().ClickNode(Key("Map", TextureNodeKeys::HandleOf(first)));
    {
        ScopedMsgBoxAnswers yes({vbYes});
        Panel().mnuTextureDelete_Click();
    }
    EXPECT_EQ(std::multiset<QString>{QStringLiteral("wall")}, listed());
    Panel().AddTexture(MakePicture(QStringLiteral("Wall"), Qt::green));
    EXPECT_EQ((std::multiset<QString>{QStringLiteral("Wall (Wall.bmp)"),
                                      firstIsWall ? QStringLiteral("wall (wall_2.bmp)")
                                                  : QStringLiteral("wall (wall.bmp)")}),
              listed());
    EXPECT_EQ(0, reports);
}

// Two pictures of one name after Add World are told apart by their files' paths, wider than the
// panel: the tree scrolls sideways to show each name whole, and hovering a node shows its whole
// name, not the panel's tool tip.
TEST_F(TexturesTest, ANameWiderThanThePanelIsShownWholeAndAsItsNodesToolTip) {
    const auto worldWithPaving = [this](const QString& folder, const QColor& colour) {
        NewWorld(*form, true);
        QDir().mkpath(Path(QStringLiteral("art/") + folder));
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(colour);
        const QString file = Path(QStringLiteral("art/%1/paving.bmp").arg(folder));
        EXPECT_TRUE(picture.save(file, "BMP"));
        AddTexturedGroup(folder.toLatin1().constData(), file, 0);
        const QString world = Path(QStringLiteral("%1/%1.wld").arg(folder));
        QDir().mkpath(Path(folder));
        AnswerDialogs({world});
        mnuSaveAs_Click(*form);
        return world;
    };
    const QString added = worldWithPaving(QStringLiteral("the_north_courtyard"), Qt::blue);
    const QString own = worldWithPaving(QStringLiteral("the_south_courtyard"), Qt::red);
    ASSERT_TRUE(LoadWorld(*form, own));
    AnswerDialogs({added});
    form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();
    ASSERT_NE(0, Doc().AddedWorldGrp);
    form->show();
    QTreeWidget& tree = *Panel().trwTextures;
    tree.expandAll();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();
    const QTreeWidgetItem* maps = tree.topLevelItem(0);
    ASSERT_EQ(2, maps->childCount());
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
    for (int i = 0; i < maps->childCount(); ++i) {
        const QTreeWidgetItem* node = maps->child(i);
        SCOPED_TRACE(node->text(0).toStdString());
        ASSERT_TRUE(node->text(0).contains(QStringLiteral("courtyard")));
        // The name needs more than the tree's width, and its node gives it that.
        const int needed = tree.iconSize().width() + tree.fontMetrics().horizontalAdvance(node->text(0));
        ASSERT_GT(needed, tree.viewport()->width());
        const QRect rect = tree.visualItemRect(node);
        EXPECT_GE(rect.width(), needed);
        const QPoint at(rect.left() + 30, rect.center().y());
        QHelpEvent hover(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree.viewport(), &hover);
        EXPECT_EQ(node->text(0), QToolTip::text());
        QToolTip::hideText();
    }
    EXPECT_EQ(0, reports);
}

TEST_F(TexturesTest, AWorldReadBackFromItsFileListsItsPicturesByName) {
    AddTexturedGroup("wall", MakePicture(QStringLiteral("Brick"), Qt::red), 0);
    const QString file = Path(QStringLiteral("room.wld"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(file).constData(), 0, WorldSaveFlags));
    ASSERT_TRUE(UndoRedoStack());
    UndoRedoStack()->SetSaveMarker();
    ASSERT_TRUE(LoadWorld(*form, file));
    EXPECT_EQ("MAP[Brick] ANIMATION[]", Dump());
    EXPECT_EQ(0, reports);
}

TEST_F(TexturesTest, APictureAlsoHeldWithATransparentColourIsListedOnceBeforeAndAfterReopening) {
    // Half the wall shows the picture with a transparent colour, as the colour picker leaves it.
    const QString picture = MakePicture(QStringLiteral("Brick"), Qt::red);
    const int32_t wall = AddTexturedGroup("wall", picture, 0);
    const int32_t plain = QOR_polygon_get_bitmap_handle(QOR_group_get_first_polygon(wall));
    const int32_t polygon = QOR_polygon_create();
    QOR_polygon_set_group(polygon, wall);
    const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& c : corners) {
        const double rec[6] = {20 + c[0] * 10, c[1] * 10, 0, c[0], c[1], 0};
        QOR_polygon_add_point(polygon, rec);
    }
    const int32_t transparent = QOR_bitmap_load(QFile::encodeName(picture).constData(), 0);
    ASSERT_NE(0, transparent);
    ASSERT_NE(plain, transparent);
    QOR_polygon_set_bitmap_fill(polygon, transparent);
    Fill();
    EXPECT_EQ("MAP[Brick] ANIMATION[]", Dump());
    EXPECT_EQ(plain, TextureNodeKeys::HandleOf(Entry(0, 0)));

    const QString file = Path(QStringLiteral("room.wld"));
    ASSERT_EQ(1, QOR_engine_save(QFile::encodeName(file).constData(), 0, WorldSaveFlags));
    UndoRedoStack()->SetSaveMarker();
    ASSERT_TRUE(LoadWorld(*form, file));
    EXPECT_EQ("MAP[Brick] ANIMATION[]", Dump());
    // The node stands for the picture as it is, without a transparent colour.
    const int32_t listed = TextureNodeKeys::HandleOf(Entry(0, 0));
    ASSERT_NE(0, listed);
    EXPECT_EQ(-1, QOR_bitmap_get_transparent_index(listed));
    EXPECT_EQ(0, reports);
}

TEST_F(TexturesTest, ClickingShowsTheNodeAndSetsTheButtons) {
    const int32_t wall = Bitmap(QStringLiteral("wall"), 256, 128);
    const int32_t anim = QOR_animation_create("spin");
    QOR_animation_add_bitmap(anim, 1, Bitmap(QStringLiteral("frame")), 0);
    Fill();
    TexturesPanel& p = Panel();
    struct Case {
        QString key;
        bool apply, update;
        QString size;
    };
    const Case cases[] = {{Key("Map", wall), true, true, QStringLiteral("256 x 128")},
                          {QStringLiteral("MAP"), false, false, QString()},
                          {Key("Animation", anim), true, false, QStringLiteral("4 x 4")}};
    for (const Case& c : cases) {
        p.ClickNode(c.key);
        EXPECT_EQ(c.apply, p.cmdTextureApplyToSel[0]->isEnabled()) << c.key.toStdString();
        EXPECT_EQ(c.apply, p.cmdTextureApplyToSel[1]->isEnabled()) << c.key.toStdString();
        EXPECT_EQ(c.update, p.cmdTextureUpdate->isEnabled()) << c.key.toStdString();
        EXPECT_EQ(c.size, p.lblTextureDim->text()) << c.key.toStdString();
    }
    EXPECT_TRUE(messages.empty());
}

// The buttons act on the selected node alone, whatever changed the tree: a path that leaves no
// picture or animation chosen leaves them off (they would do nothing), one that keeps the node
// keeps them as the node wants.
TEST_F(TexturesTest, TheButtonsFollowTheSelectedNodeOnEveryPath) {
    // A world to add, and a world of a picture and an animation to open.
    const auto save = [&](const QString& name) {
        const QString world = Path(name + QLatin1Char('/') + name + QStringLiteral(".wld"));
        QDir().mkpath(Path(name));
        AnswerDialogs({world});
        mnuSaveAs_Click(*form);
        return world;
    };
    AddTexturedGroup("stones", MakePicture(QStringLiteral("stone"), Qt::gray), 0);
    const QString yard = save(QStringLiteral("yard"));
    NewWorld(*form, true);
    const int32_t group = AddTexturedGroup("box", MakePicture(QStringLiteral("wall"), Qt::red), 0);
    QOR_animation_add_bitmap(QOR_animation_create("spin"), 1, Bitmap(QStringLiteral("frame")), 0);
    const QString world = save(QStringLiteral("room"));
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    const auto node = [](int folder) {
        const QTreeWidgetItem* n = Entry(folder, 0);
        return n ? Key(folder == 0 ? "Map" : "Animation", TextureNodeKeys::HandleOf(n)) : QString();
    };
    const auto addWorld = [&] {
        AnswerDialogs({yard});
        form->MenuItem(QStringLiteral("mnuAddWorld"))->trigger();
        ASSERT_NE(0, Doc().AddedWorldGrp);
    };
    const auto switchLanguage = [&](int32_t language) {
        form->LanguageChanging();
        SetAppLCID(language);
        form->LanguageChanged();
    };
    struct Case {
        const char* path;
        int folder; // the node chosen first: 0 the picture, 1 the animation
        std::function<void()> run;
        bool apply, update;
    };
    const Case cases[] = {
        {"open", 0, [&] { ASSERT_TRUE(LoadWorld(*form, world)); }, false, false},
        {"new", 0, [&] { NewWorld(*form, true); }, false, false},
        {"add world", 0, addWorld, false, false},
        {"undo of add world", 0,
         [&] {
             addWorld();
             Panel().ClickNode(node(0));
             form->mnuUndo_Click();
         },
         false, false},
        {"redo of add world", 0,
         [&] {
             addWorld();
             form->mnuUndo_Click();
             Panel().ClickNode(node(0));
             form->mnuRedo_Click();
         },
         false, false},
        {"delete of the picture", 0,
         [&] {
             const ScopedMsgBoxAnswers yes({vbYes});
             Panel().mnuTextureDelete_Click();
         },
         false, false},
        {"delete of the animation", 1, [&] { Panel().mnuTextureDelete_Click(); }, false, false},
        {"language switch on the picture", 0, [&] { switchLanguage(407); }, true, true},
        {"language switch on the animation", 1, [&] { switchLanguage(407); }, true, false},
        {"apply and its undo", 0,
         [&] {
             SelectGroup(group);
             Panel().cmdTextureApplyToSel_Click(0);
             form->mnuUndo_Click();
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        switchLanguage(409);
        ASSERT_TRUE(LoadWorld(*form, world));
        Panel().ClickNode(node(c.folder));
        ASSERT_TRUE(Panel().cmdTextureApplyToSel[0]->isEnabled());
        ASSERT_EQ(c.folder == 0, Panel().cmdTextureUpdate->isEnabled());
        c.run();
        EXPECT_EQ(c.apply, Panel().cmdTextureApplyToSel[0]->isEnabled());
        EXPECT_EQ(c.apply, Panel().cmdTextureApplyToSel[1]->isEnabled());
        EXPECT_EQ(c.update, Panel().cmdTextureUpdate->isEnabled());
        // Off exactly when no picture or animation is chosen.
        EXPECT_EQ(c.apply, !TextureNodeKeys::ParentKeyOf(Panel().trwTextures->currentItem()).isEmpty());
        UndoRedoStack()->SetSaveMarker();
    }
    EXPECT_EQ(0, reports);
}

// The size under the preview goes with its picture: neither is left for the next world, whether
// the world goes first (unload) or the list is filled again at once (another world opened).
TEST_F(TexturesTest, TheNextWorldShowsNoPictureAndNoSize) {
    const int32_t wall = Bitmap(QStringLiteral("wall"), 512, 512);
    TexturesPanel& p = Panel();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"unload", [&] { p.StopPreview(); }},
        {"fill", [&] { Fill(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        Fill();
        p.ClickNode(Key("Map", wall));
        ASSERT_EQ(QStringLiteral("512 x 512"), p.lblTextureDim->text());
        ASSERT_FALSE(p.imgTexture->pixmap().isNull());
        leave();
        EXPECT_TRUE(p.imgTexture->pixmap().isNull());
        EXPECT_EQ(QString(), p.lblTextureDim->text());
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(TexturesTest, TheMenuOffersWhatTheSelectedNodeTakes) {
    const int32_t wall = Bitmap(QStringLiteral("wall"));
    const int32_t anim = QOR_animation_create("spin");
    Fill();
    using S = TexturesPanel::MenuStates;
    const std::pair<QString, S> cases[] = {{QStringLiteral("MAP"), {true, false, false, false}},
                                           {QStringLiteral("ANIMATION"), {true, false, false, false}},
                                           {Key("Map", wall), {false, false, true, true}},
                                           {Key("Animation", anim), {false, true, false, true}}};
    for (const auto& [key, want] : cases) {
        Panel().ClickNode(key);
        const S got = Panel().MenuStatesOfSelection();
        EXPECT_EQ(want.New, got.New) << key.toStdString();
        EXPECT_EQ(want.Edit, got.Edit) << key.toStdString();
        EXPECT_EQ(want.Update, got.Update) << key.toStdString();
        EXPECT_EQ(want.Delete, got.Delete) << key.toStdString();
    }
    // No node selected: nothing offered, and the tick stops.
    Panel().trwTextures->setCurrentItem(nullptr);
    EXPECT_FALSE(Panel().MenuStatesOfSelection().New);
    Panel().tmrAnimPreview->start();
    Panel().tmrAnimPreview_Timer();
    EXPECT_FALSE(Panel().tmrAnimPreview->isActive());
}

// The views and frames the preview shows, tick by tick, from the click on.
class PreviewTest : public TexturesTest {
protected:
    std::vector<std::pair<int, int>> Play(int32_t anim, int ticks) {
        Fill();
        Panel().ClickNode(Key("Animation", anim));
        std::vector<std::pair<int, int>> shown{{Panel().AnimPreviewView, Panel().AnimPreviewFrame}};
        for (int i = 0; i < ticks; ++i) {
            Panel().tmrAnimPreview_Timer();
            shown.emplace_back(Panel().AnimPreviewView, Panel().AnimPreviewFrame);
        }
        return shown;
    }
};

TEST_F(PreviewTest, OneViewPlaysItsFramesInTurn) {
    const int32_t anim = QOR_animation_create("one");
    for (int f = 0; f < 4; ++f)
        QOR_animation_add_bitmap(anim, 1, Bitmap(QStringLiteral("f%1").arg(f)), f);
    const std::vector<std::pair<int, int>> want{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 0}};
    EXPECT_EQ(want, Play(anim, 4));
}

TEST_F(PreviewTest, TwoViewsPlayOneAfterTheOther) {
    const int32_t anim = QOR_animation_create("two");
    for (int v = 1; v <= 2; ++v)
        for (int f = 0; f < 2; ++f)
            QOR_animation_add_bitmap(anim, v, Bitmap(QStringLiteral("v%1f%2").arg(v).arg(f)), f);
    const std::vector<std::pair<int, int>> want{{1, 0}, {1, 1}, {2, 0}, {2, 1}, {1, 0}};
    EXPECT_EQ(want, Play(anim, 4));
}

TEST_F(PreviewTest, EachFrameStaysForTenTimesItsTimeAndLeavingTheTabStopsIt) {
    const int32_t anim = QOR_animation_create("timed");
    QOR_animation_add_bitmap(anim, 1, Bitmap(QStringLiteral("a")), 0);
    QOR_animation_add_bitmap(anim, 1, Bitmap(QStringLiteral("b")), 1);
    QOR_animation_set_frame_time(anim, 0, 10);
    QOR_animation_set_frame_time(anim, 1, 25);
    Play(anim, 0);
    EXPECT_TRUE(Panel().tmrAnimPreview->isActive());
    EXPECT_EQ(100, Panel().tmrAnimPreview->interval());
    Panel().tmrAnimPreview_Timer();
    EXPECT_EQ(250, Panel().tmrAnimPreview->interval());
    form->tabWorkspace()->setCurrentIndex(0);
    EXPECT_FALSE(Panel().tmrAnimPreview->isActive());
}

TEST_F(PreviewTest, AFrameIndexNoViewHoldsStopsThePreview) {
    const int32_t anim = QOR_animation_create("gap");
    QOR_animation_add_bitmap(anim, 1, Bitmap(QStringLiteral("a")), 0);
    QOR_animation_add_bitmap(anim, 1, Bitmap(QStringLiteral("b")), 1);
    Play(anim, 0);
    // The frames go while the preview runs: no view holds the next index.
    QOR_animation_remove_bitmap(anim, 1, 1);
    Panel().tmrAnimPreview_Timer();
    EXPECT_FALSE(Panel().tmrAnimPreview->isActive());
}

TEST_F(TexturesTest, ApplyToGroupTakesEveryFormerFillBackAsOneEntry) {
    const int32_t group = SquaresGroup("mixed", 3);
    const std::vector<int32_t> pols = Polygons(group);
    const int32_t old = Bitmap(QStringLiteral("old"));
    const int32_t frame = Bitmap(QStringLiteral("frame"));
    const int32_t anim = QOR_animation_create("flicker");
    QOR_animation_add_bitmap(anim, 1, frame, 0);
    QOR_polygon_set_color_fill(pols[0], 10, 20, 30);
    QOR_polygon_set_bitmap_fill(pols[1], old);
    QOR_polygon_set_animation(pols[2], anim);
    const int32_t wall = Bitmap(QStringLiteral("wall"));
    Fill();
    SelectGroup(group);
    Panel().ClickNode(Key("Map", wall));
    const ActionUndoRedo* before = Newest();
    Panel().cmdTextureApplyToSel[0]->click();
    ASSERT_NE(before, Newest());
    EXPECT_EQ(ActionCode::ApplyTexture, Newest()->ActionType);
    for (const int32_t p : pols) {
        EXPECT_EQ(wall, QOR_polygon_get_bitmap_handle(p));
        EXPECT_EQ(0, QOR_polygon_get_animation(p));
    }

    form->mnuUndo_Click();
    int32_t r = 0, g = 0, b = 0;
    QOR_polygon_get_color(pols[0], &r, &g, &b);
    EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(pols[0]));
    EXPECT_EQ(std::make_tuple(10, 20, 30), std::make_tuple(r, g, b));
    EXPECT_EQ(old, QOR_polygon_get_bitmap_handle(pols[1]));
    EXPECT_EQ(anim, QOR_polygon_get_animation(pols[2]));

    form->mnuRedo_Click();
    for (const int32_t p : pols)
        EXPECT_EQ(wall, QOR_polygon_get_bitmap_handle(p));

    // An animation on the selected polygons only.
    SelectGroup(group, {pols[1]});
    Panel().ClickNode(Key("Animation", anim));
    Panel().cmdTextureApplyToSel[1]->click();
    EXPECT_EQ(anim, QOR_polygon_get_animation(pols[1]));
    EXPECT_EQ(0, QOR_polygon_get_animation(pols[0]));
    form->mnuUndo_Click();
    EXPECT_EQ(0, QOR_polygon_get_animation(pols[1]));
    EXPECT_EQ(wall, QOR_polygon_get_bitmap_handle(pols[1]));
    EXPECT_TRUE(messages.empty());
}

// A picture applied over a transparent colour, its Undo and its Redo leave the polygon panel's
// transparency showing what the engine has for the selected polygon.
TEST_F(TexturesTest, ApplyOverATransparentColourLeavesThePolygonPanelShowingTheEngines) {
    WorkspacePanel& panel = *CurrentWorkspacePanel();
    const int32_t group = SquaresGroup("tinted", 1);
    const int32_t polygon = Polygons(group)[0];
    QDir().mkpath(Path(QStringLiteral("art")));
    QImage image(2, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
    image.setPixel(0, 0, 0u);
    image.setPixel(1, 0, 1u);
    ASSERT_TRUE(image.save(Path(QStringLiteral("art/duo.bmp")), "BMP"));
    const int32_t redClear =
        QOR_bitmap_load(QFile::encodeName(Path(QStringLiteral("art/duo"))).constData(), 0);
    ASSERT_NE(0, redClear);
    QOR_polygon_set_bitmap_fill(polygon, redClear);
    const int32_t wall = Bitmap(QStringLiteral("wall"));
    Fill();
    SelectGroup(group, {polygon});
    panel.cmbObjEditGeom->setCurrentText(gStr[10]);
    UpdateEditGeomTabBasedOnPolsSelected();
    ASSERT_TRUE(panel.chkEditPolTrans->isChecked());

    Panel().ClickNode(Key("Map", wall));
    const std::function<void()> steps[] = {[this] { Panel().cmdTextureApplyToSel_Click(1); },
                                           [this] { form->mnuUndo_Click(); },
                                           [this] { form->mnuRedo_Click(); }};
    const bool ticked[] = {false, true, false};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        steps[step]();
        EXPECT_EQ(step == 1 ? redClear : wall, QOR_polygon_get_bitmap_handle(polygon));
        EXPECT_EQ(ticked[step], panel.chkEditPolTrans->isChecked());
        // The button's own state: its frame may be disabled while another tab shows.
        EXPECT_EQ(ticked[step], !panel.cmdPoltextureTransparentClr->testAttribute(Qt::WA_ForceDisabled));
        if (ticked[step]) {
            EXPECT_EQ(QColor(255, 0, 0),
                      panel.cmdPoltextureTransparentClr->palette().color(QPalette::Button));
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(TexturesTest, ApplyToGroupOnASetFillsItsGroupsNeverTheCameraHeldAsSelectedEntity) {
    const int32_t first = SquaresGroup("first", 1);
    const int32_t second = SquaresGroup("second", 2);
    const int32_t camera = QOR_camera_create("eye");
    const int32_t wall = Bitmap(QStringLiteral("wall"));
    Fill();
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(first); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddGrpHandles(second); });
    EditTestSelObjects([&](MultipleSelection& set) { set.AddCamHandles(camera); });
    SetTestSelection(EntityMultiple, Sel().SelectedEntity());
    SetTestSelection(Sel().SelectedEntityType(), camera);
    Panel().ClickNode(Key("Map", wall));
    Panel().cmdTextureApplyToSel_Click(0);
    for (const int32_t group : {first, second})
        for (const int32_t p : Polygons(group))
            EXPECT_EQ(wall, QOR_polygon_get_bitmap_handle(p));
    form->mnuUndo_Click();
    for (const int32_t group : {first, second})
        for (const int32_t p : Polygons(group))
            EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(p));
    EditTestSelObjects([&](MultipleSelection& set) { set.Reset(); });
}

TEST_F(TexturesTest, AWrongSelectionIsToldAndChangesNothing) {
    const int32_t group = SquaresGroup("plain", 1);
    const int32_t wall = Bitmap(QStringLiteral("wall"));
    Fill();
    Panel().ClickNode(Key("Map", wall));
    const ActionUndoRedo* before = Newest();
    struct Case {
        int32_t kind, entity;
        int index;
        int message;
    };
    const int32_t camera = QOR_camera_create("eye");
    const Case cases[] = {
        {EntityGroup, group, 1, 39}, {EntityCamera, camera, 1, 38}, {EntityCamera, camera, 0, 38}};
    for (const Case& c : cases) {
        messages.clear();
        SetTestSelection(c.kind, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), c.entity);
        Sel().SetSelectedPolygons({});
        Panel().cmdTextureApplyToSel_Click(c.index);
        ASSERT_EQ(1u, messages.size());
        EXPECT_EQ(gStr[c.message].toStdString(), messages[0]);
        EXPECT_EQ(before, Newest());
        EXPECT_EQ(0, QOR_polygon_get_bitmap_handle(Polygons(group)[0]));
    }
}

// New on a picture the engine refuses says which file and why, in the interface language.
TEST_F(TexturesTest, NewOnARefusedPictureSaysWhyInTheInterfaceLanguage) {
    Fill();
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("art"))));
    const QString junk = Path(QStringLiteral("art/junk.bmp"));
    Write(junk, "not a picture");
    QImage big(16, 16, QImage::Format_RGB32);
    big.fill(Qt::green);
    const QString half = Path(QStringLiteral("art/half.jpg"));
    ASSERT_TRUE(big.save(half, "JPEG"));
    QFile whole(half);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    Write(half, bytes.left(bytes.size() / 2));
    const QString missing = Path(QStringLiteral("art/missing.bmp"));

    const struct {
        QString file;
        const char* english;
        const char* german;
    } cases[] = {
        {junk, "The file is not a BMP or JPEG picture.", "Die Datei ist kein BMP- oder JPEG-Bild."},
        {half, "The picture is cut short or damaged, so it cannot be read whole.",
         "Das Bild ist unvollständig oder beschädigt und kann nicht ganz gelesen werden."},
        {missing, "There is no such file.", "Diese Datei gibt es nicht."},
    };
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    for (const int32_t language : {409, 407}) {
        SetAppLCID(language);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file.toStdString() + " in " + std::to_string(language));
            messages.clear();
            Panel().AddTexture(c.file);
            ASSERT_EQ(1u, messages.size());
            const QString shown = QString::fromStdString(messages[0]);
            EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(c.file)));
            EXPECT_TRUE(shown.contains(QString::fromUtf8(language == 407 ? c.german : c.english)))
                << messages[0];
            EXPECT_TRUE(shown.startsWith(language == 407
                                             ? QStringLiteral("Das Bild kann nicht geladen werden:")
                                             : QStringLiteral("The picture cannot be loaded:")));
        }
    }
    SetAppLCID(409);
    EXPECT_EQ("MAP[] ANIMATION[]", Dump());
}

// The folders take the names of a language chosen while the world is open, there and back; the
// textures and the selected node stay as they are.
TEST_F(TexturesTest, TheFoldersFollowALanguageSwitch) {
    const int32_t wall = Bitmap(QStringLiteral("wall"));
    Fill();
    Panel().ClickNode(Key("Map", wall));
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    const std::pair<int32_t, const char*> steps[] = {
        {407, "BILD[wall] ANIMATION[]"}, {409, "MAP[wall] ANIMATION[]"}, {407, "BILD[wall] ANIMATION[]"}};
    for (const auto& [language, shown] : steps) {
        SetAppLCID(language);
        EXPECT_EQ(shown, Dump()) << language;
        EXPECT_EQ(Key("Map", wall), Panel().SelectedKey()) << language;
    }
}

TEST_F(TexturesTest, NewLoadsAFileOnceNamesOneItCannotLoadAndListsAFrame) {
    Fill();
    Panel().ClickNode(QStringLiteral("MAP"));
    const QString stone = MakePicture(QStringLiteral("stone"), Qt::gray);
    AnswerDialogs({stone, stone, QString()});
    Panel().mnuTextureNew_Click();
    EXPECT_EQ("MAP[stone] ANIMATION[]", Dump());
    const QString key = Panel().SelectedKey();
    EXPECT_TRUE(key.startsWith(QStringLiteral("Map")));
    Panel().ClickNode(QStringLiteral("MAP"));
    Panel().mnuTextureNew_Click();
    EXPECT_EQ("MAP[stone] ANIMATION[]", Dump());
    EXPECT_EQ(key, Panel().SelectedKey());
    // Cancel.
    Panel().ClickNode(QStringLiteral("MAP"));
    Panel().mnuTextureNew_Click();
    EXPECT_EQ("MAP[stone] ANIMATION[]", Dump());

    const QString junk = Path(QStringLiteral("art/junk.bmp"));
    Write(junk, "not a picture");
    Panel().AddTexture(junk);
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("junk.bmp"));

    // A picture taken off the list as a frame gets its node back when added.
    const int32_t frame = Bitmap(QStringLiteral("frame"));
    QOR_animation_add_bitmap(QOR_animation_create("anim"), 1, frame, 0);
    Fill();
    Panel().AddTexture(Path(QStringLiteral("art/frame.bmp")));
    EXPECT_EQ(Key("Map", frame), Panel().SelectedKey());
    EXPECT_EQ("MAP[stone, frame] ANIMATION[anim]", Dump());

    // On the animations folder New opens the animation editor for a new animation.
    std::vector<int32_t> modes;
    formAnimation::SetModalRunner([&](formAnimation& editor) { modes.push_back(editor.CurrMode); });
    Panel().ClickNode(QStringLiteral("ANIMATION"));
    Panel().mnuTextureNew_Click();
    formAnimation::SetModalRunner(nullptr);
    EXPECT_EQ(std::vector<int32_t>{0}, modes);
}

// Whether a colour is near another, as a JPEG keeps a plain colour.
bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 &&
           std::abs(a.blue() - b.blue()) < 16;
}

// What a polygon, background or animation frame of the world shows, found by its name so that it
// is found again after a save and reopen: the first polygon of a group (or the polygon at `index`),
// a background, or frame 0 of an animation's first view.
struct Shown {
    enum Kind { Group, Background, Frame } kind;
    const char* name;
    QColor colour;
    int index = 0;
    // Whether it shows the picture with a transparent colour.
    bool keyed = false;

    int32_t Bitmap() const {
        const QByteArray n(name);
        switch (kind) {
        case Group: {
            const int32_t group = QOR_group_get_using_name(n.constData());
            int32_t p = group == 0 ? 0 : QOR_group_get_first_polygon(group);
            for (int k = 0; k < index && p != 0; ++k)
                p = QOR_group_get_next_polygon(group, p);
            return p == 0 ? 0 : QOR_polygon_get_bitmap_handle(p);
        }
        case Background:
            return QOR_background_get_bitmap(QOR_background_get_handle(n.constData()));
        case Frame:
            return QOR_animation_get_bitmap(QOR_animation_get_handle(n.constData()), 1, 0);
        }
        return 0;
    }
};

// What differs from what each must show; empty when each shows its picture.
std::string Differences(const std::vector<Shown>& all) {
    std::string text;
    for (const Shown& s : all) {
        const int32_t bitmap = s.Bitmap();
        const QImage picture = EngineBitmaps::Picture(bitmap);
        const QColor colour = picture.isNull() ? QColor() : picture.pixelColor(1, 1);
        if (bitmap == 0 || !Near(s.colour, colour))
            text += std::string(s.name) + " shows " +
                    (bitmap == 0 ? "no picture" : colour.name().toStdString()) + " instead of " +
                    s.colour.name().toStdString() + "; ";
        if ((QOR_bitmap_get_transparent_index(bitmap) != -1) != s.keyed)
            text += std::string(s.name) + (s.keyed ? " has no" : " has a") + " transparent colour; ";
    }
    return text;
}

// A .x mesh of one triangle per picture, each naming its picture file as it is written.
QByteArray MeshOf(std::initializer_list<QString> pictures) {
    QByteArray text = "xof 0303txt 0032\nMesh Faces {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n " +
                      QByteArray::number(pictures.size()) + ";";
    for (size_t i = 0; i < pictures.size(); ++i)
        text += (i ? "," : "") + QByteArray(" 3;0,1,2;");
    text += ";\n MeshTextureCoords { 3; 0.0;0.0;, 1.0;0.0;, 0.0;1.0;; }\n MeshMaterialList { " +
            QByteArray::number(pictures.size()) + "; " + QByteArray::number(pictures.size()) + ";";
    for (size_t i = 0; i < pictures.size(); ++i)
        text += (i ? "," : " ") + QByteArray::number(static_cast<qulonglong>(i));
    text += ";;\n";
    for (const QString& picture : pictures)
        text += "  Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"" +
                picture.toUtf8() + "\"; } }\n";
    return text + " }\n}\n";
}

// The engine names a picture by its file's path without the extension, so "stone.jpg" and
// "stone.bmp" of one folder have one name. Wherever a picture file comes into the world while the
// other is loaded (or beside the one loaded), the polygon, background or frame shows that file's
// picture, or the user is told why in the interface language; a refusal keeps what was shown, a
// transparent colour is the picture's own, and a save and reopen keep every picture. Each path in
// both orders: red "stone.jpg" first, or blue "stone.bmp" first.
TEST_F(TexturesTest, EveryPathShowsThePictureOfItsOwnFileBesideAnotherOfItsName) {
    struct Files {
        QString folder, loaded, other; // the folder of both, the file loaded first, the other
        QColor loadedColour, otherColour;
        QString Name(const QString& file) const { return QFileInfo(file).fileName(); }
    };
    // Writes the picture; a folder for the file of each run.
    const auto write = [](const QString& file, const QColor& colour) {
        QDir().mkpath(QFileInfo(file).path());
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(file));
    };
    const auto addWorld = [this](const QString& world) {
        AnswerDialogs({world});
        mnuAddWorld_Click(*form);
    };
    const auto mesh = [this](const Files& f, std::initializer_list<QString> pictures) {
        const QString file = QDir(f.folder).filePath(QStringLiteral("added.x"));
        Write(file, MeshOf(pictures));
        return file;
    };
    const auto selectedBitmap = [] { return TextureNodeKeys::HandleOf(Panel().trwTextures->currentItem()); };
    // A group of one square showing the bitmap, as Apply to Group gives it.
    const auto applyTo = [this](const char* name, int32_t bitmap) {
        const int32_t group = SquaresGroup(name, 1);
        QOR_polygon_set_bitmap_fill(QOR_group_get_first_polygon(group), bitmap);
    };
    const auto load = [](const QString& file) {
        return QOR_bitmap_load(QFile::encodeName(file).constData(), -1);
    };
    const auto undo = [this] { form->MenuItem(QStringLiteral("mnuUndo"))->trigger(); };
    const auto redo = [this] { form->MenuItem(QStringLiteral("mnuRedo"))->trigger(); };
    const QColor red = Qt::red, blue = Qt::blue, green = Qt::green;

    struct Case {
        const char* path;
        // Shows the loaded file on "first" (unless the path loads the world itself), then brings
        // the other file in; returns what must show what.
        std::function<std::vector<Shown>(const Files&)> run;
        // The message the user must see holds these texts; none when null.
        std::vector<QString> (*told)(const Files&) = nullptr;
        // Whether the textures panel lists both pictures, each with its own file's name.
        bool listed = false;
    };
    const auto first = [&](const Files& f) { AddTexturedGroup("first", f.loaded, 0); };
    const Case cases[] = {
        {"New",
         [&](const Files& f) -> std::vector<Shown> {
             first(f);
             Fill();
             Panel().AddTexture(f.other);
             applyTo("second", selectedBitmap());
             return {{Shown::Group, "first", f.loadedColour}, {Shown::Group, "second", f.otherColour}};
         },
         nullptr, true},
        {"Add World of a .x mesh naming the other file",
         [&](const Files& f) -> std::vector<Shown> {
             first(f);
             addWorld(mesh(f, {f.Name(f.other)}));
             return {{Shown::Group, "first", f.loadedColour}, {Shown::Group, "Faces", f.otherColour}};
         },
         nullptr, true},
        {"Add World of a world whose picture is the other file",
         [&](const Files& f) -> std::vector<Shown> {
             // A world saved beside the files, whose own picture "stone" is written there as
             // stone.bmp: the files of this run stand for that one.
             write(QDir(f.folder).filePath(QStringLiteral("make/stone.bmp")), f.otherColour);
             AddTexturedGroup("made", QDir(f.folder).filePath(QStringLiteral("make/stone.bmp")), 0);
             const QString world = QDir(QFileInfo(f.folder).path()).filePath(QStringLiteral("added.wld"));
             const QString saved =
                 QDir(QFileInfo(f.folder).path()).filePath(QStringLiteral("bitmaps/stone.bmp"));
             EXPECT_EQ(1, QOR_engine_save(QFile::encodeName(world).constData(), 0, WorldSaveFlags));
             NewWorld(*form, true);
             // The world names "stone.bmp": the other file is that one, the loaded one its
             // .jpg beside it.
             write(saved.chopped(4) + QStringLiteral(".jpg"), f.loadedColour);
             AddTexturedGroup("first", saved.chopped(4) + QStringLiteral(".jpg"), 0);
             addWorld(world);
             return {{Shown::Group, "first", f.loadedColour}, {Shown::Group, "made", f.otherColour}};
         },
         nullptr, true},
        {"Add World of a mesh naming the very file loaded shares its picture",
         [&](const Files& f) -> std::vector<Shown> {
             first(f);
             addWorld(mesh(f, {f.Name(f.loaded)}));
             const int32_t shared = QOR_polygon_get_bitmap_handle(
                 QOR_group_get_first_polygon(QOR_group_get_using_name("first")));
             EXPECT_EQ(shared, QOR_polygon_get_bitmap_handle(
                                   QOR_group_get_first_polygon(QOR_group_get_using_name("Faces"))));
             return {{Shown::Group, "first", f.loadedColour}, {Shown::Group, "Faces", f.loadedColour}};
         }},
        {"Add World after a background of the name",
         [&](const Files& f) -> std::vector<Shown> {
             AnswerDialogs({f.loaded});
             CreateNewBackground();
             addWorld(mesh(f, {f.Name(f.other)}));
             return {{Shown::Background, "Background01", f.loadedColour},
                     {Shown::Group, "Faces", f.otherColour}};
         }},
        {"Add World after an animation frame of the name",
         [&](const Files& f) -> std::vector<Shown> {
             const int32_t torch = QOR_animation_create("torch");
             QOR_animation_set_save_flag(torch, 1);
             QOR_animation_add_bitmap(torch, 1, load(f.loaded), 0);
             addWorld(mesh(f, {f.Name(f.other)}));
             return {{Shown::Frame, "torch", f.loadedColour}, {Shown::Group, "Faces", f.otherColour}};
         }},
        {"Opening a mesh that names both files",
         [&](const Files& f) -> std::vector<Shown> {
             EXPECT_TRUE(LoadWorld(*form, mesh(f, {f.Name(f.loaded), f.Name(f.other)})));
             return {{Shown::Group, "Faces", f.loadedColour, 0}, {Shown::Group, "Faces", f.otherColour, 1}};
         },
         nullptr, true},
        {"New after Undo of an Add World that brought the name",
         [&](const Files& f) -> std::vector<Shown> {
             addWorld(mesh(f, {f.Name(f.loaded)}));
             undo();
             Fill();
             Panel().AddTexture(f.other);
             applyTo("second", selectedBitmap());
             redo();
             return {{Shown::Group, "Faces", f.loadedColour}, {Shown::Group, "second", f.otherColour}};
         }},
        {"Create Background of the other file",
         [&](const Files& f) -> std::vector<Shown> {
             first(f);
             AnswerDialogs({f.other});
             CreateNewBackground();
             return {{Shown::Group, "first", f.loadedColour},
                     {Shown::Background, "Background01", f.otherColour}};
         }},
        {"The background panel's Bitmap button, the other file",
         [&](const Files& f) -> std::vector<Shown> {
             first(f);
             const QString sky = QDir(f.folder).filePath(QStringLiteral("sky.bmp"));
             write(sky, green);
             AnswerDialogs({sky});
             CreateNewBackground();
             AnswerDialogs({f.other});
             CurrentWorkspacePanel()->backgroundPanel->cmbBkgMap_Click();
             return {{Shown::Group, "first", f.loadedColour},
                     {Shown::Background, "Background01", f.otherColour}};
         }},
        {"The background panel's Bitmap button, a file that cannot be read",
         [&](const Files& f) -> std::vector<Shown> {
             const QString sky = QDir(f.folder).filePath(QStringLiteral("sky.bmp"));
             write(sky, green);
             AnswerDialogs({sky});
             CreateNewBackground();
             const QString broken = QDir(f.folder).filePath(QStringLiteral("broken.bmp"));
             Write(broken, "not a picture at all");
             AnswerDialogs({broken});
             CurrentWorkspacePanel()->backgroundPanel->cmbBkgMap_Click();
             EXPECT_EQ(QDir::toNativeSeparators(sky),
                       CurrentWorkspacePanel()->backgroundPanel->txtBkgMap->text());
             return {{Shown::Background, "Background01", green}};
         },
         [](const Files& f) {
             return std::vector<QString>{
                 QDir::toNativeSeparators(QDir(f.folder).filePath(QStringLiteral("broken.bmp"))),
                 GetLocaleString(802)};
         }},
        {"Insert the other file as an animation frame",
         [&](const Files& f) -> std::vector<Shown> {
             first(f);
             formAnimation editor(form.get());
             editor.CurrMode = 0;
             editor.Form_Load();
             editor.trwAnim_MouseDown(editor.Root(1));
             editor.trwAnim_NodeClick(editor.Root(1));
             AnswerDialogs({f.other});
             editor.cmdInsert_Click();
             editor.cmdOk_Click();
             return {{Shown::Group, "first", f.loadedColour}, {Shown::Frame, "Animation01", f.otherColour}};
         }},
        {"A transparent colour on a frame of the loaded picture",
         [&](const Files& f) -> std::vector<Shown> {
             const int32_t bitmap = load(f.loaded);
             const int32_t torch = QOR_animation_create("torch");
             QOR_animation_set_save_flag(torch, 1);
             QOR_animation_add_bitmap(torch, 1, bitmap, 0);
             formAnimation editor(form.get());
             editor.CurrMode = 1;
             editor.Anim = torch;
             editor.Form_Load();
             QTreeWidgetItem* frame = editor.Root(1)->child(0);
             editor.trwAnim_MouseDown(frame);
             editor.trwAnim_NodeClick(frame);
             const int32_t colour = PaletteIndexToRgb(QOR_bitmap_get_memory(bitmap)[0], bitmap);
             frame->setData(
                 0, Qt::UserRole + 1,
                 FrameTag::SetFrmTrnsIndxClr(QString::number(colour), formAnimation::TagOf(frame)));
             editor.cmdOk_Click();
             return {{Shown::Frame, "torch", f.loadedColour, 0, true}};
         }},
        {"The transparent-colour picker and its Undo and Redo",
         [&](const Files& f) -> std::vector<Shown> {
             first(f);
             const int32_t group = QOR_group_get_using_name("first");
             SelectGroup(group, {QOR_group_get_first_polygon(group)});
             CurrentWorkspacePanel()->cmbObjEditGeom->setCurrentText(gStr[10]);
             formTrnsClrPcr::Instance().CurrMode = 0;
             formTrnsClrPcrWindow picker(formTrnsClrPcr::Instance(), form.get());
             picker.show();
             const QPointF at(picker.Picture1->width() / 2, picker.Picture1->height() / 2);
             QMouseEvent press(QEvent::MouseButtonPress, at, picker.Picture1->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(picker.Picture1, &press);
             picker.cmdOk_Click();
             const std::vector<Shown> keyed = {{Shown::Group, "first", f.loadedColour, 0, true}};
             EXPECT_EQ("", Differences(keyed)) << "after OK";
             undo();
             EXPECT_EQ("", Differences({{Shown::Group, "first", f.loadedColour}})) << "after Undo";
             redo();
             return keyed;
         }},
        {"A plug-in loads the other file",
         [&](const Files& f) -> std::vector<Shown> {
             first(f);
             Form1PluginHost host(*form, 0);
             int32_t bitmap = 0;
             EXPECT_TRUE(host.IZULtoPlgFrk_QorBitmapLoad(f.other, -1, &bitmap).Succeeded());
             applyTo("second", bitmap);
             return {{Shown::Group, "first", f.loadedColour}, {Shown::Group, "second", f.otherColour}};
         }},
        {"Update of a picture whose own file is gone",
         [&](const Files& f) -> std::vector<Shown> {
             first(f);
             Fill();
             Panel().ClickNode(TextureNodeKeys::kMapPrefix +
                               QString::number(QOR_polygon_get_bitmap_handle(
                                   QOR_group_get_first_polygon(QOR_group_get_using_name("first")))));
             QFile::remove(f.loaded);
             Panel().mnuTextureUpdate_Click();
             return {{Shown::Group, "first", f.loadedColour}};
         },
         [](const Files&) { return std::vector<QString>{gStr[40]}; }},
    };

    struct Order {
        const char* loaded;
        QColor loadedColour;
        const char* other;
        QColor otherColour;
    };
    const Order orders[] = {{"stone.jpg", red, "stone.bmp", blue}, {"stone.bmp", blue, "stone.jpg", red}};
    int run = 0;
    const auto runOne = [&](const Case& c, const Order& o) {
        UndoRedoStack()->SetSaveMarker();
        NewWorld(*form, true);
        const QString folder = Path(QStringLiteral("run%1/art").arg(++run));
        const Files f{folder, QDir(folder).filePath(QLatin1String(o.loaded)),
                      QDir(folder).filePath(QLatin1String(o.other)), o.loadedColour, o.otherColour};
        write(f.loaded, f.loadedColour);
        write(f.other, f.otherColour);
        messages.clear();
        const std::vector<Shown> shown = c.run(f);
        EXPECT_EQ("", Differences(shown));
        const std::vector<QString> told = c.told ? c.told(f) : std::vector<QString>{};
        EXPECT_EQ(told.empty() ? 0u : 1u, messages.size());
        for (const std::string& m : messages)
            for (const QString& text : told)
                EXPECT_NE(std::string::npos, m.find(text.toStdString())) << m;
        if (c.listed) {
            Fill();
            std::multiset<QString> texts;
            for (int k = 0; k < Panel().trwTextures->topLevelItem(0)->childCount(); ++k)
                texts.insert(Panel().trwTextures->topLevelItem(0)->child(k)->text(0));
            EXPECT_EQ(1u, texts.count(QStringLiteral("stone (%1)").arg(QLatin1String(o.loaded))));
            EXPECT_EQ(1u, texts.count(QStringLiteral("stone (%1)").arg(QLatin1String(o.other))));
        }
        // Saved and opened again, each shows its picture still.
        const QString world = Path(QStringLiteral("run%1/room/room.wld").arg(run));
        QDir().mkpath(QFileInfo(world).path());
        AnswerDialogs({world});
        mnuSaveAs_Click(*form);
        ASSERT_TRUE(LoadWorld(*form, world));
        EXPECT_EQ("", Differences(shown)) << "reopened";
    };
    for (const Case& c : cases)
        for (const Order& o : orders) {
            SCOPED_TRACE(std::string(c.path) + ", " + o.loaded + " first");
            runOne(c, o);
        }
    // What the user is told comes in the interface language.
    ASSERT_NO_FATAL_FAILURE(InstallGerman());
    SetAppLCID(407);
    ASSERT_EQ(QStringLiteral("Die Datei ist kein BMP- oder JPEG-Bild."), GetLocaleString(802));
    for (const Case& c : cases)
        if (c.told) {
            SCOPED_TRACE(std::string(c.path) + ", German");
            runOne(c, orders[0]);
        }
    SetAppLCID(409);
    EXPECT_EQ(0, reports);
}

// Letter case tells files apart where the file system does: "Stone.BMP" beside a loaded
// "stone.jpg" is a picture of its own, and a file of the same name in another folder is too.
TEST_F(TexturesTest, NewOfAFileOfAnotherFolderOrLetterCaseLoadsItAsAPictureOfItsOwn) {
    Fill();
    const QString jpg = Path(QStringLiteral("art/stone.jpg"));
    QDir().mkpath(Path(QStringLiteral("art/other")));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(jpg));
    image.fill(Qt::blue);
    const QString upper = Path(QStringLiteral("art/Stone.BMP"));
    ASSERT_TRUE(image.save(upper, "BMP"));
    image.fill(Qt::green);
    const QString elsewhere = Path(QStringLiteral("art/other/stone.bmp"));
    ASSERT_TRUE(image.save(elsewhere));
    for (const QString& file : {jpg, upper, elsewhere})
        Panel().AddTexture(file);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(3, Panel().trwTextures->topLevelItem(0)->childCount());
    const QColor colour = Panel().imgTexture->pixmap().toImage().pixelColor(1, 1);
    EXPECT_TRUE(Near(Qt::green, colour)) << colour.name().toStdString();
}

} // namespace
