#pragma once

#include "math/Maths.h"
#include "undo/ExactPositions.h"
#include "undo/StoredNormals.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class ActionUndoRedo;
class QCheckBox;
class QCloseEvent;
class QRadioButton;

// The mirror dialog: mirrors the selected group across X, Y, Z, XY, YZ, XZ or XYZ, in place or
// as a copy named after it with "_Mirror" below the root group, previewing every choice. An odd
// number of mirrored axes turns the polygons inside out, so they are flipped. OK keeps the
// result and records one undo entry (a copy also gets its tree nodes and becomes the selected
// group); Cancel, Esc and the close box take the preview back and delete a copy.
class formMirror : public QDialog {
    Q_OBJECT
public:
    explicit formMirror(QWidget* owner = nullptr);
    ~formMirror() override;

    static void ShowModal(QWidget* owner);
    static void SetModalRunner(std::function<void(formMirror&)> runner);

    QRadioButton* opnAxis(int index) const { return opnAxis_.at(static_cast<std::size_t>(index)); }
    QCheckBox* chkCopy() const { return chkCopy_; }
    int32_t MirroredGrp() const { return mirroredGrp_; }

    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void Form_Load();
    void opnAxis_Click();
    void chkCopy_Click();
    void Mirror();
    void RestoreToOriginal();
    void MakeCopy();

    std::array<QRadioButton*, 7> opnAxis_{};
    QCheckBox* chkCopy_ = nullptr;
    int32_t mirroredGrp_ = 0;
    // The selected group's normals of other lengths than 1, before the first preview.
    StoredNormals original_;
    // Its points and the frames of its groups, before the first preview: going back to the
    // original, and the Undo of a mirror in place, put them back exactly.
    ExactPositions positions_;
    // The factors last applied; (0, 0, 0) until the first Mirror.
    Vector3D mirrorScale_{0, 0, 0};
    // The entry OK records, made before the first preview so that its Undo gives back the
    // welded-points table the mirror found.
    std::shared_ptr<ActionUndoRedo> entry_;
    bool done_ = false;
};

// The Mirror command: the dialog for a selected group, else "Please select a single group
// first." titled "Mirror".
void MirrorObjects();
