/*
 * Recognises the eight main tool bars among the watched objects and turns a release over one into
 * the index, masks and position that Form1::Toolbar1_MouseUp takes.
 */
#include "mainwindow/ToolbarMouseUpRelay.h"

#include "mainwindow/Form1.h"
#include "viewport/ViewportMouseRules.h"

#include <QMouseEvent>
#include <QToolBar>

ToolbarMouseUpRelay::ToolbarMouseUpRelay(Form1& form) : QObject(&form), form_(form) {}

bool ToolbarMouseUpRelay::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    for (int i = 0; i < 8; ++i) {
        if (form_.Toolbar1(i) != watched)
            continue;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int16_t button = ViewportMouseRules::ButtonMask(mouse->button());
        const int16_t shift = ViewportMouseRules::ShiftMask(mouse->modifiers());
        const QPointF at = mouse->position();
        form_.Toolbar1_MouseUp(static_cast<int16_t>(i), button, shift, static_cast<float>(at.x()),
                               static_cast<float>(at.y()));
        break;
    }
    // The base filter returns false, so the tool bar still handles the release itself after the
    // form has seen it.
    return QObject::eventFilter(watched, event);
}
