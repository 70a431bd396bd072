#pragma once

#include <cstdint>
#include <functional>

class QWidget;

// The main window's colour dialog. Colours are 32-bit values with red in the lowest byte, green
// in the second and blue in the third.

// Shows the colour dialog started from initial, with the custom colours open; returns the chosen
// colour, or -1 when the user cancels.
int32_t GetSelectedColor(QWidget* owner, int32_t initial);

// Replaces the modal dialog by a function given the starting colour; an empty function brings
// the real dialog back.
void SetColorDialogResponder(std::function<int32_t(int32_t initial)> responder);

// The colour value of red, green and blue (0 to 255 each), and its three bytes back.
int32_t ColorValue(int32_t red, int32_t green, int32_t blue);
void SplitColorValue(int32_t colour, int32_t& red, int32_t& green, int32_t& blue);
