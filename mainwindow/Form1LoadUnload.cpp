// The main window's load and unload: the shared objects it creates in a fixed order on its first
// showing, the engine's version check, the first activation, and the question before closing and
// the release, in the order the undo records and the engine rely on.
#include "app/AppWideValues.h"
#include "app/EditorApplication.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/Preferences.h"
#include "app/formTip.h"
#include "engine/Qor.h"
#include "entities/EntityCommands.h"
#include "mainwindow/Form1.h"
#include "mainwindow/Form1PluginHost.h"
#include "mainwindow/ModelGallery.h"
#include "mainwindow/MostRecentUsedFiles.h"
#include "mainwindow/PluginBands.h"
#include "mainwindow/ToolbarLayout.h"
#include "mainwindow/WorldDocument.h"
#include "mainwindow/WorldSave.h"
#include "modelling/CreateBox.h"
#include "modelling/CreateCone.h"
#include "modelling/CreateCylinder.h"
#include "modelling/CreatePlane.h"
#include "modelling/CreateSphere.h"
#include "modelling/CreateTorus.h"
#include "panels/NewObjectPanel.h"
#include "panels/PolygonPanel.h"
#include "panels/TextureEditButton.h"
#include "panels/WorkspacePanel.h"
#include "plugins/mdlPlugins.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/OverlayPens.h"
#include "scene/SelectionState.h"
#include "scene/WeldedPoints.h"
#include "scene/Wireframe.h"
#include "scene/myLine.h"
#include "textures/formTrnsClrPcr.h"
#include "textures/frmTextureMapping.h"
#include "transform/TransformGizmo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/Grid.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

const QString kAutoCorrectMissing =
    QStringLiteral("Can't find DLL entry point QOR_engine_set_coordinates_auto_correct_mode in kestrom");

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

} // namespace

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
        // A failure that reaches the event loop is reported there, naming the plug-in whose
        // widget it came from, with the offer to save the world to a new file.
        SetRescueSave([this] { SaveWorldToNewFile(*this); });
        SetEventOriginNamer(&PluginOfObject);
        SetMainWindowForMessages(this);
        loading_ = true;
        Form_Load();
        loading_ = false;
        if (terminate_)
            return;
        if (closeAfterLoad_) {
            close();
            return;
        }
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
        MakeDocumentObjects();
        CreateOverlayPens();
        RecentFiles = CreateRecentFiles(*this);
        cmbTrackPoint_InitialSetup();
        cmbPolFilter_InitialSetup();
        SetTransparentColorPickerOpener([](QWidget* owner) {
            formTrnsClrPcr& picker = formTrnsClrPcr::Instance();
            picker.CurrMode = 0;
            picker.ShowModal(owner);
        });
        SetTextureMapEditorOpener([](QWidget* owner) { frmTextureMapping::Instance().Open(owner); });
        frmTextureMapping::Instance().SetMainWindowCommands([this] { mnuUndo_Click(); },
                                                            [this] { mnuRedo_Click(); });
        picWinSetMousePtr(QStringLiteral("Select"));
        NewObjSegsMin = {1, 1, 1};
        // The world's load or creation enables the workspace again.
        tabWorkspace_->setEnabled(false);
        cmbNewObjType_InitialSetup();
        for (const char* name : {"mnuModelGallery", "mnuTexture", "mnuWinView", "mnuGroupMenu",
                                 "mnuLightMenu", "mnuCamTrkBkMenu"})
            Menu(QString::fromLatin1(name))->menuAction()->setVisible(false);
        torus_ = std::make_unique<CreateTorus>();
        cone_ = std::make_unique<CreateCone>();
        sphere_ = std::make_unique<CreateSphere>();
        cylinder_ = std::make_unique<CreateCylinder>();
        plane_ = std::make_unique<CreatePlane>();
        box_ = std::make_unique<CreateBox>();
        SetPrimitiveGenerators(
            {box_.get(), plane_.get(), sphere_.get(), cylinder_.get(), cone_.get(), torus_.get()});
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
        // The window is shown once its load is over (Show). What speaks to the user meanwhile
        // (the tip, the plug-ins' refusals, the messages of the first world) stands over the start
        // screen while it is up, else where the window will stand.
        if (ReadShowTipsAtStartup() != 0)
            formTip::ShowModeless(this);
        SetControlsTabOrder();
        QCoreApplication::processEvents();
        LoadAndInitPlugins(
            [this](int32_t k) -> std::shared_ptr<IZULtoPlgFrk> {
                return std::make_shared<Form1PluginHost>(*this, k);
            },
            *this);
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

void Form1::MDIForm_Activate() {
    if (activated_)
        return;
    activated_ = true;
    // Each step on its own: a tool bar layout that fails part-way still leaves the Select tool
    // and the expert mode set.
    ReportFailuresOf(kForm, "MDIForm_Activate", [&] {
        SaveOriginalStateOfAllFormTlbrs(*this);
        ::RestoreToolbars(*this);
    });
    ReportFailuresOf(kForm, "MDIForm_Activate", [&] {
        if (QToolBar* bar = Toolbar1(2))
            if (auto* select = bar->findChild<QAction*>(QStringLiteral("Select")))
                select->setChecked(true);
    });
    ReportFailuresOf(kForm, "MDIForm_Activate", [&] {
        ExpertModeStartup = ReadExpertModeStartup();
        MenuItem(QStringLiteral("mnuExpertMode"))->setChecked(!ExpertModeStartup);
        mnuExpertMode_Click();
    });
}

bool Form1::event(QEvent* e) {
    // The first activation comes after the load, which shows the window before it ends.
    if (e->type() == QEvent::WindowActivate && loaded_ && !loading_ && !terminate_)
        MDIForm_Activate();
    return QMainWindow::event(e);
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
    SetRescueSave(nullptr);
    SetEventOriginNamer(nullptr);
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
    UndoRedoStack().reset();
    RecentFiles.reset();
    Doc().LightMarkers.reset();
    Doc().CameraMarkers.reset();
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
    Sel().ReleaseSelBoundingBox();
    OverlayLine.reset();
    OverlayWireframe.reset();
    DeleteOverlayPens();
    // The editor outlives this window: it must not run its commands any more.
    frmTextureMapping::Instance().SetMainWindowCommands(nullptr, nullptr);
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
    // The load lets events run (while the plug-ins are checked, while a box is up), so a close may
    // be asked before the plug-ins and the first world are there; unloading under them would leave
    // them half set up.
    if (loading_) {
        closeAfterLoad_ = true;
        e->ignore();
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
