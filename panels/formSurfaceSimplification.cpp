/*
 * Reduces the triangles of a group in a modal dialog with a preview and leaves the handle of the
 * result in SimplificationResult(). ShowModal lets a responder answer in place of the window;
 * otherwise Load sets up a preview group with a triangle copy, the first show runs an opening
 * reduction, and each Simplify replaces the result before it. Events are handled during a
 * reduction, so SimplifyBusy bars a second one and a close waits until it has returned. Unload
 * moves the result under the source group's father and deletes the rest. State() outlives the
 * dialog; the group handles do not.
 */
#include "panels/formSurfaceSimplification.h"

#include "app/AsyncKeyState.h"
#include "app/Captions.h"
#include "app/ErrorHandling.h"
#include "app/LocaleResources.h"
#include "app/MsgBox.h"
#include "app/UpDownCounter.h"
#include "engine/Qor.h"
#include "panels/SurfSimPreview.h"
#include "scene/DeviceContext.h"
#include "scene/Document.h"
#include "scene/OverlayDC.h"
#include "scene/Wireframe.h"
#include "simplify/CameraSurfSim.h"
#include "simplify/SurfSimpli.h"
#include "viewport/ViewportAccess.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// Kept with the document, so a copy made in one world is never taken for one of the next.
struct SimplificationOutcome {
    // Handle of the reduced group, or 0 when there is none.
    int32_t SimplificationResult = 0;
};

} // namespace

// Returns a reference, because ShowModal, AnswerByResponder and Unload assign through it. The
// value stays readable after the dialog is gone.
int32_t& SimplificationResult() {
    return Doc().Part<SimplificationOutcome>().SimplificationResult;
}

namespace {

const QString kForm = QStringLiteral("formSurfaceSimplification");
constexpr int kPreviewSize = 400;
// The preview camera's field of view, and the orbit radius a drag's steps are measured against
// (the radius for a group without extent).
constexpr double kPreviewZoom = 50;
constexpr double kPreviewRadius = 500;

// Key codes acted on when the key is released.
constexpr int32_t kKeypadPlus = 107;
constexpr int32_t kKeypadMinus = 109;
constexpr int32_t kPageUp = 33;
constexpr int32_t kPageDown = 34;
constexpr int32_t kF1 = 112;
constexpr int32_t kF2 = 113;
// Not a released key like the ones above: UpDown1_Change asks whether it is held down during a
// step.
constexpr int32_t kKeyU = 85;

// What outlives one opening of the dialog: the simplifier, the wireframe drawer, the camera and
// the switches the user set, created at the first opening and kept until the program ends.
struct SurfSimState {
    // Slots 1 to 6 take gStr[159] to gStr[164], and slot 0 stays empty. The texts are read once,
    // when the state is created, so gStr must be filled before the first call of State().
    SurfSimState() {
        std::array<QString, 7> msgs;
        for (size_t k = 1; k < msgs.size(); ++k)
            msgs[k] = gStr[158 + k];
        Simplifier.SetLocaleMessages(msgs);
    }
    SurfSimpli Simplifier;
    Wireframe WireframeDrawer;
    CameraSurfSim PreviewCam;
    bool ShowWireframe = true;
    bool ShowBorderEdges = false;
    bool ShowMinCostEdge = false;
    // Set by the debug keys and not cleared again, so once on it stays on for later openings too.
    bool ShowDebugCaption = false;
    // The point, edge and triangle the debug keys last stepped to, as indices into the
    // simplifier's mesh.
    int32_t DebugPt = 0;
    int32_t DebugEdge = 0;
    int32_t DebugTri = 0;
    // Written by BusyScope alone. While it is true, Simplify returns at once and closeEvent puts
    // the close off.
    bool SimplifyBusy = false;
};

// Created by the first call, which the dialog's constructor makes at the latest, and shared by
// each later dialog.
SurfSimState& State() {
    static const auto state = std::make_unique<SurfSimState>();
    return *state;
}

// Empty until SetResponder fills it; while it is empty, the window itself is used.
std::function<int32_t(int32_t)>& Responder() {
    static std::function<int32_t(int32_t)> responder;
    return responder;
}

// Numbers as text and back in the regional format.
QLocale Regional() {
    // The percentage label is written and read back as text, so both directions must use the same
    // format: where the decimal mark is a comma, 19.5 becomes 19,5 and is read as 19.5 again.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}
QString NumberText(double value) {
    // Writes the shortest digits that read back as the same value, so a half step shows as 19.5
    // with no trailing digits.
    return Regional().toString(value, 'g', QLocale::FloatingPointShortest);
}
// Text that is no number gives 0, without an error.
double TextNumber(const QString& text) {
    return Regional().toDouble(text);
}

QLabel* NamedLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
template <class T> T* Named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Draws overlays into the rendered picture for a scope; the picture before it is put back.
class OverlayScope {
public:
    // The old OverlayDC is stored in the same step that installs the new one, so scopes can nest.
    // Members are initialised in the order they are declared, so dc_ must stay before previous_
    // for it to be ready when OverlayDC starts pointing at it.
    explicit OverlayScope(QImage& image) : dc_(image), previous_(std::exchange(OverlayDC, &dc_)) {}
    ~OverlayScope() { OverlayDC = previous_; }
    // Not copyable: OverlayDC points at this very object's dc_, and a copy would put the previous
    // context back a second time.
    OverlayScope(const OverlayScope&) = delete;
    OverlayScope& operator=(const OverlayScope&) = delete;
    DeviceContext& DC() { return dc_; }

private:
    DeviceContext dc_;
    DeviceContext* previous_;
};

// Marks Simplify busy and its mode frame disabled, and restores both on every path, so a
// failure never leaves Simplify dead for the rest of the run.
class BusyScope {
public:
    // The flag holds back Simplify and the close; the disabled frame holds back the mode buttons
    // and also the Backspace key, whose handler tests the frame.
    explicit BusyScope(QFrame* frame) : frame_(frame) {
        State().SimplifyBusy = true;
        frame_->setEnabled(false);
    }
    ~BusyScope() {
        State().SimplifyBusy = false;
        frame_->setEnabled(true);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QFrame* frame_;
};

} // namespace

// Replaces the responder used by later calls of ShowModal; passing an empty function brings the
// window back.
void formSurfaceSimplification::SetResponder(std::function<int32_t(int32_t group)> responder) {
    Responder() = std::move(responder);
}

SurfSimpli& formSurfaceSimplification::Simplifier() {
    return State().Simplifier;
}
CameraSurfSim& formSurfaceSimplification::PreviewCam() {
    return State().PreviewCam;
}
bool formSurfaceSimplification::SimplifyBusy() const {
    return State().SimplifyBusy;
}
int32_t formSurfaceSimplification::DebugPt() const {
    return State().DebugPt;
}
int32_t formSurfaceSimplification::DebugEdge() const {
    return State().DebugEdge;
}
int32_t formSurfaceSimplification::DebugTri() const {
    return State().DebugTri;
}
bool formSurfaceSimplification::ShowWireframe() const {
    return State().ShowWireframe;
}
bool formSurfaceSimplification::ShowBorderEdges() const {
    return State().ShowBorderEdges;
}
bool formSurfaceSimplification::ShowMinCostEdge() const {
    return State().ShowMinCostEdge;
}
QString formSurfaceSimplification::StoredPercentage() const {
    return storedPercentage_;
}

// Turns the percentage to remove into the number of triangles to keep: 1000 triangles and 20
// percent give 80 * 1000 / 100 = 800. In the default rounding mode a half goes to the even number,
// so 5 triangles at 50 percent give 2.5 and then 2.
int32_t formSurfaceSimplification::TargetTriangles(int32_t Count, double Percent) {
    return static_cast<int32_t>(std::nearbyint((100 - Percent) * Count / 100));
}

double formSurfaceSimplification::AchievedReduction(int32_t Original, int32_t Simplified) {
    // A group without triangles has nothing to reduce.
    if (Original == 0)
        return 0;
    // The cast comes before the division, which would otherwise be a whole-number one and give 0
    // for nearly every reduction. The result keeps one decimal: from 300 to 200 triangles is
    // 33.333, then 333 / 10 = 33.3.
    const double percent = static_cast<double>(Original - Simplified) / Original * 100;
    return std::nearbyint(percent * 10) / 10;
}

QString formSurfaceSimplification::SteppedPercentage(const QString& Stored, int32_t Direction, bool Shift,
                                                     bool Alt) {
    // Shift wins when both keys are held. From 20, one step down gives 19, with Shift 18 and with
    // Alt 19.5.
    const double step = Shift ? 2 : (Alt ? 0.5 : 1);
    const double value = TextNumber(Stored) + step * Direction;
    // The ends hold even when a step would pass them: 99.5 plus 1 gives 100, and 0.5 minus 1 gives
    // 0.
    if (value > 100)
        return QStringLiteral("100");
    if (value < 0)
        return QStringLiteral("0");
    return NumberText(value);
}

formSurfaceSimplification::formSurfaceSimplification(QWidget* owner) : QDialog(owner) {
    setObjectName(kForm);
    setModal(true);
    // Creates the lasting state before the widgets are built and can ask for it.
    State();
    BuildControls();
}

formSurfaceSimplification::~formSurfaceSimplification() {
    // A window torn down without its close still gives the simplifier back.
    if (loaded_ && !unloaded_) {
        // An exception that left a destructor would end the program, so a failure while giving
        // things back is dropped here.
        try {
            Unload();
        } catch (...) {
        }
    }
}

// The starting values are set before the connections at the end are made, so building the dialog
// runs none of its handlers.
void formSurfaceSimplification::BuildControls() {
    resize(639, 465);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    picBox = new SurfSimPreview(this);
    picBox->setFixedSize(kPreviewSize, kPreviewSize);
    top->addWidget(picBox, 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    top->addLayout(right);

    auto* counts = Named<QFrame>(this, "Frame1");
    counts->setFrameShape(QFrame::StyledPanel);
    auto* countsLayout = new QVBoxLayout(counts);
    Label3 = NamedLabel(counts, "Label3");
    lblOriginal = NamedLabel(counts, "lblOriginal");
    Label4 = NamedLabel(counts, "Label4");
    lblSimp = NamedLabel(counts, "lblSimp");
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(lblOriginal),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(lblSimp)})
        countsLayout->addWidget(w);
    right->addWidget(counts);

    auto* reduction = Named<QFrame>(this, "Frame2");
    reduction->setFrameShape(QFrame::StyledPanel);
    auto* reductionLayout = new QVBoxLayout(reduction);
    auto* percentRow = new QHBoxLayout;
    Label1 = NamedLabel(reduction, "Label1");
    lblReduction = NamedLabel(reduction, "lblReduction");
    lblReduction->setText(QStringLiteral("20"));
    UpDown1 = Named<UpDownCounter>(reduction, "UpDown1");
    // The counter serves as a pair of arrows: UpDown1_Change looks at the sign of its value and
    // puts it back to 0, so the range only has to leave room on both sides.
    UpDown1->SetRange(-10, 10);
    UpDown1->SetValue(0);
    // Only its arrows are used: the keys stay the dialog's.
    UpDown1->setFocusPolicy(Qt::NoFocus);
    percentRow->addWidget(Label1);
    percentRow->addWidget(lblReduction);
    percentRow->addWidget(UpDown1);
    reductionLayout->addLayout(percentRow);
    cmdSimplify = Named<QPushButton>(reduction, "cmdSimplify");
    Command1 = Named<QPushButton>(reduction, "Command1");
    chkPrtTxrSm = Named<QCheckBox>(reduction, "chkPrtTxrSm");
    chkPrtTxrSm->setChecked(true);
    chkProsGeomOnly = Named<QCheckBox>(reduction, "chkProsGeomOnly");
    chkProtectPolClrBndr = Named<QCheckBox>(reduction, "chkProtectPolClrBndr");
    chkLockSelVertices = Named<QCheckBox>(reduction, "chkLockSelVertices");
    chkZeroErrSimp = Named<QCheckBox>(reduction, "chkZeroErrSimp");
    for (QWidget* w : {static_cast<QWidget*>(cmdSimplify), static_cast<QWidget*>(Command1),
                       static_cast<QWidget*>(chkPrtTxrSm), static_cast<QWidget*>(chkProsGeomOnly),
                       static_cast<QWidget*>(chkProtectPolClrBndr), static_cast<QWidget*>(chkLockSelVertices),
                       static_cast<QWidget*>(chkZeroErrSimp)})
        reductionLayout->addWidget(w);
    right->addWidget(reduction);

    Frame5 = Named<QFrame>(this, "Frame5");
    Frame5->setFrameShape(QFrame::StyledPanel);
    auto* modeLayout = new QVBoxLayout(Frame5);
    opnSelectPts = Named<QRadioButton>(Frame5, "opnSelectPts");
    opnMoveCam = Named<QRadioButton>(Frame5, "opnMoveCam");
    opnMoveCam->setChecked(true);
    chkIgnoreBckFaced = Named<QCheckBox>(Frame5, "chkIgnoreBckFaced");
    chkIgnoreBckFaced->setChecked(true);
    chkIgnoreBckFaced->setEnabled(false);
    modeLayout->addWidget(opnSelectPts);
    modeLayout->addWidget(opnMoveCam);
    modeLayout->addWidget(chkIgnoreBckFaced);
    right->addWidget(Frame5);

    auto* help = Named<QFrame>(this, "Frame4");
    help->setFrameShape(QFrame::StyledPanel);
    auto* helpLayout = new QHBoxLayout(help);
    cmdHlp = Named<QPushButton>(help, "cmdHlp");
    cmdAbout = Named<QPushButton>(help, "cmdAbout");
    cmdAbout->setEnabled(false);
    helpLayout->addWidget(cmdHlp);
    helpLayout->addWidget(cmdAbout);
    right->addWidget(help);
    right->addStretch();

    lblProgress = NamedLabel(this, "lblProgress");
    ProgressBar1 = Named<QProgressBar>(this, "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    outer->addWidget(lblProgress);
    outer->addWidget(ProgressBar1);

    // Enter presses no button: the dialog's keys are its own.
    for (QPushButton* b : {cmdSimplify, Command1, cmdHlp, cmdAbout})
        b->setAutoDefault(false);

    connect(picBox, &SurfSimPreview::RenderRequested, this,
            [this] { ReportFailuresOf(kForm, "picBox_Paint", [this] { Render(); }); });
    connect(picBox, &SurfSimPreview::MousePressed, this, &formSurfaceSimplification::picBox_MouseDown);
    connect(picBox, &SurfSimPreview::MouseMoved, this, &formSurfaceSimplification::picBox_MouseMove);
    connect(picBox, &SurfSimPreview::MouseReleased, this, &formSurfaceSimplification::picBox_MouseUp);
    connect(cmdSimplify, &QPushButton::clicked, this, [this] { cmdSimplify_Click(); });
    connect(UpDown1, &UpDownCounter::Change, this, [this] { UpDown1_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdHlp, &QPushButton::clicked, this, [this] { cmdHlp_Click(); });
    // These boxes are connected by clicked, which setChecked does not emit. When
    // chkProsGeomOnly_Click clears two of them, their own handlers therefore stay quiet.
    connect(chkProsGeomOnly, &QCheckBox::clicked, this, [this] { chkProsGeomOnly_Click(); });
    connect(chkPrtTxrSm, &QCheckBox::clicked, this, [this] { OptionChanged(); });
    connect(chkProtectPolClrBndr, &QCheckBox::clicked, this, [this] { OptionChanged(); });
    connect(chkLockSelVertices, &QCheckBox::clicked, this, [this] { OptionChanged(); });
    connect(chkZeroErrSimp, &QCheckBox::clicked, this, [this] { chkZeroErrSimp_Click(); });
    // The mode buttons are connected by toggled, because Backspace switches them through
    // setChecked. A switch toggles both buttons, so only the one turned on acts.
    connect(opnSelectPts, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            opnSelectPts_Click();
    });
    connect(opnMoveCam, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            opnMoveCam_Click();
    });
}

// Lets the responder take the window's place. The answer is true whenever a responder is set, even
// if it returns 0, so ShowModal then opens nothing and the result stays 0.
bool formSurfaceSimplification::AnswerByResponder(int32_t group) {
    if (!Responder())
        return false;
    SimplificationResult() = 0;
    const int32_t copy = Responder()(group);
    if (copy != 0) {
        // Enables the copy and puts it under the source group's father, the same state in which
        // Unload hands over a result of the dialog.
        QOR_group_disable(copy, 0);
        QOR_group_set_father_group(copy, QOR_group_get_father_group(group));
        SimplificationResult() = copy;
    }
    return true;
}

// Grp must already hold the group to reduce. The result is cleared first, so that the early
// returns do not leave the handle of an earlier run behind.
void formSurfaceSimplification::ShowModal() {
    SimplificationResult() = 0;
    if (AnswerByResponder(Grp))
        return;
    ReportFailuresOf(kForm, "Form_Load", [this] { Load(); });
    // With no world loaded, Load returns before it sets loaded_, and no window opens.
    if (!loaded_)
        return;
    exec();
}

void formSurfaceSimplification::Load() {
    SetCaptions_formSurfaceSimplification(this);
    if (!WorldIsLoaded())
        return;
    SurfSimState& st = State();
    lblProgress->clear();
    storedPercentage_ = lblReduction->text();
    // The simplifier outlives the dialog, so each opening gives it the new preview box and host,
    // and Unload takes them away again.
    st.Simplifier.SetPaintableAreaDC(picBox);
    st.Simplifier.SetHost(this);
    // Zero-error mode follows its box, which starts unchecked.
    st.Simplifier.UptoZeroErr = chkZeroErrSimp->isChecked();
    // The copy and later the results are put under this group, which the engine is told to render
    // and which Unload can delete as a whole.
    previewGrp_ = QOR_group_create("GroupToRenger");
    QOR_engine_set_group_to_render(previewGrp_);
    // Set as soon as the preview group exists, because closeEvent and the destructor call Unload,
    // which deletes that group, only when this is true.
    loaded_ = true;
    // Must be read before the next line, which overwrites Grp: from there on Grp is the triangle
    // copy and the source's handle is no longer kept.
    GrpFather = QOR_group_get_father_group(Grp);
    Grp = QOR_group_create_copy_made_of_triangles(Grp);
    QOR_group_set_father_group(Grp, previewGrp_);
    shownGrp_ = Grp;
    lblOriginal->setText(QString::number(QOR_group_get_number_of_polygons(Grp)));
    // The preview frames the group's box, whatever its size: a scan a fraction of a unit across
    // is seen as well as a building. A right drag moves in steps of the framed size, and the
    // near plane lies close enough for the eye to come near a small model.
    double box[6] = {};
    QOR_group_get_bounding_box(Grp, box);
    const double framed = CameraSurfSim::FramingRadius(box, kPreviewZoom, picBox->width(), picBox->height());
    const double radius = framed > 0 ? framed : kPreviewRadius;
    st.PreviewCam.Initialize(radius, 45, 25);
    // A framed radius of 50 gives 50 / 500 = 0.1. A group without extent takes kPreviewRadius and
    // so gets exactly 1.
    st.PreviewCam.DragScale = radius / kPreviewRadius;
    st.PreviewCam.lngSceneCamera = QOR_camera_create("camSurfSim");
    QOR_camera_set_zoom(st.PreviewCam.lngSceneCamera, kPreviewZoom);
    // A radius of 50 gives 0.5; from 100 upwards the distance stays at 1.
    QOR_camera_set_distance_from_eye(st.PreviewCam.lngSceneCamera, std::min(1.0, radius / 100));
    // The box holds two opposite corners, entries 0 to 2 and 3 to 5, and the camera is pointed
    // midway between them. Without a usable box it is pointed at the group itself.
    if (framed > 0)
        st.PreviewCam.PointAtLoc({(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2});
    else
        st.PreviewCam.PointAtGrp(Grp);
    st.PreviewCam.Update();
}

void formSurfaceSimplification::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The opening reduction runs once the window is up; later activations keep the result.
    if (loaded_ && !activated_) {
        // Set before the timer starts, so that another show event queues no second run. The zero
        // delay lets this event finish first, and with the dialog as its context the call is
        // dropped if the dialog is destroyed before then.
        activated_ = true;
        QTimer::singleShot(0, this, [this] {
            ReportFailuresOf(kForm, "Form_Activate", [this] { Activate(); });
            CloseIfAsked();
        });
    }
}

bool formSurfaceSimplification::ReadsOption(const QCheckBox* Box) const {
    return Box->isChecked();
}

// Each reduction is given Grp, the full triangle copy, so the target counts against the whole
// model and not against the previous result.
void formSurfaceSimplification::ReduceWithOptions(int32_t Target, int32_t& Result) {
    bool texSeams = ReadsOption(chkPrtTxrSm);
    bool geomOnly = ReadsOption(chkProsGeomOnly);
    bool lockSel = ReadsOption(chkLockSelVertices);
    bool colorBndr = ReadsOption(chkProtectPolClrBndr);
    State().Simplifier.Reduce(Target, Grp, texSeams, this, this, geomOnly, lockSel, colorBndr, Result);
}

void formSurfaceSimplification::Activate() {
    // Lets the window appear before the long run. The user may close it during these events, and
    // Unload has then already given up the groups used below.
    QCoreApplication::processEvents();
    if (unloaded_)
        return;
    SurfSimState& st = State();
    st.Simplifier.FreshSimplification = true;
    int32_t result = 0;
    {
        const BusyScope busy(Frame5);
        // The target is the full count, so this pass asks for no reduction. It still matters: most
        // debug keys do nothing until a result exists.
        ReduceWithOptions(QOR_group_get_number_of_polygons(Grp), result);
    }
    SimpGrp = result;
    // Handle 0 stands for the whole world in the engine: a group without triangles gives no
    // result, and nothing is done to it.
    if (SimpGrp != 0) {
        // The copy stays in view until the first Simplify. Both groups sit under the preview
        // group, so the result is disabled to keep the two from being drawn together.
        QOR_group_disable(SimpGrp, 1);
        QOR_group_set_father_group(SimpGrp, previewGrp_);
    }
    QOR_engine_use_3D_accelerator_card(1);
    Render();
}

// Draws one frame: the engine renders into its device context, the overlays and the caption are
// painted into that picture, and only then is it copied to the screen. Before Load and after
// Unload it returns without drawing, so handlers can call it freely.
void formSurfaceSimplification::Render() {
    TraceFailuresOf(kForm, "Render", [this] {
        if (!isEnabled() || !loaded_ || unloaded_ || !picBox->EnsureEngineSurface())
            return;
        SurfSimState& st = State();
        const int32_t cam = st.PreviewCam.lngSceneCamera;
        QOR_camera_set_current(cam, picBox->WindowHandle());
        const int32_t dc = QOR_engine_render_on_dc(picBox->WindowHandle(), cam);
        uint8_t* bits = nullptr;
        int32_t w = 0, h = 0, stride = 0;
        if (dc != 0 && QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride) == 1 && bits) {
            // The image wraps the engine's own pixels without copying them, so whatever is painted
            // into it is part of the picture copied to the screen below.
            QImage picture(bits, w, h, stride, QImage::Format_RGB32);
            {
                // The inner block puts the previous OverlayDC back before the caption is painted
                // with a QPainter of its own.
                OverlayScope overlay(picture);
                const QPen previous = overlay.DC().SelectPen(QPen(Qt::white, 1));
                if (st.ShowWireframe)
                    st.WireframeDrawer.Draw(shownGrp_, 0);
                overlay.DC().SelectPen(previous);
                if (st.ShowBorderEdges)
                    st.Simplifier.DrawAllBorderEdges();
                if (st.ShowMinCostEdge)
                    st.Simplifier.DisplayMinCostEdge();
                // The indices outlive an opening, the mesh does not: one beyond the mesh now
                // read shows nothing.
                const SimpMesh& mesh = st.Simplifier.Mesh();
                if (st.DebugPt <= mesh.NumPts())
                    st.Simplifier.DisplayPtAssEdgsAndAssTris(st.DebugPt);
                if (st.DebugEdge <= mesh.NumEdges())
                    st.Simplifier.DisplayEdgeAndAssTris(st.DebugEdge);
                if (st.DebugTri >= 0 && st.DebugTri <= mesh.NumTris())
                    st.Simplifier.DisplayTriAndAssEdges(st.DebugTri);
                st.Simplifier.DrawSelectedPts();
                if (band_) {
                    // The rubber band is drawn as four lines, left, right, top and bottom, from a
                    // rectangle whose corners picBox_MouseMove has already put in order.
                    overlay.DC().SelectPen(QPen(QColor(255, 255, 0), 1));
                    const QRect& r = *band_;
                    overlay.DC().MoveToEx(r.left(), r.top());
                    overlay.DC().LineTo(r.left(), r.bottom());
                    overlay.DC().MoveToEx(r.right(), r.top());
                    overlay.DC().LineTo(r.right(), r.bottom());
                    overlay.DC().MoveToEx(r.left(), r.top());
                    overlay.DC().LineTo(r.right(), r.top());
                    overlay.DC().MoveToEx(r.left(), r.bottom());
                    overlay.DC().LineTo(r.right(), r.bottom());
                }
            }
            QPainter text(&picture);
            text.setBackgroundMode(Qt::OpaqueMode);
            text.setBackground(Qt::white);
            text.setPen(Qt::black);
            // shownGrp_ decides both the wireframe and this word, so code that switches the
            // visible group must set it together with the enabled states.
            const QString word = PreviewCaption(shownGrp_ == Grp ? gStr[127] : gStr[128]);
            text.drawText(QRect(10, 10, w - 10, h - 10), Qt::AlignLeft | Qt::AlignTop, word);
        }
        QOR_engine_copy_image_from_dc_to_screen();
        picBox->update();
    });
}

// Pads a short word to ten characters, so its white background has a minimum length: a word of
// eight letters gains two spaces. A longer word is kept whole.
QString formSurfaceSimplification::PreviewCaption(const QString& word) {
    return word.leftJustified(10, QLatin1Char(' '));
}

void formSurfaceSimplification::cmdSimplify_Click() {
    ReportFailuresOf(kForm, "cmdSimplify_Click", [this] { Simplify(); });
    // A close asked for during the reduction was put off and can be carried out now that it has
    // returned.
    CloseIfAsked();
}

// Replaces the current result by a new reduction of the copy. The first test matters because
// clicks and keys are still handled while a reduction runs and can lead back here.
void formSurfaceSimplification::Simplify() {
    SurfSimState& st = State();
    if (st.SimplifyBusy || !loaded_ || unloaded_)
        return;
    // Kept until the reduction has returned, so a failure leaves the earlier result in place. It
    // is deleted only if the new handle differs, since the same handle would mean deleting the new
    // result.
    const int32_t previous = SimpGrp;
    int32_t result = 0;
    {
        const BusyScope busy(Frame5);
        // After an earlier run the copy is disabled. It is enabled while it is the source of the
        // reduction and disabled again below, when the result takes its place.
        QOR_group_disable(Grp, 0);
        // In zero-error mode the percentage is not used: the target stays 0 and UptoZeroErr, set
        // from the same box, tells the simplifier of the mode.
        int32_t target = 0;
        if (!chkZeroErrSimp->isChecked())
            target = TargetTriangles(QOR_group_get_number_of_polygons(Grp), TextNumber(lblReduction->text()));
        ReduceWithOptions(target, result);
    }
    // The result before is given up only now that a new one exists.
    if (previous != 0 && previous != result)
        QOR_group_delete_members(previous);
    SimpGrp = result;
    if (SimpGrp != 0)
        QOR_group_set_father_group(SimpGrp, previewGrp_);
    QOR_group_disable(Grp, 1);
    // Without a result 0 is written directly and the engine is not asked, as handle 0 names no
    // single group there.
    lblSimp->setText(QString::number(SimpGrp != 0 ? QOR_group_get_number_of_polygons(SimpGrp) : 0));
    // The label shows the reduction reached, but storedPercentage_ is left alone, so the next
    // arrow step goes on from the last stepped value and not from this one.
    if (chkZeroErrSimp->isChecked())
        lblReduction->setText(
            NumberText(AchievedReduction(lblOriginal->text().toInt(), lblSimp->text().toInt())));
    shownGrp_ = SimpGrp;
    Render();
}

// Turns one press of an arrow into one percentage step. Only the sign of the counter counts;
// SteppedPercentage sets the size of the step from Shift and Alt.
void formSurfaceSimplification::UpDown1_Change() {
    ReportFailuresOf(kForm, "UpDown1_Change", [this] {
        const int v = UpDown1->Value();
        if (v == 0)
            return;
        storedPercentage_ = SteppedPercentage(storedPercentage_, v > 0 ? 1 : -1,
                                              GetAsyncKeyState(vkShift) < 0, GetAsyncKeyState(vkMenu) < 0);
        lblReduction->setText(storedPercentage_);
        // Back to the middle for the next press. If this signals Change again, the test for 0
        // above ends that call.
        UpDown1->SetValue(0);
        // With the U key held, a step reduces at once, without a press of Simplify.
        if (GetAsyncKeyState(kKeyU) < 0)
            Simplify();
    });
    CloseIfAsked();
}

void formSurfaceSimplification::Command1_Click() {
    ReportFailuresOf(kForm, "Command1_Click", [this] {
        // Flips the engine's accelerator setting and draws again, so the effect is seen at once.
        QOR_engine_use_3D_accelerator_card(QOR_engine_is_3D_accelerator_card_used() == 1 ? 0 : 1);
        Render();
    });
}

void formSurfaceSimplification::cmdHlp_Click() {
    ReportFailuresOf(kForm, "cmdHlp_Click", [] {
        QString text;
        // Nine texts, gStr[118] to gStr[126], each followed by an empty line.
        for (int k = 118; k <= 126; ++k)
            text += gStr[static_cast<size_t>(k)] + QStringLiteral("\n\n");
        MsgBox(text, vbOKOnly, gAppTitle);
    });
}

void formSurfaceSimplification::chkProsGeomOnly_Click() {
    ReportFailuresOf(kForm, "chkProsGeomOnly_Click", [this] {
        const bool only = chkProsGeomOnly->isChecked();
        if (only) {
            // ReadsOption looks at the check and not at whether the box is enabled, so the two
            // boxes must be cleared as well as greyed. Switching back enables them but does not
            // restore their checks.
            chkPrtTxrSm->setChecked(false);
            chkProtectPolClrBndr->setChecked(false);
        }
        chkPrtTxrSm->setEnabled(!only);
        chkProtectPolClrBndr->setEnabled(!only);
        State().Simplifier.FreshSimplification = true;
    });
}

// Tells the simplifier that its inputs differ from the last run. Nothing is reduced here; the new
// options are read by the next Simplify.
void formSurfaceSimplification::OptionChanged() {
    State().Simplifier.FreshSimplification = true;
}

// Passes the mode on at once; Simplify reads the same box again to choose its target.
void formSurfaceSimplification::chkZeroErrSimp_Click() {
    State().Simplifier.UptoZeroErr = chkZeroErrSimp->isChecked();
}

// Points are picked on the full copy, so the copy is brought back into view and a result, if there
// is one, is hidden. It runs for a click on the button and for Backspace alike.
void formSurfaceSimplification::opnSelectPts_Click() {
    ReportFailuresOf(kForm, "opnSelectPts_Click", [this] {
        chkIgnoreBckFaced->setEnabled(true);
        QOR_group_disable(Grp, 0);
        if (SimpGrp != 0)
            QOR_group_disable(SimpGrp, 1);
        shownGrp_ = Grp;
        Render();
        SurfSimpli& simplifier = State().Simplifier;
        simplifier.Reset();
        simplifier.RestoreGeomFromCopy();
    });
}

// Leaves the visible group alone: the copy stays in view until Simplify or the 1 key changes it.
void formSurfaceSimplification::opnMoveCam_Click() {
    chkIgnoreBckFaced->setEnabled(false);
}

void formSurfaceSimplification::picBox_MouseDown(int Button, int Shift, double X, double Y) {
    ReportFailuresOf(kForm, "picBox_MouseDown", [&] {
        auto button = static_cast<int16_t>(Button);
        auto shift = static_cast<int16_t>(Shift);
        auto x = static_cast<float>(X);
        auto y = static_cast<float>(Y);
        State().PreviewCam.MouseDown(button, shift, x, y);
        // The press point is kept in whole pixels, as one corner of the rubber band and of the
        // selection made on release.
        pressPt_[0] = static_cast<int32_t>(std::lround(X));
        pressPt_[1] = static_cast<int32_t>(std::lround(Y));
    });
}

void formSurfaceSimplification::picBox_MouseMove(int Button, int Shift, double X, double Y) {
    ReportFailuresOf(kForm, "picBox_MouseMove", [&] {
        if (opnSelectPts->isChecked()) {
            if (Button != 1)
                return;
            const int32_t x = static_cast<int32_t>(std::lround(X));
            const int32_t y = static_cast<int32_t>(std::lround(Y));
            // The drag can go in any direction, so the corners are sorted: pressed at (200, 150)
            // and moved to (120, 180), the band runs from (120, 150) to (200, 180).
            band_ = QRect(QPoint(std::min(pressPt_[0], x), std::min(pressPt_[1], y)),
                          QPoint(std::max(pressPt_[0], x), std::max(pressPt_[1], y)));
            Render();
            // The band exists for this one frame only; left set, it would show up in each later
            // picture.
            band_.reset();
            return;
        }
        auto button = static_cast<int16_t>(Button);
        auto shift = static_cast<int16_t>(Shift);
        auto x = static_cast<float>(X);
        auto y = static_cast<float>(Y);
        SurfSimState& st = State();
        st.PreviewCam.MouseMove(button, shift, x, y);
        // The camera hears of each move outside point selection, but a new picture is drawn only
        // during a drag with button 1 or 2.
        if (Button == 1 || Button == 2) {
            st.PreviewCam.Update();
            Render();
        }
    });
}

void formSurfaceSimplification::picBox_MouseUp(int Button, int, double X, double Y) {
    ReportFailuresOf(kForm, "picBox_MouseUp", [&] {
        releasePt_[0] = static_cast<int32_t>(std::lround(X));
        releasePt_[1] = static_cast<int32_t>(std::lround(Y));
        if (!opnSelectPts->isChecked())
            return;
        SurfSimpli& simplifier = State().Simplifier;
        // In point selection the release of any button marks the next reduction as fresh, while
        // points are selected with button 1 only.
        simplifier.FreshSimplification = true;
        if (Button == 1) {
            // The selection projects through the preview's camera.
            QOR_camera_set_current(State().PreviewCam.lngSceneCamera, picBox->WindowHandle());
            simplifier.SelectMultiplePoints(pressPt_[0], pressPt_[1], releasePt_[0], releasePt_[1],
                                            chkIgnoreBckFaced->isChecked());
            Render();
        }
    });
}

void formSurfaceSimplification::keyPressEvent(QKeyEvent* event) {
    // Tested before the text below, because Backspace can carry text of its own and would be taken
    // for a character.
    if (event->key() == Qt::Key_Backspace) {
        ReportFailuresOf(kForm, "Form_KeyPress", [this] {
            // The mode stays while a reduction runs.
            if (!Frame5->isEnabled())
                return;
            // setChecked runs the same handlers as a click on the mode button.
            if (!opnSelectPts->isChecked())
                opnSelectPts->setChecked(true);
            else
                opnMoveCam->setChecked(true);
        });
        return;
    }
    // A key that carries text ends here and does not reach QDialog, whether or not HandleCharacter
    // knows it.
    if (!event->text().isEmpty()) {
        const QString text = event->text();
        ReportFailuresOf(kForm, "Form_KeyPress", [this, &text] { HandleCharacter(text); });
        return;
    }
    QDialog::keyPressEvent(event);
}

// Translates the Qt keys into the codes HandleKeyCode expects. Plus and minus count only on the
// keypad; those of the main keyboard give 0 and go on to QDialog.
void formSurfaceSimplification::keyReleaseEvent(QKeyEvent* event) {
    int32_t code = 0;
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Plus:
        code = keypad ? kKeypadPlus : 0;
        break;
    case Qt::Key_Minus:
        code = keypad ? kKeypadMinus : 0;
        break;
    case Qt::Key_PageUp:
        code = kPageUp;
        break;
    case Qt::Key_PageDown:
        code = kPageDown;
        break;
    case Qt::Key_F1:
        code = kF1;
        break;
    case Qt::Key_F2:
        code = kF2;
        break;
    default:
        break;
    }
    // A held key sends repeated releases marked as auto-repeat. They are passed on, so the action
    // runs once, at the real release.
    if (code == 0 || event->isAutoRepeat()) {
        QDialog::keyReleaseEvent(event);
        return;
    }
    ReportFailuresOf(kForm, "Form_KeyUp", [this, code] { HandleKeyCode(code); });
    CloseIfAsked();
}

void formSurfaceSimplification::HandleKeyCode(int32_t Code) {
    SurfSimState& st = State();
    switch (Code) {
    case kKeypadPlus:
    case kKeypadMinus: {
        // One step as by an arrow (the handler puts the stepper back to 0), then Simplify.
        const QSignalBlocker quiet(UpDown1);
        UpDown1->SetValue(Code == kKeypadPlus ? 1 : -1);
    }
        UpDown1_Change();
        // UpDown1_Change may have carried out a waiting close by now; Simplify then finds
        // unloaded_ set and returns.
        Simplify();
        break;
    case kPageUp:
        st.PreviewCam.CamSensitivity *= 2;
        break;
    case kPageDown:
        st.PreviewCam.CamSensitivity /= 2;
        break;
    case kF1:
        cmdHlp_Click();
        break;
    case kF2:
        st.ShowWireframe = !st.ShowWireframe;
        Render();
        break;
    default:
        break;
    }
}

// The m and b keys work at any time; the other keys need a result and do nothing while SimpGrp is
// 0. Letters count in lower case only.
void formSurfaceSimplification::HandleCharacter(const QString& Text) {
    SurfSimState& st = State();
    if (Text == QLatin1String("m")) {
        st.ShowMinCostEdge = !st.ShowMinCostEdge;
        Render();
        // This only arms the caption: the title changes with the next of the debug keys below,
        // where DebugCaption is called.
        st.ShowDebugCaption = true;
        return;
    }
    if (Text == QLatin1String("b")) {
        st.ShowBorderEdges = !st.ShowBorderEdges;
        Render();
        st.ShowDebugCaption = true;
        return;
    }
    static const QString kDebugKeys = QStringLiteral("12.,';][");
    // The length is tested as well because contains also finds longer runs, such as 12, within the
    // key list.
    if (Text.size() != 1 || !kDebugKeys.contains(Text) || SimpGrp == 0)
        return;
    SurfSimpli& simplifier = st.Simplifier;
    switch (Text.at(0).toLatin1()) {
    case '1':
        ToggleOriginal();
        break;
    case '.':
        st.DebugPt = simplifier.GetNextValidPt();
        st.ShowDebugCaption = true;
        break;
    case ',':
        st.DebugPt = simplifier.GetPrevValidPt();
        st.ShowDebugCaption = true;
        break;
    case '\'':
        st.DebugEdge = simplifier.GetNextValidEdge();
        st.ShowDebugCaption = true;
        break;
    case ';':
        st.DebugEdge = simplifier.GetPrevValidEdge();
        st.ShowDebugCaption = true;
        break;
    case ']':
        st.DebugTri = simplifier.GetNextValidTri();
        st.ShowDebugCaption = true;
        break;
    case '[':
        st.DebugTri = simplifier.GetPrevValidTri();
        break;
    default:
        break;
    }
    Render();
    if (st.ShowDebugCaption)
        DebugCaption();
}

// Shows the three current indices and the cost of the current edge in the window title.
void formSurfaceSimplification::DebugCaption() {
    const SurfSimState& st = State();
    // A copy is passed to GetEdgCost, so the call cannot alter the index kept in State().
    int32_t edge = st.DebugEdge;
    setWindowTitle(QStringLiteral("Pt=") + QString::number(st.DebugPt) + QStringLiteral("  Edge=") +
                   QString::number(st.DebugEdge) + QStringLiteral("  Tri=") + QString::number(st.DebugTri) +
                   QStringLiteral(" EdgContractionCost = ") + NumberText(st.Simplifier.GetEdgCost(edge)));
}

// Swaps the copy and the result, leaving one enabled and shownGrp_ naming it. While points are
// being selected it shows the copy each time, as the picking works on that. SimpGrp must not be 0,
// which HandleCharacter has tested.
void formSurfaceSimplification::ToggleOriginal() {
    if (opnSelectPts->isChecked() || QOR_group_is_disable(Grp) == 1) {
        QOR_group_disable(Grp, 0);
        QOR_group_disable(SimpGrp, 1);
        shownGrp_ = Grp;
    } else {
        QOR_group_disable(Grp, 1);
        QOR_group_disable(SimpGrp, 0);
        shownGrp_ = SimpGrp;
    }
}

// The event is ignored on each path: done(0) ends the dialog once Unload has run, and a close that
// is put off must leave the window open.
void formSurfaceSimplification::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (!loaded_ || unloaded_) {
        done(0);
        return;
    }
    // A reduction under way is asked to stop; the close follows when it has returned, so
    // nothing is torn down beneath it, and its result so far is handed over.
    if (State().Simplifier.IsReducing() || State().SimplifyBusy) {
        closeAsked_ = true;
        State().Simplifier.RequestStop();
        return;
    }
    ReportFailuresOf(kForm, "Form_Unload", [this] { Unload(); });
    done(0);
}

// Called after the handlers that can run a reduction. The wish is cleared before close, which
// enters closeEvent again, this time with nothing running.
void formSurfaceSimplification::CloseIfAsked() {
    if (closeAsked_ && !State().SimplifyBusy && !State().Simplifier.IsReducing()) {
        closeAsked_ = false;
        close();
    }
}

void formSurfaceSimplification::Unload() {
    // Set first, so that a Render or Simplify arriving from here on does nothing and neither
    // closeEvent nor the destructor unloads a second time.
    unloaded_ = true;
    SurfSimState& st = State();
    SimplificationResult() = SimpGrp;
    // The opening reduction leaves its result disabled, and opnSelectPts_Click and ToggleOriginal
    // can do so too; it is handed over enabled.
    if (SimpGrp != 0)
        QOR_group_disable(SimpGrp, 0);
    QOR_camera_delete(st.PreviewCam.lngSceneCamera);
    st.PreviewCam.lngSceneCamera = 0;
    // Must come before the preview group is deleted with its members, or the result would be
    // deleted along with them.
    if (SimpGrp != 0)
        QOR_group_set_father_group(SimpGrp, GrpFather);
    // The preview group goes with its members: the triangle copy and the results given up.
    QOR_group_delete_members(previewGrp_);
    previewGrp_ = 0;
    SimpGrp = 0;
    Grp = 0;
    // The simplifier lives on after the dialog, so it must not keep pointers to the preview box or
    // the host, which are about to go.
    st.Simplifier.SetPaintableAreaDC(nullptr);
    st.Simplifier.SetHost(nullptr);
    st.Simplifier.Reset();
    st.Simplifier.ResetPtSelection();
}

// The button pressed is not passed back; the reduction cannot be cancelled through this box.
void formSurfaceSimplification::ShowMessage(const QString& Text) {
    MsgBox(Text, vbOKCancel);
}

// Clicks, keys and paints handled here can call back into the dialog while a reduction is still on
// the stack, which is what SimplifyBusy and closeAsked_ are there for.
void formSurfaceSimplification::PumpEvents() {
    QCoreApplication::processEvents();
}

// A negative state has its highest bit set, which marks the key as held down now.
bool formSurfaceSimplification::IsKeyDown(int32_t VirtualKey) {
    return GetAsyncKeyState(VirtualKey) < 0;
}

// The bar takes whole numbers only, so the exact value is kept beside it and the bar gets the
// rounded one: 99.6 is shown as 100. SetMin and SetValue work the same way.
void formSurfaceSimplification::SetMax(float Max) {
    barMax_ = Max;
    ProgressBar1->setMaximum(static_cast<int>(std::lround(Max)));
}

void formSurfaceSimplification::SetMin(float Min) {
    barMin_ = Min;
    ProgressBar1->setMinimum(static_cast<int>(std::lround(Min)));
}

void formSurfaceSimplification::SetValue(float Value) {
    barValue_ = Value;
    ProgressBar1->setValue(static_cast<int>(std::lround(Value)));
}

void formSurfaceSimplification::SetCaption(const QString& Caption) {
    lblProgress->setText(Caption);
}
