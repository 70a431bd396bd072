/*
 * Builds the light panel and keeps it in step with the selected light. Edits travel from a
 * control's signal through a handler wrapped in Handle, into an engine setter, and then mostly
 * through UpdateOnLightChange, which activates the light and refreshes the cameras. The opposite
 * path is frmLight_SetParameters, which reads the light from the engine and fills the controls
 * while LightFrameUpdating is raised, so that the signals this causes do not write back. The free
 * functions reach the panel through gLightPanel and do nothing to it while that is null. A light
 * marker, where the document has markers, is updated alongside the engine for type, location and
 * direction.
 */
#include "panels/LightPanel.h"

#include "app/ColorDialog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/NamedWidget.h"
#include "engine/Qor.h"
#include "panels/InvalidParameter.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "undo/WorldChanged.h"
#include "viewport/ViewportServices.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <limits>

bool LightFrameUpdating = false;

namespace {

const QString kForm = QStringLiteral("Form1");

// Set as the last step of the constructor, once the controls exist, and cleared by the destructor,
// so a non-null value means a fully built panel.
LightPanel* gLightPanel = nullptr;

// A spinner (its decimals are the preference's, set by the main window) that hands back the exact value it
// was given while the user has not changed it, so that writing one of the three location spinners does not
// round the other two.
class ExactSpinner : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    // With two decimals, SetExact(1.23456) displays 1.23 but keeps 1.23456 in exact_. setValue
    // emits valueChanged before exact_ and shown_ are renewed, so a handler running at that moment
    // would read the rounded number; callers therefore raise LightFrameUpdating first.
    void SetExact(double v) {
        setValue(v);
        exact_ = v;
        shown_ = value();
    }
    // Compares with shown_, the rounded number the box displayed, not with exact_, which may have
    // more decimals. After SetExact(1.23456) the result is 1.23456 while the box still reads 1.23,
    // and 1.5 once the user enters 1.5.
    double Exact() const { return value() == shown_ ? exact_ : value(); }

protected:
    // The wheel over a spinner the user is not editing scrolls the panel instead.
    void wheelEvent(QWheelEvent* event) override {
        // An ignored wheel event goes on to the parent widget, which is how it reaches the scroll
        // area. This relies on the StrongFocus policy set in Spinner: with wheel focus, turning
        // the wheel would itself give the box focus.
        if (hasFocus())
            QDoubleSpinBox::wheelEvent(event);
        else
            event->ignore();
    }

private:
    double exact_ = 0;
    double shown_ = 0;
};

double ValueOf(const QDoubleSpinBox* spinner) {
    // The unchecked cast holds because the panel's spinners are made by Spinner, which creates
    // ExactSpinner objects. Passing a plain QDoubleSpinBox here or to Show would be undefined
    // behaviour.
    return static_cast<const ExactSpinner*>(spinner)->Exact();
}
void Show(QDoubleSpinBox* spinner, double v) {
    static_cast<ExactSpinner*>(spinner)->SetExact(v);
}

// A named control with its design caption (the caption routine may replace it).
template <class W> W* Named(QWidget* parent, const QString& name, const QString& text) {
    auto* w = Named<W>(parent, name);
    // The choice is made at compile time because the widget classes differ: a group box has a
    // title, while spin boxes, combo boxes and lists have no setText, so an ordinary if would not
    // compile for them.
    if constexpr (std::is_base_of_v<QGroupBox, W>)
        w->setTitle(text);
    else if constexpr (!std::is_base_of_v<QAbstractSpinBox, W> && !std::is_base_of_v<QComboBox, W> &&
                       !std::is_base_of_v<QListWidget, W>)
        w->setText(text);
    return w;
}

// Returns a spinner owned by parent. The upper limit is 1e9 for all of them; the lower limit and
// the step are up to the caller.
QDoubleSpinBox* Spinner(QWidget* parent, const QString& name, double minimum, double step) {
    auto* s = new ExactSpinner(parent);
    s->setObjectName(name);
    s->setRange(minimum, 1e9);
    s->setSingleStep(step);
    // With tracking off, typing 125 reports one change when the entry is finished, instead of
    // sending 1, 12 and 125 to the engine in turn.
    s->setKeyboardTracking(false);
    s->setFocusPolicy(Qt::StrongFocus);
    // The wide range would otherwise ask for room for ten digits; the panel is narrow.
    s->setMinimumWidth(48);
    s->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return s;
}

// Runs an event procedure of the panel unless the panel is being filled.
template <class Fn> void Handle(const char* procedure, Fn&& body) {
    // The check happens when the signal arrives. A handler that raises the flag inside its own
    // body is therefore not stopped by it, but signals its changes cause are dropped here.
    if (LightFrameUpdating)
        return;
    ReportFailuresOf(kForm, procedure, std::forward<Fn>(body));
}

// The label on the spinner's row of its frame's grid, which names its value.
const QWidget& CaptionBeside(const QDoubleSpinBox& spinner) {
    // Requires the spinner to sit in a QGridLayout set on its parent, with a widget in column 0 of
    // the same row. For spnShine, placed in row 4 of the parameters grid, the result is the Shine
    // label.
    const auto* grid = qobject_cast<const QGridLayout*>(spinner.parentWidget()->layout());
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(&spinner), &row, &column, &rows, &columns);
    return *grid->itemAtPosition(row, 0)->widget();
}

std::array<double, 3> ValuesOf(const std::array<QDoubleSpinBox*, 3>& spinners) {
    return {ValueOf(spinners[0]), ValueOf(spinners[1]), ValueOf(spinners[2])};
}

// Every group of the world that hangs in it (the root group, markers and groups taken out of
// the world have no father), in the engine's order.
template <class Fn> void ForEachWorldGroup(Fn&& fn) {
    // A group handle of 0 ends the walk. The next group is asked for after fn returns, so fn must
    // not delete the group it is given.
    for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g)) {
        const int32_t father = QOR_group_get_father_group(g);
        if (father != 0)
            fn(g, father);
    }
}

} // namespace

// The panel object and its frame are both children of page, so page destroys them with itself. The
// signals are connected after the starting states are set, which keeps the setup from running any
// handler.
LightPanel::LightPanel(QWidget& page) : QObject(&page) {
    setObjectName(QStringLiteral("LightPanel"));
    frmLight = new QFrame(&page);
    frmLight->setObjectName(QStringLiteral("frmLight"));
    frmLight->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(frmLight);
    outer->setContentsMargins(2, 2, 2, 2);
    frmLightDummy = new QScrollArea(frmLight);
    frmLightDummy->setObjectName(QStringLiteral("frmLightDummy"));
    frmLightDummy->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the visible area, which is why the horizontal bar can stay
    // off.
    frmLightDummy->setWidgetResizable(true);
    frmLightDummy->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frmLightDummy->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(frmLightDummy);
    // Created without a parent; setWidget hands it to the scroll area near the end of the
    // constructor.
    frmLightContainer = new QWidget;
    frmLightContainer->setObjectName(QStringLiteral("frmLightContainer"));
    QWidget* c = frmLightContainer;
    auto* column = new QVBoxLayout(c);
    column->setContentsMargins(2, 2, 2, 2);

    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(Named<QLabel>(c, QStringLiteral("label23_12"), QStringLiteral("Target:")));
    cmbLightTraget = Named<QComboBox>(c, QStringLiteral("cmbLightTraget"));
    // Long group names must not widen the panel.
    cmbLightTraget->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbLightTraget->setMinimumContentsLength(8);
    targetRow->addWidget(cmbLightTraget, 1);
    column->addLayout(targetRow);

    auto* typeFrame = Named<QGroupBox>(c, QStringLiteral("Frame_11"), QStringLiteral("Type"));
    auto* type = new QGridLayout(typeFrame);
    opnLightTypeDefault =
        Named<QRadioButton>(typeFrame, QStringLiteral("opnLightTypeDefault"), QStringLiteral("Default"));
    opnLightTypeCustom =
        Named<QRadioButton>(typeFrame, QStringLiteral("opnLightTypeCustom"), QStringLiteral("Custom"));
    opnLightTypeDefault->setChecked(true);
    type->addWidget(opnLightTypeDefault, 0, 0);
    type->addWidget(opnLightTypeCustom, 1, 0);
    lstLightType = Named<QListWidget>(typeFrame, QStringLiteral("lstLightType"));
    // A click toggles one row and leaves the others, so a light can combine several parts.
    lstLightType->setSelectionMode(QAbstractItemView::MultiSelection);
    // The row order has to match kLightTypeRowBits (8, 16, 32 and 1), because rows are turned into
    // type bits by index. Row 3, Directional, is also addressed by its number in several places.
    for (const char* row : {"Ambient", "Diffuse", "Specular", "Directional"})
        lstLightType->addItem(QString::fromLatin1(row));
    // All four rows whole in any language: the list spans the frame below the two options, as
    // tall as its rows, and never scrolls.
    lstLightType->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstLightType->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must follow the addItem calls, since without a row 0 the size hint is -1. With rows of 17
    // pixels and a frame of 1, the height is 4 * 17 + 2 + 2 = 72.
    lstLightType->setFixedHeight(lstLightType->sizeHintForRow(0) * 4 + 2 * lstLightType->frameWidth() + 2);
    lstLightType->setEnabled(false);
    type->addWidget(lstLightType, 2, 0, 1, 2);
    // The decay buttons get a group box of their own because radio buttons exclude one another
    // among the children of one parent. Placed directly in typeFrame they would uncheck Default
    // and Custom.
    auto* decayFrame = Named<QGroupBox>(typeFrame, QStringLiteral("Frame_12"), QStringLiteral("Decay"));
    auto* decay = new QVBoxLayout(decayFrame);
    opnDecalLinearly =
        Named<QRadioButton>(decayFrame, QStringLiteral("opnDecalLinearly"), QStringLiteral("Linearly"));
    opnDecayAsSquare =
        Named<QRadioButton>(decayFrame, QStringLiteral("opnDecayAsSquare"), QStringLiteral("As Square"));
    opnDecalLinearly->setChecked(true);
    decay->addWidget(opnDecalLinearly);
    decay->addWidget(opnDecayAsSquare);
    type->addWidget(decayFrame, 3, 0, 1, 2);
    column->addWidget(typeFrame);

    // Location and direction: X, Y and Z labels of the caption table, in that order.
    auto vectorFrame = [&](const char* frameName, const char* title, const char* const labels[3],
                           std::array<QDoubleSpinBox*, 3>& spinners, const char* spinnerName, double step) {
        auto* frame = Named<QGroupBox>(c, QString::fromLatin1(frameName), QString::fromLatin1(title));
        auto* grid = new QGridLayout(frame);
        const char* axes[] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            grid->addWidget(
                Named<QLabel>(frame, QString::fromLatin1(labels[i]), QString::fromLatin1(axes[i])), i, 0);
            // The object names end in the axis index, for example spnLightLoc_0 for X. The same
            // index addresses the component in the arrays passed to the engine.
            spinners[static_cast<size_t>(i)] = Spinner(
                frame, QStringLiteral("%1_%2").arg(QString::fromLatin1(spinnerName)).arg(i), -1e9, step);
            grid->addWidget(spinners[static_cast<size_t>(i)], i, 1);
        }
        grid->setColumnStretch(1, 1);
        column->addWidget(frame);
    };
    const char* const locLabels[3] = {"label23_0", "label23_1", "label23_2"};
    // Y uses label23_5 and Z uses label23_4. Sorting these names by number would attach the two
    // captions to the wrong axes.
    const char* const dirLabels[3] = {"label23_3", "label23_5", "label23_4"};
    vectorFrame("Frame_13", "Location:", locLabels, spnLightLoc, "spnLightLoc", 1.0);
    vectorFrame("Frame_14", "Direction:", dirLabels, spnLightDir, "spnLightDir", 0.01);

    auto* params = Named<QGroupBox>(c, QStringLiteral("Frame_15"), QStringLiteral("Parameters:"));
    auto* grid = new QGridLayout(params);
    grid->addWidget(Named<QLabel>(params, QStringLiteral("label23_11"), QStringLiteral("Color:")), 0, 0);
    cmdLightColor = Named<QPushButton>(params, QStringLiteral("cmdLightColor"));
    cmdLightColor->setAutoFillBackground(true);
    grid->addWidget(cmdLightColor, 0, 1);
    // Ambient and shine cannot go below 0 and distance reach stops at -1, while diffuse and
    // specular accept negative values. Range checks beyond these are left to the engine, whose
    // refusal spnValue_Change handles.
    spnAmbient = Spinner(params, QStringLiteral("spnAmbient"), 0.0, 0.1);
    spnDiffuse = Spinner(params, QStringLiteral("spnDiffuse"), -1e9, 0.1);
    spnSpecular = Spinner(params, QStringLiteral("spnSpecular"), -1e9, 0.1);
    spnShine = Spinner(params, QStringLiteral("spnShine"), 0.0, 0.1);
    spnDistanceReach = Spinner(params, QStringLiteral("spnDistanceReach"), -1.0, 1.0);
    const std::pair<const char*, const char*> labels[] = {{"label23_6", "Ambient"},
                                                          {"label23_7", "Diffuse"},
                                                          {"label23_8", "Specular"},
                                                          {"label23_9", "Shine"},
                                                          {"label23_10", "Distance Reach"}};
    // Runs parallel to labels: entry i gets caption i in grid row i + 1, row 0 being taken by the
    // colour. Reordering one array without the other would mislabel the values, also in the
    // refusal message, which finds its caption by row.
    QDoubleSpinBox* const values[] = {spnAmbient, spnDiffuse, spnSpecular, spnShine, spnDistanceReach};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(Named<QLabel>(params, QString::fromLatin1(labels[i].first),
                                      QString::fromLatin1(labels[i].second)),
                        i + 1, 0);
        grid->addWidget(values[i], i + 1, 1);
    }
    chkAutoUpdate = Named<QCheckBox>(params, QStringLiteral("chkAutoUpdate"), QStringLiteral("Auto Update"));
    chkLightOn = Named<QCheckBox>(params, QStringLiteral("chkLightOn"), QStringLiteral("On"));
    chkLightOn->setChecked(true);
    chkLightRaytracing =
        Named<QCheckBox>(params, QStringLiteral("chkLightRaytracing"), QStringLiteral("Ray tracing"));
    grid->addWidget(chkAutoUpdate, 6, 0, 1, 2);
    grid->addWidget(chkLightOn, 7, 0, 1, 2);
    grid->addWidget(chkLightRaytracing, 8, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    column->addWidget(params);
    column->addStretch(1);
    frmLightDummy->setWidget(frmLightContainer);
    ShowLightColor(lightColor_);

    // The signals activated and clicked come from user actions, not from setCurrentIndex or
    // setChecked. The itemSelectionChanged and valueChanged signals connected below also fire when
    // code changes the controls, and these are what make LightFrameUpdating necessary.
    connect(cmbLightTraget, &QComboBox::activated, this, [this] { cmbLightTraget_Change(); });
    connect(opnLightTypeDefault, &QRadioButton::clicked, this, [this] { opnLightTypeDefault_Click(); });
    connect(opnLightTypeCustom, &QRadioButton::clicked, this, [this] { opnLightTypeCustom_Click(); });
    connect(lstLightType, &QListWidget::itemSelectionChanged, this, [this] { lstLightType_Click(); });
    connect(opnDecalLinearly, &QRadioButton::clicked, this, [this] { opnDecalLinearly_Click(); });
    connect(opnDecayAsSquare, &QRadioButton::clicked, this, [this] { opnDecayAsSquare_Click(); });
    for (QDoubleSpinBox* s : spnLightLoc)
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { spnLightLoc_Change(); });
    for (QDoubleSpinBox* s : spnLightDir)
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { spnLightDir_Change(); });
    // The spinner pointer is captured by value because the lambda outlives the loop; the shared
    // handler uses it to tell which value changed.
    for (QDoubleSpinBox* s : values)
        connect(s, &QDoubleSpinBox::valueChanged, this, [this, s] { spnValue_Change(s); });
    connect(cmdLightColor, &QPushButton::clicked, this, [this] { cmdLightColor_Click(); });
    connect(chkLightOn, &QCheckBox::clicked, this, [this] { chkLightOn_Click(); });
    connect(chkLightRaytracing, &QCheckBox::clicked, this, [this] { chkLightRaytracing_Click(); });
    connect(chkAutoUpdate, &QCheckBox::clicked, this, [this] { chkAutoUpdate_Click(); });

    frmLight->hide();
    gLightPanel = this;
}

LightPanel::~LightPanel() {
    // The comparison keeps the destruction of one panel from clearing the pointer when a later
    // panel has already registered itself.
    if (gLightPanel == this)
        gLightPanel = nullptr;
}

LightPanel* CurrentLightPanel() {
    return gLightPanel;
}

// Changes the panel alone and writes nothing to the engine, so the fill can use it as well as the
// colour button. With red in the low byte, 0x0000FF gives r = 255 and the style colour #ff0000.
void LightPanel::ShowLightColor(int32_t colour) {
    lightColor_ = colour;
    int32_t r = 0, g = 0, b = 0;
    SplitColorValue(colour, r, g, b);
    cmdLightColor->setStyleSheet(QStringLiteral("background-color: %1;").arg(QColor(r, g, b).name()));
    cmdLightColor->setProperty("BackColor", colour);
}

// Rebuilds the whole type from the list and the decay buttons instead of altering single bits.
// Ambient, Diffuse and Specular with linear decay give 8 + 16 + 32 + 2 = 58; adding Directional
// makes 59, and choosing square decay instead of linear makes 60.
void LightPanel::ApplyTypeFromControls() {
    int32_t type = 0;
    for (int row = 0; row < 3; ++row)
        if (lstLightType->item(row)->isSelected())
            type |= kLightTypeRowBits[static_cast<size_t>(row)];
    // Directional is handled apart from the other rows because it also decides the marker's form:
    // directional when selected, omni otherwise. A document without markers skips that part and
    // still gets its type set.
    if (lstLightType->item(3)->isSelected()) {
        type |= LightDirectional;
        if (Doc().LightMarkers)
            Doc().LightMarkers->SwitchToDirectional(Sel().SelectedEntity());
    } else if (Doc().LightMarkers) {
        Doc().LightMarkers->SwitchToOmni(Sel().SelectedEntity());
    }
    // The buttons exclude each other, so exactly one decay bit is added, and a type written here
    // cannot carry both.
    type |= opnDecalLinearly->isChecked() ? LightDecayLinear : LightDecayAsSquare;
    QOR_light_set_type_of_light(Sel().SelectedEntity(), type);
    UpdateOnLightChange();
}

void LightPanel::cmbLightTraget_Change() {
    Handle("cmbLightTraget_Change", [this] {
        const QString text = cmbLightTraget->currentText();
        int32_t target = Doc().RootGroup;
        // The entry gStr[26], which the fill puts first in the box, stands for the root group. A
        // name the engine cannot find gives 0 and falls back to the root group as well.
        if (text != gStr[26]) {
            target = QOR_group_get_using_name(text.toLocal8Bit().constData());
            if (target == 0)
                target = Doc().RootGroup;
        }
        if (Sel().SelectedEntityType() != EntityLight)
            return;
        QOR_light_set_entity_to_light(Sel().SelectedEntity(), target);
        cmbLightTraget->setToolTip(text);
        // Has to precede UpdateOnLightChange, which activates the light for its new target. In the
        // opposite order the light just applied would be taken off the top groups again.
        RemoveLightFromAllGroups();
        UpdateOnLightChange();
    });
}

void LightPanel::opnLightTypeDefault_Click() {
    Handle("opnLightTypeDefault_Click", [this] {
        {
            // Each setSelected may emit itemSelectionChanged, and without the flag
            // lstLightType_Click would send half-finished types to the engine. The inner block
            // lowers the flag again before the single ApplyTypeFromControls below, which then
            // writes 58.
            const QScopedValueRollback<bool> updating(LightFrameUpdating, true);
            for (int row = 0; row < 4; ++row)
                lstLightType->item(row)->setSelected(row < 3);
            opnDecalLinearly->setChecked(true);
            lstLightType->setEnabled(false);
        }
        ApplyTypeFromControls();
    });
}

void LightPanel::opnLightTypeCustom_Click() {
    // Only unlocks the list. The light keeps its type until a row or a decay button is changed, so
    // this marks nothing as changed.
    Handle("opnLightTypeCustom_Click", [this] { lstLightType->setEnabled(true); });
}

void LightPanel::lstLightType_Click() {
    Handle("lstLightType_Click", [this] { ApplyTypeFromControls(); });
}

void LightPanel::opnDecalLinearly_Click() {
    Handle("opnDecalLinearly_Click", [this] { ApplyTypeFromControls(); });
}

void LightPanel::opnDecayAsSquare_Click() {
    Handle("opnDecayAsSquare_Click", [this] {
        // Square decay uses bit 4 where the default type has bit 2, so the result cannot equal 58.
        // The panel therefore moves to Custom and unlocks the list, matching what a fresh fill
        // would show for this type.
        ApplyTypeFromControls();
        opnLightTypeCustom->setChecked(true);
        lstLightType->setEnabled(true);
    });
}

void LightPanel::spnLightLoc_Change() {
    Handle("spnLightLoc_Change", [this] {
        // The engine takes the location as a whole, so an edit of one axis sends all three. For a
        // light at (1.23456, 2, 3), setting Y to 5 sends (1.23456, 5, 3), because the untouched X
        // still returns its exact value.
        const std::array<double, 3> at = ValuesOf(spnLightLoc);
        if (QOR_light_set_location(Sel().SelectedEntity(), at.data()) != 1)
            return RefusedByEngine(*spnLightLoc[0]->parentWidget());
        // Reached after the engine has accepted the location, so a refused value does not move the
        // marker away from the light.
        if (Doc().LightMarkers)
            Doc().LightMarkers->SetLocation(Sel().SelectedEntity(), Vector3D{at[0], at[1], at[2]});
        UpdateOnLightChange();
    });
}

void LightPanel::spnLightDir_Change() {
    Handle("spnLightDir_Change", [this] {
        std::array<double, 3> direction = ValuesOf(spnLightDir);
        // The engine refuses a direction of no length.
        if (QOR_light_set_direction(Sel().SelectedEntity(), direction.data()) != 1)
            return RefusedByEngine(*spnLightDir[0]->parentWidget());
        // Reads back the direction the engine now holds, so that the spinners and the marker show
        // that and not merely what was typed.
        QOR_light_get_direction(Sel().SelectedEntity(), direction.data());
        {
            // Show sets the spinners and so emits valueChanged; without the flag this handler
            // would be entered again from inside itself.
            const QScopedValueRollback<bool> updating(LightFrameUpdating, true);
            for (size_t i = 0; i < 3; ++i)
                Show(spnLightDir[i], direction[i]);
        }
        if (Doc().LightMarkers)
            Doc().LightMarkers->SetDirection(Sel().SelectedEntity(),
                                             Vector3D{direction[0], direction[1], direction[2]});
        UpdateOnLightChange();
    });
}

void LightPanel::spnValue_Change(QDoubleSpinBox* spinner) {
    Handle("spnValue_Change", [&] {
        const double v = ValueOf(spinner);
        int32_t kept = 0;
        // The spinner is recognised by its pointer. The last branch takes whatever is not matched
        // above, at present spnDistanceReach, so a further spinner connected to this handler needs
        // its own branch before it.
        if (spinner == spnAmbient)
            kept = QOR_light_set_ambient(Sel().SelectedEntity(), v);
        else if (spinner == spnDiffuse)
            kept = QOR_light_set_diffuse(Sel().SelectedEntity(), v);
        else if (spinner == spnSpecular)
            kept = QOR_light_set_specular(Sel().SelectedEntity(), v);
        else if (spinner == spnShine)
            kept = QOR_light_set_specular_shining(Sel().SelectedEntity(), v);
        else
            kept = QOR_light_set_distance_reach(Sel().SelectedEntity(), v);
        // The setters return 1 when they accept a value. On anything else the function leaves
        // before UpdateOnLightChange, so the light is not re-activated and the world is not
        // marked.
        if (kept != 1)
            return RefusedByEngine(CaptionBeside(*spinner));
        UpdateOnLightChange();
    });
}

void LightPanel::RefusedByEngine(const QWidget& captioned) {
    ReportInvalidParameter(captioned);
    // Refilling from the engine replaces the refused entry with the value still in force. The fill
    // raises LightFrameUpdating, so restoring the spinner does not start another change.
    frmLight_SetParameters(Sel().SelectedEntity());
}

void LightPanel::cmdLightColor_Click() {
    Handle("cmdLightColor_Click", [this] {
        const int32_t chosen = GetSelectedColor(frmLight->window(), lightColor_);
        // A result of -1 leaves the button and the light as they were.
        if (chosen == -1)
            return;
        // The button takes the new colour even when the selection is not a light; the engine is
        // written to only after the check below.
        ShowLightColor(chosen);
        if (Sel().SelectedEntityType() != EntityLight)
            return;
        int32_t r = 0, g = 0, b = 0;
        SplitColorValue(chosen, r, g, b);
        const uint8_t rgb[3] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        QOR_light_set_color(Sel().SelectedEntity(), rgb);
        UpdateOnLightChange();
    });
}

void LightPanel::chkLightOn_Click() {
    Handle("chkLightOn_Click", [this] {
        // The engine stores the opposite of the check box: checked sends 0 to the disable call and
        // unchecked sends 1. The fill reverses this in the same way.
        QOR_light_disable(Sel().SelectedEntity(), chkLightOn->isChecked() ? 0 : 1);
        UpdateOnLightChange();
    });
}

void LightPanel::chkLightRaytracing_Click() {
    Handle("chkLightRaytracing_Click", [this] {
        QOR_light_set_ray_tracing(Sel().SelectedEntity(), chkLightRaytracing->isChecked() ? 1 : 0);
        UpdateOnLightChange();
    });
}

void LightPanel::chkAutoUpdate_Click() {
    Handle("chkAutoUpdate_Click", [this] {
        if (Sel().SelectedEntityType() != EntityLight)
            return;
        // This edit does not go through UpdateOnLightChange, so it neither activates the light nor
        // refreshes the cameras at this point, and it has to mark the world itself.
        QOR_light_activate_before_each_render(Sel().SelectedEntity(), chkAutoUpdate->isChecked() ? 1 : 0, 0);
        // Not undoable, but saved with the world.
        MarkWorldChanged();
    });
}

void frmLight_SetParameters(int32_t light) {
    LightPanel* panel = gLightPanel;
    if (!panel)
        return;
    TraceFailuresOf(kForm, "frmLight_SetParameters", [&] {
        // Covers the whole fill, including the nested calls. The rollback restores the previous
        // value instead of writing false, so a caller that had already raised the flag finds it
        // still raised, and it also takes effect when an exception leaves the block.
        const QScopedValueRollback<bool> updating(LightFrameUpdating, true);
        cmbLightTraget_Populate(light);

        const int32_t type = QOR_light_get_type_of_light(light);
        // The lines below only select rows, so rows left from the light shown before must be
        // cleared first.
        lstLightType_UnselectAll();
        if (type & LightDirectional)
            panel->lstLightType->item(3)->setSelected(true);
        if (type & LightDecayLinear)
            panel->opnDecalLinearly->setChecked(true);
        if (type & LightDecayAsSquare)
            panel->opnDecayAsSquare->setChecked(true);
        for (int row = 0; row < 3; ++row)
            if (type & kLightTypeRowBits[static_cast<size_t>(row)])
                panel->lstLightType->item(row)->setSelected(true);
        // The whole type is compared, not single bits. A type of 58 shows Default and locks the
        // list; 59, which adds Directional, and 60, which has square decay, both show Custom and
        // leave it open.
        const bool isDefault = type == LightTypeDefault;
        (isDefault ? panel->opnLightTypeDefault : panel->opnLightTypeCustom)->setChecked(true);
        panel->lstLightType->setEnabled(!isDefault);

        std::array<double, 3> location{}, direction{};
        QOR_light_get_location(light, location.data());
        QOR_light_get_direction(light, direction.data());
        for (size_t i = 0; i < 3; ++i) {
            Show(panel->spnLightLoc[i], location[i]);
            Show(panel->spnLightDir[i], direction[i]);
        }

        uint8_t rgb[3] = {0, 0, 0};
        QOR_light_get_color(light, rgb);
        panel->ShowLightColor(ColorValue(rgb[0], rgb[1], rgb[2]));

        int32_t operation = 0;
        panel->chkAutoUpdate->setChecked(QOR_light_is_activated_before_render(light, &operation) == 1);

        Show(panel->spnAmbient, QOR_light_get_ambient(light));
        Show(panel->spnDiffuse, QOR_light_get_diffuse(light));
        Show(panel->spnSpecular, QOR_light_get_specular(light));
        Show(panel->spnShine, QOR_light_get_specular_shining(light));
        Show(panel->spnDistanceReach, QOR_light_get_distance_reach(light));
        // Any answer other than 1 shows the light as on, whereas ray tracing below is shown as
        // checked for exactly 1.
        panel->chkLightOn->setChecked(QOR_light_is_disabled(light) != 1);
        panel->chkLightRaytracing->setChecked(QOR_light_is_ray_tracing(light) == 1);
    });
}

void cmbLightTraget_Populate(int32_t light) {
    LightPanel* panel = gLightPanel;
    if (!panel)
        return;
    TraceFailuresOf(kForm, "cmbLightTraget_Populate", [&] {
        QComboBox& box = *panel->cmbLightTraget;
        // The box is rebuilt at each call, so renamed, added and removed groups are picked up.
        // Changing its index from code does not emit activated, and so the target is not written
        // back.
        box.clear();
        box.addItem(gStr[26]);
        ForEachWorldGroup([&](int32_t g, int32_t) { box.addItem(GetEntityName(g)); });
        const int32_t target = QOR_light_get_entity_to_light(light);
        QString shown = gStr[26];
        // The target is named only if it is an existing group with a father and is not the root.
        // Otherwise, or if its name is empty, the whole-world entry is shown.
        if (target != 0 && QOR_group_is_group(target, nullptr) == 1 &&
            QOR_group_get_father_group(target) != 0 && target != Doc().RootGroup) {
            const QString name = GetEntityName(target);
            if (!name.isEmpty())
                shown = name;
        }
        // findText returns the first exact match, or -1 when there is none. The max turns -1 into
        // 0, the whole-world entry, so the box does not end up without a selection.
        box.setCurrentIndex(std::max(0, box.findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive)));
    });
}

void lstLightType_UnselectAll() {
    if (LightPanel* panel = gLightPanel)
        TraceFailuresOf(kForm, "lstLightType_UnselectAll", [&] {
            // Clearing rows emits itemSelectionChanged, and this function does not raise
            // LightFrameUpdating itself. A caller must do so, as frmLight_SetParameters does, or
            // the partly cleared list would be written to the selected light.
            for (int row = 0; row < 4; ++row)
                panel->lstLightType->item(row)->setSelected(false);
        });
}

void RemoveLightFromAllGroups() {
    TraceFailuresOf(kForm, "RemoveLightFromAllGroups", [] {
        ForEachWorldGroup([](int32_t g, int32_t father) {
            // The walk visits nested groups too, but the removal is called just for those directly
            // below the root. With A under the root and B under A, it is called for A and not for
            // B.
            if (father == Doc().RootGroup)
                QOR_group_remove_light(g);
        });
    });
}

void UpdateOnLightChange() {
    TraceFailuresOf(kForm, "UpdateOnLightChange", [] {
        // Works on the current selection, not on an argument, so the edited light must still be
        // selected. Activation comes before UpdateCameras so that the refreshed views are drawn
        // with the changed light.
        QOR_light_activate(Sel().SelectedEntity(), 0);
        // No undo entry, but the world differs from its file.
        MarkWorldChanged();
        UpdateCameras();
    });
}

void frmLight_Resize() {
    // Tells the surrounding layout that the frame's size needs may have changed; the layout does
    // the resizing, no size is set here.
    if (LightPanel* panel = gLightPanel)
        panel->frmLight->updateGeometry();
}

void LightScrollBar_Resize() {
    // A scroll bar value of 0 is the top, the bar's minimum in a scroll area.
    if (LightPanel* panel = gLightPanel)
        panel->frmLightDummy->verticalScrollBar()->setValue(0);
}

void SetLightScrollBar() {
    LightScrollBar_Resize();
    LightScrollBarVisibility(true);
}

void LightScrollBarVisibility(bool visible) {
    if (LightPanel* panel = gLightPanel)
        panel->frmLightDummy->setVerticalScrollBarPolicy(visible ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
}

void frmLight_SetVisible(bool visible) {
    if (LightPanel* panel = gLightPanel)
        panel->frmLight->setVisible(visible);
}
