#pragma once

#include "transform/TransformParameters.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class CounterSpinner;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The numeric transform dialog: typed, spun or stepped values move, turn or scale the
// selection at once, and closing (Esc or the close box) records one undo entry for everything
// done since the opening. TransformType 0 shows the move page (absolute and offset boxes), 1 the
// rotate page and 2 the scale page (world-space angles or factors; the object-space page beside
// them stays disabled); each page has its step buttons, whose steps Backspace inverts.
//
// A box applies on Enter, and on leaving it when the user changed its text (by typing or with
// its spinner) since it was filled or applied. Spinners count clicks into their tags.
class frmTransformParameters : public QDialog {
    Q_OBJECT
public:
    // Builds the controls and runs the set-up of transformType on state, which the dialog keeps
    // working on until it closes.
    frmTransformParameters(TransformParameters& state, int32_t transformType, QWidget* owner = nullptr);
    ~frmTransformParameters() override;

    // Opens the dialog modally with caption over owner, on the values the form keeps from one
    // opening to the next.
    static void ShowModal(QWidget* owner, int32_t transformType, const QString& caption);
    // The values kept between openings.
    static TransformParameters& KeptState();
    // Replaces the modal loop (tests answer the dialog); null restores it.
    static void SetModalRunner(std::function<void(frmTransformParameters&)> runner);

    int32_t TransformType() const { return transformType_; }
    TransformParameters& State() { return state_; }

    // Controls by axis 0 to 2.
    QLineEdit* txtAbsolute(int axis) const { return absolute_.at(axis); }
    QLineEdit* txtOffset(int axis) const { return offset_.at(axis); }
    QLineEdit* txtWRotate(int axis) const { return wRotate_.at(axis); }
    QLineEdit* txtORotate(int axis) const { return oRotate_.at(axis); }
    QLineEdit* txtWScale(int axis) const { return wScale_.at(axis); }
    QLineEdit* txtOScale(int axis) const { return oScale_.at(axis); }
    CounterSpinner* updwn(int axis) const { return updwn_.at(axis); }
    CounterSpinner* updwnOffset(int axis) const { return updwnOffset_.at(axis); }
    CounterSpinner* updwnWRotate(int axis) const { return updwnWRotate_.at(axis); }
    CounterSpinner* updwnWScale(int axis) const { return updwnWScale_.at(axis); }
    QPushButton* cmdMove(int axis) const { return cmdMove_.at(axis); }
    QPushButton* cmdRotate(int axis) const { return cmdRotate_.at(axis); }
    QPushButton* cmdScale() const { return cmdScale_; }

    // The step buttons and the Backspace inversion.
    void cmdMove_Click(int axis);
    void cmdRotate_Click(int axis);
    void cmdScale_Click();
    void InvertSteps();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    using Boxes = std::array<QLineEdit*, 3>;
    using Spinners = std::array<CounterSpinner*, 3>;

    void BuildControls();
    QGroupBox* AddValueFrame(const char* frameName, int labelIndex, const char* boxName, const char* spinName,
                             Boxes& boxes, Spinners& spinners);
    QGroupBox* AddStepFrame(const char* frameName, const char* buttonName, int count,
                            std::array<QPushButton*, 3>& buttons);
    void Form_Load();
    void ShowAbsolute(int axis);
    // Tells that a value was refused, nothing changed, and shows the move page's place again.
    void RefuseValue();
    // Applies what box holds, as Enter in it does.
    void ApplyBox(QLineEdit* box);
    void ConnectHandlers();
    void DisableFrame(QGroupBox* frame);

    void txtAbsolute_Change_Value(int axis);
    void txtOffset_Change_Value(int axis);
    void updwn_Change(int axis, int value);
    void updwnOffset_Change(int axis, int value);
    void updwnWRotate_Change(int axis, int value);
    void updwnWScale_Change(int axis, int value);
    void ValidateRotate();
    void ValidateScale();
    void ResetBoxes(const Boxes& world, const Spinners& worldSpinners, const Boxes& object,
                    const QString& text);

    TransformParameters& state_;
    int32_t transformType_;
    // Off while the set-up or an apply rewrites the boxes, so no handler acts on it.
    bool editsEnabled_ = false;

    std::array<QGroupBox*, 9> frames_{};
    Boxes absolute_{}, offset_{}, wRotate_{}, oRotate_{}, wScale_{}, oScale_{};
    Spinners updwn_{}, updwnOffset_{}, updwnWRotate_{}, updwnORotate_{}, updwnWScale_{}, updwnOScale_{};
    std::array<QPushButton*, 3> cmdMove_{}, cmdRotate_{};
    std::array<QPushButton*, 3> cmdScaleArray_{};
    QPushButton* cmdScale_ = nullptr;
};
