#pragma once

#include "app/ToolDialog.h"
#include "undo/LoadedTextures.h"
#include "undo/ReplacedGroup.h"

#include <QString>
#include <array>
#include <cstdint>

class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDownCounter;

// The displace dialog: pushes the vertices of the selected group (the source group) along one
// world axis by the strength times the brightness of a bitmap laid over the group's box as seen
// along that axis. The source group is out of the world while the dialog is open; every change
// of bitmap, strength or axis builds a fresh triangle copy of it and displaces that, so
// displacements never add up. Closing makes the last copy replace the source group in one undo
// entry (code 22), or, when nothing was displaced, brings the source group back.
//
// The strength is kept as text in the up-down's tag. Enter or leaving the box applies a numeric
// text; another text puts back the last accepted one. The up-down steps by 0.000001, growing by
// half at every repeat while an arrow is held. Closing (the close box or Esc) takes a strength
// still typed in the box, then commits.
class formDisplace : public ToolDialog {
    Q_OBJECT
public:
    explicit formDisplace(QWidget* owner = nullptr);

    // Builds the dialog and shows it modally.
    static void ShowModal(QWidget* owner);

    // Rebuilds the copy from the source group and displaces it with the current bitmap,
    // strength and axis; nothing while the strength is 0 or no bitmap is chosen.
    void Displace();

    void cmdBitmap_Click();
    void txtStrength_LostFocus();
    void updwnStrength_Change();
    void updwnStrength_MouseUp();
    void opnDir_Click();

    int32_t SourceGrp() const { return source_.group; }
    int32_t DisplacedGrp() const { return displacedGrp_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Unload(int result) override;
    // Closing commits, so a strength still typed in the box is taken first.
    bool TakesTypedValueOnClose() const override { return true; }

private:
    void Form_Load();
    double Strength() const;
    void SetStrengthControlsEnabled(bool enabled);

    std::array<QRadioButton*, 3> opnDir_{};
    QPushButton* cmdBitmap_;
    QLineEdit* txtStrength_;
    UpDownCounter* updwnStrength_;

    int32_t displaceBitmap_ = 0;
    // What one arrow step adds to the strength: the group's first step at load and after every
    // release of the arrows, half as much again after every step.
    double firstStrengthStep_ = 1;
    double strengthStep_ = 1;
    // The pictures this dialog brought into the world, which the undo entry takes out again.
    LoadedTextures loadedHere_;
    // The group the dialog replaces, as it was before it left the world (which disables it).
    ReplacedGroup source_;
    int32_t displacedGrp_ = 0;
    bool loaded_ = false;
};
