/*
 * Connects the New Object controls to a NewObjectModel and turns a press of Create into one
 * generator call and an undo entry. The user's edits pass from the spinners into the model, while
 * the program's own changes pass from the model to the spinners with signals blocked, so the
 * generators read the model and not the spinners. The free functions reach the panel through
 * gPanel and do nothing without one. The generators must be handed over before the first creation,
 * and gStr must be filled before the combo box is.
 */
#include "panels/NewObjectPanel.h"

#include "app/AppWideValues.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/NamedWidget.h"
#include "app/StatusLine.h"
#include "math/AppError.h"
#include "modelling/CreateBox.h"
#include "modelling/CreateCone.h"
#include "modelling/CreateCylinder.h"
#include "modelling/CreatePlane.h"
#include "modelling/CreateSphere.h"
#include "modelling/CreateTorus.h"
#include "modelling/ModellingDialogHost.h"
#include "modelling/PrimitiveFrame.h"
#include "panels/DoubleSpinner.h"
#include "panels/IntSpinner.h"
#include "scene/Document.h"
#include "scene/SelectionState.h"
#include "undo/ActionCreate.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportServices.h"
#include "viewport/picWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {

const QString kForm = QStringLiteral("Form1");

NewObjectPanel* gPanel = nullptr;
// Holds plain pointers that this code never deletes. Those not yet handed over are null, which
// Require turns into an error.
PrimitiveGenerators gGenerators;
// Shows a long build's progress in the status bar beside "Please wait!" while it lives.
class ProgressShown {
public:
    // The destructor sets the callback to null rather than restoring a former one, so two of these
    // must not overlap.
    ProgressShown() {
        SetPrimitiveProgress([](int64_t built, int64_t total) {
            // Multiplying first keeps the integer division useful: 50 of 200 gives 5000 / 200 =
            // 25, where 50 / 200 would already be 0. A total of 0 counts as finished.
            const int64_t percent = total > 0 ? built * 100 / total : 100;
            GetStatusLine().SetPanelText(6, gStr[62] + QStringLiteral(" %1%").arg(percent));
            // Only the status bar's repaint: no input reaches the editor while it builds.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    ~ProgressShown() { SetPrimitiveProgress(nullptr); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
};

// Turns a generator that was not handed over into an AppError. From the Create button this ends in
// ReportFailuresOf, and the busy cursor and the progress callback are released on the way.
template <class T> T& Require(T* generator) {
    if (!generator)
        throw AppError(errInternal, QStringLiteral("The primitive generators are not set"));
    return *generator;
}

} // namespace

NewObjectPanel::NewObjectPanel(QFrame& frmNewObj) : QObject(&frmNewObj) {
    setObjectName(QStringLiteral("NewObjectPanel"));
    auto* column = new QVBoxLayout(&frmNewObj);
    column->setContentsMargins(4, 4, 4, 4);
    auto* typeFrame = Named<QFrame>(&frmNewObj, QStringLiteral("frmNewObjType"));
    auto* typeColumn = new QVBoxLayout(typeFrame);
    typeColumn->setContentsMargins(0, 0, 0, 0);
    cmbNewObjType = Named<QComboBox>(typeFrame, QStringLiteral("cmbNewObjType"));
    typeColumn->addWidget(cmbNewObjType);
    column->addWidget(typeFrame);

    auto* grid = new QGridLayout();
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<size_t>(i);
        dimLabels[k] = Named<QLabel>(&frmNewObj, Indexed("label23", 30 + i));
        spnBoxDim[k] = Named<DoubleSpinner>(&frmNewObj, Indexed("spnBoxDim", i));
        spnBoxDim[k]->setRange(NewObjectModel::kDimMin, NewObjectModel::kDimMax);
        // This comes before Changed is connected, so the model keeps its own starting 100 instead
        // of taking the minimum.
        spnBoxDim[k]->SetValue(NewObjectModel::kDimMin);
        grid->addWidget(dimLabels[k], i, 0);
        grid->addWidget(spnBoxDim[k], i, 1);
        connect(spnBoxDim[k], &DoubleSpinner::Changed, this,
                [this, i] { model_.SetDim(i, spnBoxDim[static_cast<size_t>(i)]->Value()); });
        connect(spnBoxDim[k], &DoubleSpinner::Refused, this,
                [this, i](bool below) { Refuse(model_.TypedRefusal(true, i, below)); });
    }
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<size_t>(i);
        segLabels[k] = Named<QLabel>(&frmNewObj, Indexed("label23", 25 + i));
        spnBoxSegments[k] = Named<IntSpinner>(&frmNewObj, Indexed("spnBoxSegments", i));
        // The lower bound of 1 holds until SetNewObjSegsMin puts the kind's minimum in its place;
        // the upper bound is the same for every kind.
        spnBoxSegments[k]->setRange(1, NewObjectModel::kSegsMax);
        spnBoxSegments[k]->setValue(1);
        grid->addWidget(segLabels[k], 3 + i, 0);
        grid->addWidget(spnBoxSegments[k], 3 + i, 1);
        // The program sets the spinners with their signals blocked, so only the user's changes
        // reach the values.
        connect(spnBoxSegments[k], &QSpinBox::valueChanged, this,
                [this, i](int value) { model_.SetSegs(i, value); });
        connect(spnBoxSegments[k], &IntSpinner::Refused, this,
                [this, i](bool below) { Refuse(model_.TypedRefusal(false, i, below)); });
    }
    // These captions stand until ShowKind replaces them from the message table. The first three
    // belong to the dimensions and the rest to the segments, so segment 1 takes entry 3 + 1,
    // "Width Seg".
    const char* const initialCaptions[] = {"Depth",     "Width",     "Height",
                                           "Depth Seg", "Width Seg", "Height Seg"};
    for (int i = 0; i < 3; ++i) {
        dimLabels[static_cast<size_t>(i)]->setText(QString::fromLatin1(initialCaptions[i]));
        segLabels[static_cast<size_t>(i)]->setText(QString::fromLatin1(initialCaptions[3 + i]));
    }
    column->addLayout(grid);
    cmdCreate = Named<QPushButton>(&frmNewObj, QStringLiteral("cmdCreate"));
    cmdCreate->setText(QStringLiteral("Create"));
    column->addWidget(cmdCreate);

    // QComboBox emits activated only for the user's choice. Code that sets the index must
    // therefore call cmbNewObjType_Click itself, as cmbNewObjType_SetKind does.
    connect(cmbNewObjType, &QComboBox::activated, this, [this](int) {
        ReportFailuresOf(kForm, "cmbNewObjType_Click", [this] { cmbNewObjType_Click(); });
    });
    connect(cmdCreate, &QPushButton::clicked, this,
            [this] { ReportFailuresOf(kForm, "cmdCreate_Click", [this] { cmdCreate_Click(); }); });
    gPanel = this;
}

NewObjectPanel::~NewObjectPanel() {
    // A panel built later has already taken over gPanel, and the end of an earlier one must not
    // clear it.
    if (gPanel == this)
        gPanel = nullptr;
}

NewObjectPanel* CurrentNewObjectPanel() {
    return gPanel;
}

void NewObjectPanel::cmbNewObjType_Click() {
    cmbNewObjType_Change();
}

// Choosing the kind that is already current also resets its six values. A text that names no kind
// leaves the model and the controls as they are.
void NewObjectPanel::cmbNewObjType_Change() {
    const std::optional<NewObjectModel::Kind> kind = NewObjectModel::KindOfText(cmbNewObjType->currentText());
    if (!kind)
        return;
    model_.Choose(*kind);
    ShowKind();
}

// Goes straight to ShowKind, because Choose would throw away the values the user has entered. gStr
// must already hold the new language.
void NewObjectPanel::LanguageChanged() {
    // The list keeps its choice, renamed; the kind's sizes and counts take their new captions.
    ShowKind();
}

void NewObjectPanel::ShowKind() {
    const NewObjectModel::KindTable& t = NewObjectModel::Table(model_.CurrentKind());
    // The minimums first: a spinner clamps a value below its minimum, and a value of this kind
    // must not be clamped by the former kind's minimum.
    SetNewObjSegsMin(t.segsMin[0], t.segsMin[1], t.segsMin[2]);
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<size_t>(i);
        // Hidden controls are set too. Their spinners may clamp the value, but the model keeps
        // what it holds.
        SetBoxDimControls(i, t.dims[k].shown, gStr[static_cast<size_t>(t.dims[k].caption)], model_.Dim(i));
        SetBoxSegsControls(i, t.segs[k].shown, gStr[static_cast<size_t>(t.segs[k].caption)], model_.Segs(i));
    }
}

void NewObjectPanel::SetBoxDimControls(int index, bool shown, const QString& caption, double value) {
    const auto k = static_cast<size_t>(index);
    dimLabels[k]->setVisible(shown);
    dimLabels[k]->setText(caption);
    spnBoxDim[k]->setVisible(shown);
    // The block lasts to the end of the function. Without it, a value the spinner clamps or rounds
    // would come back through Changed and overwrite the model's.
    const QSignalBlocker block(spnBoxDim[k]);
    spnBoxDim[k]->SetValue(value);
}

void NewObjectPanel::SetBoxSegsControls(int index, bool shown, const QString& caption, int32_t value) {
    const auto k = static_cast<size_t>(index);
    segLabels[k]->setVisible(shown);
    segLabels[k]->setText(caption);
    spnBoxSegments[k]->setVisible(shown);
    const QSignalBlocker block(spnBoxSegments[k]);
    spnBoxSegments[k]->setValue(value);
}

void NewObjectPanel::SetNewObjSegsMin(int32_t min0, int32_t min1, int32_t min2) {
    const int32_t mins[3] = {min0, min1, min2};
    NewObjSegsMin = {min0, min1, min2};
    for (size_t k = 0; k < 3; ++k) {
        // Raising the minimum can change the value: a spinner at 1 given a minimum of 3 moves to
        // 3. Unblocked, that 3 would be written into the model.
        const QSignalBlocker block(spnBoxSegments[k]);
        spnBoxSegments[k]->setMinimum(mins[k]);
    }
}

// Each kind passes on only the slots it uses, in its generator's own order: a sphere takes the
// third dimension and the first count, a plane the second and third of both. Refusal has to check
// the same slots, so the two must change together.
int32_t NewObjectPanel::CallGenerator() const {
    const double d0 = model_.Dim(0), d1 = model_.Dim(1), d2 = model_.Dim(2);
    const int32_t s0 = model_.Segs(0), s1 = model_.Segs(1), s2 = model_.Segs(2);
    switch (model_.CurrentKind()) {
    case NewObjectModel::Box:
        return Require(gGenerators.box).Create(d0, d1, d2, s0, s1, s2);
    case NewObjectModel::Plane:
        return Require(gGenerators.plane).Create(d1, d2, s1, s2);
    case NewObjectModel::Sphere:
        return Require(gGenerators.sphere).Create(d2, s0);
    case NewObjectModel::Cylinder:
        return Require(gGenerators.cylinder).Create(d1, d2, s0, s1, s2);
    case NewObjectModel::Cone:
        return Require(gGenerators.cone).Create(d1, d2, s0, s1, s2);
    case NewObjectModel::Torus:
        return Require(gGenerators.torus).Create(d1, d2, s0, s1);
    case NewObjectModel::KindCount:
        break;
    }
    return 0;
}

void NewObjectPanel::Refuse(const QString& why) {
    // Said once the gesture that took the number has ended: a click on Create that left the field
    // must not be split by a message box, and builds nothing.
    pendingRefusal_ = why;
    // The zero delay waits for the event loop, and having this as context drops the call if the
    // panel is destroyed first. If cmdCreate_Click tells the refusal earlier, the timer finds the
    // text empty and does nothing.
    QTimer::singleShot(0, this, [this] { SayPendingRefusal(); });
}

bool NewObjectPanel::SayPendingRefusal() {
    if (pendingRefusal_.isEmpty())
        return false;
    // The text is emptied before the box opens, so a timer that fires while the box is up cannot
    // tell the same refusal twice.
    MsgBox(std::exchange(pendingRefusal_, QString()), vbInformation);
    return true;
}

void NewObjectPanel::cmdCreate_Click() {
    // A number just refused was what the user meant to build: nothing else is built in its place.
    if (SayPendingRefusal())
        return;
    // A value the generator cannot build from is named before anything is made.
    if (const std::optional<QString> refusal = model_.Refusal()) {
        MsgBox(*refusal, vbInformation);
        return;
    }
    int32_t group = 0;
    {
        // The inner block restores the cursor and ends the progress display before the undo entry
        // is made, also when the generator throws.
        const ModellingBusyCursor busy(true);
        const ProgressShown progress;
        group = CallGenerator();
    }
    // A refused cylinder or cone made nothing, and so records nothing.
    if (group != 0) {
        // The entry takes its entity from the selection, not from group, so it relies on the
        // generator leaving the new object selected.
        auto entry = NewUndoEntry(ActionCode::Create);
        entry->Record<ActionCreate>()->SetCreatedEntity(Sel().SelectedEntityType(), Sel().SelectedEntity());
        PushUndoEntry(entry);
    }
    if (ViewportArea* area = CurrentViewportArea())
        area->View(PicBoxFocused)->setFocus();
}

void SetPrimitiveGenerators(const PrimitiveGenerators& generators) {
    gGenerators = generators;
}

void cmbNewObjType_InitialSetup() {
    if (!gPanel)
        return;
    QComboBox& combo = *gPanel->cmbNewObjType;
    combo.clear();
    // The order must be that of Kind, because cmbNewObjType_SetKind uses the enum value as the
    // index: entry 84 stands second, at index 1, which is Box.
    for (const int entry : {32, 84, 33, 85, 34, 35})
        combo.addItem(gStr[static_cast<size_t>(entry)]);
    cmbNewObjType_SetKind(gStr[84]);
}

void cmdCreate_Click() {
    if (gPanel)
        gPanel->cmdCreate_Click();
}

bool cmbNewObjType_SetKind(const QString& kind) {
    if (!gPanel)
        return false;
    const std::optional<NewObjectModel::Kind> found = NewObjectModel::KindOfText(kind);
    return found && cmbNewObjType_SetKind(*found);
}

bool cmbNewObjType_SetKind(NewObjectModel::Kind kind) {
    if (!gPanel)
        return false;
    // The combo box holds the kinds in their order, whatever their texts.
    QComboBox& combo = *gPanel->cmbNewObjType;
    const int index = static_cast<int>(kind);
    // Before the combo box is filled its count is 0 and every kind is refused; with its six
    // entries, KindCount (6) is refused too.
    if (index < 0 || index >= combo.count())
        return false;
    combo.setCurrentIndex(index);
    gPanel->cmbNewObjType_Click();
    return true;
}

QString cmbNewObjType_Text() {
    return gPanel ? gPanel->cmbNewObjType->currentText() : QString();
}
