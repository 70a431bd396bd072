#pragma once

#include "app/ToolDialog.h"
#include "undo/ReplacedGroup.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;

// The bend dialog: curls the selected group (the source group) around a circular arc along one
// world axis, through an angle and towards a direction across the axis. The source group is out
// of the world while the dialog is open and a duplicate of it stands in as the preview; every
// bend makes a fresh duplicate of the source group and bends that, so bends never add up. OK
// makes the preview replace the source group in one undo entry (code 22); Cancel, Esc and the
// close box delete the preview and bring the source group back, selected.
//
// The spinners bend on release of the mouse, on Enter or on leaving them; with Interactive
// checked every change of value bends. Changes that come faster than bends are gathered, and
// the next bend uses the latest values.
class formBend : public ToolDialog {
    Q_OBJECT
public:
    explicit formBend(QWidget* owner = nullptr);

    // Builds the dialog and shows it modally.
    static void ShowModal(QWidget* owner);

    // Rebuilds the preview from the source group and bends it with the current angle, direction
    // and axis.
    void Bend();
    // Makes the preview group the selected one, quietly.
    void ShowBentGroupSelected() const;

    void cmdOk_Click();
    void spn_Changed();
    void spn_MouseUp();
    void spn_Finished();

    int32_t SourceGrp() const { return source_.group; }
    int32_t BentGrp() const { return bentGrp_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Unload(int result) override;

private:
    void Form_Load();
    // Runs a gathered bend now, if one waits.
    void BendIfQueued();

    std::array<QRadioButton*, 3> opnAlongAxis_{};
    QDoubleSpinBox* spnAng_;
    QDoubleSpinBox* spnDir_;
    QCheckBox* chkInteractive_;
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;

    // The group the dialog replaces, as it was before it left the world (which disables it).
    ReplacedGroup source_;
    int32_t bentGrp_ = 0;
    bool ok_ = false;
    bool loaded_ = false;
    bool bendQueued_ = false;
};
