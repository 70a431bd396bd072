#pragma once

#include "app/Notifier.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class BackgroundPanel;
class CameraPanel;
class DoubleSpinner;
class NewObjectPanel;
class PanelScrollArea;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class QWidget;
class UpDownCounter;

// The workspace panel's tabs and edit modes: what each of the six tabs holds, which controls a
// tab change makes usable, and the edit-mode combo boxes of the Edit Group tab ("New Object",
// "Edit Geometry", "Edit Texture"; in "Edit Geometry" the sub-mode "Point" or "Polygon") and of
// the track frame ("Track", "Point"). The modes are the combo boxes' texts, which the viewports
// and the selection read through the scene's edit-mode accessor. Choosing an entry from code runs
// the same handling as a user's pick. Frames that other panels fill are laid out here empty.
class WorkspacePanel : public QObject {
    Q_OBJECT
public:
    // Lays the frames out on the six tabs of tabs and becomes the panel the free functions below
    // act on.
    explicit WorkspacePanel(QTabWidget& tabs);
    ~WorkspacePanel() override;

    QTabWidget& tabWorkspace() const { return tabs_; }

    // Event procedures of the panel.
    void tabWorkspace_Click(int16_t previousTab);
    void cmbObj_Click();
    void cmbObj_Change();
    void cmbObjEditGeom_Click();
    void cmbObjEditGeom_Change();
    void cmbTrackPoint_Click();
    void cmbTrackPoint_Change();

    // Makes the entry of that text the combo box's choice and runs its click handling, as a
    // user's pick does; a text no entry has leaves the choice and runs nothing.
    void ChooseEntry(QComboBox& combo, const QString& text);

    void HideAllObjFrames();
    void HideAllEditGeomFrames();
    // Hides the Point and the Polygon frames, as while no sub-mode is chosen.
    void HideEditGeomSubModeFrames();
    void DisableAllTabs();
    // The entity frames follow the selected entity: the camera, track or background frame of the
    // camera tab for a camera, track or background, the light frame for a light, and none of them
    // for anything else. A frame already up keeps what it shows; the light frame coming up is
    // filled from the light.
    void ShowFramesOfSelection();
    void EnblDsbl_GrpTab(bool enable);
    void EnblDsbl_EditGrpTab(bool enable);
    void EnblDsbl_CamTab(bool enable);
    void EnblDsbl_LightTab(bool enable);

    QComboBox* cmbObj = nullptr;
    QComboBox* cmbObjEditGeom = nullptr;
    QComboBox* cmbTrackPoint = nullptr;
    QFrame* frmObj = nullptr;
    QFrame* frmEditGrps = nullptr;
    // The window of the Edit Group frames: it scrolls the mode's frame when that is too tall.
    PanelScrollArea* frmEditGrpsDummy = nullptr;
    QFrame* frmNewObj = nullptr;
    QFrame* frmEditGeom = nullptr;
    QFrame* frmEditTexture = nullptr;
    QFrame* frmEditGeomSubObj = nullptr;
    QFrame* frmEditGeomPt = nullptr;
    QFrame* frmEditGeomPol = nullptr;
    QPushButton* cmdGrpClr = nullptr;
    QLineEdit* txtSelectedGrpName = nullptr;
    QCheckBox* chkGrpDyn = nullptr;
    QPushButton* cmdEditGeomChase = nullptr;
    QPushButton* cmdTriangulate = nullptr;
    QPushButton* cmdReducePols = nullptr;
    QCheckBox* chkIgnoreBackFacedForPtSel = nullptr;
    QPushButton* cmdEditPtDelete = nullptr;
    QLineEdit* txtWeldTh = nullptr;
    QPushButton* cmdWeld = nullptr;
    QLineEdit* txtSelPolName = nullptr;
    QCheckBox* chkIgnoreBackFacedForPolSel = nullptr;
    QPushButton* cmdDeletePol = nullptr;
    QPushButton* cmdFlipPol = nullptr;
    QCheckBox* chkPolRotated = nullptr;
    DoubleSpinner* spnLightDimu = nullptr;
    QComboBox* cmbPolFilter = nullptr;
    QCheckBox* chkEditPolTrans = nullptr;
    QPushButton* cmdPoltextureTransparentClr = nullptr;
    // Extrude (0) and bevel (1) spinners, Detach, and the smoothing angle with its buttons.
    DoubleSpinner* spnExtBvl[2] = {nullptr, nullptr};
    QPushButton* cmdDetachPols = nullptr;
    QLabel* lblSmoothAng = nullptr;
    UpDownCounter* updwnSmoothLight = nullptr;
    QPushButton* cmdSmoothLight = nullptr;
    QPushButton* cmdSmoothClearAll = nullptr;
    QFrame* frmCamBKTrk = nullptr;
    QFrame* frmCam = nullptr;
    QFrame* frmBackground = nullptr;
    QFrame* frmTrack = nullptr;
    QFrame* frmTrackPoint = nullptr;
    // The track-point frame's insert tool (its first button) and Delete button.
    QToolBar* tlbrBtnInsert = nullptr;
    QPushButton* cmdTrkPtDelete = nullptr;
    QFrame* frmLight = nullptr;
    CameraPanel* cameraPanel = nullptr;
    BackgroundPanel* backgroundPanel = nullptr;

private:
    void BuildEditGroupTab(QWidget& page);
    void BuildCameraTab(QWidget& page);
    void BuildLightTab(QWidget& page);
    void ListenForFrameRefreshes();
    void FollowSelection();
    void BuildPolygonModellingControls(QVBoxLayout& pols);

    QTabWidget& tabs_;
    // Owned by its frame.
    NewObjectPanel* newObject_ = nullptr;
    // The name boxes follow renames made elsewhere; a world that leaves takes its polygons'
    // values off the polygon panel.
    Connection entityRenamed_;
    Connection worldChanged_;
    // The camera, light, polygon and group frames follow what the commands and the undo records
    // changed.
    std::vector<Connection> frameRefreshes_;
    // The entity panels follow the selection dispatcher, and the Edit Group and camera tabs
    // entities that leave the world or come back.
    std::vector<Connection> selectionFollowers_;
    // The selected group that left the world since the dispatcher last followed; 0 for none.
    int32_t selectedGroupLeft_ = 0;
};

// The panel of the main window; null while there is none.
WorkspacePanel* CurrentWorkspacePanel();

// The free procedures of the panel; each does nothing while there is no panel.
// After the window's load and after a world is loaded or made: "New Object" and the Groups tab.
void ResetControls();
// The track-mode combo box's entries: "Track" and "Point".
void cmbTrackPoint_InitialSetup();
void cmbObj_Change();
void cmbObjEditGeom_Change();
// Chooses the edit-mode entry of that text, as a user's pick does.
void cmbObj_SetText(const QString& text);
// The number of edit modes the combo box lists (three while a group is selected, else one).
int32_t cmbObj_ListCount();
void tabWorkspace_Click(int16_t previousTab);
// The Light Maps command: the light-map dialog while a world is loaded.
void CreateLightMaps();

// Fills the camera panel from the selected camera (panels/CameraPanel.h).
void SetCamWorkspaceFrame_Params();
// The group panel's "Dynamic" box (value 1 checked, 0 unchecked) and its click, which makes the
// selected group dynamic while the box is checked and static otherwise. The click runs whenever
// the box's value changes, from code too; a state the group did not have yet marks the world
// changed (there is no undo entry).
void chkGrpDyn_SetValue(int32_t value);
void chkGrpDyn_Click();
// Shows the track frame frmTrack of the camera, track and background tab.
void frmTrack_Show();

// The entity panels as the selection dispatcher swaps them, told by the scene hub's
// SelectedKindLeft and SelectedEntityEntered (and, once it followed, WorkspacePanel::
// ShowFramesOfSelection). Leaving the previous kind's panel: a group's puts the edit-mode combo box
// back to "New Object" alone, a camera's, track's, light's or background's frame is hidden unless
// the new kind is the same. Entering the new kind's panel fills it for handle: the group name box
// ("Multiple" for kind 6, empty and disabled for none), a group's colour, polygon name, edit
// modes and Dynamic box, the camera, track or light frame. A camera frame showing already only
// takes the camera's values.
void LeaveEntityPanel(int32_t previousKind, int32_t newKind);
void EnterEntityPanel(int32_t kind, int32_t handle);
// Whether the camera frame is showing; false while there is no panel.
bool CameraPanelShowing();
// The edit-mode combo box with "New Object" alone and chosen, the edit-mode frames hidden.
void tabWorkspace_ResetGroupsTabToNewObj();
// The selected group's name in the name box (enabled) and its first polygon's colour on the
// colour button (kept when it has no polygon).
void frmEditGeom_SetGrpNameNColor();
// The camera panel and the Edit Group frames fill their tab below the frames above them and
// scroll their content only while it is taller than the space they have, the layouts keeping them
// fitted as the window changes size. Setting a scroll bar puts its content back at the top;
// frmEditgrp_Resize lays out the Edit Group frames at once; the camera's scroll bar goes with
// its frame, so hiding it leaves nothing to do.
void SetCamScrollBar();
void frmEditgrp_Resize();
void SetGrpScrollBar();

// The frames of the camera, track and background tab.
enum CamWorkspaceFrame : int32_t { frmCam, frmBackground, frmTrack };

// Raised while the camera tree fills the background panel: its change handlers then write nothing
// back into the engine. (The light panel's guard is in panels/LightPanel.h.)
extern bool FillingBackGndFrame;

// Shows that frame of the tab below the camera tree's frame and hides the other two, unless it
// shows already; hides all three. The camera frame fills the tab's height, the background and
// track frames keep their own.
void SetCamWorkspaceFrame(CamWorkspaceFrame frame);
void ResetCamWorkSpaceFrame();
// The frame shown last, for the tests; -1 while all three are hidden.
int32_t ShownCamWorkspaceFrame();
void HideWorkSpCamScorllBar();
// Fills the background panel from the selected background.
void SetBackGndFrame();
