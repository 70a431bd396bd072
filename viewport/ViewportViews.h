#pragma once

#include <QPoint>
#include <cstdint>

// The views of the viewports: the reset to the standard layout and the caption's view menu.

// The view-menu entry last chosen: 0 to 6 a standard view, 7 a scene camera, 8 maximise or
// restore, 9 nothing.
extern int32_t ViewChoice;

// Gives viewport index the standard view choice (0 to 6): orbit, zoom, eye distance, caption.
void ApplyStandardView(int32_t index, int32_t choice);
// Mouse release on the caption of viewport index: any button but the right makes it the active
// viewport; the right one pops up the view menu at globalPos and applies the choice.
void lblPicView_MouseUp(int16_t index, int16_t button, const QPoint& globalPos);
// The camera entry of the view menu: choose a scene camera to look through.
void mnuWinViewCam_Click();
