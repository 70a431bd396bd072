/*
 * Answers a disabled widget's tool-tip request with text from a callback, through an event filter.
 */
#include "app/DisabledReason.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

DisabledReason::DisabledReason(QWidget& widget, std::function<QString()> reason)
    : QObject(&widget), widget_(widget), reason_(std::move(reason)) {
    widget.installEventFilter(this);
}

bool DisabledReason::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &widget_ && event->type() == QEvent::ToolTip && !widget_.isEnabled()) {
        // reason_ runs anew at each request; returning true then keeps the widget's own tip from
        // showing.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), reason_(), &widget_);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
