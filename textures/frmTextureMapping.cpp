#include "textures/frmTextureMapping.h"

#include "app/AsyncKeyState.h"
#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "math/AppError.h"
#include "scene/Document.h"
#include "scene/EngineBitmaps.h"
#include "scene/OverlayPens.h"
#include "scene/SceneHub.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "textures/TextureMapKeys.h"
#include "undo/ActionChngTextureCoords.h"
#include "undo/ActionSelectCoords.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/SelectionBand.h"
#include "viewport/ViewportCursors.h"
#include "viewport/ViewportServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

const QString kForm = QStringLiteral("frmTextureMapping");
// "Mirror", the name the bottom tool bar's Mirror button shows, and its tip naming the keys.
constexpr int32_t kStrMirror = 114, kStrMirrorKeys = 549;
// The message when a band selects more points than the lists hold.
constexpr int32_t kStrTooManyTexPoints = 721;
// The list codes of a selection record: the points of the selected polygons, and the general list.
constexpr int32_t kListOfSelPols = 0;
constexpr int32_t kGeneralList = 1;
// The axis keys of the drag tools and the mirror.
constexpr int32_t kKeyX = 88, kKeyY = 89, kKey1 = 49, kKey2 = 50;

// The tool buttons in tool-code order; code 5 has no button.
const std::array<const char*, 7> kToolKeys = {"Select", "Move", "Rotate", "Scale", "Pan", "", "Zoom"};

QColor Background() {
    return QApplication::palette().color(QPalette::Button);
}

QPen OverlayPen(size_t index, Qt::GlobalColor fallback) {
    return index < OverlayPens.size() ? OverlayPens[index] : QPen(fallback, 1);
}

// A view pixel; far-off coordinates are held where the painter still draws them off the view.
int Pix(double value) {
    return static_cast<int>(std::nearbyint(std::clamp(value, -1.0e8, 1.0e8)));
}

TexAxisKeys AxisKeys() {
    AsyncKeyState& keys = AsyncKeyState::Instance();
    const bool x = keys.Held(kKeyX);
    const bool one = keys.Held(kKey1);
    const bool y = keys.Held(kKeyY);
    const bool two = keys.Held(kKey2);
    return {x || one, y || two};
}

int32_t Nearest(double value) {
    return static_cast<int32_t>(std::nearbyint(std::clamp(value, -2.0e9, 2.0e9)));
}

TexCoord CoordOf(int32_t point) {
    std::array<double, 2> uv{};
    QOR_point_get_bitmap_xy(point, uv.data());
    return {uv[0], uv[1]};
}

} // namespace

frmTextureMapping& frmTextureMapping::Instance() {
    static frmTextureMapping editor;
    return editor;
}

frmTextureMapping::frmTextureMapping() {
    pointsWatch_ = GetSceneHub().TexturePointsSelected.Connect(
        [this](int32_t listSelector, std::span<const int32_t> points, std::span<const int32_t> ownerPols,
               int32_t count) {
            if (listSelector == 0)
                SetSelPtsPartOfSelPols_And_OwnerPols(points, ownerPols, count);
            else
                SetSelPts_And_OwnerPols(points, ownerPols, count);
            SetupWithNewZoom();
        });
}

void frmTextureMapping::Open(QWidget* owner) {
    ReportFailuresOf(kForm, "Open", [&] {
        if (window_ && window_->isMinimized()) {
            window_->showNormal();
            return;
        }
        if (!window_)
            Form_Load(owner);
        window_->show();
        window_->raise();
        window_->activateWindow();
    });
}

void frmTextureMapping::Unload() {
    if (window_)
        window_->close();
}

void frmTextureMapping::SetMainWindowCommands(std::function<void()> undo, std::function<void()> redo) {
    undo_ = std::move(undo);
    redo_ = std::move(redo);
}

void frmTextureMapping::BuildWindow(QWidget* owner) {
    auto* window = new QWidget(owner, Qt::Window);
    window->setObjectName(kForm);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(520, 560);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(2);

    tbrTextureMapping_ = new QToolBar(window);
    tbrTextureMapping_->setObjectName(QStringLiteral("tbrTextureMapping"));
    for (const char* key : {"Select", "Move", "Rotate", "Scale", "Zoom", "Pan"}) {
        QAction* a = tbrTextureMapping_->addAction(QString::fromLatin1(key));
        a->setObjectName(QString::fromLatin1(key));
        a->setIcon(QIcon(ViewportCursors::Cursor(QString::fromLatin1(key) == QLatin1String("Select")
                                                     ? QStringLiteral("Pointer")
                                                     : QString::fromLatin1(key))
                             .pixmap()));
        a->setCheckable(true);
    }
    tbrTextureMapping_->addSeparator();
    QAction* extent = tbrTextureMapping_->addAction(QStringLiteral("Zoom Extent"));
    extent->setObjectName(QStringLiteral("Zoom Extent"));
    QAction* onOff = tbrTextureMapping_->addAction(QStringLiteral("Texture On/Off"));
    onOff->setObjectName(QStringLiteral("Texture On/Off"));
    onOff->setCheckable(true);
    onOff->setChecked(true);
    column->addWidget(tbrTextureMapping_);
    // The texture list on a row of its own, as wide as the window: in the tool bar it would go
    // into the bar's overflow when the window is narrow.
    cmbTextures_ = new QComboBox(window);
    cmbTextures_->setObjectName(QStringLiteral("cmbTextures"));
    cmbTextures_->setMinimumContentsLength(16);
    cmbTextures_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    column->addWidget(cmbTextures_);

    picMain_ = new QWidget(window);
    picMain_->setObjectName(QStringLiteral("PicMain"));
    picMain_->setAttribute(Qt::WA_OpaquePaintEvent);
    picMain_->setFocusPolicy(Qt::StrongFocus);
    picMain_->setMinimumSize(1, 1);
    // The drag tools watch the pointer with no button held, to arm a drag over a selected point.
    picMain_->setMouseTracking(true);
    column->addWidget(picMain_, 1);

    auto* bottom = new QWidget(window);
    bottom->setObjectName(QStringLiteral("picBtmTbrContainer"));
    auto* bottomRow = new QVBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    tbrBottom_ = new QToolBar(bottom);
    tbrBottom_->setObjectName(QStringLiteral("tbrBottom"));
    QAction* selectedOnly = tbrBottom_->addAction(QStringLiteral("Selected Only"));
    selectedOnly->setObjectName(QStringLiteral("Selected Only"));
    selectedOnly->setCheckable(true);
    QAction* mirror = tbrBottom_->addAction(QStringLiteral("Mirror"));
    mirror->setObjectName(QStringLiteral("Mirror"));
    bottomRow->addWidget(tbrBottom_);
    column->addWidget(bottom);

    QObject::connect(tbrTextureMapping_, &QToolBar::actionTriggered, this,
                     [this](QAction* a) { tbrTextureMapping_ButtonClick(a); });
    QObject::connect(tbrBottom_, &QToolBar::actionTriggered, this,
                     [this](QAction* a) { tbrBottom_ButtonClick(a); });
    QObject::connect(cmbTextures_, &QComboBox::activated, this, [this] { cmbTextures_Change(); });
    QObject::connect(window, &QObject::destroyed, this, [this] { Form_Unload(); });
    for (QWidget* w :
         std::initializer_list<QWidget*>{window, picMain_, cmbTextures_, tbrTextureMapping_, tbrBottom_})
        w->installEventFilter(this);

    // Beside the main window, where the screen has room for it.
    if (owner) {
        const QRect main = owner->frameGeometry();
        const QRect screen = owner->screen() ? owner->screen()->availableGeometry() : QRect();
        if (screen.contains(QRect(main.right() + 1, main.top(), window->width(), window->height())))
            window->move(main.right() + 1, main.top());
    }
    window_ = window;
}

void frmTextureMapping::Form_Load(QWidget* owner) {
    BuildWindow(owner);
    SetCaptions_frmTextureMapping(window_);
    // A button without a picture shows its text: the tool tip the captions gave it, or for
    // Mirror, whose tip explains the keys, its name.
    for (QToolBar* bar : {tbrTextureMapping_, tbrBottom_})
        for (QAction* a : bar->actions())
            if (!a->isSeparator())
                a->setText(a->objectName() == QLatin1String("Mirror") ? GetLocaleString(kStrMirror)
                                                                      : a->toolTip());
    toolMode_ = 0;
    SetToolMode(0);
    ResetSelections();
    DisarmDrag();
    texMapUndoEntry_.reset();
    bandShown_ = false;
    view_.ResetZoomAndPan();
    listGroup_ = -1;
    cmbTextures_Populate();
    SetMousePtr(QStringLiteral("Select"));
    SceneHub& hub = GetSceneHub();
    selectionWatch_ = hub.SelectionChanged.Connect([this] { FollowSelection(); });
    viewWatches_.push_back(hub.TextureCoordsChanged.Connect([this] { SetupWithNewZoom(); }));
    viewWatches_.push_back(hub.TexturePointsDeselected.Connect([this] {
        ResetSelections();
        SetupWithNewZoom();
    }));
    Loaded = true;
}

void frmTextureMapping::Form_Unload() {
    Loaded = false;
    selectionWatch_ = Connection();
    viewWatches_.clear();
    picMain_ = nullptr;
    cmbTextures_ = nullptr;
    tbrTextureMapping_ = nullptr;
    tbrBottom_ = nullptr;
    image_ = QImage();
    buffer_ = QImage();
    shownBitmap_ = 0;
    listGroup_ = 0;
    mouseOverSelPt_ = false;
    texMapUndoEntry_.reset();
    bandShown_ = false;
}

// The list offers only the edited group's textures: another group made current fills it again.
void frmTextureMapping::FollowSelection() {
    if (!Loaded)
        return;
    const int32_t group = Sel().SelectedEntityType() == 1 ? Sel().SelectedEntity() : 0;
    if (group != listGroup_)
        cmbTextures_Populate();
    else
        SetupWithNewZoom();
}

void frmTextureMapping::cmbTextures_Populate() {
    ReportFailuresOf(kForm, "cmbTextures_Populate", [&] {
        const int32_t group = Sel().SelectedEntityType() == 1 ? Sel().SelectedEntity() : 0;
        listGroup_ = group;
        cmbTextures_->clear();
        if (group != 0) {
            for (int32_t b = QOR_bitmap_get_first_bitmap(); b != 0; b = QOR_bitmap_get_next(b)) {
                if (QOR_group_is_bitmap_used(group, b) != 1)
                    continue;
                std::array<char, 256> name{};
                QOR_entity_get_name(b, name.data(), 255);
                cmbTextures_->addItem(TrimAtNull(QString::fromLocal8Bit(name.data())), b);
            }
        }
        int32_t shown = cmbTextures_->count() > 0 ? cmbTextures_->itemData(0).toInt() : 0;
        // The first selected polygon's bitmap is the one the user means to map: it is shown,
        // chosen in the list and measured, so the view and the list agree.
        const int32_t polygonBitmap =
            Sel().NumOfSelPols() > 0 ? QOR_polygon_get_bitmap_handle(Sel().SelPolsArray()[1]) : 0;
        if (polygonBitmap != 0) {
            shown = polygonBitmap;
            const int entry = cmbTextures_->findData(polygonBitmap);
            if (entry >= 0)
                cmbTextures_->setCurrentIndex(entry);
        }
        cmbTextures_->setToolTip(cmbTextures_->currentText());
        LoadImage(shown);
        ViewResized();
    });
}

void frmTextureMapping::cmbTextures_Change() {
    ReportFailuresOf(kForm, "cmbTextures_Change", [&] {
        if (cmbTextures_->currentText().isEmpty())
            return;
        cmbTextures_->setToolTip(cmbTextures_->currentText());
        LoadImage(cmbTextures_->currentData().toInt());
        view_.Fit();
        SetupWithNewZoom();
    });
}

// The bitmap's own pixels from the engine, one pixel per texel, so the image always has the size
// the mapping uses, whether or not the file it was read from is still there.
void frmTextureMapping::LoadImage(int32_t bitmap) {
    shownBitmap_ = 0;
    view_.SetTextureSize(bitmap ? QOR_bitmap_get_width(bitmap) : 0,
                         bitmap ? QOR_bitmap_get_height(bitmap) : 0);
    image_ = bitmap ? EngineBitmaps::Picture(bitmap) : QImage();
    if (!image_.isNull())
        shownBitmap_ = bitmap;
}

void frmTextureMapping::ViewResized() {
    if (!picMain_)
        return;
    const int w = picMain_->width();
    const int h = picMain_->height();
    if (w <= 0 || h <= 0)
        return;
    view_.Resize(w, h, w, h);
    if (buffer_.size() != QSize(w, h))
        buffer_ = QImage(w, h, QImage::Format_RGB32);
    PicMain_Paint();
}

void frmTextureMapping::ResetSelections() {
    selPts_.count = 0;
    selPtsPartOfSelPols_.count = 0;
}

void frmTextureMapping::SetupWithNewZoom() {
    if (!Loaded)
        return;
    view_.ApplyZoom();
    PicMain_Paint();
}

void frmTextureMapping::SetSelPts_And_OwnerPols(std::span<const int32_t> points,
                                                std::span<const int32_t> ownerPols, int32_t count) {
    Replace(selPts_, points, ownerPols, count);
}

void frmTextureMapping::SetSelPtsPartOfSelPols_And_OwnerPols(std::span<const int32_t> points,
                                                             std::span<const int32_t> ownerPols,
                                                             int32_t count) {
    Replace(selPtsPartOfSelPols_, points, ownerPols, count);
}

void frmTextureMapping::Replace(PointList& list, std::span<const int32_t> points,
                                std::span<const int32_t> ownerPols, int32_t count) {
    if (count < 0 || (count > 0 && (static_cast<size_t>(count) >= points.size() ||
                                    static_cast<size_t>(count) >= ownerPols.size())))
        throw AppError(errSubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    const auto end = static_cast<size_t>(count) + 1;
    list.points.assign(1, 0);
    list.ownerPols.assign(1, 0);
    if (count > 0) {
        list.points.insert(list.points.end(), points.begin() + 1, points.begin() + end);
        list.ownerPols.insert(list.ownerPols.end(), ownerPols.begin() + 1, ownerPols.begin() + end);
    }
    list.count = count;
}

QAction* frmTextureMapping::Button(const QString& key) const {
    for (QToolBar* bar : {tbrTextureMapping_, tbrBottom_})
        if (bar)
            for (QAction* a : bar->actions())
                if (a->objectName() == key)
                    return a;
    return nullptr;
}

bool frmTextureMapping::Pressed(const QString& key) const {
    const QAction* a = Button(key);
    return a && a->isChecked();
}

void frmTextureMapping::SetToolMode(int32_t mode) {
    TraceFailuresOf(kForm, "SetToolMode", [&] {
        for (const char* key : kToolKeys)
            if (*key)
                if (QAction* a = Button(QString::fromLatin1(key)))
                    a->setChecked(false);
        if (mode >= 0 && mode < static_cast<int32_t>(kToolKeys.size()) &&
            *kToolKeys[static_cast<size_t>(mode)])
            if (QAction* a = Button(QString::fromLatin1(kToolKeys[static_cast<size_t>(mode)])))
                a->setChecked(true);
        toolMode_ = mode;
        DisarmDrag();
    });
}

void frmTextureMapping::picMainSetMousePtr(const QString& key) {
    TraceFailuresOf(kForm, "picMainSetMousePtr", [&] {
        if (picMain_)
            picMain_->setCursor(ViewportCursors::Cursor(key));
    });
}

void frmTextureMapping::SetMousePtr(const QString& key) {
    TraceFailuresOf(kForm, "SetMousePtr", [&] { picMainSetMousePtr(key); });
}

void frmTextureMapping::tbrTextureMapping_ButtonClick(QAction* button) {
    ReportFailuresOf(kForm, "tbrTextureMapping_ButtonClick", [&] {
        const QString key = button->objectName().toLower();
        struct Tool {
            const char* key;
            int32_t mode;
            const char* pointer;
        };
        static constexpr std::array<Tool, 6> tools = {{{"select", 0, "Select"},
                                                       {"move", 1, "Pointer"},
                                                       {"rotate", 2, "Pointer"},
                                                       {"scale", 3, "Pointer"},
                                                       {"pan", 4, "Pan"},
                                                       {"zoom", 6, "Zoom"}}};
        for (const Tool& t : tools) {
            if (key == QLatin1String(t.key)) {
                // The tool buttons form one group: the clicked one stays pressed.
                for (const Tool& other : tools)
                    if (QAction* a = Button(QString::fromLatin1(kToolKeys[static_cast<size_t>(other.mode)])))
                        a->setChecked(a == button);
                toolMode_ = t.mode;
                DisarmDrag();
                SetMousePtr(QString::fromLatin1(t.pointer));
                return;
            }
        }
        if (key == QLatin1String("texture on/off"))
            PicMain_Paint();
        else if (key == QLatin1String("zoom extent"))
            ZoomExtent();
    });
}

void frmTextureMapping::tbrBottom_ButtonClick(QAction* button) {
    ReportFailuresOf(kForm, "tbrBottom_ButtonClick", [&] {
        if (button->objectName() == QLatin1String("Selected Only"))
            SetupWithNewZoom();
        else if (button->objectName() == QLatin1String("Mirror"))
            Mirror();
    });
}

void frmTextureMapping::KeyDown(bool autoRepeat) {
    ReportFailuresOf(kForm, "Form_KeyDown", [&] {
        switch (ChooseTexMapKeyCommand(AsyncKeyState::Instance(), autoRepeat)) {
        case TexMapKeyCommand::Select:
            SetToolMode(0);
            picMainSetMousePtr(QStringLiteral("Select"));
            break;
        case TexMapKeyCommand::Move:
            SetToolMode(1);
            picMainSetMousePtr(QStringLiteral("Pointer"));
            break;
        case TexMapKeyCommand::Rotate:
            SetToolMode(2);
            picMainSetMousePtr(QStringLiteral("Pointer"));
            break;
        case TexMapKeyCommand::Scale:
            SetToolMode(3);
            picMainSetMousePtr(QStringLiteral("Pointer"));
            break;
        case TexMapKeyCommand::Pan:
            SetToolMode(4);
            picMainSetMousePtr(QStringLiteral("Pan"));
            break;
        case TexMapKeyCommand::Zoom:
            SetToolMode(6);
            picMainSetMousePtr(QStringLiteral("Zoom"));
            break;
        case TexMapKeyCommand::Undo:
            if (undo_)
                undo_();
            break;
        case TexMapKeyCommand::Redo:
            if (redo_)
                redo_();
            break;
        case TexMapKeyCommand::ZoomExtent:
            ZoomExtent();
            break;
        case TexMapKeyCommand::None:
            break;
        }
    });
}

void frmTextureMapping::MouseDown(const QMouseEvent& e) {
    ReportFailuresOf(kForm, "PicMain_MouseDown", [&] {
        mouseDownX_ = Nearest(e.position().x());
        mouseDownY_ = Nearest(e.position().y());
        lastMouseX_ = e.position().x();
        lastMouseY_ = e.position().y();
        lastCursorPos_ = e.globalPosition().toPoint();
        // Only the left button's own press starts a drag; another button pressed meanwhile keeps
        // the entry the drag opened.
        if (e.button() == Qt::LeftButton) {
            texMapUndoEntry_.reset();
            if (mouseOverSelPt_)
                texMapUndoEntry_ = OpenCoordsEntry();
        }
    });
}

void frmTextureMapping::MouseMove(const QMouseEvent& e) {
    ReportFailuresOf(kForm, "PicMain_MouseMove", [&] {
        const double x = e.position().x();
        const double y = e.position().y();
        const bool left = (e.buttons() & Qt::LeftButton) != 0;
        switch (toolMode_) {
        case 0:
            MultipleSelection(e.buttons(), e.position());
            break;
        case 1:
        case 2:
        case 3:
            MonitorMouse(e.buttons(), e);
            break;
        case 4:
            if (left) {
                view_.PanStep(x - lastMouseX_, y - lastMouseY_);
                SetupWithNewZoom();
                lastMouseX_ = x;
                lastMouseY_ = y;
            }
            break;
        case 6:
            if (left) {
                view_.ZoomStep(y - lastMouseY_);
                SetupWithNewZoom();
                lastMouseY_ = y;
            }
            break;
        default:
            break;
        }
    });
}

void frmTextureMapping::MouseUp(const QMouseEvent& e) {
    if (e.button() != Qt::LeftButton)
        return;
    ReportFailuresOf(kForm, "PicMain_MouseUp", [&] {
        mouseUpX_ = Nearest(e.position().x());
        mouseUpY_ = Nearest(e.position().y());
        const bool banding = bandShown_;
        bandShown_ = false;
        // The drag this press opened ends here; a release whose press opened nothing pushes nothing.
        if (const std::shared_ptr<ActionUndoRedo> entry = std::exchange(texMapUndoEntry_, nullptr)) {
            entry->Record<ActionChngTextureCoords>()->ExtractFnlCoordsLoc();
            PushUndoEntry(entry);
            if (banding && picMain_)
                picMain_->update();
            return;
        }
        if (!mouseOverSelPt_ && toolMode_ >= 0 && toolMode_ <= 3) {
            SelectPts();
            PicMain_Paint();
        } else if (banding && picMain_) {
            picMain_->update();
        }
    });
}

void frmTextureMapping::DisarmDrag() {
    mouseOverSelPt_ = false;
}

const frmTextureMapping::PointList& frmTextureMapping::ListInForce() const {
    return Pressed(QStringLiteral("Selected Only")) ? selPtsPartOfSelPols_ : selPts_;
}

// Every point of every polygon of the edited group, in the engine's order.
std::vector<TexPointAt> frmTextureMapping::GroupPoints() const {
    std::vector<TexPointAt> walked;
    if (Sel().SelectedEntityType() != 1)
        return walked;
    for (int32_t pol = QOR_group_get_first_polygon(Sel().SelectedEntity()); pol != 0;
         pol = QOR_group_get_next_polygon(Sel().SelectedEntity(), pol))
        for (int32_t pt = QOR_polygon_get_first_point(pol); pt != 0; pt = QOR_point_get_next_point(pt)) {
            const TexCoord c = CoordOf(pt);
            walked.push_back({pt, pol, view_.ToViewX(c.u), view_.ToViewY(c.v)});
        }
    return walked;
}

// Every point of the main window's selected polygons, polygon by polygon.
std::vector<TexPointAt> frmTextureMapping::SelPolPoints() const {
    std::vector<TexPointAt> walked;
    for (int32_t i = 1; i <= Sel().NumOfSelPols(); ++i) {
        const int32_t pol = Sel().SelPolsArray().at(static_cast<size_t>(i));
        for (int32_t pt = QOR_polygon_get_first_point(pol); pt != 0; pt = QOR_point_get_next_point(pt)) {
            const TexCoord c = CoordOf(pt);
            walked.push_back({pt, pol, view_.ToViewX(c.u), view_.ToViewY(c.v)});
        }
    }
    return walked;
}

std::vector<TexPointAt> frmTextureMapping::Positions(const PointList& list) const {
    std::vector<TexPointAt> at;
    at.reserve(static_cast<size_t>(list.count));
    for (int32_t i = 1; i <= list.count; ++i) {
        const auto k = static_cast<size_t>(i);
        const TexCoord c = CoordOf(list.points[k]);
        at.push_back({list.points[k], list.ownerPols[k], view_.ToViewX(c.u), view_.ToViewY(c.v)});
    }
    return at;
}

int32_t frmTextureMapping::PtMouseIsClosestTo(QPoint mouse) const {
    const PointList& list = ListInForce();
    const int32_t i = FirstWithin4Pixels(Positions(list), mouse.x(), mouse.y());
    return i > 0 ? list.points[static_cast<size_t>(i)] : 0;
}

// The band's feedback while the left button alone is held, in the colour of the keys held now:
// green adds (Ctrl), red removes (Shift), yellow replaces.
void frmTextureMapping::MultipleSelection(Qt::MouseButtons buttons, QPointF at) {
    if (buttons != Qt::LeftButton || !picMain_)
        return;
    AsyncKeyState& keys = AsyncKeyState::Instance();
    const bool ctrl = keys.Held(vkControl);
    const bool shift = keys.Held(vkShift);
    bandColour_ = SelectionBandColour(ctrl, shift);
    bandEnd_ = QPoint(Nearest(at.x()), Nearest(at.y()));
    bandShown_ = true;
    picMain_->update();
}

// Ends a band: the points inside replace, join or leave the selection, the list of the selected
// polygons' points follows, and one entry records the list in force before and after.
void frmTextureMapping::SelectPts() {
    const std::shared_ptr<ActionUndoRedo> entry = NewUndoEntry(ActionCode::SelectCoords);
    ActionSelectCoords& record = *entry->Record<ActionSelectCoords>();
    const auto recordList = [&](bool before) {
        const bool selectedOnly = Pressed(QStringLiteral("Selected Only"));
        const PointList& list = selectedOnly ? selPtsPartOfSelPols_ : selPts_;
        const int32_t code = selectedOnly ? kListOfSelPols : kGeneralList;
        if (before)
            record.SetOldSelPts(list.points, list.ownerPols, list.count, code);
        else
            record.SetNewSelPts(list.points, list.ownerPols, list.count, code);
    };
    recordList(true);
    const TexBand band = BandBetween(mouseDownX_, mouseDownY_, mouseUpX_, mouseUpY_);
    AsyncKeyState& keys = AsyncKeyState::Instance();
    const bool ctrl = keys.Held(vkControl);
    const bool shift = keys.Held(vkShift);
    const BandMode mode = BandModeFor(ctrl, shift);
    // A plain band under "Selected Only" picks among the selected polygons; adding and removing
    // look at the whole group.
    const std::vector<TexPointAt> walked =
        mode == BandMode::Replace && Pressed(QStringLiteral("Selected Only")) ? SelPolPoints()
                                                                              : GroupPoints();
    bool whole = ApplyBand(selPts_, mode, band, walked);
    whole = PointsOfSelPols(selPts_, SelPolPoints(), selPtsPartOfSelPols_) && whole;
    PicMain_Paint();
    recordList(false);
    PushUndoEntry(entry);
    if (!whole)
        MsgBox(GetLocaleString(kStrTooManyTexPoints).arg(kMaxTexSelPts), vbOKOnly | vbInformation);
}

// In Move, Rotate and Scale: a drag step while a drag is armed and the left button held;
// otherwise the hover test, which arms a drag over a selected point and shows the tool's pointer,
// or lets a press away from the points draw a band.
void frmTextureMapping::MonitorMouse(Qt::MouseButtons buttons, const QMouseEvent& e) {
    const bool left = (buttons & Qt::LeftButton) != 0;
    if (left && mouseOverSelPt_) {
        SetMoveDistances(e.globalPosition().toPoint());
        DragStep();
        return;
    }
    const QPoint mouse(Nearest(e.position().x()), Nearest(e.position().y()));
    const int32_t hit = left ? 0 : PtMouseIsClosestTo(mouse);
    if (hit != 0) {
        static const std::array<const char*, 4> pointers = {"", "Move", "Rotate", "Scale"};
        SetMousePtr(QString::fromLatin1(pointers[static_cast<size_t>(toolMode_)]));
        mouseOverSelPt_ = true;
    } else {
        SetMousePtr(QStringLiteral("Pointer"));
        mouseOverSelPt_ = false;
        MultipleSelection(buttons, e.position());
    }
}

void frmTextureMapping::SetMoveDistances(QPoint cursor) {
    moveDX_ = static_cast<double>(cursor.x() - lastCursorPos_.x());
    moveDY_ = static_cast<double>(cursor.y() - lastCursorPos_.y());
    lastCursorPos_ = cursor;
}

// One step of the tool in force over the list in force: Move shifts by the cursor's movement,
// Rotate turns by a degree per pixel down, Scale grows by half a percent per pixel down; Rotate
// and Scale about the texture position of the press.
void frmTextureMapping::DragStep() {
    if (view_.ImgDispWidth() == 0 || view_.ImgDispHeight() == 0)
        throw AppError(errDivisionByZero, QStringLiteral("Division by zero"));
    const TexAxisKeys keys = AxisKeys();
    const TexCoord pivot{view_.ToU(mouseDownX_), view_.ToV(mouseDownY_)};
    switch (toolMode_) {
    case 1: {
        const double du = moveDX_ / view_.ImgDispWidth();
        const double dv = moveDY_ / view_.ImgDispHeight();
        TransformSelected([&](TexCoord c) { return MoveTexCoord(c, du, dv, keys); });
        break;
    }
    case 2:
        TransformSelected([&](TexCoord c) { return RotateTexCoord(c, pivot, moveDY_); });
        break;
    case 3: {
        const double factor = ScaleStepFactor(moveDY_);
        TransformSelected([&](TexCoord c) { return ScaleTexCoord(c, pivot, factor, keys); });
        break;
    }
    default:
        return;
    }
    PicMain_Paint();
    UpdateCameras();
}

template <class Transform> void frmTextureMapping::TransformSelected(Transform&& transform) {
    const PointList& list = ListInForce();
    for (int32_t i = 1; i <= list.count; ++i) {
        const auto k = static_cast<size_t>(i);
        const TexCoord c = transform(CoordOf(list.points[k]));
        const std::array<double, 2> uv{c.u, c.v};
        QOR_point_set_bitmap_xy(list.points[k], list.ownerPols[k], uv.data());
    }
}

// The entry of a change of the selected points' coordinates, holding them as they are now. Under
// "Selected Only" it holds every point of the selected polygons.
std::shared_ptr<ActionUndoRedo> frmTextureMapping::OpenCoordsEntry() const {
    std::shared_ptr<ActionUndoRedo> entry = NewUndoEntry(ActionCode::ChngTextureCoords);
    ActionChngTextureCoords& record = *entry->Record<ActionChngTextureCoords>();
    if (Pressed(QStringLiteral("Selected Only")))
        record.SetPtsChangedToCurrSel();
    else
        record.SetPtsChangedToGiven(selPts_.points, selPts_.ownerPols, selPts_.count);
    record.ExtractIniCoordsLoc();
    return entry;
}

// Flips the selected points about the middle of their bounds: across u while "X" or "1" is held,
// across v while "Y" or "2" is; without those keys it does nothing.
void frmTextureMapping::Mirror() {
    const TexAxisKeys keys = AxisKeys();
    if (!keys.xHeld && !keys.yHeld) {
        // Clicked without its keys the button would do nothing: it says which keys it needs, as
        // its tool tip does.
        MsgBox(GetLocaleString(kStrMirrorKeys), vbOKOnly | vbInformation);
        return;
    }
    const std::shared_ptr<ActionUndoRedo> entry = OpenCoordsEntry();
    std::vector<TexCoord> coords;
    const PointList& list = ListInForce();
    for (int32_t i = 1; i <= list.count; ++i)
        coords.push_back(CoordOf(list.points[static_cast<size_t>(i)]));
    const TexCoord centre = MirrorCentre(coords);
    TransformSelected([&](TexCoord c) { return MirrorTexCoord(c, centre, keys.xHeld, keys.yHeld); });
    PicMain_Paint();
    UpdateCameras();
    entry->Record<ActionChngTextureCoords>()->ExtractFnlCoordsLoc();
    PushUndoEntry(entry);
}

// The points to frame: the list in force, or with Ctrl held or an empty list every point of the
// selected polygons ("Selected Only") or of the edited group.
std::vector<TexCoord> frmTextureMapping::FramedCoords() const {
    const bool selectedOnly = Pressed(QStringLiteral("Selected Only"));
    const PointList& list = ListInForce();
    std::vector<TexCoord> coords;
    if (list.count > 0 && !AsyncKeyState::Instance().Held(vkControl)) {
        for (int32_t i = 1; i <= list.count; ++i)
            coords.push_back(CoordOf(list.points[static_cast<size_t>(i)]));
        return coords;
    }
    for (const TexPointAt& p : selectedOnly ? SelPolPoints() : GroupPoints())
        coords.push_back(CoordOf(p.point));
    return coords;
}

// Zooms and pans so that the framed points fill 90% of the view and sit at its centre. A set
// without points, or without width or height, leaves the view as it is.
void frmTextureMapping::ZoomExtent() {
    if (Pressed(QStringLiteral("Selected Only")) && Sel().NumOfSelPols() == 0)
        return;
    const std::vector<TexCoord> coords = FramedCoords();
    const std::optional<TexBounds> bounds = BoundsOf(coords);
    if (!bounds)
        return;
    const std::optional<TexViewFrame> frame = FrameBounds(*bounds, view_.TexWidth(), view_.TexHeight(),
                                                          view_.InitialZoom(), view_.Width(), view_.Height());
    if (!frame)
        return;
    view_.SetZoomAndPan(frame->zoom, frame->panOffsetX, frame->panOffsetY, frame->panX, frame->panY);
    SetupWithNewZoom();
}

bool frmTextureMapping::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        KeyDown(static_cast<QKeyEvent*>(event)->isAutoRepeat());
        break;
    case QEvent::Resize:
        if (watched == picMain_)
            ViewResized();
        break;
    case QEvent::Paint:
        if (watched == picMain_ && !buffer_.isNull()) {
            QPainter p(picMain_);
            p.drawImage(0, 0, buffer_);
            // The band is drawn over the view only, never into the buffer: the next paint wipes it.
            if (bandShown_) {
                p.setPen(QPen(bandColour_, 1, Qt::DashDotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRect(QPoint(mouseDownX_, mouseDownY_), bandEnd_).normalized());
            }
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == picMain_)
            MouseDown(*static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        if (watched == picMain_)
            MouseMove(*static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        if (watched == picMain_)
            MouseUp(*static_cast<QMouseEvent*>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void frmTextureMapping::PicMain_Paint() {
    ReportFailuresOf(kForm, "PicMain_Paint", [&] {
        if (buffer_.isNull() || !picMain_)
            return;
        QPainter p(&buffer_);
        DrawImg(p);
        DrawMapCoor(p);
        DrawSelectedPts(p);
        p.end();
        picMain_->update();
    });
}

void frmTextureMapping::DrawImg(QPainter& p) {
    const int w = buffer_.width();
    const int h = buffer_.height();
    const int x0 = view_.ImageLeft();
    const int y0 = view_.ImageTop();
    const int x1 = x0 + view_.ImgDispWidth();
    const int y1 = y0 + view_.ImgDispHeight();
    const TextureMapView::ImageSpan span = view_.VisibleSpan();
    if (span.draw && !image_.isNull() && Pressed(QStringLiteral("Texture On/Off"))) {
        // Only the visible texels are stretched, so a deep zoom costs no more than a fit.
        p.drawImage(
            QRect(span.dstLeft, span.dstTop, span.dstRight - span.dstLeft, span.dstBottom - span.dstTop),
            image_,
            QRect(span.srcLeft, span.srcTop, span.srcRight - span.srcLeft, span.srcBottom - span.srcTop));
        const QColor back = Background();
        auto fill = [&](int l, int t, int r, int b) {
            if (r > l && b > t)
                p.fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), back);
        };
        fill(0, 0, x0, h);
        fill(x0, 0, x1, y0);
        fill(x1, 0, w, h);
        fill(x0, y1, x1, h);
    } else {
        p.fillRect(QRect(0, 0, w, h), Background());
    }
    p.setPen(OverlayPen(0, Qt::white));
    p.setBrush(Qt::NoBrush);
    p.drawRect(x0, y0, x1 - x0 - 1, y1 - y0 - 1);
}

void frmTextureMapping::DrawMapCoor(QPainter& p) {
    if (Sel().SelectedEntityType() != 1)
        return;
    p.setPen(OverlayPen(0, Qt::white));
    if (Pressed(QStringLiteral("Selected Only"))) {
        for (int32_t i = 1; i <= Sel().NumOfSelPols(); ++i)
            DrawPolygon(p, Sel().SelPolsArray()[static_cast<size_t>(i)], true);
        return;
    }
    for (int32_t pol = QOR_group_get_first_polygon(Sel().SelectedEntity()); pol != 0;
         pol = QOR_group_get_next_polygon(Sel().SelectedEntity(), pol))
        DrawPolygon(p, pol, false);
}

// The polygon's outline in texture space with a square at each point, filled white unless hollow.
void frmTextureMapping::DrawPolygon(QPainter& p, int32_t polygon, bool hollow) {
    const QColor fillColour(Qt::white);
    QPoint first;
    QPoint previous;
    bool any = false;
    for (int32_t pt = QOR_polygon_get_first_point(polygon); pt != 0; pt = QOR_point_get_next_point(pt)) {
        std::array<double, 2> uv{};
        QOR_point_get_bitmap_xy(pt, uv.data());
        const QPoint at(Pix(view_.ToViewX(uv[0])), Pix(view_.ToViewY(uv[1])));
        if (!hollow)
            p.fillRect(at.x() - 2, at.y() - 2, 4, 4, fillColour);
        p.drawRect(at.x() - 2, at.y() - 2, 3, 3);
        if (!any) {
            first = at;
            any = true;
        } else {
            p.drawLine(previous, at);
        }
        previous = at;
    }
    if (any)
        p.drawLine(first, previous);
}

void frmTextureMapping::DrawSelectedPts(QPainter& p) {
    if (Sel().SelectedEntityType() != 1)
        return;
    const PointList& list = Pressed(QStringLiteral("Selected Only")) ? selPtsPartOfSelPols_ : selPts_;
    p.setPen(OverlayPen(1, Qt::red));
    for (int32_t i = 1; i <= list.count; ++i) {
        std::array<double, 2> uv{};
        QOR_point_get_bitmap_xy(list.points[static_cast<size_t>(i)], uv.data());
        const int x = Pix(view_.ToViewX(uv[0]));
        const int y = Pix(view_.ToViewY(uv[1]));
        p.fillRect(x - 2, y - 2, 4, 4, Qt::white);
        p.drawRect(x - 2, y - 2, 3, 3);
    }
}
