#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

// What the modelling tools need of the layers above them: the focused viewport (the engine
// camera it looks through and its window, so a tool can project through that view), its repaint,
// the focused viewport's cursor and a rubber-band line over it. The main window implements it,
// so the tools never include those layers. A tool that needs more of the viewports or panels
// adds it here.
class ModellingHost {
public:
    virtual ~ModellingHost() = default;

    // The engine camera of the focused viewport and its window handle, the pair
    // QOR_camera_set_current takes.
    virtual int32_t FocusedSceneCamera() const = 0;
    virtual int64_t FocusedWindowHandle() const = 0;

    // Repaints the focused viewport alone (all four are repainted through the scene hub).
    virtual void RepaintFocusedViewport() = 0;

    // The focused viewport shows the viewport cursor of that key ("CutPol1", "Pointer", ...).
    virtual void SetFocusedViewportCursor(const QString& key) = 0;

    // Repaints the focused viewport, then shows over a copy of its picture a line from (x1, y1)
    // to (x2, y2), in its pixels. The engine's picture stays as painted, so the next repaint
    // takes the line away.
    virtual void ShowBandLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const QColor& colour) = 0;
};

// The host the tools report to; null while no main window is loaded.
void SetModellingHost(ModellingHost* host);
ModellingHost* GetModellingHost();
// The host; an internal error when there is none.
ModellingHost& RequireModellingHost();
