/*
 * Lets the user change the engine's fog colour and intensity in a modal dialog, with each change
 * applied to the engine and the cameras updated at once. Form_Load records the values found at
 * opening in an undo entry; Form_Unload adds the values in force at closing and pushes it, so
 * everything done while the dialog is open is undone as one step. The engine holds the current
 * values, which are read back whenever they are shown or recorded. Closing keeps the changes,
 * whichever way it is done.
 */
#include "panels/formAtmsEffect.h"

#include "app/AsyncKeyState.h"
#include "app/Captions.h"
#include "app/ColorDialog.h"
#include "app/ErrorHandling.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "undo/ActionChngFog.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportServices.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kObject = QStringLiteral("formAtmsEffect");
// Intensity added per unit of the arrows' value: a value of 3 adds 0.0018, or 0.0036 with Shift
// held.
constexpr double kIntensityStep = 0.0006;
constexpr double kShiftIntensityStep = 0.0012;
constexpr int32_t kVkShift = 16;

ActionChngFog::Colour EngineFogColour() {
    ActionChngFog::Colour c{};
    QOR_engine_get_atmospheric_effect(&c[0], &c[1], &c[2]);
    return c;
}

} // namespace

formAtmsEffect::formAtmsEffect(QWidget* owner) : QDialog(owner) {
    setObjectName(kObject);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Ties the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    layout->addWidget(frame);
    auto* grid = new QGridLayout(frame);
    auto* label1 = new QLabel(frame);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label3 = new QLabel(frame);
    label3->setObjectName(QStringLiteral("Label3"));
    cmdColor_ = new QPushButton(frame);
    cmdColor_->setObjectName(QStringLiteral("cmdColor"));
    cmdColor_->setFixedSize(48, 22);
    updwnIntensity_ = new UpDownCounter(frame);
    updwnIntensity_->setObjectName(QStringLiteral("updwnIntensity"));
    // The value is a speed, not the intensity: 0 is rest, and at 10 one change adds 10 × 0.0006 =
    // 0.006.
    updwnIntensity_->SetRange(-10, 10);
    updwnIntensity_->SetIncrement(1);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(cmdColor_, 0, 1);
    grid->addWidget(label3, 1, 0);
    // The arrows alone show no value: the intensity stands beside them.
    lblIntensity_ = new QLabel(frame);
    lblIntensity_->setObjectName(QStringLiteral("lblIntensity"));
    auto* intensityRow = new QHBoxLayout;
    intensityRow->addWidget(updwnIntensity_);
    intensityRow->addWidget(lblIntensity_);
    intensityRow->addStretch();
    grid->addLayout(intensityRow, 1, 1);

    connect(cmdColor_, &QPushButton::clicked, this, [this] { cmdColor_Click(); });
    connect(updwnIntensity_, &UpDownCounter::Change, this, [this] { updwnIntensity_Change(); });
    // The arrows repeat their clicks while held, and a repeat also raises the button's released
    // signal; only the mouse's own release may put the value back to rest.
    updwnIntensity_->UpButton()->installEventFilter(this);
    updwnIntensity_->DownButton()->installEventFilter(this);

    // Comes last because Form_Load fills the button and label created above.
    ReportFailuresOf(kObject, "Form_Load", [this] { Form_Load(); });
}

formAtmsEffect::~formAtmsEffect() = default;

void formAtmsEffect::ShowModal(QWidget* owner) {
    formAtmsEffect dialog(owner);
    // Blocks until done has run, so the undo entry is dealt with before the dialog goes out of
    // scope.
    dialog.exec();
}

void formAtmsEffect::ShowButtonColour(int32_t colour) {
    int32_t r = 0, g = 0, b = 0;
    SplitColorValue(colour, r, g, b);
    cmdColor_->setStyleSheet(QStringLiteral("background-color: %1;").arg(QColor(r, g, b).name()));
    // Keeps the colour as a number, which cmdColor_Click reads back as the starting choice of the
    // colour dialog.
    cmdColor_->setProperty("BackColor", colour);
}

void formAtmsEffect::Form_Load() {
    SetCaptions_formAtmsEffect(this);
    // Without a world only the captions are set; entry_ stays null and Form_Unload then pushes
    // nothing.
    if (!WorldIsLoaded())
        return;
    const ActionChngFog::Colour colour = EngineFogColour();
    ShowButtonColour(ColorValue(colour[0], colour[1], colour[2]));
    ShowIntensity();
    entry_ = NewUndoEntry(ActionCode::ChngFog);
    entry_->Record<ActionChngFog>()->SetOldFogValues(colour, QOR_engine_get_atmospheric_effect_intensity());
}

void formAtmsEffect::cmdColor_Click() {
    ReportFailuresOf(kObject, "cmdColor_Click", [this] {
        const int32_t chosen = GetSelectedColor(this, cmdColor_->property("BackColor").toInt());
        // -1 means no colour was chosen: button, engine and cameras stay as they are.
        if (chosen == -1)
            return;
        ShowButtonColour(chosen);
        int32_t r = 0, g = 0, b = 0;
        SplitColorValue(chosen, r, g, b);
        QOR_engine_set_atmospheric_effect(r, g, b);
        UpdateCameras();
    });
}

// Adds the arrows' value times the step to the engine's intensity, so a held arrow speeds up: the
// values 1, 2 and 3 in turn add 0.0006, 0.0012 and 0.0018, together 0.0036.
void formAtmsEffect::updwnIntensity_Change() {
    ReportFailuresOf(kObject, "updwnIntensity_Change", [this] {
        const int32_t v = updwnIntensity_->Value();
        // At rest there is nothing to add, so the engine and the cameras are left alone.
        if (v == 0)
            return;
        // A negative result means the key is down now; it is read at every change, so pressing
        // Shift while an arrow is held takes effect at once.
        const double step = GetAsyncKeyState(kVkShift) < 0 ? kShiftIntensityStep : kIntensityStep;
        double i = QOR_engine_get_atmospheric_effect_intensity() + v * step;
        // Intensity stops at zero: 0.0010 with a value of -2 would give -0.0002 and becomes 0.
        if (i < 0.0)
            i = 0.0;
        QOR_engine_set_atmospheric_effect_intensity(i);
        ShowIntensity();
        UpdateCameras();
    });
}

void formAtmsEffect::ShowIntensity() {
    // Four decimals, so that a single step of 0.0006 is visible.
    lblIntensity_->setText(QLocale().toString(QOR_engine_get_atmospheric_effect_intensity(), 'f', 4));
}

void formAtmsEffect::updwnIntensity_MouseUp() {
    // Without the return to 0, a release at 5 would make the next click up start at 6 rather than
    // 1.
    ReportFailuresOf(kObject, "updwnIntensity_MouseUp", [this] { updwnIntensity_->SetValue(0); });
}

bool formAtmsEffect::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == updwnIntensity_->UpButton() || watched == updwnIntensity_->DownButton())) {
        // After the button has seen the release (and made its last click), the value rests.
        QMetaObject::invokeMethod(
            this, [this] { updwnIntensity_MouseUp(); }, Qt::QueuedConnection);
    }
    // The release is passed on rather than consumed, as the button needs it to end its press.
    return QDialog::eventFilter(watched, event);
}

void formAtmsEffect::Form_Unload() {
    if (unloaded_)
        return;
    // Set before the entry is handled, so a further call to done neither records nor pushes again.
    unloaded_ = true;
    if (!entry_)
        return;
    entry_->Record<ActionChngFog>()->SetNewFogValues(EngineFogColour(), QOR_engine_get_atmospheric_effect_intensity());
    PushUndoEntry(std::move(entry_));
}

// Esc and the close box both end here.
void formAtmsEffect::done(int result) {
    // Runs before the base class ends the modal loop, while the dialog's entry still exists.
    ReportFailuresOf(kObject, "Form_Unload", [this] { Form_Unload(); });
    QDialog::done(result);
}
