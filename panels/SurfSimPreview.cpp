/*
 * Paints the picture the engine holds for this widget's surface and passes mouse input on as
 * signals. A paint that finds no picture for the present size first emits RenderRequested, then
 * looks again and draws the picture or plain black.
 */
#include "panels/SurfSimPreview.h"

#include "engine/Qor.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The bits add up: left and middle held together give 1 + 4 = 5.
int ButtonsOf(Qt::MouseButtons buttons) {
    int mask = 0;
    if (buttons & Qt::LeftButton)
        mask |= 1;
    if (buttons & Qt::RightButton)
        mask |= 2;
    if (buttons & Qt::MiddleButton)
        mask |= 4;
    return mask;
}

int ShiftOf(Qt::KeyboardModifiers modifiers) {
    int mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= 1;
    if (modifiers & Qt::ControlModifier)
        mask |= 2;
    if (modifiers & Qt::AltModifier)
        mask |= 4;
    return mask;
}

} // namespace

SurfSimPreview::SurfSimPreview(QWidget* parent) : QWidget(parent), surface_(EngineSurface::NewHandle()) {
    setObjectName(QStringLiteral("picBox"));
    // Qt no longer clears the background before a paint, hence the black fill when there is no
    // picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

SurfSimPreview::~SurfSimPreview() = default;

bool SurfSimPreview::EnsureEngineSurface() {
    return surface_.Ensure(size());
}

bool SurfSimPreview::HasCurrentPicture() const {
    return surface_.HasPicture(size());
}

void SurfSimPreview::paintEvent(QPaintEvent*) {
    // The flag stops a repaint triggered by the signal's receiver from requesting another render.
    if (!painting_ && !HasCurrentPicture()) {
        painting_ = true;
        emit RenderRequested();
        painting_ = false;
    }
    QPainter painter(this);
    const uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (HasCurrentPicture() && QOR_engine_get_window_image(surface_.Handle(), &bits, &w, &h, &stride) == 1 &&
        bits) {
        // This QImage wraps the bits without copying them, so they must stay valid until drawImage
        // returns.
        painter.drawImage(0, 0, QImage(bits, w, h, stride, QImage::Format_RGB32));
        return;
    }
    painter.fillRect(rect(), Qt::black);
}

void SurfSimPreview::mousePressEvent(QMouseEvent* event) {
    emit MousePressed(ButtonsOf(event->button()), ShiftOf(event->modifiers()), event->position().x(),
                      event->position().y());
}

void SurfSimPreview::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMoved(ButtonsOf(event->buttons()), ShiftOf(event->modifiers()), event->position().x(),
                    event->position().y());
}

void SurfSimPreview::mouseReleaseEvent(QMouseEvent* event) {
    // The released button is already gone from buttons(), so button() names it; moves report every
    // button held, or 0.
    emit MouseReleased(ButtonsOf(event->button()), ShiftOf(event->modifiers()), event->position().x(),
                       event->position().y());
}
