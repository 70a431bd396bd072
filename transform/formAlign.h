#pragma once

#include "math/Maths.h"
#include "undo/ExactPositions.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QRadioButton;

// The align dialog: on the axes checked, moves the selected group, camera or light, or each
// group, camera and light of a multiple selection on its own box, so that its chosen anchor
// (Minimum, Center, Pivot Point, Maximum) lands on the chosen anchor of the target picked in a
// viewport. Every change previews from the locations measured at opening; Cancel, Esc and the
// close box put everything back, OK keeps it and records one undo entry.
class formAlign : public QDialog {
    Q_OBJECT
public:
    explicit formAlign(QWidget* owner = nullptr);
    ~formAlign() override;

    // The target: kind 1 group, 2 camera or 4 light, and its handle. Set before Form_Load.
    void SetTargetEntity(int32_t kind, int32_t target);
    // Remembers the start locations and measures the target's anchors.
    void Form_Load();

    // Shows a dialog for the target modally over owner (tests answer it through the runner).
    static void ShowModal(QWidget* owner, int32_t kind, int32_t target);
    static void SetModalRunner(std::function<void(formAlign&)> runner);

    QCheckBox* chkCoordinate(int axis) const { return chkCoordinate_.at(static_cast<std::size_t>(axis)); }
    QRadioButton* opnCurrObj(int anchor) const { return opnCurrObj_.at(static_cast<std::size_t>(anchor)); }
    QRadioButton* opnTargetObj(int anchor) const {
        return opnTargetObj_.at(static_cast<std::size_t>(anchor));
    }

    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void Align();
    void GetAlignedLoc(Vector3D& location) const;
    // The box corners of group into CurrObjMin and CurrObjMax.
    void MeasureCurrent(int32_t group);
    // Every entity at its start location, aligned or not.
    void Place(bool aligned);

    std::array<QCheckBox*, 3> chkCoordinate_{};
    std::array<QRadioButton*, 4> opnCurrObj_{};
    std::array<QRadioButton*, 4> opnTargetObj_{};

    int32_t targetEntityType_ = 0;
    int32_t targetEntity_ = 0;
    Vector3D origLoc_{};
    std::vector<Vector3D> origGrpLocs_, origCamLocs_, origLightLocs_;
    // Every point and frame the alignment moves, as the dialog found them: Cancel and the Undo
    // of its entry put them back exactly.
    ExactPositions positionsBefore_;
    Vector3D currObjMin_{}, currObjMax_{};
    // What Pivot Point as the current anchor subtracts: nothing, so it places like Center.
    Vector3D currObjPivotOffset_{};
    Vector3D targetObjMin_{}, targetObjMax_{}, targetObjCenter_{}, targetObjPivot_{};
    bool done_ = false;
};
