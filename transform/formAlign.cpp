/*
 * Runs a modal dialog that lines the selection up with a target entity on the ticked axes and
 * shows the result in the scene as options are clicked. ShowModal sets the target, loads and runs
 * the dialog; Form_Load keeps the start locations and measures the target once. A click goes
 * through Align to Place, which sets the entities from those start locations and not from where
 * the last preview left them. Ok records the start state in an undo entry, while Cancel, Esc and
 * the close box put it back; done_ lets just one of these endings happen.
 */
#include "transform/formAlign.h"

#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "engine/Qor.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "scene/SelectionTransforms.h"
#include "scene/WorkspaceEditMode.h"
#include "transform/SelectionEdits.h"
#include "transform/TransformHost.h"
#include "undo/ActionAlign.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("formAlign");
// The order is that of the four radio buttons in each frame, since Checked returns a button's
// index and GetAlignedLoc compares it with these values.
enum Anchor { Minimum, Center, PivotPoint, Maximum };

// A function-local static, so the runner exists on first use whatever the order in which globals
// are set up.
std::function<void(formAlign&)>& ModalRunner() {
    static std::function<void(formAlign&)> runner;
    return runner;
}

BoxExtents GroupBox(int32_t group) {
    BoxExtents box{};
    QOR_group_get_bounding_box(group, box.data());
    return box;
}

// Cameras are measured through their marker group; the result is 0 when the document has no camera
// markers.
int32_t CameraMarker(int32_t camera) {
    return Doc().CameraMarkers ? Doc().CameraMarkers->GetCamGrp(camera) : 0;
}

int32_t LightMarker(int32_t light) {
    return Doc().LightMarkers ? Doc().LightMarkers->GetLightGrp(light) : 0;
}

int Checked(const std::array<QRadioButton*, 4>& options) {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i]->isChecked())
            return static_cast<int>(i);
    return Center;
}

} // namespace

formAlign::formAlign(QWidget* owner) : QDialog(owner) {
    setObjectName(kForm);
    setModal(true);
    BuildControls();
}

formAlign::~formAlign() = default;

void formAlign::SetModalRunner(std::function<void(formAlign&)> runner) {
    ModalRunner() = std::move(runner);
}

// The target has to be set before Form_Load, which measures it. The dialog lives on the stack, so
// it and its start locations are gone once the runner or exec returns.
void formAlign::ShowModal(QWidget* owner, int32_t kind, int32_t target) {
    formAlign dialog(owner);
    dialog.SetTargetEntity(kind, target);
    dialog.Form_Load();
    if (ModalRunner())
        ModalRunner()(dialog);
    else
        dialog.exec();
}

void formAlign::BuildControls() {
    auto* column = new QVBoxLayout(this);
    auto* axes = new QHBoxLayout;
    for (int k = 0; k < 3; ++k) {
        auto* box = new QCheckBox(this);
        box->setObjectName(Indexed("chkCoordinate", k));
        axes->addWidget(box);
        chkCoordinate_[static_cast<std::size_t>(k)] = box;
        connect(box, &QCheckBox::clicked, this,
                [this] { ReportFailuresOf(kForm, "chkCoordinate_Click", [&] { Align(); }); });
    }
    column->addLayout(axes);
    auto* anchors = new QHBoxLayout;
    // Each tuple points at a member array, so the loop fills opnCurrObj_ and then opnTargetObj_.
    // The frames are the buttons' parents, which makes Qt keep one choice per frame, independent
    // of the other frame.
    for (auto [frameName, optionName, options] : {std::tuple{"Frame2", "opnCurrObj", &opnCurrObj_},
                                                  std::tuple{"Frame3", "opnTargetObj", &opnTargetObj_}}) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName(QString::fromLatin1(frameName));
        auto* list = new QVBoxLayout(frame);
        for (int i = 0; i < 4; ++i) {
            auto* option = new QRadioButton(frame);
            option->setObjectName(Indexed(optionName, i));
            list->addWidget(option);
            (*options)[static_cast<std::size_t>(i)] = option;
            const char* proc = options == &opnCurrObj_ ? "opnCurrObj_Click" : "opnTargetObj_Click";
            // The clicked signal answers the user and not setChecked, so checking Center below
            // doesn't start an alignment before Form_Load has measured anything.
            connect(option, &QRadioButton::clicked, this,
                    [this, proc] { ReportFailuresOf(kForm, proc, [&] { Align(); }); });
        }
        (*options)[Center]->setChecked(true);
        anchors->addWidget(frame);
    }
    column->addLayout(anchors);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Captions in the design language until the load sets them.
    const char* axisTexts[3] = {"X Position", "Y Position", "Z Position"};
    const char* anchorTexts[4] = {"Minimum", "Center", "Pivot Point", "Maximum"};
    for (int k = 0; k < 3; ++k)
        chkCoordinate_[static_cast<std::size_t>(k)]->setText(QString::fromLatin1(axisTexts[k]));
    for (int i = 0; i < 4; ++i) {
        opnCurrObj_[static_cast<std::size_t>(i)]->setText(QString::fromLatin1(anchorTexts[i]));
        opnTargetObj_[static_cast<std::size_t>(i)]->setText(QString::fromLatin1(anchorTexts[i]));
    }
    ok->setText(QStringLiteral("&Ok"));
    cancel->setText(QStringLiteral("&Cancel"));
    setWindowTitle(QStringLiteral("Align"));
}

void formAlign::SetTargetEntity(int32_t kind, int32_t target) {
    targetEntityType_ = kind;
    targetEntity_ = target;
}

void formAlign::Form_Load() {
    ReportFailuresOf(kForm, "Form_Load", [&] {
        SetCaptions_formAlign(this);
        switch (Sel().SelectedEntityType()) {
        case EntityGroup:
        case EntityCamera:
        case EntityLight:
            GetEntityLocation(Sel().SelectedEntity(), Sel().SelectedEntityType(), origLoc_);
            break;
        case EntityMultiple:
            // The set counts from 1 and the vectors from 0, so Place finds the start of member i
            // at i - 1. The vectors are appended to and not cleared here, so a dialog is to be
            // loaded once.
            for (int32_t i = 1; i <= Sel().SelObjects().NumOfGrps(); ++i)
                origGrpLocs_.push_back(GroupLocation(Sel().SelObjects().GetGrp(i)));
            for (int32_t i = 1; i <= Sel().SelObjects().NumOfCams(); ++i)
                origCamLocs_.push_back(GroupLocation(CameraMarker(Sel().SelObjects().GetCam(i))));
            for (int32_t i = 1; i <= Sel().SelObjects().NumOfLights(); ++i)
                origLightLocs_.push_back(GroupLocation(LightMarker(Sel().SelObjects().GetLight(i))));
            break;
        default:
            break;
        }
        // The whole entities move, whatever is being edited in the group.
        positionsBefore_ = PositionsOfSelection(WorkspaceEditMode{});
        // A camera's or light's own marker box, not the world's, for Minimum and Maximum.
        int32_t boxGroup = targetEntity_;
        if (targetEntityType_ == EntityCamera)
            boxGroup = CameraMarker(targetEntity_);
        else if (targetEntityType_ == EntityLight)
            boxGroup = LightMarker(targetEntity_);
        const BoxExtents box = GroupBox(boxGroup);
        targetObjMin_ = {box[0], box[1], box[2]};
        targetObjMax_ = {box[3], box[4], box[5]};
        GetEntityLocation(targetEntity_, targetEntityType_, targetObjCenter_);
        // A group has a rotation point of its own; for a camera or light Pivot Point and Center
        // give the same anchor.
        if (targetEntityType_ == EntityGroup)
            QOR_group_get_rotate_reference_point(targetEntity_, targetObjPivot_.data());
        else
            targetObjPivot_ = targetObjCenter_;
    });
}

void formAlign::MeasureCurrent(int32_t group) {
    const BoxExtents box = GroupBox(group);
    currObjMin_ = {box[0], box[1], box[2]};
    currObjMax_ = {box[3], box[4], box[5]};
}

// Works out each ticked axis alone and leaves the others at the value passed in. The location is
// taken as the middle of the entity's box. With a target maximum of 10 and a current box from 2 to
// 6, half is 2: aligning the minimum gives 12, so the box runs from 10 to 14, and aligning the
// maximum gives 8, so it runs from 6 to 10.
void formAlign::GetAlignedLoc(Vector3D& location) const {
    const int current = Checked(opnCurrObj_);
    const int target = Checked(opnTargetObj_);
    for (int k = 0; k < 3; ++k) {
        if (!chkCoordinate_[static_cast<std::size_t>(k)]->isChecked())
            continue;
        const double anchor = target == Minimum      ? targetObjMin_[k]
                              : target == Center     ? targetObjCenter_[k]
                              : target == PivotPoint ? targetObjPivot_[k]
                                                     : targetObjMax_[k];
        // The box is read wherever the last preview put it, but moving it doesn't change this
        // size.
        const double half = (currObjMax_[k] - currObjMin_[k]) / 2;
        location[k] = current == Minimum      ? anchor + half
                      : current == Center     ? anchor
                      : current == PivotPoint ? anchor - currObjPivotOffset_[k]
                                              : anchor - half;
    }
}

void formAlign::Align() {
    TraceFailuresOf(kForm, "Align", [&] {
        Place(true);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

// Every entity being aligned at its start location, passed through GetAlignedLoc on its own
// box when aligned: the preview always starts again from the locations measured at opening.
void formAlign::Place(bool aligned) {
    // loc is a copy, so the start locations stay as measured for the next preview and for Cancel.
    auto placed = [&](int32_t boxGroup, Vector3D loc) {
        if (aligned) {
            MeasureCurrent(boxGroup);
            GetAlignedLoc(loc);
        }
        return loc;
    };
    switch (Sel().SelectedEntityType()) {
    case EntityGroup:
        QOR_group_set_location(Sel().SelectedEntity(), placed(Sel().SelectedEntity(), origLoc_).data());
        // The selected polygons and points moved with their group.
        Sel().WorldMoved(Selection::Moved::GroupParts);
        break;
    case EntityCamera:
        if (Doc().CameraMarkers)
            Doc().CameraMarkers->SetLocation(Sel().SelectedEntity(),
                                             placed(CameraMarker(Sel().SelectedEntity()), origLoc_));
        // The camera panel and the views through the camera follow it.
        GetSceneHub().CameraChanged.Emit(Sel().SelectedEntity());
        break;
    case EntityLight:
        if (Doc().LightMarkers)
            Doc().LightMarkers->SetLocation(Sel().SelectedEntity(),
                                            placed(LightMarker(Sel().SelectedEntity()), origLoc_));
        GetSceneHub().LightChanged.Emit(Sel().SelectedEntity());
        break;
    case EntityMultiple: {
        const MultipleSelection& set = Sel().SelObjects();
        // Stops at the shorter of the two lists, so a member without a recorded start is left
        // where it is.
        for (int32_t i = 1; i <= set.NumOfGrps() && i <= static_cast<int32_t>(origGrpLocs_.size()); ++i) {
            const int32_t group = set.GetGrp(i);
            QOR_group_set_location(group,
                                   placed(group, origGrpLocs_[static_cast<std::size_t>(i - 1)]).data());
        }
        for (int32_t i = 1; i <= set.NumOfCams() && i <= static_cast<int32_t>(origCamLocs_.size()); ++i)
            if (Doc().CameraMarkers)
                Doc().CameraMarkers->SetLocation(
                    set.GetCam(i),
                    placed(CameraMarker(set.GetCam(i)), origCamLocs_[static_cast<std::size_t>(i - 1)]));
        for (int32_t i = 1; i <= set.NumOfLights() && i <= static_cast<int32_t>(origLightLocs_.size()); ++i)
            if (Doc().LightMarkers)
                Doc().LightMarkers->SetLocation(
                    set.GetLight(i),
                    placed(LightMarker(set.GetLight(i)), origLightLocs_[static_cast<std::size_t>(i - 1)]));
        // Told once, when the last member is in place, as the centre depends on all of them.
        Sel().WorldMoved(Selection::Moved::MembersAndCentre);
        break;
    }
    default:
        break;
    }
}

void formAlign::cmdCancel_Click() {
    if (done_)
        return;
    // Set before the work, so a close event or a reject that arrives while the dialog is closing
    // returns at once.
    done_ = true;
    ReportFailuresOf(kForm, "cmdCancel_Click", [&] {
        // The start locations go back first, with their notifications, and the kept positions are
        // then written over them.
        Place(false);
        positionsBefore_.Write();
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
    // The base version is called by name, since plain reject() is the override that leads back
    // here.
    QDialog::reject();
}

void formAlign::cmdOk_Click() {
    if (done_)
        return;
    done_ = true;
    ReportFailuresOf(kForm, "cmdOk_Click", [&] {
        // The preview already stands in the scene, so nothing is moved here; the entry gets the
        // start locations and the kept positions as the state before.
        const auto entry = NewUndoEntry(ActionCode::Align);
        entry->Record<ActionAlign>()->SetAlignedEntity(Sel().SelectedEntityType(), Sel().SelectedEntity(),
                                                       origLoc_, &Sel().SelObjects(), origGrpLocs_,
                                                       origCamLocs_, origLightLocs_);
        entry->KeepPositionsBefore(positionsBefore_);
        PushUndoEntry(entry);
    });
    // With done_ set, a close event that follows can't take the alignment back.
    QDialog::accept();
}

// Esc and the close box take the preview back as Cancel does: neither may leave a moved
// selection without an undo entry.
void formAlign::reject() {
    cmdCancel_Click();
}

void formAlign::closeEvent(QCloseEvent* event) {
    // Accepted even when done_ made the call above return at once, so the window may still close
    // after Ok.
    cmdCancel_Click();
    event->accept();
}
