#include "textures/TexturesPanel.h"

#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/NamedWidget.h"
#include "app/PictureRefusal.h"
#include "engine/Qor.h"
#include "scene/BitmapHelpers.h"
#include "scene/Document.h"
#include "scene/EntityHelpers.h"
#include "scene/EntityType.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "textures/BitmapFileDialog.h"
#include "textures/TextureNodeKeys.h"
#include "textures/formAnimation.h"
#include "undo/ActionApplyTextureToGrp.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/ViewportServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <unordered_set>
#include <vector>

using namespace TextureNodeKeys;

namespace {

const QString kForm = QStringLiteral("Form1");
constexpr int kKeyRole = Qt::UserRole;
constexpr int32_t kAnimationFill = 0;
constexpr int32_t kBitmapFill = 1;
constexpr int kViews = 5;
constexpr int kStrMap = 36;
constexpr int kStrAnimation = 37;
constexpr int kStrNoGroup = 38;
constexpr int kStrNoPolygon = 39;

TexturesPanel* gPanel = nullptr;

// The tree: a right-button press leaves the selected node where it is, since the pop-up menu
// acts on the selected node; the release asks for the menu.
class TexturesTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(const QPoint&)> onRightUp;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QTreeWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            event->accept();
            if (onRightUp)
                onRightUp(event->globalPosition().toPoint());
            return;
        }
        QTreeWidget::mouseReleaseEvent(event);
    }
};

// A node's whole text is its tool tip: the names that tell pictures of one name apart by their
// files' paths can be wider than the panel.
class TextureNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    QVariant data(int column, int role) const override {
        return QTreeWidgetItem::data(column, role == Qt::ToolTipRole ? Qt::DisplayRole : role);
    }
};

// Rounds half to even.
int32_t RoundedQuotient(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(a) / b));
}

} // namespace

TexturesPanel* TexturesPanel::PlaceIn(QTabWidget& tabWorkspace, std::function<QIcon(const QString&)> images) {
    return new TexturesPanel(tabWorkspace, std::move(images));
}

TexturesPanel* TexturesPanel::Instance() {
    return gPanel;
}

TexturesPanel::TexturesPanel(QTabWidget& tabs, std::function<QIcon(const QString&)> images)
    : QObject(&tabs), tabs_(tabs), images_(std::move(images)) {
    setObjectName(QStringLiteral("TexturesPanel"));
    Build(*tabs.widget(kTab));
    gPanel = this;
    SetCurrent(this);
    texturesChanged_ = GetSceneHub().TexturesChanged.Connect([this] {
        tmrAnimPreview->stop();
        trwTextures_Populate(bitmapsFolder_);
    });
    // The folders are named in the interface language; the textures keep their file names.
    languageChanged_ = LanguageChanged().Connect([this] {
        if (QTreeWidgetItem* maps = FindNode(kMapFolder))
            maps->setText(0, gStr[kStrMap]);
        if (QTreeWidgetItem* animations = FindNode(kAnimationFolder))
            animations->setText(0, gStr[kStrAnimation]);
    });
}

TexturesPanel::~TexturesPanel() {
    if (gPanel == this)
        gPanel = nullptr;
    if (Current() == this)
        SetCurrent(nullptr);
}

void TexturesPanel::Build(QWidget& page) {
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(4, 4, 4, 4);
    auto* tree = new TexturesTree(&page);
    tree->setObjectName(QStringLiteral("trwTextures"));
    tree->setHeaderHidden(true);
    // A name wider than the panel is shown whole, the tree scrolling sideways, not cut. (Opening a
    // folder costs a measure of its rows; expandAll would take seconds for thousands of pictures.)
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->onRightUp = [this](const QPoint& at) {
        if (OnMenuRequested)
            ReportFailuresOf(kForm, "trwTextures_MouseUp", [&] { OnMenuRequested(at); });
    };
    trwTextures = tree;
    column->addWidget(trwTextures, 1);

    frmTexturePreview = Named<QFrame>(&page, QStringLiteral("frmTexturePreview"));
    frmTexturePreview->setFrameShape(QFrame::StyledPanel);
    frmTexturePreview->setMinimumHeight(160);
    imgTexture = Named<QLabel>(frmTexturePreview, QStringLiteral("imgTexture"));
    column->addWidget(frmTexturePreview, 1);
    lblTextureDim = Named<QLabel>(&page, QStringLiteral("lblTextureDim"));
    lblTextureDim->setAlignment(Qt::AlignCenter);
    column->addWidget(lblTextureDim);

    const char* const applyCaptions[] = {"Apply to Group", "Apply to Selected Polygons"};
    for (int i = 0; i < 2; ++i) {
        cmdTextureApplyToSel[i] = Named<QPushButton>(&page, QStringLiteral("cmdTextureApplyToSel_%1").arg(i));
        cmdTextureApplyToSel[i]->setText(QString::fromLatin1(applyCaptions[i]));
        cmdTextureApplyToSel[i]->setEnabled(false);
        column->addWidget(cmdTextureApplyToSel[i]);
        connect(cmdTextureApplyToSel[i], &QPushButton::clicked, this, [this, i] {
            ReportFailuresOf(kForm, "cmdTextureApplyToSel_Click",
                             [this, i] { cmdTextureApplyToSel_Click(i); });
        });
    }
    cmdTextureUpdate = Named<QPushButton>(&page, QStringLiteral("cmdTextureUpdate"));
    cmdTextureUpdate->setText(QStringLiteral("Update"));
    cmdTextureUpdate->setEnabled(false);
    column->addWidget(cmdTextureUpdate);
    connect(cmdTextureUpdate, &QPushButton::clicked, this, [this] {
        ReportFailuresOf(kForm, "cmdTextureUpdate_Click", [this] { cmdTextureUpdate_Click(); });
    });

    tmrAnimPreview = new QTimer(this);
    tmrAnimPreview->setObjectName(QStringLiteral("tmrAnimPreview"));
    tmrAnimPreview->setInterval(100);
    connect(tmrAnimPreview, &QTimer::timeout, this,
            [this] { ReportFailuresOf(kForm, "tmrAnimPreview_Timer", [this] { tmrAnimPreview_Timer(); }); });

    connect(trwTextures, &QTreeWidget::itemClicked, this, [this] {
        ReportFailuresOf(kForm, "trwTextures_NodeClick", [this] { trwTextures_NodeClick(); });
    });
    // Moving through the tree with the keys shows each node as a click does.
    connect(trwTextures, &QTreeWidget::currentItemChanged, this, [this] {
        if (QApplication::mouseButtons() == Qt::NoButton)
            ReportFailuresOf(kForm, "trwTextures_NodeClick", [this] { trwTextures_NodeClick(); });
    });
    connect(trwTextures, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* node) { SetImage(node, QStringLiteral("FolderOpen")); });
    connect(trwTextures, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { SetImage(node, QStringLiteral("Folder")); });
    // Leaving the tab stops the preview at once.
    connect(&tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab != kTab)
            tmrAnimPreview->stop();
    });
}

void TexturesPanel::SetImage(QTreeWidgetItem* node, const QString& image) const {
    if (!node)
        return;
    node->setData(0, Qt::UserRole + 1, image);
    if (images_)
        node->setIcon(0, images_(image));
}

QTreeWidgetItem* TexturesPanel::AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                        const QString& image) {
    auto* node = new TextureNode(QStringList{text});
    node->setData(0, kKeyRole, key);
    SetImage(node, image);
    if (parent)
        parent->addChild(node);
    else
        trwTextures->addTopLevelItem(node);
    return node;
}

QTreeWidgetItem* TexturesPanel::FindNode(const QString& key) const {
    for (int i = 0; i < trwTextures->topLevelItemCount(); ++i) {
        QTreeWidgetItem* folder = trwTextures->topLevelItem(i);
        if (KeyOf(folder) == key)
            return folder;
        for (int k = 0; k < folder->childCount(); ++k)
            if (KeyOf(folder->child(k)) == key)
                return folder->child(k);
    }
    return nullptr;
}

void TexturesPanel::RemoveNode(const QString& key) {
    delete FindNode(key);
}

QString TexturesPanel::BitmapText(int32_t bitmap) const {
    // A picture a save wrote under a free file name, or one named by its whole path as another
    // file's picture had its name, is shown by its own name.
    if (const QString own = OwnPictureName(bitmap); !own.isEmpty())
        return own;
    // Its own file's name as the disk spells it; a picture the engine made has none.
    const QString file = BitmapFile(bitmap);
    return file.isEmpty() ? TextureNameComponent(GetEntityName(bitmap)) : PictureFileStem(file);
}

void TexturesPanel::NameNodes() {
    NameAnimationNodes();
    QTreeWidgetItem* maps = FindNode(kMapFolder);
    if (!maps)
        return;
    struct Entry {
        QString name, text;
        QStringList path; // the picture file's path, folder by folder
    };
    std::vector<Entry> entries;
    for (int i = 0; i < maps->childCount(); ++i) {
        const int32_t bitmap = HandleOf(maps->child(i));
        // The file the picture was read from, never one found by its name: "stone.jpg" and
        // "stone.bmp" of one folder are two pictures of one name.
        const QString file = BitmapFile(bitmap);
        const QString path = file.isEmpty() ? GetEntityName(bitmap) : QFileInfo(file).absoluteFilePath();
        Entry e;
        e.name = e.text = BitmapText(bitmap);
        e.path = QDir::fromNativeSeparators(path).split(QLatin1Char('/'));
        entries.push_back(std::move(e));
    }
    // Two entries never read the same: where pictures share a name (in any letter case), each of
    // them shows its file's name beside it, "wall (wall_2.bmp)"; where even those are alike (files
    // of one name in two folders), as much of the file's path as tells them apart,
    // "wall (b/bitmaps/wall.bmp)". Which entries clash decides it, not their order, so a picture
    // reads the same however the list came about.
    for (qsizetype tail = 1;; ++tail) {
        QHash<QString, int> count;
        for (const Entry& e : entries)
            ++count[e.text.toCaseFolded()];
        bool longer = false;
        for (Entry& e : entries) {
            if (count.value(e.text.toCaseFolded()) < 2)
                continue;
            const QString beside = QDir::toNativeSeparators(
                e.path.mid(std::max<qsizetype>(0, e.path.size() - tail)).join(QLatin1Char('/')));
            const QString text = e.name + QStringLiteral(" (") + beside + QLatin1Char(')');
            longer = longer || text != e.text;
            e.text = text;
        }
        if (!longer)
            break;
    }
    for (int i = 0; i < maps->childCount(); ++i)
        maps->child(i)->setText(0, entries[static_cast<size_t>(i)].text);
}

void TexturesPanel::NameAnimationNodes() {
    QTreeWidgetItem* animations = FindNode(kAnimationFolder);
    if (!animations)
        return;
    // An animation has no file to tell it by: where names clash (two worlds' animations of one
    // name after Add World), each shows its place among those of its name in the order the world
    // holds them, "walk (1)", "walk (2)".
    std::vector<QString> names;
    QHash<QString, int> count;
    for (int i = 0; i < animations->childCount(); ++i) {
        names.push_back(GetEntityName(HandleOf(animations->child(i))));
        ++count[names.back().toCaseFolded()];
    }
    QHash<QString, int> place;
    for (int i = 0; i < animations->childCount(); ++i) {
        const QString& name = names[static_cast<size_t>(i)];
        const QString folded = name.toCaseFolded();
        animations->child(i)->setText(
            0, count.value(folded) < 2 ? name : name + QStringLiteral(" (%1)").arg(++place[folded]));
    }
}

std::vector<int32_t> TexturesPanel::BitmapsOfFile(int32_t bitmap) {
    const QString name = GetEntityName(bitmap);
    std::vector<int32_t> same{bitmap};
    for (int32_t h = QOR_bitmap_get_first_bitmap(); h != 0; h = QOR_bitmap_get_next(h))
        if (h != bitmap && GetEntityName(h) == name)
            same.push_back(h);
    return same;
}

bool TexturesPanel::StandsBetterForItsFile(int32_t bitmap, int32_t than) {
    // The one more polygons show; of equals, the one without a transparent colour.
    const int32_t uses = QOR_bitmap_get_number_of_polygons_using_bitmap(bitmap);
    const int32_t otherUses = QOR_bitmap_get_number_of_polygons_using_bitmap(than);
    if (uses != otherUses)
        return uses > otherUses;
    return QOR_bitmap_get_transparent_index(bitmap) == -1 && QOR_bitmap_get_transparent_index(than) != -1;
}

void TexturesPanel::trwTextures_Populate(const QString& bitmapsFolder) {
    bitmapsFolder_ = bitmapsFolder;
    const QSignalBlocker quiet(trwTextures);
    trwTextures->clear();
    QTreeWidgetItem* maps = AddNode(nullptr, kMapFolder, gStr[kStrMap], QStringLiteral("Folder"));
    QTreeWidgetItem* animations =
        AddNode(nullptr, kAnimationFolder, gStr[kStrAnimation], QStringLiteral("Folder"));
    // An animation's frames are listed with it, not as pictures of their own, unless a polygon or
    // a background of the world shows one too: that picture is one the user chooses, updates or
    // deletes. Bitmaps and animations out of the world (an undone load) are not the world's.
    std::unordered_set<int32_t> frameBitmaps, backgroundBitmaps;
    for (int32_t bk = QOR_background_get_first_background(); bk != 0; bk = QOR_background_get_next(bk))
        if (QOR_background_get_save_flag(bk) == 1)
            backgroundBitmaps.insert(QOR_background_get_bitmap(bk));
    const auto onlyAFrame = [&](int32_t bitmap) {
        return frameBitmaps.count(bitmap) != 0 && backgroundBitmaps.count(bitmap) == 0 &&
               QOR_bitmap_get_number_of_polygons_using_bitmap(bitmap) <= 0;
    };
    for (int32_t a = QOR_animation_get_first_animation(); a != 0; a = QOR_animation_get_next(a)) {
        if (QOR_animation_get_save_flag(a) != 1)
            continue;
        const int32_t frames = QOR_animation_get_number_of_frames(a);
        for (int view = 1; view <= kViews; ++view)
            for (int32_t frame = 0; frame < frames; ++frame)
                if (const int32_t b = QOR_animation_get_bitmap(a, view, frame); b != 0)
                    frameBitmaps.insert(b);
    }
    // A picture file is one texture, however many transparent colours the engine holds it with
    // (a bitmap's name is its file's path): it is listed once, as the bitmap that stands best
    // for it. Update and Delete act on all of them.
    std::vector<int32_t> listed;
    QHash<QString, size_t> slotOfName;
    for (int32_t h = QOR_bitmap_get_first_bitmap(); h != 0; h = QOR_bitmap_get_next(h)) {
        if (QOR_bitmap_get_save_flag(h) != 1 || onlyAFrame(h))
            continue;
        const QString name = GetEntityName(h);
        // Light maps are named after their polygon with "LIGHTMAP_" inside: a bitmap whose
        // engine name holds it after its first character stays off the list, while a name that
        // starts with it is listed. The engine name is the whole one, folder included.
        if (name.indexOf(QStringLiteral("LIGHTMAP_")) > 0)
            continue;
        const auto slot = slotOfName.constFind(name);
        if (slot == slotOfName.cend()) {
            slotOfName.insert(name, listed.size());
            listed.push_back(h);
        } else if (StandsBetterForItsFile(h, listed[slot.value()])) {
            listed[slot.value()] = h;
        }
    }
    for (const int32_t h : listed)
        AddNode(maps, kMapPrefix + QString::number(h), QString(), QStringLiteral("Texture"));
    for (int32_t a = QOR_animation_get_first_animation(); a != 0; a = QOR_animation_get_next(a))
        if (QOR_animation_get_save_flag(a) == 1)
            AddNode(animations, kAnimationPrefix + QString::number(a), QString(), QStringLiteral("Texture"));
    NameNodes();
    ClearPreview();
    // No node is selected in the new list.
    EnableButtonsOfNode();
}

QString TexturesPanel::SelectedKey() const {
    return KeyOf(trwTextures->currentItem());
}

void TexturesPanel::ClickNode(const QString& key) {
    if (QTreeWidgetItem* node = FindNode(key))
        SelectAndShow(node);
}

void TexturesPanel::SelectAndShow(QTreeWidgetItem* node) {
    {
        const QSignalBlocker quiet(trwTextures);
        trwTextures->setCurrentItem(node);
    }
    trwTextures_NodeClick();
}

void TexturesPanel::ClearPreview() {
    imgTexture->clear();
    lblTextureDim->clear();
}

void TexturesPanel::ShowBitmap(int32_t bitmap) {
    ShowBitmapPreview(bitmap, *imgTexture, *frmTexturePreview, lblTextureDim);
}

void TexturesPanel::trwTextures_NodeClick() {
    const QTreeWidgetItem* node = trwTextures->currentItem();
    if (!node) {
        EnableButtonsOfNode();
        return;
    }
    // First, so that a preview that fails leaves no button of the node shown before.
    EnableButtonsOfNode();
    const QString parent = ParentKeyOf(node);
    if (!node->parent())
        ClearPreview();
    else if (parent == kMapFolder)
        ShowBitmap(HandleOf(node));
    else if (parent == kAnimationFolder)
        TraceFailuresOf(kForm, "PreviewAnimation", [&] { PreviewAnimation(HandleOf(node)); });
}

void TexturesPanel::EnableButtonsOfNode() {
    const QString parent = ParentKeyOf(trwTextures->currentItem());
    const bool bitmap = parent == kMapFolder;
    const bool texture = bitmap || parent == kAnimationFolder;
    cmdTextureApplyToSel[0]->setEnabled(texture);
    cmdTextureApplyToSel[1]->setEnabled(texture);
    cmdTextureUpdate->setEnabled(bitmap);
}

void TexturesPanel::PreviewAnimation(int32_t animation) {
    const int32_t first = QOR_animation_get_bitmap(animation, 1, 0);
    if (first == 0)
        return;
    ShowBitmap(first);
    AnimPreviewHandle = animation;
    AnimPreviewFrame = 0;
    AnimPreviewView = 1;
    AnimPreviewNumOfFrames = QOR_animation_get_number_of_frames(animation);
    AnimPreviewNumOfViews =
        RoundedQuotient(QOR_animation_get_number_of_bitmaps(animation), AnimPreviewNumOfFrames);
    tmrAnimPreview->setInterval(QOR_animation_get_frame_time(animation, 0) * 10);
    tmrAnimPreview->start();
}

void TexturesPanel::tmrAnimPreview_Timer() {
    const QTreeWidgetItem* node = trwTextures->currentItem();
    if (!node || !node->parent() || tabs_.currentIndex() != kTab || ParentKeyOf(node) != kAnimationFolder) {
        tmrAnimPreview->stop();
        return;
    }
    ++AnimPreviewFrame;
    if (AnimPreviewFrame > AnimPreviewNumOfFrames - 1) {
        AnimPreviewFrame = 0;
        ++AnimPreviewView;
    }
    // One pass over the views for a frame at this index; with none anywhere the preview stops.
    int32_t bitmap = 0;
    for (int32_t tried = 0; tried < std::max(AnimPreviewNumOfViews, 1) && bitmap == 0; ++tried) {
        if (AnimPreviewView > AnimPreviewNumOfViews)
            AnimPreviewView = 1;
        bitmap = QOR_animation_get_bitmap(AnimPreviewHandle, AnimPreviewView, AnimPreviewFrame);
        if (bitmap == 0)
            ++AnimPreviewView;
    }
    if (bitmap == 0) {
        tmrAnimPreview->stop();
        return;
    }
    ShowBitmap(bitmap);
    tmrAnimPreview->setInterval(QOR_animation_get_frame_time(AnimPreviewHandle, AnimPreviewFrame) * 10);
}

void TexturesPanel::StopPreview() {
    tmrAnimPreview->stop();
    ClearPreview();
}

TexturesPanel::MenuStates TexturesPanel::MenuStatesOfSelection() const {
    MenuStates states;
    const QTreeWidgetItem* node = trwTextures->currentItem();
    if (!node)
        return states;
    states.New = true;
    const QString key = KeyOf(node);
    const QString parent = ParentKeyOf(node);
    if (key == kMapFolder || key == kAnimationFolder)
        return states;
    if (parent == kMapFolder) {
        states = {false, false, true, true};
    } else if (parent == kAnimationFolder) {
        states = {false, true, false, true};
    }
    return states;
}

void TexturesPanel::mnuTextureNew_Click() {
    const QString key = SelectedKey();
    if (key == kMapFolder) {
        const QString file = GetOpenedBitmapFile(trwTextures->window(), false);
        if (!file.isEmpty())
            AddTexture(file);
    } else if (key == kAnimationFolder) {
        formAnimation::ShowModal(trwTextures->window(), 0);
    }
}

void TexturesPanel::mnuTextureEdit_Click() {
    const QTreeWidgetItem* node = trwTextures->currentItem();
    if (ParentKeyOf(node) != kAnimationFolder)
        return;
    tmrAnimPreview->stop();
    formAnimation::ShowModal(trwTextures->window(), 1, HandleOf(node));
    // The tick stops it again when the selection is no longer an animation.
    tmrAnimPreview->start();
}

void TexturesPanel::AnimationBuilt(int32_t animation, const QString& name, bool added) {
    const QString key = kAnimationPrefix + QString::number(animation);
    QTreeWidgetItem* node = FindNode(key);
    if (added && !node) {
        node = AddNode(FindNode(kAnimationFolder), key, name, QStringLiteral("Texture"));
        SelectAndShow(node);
    }
    if (node)
        node->setText(0, name);
    NameAnimationNodes();
}

void TexturesPanel::AddTexture(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    // The engine finds a picture by the file it was read from: another file of its name
    // ("stone.bmp" beside a loaded "stone.jpg") is loaded as a picture of its own.
    int32_t h = QOR_bitmap_get_handle(name.constData(), -1);
    if (h == 0) {
        h = QOR_bitmap_load(name.constData(), -1);
        if (h == 0) {
            MsgBox(PictureNotLoaded(file), vbOKOnly | vbInformation);
            return;
        }
    }
    const QString key = kMapPrefix + QString::number(h);
    QTreeWidgetItem* node = FindNode(key);
    // A picture loaded before as an animation's frame has no node of its own yet.
    if (!node) {
        node = AddNode(FindNode(kMapFolder), key, QString(), QStringLiteral("Texture"));
        NameNodes();
    }
    SelectAndShow(node);
    trwTextures->setFocus();
}

void TexturesPanel::cmdTextureApplyToSel_Click(int index) {
    const auto entry = NewUndoEntry(ActionCode::ApplyTexture);
    ActionApplyTextureToGrp& record = *entry->Record<ActionApplyTextureToGrp>();
    const bool isGroup = index == 0;
    record.SetSelToCurrSel(isGroup);
    const QTreeWidgetItem* node = trwTextures->currentItem();
    if (!node || !node->parent())
        return;
    if (isGroup) {
        if (!(Sel().SelectedEntityType() == EntityGroup ||
              (Sel().SelectedEntityType() == EntityMultiple && Sel().SelObjects().NumOfGrps() != 0))) {
            MsgBox(gStr[kStrNoGroup], vbOKOnly | vbInformation);
            return;
        }
    } else if (Sel().SelectedEntityType() != EntityGroup) {
        MsgBox(gStr[kStrNoGroup], vbOKOnly | vbInformation);
        return;
    } else if (Sel().NumOfSelPols() == 0) {
        MsgBox(gStr[kStrNoPolygon], vbOKOnly | vbInformation);
        return;
    }

    const int32_t handle = HandleOf(node);
    Document::PolygonFill fill;
    if (ParentKeyOf(node) == kMapFolder) {
        record.SetNewFillType(kBitmapFill);
        record.SetNewMapHandle(handle);
        fill.bitmap = handle;
    } else {
        record.SetNewFillType(kAnimationFill);
        record.SetNewAnimation(handle);
        fill.animation = handle;
    }
    // The record's targets: the selected groups' polygons, or the selected polygons.
    Doc().SetPolygonFills(record.Polygons(), {&fill, 1});
    ::UpdateCameras();
    PushUndoEntry(entry);
}
