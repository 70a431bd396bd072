/*
 * Builds the modal light-map dialog and runs the computation behind it. Box and spinner keep each
 * other in step through txt_Change and updwn_Change; Compute copies the checked entries into
 * members, and ComputeLightMaps walks the root group's polygons, handing each to CreateLightMap.
 * The walk runs on the GUI thread and lets events in through processEvents, so handlers reach it
 * by flags: computing_ turns closing into a request, abortRequested_ carries the request to the
 * loop, and unloaded_ tells cmdCompute_Click that the dialog closed at the question. Polygons that
 * got no map gather in leftOut_, which TellLeftOut explains after a full run.
 */
#include "panels/frmLightMapParameterInput.h"

#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "math/MathChecks.h"
#include "scene/CameraGrp.h"
#include "scene/EntityHelpers.h"
#include "scene/LightGrp.h"
#include "scene/Document.h"
#include "undo/WorldChanged.h"
#include "viewport/ViewportServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const QString kObject = QStringLiteral("frmLightMapParameterInput");
constexpr int32_t kSpinMaximum = std::numeric_limits<int32_t>::max();
// The question when Abort is pressed during the computation.
constexpr int32_t kStrAbortLightMaps = 717;

// The one creator shared by every dialog, built at the first call. It outlives the dialogs, so a
// replacement stays in force until SetLightMapCreator is called again.
frmLightMapParameterInput::LightMapCreator& Creator() {
    static frmLightMapParameterInput::LightMapCreator creator;
    return creator;
}

int32_t CreateLightMap(int32_t polygon, int32_t maxSize, int32_t minSize, double samplingRate,
                       int32_t rayTracing, int32_t number) {
    // An empty std::function tests as false, and the call then goes to the engine. Both ways
    // return 0 for a polygon that got no map.
    if (Creator())
        return Creator()(polygon, maxSize, minSize, samplingRate, rayTracing, number);
    return QOR_polygon_create_lightmap(polygon, maxSize, minSize, samplingRate, rayTracing, number);
}

// The spinners keep whole numbers within their range; a size typed beyond it sets the nearest end.
int32_t SpinnerValue(double v) {
    // The ends are tested before CLng because CLng fails on a number outside the 32-bit range:
    // 3000000000 typed in a box gives 2147483647 here instead of an error.
    if (v >= kSpinMaximum)
        return kSpinMaximum;
    if (v <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return CLng(v);
}

// The markers of the saved world's cameras and lights, hidden while the engine traces its rays
// so that they cast no shadows, and shown again when this goes, whichever way the computation
// ends. Markers that were hidden already stay hidden.
class MarkersOff {
public:
    // Keeps the numbers of the cameras and lights, not of their marker groups, so the destructor
    // looks each group up afresh before showing it.
    MarkersOff() {
        for (int32_t c = QOR_camera_get_first_camera(); c != 0; c = QOR_camera_get_next_camera(c)) {
            if (QOR_camera_get_save_flag(c) == 1 &&
                HideIfShown(Doc().CameraMarkers ? Doc().CameraMarkers->GetCamGrp(c) : 0))
                cameras_.push_back(c);
        }
        for (int32_t l = QOR_light_get_first_light(); l != 0; l = QOR_light_get_next_light(l)) {
            if (QOR_light_get_save_flag(l) == 1 &&
                HideIfShown(Doc().LightMarkers ? Doc().LightMarkers->GetLightGrp(l) : 0))
                lights_.push_back(l);
        }
    }
    // Goes through only what the constructor hid itself, which is how a marker that was hidden
    // beforehand keeps its state.
    ~MarkersOff() {
        for (const int32_t c : cameras_)
            Show(Doc().CameraMarkers ? Doc().CameraMarkers->GetCamGrp(c) : 0);
        for (const int32_t l : lights_)
            Show(Doc().LightMarkers ? Doc().LightMarkers->GetLightGrp(l) : 0);
    }
    // A copy would show the markers in its own destructor, perhaps while the engine is still
    // tracing, so copying is ruled out.
    MarkersOff(const MarkersOff&) = delete;
    MarkersOff& operator=(const MarkersOff&) = delete;

private:
    // Returns true only when this call did the hiding. Group 0 stands for an entity without a
    // marker, or a document without marker lists, and is passed over.
    static bool HideIfShown(int32_t group) {
        if (group == 0 || QOR_group_is_disable(group) != 0)
            return false;
        QOR_group_disable(group, 1);
        return true;
    }
    static void Show(int32_t group) {
        if (group != 0)
            QOR_group_disable(group, 0);
    }

    std::vector<int32_t> cameras_;
    std::vector<int32_t> lights_;
};

} // namespace

void frmLightMapParameterInput::SetLightMapCreator(LightMapCreator creator) {
    Creator() = std::move(creator);
}

frmLightMapParameterInput::frmLightMapParameterInput(QWidget* owner) : QDialog(owner) {
    setObjectName(kObject);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // The dialog's size follows its layout, so it fits itself again whenever the Compute and
    // progress frames change places.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    frmParam_ = new QGroupBox(this);
    frmParam_->setObjectName(QStringLiteral("frmParam"));
    layout->addWidget(frmParam_);
    auto* grid = new QGridLayout(frmParam_);
    // Adds one row of caption, box and spinner and returns the last two as a pair. The object
    // names come from the caller; the widgets belong to frmParam_, so nothing here has to be
    // deleted.
    const auto addEntry = [&](int row, const char* label, const char* box, const char* spin,
                              const char* text) {
        auto* caption = new QLabel(frmParam_);
        caption->setObjectName(QString::fromLatin1(label));
        SizeEntry entry;
        entry.box = new QLineEdit(QString::fromLatin1(text), frmParam_);
        entry.box->setObjectName(QString::fromLatin1(box));
        entry.box->setFixedWidth(80);
        // Sends the box's focus events through eventFilter, which selects the whole text.
        entry.box->installEventFilter(this);
        entry.spin = new UpDownCounter(frmParam_);
        entry.spin->setObjectName(QString::fromLatin1(spin));
        entry.spin->SetRange(1, kSpinMaximum);
        entry.spin->SetIncrement(1);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(0);
        pair->addWidget(entry.box);
        pair->addWidget(entry.spin);
        grid->addWidget(caption, row, 0);
        grid->addLayout(pair, row, 1, Qt::AlignLeft);
        return entry;
    };
    txtMaxSize_ = addEntry(0, "Label2", "txtMaxSize", "updwnMaxSize", "256");
    txtMinSize_ = addEntry(1, "Label3", "txtMinSize", "updwnMinSize", "1");
    txtSamplingRate_ = addEntry(2, "lblMaxSize", "txtSamplingRate", "updwnSamplingRate", "4");
    // The rate may be 0, as EntriesOk also allows, so its range starts one lower than that of the
    // two sizes.
    txtSamplingRate_.spin->SetRange(0, kSpinMaximum);
    // Each spinner starts at the number its box shows, so that its first click steps from there.
    for (const SizeEntry* e : {&txtMaxSize_, &txtMinSize_, &txtSamplingRate_})
        e->spin->SetValue(SpinnerValue(e->box->text().toDouble()));

    chkRaytracing_ = new QCheckBox(frmParam_);
    chkRaytracing_->setObjectName(QStringLiteral("chkRaytracing"));
    chkRaytracing_->setChecked(true);
    grid->addWidget(chkRaytracing_, 3, 0, 1, 2);
    auto* frame1 = new QGroupBox(frmParam_);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* numbers = new QHBoxLayout(frame1);
    option1_ = new QRadioButton(QStringLiteral("1"), frame1);
    option1_->setObjectName(QStringLiteral("Option1"));
    option2_ = new QRadioButton(QStringLiteral("2"), frame1);
    option2_->setObjectName(QStringLiteral("Option2"));
    // The two buttons share a parent and so exclude each other; one is always checked, and
    // cmdCompute_Click needs to ask only option1_.
    option2_->setChecked(true);
    numbers->addWidget(option1_);
    numbers->addWidget(option2_);
    grid->addWidget(frame1, 4, 0, 1, 2);

    // The progress frame takes the place of the Compute button's frame while the maps are made.
    frmcmdCompute_ = new QGroupBox(this);
    frmcmdCompute_->setObjectName(QStringLiteral("frmcmdCompute"));
    auto* computeLayout = new QVBoxLayout(frmcmdCompute_);
    cmdCompute_ = new QPushButton(frmcmdCompute_);
    cmdCompute_->setObjectName(QStringLiteral("cmdCompute"));
    // Without this, Enter pressed in one of the text boxes would click the button and start the
    // computation.
    cmdCompute_->setAutoDefault(false);
    computeLayout->addWidget(cmdCompute_);
    layout->addWidget(frmcmdCompute_);

    frmProgress_ = new QGroupBox(this);
    frmProgress_->setObjectName(QStringLiteral("frmProgress"));
    auto* progress = new QGridLayout(frmProgress_);
    auto* label6 = new QLabel(frmProgress_);
    label6->setObjectName(QStringLiteral("Label6"));
    lblTotalPols_ = new QLabel(frmProgress_);
    lblTotalPols_->setObjectName(QStringLiteral("lblTotalPols"));
    auto* label8 = new QLabel(frmProgress_);
    label8->setObjectName(QStringLiteral("Label8"));
    lblPolsProcessed_ = new QLabel(frmProgress_);
    lblPolsProcessed_->setObjectName(QStringLiteral("lblPolsProcessed"));
    progressBar1_ = new QProgressBar(frmProgress_);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setTextVisible(false);
    cmdAbort_ = new QPushButton(QStringLiteral("Abort"), frmProgress_);
    cmdAbort_->setObjectName(QStringLiteral("cmdAbort"));
    cmdAbort_->setAutoDefault(false);
    progress->addWidget(label6, 0, 0);
    progress->addWidget(lblTotalPols_, 0, 1);
    progress->addWidget(label8, 1, 0);
    progress->addWidget(lblPolsProcessed_, 1, 1);
    progress->addWidget(progressBar1_, 2, 0, 1, 2);
    progress->addWidget(cmdAbort_, 3, 1, Qt::AlignRight);
    layout->addWidget(frmProgress_);
    frmProgress_->hide();

    for (const SizeEntry* e : {&txtMaxSize_, &txtMinSize_, &txtSamplingRate_}) {
        // The lambdas keep their own copy of the two pointers, as the loop variable is gone when
        // the signals arrive. Connecting comes after the spinners got their first values, so
        // setting those does not run the handlers.
        const SizeEntry entry = *e;
        connect(entry.spin, &UpDownCounter::Change, this, [this, entry] { updwn_Change(entry); });
        connect(entry.box, &QLineEdit::textChanged, this, [this, entry] { txt_Change(entry); });
    }
    connect(cmdCompute_, &QPushButton::clicked, this, [this] { cmdCompute_Click(); });
    connect(cmdAbort_, &QPushButton::clicked, this, [this] { RequestAbort(); });

    // Comes last because Form_Load needs the finished frames, whose size hint it reads.
    ReportFailuresOf(kObject, "Form_Load", [this] { Form_Load(); });
}

frmLightMapParameterInput::~frmLightMapParameterInput() = default;

// The dialog lives on this stack frame until exec returns, so each call starts with fresh flags
// and default entries.
void frmLightMapParameterInput::ShowModal(QWidget* owner) {
    frmLightMapParameterInput dialog(owner);
    dialog.exec();
}

void frmLightMapParameterInput::Form_Load() {
    SetCaptions_frmLightMapParameterInput(this);
    // The progress frame takes the Compute frame's place without the dialog changing its width.
    frmcmdCompute_->setMinimumWidth(frmProgress_->sizeHint().width());
}

// The rate is checked first, then the largest size, then the smallest. The largest size must be a
// whole number above 1: 256.5 stops at message 132, 1 at message 133, and 2 is the least that
// passes. When this returns true, all three boxes hold finite numbers, which callers rely on when
// they dereference FiniteNumericValue.
bool frmLightMapParameterInput::EntriesOk() const {
    const auto fail = [](int index) {
        MsgBox(gStr[index], vbOKOnly | vbInformation);
        return false;
    };
    const std::optional<double> rate = FiniteNumericValue(txtSamplingRate_.box->text());
    if (!rate)
        return fail(129);
    if (*rate < 0)
        return fail(130);
    const std::optional<double> maxSize = FiniteNumericValue(txtMaxSize_.box->text());
    if (!maxSize)
        return fail(131);
    if (*maxSize != std::round(*maxSize))
        return fail(132);
    if (*maxSize <= 1)
        return fail(133);
    if (!FiniteNumericValue(txtMinSize_.box->text()))
        return fail(134);
    return true;
}

// Setting the text fires textChanged and so runs txt_Change, which gives the spinner the same
// number. It ends there, because QLineEdit sends no signal for a text equal to the one it has.
void frmLightMapParameterInput::updwn_Change(const SizeEntry& entry) {
    ReportFailuresOf(kObject, "updwn_Change",
                     [&] { entry.box->setText(QString::number(entry.spin->Value())); });
}

// EntriesOk looks at all three boxes, so a bad entry in another box also brings its message and
// leaves this spinner as it is.
void frmLightMapParameterInput::txt_Change(const SizeEntry& entry) {
    ReportFailuresOf(kObject, "txt_Change", [&] {
        if (EntriesOk())
            entry.spin->SetValue(SpinnerValue(*FiniteNumericValue(entry.box->text())));
    });
}

void frmLightMapParameterInput::cmdCompute_Click() {
    ReportFailuresOf(kObject, "cmdCompute_Click", [this] {
        // Events run during the computation, so a second call could arrive while the first is
        // still in the loop; computing_ turns it away.
        if (computing_ || !EntriesOk())
            return;
        // Read before anything changes: a size beyond the 32-bit range fails here.
        maxMapSize_ = CLng(*FiniteNumericValue(txtMaxSize_.box->text()));
        // CLng makes a whole number of the entry, since EntriesOk does not ask for one here.
        minMapSize_ = CLng(*FiniteNumericValue(txtMinSize_.box->text()));
        samplingRate_ = *FiniteNumericValue(txtSamplingRate_.box->text());
        rayTracing_ = chkRaytracing_->isChecked() ? 1 : 0;
        lightMapNumber_ = option1_->isChecked() ? 1 : 2;
        {
            // A failure leaves the dialog as it was before Compute, so it can be tried again or
            // closed; the markers come back either way.
            struct EditingAgain {
                frmLightMapParameterInput* form;
                ~EditingAgain() {
                    form->computing_ = false;
                    form->ShowEditing();
                }
            } editingAgain{this};
            // Declared after editingAgain and therefore destroyed before it: the markers return
            // first, then the entries are unlocked. Both happen at the closing brace, so
            // UpdateCameras already finds the markers shown.
            const MarkersOff markersOff;
            ComputeLightMaps();
        }
        // The views show the new maps, also those an aborted run made.
        UpdateCameras();
        // An aborted run closed the dialog at Yes and says no more: the polygons it never reached
        // are as many as any it left out, and the user stopped it knowingly.
        if (unloaded_)
            return;
        // Reached when the walk ran to its end, or at once for a world without polygons. The
        // message comes before done, while the dialog is still open.
        TellLeftOut();
        done(QDialog::Accepted);
    });
}

void frmLightMapParameterInput::ShowEditing() {
    frmProgress_->hide();
    frmcmdCompute_->show();
    frmParam_->setEnabled(true);
}

void frmLightMapParameterInput::ComputeLightMaps() {
    TraceFailuresOf(kObject, "ComputeLightMaps", [this] {
        // The parameters are locked; Abort and Esc stay heard.
        frmcmdCompute_->hide();
        frmProgress_->show();
        frmParam_->setEnabled(false);
        // The Compute button is hidden now. With the focus on Abort, the space bar presses it, and
        // Esc passes from it up to keyPressEvent.
        cmdAbort_->setFocus();
        // The count sets the bar's range and the total in the closing message; the walk itself
        // ends when the engine returns polygon 0.
        const int32_t total = QOR_group_get_number_of_polygons(Doc().RootGroup);
        if (total == 0)
            return;
        lblTotalPols_->setText(QString::number(total));
        progressBar1_->setRange(0, total);
        progressBar1_->setValue(0);
        lblPolsProcessed_->setText(QStringLiteral("0"));
        int32_t polygon = QOR_group_get_first_polygon(Doc().RootGroup);
        leftOut_.clear();
        totalPolygons_ = total;
        // From here on done() and closeEvent no longer close the dialog but ask for an abort. An
        // old request is dropped next, so it cannot stop the new run.
        computing_ = true;
        abortRequested_ = false;
        int32_t processed = 0;
        // Light maps are saved with the world but cannot be undone.
        MarkWorldChanged();
        // Requests arrive in processEvents but are looked at on the next turn. If Abort is clicked
        // just before polygon 3 is computed, polygon 3 still gets its turn and the question
        // precedes polygon 4. A request during the last polygon brings no question, since the loop
        // is over.
        while (polygon != 0) {
            if (abortRequested_) {
                if (MsgBox(GetLocaleString(kStrAbortLightMaps), vbYesNo | vbInformation) == vbYes) {
                    // Must be cleared before done(), which would otherwise only raise the request
                    // again and leave the dialog open. done() runs Form_Unload, and the unloaded_
                    // set there stops cmdCompute_Click after the return.
                    computing_ = false;
                    done(QDialog::Rejected);
                    return;
                }
                // Any answer but Yes goes on with the polygon that was due; none is skipped.
                abortRequested_ = false;
            }
            QCoreApplication::processEvents();
            if (CreateLightMap(polygon, maxMapSize_, minMapSize_, samplingRate_, rayTracing_,
                               lightMapNumber_) == 0)
                leftOut_.push_back(polygon);
            polygon = QOR_group_get_next_polygon(Doc().RootGroup, polygon);
            ++processed;
            lblPolsProcessed_->setText(QString::number(processed));
            progressBar1_->setValue(processed);
        }
        computing_ = false;
    });
}

void frmLightMapParameterInput::TellLeftOut() {
    // The polygons left out, by the engine's reason, under their own names or their groups'
    // (with how many share a name), in the order of the world's walk.
    constexpr int32_t kReasons = 4, kFirstReasonText = 901;
    constexpr qsizetype kNamesShown = 8;
    // Indexed by the reason itself, 1 to 4, so slot 0 stays empty. Each slot lists its names in
    // the order they were first met, each with its number of polygons.
    std::vector<std::vector<std::pair<QString, int32_t>>> named(kReasons + 1);
    int32_t total = 0;
    for (const int32_t polygon : leftOut_) {
        // The engine is asked for the reason now, after the run, for the light-map number the run
        // used.
        const int32_t reason = QOR_polygon_get_lightmap_obstacle(polygon, lightMapNumber_);
        if (reason < 1 || reason > kReasons)
            continue; // made by now, or gone
        ++total;
        QString name = GetEntityName(polygon);
        if (name.isEmpty())
            name = GetEntityName(QOR_polygon_get_group(polygon));
        auto& list = named[static_cast<size_t>(reason)];
        // A linear search instead of a map keeps the order of the walk.
        const auto same =
            std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == name; });
        if (same != list.end())
            ++same->second;
        else
            list.emplace_back(name, 1);
    }
    if (total == 0)
        return;
    QString text = GetLocaleString(900).arg(total).arg(totalPolygons_);
    for (int32_t reason = 1; reason <= kReasons; ++reason) {
        const auto& list = named[static_cast<size_t>(reason)];
        int32_t count = 0, more = 0;
        QStringList shown;
        // At most eight names are written out; past that, polygons are counted, not names. Names
        // A, A, A, B give "A (3), B"; a ninth name borne by 2 polygons adds 2 to more, while count
        // takes in all of them for the heading.
        for (const auto& [name, n] : list) {
            count += n;
            if (shown.size() < kNamesShown)
                shown.push_back(n > 1 ? QStringLiteral("%1 (%2)").arg(name).arg(n) : name);
            else
                more += n;
        }
        if (count == 0)
            continue;
        if (more > 0)
            shown.push_back(GetLocaleString(905).arg(more));
        // Reasons 1 to 4 take the texts 901 to 904; 905, just behind them, is the line for the
        // names not shown.
        text += QStringLiteral("\n\n") + GetLocaleString(kFirstReasonText + reason - 1).arg(count) +
                QStringLiteral(":\n") + shown.join(QStringLiteral(", "));
    }
    MsgBox(text, vbOKOnly | vbInformation);
}

// Only sets the flag; the question is asked by the loop. Outside a run it has no effect, as
// ComputeLightMaps clears it before its first polygon.
void frmLightMapParameterInput::RequestAbort() {
    abortRequested_ = true;
}

void frmLightMapParameterInput::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // With no run going, Esc closes the dialog here; during a run it just leaves the request.
    ReportFailuresOf(kObject, "Form_KeyPress", [this] {
        if (!computing_)
            done(QDialog::Rejected);
        RequestAbort();
    });
}

// While the maps are made, closing the window is a request to abort, asked before the next
// polygon.
void frmLightMapParameterInput::closeEvent(QCloseEvent* event) {
    if (computing_) {
        RequestAbort();
        // An ignored close event keeps the window open, and the loop goes on using its widgets.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool frmLightMapParameterInput::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The filter sees the event before the box does, and the box's own handling of focus or a
        // mouse click could undo a selection made now. The zero timer selects afterwards, and is
        // dropped if the box is destroyed first.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

// Runs from done() on every real close, whether by Compute, Esc, the window's button or Yes at the
// question.
void frmLightMapParameterInput::Form_Unload() {
    unloaded_ = true;
    abortRequested_ = true;
    ShowEditing();
}

// QDialog's accept and reject end up here as well, so this one test keeps the dialog open during a
// run whichever way closing is tried.
void frmLightMapParameterInput::done(int result) {
    if (computing_) {
        RequestAbort();
        return;
    }
    ReportFailuresOf(kObject, "Form_Unload", [this] { Form_Unload(); });
    QDialog::done(result);
}
