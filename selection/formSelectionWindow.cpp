/*
 * A modal window that lists the scene's cameras, lights and top-level groups and applies one of
 * three actions to the chosen rows. SetSelectionType stores the settings first; the constructor
 * then reads them, fills the list and marks the rows that match the current selection. Clicking a
 * kind's check box refills the list. OK, Enter and a double click all go through ActAndClose,
 * which runs the action once and closes, while Cancel and Escape close without it. Each row
 * carries its kind and handle, and the actions work from these rather than from the text.
 */
#include "selection/formSelectionWindow.h"

#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "engine/Qor.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "selection/ObjectSelection.h"
#include "selection/SelectionDispatcher.h"
#include "selection/SelectionHost.h"
#include "undo/ActionChangeFatherGrp.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/SelectionUndo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <string>

namespace {

const QString kForm = QStringLiteral("formSelectionWindow");
constexpr int kKindRole = Qt::UserRole;
constexpr int kHandleRole = Qt::UserRole + 1;

// The selection type for the next window.
struct SelectionType {
    bool groups = true;
    bool cameras = true;
    bool lights = true;
    bool locked = false;
    // 0 makes a viewport look through the chosen camera, 1 selects the chosen entities, 2 attaches
    // the chosen groups to the selected group. Other values do nothing.
    int32_t action = 1;
    // 0 shows the single-choice list and 2 the one with extended choice. With other values no list
    // is shown and currList_ stays null.
    int32_t listMode = 2;
};
// Keeps its values until the next SetSelectionType, so a caller has to set them before each
// ShowModal that needs different ones.
SelectionType g_type;

int32_t ItemKind(const QListWidgetItem* item) {
    return item->data(kKindRole).toInt();
}

int32_t ItemHandle(const QListWidgetItem* item) {
    return item->data(kHandleRole).toInt();
}

} // namespace

// The viewport index handed to LookThroughCamera by action 0. It is static and read when the
// action runs, so it must be set before the user confirms.
int32_t formSelectionWindow::MenuIndex = 0;

void formSelectionWindow::SetSelectionType(int32_t groups, int32_t cameras, int32_t lights, int32_t locked,
                                           int32_t action, int32_t listMode) {
    // Any nonzero flag counts as true, so both 1 and -1 switch a kind on.
    g_type = SelectionType{groups != 0, cameras != 0, lights != 0, locked != 0, action, listMode};
}

void formSelectionWindow::ShowModal(QWidget* owner) {
    formSelectionWindow window(owner);
    // exec returns only when the window closes, so the window can live on the stack; its child
    // widgets are destroyed with it.
    window.exec();
}

formSelectionWindow::formSelectionWindow(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("formSelectionWindow"));
    setModal(true);
    auto* layout = new QHBoxLayout(this);

    auto* listColumn = new QVBoxLayout;
    // Both lists are built hidden in the same column; SetupAccordingToSelectionType shows at most
    // one of them.
    for (int i = 0; i < 2; ++i) {
        lists_[i] = new QListWidget(this);
        lists_[i]->setObjectName(QStringLiteral("lstSelection_") + QString::number(i));
        lists_[i]->setSelectionMode(i == 0 ? QAbstractItemView::SingleSelection
                                           : QAbstractItemView::ExtendedSelection);
        lists_[i]->hide();
        listColumn->addWidget(lists_[i]);
        connect(lists_[i], &QListWidget::itemDoubleClicked, this,
                [this] { ActAndClose("lstSelection_DblClick"); });
    }
    layout->addLayout(listColumn, 1);

    auto* side = new QVBoxLayout;
    frmSelectionType_ = new QGroupBox(this);
    frmSelectionType_->setObjectName(QStringLiteral("frmSelectionType"));
    auto* kinds = new QVBoxLayout(frmSelectionType_);
    const auto check = [&](QCheckBox*& box, const char* name) {
        box = new QCheckBox(frmSelectionType_);
        box->setObjectName(QString::fromLatin1(name));
        kinds->addWidget(box);
        // clicked comes from the user only, so the setChecked calls during setup do not refill the
        // list. The handler keeps just the name pointer, which stays valid because the callers
        // pass string literals.
        connect(box, &QCheckBox::clicked, this, [this, name] {
            ReportFailuresOf(kForm, (std::string(name) + "_Click").c_str(), [this] { List_RePopulate(); });
        });
    };
    check(chkGroups_, "chkGroups");
    check(chkCams_, "chkCams");
    check(chkLights_, "chkLights");
    side->addWidget(frmSelectionType_);

    const auto button = [&](QPushButton*& b, const char* name) {
        b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default on, a focused button would take Enter as its own click instead of
        // leaving it to keyPressEvent.
        b->setAutoDefault(false);
        side->addWidget(b);
    };
    button(cmdAll_, "cmdAll");
    button(cmdNone_, "cmdNone");
    side->addStretch(1);
    button(cmdOk_, "cmdOk");
    button(cmdCancel_, "cmdCancel");
    layout->addLayout(side);
    connect(cmdAll_, &QPushButton::clicked, this, [this] { cmdAll_Click(); });
    connect(cmdNone_, &QPushButton::clicked, this, [this] { cmdNone_Click(); });
    connect(cmdOk_, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    resize(360, 300);

    // The order matters: setup picks the list and sets the boxes, the fill reads both, and the
    // marking needs the filled rows.
    ReportFailuresOf(kForm, "Form_Load", [this] {
        SetCaptions_formSelectionWindow(this);
        SetupAccordingToSelectionType();
        List_RePopulate();
        SetListItemsWRTcurrObjSelection();
    });
}

void formSelectionWindow::SetupAccordingToSelectionType() {
    // The action is copied, so a later SetSelectionType does not change a window already built.
    currAction_ = g_type.action;
    lists_[0]->hide();
    lists_[1]->hide();
    currList_ = nullptr;
    if (g_type.listMode == 0 || g_type.listMode == 2) {
        currList_ = lists_[g_type.listMode == 0 ? 0 : 1];
        currList_->show();
    }
    // Locked boxes cannot be clicked, but their checks still decide which kinds are listed.
    for (QCheckBox* box : {chkGroups_, chkCams_, chkLights_})
        box->setEnabled(!g_type.locked);
    chkGroups_->setChecked(g_type.groups);
    chkCams_->setChecked(g_type.cameras);
    chkLights_->setChecked(g_type.lights);
}

void formSelectionWindow::List_RePopulate() {
    if (!currList_)
        return;
    // clear deletes the items, which drops the user's choice and makes pointers from ItemOf
    // invalid.
    currList_->clear();
    // This order fixes the order of the rows: cameras, then lights, then groups.
    if (chkCams_->isChecked())
        PopulateWith(EntityCamera);
    if (chkLights_->isChecked())
        PopulateWith(EntityLight);
    if (chkGroups_->isChecked())
        PopulateWith(EntityGroup);
}

// The entities of one kind that their tree lists (the cameras of the "CAMERA" folder, the lights
// of the "LIGHT" folder, the top-level groups), named as their nodes name them.
void formSelectionWindow::PopulateWith(int32_t kind) {
    if (!CurrentDocument())
        return;
    SelectionHost& host = RequireSelectionHost();
    const SceneTreeNodes& nodes = Doc().TreeNodes();
    for (const int32_t handle : nodes.ListedEntities(kind)) {
        // A hidden entity gets no row, so it can be neither chosen nor marked, even when it is the
        // current selection.
        if (host.IsHidden(kind, handle))
            continue;
        // Passing the list as parent appends the row and gives the list ownership of it.
        auto* item = new QListWidgetItem(nodes.NodeText(TreeNodeKey(kind, handle)), currList_);
        item->setData(kKindRole, kind);
        item->setData(kHandleRole, handle);
    }
}

// Finds the row by kind and handle together. Null means the entity has no row, for instance
// because it is hidden or its kind is unchecked, and callers that look up arbitrary entities must
// expect that.
QListWidgetItem* formSelectionWindow::ItemOf(int32_t kind, int32_t handle) const {
    if (!currList_)
        return nullptr;
    for (int i = 0; i < currList_->count(); ++i) {
        QListWidgetItem* item = currList_->item(i);
        if (ItemKind(item) == kind && ItemHandle(item) == handle)
            return item;
    }
    return nullptr;
}

void formSelectionWindow::SetListItemsWRTcurrObjSelection() {
    if (Sel().SelectedEntityType() == EntityGroup && Sel().SelectedEntity() != 0) {
        // Only top-level groups are listed: the selection, its set, box, mark and panel follow
        // the ancestor, unrecorded.
        const int32_t top = GetTopMostFatherGrpExcludingRootGrp(Sel().SelectedEntity());
        // An answer of 0 or of the group itself leaves the selection alone. This step runs before
        // the rows are marked, so the code below already sees the ancestor as the selected entity.
        if (top != 0 && top != Sel().SelectedEntity()) {
            Sel().SelectKeepingPrevious(EntityGroup, top);
            GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
        }
    }
    // An entity without a row is passed over silently. In the single-choice list each call
    // replaces the row chosen before.
    const auto choose = [this](int32_t kind, int32_t handle) {
        if (QListWidgetItem* item = ItemOf(kind, handle))
            item->setSelected(true);
    };
    switch (currAction_) {
    case 1:
        switch (Sel().SelectedEntityType()) {
        case EntityGroup:
        case EntityCamera:
        case EntityLight:
            choose(Sel().SelectedEntityType(), Sel().SelectedEntity());
            break;
        case EntityMultiple:
            // The members of a multiple selection are numbered from 1 to their count, separately
            // for each kind.
            for (int32_t i = 1; i <= Sel().SelObjects().NumOfGrps(); ++i)
                choose(EntityGroup, Sel().SelObjects().GetGrp(i));
            for (int32_t i = 1; i <= Sel().SelObjects().NumOfLights(); ++i)
                choose(EntityLight, Sel().SelObjects().GetLight(i));
            for (int32_t i = 1; i <= Sel().SelObjects().NumOfCams(); ++i)
                choose(EntityCamera, Sel().SelObjects().GetCam(i));
            break;
        default:
            break;
        }
        break;
    // The walk starts at the selected group itself and stops after 10000 steps, so a looping
    // father chain cannot hang the window. takeItem makes the caller owner of the row, and the
    // temporary unique_ptr deletes it at once.
    case 2:
        // Neither the receiving group nor any of its ancestors may become its child.
        if (Sel().SelectedEntityType() == EntityGroup)
            for (int32_t g = Sel().SelectedEntity(), depth = 0; g != 0 && depth < 10000;
                 g = QOR_group_get_father_group(g), ++depth)
                if (QListWidgetItem* item = ItemOf(EntityGroup, g))
                    std::unique_ptr<QListWidgetItem>(currList_->takeItem(currList_->row(item)));
        break;
    default:
        break;
    }
}

// Returns the handles in row order, so the first one belongs to the topmost chosen row of that
// kind. Without a list the result is empty.
std::vector<int32_t> formSelectionWindow::Chosen(int32_t kind) const {
    std::vector<int32_t> handles;
    for (int i = 0; currList_ && i < currList_->count(); ++i) {
        const QListWidgetItem* item = currList_->item(i);
        if (item->isSelected() && ItemKind(item) == kind)
            handles.push_back(ItemHandle(item));
    }
    return handles;
}

void formSelectionWindow::cmdAll_Click() {
    if (!currList_)
        return;
    // The one-item list keeps the last of them chosen.
    if (currList_ == lists_[0])
        currList_->clearSelection();
    for (int i = 0; i < currList_->count(); ++i)
        currList_->item(i)->setSelected(true);
    // In the single-choice list setCurrentRow also selects the row, so the current row and the
    // chosen row agree.
    if (currList_ == lists_[0] && currList_->count() > 0)
        currList_->setCurrentRow(currList_->count() - 1);
}

void formSelectionWindow::cmdNone_Click() {
    if (currList_)
        currList_->clearSelection();
}

void formSelectionWindow::cmdOk_Click() {
    ActAndClose("cmdOk_Click");
}

void formSelectionWindow::cmdCancel_Click() {
    reject();
}

// event is the handler name used when a failure is reported.
void formSelectionWindow::ActAndClose(const char* event) {
    // A key press and the double click it may also raise act once.
    if (!acted_) {
        // Set before the action runs, so another event that arrives during it, or after it failed,
        // does not start it again.
        acted_ = true;
        ReportFailuresOf(kForm, event, [this] { ExecuteSelctedAction(); });
    }
    accept();
}

// Enter and Escape are handled here and do not reach QDialog, whose own handling would look for a
// default button.
void formSelectionWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ActAndClose("Form_KeyPress");
        break;
    case Qt::Key_Escape:
        reject();
        break;
    default:
        QDialog::keyPressEvent(event);
        break;
    }
}

void formSelectionWindow::ExecuteSelctedAction() {
    switch (currAction_) {
    case 0:
        SetWinViewNewCam();
        break;
    case 1:
        SelectMultiple();
        break;
    case 2:
        AttachSelectionToGrp();
        break;
    default:
        break;
    }
}

void formSelectionWindow::SetWinViewNewCam() {
    const std::vector<int32_t> cameras = Chosen(EntityCamera);
    if (cameras.empty())
        return;
    // Only one camera can be used, so in a list with several chosen the topmost one wins.
    const int32_t camera = cameras.front();
    // ItemOf cannot give null here, because the handle was just read from a row of the same list.
    RequireSelectionHost().LookThroughCamera(MenuIndex, camera, ItemOf(EntityCamera, camera)->text());
}

// Needs a list to read, so action 1 has to be combined with list mode 0 or 2.
void formSelectionWindow::SelectMultiple() {
    if (currList_->selectedItems().isEmpty()) {
        // Nothing chosen: nothing selected, unrecorded and not followed until the window closes.
        Sel().SelectQuietly(EntityNone, Sel().SelectedEntity());
        GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
        return;
    }
    // The chosen handles are gathered into a separate set first, and the selection is replaced in
    // one step from the finished set.
    MultipleSelection set;
    if (chkGroups_->isChecked())
        for (const int32_t g : Chosen(EntityGroup))
            set.AddGrpHandles(g);
    if (chkLights_->isChecked())
        for (const int32_t l : Chosen(EntityLight))
            set.AddLightHandles(l);
    if (chkCams_->isChecked())
        for (const int32_t c : Chosen(EntityCamera))
            set.AddCamHandles(c);
    SetSelectionFromMembers(set);
    GetSceneHub().ViewsNeedRedraw.Emit(kAllViews);
    // The check comes after the new selection is in place. When it finds no change, the viewports
    // are still redrawn but no undo entry is pushed.
    if (!IsSelectionUnchanged())
        PushSelectionChange();
}

void formSelectionWindow::AttachSelectionToGrp() {
    // Only a group can receive others; its callers offer the command for a selected group.
    if (Sel().SelectedEntityType() != EntityGroup || Sel().SelectedEntity() == 0)
        return;
    const int32_t father = Sel().SelectedEntity();
    // Only top-level groups are listed, so the root group is every chosen group's former father.
    std::vector<int32_t> formerOrder = ChildGroups(Doc().RootGroup);
    const std::vector<int32_t> attached = Chosen(EntityGroup);
    // The former child order has to be taken before this call, which moves the chosen groups away
    // from the root. With root children 3, 5, 8 and group 5 chosen, formerOrder still holds 3, 5,
    // 8, which an undo needs to put 5 back between its neighbours.
    Doc().ReparentGroups(attached, father);
    Sel().WorldMoved(Selection::Moved::Members);
    // The receiving group is selected again after the move, so it is the selected entity when the
    // window closes.
    Sel().SelectKeepingPrevious(EntityGroup, father);
    auto entry = NewUndoEntry(ActionCode::ChngFatherGrp);
    entry->Record<ActionChangeFatherGrp>()->SetParentGrps(Doc().RootGroup, father, 0);
    entry->Record<ActionChangeFatherGrp>()->SetChildGrps(attached, static_cast<int32_t>(attached.size()));
    // Hands the vector over to the record; formerOrder must not be read after this.
    entry->Record<ActionChangeFatherGrp>()->SetOldFatherOrder(std::move(formerOrder));
    PushUndoEntry(std::move(entry));
}

void ShowSelectionWindow() {
    ReportFailuresOf(QStringLiteral("Form1"), "ShowSelectionWindow", [] {
        SelectionHost* host = GetSelectionHost();
        // Lists all three kinds with unlocked boxes, and applies the selecting action to the list
        // with extended choice.
        formSelectionWindow::SetSelectionType(-1, -1, -1, 0, 1, 2);
        // Blocks until the window closes, so the Refollow below runs after Cancel as well. That
        // matters because merely opening the window can move the selection from a nested group to
        // its top-level ancestor.
        formSelectionWindow::ShowModal(host ? host->DialogOwner() : nullptr);
        // The selection the window left is followed again from the previous one.
        Sel().Refollow();
    });
}
