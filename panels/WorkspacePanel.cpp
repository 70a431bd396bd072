#include "panels/WorkspacePanel.h"

#include "app/ColorDialog.h"
#include "app/DisabledReason.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/NamedWidget.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "entities/TrackPointEdits.h"
#include "panels/BackgroundPanel.h"
#include "panels/CameraPanel.h"
#include "panels/DoubleSpinner.h"
#include "panels/GroupNameBox.h"
#include "panels/GroupPanel.h"
#include "panels/LightPanel.h"
#include "panels/NewObjectPanel.h"
#include "panels/PanelScrollArea.h"
#include "panels/PlanarMapFrame.h"
#include "panels/PolygonPanel.h"
#include "panels/SceneTrees.h"
#include "panels/TextureEditButton.h"
#include "panels/frmLightMapParameterInput.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"
#include "selection/PointSelection.h"
#include "selection/SubObjectDelete.h"
#include "selection/WeldSelectedPoints.h"
#include "undo/WorldChanged.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportServices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

const QString kForm = QStringLiteral("Form1");
// The track frame's entry for editing the whole track; its other entry is "Point".
constexpr int32_t kStrTrack = 709;
// Why the transparent colour cannot be chosen yet.
constexpr int32_t kStrTickTransparency = 725;

constexpr int kGroupsTab = 0;
constexpr int kEditGroupTab = 1;
constexpr int kCameraTab = 2;
constexpr int kLightTab = 5;

// The designed height of the camera tree's frame, in pixels (2025 twips).
constexpr int kCamTreeFrameHeight = 135;

WorkspacePanel* gPanel = nullptr;
// The Dynamic box's value while there is no panel to hold it.
int32_t gGrpDynValue = 0;

QFrame* Frame(QWidget* parent, const char* name) {
    QFrame* f = Named<QFrame>(parent, name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QVBoxLayout* Column(QWidget* w) {
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(4, 4, 4, 4);
    return column;
}

template <class Fn> void WithPanel(const char* procedure, Fn&& body) {
    if (!gPanel)
        return;
    TraceFailuresOf(kForm, procedure, [&] { body(*gPanel); });
}

} // namespace

WorkspacePanel::WorkspacePanel(QTabWidget& tabs) : QObject(&tabs), tabs_(tabs) {
    setObjectName(QStringLiteral("WorkspacePanel"));
    BuildEditGroupTab(*tabs.widget(kEditGroupTab));
    BuildCameraTab(*tabs.widget(kCameraTab));
    BuildLightTab(*tabs.widget(kLightTab));
    connect(&tabs, &QTabWidget::currentChanged, this, [this](int) {
        ReportFailuresOf(kForm, "tabWorkspace_Click", [this] { tabWorkspace_Click(0); });
    });
    gPanel = this;
    entityRenamed_ = GetSceneHub().EntityRenamed.Connect([](int32_t handle) {
        txtSelectedGrpName_FollowRename(handle);
        txtSelPolName_FollowRename(handle);
    });
    worldChanged_ = GetSceneHub().WorldChanged.Connect([] { ResetPolygonPanel(); });
    ListenForFrameRefreshes();
    FollowSelection();
    SetWorkspaceEditModeSource([this] {
        WorkspaceEditMode m;
        m.WorkspaceTab = tabs_.currentIndex();
        m.cmbObj = cmbObj->currentText();
        m.cmbObjEditGeom = cmbObjEditGeom->currentText();
        m.cmbTrackPoint = cmbTrackPoint->currentText();
        m.IgnoreBackFacedForPtSel = chkIgnoreBackFacedForPtSel->isChecked();
        m.IgnoreBackFacedForPolSel = chkIgnoreBackFacedForPolSel->isChecked();
        return m;
    });
}

void WorkspacePanel::ListenForFrameRefreshes() {
    SceneHub& hub = GetSceneHub();
    std::vector<Connection>& c = frameRefreshes_;
    // The camera and light frames show the selected entity's values while their tab is up.
    c.push_back(hub.CameraChanged.Connect([this](int32_t) {
        if (tabs_.currentIndex() == kCameraTab)
            SetCamWorkspaceFrame_Params();
    }));
    c.push_back(hub.LightChanged.Connect([this](int32_t light) {
        if (tabs_.currentIndex() == kLightTab)
            frmLight_SetParameters(light);
    }));
    c.push_back(hub.SelectedPolygonsChanged.Connect([] { UpdateEditGeomTabBasedOnPolsSelected(); }));
    // Values the world document gave polygons, or an undo or redo put back, are shown as the
    // program's own: no edit is recorded.
    c.push_back(hub.EntitiesChanged.Connect([](int32_t kind, std::span<const int32_t>) {
        if (kind != EntityPolygon)
            return;
        PolygonProperties_FollowEngine();
        chkEditPolTrans_FollowEngine();
        GrpClrColor_FollowEngine();
    }));
}

void WorkspacePanel::FollowSelection() {
    SceneHub& hub = GetSceneHub();
    // Only the main window's panel follows, as the free procedures act on it alone.
    selectionFollowers_.push_back(hub.SelectedKindLeft.Connect([this](int32_t previousKind, int32_t newKind) {
        if (gPanel == this)
            LeaveEntityPanel(previousKind, newKind);
    }));
    selectionFollowers_.push_back(hub.SelectedEntityEntered.Connect([this](int32_t kind, int32_t handle) {
        if (gPanel == this)
            EnterEntityPanel(kind, handle);
    }));
    // Also a selection that names what was selected already: whatever took a frame away since,
    // the frame of what is selected is up again.
    selectionFollowers_.push_back(hub.SelectionFollowed.Connect([this] {
        if (gPanel == this)
            ShowFramesOfSelection();
    }));
    // The selected group gone from the world, with a selection that is no group once the
    // dispatcher followed (deleted, or ungrouped into its sub groups), leaves the Edit Group tab
    // with nothing to edit. A group put in its place stays selected, and so does the tab's mode.
    selectionFollowers_.push_back(hub.SelectionChanged.Connect([this] {
        const int32_t left = std::exchange(selectedGroupLeft_, 0);
        if (gPanel == this && left != 0 && Sel().SelectedEntityType() != EntityGroup)
            tabWorkspace_ResetGroupsTabToNewObj();
    }));
    selectionFollowers_.push_back(hub.WorldChanged.Connect([this] { selectedGroupLeft_ = 0; }));
    // The camera tab's frames follow the selection (ShowFramesOfSelection): whoever takes a track
    // or background out of the world selects through the document; its undelete, having done so,
    // brings its frame up through the entity commands' host.
    selectionFollowers_.push_back(hub.EntityLeftWorld.Connect([this](int32_t kind, int32_t handle) {
        const Document& doc = Doc();
        if (gPanel == this && kind == EntityGroup && doc.Sel().SelectedEntityType() == kind &&
            doc.Sel().SelectedEntity() == handle)
            selectedGroupLeft_ = handle;
    }));
}

WorkspacePanel::~WorkspacePanel() {
    if (gPanel == this) {
        gPanel = nullptr;
        SetWorkspaceEditModeSource(nullptr);
    }
}

WorkspacePanel* CurrentWorkspacePanel() {
    return gPanel;
}

void WorkspacePanel::BuildEditGroupTab(QWidget& page) {
    QVBoxLayout* column = Column(&page);
    frmObj = Frame(&page, "frmObj");
    cmbObj = Named<QComboBox>(frmObj, "cmbObj");
    Column(frmObj)->addWidget(cmbObj);
    column->addWidget(frmObj);

    // The mode frames sit at the top of a scroll area that fills the rest of the tab.
    frmEditGrps = Frame(&page, "frmEditGrps");
    frmEditGrps->setFrameShape(QFrame::NoFrame);
    frmEditGrpsDummy = new PanelScrollArea(frmEditGrps, QStringLiteral("frmEditGrpsDummy"));
    QVBoxLayout* fitted = Column(frmEditGrps);
    fitted->setContentsMargins(0, 0, 0, 0);
    fitted->addWidget(frmEditGrpsDummy);
    auto* content = Named<QWidget>(nullptr, "frmEditGrpsContent");
    QVBoxLayout* modes = Column(content);
    modes->setContentsMargins(0, 0, 0, 0);
    frmNewObj = Frame(content, "frmNewObj");
    newObject_ = new NewObjectPanel(*frmNewObj);
    frmEditGeom = Frame(content, "frmEditGeom");
    frmEditTexture = Frame(content, "frmEditTexture");
    ConnectEditTextureButton(*frmEditTexture);
    for (QFrame* f : {frmNewObj, frmEditGeom, frmEditTexture})
        modes->addWidget(f);
    BuildPlanarMapFrame(*frmEditTexture);
    modes->addStretch(1);
    frmEditGrpsDummy->setWidget(content);
    column->addWidget(frmEditGrps, 1);

    QVBoxLayout* geom = Column(frmEditGeom);
    auto* nameRow = new QHBoxLayout();
    cmdGrpClr = Named<QPushButton>(frmEditGeom, "cmdGrpClr");
    cmdGrpClr->setFixedSize(22, 22);
    cmdGrpClr->setAutoFillBackground(true);
    txtSelectedGrpName = Named<QLineEdit>(frmEditGeom, "txtSelectedGrpName");
    txtSelectedGrpName->setText(QStringLiteral("Name"));
    nameRow->addWidget(cmdGrpClr);
    nameRow->addWidget(txtSelectedGrpName, 1);
    geom->addLayout(nameRow);
    chkGrpDyn = Named<QCheckBox>(frmEditGeom, "chkGrpDyn");
    chkGrpDyn->setText(QStringLiteral("Dynamic"));
    geom->addWidget(chkGrpDyn);
    connect(chkGrpDyn, &QCheckBox::toggled, this,
            [] { ReportFailuresOf(kForm, "chkGrpDyn_Click", chkGrpDyn_Click); });
    ConnectGroupPanel(*this, *geom);

    frmEditGeomSubObj = Frame(frmEditGeom, "frmEditGeomSubObj");
    cmbObjEditGeom = Named<QComboBox>(frmEditGeomSubObj, "cmbObjEditGeom");
    Column(frmEditGeomSubObj)->addWidget(cmbObjEditGeom);
    geom->addWidget(frmEditGeomSubObj);

    frmEditGeomPt = Frame(frmEditGeom, "frmEditGeomPt");
    QVBoxLayout* points = Column(frmEditGeomPt);
    chkIgnoreBackFacedForPtSel = Named<QCheckBox>(frmEditGeomPt, "chkIgnoreBackFacedForPtSel");
    chkIgnoreBackFacedForPtSel->setText(QStringLiteral("Ignore Backfaced"));
    cmdEditPtDelete = Named<QPushButton>(frmEditGeomPt, "cmdEditPtDelete");
    cmdEditPtDelete->setText(QStringLiteral("&Delete"));
    points->addWidget(chkIgnoreBackFacedForPtSel);
    points->addWidget(cmdEditPtDelete);
    connect(cmdEditPtDelete, &QPushButton::clicked, this, [] { cmdEditPtDelete_Click(); });
    auto* weldRow = new QHBoxLayout;
    txtWeldTh = Named<QLineEdit>(frmEditGeomPt, "txtWeldTh");
    txtWeldTh->setText(kWeldThresholdDesignText);
    cmdWeld = Named<QPushButton>(frmEditGeomPt, "cmdWeld");
    cmdWeld->setText(QStringLiteral("Weld"));
    weldRow->addWidget(txtWeldTh, 1);
    weldRow->addWidget(cmdWeld);
    points->addLayout(weldRow);
    // The box's last accepted text starts as its design text, so junk typed first never
    // empties it.
    connect(txtWeldTh, &QLineEdit::editingFinished, this,
            [this, accepted = kWeldThresholdDesignText]() mutable {
                accepted = WeldThresholdTextToKeep(txtWeldTh->text(), accepted);
                if (txtWeldTh->text() != accepted)
                    txtWeldTh->setText(accepted);
                // Taken: the box's typing is no longer its own to take back.
                txtWeldTh->setModified(false);
            });
    connect(cmdWeld, &QPushButton::clicked, this, [this] { cmdWeld_Click(txtWeldTh->text()); });
    geom->addWidget(frmEditGeomPt);

    frmEditGeomPol = Frame(frmEditGeom, "frmEditGeomPol");
    QVBoxLayout* pols = Column(frmEditGeomPol);
    txtSelPolName = Named<QLineEdit>(frmEditGeomPol, "txtSelPolName");
    txtSelPolName->setText(QStringLiteral("None"));
    txtSelPolName->setToolTip(QStringLiteral("Polygon Name"));
    txtSelPolName->setEnabled(false);
    chkIgnoreBackFacedForPolSel = Named<QCheckBox>(frmEditGeomPol, "chkIgnoreBackFacedForPolSel");
    chkIgnoreBackFacedForPolSel->setText(QStringLiteral("Ignore Backfaced"));
    cmdDeletePol = Named<QPushButton>(frmEditGeomPol, "cmdDeletePol");
    cmdDeletePol->setText(QStringLiteral("&Delete"));
    cmdFlipPol = Named<QPushButton>(frmEditGeomPol, "cmdFlipPol");
    cmdFlipPol->setText(QStringLiteral("Flip"));
    chkPolRotated = Named<QCheckBox>(frmEditGeomPol, "chkPolRotated");
    chkPolRotated->setText(QStringLiteral("Rotated"));
    spnLightDimu = Named<DoubleSpinner>(frmEditGeomPol, "spnLightDimu");
    spnLightDimu->setRange(0, 100);
    cmbPolFilter = Named<QComboBox>(frmEditGeomPol, "cmbPolFilter");
    chkEditPolTrans = Named<QCheckBox>(frmEditGeomPol, "chkEditPolTrans");
    chkEditPolTrans->setText(QStringLiteral("Transparency"));
    cmdPoltextureTransparentClr = Named<QPushButton>(frmEditGeomPol, "cmdPoltextureTransparentClr");
    cmdPoltextureTransparentClr->setToolTip(QStringLiteral("Choose color from texture"));
    cmdPoltextureTransparentClr->setAutoFillBackground(true);
    cmdPoltextureTransparentClr->setEnabled(false);
    // The button shows a colour and no text, so being off does not show: its tip says why.
    new DisabledReason(*cmdPoltextureTransparentClr, [] { return GetLocaleString(kStrTickTransparency); });
    pols->addWidget(txtSelPolName);
    auto* flipRow = new QHBoxLayout;
    flipRow->addWidget(cmdFlipPol);
    flipRow->addWidget(chkPolRotated);
    pols->addLayout(flipRow);
    BuildPolygonModellingControls(*pols);
    pols->addWidget(Named<QLabel>(frmEditGeomPol, "label23_24"));
    frmEditGeomPol->findChild<QLabel*>(QStringLiteral("label23_24"))
        ->setText(QStringLiteral("Light Diminution %"));
    pols->addWidget(spnLightDimu);
    pols->addWidget(Named<QLabel>(frmEditGeomPol, "label23_28"));
    frmEditGeomPol->findChild<QLabel*>(QStringLiteral("label23_28"))->setText(QStringLiteral("Filter Glass"));
    pols->addWidget(cmbPolFilter);
    // The box on a row of its own: beside the colour row its caption would be cut off.
    pols->addWidget(chkEditPolTrans);
    auto* transRow = new QHBoxLayout;
    transRow->addWidget(Named<QLabel>(frmEditGeomPol, "label23_29"));
    frmEditGeomPol->findChild<QLabel*>(QStringLiteral("label23_29"))
        ->setText(QStringLiteral("Transparent Color"));
    transRow->addWidget(cmdPoltextureTransparentClr);
    pols->addLayout(transRow);
    pols->addWidget(chkIgnoreBackFacedForPolSel);
    pols->addWidget(cmdDeletePol);
    connect(cmdDeletePol, &QPushButton::clicked, this, [] { cmdDeletePol_Click(); });
    ConnectPolygonPanel(*this);
    ConnectGroupNameBox(*this);
    geom->addWidget(frmEditGeomPol);

    connect(cmbObj, &QComboBox::activated, this,
            [this] { ReportFailuresOf(kForm, "cmbObj_Click", [this] { cmbObj_Click(); }); });
    connect(cmbObjEditGeom, &QComboBox::activated, this,
            [this] { ReportFailuresOf(kForm, "cmbObjEditGeom_Click", [this] { cmbObjEditGeom_Click(); }); });
    // No sub-mode is chosen until the user picks one: then neither sub-mode's frame applies.
    HideEditGeomSubModeFrames();
    connect(cmbObjEditGeom, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            HideEditGeomSubModeFrames();
    });
}

void WorkspacePanel::BuildPolygonModellingControls(QVBoxLayout& pols) {
    const char* const labels[2] = {"label23_14", "label23_23"};
    const char* const texts[2] = {"Extrude", "Bevel"};
    // Two controls a row at most: the frame is not to widen the panel.
    for (int i = 0; i < 2; ++i) {
        auto* extBvl = new QHBoxLayout;
        auto* label = Named<QLabel>(frmEditGeomPol, labels[i]);
        label->setText(QString::fromLatin1(texts[i]));
        spnExtBvl[i] = Named<DoubleSpinner>(frmEditGeomPol, "spnExtBvl_" + QString::number(i));
        // Typed numbers apply once, on Enter or on leaving the box, not digit by digit.
        spnExtBvl[i]->setKeyboardTracking(false);
        spnExtBvl[i]->setDecimals(2);
        extBvl->addWidget(label);
        extBvl->addWidget(spnExtBvl[i]);
        pols.addLayout(extBvl);
    }
    spnExtBvl[0]->setRange(-100000, 100000);
    spnExtBvl[0]->setSingleStep(1.0);
    spnExtBvl[0]->SetValue(0);
    spnExtBvl[1]->setRange(0.01, 1000);
    spnExtBvl[1]->setSingleStep(0.01);
    spnExtBvl[1]->SetValue(1.0);
    cmdDetachPols = Named<QPushButton>(frmEditGeomPol, "cmdDetachPols");
    cmdDetachPols->setText(QStringLiteral("Detach"));
    pols.addWidget(cmdDetachPols);
    auto* smooth = new QHBoxLayout;
    lblSmoothAng = Named<QLabel>(frmEditGeomPol, "lblSmoothAng");
    lblSmoothAng->setText(QStringLiteral("45"));
    lblSmoothAng->setToolTip(QStringLiteral("Threshold angle"));
    updwnSmoothLight = Named<UpDownCounter>(frmEditGeomPol, "updwnSmoothLight");
    updwnSmoothLight->SetTag(QStringLiteral("45"));
    cmdSmoothLight = Named<QPushButton>(frmEditGeomPol, "cmdSmoothLight");
    cmdSmoothLight->setText(QStringLiteral("Smooth"));
    cmdSmoothClearAll = Named<QPushButton>(frmEditGeomPol, "cmdSmoothClearAll");
    cmdSmoothClearAll->setText(QStringLiteral("Clear All"));
    smooth->addWidget(lblSmoothAng);
    smooth->addWidget(updwnSmoothLight);
    pols.addLayout(smooth);
    auto* smoothButtons = new QHBoxLayout;
    smoothButtons->addWidget(cmdSmoothLight);
    smoothButtons->addWidget(cmdSmoothClearAll);
    pols.addLayout(smoothButtons);
}

void WorkspacePanel::HideEditGeomSubModeFrames() {
    frmEditGeomPt->hide();
    frmEditGeomPol->hide();
}

void WorkspacePanel::BuildCameraTab(QWidget& page) {
    QVBoxLayout* column = Column(&page);
    // The camera tree's frame keeps its height; the frame shown below it is either the camera
    // frame, which takes the rest of the tab, or the background or track frame at its own height.
    frmCamBKTrk = Frame(&page, "frmCamBKTrk");
    frmCamBKTrk->setFixedHeight(kCamTreeFrameHeight);
    Column(frmCamBKTrk);
    frmCam = Frame(&page, "frmCam");
    cameraPanel = new CameraPanel(*frmCam);
    frmBackground = Frame(&page, "frmBackground");
    backgroundPanel = new BackgroundPanel(*frmBackground);
    frmTrack = Frame(&page, "frmTrack");
    cmbTrackPoint = Named<QComboBox>(frmTrack, "cmbTrackPoint");
    frmTrackPoint = Frame(frmTrack, "frmTrackPoint");
    QVBoxLayout* track = Column(frmTrack);
    track->addWidget(cmbTrackPoint);
    track->addWidget(frmTrackPoint);
    // The insert tool stays pressed while it is on; its caption comes with the window's.
    auto* points = new QHBoxLayout(frmTrackPoint);
    points->setContentsMargins(4, 4, 4, 4);
    tlbrBtnInsert = Named<QToolBar>(frmTrackPoint, "tlbrBtnInsert");
    tlbrBtnInsert->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* insert = tlbrBtnInsert->addAction(QStringLiteral(" Insert "));
    insert->setCheckable(true);
    // Drawn as a button, not flat like a label.
    if (auto* button = qobject_cast<QToolButton*>(tlbrBtnInsert->widgetForAction(insert)))
        button->setAutoRaise(false);
    cmdTrkPtDelete = Named<QPushButton>(frmTrackPoint, "cmdTrkPtDelete");
    cmdTrkPtDelete->setText(QStringLiteral("Delete"));
    points->addWidget(tlbrBtnInsert);
    points->addWidget(cmdTrkPtDelete);
    points->addStretch(1);
    connect(insert, &QAction::triggered, this, [](bool pressed) { tlbrBtnInsert_ButtonClick(pressed); });
    connect(cmdTrkPtDelete, &QPushButton::clicked, this, [] { cmdTrkPtDelete_Click(); });
    column->addWidget(frmCamBKTrk);
    column->addWidget(frmCam, 1);
    column->addWidget(frmBackground);
    column->addWidget(frmTrack);
    // Takes the free space only while the camera frame is hidden.
    column->addStretch(0);
    for (QFrame* f : {frmCam, frmBackground, frmTrack, frmTrackPoint})
        f->hide();
    connect(cmbTrackPoint, &QComboBox::activated, this,
            [this] { ReportFailuresOf(kForm, "cmbTrackPoint_Click", [this] { cmbTrackPoint_Click(); }); });
}

void WorkspacePanel::BuildLightTab(QWidget& page) {
    QVBoxLayout* column = Column(&page);
    frmLight = (new LightPanel(page))->frmLight;
    // Below the light tree, the panel takes most of the tab's height.
    column->addWidget(frmLight, 4);
}

void WorkspacePanel::ChooseEntry(QComboBox& combo, const QString& text) {
    const int i = combo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return;
    combo.setCurrentIndex(i);
    if (&combo == cmbObj)
        cmbObj_Click();
    else if (&combo == cmbObjEditGeom)
        cmbObjEditGeom_Click();
    else if (&combo == cmbTrackPoint)
        cmbTrackPoint_Click();
}

void WorkspacePanel::DisableAllTabs() {
    TraceFailuresOf(kForm, "DisableAllTabs", [this] {
        EnblDsbl_CamTab(false);
        EnblDsbl_EditGrpTab(false);
        EnblDsbl_GrpTab(false);
        EnblDsbl_LightTab(false);
    });
}

// The group tree comes with the scene trees; the tab has nothing else to enable.
void WorkspacePanel::EnblDsbl_GrpTab(bool) {}

void WorkspacePanel::EnblDsbl_EditGrpTab(bool enable) {
    for (QFrame* f : {frmObj, frmEditGeom, frmEditTexture, frmNewObj})
        f->setEnabled(enable);
}

void WorkspacePanel::EnblDsbl_CamTab(bool enable) {
    for (QFrame* f : {frmCamBKTrk, frmCam, frmBackground, frmTrack})
        f->setEnabled(enable);
}

void WorkspacePanel::EnblDsbl_LightTab(bool enable) {
    frmLight->setEnabled(enable);
}

void WorkspacePanel::tabWorkspace_Click(int16_t) {
    DisableAllTabs();
    switch (tabs_.currentIndex()) {
    case kGroupsTab:
        EnblDsbl_GrpTab(true);
        if (Sel().SelectedEntityType() == EntityGroup)
            SceneTree_ShowAndSelectNode(SceneTree::GroupView,
                                        QStringLiteral("Group") + QString::number(Sel().SelectedEntity()));
        break;
    case kEditGroupTab:
        EnblDsbl_EditGrpTab(true);
        cmbObj->clear();
        cmbObj->addItem(gStr[3]);
        if (Sel().SelectedEntityType() == EntityGroup) {
            cmbObj->addItem(gStr[4]);
            cmbObj->addItem(gStr[5]);
        }
        ChooseEntry(*cmbObj, gStr[3]);
        break;
    case kCameraTab:
        EnblDsbl_CamTab(true);
        // The frame shows the camera as it is now, whatever changed it since it was filled.
        if (Sel().SelectedEntityType() == EntityCamera)
            SetCamWorkspaceFrame_Params();
        // A selected track or background keeps its frame up too, with its modes and values.
        ShowFramesOfSelection();
        if (Sel().SelectedEntityType() == EntityCamera)
            SetCamScrollBar();
        break;
    case kLightTab:
        EnblDsbl_LightTab(true);
        // The frame follows a light's changes only while its tab is up: it shows the light as it
        // is now, whatever changed it since it was filled.
        if (Sel().SelectedEntityType() == EntityLight)
            frmLight_SetParameters(Sel().SelectedEntity());
        break;
    default:
        break;
    }
    UpdateCameras();
}

void WorkspacePanel::cmbObj_Click() {
    cmbObj_Change();
}

void WorkspacePanel::cmbObj_Change() {
    const QString text = cmbObj->currentText();
    if (text == gStr[4]) {
        HideAllObjFrames();
        frmEditGeom->show();
        if (cmbObjEditGeom->currentText() == gStr[10])
            Sel().WorldMoved(Selection::Moved::Welds);
    } else if (text == gStr[5]) {
        HideAllObjFrames();
        frmEditTexture->show();
        Sel().WorldMoved(Selection::Moved::Welds);
    } else if (text == gStr[3]) {
        HideAllObjFrames();
        frmNewObj->show();
    }
    frmEditgrp_Resize();
    SetGrpScrollBar();
    UpdateCameras();
}

void WorkspacePanel::HideAllObjFrames() {
    for (QFrame* f : {frmEditGeom, frmEditTexture, frmNewObj})
        f->hide();
}

void WorkspacePanel::cmbObjEditGeom_Click() {
    cmbObjEditGeom_Change();
}

void WorkspacePanel::cmbObjEditGeom_Change() {
    const QString text = cmbObjEditGeom->currentText();
    if (text == gStr[6]) {
        HideAllEditGeomFrames();
        frmEditGeomPt->show();
    } else if (text == gStr[10]) {
        HideAllEditGeomFrames();
        frmEditGeomPol->show();
        // Built afresh, with the selected polygons' entries and centre: a weld or a move of
        // points since they were selected changed both.
        Sel().WorldMoved(Selection::Moved::Welds);
    } else {
        HideEditGeomSubModeFrames();
    }
    UpdateCameras();
}

void WorkspacePanel::HideAllEditGeomFrames() {
    for (QFrame* f : {frmEditGeomPol, frmEditGeomPt, frmEditTexture})
        f->hide();
}

void WorkspacePanel::cmbTrackPoint_Click() {
    cmbTrackPoint_Change();
}

void WorkspacePanel::cmbTrackPoint_Change() {
    frmTrackPoint->setVisible(cmbTrackPoint->currentText() == gStr[6]);
    UpdateCameras();
}

// ---------------------------------------------------------------------------------------------
// Free procedures

void ResetControls() {
    WithPanel("ResetControls", [](WorkspacePanel& panel) {
        panel.ChooseEntry(*panel.cmbObj, gStr[3]);
        panel.tabWorkspace().setCurrentIndex(kGroupsTab);
    });
}

void cmbTrackPoint_InitialSetup() {
    WithPanel("cmbTrackPoint_InitialSetup", [](WorkspacePanel& panel) {
        panel.cmbTrackPoint->clear();
        panel.cmbTrackPoint->addItem(GetLocaleString(kStrTrack));
        panel.cmbTrackPoint->addItem(gStr[6]);
        panel.ChooseEntry(*panel.cmbTrackPoint, GetLocaleString(kStrTrack));
    });
}

void cmbObj_Change() {
    WithPanel("cmbObj_Change", [](WorkspacePanel& panel) { panel.cmbObj_Change(); });
}

void cmbObjEditGeom_Change() {
    WithPanel("cmbObjEditGeom_Change", [](WorkspacePanel& panel) { panel.cmbObjEditGeom_Change(); });
}

void cmbObj_SetText(const QString& text) {
    WithPanel("cmbObj_SetText", [&](WorkspacePanel& panel) { panel.ChooseEntry(*panel.cmbObj, text); });
}

int32_t cmbObj_ListCount() {
    return gPanel ? gPanel->cmbObj->count() : 1;
}

void tabWorkspace_Click(int16_t previousTab) {
    WithPanel("tabWorkspace_Click", [&](WorkspacePanel& panel) { panel.tabWorkspace_Click(previousTab); });
}

void CreateLightMaps() {
    if (WorldIsLoaded())
        frmLightMapParameterInput::ShowModal(gPanel ? gPanel->tabWorkspace().window() : nullptr);
}

void chkGrpDyn_SetValue(int32_t value) {
    gGrpDynValue = value;
    if (gPanel)
        gPanel->chkGrpDyn->setChecked(value == 1);
}

void chkGrpDyn_Click() {
    if (Sel().SelectedEntityType() != EntityGroup)
        return;
    const bool dynamic = gPanel ? gPanel->chkGrpDyn->isChecked() : gGrpDynValue == 1;
    if ((QOR_group_is_static(Sel().SelectedEntity()) == 1) == dynamic)
        MarkWorldChanged();
    if (dynamic)
        QOR_group_set_dynamic(Sel().SelectedEntity());
    else
        QOR_group_set_static(Sel().SelectedEntity());
}

void frmTrack_Show() {
    WithPanel("frmTrack_Show", [](WorkspacePanel&) { SetCamWorkspaceFrame(CamWorkspaceFrame::frmTrack); });
}

void LeaveEntityPanel(int32_t previousKind, int32_t newKind) {
    WithPanel("LeaveEntityPanel", [&](WorkspacePanel& panel) {
        switch (previousKind) {
        case EntityGroup:
            tabWorkspace_ResetGroupsTabToNewObj();
            break;
        case EntityCamera:
            if (newKind != EntityCamera)
                panel.frmCam->hide();
            HideWorkSpCamScorllBar();
            break;
        case EntityTrack:
            if (newKind != EntityTrack)
                panel.frmTrack->hide();
            break;
        case EntityLight:
            LightScrollBarVisibility(false);
            if (newKind != EntityLight)
                panel.frmLight->hide();
            break;
        case EntityBackground:
            if (newKind != EntityBackground)
                panel.frmBackground->hide();
            break;
        default:
            break;
        }
    });
}

void EnterEntityPanel(int32_t kind, int32_t handle) {
    WithPanel("EnterEntityPanel", [&](WorkspacePanel& panel) {
        switch (kind) {
        case EntityNone:
            panel.txtSelectedGrpName->setEnabled(false);
            panel.txtSelectedGrpName->setText(QString());
            break;
        case EntityGroup:
            panel.txtSelectedGrpName->setText(GetEntityName(handle));
            frmEditGeom_SetGrpNameNColor();
            panel.txtSelPolName->setText(gStr[30]);
            panel.cmbObj->clear();
            for (int k : {3, 4, 5})
                panel.cmbObj->addItem(gStr[static_cast<size_t>(k)]);
            panel.ChooseEntry(*panel.cmbObj, gStr[3]);
            chkGrpDyn_SetValue(QOR_group_is_static(handle) == 1 ? 0 : 1);
            frmEditgrp_Resize();
            SetGrpScrollBar();
            break;
        case EntityCamera:
            SetCamWorkspaceFrame_Params();
            if (!panel.frmCam->isHidden())
                return;
            SetCamWorkspaceFrame(CamWorkspaceFrame::frmCam);
            SetCamScrollBar();
            break;
        case EntityTrack:
            SetCamWorkspaceFrame(CamWorkspaceFrame::frmTrack);
            break;
        case EntityBackground: {
            // A background made, or selected by an undo, shows its frame with its own values at
            // once, as a click on its node does.
            SetCamWorkspaceFrame(CamWorkspaceFrame::frmBackground);
            const QScopedValueRollback<bool> filling(FillingBackGndFrame, true);
            SetBackGndFrame();
            break;
        }
        case EntityLight:
            frmLight_SetParameters(handle);
            // Leaving the previous light hid the scroll bar.
            SetLightScrollBar();
            panel.frmLight->show();
            break;
        case EntityMultiple:
            panel.txtSelectedGrpName->setEnabled(false);
            panel.txtSelectedGrpName->setText(gStr[29]);
            break;
        default:
            break;
        }
    });
}

void WorkspacePanel::ShowFramesOfSelection() {
    const int32_t kind = Sel().SelectedEntityType();
    switch (kind) {
    case EntityCamera:
        SetCamWorkspaceFrame(CamWorkspaceFrame::frmCam);
        break;
    case EntityTrack:
        SetCamWorkspaceFrame(CamWorkspaceFrame::frmTrack);
        break;
    case EntityBackground:
        SetCamWorkspaceFrame(CamWorkspaceFrame::frmBackground);
        break;
    default:
        ResetCamWorkSpaceFrame();
        break;
    }
    if (kind != EntityLight) {
        frmLight->hide();
        return;
    }
    if (!frmLight->isHidden())
        return;
    // A frame coming up shows the light as it is now, not as it was when last filled.
    frmLight_SetParameters(Sel().SelectedEntity());
    SetLightScrollBar();
    frmLight->show();
}

bool CameraPanelShowing() {
    return gPanel && !gPanel->frmCam->isHidden();
}

void tabWorkspace_ResetGroupsTabToNewObj() {
    WithPanel("tabWorkspace_ResetGroupsTabToNewObj", [](WorkspacePanel& panel) {
        panel.cmbObj->clear();
        panel.cmbObj->addItem(gStr[3]);
        panel.HideAllObjFrames();
        panel.ChooseEntry(*panel.cmbObj, gStr[3]);
    });
}

void frmEditGeom_SetGrpNameNColor() {
    WithPanel("frmEditGeom_SetGrpNameNColor", [](WorkspacePanel& panel) {
        if (Sel().SelectedEntityType() != EntityGroup)
            return;
        panel.txtSelectedGrpName->setEnabled(true);
        panel.txtSelectedGrpName->setText(GetEntityName(Sel().SelectedEntity()));
        const int32_t first = QOR_group_get_first_polygon(Sel().SelectedEntity());
        if (first == 0)
            return;
        int32_t r = 0, g = 0, b = 0;
        QOR_polygon_get_color(first, &r, &g, &b);
        SetGrpClrColor(ColorValue(r, g, b));
    });
}

void SetCamScrollBar() {
    WithPanel("SetCamScrollBar", [](WorkspacePanel& panel) {
        panel.cameraPanel->frmContainerDummy->verticalScrollBar()->setValue(0);
    });
}

void frmEditgrp_Resize() {
    WithPanel("frmEditgrp_Resize", [](WorkspacePanel& panel) {
        if (QLayout* modes = panel.frmEditGrpsDummy->widget()->layout())
            modes->activate();
    });
}

void SetGrpScrollBar() {
    WithPanel("SetGrpScrollBar",
              [](WorkspacePanel& panel) { panel.frmEditGrpsDummy->verticalScrollBar()->setValue(0); });
}

bool FillingBackGndFrame = false;

namespace {
int32_t gShownCamFrame = -1;
} // namespace

// Unless the frame shows already, the three frames of the camera tab are hidden and it is shown.
void SetCamWorkspaceFrame(CamWorkspaceFrame frame) {
    gShownCamFrame = frame;
    WorkspacePanel* panel = CurrentWorkspacePanel();
    if (!panel)
        return;
    QFrame* const frames[] = {panel->frmCam, panel->frmBackground, panel->frmTrack};
    QFrame* shown = frames[frame];
    if (!shown->isHidden())
        return;
    for (QFrame* f : frames)
        f->hide();
    shown->show();
    // The background frame shows the selected background's values, never those of the one
    // shown before (a background made or brought back is selected without a fill of its own).
    if (frame == CamWorkspaceFrame::frmBackground) {
        const QScopedValueRollback<bool> filling(FillingBackGndFrame, true);
        SetBackGndFrame();
    }
}

void ResetCamWorkSpaceFrame() {
    gShownCamFrame = -1;
    if (WorkspacePanel* panel = CurrentWorkspacePanel())
        for (QFrame* f : {panel->frmCam, panel->frmBackground, panel->frmTrack})
            f->hide();
}

int32_t ShownCamWorkspaceFrame() {
    return gShownCamFrame;
}

void HideWorkSpCamScorllBar() {}
