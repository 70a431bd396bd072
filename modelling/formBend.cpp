#include "modelling/formBend.h"

#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "engine/Qor.h"
#include "modelling/ModellingDialogHost.h"
#include "scene/BoundingBox.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/PolygonHelpers.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "undo/GroupReplacement.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kObject = QStringLiteral("formBend");
constexpr double kPi = 3.14159265358979;
// Groups from this many polygons up show the busy cursor while they are bent.
constexpr int32_t kBusyPolygons = 2000;

QDoubleSpinBox* NewSpinner(QWidget* parent, const char* name, double minimum, double maximum) {
    auto* spinner = new QDoubleSpinBox(parent);
    spinner->setObjectName(QLatin1String(name));
    spinner->setRange(minimum, maximum);
    spinner->setDecimals(2);
    spinner->setSingleStep(1.0);
    spinner->setValue(0.0);
    spinner->setKeyboardTracking(false);
    return spinner;
}

} // namespace

formBend::formBend(QWidget* owner) : ToolDialog(owner) {
    setObjectName(kObject);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* axisRow = new QHBoxLayout(frame1);
    for (int i = 0; i < 3; ++i) {
        opnAlongAxis_[i] = new QRadioButton(frame1);
        opnAlongAxis_[i]->setObjectName(Indexed("opnAlongAxis", i));
        axisRow->addWidget(opnAlongAxis_[i]);
    }
    opnAlongAxis_[0]->setChecked(true);
    layout->addWidget(frame1);

    auto* frame3 = new QGroupBox(this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* angRow = new QHBoxLayout(frame3);
    auto* label1 = new QLabel(frame3);
    label1->setObjectName(QStringLiteral("Label1"));
    spnAng_ = NewSpinner(frame3, "spnAng", -10000.0, 10000.0);
    angRow->addWidget(label1);
    angRow->addWidget(spnAng_);
    layout->addWidget(frame3);

    auto* frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* dirRow = new QHBoxLayout(frame2);
    auto* label2 = new QLabel(frame2);
    label2->setObjectName(QStringLiteral("Label2"));
    spnDir_ = NewSpinner(frame2, "spnDir", 0.0, 360.0);
    dirRow->addWidget(label2);
    dirRow->addWidget(spnDir_);
    layout->addWidget(frame2);

    auto* frame5 = new QGroupBox(this);
    frame5->setObjectName(QStringLiteral("Frame5"));
    auto* checkRow = new QHBoxLayout(frame5);
    chkInteractive_ = new QCheckBox(frame5);
    chkInteractive_->setObjectName(QStringLiteral("chkInteractive"));
    checkRow->addWidget(chkInteractive_);
    layout->addWidget(frame5);

    auto* frame4 = new QGroupBox(this);
    frame4->setObjectName(QStringLiteral("Frame4"));
    auto* buttons = new QHBoxLayout(frame4);
    cmdOk_ = new QPushButton(frame4);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel_ = new QPushButton(frame4);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in a spinner takes its value; it does not end the dialog.
    cmdOk_->setAutoDefault(false);
    cmdCancel_->setAutoDefault(false);
    buttons->addWidget(cmdOk_);
    buttons->addWidget(cmdCancel_);
    layout->addWidget(frame4);

    for (QDoubleSpinBox* spinner : {spnAng_, spnDir_}) {
        connect(spinner, &QDoubleSpinBox::valueChanged, this, [this] { spn_Changed(); });
        connect(spinner, &QAbstractSpinBox::editingFinished, this, [this] { spn_Finished(); });
        spinner->installEventFilter(this);
    }
    connect(cmdOk_, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // Esc reaches QDialog::reject as the Cancel button does.
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    ReportFailuresOf(kObject, "Form_Load", [this] { Form_Load(); });
}

void formBend::ShowModal(QWidget* owner) {
    formBend dialog(owner);
    dialog.exec();
}

void formBend::Form_Load() {
    SetCaptions_formBend(this);
    if (Sel().SelectedEntityType() != EntityGroup || Sel().SelectedEntity() == 0)
        return;
    // Read before it leaves the world: closing or Undo puts it back under its father, hidden again
    // if it was hidden.
    source_ = ReplacedGroupOf(Sel().SelectedEntity());
    bentGrp_ = QOR_group_duplicate_tree(source_.group);
    ShowBentGroupSelected();
    QOR_group_set_father_group(bentGrp_, source_.father);
    const int32_t source[] = {source_.group};
    Doc().RemoveGroups(source);
    loaded_ = true;
}

void formBend::ShowBentGroupSelected() const {
    // The preview stands in for the source as the selected group while the dialog is up; nothing
    // follows it, and the previous selection stays.
    Sel().SelectQuietlyKeepingPrevious(EntityGroup, bentGrp_);
}

void formBend::spn_Changed() {
    if (!chkInteractive_->isChecked() || bendQueued_)
        return;
    // Gathered: the changes that arrive before the bend runs are served by that one bend.
    bendQueued_ = true;
    Later([this] { ReportFailuresOf(kObject, "spn_Changed", [this] { BendIfQueued(); }); });
}

void formBend::spn_MouseUp() {
    if (chkInteractive_->isChecked())
        return;
    ReportFailuresOf(kObject, "spn_MouseUp", [this] { Bend(); });
}

void formBend::spn_Finished() {
    ReportFailuresOf(kObject, "spn_Finished", [this] { Bend(); });
}

void formBend::BendIfQueued() {
    if (bendQueued_)
        Bend();
}

bool formBend::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && (watched == spnAng_ || watched == spnDir_)) {
        // After the spinner has seen the release and taken its last step.
        Later([this] { spn_MouseUp(); });
    }
    return QDialog::eventFilter(watched, event);
}

void formBend::Bend() {
    TraceFailuresOf(kObject, "Bend", [this] {
        bendQueued_ = false;
        if (!loaded_ || Unloaded())
            return;
        const ModellingBusyCursor busy(QOR_group_get_number_of_polygons(source_.group) >= kBusyPolygons);
        QOR_group_delete_members(bentGrp_);
        QOR_group_disable(source_.group, 0);
        bentGrp_ = QOR_group_duplicate_tree(source_.group);
        QOR_group_set_father_group(bentGrp_, source_.father);
        ShowBentGroupSelected();
        QOR_group_disable(source_.group, 1);

        const double a = spnAng_->value() * kPi / 180.0;
        const double d = spnDir_->value() * kPi / 180.0;
        if (a == 0)
            return;
        double pivot[3] = {};
        QOR_group_get_rotate_reference_point(bentGrp_, pivot);
        double box[6] = {};
        QOR_group_get_bounding_box(bentGrp_, box);
        const double sinD = std::sin(d);
        const double cosD = std::cos(d);
        // The axis bent along, then the two across it: the direction is measured from u to w.
        const int ax = opnAlongAxis_[0]->isChecked() ? 0 : opnAlongAxis_[1]->isChecked() ? 1 : 2;
        const int u = ax == 0 ? 1 : 0;
        const int w = ax == 2 ? 1 : 2;
        const double r0 = (box[ax + 3] - box[ax]) / a;
        if (r0 == 0)
            return;

        for (int32_t pol = QOR_group_get_first_polygon(bentGrp_); pol != 0;
             pol = QOR_group_get_next_polygon(bentGrp_, pol)) {
            for (int32_t pt = QOR_polygon_get_first_point(pol); pt != 0; pt = QOR_point_get_next_point(pt)) {
                double q[3] = {};
                QOR_point_get_xyz(pt, q);
                for (int k = 0; k < 3; ++k)
                    q[k] -= pivot[k];
                const double theta = kPi - q[ax] / r0;
                const double c = std::cos(theta);
                const double s = std::sin(theta);
                // The offset from the line through the pivot along the axis, in the bend direction.
                const double t = q[u] * cosD + q[w] * sinD;
                const double r = r0 - t;
                double p[3] = {};
                p[ax] = r * s + pivot[ax];
                p[u] = (c + 1) * r * cosD + pivot[u] + q[u];
                p[w] = (c + 1) * r * sinD + pivot[w] + q[w];
                QOR_point_set_xyz(pt, p);
            }
        }
        ValidateGroupPolygons(bentGrp_);
        Sel().MeasureSelBoundingBox(bentGrp_);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

void formBend::cmdOk_Click() {
    ReportFailuresOf(kObject, "cmdOk_Click", [this] {
        // A spinner's typed value not yet taken, or a gathered change, is bent before committing.
        TakeTypedValue();
        if (bendQueued_)
            Bend();
        if (!loaded_)
            return accept();
        const int32_t bent[] = {bentGrp_};
        Doc().AddGroups(bent, source_.father);
        ok_ = true;
        accept();
    });
}

// Cancel, Esc and the close box end here as well as OK.
void formBend::Form_Unload(int) {
    if (!loaded_)
        return;
    if (ok_) {
        CommitGroupReplacement(source_, bentGrp_);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
        return;
    }
    PutBackReplacedGroup(source_);
    // The preview goes before the selection is told, so what follows the notice (the status
    // bar's counts among it) sees the world without it.
    QOR_group_delete_members(bentGrp_);
    // The source's node came back new: selected again through the document, so the trees,
    // panels and status bar show it selected as before the dialog. The previous selection is
    // the one before the dialog, never the preview.
    Sel().PutBack(EntityGroup, source_.group);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
}
