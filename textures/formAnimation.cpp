/*
 * Runs the modal editor that lays out the frames of a 2D animation under five view directions. A
 * frame exists only as a tree node: its key holds a bitmap handle, its tag the picture's name,
 * time and transparent colour. Form_Load fills the tree, clicks and keys bring a node on show
 * through ShowNode, and the edit controls rewrite the current node's tag. The engine's animation
 * stays untouched until cmdOk_Click turns the tags back into bitmaps and times. currNode_,
 * dragNode_ and dropNode_ are plain pointers into the tree, so code that deletes a node must clear
 * them.
 */
#include "textures/formAnimation.h"

#include "app/AccentRoomDelegate.h"
#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/PictureRefusal.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "scene/BitmapHelpers.h"
#include "scene/EntityHelpers.h"
#include "textures/AnimationEditorPanel.h"
#include "textures/BitmapFileDialog.h"
#include "textures/FrameTag.h"
#include "textures/formTrnsClrPcr.h"
#include "undo/LoadedTextures.h"
#include "undo/WorldChanged.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>
#include <vector>

namespace {

const QString kObject = QStringLiteral("formAnimation");
// A frame's key is this prefix and its bitmap handle: handle 12 gives "Map12".
const QString kMapPrefix = QStringLiteral("Map");
// The refusals of a frame shown twice, a missing name and a name taken.
constexpr int32_t kStrFrameAlready = 722, kStrNameMissing = 723, kStrNameTaken = 724;
// In order of direction: the engine counts directions from 1, so entry 0 is direction 1.
const char* const kRootKeys[formAnimation::kDirections] = {"FRONT", "FRONT SIDED", "SIDE", "BACK SIDED",
                                                           "BACK"};
// The five direction captions are consecutive strings, 95 to 99, in the order of kRootKeys.
constexpr int kStrFirstDirection = 95;
constexpr int kStrUnsupportedBitmap = 100;
constexpr int kKeyRole = Qt::UserRole;
// Set on frames only; a direction's row has no tag, and an empty tag is how the handlers recognise
// that no frame is selected.
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int32_t kMinTime = 1;
// The limits do double duty: the counter gets them in Build, and txtFrmTime_Change clamps typed
// text to the counter's Minimum and Maximum.
constexpr int32_t kMaxTime = std::numeric_limits<int32_t>::max();
const QColor kHighlightBack(0, 0, 100);

// Holds the replacement for exec() that ShowModal uses when one is set. Being a local static, it
// is constructed on first use, whatever the order in which other globals are initialised.
std::function<void(formAnimation&)>& ModalRunner() {
    static std::function<void(formAnimation&)> runner;
    return runner;
}

// The palette index a frame's colour gives in its bitmap; a negative colour means none.
int32_t FrameIndex(int32_t colour, int32_t bitmap) {
    // The result can go straight into LoadBitmap, where -1 asks for a bitmap without a transparent
    // index.
    return colour < 0 ? -1 : RgbToPaletteIndex(colour, bitmap);
}

int32_t LoadBitmap(const QString& reference, int32_t transparentIndex) {
    return QOR_bitmap_load(QFile::encodeName(reference).constData(), transparentIndex);
}

// The loaded bitmaps the world holds; one an Undo took out stays loaded for the Redo but is not
// the world's.
std::set<int32_t> BitmapsInWorld() {
    std::set<int32_t> all;
    for (int32_t b = QOR_bitmap_get_first_bitmap(); b != 0; b = QOR_bitmap_get_next(b))
        if (BitmapInWorld(b))
            all.insert(b);
    return all;
}

// The tree: a press tells the window which node it hit before the click; a drag moves frames
// only within this tree, the window doing the move on the drop.
class AnimTree : public QTreeWidget {
public:
    AnimTree(formAnimation& owner, QWidget* parent) : QTreeWidget(parent), owner_(owner) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        // With a copy as the drag's result Qt removes no rows from the source afterwards;
        // trwAnim_DragDrop has already taken the old node out itself.
        setDefaultDropAction(Qt::CopyAction);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Looked up and reported before the base class runs, because the base class changes the
        // current item; currNode_ already names the pressed node by then.
        QTreeWidgetItem* hit = itemAt(event->position().toPoint());
        ReportFailuresOf(kObject, "trwAnim_MouseDown", [&] { owner_.trwAnim_MouseDown(hit); });
        QTreeWidget::mousePressEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        // The source is null for a drag from another program, so that is refused as well.
        if (event->source() == this)
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->source() != this) {
            event->ignore();
            return;
        }
        // The current item follows the pointer during the drag and so marks where the drop will
        // land.
        if ((event->buttons() & Qt::LeftButton) != 0)
            if (QTreeWidgetItem* over = itemAt(event->position().toPoint()))
                setCurrentItem(over);
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        if (event->source() != this) {
            event->ignore();
            return;
        }
        // Null when the drop lands on the empty area below the rows; trwAnim_DragDrop then moves
        // nothing.
        QTreeWidgetItem* target = itemAt(event->position().toPoint());
        ReportFailuresOf(kObject, "trwAnim_OLEDragDrop", [&] { owner_.trwAnim_DragDrop(target); });
        // The base class is not called, so Qt inserts no row of its own beside the one
        // trwAnim_DragDrop makes.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

private:
    formAnimation& owner_;
};

} // namespace

// Only builds the widgets. Filling them waits for Form_Load, since ShowModal sets CurrMode and
// Anim after construction.
formAnimation::formAnimation(QWidget* owner) : ToolDialog(owner) {
    setObjectName(kObject);
    setModal(true);
    Build();
}

formAnimation::~formAnimation() = default;

// Mode 0 makes a new animation and anim is then replaced when OK creates one; mode 1 edits anim.
// The dialog lives on the stack, so nothing may keep a pointer to it after the call.
void formAnimation::ShowModal(QWidget* owner, int32_t mode, int32_t anim) {
    formAnimation dialog(owner);
    dialog.CurrMode = mode;
    dialog.Anim = anim;
    ReportFailuresOf(kObject, "Form_Load", [&] { dialog.Form_Load(); });
    if (ModalRunner())
        ModalRunner()(dialog);
    else
        dialog.exec();
    // A runner may return with the dialog still open; it is then closed as if cancelled, so the
    // tidying at closing takes place before the dialog is destroyed.
    if (!dialog.Unloaded())
        dialog.done(QDialog::Rejected);
}

void formAnimation::SetModalRunner(std::function<void(formAnimation&)> runner) {
    // An empty runner brings back the ordinary exec().
    ModalRunner() = std::move(runner);
}

// Creates the widgets and their layout first and connects the signals last, so that the starting
// values set on the way run no handler. Most captions are left out here and come from
// SetCaptions_formAnimation in Form_Load.
void formAnimation::Build() {
    auto* column = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    auto* label1 = new QLabel(this);
    label1->setObjectName(QStringLiteral("Label1"));
    txtAnimName = new QLineEdit(this);
    txtAnimName->setObjectName(QStringLiteral("txtAnimName"));
    nameRow->addWidget(label1);
    nameRow->addWidget(txtAnimName, 1);
    column->addLayout(nameRow);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    trwAnim = new AnimTree(*this, this);
    trwAnim->setObjectName(QStringLiteral("trwAnim"));
    trwAnim->setHeaderHidden(true);
    // The direction names are capitals, some with accents ("RÜCKSEITIG"), and have no picture to
    // make their rows taller.
    trwAnim->setItemDelegate(new AccentRoomDelegate(trwAnim));
    trwAnim->setMinimumSize(220, 260);
    left->addWidget(trwAnim, 1);
    auto* listButtons = new QHBoxLayout;
    cmdInsert = new QPushButton(this);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    cmdRemove = new QPushButton(QStringLiteral("Remove"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    listButtons->addWidget(cmdInsert);
    listButtons->addWidget(cmdRemove);
    left->addLayout(listButtons);
    body->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    frmImgOwner = new QFrame(this);
    frmImgOwner->setObjectName(QStringLiteral("frmImgOwner"));
    frmImgOwner->setFrameShape(QFrame::StyledPanel);
    frmImgOwner->setFixedSize(200, 160);
    Image1 = new QLabel(frmImgOwner);
    Image1->setObjectName(QStringLiteral("Image1"));
    right->addWidget(frmImgOwner);
    lblDim = new QLabel(this);
    lblDim->setObjectName(QStringLiteral("lblDim"));
    lblDim->setAlignment(Qt::AlignCenter);
    right->addWidget(lblDim);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* timeGrid = new QGridLayout(Frame1);
    Label2 = new QLabel(Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtFrmTime = new QLineEdit(QStringLiteral("10"), Frame1);
    txtFrmTime->setObjectName(QStringLiteral("txtFrmTime"));
    updwnFrmTime = new UpDownCounter(Frame1);
    updwnFrmTime->setObjectName(QStringLiteral("updwnFrmTime"));
    updwnFrmTime->SetRange(kMinTime, kMaxTime);
    updwnFrmTime->SetIncrement(1);
    updwnFrmTime->SetValue(FrameTag::kDefaultTime);
    cmdApplyFrmTimeAll = new QPushButton(Frame1);
    cmdApplyFrmTimeAll->setObjectName(QStringLiteral("cmdApplyFrmTimeAll"));
    timeGrid->addWidget(Label2, 0, 0);
    timeGrid->addWidget(txtFrmTime, 0, 1);
    timeGrid->addWidget(updwnFrmTime, 0, 2);
    timeGrid->addWidget(cmdApplyFrmTimeAll, 1, 0, 1, 3);
    right->addWidget(Frame1);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* colourGrid = new QGridLayout(Frame2);
    chkTransparent = new QCheckBox(Frame2);
    chkTransparent->setObjectName(QStringLiteral("chkTransparent"));
    cmdColor = new QPushButton(Frame2);
    cmdColor->setObjectName(QStringLiteral("cmdColor"));
    cmdColor->setFixedSize(48, 22);
    cmdApplyTransClrToAll = new QPushButton(Frame2);
    cmdApplyTransClrToAll->setObjectName(QStringLiteral("cmdApplyTransClrToAll"));
    colourGrid->addWidget(chkTransparent, 0, 0);
    colourGrid->addWidget(cmdColor, 0, 1);
    colourGrid->addWidget(cmdApplyTransClrToAll, 1, 0, 1, 2);
    right->addWidget(Frame2);
    right->addStretch(1);
    body->addLayout(right);
    column->addLayout(body, 1);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    cmdOk = new QPushButton(this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    closeRow->addWidget(cmdOk);
    closeRow->addWidget(cmdCancel);
    column->addLayout(closeRow);
    ShowColour(FrameTag::kButtonFace);

    // Connects a signal to a handler without parameters and wraps the call in ReportFailuresOf
    // under the handler's name. The lambda takes no arguments, so signals that carry some, such as
    // clicked(bool) or textChanged(QString), fit too.
    const auto on = [this](auto* sender, auto signal, const char* name, void (formAnimation::*handler)()) {
        connect(sender, signal, this,
                [this, name, handler] { ReportFailuresOf(kObject, name, [&] { (this->*handler)(); }); });
    };
    on(cmdInsert, &QPushButton::clicked, "cmdInsert_Click", &formAnimation::cmdInsert_Click);
    on(cmdRemove, &QPushButton::clicked, "cmdRemove_Click", &formAnimation::cmdRemove_Click);
    on(txtFrmTime, &QLineEdit::textChanged, "txtFrmTime_Change", &formAnimation::txtFrmTime_Change);
    on(updwnFrmTime, &UpDownCounter::Change, "updwnFrmTime_Change", &formAnimation::updwnFrmTime_Change);
    // It has to be clicked and not toggled: ShowNode sets the tick itself, and toggled would then
    // run the handler, which takes the colour out of the frame's tag when the box is unticked.
    on(chkTransparent, &QCheckBox::clicked, "chkTransparent_Click", &formAnimation::chkTransparent_Click);
    on(cmdColor, &QPushButton::clicked, "cmdColor_Click", &formAnimation::cmdColor_Click);
    on(cmdApplyFrmTimeAll, &QPushButton::clicked, "cmdApplyFrmTimeAll_Click",
       &formAnimation::cmdApplyFrmTimeAll_Click);
    on(cmdApplyTransClrToAll, &QPushButton::clicked, "cmdApplyTransClrToAll_Click",
       &formAnimation::cmdApplyTransClrToAll_Click);
    // Connected by hand because cmdOk_Click returns bool and the helper above takes only void
    // handlers.
    connect(cmdOk, &QPushButton::clicked, this,
            [this] { ReportFailuresOf(kObject, "cmdOk_Click", [this] { cmdOk_Click(); }); });
    on(cmdCancel, &QPushButton::clicked, "cmdCancel_Click", &formAnimation::cmdCancel_Click);
    connect(trwAnim, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        ReportFailuresOf(kObject, "trwAnim_NodeClick", [&] { trwAnim_NodeClick(node); });
    });
    // Moving through the tree with the keys shows each node as a click does, so the edits below
    // go to the frame on show.
    connect(trwAnim, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        // While a mouse button is down the press and click handlers do the work, and a node that
        // is already currNode_ needs no second showing. The node is null when the tree is left
        // without a current item.
        if (node && QApplication::mouseButtons() == Qt::NoButton && node != currNode_)
            ReportFailuresOf(kObject, "trwAnim_NodeClick", [&] { trwAnim_NodeClick(node); });
    });
    // QLineEdit has no signal for every loss of focus, so eventFilter watches for it.
    txtFrmTime->installEventFilter(this);
    // Enter in a box presses no button: Insert would open its file dialog.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

// ---- records and opening ----

QString formAnimation::TagOf(const QTreeWidgetItem* node) {
    // Null gives an empty string, so callers can pass currentItem() unchecked.
    return node ? node->data(0, kTagRole).toString() : QString();
}

QString formAnimation::KeyOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, kKeyRole).toString() : QString();
}

bool formAnimation::IsRoot(const QTreeWidgetItem* node) {
    // False for null, so "not a root" alone does not prove that there is a frame; callers test for
    // null as well.
    return node && !node->parent();
}

// Directions run from 1 to 5 as in the engine's calls: Root(1) is top-level item 0, and a number
// outside the list gives null.
QTreeWidgetItem* formAnimation::Root(int direction) const {
    return direction >= 1 && direction <= trwAnim->topLevelItemCount() ? trwAnim->topLevelItem(direction - 1)
                                                                       : nullptr;
}

QString formAnimation::GetNewAnimName() {
    // Each name tried is looked up, so the first free number is found however the existing
    // animations are named; the number grows past two digits.
    for (int32_t n = 1;; ++n) {
        // Starts at "Animation01"; if that and "Animation02" are taken, "Animation03" is returned.
        const QString candidate = QStringLiteral("Animation") + ZeroPad(n, 2);
        if (QOR_animation_get_handle(candidate.toLocal8Bit().constData()) == 0)
            return candidate;
    }
}

void formAnimation::Form_Load() {
    SetCaptions_formAnimation(this);
    // Both sets must be taken before anything below loads a picture, as showing a frame does.
    // UnloadUnusedBitmapsOfThisOpening compares with them to tell what this opening brought in.
    bitmapsBefore_ = BitmapsInWorld();
    loadedOutOfWorld_.clear();
    for (int32_t b = QOR_bitmap_get_first_bitmap(); b != 0; b = QOR_bitmap_get_next(b))
        if (!BitmapInWorld(b))
            loadedOutOfWorld_.insert(b);
    trwAnim->clear();
    // clear() deleted the nodes these pointed to.
    currNode_ = dragNode_ = dropNode_ = nullptr;
    for (int d = 0; d < kDirections; ++d) {
        auto* root = new QTreeWidgetItem(QStringList{gStr[static_cast<size_t>(kStrFirstDirection + d)]});
        root->setData(0, kKeyRole, QString::fromLatin1(kRootKeys[d]));
        // A direction cannot be dragged, but it still takes drops: a frame dropped on it goes to
        // its end.
        root->setFlags(root->flags() & ~Qt::ItemIsDragEnabled);
        trwAnim->addTopLevelItem(root);
    }
    if (CurrMode == 0) {
        txtAnimName->setText(GetNewAnimName());
    } else {
        txtAnimName->setText(GetEntityName(Anim));
        TraceFailuresOf(kObject, "LoadAnimData", [this] { LoadAnimData(); });
    }
    trwAnim->expandAll();
    // Starting on the first direction gives Insert a place to put frames from the outset; the
    // preview and the edit groups stay off until a frame is chosen.
    trwAnim_NodeClick(Root(1));
}

// Turns the engine's animation into nodes. Directions count from 1, frames from 0.
void formAnimation::LoadAnimData() {
    const int32_t frames = QOR_animation_get_number_of_frames(Anim);
    const AnimationEditorPanel* panel = AnimationEditorPanel::Current();
    for (int d = 1; d <= kDirections; ++d) {
        for (int32_t j = 0; j < frames; ++j) {
            const int32_t b = QOR_animation_get_bitmap(Anim, d, j);
            // No bitmap at this place in this direction. Nodes are appended, so bitmaps at frames
            // 0 and 2 become the first and second node.
            if (b == 0)
                continue;
            // The time belongs to the frame number and not to a direction, so frame j carries the
            // same time in each of the five lists.
            const int32_t time = QOR_animation_get_frame_time(Anim, j);
            const int32_t index = QOR_animation_get_frame_transparent_index(Anim, d, j);
            // Tags hold a colour, not a palette index, because an index means something only
            // within one bitmap's palette. Without an index the tag gets the button-face colour,
            // which ShowColour shows as a plain button.
            const int32_t colour = index == -1 ? FrameTag::kButtonFace : PaletteIndexToRgb(index, b);
            // The same bitmap may stand at two places of a loaded animation: each keeps its frame.
            const QString text = panel ? panel->BitmapText(b) : TextureNameComponent(GetEntityName(b));
            // The name is decoded with QFile::decodeName as the counterpart of the encodeName in
            // LoadBitmap, so the tag can later be loaded from.
            AddFrame(Root(d), Root(d)->childCount(), kMapPrefix + QString::number(b), text,
                     FrameTag::Make(QFile::decodeName(BitmapEngineName(b)), QString::number(time),
                                    QString::number(colour)));
        }
    }
}

QTreeWidgetItem* formAnimation::AddFrame(QTreeWidgetItem* root, int index, const QString& key,
                                         const QString& text, const QString& tag) {
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, kKeyRole, key);
    node->setData(0, kTagRole, tag);
    // Dropping on a frame works although its drop flag is off: AnimTree handles the drag events
    // itself and finds the target with itemAt.
    node->setFlags((node->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    root->insertChild(index, node);
    return node;
}

// Searches the frames of all directions and returns the first match; the direction rows' own keys
// are not looked at.
QTreeWidgetItem* formAnimation::FindKey(const QString& key) const {
    for (int d = 1; d <= trwAnim->topLevelItemCount(); ++d) {
        QTreeWidgetItem* root = Root(d);
        for (int k = 0; k < root->childCount(); ++k)
            if (KeyOf(root->child(k)) == key)
                return root->child(k);
    }
    return nullptr;
}

// Goes through the directions in order and each one's frames from the top. It walks by index, so
// visit may change a node's data but must not add or remove nodes.
void formAnimation::ForEachFrame(const std::function<void(QTreeWidgetItem&)>& visit) const {
    for (int d = 1; d <= kDirections; ++d)
        if (QTreeWidgetItem* root = Root(d))
            for (int k = 0; k < root->childCount(); ++k)
                visit(*root->child(k));
}

// ---- frame list ----

void formAnimation::cmdInsert_Click() {
    const QString chosen = GetOpenedBitmapFile(this, true);
    if (chosen.isEmpty())
        return;
    // One path per line, inserted in the dialog's order; after a selected frame each goes
    // directly behind it, so they end up in reverse order there.
    for (const QString& path : chosen.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        InsertMap(path);
}

// Returns true only when a node was added. A picture refused as a duplicate may still have been
// loaded; Form_Unload sees to it.
bool formAnimation::InsertMap(const QString& path) {
    if (path.isEmpty())
        return false;
    const int32_t h = LoadBitmap(path, -1);
    if (h == 0) {
        MsgBox(PictureNotLoaded(path), vbOKOnly | vbInformation);
        return false;
    }
    // The duplicate test goes by handle over all directions, so a picture already listed under one
    // direction is refused under another too. Dragging is the way to move it there.
    const QString key = kMapPrefix + QString::number(h);
    if (FindKey(key)) {
        MsgBox(GetLocaleString(kStrFrameAlready) + QFileInfo(path).fileName(), vbOKOnly | vbInformation);
        return false;
    }
    // Making a node current would otherwise show it through currentItemChanged in the middle of
    // the insertion.
    const QSignalBlocker quiet(trwAnim);
    if (!trwAnim->currentItem() && currNode_)
        trwAnim->setCurrentItem(currNode_);
    QTreeWidgetItem* at = trwAnim->currentItem();
    if (!at)
        throw AppError(errInvalidArgument, QStringLiteral("No view direction or frame is selected."));
    // A new frame starts with the default time and opaque.
    const QString tag =
        FrameTag::Make(path, QString::number(FrameTag::kDefaultTime), QString::number(FrameTag::kNoColour));
    const QString text = QFileInfo(path).fileName();
    // A selected direction gets the frame at its end. A selected frame gets it directly behind:
    // with the third frame selected, index 2, the new one goes in at index 3.
    if (IsRoot(at))
        AddFrame(at, at->childCount(), key, text, tag);
    else
        AddFrame(at->parent(), at->parent()->indexOfChild(at) + 1, key, text, tag);
    at->parent() ? at->parent()->setExpanded(true) : at->setExpanded(true);
    return true;
}

void formAnimation::cmdRemove_Click() {
    QTreeWidgetItem* node = trwAnim->currentItem();
    if (!node || IsRoot(node))
        return;
    // No reference may outlive the node.
    if (dragNode_ == node)
        dragNode_ = nullptr;
    if (dropNode_ == node)
        dropNode_ = nullptr;
    {
        // The tree picks another current item while the node goes. With signals on, the handler
        // could reach MoveHighlight while currNode_ still points at the node being deleted.
        const QSignalBlocker quiet(trwAnim);
        delete node;
    }
    // It may be the node just deleted, and the next MoveHighlight would repaint it.
    currNode_ = nullptr;
    // The tree moved its selection on; edits go to that node now, so it is the one shown.
    ShowNode(trwAnim->currentItem());
}

void formAnimation::SetHighlight(QTreeWidgetItem* node, bool on) const {
    if (!node)
        return;
    // Switching off paints the palette's button colour and black text explicitly; it does not
    // return the row to the tree's default look.
    node->setBackground(0, on ? QBrush(kHighlightBack) : QBrush(palette().color(QPalette::Button)));
    node->setForeground(0, on ? QBrush(Qt::white) : QBrush(Qt::black));
}

// The old node is repainted before currNode_ changes, so it must still exist at that moment.
void formAnimation::MoveHighlight(QTreeWidgetItem* node) {
    SetHighlight(currNode_, false);
    currNode_ = node;
    SetHighlight(currNode_, true);
}

// Moves the highlight and notes the node for a possible drag, without showing the frame; that
// waits for the click. A press on the empty area clears currNode_ but leaves dragNode_ as it was.
void formAnimation::trwAnim_MouseDown(QTreeWidgetItem* hit) {
    SetHighlight(currNode_, false);
    currNode_ = hit;
    if (hit) {
        SetHighlight(hit, true);
        dragNode_ = hit;
    }
}

// Moves the pressed frame behind the frame it is dropped on, or to the end of a direction. A drop
// on the empty area, on itself or of a direction leaves the order alone.
void formAnimation::trwAnim_DragDrop(QTreeWidgetItem* target) {
    dropNode_ = target;
    const QSignalBlocker quiet(trwAnim);
    trwAnim->setCurrentItem(target);
    // Done while currNode_ is still alive: the press usually made it the same node as the one
    // deleted below.
    SetHighlight(currNode_, false);
    if (!dragNode_ || !dropNode_ || IsRoot(dragNode_))
        return;
    QTreeWidgetItem* moved = dragNode_;
    if (moved != dropNode_) {
        // The move deletes the node and builds a new one, so all that makes up the frame is copied
        // out first.
        const QString key = KeyOf(moved);
        const QString text = moved->text(0);
        const QString tag = TagOf(moved);
        QTreeWidgetItem* from = moved->parent();
        // The old node leaves before the target's index is read, so the index already allows for
        // the gap. With A, B, C and A dropped on C, the list becomes B, C; C has index 1, A goes
        // in at 2, and the result is B, C, A.
        delete from->takeChild(from->indexOfChild(moved));
        if (IsRoot(dropNode_))
            AddFrame(dropNode_, dropNode_->childCount(), key, text, tag);
        else
            AddFrame(dropNode_->parent(), dropNode_->parent()->indexOfChild(dropNode_) + 1, key, text, tag);
        dragNode_ = nullptr;
    }
    // The pointer may refer to the deleted node; no row is highlighted until the next press or
    // move.
    currNode_ = nullptr;
}

// ---- frame display and properties ----

void formAnimation::TrnsFrmEnable(bool on) {
    // The children are listed besides their group because ShowNode disables some of them singly,
    // and Qt keeps such a child disabled when only its parent is enabled again.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Frame2, chkTransparent, cmdColor, cmdApplyTransClrToAll})
        w->setEnabled(on);
}

void formAnimation::TimeFrmEnable(bool on) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{Frame1, Label2, txtFrmTime, updwnFrmTime, cmdApplyFrmTimeAll})
        w->setEnabled(on);
}

void formAnimation::ShowColour(int32_t colour) {
    // Kept as given, even when the button shows no colour, because cmdColor_Click hands it to the
    // picker as the starting colour.
    buttonColour_ = colour;
    if (colour == FrameTag::kButtonFace || colour < 0) {
        cmdColor->setStyleSheet(QString());
        return;
    }
    // Red is the lowest byte: 33023 is 255 + 256 * 128, which gives red 255, green 128, blue 0.
    const QColor c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    cmdColor->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

QString formAnimation::SelectedTag() const {
    return TagOf(trwAnim->currentItem());
}

// Does nothing with a direction or no node selected, so a tag never lands on a direction's row.
void formAnimation::SetSelectedTag(const QString& tag) {
    if (QTreeWidgetItem* node = trwAnim->currentItem(); node && !IsRoot(node))
        node->setData(0, kTagRole, tag);
}

// Makes the node current as well as highlighted, because the edit handlers find their frame
// through currentItem(). The signal is blocked since the showing follows right here.
void formAnimation::trwAnim_NodeClick(QTreeWidgetItem* node) {
    if (!node)
        return;
    MoveHighlight(node);
    if (trwAnim->currentItem() != node) {
        const QSignalBlocker quiet(trwAnim);
        trwAnim->setCurrentItem(node);
    }
    ShowNode(node);
}

// Fills the preview and the edit controls from the node's tag. The node must already be the tree's
// current item: setting the time runs txtFrmTime_Change, which writes to the current item's tag.
void formAnimation::ShowNode(QTreeWidgetItem* node) {
    if (!node || IsRoot(node)) {
        Image1->clear();
        lblDim->clear();
        TrnsFrmEnable(false);
        TimeFrmEnable(false);
        return;
    }
    TrnsFrmEnable(true);
    TimeFrmEnable(true);
    const QString tag = TagOf(node);
    // Loaded without a transparent index, so the whole picture is seen and the tag's colour can be
    // looked up in its palette.
    const int32_t bitmap = LoadBitmap(FrameTag::ExtractFrmMapName(tag), -1);
    ShowBitmapPreview(bitmap, *Image1, *frmImgOwner, lblDim);
    const QString time = QString::number(FrameTag::ExtractTime(tag));
    // setText emits no textChanged when the text stays the same, so the handler is called directly
    // in that case; either way the counter and the tag follow this frame.
    if (txtFrmTime->text() == time)
        txtFrmTime_Change();
    else
        txtFrmTime->setText(time);
    updwnFrmTime->SetValue(FrameTag::ToWhole(txtFrmTime->text()));
    // The tag is read afresh because the time handler may have replaced it.
    const int32_t index = FrameIndex(FrameTag::ExtractTrnsIndxClr(TagOf(node)), bitmap);
    chkTransparent->setChecked(index != -1);
    cmdColor->setEnabled(index != -1);
    cmdApplyTransClrToAll->setEnabled(index != -1);
    if (index == -1) {
        ShowColour(FrameTag::kButtonFace);
    } else {
        // Shows the palette's entry for the index, which need not equal the colour in the tag.
        ShowColour(PaletteIndexToRgb(index, bitmap));
    }
}

void formAnimation::txtFrmTime_Change() {
    const QString text = txtFrmTime->text();
    if (!FrameTag::IsNumeric(text))
        return; // the frame keeps its time
    // Read as a double so that a number beyond 32 bits can still be compared: 3000000000 becomes
    // 2147483647, and 0 becomes 1.
    const double value = text.trimmed().toDouble();
    if (value > updwnFrmTime->Maximum()) {
        txtFrmTime->setText(QString::number(updwnFrmTime->Maximum()));
        return; // the change of text has done the rest
    }
    if (value < updwnFrmTime->Minimum()) {
        txtFrmTime->setText(QString::number(updwnFrmTime->Minimum()));
        return;
    }
    updwnFrmTime->SetValue(FrameTag::ToWhole(text));
    // Empty when a direction is selected; the text and the counter still agree, but there is no
    // frame to store the time in.
    const QString tag = SelectedTag();
    if (!tag.isEmpty())
        SetSelectedTag(FrameTag::SetFrmTime(txtFrmTime->text(), tag));
}

void formAnimation::updwnFrmTime_Change() {
    // Goes through the text box, so a step of the counter reaches the tag by the same path as
    // typing. If the text already reads so, no signal follows and the exchange ends.
    txtFrmTime->setText(QString::number(updwnFrmTime->Value()));
}

void formAnimation::txtFrmTime_LostFocus() {
    // Text that is not a number never reached the counter, so leaving the box with "abc" puts back
    // the last time accepted.
    txtFrmTime->setText(QString::number(updwnFrmTime->Value()));
}

void formAnimation::chkTransparent_Click() {
    // Ticking only enables the colour buttons; the tag gets its colour when one is picked in
    // cmdColor_Click.
    const bool on = chkTransparent->isChecked();
    cmdColor->setEnabled(on);
    cmdApplyTransClrToAll->setEnabled(on);
    if (on)
        return;
    ShowColour(FrameTag::kButtonFace);
    // Unticked means opaque: the frame gives up its colour, so OK loads it without one.
    const QString tag = SelectedTag();
    if (!tag.isEmpty())
        SetSelectedTag(FrameTag::SetFrmTrnsIndxClr(QString::number(FrameTag::kNoColour), tag));
}

void formAnimation::cmdColor_Click() {
    const QString tag = SelectedTag();
    if (tag.isEmpty())
        return;
    // One picker serves the whole program and keeps its values between shows, so all three are set
    // anew before each show.
    formTrnsClrPcr& picker = formTrnsClrPcr::Instance();
    picker.CurrMode = 1;
    picker.Color = buttonColour_;
    picker.FrameMapName = FrameTag::ExtractFrmMapName(tag);
    picker.ShowModal(this);
    ShowColour(picker.Color);
    // Stores the picked colour itself; cmdOk_Click works out the palette index for the frame's own
    // bitmap.
    SetSelectedTag(FrameTag::SetFrmTrnsIndxClr(QString::number(picker.Color), SelectedTag()));
}

void formAnimation::cmdApplyFrmTimeAll_Click() {
    // Read once before the loop, which rewrites the selected frame's tag along with the others.
    const int32_t time = FrameTag::ExtractTime(SelectedTag());
    ForEachFrame([&](QTreeWidgetItem& node) {
        node.setData(0, kTagRole, FrameTag::SetFrmTime(QString::number(time), TagOf(&node)));
    });
}

void formAnimation::cmdApplyTransClrToAll_Click() {
    // The colour is copied, not a palette index: the frames' bitmaps may have different palettes,
    // and cmdOk_Click looks the colour up in each one separately.
    const int32_t colour = FrameTag::ExtractTrnsIndxClr(SelectedTag());
    ForEachFrame([&](QTreeWidgetItem& node) {
        node.setData(0, kTagRole, FrameTag::SetFrmTrnsIndxClr(QString::number(colour), TagOf(&node)));
    });
}

bool formAnimation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtFrmTime && event->type() == QEvent::FocusOut)
        ReportFailuresOf(kObject, "txtFrmTime_LostFocus", [this] { txtFrmTime_LostFocus(); });
    // The event is passed on, so the text box still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

// ---- building ----

bool formAnimation::cmdOk_Click() {
    // Checks the name, gathers the frames, then writes the animation. False means the user was
    // told about the name and the dialog stays open; a frame that fails to load throws instead.
    const QString name = txtAnimName->text();
    if (name.trimmed().isEmpty()) {
        MsgBox(GetLocaleString(kStrNameMissing), vbOKOnly | vbInformation);
        return false;
    }
    const QByteArray engineName = name.toLocal8Bit();
    const int32_t sameName = QOR_animation_get_handle(engineName.constData());
    // When editing, the lookup may find the animation itself, and keeping its own name is allowed.
    if (sameName != 0 && !(CurrMode == 1 && sameName == Anim)) {
        MsgBox(GetLocaleString(kStrNameTaken).arg(name), vbOKOnly | vbInformation);
        return false;
    }
    // Every record is read and every bitmap loaded before the engine's animation is touched, so
    // a bad frame leaves it as it was.
    struct Frame {
        int direction;
        int32_t position, bitmap, time;
    };
    std::vector<Frame> frames;
    for (int d = 1; d <= kDirections; ++d) {
        const QTreeWidgetItem* root = Root(d);
        for (int32_t p = 0; p < root->childCount(); ++p) {
            const QString tag = TagOf(root->child(p));
            const QString reference = FrameTag::ExtractFrmMapName(tag);
            const int32_t time = FrameTag::ExtractTime(tag);
            const int32_t colour = FrameTag::ExtractTrnsIndxClr(tag);
            // Two loads, because a colour becomes an index only through the palette of a loaded
            // bitmap. If the plain bitmap gives index 7 for the colour, the second load asks for
            // the picture with 7 transparent; without a colour both loads ask for -1.
            const int32_t plain = LoadBitmap(reference, -1);
            const int32_t bitmap = plain == 0 ? 0 : LoadBitmap(reference, FrameIndex(colour, plain));
            if (bitmap == 0)
                throw AppError(errFileNotFound, gStr[kStrUnsupportedBitmap] + QLatin1Char(' ') + reference);
            frames.push_back({d, p, bitmap, time});
        }
    }
    const bool created = CurrMode == 0;
    if (CurrMode == 1) {
        // The count is read before anything is removed. Removing position 0 that many times relies
        // on the frames behind moving up each time.
        const int32_t n = QOR_animation_get_number_of_frames(Anim);
        for (int d = 1; d <= kDirections; ++d)
            for (int32_t k = 0; k < n; ++k)
                QOR_animation_remove_bitmap(Anim, d, 0);
    } else if (created) {
        Anim = QOR_animation_create(engineName.constData());
        if (Anim == 0)
            throw AppError(errInternal, QStringLiteral("The engine made no animation."));
        // Flag 1 also makes UnloadUnusedBitmapsOfThisOpening count this animation's bitmaps as
        // used.
        QOR_animation_set_save_flag(Anim, 1);
    }
    for (const Frame& f : frames) {
        QOR_animation_add_bitmap(Anim, f.direction, f.bitmap, f.position);
        // The time is set per position, with no direction, so the last direction written decides:
        // position 0 with 10 under the first direction and 20 under the last ends at 20.
        QOR_animation_set_frame_time(Anim, f.position, f.time);
    }
    QOR_animation_set_name(Anim, engineName.constData());
    // Read back from the engine, so the box and the panel get the name as the engine holds it.
    txtAnimName->setText(GetEntityName(Anim));
    if (AnimationEditorPanel* panel = AnimationEditorPanel::Current())
        panel->AnimationBuilt(Anim, txtAnimName->text(), created);
    MarkWorldChanged();
    built_ = true;
    // Comes after the animation has its bitmaps, so the tidying at closing finds them in use.
    accept();
    return true;
}

void formAnimation::cmdCancel_Click() {
    // Nothing needs undoing in the animation, since the edits were made only to the tree's tags.
    reject();
}

void formAnimation::UnloadUnusedBitmapsOfThisOpening() {
    // The bitmaps that saved animations and backgrounds show. An empty place may add 0, which
    // matches no bitmap, as 0 ends the engine's lists.
    std::set<int32_t> used;
    for (int32_t a = QOR_animation_get_first_animation(); a != 0; a = QOR_animation_get_next(a)) {
        if (QOR_animation_get_save_flag(a) != 1)
            continue;
        const int32_t n = QOR_animation_get_number_of_frames(a);
        for (int d = 1; d <= kDirections; ++d)
            for (int32_t j = 0; j < n; ++j)
                used.insert(QOR_animation_get_bitmap(a, d, j));
    }
    for (int32_t g = QOR_background_get_first_background(); g != 0; g = QOR_background_get_next(g))
        if (QOR_background_get_save_flag(g) == 1)
            used.insert(QOR_background_get_bitmap(g));
    // Collected first and unloaded after the walk, because QOR_bitmap_get_next needs the current
    // bitmap to find the one after it.
    std::vector<int32_t> unload;
    for (int32_t b = QOR_bitmap_get_first_bitmap(); b != 0; b = QOR_bitmap_get_next(b)) {
        // A bitmap stays as it is when it is already out of the world, was in the world before
        // this opening, or is in use now.
        if (!BitmapInWorld(b) || bitmapsBefore_.contains(b) || used.contains(b))
            continue;
        // Loading a picture an Undo had taken out brought it back into the world; it goes out
        // again, still loaded for the Redo that holds it. One this opening loaded goes.
        if (loadedOutOfWorld_.contains(b))
            QOR_bitmap_set_save_flag(b, 0);
        else
            unload.push_back(b);
    }
    for (const int32_t b : unload)
        QOR_bitmap_unload(b);
}

// OK, Cancel, Esc and the close box all end here. A world is saved with every loaded bitmap,
// so the bitmaps loaded only to be looked at or tried here go again.
void formAnimation::Form_Unload(int) {
    currNode_ = dragNode_ = dropNode_ = nullptr;
    UnloadUnusedBitmapsOfThisOpening();
}
