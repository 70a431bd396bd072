#include "ToolbarMark.h"

#include "kestrom/kestrom.h"

#include <QAction>
#include <QImage>
#include <QPainter>

namespace {
// The mark's half size in pixels.
constexpr int kArm = 8;
} // namespace

ToolbarMark::ToolbarMark() : toolbar_(new QToolBar) {
    toolbar_->setObjectName(QStringLiteral("ToolbarMark"));
    markButton_ = toolbar_->addAction(QStringLiteral("Mark"));
    markButton_->setCheckable(true);
    markButton_->setToolTip(QStringLiteral("Mark the clicked pixel of a view"));
    QObject::connect(markButton_, &QAction::toggled, toolbar_, [this](bool on) {
        if (on || markView_ < 0)
            return;
        const int16_t view = markView_;
        markView_ = -1;
        Repaint(view);
    });
}

ToolbarMark::~ToolbarMark() {
    // The editor has placed the tool bar into its window, which would otherwise delete it after
    // this plug-in is gone; the guard is null when the window went first.
    delete toolbar_.data();
}

void ToolbarMark::Repaint(int16_t index) {
    if (host_)
        host_->IZULtoPlgFrk_UpdateCamerasSingle(index);
}

PlgFrkStatus ToolbarMark::WorldChanged() {
    markView_ = -1;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::SetHost(IZULtoPlgFrk* host) {
    host_ = host;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::PluginType(int32_t* kind) {
    *kind = PluginKindToolbar;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ViewPortMouseUp(int16_t& index, int16_t& button, int16_t&, float& x, float& y,
                                          bool* handled) {
    *handled = false;
    if (!markButton_->isChecked() || button != 1)
        return PlgFrkStatus::Ok();
    const int16_t previous = markView_;
    markView_ = index;
    markX_ = static_cast<int>(x);
    markY_ = static_cast<int>(y);
    if (previous >= 0 && previous != index)
        Repaint(previous);
    Repaint(index);
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ViewPortMouseMove(int16_t&, int16_t&, int16_t&, float&, float&, bool* handled) {
    *handled = false;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ViewPortPaint(int16_t index, int32_t dc) {
    if (index != markView_)
        return PlgFrkStatus::Ok();
    uint8_t* bits = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    if (QOR_engine_get_dc_image(dc, &bits, &w, &h, &stride) != 1 || !bits)
        return PlgFrkStatus::Failure(5, QStringLiteral("The view's picture is not available"),
                                     QStringLiteral("ToolbarMark.ViewPortPaint"));
    QImage picture(bits, w, h, stride, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(255, 40, 40), 2));
    painter.drawLine(markX_ - kArm, markY_, markX_ + kArm, markY_);
    painter.drawLine(markX_, markY_ - kArm, markX_, markY_ + kArm);
    painter.drawEllipse(QPoint(markX_, markY_), kArm / 2, kArm / 2);
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::PluginName(QString* name) {
    *name = QStringLiteral("Toolbar Mark");
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ToolbarMenuCaption(QString* caption) {
    *caption = QStringLiteral("&Mark");
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::WantsViewPortEvents(bool* wants) {
    *wants = true;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::PluginVersion(int32_t* version) {
    *version = 12;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::PluginIndex(int32_t index) {
    index_ = index;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::SupportsImport(bool* supports) {
    *supports = false;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::SupportsExport(bool* supports) {
    *supports = false;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ToolbarFrame(QWidget** frame) {
    *frame = toolbar_.data();
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ToolbarBandIndex(int32_t* index) {
    *index = bandIndex_;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ToolbarBandIndex(int32_t index) {
    bandIndex_ = index;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ToolbarFrameIndex(int32_t* index) {
    *index = frameIndex_;
    return PlgFrkStatus::Ok();
}

PlgFrkStatus ToolbarMark::ToolbarFrameIndex(int32_t index) {
    frameIndex_ = index;
    return PlgFrkStatus::Ok();
}

PLGFRK_EXPORT_PLUGIN(ToolbarMark)
