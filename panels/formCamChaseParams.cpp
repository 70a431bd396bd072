/*
 * Lets the user choose how the selected camera or group chases an object, follows a track or moves
 * by physics. The chosen type decides which parameter frame is shown, and its rows are filled from
 * the engine at that moment. Every row keeps its number twice: as text in the box and as the tag
 * of its up-down counter. Loading, typing and counter steps all end in the tag, and Apply reads
 * the tags, not the boxes. No chase setting is sent to the engine before Apply or OK, and choosing
 * a type again reloads its rows, dropping edits that were not applied.
 */
#include "panels/formCamChaseParams.h"

#include "app/Captions.h"
#include "app/ErrLog.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "math/MathChecks.h"
#include "panels/WorkspacePanel.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "undo/WorldChanged.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Serves both as the widget's object name and as the source name handed over with each failure.
const QString kObject = QStringLiteral("formCamChaseParams");

// The message-table entries of the seven types (list positions 0 to 6) and their codes.
constexpr int kFirstTypeEntry = 101;
// The order is a contract: list position i shows message entry 101 + i and stands for the code at
// index i here. CHASE_FLEXIBLE, for example, is at index 3, so its text is entry 104. Moving a
// code without moving its text would send the wrong type.
constexpr int32_t kTypeCodes[] = {NO_CHASE,    CHASE_LOCATION, CHASE_PRECISE, CHASE_FLEXIBLE,
                                  CHASE_TRACK, TRACK_AIRPLANE, CHASE_PHYSICS};
// The same entry as the first type's text; it also heads the list of objects to chase.
constexpr int kNoChaseEntry = 101;
// Directly follows the last type text (101 + 6 = 107), so an eighth type could not simply be
// appended to the table.
constexpr int kNoTrackEntry = 108;
// The length told to the engine; the buffer itself is one byte longer.
constexpr int32_t kNameBufferSize = 255;

// What each row is called, what one counter step is worth (value + steps / divisor), whether a
// step that lands on zero is written as exactly "0", and the text it starts with.
struct RowSpec {
    // Object names, not captions: AddRow leaves the label without text, and it is filled in later.
    const char* label;
    const char* text;
    const char* spin;
    int index; // element of a control array, -1 for a single control
    // Counter steps are whole numbers, so this sets the resolution: with 100 one click is worth
    // 0.01, with 10 it is 0.1.
    double divisor;
    bool exactZero;
    const char* initial;
};

// Indexed directly by Row, so the order has to follow that enum. The three parts of a vector must
// stay next to each other, because they are addressed as first, first + 1 and first + 2.
constexpr RowSpec kRows[formCamChaseParams::RowCount] = {
    {"lblDistance", "txtDistance", "updwnDistance", -1, 1, false, "0"},
    {"lblSoftness", "txtSoftness", "updwnSoftness", -1, 100, false, "0.1"},
    {"Label28", "txtOffset", "updwnOffset", 0, 1, false, "0"},
    {"Label17", "txtOffset", "updwnOffset", 1, 1, false, "0"},
    {"Label19", "txtOffset", "updwnOffset", 2, 1, false, "0"},
    {"Label4", "txtTrkSpeed", "updwnTrkSpeed", -1, 1, false, "200"},
    {"Label6", "txtTrkSoftness", "updwnTrkSoftness", -1, 100, false, "0.1"},
    {"Label3", "txtTrackOffset", "updwnTrackOffset", 0, 1, false, "0"},
    {"Label2", "txtTrackOffset", "updwnTrackOffset", 1, 1, false, "0"},
    {"Label5", "txtTrackOffset", "updwnTrackOffset", 2, 1, false, "0"},
    {"Label10", "txtForceDir", "updwnForceDir", 0, 10, false, "0"},
    {"Label11", "txtForceDir", "updwnForceDir", 1, 10, false, "0"},
    {"Label8", "txtForceDir", "updwnForceDir", 2, 10, false, "0"},
    {"Label9", "txtForceMag", "updwnForceMag", -1, 1, false, "0"},
    {"Label7", "txtSpeed", "updwnSpeed", -1, 1, false, "200"},
    {"Label14", "txtMaxSpeed", "updwnMaxSpeed", -1, 1, false, "200"},
    {"Label13", "txtElasticity", "updwnElasticity", -1, 100, true, "0.5"},
    {"Label15", "txtFriction", "updwnFriction", -1, 100, true, "0"},
};

QString ControlName(const char* name, int index) {
    return index < 0 ? QString::fromLatin1(name) : Indexed(name, index);
}

// A number as the dialog writes it: at most 15 significant digits, no trailing zeros, so that
// sums such as 0.2 + 0.1 show as 0.3. Within a hair of the largest number, rounding to 15 digits
// would overflow when read back; such a number keeps all its digits.
QString NumberText(double v) {
    // The largest double, 1.7976931348623157e308, becomes 1.79769313486232e308 at 15 digits, which
    // is above the range and no longer reads back as finite; the 17-digit form does.
    const QString text = QString::number(v, 'g', 15);
    return FiniteNumericValue(text) ? text : QString::number(v, 'g', 17);
}

// The name of the entity a camera or group chases, "" when none.
QString NameToChase(int32_t handle) {
    // Zero-filled and one byte longer than the size passed on, so the text still ends in a null
    // when the engine writes all 255 bytes, and it is empty when the engine writes nothing.
    char buffer[kNameBufferSize + 1] = {};
    QOR_entity_get_name_to_chase(handle, buffer, kNameBufferSize);
    return TrimAtNull(QString::fromLocal8Bit(buffer));
}

bool IsCamera() {
    return Sel().SelectedEntityType() == EntityCamera;
}
bool IsGroup() {
    return Sel().SelectedEntityType() == EntityGroup;
}

// One engine call for the selected camera or group, with the camera's function or the group's;
// nothing for any other kind.
template <class CameraCall, class GroupCall, class... Args>
void SendToSelection(CameraCall camera, GroupCall group, const Args&... args) {
    // The selection is looked up at the moment of the call, not remembered from when the dialog
    // opened. The camera and the group function must accept the same arguments after the handle.
    if (IsCamera())
        camera(Sel().SelectedEntity(), args...);
    else if (IsGroup())
        group(Sel().SelectedEntity(), args...);
}

// A value of the selected camera or group; 0 for any other kind.
template <class CameraGet, class GroupGet> auto ReadFromSelection(CameraGet camera, GroupGet group) {
    // The last branch is a value-initialised result of the camera function's return type. The call
    // inside decltype is never executed; it only names the type.
    return IsCamera()  ? camera(Sel().SelectedEntity())
           : IsGroup() ? group(Sel().SelectedEntity())
                       : decltype(camera(0)){};
}

// Three numbers of the selected camera or group; zeros for any other kind.
Vector3D ReadVectorFromSelection(int32_t (*camera)(int32_t, double*), int32_t (*group)(int32_t, double*)) {
    // The send helper is used here for reading: the engine writes through the pointer. With
    // neither a camera nor a group selected no call is made and the zeros remain.
    Vector3D v{};
    SendToSelection(camera, group, v.data());
    return v;
}

// Selects the entry of that text; a text the list does not hold selects nothing and shows as the
// list's placeholder, so the dialog still shows (and Apply still sends) what the engine holds.
void SelectText(QComboBox* list, const QString& text) {
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The lists are restarted at index -1 before this runs, so selecting -1 again emits no change
    // signal. A caller that needs the change handler in that case has to call it itself.
    if (index < 0)
        list->setPlaceholderText(text);
    list->setCurrentIndex(index);
}

// The list's chosen name as Apply sends it: the chosen entry, else the name shown in its place.
QString ListText(const QComboBox* list) {
    // Counterpart of SelectText: a chased name missing from the list lives in the placeholder, and
    // reading it from there keeps Apply from replacing it with an empty name.
    return list->currentIndex() >= 0 ? list->currentText() : list->placeholderText();
}

// Empties a list and puts its first entry in, selecting nothing.
void RestartList(QComboBox* list, const QString& first) {
    // Without the blocker, clearing and refilling would run the change handlers for selections
    // nobody made. The placeholder is cleared as well, or a name left from an earlier load could
    // be sent by ListText.
    const QSignalBlocker blocker(list);
    list->clear();
    list->setPlaceholderText(QString());
    list->addItem(first);
    // QComboBox selects the first item added to an empty list by itself. Going back to -1 makes
    // the later selection of entry 0 a real change, so its handler runs.
    list->setCurrentIndex(-1);
}

// Keeps the list unselected while it is being filled, so the one selection made afterwards is the
// one that signals.
void AddQuietly(QComboBox* list, const QString& text) {
    const QSignalBlocker blocker(list);
    list->addItem(text);
    list->setCurrentIndex(-1);
}

} // namespace

// The controls must exist before loading, since Form_Load writes into the rows and those writes
// run handlers that use the Apply button.
formCamChaseParams::formCamChaseParams(QWidget* owner) : QDialog(owner) {
    setObjectName(kObject);
    setModal(true);
    BuildControls();
    Form_Load();
}

void formCamChaseParams::ShowModal(QWidget* owner) {
    formCamChaseParams dialog(owner);
    dialog.exec();
}

// ---------------------------------------------------------------- controls

void formCamChaseParams::AddRow(QWidget* frame, Row row) {
    // The starting text is passed to the QLineEdit constructor, before textChanged is connected,
    // so it does not run txt_Change and does not set the tag. A row's tag gets its first number
    // from WriteValue or from typing.
    const RowSpec& spec = kRows[row];
    ParamRow& r = rows_[row];
    r.label = new QLabel(frame);
    r.label->setObjectName(QString::fromLatin1(spec.label));
    r.text = new QLineEdit(QString::fromLatin1(spec.initial), frame);
    r.text->setObjectName(ControlName(spec.text, spec.index));
    r.text->setMinimumWidth(r.text->fontMetrics().horizontalAdvance(QStringLiteral("-0.000000000000000")));
    r.spin = new UpDownCounter(frame);
    r.spin->setObjectName(ControlName(spec.spin, spec.index));
    // The counter counts steps from a rest position of 0, not the value itself, so these limits
    // bound a single change and not the number in the box.
    r.spin->SetRange(-1000, 1000);
    r.spin->SetIncrement(1);
    connect(r.text, &QLineEdit::textChanged, this, [this, row] { txt_Change(row); });
    connect(r.spin, &UpDownCounter::Change, this, [this, row] { updwn_Change(row); });
}

void formCamChaseParams::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    // Ties the dialog to its layout's size hint: the user cannot resize it, and any change of that
    // hint would resize it. FitParameterFrames relies on this.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto groupBox = [](QWidget* parent, const char* name) {
        auto* g = new QGroupBox(parent);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };
    // Rows of label, text box and counter in a grid, one row each.
    auto rowGrid = [this](QGroupBox* frame, std::initializer_list<Row> rows) {
        auto* grid = new QGridLayout(frame);
        int line = 0;
        for (Row row : rows) {
            AddRow(frame, row);
            grid->addWidget(rows_[row].label, line, 0);
            grid->addWidget(rows_[row].text, line, 1);
            grid->addWidget(rows_[row].spin, line, 2);
            ++line;
        }
        grid->setColumnStretch(1, 1);
        return grid;
    };
    // Creates the combo box and stores it through the reference, so the member pointer is set as a
    // side effect; the returned line still has to be put into a layout.
    auto listLine = [](QWidget* frame, const char* labelName, QComboBox*& list, const char* listName) {
        auto* line = new QHBoxLayout;
        auto* label = new QLabel(frame);
        label->setObjectName(QString::fromLatin1(labelName));
        list = new QComboBox(frame);
        list->setObjectName(QString::fromLatin1(listName));
        // The width follows the fixed minimum of 16 characters instead of the longest entry, so
        // long entity names do not widen the dialog.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(16);
        line->addWidget(label);
        line->addWidget(list, 1);
        return line;
    };

    // The type list.
    auto* frmCamChase = groupBox(this, "frmCamChase");
    frmCamChase->setLayout(listLine(frmCamChase, "Label18", cmbChaseType_, "cmbChaseType"));
    layout->addWidget(frmCamChase);

    // The three parameter frames share one place; one at most is shown.
    auto* frames = new QWidget(this);
    frames->setObjectName(QStringLiteral("ParameterFrames"));
    auto* stack = new QGridLayout(frames);
    stack->setContentsMargins(0, 0, 0, 0);

    frmLocPrcFlex_ = groupBox(frames, "frmLocPrcFlex");
    auto* locLayout = new QVBoxLayout(frmLocPrcFlex_);
    locLayout->addLayout(listLine(frmLocPrcFlex_, "Label16", cmbCamChaseCamOrObj_, "cmbCamChaseCamOrObj"));
    auto* frame4 = groupBox(frmLocPrcFlex_, "Frame4");
    rowGrid(frame4, {Distance, Softness, Row(Offset0), Row(Offset0 + 1), Row(Offset0 + 2)});
    locLayout->addWidget(frame4);
    locLayout->addStretch();

    frmTrack_ = groupBox(frames, "frmTrack");
    auto* trackLayout = new QVBoxLayout(frmTrack_);
    trackLayout->addLayout(listLine(frmTrack_, "Label1", cmbTrackToChase_, "cmbTrackToChase"));
    auto* frame5 = groupBox(frmTrack_, "Frame5");
    QGridLayout* trackGrid = rowGrid(
        frame5, {TrkSpeed, TrkSoftness, Row(TrackOffset0), Row(TrackOffset0 + 1), Row(TrackOffset0 + 2)});
    chkTrkFall_ = new QCheckBox(frame5);
    chkTrkFall_->setObjectName(QStringLiteral("chkTrkFall"));
    // The box is shown only for a group; its place is kept so the frame does not change size.
    QSizePolicy keepPlace = chkTrkFall_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    chkTrkFall_->setSizePolicy(keepPlace);
    chkTrkFall_->hide();
    // After the five rows rowCount() is 5, so the box lands in a new row below them and spans the
    // label, text and counter columns.
    trackGrid->addWidget(chkTrkFall_, trackGrid->rowCount(), 0, 1, 3, Qt::AlignLeft);
    trackLayout->addWidget(frame5);
    trackLayout->addStretch();

    frmPhysics_ = groupBox(frames, "frmPhysics");
    auto* physicsLayout = new QVBoxLayout(frmPhysics_);
    auto* frame3 = groupBox(frmPhysics_, "Frame3");
    rowGrid(frame3, {Row(ForceDir0), Row(ForceDir0 + 1), Row(ForceDir0 + 2)});
    physicsLayout->addWidget(frame3);
    auto* frame6 = groupBox(frmPhysics_, "Frame6");
    rowGrid(frame6, {ForceMag, Speed, MaxSpeed, Elasticity, Friction});
    physicsLayout->addWidget(frame6);
    physicsLayout->addStretch();
    // The one fixed caption of the dialog.
    rows_[Speed].label->setText(QStringLiteral("Speed:"));

    for (QGroupBox* frame : {frmLocPrcFlex_, frmTrack_, frmPhysics_})
        stack->addWidget(frame, 0, 0);
    frames_ = frames;
    // The first frame stays visible until loading hides it. With nothing selected Form_Load
    // returns earlier, so that frame is what the dialog then shows.
    frmTrack_->hide();
    frmPhysics_->hide();
    layout->addWidget(frames, 1);

    // OK, Apply, Cancel.
    auto* frame1 = groupBox(this, "Frame1");
    auto* buttons = new QHBoxLayout(frame1);
    buttons->addStretch();
    const std::pair<const char*, void (formCamChaseParams::*)()> dialogButtons[] = {
        {"cmdOk", &formCamChaseParams::cmdOk_Click},
        {"cmdApply", &formCamChaseParams::cmdApply_Click},
        {"cmdCancel", &formCamChaseParams::cmdCancel_Click}};
    for (const auto& [name, handler] : dialogButtons) {
        auto* b = new QPushButton(frame1);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default, so Enter in a text box would otherwise press
        // one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        // Only the Apply button is remembered, because the edit handlers switch it on and Apply
        // switches it off.
        if (handler == &formCamChaseParams::cmdApply_Click)
            cmdApply_ = b;
    }
    layout->addWidget(frame1);

    // The activated signal comes from the user alone. The setCurrentIndex in
    // cmbChaseType_HighlightChaseType therefore does not lead back here and load the frame again.
    connect(cmbChaseType_, &QComboBox::activated, this, [this] { cmbChaseType_Click(); });
    // The lists' handlers run for the dialog's own selections too, and for a user's choice of the
    // entry already chosen.
    for (QComboBox* list : {cmbCamChaseCamOrObj_, cmbTrackToChase_}) {
        const auto handler = list == cmbCamChaseCamOrObj_ ? &formCamChaseParams::cmbCamChaseCamOrObj_Change
                                                          : &formCamChaseParams::cmbTrackToChase_Change;
        connect(list, &QComboBox::currentIndexChanged, this, handler);
        connect(list, &QComboBox::activated, this, handler);
    }
    // The toggled signal also fires when loading ticks the box, which enables Apply; Form_Load
    // undoes that at its end.
    connect(chkTrkFall_, &QCheckBox::toggled, this, &formCamChaseParams::chkTrkFall_Click);
}

// ---------------------------------------------------------------- loading and frames

void formCamChaseParams::FitParameterFrames() {
    // The place of the frames holds the largest of them, so choosing a type never resizes the
    // dialog; measured once the captions are in.
    QSize place;
    for (const QGroupBox* frame : {frmLocPrcFlex_, frmTrack_, frmPhysics_})
        place = place.expandedTo(frame->sizeHint());
    frames_->setMinimumSize(place);
}

void formCamChaseParams::Form_Load() {
    ReportFailuresOf(kObject, "Form_Load", [this] {
        // The captions go in first because the frames are measured with them and the entity name
        // is appended to the captioned window title.
        SetCaptions_formCamChaseParams(this);
        FitParameterFrames();
        if (Sel().SelectedEntityType() == EntityNone)
            return;
        frmChaseInitialSetup();
        SetfrmChase();
        setWindowTitle(windowTitle() + GetEntityName(Sel().SelectedEntity()));
        // Has to come last: filling the rows and lists above runs the same handlers as user edits,
        // and they enable Apply.
        cmdApply_->setEnabled(false);
    });
}

void formCamChaseParams::frmChaseInitialSetup() {
    TraceFailuresOf(kObject, "frmChaseInitialSetup", [this] {
        // Filling the list would select its first type by itself; the selection is cleared so that
        // SetfrmChase decides what is shown.
        const QSignalBlocker blocker(cmbChaseType_);
        cmbChaseType_->clear();
        for (int i = 0; i < static_cast<int>(std::size(kTypeCodes)); ++i)
            cmbChaseType_->addItem(gStr[kFirstTypeEntry + i]);
        cmbChaseType_->setCurrentIndex(-1);
    });
}

void formCamChaseParams::SetfrmChase() {
    TraceFailuresOf(kObject, "SetfrmChase", [this] {
        HideAllFrames();
        // Any other kind of entity is shown as the first type, with no frame, and the mismatch
        // goes to the log.
        if (!IsCamera() && !IsGroup()) {
            cmbChaseType_->setCurrentIndex(0);
            LogEventQuietly(QStringLiteral("Edit Chase invoked for non camera or group type"),
                            ErrLog::vbLogEventTypeError);
            return;
        }
        cmbChaseType_HighlightChaseType(GetSelectedEntitiesChaseType());
    });
}

void formCamChaseParams::cmbChaseType_Click() {
    ReportFailuresOf(kObject, "cmbChaseType_Click", [this] {
        // Only this handler, run by the user's choice, enables Apply for a new type. The rows are
        // then loaded for it from the engine.
        cmdApply_->setEnabled(true);
        cmbChaseType_Change();
    });
}

void formCamChaseParams::cmbChaseType_Change() {
    ReportFailuresOf(kObject, "cmbChaseType_Change", [this] {
        HideAllFrames();
        // Stays in force when the list's text matches no type, so the dialog falls back to no
        // chase.
        int32_t code = NO_CHASE;
        ChosenChaseType(code);
        cmbChaseType_HighlightChaseType(code);
    });
}

bool formCamChaseParams::ChosenChaseType(int32_t& code) const {
    // The type is found by comparing text with the message table, not by position; if two entries
    // read the same, the lower one wins. The output is left untouched when nothing matches, so
    // callers set it to NO_CHASE beforehand.
    const QString text = cmbChaseType_->currentText();
    for (int i = 0; i < static_cast<int>(std::size(kTypeCodes)); ++i) {
        if (text == gStr[kFirstTypeEntry + i]) {
            code = kTypeCodes[i];
            return true;
        }
    }
    return false;
}

// Selects the type in the list, then loads and shows its frame. It does not hide the others, so
// callers run HideAllFrames first. The rows loaded for a type are the ones Apply reads for it; a
// new type has to be added in both places, or Apply may meet a row whose tag was never set.
void formCamChaseParams::cmbChaseType_HighlightChaseType(int32_t code) {
    TraceFailuresOf(kObject, "cmbChaseType_HighlightChaseType", [this, code] {
        const auto* found = std::find(std::begin(kTypeCodes), std::end(kTypeCodes), code);
        if (found == std::end(kTypeCodes))
            return; // a code the dialog does not know: the list keeps its selection, no frame
        cmbChaseType_->setCurrentIndex(static_cast<int>(found - std::begin(kTypeCodes)));
        switch (code) {
        case CHASE_LOCATION:
        case CHASE_PRECISE:
        case CHASE_FLEXIBLE:
            // Location uses neither distance nor softness, precise uses distance, flexible uses
            // both. A row that is not used is disabled and not reloaded.
            EnableDistance(code != CHASE_LOCATION);
            EnableSoftness(code == CHASE_FLEXIBLE);
            cmbChaseCamOrObj_Populate();
            frmLocPrcFlex_Set_Offset();
            if (code != CHASE_LOCATION)
                frmLocPrcFlex_Set_Distance();
            if (code == CHASE_FLEXIBLE)
                frmLocPrcFlex_Set_Softness();
            frmLocPrcFlex_->show();
            break;
        case CHASE_TRACK:
        case TRACK_AIRPLANE:
            frmLocPrcFlex_SetChaseTrackParams();
            frmTrack_->show();
            if (code == CHASE_TRACK && IsGroup())
                chkTrkFall_->show();
            break;
        case CHASE_PHYSICS:
            frmPhysics_setParams();
            frmPhysics_->show();
            break;
        default:
            break;
        }
    });
}

void formCamChaseParams::frmLocPrcFlex_Set_Offset() {
    TraceFailuresOf(kObject, "frmLocPrcFlex_Set_Offset", [this] {
        const Vector3D offset =
            ReadVectorFromSelection(QOR_camera_get_chase_offset, QOR_group_get_chase_offset);
        for (int i = 0; i < 3; ++i)
            WriteValue(Row(Offset0 + i), offset[i]);
    });
}

void formCamChaseParams::frmLocPrcFlex_Set_Distance() {
    TraceFailuresOf(kObject, "frmLocPrcFlex_Set_Distance", [this] {
        WriteValue(Distance, ReadFromSelection(QOR_camera_get_chase_distance, QOR_group_get_chase_distance));
    });
}

void formCamChaseParams::frmLocPrcFlex_Set_Softness() {
    TraceFailuresOf(kObject, "frmLocPrcFlex_Set_Softness", [this] {
        WriteValue(Softness, ReadFromSelection(QOR_camera_get_chase_softness, QOR_group_get_chase_softness));
    });
}

void formCamChaseParams::frmLocPrcFlex_SetChaseTrackParams() {
    TraceFailuresOf(kObject, "frmLocPrcFlex_SetChaseTrackParams", [this] {
        RestartList(cmbTrackToChase_, gStr[kNoTrackEntry]);
        // Only tracks with the save flag set to 1 are offered. If the current track is not among
        // them, SelectText shows its name as the placeholder.
        for (int32_t t = QOR_track_get_first_track(); t != 0; t = QOR_track_get_next(t))
            if (QOR_track_get_save_flag(t) == 1)
                AddQuietly(cmbTrackToChase_, GetEntityName(t));

        if (IsCamera() || IsGroup()) {
            const int32_t track = ReadFromSelection(QOR_camera_get_track_handle, QOR_group_get_track_handle);
            if (track != 0)
                SelectText(cmbTrackToChase_, GetEntityName(track));
            else
                cmbTrackToChase_->setCurrentIndex(0);
        }
        const Vector3D offset =
            ReadVectorFromSelection(QOR_camera_get_track_offset, QOR_group_get_track_offset);
        // The engine keeps one absolute speed and one chase softness per camera or group. The
        // speed is shown in the physics frame too, and the softness in the flexible one, so
        // applying either frame changes what the other loads.
        const double speed = ReadFromSelection(QOR_camera_get_absolute_speed, QOR_group_get_absolute_speed);
        const double softness =
            ReadFromSelection(QOR_camera_get_chase_softness, QOR_group_get_chase_softness);
        for (int i = 0; i < 3; ++i)
            WriteValue(Row(TrackOffset0 + i), offset[i]);
        WriteValue(TrkSoftness, softness);
        WriteValue(TrkSpeed, speed);

        if (IsGroup()) {
            // Start values for the three outputs of the call; only the first is used, to set the
            // check box.
            int32_t falling = 0;
            double height = 1.0;
            int32_t through = 1;
            QOR_group_get_falling_from_track_params(Sel().SelectedEntity(), &falling, &height, &through);
            chkTrkFall_->setChecked(falling == 1);
        }
    });
}

void formCamChaseParams::frmPhysics_setParams() {
    TraceFailuresOf(kObject, "frmPhysics_setParams", [this] {
        Vector3D force{};
        double length = 0;
        if (IsCamera() || IsGroup()) {
            // The engine holds one force vector, while the frame shows a direction and a
            // magnitude. A force of (0, 3, 4) is shown as magnitude 5 and direction (0, 0.6, 0.8).
            // A zero force has no direction and is left as zeros instead of being divided by its
            // length.
            force = ReadVectorFromSelection(QOR_camera_get_force, QOR_group_get_physics_force);
            length = QOR_math_get_vector_length(force.data());
            if (length != 0)
                Normalize(force, force); // the unit direction
        }
        const double speed = ReadFromSelection(QOR_camera_get_absolute_speed, QOR_group_get_absolute_speed);
        const double maxSpeed = ReadFromSelection(QOR_camera_get_max_speed, QOR_group_get_physics_maxspeed);
        const double elasticity =
            ReadFromSelection(QOR_camera_get_elasticity, QOR_group_get_physics_elasticity);
        const double friction = ReadFromSelection(QOR_camera_get_friction, QOR_group_get_physics_friction);
        WriteValue(ForceMag, length);
        for (int i = 0; i < 3; ++i)
            WriteValue(Row(ForceDir0 + i), force[i]);
        WriteValue(Speed, speed);
        WriteValue(MaxSpeed, maxSpeed);
        WriteValue(Elasticity, elasticity);
        WriteValue(Friction, friction);
    });
}

void formCamChaseParams::cmbChaseCamOrObj_Populate() {
    TraceFailuresOf(kObject, "cmbChaseCamOrObj_Populate", [this] {
        RestartList(cmbCamChaseCamOrObj_, gStr[kNoChaseEntry]);
        // Offers cameras whose save flag is 1 and groups that are not static. The selected entity
        // is left out of both loops, so it cannot be chosen as its own target.
        for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_next_camera(c))
            if (QOR_camera_get_save_flag(c) == 1 && c != Sel().SelectedEntity())
                AddQuietly(cmbCamChaseCamOrObj_, GetEntityName(c));
        for (int32_t g = QOR_group_get_first_group(); g != 0; g = QOR_group_get_next(g))
            if (g != Sel().SelectedEntity() && QOR_group_is_static(g) == 0)
                AddQuietly(cmbCamChaseCamOrObj_, GetEntityName(g));

        // The engine may answer with an empty name or with the literal text NO_CHASE; both select
        // the first entry.
        const QString chased = IsCamera() || IsGroup() ? NameToChase(Sel().SelectedEntity()) : QString();
        if (!chased.isEmpty() && chased != QStringLiteral("NO_CHASE"))
            SelectText(cmbCamChaseCamOrObj_, chased);
        else
            cmbCamChaseCamOrObj_->setCurrentIndex(0);
        if (cmbCamChaseCamOrObj_->currentIndex() < 0)
            cmbCamChaseCamOrObj_Change(); // as a selection would: the tool tip names it
    });
}

void formCamChaseParams::EnableDistance(bool enabled) {
    EnableRow(Distance, enabled);
}

void formCamChaseParams::EnableSoftness(bool enabled) {
    EnableRow(Softness, enabled);
}

void formCamChaseParams::EnableRow(Row row, bool enabled) {
    // A disabled row keeps its text and takes neither typing nor clicks.
    rows_[row].label->setEnabled(enabled);
    rows_[row].text->setEnabled(enabled);
    rows_[row].spin->setEnabled(enabled);
}

void formCamChaseParams::HideAllFrames() {
    frmLocPrcFlex_->hide();
    frmTrack_->hide();
    frmPhysics_->hide();
}

void formCamChaseParams::WriteValue(Row row, double value) {
    const QString text = NumberText(value);
    rows_[row].text->setText(text);
    // Set explicitly because setText signals nothing when the text is unchanged. A row that starts
    // as "0" and loads the value 0 would otherwise keep an empty tag, and TagValue would fail on
    // it.
    rows_[row].spin->SetTag(text);
}

// ---------------------------------------------------------------- editing

void formCamChaseParams::updwn_Change(Row row) {
    ReportFailuresOf(kObject, "updwn_Change", [this, row] {
        const ParamRow& r = rows_[row];
        const int32_t steps = r.spin->Value();
        if (steps == 0)
            return; // the reset below, or nothing happened
        // The counter goes back to rest whatever happens, so the next click counts one step.
        struct Rest {
            UpDownCounter* spin;
            ~Rest() { spin->SetValue(0); }
        } rest{r.spin};
        const double value = TagValue(row);
        const RowSpec& spec = kRows[row];
        // True when the step takes away exactly what is there: at 0.5 with a divisor of 100, -50
        // steps give 50 / 100 = 0.5, so the tag becomes "0".
        if (spec.exactZero && -steps / spec.divisor == value)
            r.spin->SetTag(QStringLiteral("0"));
        else
            r.spin->SetTag(NumberText(CheckedValue(value + steps / spec.divisor)));
        const QString tag = r.spin->Tag();
        r.spin->SetValue(0);
        // Changing the text runs txt_Change, which stores the same number in the tag again and
        // enables Apply.
        r.text->setText(tag);
    });
}

void formCamChaseParams::txt_Change(Row row) {
    ReportFailuresOf(kObject, "txt_Change", [this, row] {
        const ParamRow& r = rows_[row];
        // Half-typed text neither reaches the tag nor enables Apply. If the user types 12 and then
        // a letter, Apply still sends 12.
        if (!FiniteNumericValue(r.text->text()))
            return; // the tag keeps its last number
        r.spin->SetTag(r.text->text());
        cmdApply_->setEnabled(true);
    });
}

void formCamChaseParams::cmbCamChaseCamOrObj_Change() {
    ReportFailuresOf(kObject, "cmbCamChaseCamOrObj_Change", [this] {
        cmdApply_->setEnabled(true);
        // The list has a fixed width, so the tool tip gives the full name, including one shown
        // only as the placeholder.
        cmbCamChaseCamOrObj_->setToolTip(ListText(cmbCamChaseCamOrObj_));
    });
}

void formCamChaseParams::cmbTrackToChase_Change() {
    ReportFailuresOf(kObject, "cmbTrackToChase_Change", [this] { cmdApply_->setEnabled(true); });
}

void formCamChaseParams::chkTrkFall_Click() {
    ReportFailuresOf(kObject, "chkTrkFall_Click", [this] { cmdApply_->setEnabled(true); });
}

// ---------------------------------------------------------------- sending

double formCamChaseParams::TagValue(Row row) const {
    // The tag is the value that counts for both stepping and sending. An empty or non-numeric tag
    // raises a type mismatch, which ends the step or the Apply in progress.
    const std::optional<double> v = FiniteNumericValue(rows_[row].spin->Tag());
    if (!v)
        throw AppError(errTypeMismatch, QStringLiteral("Type mismatch"));
    return *v;
}

Vector3D formCamChaseParams::TagVector(Row first) const {
    // Relies on the three rows being consecutive in Row; pass the first of them.
    return {TagValue(first), TagValue(Row(first + 1)), TagValue(Row(first + 2))};
}

void formCamChaseParams::cmdApply_Click() {
    ReportFailuresOf(kObject, "cmdApply_Click", [this] { Apply(); });
}

void formCamChaseParams::Apply() {
    // Switched off before anything is sent, so it stays off even if a later step fails, until the
    // next edit. Values are read and sent one after another: when a tag fails, what was sent
    // before it stays in the engine.
    cmdApply_->setEnabled(false);
    int32_t code = NO_CHASE;
    if (!ChosenChaseType(code))
        return;
    if (IsCamera() || IsGroup()) {
        // Chase settings have no undo entry, but they belong to the saved world: what is sent
        // from here on has to be saved, even when a later step fails.
        MarkWorldChanged();
    }
    switch (code) {
    case NO_CHASE:
        // Only the type is sent; offsets, names, speeds and forces are left as the engine has
        // them.
        SetChaseType(code);
        break;
    case CHASE_LOCATION:
    case CHASE_PRECISE:
    case CHASE_FLEXIBLE: {
        const QString name = ListText(cmbCamChaseCamOrObj_);
        SetChaseType(code);
        SetNameToChase_ObjOrGrp(name);
        SetChaseOffset(TagVector(Row(Offset0)));
        if (code != CHASE_LOCATION)
            SetChaseDistance(TagValue(Distance));
        if (code == CHASE_FLEXIBLE)
            SetSoftness(TagValue(Softness));
        break;
    }
    case CHASE_TRACK:
    case TRACK_AIRPLANE: {
        const QString name = ListText(cmbTrackToChase_);
        SetChaseType(code);
        SetTrackToChase(name);
        SetTrackOffset(TagVector(Row(TrackOffset0)));
        SetSpeed(TagValue(TrkSpeed));
        SetSoftness(TagValue(TrkSoftness));
        if (code == CHASE_TRACK && IsGroup()) {
            // The second argument is half of what GetGroupDimZ returns, so a result of 4 sends 2.
            // Clearing the box has to be sent as well, or an earlier setting would stay in the
            // engine.
            if (chkTrkFall_->isChecked())
                QOR_group_set_falling_from_track(Sel().SelectedEntity(),
                                                 GetGroupDimZ(Sel().SelectedEntity()) / 2, 1);
            else
                QOR_group_unset_falling_from_track(Sel().SelectedEntity());
        }
        break;
    }
    case CHASE_PHYSICS: {
        SetChaseType(code);
        // A named variable is needed because SetPhysicForce takes it by reference and normalises
        // it in place.
        Vector3D direction = TagVector(Row(ForceDir0));
        SetPhysicForce(direction, TagValue(ForceMag));
        SetSpeed(TagValue(Speed));
        SetPhysicFriction(TagValue(Friction));
        SetPhysicElasticity(TagValue(Elasticity));
        SetPhysicMaxSpeed(TagValue(MaxSpeed));
        break;
    }
    default:
        break;
    }
    if (IsGroup() && code != NO_CHASE) {
        // A chasing group has to move: the group panel's Dynamic box makes it dynamic.
        chkGrpDyn_SetValue(1);
        chkGrpDyn_Click();
    }
}

void formCamChaseParams::cmdOk_Click() {
    ReportFailuresOf(kObject, "cmdOk_Click", [this] {
        // Applies whether or not the Apply button is enabled, so OK sends the shown type's values
        // again even when nothing was edited.
        cmdApply_Click();
        accept();
    });
}

void formCamChaseParams::cmdCancel_Click() {
    // Closes without sending anything; settings already sent with Apply are not taken back.
    ReportFailuresOf(kObject, "cmdCancel_Click", [this] { reject(); });
}

// ---------------------------------------------------------------- setters

void formCamChaseParams::SetChaseOffset(const Vector3D& offset) {
    TraceFailuresOf(kObject, "SetChaseOffset", [&] {
        SendToSelection(QOR_camera_set_chase_offset, QOR_group_set_chase_offset, offset.data());
    });
}

void formCamChaseParams::SetChaseDistance(double distance) {
    TraceFailuresOf(kObject, "SetChaseDistance", [&] {
        SendToSelection(QOR_camera_set_chase_distance, QOR_group_set_chase_distance, distance);
    });
}

void formCamChaseParams::SetSoftness(double softness) {
    // Shared by the flexible and the track types, which set the same engine value from different
    // rows.
    TraceFailuresOf(kObject, "SetSoftness", [&] {
        SendToSelection(QOR_camera_set_chase_softness, QOR_group_set_chase_softness, softness);
    });
}

void formCamChaseParams::SetChaseType(int32_t code) {
    TraceFailuresOf(kObject, "SetChaseType",
                    [&] { SendToSelection(QOR_camera_set_chase_type, QOR_group_set_chase_type, code); });
}

void formCamChaseParams::SetNameToChase_ObjOrGrp(const QString& name) {
    TraceFailuresOf(kObject, "SetNameToChase_ObjOrGrp", [&] {
        // The converted bytes need a named object, since the pointer passed to the engine is valid
        // only while that object lives.
        const QByteArray ansi = name.toLocal8Bit();
        SendToSelection(QOR_camera_set_name_to_chase, QOR_group_set_name_to_chase, ansi.constData());
    });
}

void formCamChaseParams::SetTrackToChase(const QString& name) {
    TraceFailuresOf(kObject, "SetTrackToChase", [&] {
        const QByteArray ansi = name.toLocal8Bit();
        // The two kinds differ here, so SendToSelection does not fit: a camera takes a track
        // handle, looked up by name, while a group takes the name itself.
        if (IsCamera())
            QOR_camera_set_track(Sel().SelectedEntity(), QOR_track_get_using_name(ansi.constData()));
        else if (IsGroup())
            QOR_group_set_track_name(Sel().SelectedEntity(), ansi.constData());
    });
}

void formCamChaseParams::SetTrackOffset(const Vector3D& offset) {
    TraceFailuresOf(kObject, "SetTrackOffset", [&] {
        SendToSelection(QOR_camera_set_track_offset, QOR_group_set_track_offset, offset.data());
    });
}

void formCamChaseParams::SetSpeed(double speed) {
    // Shared by the track and physics types, each with its own speed row.
    TraceFailuresOf(kObject, "SetSpeed", [&] {
        SendToSelection(QOR_camera_set_absolute_speed, QOR_group_set_absolute_speed, speed);
    });
}

void formCamChaseParams::SetPhysicForce(Vector3D& direction, double magnitude) {
    TraceFailuresOf(kObject, "SetPhysicForce", [&] {
        // The direction may be typed at any length: (0, 3, 4) with magnitude 10 is first scaled to
        // (0, 0.6, 0.8) and sent as (0, 6, 8). A zero direction is not normalised and sends a zero
        // force whatever the magnitude.
        const double length = QOR_math_get_vector_length(direction.data());
        if (length != 0)
            Normalize(direction, direction);
        Vector3D force{};
        for (int i = 0; i < 3; ++i)
            force[i] = CheckedValue(direction[i] * magnitude);
        SendToSelection(QOR_camera_set_force, QOR_group_set_physics_force, force.data());
    });
}

void formCamChaseParams::SetPhysicFriction(double friction) {
    TraceFailuresOf(kObject, "SetPhysicFriction", [&] {
        SendToSelection(QOR_camera_set_friction, QOR_group_set_physics_friction, friction);
    });
}

void formCamChaseParams::SetPhysicElasticity(double elasticity) {
    TraceFailuresOf(kObject, "SetPhysicElasticity", [&] {
        SendToSelection(QOR_camera_set_elasticity, QOR_group_set_physics_elasticity, elasticity);
    });
}

void formCamChaseParams::SetPhysicMaxSpeed(double maxSpeed) {
    TraceFailuresOf(kObject, "SetPhysicMaxSpeed", [&] {
        SendToSelection(QOR_camera_set_max_speed, QOR_group_set_physics_maxspeed, maxSpeed);
    });
}

int32_t formCamChaseParams::GetSelectedEntitiesChaseType() const {
    // Kept when the read fails before assigning; for an entity that is neither camera nor group
    // the read gives 0 too.
    int32_t code = 0;
    TraceFailuresOf(kObject, "GetSelectedEntitiesChaseType",
                    [&] { code = ReadFromSelection(QOR_camera_get_chase_type, QOR_group_get_chase_type); });
    return code;
}
