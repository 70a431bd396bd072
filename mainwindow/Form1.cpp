#include "mainwindow/Form1.h"

#include "app/AppWideValues.h"
#include "app/AsyncKeyState.h"
#include "app/Captions.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/Preferences.h"
#include "app/ProgramFolder.h"
#include "app/SettingsStore.h"
#include "app/ShellService.h"
#include "app/formAbout.h"
#include "app/formTip.h"
#include "app/frmPrefrences.h"
#include "app/mdlSubMain.h"
#include "engine/Qor.h"
#include "entities/EntityCommands.h"
#include "entities/formCreateTrack.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/ModelGallery.h"
#include "mainwindow/MostRecentUsedFiles.h"
#include "mainwindow/ToolbarCommands.h"
#include "mainwindow/ToolbarLayout.h"
#include "mainwindow/ToolbarMouseUpRelay.h"
#include "mainwindow/ViewportKeys.h"
#include "mainwindow/WorldDocument.h"
#include "modelling/CreateBox.h"
#include "modelling/CreateCone.h"
#include "modelling/CreateCylinder.h"
#include "modelling/CreatePlane.h"
#include "modelling/CreateSphere.h"
#include "modelling/CreateTorus.h"
#include "panels/CamTrackBkTree.h"
#include "panels/WorkspacePanel.h"
#include "plgfrk/PlgFrkUtil.h"
#include "plugins/mdlPlugins.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/OverlayPens.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "scene/Wireframe.h"
#include "scene/myLine.h"
#include "transform/TransformGizmo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/Grid.h"
#include "viewport/StandardViews.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportDrop.h"
#include "viewport/ViewportEvents.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"
#include "viewport/picWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

namespace {

const QString kForm = QStringLiteral("Form1");
const QString kSettings = QStringLiteral("Settings");
const QString kAutoCorrectMissing =
    QStringLiteral("Can't find DLL entry point QOR_engine_set_coordinates_auto_correct_mode in kestrom");

// Placement and widths are kept in twips, as stored; the screen works in pixels.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kMinWindowWidthTwips = 10300;
// The workspace panel and the viewport area never get less height than this.
constexpr int kLeastUsableHeightTwips = 6400;

int TwipsToPixels(double twips) {
    return static_cast<int>(twips / kTwipsPerPixel + 0.5);
}
double PixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// The tab order of the window's controls; those that do not exist yet are passed over.
const char* const kTabOrder[] = {
    "picWindow_0",
    "picWindow_1",
    "picWindow_2",
    "picWindow_3",
    "cmbNewObjType",
    "cmbObj",
    "spnBoxDim_0",
    "spnBoxDim_1",
    "spnBoxDim_2",
    "spnBoxSegments_0",
    "spnBoxSegments_1",
    "spnBoxSegments_2",
    "cmdCreate",
    "txtSelectedGrpName",
    "cmdEditGeomChase",
    "cmdReducePols",
    "cmdTriangulate",
    "chkGrpDyn",
    "cmbObjEditGeom",
    "chkIgnoreBackFacedForPtSel",
    "cmdEditPtDelete",
    "cmdWeld",
    "txtWeldTh",
    "txtSelPolName",
    "chkIgnoreBackFacedForPolSel",
    "cmdDeletePol",
    "cmdFlipPol",
    "tlbrCut",
    "cmdDetachPols",
    "spnExtBvl_0",
    "spnExtBvl_1",
    "chkPolRotated",
    "spnLightDimu",
    "cmbPolFilter",
    "chkEditPolTrans",
    "cmdPoltextureTransparentClr",
    "cmdSmoothLight",
    "updwnSmoothLight",
    "cmdSmoothClearAll",
    "cmdEditTexture",
    "opnNormal_0",
    "cmdPlanarMap",
    "trwCamTrackBK",
    "spnFOV",
    "spnCamDistFrmEye",
    "spnCamLoc_0",
    "spnCamLoc_1",
    "spnCamLoc_2",
    "spnCamDir_0",
    "spnCamDir_1",
    "spnCamDir_2",
    "cmdCamEditChase",
    "txtBkgName",
    "cmbBkgMap",
    "txtBkgMap",
    "txtBkgDist",
    "txtBkgIntStp",
    "txtBkgBottom",
    "txtBkgBottomInt",
    "trwTextures",
    "cmdTextureApplyToSel_0",
    "cmdTextureUpdate",
    "cmdTextureApplyToSel_1",
    "trwModel",
    "trwLight",
    "cmbLightTraget",
    "opnLightTypeDefault",
    "opnLightTypeCustom",
    "lstLightType",
    "opnDecalLinearly",
    "spnLightLoc_0",
    "spnLightLoc_1",
    "spnLightLoc_2",
    "spnLightDir_0",
    "spnLightDir_1",
    "spnLightDir_2",
    "cmdLightColor",
    "chkAutoUpdate",
    "spnAmbient",
    "spnDiffuse",
    "spnSpecular",
    "spnShine",
    "spnDistanceReach",
    "chkLightOn",
    "chkLightRaytracing",
};

// The workspace tabs in order: each shows the text of its image in the designed tab strip,
// Image1(image), whose tool tip the caption table sets.
struct WorkspaceTab {
    const char* caption;
    int image;
};
constexpr WorkspaceTab kWorkspaceTabs[] = {{"Groups", 5},   {"Edit Group", 4}, {"Cameras", 3},
                                           {"Textures", 2}, {"Gallery", 0},    {"Lights", 1}};

QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                 const QKeySequence& shortcut = {}) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

QAction* AddSeparator(QMenu* menu, const QString& name = QString()) {
    QAction* a = menu->addSeparator();
    if (!name.isEmpty())
        a->setObjectName(name);
    return a;
}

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

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(kForm);
    SetViewportHost(this);
    commandLine_ = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    BuildWindow();
    ConnectWorldDocumentCommands(*this);
    connect(MenuItem(QStringLiteral("mnuCamTrkBkMenuSaveCurrent")), &QAction::triggered, this, [this] {
        ReportFailuresOf(kForm, "mnuCamTrkBkMenuSaveCurrent_Click",
                         [&] { mnuCamTrkBkMenuSaveCurrent_Click(); });
    });
    keys_ = std::make_unique<ViewportKeys>(*this, AsyncKeyState::Instance());
    viewportEvents_ = new ViewportEvents(*this);
    new ViewportDrop(*this);
    // Form_Initialize: the window opens where the user left it.
    RepositionMeAccordingToLastUsedPos();
}

Form1::~Form1() {
    // A window destroyed without its unload still releases the shared objects it created.
    if (loaded_ && !unloaded_) {
        int16_t cancel = 0;
        MDIForm_Unload(cancel);
    }
    if (screenBusy_)
        QApplication::restoreOverrideCursor();
    if (ErrorWindowOwner() == this)
        SetErrorWindowOwner(nullptr, nullptr);
    if (GetViewportHost() == this)
        SetViewportHost(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Building the window

void Form1::BuildWindow() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("MDIClient"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    coolBar1_ = new CoolBar(client);
    column->addWidget(coolBar1_);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addLayout(body, 1);

    // The left panel holds the workspace tabs; later issues fill each tab.
    picture1_ = new QWidget(client);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    auto* left = new QVBoxLayout(picture1_);
    left->setContentsMargins(0, 0, 0, 0);
    tabWorkspace_ = new QTabWidget(picture1_);
    tabWorkspace_->setObjectName(QStringLiteral("tabWorkspace"));
    tabWorkspace_->setMinimumWidth(260);
    for (const WorkspaceTab& tab : kWorkspaceTabs) {
        tabWorkspace_->addTab(new QWidget(tabWorkspace_), QString::fromLatin1(tab.caption));
        (new QAction(tabWorkspace_))->setObjectName(Indexed("Image1", tab.image));
    }
    auto* galleryPage = new QVBoxLayout(tabWorkspace_->widget(4));
    gallery_ = new ModelGallery(*this, tabWorkspace_->widget(4));
    galleryPage->addWidget(gallery_);
    left->addWidget(tabWorkspace_);
    body->addWidget(picture1_);

    // The right panel holds the four viewports.
    picture2_ = new QWidget(client);
    picture2_->setObjectName(QStringLiteral("Picture2"));
    auto* right = new QVBoxLayout(picture2_);
    right->setContentsMargins(0, 0, 0, 0);
    auto* frmPicWins = new ViewportArea(picture2_);
    for (int k = 0; k < 4; ++k)
        picWindow_[static_cast<size_t>(k)] = frmPicWins->View(k);
    right->addWidget(frmPicWins);
    body->addWidget(picture2_, 1);

    statusBar2_ = new QStatusBar(client);
    statusBar2_->setObjectName(QStringLiteral("StatusBar2"));
    statusBar2_->setSizeGripEnabled(false);
    column->addWidget(statusBar2_);

    // The window cannot be made narrower than its least width, nor so low that the workspace
    // panel or the viewports lose their least usable height: a window shrunk to nothing would
    // leave the panels without a size to come back from.
    for (QWidget* panel : {picture1_, picture2_})
        panel->setMinimumHeight(TwipsToPixels(kLeastUsableHeightTwips));
    setMinimumWidth(TwipsToPixels(kMinWindowWidthTwips));

    setCentralWidget(client);
    BuildMenus();
    BuildToolbars();
    BuildStatusBar();
}

void Form1::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    // Each command reports its own failures under its handler's name.
    const auto onTriggered = [this](QAction* item, const char* handler, std::function<void()> command) {
        connect(item, &QAction::triggered, this,
                [handler, command = std::move(command)] { ReportFailuresOf(kForm, handler, command); });
    };

    QMenu* file = AddMenu(this, bar, nullptr, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    AddItem(file, QStringLiteral("mnuNew"), QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    AddItem(file, QStringLiteral("mnuOpenFile"), QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O));
    AddItem(file, QStringLiteral("mnuAddWorld"), QStringLiteral("Add &World"))->setEnabled(false);
    QAction* close = AddItem(file, QStringLiteral("mnuCloseFile"), QStringLiteral("&Close"));
    AddItem(file, QStringLiteral("mnuSave"), QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    AddItem(file, QStringLiteral("mnuSaveAs"), QStringLiteral("Save &As"));
    AddSeparator(file);
    QMenu* import = AddMenu(this, bar, file, QStringLiteral("mnuImportFile"), QStringLiteral("&Import"));
    AddSeparator(import, Indexed("mnuImport", 0));
    QMenu* exportMenu = AddMenu(this, bar, file, QStringLiteral("mnuExportFile"), QStringLiteral("&Export"));
    AddSeparator(exportMenu, Indexed("mnuExport", 0));
    AddSeparator(file);
    AddItem(file, Indexed("mnuMru", 0), QString())->setVisible(false);
    AddSeparator(file);
    QAction* exit = AddItem(file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"));
    connect(close, &QAction::triggered, this, [this] { mnuCloseFile_Click(); });
    connect(exit, &QAction::triggered, this, [this] { mnuExit_Click(); });
    // Plug-in formats arrive as further elements whose data is the plug-in's index.
    connect(import, &QMenu::triggered, this, [this, import](QAction* a) {
        const int16_t index = static_cast<int16_t>(import->actions().indexOf(a));
        if (index > 0)
            mnuImport_Click(index);
    });
    connect(exportMenu, &QMenu::triggered, this, [this, exportMenu](QAction* a) {
        const int16_t index = static_cast<int16_t>(exportMenu->actions().indexOf(a));
        if (index > 0)
            mnuExport_Click(index);
    });

    QMenu* edit = AddMenu(this, bar, nullptr, QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    AddItem(edit, QStringLiteral("mnuUndo"), QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z))
        ->setVisible(false);
    AddItem(edit, QStringLiteral("mnuRedo"), QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_A))
        ->setVisible(false);
    QAction* del = AddItem(edit, QStringLiteral("mnuDelete"), QStringLiteral("&Delete"));
    AddItem(edit, QStringLiteral("mnuSelectAll"), QStringLiteral("Select &All"));
    AddItem(edit, QStringLiteral("mnuSelectInvert"), QStringLiteral("Select &Invert"));
    AddItem(edit, QStringLiteral("mnuHold"), QStringLiteral("&Hold"));
    AddItem(edit, QStringLiteral("mnuFetch"), QStringLiteral("&Fetch"));
    QAction* pref = AddItem(edit, QStringLiteral("mnuPreference"), QStringLiteral("&Preference"));
    connect(del, &QAction::triggered, this, [this] { mnuDelete_Click(); });
    connect(pref, &QAction::triggered, this, [this] { mnuPreference_Click(); });

    QMenu* view = AddMenu(this, bar, nullptr, QStringLiteral("mnuView"), QStringLiteral("&View"));
    QAction* toolbar = AddItem(view, QStringLiteral("mnuToolbar"), QStringLiteral("&Toolbar"));
    QMenu* bandsMenu =
        AddMenu(this, bar, view, QStringLiteral("mnuToolbarBands_"), QStringLiteral("Toolbar &Bands"));
    const char* const bandCaptions[] = {"&Standard", "Selection &List", "&Placement", "&Atmosphere",
                                        "&Deform",   "&Grid",           "&Viewport",  "&Misc"};
    for (int i = 0; i < 8; ++i) {
        QAction* a = AddItem(bandsMenu, Indexed("mnuToolbarBands", i), QString::fromLatin1(bandCaptions[i]));
        a->setCheckable(true);
        a->setChecked(true);
        // The handler owns the check mark: undo the toolkit's own toggle first.
        connect(a, &QAction::triggered, this, [a] { a->setChecked(!a->isChecked()); });
        onTriggered(a, "mnuToolbarBands_Click",
                    [this, i] { mnuToolbarBands_Click(static_cast<int16_t>(i)); });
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
    QAction* redraw = AddItem(view, QStringLiteral("mnuRedrawAllViews"), QStringLiteral("Re&draw All Views "),
                              QKeySequence(Qt::Key_F12));
    QAction* reset = AddItem(view, QStringLiteral("mnuResetViews"), QStringLiteral("&Reset Views"));
    AddItem(view, QStringLiteral("mnuViewerMode"), QStringLiteral("&Viewer Mode"), QKeySequence(Qt::Key_F5));
    QAction* full = AddItem(view, QStringLiteral("mnuFullScreenMode"), QStringLiteral("&Full Screen Mode"),
                            QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction* expert = AddItem(view, QStringLiteral("mnuExpertMode"), QStringLiteral("E&xpert Mode"),
                              QKeySequence(Qt::CTRL | Qt::Key_X));
    expert->setCheckable(true);
    onTriggered(toolbar, "mnuToolbar_Click", [this] { mnuToolbar_Click(); });
    onTriggered(status, "mnuStatusBar_Click", [this] { mnuStatusBar_Click(); });
    onTriggered(workspace, "mnuWorkspace_Click", [this] { mnuWorkspace_Click(); });
    onTriggered(full, "mnuFullScreenMode_Click", [this] { mnuFullScreenMode_Click(); });
    connect(expert, &QAction::triggered, this, [expert] { expert->setChecked(!expert->isChecked()); });
    onTriggered(expert, "mnuExpertMode_Click", [this] { mnuExpertMode_Click(); });
    onTriggered(redraw, "mnuRedrawAllViews_Click", [this] { mnuRedrawAllViews_Click(); });
    onTriggered(reset, "mnuResetViews_Click", [this] { mnuResetViews_Click(); });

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
    for (int i = 0; i < 6; ++i) {
        QAction* a = AddItem(stdGroups, Indexed("mnuStdGroup", i), QString::fromLatin1(stdCaptions[i]));
        onTriggered(a, "mnuStdGroup_Click", [this, i] { mnuStdGroup_Click(static_cast<int16_t>(i)); });
    }
    QAction* cam = AddItem(create, QStringLiteral("mnuCamera"), QStringLiteral("&Camera"));
    QMenu* light = AddMenu(this, bar, create, QStringLiteral("mnuLight"), QStringLiteral("&Light"));
    QAction* omni = AddItem(light, QStringLiteral("mnuOmnidirectional"), QStringLiteral("&Omnidirectional"));
    QAction* dir = AddItem(light, QStringLiteral("mnuDirectional"), QStringLiteral("&Directional"));
    QMenu* track = AddMenu(this, bar, create, QStringLiteral("mnuTrack"), QStringLiteral("&Track"));
    QAction* circ = AddItem(track, QStringLiteral("mnuCircular"), QStringLiteral("&Circular"));
    QAction* cust = AddItem(track, QStringLiteral("mnuCustom"), QStringLiteral("Cust&om"));
    QAction* maps = AddItem(create, QStringLiteral("mnuLightMaps"), QStringLiteral("Light &Maps"));
    onTriggered(cam, "mnuCamera_Click", [this] { mnuCamera_Click(); });
    onTriggered(omni, "mnuOmnidirectional_Click", [this] { mnuOmnidirectional_Click(); });
    onTriggered(dir, "mnuDirectional_Click", [this] { mnuDirectional_Click(); });
    onTriggered(circ, "mnuCircular_Click", [this] { mnuCircular_Click(); });
    onTriggered(cust, "mnuCustom_Click", [this] { mnuCustom_Click(); });
    onTriggered(maps, "mnuLightMaps_Click", [this] { mnuLightMaps_Click(); });

    QMenu* help = AddMenu(this, bar, nullptr, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    const char* const helpCaptions[] = {"&Reference",      "&Tutorial", nullptr,
                                        "Tip &of the day", nullptr,     "&About"};
    for (int i = 0; i < 6; ++i) {
        if (!helpCaptions[i]) {
            AddSeparator(help, Indexed("mnuHelpSubMnu", i));
            continue;
        }
        QAction* a = AddItem(help, Indexed("mnuHelpSubMnu", i), QString::fromLatin1(helpCaptions[i]),
                             i == 0 ? QKeySequence(Qt::Key_F1) : QKeySequence());
        onTriggered(a, "mnuHelpSubMnu_Click", [this, i] { mnuHelpSubMnu_Click(static_cast<int16_t>(i)); });
    }

    // Pop-up menus: top-level menus that the load takes off the menu bar. Their commands
    // belong to the viewports, the scene trees, the textures panel and the gallery.
    struct PopupItem {
        const char* name;
        const char* caption;
    };
    const auto popup = [&](const char* name, const char* title, std::initializer_list<PopupItem> items) {
        QMenu* menu = AddMenu(this, bar, nullptr, QString::fromLatin1(name), QString::fromLatin1(title));
        for (const PopupItem& item : items)
            AddItem(menu, QString::fromLatin1(item.name), QString::fromLatin1(item.caption));
    };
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
    popup("mnuGroupMenu", "GroupMenu",
          {{"mnuGroupMenuRemoveFrmGrp", "&Remove From Group"},
           {"mnuGroupMenuUngroup", "&Ungroup"},
           {"mnuGroupMenuRemoveLight", "Remove &Light"},
           {"mnuGroupMenuRemoveLightMaps", "Remove Light &Maps"},
           {"mnuGroupMenuDelete", "&Delete"},
           {"mnuGroupMenuHide", "&Hide"},
           {"mnuGroupMenuUnhide", "Unh&ide"},
           {"mnuGroupMenuProperties", "&Properties"}});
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

void Form1::BuildToolbars() {
    // The eight tool bars, each in its band of the cool bar.
    const QStringList keys[] = {
        {QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("Save")},
        {QStringLiteral("Selection List")},
        {QStringLiteral("Select"), QStringLiteral("Move"), QStringLiteral("Rotate"), QStringLiteral("Scale"),
         QStringLiteral("Pan"), QStringLiteral("Revolve"), QStringLiteral("Zoom Camera"),
         QStringLiteral("Move Camera"), QStringLiteral("Roll Camera"), QStringLiteral("Align")},
        {QStringLiteral("Atmosphere")},
        {QStringLiteral("Duplicate"), QStringLiteral("Mirror"), QStringLiteral("Displace"),
         QStringLiteral("Bend")},
        {QStringLiteral("Grid"), QStringLiteral("Grid Snap")},
        {QStringLiteral("Zoom Extents"), QStringLiteral("Zoom Extents All"), QStringLiteral("Min/Max Toggle"),
         QStringLiteral("Center Obj In View")},
        {QStringLiteral("Wireframe"), QStringLiteral("3D Card Toggle"), QStringLiteral("Projection")},
    };
    toolbarMouseUp_ = new ToolbarMouseUpRelay(*this);
    for (int i = 0; i < 8; ++i) {
        auto* bar = new QToolBar(coolBar1_);
        bar->setObjectName(Indexed("Toolbar1", i));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QActionGroup* group = nullptr;
        if (i == 2) {
            group = new QActionGroup(bar);
            group->setExclusive(true);
        }
        for (const QString& key : keys[i]) {
            QAction* a = bar->addAction(key);
            a->setObjectName(key);
            a->setToolTip(key);
            if (group) {
                a->setCheckable(true);
                group->addAction(a);
            }
            if (i == 7 && key != QStringLiteral("Projection"))
                a->setCheckable(true);
        }
        coolBar1_->AddBand(bar);
        connect(bar, &QToolBar::actionTriggered, this,
                [this, i](QAction* a) { Toolbar1_ButtonClick(static_cast<int16_t>(i), a); });
        toolbarMouseUp_->Watch(bar);
    }
}

void Form1::BuildStatusBar() {
    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[] = {1440, 1440, 1440, 2440, 2440, 1875};
    for (int n = 1; n <= 6; ++n) {
        auto* panel = new QLabel(statusBar1_);
        panel->setObjectName(QStringLiteral("Panel") + QString::number(n));
        panel->setMinimumWidth(TwipsToPixels(widths[n - 1]));
        panel->setFrameShape(QFrame::StyledPanel);
        statusBar1_->addWidget(panel, n == 6 ? 1 : 0);
    }
    setStatusBar(statusBar1_);
}

// ---------------------------------------------------------------------------------------------
// Controls by name

QAction* Form1::MenuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

QMenu* Form1::Menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

QToolBar* Form1::Toolbar1(int index) const {
    return findChild<QToolBar*>(Indexed("Toolbar1", index));
}

QLabel* Form1::StatusPanel(int number) const {
    return statusBar1_->findChild<QLabel*>(QStringLiteral("Panel") + QString::number(number));
}

// ---------------------------------------------------------------------------------------------
// Placement

void Form1::RepositionMeAccordingToLastUsedPos() {
    try {
        const auto read = [](const char* key, const char* fallback) {
            const QString text =
                GetSetting(kSettings, QString::fromLatin1(key), QString::fromLatin1(fallback));
            const std::optional<double> v = NumericValue(text);
            if (!v)
                throw AppError(errTypeMismatch, QStringLiteral("Type mismatch"));
            return static_cast<float>(*v);
        };
        // Each value takes effect as it is read: a bad one leaves the rest as designed.
        move(TwipsToPixels(read("MainLeft", "1000")), y());
        move(x(), TwipsToPixels(read("MainTop", "1000")));
        resize(TwipsToPixels(read("MainWidth", "6500")), height());
        resize(width(), TwipsToPixels(read("MainHeight", "6500")));
    } catch (...) {
        TraceAndReportError(kForm, QStringLiteral("Form_Initialize"));
    }
}

void Form1::SaveLastUsedPos() {
    if (isMinimized())
        return;
    SaveSetting(kSettings, QStringLiteral("MainLeft"), QString::number(PixelsToTwips(x())));
    SaveSetting(kSettings, QStringLiteral("MainTop"), QString::number(PixelsToTwips(y())));
    SaveSetting(kSettings, QStringLiteral("MainWidth"), QString::number(PixelsToTwips(width())));
    SaveSetting(kSettings, QStringLiteral("MainHeight"), QString::number(PixelsToTwips(height())));
}

// ---------------------------------------------------------------------------------------------
// Load

void Form1::Show() {
    // A window once unloaded is gone for good.
    if (unloaded_)
        return;
    if (!loaded_) {
        loaded_ = true;
        SetErrorWindowOwner(this, [this] {
            int16_t cancel = 0;
            MDIForm_Unload(cancel);
        });
        Form_Load();
        if (terminate_)
            return;
    }
    if (!isVisible())
        show();
    MDIForm_Activate();
}

QString Form1::ParseCommand(const QString& commandLine) {
    QString path = commandLine.trimmed();
    if (path.startsWith(QLatin1Char('"')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char('"')))
        path.chop(1);
    return path;
}

void Form1::Form_Load() {
    try {
        NumOfToolbars = static_cast<int32_t>(
            findChildren<QToolBar*>(QRegularExpression(QStringLiteral("^Toolbar1_\\d+$"))).size());
        ApplyCaptions();
        setWindowTitle(gAppTitle);
        SetUpEngine();
        if (terminate_)
            return;
        NavigationSpeed = 1.0;
        gallery_->trwModel_InitialSetup();
        PrevSelObjects = std::make_unique<MultipleSelection>();
        UndoRedoStack = std::make_unique<ActionUndoRedo_Stack>();
        CreateOverlayPens();
        RecentFiles = CreateRecentFiles(*this);
        cmbTrackPoint_InitialSetup();
        cmbPolFilter_InitialSetup();
        picWinSetMousePtr(QStringLiteral("Select"));
        NewObjSegsMin = {1, 1, 1};
        // The world's load or creation enables the workspace again.
        tabWorkspace_->setEnabled(false);
        cmbNewObjType_InitialSetup();
        for (const char* name : {"mnuModelGallery", "mnuTexture", "mnuWinView", "mnuGroupMenu",
                                 "mnuLightMenu", "mnuCamTrkBkMenu"})
            Menu(QString::fromLatin1(name))->menuAction()->setVisible(false);
        LightMarkers = std::make_unique<LightGrp>();
        CameraMarkers = std::make_unique<CameraGrp>();
        SelObjects = std::make_unique<MultipleSelection>();
        torus_ = std::make_unique<CreateTorus>();
        cone_ = std::make_unique<CreateCone>();
        sphere_ = std::make_unique<CreateSphere>();
        cylinder_ = std::make_unique<CreateCylinder>();
        plane_ = std::make_unique<CreatePlane>();
        box_ = std::make_unique<CreateBox>();
        OverlayLine = std::make_unique<myLine>();
        OverlayWireframe = std::make_unique<Wireframe>();
        ResetControls();
        mnu_Update();
        BoundingBoxDrawWidth = 1;
        GizmoDrawWidth = 2;
        QOR_engine_hide_log_window();
        ToolMode = 0;
        for (auto& gizmo : ViewportGizmos)
            gizmo = std::make_unique<TransformGizmo>();
        ShowBoundingBox = true;
        cmbObj_Change();
        cmbObjEditGeom_Change();
        SelBoundingBox = std::make_unique<BoundingBox>();
        for (auto& cam : ViewportCameras)
            cam = std::make_unique<camera>();
        for (auto& grid : ViewportGrids)
            grid = std::make_unique<Grid>();
        mnuResetViews_Click();
        SetSpinnersDecimalAccuracy();
        for (auto& grid : ViewportGrids) {
            grid->GridOff = StartUpGrid != 1;
            grid->SnapOff = StartUpGridSnap != 1;
        }
        QOR_light_calcualte_vertices_normals_automatically(1002);
        if (ReadShowTipsAtStartup() != 0)
            formTip::ShowModeless(this);
        SetControlsTabOrder();
        QCoreApplication::processEvents();
        LoadAndInitPlugins();
        const QString path = ParseCommand(commandLine_);
        if (!path.isEmpty())
            LoadWorld(*this, path);
        else
            NewWorld(*this, true);
    } catch (...) {
        TraceAndReportError(kForm, QStringLiteral("Form_Load"));
    }
}

void Form1::SetUpEngine() {
    QOR_engine_set_speaker_mode(0);
    statusBar2_->hide();
    try {
        QOR_engine_set_coordinates_auto_correct_mode(0);
    } catch (const AppError& e) {
        if (e.Number() != errEntryPointNotFound || e.Description() != kAutoCorrectMissing)
            throw;
        // A library without this entry point is the wrong engine version: say so and stop.
        MsgBox(gStr[11], vbOKOnly | vbCritical);
        int16_t cancel = 0;
        Form_QueryUnload(cancel);
        MDIForm_Unload(cancel);
        EndProgramNow(0);
    }
}

void Form1::SetSpinnersDecimalAccuracy() {
    for (QDoubleSpinBox* spinner : findChildren<QDoubleSpinBox*>())
        spinner->setDecimals(SignificantDecimals);
}

void Form1::SetControlsTabOrder() {
    QWidget* previous = nullptr;
    for (const char* name : kTabOrder) {
        auto* w = findChild<QWidget*>(QString::fromLatin1(name));
        if (!w)
            continue;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

void Form1::ApplyCaptions() {
    SetCaptions_Form1(this);
    // The tool bars show their buttons as text: the text is the button's tool tip.
    for (QToolBar* bar : findChildren<QToolBar*>(QRegularExpression(QStringLiteral("^Toolbar1_\\d+$"))))
        for (QAction* button : bar->actions())
            if (!button->isSeparator() && !button->toolTip().isEmpty())
                button->setText(button->toolTip());
    for (int i = 0; i < static_cast<int>(std::size(kWorkspaceTabs)) && i < tabWorkspace_->count(); ++i) {
        const auto* image = tabWorkspace_->findChild<QAction*>(Indexed("Image1", kWorkspaceTabs[i].image));
        if (image && !image->toolTip().isEmpty()) {
            tabWorkspace_->setTabText(i, image->toolTip());
            tabWorkspace_->setTabToolTip(i, image->toolTip());
        }
    }
}

void Form1::MDIForm_Activate() {
    if (activated_)
        return;
    activated_ = true;
    try {
        SaveOriginalStateOfAllFormTlbrs(*this);
        ::RestoreToolbars(*this);
        if (QToolBar* bar = Toolbar1(2))
            if (auto* select = bar->findChild<QAction*>(QStringLiteral("Select")))
                select->setChecked(true);
        ExpertModeStartup = ReadExpertModeStartup();
        MenuItem(QStringLiteral("mnuExpertMode"))->setChecked(!ExpertModeStartup);
        mnuExpertMode_Click();
    } catch (...) {
        TraceAndReportError(kForm, QStringLiteral("MDIForm_Activate"));
    }
}

bool Form1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && loaded_ && !terminate_)
        MDIForm_Activate();
    return QMainWindow::event(e);
}

void Form1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    MDIForm_Resize();
}

void Form1::MDIForm_Resize() {
    // Every step is independent: a failing one must not stop the layout.
    try {
        const int minWidth = TwipsToPixels(kMinWindowWidthTwips);
        if (width() < minWidth)
            resize(minWidth, height());
    } catch (...) {
    }
    try {
        picture1_->setFixedWidth(tabWorkspace_->minimumWidth() + TwipsToPixels(100));
    } catch (...) {
    }
    try {
        coolBar1_->updateGeometry();
    } catch (...) {
    }
}

void Form1::ScrollCheck() {
    if (viewportEvents_)
        viewportEvents_->ScrollCheck();
}

// ---------------------------------------------------------------------------------------------
// Closing

void Form1::Form_QueryUnload(int16_t& cancel) {
    try {
        if (!AskToSaveChanges(*this))
            cancel = 1;
    } catch (...) {
        cancel = 1;
        TraceAndReportError(kForm, QStringLiteral("Form_QueryUnload"));
    }
}

void Form1::MDIForm_Unload(int16_t& cancel) {
    if (unloaded_)
        return;
    unloaded_ = true;
    try {
        SaveLastUsedPos();
        UnloadPlugins();
        ReleaseWeldedPts();
        UnloadWorld(*this);
        // Undo records released by the world's unload delete what they hold from the engine,
        // so the engine closes only now.
        if (QOR_engine_is_engine_empty() == 0)
            QOR_engine_close();
    } catch (const AppError& e) {
        // An engine that never loaded has nothing to close; anything else is reported.
        if (e.Number() != errFileNotFound && e.Number() != errEntryPointNotFound)
            TraceAndReportError(kForm, QStringLiteral("MDIForm_Unload"));
    } catch (...) {
        TraceAndReportError(kForm, QStringLiteral("MDIForm_Unload"));
    }
    PrevSelObjects.reset();
    UndoRedoStack.reset();
    RecentFiles.reset();
    LightMarkers.reset();
    CameraMarkers.reset();
    SelObjects.reset();
    torus_.reset();
    cone_.reset();
    sphere_.reset();
    cylinder_.reset();
    box_.reset();
    plane_.reset();
    for (size_t k = 0; k < 4; ++k) {
        ViewportGizmos[k].reset();
        if (ViewportCameras[k])
            ViewportCameras[k]->StopAutoRevolve();
        ViewportCameras[k].reset();
        ViewportGrids[k].reset();
    }
    SelBoundingBox.reset();
    OverlayLine.reset();
    OverlayWireframe.reset();
    DeleteOverlayPens();
    worldLoaded_ = false;
    // Even after a failed step the start routine's loop must end, or the program would hang.
    terminate_ = true;
    hide();
}

void Form1::closeEvent(QCloseEvent* e) {
    if (unloaded_) {
        e->accept();
        return;
    }
    int16_t cancel = 0;
    Form_QueryUnload(cancel);
    if (cancel != 0) {
        e->ignore();
        return;
    }
    MDIForm_Unload(cancel);
    e->accept();
}

void Form1::mnuCloseFile_Click() {
    ReportFailuresOf(kForm, "mnuCloseFile_Click", [&] {
        if (!AskToSaveChanges(*this))
            return;
        UnloadWorld(*this);
        for (QWidget* view : picWindow_)
            view->update();
        mnu_Update();
    });
}

void Form1::mnuExit_Click() {
    ReportFailuresOf(kForm, "mnuExit_Click", [&] {
        if (!AskToSaveChanges(*this))
            return;
        UnloadWorld(*this);
        close();
    });
}

// ---------------------------------------------------------------------------------------------
// Menu states and commands

void Form1::mnu_Update() {
    mnuFile_Update();
    mnuEdit_Update();
    mnuView_Update();
    mnuGrp_Update();
    mnuCreate_Update();
}

void Form1::mnuFile_Update() {
    for (const char* n : {"mnuCloseFile", "mnuSave", "mnuSaveAs"})
        MenuItem(QString::fromLatin1(n))->setEnabled(worldLoaded_);
}

void Form1::mnuEdit_Update() {
    for (const char* n : {"mnuUndo", "mnuRedo", "mnuSelectAll", "mnuSelectInvert", "mnuHold", "mnuFetch"})
        MenuItem(QString::fromLatin1(n))->setEnabled(worldLoaded_);
}

void Form1::mnuView_Update() {
    for (const char* n :
         {"mnuHideSelected", "mnuHideUnSelected", "mnuUnhideAll", "mnuRedrawAllViews", "mnuViewerMode"})
        MenuItem(QString::fromLatin1(n))->setEnabled(worldLoaded_);
}

void Form1::mnuGrp_Update() {
    // Only the selection dispatcher enables the Group menu again.
    Menu(QStringLiteral("mnuGrp"))->menuAction()->setEnabled(false);
}

void Form1::mnuCreate_Update() {
    Menu(QStringLiteral("mnuCreate"))->menuAction()->setEnabled(worldLoaded_);
}

void Form1::mnuHelpSubMnu_Click(int16_t index) {
    switch (index) {
    case 0:
    case 1: {
        // The help file lies beside the program; the desktop's handler opens it. A missing file
        // or a failed opening shows nothing.
        const QString name = gAppHelpFile.isEmpty() ? gStr[14] : gAppHelpFile;
        const QString path = QDir(ProgramFolder()).filePath(name);
        if (!name.isEmpty() && QFileInfo(path).isFile())
            ShellOpen(QUrl::fromLocalFile(path));
        return;
    }
    case 3:
        // The tip window closes itself while tips are off, so the command switches them on.
        SaveSetting(kPrefrencesSection, QStringLiteral("Show Tips at Startup"), QStringLiteral("1"));
        formTip::ShowModal(this);
        return;
    case 5: {
        formAbout about(this);
        about.exec();
        return;
    }
    default:
        return;
    }
}

void Form1::mnuPreference_Click() {
    ReportFailuresOf(kForm, "mnuPreference_Click", [&] {
        frmPrefrences preferences(*this, this);
        preferences.exec();
    });
}

// ---------------------------------------------------------------------------------------------
// What the preferences window needs of the main window

QWidget* Form1::MainWindow() {
    return this;
}

// The stack keeps the limit it read when it was created, as the preference then stood.
void Form1::LanguageChanging() {
    const QString title = windowTitle();
    titleTail_ = title.startsWith(gAppTitle) ? title.mid(gAppTitle.size()) : QString();
    for (size_t k = 0; k < picWindow_.size(); ++k)
        viewCaptions_[k] = ViewCaptionIndex(static_cast<::picWindow*>(picWindow_[k])->lblPicView()->text());
}

void Form1::LanguageChanged() {
    ApplyCaptions();
    setWindowTitle(gAppTitle + titleTail_);
    // The caption table names the viewports' designed captions; each viewport keeps naming the
    // view it shows.
    for (size_t k = 0; k < picWindow_.size(); ++k)
        if (viewCaptions_[k] >= 0)
            static_cast<::picWindow*>(picWindow_[k])
                ->lblPicView()
                ->setText(ViewCaptionText(viewCaptions_[k]));
    // The buttons' new texts have new widths: the bands take them.
    SetToolbarBandWidth();
    coolBar1_->layout()->invalidate();
}

int32_t Form1::UndoStackSize() const {
    return ReadMaxUndoRedo();
}

int32_t Form1::GridLineDensity() const {
    return ViewportGrids[0] ? ViewportGrids[0]->LineDensity : ReadGridDensity();
}

void Form1::SetGridLineDensity(int32_t density) {
    for (auto& grid : ViewportGrids)
        if (grid)
            grid->LineDensity = density;
}

void Form1::UpdateCameras() {
    ::UpdateCameras();
}

void Form1::SetStatusPanelText(int number, const QString& text) {
    if (QLabel* panel = StatusPanel(number))
        panel->setText(text);
}

TransformGizmo* Form1::ViewportGizmo(int index) const {
    return index >= 0 && index < 4 ? ViewportGizmos[static_cast<size_t>(index)].get() : nullptr;
}

void Form1::SaveToolbars() {
    ::SaveToolbars(*this);
}

void Form1::RestoreToolbars() {
    ::RestoreToolbars(*this);
}

void Form1::ResetToolbar() {
    ::ResetToolbar(*this);
}

void Form1::mnuDelete_Click() {
    ReportFailuresOf(kForm, "mnuDelete_Click", [] { DeleteSelected(); });
}

void Form1::mnuImport_Click(int16_t index) {
    ReportFailuresOf(kForm, "mnuImport_Click", [&] {
        const QList<QAction*> items = Menu(QStringLiteral("mnuImportFile"))->actions();
        PluginImport(items.value(index) ? items.value(index)->data().toString().toInt() : 0);
        UpdateStatusBar();
    });
}

void Form1::mnuExport_Click(int16_t index) {
    ReportFailuresOf(kForm, "mnuExport_Click", [&] {
        const QList<QAction*> items = Menu(QStringLiteral("mnuExportFile"))->actions();
        PluginExport(items.value(index) ? items.value(index)->data().toString().toInt() : 0);
    });
}

void Form1::mnuStdGroup_Click(int16_t index) {
    const char* const kinds[] = {"Plane", "Box", "Sphere", "Cylinder", "Cone", "Torus"};
    if (index >= 0 && index < 6)
        CreateNewObject(QString::fromLatin1(kinds[index]));
}

void Form1::CreateNewObject(const QString& kind) {
    tabWorkspace_->setCurrentIndex(1);
    tabWorkspace_Click(0);
    cmbObj_SetText(gStr[3]);
    cmbNewObjType_SetKind(kind);
    QCoreApplication::processEvents();
    cmdCreate_Click();
}

void Form1::mnuCamera_Click() {
    CreateNewCam();
    tabWorkspace_->setCurrentIndex(2);
}

void Form1::mnuOmnidirectional_Click() {
    tabWorkspace_->setCurrentIndex(5);
    int32_t kind = 0;
    CreateLight(kind);
}

void Form1::mnuDirectional_Click() {
    tabWorkspace_->setCurrentIndex(5);
    int32_t kind = 1;
    CreateLight(kind);
}

void Form1::mnuCircular_Click() {
    formCreateTrack::Instance().cmdOk_Click();
    tabWorkspace_->setCurrentIndex(2);
    frmTrack_Show();
}

void Form1::mnuCustom_Click() {
    formCreateTrack::Instance().CustomMode = true;
    picWinSetMousePtr(QStringLiteral("Cross hair"));
    SetToolMode(0);
}

void Form1::mnuLightMaps_Click() {
    CreateLightMaps();
}

void Form1::mnuRedrawAllViews_Click() {
    if (worldLoaded_)
        ::UpdateCameras();
}

void Form1::mnuResetViews_Click() {
    // While the flag is down the layout changes repaint nothing.
    const bool wasLoaded = worldLoaded_;
    worldLoaded_ = false;
    imgSplitterHV_ResetPos(0.49f, 0.465f);
    if (IsViewportMaximised())
        ToggleWindowMinMax();
    worldLoaded_ = wasLoaded;
    if (worldLoaded_) {
        ResetCameras();
        ::UpdateCameras();
    }
}

void Form1::mnuCamTrkBkMenuSaveCurrent_Click() {
    // The camera of the tree's selected node; with no node selected (the menu opened over a
    // camera in a viewport), the selected camera. Any other node has no camera to take the view.
    const QString key = trwCamTrackBK_SelectedKey();
    bool isNumber = false;
    int32_t sceneCamera = key.startsWith(QStringLiteral("Camera")) ? key.mid(6).toInt(&isNumber) : 0;
    if (key.isEmpty() && SelectedEntityType == 2) {
        sceneCamera = SelectedEntity;
        isNumber = true;
    }
    if (!isNumber || sceneCamera == 0)
        return;
    if (PicBoxFocused < 0 || PicBoxFocused > 3 || !ViewportCameras[static_cast<size_t>(PicBoxFocused)])
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    const int32_t view = ViewportCameras[static_cast<size_t>(PicBoxFocused)]->lngSceneCamera;
    Vector3D location{};
    QOR_camera_get_location1(view, location.data());
    QOR_camera_set_location1(sceneCamera, location.data());
    Vector3D direction{};
    QOR_camera_get_direction1(view, direction.data());
    QOR_camera_set_direction1(sceneCamera, direction.data());
    QOR_camera_set_zoom(sceneCamera, QOR_camera_get_zoom(view));
    QOR_camera_set_distance_from_eye(sceneCamera, QOR_camera_get_distance_from_eye(view));
    // The marker follows its camera.
    if (CameraMarkers) {
        CameraMarkers->SetDirection(sceneCamera, direction);
        CameraMarkers->SetLocation(sceneCamera, location);
    }
    SelectedEntityType = 2;
    SelectedEntity = sceneCamera;
    if (tabWorkspace_->currentIndex() == 2)
        SetCamWorkspaceFrame_Params();
    ::UpdateCameras();
}

// ---------------------------------------------------------------------------------------------
// Status bar and busy cursor

void Form1::UpdateStatusBar() {
    StatusPanel(1)->setText(QString::number(QOR_group_get_number_of_polygons(RootGroup)));
    QLabel* selected = StatusPanel(2);
    if (SelectedEntityType == 1) {
        selected->setText(QString::number(QOR_group_get_number_of_polygons(SelectedEntity)));
    } else if (SelectedEntityType == 6) {
        // Only the groups of a multiple selection carry polygons.
        int64_t total = 0;
        for (int32_t i = 1; i <= SelObjects->NumOfGrps(); ++i)
            total += QOR_group_get_number_of_polygons(SelObjects->GetGrp(i));
        selected->setText(QString::number(total));
    } else {
        selected->clear();
    }
}

void Form1::SetMousePtrToHourGlass(bool restore) {
    StatusPanel(6)->setText(restore ? QString() : gStr[62]);
    if (!restore) {
        if (!busy_)
            savedViewportCursor_ = picWindow_[0]->testAttribute(Qt::WA_SetCursor)
                                       ? std::optional<QCursor>(picWindow_[0]->cursor())
                                       : std::nullopt;
        busy_ = true;
        for (QWidget* view : picWindow_)
            view->setCursor(Qt::WaitCursor);
        setCursor(Qt::WaitCursor);
        // One override for the whole screen, however often the window is made busy.
        if (!screenBusy_) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            screenBusy_ = true;
        }
        return;
    }
    busy_ = false;
    for (QWidget* view : picWindow_) {
        if (savedViewportCursor_)
            view->setCursor(*savedViewportCursor_);
        else
            view->unsetCursor();
    }
    unsetCursor();
    if (screenBusy_) {
        QApplication::restoreOverrideCursor();
        screenBusy_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Display modes

void Form1::mnuStatusBar_Click() {
    const bool show = !statusBar1_->isVisibleTo(this);
    statusBar1_->setVisible(show);
    MenuItem(QStringLiteral("mnuStatusBar"))->setChecked(show);
    MDIForm_Resize();
}

void Form1::mnuToolbar_Click() {
    const bool show = !coolBar1_->isVisibleTo(this);
    coolBar1_->setVisible(show);
    MenuItem(QStringLiteral("mnuToolbar"))->setChecked(show);
    MDIForm_Resize();
}

void Form1::mnuWorkspace_Click() {
    const bool show = !picture1_->isVisibleTo(this);
    picture1_->setVisible(show);
    MenuItem(QStringLiteral("mnuWorkspace"))->setChecked(show);
    MDIForm_Resize();
}

void Form1::mnuFullScreenMode_Click() {
    FullScreenOn = !FullScreenOn;
    QAction* workspace = MenuItem(QStringLiteral("mnuWorkspace"));
    QAction* toolbar = MenuItem(QStringLiteral("mnuToolbar"));
    if (FullScreenOn) {
        WorkspaceWasShown = workspace->isChecked();
        if (WorkspaceWasShown) {
            picture1_->hide();
            workspace->setChecked(false);
        }
        ToolbarWasShown = toolbar->isChecked();
        if (ToolbarWasShown) {
            coolBar1_->hide();
            toolbar->setChecked(false);
        }
    } else {
        if (WorkspaceWasShown) {
            picture1_->show();
            workspace->setChecked(true);
        }
        if (ToolbarWasShown) {
            coolBar1_->show();
            toolbar->setChecked(true);
        }
    }
    MDIForm_Resize();
}

void Form1::mnuExpertMode_Click() {
    if (!ExpertStateInitialised) {
        ExpertStateInitialised = true;
        AtmosphereBandWasShown = MiscBandWasShown = MoveCameraWasShown = RollCameraWasShown = true;
    }
    QAction* expert = MenuItem(QStringLiteral("mnuExpertMode"));
    expert->setChecked(!expert->isChecked());
    QAction* atmosphere = MenuItem(Indexed("mnuToolbarBands", 3));
    QAction* misc = MenuItem(Indexed("mnuToolbarBands", 7));
    QAction* moveCamera = Toolbar1(2)->findChild<QAction*>(QStringLiteral("Move Camera"));
    QAction* rollCamera = Toolbar1(2)->findChild<QAction*>(QStringLiteral("Roll Camera"));
    const int advancedTabs[] = {5, 3, 2};
    if (!expert->isChecked()) {
        AtmosphereBandWasShown = atmosphere->isChecked();
        if (AtmosphereBandWasShown)
            mnuToolbarBands_Click(3);
        MiscBandWasShown = misc->isChecked();
        if (MiscBandWasShown)
            mnuToolbarBands_Click(7);
        MoveCameraWasShown = moveCamera->isVisible();
        moveCamera->setVisible(false);
        RollCameraWasShown = rollCamera->isVisible();
        rollCamera->setVisible(false);
        for (const int tab : advancedTabs)
            tabWorkspace_->setTabVisible(tab, false);
    } else {
        if (AtmosphereBandWasShown && !atmosphere->isChecked())
            mnuToolbarBands_Click(3);
        if (MiscBandWasShown && !misc->isChecked())
            mnuToolbarBands_Click(7);
        if (MoveCameraWasShown)
            moveCamera->setVisible(true);
        if (RollCameraWasShown)
            rollCamera->setVisible(true);
        for (const int tab : advancedTabs)
            tabWorkspace_->setTabVisible(tab, true);
    }
    SetToolbarBandWidth();
}

void Form1::SetToolbarBandWidth() {
    // The Placement band fits the buttons now shown.
    QToolBar* bar = Toolbar1(2);
    const int w = gPlgFrkUtil ? gPlgFrkUtil->BandSize(*bar).width() : bar->sizeHint().width();
    coolBar1_->SetBandMinWidth(GetToolbarBandIndex(*this, bar), w);
}

void Form1::mnuToolbarBands_Click(int16_t index) {
    QAction* entry = MenuItem(Indexed("mnuToolbarBands", index));
    entry->setChecked(!entry->isChecked());
    // Plug-in entries find their bands through their plug-ins, which come with the plug-ins.
    const int32_t band = index < NumOfToolbars ? GetToolbarBandIndex(*this, Toolbar1(index)) : 0;
    if (band == 0) {
        if (gErrLog)
            gErrLog->LogEvent(QStringLiteral("mnuToolbarBands_Click: tlbrBandIndx=0"),
                              ErrLog::vbLogEventTypeWarning);
        // No band changed, so the mark goes back to what the band shows.
        entry->setChecked(!entry->isChecked());
        return;
    }
    coolBar1_->SetBandVisible(band, entry->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Keys and tool bar buttons

void Form1::Form_KeyDown(int16_t& keyCode, int16_t& shift) {
    ReportFailuresOf(kForm, "Form_KeyDown", [&] { keys_->KeyDown(keyCode, shift); });
}

void Form1::Form_KeyUp(int16_t& keyCode, int16_t& shift) {
    Q_UNUSED(keyCode);
    Q_UNUSED(shift);
    ReportFailuresOf(kForm, "Form_KeyUp", [&] { keys_->KeyUp(); });
}

void Form1::Toolbar1_ButtonClick(int16_t index, QAction* button) {
    Q_UNUSED(index);
    ReportFailuresOf(kForm, "Toolbar1_ButtonClick", [&] {
        if (button)
            ToolbarCommands::ButtonClick(*this, *button);
    });
}

void Form1::Toolbar1_MouseUp(int16_t index, int16_t button, int16_t shift, float x, float y) {
    ReportFailuresOf(kForm, "Toolbar1_MouseUp",
                     [&] { ToolbarCommands::MouseUp(*this, index, button, shift, x, y); });
}
