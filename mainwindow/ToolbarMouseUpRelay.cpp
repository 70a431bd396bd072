#include "mainwindow/ToolbarMouseUpRelay.h"

#include "mainwindow/Form1.h"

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
        int16_t button = 0;
        switch (mouse->button()) {
        case Qt::LeftButton:
            button = 1;
            break;
        case Qt::RightButton:
            button = 2;
            break;
        case Qt::MiddleButton:
            button = 4;
            break;
        default:
            break;
        }
        const Qt::KeyboardModifiers m = mouse->modifiers();
        const auto shift = static_cast<int16_t>((m.testFlag(Qt::ShiftModifier) ? 1 : 0) |
                                                (m.testFlag(Qt::ControlModifier) ? 2 : 0) |
                                                (m.testFlag(Qt::AltModifier) ? 4 : 0));
        const QPointF at = mouse->position();
        form_.Toolbar1_MouseUp(static_cast<int16_t>(i), button, shift, static_cast<float>(at.x()),
                               static_cast<float>(at.y()));
        break;
    }
    return QObject::eventFilter(watched, event);
}
