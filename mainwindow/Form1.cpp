// The main window's set-up: its panels, tool bars and status bar, its placement and layout,
// the busy cursor, its captions, and the keys and tool bar buttons it hands on. The menus live in
// Form1Menus.cpp and the Form1<Menu>Menu.cpp files, the load and unload in Form1LoadUnload.cpp.
#include "mainwindow/Form1.h"

#include "app/AsyncKeyState.h"
#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "app/LocaleResources.h"
#include "app/SettingsStore.h"
#include "app/StatusLine.h"
#include "engine/Qor.h"
#include "mainwindow/ButtonPictures.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/Form1EntityHost.h"
#include "mainwindow/Form1ModellingDialogHost.h"
#include "mainwindow/Form1ModellingHost.h"
#include "mainwindow/Form1PluginHost.h"
#include "mainwindow/ModelGallery.h"
#include "mainwindow/MostRecentUsedFiles.h"
#include "mainwindow/PanelUndoKeys.h"
#include "mainwindow/ToolbarCommands.h"
#include "mainwindow/ToolbarMouseUpRelay.h"
#include "mainwindow/ViewportKeys.h"
#include "mainwindow/frmToolbarButtons.h"
#include "modelling/CreateBox.h"
#include "modelling/CreateCone.h"
#include "modelling/CreateCylinder.h"
#include "modelling/CreatePlane.h"
#include "modelling/CreateSphere.h"
#include "modelling/CreateTorus.h"
#include "panels/WorkspacePanel.h"
#include "panels/WorkspaceTrees.h"
#include "panels/imgLstWorkSpace.h"
#include "scene/BoundingBox.h"
#include "scene/CameraGrp.h"
#include "scene/Document.h"
#include "scene/LightGrp.h"
#include "scene/MultipleSelection.h"
#include "scene/SceneTreeNodes.h"
#include "scene/SelectionState.h"
#include "selection/SelectionDispatcher.h"
#include "textures/TexturesPanel.h"
#include "transform/TransformGizmo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "viewport/ViewportArea.h"
#include "viewport/ViewportDrop.h"
#include "viewport/ViewportEvents.h"
#include "viewport/picWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

const QString Form1::kForm = QStringLiteral("Form1");

namespace {

const QString kSettings = QStringLiteral("Settings");

// Placement and widths are kept in twips, as stored; the screen works in pixels.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kMinWindowWidthTwips = 10300;
// The workspace panel and the viewport area never get less height than this.
constexpr int kLeastUsableHeightTwips = 6400;
// The status bar's six panels, as designed.
constexpr std::array<int, 6> kStatusPanelTwips = {1440, 1440, 1440, 2440, 2440, 1875};

int TwipsToPixels(double twips) {
    return static_cast<int>(twips / kTwipsPerPixel + 0.5);
}

// What a status panel spends beside its text: its indent (half an "x" on each side where it has a
// frame), its margins and the frame, as the label measures itself.
int OverheadOf(const QLabel& panel) {
    int indent = panel.indent();
    if (indent < 0 && panel.frameWidth() > 0)
        indent = panel.fontMetrics().horizontalAdvance(QLatin1Char('x')) - 2 * panel.margin();
    const QMargins margins = panel.contentsMargins();
    return std::max(0, indent) + 2 * panel.margin() + margins.left() + margins.right();
}

// The width of text as the panel lays it out.
int TextWidthIn(const QLabel& panel, const QString& text) {
    return panel.fontMetrics()
        .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, 2000), int(panel.alignment()), text)
        .width();
}

// The width a status panel needs to show text whole.
int WidthNeededFor(const QLabel& panel, const QString& text) {
    return text.isEmpty() ? 0 : TextWidthIn(panel, text) + OverheadOf(panel);
}

// text as a panel width pixels wide shows it: whole where it fits, else with the path in it
// shortened in its middle, as file dialogs shorten one, so that the words around it stay.
QString FittedPathText(const QLabel& panel, const QString& text, const QString& path, int width) {
    const int room = width - OverheadOf(panel);
    const qsizetype at = text.indexOf(path);
    if (path.isEmpty() || at < 0 || TextWidthIn(panel, text) <= room)
        return text;
    const QString before = text.left(at);
    const QString after = text.mid(at + path.size());
    // The label measures a little differently from the eliding: shortened again until it fits.
    for (int pathRoom = room - TextWidthIn(panel, before + after);; pathRoom -= 2) {
        const QString shown =
            before + panel.fontMetrics().elidedText(path, Qt::ElideMiddle, std::max(0, pathRoom)) + after;
        if (pathRoom <= 0 || TextWidthIn(panel, shown) <= room)
            return shown;
    }
}
double PixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// The workspace tabs in order: each shows its picture, and carries as its tool tip the text of
// its image in the designed tab strip, Image1(image), which the caption table sets. Six captions
// do not fit across the panel; six pictures do, so every tab stays in sight.
struct WorkspaceTabCaption {
    const char* caption;
    int image;
    const char* picture;
};
constexpr WorkspaceTabCaption kWorkspaceTabs[] = {{"Groups", 5, "groups"},   {"Edit Group", 4, "edit-group"},
                                                  {"Cameras", 3, "cameras"}, {"Textures", 2, "textures"},
                                                  {"Gallery", 0, "gallery"}, {"Lights", 1, "lights"}};

} // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent), document_(std::make_unique<Document>()) {
    documentBefore_ = SetCurrentDocument(document_.get());
    setObjectName(kForm);
    SetViewportHost(this);
    SetUndoHost(this);
    SetSelectionHost(this);
    InstallForm1EntityHost(this);
    InstallForm1ModellingHost();
    InstallForm1ModellingDialogHost(*this);
    SetTrackHost(this);
    SetHierarchyHost(this);
    SetTransformHost(this);
    commandLine_ = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    BuildWindow();
    ConnectMenus();
    ListenToSceneHub();
    keys_ = std::make_unique<ViewportKeys>(*this, AsyncKeyState::Instance());
    new PanelUndoKeys(*this);
    viewportEvents_ = new ViewportEvents(*this);
    new ViewportDrop(*this);
    // Form_Initialize: the window opens where the user left it.
    RepositionMeAccordingToLastUsedPos();
}

Form1::~Form1() {
    // A window destroyed without its unload still releases the shared objects it created.
    if (loaded_ && !unloaded_) {
        int16_t cancel = 0;
        MDIForm_Unload(cancel);
    }
    if (screenBusy_)
        QApplication::restoreOverrideCursor();
    if (ErrorWindowOwner() == this)
        SetErrorWindowOwner(nullptr, nullptr);
    if (GetViewportHost() == this)
        SetViewportHost(nullptr);
    if (GetUndoHost() == this)
        SetUndoHost(nullptr);
    if (GetSelectionHost() == this)
        SetSelectionHost(nullptr);
    RemoveForm1EntityHost();
    RemoveForm1ModellingHost();
    RemoveForm1ModellingDialogHost();
    if (GetTrackHost() == this)
        SetTrackHost(nullptr);
    if (GetHierarchyHost() == this)
        SetHierarchyHost(nullptr);
    if (GetTransformHost() == this)
        SetTransformHost(nullptr);
    // The window's widgets go before its document: they may still look at the world as they go.
    const auto kids = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(kids);
    if (CurrentDocument() == document_.get())
        SetCurrentDocument(documentBefore_);
}

void Form1::RenewDocument() {
    const bool made = Doc().CameraMarkers != nullptr;
    // The old document is still the current one while it goes: what it holds may look at it.
    document_ = std::make_unique<Document>();
    SetCurrentDocument(document_.get());
    if (made)
        MakeDocumentObjects();
    // The trees of no world: the camera and light folders alone, shown so at once.
    SceneTreeNodes& nodes = document_->TreeNodes();
    nodes.ResetGroups();
    nodes.ResetCameras();
    nodes.ResetLights();
}

void Form1::MakeDocumentObjects() {
    Document& doc = *document_;
    UndoRedoStack() = std::make_unique<ActionUndoRedo_Stack>();
    doc.LightMarkers = std::make_unique<LightGrp>();
    doc.CameraMarkers = std::make_unique<CameraGrp>();
    doc.Sel().MakeSelBoundingBox();
}

// ---------------------------------------------------------------------------------------------
// Building the window

void Form1::BuildWindow() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("MDIClient"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    coolBar1_ = new CoolBar(client);
    column->addWidget(coolBar1_);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addLayout(body, 1);

    // The left panel holds the workspace tabs; later issues fill each tab.
    picture1_ = new QWidget(client);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    auto* left = new QVBoxLayout(picture1_);
    left->setContentsMargins(0, 0, 0, 0);
    tabWorkspace_ = new QTabWidget(picture1_);
    tabWorkspace_->setObjectName(QStringLiteral("tabWorkspace"));
    tabWorkspace_->setMinimumWidth(260);
    for (const WorkspaceTabCaption& tab : kWorkspaceTabs) {
        const QIcon picture = ButtonPictures::WorkspaceTab(QString::fromLatin1(tab.picture));
        const QString caption = QString::fromLatin1(tab.caption);
        const int index = tabWorkspace_->addTab(new QWidget(tabWorkspace_), picture,
                                                picture.isNull() ? caption : QString());
        tabWorkspace_->setTabToolTip(index, caption);
        (new QAction(tabWorkspace_))->setObjectName(Indexed("Image1", tab.image));
    }
    new WorkspacePanel(*tabWorkspace_);
    auto* galleryPage = new QVBoxLayout(tabWorkspace_->widget(4));
    gallery_ = new ModelGallery(*this, tabWorkspace_->widget(4));
    galleryPage->addWidget(gallery_);
    WorkspaceTrees::PlaceIn(*tabWorkspace_);
    TexturesPanel::PlaceIn(*tabWorkspace_, [](const QString& key) { return imgLstWorkSpace::Picture(key); });
    left->addWidget(tabWorkspace_);
    body->addWidget(picture1_);

    // The right panel holds the four viewports.
    picture2_ = new QWidget(client);
    picture2_->setObjectName(QStringLiteral("Picture2"));
    auto* right = new QVBoxLayout(picture2_);
    right->setContentsMargins(0, 0, 0, 0);
    auto* frmPicWins = new ViewportArea(picture2_);
    for (int k = 0; k < 4; ++k)
        picWindow_[static_cast<size_t>(k)] = frmPicWins->View(k);
    right->addWidget(frmPicWins);
    body->addWidget(picture2_, 1);

    statusBar2_ = new QStatusBar(client);
    statusBar2_->setObjectName(QStringLiteral("StatusBar2"));
    statusBar2_->setSizeGripEnabled(false);
    column->addWidget(statusBar2_);

    // The window cannot be made narrower than its least width, nor so low that the workspace
    // panel or the viewports lose their least usable height: a window shrunk to nothing would
    // leave the panels without a size to come back from.
    for (QWidget* panel : {picture1_, picture2_})
        panel->setMinimumHeight(TwipsToPixels(kLeastUsableHeightTwips));
    setMinimumWidth(TwipsToPixels(kMinWindowWidthTwips));

    setCentralWidget(client);
    BuildMenus();
    BuildToolbars();
    BuildStatusBar();
}

void Form1::BuildToolbars() {
    // The eight tool bars, each in its band of the cool bar.
    const QStringList keys[] = {
        {QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("Save")},
        {QStringLiteral("Selection List")},
        {QStringLiteral("Select"), QStringLiteral("Move"), QStringLiteral("Rotate"), QStringLiteral("Scale"),
         QStringLiteral("Pan"), QStringLiteral("Revolve"), QStringLiteral("Zoom Camera"),
         QStringLiteral("Move Camera"), QStringLiteral("Roll Camera"), QStringLiteral("Align")},
        {QStringLiteral("Atmosphere")},
        {QStringLiteral("Duplicate"), QStringLiteral("Mirror"), QStringLiteral("Displace"),
         QStringLiteral("Bend")},
        {QStringLiteral("Grid"), QStringLiteral("Grid Snap")},
        {QStringLiteral("Zoom Extents"), QStringLiteral("Zoom Extents All"), QStringLiteral("Min/Max Toggle"),
         QStringLiteral("Center Obj In View")},
        {QStringLiteral("Wireframe"), QStringLiteral("3D Card Toggle"), QStringLiteral("Projection")},
    };
    toolbarMouseUp_ = new ToolbarMouseUpRelay(*this);
    for (int i = 0; i < 8; ++i) {
        auto* bar = new QToolBar(coolBar1_);
        bar->setObjectName(Indexed("Toolbar1", i));
        QActionGroup* group = nullptr;
        if (i == 2) {
            group = new QActionGroup(bar);
            group->setExclusive(true);
        }
        for (const QString& key : keys[i]) {
            QAction* a = bar->addAction(key);
            a->setObjectName(key);
            a->setToolTip(key);
            a->setIcon(ButtonPictures::ToolButton(key));
            if (group) {
                a->setCheckable(true);
                group->addAction(a);
            }
            if (i == 7 && key != QStringLiteral("Projection"))
                a->setCheckable(true);
        }
        ButtonPictures::ShowPicturesOrCaptions(*bar);
        coolBar1_->AddBand(bar);
        connect(bar, &QToolBar::actionTriggered, this,
                [this, i](QAction* a) { Toolbar1_ButtonClick(static_cast<int16_t>(i), a); });
        toolbarMouseUp_->Watch(bar);
        frmToolbarButtons::OpenOnDoubleClick(*this, i);
    }
}

void Form1::BuildStatusBar() {
    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName(QStringLiteral("StatusBar1"));
    for (int n = 1; n <= 6; ++n) {
        auto* panel = new QLabel(statusBar1_);
        panel->setObjectName(QStringLiteral("Panel") + QString::number(n));
        panel->setMinimumWidth(TwipsToPixels(kStatusPanelTwips[static_cast<size_t>(n - 1)]));
        panel->setFrameShape(QFrame::StyledPanel);
        statusBar1_->addWidget(panel, n == 6 ? 1 : 0);
    }
    // It stays in the status bar, hidden outside progress mode, so showing it moves nothing.
    progressBar1_ = new QProgressBar(statusBar1_);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setMaximumWidth(TwipsToPixels(2440));
    statusBar1_->addPermanentWidget(progressBar1_);
    progressBar1_->hide();
    setStatusBar(statusBar1_);
    // What the bar spends beside its six panels (its margins and the spacing between them) is
    // what its least width holds more than theirs.
    int panels = 0;
    for (int n = 1; n <= 6; ++n)
        panels += StatusPanel(n)->minimumWidth();
    statusBarOverhead_ = std::max(0, statusBar1_->layout()->minimumSize().width() - panels);
    ListenToStatusLine();
    FitStatusPanels();
}

void Form1::FitStatusPanels() {
    std::array<QLabel*, 6> panels{};
    std::array<int, 6> design{}, need{};
    for (size_t i = 0; i < panels.size(); ++i) {
        panels[i] = StatusPanel(static_cast<int>(i) + 1);
        design[i] = TwipsToPixels(kStatusPanelTwips[i]);
        need[i] = WidthNeededFor(*panels[i], panels[i]->text());
    }
    // A message with a path asks for room to show it whole; it may show shortened.
    const StatusLine& line = GetStatusLine();
    const QString path = line.MessagePath();
    const QString whole = path.isEmpty() ? panels[5]->text() : line.PanelText(StatusLine::kMessagePanel);
    need[5] = WidthNeededFor(*panels[5], whole);
    const int room = width() - statusBarOverhead_;
    int designed = 0, least = 0;
    for (size_t i = 0; i < 5; ++i) {
        designed += std::max(design[i], need[i]);
        least += need[i];
    }
    // Panels 1 to 5 keep their design widths while the message beside them has room; else they
    // give theirs up, each in the proportion of what it can give, down to what its own text needs;
    // and where even that leaves the message too little, they step aside while it shows.
    const int message = std::max(design[5], need[5]);
    const bool aside = room - least < need[5];
    const int left = room - message;
    const double share = left >= designed   ? 1.0
                         : designed > least ? std::max(0, left - least) / double(designed - least)
                                            : 0.0;
    int given = 0;
    for (size_t i = 0; i < 5; ++i) {
        const int wide = std::max(design[i], need[i]);
        panels[i]->setMinimumWidth(need[i] + static_cast<int>((wide - need[i]) * share));
        panels[i]->setVisible(!aside);
        given += aside ? 0 : panels[i]->minimumWidth();
    }
    // The message keeps its design width where the bar has room for it and stretches over what is
    // left beside; its own text's width it gets wherever the bar has that.
    panels[5]->setMinimumWidth(std::clamp(room - given, 0, std::max(design[5], std::min(need[5], room))));
    if (!path.isEmpty())
        panels[5]->setText(FittedPathText(*panels[5], whole, path, panels[5]->minimumWidth()));
}

void Form1::ListenToStatusLine() {
    StatusLine& line = GetStatusLine();
    // A new status bar starts empty, whatever an earlier window left.
    line.Reset();
    statusLineListeners_.push_back(line.PanelTextChanged.Connect([this](int number, const QString& text) {
        if (QLabel* panel = StatusPanel(number)) {
            panel->setText(text);
            // A path the message panel may shorten can be read whole in its tool tip.
            if (number == StatusLine::kMessagePanel)
                panel->setToolTip(GetStatusLine().MessagePath());
            FitStatusPanels();
        }
    }));
    statusLineListeners_.push_back(line.ProgressModeChanged.Connect([this](bool on) {
        if (on) {
            progressBar1_->setValue(0);
            progressBar1_->show();
        } else {
            progressBar1_->hide();
        }
        // The bar shows at once, even when a long job follows without a pause.
        QApplication::processEvents();
    }));
    statusLineListeners_.push_back(
        line.ProgressMaxChanged.Connect([this](int32_t max) { progressBar1_->setMaximum(max); }));
    statusLineListeners_.push_back(
        line.ProgressCurrentChanged.Connect([this](int32_t value) { progressBar1_->setValue(value); }));
}

QToolBar* Form1::Toolbar1(int index) const {
    return findChild<QToolBar*>(Indexed("Toolbar1", index));
}

QLabel* Form1::StatusPanel(int number) const {
    return statusBar1_->findChild<QLabel*>(QStringLiteral("Panel") + QString::number(number));
}

// ---------------------------------------------------------------------------------------------
// Placement and layout

void Form1::RepositionMeAccordingToLastUsedPos() {
    try {
        const auto read = [](const char* key, const char* fallback) {
            const QString text =
                GetSetting(kSettings, QString::fromLatin1(key), QString::fromLatin1(fallback));
            const std::optional<double> v = NumericValue(text);
            if (!v)
                throw AppError(errTypeMismatch, QStringLiteral("Type mismatch"));
            return static_cast<float>(*v);
        };
        // Each value takes effect as it is read: a bad one leaves the rest as designed.
        move(TwipsToPixels(read("MainLeft", "1000")), y());
        move(x(), TwipsToPixels(read("MainTop", "1000")));
        resize(TwipsToPixels(read("MainWidth", "6500")), height());
        resize(width(), TwipsToPixels(read("MainHeight", "6500")));
    } catch (...) {
        TraceAndReportError(kForm, QStringLiteral("Form_Initialize"));
    }
}

void Form1::SaveLastUsedPos() {
    if (isMinimized())
        return;
    SaveSetting(kSettings, QStringLiteral("MainLeft"), QString::number(PixelsToTwips(x())));
    SaveSetting(kSettings, QStringLiteral("MainTop"), QString::number(PixelsToTwips(y())));
    SaveSetting(kSettings, QStringLiteral("MainWidth"), QString::number(PixelsToTwips(width())));
    SaveSetting(kSettings, QStringLiteral("MainHeight"), QString::number(PixelsToTwips(height())));
}

void Form1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    MDIForm_Resize();
}

void Form1::MDIForm_Resize() {
    // Every step is independent: a failing one must not stop the layout.
    try {
        const int minWidth = TwipsToPixels(kMinWindowWidthTwips);
        if (width() < minWidth)
            resize(minWidth, height());
    } catch (...) {
    }
    try {
        picture1_->setFixedWidth(tabWorkspace_->minimumWidth() + TwipsToPixels(100));
    } catch (...) {
    }
    try {
        coolBar1_->updateGeometry();
    } catch (...) {
    }
    try {
        FitStatusPanels();
    } catch (...) {
    }
}

void Form1::ScrollCheck() {
    if (viewportEvents_)
        viewportEvents_->ScrollCheck();
}

// ---------------------------------------------------------------------------------------------
// Captions

void Form1::ApplyCaptions() {
    SetCaptions_Form1(this);
    // A button's text is its tool tip: shown where its picture is missing, and read out by
    // assistive tools.
    for (QToolBar* bar : findChildren<QToolBar*>(QRegularExpression(QStringLiteral("^Toolbar1_\\d+$"))))
        for (QAction* button : bar->actions())
            if (!button->isSeparator() && !button->toolTip().isEmpty())
                button->setText(button->toolTip());
    for (int i = 0; i < static_cast<int>(std::size(kWorkspaceTabs)) && i < tabWorkspace_->count(); ++i) {
        const auto* image = tabWorkspace_->findChild<QAction*>(Indexed("Image1", kWorkspaceTabs[i].image));
        if (image && !image->toolTip().isEmpty()) {
            // A tab with its picture shows no text: the caption is its tool tip.
            tabWorkspace_->setTabText(i, tabWorkspace_->tabIcon(i).isNull() ? image->toolTip() : QString());
            tabWorkspace_->setTabToolTip(i, image->toolTip());
#if QT_CONFIG(accessibility)
            tabWorkspace_->tabBar()->setAccessibleTabName(i, image->toolTip());
#endif
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Status bar and busy cursor

void Form1::UpdateStatusBar() {
    StatusLine& line = GetStatusLine();
    line.ClearNotice();
    line.SetPanelText(1, QString::number(QOR_group_get_number_of_polygons(Doc().RootGroup)));
    if (Sel().SelectedEntityType() == 1) {
        line.SetPanelText(2, QString::number(QOR_group_get_number_of_polygons(Sel().SelectedEntity())));
    } else if (Sel().SelectedEntityType() == 6) {
        // Only the groups of a multiple selection carry polygons.
        int64_t total = 0;
        for (int32_t i = 1; i <= Sel().SelObjects().NumOfGrps(); ++i)
            total += QOR_group_get_number_of_polygons(Sel().SelObjects().GetGrp(i));
        line.SetPanelText(2, QString::number(total));
    } else {
        line.SetPanelText(2, QString());
    }
}

void Form1::SetMousePtrToHourGlass(bool restore) {
    GetStatusLine().SetPanelText(6, restore ? QString() : gStr[62]);
    if (!restore) {
        if (!busy_)
            savedViewportCursor_ = picWindow_[0]->testAttribute(Qt::WA_SetCursor)
                                       ? std::optional<QCursor>(picWindow_[0]->cursor())
                                       : std::nullopt;
        busy_ = true;
        for (QWidget* view : picWindow_)
            view->setCursor(Qt::WaitCursor);
        setCursor(Qt::WaitCursor);
        // One override for the whole screen, however often the window is made busy.
        if (!screenBusy_) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            screenBusy_ = true;
        }
        return;
    }
    busy_ = false;
    for (QWidget* view : picWindow_) {
        if (savedViewportCursor_)
            view->setCursor(*savedViewportCursor_);
        else
            view->unsetCursor();
    }
    unsetCursor();
    if (screenBusy_) {
        QApplication::restoreOverrideCursor();
        screenBusy_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Keys and tool bar buttons

bool Form1::IsViewportShortcut(int16_t keyCode, int16_t shift) const {
    return KeyboardShortcuts::Claims(keyCode, (shift & 2) != 0, (shift & 1) != 0, (shift & 4) != 0);
}

void Form1::Form_KeyDown(int16_t& keyCode, int16_t& shift) {
    ReportFailuresOf(kForm, "Form_KeyDown", [&] { keys_->KeyDown(keyCode, shift); });
}

void Form1::Form_KeyUp(int16_t& keyCode, int16_t& shift) {
    Q_UNUSED(keyCode);
    Q_UNUSED(shift);
    ReportFailuresOf(kForm, "Form_KeyUp", [&] { keys_->KeyUp(); });
}

void Form1::Toolbar1_ButtonClick(int16_t index, QAction* button) {
    Q_UNUSED(index);
    ReportFailuresOf(kForm, "Toolbar1_ButtonClick", [&] {
        if (button)
            ToolbarCommands::ButtonClick(*this, *button);
    });
}

void Form1::Toolbar1_MouseUp(int16_t index, int16_t button, int16_t shift, float x, float y) {
    ReportFailuresOf(kForm, "Toolbar1_MouseUp",
                     [&] { ToolbarCommands::MouseUp(*this, index, button, shift, x, y); });
}
