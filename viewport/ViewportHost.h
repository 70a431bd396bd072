#pragma once

#include <QString>
#include <cstdint>

class TransformGizmo;

// What the viewports need of the main window that holds them.
class ViewportHost {
public:
    virtual ~ViewportHost() = default;

    virtual bool WorldLoaded() const = 0;
    // Sets the text of status-bar panel number (from 1).
    virtual void SetStatusPanelText(int number, const QString& text) = 0;
    // The transform gizmo of viewport index, null when there is none.
    virtual TransformGizmo* ViewportGizmo(int index) const = 0;
};

// The host the viewports report to; null while no main window is loaded.
void SetViewportHost(ViewportHost* host);
ViewportHost* GetViewportHost();
