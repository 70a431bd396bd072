#include "WorldDocumentFixture.h"
#include "app/CaptionTables.h"
#include "app/Captions.h"
#include "app/LocaleResources.h"
#include "app/StatusLine.h"
#include "app/frmPrefrences.h"
#include "panels/NewObjectPanel.h"
#include "panels/WorkspacePanel.h"
#include "panels/trwCamTrackBK.h"
#include "panels/trwLight.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"
#include "selection/SelectionDispatcher.h"
#include "support/SelectionSetup.h"
#include "transform/EditTarget.h"
#include "viewport/picWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

// The message-table entries of the edit modes and the sub-modes.
constexpr int kModes[] = {3, 4, 5, 6, 10};

// The real main window, with the shipped German component installed beside the program.
class Form1Captions : public WorldDocumentTest {
protected:
    void SetUp() override {
        WorldDocumentTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(InstallGerman());
    }

    // Chooses the language in the preferences window and applies it, as the user would.
    void ChooseLanguage(int32_t id) {
        frmPrefrences preferences(*form, form.get());
        auto* list = preferences.findChild<QComboBox*>(QStringLiteral("cmbLang"));
        const auto it = std::find(SupportedLCIDs.begin(), SupportedLCIDs.end(), id);
        ASSERT_NE(it, SupportedLCIDs.end());
        list->setCurrentIndex(static_cast<int>(it - SupportedLCIDs.begin()));
        preferences.cmdApply_Click();
        ASSERT_EQ(id, APP_LCID);
        EXPECT_EQ(GetLocaleString(532), preferences.windowTitle());
        EXPECT_EQ(GetLocaleString(628),
                  preferences.findChild<QTabWidget*>(QStringLiteral("tabOptions"))->tabText(0));
        EXPECT_EQ(GetLocaleString(456),
                  preferences.findChild<QAbstractButton*>(QStringLiteral("cmdApply"))->text());
    }

    static QString CaptionOf(QObject* o) {
        if (auto* menu = qobject_cast<QMenu*>(o))
            return menu->title();
        if (auto* action = qobject_cast<QAction*>(o))
            return action->text();
        if (auto* label = qobject_cast<QLabel*>(o))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(o))
            return button->text();
        if (auto* frame = qobject_cast<QGroupBox*>(o))
            return frame->title();
        return QStringLiteral("<no caption>");
    }

    static QString ToolTipOf(QObject* o) {
        if (auto* action = qobject_cast<QAction*>(o))
            return action->toolTip();
        if (auto* widget = qobject_cast<QWidget*>(o))
            return widget->toolTip();
        return QStringLiteral("<no tool tip>");
    }

    static QList<QAction*> Buttons(QToolBar* bar) {
        QList<QAction*> buttons;
        for (QAction* a : bar->actions())
            if (!a->isSeparator())
                buttons.append(a);
        return buttons;
    }

    // Every control of the caption table that the window has shows its text in the interface
    // language, and none is blank. The menus, pop-ups, tool bars, status bar, viewport captions
    // and workspace tabs must all be there.
    void ExpectEveryTextOfTheTable() {
        for (const CaptionEntry& e : CaptionTable_Form1().entries) {
            const QString name = QString::fromStdString(e.control);
            SCOPED_TRACE(e.control);
            QObject* o = name.isEmpty() ? nullptr : form->findChild<QObject*>(name);
            const bool required =
                name.startsWith(QLatin1String("mnu")) || name.startsWith(QLatin1String("Toolbar1_")) ||
                name.startsWith(QLatin1String("Image1_")) || name.startsWith(QLatin1String("lblPicView_")) ||
                name == QLatin1String("StatusBar1") || name == QLatin1String("tabWorkspace");
            if (required) {
                ASSERT_NE(nullptr, o);
            }
            if (!o && e.target != CaptionTarget::HelpFile)
                continue; // a control the window does not have yet
            switch (e.target) {
            case CaptionTarget::Caption:
                // The viewport captions name the views they show; checked on their own.
                if (!name.startsWith(QLatin1String("lblPicView_"))) {
                    EXPECT_EQ(GetLocaleString(e.id), CaptionOf(o));
                }
                break;
            case CaptionTarget::ToolTip:
                EXPECT_EQ(GetLocaleString(e.id), ToolTipOf(o));
                break;
            case CaptionTarget::ToolBarWalk: {
                const QList<QAction*> buttons = Buttons(qobject_cast<QToolBar*>(o));
                ASSERT_EQ(e.item, buttons.size());
                for (int j = 1; j <= e.item; ++j) {
                    EXPECT_EQ(GetLocaleString(e.id + j), buttons[j - 1]->toolTip());
                    // The text, shown where the picture is missing, is the tool tip.
                    EXPECT_EQ(buttons[j - 1]->toolTip(), buttons[j - 1]->text());
                }
                break;
            }
            case CaptionTarget::ToolButtonToolTip: {
                const QList<QAction*> buttons = Buttons(qobject_cast<QToolBar*>(o));
                ASSERT_LE(e.item, buttons.size());
                EXPECT_EQ(GetLocaleString(e.id), buttons[e.item - 1]->toolTip());
                EXPECT_EQ(GetLocaleString(e.id), buttons[e.item - 1]->text());
                break;
            }
            case CaptionTarget::PanelToolTip:
                EXPECT_EQ(GetLocaleString(e.id),
                          o->findChild<QLabel*>(QStringLiteral("Panel%1").arg(e.item))->toolTip());
                break;
            case CaptionTarget::HelpFile:
                EXPECT_EQ(gStr[static_cast<size_t>(e.id)], gAppHelpFile);
                break;
            default:
                break;
            }
            if (e.target == CaptionTarget::Caption || e.target == CaptionTarget::ToolTip ||
                e.target == CaptionTarget::ToolButtonToolTip || e.target == CaptionTarget::PanelToolTip) {
                EXPECT_FALSE(GetLocaleString(e.id).isEmpty());
            }
        }
        // The workspace tabs carry the texts of their images as tool tips, and show them where
        // the tab has no picture.
        QTabWidget* tabs = form->tabWorkspace();
        const int32_t tabIds[] = {214, 215, 216, 212, 213, 217};
        ASSERT_EQ(6, tabs->count());
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(tabs->tabIcon(i).isNull() ? GetLocaleString(tabIds[i]) : QString(), tabs->tabText(i));
            EXPECT_EQ(GetLocaleString(tabIds[i]), tabs->tabToolTip(i));
#if QT_CONFIG(accessibility)
            EXPECT_EQ(GetLocaleString(tabIds[i]), tabs->tabBar()->accessibleTabName(i));
#endif
        }
    }

    QString ViewportCaption(int index) const {
        return static_cast<picWindow*>(form->picWindow(index))->lblPicView()->text();
    }
};

} // namespace

TEST_F(Form1Captions, EveryMenuPopupToolTipAndTabShowsItsTextInEnglishAndGerman) {
    ExpectEveryTextOfTheTable();
    EXPECT_EQ(QStringLiteral("&File"), form->Menu(QStringLiteral("mnuFile"))->title());
    EXPECT_EQ(QStringLiteral("&Bottom"), form->MenuItem(QStringLiteral("mnuWinViewsBottom"))->text());
    EXPECT_EQ(QStringLiteral("&Remove From Group"),
              form->MenuItem(QStringLiteral("mnuGroupMenuRemoveFrmGrp"))->text());
    EXPECT_EQ(QStringLiteral("Texture"), form->tabWorkspace()->tabToolTip(3));

    ChooseLanguage(407);
    ExpectEveryTextOfTheTable();
    EXPECT_EQ(QStringLiteral("&Datei"), form->Menu(QStringLiteral("mnuFile"))->title());
    EXPECT_EQ(QStringLiteral("&Unten"), form->MenuItem(QStringLiteral("mnuWinViewsBottom"))->text());
    EXPECT_EQ(QStringLiteral("Aus Gruppe &entfernen"),
              form->MenuItem(QStringLiteral("mnuGroupMenuRemoveFrmGrp"))->text());
    EXPECT_EQ(QStringLiteral("Öffnen"), form->Toolbar1(0)->actions()[1]->text());

    ChooseLanguage(409);
    ExpectEveryTextOfTheTable();
    EXPECT_EQ(QStringLiteral("&File"), form->Menu(QStringLiteral("mnuFile"))->title());
}

// An access key chosen twice in one menu only moves between the entries that share it, so the
// user cannot choose the second by its key. The English texts are the program's own as they
// always were (the Group menu's "&Attach" and "Ungroup &All" share theirs); our translation
// gives each entry a key of its own.
TEST_F(Form1Captions, NoGermanMenuGivesOneAccessKeyToTwoEntries) {
    const auto accessKey = [](const QString& text) -> QChar {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&'))
                continue;
            if (text[i + 1] != QLatin1Char('&'))
                return text[i + 1].toLower();
            ++i; // "&&" shows an ampersand
        }
        return {};
    };
    const auto expectDistinctKeys = [&] {
        for (QMenu* menu : form->findChildren<QMenu*>()) {
            QStringList seen;
            for (QAction* a : menu->actions()) {
                const QChar key = accessKey(a->text());
                if (key.isNull())
                    continue;
                for (const QString& other : seen)
                    if (accessKey(other) == key)
                        ADD_FAILURE() << menu->title().toStdString() << ": \"" << other.toStdString()
                                      << "\" and \"" << a->text().toStdString() << "\"";
                seen.append(a->text());
            }
        }
    };
    ChooseLanguage(407);
    expectDistinctKeys();
}

TEST_F(Form1Captions, TitleAndViewportCaptionsFollowTheLanguage) {
    const QString tail = QStringLiteral(" - Untitled.wld");
    EXPECT_EQ(gAppTitle + tail, form->windowTitle());
    const QStringList english = {QStringLiteral("Top"), QStringLiteral("Front"),
                                 QStringLiteral("Perspective"), QStringLiteral("Right")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(english[i], ViewportCaption(i));

    ChooseLanguage(407);
    EXPECT_FALSE(gAppTitle.isEmpty());
    EXPECT_EQ(gAppTitle + tail, form->windowTitle());
    // Each viewport still names the view it shows, now in German.
    const QStringList german = {QStringLiteral("Oben"), QStringLiteral("Vorne"),
                                QStringLiteral("Perspektive"), QStringLiteral("Rechts")};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(german[i], ViewportCaption(i));
    // A view set after the change takes the new language too.
    form->mnuResetViews_Click();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(german[i], ViewportCaption(i));

    ChooseLanguage(409);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(english[i], ViewportCaption(i));
}

// With no world open the views name no view, in any language, and the grid size the status bar
// still shows is named in the new language.
TEST_F(Form1Captions, WithNoWorldTheViewsStayUnnamedAndTheGridSizeTakesTheLanguage) {
    QApplication::processEvents();
    const QString size = GetStatusLine().PanelText(3);
    ASSERT_TRUE(size.startsWith(QStringLiteral("Grid Size = "))) << size.toStdString();
    const QString spacing = size.mid(size.indexOf(QLatin1Char('=')));
    form->mnuCloseFile_Click();
    ASSERT_FALSE(form->WorldLoaded());
    for (const auto& [language, name] : {std::pair{407, "Rastergröße "}, std::pair{409, "Grid Size "}}) {
        SCOPED_TRACE(language);
        ChooseLanguage(language);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(QString(), ViewportCaption(i)) << i;
        EXPECT_EQ(QString::fromUtf8(name) + spacing, GetStatusLine().PanelText(3));
    }
}

TEST_F(Form1Captions, SceneTreeFoldersTakeTheLanguageAtOnceAndKeepTheirNodes) {
    struct Folder {
        KeyedTree* tree;
        const char* key;
        const char* german;
    };
    const Folder folders[] = {{trwCamTrackBK::Instance(), "CAMERA", "KAMERA"},
                              {trwCamTrackBK::Instance(), "BACKGROUND", "HINTERGRUND"},
                              {trwCamTrackBK::Instance(), "TRACK", "BAHN"},
                              {trwLight::Instance(), "LIGHT", "LICHT"}};
    std::vector<QTreeWidgetItem*> nodes;
    for (const Folder& f : folders) {
        ASSERT_NE(nullptr, f.tree);
        nodes.push_back(f.tree->Node(QLatin1String(f.key)));
        EXPECT_EQ(QLatin1String(f.key), nodes.back()->text(0));
    }
    const auto expectFolders = [&](bool german) {
        for (size_t i = 0; i < std::size(folders); ++i) {
            SCOPED_TRACE(folders[i].key);
            // The same node, renamed: nothing below it was rebuilt. (A node rebuilt is read where it
            // is found: the one kept may be gone.)
            const QTreeWidgetItem* found = folders[i].tree->FindNode(QLatin1String(folders[i].key));
            EXPECT_EQ(nodes[i], found);
            ASSERT_NE(nullptr, found);
            EXPECT_EQ(QLatin1String(german ? folders[i].german : folders[i].key), found->text(0));
        }
    };
    ChooseLanguage(407);
    expectFolders(true);
    ChooseLanguage(409);
    expectFolders(false);
}

TEST_F(Form1Captions, StandardGroupsBuildTheirOwnKindInEveryLanguage) {
    const char* const kinds[] = {"Plane", "Box", "Sphere", "Cylinder", "Cone", "Torus"};
    for (const int32_t language : {409, 407}) {
        ChooseLanguage(language);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::to_string(language) + " " + kinds[i]);
            // The frame shows another kind first: the item must not build that one.
            ASSERT_TRUE(cmbNewObjType_SetKind(gStr[i == 5 ? 84 : 35]));
            form->MenuItem(QStringLiteral("mnuStdGroup_") + QString::number(i))->trigger();
            ASSERT_EQ(EntityGroup, Sel().SelectedEntityType());
            EXPECT_TRUE(
                QString::fromStdString(Name(Sel().SelectedEntity())).startsWith(QLatin1String(kinds[i])))
                << Name(Sel().SelectedEntity());
        }
    }
}

TEST_F(Form1Captions, AltShortcutsActInAViewportWhereAMenuHasTheSameAccessKey) {
    ChooseLanguage(407);
    // German menus take Alt+D ("&Datei") and Alt+A ("&Ansicht") as access keys.
    ASSERT_EQ(QStringLiteral("&Datei"), form->Menu(QStringLiteral("mnuFile"))->title());
    const int32_t group = AddTexturedGroup("kiste", MakePicture(QStringLiteral("holz"), Qt::red), 0);
    // Access keys act only in the active window.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    struct Case {
        Qt::Key key;
        const char* dialog;
    };
    for (const Case& c : {Case{Qt::Key_D, "formDuplicate"}, Case{Qt::Key_A, "formAtmsEffect"},
                          Case{Qt::Key_S, "formSelectionWindow"}}) {
        SCOPED_TRACE(c.dialog);
        QTest::mouseClick(form->picWindow(0), Qt::LeftButton);
        ASSERT_TRUE(form->ViewportHasFocus);
        // The click selected nothing; Duplicate wants a group.
        SetTestSelection(EntityGroup, Sel().SelectedEntity());
        SetTestSelection(Sel().SelectedEntityType(), group);
        ThingsToDoOnSelectedEntityChange();
        QString opened;
        QTimer::singleShot(0, form.get(), [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        QTest::keyClick(form->picWindow(0), c.key, Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(QLatin1String(c.dialog), opened);
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ADD_FAILURE() << "a menu opened";
            popup->close();
        }
    }
}

// A change of language renames the edit modes' entries and keeps what the panel offers, which
// mode and sub-mode are chosen and their frames, with or without a world: the box never goes blank
// and the modes are still recognised by their new texts.
TEST_F(Form1Captions, TheEditModesKeepTheirEntriesAndChoiceThroughALanguageChange) {
    WorkspacePanel& panel = *CurrentWorkspacePanel();
    const QString picture = MakePicture(QStringLiteral("holz"), Qt::red);
    // What the panel shows of its modes: each entry and the chosen one as the message-table index
    // of its text, the frames shown, and the modes the tools recognise.
    struct Shown {
        std::vector<int> modes, subModes;
        int mode = -1, subMode = -1;
        std::vector<bool> frames;
        bool point = false, polygon = false, polygonOrTexture = false;
        bool operator==(const Shown&) const = default;
    };
    const auto indexOf = [](const QString& text) {
        const int* k = std::find_if(std::begin(kModes), std::end(kModes),
                                    [&](int m) { return gStr[static_cast<size_t>(m)] == text; });
        return k == std::end(kModes) ? -1 : *k;
    };
    const auto shown = [&] {
        Shown s;
        for (int i = 0; i < panel.cmbObj->count(); ++i)
            s.modes.push_back(indexOf(panel.cmbObj->itemText(i)));
        for (int i = 0; i < panel.cmbObjEditGeom->count(); ++i)
            s.subModes.push_back(indexOf(panel.cmbObjEditGeom->itemText(i)));
        s.mode = indexOf(panel.cmbObj->currentText());
        s.subMode = indexOf(panel.cmbObjEditGeom->currentText());
        for (const QFrame* f : {panel.frmNewObj, panel.frmEditGeom, panel.frmEditTexture, panel.frmEditGeomPt,
                                panel.frmEditGeomPol})
            s.frames.push_back(!f->isHidden());
        const WorkspaceEditMode m = GetWorkspaceEditMode();
        s.point = m.PointMode();
        s.polygon = m.PolygonMode();
        s.polygonOrTexture = m.PolygonOrTextureMode();
        return s;
    };
    enum class Setting { NoWorld, NoWorldAfterTab, Camera, GroupPolygons, GroupPoints, GroupTexture };
    struct Case {
        Setting setting;
        int mode, subMode;      // the group's mode and sub-mode chosen (-1: none)
        std::vector<int> modes; // empty: whichever the last world left
    } const cases[] = {
        {Setting::NoWorld, 3, -1, {}},           {Setting::NoWorldAfterTab, 3, -1, {3}},
        {Setting::Camera, 3, -1, {3}},           {Setting::GroupPolygons, 4, 10, {3, 4, 5}},
        {Setting::GroupPoints, 4, 6, {3, 4, 5}}, {Setting::GroupTexture, 5, -1, {3, 4, 5}},
    };
    for (const int32_t language : {407, 409}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(language) + " " + std::to_string(static_cast<int>(c.setting)));
            ChooseLanguage(language == 407 ? 409 : 407);
            NewWorld(*form, true);
            ASSERT_TRUE(form->WorldLoaded());
            const int32_t group = AddTexturedGroup("kiste", picture, 0);
            const int32_t camera = QOR_camera_create("auge");
            switch (c.setting) {
            case Setting::NoWorld:
                form->mnuCloseFile_Click();
                break;
            case Setting::NoWorldAfterTab:
                form->mnuCloseFile_Click();
                panel.tabWorkspace().setCurrentIndex(1);
                break;
            case Setting::Camera:
                Sel().Select(EntityCamera, camera);
                panel.tabWorkspace().setCurrentIndex(1);
                break;
            default:
                Sel().Select(EntityGroup, group);
                panel.tabWorkspace().setCurrentIndex(1);
                if (c.subMode >= 0)
                    panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[static_cast<size_t>(c.subMode)]);
                panel.ChooseEntry(*panel.cmbObj, gStr[static_cast<size_t>(c.mode)]);
                break;
            }
            const Shown before = shown();
            if (!c.modes.empty()) {
                ASSERT_EQ(c.modes, before.modes);
            }
            ASSERT_EQ(c.mode, before.mode);
            if (c.subMode >= 0) {
                ASSERT_EQ(c.subMode, before.subMode);
            }

            ChooseLanguage(language);
            const Shown after = shown();
            EXPECT_EQ(before.modes, after.modes);
            EXPECT_EQ(before.subModes, after.subModes);
            EXPECT_EQ(before.mode, after.mode);
            EXPECT_EQ(before.subMode, after.subMode);
            EXPECT_EQ(before.frames, after.frames);
            EXPECT_EQ(before.point, after.point);
            EXPECT_EQ(before.polygon, after.polygon);
            EXPECT_EQ(before.polygonOrTexture, after.polygonOrTexture);
        }
    }
}

// The name boxes show the selected group's and polygon's names through a change of language: the
// boxes' design texts ("Name", "None") must not take their place, where Enter would rename them.
TEST_F(Form1Captions, TheNameBoxesKeepTheSelectedNamesThroughALanguageChange) {
    WorkspacePanel& panel = *CurrentWorkspacePanel();
    const int32_t group = AddTexturedGroup("kiste", MakePicture(QStringLiteral("holz"), Qt::red), 0);
    const int32_t polygon = QOR_group_get_first_polygon(group);
    QOR_polygon_set_name(polygon, "deckel");
    Sel().Select(EntityGroup, group);
    panel.tabWorkspace().setCurrentIndex(1);
    panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[10]);
    panel.ChooseEntry(*panel.cmbObj, gStr[4]);
    const std::vector<int32_t> chosen{polygon};
    Sel().SetSelectedPolygons(chosen);
    ASSERT_EQ(QStringLiteral("kiste"), panel.txtSelectedGrpName->text());
    ASSERT_EQ(QStringLiteral("deckel"), panel.txtSelPolName->text());
    for (const int32_t language : {407, 409}) {
        SCOPED_TRACE(language);
        ChooseLanguage(language);
        EXPECT_EQ(QStringLiteral("kiste"), panel.txtSelectedGrpName->text());
        EXPECT_EQ(QStringLiteral("deckel"), panel.txtSelPolName->text());
        QTest::keyClick(panel.txtSelectedGrpName, Qt::Key_Return);
        QTest::keyClick(panel.txtSelPolName, Qt::Key_Return);
        EXPECT_EQ("kiste", Name(group));
        EXPECT_EQ("deckel", Name(polygon));
    }
    // A box showing its design text shows it in the new language.
    Sel().SetSelectedPolygons({});
    ASSERT_EQ(QStringLiteral("None"), panel.txtSelPolName->text());
    ChooseLanguage(407);
    EXPECT_EQ(QStringLiteral("Keine"), panel.txtSelPolName->text());
}

// The light panel's target box names the whole world in the language chosen while a light is
// shown, and a group it names stays; the light keeps its target.
TEST_F(Form1Captions, TheLightsTargetBoxNamesTheWholeWorldInTheNewLanguage) {
    auto* box = form->findChild<QComboBox*>(QStringLiteral("cmbLightTraget"));
    ASSERT_NE(nullptr, box);
    const int32_t group = AddTexturedGroup("kiste", MakePicture(QStringLiteral("holz"), Qt::red), 0);
    const double at[3] = {0, 0, 0};
    const int32_t whole = QOR_light_create("lamp", at);
    const int32_t aimed = QOR_light_create("spot", at);
    QOR_light_set_entity_to_light(aimed, group);
    for (const int32_t light : {whole, aimed}) {
        QOR_light_set_save_flag(light, 1);
        SCOPED_TRACE(light == whole ? "the whole world" : "a group");
        Sel().Select(EntityLight, light);
        const int32_t target = QOR_light_get_entity_to_light(light);
        for (const auto& [language, shown] : {std::pair{407, "Ganze Welt"}, std::pair{409, "Whole World"}}) {
            SCOPED_TRACE(language);
            ChooseLanguage(language);
            EXPECT_EQ(QString::fromUtf8(shown), box->itemText(0));
            EXPECT_EQ(QString::fromUtf8(light == whole ? shown : "kiste"), box->currentText());
            EXPECT_EQ(target, QOR_light_get_entity_to_light(light));
        }
    }
}

TEST_F(Form1Captions, TheTrackFramesModesFollowTheLanguageAndKeepWorking) {
    WorkspacePanel& panel = *CurrentWorkspacePanel();
    QComboBox& modes = *panel.cmbTrackPoint;
    for (const int32_t language : {407, 409}) {
        ChooseLanguage(language);
        SCOPED_TRACE(language);
        ASSERT_EQ(2, modes.count());
        EXPECT_EQ(language == 407 ? QStringLiteral("Bahn") : QStringLiteral("Track"), modes.itemText(0));
        EXPECT_EQ(gStr[6], modes.itemText(1));
        // Each entry still chooses its mode.
        panel.ChooseEntry(modes, modes.itemText(1));
        EXPECT_TRUE(TrackModeShowsPoint(GetWorkspaceEditMode()));
        panel.ChooseEntry(modes, modes.itemText(0));
        EXPECT_TRUE(TrackModeShowsTrack(GetWorkspaceEditMode()));
    }
}
