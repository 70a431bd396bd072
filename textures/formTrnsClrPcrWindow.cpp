#include "textures/formTrnsClrPcrWindow.h"

#include "app/Captions.h"
#include "app/ColorDialog.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "engine/Qor.h"
#include "scene/BitmapHelpers.h"
#include "scene/Document.h"
#include "scene/EntityType.h"
#include "scene/SelectionArrays.h"
#include "scene/SelectionState.h"
#include "scene/WorkspaceEditMode.h"
#include "undo/ActionChngPolTrnsIndx.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/LoadedTextures.h"
#include "viewport/ViewportAccess.h"
#include "viewport/ViewportServices.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

namespace {

const QString kObject = QStringLiteral("formTrnsClrPcr");
constexpr int kStrNoBitmap = 54;
constexpr int kStrPolygon = 10;
constexpr int32_t kRed = 255;

} // namespace

formTrnsClrPcrWindow::formTrnsClrPcrWindow(TransparentColourChoice& choice, QWidget* owner)
    : QDialog(owner), choice_(choice), surface_(EngineSurface::NewHandle()) {
    setObjectName(kObject);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The layout of the design, at 15 twips a pixel.
    setFixedSize(334, 236);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setGeometry(8, 10, 317, 173);
    Picture1 = new QLabel(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setCursor(Qt::CrossCursor);
    Picture1->installEventFilter(this);
    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(18, 186, 300, 18);
    lblCLR = new QLabel(this);
    lblCLR->setObjectName(QStringLiteral("lblCLR"));
    lblCLR->setFrameShape(QFrame::Panel);
    lblCLR->setFrameShadow(QFrame::Sunken);
    lblCLR->setAutoFillBackground(true);
    lblCLR->setGeometry(8, 208, 83, 21);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOk"));
    cmdOK->setGeometry(104, 208, 101, 21);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(218, 208, 105, 21);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    ReportFailuresOf(kObject, "Form_Load", [this] { Form_Load(); });
}

formTrnsClrPcrWindow::~formTrnsClrPcrWindow() = default;

void formTrnsClrPcrWindow::ShowColour(int32_t colour) {
    QPalette palette = lblCLR->palette();
    if (colour < 0 || colour > 0xFFFFFF) {
        // No colour: the face colour of the system.
        palette.setColor(QPalette::Window, QPalette().color(QPalette::Button));
    } else {
        int32_t r = 0, g = 0, b = 0;
        SplitColorValue(colour, r, g, b);
        palette.setColor(QPalette::Window, QColor(r, g, b));
    }
    lblCLR->setPalette(palette);
    lblCLR->setProperty("BackColor", colour);
}

void formTrnsClrPcrWindow::Form_Load() {
    SetCaptions_formTrnsClrPcr(this);
    // The check box's caption in a longer language is shown whole: the box, and the window with
    // it, grow to the caption's width.
    Check1->resize(std::max(Check1->width(), Check1->sizeHint().width()), Check1->height());
    const int wide = Check1->x() + Check1->width() + Frame1->x();
    if (wide > width())
        setFixedSize(wide, height());
    if (!WorldIsLoaded())
        return;
    if (choice_.CurrMode == 1) {
        Check1->hide();
        mapHandle_ = QOR_bitmap_load(QFile::encodeName(choice_.FrameMapName).constData(), -1);
        if (mapHandle_ == 0)
            return;
        ShowColour(choice_.Color);
    } else {
        Check1->show();
        if (Sel().NumOfSelPols() < 1)
            return;
        const int32_t p = Sel().SelPolsArray()[1];
        const int32_t index = QOR_polygon_get_transparent_index(p);
        mapHandle_ = QOR_polygon_get_bitmap_handle(p);
        if (mapHandle_ == 0) {
            MsgBox(gStr[kStrNoBitmap], vbInformation | vbOKOnly);
            return;
        }
        if (index == -1) {
            ShowColour(-1);
            choice_.Color = kRed;
        } else {
            const int32_t colour = index < 256 ? PaletteIndexToRgb(index, mapHandle_) : 0;
            ShowColour(colour);
            choice_.Color = colour;
        }
    }
    mapName_ = BitmapEngineName(mapHandle_);
    // The picture as the world holds it, whose palette the click picks from; a file of its name
    // may hold another picture (one of the same name with another extension) or be gone.
    mapDisplayImage_ = mapHandle_;
    mapWidth_ = QOR_bitmap_get_width(mapHandle_);
    mapHeight_ = QOR_bitmap_get_height(mapHandle_);
    SetPictureDimensions();
    loaded_ = true;
}

QRect formTrnsClrPcrWindow::FitPicture(int32_t frameWidth, int32_t frameHeight, int32_t mapWidth,
                                       int32_t mapHeight) {
    if (frameWidth < 1 || frameHeight < 1 || mapWidth < 1 || mapHeight < 1)
        return {};
    const double aspect = static_cast<double>(mapWidth) / mapHeight;
    double w = 0, h = 0;
    if (static_cast<double>(frameWidth) / frameHeight < aspect) {
        w = frameWidth;
        h = frameWidth / aspect;
    } else {
        h = frameHeight;
        w = frameHeight * aspect;
    }
    // At least one pixel each way, however thin the bitmap.
    const auto width = std::max(1, static_cast<int32_t>(std::nearbyint(w)));
    const auto height = std::max(1, static_cast<int32_t>(std::nearbyint(h)));
    return {frameWidth / 2 - width / 2, frameHeight / 2 - height / 2, width, height};
}

void formTrnsClrPcrWindow::SetPictureDimensions() {
    Picture1->setGeometry(FitPicture(Frame1->width(), Frame1->height(), mapWidth_, mapHeight_));
    Picture1_Paint();
}

void formTrnsClrPcrWindow::Picture1_Paint() {
    if (mapDisplayImage_ == 0 || !surface_.Ensure(Picture1->size()))
        return;
    const int32_t dc = QOR_engine_get_window_dc(surface_.Handle());
    QOR_utilities_copy_bitmap_on_dc(dc, mapDisplayImage_, 0, 0, Picture1->width(), Picture1->height());
    uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride) != 1 || !bits)
        return;
    Picture1->setPixmap(QPixmap::fromImage(QImage(bits, w, h, stride, QImage::Format_RGB32).copy()));
}

int32_t formTrnsClrPcrWindow::GetPixel(int32_t x, int32_t y) const {
    if (mapDisplayImage_ == 0 || !surface_.Registered())
        return -1;
    uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    const int32_t dc = QOR_engine_get_window_dc(surface_.Handle());
    if (QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride) != 1 || !bits || x < 0 || y < 0 || x >= w ||
        y >= h)
        return -1;
    const uint32_t c = reinterpret_cast<const uint32_t*>(bits + static_cast<ptrdiff_t>(y) * stride)[x];
    return static_cast<int32_t>(((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16));
}

void formTrnsClrPcrWindow::Picture1_MouseDown(Qt::MouseButtons buttons, const QPoint& at) {
    if (buttons != Qt::LeftButton)
        return;
    const int32_t c = GetPixel(at.x(), at.y());
    if (c == -1)
        return;
    choice_.Color = c;
    picked_ = true;
    ShowColour(c);
}

bool formTrnsClrPcrWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // A press reports the pressed button, a move the buttons held.
            const Qt::MouseButtons buttons = event->type() == QEvent::MouseButtonPress
                                                 ? Qt::MouseButtons(mouse->button())
                                                 : mouse->buttons();
            const char* procedure =
                event->type() == QEvent::MouseButtonPress ? "Picture1_MouseDown" : "Picture1_MouseMove";
            ReportFailuresOf(kObject, procedure,
                             [&] { Picture1_MouseDown(buttons, mouse->position().toPoint()); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void formTrnsClrPcrWindow::SetTransColor() {
    TraceFailuresOf(kObject, "SetTransColor", [this] {
        if (Sel().SelectedEntityType() != EntityGroup ||
            GetWorkspaceEditMode().cmbObjEditGeom != gStr[kStrPolygon] || Sel().NumOfSelPols() < 1)
            return;
        const int32_t polygon = Sel().SelPolsArray()[1];
        const int32_t former = QOR_bitmap_get_transparent_index(QOR_polygon_get_bitmap_handle(polygon));
        int32_t index = former;
        if (picked_) {
            int32_t r = 0, g = 0, b = 0;
            SplitColorValue(choice_.Color, r, g, b);
            index = QOR_bitmap_rgb_color_to_index(mapHandle_, static_cast<uint8_t>(r),
                                                  static_cast<uint8_t>(g), static_cast<uint8_t>(b));
        }
        const bool inWorld = BitmapInWorld(QOR_bitmap_get_handle(mapName_.constData(), index));
        const int32_t shown = QOR_bitmap_load(mapName_.constData(), index);
        if (shown == 0)
            return;
        const auto entry = NewUndoEntry(ActionCode::ChngPolTransIndx);
        ActionChngPolTrnsIndx& record = *entry->Record<ActionChngPolTrnsIndx>();
        if (!inWorld)
            record.SetLoadedBitmap(shown);
        record.SetSel_PolandFatherGrp(polygon, Sel().SelectedEntity());
        record.SetPrevTrnsIndx(former);
        const bool all = Check1->isChecked();
        if (all)
            record.SetAffectAllPolsWithSameMapNameFlag(true);
        std::vector<int32_t> polygons;
        if (all) {
            for (int32_t p = QOR_group_get_first_polygon(Sel().SelectedEntity()); p != 0;
                 p = QOR_group_get_next_polygon(Sel().SelectedEntity(), p))
                if (QOR_polygon_get_bitmap_handle(p) == mapHandle_)
                    polygons.push_back(p);
        } else {
            polygons.push_back(polygon);
        }
        const bool changed = std::any_of(polygons.begin(), polygons.end(), [&](int32_t p) {
            return QOR_polygon_get_bitmap_handle(p) != shown;
        });
        const double values[] = {static_cast<double>(index)};
        Doc().SetPolygonProperty(Document::PolygonProperty::TransparentIndex, polygons, values);
        const int32_t now = QOR_bitmap_get_transparent_index(QOR_polygon_get_bitmap_handle(polygon));
        ::UpdateCameras();
        // Nothing changed (OK without a pick, or the colour it had): nothing to undo.
        if (!changed)
            return;
        record.SetNewTrnsIndx(now);
        PushUndoEntry(entry);
    });
}

void formTrnsClrPcrWindow::cmdOk_Click() {
    ReportFailuresOf(kObject, "cmdOk_Click", [this] {
        if (choice_.CurrMode == 0)
            SetTransColor();
    });
    accept();
}

void formTrnsClrPcrWindow::cmdCancel_Click() {
    reject();
}
