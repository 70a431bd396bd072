/*
 * Switches the tool mode and keeps the buttons of the mode tool bar in step with it. SetToolMode
 * finds the new button by its key, stores the mode, then lifts the other buttons. The mode is
 * stored even when there is no tool bar.
 */
#include "viewport/ToolModes.h"

#include "app/AppWideValues.h"
#include "viewport/ViewportHost.h"
#include "viewport/ViewportServices.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

namespace {

const char* const kButtonKeys[ToolModes::kModes] = {"Select",      "Move",    "Rotate",      "Scale",
                                                    "Pan",         "Revolve", "Zoom Camera", "Move Camera",
                                                    "Roll Camera", "Align"};

QToolBar* ModeToolbar() {
    // The cast gives null both without a host and for a host that is not a widget.
    const auto* window = dynamic_cast<QWidget*>(GetViewportHost());
    return window ? window->findChild<QToolBar*>(QStringLiteral("Toolbar1_2")) : nullptr;
}

} // namespace

QString ToolModes::ButtonKey(int32_t mode) {
    return mode >= 0 && mode < kModes ? QString::fromLatin1(kButtonKeys[mode]) : QString();
}

QString ToolModes::TransformCursor(int32_t mode) {
    switch (mode) {
    case 1:
        return QStringLiteral("Move");
    case 2:
        return QStringLiteral("Rotate");
    case 3:
        return QStringLiteral("Scale");
    default:
        return QString();
    }
}

void SetToolMode(int toolMode) {
    QToolBar* bar = ModeToolbar();
    QAction* pressed = nullptr;
    // The range test keeps an unknown mode from searching with an empty name, which findChild
    // would take as matching any action.
    if (bar && toolMode >= 0 && toolMode < ToolModes::kModes)
        pressed = bar->findChild<QAction*>(ToolModes::ButtonKey(toolMode));
    if (pressed)
        pressed->setChecked(true);
    ToolMode = toolMode;
    if (!bar)
        return;
    // The group keeps one button down; a mode without a button must leave all ten up.
    const QList<QAction*> buttons = bar->actions();
    // The buttons are taken by position here, and the size test covers a bar with fewer than ten
    // actions.
    for (int k = 0; k < ToolModes::kModes && k < buttons.size(); ++k)
        if (buttons[k] != pressed)
            buttons[k]->setChecked(false);
    bar->update();
}
