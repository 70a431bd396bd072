#pragma once

#include "math/Maths.h"

#include <QString>
#include <cstdint>

class QWidget;

// What the track commands need of the layers above them: the viewports' cursor, the tool mode,
// the focused viewport's construction grid and the main window as the owner of the track dialog.
// The main window implements it, so the track commands never include those layers.
class TrackHost {
public:
    virtual ~TrackHost() = default;

    // Gives all four viewports the cursor of that name ("Select", "Cross hair", "Pointer").
    virtual void SetViewportCursor(const QString& name) = 0;
    // Makes the tool mode current and presses its tool bar button.
    virtual void SelectToolMode(int toolMode) = 0;
    // The point of the focused viewport's construction grid under its pixel (x, y), snapped to
    // the grid's spacing.
    virtual Vector3D SnapOnFocusedGrid(int32_t x, int32_t y) = 0;
    // The main window, owner of the track dialog.
    virtual QWidget* MainWindow() = 0;
};

// The host the track commands report to; null while no main window is loaded. Registering a host
// also starts watching the selection, so the selected track points are emptied whenever another
// track (or no track) becomes the selection.
void SetTrackHost(TrackHost* host);
TrackHost* GetTrackHost();
// The host; an internal error when there is none.
TrackHost& RequireTrackHost();
