// The main window's menus: the menu bar's items and the pop-up menus, named as the caption table
// and the handlers know them, and the wiring of each menu's commands. Each menu's commands and
// states live in its own Form1<Menu>Menu.cpp.
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "mainwindow/Form1.h"
#include "mainwindow/WorldDocument.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// The menu owns the action it creates. The object name is what MenuItem later searches for, so it
// must be unique among the window's actions, while the caption may be empty or change freely. The
// action is returned so that callers can chain setEnabled, setVisible or setCheckable.
QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                 const QKeySequence& shortcut = {}) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

// A name is given only where the separator holds a place in a numbered series, as in the Import,
// Export and Help menus; the others cannot be found through MenuItem.
QAction* AddSeparator(QMenu* menu, const QString& name = QString()) {
    QAction* a = menu->addSeparator();
    if (!name.isEmpty())
        a->setObjectName(name);
    return a;
}

// A non-null into makes a submenu and bar is then ignored; otherwise the menu goes on the bar.
// Neither addMenu call takes ownership, so parent, here the main window, is what deletes the menu
// and lets Form1::Menu find it among its children.
QMenu* AddMenu(QWidget* parent, QMenuBar* bar, QMenu* into, const QString& name, const QString& caption) {
    auto* m = new QMenu(caption, parent);
    m->setObjectName(name);
    if (into)
        into->addMenu(m);
    else
        bar->addMenu(m);
    return m;
}

} // namespace

// Must run before ConnectMenus, which finds these menus and items by object name. Nothing is wired
// here: the function only sets names, captions, shortcuts and starting states.
void Form1::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));

    QMenu* file = AddMenu(this, bar, nullptr, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    AddItem(file, QStringLiteral("mnuNew"), QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    AddItem(file, QStringLiteral("mnuOpenFile"), QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O));
    AddItem(file, QStringLiteral("mnuAddWorld"), QStringLiteral("Add &World"))->setEnabled(false);
    AddItem(file, QStringLiteral("mnuCloseFile"), QStringLiteral("&Close"));
    AddItem(file, QStringLiteral("mnuSave"), QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    AddItem(file, QStringLiteral("mnuSaveAs"), QStringLiteral("Save &As"));
    AddSeparator(file);
    QMenu* import = AddMenu(this, bar, file, QStringLiteral("mnuImportFile"), QStringLiteral("&Import"));
    // The separator takes index 0 of the series and counts as an action. With only it in the menu,
    // the first plug-in entry that AddFormatEntry appends brings the size to 2 and is therefore
    // named with index 2. Export below works alike.
    AddSeparator(import, Indexed("mnuImport", 0));
    QMenu* exportMenu = AddMenu(this, bar, file, QStringLiteral("mnuExportFile"), QStringLiteral("&Export"));
    AddSeparator(exportMenu, Indexed("mnuExport", 0));
    AddSeparator(file);
    // Index 0 of the series exists from the start but stays hidden, as it has no caption yet. Qt
    // collapses neighbouring separators by default, so the two around it show as a single line
    // meanwhile.
    AddItem(file, Indexed("mnuMru", 0), QString())->setVisible(false);
    AddSeparator(file);
    AddItem(file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"));

    QMenu* edit = AddMenu(this, bar, nullptr, QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    // Only the undo stack enables them, from its first push on.
    AddItem(edit, QStringLiteral("mnuUndo"), QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z))
        ->setEnabled(false);
    // Ctrl+A belongs to Redo. Giving Select All below the same keys would make the shortcut
    // ambiguous, and Qt then triggers neither action.
    AddItem(edit, QStringLiteral("mnuRedo"), QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_A))
        ->setEnabled(false);
    AddItem(edit, QStringLiteral("mnuDelete"), QStringLiteral("&Delete"));
    AddItem(edit, QStringLiteral("mnuSelectAll"), QStringLiteral("Select &All"));
    AddItem(edit, QStringLiteral("mnuSelectInvert"), QStringLiteral("Select &Invert"));
    AddItem(edit, QStringLiteral("mnuHold"), QStringLiteral("&Hold"));
    AddItem(edit, QStringLiteral("mnuFetch"), QStringLiteral("&Fetch"));
    AddItem(edit, QStringLiteral("mnuPreference"), QStringLiteral("&Preference"));

    QMenu* view = AddMenu(this, bar, nullptr, QStringLiteral("mnuView"), QStringLiteral("&View"));
    QAction* toolbar = AddItem(view, QStringLiteral("mnuToolbar"), QStringLiteral("&Toolbar"));
    QMenu* bandsMenu =
        AddMenu(this, bar, view, QStringLiteral("mnuToolbarBands_"), QStringLiteral("Toolbar &Bands"));
    const char* const bandCaptions[] = {"&Standard", "Selection &List", "&Placement", "&Atmosphere",
                                        "&Deform",   "&Grid",           "&Viewport",  "&Misc"};
    // The position in bandCaptions is the only link between a caption and its item's index: 0 is
    // Standard and 7 is Misc. The bound is written by hand, so it has to change together with the
    // array.
    for (int i = 0; i < 8; ++i) {
        QAction* a = AddItem(bandsMenu, Indexed("mnuToolbarBands", i), QString::fromLatin1(bandCaptions[i]));
        // Only a checkable action can carry a check mark, so this comes before setChecked.
        a->setCheckable(true);
        a->setChecked(true);
    }
    QAction* status = AddItem(view, QStringLiteral("mnuStatusBar"), QStringLiteral("&Status Bar"));
    QAction* workspace = AddItem(view, QStringLiteral("mnuWorkspace"), QStringLiteral("&Workspace"));
    for (QAction* a : {toolbar, status, workspace}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    AddItem(view, QStringLiteral("mnuHideSelected"), QStringLiteral("&Hide Selected"),
            QKeySequence(Qt::Key_F6));
    AddItem(view, QStringLiteral("mnuHideUnSelected"), QStringLiteral("H&ide UnSelected"),
            QKeySequence(Qt::Key_F7));
    AddItem(view, QStringLiteral("mnuUnhideAll"), QStringLiteral("&Unhide All"), QKeySequence(Qt::Key_F8));
    AddItem(view, QStringLiteral("mnuRedrawAllViews"), QStringLiteral("Re&draw All Views "),
            QKeySequence(Qt::Key_F12));
    AddItem(view, QStringLiteral("mnuResetViews"), QStringLiteral("&Reset Views"));
    AddItem(view, QStringLiteral("mnuViewerMode"), QStringLiteral("&Viewer Mode"), QKeySequence(Qt::Key_F5));
    AddItem(view, QStringLiteral("mnuFullScreenMode"), QStringLiteral("&Full Screen Mode"),
            QKeySequence(Qt::CTRL | Qt::Key_F));
    // Checkable but left unchecked, unlike the tool bar, status bar and workspace items, which
    // start checked. Viewer Mode and Full Screen Mode above are plain commands without a mark.
    AddItem(view, QStringLiteral("mnuExpertMode"), QStringLiteral("E&xpert Mode"),
            QKeySequence(Qt::CTRL | Qt::Key_X))
        ->setCheckable(true);

    QMenu* grp = AddMenu(this, bar, nullptr, QStringLiteral("mnuGrp"), QStringLiteral("&Group"));
    AddItem(grp, QStringLiteral("mnuGroup"), QStringLiteral("&Group"));
    AddItem(grp, QStringLiteral("mnuUngroup"), QStringLiteral("&Ungroup"));
    AddItem(grp, QStringLiteral("mnuAttach"), QStringLiteral("&Attach"));
    AddItem(grp, QStringLiteral("mnuDetach"), QStringLiteral("&Detach"));
    AddItem(grp, QStringLiteral("mnuUngroupAll"), QStringLiteral("Ungroup &All"));
    AddItem(grp, QStringLiteral("mnuGrpDelete"), QStringLiteral("D&elete"));
    AddItem(grp, QStringLiteral("mnuProperties"), QStringLiteral("&Properties"));

    QMenu* create = AddMenu(this, bar, nullptr, QStringLiteral("mnuCreate"), QStringLiteral("&Create"));
    QMenu* stdGroups =
        AddMenu(this, bar, create, QStringLiteral("mnuStdGroups"), QStringLiteral("&Standard Groups"));
    const char* const stdCaptions[] = {"&Plane", "&Box", "&Sphere", "&Cylinder", "C&one", "&Torus"};
    // As with the bands, the index comes from the array's order, so 0 is Plane and 4 is Cone.
    // Reordering the captions would put them on other items' names.
    for (int i = 0; i < 6; ++i)
        AddItem(stdGroups, Indexed("mnuStdGroup", i), QString::fromLatin1(stdCaptions[i]));
    AddItem(create, QStringLiteral("mnuCamera"), QStringLiteral("&Camera"));
    QMenu* light = AddMenu(this, bar, create, QStringLiteral("mnuLight"), QStringLiteral("&Light"));
    AddItem(light, QStringLiteral("mnuOmnidirectional"), QStringLiteral("&Omnidirectional"));
    AddItem(light, QStringLiteral("mnuDirectional"), QStringLiteral("&Directional"));
    QMenu* track = AddMenu(this, bar, create, QStringLiteral("mnuTrack"), QStringLiteral("&Track"));
    AddItem(track, QStringLiteral("mnuCircular"), QStringLiteral("&Circular"));
    AddItem(track, QStringLiteral("mnuCustom"), QStringLiteral("Cust&om"));
    AddItem(create, QStringLiteral("mnuLightMaps"), QStringLiteral("Light &Maps"));

    QMenu* help = AddMenu(this, bar, nullptr, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    const char* const helpCaptions[] = {"&Reference",      "&Tutorial", nullptr,
                                        "Tip &of the day", nullptr,     "&About"};
    // A null caption makes a separator that still uses up its index. Entries 2 and 4 are
    // separators, so Tip of the day is item 3 and About is item 5; dropping a null would renumber
    // what follows. Only item 0 gets a shortcut, F1.
    for (int i = 0; i < 6; ++i) {
        if (!helpCaptions[i])
            AddSeparator(help, Indexed("mnuHelpSubMnu", i));
        else
            AddItem(help, Indexed("mnuHelpSubMnu", i), QString::fromLatin1(helpCaptions[i]),
                    i == 0 ? QKeySequence(Qt::Key_F1) : QKeySequence());
    }

    // Pop-up menus: top-level menus that the load takes off the menu bar. Their commands
    // belong to the viewports, the scene trees, the textures panel and the gallery.
    struct PopupItem {
        const char* name;
        const char* caption;
    };
    // Passing null for into places the pop-up on the menu bar like any other top-level menu. Items
    // appear in the order listed, with no shortcuts and all visible and enabled.
    const auto popup = [&](const char* name, const char* title, std::initializer_list<PopupItem> items) {
        QMenu* menu = AddMenu(this, bar, nullptr, QString::fromLatin1(name), QString::fromLatin1(title));
        for (const PopupItem& item : items)
            AddItem(menu, QString::fromLatin1(item.name), QString::fromLatin1(item.caption));
    };
    // Names are matched literally, so mnuWinViewsBottom and mnuWinWiewMaxMin must be spelt this
    // way wherever they are looked up.
    popup("mnuWinView", "WinViews",
          {{"mnuWinViewTop", "&Top"},
           {"mnuWinViewsBottom", "&Bottom"},
           {"mnuWinViewLeft", "&Left"},
           {"mnuWinViewRight", "&Right"},
           {"mnuWinViewFront", "&Front"},
           {"mnuWinViewBack", "Bac&k"},
           {"mnuWinViewPerspective", "&Perspective"},
           {"mnuWinViewCam", "&Camera"},
           {"mnuWinWiewMaxMin", "&Max/Min"}});
    // Each opening adjusts Hide, Unhide, Ungroup and Remove From Group in
    // mnuGroupMenu_HideObsoleteItems. The other four items stay as built.
    popup("mnuGroupMenu", "GroupMenu",
          {{"mnuGroupMenuRemoveFrmGrp", "&Remove From Group"},
           {"mnuGroupMenuUngroup", "&Ungroup"},
           {"mnuGroupMenuRemoveLight", "Remove &Light"},
           {"mnuGroupMenuRemoveLightMaps", "Remove Light &Maps"},
           {"mnuGroupMenuDelete", "&Delete"},
           {"mnuGroupMenuHide", "&Hide"},
           {"mnuGroupMenuUnhide", "Unh&ide"},
           {"mnuGroupMenuProperties", "&Properties"}});
    // New, Hide All and Show All are shown for the tree's LIGHT folder, and Delete for other keys.
    // Hide and Unhide need a light, and only one of them shows at a time.
    popup("mnuLightMenu", "LightMenu",
          {{"mnuLightMenuNew", "&New"},
           {"mnuLightMenuDelete", "&Delete"},
           {"mnuLightMenuHide", "&Hide"},
           {"mnuLightMenuUnhide", "&Unhide"},
           {"mnuLightMenuHideAll", "Hide &All"},
           {"mnuLightMenuShowAll", "Sh&ow All"}});
    popup("mnuCamTrkBkMenu", "CamTrkBkMenu",
          {{"mnuCamTrkBkMenuNew", "&New"},
           {"mnuCamTrkBkMenuDelete", "&Delete"},
           {"mnuCamTrkBkMenuSaveCurrent", "&Save Current"},
           {"mnuCamTrkBkMenuHide", "&Hide"},
           {"mnuCamTrkBkMenuUnhide", "&Unhide"},
           {"mnuCamTrkBkMenuHideAll", "Hide &All"},
           {"mnuCamTrkBkMenuShowAll", "Sh&ow All"}});
    // This menu has no aboutToShow step: ConnectTextureMenu enables or disables its items just
    // before it calls exec, and never hides them.
    popup("mnuTexture", "Texture",
          {{"mnuTextureNew", "&New"},
           {"mnuTextureEdit", "&Edit"},
           {"mnuTextureUpdate", "&Update"},
           {"mnuTextureDelete", "&Delete"}});
    popup("mnuModelGallery", "ModelGallery",
          {{"mnuModelGalleryAdd", "Add to Gallery"},
           {"mnuModelGalleryAddFolder", "Add Folder"},
           {"mnuModelGalleryDeleteFolder", "Delete Folder"},
           {"mnuModelGalleryRemove", "Remove from Gallery"}});
}

// Needs the items from BuildMenus, and the textures panel too: ConnectTextureMenu returns without
// wiring anything when TexturesPanel::Instance() is null.
void Form1::ConnectMenus() {
    ConnectFileMenu();
    ConnectEditMenu();
    ConnectViewMenu();
    ConnectGroupMenu();
    ConnectCreateMenu();
    ConnectHelpMenu();
    ConnectPopupMenus();
    // New, Open, Add World, Save, Save As, Hold, Fetch and Viewer Mode.
    ConnectWorldDocumentCommands(*this);
}

// The lambda keeps the handler pointer and not a copy of its text, so pass a string literal or
// something that lives as long as the connection. Using this as the context ends the connection
// with the window. The signal is triggered, which setChecked does not emit, so setting a check
// mark from code does not run the command.
void Form1::OnMenuCommand(QAction* item, const char* handler, std::function<void()> command) {
    connect(item, &QAction::triggered, this,
            [handler, command = std::move(command)] { ReportFailuresOf(kForm, handler, command); });
}

// Covers the bar menus except Help. The group, light and camera pop-ups are left out because they
// refresh themselves on aboutToShow.
void Form1::mnu_Update() {
    mnuFile_Update();
    mnuEdit_Update();
    mnuView_Update();
    mnuGrp_Update();
    mnuCreate_Update();
}

// ---------------------------------------------------------------------------------------------
// Controls by name

QAction* Form1::MenuItem(const QString& name) const {
    // The search is recursive, so it reaches actions owned by menus that are children of the
    // window. An unknown name gives null, and callers such as ShowItem use the result unchecked,
    // so the name must exist.
    return findChild<QAction*>(name);
}

// Matches by type as well as name, so an action of the same name is not returned.
QMenu* Form1::Menu(const QString& name) const {
    return findChild<QMenu*>(name);
}
