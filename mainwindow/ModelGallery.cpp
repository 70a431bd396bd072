/*
 * Shows a folder tree of models on disk beside a 128-pixel preview, and turns menu commands and
 * drags into file operations. A tree node carries its path, kind and image name as item data, and
 * the commands take their target from the tree's current node. They change the disk first and then
 * rebuild the whole tree, which deletes the old nodes, so a path has to be copied out of a node
 * before that. Selecting a node in code does not refresh the preview, so that is a separate step.
 * Mouse, paint and drag events of the preview come in through the event filter.
 */
#include "mainwindow/ModelGallery.h"

#include "app/ErrorHandling.h"
#include "app/InputBox.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/ProgramFolder.h"
#include "app/SystemReason.h"
#include "engine/Qor.h"
#include "mainwindow/Form1.h"
#include "mainwindow/GroupAtOrigin.h"
#include "mainwindow/RenderOnlyGroup.h"
#include "mainwindow/SaveFolder.h"
#include "mainwindow/WorldSave.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/SelectionState.h"
#include "viewport/ViewportServices.h"
#include "viewport/camera.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace {

const QString kForm = QStringLiteral("Form1");
const QString kBitmaps = QStringLiteral("bitmaps");
// The root's text, "MODELS".
constexpr int32_t kStrModels = 711;
const QString kFolderImage = QStringLiteral("Folder");
const QString kFolderOpenImage = QStringLiteral("FolderOpen");
const QString kModelImage = QStringLiteral("Gallery");
// "The folder cannot be made: %1: %2".
constexpr int32_t kStrFolderNotMade = 950;
// A group name that would leave the gallery folder as a file name.
constexpr int32_t kStrUnsafeModelName = 952;
// "The folder cannot be written: %1: %2".
constexpr int32_t kStrFolderNotWritten = 963;

// The three values sit on column 0 of a node; starting at Qt::UserRole keeps them clear of the
// roles Qt itself uses for text and icon.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
// One size for the label, the placeholder and the engine's surface, so a rendered picture fills
// the preview box without scaling.
constexpr int kPreviewSide = 128;
// Compared with the current index of the workspace's tabs, so it has to follow the order of those
// tabs.
constexpr int kGalleryTab = 4;
constexpr int16_t kNoEffect = 0;
constexpr int16_t kMoveEffect = 2;

// Engine window handles of the preview boxes, apart from the viewports' numbers.
int64_t NextPreviewWindow() {
    // The counter is raised before use, so the first gallery gets 0x0D000001 and each further one
    // its own number.
    static int64_t next = 0x0D000000;
    return ++next;
}

QPixmap NoPreviewPicture() {
    QPixmap picture(kPreviewSide, kPreviewSide);
    picture.fill(QColor(200, 200, 200));
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(120, 120, 120), 2));
    painter.drawRect(picture.rect().adjusted(1, 1, -2, -2));
    // The cross keeps 16 pixels clear on both sides: it runs from 16 to 128 - 17 = 111, which
    // leaves 112 to 127 free.
    painter.drawLine(16, 16, kPreviewSide - 17, kPreviewSide - 17);
    painter.drawLine(kPreviewSide - 17, 16, 16, kPreviewSide - 17);
    return picture;
}

QIcon IconOf(const QString& image) {
    QStyle* style = QApplication::style();
    if (image == kModelImage)
        return style->standardIcon(QStyle::SP_FileIcon);
    // A name other than the model's or the open folder's falls through to the closed folder.
    return style->standardIcon(image == kFolderOpenImage ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
}

void SetImage(QTreeWidgetItem* node, const QString& image) {
    // The name is kept beside the icon because a QIcon cannot be asked which image it was made
    // from; ImageOf reads it back.
    node->setData(0, kImageRole, image);
    node->setIcon(0, IconOf(image));
}

} // namespace

// Builds the widgets and connects their events, but leaves the tree empty; trwModel_InitialSetup
// fills it later.
ModelGallery::ModelGallery(Form1& form, QWidget* parent)
    : QWidget(parent), form_(form), previewWindow_(NextPreviewWindow()) {
    setObjectName(QStringLiteral("ModelGallery"));
    // The gallery gives way on a short panel instead of holding the main window's height up.
    setMinimumHeight(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    trwModel_ = new QTreeWidget(this);
    trwModel_->setObjectName(QStringLiteral("trwModel"));
    trwModel_->setHeaderHidden(true);
    column->addWidget(trwModel_, 1);

    frmModelPreview_ = new QFrame(this);
    frmModelPreview_->setObjectName(QStringLiteral("frmModelPreview"));
    frmModelPreview_->setFrameShape(QFrame::StyledPanel);
    frmModelPreview_->setMinimumHeight(kPreviewSide + 16);
    auto* centre = new QHBoxLayout(frmModelPreview_);
    picModelPreview_ = new QLabel(frmModelPreview_);
    picModelPreview_->setObjectName(QStringLiteral("picModelPreview"));
    picModelPreview_->setAlignment(Qt::AlignCenter);
    // Without this Qt would send the label no drag events, and eventFilter could not answer a drag
    // over it.
    picModelPreview_->setAcceptDrops(true);
    centre->addWidget(picModelPreview_, 0, Qt::AlignCenter);
    picNoPreview_ = new QLabel(frmModelPreview_);
    picNoPreview_->setObjectName(QStringLiteral("picNoPreview"));
    picNoPreview_->setPixmap(NoPreviewPicture());
    // This label stays hidden and only holds the placeholder, which ShowPictureOrNoPreview takes
    // from it when a model has no loadable picture.
    picNoPreview_->hide();
    column->addWidget(frmModelPreview_);

    connect(trwModel_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        ReportFailuresOf(kForm, "trwModel_Expand", [&] { trwModel_Expand(node); });
    });
    connect(trwModel_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
        ReportFailuresOf(kForm, "trwModel_Collapse", [&] { trwModel_Collapse(node); });
    });
    connect(trwModel_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        ReportFailuresOf(kForm, "trwModel_NodeClick", [&] { trwModel_NodeClick(node); });
    });
    // A tree widget receives its mouse events at its viewport, so a filter on the tree itself
    // would miss the button releases.
    trwModel_->viewport()->installEventFilter(this);
    picModelPreview_->installEventFilter(this);
}

ModelGallery::~ModelGallery() {
    if (!previewRegistered_)
        return;
    // The engine may already be gone at shutdown; a surface it forgot needs no release.
    try {
        // An exception leaving a destructor would end the program, so a failure of the release
        // stops here.
        QOR_engine_release_window(previewWindow_);
    } catch (...) {
    }
}

ModelGallery::NodeKind ModelGallery::KindOf(const QTreeWidgetItem* node) {
    // A null node counts as None, which lets callers pass currentItem() without checking it first.
    return node ? static_cast<NodeKind>(node->data(0, kKindRole).toInt()) : NodeKind::None;
}

QString ModelGallery::KeyOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QString ModelGallery::ImageOf(const QTreeWidgetItem* node) {
    return node ? node->data(0, kImageRole).toString() : QString();
}

QString ModelGallery::GalleryFolder() {
    return QDir(ProgramFolder()).filePath(QStringLiteral("Models"));
}

// Cuts at the last dot, so "a.b.wld" gives "a.b.jpg", and "a.wld" and "a.plomex" share "a.jpg".
// The search covers the whole path, so the file is expected to have an extension, as the models in
// the tree do.
QString ModelGallery::PreviewFileOf(const QString& modelFile) {
    const qsizetype dot = modelFile.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? modelFile : modelFile.left(dot)) + QStringLiteral(".jpg");
}

// Both separators are refused on every platform. Dots matter only when they are the whole name:
// ".." is refused, "..a" is accepted, "a/b" is refused.
bool ModelGallery::IsSafeEntryName(const QString& name) {
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The tree

void ModelGallery::trwModel_InitialSetup() {
    TraceFailuresOf(kForm, "trwModel_InitialSetup", [&] {
        // The setup may run again, but a second connection would run every command twice per
        // click, so the menu is connected once.
        if (!menuConnected_) {
            menuConnected_ = true;
            const std::pair<const char*, void (ModelGallery::*)()> items[] = {
                {"mnuModelGalleryAdd", &ModelGallery::mnuModelGalleryAdd_Click},
                {"mnuModelGalleryAddFolder", &ModelGallery::mnuModelGalleryAddFolder_Click},
                {"mnuModelGalleryDeleteFolder", &ModelGallery::mnuModelGalleryDeleteFolder_Click},
                {"mnuModelGalleryRemove", &ModelGallery::mnuModelGalleryRemove_Click}};
            for (const auto& [name, handler] : items)
                if (QAction* item = form_.MenuItem(QString::fromLatin1(name)))
                    connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        }
        picModelPreview_->setFixedSize(kPreviewSide, kPreviewSide);
        PopulateModelGallery();
    });
}

QTreeWidgetItem* ModelGallery::AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                       NodeKind kind) {
    // The constructor appends the item to its parent, so nodes appear in the order in which they
    // are added, and the tree owns them.
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(trwModel_);
    node->setText(0, text);
    node->setData(0, kKeyRole, key);
    node->setData(0, kKindRole, static_cast<int>(kind));
    SetImage(node, kind == NodeKind::Model ? kModelImage : kFolderImage);
    return node;
}

// Walks the whole tree and compares keys as exact text. A key to be found must therefore be
// spelled as the tree spelled it, by joining folder and entry name with QDir.
QTreeWidgetItem* ModelGallery::NodeOf(const QString& key) const {
    for (QTreeWidgetItemIterator it(trwModel_); *it; ++it)
        if (KeyOf(*it) == key)
            return *it;
    return nullptr;
}

void ModelGallery::LanguageChanged() {
    // Before the first filling there is no root, and nothing needs renaming.
    if (QTreeWidgetItem* root = trwModel_->topLevelItem(0))
        root->setText(0, GetLocaleString(kStrModels));
}

void ModelGallery::PopulateModelGallery() {
    // This deletes every node, so node pointers held by a caller are invalid afterwards, and
    // selection and expanded branches are lost. Callers that want a node selected again do it by
    // its path.
    trwModel_->clear();
    // The root has to exist first, because AddGalleryFolders finds its parent node by the folder's
    // path.
    AddNode(nullptr, GalleryFolder(), GetLocaleString(kStrModels), NodeKind::Root);
    AddGalleryFolders(GalleryFolder());
}

// Adds the branch below a folder that already has a node; without one it does nothing. Sub-folders
// come before the folder's own models: with a folder A holding x.wld and a file y.plomex beside
// it, the order of creation is A, x, y.
void ModelGallery::AddGalleryFolders(const QString& folder) {
    QTreeWidgetItem* parent = NodeOf(folder);
    if (!parent)
        return;
    // Links are left out: everything the gallery shows, writes or deletes lies inside it.
    const QFileInfoList folders = QDir(folder).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : folders) {
        // A save's temporary folder holds no models, even where dot-names are not hidden.
        if (sub.fileName().toLower() == kBitmaps || SaveFolder::IsSaveFolderName(sub.fileName()))
            continue;
        // The node must be there before the recursive call, which looks it up as its own parent.
        AddNode(parent, sub.filePath(), sub.fileName(), NodeKind::Folder);
        AddGalleryFolders(sub.filePath());
    }
    AddGalleryModels(folder);
}

void ModelGallery::AddGalleryModels(const QString& folder) {
    QTreeWidgetItem* parent = NodeOf(folder);
    if (!parent)
        return;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        // The extension is compared in lower case and the text keeps inner dots: "Hut.v2.PLOMEX"
        // is listed as "Hut.v2". The .jpg previews in the same folder match neither extension and
        // stay out of the tree.
        const QString extension = file.suffix().toLower();
        if (extension == QStringLiteral("wld") || extension == QStringLiteral("plomex"))
            AddNode(parent, file.filePath(), file.completeBaseName(), NodeKind::Model);
    }
}

void ModelGallery::SelectNode(const QString& key) {
    QTreeWidgetItem* node = NodeOf(key);
    if (!node)
        return;
    // Opening the ancestors makes the node visible and, through itemExpanded, gives them the open
    // folder image.
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    // Making a node current sends no itemClicked, so the preview keeps its old picture until the
    // caller asks for the new one.
    trwModel_->setCurrentItem(node);
}

void ModelGallery::ShowPictureOrNoPreview(const QString& file) {
    QPixmap picture;
    // A missing file and an unreadable one end alike, with the placeholder in place of the
    // picture.
    if (!picture.load(file))
        picture = picNoPreview_->pixmap();
    picModelPreview_->setPixmap(picture);
}

void ModelGallery::ShowGalleryPreview(const QTreeWidgetItem* node) {
    // A folder empties the preview, while a null node leaves whatever it shows in place.
    switch (KindOf(node)) {
    case NodeKind::Model:
        ShowPictureOrNoPreview(PreviewFileOf(KeyOf(node)));
        break;
    case NodeKind::Root:
    case NodeKind::Folder:
        picModelPreview_->clear();
        break;
    case NodeKind::None:
        break;
    }
}

void ModelGallery::trwModel_Expand(QTreeWidgetItem* node) {
    // Models get no children here, so the node is the root or a folder and the folder images suit
    // it. The same holds for collapsing.
    SetImage(node, kFolderOpenImage);
}

void ModelGallery::trwModel_Collapse(QTreeWidgetItem* node) {
    SetImage(node, kFolderImage);
}

void ModelGallery::trwModel_NodeClick(QTreeWidgetItem* node) {
    ShowGalleryPreview(node);
}

bool ModelGallery::mnuModelGallery_ShowItems() {
    // The choice follows the current node, not the mouse position. The items shown match the kinds
    // that the command handlers check for themselves, so a change here needs the same change
    // there.
    const NodeKind kind = KindOf(trwModel_->currentItem());
    if (kind == NodeKind::None)
        return false;
    const auto show = [this](const char* name, bool visible) {
        if (QAction* item = form_.MenuItem(QString::fromLatin1(name)))
            item->setVisible(visible);
    };
    // The root offers no adding of models, only of folders, so a model goes into a folder below
    // the root.
    show("mnuModelGalleryAdd", kind == NodeKind::Folder);
    show("mnuModelGalleryAddFolder", kind == NodeKind::Root || kind == NodeKind::Folder);
    show("mnuModelGalleryDeleteFolder", kind == NodeKind::Folder);
    show("mnuModelGalleryRemove", kind == NodeKind::Model);
    return true;
}

void ModelGallery::trwModel_MouseUp(Qt::MouseButton button, const QPoint& globalPos) {
    // The items are set before the menu opens, and with no current node no menu opens at all.
    if (button != Qt::RightButton || !mnuModelGallery_ShowItems())
        return;
    if (QMenu* menu = form_.Menu(QStringLiteral("mnuModelGallery")))
        menu->popup(globalPos);
}

// ---------------------------------------------------------------------------------------------
// The preview

void ModelGallery::picModelPreview_Paint() {
    if (!ModelPreviewNeedsPaint)
        return;
    // Cleared before the picture is loaded, because setting a pixmap asks for another paint; with
    // the flag still set, each paint would load the file and cause the next.
    ModelPreviewNeedsPaint = false;
    const QTreeWidgetItem* node = trwModel_->currentItem();
    if (form_.tabWorkspace()->currentIndex() == kGalleryTab && KindOf(node) == NodeKind::Model)
        ShowPictureOrNoPreview(PreviewFileOf(KeyOf(node)));
}

int16_t ModelGallery::picModelPreview_OLEStartDrag(QMimeData& data) {
    const QTreeWidgetItem* node = trwModel_->currentItem();
    if (KindOf(node) != NodeKind::Model)
        return kNoEffect;
    data.setUrls({QUrl::fromLocalFile(KeyOf(node))});
    // Tells the rest of the program which model is being dragged; StartModelDrag empties it once
    // the drag has ended.
    DraggedModelFile = KeyOf(node);
    return kMoveEffect;
}

int16_t ModelGallery::picModelPreview_OLEDragOver() const {
    // The answer depends on the current node alone, not on what the drag carries.
    return KindOf(trwModel_->currentItem()) == NodeKind::Model ? kMoveEffect : kNoEffect;
}

void ModelGallery::StartModelDrag() {
    // While no drag exists the pointer owns the data, so the early return frees it; release()
    // below hands it to the drag, which then owns it.
    auto data = std::make_unique<QMimeData>();
    if (picModelPreview_OLEStartDrag(*data) == kNoEffect)
        return;
    // The drag belongs to the preview; Qt disposes of it when the drag is over.
    auto* drag = new QDrag(picModelPreview_);
    drag->setMimeData(data.release());
    if (!picModelPreview_->pixmap().isNull())
        drag->setPixmap(picModelPreview_->pixmap().scaled(64, 64, Qt::KeepAspectRatio));
    // This call returns only when the drag is over, so the drop has been handled before the path
    // is cleared.
    drag->exec(Qt::MoveAction);
    // A drag that ended anywhere but on a viewport must not make the next drop add this model.
    DraggedModelFile.clear();
}

// Watches two widgets: the tree's viewport for the pop-up menu, and the preview label for painting
// and dragging.
bool ModelGallery::eventFilter(QObject* watched, QEvent* event) {
    if (watched == trwModel_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        ReportFailuresOf(kForm, "trwModel_MouseUp",
                         [&] { trwModel_MouseUp(mouse->button(), mouse->globalPosition().toPoint()); });
        // The release still goes on to the tree, which needs it for its own click handling.
        return false;
    }
    if (watched != picModelPreview_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        // The filter runs before the label paints, so a picture loaded here is already in the
        // label when the event reaches it.
        ReportFailuresOf(kForm, "picModelPreview_Paint", [&] { picModelPreview_Paint(); });
        break;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left press arms a drag; a press of another button disarms it.
        dragArmed_ = mouse->button() == Qt::LeftButton;
        dragStart_ = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The distance is the sum of both directions: with a start distance of 10, a move of 6
        // right and 4 down begins the drag, and a shorter one remains a click.
        if (dragArmed_ && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - dragStart_).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Disarmed first, since the drag runs its own event loop and the label may not see the
            // button's release; a later move must not start a second drag.
            dragArmed_ = false;
            ReportFailuresOf(kForm, "picModelPreview_OLEStartDrag", [&] { StartModelDrag(); });
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        dragArmed_ = false;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (picModelPreview_OLEDragOver() == kMoveEffect) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Ends the handling here, so the answer just given to the drag stands.
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Pop-up commands

bool ModelGallery::EnsurePreviewSurface() {
    // The engine is asked only when a preview is first needed. A refusal is not remembered, so the
    // next call tries again.
    if (!previewRegistered_)
        previewRegistered_ = QOR_engine_set_window_size(previewWindow_, kPreviewSide, kPreviewSide) == 1;
    return previewRegistered_;
}

void ModelGallery::mnuModelGalleryAdd_Click() {
    // Works in a fixed order: check node, selection and name, render the picture, ask before
    // replacing, write the preview, then save the model. Each early return before the preview is
    // written leaves the disk as it was.
    ReportFailuresOf(kForm, "mnuModelGalleryAdd_Click", [&] {
        const QTreeWidgetItem* node = trwModel_->currentItem();
        if (KindOf(node) != NodeKind::Folder)
            return;
        if (Sel().SelectedEntityType() != EntityGroup) {
            MsgBox(gStr[63], vbInformation);
            return;
        }
        const int32_t group = Sel().SelectedEntity();
        // The group's name, supplied by whatever world it came from, becomes a file name here.
        const QString name = GetEntityName(group);
        if (!IsSafeEntryName(name)) {
            MsgBox(GetLocaleString(kStrUnsafeModelName), vbInformation);
            return;
        }
        // Stays 0 when no surface can be had. The bitmap save below is called all the same, and
        // its result decides whether the command goes on.
        int32_t picture = 0;
        if (EnsurePreviewSurface()) {
            // Lives for this block only, which covers the render and ends before any message box
            // can open.
            const RenderOnlyGroup onlyGroup(group);
            const camera* view = ViewportCameras.at(static_cast<size_t>(PicBoxFocused)).get();
            // Without a camera in the focused viewport the engine gets 0 in its place.
            picture = QOR_engine_render_on_bitmap(previewWindow_, view ? view->lngSceneCamera : 0);
        }
        const QString path = QDir(KeyOf(node)).filePath(name + QStringLiteral(".plomex"));
        const bool replacing = QFileInfo::exists(path);
        if (replacing && MsgBox(gStr[64], vbOKCancel | vbCritical) == vbCancel)
            return;
        const QString preview = PreviewFileOf(path);
        // The preview is written before the model, so a failure here ends the command with no
        // model file touched.
        if (QOR_utilities_save_bitmap24(picture, QFile::encodeName(preview).constData()) == -1) {
            // The message speaks of colour depths; a folder that takes no file at all (gone, or not
            // writable) is the reason then, and is said.
            const int why = WriteProbe(KeyOf(node));
            MsgBox(why == 0 ? gStr[65]
                            : gStr[65] + QLatin1Char('\n') +
                                  GetLocaleString(kStrFolderNotWritten)
                                      .arg(QDir::toNativeSeparators(KeyOf(node)), SystemReason(why)),
                   vbInformation);
            return;
        }
        bool saved = false;
        {
            // The block ends right after the save, so this object is gone on success and failure
            // alike before the tree is rebuilt.
            const GroupAtOrigin atOrigin(group);
            // Saving a model writes no part of the user's world file, so its unsaved mark stays.
            saved = QorEngineSave(form_, path, group, ModelSaveFlags, SaveMarking::KeepUnsaved);
        }
        // The new preview is removed only if no model stands at that path; when an existing model
        // was to be replaced and its file is still there, the preview stays.
        if (!saved) {
            // The save reported its failure; a preview without its model would only lie about.
            if (!QFileInfo::exists(path))
                QFile::remove(preview);
            PopulateModelGallery();
            return;
        }
        // Events handled here may change the tree, so from this point on only the path is used and
        // not the node.
        QCoreApplication::processEvents();
        PopulateModelGallery();
        SelectNode(path);
        // The rebuilt tree has new nodes, so the model's node is looked up again by its path.
        ShowGalleryPreview(NodeOf(path));
    });
}

void ModelGallery::mnuModelGalleryAddFolder_Click() {
    ReportFailuresOf(kForm, "mnuModelGalleryAddFolder_Click", [&] {
        const QTreeWidgetItem* node = trwModel_->currentItem();
        const NodeKind kind = KindOf(node);
        if (kind != NodeKind::Root && kind != NodeKind::Folder)
            return;
        const QString name = InputBox(&form_, gStr[66]);
        // An empty name ends the command without a message.
        if (name.isEmpty())
            return;
        // Neither the textures' folder nor a name that would reach outside this folder.
        if (name.toLower() == kBitmaps || !IsSafeEntryName(name)) {
            // The comparison ignores letter case just as AddGalleryFolders does; a folder named
            // "Bitmaps" would be made but not listed.
            MsgBox(gStr[67], vbOKOnly);
            return;
        }
        const QString target = QDir(KeyOf(node)).filePath(name);
        // Only a folder gets this message. A plain file of the same name passes on to mkdir, which
        // fails and supplies the system's reason.
        if (QFileInfo(target).isDir()) {
            MsgBox(gStr[68], vbInformation);
            return;
        }
        // A folder the system does not make (the gallery's folder gone or not writable, a file of
        // that name) is said with the system's reason; the unchanged tree alone would say nothing.
        if (::mkdir(QFile::encodeName(target).constData(), 0777) != 0) {
            // Read at once, because the calls that build the message may overwrite errno.
            const int why = errno;
            MsgBox(
                GetLocaleString(kStrFolderNotMade).arg(QDir::toNativeSeparators(target), SystemReason(why)),
                vbOKOnly | vbExclamation);
            return;
        }
        PopulateModelGallery();
        SelectNode(target);
    });
}

void ModelGallery::mnuModelGalleryDeleteFolder_Click() {
    ReportFailuresOf(kForm, "mnuModelGalleryDeleteFolder_Click", [&] {
        const QTreeWidgetItem* node = trwModel_->currentItem();
        // The root is not of this kind, so the command cannot delete the gallery folder itself.
        if (KindOf(node) != NodeKind::Folder)
            return;
        if (MsgBox(gStr[69], vbOKCancel | vbCritical) != vbOK)
            return;
        DeleteFolderAndAllItsContents(KeyOf(node));
        // The tree is read again whatever the deletion achieved, so a folder that could not be
        // removed appears again.
        PopulateModelGallery();
    });
}

void ModelGallery::DeleteFolderAndAllItsContents(const QString& folder) {
    TraceFailuresOf(kForm, "DeleteFolderAndAllItsContents", [&] {
        // Real sub-folders only, "bitmaps" among them; a link is an entry of this folder and goes
        // with its files, so nothing it points to outside is touched.
        const QFileInfoList folders =
            QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        // Goes depth first, since rmdir removes only empty folders: the sub-folders go, then the
        // files, then the folder itself.
        for (const QFileInfo& sub : folders)
            DeleteFolderAndAllItsContents(sub.filePath());
        DeleteFilesFromFolder(folder);
        // Fails without a message when something is left inside, and then the folder stays with
        // its remaining entries.
        QDir().rmdir(folder);
    });
}

void ModelGallery::DeleteFilesFromFolder(const QString& folder) {
    TraceFailuresOf(kForm, "DeleteFilesFromFolder", [&] {
        // Hidden files stay, and the folder with them. System entries are listed for the links
        // among them (a dangling link is one); only links and plain files are removed.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
        // A real folder still in the list is passed over. Removing a link deletes the link and not
        // its target.
        for (const QFileInfo& entry : entries)
            if (entry.isSymLink() || entry.isFile())
                QFile::remove(entry.filePath());
        // The list of the files the models' saves wrote into a bitmaps folder goes with them.
        const QFileInfo written(QDir(folder).filePath(QStringLiteral(QOR_BITMAPS_WRITTEN_LIST)));
        if (written.isFile() && !written.isSymLink())
            QFile::remove(written.filePath());
    });
}

void ModelGallery::mnuModelGalleryRemove_Click() {
    ReportFailuresOf(kForm, "mnuModelGalleryRemove_Click", [&] {
        const QTreeWidgetItem* node = trwModel_->currentItem();
        if (KindOf(node) != NodeKind::Model)
            return;
        if (MsgBox(gStr[70], vbOKCancel | vbCritical) != vbOK)
            return;
        // Copied while the node exists, because the rebuild below deletes the node.
        const QString model = KeyOf(node);
        try {
            QFile::remove(model);
            // A model without a preview is no problem: remove() then just returns false.
            QFile::remove(PreviewFileOf(model));
            PopulateModelGallery();
            // The rebuild sends no click, so the removed model's picture would otherwise stay on
            // view.
            picModelPreview_->clear();
        } catch (...) {
            // Once confirmed, the removal goes as far as it can and reports nothing.
        }
    });
}
