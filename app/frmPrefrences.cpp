/*
 * Edits the program's preferences in a dialog of four tabs. The constructor builds and connects
 * the controls, then Form_Load fills them from the globals, the host and the settings store. Edits
 * wait in the controls, in steps_ and in selectedLCID_ until Apply stores them, updates the live
 * globals and informs the host. OK applies and closes, while Cancel closes without applying. The
 * toolbar buttons are apart from this: they act through the host at once.
 */
#include "app/frmPrefrences.h"

#include "app/Captions.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/Preferences.h"
#include "app/PreferencesHost.h"
#include "app/SettingsStore.h"
#include "app/mdlSubMain.h"
#include "math/MathChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kObject = QStringLiteral("frmPrefrences");

// Up to 15 significant digits without trailing zeros: 100 gives "100" and 2.5 gives "2.5".
// QString::number ignores the user's locale, so the decimal sign is a point in every language.
QString DoubleText(double v) {
    return QString::number(v, 'g', 15);
}

// Returns the widget under its own type, so it can be made, named and assigned in one expression.
template <typename W> W* Named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

} // namespace

frmPrefrences::frmPrefrences(PreferencesHost& host, QWidget* owner) : QDialog(owner), host_(host) {
    setObjectName(kObject);
    setModal(true);
    // Must come before Form_Load, which writes to the controls made here.
    BuildControls();
    Form_Load();
}

// Adds the tabs in the order that cmdDefault_Click counts on: 0 General, 1 Viewports, 2 Start Up,
// 3 Misc. A tab put in between needs the cases there renumbered.
void frmPrefrences::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    tabOptions_ = Named(new QTabWidget(this), QStringLiteral("tabOptions"));
    layout->addWidget(tabOptions_);

    auto label = [](QWidget* parent, const QString& name) { return Named(new QLabel(parent), name); };
    // Makes a slider and its number label as a pair under one index: 0 is the undo limit, 1 the
    // gizmo sensitivity, 2 the relative size of cameras and lights. Only the slider is returned;
    // the caller places Label4_[index] itself, and must do so after this call has made it.
    auto upDown = [this](QWidget* parent, int index, int minimum, int maximum) {
        auto* s = Named(new QSlider(Qt::Horizontal, parent), QStringLiteral("UpDown1_%1").arg(index));
        s->setRange(minimum, maximum);
        s->setSingleStep(1);
        s->setPageStep(5);
        UpDown1_[index] = s;
        Label4_[index] = Named(new QLabel(parent), QStringLiteral("Label4_%1").arg(index));
        Label4_[index]->setMinimumWidth(30);
        // Connected once the label exists, because UpDown1_Change writes to it. The index is
        // captured by value, as the parameter is gone when the signal comes.
        connect(s, &QSlider::valueChanged, this, [this, index] { UpDown1_Change(index); });
        return s;
    };
    auto doubleSpinner = [](QWidget* parent, const QString& name, double minimum, double maximum) {
        auto* s = Named(new QDoubleSpinBox(parent), name);
        s->setDecimals(3);
        s->setRange(minimum, maximum);
        return s;
    };
    // The index serves only the object name. The buttons share one slot, which goes by the tab
    // that is open.
    auto defaultButton = [this](QWidget* parent, int index) {
        auto* b = Named(new QPushButton(parent), QStringLiteral("cmdDefault_%1").arg(index));
        connect(b, &QPushButton::clicked, this, &frmPrefrences::cmdDefault_Click);
        return b;
    };

    // General.
    auto* general = Named(new QWidget(tabOptions_), QStringLiteral("tabOptionsPage_0"));
    auto* g = new QGridLayout(general);
    g->addWidget(label(general, QStringLiteral("Label2")), 0, 0);
    g->addWidget(upDown(general, 0, 0, 100), 0, 1);
    g->addWidget(Label4_[0], 0, 2);
    chkShowSplash_ = Named(new QCheckBox(general), QStringLiteral("chkShowSplash"));
    g->addWidget(chkShowSplash_, 1, 0, 1, 3);
    spnMoveStep_ = doubleSpinner(general, QStringLiteral("spnMoveStep"), 0, 1000000);
    spnRotateStep_ = doubleSpinner(general, QStringLiteral("spnRotateStep"), 0, 360);
    // The scale step cannot go below 1, whereas the move and rotate steps may be 0.
    spnScaleStep_ = doubleSpinner(general, QStringLiteral("spnScaleStep"), 1, 1000);
    // The spinners show three decimals; a step keeps its exact value until the user changes it.
    const std::array<QDoubleSpinBox*, 3> stepSpinners = {spnMoveStep_, spnRotateStep_, spnScaleStep_};
    // Each lambda holds its own copy of i, so every spinner writes its own slot of steps_: 0 move,
    // 1 rotate, 2 scale. SetSteps and Apply use the same order.
    for (size_t i = 0; i < stepSpinners.size(); ++i)
        connect(stepSpinners[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) { steps_[i] = v; });
    spnSignificantDecs_ = Named(new QSpinBox(general), QStringLiteral("spnSignificantDecs"));
    spnSignificantDecs_->setRange(0, 6);
    const std::pair<const char*, QWidget*> steps[] = {{"Label7", spnMoveStep_},
                                                      {"Label8", spnRotateStep_},
                                                      {"Label9", spnScaleStep_},
                                                      {"Label6", spnSignificantDecs_}};
    int row = 2;
    for (const auto& [name, spinner] : steps) {
        g->addWidget(label(general, QLatin1String(name)), row, 0);
        g->addWidget(spinner, row, 1, 1, 2);
        ++row;
    }
    // The four spinners took rows 2 to 5, so row is 6 here. That empty row takes up the spare
    // height and pushes the Default button, in row 7, to the bottom.
    g->setRowStretch(row, 1);
    g->addWidget(defaultButton(general, 0), row + 1, 2);
    tabOptions_->addTab(general, QStringLiteral("General"));

    // Viewports.
    auto* viewports = Named(new QWidget(tabOptions_), QStringLiteral("tabOptionsPage_1"));
    auto* v = new QGridLayout(viewports);
    v->addWidget(label(viewports, QStringLiteral("Label1")), 0, 0);
    v->addWidget(upDown(viewports, 1, 1, 100), 0, 1);
    v->addWidget(Label4_[1], 0, 2);
    v->addWidget(label(viewports, QStringLiteral("Label3")), 1, 0);
    v->addWidget(upDown(viewports, 2, 1, 50), 1, 1);
    v->addWidget(Label4_[2], 1, 2);
    v->addWidget(label(viewports, QStringLiteral("Label5")), 2, 0);
    spnGridDensity_ = Named(new QSpinBox(viewports), QStringLiteral("spnGridDensity"));
    spnGridDensity_->setRange(20, 80);
    v->addWidget(spnGridDensity_, 2, 1, 1, 2);
    v->setRowStretch(3, 1);
    v->addWidget(defaultButton(viewports, 1), 4, 2);
    tabOptions_->addTab(viewports, QStringLiteral("Viewports"));

    // Start Up.
    auto* startUp = Named(new QWidget(tabOptions_), QStringLiteral("tabOptionsPage_2"));
    auto* s = new QGridLayout(startUp);
    chkGrid_ = Named(new QCheckBox(startUp), QStringLiteral("chkGrid"));
    chkGridSnap_ = Named(new QCheckBox(startUp), QStringLiteral("chkGridSnap"));
    chkExpertMode_ =
        Named(new QCheckBox(QStringLiteral("Expert Mode"), startUp), QStringLiteral("chkExpertMode"));
    s->addWidget(chkGrid_, 0, 0, 1, 2);
    s->addWidget(chkGridSnap_, 1, 0, 1, 2);
    s->addWidget(chkExpertMode_, 2, 0, 1, 2);
    s->setRowStretch(3, 1);
    s->addWidget(defaultButton(startUp, 2), 4, 1);
    tabOptions_->addTab(startUp, QStringLiteral("Start Up"));

    // Misc.
    auto* misc = Named(new QWidget(tabOptions_), QStringLiteral("tabOptionsPage_3"));
    auto* m = new QGridLayout(misc);
    m->addWidget(label(misc, QStringLiteral("Label10")), 0, 0);
    cmbLang_ = Named(new QComboBox(misc), QStringLiteral("cmbLang"));
    m->addWidget(cmbLang_, 0, 1, 1, 2);
    lstErrLogBeep_ = Named(new QListWidget(misc), QStringLiteral("lstErrLogBeep"));
    lstErrLogBeep_->setSelectionMode(QAbstractItemView::MultiSelection);
    // The row order carries meaning: row 0 stands for an empty mask, and rows 1 to 3 stand for the
    // mask bits of the same number. ShowErrLogBeepMask and ReadErrLogBeepMask depend on it.
    lstErrLogBeep_->addItems({QStringLiteral("No Beep"), QStringLiteral("Error"), QStringLiteral("Warning"),
                              QStringLiteral("Message")});
    m->addWidget(lstErrLogBeep_, 1, 0, 1, 3);
    auto* frame4 = Named(new QGroupBox(misc), QStringLiteral("Frame4"));
    auto* f = new QHBoxLayout(frame4);
    // Pairs each object name with its handler, so one loop can make and connect the buttons.
    const std::pair<const char*, void (frmPrefrences::*)()> toolbarButtons[] = {
        {"cmdSaveToolbar", &frmPrefrences::cmdSaveToolbar_Click},
        {"cmdRestoreToolbar", &frmPrefrences::cmdRestoreToolbar_Click},
        {"Command1", &frmPrefrences::Command1_Click}};
    for (const auto& [name, handler] : toolbarButtons) {
        auto* b = Named(new QPushButton(frame4), QLatin1String(name));
        connect(b, &QPushButton::clicked, this, handler);
        f->addWidget(b);
    }
    m->addWidget(frame4, 2, 0, 1, 3);
    auto* miscDefault = defaultButton(misc, 3);
    miscDefault->setText(QStringLiteral("Default"));
    m->addWidget(miscDefault, 3, 2);
    tabOptions_->addTab(misc, QStringLiteral("Misc"));

    connect(cmbLang_, &QComboBox::currentIndexChanged, this, &frmPrefrences::cmbLang_Change);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const std::pair<const char*, void (frmPrefrences::*)()> dialogButtons[] = {
        {"cmdOk", &frmPrefrences::cmdOk_Click},
        {"cmdApply", &frmPrefrences::cmdApply_Click},
        {"cmdCancel", &frmPrefrences::cmdCancel_Click}};
    for (const auto& [name, handler] : dialogButtons) {
        auto* b = Named(new QPushButton(this), QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
}

void frmPrefrences::Form_Load() {
    try {
        SetCaptions_frmPrefrences(this);
        FillLanguageList();
        tabOptions_->setCurrentIndex(0);

        // The sliders and spin boxes clamp what they are given: an undo size of 150 would show as
        // 100, and a later Apply would store 100.
        UpDown1_[0]->setValue(host_.UndoStackSize());
        UpDown1_[1]->setValue(CLng(TransformGizmoSensitivity));
        UpDown1_[2]->setValue(CLng(CamLightObjRelativeSize));
        // A slider emits valueChanged only when its value changes. One already at its value, such
        // as an undo size of 0, would leave its label empty, so the labels are filled directly.
        for (int i = 0; i < 3; ++i)
            UpDown1_Change(i);

        chkShowSplash_->setChecked(ShowSplashScreen == 1);
        spnGridDensity_->setValue(host_.GridLineDensity());
        spnSignificantDecs_->setValue(SignificantDecimals);
        // Goes through SetSteps and not the spinners alone, so that steps_ gets the values
        // unrounded.
        SetSteps({MoveStep, rotateStep, scaleStep});
        chkGrid_->setChecked(StartUpGrid == 1);
        chkGridSnap_->setChecked(StartUpGridSnap == 1);

        ShowErrLogBeepMask(ErrLogBeepVal);
        // The stored value, not the one the main window started with: it is what the next start
        // will use, so applying the window again keeps an earlier choice.
        chkExpertMode_->setChecked(ReadExpertModeStartup());
    } catch (...) {
        TraceAndReportError(kObject, QStringLiteral("Form_Load"));
    }
}

void frmPrefrences::SetSteps(const std::array<double, 3>& steps) {
    spnMoveStep_->setValue(steps[0]);
    spnRotateStep_->setValue(steps[1]);
    spnScaleStep_->setValue(steps[2]);
    // After the spinners, which hold the values rounded to what they show.
    steps_ = steps;
}

void frmPrefrences::FillLanguageList() {
    {
        // Adding entries to an empty combo box selects the first one, which would reach
        // cmbLang_Change and set selectedLCID_ to a language nobody chose. The block ends with
        // this scope, so the selection made further down does get through and sets selectedLCID_
        // to the current language.
        const QSignalBlocker block(cmbLang_);
        cmbLang_->clear();
        cmbLang_->addItems(SupportedLanguageNames());
        // Nothing is chosen until the current language is found below.
        cmbLang_->setCurrentIndex(-1);
    }
    // The current language may be missing from the list; then nothing is chosen.
    const auto it = std::find(SupportedLCIDs.begin(), SupportedLCIDs.end(), APP_LCID);
    // A position in SupportedLCIDs is used as a row of the list, so SupportedLanguageNames must
    // give its names in the same order. With several entries for one language the first is chosen.
    if (it != SupportedLCIDs.end())
        cmbLang_->setCurrentIndex(static_cast<int>(it - SupportedLCIDs.begin()));
}

void frmPrefrences::cmbLang_Change() {
    // By position: entries of one language are all listed, and each can be chosen.
    const int i = cmbLang_->currentIndex();
    // The index is -1 when nothing is chosen; selectedLCID_ then keeps its value.
    if (i >= 0 && static_cast<size_t>(i) < SupportedLCIDs.size())
        selectedLCID_ = SupportedLCIDs[static_cast<size_t>(i)];
}

void frmPrefrences::UpDown1_Change(int index) {
    try {
        Label4_[index]->setText(QString::number(UpDown1_[index]->value()));
    } catch (...) {
        TraceAndReportError(kObject, QStringLiteral("UpDown1_Change"));
    }
}

// Row i is selected when bit i is set, so Error counts 2, Warning 4 and Message 8. A mask of 10
// selects Error and Message, and 0 selects "No Beep" alone.
void frmPrefrences::ShowErrLogBeepMask(uint8_t mask) {
    lstErrLogBeep_->item(0)->setSelected(mask == 0);
    for (int i = 1; i <= 3; ++i)
        lstErrLogBeep_->item(i)->setSelected((mask & (1 << i)) != 0);
}

// Turns the selected rows back into a mask, with "No Beep" overruling the others. Only bits 1 to 3
// can come back, so a list filled from 255 reads as 14.
uint8_t frmPrefrences::ReadErrLogBeepMask() {
    uint8_t mask = 0;
    if (!lstErrLogBeep_->item(0)->isSelected()) {
        for (int i = 1; i <= 3; ++i)
            if (lstErrLogBeep_->item(i)->isSelected())
                mask = static_cast<uint8_t>(mask | (1 << i));
    }
    // Reading the list also puts the mask into force, in the global and in the error log if there
    // is one. Call this only when the settings are being applied.
    ErrLogBeepVal = mask;
    if (gErrLog)
        gErrLog->SetErrLogBeepVal(mask);
    return mask;
}

// Catches what Apply throws, including its closing error about refused settings, so cmdOk_Click
// can go on to close the window.
void frmPrefrences::cmdApply_Click() {
    try {
        Apply();
    } catch (...) {
        TraceAndReportError(kObject, QStringLiteral("cmdApply_Click"));
    }
}

// Works through the settings group by group, storing the values and updating the globals. A
// refused write does not stop the rest; the refused keys are gathered and raised as one error at
// the end.
void frmPrefrences::Apply() {
    QStringList unsaved;
    // Notes the key when SaveSetting returns false, for the error at the end of Apply.
    auto write = [&unsaved](const QString& key, const QString& value) {
        if (!SaveSetting(kPrefrencesSection, key, value))
            unsaved.append(key);
    };

    // This limit is only stored and not handed to the host, so a difference from the host's
    // present size brings up the restart notice below.
    const int undoLimit = UpDown1_[0]->value();
    write(QStringLiteral("MaxUndoRedo"), QString::number(undoLimit));
    write(QStringLiteral("TransformGizmoSensitivity"), QString::number(UpDown1_[1]->value()));
    write(QStringLiteral("CamLightObjRelativeSize"), QString::number(UpDown1_[2]->value()));
    write(QStringLiteral("ShowSplashScreen"),
          chkShowSplash_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    TransformGizmoSensitivity = UpDown1_[1]->value();
    CamLightObjRelativeSize = UpDown1_[2]->value();

    // Must stay ahead of the assignment to SignificantDecimals further down; after it the two
    // values would be equal and a change would go unnoticed.
    if (undoLimit != host_.UndoStackSize() || spnSignificantDecs_->value() != SignificantDecimals)
        MsgBox(GetLocaleString(kRestartNoticeId), vbOKOnly | vbInformation);

    ShowSplashScreen = chkShowSplash_->isChecked() ? 1 : 0;

    const int density = spnGridDensity_->value();
    write(QStringLiteral("GridDensity"), DoubleText(density));
    host_.SetGridLineDensity(density);

    write(QStringLiteral("SignificantDecimals"), QString::number(spnSignificantDecs_->value()));
    SignificantDecimals = spnSignificantDecs_->value();

    // Taken from steps_ and not from the spinners, so an untouched step of 0.12345 is stored whole
    // although 0.123 is shown.
    write(QStringLiteral("MoveStep"), DoubleText(steps_[0]));
    write(QStringLiteral("RotateStep"), DoubleText(steps_[1]));
    write(QStringLiteral("ScaleStep"), DoubleText(steps_[2]));
    MoveStep = steps_[0];
    rotateStep = steps_[1];
    scaleStep = steps_[2];

    StartUpGrid = chkGrid_->isChecked() ? 1 : 0;
    StartUpGridSnap = chkGridSnap_->isChecked() ? 1 : 0;
    write(QStringLiteral("StartUpGrid"), QString::number(StartUpGrid));
    write(QStringLiteral("StartUpGridSnap"), QString::number(StartUpGridSnap));

    // No language chosen (the current one is not in the list) means no change.
    if (selectedLCID_ != 0 && selectedLCID_ != APP_LCID) {
        // The host is called on both sides of the switch: here while the old language still holds,
        // and with LanguageChanged after the new one has been set and written.
        host_.LanguageChanging();
        ApplyLanguage();
        // Writes APP_LCID and not the selection, so the stored language is the one in force after
        // ApplyLanguage, even if that met an error.
        write(QStringLiteral("APP_LCID"), QString::number(APP_LCID));
        host_.LanguageChanged();
        // The window stays open after Apply, so its own captions are set again too.
        SetCaptions_frmPrefrences(this);
    }

    write(QStringLiteral("ErrLogBeepVal"), QString::number(ReadErrLogBeepMask()));
    // Stored as "True" or "False", unlike the other switches, which use "1" and "0". No global is
    // set here, because the choice counts from the next start.
    write(QStringLiteral("Expert Mode Startup"),
          chkExpertMode_->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));

    // Sent once the new values are stored and live, so receivers can read them. It also precedes
    // the throw below, so a refused write does not hold the notice back.
    PreferencesApplied().Emit();

    // The globals were set whatever the store answered, so a refused preference still holds for
    // this run.
    if (!unsaved.isEmpty())
        throw AppError(errPathFileAccess, QStringLiteral("The settings store refused the preferences ") +
                                              unsaved.join(QStringLiteral(", ")));
}

void frmPrefrences::ApplyLanguage() {
    try {
        SetAppLCID(selectedLCID_);
    } catch (...) {
        // The new language is bound before the plug-ins are told, so a plug-in that fails on
        // the notice must not keep the other preferences from being written.
        const AppError e = CurrentError();
        // The failure goes to the log and ends here, so Apply continues with storing the language
        // and the settings that follow it.
        LogEventQuietly(QStringLiteral("Language change: %1\r\n %2\r\n %3")
                            .arg(QString::number(e.Number()), e.Description(),
                                 BuildErrorSource(e.Source(), kObject, QStringLiteral("cmdApply_Click"))),
                        ErrLog::vbLogEventTypeError);
    }
}

void frmPrefrences::cmdOk_Click() {
    // Apply reports its own failures; the window closes in any case.
    cmdApply_Click();
    accept();
}

// Drops only what has not been applied; values from an earlier Apply stay in force.
void frmPrefrences::cmdCancel_Click() {
    reject();
}

// Resets the open tab and leaves the others alone. It changes the controls only, so the defaults
// take effect with Apply or OK and Cancel still discards them.
void frmPrefrences::cmdDefault_Click() {
    try {
        switch (tabOptions_->currentIndex()) {
        case 0:
            UpDown1_[0]->setValue(20);
            chkShowSplash_->setChecked(true);
            // Move 100, rotate 45, scale 2, in the order of steps_.
            SetSteps({100, 45, 2});
            spnSignificantDecs_->setValue(2);
            break;
        case 1:
            UpDown1_[1]->setValue(50);
            UpDown1_[2]->setValue(35);
            spnGridDensity_->setValue(40);
            break;
        case 2:
            chkGrid_->setChecked(true);
            chkGridSnap_->setChecked(true);
            chkExpertMode_->setChecked(true);
            break;
        // In 255 bits 1 to 3 are all set, so Error, Warning and Message become selected and "No
        // Beep" is cleared. The chosen language stays as it is.
        case 3:
            // The window's list only: the live mask changes on Apply.
            ShowErrLogBeepMask(255);
            break;
        default:
            break;
        }
    } catch (...) {
        TraceAndReportError(kObject, QStringLiteral("cmdDefault_Click"));
    }
}

// Like the two toolbar handlers below, this acts through the host right away and does not wait for
// Apply, so Cancel does not take it back. Each handler reports its own failure, which leaves the
// dialog open.
void frmPrefrences::cmdSaveToolbar_Click() {
    try {
        host_.SaveToolbars();
    } catch (...) {
        TraceAndReportError(kObject, QStringLiteral("cmdSaveToolbar_Click"));
    }
}

void frmPrefrences::cmdRestoreToolbar_Click() {
    try {
        host_.RestoreToolbars();
    } catch (...) {
        TraceAndReportError(kObject, QStringLiteral("cmdRestoreToolbar_Click"));
    }
}

void frmPrefrences::Command1_Click() {
    try {
        host_.ResetToolbar();
    } catch (...) {
        TraceAndReportError(kObject, QStringLiteral("Command1_Click"));
    }
}
