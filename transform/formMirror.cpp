/*
 * Mirrors the selected group, with a preview that is already applied when the dialog appears. The
 * factors are 1 or -1, so applying the same ones again undoes them, and a change of axis is
 * RestoreToOriginal followed by Mirror. mirrorScale_ remembers what is applied and mirroredGrp_ to
 * which group, the selected one or its copy; both must match the scene before the next step. OK
 * records the result and Cancel takes it back, and done_ lets just one of them act.
 */
#include "transform/formMirror.h"

#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SceneHub.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"
#include "transform/SelectionEdits.h"
#include "transform/TransformHost.h"
#include "undo/ActionMirror.h"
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
#include <utility>

namespace {

const QString kForm = QStringLiteral("formMirror");
constexpr int kSelectSingleGroup = 63;
constexpr int kMirrorTitle = 87;

// The factors of each option: X, Y, Z, XY, YZ, XZ, XYZ.
const Vector3D kOptionFactors[7] = {{-1, 1, 1},  {1, -1, 1},  {1, 1, -1},  {-1, -1, 1},
                                    {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}};

std::function<void(formMirror&)>& ModalRunner() {
    static std::function<void(formMirror&)> runner;
    return runner;
}

} // namespace

void MirrorObjects() {
    TraceFailuresOf(QStringLiteral("Form1"), "MirrorObjects", [&] {
        if (Sel().SelectedEntityType() != EntityGroup) {
            MsgBox(gStr[kSelectSingleGroup], vbInformation | vbOKOnly, gStr[kMirrorTitle]);
            return;
        }
        formMirror::ShowModal(RequireTransformHost().DialogOwner());
    });
}

formMirror::formMirror(QWidget* owner) : QDialog(owner) {
    setObjectName(kForm);
    setModal(true);
    BuildControls();
    // Runs after BuildControls, because the first Mirror reads the option buttons and the captions
    // are set on existing controls.
    Form_Load();
}

formMirror::~formMirror() = default;

void formMirror::SetModalRunner(std::function<void(formMirror&)> runner) {
    ModalRunner() = std::move(runner);
}

void formMirror::ShowModal(QWidget* owner) {
    formMirror dialog(owner);
    if (ModalRunner())
        ModalRunner()(dialog);
    else
        dialog.exec();
}

void formMirror::BuildControls() {
    auto* column = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    const char* texts[7] = {"X", "Y", "Z", "XY", "YZ", "XZ", "XYZ"};
    for (int i = 0; i < 7; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(texts[i]), frame);
        option->setObjectName(Indexed("opnAxis", i));
        // Fills column by column: X, Y, Z, then XY, YZ, XZ, then XYZ alone. YZ, index 4, lands in
        // row 1, column 1. The index also picks the entry of kOptionFactors, so both orders must
        // stay alike.
        grid->addWidget(option, i % 3, i / 3);
        opnAxis_[static_cast<std::size_t>(i)] = option;
        connect(option, &QRadioButton::clicked, this, [this] { opnAxis_Click(); });
    }
    column->addWidget(frame);
    chkCopy_ = new QCheckBox(QStringLiteral("Create Copy"), this);
    chkCopy_->setObjectName(QStringLiteral("chkCopy"));
    connect(chkCopy_, &QCheckBox::clicked, this, [this] { chkCopy_Click(); });
    column->addWidget(chkCopy_);
    auto* buttonFrame = new QGroupBox(this);
    buttonFrame->setObjectName(QStringLiteral("Frame4"));
    auto* buttons = new QHBoxLayout(buttonFrame);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), buttonFrame);
    ok->setObjectName(QStringLiteral("cmdOk"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), buttonFrame);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addWidget(buttonFrame);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    frame->setTitle(QStringLiteral("Mirror Axis"));
    setWindowTitle(QStringLiteral("Mirror:"));
}

void formMirror::Form_Load() {
    ReportFailuresOf(kForm, "Form_Load", [&] {
        SetCaptions_formMirror(this);
        if (!RequireTransformHost().WorldLoaded())
            return;
        mirroredGrp_ = Sel().SelectedEntity();
        original_.Read(Sel().SelectedEntity());
        // The whole group is mirrored, whatever is being edited in it.
        positions_ = PositionsOfSelection(WorkspaceEditMode{});
        entry_ = NewUndoEntry(ActionCode::Mirror);
        Mirror();
    });
}

void formMirror::Mirror() {
    TraceFailuresOf(kForm, "Mirror", [&] {
        // With no option checked the factors stay (1, 1, 1): coordinates keep their signs, yet the
        // product is not 0, so the state counts as applied.
        mirrorScale_ = {1, 1, 1};
        for (int i = 0; i < 7; ++i)
            if (opnAxis_[static_cast<std::size_t>(i)]->isChecked()) {
                mirrorScale_ = kOptionFactors[i];
                break;
            }
        MirrorGroup(mirroredGrp_, mirrorScale_);
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

void formMirror::RestoreToOriginal() {
    TraceFailuresOf(kForm, "RestoreToOriginal", [&] {
        // A product of 0 marks that nothing is applied; the options' factors give 1 or -1, as XZ
        // does with -1 * 1 * -1 = 1.
        if (mirrorScale_[0] * mirrorScale_[1] * mirrorScale_[2] == 0)
            return;
        // The second pass with the same factors undoes the first: x = 3 went to -3 and comes back
        // to 3.
        MirrorGroup(mirroredGrp_, mirrorScale_);
        // The snapshots belong to the selected group, so a copy must not receive them.
        if (mirroredGrp_ == Sel().SelectedEntity()) {
            original_.Restore();
            positions_.Write();
        }
    });
}

// Duplicates the selected group as it is now, so the caller restores it first. The new group
// becomes the one later previews work on.
void formMirror::MakeCopy() {
    mirroredGrp_ = QOR_group_duplicate_tree(Sel().SelectedEntity());
    QOR_group_set_father_group(mirroredGrp_, Doc().RootGroup);
    // A copy of a hidden group comes out shown, as the node it gets says.
    QOR_group_disable(mirroredGrp_, 0);
    const QString name = GetEntityName(Sel().SelectedEntity());
    QOR_group_set_name(mirroredGrp_, (name + QStringLiteral("_Mirror")).toLocal8Bit().constData());
}

void formMirror::opnAxis_Click() {
    ReportFailuresOf(kForm, "opnAxis_Click", [&] {
        RestoreToOriginal();
        Mirror();
    });
}

void formMirror::chkCopy_Click() {
    ReportFailuresOf(kForm, "chkCopy_Click", [&] {
        if (!chkCopy_->isChecked()) {
            // The selected group was put back when the copy was made, so deleting the copy is
            // enough before mirroring in place.
            QOR_group_delete_members(mirroredGrp_);
            mirroredGrp_ = Sel().SelectedEntity();
        } else {
            // Must precede MakeCopy: otherwise the copy would start out mirrored and the selected
            // group would stay so.
            RestoreToOriginal();
            MakeCopy();
        }
        Mirror();
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
}

void formMirror::cmdOk_Click() {
    if (done_)
        return;
    done_ = true;
    ReportFailuresOf(kForm, "cmdOk_Click", [&] {
        // entry_ is handed over and left null; a new entry steps in when Form_Load made none.
        const std::shared_ptr<ActionUndoRedo> entry =
            entry_ ? std::exchange(entry_, nullptr) : NewUndoEntry(ActionCode::Mirror);
        entry->Record<ActionMirror>()->SetParameters(Sel().SelectedEntity(), mirroredGrp_, mirrorScale_);
        entry->Record<ActionMirror>()->SetNormalsBefore(original_);
        // A mirrored copy leaves the selected group's points alone, so just the mirror in place
        // keeps them.
        if (mirroredGrp_ == Sel().SelectedEntity())
            entry->KeepPositionsBefore(positions_);
        PushUndoEntry(entry);
        if (chkCopy_->isChecked()) {
            // The copy is a group of the top level.
            const int32_t copy[] = {mirroredGrp_};
            Doc().AddGroups(copy, Doc().RootGroup);
            // Selected through the document, so the trees, panels and menus follow the copy.
            Sel().SelectKeepingPrevious(EntityGroup, mirroredGrp_);
            GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
        }
    });
    // Back to the mark for nothing applied, so a later RestoreToOriginal would leave the accepted
    // mirror alone.
    mirrorScale_ = {0, 0, 0};
    QDialog::accept();
}

void formMirror::cmdCancel_Click() {
    if (done_)
        return;
    done_ = true;
    ReportFailuresOf(kForm, "cmdCancel_Click", [&] {
        // A copy is simply dropped, since the selected group already stands at its original; a
        // mirror in place is undone.
        if (chkCopy_->isChecked())
            QOR_group_delete_members(mirroredGrp_);
        else
            RestoreToOriginal();
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    });
    mirrorScale_ = {0, 0, 0};
    // Must name the base version: the override would come back to cmdCancel_Click, return at done_
    // and leave the dialog open.
    QDialog::reject();
}

// Esc and the close box take the preview back as Cancel does: neither may leave a mirror
// without an undo entry, nor a copy without its tree node.
void formMirror::reject() {
    cmdCancel_Click();
}

void formMirror::closeEvent(QCloseEvent* event) {
    cmdCancel_Click();
    event->accept();
}
