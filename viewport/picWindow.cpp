#include "viewport/picWindow.h"

#include "app/ErrorHandling.h"
#include "app/Globals.h"
#include "engine/Qor.h"
#include "viewport/ViewportHost.h"
#include "viewport/ViewportMouseRules.h"
#include "viewport/ViewportServices.h"
#include "viewport/ViewportViews.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Viewports inside their paint: a picture presented meanwhile is shown by a later paint, since
// the toolkit paints no widget from within another's paint.
int gPainting = 0;

// Marks a viewport as inside its paint for a scope, on every path out of it.
class PaintScope {
public:
    explicit PaintScope(bool& painting) : painting_(painting) {
        painting_ = true;
        ++gPainting;
    }
    ~PaintScope() {
        painting_ = false;
        --gPainting;
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

private:
    bool& painting_;
};

} // namespace

picWindow::picWindow(int index, QWidget* parent)
    : QWidget(parent), index_(index), surface_(EngineSurface::NewHandle()) {
    setObjectName(Indexed("picWindow", index));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(0, 0);

    // The caption frame sits in the viewport, so it moves with it.
    frame_ = new QFrame(this);
    frame_->setObjectName(Indexed("frmPicView", index));
    frame_->move(2, 2);
    frame_->setAutoFillBackground(true);
    label_ = new QLabel(frame_);
    label_->setObjectName(Indexed("lblPicView", index));
    label_->setMinimumSize(59, 15);
    label_->installEventFilter(this);
    // The frame grows with its caption, so a long view or camera name is never cut off.
    auto* captionLayout = new QHBoxLayout(frame_);
    captionLayout->setContentsMargins(2, 2, 2, 2);
    captionLayout->setSizeConstraint(QLayout::SetFixedSize);
    captionLayout->addWidget(label_);
}

picWindow::~picWindow() = default;

bool picWindow::EnsureEngineSurface() {
    return surface_.Ensure(size());
}

bool picWindow::HasCurrentPicture() const {
    return surface_.HasPicture(size());
}

void picWindow::ShowPresentedPicture() {
    transient_ = QImage();
    if (painting_)
        return;
    if (gPainting > 0)
        update();
    else
        repaint();
}

QImage picWindow::PresentedPicture() const {
    if (!HasCurrentPicture())
        return {};
    const uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    QOR_engine_get_window_image(surface_.Handle(), &bits, &w, &h, &stride);
    return QImage(bits, w, h, stride, QImage::Format_RGB32).copy();
}

void picWindow::ShowTransientPicture(const QImage& picture) {
    transient_ = picture;
    repaint();
}

void picWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!transient_.isNull() && transient_.size() == size()) {
        painter.drawImage(0, 0, transient_);
        return;
    }
    bool failed = false;
    {
        const PaintScope scope(painting_);
        try {
            const ViewportHost* host = GetViewportHost();
            if (host && host->WorldLoaded() && !gTerminatingOnError) {
                // The viewports owed a redraw are drawn together, this one among them.
                if (ViewportRedrawPending(index_))
                    FlushViewportRedraws();
                // The toolkit asks for a picture the engine does not hold yet: paint it now.
                if (!HasCurrentPicture())
                    picWindow_Paint(static_cast<int16_t>(index_));
                const uint8_t* bits = nullptr;
                int32_t w = 0, h = 0, stride = 0;
                if (surface_.Registered() &&
                    QOR_engine_get_window_image(surface_.Handle(), &bits, &w, &h, &stride) == 1 && bits) {
                    const QImage picture(bits, w, h, stride, QImage::Format_RGB32);
                    painter.drawImage(0, 0, picture);
                    return;
                }
            }
        } catch (...) {
            failed = true;
        }
    }
    // Nothing rendered yet: an empty box.
    painter.fillRect(rect(), palette().window());
    if (failed)
        TraceAndReportError(QStringLiteral("Form1"), QStringLiteral("picWindow_Paint"));
}

bool picWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != label_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        lblPicView_MouseUp(static_cast<int16_t>(index_), ViewportMouseRules::ButtonMask(mouse->button()),
                           mouse->globalPosition().toPoint());
        return true;
    }
    // A press on the caption, and a drag that starts there, are the caption's: the viewport
    // would otherwise see a press, or a drag, whose release it never gets.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::MouseMove:
        return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
