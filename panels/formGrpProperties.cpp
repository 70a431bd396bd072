/*
 * Fills a modal dialog from the selected group and writes the edits back to the engine. The
 * constructor builds the widgets, then Form_Load reads the group into them; after that, edits to
 * the boxes and the filter list end in EnableApply, and Apply checks the numbers before it sends
 * anything. The light diminution is held twice, in a text box and in an up-down counter that
 * follow each other, and the text box is the one Apply reads. Filling the widgets fires the same
 * signals as a user's edit, so the Apply button and the filter flag are reset after the filling.
 */
#include "panels/formGrpProperties.h"

#include "app/Captions.h"
#include "app/ColorDialog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/NamedWidget.h"
#include "app/Preferences.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "panels/PolygonPanel.h"
#include "panels/formCamChaseParams.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/GroupNames.h"
#include "scene/PolygonHelpers.h"
#include "scene/SelectionState.h"
#include "transform/TransformNumbers.h"
#include "undo/WorldChanged.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// Serves both as the dialog's object name and as the name its failures are reported under.
const QString kObject = QStringLiteral("formGrpProperties");
// The nine filter names are gStr[43] to gStr[51], in the order the list shows them.
constexpr int kFirstFilterName = 43;
constexpr int kFilterCount = 9;
constexpr int kMsgLightDimu = 117;
constexpr int kMsgInvalidParameter = 116;
// The names of the three size boxes follow one another from here, so box 2 is named by gStr[115].
constexpr int kMsgFirstDimName = 113;
// A zero extent is divided as this, so a typed size still scales that axis.
constexpr double kZeroExtent = 0.00001;

// Rounds before the cast, because the cast alone drops the fraction and would turn 12.7 into 12.
int32_t WholeNumber(double v) {
    return static_cast<int32_t>(RoundHalfEven(v, 0));
}

// Whether any polygon of the group answers differs.
template <class Pred> bool AnyPolygon(int32_t group, Pred differs) {
    // Handle 0 ends the walk, so a group without polygons gives false.
    for (int32_t p = QOR_group_get_first_polygon(group); p != 0; p = QOR_group_get_next_polygon(group, p))
        if (differs(p))
            return true;
    return false;
}

} // namespace

formGrpProperties::formGrpProperties(QWidget* owner) : QDialog(owner) {
    setObjectName(kObject);
    setModal(true);
    // The widgets and their connections must exist before Form_Load fills them.
    BuildControls();
    ReportFailuresOf(kObject, "Form_Load", [this] { Form_Load(); });
}

void formGrpProperties::ShowModal(QWidget* owner) {
    formGrpProperties dialog(owner);
    dialog.exec();
}

void formGrpProperties::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* top = new QGridLayout;
    auto* nameLabel = Named<QLabel>(this, QStringLiteral("Label2"));
    nameLabel->setText(QStringLiteral("Name"));
    txtGrpName_ = Named<QLineEdit>(this, QStringLiteral("txtGrpName"));
    cmdColor_ = Named<QPushButton>(this, QStringLiteral("cmdColor"));
    cmdColor_->setFixedSize(24, 22);
    top->addWidget(nameLabel, 0, 0, 1, 3);
    top->addWidget(txtGrpName_, 1, 0, 1, 2);
    top->addWidget(cmdColor_, 1, 2);

    chkGrpDyn_ = Named<QCheckBox>(this, QStringLiteral("chkGrpDyn"));
    chkGrpDyn_->setText(QStringLiteral("Dynamic"));
    auto* dimuLabel = Named<QLabel>(this, QStringLiteral("label23_24"));
    dimuLabel->setText(QStringLiteral("Light Diminution %"));
    txtPolLightDimu_ = Named<QLineEdit>(this, QStringLiteral("txtPolLightDimu"));
    txtPolLightDimu_->setText(QStringLiteral("0"));
    updwnPolLightDimu_ = Named<UpDownCounter>(this, QStringLiteral("updwnPolLightDimu"));
    // The counter holds whole percentages from 0 to 100; the box beside it takes any text, which
    // AllEntriesValid checks on Apply.
    updwnPolLightDimu_->SetRange(0, 100);
    updwnPolLightDimu_->SetIncrement(1);
    updwnPolLightDimu_->SetValue(0);
    auto* dimuRow = new QHBoxLayout;
    dimuRow->setSpacing(0);
    dimuRow->addWidget(txtPolLightDimu_, 1);
    dimuRow->addWidget(updwnPolLightDimu_);
    top->addWidget(chkGrpDyn_, 2, 0);
    top->addWidget(dimuLabel, 2, 1);
    top->addLayout(dimuRow, 2, 2);

    auto* filterLabel = Named<QLabel>(this, QStringLiteral("label23_28"));
    filterLabel->setText(QStringLiteral("Filter Glass"));
    cmbPolFilter_ = Named<QComboBox>(this, QStringLiteral("cmbPolFilter"));
    cmdEditChase_ = Named<QPushButton>(this, QStringLiteral("cmdEditChase"));
    cmdEditChase_->setText(QStringLiteral("&Edit Chase"));
    top->addWidget(filterLabel, 3, 0);
    top->addWidget(cmbPolFilter_, 3, 1);
    top->addWidget(cmdEditChase_, 3, 2);
    layout->addLayout(top);

    // The labels' caption numbers do not follow the boxes: Label1_2 says "Depth" over box 0.
    auto* dims = Named<QGroupBox>(this, QStringLiteral("Frame1"));
    auto* dimGrid = new QGridLayout(dims);
    const char* const labels[3] = {"Label1_2", "Label1_0", "Label1_1"};
    const char* const designTexts[3] = {"Depth", "Width", "Height"};
    for (int i = 0; i < 3; ++i) {
        auto* label = Named<QLabel>(dims, QString::fromLatin1(labels[i]));
        label->setText(QString::fromLatin1(designTexts[i]));
        txtGrpDim_[static_cast<size_t>(i)] = Named<QLineEdit>(dims, QStringLiteral("txtGrpDim_%1").arg(i));
        dimGrid->addWidget(label, 0, i);
        dimGrid->addWidget(txtGrpDim_[static_cast<size_t>(i)], 1, i);
    }
    layout->addWidget(dims);

    auto* buttons = Named<QGroupBox>(this, QStringLiteral("Frame2"));
    auto* buttonRow = new QHBoxLayout(buttons);
    cmdOk_ = Named<QPushButton>(buttons, QStringLiteral("cmdOk"));
    cmdOk_->setText(QStringLiteral("&Ok"));
    cmdApply_ = Named<QPushButton>(buttons, QStringLiteral("cmdApply"));
    cmdApply_->setText(QStringLiteral("&Apply"));
    cmdCancel_ = Named<QPushButton>(buttons, QStringLiteral("cmdCancel"));
    cmdCancel_->setText(QStringLiteral("&Cancel"));
    for (QPushButton* b : {cmdOk_, cmdApply_, cmdCancel_})
        buttonRow->addWidget(b);
    layout->addWidget(buttons);
    // No default button: Enter applies nothing.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // Qt makes push buttons in a dialog auto-default by itself. The search also finds the
        // colour and chase buttons, so it has to run after the last button is made.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    cmdApply_->setEnabled(false);

    QWidget::setTabOrder(txtGrpName_, chkGrpDyn_);
    QWidget::setTabOrder(chkGrpDyn_, txtPolLightDimu_);
    QWidget::setTabOrder(txtPolLightDimu_, cmbPolFilter_);
    QWidget::setTabOrder(cmbPolFilter_, cmdEditChase_);
    QWidget::setTabOrder(cmdEditChase_, txtGrpDim_[0]);
    QWidget::setTabOrder(txtGrpDim_[0], txtGrpDim_[1]);
    QWidget::setTabOrder(txtGrpDim_[1], txtGrpDim_[2]);
    QWidget::setTabOrder(txtGrpDim_[2], cmdOk_);
    QWidget::setTabOrder(cmdOk_, cmdApply_);
    QWidget::setTabOrder(cmdApply_, cmdCancel_);

    // Wraps a handler so that its failure is reported under the given procedure name. The body
    // receives the dialog as an argument, which lets the handlers below be lambdas without
    // captures.
    auto report = [this](const char* procedure, auto body) {
        return [this, procedure, body] { ReportFailuresOf(kObject, procedure, [&] { body(this); }); };
    };
    connect(txtGrpName_, &QLineEdit::textChanged, this,
            report("txtGrpName_Change", [](formGrpProperties* f) { f->EnableApply(); }));
    // The three boxes share one handler, which only enables Apply; Apply finds out itself which
    // size was changed.
    for (QLineEdit* box : txtGrpDim_)
        connect(box, &QLineEdit::textChanged, this,
                report("txtGrpDim_Change", [](formGrpProperties* f) { f->EnableApply(); }));
    connect(txtPolLightDimu_, &QLineEdit::textChanged, this,
            report("txtPolLightDimu_Change", [](formGrpProperties* f) { f->EnableApply(); }));
    connect(chkGrpDyn_, &QCheckBox::toggled, this,
            report("chkGrpDyn_Click", [](formGrpProperties* f) { f->EnableApply(); }));
    connect(cmbPolFilter_, &QComboBox::currentIndexChanged, this,
            report("cmbPolFilter_Change", [](formGrpProperties* f) { f->cmbPolFilter_Change(); }));
    connect(updwnPolLightDimu_, &UpDownCounter::Change, this,
            report("updwnPolLightDimu_Change", [](formGrpProperties* f) { f->updwnPolLightDimu_Change(); }));
    for (QToolButton* arrow : {updwnPolLightDimu_->UpButton(), updwnPolLightDimu_->DownButton()})
        connect(arrow, &QToolButton::released, this, [this] { updwnPolLightDimu_MouseUp(); });
    txtPolLightDimu_->installEventFilter(this);
    connect(cmdOk_, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdApply_, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdColor_, &QPushButton::clicked, this, [this] { cmdColor_Click(); });
    connect(cmdEditChase_, &QPushButton::clicked, this, [this] { cmdEditChase_Click(); });
}

// Watches only the light diminution box. Losing the focus updates the counter and the event still
// goes on to the box. Return or keypad Enter updates it too, but the key is swallowed by returning
// true, so neither the box nor the dialog acts on it.
bool formGrpProperties::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPolLightDimu_) {
        if (event->type() == QEvent::FocusOut) {
            ReportFailuresOf(kObject, "txtPolLightDimu_LostFocus", [this] { txtPolLightDimu_LostFocus(); });
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ReportFailuresOf(kObject, "txtPolLightDimu_KeyPress",
                                 [this] { txtPolLightDimu_LostFocus(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the group's present state into the widgets. Without a loaded world it stops after the
// captions, and the dialog opens with the values BuildControls gave it.
void formGrpProperties::Form_Load() {
    SetCaptions_formGrpProperties(this);
    if (!WorldIsLoaded())
        return;
    const int32_t group = Sel().SelectedEntity();
    // The first polygon stands for the whole group: its light diminution, filter and colour are
    // shown even where other polygons differ.
    const int32_t first = QOR_group_get_first_polygon(group);
    txtGrpName_->setText(GetEntityName(group));
    // An answer other than 1 counts as dynamic, here and in Apply.
    chkGrpDyn_->setChecked(QOR_group_is_static(group) != 1);
    const double dimu = QOR_polygon_get_light_diminution(first);
    txtPolLightDimu_->setText(NumberText(dimu));
    // A value outside 0 to 100 puts the up-down control at its nearer end.
    updwnPolLightDimu_->SetValue(WholeNumber(std::clamp(dimu, 0.0, 100.0)));
    cmbPolFilter_InitialSetup();
    cmbPolFilter_SetAccordingToSelPol();
    double size[3] = {0, 0, 0};
    QOR_group_get_dimensions(group, size);
    for (size_t i = 0; i < 3; ++i) {
        // The box and appliedDims_ get the same string; keeping the unrounded number instead would
        // make an untouched box look edited.
        appliedDims_[i] = NumberText(RoundHalfEven(size[i], SignificantDecimals));
        txtGrpDim_[i]->setText(appliedDims_[i]);
    }
    // The calls above have run the change handlers, which enable Apply and set polFilterChanged_,
    // so both are reset only now. Reset before the filling, the flag would make Apply send a
    // filter nobody chose.
    cmdApply_->setEnabled(false);
    polFilterChanged_ = false;
    int32_t r = 0, g = 0, b = 0;
    QOR_polygon_get_color(first, &r, &g, &b);
    ShowSwatchColour(ColorValue(r, g, b));
}

void formGrpProperties::cmbPolFilter_InitialSetup() {
    TraceFailuresOf(kObject, "cmbPolFilter_InitialSetup", [this] {
        // Qt selects the first item as soon as it is added to an empty list and signals it like a
        // user's choice, so cmbPolFilter_Change already runs during this set-up.
        cmbPolFilter_->clear();
        for (int k = kFirstFilterName; k < kFirstFilterName + kFilterCount; ++k)
            cmbPolFilter_->addItem(gStr[static_cast<size_t>(k)]);
        cmbPolFilter_->setCurrentIndex(cmbPolFilter_->findText(gStr[kFirstFilterName]));
    });
}

void formGrpProperties::cmbPolFilter_SetAccordingToSelPol() {
    TraceFailuresOf(kObject, "cmbPolFilter_SetAccordingToSelPol", [this] {
        const int32_t code = QOR_polygon_get_translucent(QOR_group_get_first_polygon(Sel().SelectedEntity()));
        const QString name = PolFilterName(code);
        if (!name.isEmpty())
            cmbPolFilter_->setCurrentIndex(cmbPolFilter_->findText(name));
    });
}

// Records the choice for Apply. When the text is none of the nine names, as with a list that has
// no selection, polFilterCode_ keeps its last value.
void formGrpProperties::cmbPolFilter_Change() {
    polFilterChanged_ = true;
    const QString text = cmbPolFilter_->currentText();
    for (int k = kFirstFilterName; k < kFirstFilterName + kFilterCount; ++k)
        if (text == gStr[static_cast<size_t>(k)]) {
            polFilterCode_ = ::PolFilterCode(text);
            break;
        }
    EnableApply();
}

// Rewriting the text box fires its textChanged, and that is what enables Apply after a step of the
// counter.
void formGrpProperties::updwnPolLightDimu_Change() {
    txtPolLightDimu_->setText(QString::number(updwnPolLightDimu_->Value()));
}

// Carries the typed number over to the counter, held within 0 to 100, so 150 puts the counter at
// 100. Text that is no number leaves the counter alone without a message; the message comes from
// AllEntriesValid.
void formGrpProperties::txtPolLightDimu_LostFocus() {
    const std::optional<double> typed = NumberValue(txtPolLightDimu_->text());
    if (!typed)
        return;
    updwnPolLightDimu_->SetValue(WholeNumber(std::clamp(*typed, 0.0, 100.0)));
}

// Runs when either arrow is let go. It enables Apply even when the counter stood at an end and the
// press changed no text.
void formGrpProperties::updwnPolLightDimu_MouseUp() {
    ReportFailuresOf(kObject, "updwnPolLightDimu_MouseUp", [this] {
        txtPolLightDimu_LostFocus();
        EnableApply();
    });
}

void formGrpProperties::EnableApply() {
    cmdApply_->setEnabled(true);
}

bool formGrpProperties::AllEntriesValid() {
    bool valid = true;
    TraceFailuresOf(kObject, "AllEntriesValid", [&] {
        if (!NumberValue(txtPolLightDimu_->text())) {
            MsgBox(gStr[kMsgLightDimu], vbOKOnly | vbInformation);
            txtPolLightDimu_->setFocus();
            valid = false;
            return;
        }
        // Stops at the first box without a number, so one message appears at a time and the focus
        // stays on the box it names.
        for (size_t i = 0; i < 3; ++i)
            if (!NumberValue(txtGrpDim_[i]->text())) {
                MsgBox(gStr[kMsgInvalidParameter] + gStr[kMsgFirstDimName + i], vbOKOnly | vbInformation);
                txtGrpDim_[i]->setFocus();
                valid = false;
                return;
            }
    });
    return valid;
}

void formGrpProperties::cmdApply_Click() {
    ReportFailuresOf(kObject, "cmdApply_Click", [this] { Apply(); });
}

// Each part compares the engine's state with the entry before sending it; afterwards the two would
// agree and the change would be missed. AllEntriesValid comes first because the NumberValue
// results below are dereferenced without a test.
void formGrpProperties::Apply() {
    if (!AllEntriesValid())
        return;
    cmdApply_->setEnabled(false);
    const int32_t group = Sel().SelectedEntity();
    bool changed = false;

    // A group without a name would lose its tree node: an empty box keeps the old name.
    const QString oldName = GetEntityName(group);
    if (txtGrpName_->text().isEmpty()) {
        // Blocks textChanged, which would enable Apply again for a name the user did not type.
        const QSignalBlocker keepApplyDisabled(txtGrpName_);
        txtGrpName_->setText(oldName);
    } else {
        // The box shows the name GrpSetName returns, and that name is compared with the old one,
        // so a rename that ends where it started is no change.
        txtGrpName_->setText(GrpSetName(group, txtGrpName_->text()));
        changed = changed || txtGrpName_->text() != oldName;
    }

    const bool dynamic = chkGrpDyn_->isChecked();
    // A static group with the box checked gives true == true, a change; with the box clear it
    // gives true == false, no change.
    changed = changed || (QOR_group_is_static(group) == 1) == dynamic;
    if (dynamic)
        QOR_group_set_dynamic(group);
    else
        QOR_group_set_static(group);

    const double dimu = *NumberValue(txtPolLightDimu_->text());
    // The polygons are walked only while no change is known yet. One polygon with another value is
    // enough, even if the first one, whose value the dialog showed, already matches.
    changed = changed ||
              AnyPolygon(group, [dimu](int32_t p) { return QOR_polygon_get_light_diminution(p) != dimu; });
    SetGroupPolLightDiminution(group, dimu);

    // The list shows the first polygon's filter. Sent without a choice by the user, it would be
    // spread over polygons that have filters of their own.
    if (polFilterChanged_) {
        changed = changed || AnyPolygon(group, [this](int32_t p) {
                      return QOR_polygon_get_translucent(p) != polFilterCode_;
                  });
        SetGroupPolTranslucency(group, polFilterCode_);
    }

    // The extents are read afresh, because the factor must relate to the exact size the group has
    // now. An extent of 10 with 25 typed gives 25 / 10 = 2.5.
    double size[3] = {0, 0, 0};
    QOR_group_get_dimensions(group, size);
    double factor[3] = {1, 1, 1};
    for (size_t i = 0; i < 3; ++i) {
        const QString text = txtGrpDim_[i]->text();
        // Strings are compared, not numbers: 10 retyped as 10.0 gets past this test, but an extent
        // of exactly 10 then still gives factor 1.
        if (text == appliedDims_[i])
            continue;
        // Dividing by zero would give no usable factor. With kZeroExtent a typed 2 on a flat axis
        // gives 2 / 0.00001 = 200000.
        if (size[i] == 0)
            size[i] = kZeroExtent;
        factor[i] = *NumberValue(text) / size[i];
        // Remembered as applied, so pressing Apply again does not scale this axis a second time.
        appliedDims_[i] = text;
    }
    // One engine call scales all three axes, and it is skipped when each factor is 1.
    if (factor[0] != 1 || factor[1] != 1 || factor[2] != 1) {
        changed = true;
        QOR_group_scale(group, 0, factor[0], factor[1], factor[2]);
        Sel().WorldMoved(Selection::Moved::GroupParts);
    }
    // Without a real difference the world is not marked changed, while the cameras and the
    // selection are refreshed either way.
    if (changed)
        MarkWorldChanged();
    UpdateCameras();
    // The panels, trees and status bar show the group as it is now: the selection is set again,
    // followed from the previous one.
    Sel().Refollow();
}

void formGrpProperties::cmdOk_Click() {
    ReportFailuresOf(kObject, "cmdOk_Click", [this] {
        cmdApply_Click();
        accept();
    });
}

void formGrpProperties::cmdCancel_Click() {
    ReportFailuresOf(kObject, "cmdCancel_Click", [this] { reject(); });
}

// Keeps the colour as a number besides painting it, because cmdColor_Click opens the picker with
// that number.
void formGrpProperties::ShowSwatchColour(int32_t colour) {
    swatchColour_ = colour;
    int32_t r = 0, g = 0, b = 0;
    SplitColorValue(colour, r, g, b);
    cmdColor_->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b));
}

int32_t formGrpProperties::SwatchColour() const {
    return swatchColour_;
}

void formGrpProperties::cmdColor_Click() {
    ReportFailuresOf(kObject, "cmdColor_Click", [this] {
        const int32_t chosen = GetSelectedColor(this, SwatchColour());
        // -1 stands for no choice: the swatch, the group and the changed mark stay as they are.
        if (chosen == -1)
            return;
        ShowSwatchColour(chosen);
        int32_t r = 0, g = 0, b = 0;
        SplitColorValue(chosen, r, g, b);
        const uint8_t rgb[3] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        // Sent at once and not through Apply, so Cancel does not take the colour back.
        QOR_group_set_color(Sel().SelectedEntity(), rgb);
        MarkWorldChanged();
    });
}

void formGrpProperties::cmdEditChase_Click() {
    ReportFailuresOf(kObject, "cmdEditChase_Click", [this] {
        formCamChaseParams::ShowModal(this);
        // The chase dialog works on the same group. Its static state is read again because Apply
        // sends whatever this box shows and would otherwise undo a change made there.
        chkGrpDyn_->setChecked(QOR_group_is_static(Sel().SelectedEntity()) != 1);
    });
}
