#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class UpDownCounter;

// The group properties dialog: name, size along the three axes, static or dynamic, colour, light
// diminution and filter glass of the selected group (SelectedEntity, taken to be a group), and
// its chase through the chase dialog. The colour reaches the engine as soon as it is picked; the
// rest when Apply or OK is pressed. Nothing is recorded for undo, but whatever changes the group
// marks the world changed.
//
// Apply renames the group (an empty name box keeps the old name), sends the static/dynamic state
// and the light diminution, the filter glass once the filter list was changed, and scales the
// group along the axes whose size box the user changed since the dialog was filled or last
// applied; the other axes keep factor 1, so the rounding of the shown sizes never rescales.
class formGrpProperties : public QDialog {
    Q_OBJECT
public:
    explicit formGrpProperties(QWidget* owner = nullptr);

    // Builds the dialog for the current selection and shows it modally.
    static void ShowModal(QWidget* owner);

    // Sets the filter list's text from the translucency code of the group's first polygon; a
    // code without a name leaves it unchanged.
    void cmbPolFilter_SetAccordingToSelPol();
    // True when the light diminution and the three size boxes all hold numbers; otherwise shows
    // the message of the first box that does not, focuses that box and returns false.
    bool AllEntriesValid();

    void cmdApply_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdColor_Click();
    void cmdEditChase_Click();
    void txtPolLightDimu_LostFocus();
    void updwnPolLightDimu_MouseUp();

    bool PolFilterChanged() const { return polFilterChanged_; }
    int32_t PolFilterCode() const { return polFilterCode_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Form_Load();
    void cmbPolFilter_InitialSetup();
    void cmbPolFilter_Change();
    void updwnPolLightDimu_Change();
    void EnableApply();
    void Apply();
    // The swatch's colour (red in the lowest byte, green, blue).
    void ShowSwatchColour(int32_t colour);
    int32_t SwatchColour() const;

    QLineEdit* txtGrpName_ = nullptr;
    QPushButton* cmdColor_ = nullptr;
    QCheckBox* chkGrpDyn_ = nullptr;
    QLineEdit* txtPolLightDimu_ = nullptr;
    UpDownCounter* updwnPolLightDimu_ = nullptr;
    QComboBox* cmbPolFilter_ = nullptr;
    QPushButton* cmdEditChase_ = nullptr;
    std::array<QLineEdit*, 3> txtGrpDim_{};
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;

    bool polFilterChanged_ = false;
    int32_t polFilterCode_ = 0;
    int32_t swatchColour_ = 0;
    // The size texts the group's extents were last shown or applied as.
    std::array<QString, 3> appliedDims_;
};
