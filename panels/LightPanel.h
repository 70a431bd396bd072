#pragma once

#include "app/Notifier.h"

#include <QObject>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QWidget;

// The engine's light type bits as the editor uses them. 58 (ambient, diffuse, specular, linear
// decay, omni) is the default type; a new directional light gets 59. A type the panel writes
// carries exactly one decay bit and none but these six.
enum LightTypeFlags : int32_t {
    LightDirectional = 1,
    LightDecayLinear = 2,
    LightDecayAsSquare = 4,
    LightAmbient = 8,
    LightDiffuse = 16,
    LightSpecular = 32,
    LightTypeDefault = LightAmbient | LightDiffuse | LightSpecular | LightDecayLinear,
};

// The rows of the type list and the type bit each stands for.
inline constexpr std::array<int32_t, 4> kLightTypeRowBits{LightAmbient, LightDiffuse, LightSpecular,
                                                          LightDirectional};

// The light panel of the workspace's Light tab: the frame frmLight below the light tree, whose
// content scrolls inside it when it is taller than the space the tab leaves. It edits the
// selected light directly: every edit goes to the engine at once, re-activates the light and
// repaints the viewports; none is undoable, but each marks the world as changed. While
// LightFrameUpdating is raised its handlers do nothing, so filling it never writes back.
class LightPanel : public QObject {
    Q_OBJECT
public:
    // Builds frmLight, hidden, at the end of page's column.
    explicit LightPanel(QWidget& page);
    ~LightPanel() override;

    // Event procedures.
    void cmbLightTraget_Change();
    void opnLightTypeDefault_Click();
    void opnLightTypeCustom_Click();
    void lstLightType_Click();
    void opnDecalLinearly_Click();
    void opnDecayAsSquare_Click();
    void spnLightLoc_Change();
    void spnLightDir_Change();
    void spnValue_Change(QDoubleSpinBox* spinner);
    void cmdLightColor_Click();
    void chkLightOn_Click();
    void chkLightRaytracing_Click();
    void chkAutoUpdate_Click();

    // The colour shown on cmdLightColor (red in the low byte).
    int32_t LightColor() const { return lightColor_; }
    void ShowLightColor(int32_t colour);

    // The outer frame; the window that clips and scrolls; the content it scrolls.
    QFrame* frmLight = nullptr;
    QScrollArea* frmLightDummy = nullptr;
    QWidget* frmLightContainer = nullptr;

    QComboBox* cmbLightTraget = nullptr;
    QRadioButton* opnLightTypeDefault = nullptr;
    QRadioButton* opnLightTypeCustom = nullptr;
    QListWidget* lstLightType = nullptr;
    QRadioButton* opnDecalLinearly = nullptr;
    QRadioButton* opnDecayAsSquare = nullptr;
    std::array<QDoubleSpinBox*, 3> spnLightLoc{};
    std::array<QDoubleSpinBox*, 3> spnLightDir{};
    QPushButton* cmdLightColor = nullptr;
    QDoubleSpinBox* spnAmbient = nullptr;
    QDoubleSpinBox* spnDiffuse = nullptr;
    QDoubleSpinBox* spnSpecular = nullptr;
    QDoubleSpinBox* spnShine = nullptr;
    QDoubleSpinBox* spnDistanceReach = nullptr;
    QCheckBox* chkAutoUpdate = nullptr;
    QCheckBox* chkLightOn = nullptr;
    QCheckBox* chkLightRaytracing = nullptr;

private:
    void ApplyTypeFromControls();
    // A value the engine refused: the user is told which one (by the caption that names it),
    // and the panel shows the light as it still is. Nothing is marked changed.
    void RefusedByEngine(const QWidget& captioned);

    int32_t lightColor_ = 0xFFFFFF;
};

// The light panel of the main window; null while there is none.
LightPanel* CurrentLightPanel();

// Raised while the panel is filled (and by the light tree around its fill): the panel's change
// handlers then do nothing.
extern bool LightFrameUpdating;

// Fills the panel from light: target, type, location, direction, colour, the automatic update,
// the light's parts, on and ray tracing. Writes nothing into the engine and repaints nothing.
void frmLight_SetParameters(int32_t light);
// The target box: "Whole World" and every group of the world, showing light's target.
void cmbLightTraget_Populate(int32_t light);
void lstLightType_UnselectAll();
// Takes the lights' light off every top group, so the light re-activated next lights its target.
void RemoveLightFromAllGroups();
// Re-activates the selected light and repaints every viewport; the world then differs from its
// file.
void UpdateOnLightChange();

// Layout: the panel fits the tab below the light tree; its scroll bar appears only while the
// content is taller than the panel, and a layout puts the content back at its top.
void frmLight_Resize();
void LightScrollBar_Resize();
void SetLightScrollBar();
// Shows or hides the panel's scroll bar, leaving the content where it is.
void LightScrollBarVisibility(bool visible);
void frmLight_SetVisible(bool visible);
