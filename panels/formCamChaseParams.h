#pragma once

#include "math/Maths.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDownCounter;

// The chase codes the engine gives a camera or a group, in the order the type list shows them.
enum ChaseType : int32_t {
    NO_CHASE = 0,
    CHASE_LOCATION = 2,
    CHASE_PRECISE = 3,
    CHASE_FLEXIBLE = 4,
    CHASE_TRACK = 135,
    TRACK_AIRPLANE = 136,
    CHASE_PHYSICS = 9,
};

// The chase dialog: edits how the selected camera or group follows another camera or group, runs
// along a track or moves under simple physics. It opens on the chase type the engine reports and
// shows that type's parameter frame filled from the engine; choosing another type shows its frame
// filled afresh. Each number has a text box and an up-down counter whose tag holds the number
// Apply sends. Apply sends the whole chase of the chosen type and marks the world changed (no undo
// entry); OK applies and closes; Cancel and Esc close without sending.
//
// Every step reads the selection afresh (SelectedEntityType, SelectedEntity); the setters write
// only to a camera (kind 2) or a group (kind 1) and send nothing for any other kind.
class formCamChaseParams : public QDialog {
    Q_OBJECT
public:
    explicit formCamChaseParams(QWidget* owner = nullptr);

    // Builds a new dialog for the current selection and shows it modally.
    static void ShowModal(QWidget* owner);

    // One chase parameter of the selected camera or group, one engine call each.
    void SetChaseOffset(const Vector3D& offset);
    void SetChaseDistance(double distance);
    void SetSoftness(double softness);
    void SetChaseType(int32_t code);
    void SetNameToChase_ObjOrGrp(const QString& name);
    // A camera is given the handle of the track of that name, a group the name itself.
    void SetTrackToChase(const QString& name);
    void SetTrackOffset(const Vector3D& offset);
    void SetSpeed(double speed);
    // Sends direction times magnitude; a non-zero direction is first normalised in place.
    void SetPhysicForce(Vector3D& direction, double magnitude);
    void SetPhysicFriction(double friction);
    void SetPhysicElasticity(double elasticity);
    void SetPhysicMaxSpeed(double maxSpeed);

    // The chase code of the selected camera or group; 0 for any other kind.
    int32_t GetSelectedEntitiesChaseType() const;

    void cmdApply_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    // The parameter rows: label, text box and up-down counter side by side.
    enum Row : int {
        Distance,
        Softness,
        Offset0,
        TrkSpeed = Offset0 + 3,
        TrkSoftness,
        TrackOffset0,
        ForceDir0 = TrackOffset0 + 3,
        ForceMag = ForceDir0 + 3,
        Speed,
        MaxSpeed,
        Elasticity,
        Friction,
        RowCount
    };

private:
    struct ParamRow {
        QLabel* label = nullptr;
        QLineEdit* text = nullptr;
        UpDownCounter* spin = nullptr;
    };

    void BuildControls();
    void FitParameterFrames();
    void AddRow(QWidget* frame, Row row);

    void Form_Load();
    void frmChaseInitialSetup();
    void SetfrmChase();
    void cmbChaseType_Click();
    void cmbChaseType_Change();
    void cmbChaseType_HighlightChaseType(int32_t code);
    void frmPhysics_setParams();
    void frmLocPrcFlex_SetChaseTrackParams();
    void frmLocPrcFlex_Set_Distance();
    void frmLocPrcFlex_Set_Softness();
    void frmLocPrcFlex_Set_Offset();
    void EnableDistance(bool enabled);
    void EnableSoftness(bool enabled);
    void EnableRow(Row row, bool enabled);
    void HideAllFrames();
    void cmbChaseCamOrObj_Populate();

    void updwn_Change(Row row);
    void txt_Change(Row row);
    void cmbCamChaseCamOrObj_Change();
    void cmbTrackToChase_Change();
    void chkTrkFall_Click();

    void Apply();
    // The code of the type list's current text, or nothing when it names none of the seven.
    bool ChosenChaseType(int32_t& code) const;
    // Writes a number into a row: the text box first, then the counter's tag.
    void WriteValue(Row row, double value);
    double TagValue(Row row) const;
    Vector3D TagVector(Row first) const;

    std::array<ParamRow, RowCount> rows_{};
    QComboBox* cmbChaseType_;
    QComboBox* cmbCamChaseCamOrObj_;
    QComboBox* cmbTrackToChase_;
    QWidget* frames_;
    QGroupBox* frmLocPrcFlex_;
    QGroupBox* frmTrack_;
    QGroupBox* frmPhysics_;
    QCheckBox* chkTrkFall_;
    QPushButton* cmdApply_;
};
