// Help > Reference, Help > Tutorial and F1 show the help shipped beside the program in the editor's
// own help window, in the interface language; every link of the help leads to a page and a place
// that exist.
#include "WorldDocumentFixture.h"
#include "app/CaptionTables.h"
#include "app/ProgramFolder.h"
#include "app/ShellService.h"
#include "app/formHelp.h"
#include "panels/WorkspacePanel.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "textures/TexturesPanel.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

const QString kShippedHelp = QStringLiteral(ORVANE_HELP_FOLDER);

QString Text(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every value of the attribute in the page, in order.
QStringList Attributes(const QString& page, const char* attribute) {
    QStringList values;
    const QRegularExpression pattern(QLatin1String(attribute) + QStringLiteral("=\"([^\"]*)\""));
    for (const QRegularExpressionMatch& m : pattern.globalMatch(Text(page)))
        values << m.captured(1);
    return values;
}

std::vector<QString> Pages(const QString& folder) {
    std::vector<QString> pages;
    QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pages.push_back(it.next());
    return pages;
}

// The main window with the German component and the shipped help beside the program.
class HelpMenu : public WorldDocumentTest {
protected:
    void SetUp() override {
        WorldDocumentTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(InstallGerman());
        QDir(Help()).removeRecursively();
        QDirIterator it(kShippedHelp, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString copy = QDir(Help()).filePath(QDir(kShippedHelp).relativeFilePath(file));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
            ASSERT_TRUE(QFile::copy(file, copy));
        }
        SetShellOpenAction([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        SetShellOpenAction(nullptr);
        WorldDocumentTest::TearDown();
        QDir(Help()).removeRecursively();
    }
    static QString Help() { return QDir(ProgramFolder()).filePath(QStringLiteral("Help")); }

    formHelp* HelpWindow() const {
        return form->findChild<formHelp*>(QStringLiteral("formHelp"), Qt::FindDirectChildrenOnly);
    }

    // Clicks the first link of the shown page that leads to href, as the user would.
    static void ClickLink(QTextBrowser* browser, const QString& href) {
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() != href)
                    continue;
                QTextCursor cursor(browser->document());
                cursor.setPosition(fragment.position() + 1);
                browser->setTextCursor(cursor);
                browser->ensureCursorVisible();
                const QPoint at = browser->cursorRect(cursor).center() - QPoint(3, 0);
                QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        ADD_FAILURE() << "no link to " << href.toStdString();
    }

    std::vector<QUrl> opened;
};

TEST_F(HelpMenu, ReferenceTutorialAndF1ShowTheirPageInTheHelpWindowInTheInterfaceLanguage) {
    struct Case {
        int32_t language;
        const char* item;   // null: F1 pressed in the main window
        const char* page;   // under Help
        const char* lang;   // the page's own language
        const char* anchor; // an id the page must hold
        const char* back;   // the Back button's caption
    };
    const Case cases[] = {
        {409, "mnuHelpSubMnu_0", "en/index.html", "en", "shortcuts", "< &Back"},
        {409, "mnuHelpSubMnu_1", "en/tutorial.html", "en", "tutorial", "< &Back"},
        {409, nullptr, "en/index.html", "en", "shortcuts", "< &Back"},
        {407, "mnuHelpSubMnu_0", "de/index.html", "de", "shortcuts", "< &Zurück"},
        {407, "mnuHelpSubMnu_1", "de/tutorial.html", "de", "tutorial", "< &Zurück"},
        {407, nullptr, "de/index.html", "de", "shortcuts", "< &Zurück"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page + std::string(c.item ? c.item : " F1"));
        // The language chosen, as the preferences window applies it.
        SetAppLCID(c.language);
        form->LanguageChanged();
        if (c.item) {
            form->MenuItem(QString::fromLatin1(c.item))->trigger();
        } else {
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            QTest::keyClick(form.get(), Qt::Key_F1);
        }
        const QString page = QDir(Help()).filePath(QString::fromLatin1(c.page));
        auto* help = HelpWindow();
        ASSERT_NE(nullptr, help);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(QUrl::fromLocalFile(page), help->CurrentPage());
        EXPECT_FALSE(help->Browser()->toPlainText().isEmpty());
        EXPECT_EQ(QString::fromUtf8(c.back),
                  help->findChild<QPushButton*>(QStringLiteral("cmdBack"))->text());
        ASSERT_TRUE(QFileInfo(page).isFile());
        EXPECT_EQ(QStringList{QString::fromLatin1(c.lang)}, Attributes(page, "lang"));
        EXPECT_TRUE(Attributes(page, "id").contains(QString::fromLatin1(c.anchor)));
    }
    // One window, shown again for every command; the desktop's browser is never asked.
    EXPECT_EQ(1, form->findChildren<formHelp*>().size());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(0, reports);
}

TEST_F(HelpMenu, TheHelpWindowFollowsLinksAndPlacesAndStepsBackForwardAndHome) {
    form->MenuItem(QStringLiteral("mnuHelpSubMnu_1"))->trigger();
    formHelp* help = HelpWindow();
    ASSERT_NE(nullptr, help);
    QTextBrowser* browser = help->Browser();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    const QUrl tutorial = QUrl::fromLocalFile(QDir(Help()).filePath(QStringLiteral("en/tutorial.html")));
    const QUrl reference = QUrl::fromLocalFile(QDir(Help()).filePath(QStringLiteral("en/index.html")));
    QUrl navigation = reference;
    navigation.setFragment(QStringLiteral("navigation"));

    // A click on the tutorial's link to a place of the reference.
    ClickLink(browser, QStringLiteral("index.html#navigation"));
    EXPECT_EQ(navigation, help->CurrentPage());
    // The place is scrolled to: the page does not stand at its top.
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);

    help->findChild<QPushButton*>(QStringLiteral("cmdBack"))->click();
    EXPECT_EQ(tutorial, help->CurrentPage());
    help->findChild<QPushButton*>(QStringLiteral("cmdForward"))->click();
    EXPECT_EQ(navigation, help->CurrentPage());
    help->findChild<QPushButton*>(QStringLiteral("cmdHome"))->click();
    EXPECT_EQ(reference, help->CurrentPage());
    EXPECT_EQ(0, browser->verticalScrollBar()->value());

    // A link that leaves the help is not followed, here or on the desktop.
    emit browser->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    emit browser->anchorClicked(QUrl::fromLocalFile(QStringLiteral("/etc/hostname")));
    EXPECT_EQ(reference, help->CurrentPage());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(0, reports);
}

// The tutorial names the menus, tools and buttons as the editor shows them in the page's language,
// so that a caption changed in the language resources shows up here and not as a lost user.
TEST_F(HelpMenu, TheTutorialQuotesTheEditorsOwnCaptions) {
    // Each quote: a menu path joined by " > ", or one caption; access-key marks dropped.
    const std::vector<std::vector<int32_t>> quotes = {
        {218, 219},      // File > New
        {253, 254, 256}, // Create > Standard Groups > Box
        {253, 262, 263}, // Create > Light > Omnidirectional
        {103},           // the Select tool
        {104},           // the Move tool
        {119},           // the Zoom Extents All button
        {144},           // the light panel's location boxes
        {139},           // the light panel's colour button
        {137},           // the light panel's Diffuse box
        {253, 268},      // Create > Light Maps
        {526},           // the light-map dialog's Raytracing box
        {530},           // the light-map dialog's button
        {218, 223},      // File > Save
        {234, 244},      // View > Viewer Mode
        {226, 227},      // Edit > Undo
    };
    for (const auto& [language, folder] : {std::pair{409, "en"}, std::pair{407, "de"}}) {
        SCOPED_TRACE(folder);
        SetAppLCID(language);
        const QString page =
            Text(QDir(Help()).filePath(QString::fromLatin1(folder) + QStringLiteral("/tutorial.html")))
                .simplified();
        ASSERT_FALSE(page.isEmpty());
        for (const std::vector<int32_t>& quote : quotes) {
            QStringList captions;
            for (const int32_t id : quote)
                captions << GetLocaleString(id).remove(QLatin1Char('&')).trimmed();
            const QString text = captions.join(QStringLiteral(" &gt; "));
            ASSERT_FALSE(text.isEmpty());
            EXPECT_TRUE(page.contains(text)) << text.toStdString();
        }
    }
}

// The workspace tabs show pictures, so the help names each tab it speaks of by the tool tip the
// window shows for it in the page's language: "the <name> tab", die Karte „<name>“.
TEST_F(HelpMenu, TheHelpNamesTabsByTheirToolTips) {
    const struct {
        int32_t language;
        const char* folder;
        const char* pattern;
    } cases[] = {
        {409, "en", "\\bthe ([A-Z][A-Za-z/]*(?: [A-Z][A-Za-z/]*)*) tab\\b"},
        {407, "de", "Karte „([^“]+)“"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        form->LanguageChanging();
        SetAppLCID(c.language);
        form->LanguageChanged();
        QSet<QString> tips;
        for (int i = 0; i < form->tabWorkspace()->count(); ++i)
            tips << form->tabWorkspace()->tabToolTip(i);
        ASSERT_EQ(6, tips.size());
        for (const char* page : {"/tutorial.html", "/index.html"}) {
            const QString text =
                Text(QDir(Help()).filePath(QString::fromLatin1(c.folder) + QLatin1String(page))).simplified();
            int named = 0;
            for (const QRegularExpressionMatch& m :
                 QRegularExpression(QString::fromUtf8(c.pattern)).globalMatch(text)) {
                ++named;
                EXPECT_TRUE(tips.contains(m.captured(1))) << page << ": " << m.captured(1).toStdString();
            }
            EXPECT_GT(named, 0) << page;
        }
    }
}

// The help names a window by the title the window shows in the page's language, in bold: "the
// <b>title</b> window", das Fenster <b>Titel</b>. A title's closing full stop is left out in the
// running text.
TEST_F(HelpMenu, TheHelpNamesWindowsByTheirTitles) {
    const struct {
        int32_t language;
        const char* folder;
        const char* pattern;
    } cases[] = {
        {409, "en", "\\bthe <b>([^<]+)</b> window\\b"},
        {407, "de", "Fenster <b>([^<]+)</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        SetAppLCID(c.language);
        QSet<QString> titles;
        for (const CaptionTable* table : AllCaptionTables())
            for (const CaptionEntry& e : table->entries)
                if (e.control.empty() && e.target == CaptionTarget::Caption) {
                    QString title = GetLocaleString(e.id).remove(QLatin1Char('&')).trimmed();
                    if (title.endsWith(QLatin1Char('.')))
                        title.chop(1);
                    titles << title;
                }
        int named = 0;
        for (const char* page : {"/tutorial.html", "/index.html"}) {
            const QString text =
                Text(QDir(Help()).filePath(QString::fromLatin1(c.folder) + QLatin1String(page))).simplified();
            for (const QRegularExpressionMatch& m :
                 QRegularExpression(QString::fromUtf8(c.pattern)).globalMatch(text)) {
                ++named;
                EXPECT_TRUE(titles.contains(m.captured(1))) << page << ": " << m.captured(1).toStdString();
            }
        }
        EXPECT_GT(named, 0);
    }
}

// The texture step, driven as the tutorial writes it, on a fresh Textures tab: the menu goes by the
// tree's selected entry, so the folder is clicked before it is right-clicked.
TEST_F(HelpMenu, TheTutorialsTextureStepWorksAsWritten) {
    const struct {
        int32_t language;
        const char* folder;
        const char* step; // %1 the bitmaps folder, %2 the menu's New
    } cases[] = {
        {409, "en", "Click <b>%1</b> to select it, then right click it and choose <b>%2</b>"},
        {407, "de",
         "Klicken Sie <b>%1</b> an, um es auszuwählen, klicken Sie es dann mit der rechten Maustaste an und "
         "wählen Sie <b>%2</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // As the preferences window changes the language.
        form->LanguageChanging();
        SetAppLCID(c.language);
        form->LanguageChanged();
        NewWorld(*form, true);
        const QString folderText = gStr[36];
        const QString newText = GetLocaleString(309).remove(QLatin1Char('&'));
        const QString page =
            Text(QDir(Help()).filePath(QString::fromLatin1(c.folder) + QStringLiteral("/tutorial.html")))
                .simplified();
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.step).arg(folderText, newText)));

        form->tabWorkspace()->setCurrentIndex(3);
        QTreeWidget* tree = TexturesPanel::Instance()->trwTextures;
        const QList<QTreeWidgetItem*> folders = tree->findItems(folderText, Qt::MatchExactly);
        ASSERT_EQ(1, folders.size());
        QTreeWidgetItem* bitmaps = folders[0];
        const QPoint at = tree->visualItemRect(bitmaps).center();
        // Right-clicks the folder; returns whether a menu came up offering New, and chooses it.
        const auto rightClickAndChooseNew = [&] {
            bool offered = false;
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction* item : menu->actions())
                    if (item->text().remove(QLatin1Char('&')) == newText && item->isEnabled()) {
                        offered = true;
                        menu->close();
                        item->trigger();
                        return;
                    }
                menu->close();
            });
            QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
            QCoreApplication::processEvents();
            return offered;
        };
        // Right-clicked alone, the folder offers nothing: no entry is selected yet.
        EXPECT_FALSE(rightClickAndChooseNew());
        const QString picture = MakePicture(QStringLiteral("wood"), Qt::red);
        AnswerDialogs({picture});
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(rightClickAndChooseNew());
        ASSERT_EQ(1, bitmaps->childCount());
        EXPECT_EQ(QStringLiteral("wood"), bitmaps->child(0)->text(0));
    }
}

// The reference's Undo section sorts the commands into what Undo takes back and what it cannot.
// Each command here is driven as the user drives it, and wherever it leaves the undo list, the
// section names it there, in both languages by the caption the window shows, and not in the other
// list: a command that comes to record a step, or stops recording one, takes the help along.
TEST_F(HelpMenu, TheUndoSectionListsEachCommandWhereItsStepOnTheUndoListPutsIt) {
    ScopedMsgBoxAnswers noQuestions;
    // A textured box with light maps, a camera and a light, made as the user makes them.
    form->MenuItem(QStringLiteral("mnuStdGroup_1"))->trigger();
    ASSERT_EQ(EntityGroup, Sel().SelectedEntityType());
    const int32_t box = Sel().SelectedEntity();
    std::vector<int32_t> polygons;
    const int32_t lightMap =
        QOR_bitmap_load(QFile::encodeName(MakePicture(QStringLiteral("lit"), Qt::gray)).constData(), -1);
    for (int32_t p = QOR_group_get_first_polygon(box); p != 0; p = QOR_group_get_next_polygon(box, p)) {
        polygons.push_back(p);
        QOR_polygon_set_second_bitmap(p, lightMap);
    }
    ASSERT_FALSE(polygons.empty());
    TexturesPanel& textures = *TexturesPanel::Instance();
    textures.AddTexture(MakePicture(QStringLiteral("wood"), Qt::red));
    QTreeWidgetItem* picture = textures.trwTextures->currentItem();
    ASSERT_NE(nullptr, picture);
    form->MenuItem(QStringLiteral("mnuCamera"))->trigger();
    const int32_t camera = Sel().SelectedEntity();
    form->MenuItem(QStringLiteral("mnuOmnidirectional"))->trigger();
    ASSERT_EQ(EntityLight, Sel().SelectedEntityType());

    const auto trigger = [this](const char* item) {
        return [this, item] { form->MenuItem(QString::fromLatin1(item))->trigger(); };
    };
    const auto press = [this](const char* button) {
        return [this, button] { form->findChild<QAbstractButton*>(QString::fromLatin1(button))->click(); };
    };
    // A number typed into a panel's box and taken with Enter.
    const auto type = [this](const char* box) {
        return [this, box] {
            auto* spinner = form->findChild<QAbstractSpinBox*>(QString::fromLatin1(box));
            spinner->setFocus();
            spinner->selectAll();
            QTest::keyClicks(spinner, QStringLiteral("150"));
            QTest::keyClick(spinner, Qt::Key_Return);
        };
    };
    const std::function<void()> none;
    WorkspacePanel& panel = *CurrentWorkspacePanel();
    // A mode of the Edit Group tab, chosen from its list.
    const auto editMode = [&](const QString& mode) {
        form->tabWorkspace()->setCurrentIndex(1);
        panel.ChooseEntry(*panel.cmbObj, mode);
    };
    const struct {
        int32_t caption;
        std::function<void()> before; // brings up what the command acts on, as the user does
        std::function<void()> command;
    } commands[] = {
        {217, none, type("spnLightLoc_0")}, // the Light tab's panel
        {216, [&] { Click(*trwCamTrackBK::Instance(), Key("Camera", camera)); }, type("spnCamLoc_0")},
        {303, none, trigger("mnuCamTrkBkMenuSaveCurrent")},
        {287, [&] { Click(*trwGroupView::Instance(), Key("Group", box)); },
         trigger("mnuGroupMenuRemoveLight")},
        {288, none, trigger("mnuGroupMenuRemoveLightMaps")},
        {154,
         [&] {
             form->tabWorkspace()->setCurrentIndex(3);
             QTest::mouseClick(textures.trwTextures->viewport(), Qt::LeftButton, {},
                               textures.trwTextures->visualItemRect(picture).center());
         },
         press("cmdTextureApplyToSel_0")},
        {311, none, press("cmdTextureUpdate")},
        {177, [&] { editMode(gStr[4]); }, press("chkGrpDyn")},
        {199,
         [&] {
             panel.ChooseEntry(*panel.cmbObjEditGeom, gStr[10]);
             Sel().SetSelectedPolygons(polygons);
         },
         press("cmdSmoothLight")},
        {200, none, press("cmdSmoothClearAll")},
        {194, none, press("cmdFlipPol")},
        {166,
         [&] {
             editMode(gStr[5]);
             Sel().SetSelectedPolygons(polygons);
         },
         press("cmdPlanarMap")},
        {229, none, trigger("mnuSelectAll")},
    };
    std::vector<std::pair<int32_t, bool>> recorded;
    for (const auto& c : commands) {
        SCOPED_TRACE(c.caption);
        if (c.before)
            c.before();
        UndoRedoStack()->SetSaveMarker();
        const std::shared_ptr<ActionUndoRedo> newest = UndoRedoStack()->Retrive();
        c.command();
        QApplication::processEvents();
        // The command did change the world.
        EXPECT_TRUE(Unsaved());
        recorded.emplace_back(c.caption, UndoRedoStack()->Retrive() && UndoRedoStack()->Retrive() != newest);
    }
    EXPECT_TRUE(noQuestions.Requests().empty());

    for (const auto& [language, folder] : {std::pair{409, "en"}, std::pair{407, "de"}}) {
        SCOPED_TRACE(folder);
        SetAppLCID(language);
        const QString page =
            Text(QDir(Help()).filePath(QString::fromLatin1(folder) + QStringLiteral("/index.html")))
                .simplified();
        // The list of that id, up to its end.
        const auto list = [&page](const char* id) {
            const qsizetype start = page.indexOf(QStringLiteral("<ul id=\"%1\">").arg(QLatin1String(id)));
            return start < 0 ? QString()
                             : page.mid(start, page.indexOf(QStringLiteral("</ul>"), start) - start);
        };
        const QString undone = list("undone");
        const QString notUndone = list("not-undone");
        ASSERT_FALSE(undone.isEmpty());
        ASSERT_FALSE(notUndone.isEmpty());
        for (const auto& [caption, step] : recorded) {
            const QString quoted =
                QStringLiteral("<b>%1</b>").arg(GetLocaleString(caption).remove(QLatin1Char('&')).trimmed());
            EXPECT_TRUE((step ? undone : notUndone).contains(quoted))
                << quoted.toStdString() << (step ? " records a step" : " records no step");
            EXPECT_FALSE((step ? notUndone : undone).contains(quoted)) << quoted.toStdString();
        }
    }
    EXPECT_EQ(0, reports);
}

TEST(HelpPages, EveryLinkLeadsToAPageAndAPlaceThatExist) {
    const std::vector<QString> pages = Pages(kShippedHelp);
    ASSERT_EQ(4u, pages.size());
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QStringList links = Attributes(page, "href");
        EXPECT_FALSE(links.isEmpty());
        for (const QString& link : links) {
            SCOPED_TRACE(link.toStdString());
            // The help stands alone: no link leaves it.
            EXPECT_FALSE(link.contains(QLatin1Char(':')));
            const qsizetype hash = link.indexOf(QLatin1Char('#'));
            const QString file = hash < 0 ? link : link.left(hash);
            const QString anchor = hash < 0 ? QString() : link.mid(hash + 1);
            const QString target =
                file.isEmpty() ? page : QDir::cleanPath(QFileInfo(page).dir().filePath(file));
            ASSERT_TRUE(QFileInfo(target).isFile());
            EXPECT_TRUE(target.startsWith(kShippedHelp));
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(Attributes(target, "id").contains(anchor));
            }
        }
    }
}

TEST(HelpPages, BothLanguagesHaveTheSamePagesAndPlaces) {
    std::map<QString, std::set<QString>> places[2];
    const char* const languages[] = {"en", "de"};
    for (int l = 0; l < 2; ++l)
        for (const QString& page : Pages(QDir(kShippedHelp).filePath(QString::fromLatin1(languages[l])))) {
            const QStringList ids = Attributes(page, "id");
            // Each place is named once on its page.
            EXPECT_EQ(ids.size(), QSet<QString>(ids.begin(), ids.end()).size()) << page.toStdString();
            places[l][QFileInfo(page).fileName()] = std::set<QString>(ids.begin(), ids.end());
        }
    EXPECT_EQ(places[0], places[1]);
    EXPECT_EQ(2u, places[0].size());
}

} // namespace
