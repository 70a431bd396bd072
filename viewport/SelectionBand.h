#pragma once

#include <QColor>
#include <cstdint>

// The rubber band of a selection drag with the Select tool: a dash-dot rectangle from the press
// point to the pointer, in the colour of what the drag will do, redrawn over a fresh paint of the
// focused viewport at every move.

// Green to add (Ctrl, with or without Shift), red to remove (Shift alone), yellow to replace.
QColor SelectionBandColour(bool ctrlHeld, bool shiftHeld);

// The mouse-move step: with the left button alone held, the band to (x, y) in the colour the
// keys held now give. Other buttons draw nothing.
void MultipleSelectionMouseMove(int16_t button, float x, float y);

// Repaints the focused viewport, then shows a copy of its picture with the band from the press
// point to (x, y), both rounded to whole pixels (halves to even).
void DrawSelectionRectangle(float x, float y, const QColor& colour);
