/*
 * Takes a copy count and three offsets from the user, then copies the selected groups as one
 * undoable step. Each axis pairs a text box with an up-down, and both work on one remembered text:
 * typing replaces it, an arrow step adds to it and rewrites the box, and a rejected text is put
 * back from it. OK runs MakeCopies, which gathers the sources from the selection, has
 * DuplicateGroup build and place each copy, then selects the copies. The undo entry is filled from
 * that new selection, so selecting must come before recording.
 */
#include "modelling/formDuplicate.h"

#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "modelling/ModellingDialogHost.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/GroupNames.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "undo/ActionCreate.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/GroupReplacement.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace {

const QString kObject = QStringLiteral("formDuplicate");
// Dynamic property on each axis's up-down, not on its text box, holding the last text that passed
// the number check.
const char* const kRemembered = "LastValidOffset";

} // namespace

formDuplicate::formDuplicate(QWidget* owner) : ToolDialog(owner) {
    setObjectName(kObject);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* copiesRow = new QHBoxLayout(frame2);
    auto* label2 = new QLabel(frame2);
    label2->setObjectName(QStringLiteral("Label2"));
    lblCopies_ = new QLabel(QStringLiteral("1"), frame2);
    lblCopies_->setObjectName(QStringLiteral("lblCopies"));
    lblCopies_->setMinimumWidth(24);
    updwnCopies_ = new UpDownCounter(frame2);
    updwnCopies_->setObjectName(QStringLiteral("updwnCopies"));
    updwnCopies_->SetRange(1, 99);
    updwnCopies_->SetValue(1);
    copiesRow->addWidget(label2);
    copiesRow->addWidget(lblCopies_);
    copiesRow->addWidget(updwnCopies_);
    layout->addWidget(frame2);

    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame1);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(frame1);
        label->setObjectName(Indexed("Label1", i));
        txtOffset_[i] = new QLineEdit(QStringLiteral("0"), frame1);
        txtOffset_[i]->setObjectName(Indexed("txtOffset", i));
        txtOffset_[i]->installEventFilter(this);
        updwnOffset_[i] = new UpDownCounter(frame1);
        updwnOffset_[i]->setObjectName(Indexed("updwnOffset", i));
        // The counter rests at 0 in the middle, so its value after a click is the signed step
        // itself.
        updwnOffset_[i]->SetRange(-1, 1);
        grid->addWidget(label, i, 0);
        grid->addWidget(txtOffset_[i], i, 1);
        grid->addWidget(updwnOffset_[i], i, 2);
        connect(txtOffset_[i], &QLineEdit::textChanged, this, [this, i] { txtOffset_Change(i); });
        connect(updwnOffset_[i], &UpDownCounter::Change, this, [this, i] { updwnOffset_Change(i); });
    }
    layout->addWidget(frame1);

    auto* frame3 = new QGroupBox(this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* buttons = new QHBoxLayout(frame3);
    cmdOk_ = new QPushButton(frame3);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    // Keeps Enter in an offset box from pressing the button, which Qt would otherwise do for a
    // push button in a dialog.
    cmdOk_->setAutoDefault(false);
    cmdCancel_ = new QPushButton(frame3);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    buttons->addWidget(cmdOk_);
    buttons->addWidget(cmdCancel_);
    layout->addWidget(frame3);

    connect(updwnCopies_, &UpDownCounter::Change, this, [this] { updwnCopies_Change(); });
    connect(cmdOk_, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // Esc reaches QDialog::reject as the Cancel button does.
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

    // The boxes got their "0" before textChanged was connected, so no handler has stored it yet.
    // Without this seed, a bad first edit would be replaced by an empty text.
    ReportFailuresOf(kObject, "Form_Load", [this] {
        SetCaptions_formDuplicate(this);
        for (int i = 0; i < 3; ++i)
            updwnOffset_[i]->setProperty(kRemembered, txtOffset_[i]->text());
    });
}

void formDuplicate::ShowModal(QWidget* owner) {
    formDuplicate dialog(owner);
    dialog.exec();
}

void formDuplicate::updwnCopies_Change() {
    lblCopies_->setText(QString::number(updwnCopies_->Value()));
}

// Putting the old text back fires textChanged again, so this handler re-enters once with a text
// that was accepted before, and stops there. With "5" remembered, typing "5x" ends as "5".
void formDuplicate::txtOffset_Change(int index) {
    ReportFailuresOf(kObject, "txtOffset_Change", [this, index] {
        QLineEdit* box = txtOffset_[index];
        // Only finite numbers: the engine would keep no infinite position.
        if (FiniteNumericValue(box->text()))
            updwnOffset_[index]->setProperty(kRemembered, box->text());
        else
            box->setText(updwnOffset_[index]->property(kRemembered).toString());
    });
}

void formDuplicate::txtOffset_LostFocus(int index) {
    txtOffset_[index]->setText(updwnOffset_[index]->property(kRemembered).toString());
}

void formDuplicate::updwnOffset_Change(int index) {
    ReportFailuresOf(kObject, "updwnOffset_Change", [this, index] {
        UpDownCounter* updown = updwnOffset_[index];
        const int32_t v = updown->Value();
        // A change that leaves the counter at 0 carries no step, so the reset at the end of this
        // handler cannot add anything.
        if (v == 0)
            return;
        // Steps from the remembered text, not from the box: "2.5" with a down click (v = -1) gives
        // 1.5.
        const double value = FiniteNumericValue(updown->property(kRemembered).toString()).value_or(0.0) + v;
        // Fifteen significant digits hide binary rounding noise: 1.1 - 1 shows as 0.1, not
        // 0.10000000000000009.
        const QString text = QString::number(value, 'g', 15);
        updown->setProperty(kRemembered, text);
        txtOffset_[index]->setText(text);
        // Back to the middle, so that the next click has room in either direction.
        updown->SetValue(0);
    });
}

bool formDuplicate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut)
        for (int i = 0; i < 3; ++i)
            if (watched == txtOffset_[i])
                txtOffset_LostFocus(i);
    // The event is passed on, not swallowed, so the line edit still does its own focus-out work.
    return QDialog::eventFilter(watched, event);
}

void formDuplicate::cmdOk_Click() {
    ReportFailuresOf(kObject, "cmdOk_Click", [this] {
        MakeCopies();
        // Reached only when MakeCopies returns normally; an exception skips it and leaves the
        // dialog open.
        accept();
    });
}

// Copies the group with its subtree and places it k offsets from the source, not from the previous
// copy: an offset of 2 puts copy 3 at 6. Returns the new group's handle.
int32_t formDuplicate::DuplicateGroup(int32_t group, int32_t k) {
    const int32_t copy = QOR_group_duplicate_tree(group);
    double offset[3];
    for (int i = 0; i < 3; ++i)
        offset[i] = FiniteNumericValue(txtOffset_[i]->text()).value_or(0.0) * k;
    QOR_group_move(copy, offset, 0);
    // The engine gives the copy its source's name; a row of copies needs names of their own.
    const QString sourceName = GetEntityName(group);
    // A copy of an unnamed group is left with the name the engine gave it.
    if (!sourceName.isEmpty())
        QOR_group_set_name(copy, GetNewGrpNameFrmGivenStr(sourceName).toLocal8Bit().constData());
    // A copy of a hidden group comes into the world shown.
    const int32_t copies[] = {copy};
    Doc().AddGroups(copies, Doc().RootGroup);
    return copy;
}

void formDuplicate::MakeCopies() {
    std::vector<int32_t> sources;
    if (Sel().SelectedEntityType() == EntityGroup) {
        sources.push_back(Sel().SelectedEntity());
    } else if (Sel().SelectedEntityType() == EntityMultiple) {
        // Group slots count from 1, hence the inclusive upper bound.
        for (int32_t g = 1; g <= Sel().SelObjects().NumOfGrps(); ++g)
            sources.push_back(Sel().SelObjects().GetGrp(g));
    }
    // Nothing to copy leaves the selection and the undo stack as they are.
    if (sources.empty())
        return;

    // Collects the handles round by round: two sources and a count of 3 give six copies, both
    // sources at one offset first, then both at two.
    MultipleSelection copies;
    const int32_t n = updwnCopies_->Value();
    for (int32_t k = 1; k <= n; ++k)
        for (const int32_t group : sources)
            copies.AddGrpHandles(DuplicateGroup(group, k));

    // One copy is selected as a group; more keep the handle selected so far.
    if (copies.NumOfGrps() == 1)
        Sel().Select(EntityGroup, copies.GetGrp(1));
    else
        Sel().Select(EntityMultiple, Sel().SelectedEntity(), &copies);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);

    auto entry = NewUndoEntry(ActionCode::Create);
    entry->Record<ActionCreate>()->SetCreatedEntity(Sel().SelectedEntityType(), Sel().SelectedEntity());
    PushUndoEntry(std::move(entry));
}
