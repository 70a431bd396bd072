/*
 * Moves, rotates or scales the selection by typed numbers, spinners and step buttons.
 * transformType_ picks the page: 0 move, 1 rotate, 2 scale; the frames of all three are built and
 * Form_Load shows those of one. Input becomes text in a box or a number in AbsLoc and goes to a
 * Validate call of state_, where a false result leads to RefuseValue. The move page holds a
 * position, while rotate and scale boxes hold a one-time change and return to 0 or 1 after use.
 * editsEnabled_ is off while code fills the boxes, so that handlers checking it stay quiet.
 */
#include "transform/frmTransformParameters.h"

#include "app/AppWideValues.h"
#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/Preferences.h"
#include "transform/CounterSpinner.h"
#include "transform/TransformNumbers.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kForm = QStringLiteral("frmTransformParameters");
constexpr int kInvertTip = 135;
// The world's coordinates would not hold the selection's shape.
constexpr int kStrShapeNotHeld = 860;
enum Frame { Move1, Move2, Move3, Rotate1, Rotate2, Rotate3, Scale1, Scale2, Scale3 };

std::function<void(frmTransformParameters&)>& ModalRunner() {
    static std::function<void(frmTransformParameters&)> runner;
    return runner;
}

// Sets a flag for the life of a scope and always clears it again, also when an apply fails.
class ClearedWhile {
public:
    // The flag ends up true whatever it was before, so guards on one flag must not be nested: the
    // inner one would switch it on too early.
    explicit ClearedWhile(bool& flag) : flag_(flag) { flag_ = false; }
    ~ClearedWhile() { flag_ = true; }
    ClearedWhile(const ClearedWhile&) = delete;
    ClearedWhile& operator=(const ClearedWhile&) = delete;

private:
    bool& flag_;
};

std::optional<double> ValueOf(const QLineEdit* box) {
    return NumberValue(box->text());
}

} // namespace

frmTransformParameters::frmTransformParameters(TransformParameters& state, int32_t transformType,
                                               QWidget* owner)
    : QDialog(owner), state_(state), transformType_(transformType) {
    setObjectName(kForm);
    setModal(true);
    BuildControls();
    ConnectHandlers();
    Form_Load();
}

frmTransformParameters::~frmTransformParameters() = default;

// The dialogs that ShowModal opens share this one state, which lasts until the program ends.
TransformParameters& frmTransformParameters::KeptState() {
    static TransformParameters state;
    return state;
}

void frmTransformParameters::SetModalRunner(std::function<void(frmTransformParameters&)> runner) {
    ModalRunner() = std::move(runner);
}

void frmTransformParameters::ShowModal(QWidget* owner, int32_t transformType, const QString& caption) {
    frmTransformParameters dialog(KeptState(), transformType, owner);
    dialog.setWindowTitle(caption);
    if (ModalRunner())
        ModalRunner()(dialog);
    else
        dialog.exec();
}

// ---------------------------------------------------------------- controls

QGroupBox* frmTransformParameters::AddValueFrame(const char* frameName, int labelIndex, const char* boxName,
                                                 const char* spinName, Boxes& boxes, Spinners& spinners) {
    // Box and spinner of an axis share one index in boxes and spinners, so a handler needs just
    // the axis number to find both. The labels work the other way round: their names differ by
    // axis and their index by frame.
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QString::fromLatin1(frameName));
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(4);
    const char* labels[3] = {"Label1", "Label2", "Label3"};
    for (int axis = 0; axis < 3; ++axis) {
        auto* label = new QLabel(frame);
        label->setObjectName(Indexed(labels[axis], labelIndex));
        auto* box = new QLineEdit(QStringLiteral("0.0"), frame);
        box->setObjectName(Indexed(boxName, axis));
        box->setFixedWidth(90);
        auto* spinner = new CounterSpinner(frame);
        spinner->setObjectName(Indexed(spinName, axis));
        grid->addWidget(label, axis, 0);
        grid->addWidget(box, axis, 1);
        grid->addWidget(spinner, axis, 2);
        boxes[static_cast<std::size_t>(axis)] = box;
        spinners[static_cast<std::size_t>(axis)] = spinner;
        box->installEventFilter(this);
    }
    return frame;
}

QGroupBox* frmTransformParameters::AddStepFrame(const char* frameName, const char* buttonName, int count,
                                                std::array<QPushButton*, 3>& buttons) {
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QString::fromLatin1(frameName));
    auto* column = new QVBoxLayout(frame);
    for (int i = 0; i < count; ++i) {
        auto* button = new QPushButton(frame);
        // A lone button keeps its plain name; several get an index. With count 1 just buttons[0]
        // is filled.
        button->setObjectName(count == 1 ? QString::fromLatin1(buttonName) : Indexed(buttonName, i));
        // Enter belongs to the boxes: no button may take it as the dialog's default.
        button->setAutoDefault(false);
        button->setFixedWidth(70);
        column->addWidget(button);
        buttons[static_cast<std::size_t>(i)] = button;
    }
    column->addStretch();
    return frame;
}

void frmTransformParameters::BuildControls() {
    auto* row = new QHBoxLayout(this);
    frames_[Move1] = AddValueFrame("frmMove1", 1, "txtAbsolute", "updwn", absolute_, updwn_);
    frames_[Move2] = AddValueFrame("frmMove2", 2, "txtOffset", "updwnOffset", offset_, updwnOffset_);
    frames_[Move3] = AddStepFrame("frmMove3", "cmdMove", 3, cmdMove_);
    frames_[Rotate1] = AddValueFrame("frmRotate1", 3, "txtWRotate", "updwnWRotate", wRotate_, updwnWRotate_);
    frames_[Rotate2] = AddValueFrame("frmRotate2", 4, "txtORotate", "updwnORotate", oRotate_, updwnORotate_);
    frames_[Rotate3] = AddStepFrame("frmRotate3", "cmdRotate", 3, cmdRotate_);
    frames_[Scale1] = AddValueFrame("frmScale1", 5, "txtWScale", "updwnWScale", wScale_, updwnWScale_);
    frames_[Scale2] = AddValueFrame("frmScale2", 6, "txtOScale", "updwnOScale", oScale_, updwnOScale_);
    frames_[Scale3] = AddStepFrame("frmScale3", "cmdScale", 1, cmdScaleArray_);
    cmdScale_ = cmdScaleArray_[0];
    for (QGroupBox* frame : frames_)
        row->addWidget(frame);
    // The window follows the size its visible frames need, so it shrinks to the page that
    // Form_Load shows.
    row->setSizeConstraint(QLayout::SetFixedSize);
}

void frmTransformParameters::ConnectHandlers() {
    for (int axis = 0; axis < 3; ++axis) {
        const auto i = static_cast<std::size_t>(axis);
        connect(updwn_[i], &CounterSpinner::Clicked, this, [this, axis](int v) { updwn_Change(axis, v); });
        connect(updwnOffset_[i], &CounterSpinner::Clicked, this,
                [this, axis](int v) { updwnOffset_Change(axis, v); });
        connect(updwnWRotate_[i], &CounterSpinner::Clicked, this,
                [this, axis](int v) { updwnWRotate_Change(axis, v); });
        connect(updwnWScale_[i], &CounterSpinner::Clicked, this,
                [this, axis](int v) { updwnWScale_Change(axis, v); });
        // The rotate and scale boxes keep their spinners' tags on what they show.
        for (auto [box, spinner] :
             {std::pair{wRotate_[i], updwnWRotate_[i]}, std::pair{wScale_[i], updwnWScale_[i]}})
            connect(box, &QLineEdit::textChanged, this, [this, spinner](const QString& text) {
                // Text that is no number leaves the tag at the last good value, from which the
                // spinner goes on counting. With edits off the tag is not touched here, and
                // ResetBoxes sets it itself.
                if (editsEnabled_ && NumberValue(text))
                    spinner->Tag = text;
            });
        connect(cmdMove_[i], &QPushButton::clicked, this, [this, axis] { cmdMove_Click(axis); });
        connect(cmdRotate_[i], &QPushButton::clicked, this, [this, axis] { cmdRotate_Click(axis); });
    }
    connect(cmdScale_, &QPushButton::clicked, this, [this] { cmdScale_Click(); });
    // However the dialog closes, what was done since it opened becomes one undo entry.
    connect(this, &QDialog::finished, this, [this] {
        editsEnabled_ = false;
        state_.RecordClose(ToolMode);
    });
}

void frmTransformParameters::DisableFrame(QGroupBox* frame) {
    frame->setEnabled(false);
    // Each child is disabled by itself as well, so enabling the frame alone would not bring them
    // back.
    for (QWidget* w : frame->findChildren<QWidget*>())
        w->setEnabled(false);
}

void frmTransformParameters::Form_Load() {
    ReportFailuresOf(kForm, "Form_Load", [&] {
        SetCaptions_frmTransformParameters(this);
        for (int axis = 0; axis < 3; ++axis) {
            cmdMove(axis)->setToolTip(gStr[kInvertTip]);
            // The text of a step button is its value: the click handler reads it back and
            // InvertSteps rewrites it. InvertSteps leaves MoveStep itself alone, so a reversed
            // step ends with this dialog.
            cmdMove(axis)->setText(NumberText(MoveStep));
            cmdRotate(axis)->setToolTip(gStr[kInvertTip]);
            cmdRotate(axis)->setText(NumberText(rotateStep));
        }
        cmdScale_->setText(NumberText(scaleStep));
        // As the axes' buttons say, in the interface language.
        cmdScale_->setToolTip(gStr[kInvertTip]);
        // Off until the end of loading, since setText below would otherwise set off the
        // textChanged handlers.
        editsEnabled_ = false;
        for (QGroupBox* frame : frames_)
            frame->setVisible(false);
        switch (transformType_) {
        case 0:
            for (int f : {Move1, Move2, Move3})
                frames_[static_cast<std::size_t>(f)]->setVisible(true);
            // Must come before ShowAbsolute, which reads AbsLoc from state_.
            state_.SetupMove();
            for (int axis = 0; axis < 3; ++axis) {
                ShowAbsolute(axis);
                txtOffset(axis)->setText(QStringLiteral("0"));
                updwnOffset(axis)->Tag = QStringLiteral("0");
            }
            break;
        case 1:
            for (int f : {Rotate1, Rotate2, Rotate3})
                frames_[static_cast<std::size_t>(f)]->setVisible(true);
            state_.SetupRotate();
            DisableFrame(frames_[Rotate2]);
            break;
        case 2:
            DisableFrame(frames_[Scale2]);
            for (int axis = 0; axis < 3; ++axis) {
                for (QLineEdit* box : {txtOScale(axis), txtWScale(axis)})
                    box->setText(QStringLiteral("1"));
                updwnOScale_[static_cast<std::size_t>(axis)]->Tag = QStringLiteral("1");
                updwnWScale(axis)->Tag = QStringLiteral("1");
            }
            state_.SetupScale();
            for (int f : {Scale1, Scale2, Scale3})
                frames_[static_cast<std::size_t>(f)]->setVisible(true);
            break;
        default:
            break;
        }
        editsEnabled_ = true;
    });
}

// Shows AbsLoc's axis rounded to the decimals chosen, its full value in the tool tip, and steps
// the spinner from the rounded value.
void frmTransformParameters::RefuseValue() {
    // The boxes show where the selection still is.
    if (transformType_ == 0)
        for (int axis = 0; axis < 3; ++axis)
            ShowAbsolute(axis);
    // The move boxes are corrected before the message, which holds up this call until it is
    // answered. Rotate and scale boxes return to 0 or 1 after it, when Reset in their Validate
    // method is destroyed.
    MsgBox(GetLocaleString(kStrShapeNotHeld), vbOKOnly | vbExclamation);
}

void frmTransformParameters::ShowAbsolute(int axis) {
    // Just the text is rounded. With two decimals 1.23456 shows as 1.23, and a spinner click worth
    // 1 then gives 2.23, while AbsLoc keeps 1.23456 until a new value is set.
    const double value = state_.AbsLoc[static_cast<std::size_t>(axis)];
    txtAbsolute(axis)->setText(NumberText(RoundHalfEven(value, SignificantDecimals)));
    txtAbsolute(axis)->setToolTip(NumberText(value));
    updwn(axis)->Tag = txtAbsolute(axis)->text();
}

// ---------------------------------------------------------------- keys and focus

bool frmTransformParameters::eventFilter(QObject* watched, QEvent* event) {
    // Null for a watched object that is not a line edit, which each branch checks before acting.
    // Losing focus while the dialog is hidden applies nothing.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The dialog sees the boxes' keys first; the box still gets its Backspace.
        if (box && key->key() == Qt::Key_Backspace)
            ReportFailuresOf(kForm, "Form_KeyPress", [&] { InvertSteps(); });
        if (box && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter stops here, so neither the box nor the dialog acts on it and the dialog stays
            // open.
            ApplyBox(box);
            return true;
        }
    } else if (box && event->type() == QEvent::FocusIn) {
        // Delayed until the current event is done: a mouse press that brings the focus also sets
        // the cursor and would clear a selection made right now.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (box && event->type() == QEvent::FocusOut && isVisible() && box->isModified()) {
        // Only text the user changed is applied: tabbing through the boxes moves nothing.
        ApplyBox(box);
    }
    return QDialog::eventFilter(watched, event);
}

void frmTransformParameters::keyPressEvent(QKeyEvent* event) {
    // Keys no box took: the buttons and the dialog itself.
    if (event->key() == Qt::Key_Backspace)
        ReportFailuresOf(kForm, "Form_KeyPress", [&] { InvertSteps(); });
    QDialog::keyPressEvent(event);
}

void frmTransformParameters::ApplyBox(QLineEdit* box) {
    // Cleared before applying: a refusal opens a message box, the line edit loses focus, and a
    // value still marked as modified would be applied a second time.
    box->setModified(false);
    // Move boxes apply their own axis; for rotate and scale one box applies all three together.
    for (int axis = 0; axis < 3; ++axis) {
        if (box == txtAbsolute(axis))
            ReportFailuresOf(kForm, "txtAbsolute_LostFocus", [&] { txtAbsolute_Change_Value(axis); });
        else if (box == txtOffset(axis))
            ReportFailuresOf(kForm, "txtOffset_LostFocus", [&] { txtOffset_Change_Value(axis); });
        else if (box == txtWRotate(axis))
            ReportFailuresOf(kForm, "txtWRotate_LostFocus", [&] { ValidateRotate(); });
        else if (box == txtWScale(axis))
            ReportFailuresOf(kForm, "txtWscale_LostFocus", [&] { ValidateScale(); });
    }
}

void frmTransformParameters::InvertSteps() {
    switch (transformType_) {
    case 0:
    case 1:
        // A step of 5 becomes -5 and the next Backspace brings 5 back. Text that is not a number
        // counts as 0.
        for (QPushButton* b : transformType_ == 0 ? cmdMove_ : cmdRotate_)
            b->setText(NumberText(-NumberValue(b->text()).value_or(0)));
        break;
    case 2:
        // Scaling is reversed by the reciprocal, not by the sign: 2 becomes 0.5, and 0.5 becomes
        // 2.
        cmdScale_->setText(NumberText(CheckedDivide(1.0, NumberValue(cmdScale_->text()).value_or(0))));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- move page

void frmTransformParameters::txtAbsolute_Change_Value(int axis) {
    // Takes one axis from its text; the other two keep their unrounded values in AbsLoc. Text that
    // is not a number changes neither the tag nor AbsLoc.
    const std::optional<double> v = ValueOf(txtAbsolute(axis));
    if (!editsEnabled_ || !v)
        return;
    updwn(axis)->Tag = txtAbsolute(axis)->text();
    state_.AbsLoc[static_cast<std::size_t>(axis)] = *v;
    if (!state_.ValidateMove())
        RefuseValue();
}

void frmTransformParameters::txtOffset_Change_Value(int axis) {
    const std::optional<double> off = ValueOf(txtOffset(axis));
    const std::optional<double> abs = ValueOf(txtAbsolute(axis));
    if (!editsEnabled_ || !off || !abs)
        return;
    updwnOffset(axis)->Tag = txtOffset(axis)->text();
    // The offset adds to the position shown, not to AbsLoc: 10 in the absolute box and 2.5 here
    // give 12.5. Decimals hidden by rounding are left out of the sum.
    txtAbsolute(axis)->setText(NumberText(*abs + *off));
    // An applied offset is used up.
    txtOffset(axis)->setText(QStringLiteral("0"));
    updwnOffset(axis)->Tag = QStringLiteral("0");
    txtAbsolute_Change_Value(axis);
}

void frmTransformParameters::updwn_Change(int axis, int value) {
    ReportFailuresOf(kForm, "updwn_Change", [&] {
        if (!editsEnabled_ || value == 0)
            return;
        CounterSpinner* spinner = updwn(axis);
        // The tag carries the running number: a tag of 3 and a click worth 1 give 4. A tag that is
        // not a number counts as 0.
        spinner->Tag = NumberText(NumberValue(spinner->Tag).value_or(0) + value);
        // setText also clears the modified mark, so leaving the box later does not apply the same
        // value again.
        txtAbsolute(axis)->setText(spinner->Tag);
        state_.AbsLoc[static_cast<std::size_t>(axis)] = NumberValue(spinner->Tag).value_or(0);
        if (!state_.ValidateMove())
            RefuseValue();
    });
}

void frmTransformParameters::updwnOffset_Change(int axis, int value) {
    if (!editsEnabled_ || value == 0)
        return;
    CounterSpinner* spinner = updwnOffset(axis);
    spinner->Tag = NumberText(NumberValue(spinner->Tag).value_or(0) + value);
    // Must come before setModified, because setText clears the mark that the FocusOut branch looks
    // for.
    txtOffset(axis)->setText(spinner->Tag);
    // Applied on Enter or on leaving the box, as typing would be.
    txtOffset(axis)->setModified(true);
}

void frmTransformParameters::cmdMove_Click(int axis) {
    ReportFailuresOf(kForm, "cmdMove_Click", [&] {
        // Adds to the full value, not the rounded one on show: 1.23456 with a step of 1 becomes
        // 2.23456.
        state_.AbsLoc[static_cast<std::size_t>(axis)] += NumberValue(cmdMove(axis)->text()).value_or(0);
        ShowAbsolute(axis);
        if (!state_.ValidateMove())
            RefuseValue();
    });
}

// ---------------------------------------------------------------- rotate page

void frmTransformParameters::updwnWRotate_Change(int axis, int value) {
    if (!editsEnabled_ || value == 0)
        return;
    CounterSpinner* spinner = updwnWRotate(axis);
    const std::optional<double> tag = NumberValue(spinner->Tag);
    // Without a readable tag the count starts from nothing, so a click worth 1 gives an angle of
    // 1. The turn itself waits for Enter or for leaving the box.
    spinner->Tag = NumberText(tag ? *tag + value : value);
    txtWRotate(axis)->setText(spinner->Tag);
    txtWRotate(axis)->setModified(true);
}

void frmTransformParameters::ValidateRotate() {
    // Declared before reset and so destroyed after it: the boxes are rewritten while edits are
    // still off, and the textChanged handlers ignore that.
    const ClearedWhile guard(editsEnabled_);
    const std::array<std::optional<double>, 3> angles{ValueOf(txtWRotate(0)), ValueOf(txtWRotate(1)),
                                                      ValueOf(txtWRotate(2))};
    // The boxes go back to 0 whatever happens to the turn.
    struct Reset {
        frmTransformParameters* form;
        ~Reset() {
            form->ResetBoxes(form->wRotate_, form->updwnWRotate_, form->oRotate_, QStringLiteral("0"));
        }
    } reset{this};
    if (!state_.ValidateRotate(angles))
        RefuseValue();
}

void frmTransformParameters::cmdRotate_Click(int axis) {
    ReportFailuresOf(kForm, "cmdRotate_Click", [&] {
        // The step goes into one box, but all three are applied, so an angle waiting in another
        // box is passed along too. With the others at 0, a step of 15 on axis 1 gives (0, 15, 0).
        txtWRotate(axis)->setText(cmdRotate(axis)->text());
        ValidateRotate();
    });
}

// ---------------------------------------------------------------- scale page

void frmTransformParameters::updwnWScale_Change(int axis, int value) {
    if (!editsEnabled_ || value == 0)
        return;
    CounterSpinner* spinner = updwnWScale(axis);
    // Ten clicks worth 1 make one whole unit: from 1, the first gives 1.1.
    spinner->Tag = NumberText(NumberValue(spinner->Tag).value_or(0) + value / 10.0);
    txtWScale(axis)->setText(spinner->Tag);
    txtWScale(axis)->setModified(true);
}

void frmTransformParameters::ValidateScale() {
    std::array<std::optional<double>, 3> factors{ValueOf(txtWScale(0)), ValueOf(txtWScale(1)),
                                                 ValueOf(txtWScale(2))};
    // One unreadable factor drops the whole scaling; the boxes still go back to 1 and no message
    // appears.
    const bool numeric = factors[0] && factors[1] && factors[2];
    if (numeric)
        for (int axis = 0; axis < 3; ++axis)
            if (*factors[static_cast<std::size_t>(axis)] == 0)
                txtWScale(axis)->setText(NumberText(1E-06));
    const ClearedWhile guard(editsEnabled_);
    struct Reset {
        frmTransformParameters* form;
        ~Reset() { form->ResetBoxes(form->wScale_, form->updwnWScale_, form->oScale_, QStringLiteral("1")); }
    } reset{this};
    if (numeric && !state_.ValidateScale(factors))
        RefuseValue();
}

void frmTransformParameters::cmdScale_Click() {
    ReportFailuresOf(kForm, "cmdScale_Click", [&] {
        // One step scales all axes alike: 2 fills the boxes with (2, 2, 2).
        for (QLineEdit* box : wScale_)
            box->setText(cmdScale_->text());
        ValidateScale();
    });
}

void frmTransformParameters::ResetBoxes(const Boxes& world, const Spinners& worldSpinners,
                                        const Boxes& object, const QString& text) {
    // The choice compares addresses, not contents, so a caller must pass the member wRotate_
    // itself; another array selects the scale spinners.
    const Spinners& objectSpinners = &world == &wRotate_ ? updwnORotate_ : updwnOScale_;
    for (std::size_t i = 0; i < 3; ++i) {
        object[i]->setText(text);
        objectSpinners[i]->Tag = text;
        world[i]->setText(text);
        world[i]->setModified(false);
        // Set here by hand: with edits off the textChanged handler leaves the tag alone, and the
        // next click would count from the used value.
        worldSpinners[i]->Tag = text;
    }
}
