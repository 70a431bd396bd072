#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class PreferencesHost;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QSlider;
class QSpinBox;
class QTabWidget;

// The preferences window: shows the preferences on four tabs and writes them back on Apply or
// OK. Default restores the factory values of the tab showing, in the window only; Cancel
// changes nothing.
class frmPrefrences : public QDialog {
    Q_OBJECT
public:
    explicit frmPrefrences(PreferencesHost& host, QWidget* owner = nullptr);

    // The language chosen in the language list; 0 until one is chosen.
    int32_t SelectedLCID() const { return selectedLCID_; }

    void cmdApply_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdDefault_Click();
    void cmdSaveToolbar_Click();
    void cmdRestoreToolbar_Click();
    void Command1_Click();

    // The string id of the notice that some settings need a restart.
    static constexpr int32_t kRestartNoticeId = 640;

private:
    void BuildControls();
    void Form_Load();
    void FillLanguageList();
    void ShowErrLogBeepMask(uint8_t mask);
    // The mask the beep list shows, stored in ErrLogBeepVal and given to the error log.
    uint8_t ReadErrLogBeepMask();
    void UpDown1_Change(int index);
    void cmbLang_Change();
    void Apply();
    void ApplyLanguage();
    // Shows move, rotate and scale steps in their spinners and keeps their exact values.
    void SetSteps(const std::array<double, 3>& steps);

    PreferencesHost& host_;
    int32_t selectedLCID_ = 0;
    // The move, rotate and scale steps Apply writes: as loaded, or as the user set them.
    std::array<double, 3> steps_{};

    QTabWidget* tabOptions_;
    std::array<QSlider*, 3> UpDown1_{};
    std::array<QLabel*, 3> Label4_{};
    QDoubleSpinBox* spnMoveStep_;
    QDoubleSpinBox* spnRotateStep_;
    QDoubleSpinBox* spnScaleStep_;
    QSpinBox* spnSignificantDecs_;
    QSpinBox* spnGridDensity_;
    QCheckBox* chkShowSplash_;
    QCheckBox* chkGrid_;
    QCheckBox* chkGridSnap_;
    QCheckBox* chkExpertMode_;
    QComboBox* cmbLang_;
    QListWidget* lstErrLogBeep_;
};
